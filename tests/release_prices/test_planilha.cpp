// The release sheet: the customer chain, a row posted twice (one release), a refused discount,
// a released price of 0, the period check, delete and the default products.
#include "orders/pedido_fixture.h"
#include "orders_lines/outro_usuario.h"

#include <U_LiberacaoPrecoProduto.h>
#include <U_PesquisaGlobal5.h>

namespace {

int indiceColuna(TF_LiberacaoPrecoProduto &s, const char *campo);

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
                         " from mirvo_ven.liberacao_preco"), "1/8.9000/30");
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

// A blank or absurd period and a price the release's column cannot hold are refused with a
// message, and nothing is stored.
TEST_F(Planilha, PeriodoEPrecoAbsurdosSaoRecusados)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        const QDate hoje = s.AdrockDateTimeEdit1->Date();
        struct Periodo {
            QDate inicio, fim;
            const char *mensagem;
        };
        const Periodo periodos[] = {
            {QDate(1, 1, 1), QDate(9999, 12, 31), "Informe um período entre 01/01/1900 e 31/12/2099!"},
            {hoje, QDate(9999, 12, 31), "Informe um período entre 01/01/1900 e 31/12/2099!"},
            {QDate(), hoje, "Informe a data inicial e a data final do período!"},
            {hoje, QDate(), "Informe a data inicial e a data final do período!"},
        };
        for (const Periodo &p : periodos) {
            s.AdrockDateTimeEdit1->SetDate(p.inicio);
            s.AdrockDateTimeEdit2->SetDate(p.fim);
            s.Q_Produtos->Edit();
            f(s, "PRECO_LIBERADO")->SetValue(9.9);
            ui->messages.Clear();
            EXPECT_THROW(s.Q_Produtos->Post(), EAbort) << p.mensagem;
            EXPECT_EQ(ui->messages.Texts(), QStringList{QString::fromUtf8(p.mensagem)});
            s.Q_Produtos->Cancel();
            // Loading the products for such a period says the same, never a database error.
            ui->messages.Clear();
            s.b_executeClick(nullptr);
            EXPECT_EQ(ui->messages.Texts(), QStringList{QString::fromUtf8(p.mensagem)});
        }
        s.AdrockDateTimeEdit1->SetDate(hoje);
        s.AdrockDateTimeEdit2->SetDate(hoje);
        const int preco = indiceColuna(s, "PRECO_LIBERADO");
        for (const char *digitado : {"1e308", "1e26", "9,00001"}) {
            ui->messages.Clear();
            s.cxGrid3->UserEditCell(s.Q_Produtos->RecNo() - 1, preco, QString::fromLatin1(digitado));
            ASSERT_EQ(ui->messages.Count(), 1) << digitado;
            EXPECT_TRUE(ultimaMensagem().contains("PRECO_LIBERADO")) << ultimaMensagem().toStdString();
            if (s.Q_Produtos->State() != dsBrowse)
                s.Q_Produtos->Cancel();
        }
        EXPECT_EQ(liberacoes(), "0");
    });
}

}   // namespace

