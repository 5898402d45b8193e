// The release sheet: the customer chain, a row posted twice (one release), a refused discount,
// a released price of 0, the period check, delete and the default products.
#include "orders/pedido_fixture.h"

#include <U_LiberacaoPrecoProduto.h>
#include <U_PesquisaGlobal5.h>

namespace {

class Planilha : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        exec(R"SQL(
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (7, 1007, 'PICANHA KG'), (8, 1008, 'ALCATRA KG'), (9, 1009, 'COSTELA KG');
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
              tipo_preco, variacao_unidade_vendida, cancelado) VALUES (51, 6, 'TABELA CA', 1, 'CA', 0, 0);
          INSERT INTO mirvo_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento) VALUES (51, 30);
          INSERT INTO mirvo_ven.tabela_preco_representante VALUES (51, 200);
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor)
            VALUES (51, 7, 10), (51, 8, 20), (51, 9, 30);
          INSERT INTO mirvo_ven.liberacao_preco_produto VALUES (1, 7), (2, 8);
          INSERT INTO mirvo_ven.faixa_liberacao_preco VALUES (1, 0, 5, 'P'), (2, 10, 15, 'P');
          INSERT INTO mirvo_ven.faixa_liberacao_preco_user VALUES (1, 1, 'ADMIN'), (2, 2, 'ADMIN');
          UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 0 WHERE username = 'ADMIN';
        )SQL");
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
    }
    void TearDown() override
    {
        F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        PedidoTest::TearDown();
    }
    TField *f(TF_LiberacaoPrecoProduto &s, const char *n) { return s.Q_Produtos->FieldByName(QString::fromLatin1(n)); }
    void escolheCliente(TF_LiberacaoPrecoProduto &s)
    {
        ui::testing::Type(s.NumEdit2, QStringLiteral("100"));
        ui::testing::PressKey(s.NumEdit2, VK_TAB);
    }
    // Shows the sheet and runs the script on it; the script leaves it open.
    void planilha(std::function<void(TF_LiberacaoPrecoProduto &)> script)
    {
        auto *s = TComponent::Create<TF_LiberacaoPrecoProduto>(&ui->app());
        s->Show();
        ui::testing::Idle();
        script(*s);
        s->Free();
    }
    std::string liberacoes() { return scalar("select count(*) from mirvo_ven.liberacao_preco"); }
};

TEST_F(Planilha, ClienteEncadeiaERegraDaFaixaPorLinha)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        EXPECT_EQ(s.Q_Produtos->RecordCount(), 2);   // the default products only
        EXPECT_FALSE(s.cxGrid3->Enabled());
        EXPECT_FALSE(s.B_Adiciona->Enabled());
        escolheCliente(s);
        EXPECT_EQ(s.v_codigo_representante, 200);
        EXPECT_EQ(s.v_sequencial_tabela_preco, 51);
        EXPECT_EQ(s.v_sequencial_condicao_pagamento, 30);
        EXPECT_TRUE(s.cxGrid3->Enabled());
        ASSERT_EQ(s.Q_Produtos->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(f(s, "PRECO_ANTERIOR")->AsFloat(), 10);
        ui::testing::SaveScreenshot(&s, QString::fromStdString(erptest::outputDir()), "planilha_liberacao");

        // 7% lies between the two granted ranges: refused, the row stays in edit.
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(9.3);
        ui->messages.Clear();
        EXPECT_THROW(s.Q_Produtos->Post(), EAbort);
        EXPECT_EQ(ultimaMensagem().toStdString(), "Usuário não tem permissão de liberação de preço de 7%");
        EXPECT_EQ(s.Q_Produtos->State(), dsEdit);
        EXPECT_EQ(liberacoes(), "0");
        // 12% is inside the second range: one release; posting again updates it.
        f(s, "PRECO_LIBERADO")->SetValue(8.8);
        s.Q_Produtos->Post();
        EXPECT_EQ(liberacoes(), "1");
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(8.9);
        s.Q_Produtos->Post();
        EXPECT_EQ(scalar("select count(*) || '/' || max(preco_liberado) || '/' || max(sequencial_condicao_pagamento)"
                         " from mirvo_ven.liberacao_preco"), "1/8.9/30");
        // A released price of 0 writes nothing and runs no range check.
        s.Q_Produtos->Next();
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(0);
        ui->messages.Clear();
        s.Q_Produtos->Post();
        EXPECT_EQ(ui->messages.Count(), 0);
        EXPECT_EQ(liberacoes(), "1");
        // The reload shows the released row; delete asks and removes it.
        s.b_executeClick(nullptr);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        EXPECT_DOUBLE_EQ(f(s, "PRECO_LIBERADO")->AsFloat(), 8.9);
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        s.B_ExcluiClick(nullptr);
        EXPECT_EQ(liberacoes(), "0");
    });
}

TEST_F(Planilha, PeriodoInvertidoEProdutoNovoNaLinha)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        // A product typed on a new row; a first day after the last loads and saves nothing.
        ui::testing::Click(s.B_Adiciona);
        f(s, "CODIGO_PRODUTO")->SetValue(QStringLiteral("1009"));
        s.CarregaProdutosLiberacao();
        EXPECT_DOUBLE_EQ(f(s, "PRECO_ANTERIOR")->AsFloat(), 30);
        f(s, "PRECO_LIBERADO")->SetValue(29);
        s.AdrockDateTimeEdit1->SetDate(s.AdrockDateTimeEdit2->Date().addDays(1));
        ui->messages.Clear();
        EXPECT_THROW(s.Q_Produtos->Post(), EAbort);
        EXPECT_EQ(ultimaMensagem().toStdString(), "A data inicial não pode ser maior que a data final!");
        s.AdrockDateTimeEdit1->SetDate(s.AdrockDateTimeEdit2->Date());
        s.Q_Produtos->Post();
        EXPECT_EQ(scalar("select sequencial_produto || '/' || coalesce(sequencial_item_pedido, 0) from mirvo_ven.liberacao_preco"),
                  "9/0");
        // Delete on a new unsaved row discards it and deletes nothing.
        ui::testing::Click(s.B_Adiciona);
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        s.B_ExcluiClick(nullptr);
        EXPECT_EQ(liberacoes(), "1");
    });
}

}   // namespace
