// The tabs of the parameter editor as data: per tab its controls, lookup fields, enabling rules
// and user grids. The editor hands all of them to TConstrutorAbas.
#pragma once

#include "C_CamposParametro.h"

#include <QStringList>

namespace abas {

// Top tabs in their order on screen.
QStringList AbasSuperiores();

// Builds every tab's tables onto the editor's pages (top tabs first, in their order) and ties
// the rules to the record.
void ConstroiTodas(TConstrutorAbas &abas);

// "Parâmetros Gerais" with "Transferência", "Pré-Cadastro de Cliente" and "Permissões".
std::vector<TControleSpec> ControlesGerais();
std::vector<TPesquisaSpec> PesquisasGerais();
std::vector<TRegraSpec> RegrasGerais();
std::vector<TGradeUsuarioSpec> GradesGerais();

// "Estoque".
std::vector<TControleSpec> ControlesEstoque();
std::vector<TRegraSpec> RegrasEstoque();

// "Pedido" (without its "Cancelamento Pedido" and "Data Entrega" pages).
std::vector<TControleSpec> ControlesPedido();
std::vector<TPesquisaSpec> PesquisasPedido();
std::vector<TRegraSpec> RegrasPedido();
std::vector<TGradeUsuarioSpec> GradesPedido();

// "Devolução Nota de Saída" and "Certificado Inspeção Sanitária" (its print parameters; the
// observation grid is the editor's).
std::vector<TControleSpec> ControlesDevolucao();
std::vector<TPesquisaSpec> PesquisasDevolucao();
std::vector<TRegraSpec> RegrasDevolucao();
std::vector<TControleSpec> ControlesCertificado();

// "Recepção de Produtos" with "Geral", "Devolução Entrada Física" and "Permissões".
std::vector<TControleSpec> ControlesRecepcao();
std::vector<TPesquisaSpec> PesquisasRecepcao();
std::vector<TRegraSpec> RegrasRecepcao();
std::vector<TGradeUsuarioSpec> GradesRecepcao();

// "Integração" (without its "Integração Pré Cadastro Cliente" page).
std::vector<TControleSpec> ControlesIntegracao();
std::vector<TPesquisaSpec> PesquisasIntegracao();
std::vector<TRegraSpec> RegrasIntegracao();
// The Multi CTe columns emptied when the integration is switched off.
QStringList ColunasMultiCTe();

// "Crédito e Cobrança" (without its "Análise Crédito" page).
std::vector<TControleSpec> ControlesCredito();
std::vector<TPesquisaSpec> PesquisasCredito();
std::vector<TRegraSpec> RegrasCredito();
std::vector<TGradeUsuarioSpec> GradesCredito();
// The routine that blocks clients in default, filled in when "Rotina" is left empty.
QString RotinaBloqueioPadrao();

// "ICMS".
std::vector<TControleSpec> ControlesIcms();
std::vector<TPesquisaSpec> PesquisasIcms();

// "Frete": its plain settings and the CT-e group (its lookup fields are not built yet).
std::vector<TControleSpec> ControlesFrete();
std::vector<TRegraSpec> RegrasFrete();

// "Faturamento": its species and series page and the invoice observations (the billing grid
// and its other pages are not built yet). Leaving a series edit with an empty "Nota Saída"
// series sets that series to "-".
std::vector<TControleSpec> ControlesFaturamento();
void LigaSeries(TConstrutorAbas &abas);

// "Análise Crédito" of "Crédito e Cobrança": its switches (the users' list is the editor's).
std::vector<TControleSpec> ControlesAnaliseCredito();

// The record's display columns the lookup fields fill (not columns of the table): the list
// query must provide them, and they are left out of the generated updates.
QStringList ColunasDescricao();

}  // namespace abas