namespace {

int indiceColuna(TF_LiberacaoPrecoProduto &s, const char *campo)
{
    for (int i = 0; i < s.cxGrid3->ColumnCount(); ++i)
        if (s.cxGrid3->Columns(i)->FieldName() == QLatin1String(campo))
            return i;
    return -1;
}

TEST_F(Planilha, PesquisasDoCabecalhoEDoProduto)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        // F3 in the customer edit: customers with a representative link; the chosen one runs the chain.
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) {
            EXPECT_EQ(p.Query->RecordCount(), 1);
            EXPECT_EQ(p.Query->Fields(0)->AsInteger(), 100);
            ui::testing::PressKey(p.DBGrid1, VK_RETURN);
        });
        ui::testing::PressKey(s.NumEdit2, VK_F3);
        EXPECT_EQ(s.v_codigo_cliente, 100);
        EXPECT_EQ(s.v_sequencial_tabela_preco, 51);
        EXPECT_EQ(s.v_sequencial_condicao_pagamento, 30);
        EXPECT_TRUE(s.cxGrid3->Enabled());
        // The representative, table and condition lookups list what the customer's context allows.
        struct Caso { TWinControl *edit; int linhas; QVariant primeiro; };
        for (const Caso &c : {Caso{s.NumEdit1, 1, 200}, Caso{s.NumEdit3, 1, 6}, Caso{s.NumEdit4, 1, QVariant()}}) {
            ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &p) {
                EXPECT_EQ(p.Query->RecordCount(), c.linhas) << c.edit->Name().toStdString();
                if (c.primeiro.isValid()) {
                    EXPECT_EQ(p.Query->Fields(0)->AsInteger(), c.primeiro.toInt());
                }
                p.Close();
            });
            ui::testing::PressKey(c.edit, VK_F3);
        }
        EXPECT_EQ(s.v_sequencial_tabela_preco, 51) << "nothing chosen changes nothing";

        // F3 in the product cell of a new row: only products outside the default list.
        s.cxGrid3->SetFocus();   // leaving the condition edit reloads the sheet
        ui::testing::Click(s.B_Adiciona);
        ASSERT_EQ(s.Q_Produtos->State(), dsInsert);
        s.cxGrid3->SetSelectedIndex(indiceColuna(s, "CODIGO_PRODUTO"));
        QStringList oferecidos;
        ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->Fields(0)->AsString();
            ASSERT_TRUE(p.Query->Locate("Código", 1009));
            ui::testing::PressKey(p.DBGrid1, VK_RETURN);
        });
        ui::testing::PressKey(s.cxGrid3, VK_F3);
        EXPECT_TRUE(oferecidos.contains("1009"));
        EXPECT_FALSE(oferecidos.contains("1007")) << "default products are always on the sheet";
        EXPECT_EQ(f(s, "CODIGO_PRODUTO")->AsString(), "1009");
        EXPECT_DOUBLE_EQ(f(s, "PRECO_ANTERIOR")->AsFloat(), 30);
    });
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
}

TEST_F(Planilha, QuantidadePorFaixaRedeEAvisoDaVendaLiberada)
{
    // Table 7 prices by quantity: 9 in the band up to 10, 8 in the next (its upper limit is open).
    exec(R"SQL(
      INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
          tipo_preco, variacao_unidade_vendida, cancelado) VALUES (52, 7, 'TABELA QTDE', 1, 'CA', 1, 0);
      INSERT INTO mirvo_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento) VALUES (52, 30);
      INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor, faixa1, faixa2,
          vlr_desconto_faixa, vlr_desconto_faixa2) VALUES (52, 7, 10, 10, 20, -1, -2);
      UPDATE mirvo_ven.parametros SET liberar_preco_acordo_qtde_neg = 1 WHERE codigo_empresa = 1;
    )SQL");
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        const int peso = indiceColuna(s, "PESO_MINIMO_LIBERACAO");
        // A flat table with the parameter on: the quantity is typed, "Rede" locks it.
        EXPECT_FALSE(s.cxGrid3->Columns(peso)->ReadOnly());
        ui::testing::Click(s.CheckBox1);
        EXPECT_TRUE(s.cxGrid3->Columns(peso)->ReadOnly());
        ui::testing::Click(s.CheckBox1);
        EXPECT_FALSE(s.cxGrid3->Columns(peso)->ReadOnly());

        // The table by quantity: the typed quantity prices the row at its band.
        s.NumEdit3->SetText(QStringLiteral("7"));
        s.NumEdit3Exit(s.NumEdit3);
        ASSERT_EQ(s.v_sequencial_tabela_preco, 52);
        EXPECT_EQ(s.DTVProduto->ColumnByFieldName("PESO_MINIMO_LIBERACAO")->Caption(), "Qtde Prevista");
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        struct Faixa { const char *digitado; double preco, quantidade; };
        for (const Faixa &c : {Faixa{"5", 9, 5}, Faixa{"15", 8, 15}, Faixa{"25", 8, 25}}) {
            s.cxGrid3->UserEditCell(s.Q_Produtos->RecNo() - 1, peso, QString::fromLatin1(c.digitado));
            EXPECT_DOUBLE_EQ(f(s, "PRECO_ANTERIOR")->AsFloat(), c.preco) << c.digitado;
            EXPECT_DOUBLE_EQ(f(s, "PESO_MINIMO_LIBERACAO")->AsFloat(), c.quantidade) << c.digitado;
        }
        // With "Rede" the release stores no planned quantity.
        ui::testing::Click(s.CheckBox1);
        f(s, "PRECO_LIBERADO")->SetValue(7.6);   // 5% under the band price of 8
        s.Q_Produtos->Post();
        EXPECT_EQ(scalar("select preco_anterior || '/' || coalesce(peso_minimo_liberacao::text, 'vazio') || '/' || rede"
                         " from mirvo_ven.liberacao_preco"), "8/vazio/1");

        // The "Forçar Venda Liberada" note shows only while its column has the focus.
        EXPECT_EQ(s.Panel1->Caption(), "");
        s.cxGrid3->SetSelectedIndex(indiceColuna(s, "VENDA_LIBERADA"));
        EXPECT_EQ(s.Panel1->Caption(), TextoForcarVendaLiberada);
        s.cxGrid3->SetSelectedIndex(indiceColuna(s, "COMISSAO"));
        EXPECT_EQ(s.Panel1->Caption(), "");
    });
}

