// The statements of the stock-for-sales query. Every value is a bound parameter; the lists of
// warehouses and products reach them through MIRVO.CLAUSULA_IN (key 1: the warehouses of the
// search, key 99: the products of the report). Nulls count as 0.
#pragma once

#include <QString>

namespace estoque {

// Keys of MIRVO.CLAUSULA_IN.
constexpr int ChaveAlmoxarifados = 1;
constexpr int ChaveAlmoxarifadosLista = 3;
constexpr int ChaveProdutosRelatorio = 99;

// One row per product and company, on the physical base ("F") or the quota base ("C").
// Parameters: data_entrega, base_estoque_comercial, id_campanha_fifo, sequencial_regiao_venda,
// sequencial_setor_venda.
QString SqlConsulta();
// The order lines behind a product row. Parameters: base_estoque_comercial, data_entrega,
// sequencial_pedido, codigo_produto, id_disponibilidade_produto, id_campanha_fifo.
QString SqlConsultaDetalhe();
// The physical sums of one material. Parameters: codigo_material, data_entrega.
QString SqlAtualizaGrid();
// "Nenhuma" and the company's campaigns. Parameters: codigo_empresa, data_entrega.
QString SqlCampanhaFIFO();
// Runs the automatic stock-update job now: one row when it ran, none when there is no such job.
QString SqlAtualizaEstoque();
// LAST_DATE of the automatic stock-update job.
QString SqlUltimaAtualizacao();
// The stock report over the products under key 99. Parameters: data_entrega,
// desconsidera_producao_dia.
QString SqlConsultaRel();

}  // namespace estoque
