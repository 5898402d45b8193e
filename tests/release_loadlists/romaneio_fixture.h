// The load-list screens over the order list's master data (company 1, customer 100 of agent
// 200 in region 7): products with gross weights, commission types, a Marchant agent (300, who
// buys as customer 300), and helpers that write closed orders with items.
#pragma once

#include "orders/pedido_fixture.h"

#include <U_AdicionaPedidoRomaneio.h>
#include <U_AdicionaPedidoRomaneioCarregamento.h>
#include <U_DigitacaoPedidoSelecionaRomaneio.h>
#include <U_PesquisaGlobal5.h>

#include <string>
#include <vector>

// Adds load-list data to the order fixture and lets tests write orders and lists straight into the
// tables, open a load-list screen and pick rows by order number. Orders have to be written before
// romaneioExistente, which only updates them. The screen opened by abre is kept in tela, and
// TearDown frees it. A test that frees its screen itself must clear tela or open another one, or
// the screen would be freed twice.
class RomaneioTest : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // The global points at the fixture's order list while the test runs and is cleared in
        // TearDown, so it does not outlive that list.
        F_DigitacaoPedido = lista;
        // Agent 300 and customer 300 share id_entidade 30, which makes them one party. The update
        // of representante has no WHERE and must come before agent 300 is inserted, or he would
        // lose commission type 2. The registry check and the reversed delivery order start
        // switched off, and tests that need them turn them on.
        exec(R"SQL(
          UPDATE mirvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0;
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome, peso_bruto,
              codigo_unidade_peso, codigo_unidade_medida) VALUES
            (1, 11, 'PICANHA CX', 10, 'KG', 'CX'), (2, 12, 'BANDEJA', 2, NULL, 'UN'), (3, 13, 'ALCATRA', 1, 'KG', 'KG');
          INSERT INTO mirvo_fin.tipo_comissao VALUES (1, 'PADRAO', 'S'), (2, 'REPASSE', 'R');
          UPDATE mirvo_fin.representante SET id_tipo_comissao = 1, razao_social = 'AGENTE UM LTDA';
          INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cep, cpf_cnpj) VALUES
            (30, 300, 'MARCHANT BOIS LTDA', 'MARCHANT', 'S', '01001000', '44555666000177'),
            (11, 101, 'CLIENTE DOIS LTDA', 'CLIENTE DOIS', 'S', '01001000', '22333444000155');
          UPDATE mirvo_ven.entidade SET fantasia = 'CLIENTE UM', cpf_cnpj = '11222333000181' WHERE id_entidade = 10;
          INSERT INTO mirvo_fin.representante (codigo_representante, id_entidade, nome_fantasia, razao_social,
              id_tipo_comissao) VALUES (300, 30, 'MARCHANT', 'MARCHANT BOIS LTDA', 2);
          INSERT INTO mirvo_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,
              uf, cep, sequencial_regiao_venda, sequencial_situacao_cliente, endereco, numero, cidade) VALUES
            (300, 30, 'MARCHANT BOIS LTDA', 'MARCHANT', '44555666000177', 'J', 'SP', '01001000', 7, 1,
             'RUA DO GADO', '10', 'SAO PAULO'),
            (101, 11, 'CLIENTE DOIS LTDA', 'CLIENTE DOIS', '22333444000155', 'J', 'SP', '01001000', 7, 1,
             'AV PAULISTA', '900', 'SAO PAULO');
          UPDATE mirvo_fin.cliente SET endereco = 'RUA UM', numero = '1', cidade = 'SAO PAULO' WHERE codigo_cliente = 100;
          INSERT INTO mirvo_fin.especie_cobranca_repres VALUES (300, 40, 0);
          UPDATE mirvo_rh.funcionario SET permite_gerar_rom_tela_pedido = '1' WHERE username = 'ADMIN';
          UPDATE mirvo_ven.parametros SET utiliza_ordem_entrega = 0;
        )SQL");
        pesquisa = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        F_PesquisaGlobal5 = pesquisa;
        // Both ends of the period are today, the issue date that pedido gives its orders, and are
        // set before the list opens.
        lista->Data->SetDate(QDate::currentDate());
        lista->DataFinal->SetDate(QDate::currentDate());
        abreLista();
    }
    void TearDown() override
    {
        // The load-list screen goes first, while the lookup form and the order list it was opened
        // over still exist.
        if (tela)
            tela->Free();
        tela = nullptr;
        CriaTelaRomaneio = nullptr;
        F_DigitacaoPedido = nullptr;
        if (pesquisa)
            pesquisa->Free();
        F_PesquisaGlobal5 = nullptr;
        PedidoTest::TearDown();
    }

    // A closed order of today with one weighed item of `kg` kilograms at 10 a kilogram.
    void pedido(int seq, int cliente = 100, int representante = 200, const std::string &extra = "",
                double kg = 10)
    {
        // Id and order number are the same, so a message that names order 3 can be checked against
        // the id used in the test.
        exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
             " codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento,"
             " sequencial_categoria_pedido, id_especie_cobranca, situacao, fechado, sequencial_regiao_venda,"
             " data_emissao, data_entrega, usuario_digitacao, ordem_carregamento) values ("
             + std::to_string(seq) + ", " + std::to_string(seq) + ", 1, " + std::to_string(cliente) + ", "
             + std::to_string(representante) + ", 50, 30, 1, 40, 'A', 1, 7, trunc(sysdate()),"
             " trunc(sysdate()) + 1, 'ADMIN', 0)");
        // The item id is seq * 10, which keeps ids apart between orders. With the default 10 kg,
        // three orders weigh 30 kg together.
        exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
             " quantidade, tipo_unidade_medida, valor_unitario) values (" + std::to_string(seq * 10) + ", "
             + std::to_string(seq) + ", 3, " + std::to_string(kg) + ", 'P', 10)");
        // The text is a raw SET list applied after the insert, for example
        // "codigo_modalidade_frete = 1".
        if (!extra.empty())
            exec("update mirvo_ven.pedido set " + extra + " where sequencial_pedido = " + std::to_string(seq));
    }
    // A load list of ADMIN in region 7 holding the orders with loading orders 1, 2, ...
    void romaneioExistente(int numero, const std::vector<int> &pedidos)
    {
        exec("insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida,"
             " sequencial_regiao_venda, usuario_visto, expedido) values (" + std::to_string(numero)
             + ", 1, sysdate(), trunc(sysdate()), 7, 'ADMIN', 0)");
        // Loading orders follow the position in the vector: {1, 2, 3} gives order 1 place 1 and
        // order 3 place 3. An id with no order behind it is passed over silently, as its update
        // matches no row.
        int ordem = 1;
        for (int p : pedidos)
            exec("update mirvo_ven.pedido set sequencial_romaneio = " + std::to_string(numero)
                 + ", ordem_carregamento = " + std::to_string(ordem++) + " where sequencial_pedido = "
                 + std::to_string(p));
    }

    template <class T>
    T *abre()
    {
        auto *f = TComponent::Create<T>(&ui->app());
        tela = f;
        // Set before Show, so that the filter is already in place when the screen opens.
        f->vFiltro_digitacao_pedido = QStringLiteral("R");
        f->Show();
        return f;
    }

    // Candidate rows (order numbers) and list rows as shown.
    std::vector<int> linhas(TDataSet *ds)
    {
        std::vector<int> r;
        // A closed dataset counts as no rows, so it can be asked about without opening it.
        if (!ds->Active())
            return r;
        for (int i = 0; i < ds->RecordCount(); ++i)
            r.push_back(ds->ValueAt(i, ds->FieldByName("SEQUENCIAL_PEDIDO")).toInt());
        return r;
    }
    int linhaDe(TDataSet *ds, int pedido)
    {
        for (int i = 0; i < ds->RecordCount(); ++i)
            if (ds->ValueAt(i, ds->FieldByName("SEQUENCIAL_PEDIDO")).toInt() == pedido)
                return i;
        return -1;
    }
    // Selects the orders in the grid (the first by a plain click, the rest with Ctrl).
    void seleciona(TDBGrid *g, const std::vector<int> &pedidos)
    {
        bool primeiro = true;
        for (int p : pedidos) {
            // A failed ASSERT returns from this helper only; the calling test goes on with
            // whatever was selected so far.
            const int l = linhaDe(g->DataSource()->DataSet(), p);
            ASSERT_GE(l, 0) << "order " << p << " not shown";
            ui::testing::ClickCell(g, l, 0, !primeiro);
            primeiro = false;
        }
    }
    std::string ordens(int romaneio)
    {
        // Sorted by order id and not by loading order, so a reversal shows in the second numbers:
        // "1:3,2:2,3:1". The coalesce turns a list without orders into an empty text.
        return scalar("select coalesce(string_agg(sequencial_pedido || ':' || ordem_carregamento, ','"
                      " order by sequencial_pedido), '') from mirvo_ven.pedido where sequencial_romaneio = "
                      + std::to_string(romaneio));
    }
    // The leading "0" lets stoi accept an empty result when there is no list; "0500" still reads
    // as 500.
    int ultimoRomaneio() { return std::stoi("0" + scalar("select max(sequencial_romaneio) from mirvo_ven.romaneio")); }

    TF_MontagemRomaneio *tela = nullptr;
    TF_PesquisaGlobal5 *pesquisa = nullptr;
};