TEST_F(Planilha, EntradaRapidaPeloComissaoEMenu)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        // Tab in "Comissão" of a new row saves it and starts the next one at "Código".
        ui::testing::Click(s.B_Adiciona);
        f(s, "CODIGO_PRODUTO")->SetValue(QStringLiteral("1009"));
        s.CarregaProdutosLiberacao();
        f(s, "PRECO_LIBERADO")->SetValue(28.5);   // 5%
        s.cxGrid3->SetFocus();
        s.cxGrid3->SetSelectedIndex(indiceColuna(s, "COMISSAO"));
        ui::testing::PressKey(s.cxGrid3, VK_TAB);
        EXPECT_EQ(liberacoes(), "1");
        EXPECT_EQ(s.Q_Produtos->State(), dsInsert);
        EXPECT_TRUE(f(s, "CODIGO_PRODUTO")->IsNull());
        EXPECT_EQ(s.cxGrid3->SelectedIndex(), indiceColuna(s, "CODIGO_PRODUTO"));
        // The same key elsewhere starts nothing.
        s.Q_Produtos->Cancel();
        s.cxGrid3->SetSelectedIndex(indiceColuna(s, "PRECO_LIBERADO"));
        ui::testing::PressKey(s.cxGrid3, VK_TAB);
        EXPECT_EQ(s.Q_Produtos->State(), dsBrowse);

        // The grid's menu: Ctrl+Del deletes a default row's releases although the button is off.
        s.b_executeClick(nullptr);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(9.6);   // 4%
        s.Q_Produtos->Post();
        EXPECT_EQ(liberacoes(), "2");
        s.b_executeClick(nullptr);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        EXPECT_FALSE(s.B_Exclui->Enabled());
        s.cxGrid3->SetFocus();
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        ui::testing::PressKey(s.cxGrid3, VK_DELETE, ssCtrl);
        EXPECT_EQ(scalar("select string_agg(sequencial_produto::text, ',') from mirvo_ven.liberacao_preco"), "9");
        // F9 loads the sheet from anywhere on the form.
        exec("delete from mirvo_ven.liberacao_preco");
        ui::testing::PressKey(s.NumEdit2, VK_F9);
        EXPECT_FALSE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 9));
    });
}

