// "Expedição": the property rows and their rules, the stations and exempt-products dialogs.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>
#include <U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h>
#include <U_ParametrosVendaDetalheExcecoes.h>

using namespace ui::testing;

namespace {

// Drives the expedition page of the parameter editor inside its modal form and checks row
// visibility, dataset values, messages and stored rows. SetUp seeds the tables, reloads MainTable
// and creates the editor. Each test hands Altera a script that runs while the form is open, so the
// script reads pending values from MainTable. What reached the database is mostly checked with
// valor and scalar after Altera returns.
class Expedicao : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The values start on the side the tests move away from, such as the tracking label at 1
        // and the cart quantity at 12, so a rule that clears them leaves a visible change. Some
        // rows exist to fall outside a filter: chamber 4 is inactive, station 3 belongs to company
        // 2 and product 12 is classed 'CAI', not 'CCO'.
        exec(R"(
            UPDATE mirvo_ven.parametros SET imprime_etq_cliente_expedicao = 'N', tipo_expedicao = 'B',
                   utiliza_etiqueta_rast = 1, validar_sexo_produto_expedicao = 1, tipo_balanca_expedicao = 'T',
                   impressao_etiqueta_automatico = 1, utiliza_area_separacao = 1, id_camara_separacao = 3,
                   tipo_tamanho_carrinho = 1, quantidade_itens_carrinho = 12, permissao_estacao_expedicao = 1,
                   confirma_peso_expedicao_tendal = 1
             WHERE codigo_empresa = 1;
            INSERT INTO mirvo_mat.camara (id_camara, descricao, ativo) VALUES (3, 'CAMARA 03', 1), (4, 'CAMARA VELHA', 0);
            INSERT INTO mirvo_pcp.parametro_balanca (id_parametro_balanca, estacao, nome_alias, codigo_empresa)
                 VALUES (1, 'PC-EXPED-01', 'BALANCA 1', 1), (2, 'PC-EXPED-02', 'BALANCA 2', 1), (3, 'PC-FILIAL', 'FILIAL', 2);
            INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao)
                 VALUES (10, 100, 'CARCACA BOVINA', 'CCO'), (11, 101, 'MEIA CARCACA', 'CCO'), (12, 200, 'PICANHA', 'CAI');
        )");
        // The UPDATE above went straight to the database, so the dataset is reopened to read the
        // seeded values instead of those it already held.
        MainTable->Close();
        MainTable->Open();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        // The editor was created with no owner, so it is deleted here, and before the base fixture
        // takes down what it works on.
        delete editor;
        EditorTest::TearDown();
    }
    // Runs the script inside the modal editor. The expectation must be queued before
    // AlteraRegistro, which opens the form and returns once it closes. A script therefore has to
    // end by closing the form, as those below do through B_Grava or B_Sair. It may capture the
    // test's locals by reference, since it runs before this call returns.
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &, TAbaExpedicao &)> script)
    {
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Expedição"));
            script(f, f.Expedicao());
        });
        editor->AlteraRegistro(MainTable);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Expedicao, RowRulesHideGreyAndSetColumns)
{
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaExpedicao &x) {
        EXPECT_TRUE(x.LinhaVisivel("UtilizaEtiquetaRast"));
        EXPECT_TRUE(x.LinhaVisivel("ValidarSexoProduto"));
        EXPECT_TRUE(x.LinhaEditavel("CamaraSeparacao"));
        EXPECT_EQ(dynamic_cast<TDBLookupComboBox *>(x.Editor("CamaraSeparacao"))->Text(), "CAMARA 03");
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_expedicao").isEmpty());

        // "Leitor": the tracking row goes and stores 0, and with it the sex validation.
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("TipoExpedicao")), 0);
        EXPECT_FALSE(x.LinhaVisivel("UtilizaEtiquetaRast"));
        EXPECT_EQ(MainTable->FieldByName("UTILIZA_ETIQUETA_RAST")->AsInteger(), 0);
        EXPECT_FALSE(x.LinhaVisivel("ValidarSexoProduto"));
        EXPECT_EQ(MainTable->FieldByName("VALIDAR_SEXO_PRODUTO_EXPEDICAO")->AsInteger(), 0);
        // Going back brings the row into view but not its old value: the seeded 1 became 0 above
        // and stays 0, which is also what the save stores.
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("TipoExpedicao")), 1);
        EXPECT_TRUE(x.LinhaVisivel("UtilizaEtiquetaRast"));
        EXPECT_FALSE(dynamic_cast<TDBCheckBox *>(x.Editor("UtilizaEtiquetaRast"))->Checked());

        // The scale brand decides automatic printing; the closing place applies the same rule.
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("TipoBalanca")), 0);
        EXPECT_EQ(MainTable->FieldByName("IMPRESSAO_ETIQUETA_AUTOMATICO")->AsInteger(), 0);
        // Set back to 1 by hand, so that the 0 expected next can only come from the closing place
        // applying the rule again, not from the earlier brand change.
        MainTable->FieldByName("IMPRESSAO_ETIQUETA_AUTOMATICO")->SetValue(1);
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("FechamentoExpedicao")), 1);
        EXPECT_EQ(MainTable->FieldByName("IMPRESSAO_ETIQUETA_AUTOMATICO")->AsInteger(), 0);
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("TipoBalanca")), 1);
        EXPECT_EQ(MainTable->FieldByName("IMPRESSAO_ETIQUETA_AUTOMATICO")->AsInteger(), 1);

        // Separation area off: the chamber row greys and empties; "Único" empties its quantity.
        Click(x.Editor("UtilizaAreaSeparacao"));
        // The click turned the seeded 1 off. The row stays in place but cannot be edited, and
        // chamber 3 is cleared from the record.
        EXPECT_FALSE(x.LinhaEditavel("CamaraSeparacao"));
        EXPECT_FALSE(x.Editor("CamaraSeparacao")->Enabled());
        EXPECT_TRUE(MainTable->FieldByName("ID_CAMARA_SEPARACAO")->IsNull());
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("TamanhoCarrinho")), 0);
        EXPECT_TRUE(MainTable->FieldByName("QUANTIDADE_ITENS_CARRINHO")->IsNull());
        EXPECT_FALSE(x.LinhaEditavel("QuantidadeItensCarrinho"));

        // Collapsing a category hides its rows; expanding all shows them again.
        Click(x.Rotulo("CatSeparacao"));
        EXPECT_FALSE(x.LinhaVisivel("UtilizaAreaSeparacao"));
        // A row of another category stays visible, which shows that the collapse reaches only the
        // category clicked.
        EXPECT_TRUE(x.LinhaVisivel("PermissaoEstacao"));
        Click(x.btExpandir);
        EXPECT_TRUE(x.LinhaVisivel("UtilizaAreaSeparacao"));

        // The save passes the chamber check now that the area is off.
        Click(f.B_Grava);
    });
    // Read after the form closed, so these are stored values. The chamber emptied to null reads
    // back as an empty string.
    EXPECT_EQ(valor("utiliza_area_separacao"), "0");
    EXPECT_EQ(valor("id_camara_separacao"), "");
    EXPECT_EQ(valor("tipo_expedicao"), "B");
    EXPECT_EQ(valor("utiliza_etiqueta_rast"), "0");
    EXPECT_EQ(valor("impressao_etiqueta_automatico"), "1");
}