// A table of type "UN" takes no condition: the condition edit and its lookup button are both
// locked, so no condition can reach the releases through the lookup either; another table
// unlocks them again.
TEST_F(Planilha, TabelaUnidadeTravaACondicaoESuaPesquisa)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        ASSERT_EQ(s.v_sequencial_tabela_preco, 51);
        EXPECT_TRUE(s.NumEdit4->Enabled());
        EXPECT_TRUE(s.SpeedButton4->Enabled());
        s.NumEdit3->SetText(QStringLiteral("5"));   // table 50, type "UN"
        s.NumEdit3Exit(s.NumEdit3);
        ASSERT_EQ(s.v_sequencial_tabela_preco, 50);
        EXPECT_EQ(s.v_sequencial_condicao_pagamento, 0);
        EXPECT_EQ(s.NumEdit4->Text(), "");
        EXPECT_FALSE(s.NumEdit4->Enabled());
        EXPECT_FALSE(s.SpeedButton4->Enabled());
        s.NumEdit3->SetText(QStringLiteral("6"));
        s.NumEdit3Exit(s.NumEdit3);
        EXPECT_TRUE(s.NumEdit4->Enabled());
        EXPECT_TRUE(s.SpeedButton4->Enabled());
        EXPECT_EQ(s.v_sequencial_condicao_pagamento, 30);
    });
}

// The customer's chain stops where one of its exits stops: an inactive representative leaves
// the table and condition as they were (the customer's own table is not taken in its place).
TEST_F(Planilha, AgenteInativoParaACadeiaDoCliente)
{
    exec("update mirvo_ven.entidade set ativa = 'N' where id_entidade = 20;"
         "update mirvo_fin.cliente set sequencial_tabela_preco = 51 where codigo_cliente = 100");
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        ui->messages.Clear();
        escolheCliente(s);
        EXPECT_EQ(s.v_codigo_cliente, 100);
        EXPECT_EQ(s.v_codigo_representante, 0);
        EXPECT_EQ(ultimaMensagem().toStdString(),
                  "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        EXPECT_EQ(ui->messages.Count(), 1);
        EXPECT_EQ(s.v_sequencial_tabela_preco, 0);
        EXPECT_EQ(s.NumEdit3->Text(), "");
        EXPECT_FALSE(s.cxGrid3->Enabled());
    });
}

// A row with a released price of 0 writes nothing, but its condition is still tested against the
// sheet's table: a condition left over from another table refuses the post.
TEST_F(Planilha, LinhaDePrecoZeroAindaTestaACondicao)
{
    exec(R"SQL(
      INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
          tipo_preco, variacao_unidade_vendida, cancelado) VALUES (53, 8, 'TABELA DO CLIENTE', 1, 'CA', 0, 0);
      UPDATE mirvo_fin.cliente SET sequencial_tabela_preco = 53 WHERE codigo_cliente = 100;
    )SQL");
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        ASSERT_EQ(s.v_sequencial_condicao_pagamento, 30);
        // An unknown table number falls back to the customer's own table; the condition stays.
        s.NumEdit3->SetText(QStringLiteral("99"));
        s.NumEdit3Exit(s.NumEdit3);
        ASSERT_EQ(s.v_sequencial_tabela_preco, 53);
        ASSERT_EQ(s.v_sequencial_condicao_pagamento, 30);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(0);
        ui->messages.Clear();
        EXPECT_THROW(s.Q_Produtos->Post(), EAbort);
        EXPECT_EQ(ultimaMensagem().toStdString(),
                  "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
        EXPECT_EQ(s.Q_Produtos->State(), dsEdit);
        // Back on a table that takes the condition, the row posts and still writes nothing.
        s.NumEdit3->SetText(QStringLiteral("6"));
        s.NumEdit3Exit(s.NumEdit3);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(0);
        ui->messages.Clear();
        s.Q_Produtos->Post();
        EXPECT_EQ(ui->messages.Count(), 0);
        EXPECT_EQ(liberacoes(), "0");
    });
}

}   // namespace