TEST_F(Expedicao, ClientLabelWithoutLayoutKeepsTheEditorOnTheLayoutRow)
{
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaExpedicao &x) {
        SelectItem(dynamic_cast<TDBRadioGroup *>(x.Editor("ImprimeEtqCliente")), 1);
        // Leaving the page first gives the ActivePage check its meaning: the refused save has to
        // bring the expedition page back by itself.
        SelectPage(f.PageControl1, f.Aba("Parâmetros Gerais"));
        Click(f.B_Grava);
        EXPECT_TRUE(ui->messages.Last().Text.contains("não foi informado o layout da etiqueta"));
        EXPECT_EQ(f.PageControl1->ActivePage(), f.Aba("Expedição"));
        EXPECT_EQ(f.FocusedControl(), x.Editor("LayoutEtqCliente"));
        // Closing is refused the same way, before any save question.
        ui->messages.Clear();
        SelectPage(f.PageControl1, f.Aba("Parâmetros Gerais"));
        Click(f.B_Sair);
        // The list was cleared just before, so a count of one means the refusal came alone, with
        // no save question beside it.
        ASSERT_EQ(ui->messages.Count(), 1);
        EXPECT_TRUE(ui->messages.Last().Text.contains("não foi informado o layout da etiqueta"));
        EXPECT_EQ(f.FocusedControl(), x.Editor("LayoutEtqCliente"));
        // Back to "Não Imprime": nothing else changed, so the editor closes without a question.
        MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue("N");
        Click(f.B_Sair);
    });
}