// A default product without a release shows zeros, not blanks, in its quantity and condition;
// the rows sit in the " Produtos " box.
TEST_F(Planilha, ProdutoPadraoSemLiberacaoMostraZeros)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 8));
        for (const char *c : {"PESO_MINIMO_LIBERACAO", "SEQUENCIAL_CONDICAO_PAGAMENTO"}) {
            EXPECT_FALSE(f(s, c)->IsNull()) << c;
            EXPECT_DOUBLE_EQ(f(s, c)->AsFloat(), 0) << c;
        }
        EXPECT_EQ(f(s, "PESO_MINIMO_LIBERACAO")->DisplayText().toStdString(), "0,000");
        // The grid sits in the group box " Produtos ", which carries the grid's popup menu too.
        EXPECT_EQ(s.cxGrid3->Parent(), s.GroupBoxProdutos);
        EXPECT_EQ(s.GroupBoxProdutos->Caption().toStdString(), " Produtos ");
        EXPECT_EQ(s.GroupBoxProdutos->PopupMenu(), s.PopupMenu1);
        ui::testing::SaveScreenshot(&s, QString::fromStdString(erptest::outputDir()), "planilha_grupo_produtos");
    });
}

namespace {

// Companies with three-digit codes keep their whole code in the sheet's company list.
TEST_F(Planilha, ThreeDigitCompanyCodesAreShownWhole)
{
    exec("insert into mirvo_fis.empresa (codigo_empresa, razao_social) values (100, 'FILIAL CEM') on conflict do nothing;"
         "insert into mirvo.empresas_permitidas (username, codigo_empresa) values (session_user, 100)");
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        QStringList textos;
        s.QEmpresa->Close();
        s.QEmpresa->Open();
        for (s.QEmpresa->First(); !s.QEmpresa->Eof(); s.QEmpresa->Next())
            textos << s.QEmpresa->Fields(1)->AsString();
        EXPECT_TRUE(textos.contains(QStringLiteral("(100) FILIAL CEM"))) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("<Todas>")));
    });
}

}  // namespace

namespace {

// Two users save the same product of the same sheet at once: the second waits for the first and
// updates the release it inserted; one release stays, with the second user's price.
TEST_F(Planilha, TwoUsersSavingTheSameProductLeaveOneRelease)
{
    planilha([&](TF_LiberacaoPrecoProduto &s) {
        escolheCliente(s);
        ASSERT_TRUE(s.Q_Produtos->Locate("SEQUENCIAL_PRODUTO", 7));
        const QDateTime de(s.AdrockDateTimeEdit1->Date(), QTime(0, 0));
        const QDateTime ate(s.AdrockDateTimeEdit2->Date(), QTime(0, 0));
        OutroUsuario outro(*db, conn);
        outro.Comeca();
        const ValoresConsulta chave = {{"codigo_empresa", 1.0}, {"codigo_cliente", 100.0},
                                       {"codigo_representante", 200.0}, {"sequencial_tabela_preco", 51.0},
                                       {"sequencial_condicao_pagamento", 30.0}, {"sequencial_produto", 7.0},
                                       {"id_liberacao_preco", 9001.0}, {"preco_anterior", 10.0},
                                       {"preco_liberado", 9.9}, {"peso_minimo_liberacao", 0.0},
                                       {"data_vencimento", de}, {"data_vencimento_final", ate},
                                       {"comissao", 0.0}, {"altera_comissao", 0.0}, {"rede", 0},
                                       {"venda_liberada", 0}, {"liberado_preco_fora_alcada", 0}};
        outro.Executa(liberacao::SqlTravaLiberacaoPlanilha, chave);
        outro.Executa(liberacao::SqlInsereLiberacaoPlanilha, chave);
        outro.ComitaQuandoEsperar();
        s.Q_Produtos->Edit();
        f(s, "PRECO_LIBERADO")->SetValue(9.8);
        s.Q_Produtos->Post();
        outro.Espera();
        EXPECT_TRUE(outro.Esperou());
        EXPECT_EQ(scalar("select count(*) || '/' || max(preco_liberado) || '/' || max(id_liberacao_preco)"
                         " from mirvo_ven.liberacao_preco"),
                  "1/9.8000/9001");
    });
}

}  // namespace