TEST_F(Expedicao, StationsPerKindAndExemptProducts)
{
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaExpedicao &x) {
        // A pending change is saved before the stations dialog opens.
        MainTable->FieldByName("DIAS_ALERTA_PEPS")->SetValue(5);
        // The same station is added once for each kind. The second dialog must still count one
        // record, although the first pass already stored a row for the other kind.
        for (bool caixaria : {true, false}) {
            ui->modals.Expect<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao>(
                [&, caixaria](TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao &d) {
                    EXPECT_EQ(d.Caption(), caixaria ? "Estações de Trabalho Permitidas - Caixaria"
                                                    : "Estações de Trabalho Permitidas - Carne com Osso");
                    QString sql;
                    // The search answer is queued before the click that opens the search, and sql
                    // is filled during that click, so it can be read only afterwards.
                    EscolheNaPesquisa("BALANCA 1", &sql);
                    Click(d.btnAdicionarProduto);
                    EXPECT_FALSE(sql.contains("FILIAL"));
                    EXPECT_EQ(d.Q_ParametrosEstacao->RecordCount(), 1);
                    Click(d.B_Sair);
                });
            Click(x.Botao(caixaria ? "EstacoesCaixaria" : "EstacoesCarneOsso"));
        }
        // Read from the database while the editor is still open and B_Grava has not been clicked,
        // so the 5 was saved on the way into the dialog.
        EXPECT_EQ(valor("dias_alerta_peps"), "5");
        EXPECT_EQ(x.TextoBotao("EstacoesCaixaria")->Text(), "BALANCA 1");
        EXPECT_EQ(x.TextoBotao("EstacoesCarneOsso")->Text(), "BALANCA 1");

        ui->modals.Expect<TF_ParametrosVendaDetalheExcecoes>([&](TF_ParametrosVendaDetalheExcecoes &d) {
            QString sql;
            EscolheNaPesquisa("MEIA", &sql);
            Click(d.btnAdicionarProduto);
            EXPECT_TRUE(sql.contains("TIPO_CLASSIFICACAO = 'CCO'"));
            EscolheNaPesquisa("CARCACA BOVINA");
            Click(d.btnAdicionarProduto);
            EXPECT_EQ(d.Q_ParametrosProdutoExpedicao->RecordCount(), 2);
            // A cancelled search adds nothing.
            EscolheNaPesquisa(QString());
            Click(d.btnAdicionarProduto);
            EXPECT_EQ(d.Q_ParametrosProdutoExpedicao->RecordCount(), 2);
            // Two products were listed and one goes. The text checked below names only product
            // 101, so the one removed is 100, the last added.
            Click(d.btnExcluirProduto);   // no question
            Click(d.B_Sair);
        });
        Click(x.Botao("Excecoes"));
        EXPECT_EQ(x.TextoExcecoesExpedicao, "101-MEIA CARCACA");
        Click(f.B_Sair);
    });
    // Two rows for station 1, one flagged for each kind, give "2 1 1": a single row flagged for
    // both would give "1 1 1". They are stored although B_Grava was never clicked.
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || sum(permite_caixaria) || ' ' || sum(permite_carne_com_osso)"
                     " FROM mirvo_ven.parametros_estacao_expedicao WHERE id_parametro_balanca = 1"),
              "2 1 1");
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametro_expedicao_tendal"), "1");
}

}  // namespace
