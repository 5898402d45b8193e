// Approval levels of "Análise Crédito": value ranges that may not overlap, their authorised
// users, the panel following "Alçadas para Aprovação", and the copy refusing empty rules.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Each test runs its script inside the modal editor. SetUp stores the switches that make the
// approval panel show, Altera opens the record on the credit-analysis page, and NovaAlcada fills a
// row for the test to post or cancel. Checks with scalar read the database while the form is still
// open, which is how they show that a post doesn't wait for the editor to be saved.
class Alcadas : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        exec("UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1, alcada_aprovar_avfinanceira = 1,"
             " imprime_etq_cliente_expedicao = 'N' WHERE codigo_empresa = 1");
        // The UPDATE went past the dataset, so it is closed and opened again. Without this the
        // editor would start from the values read before the switches were set.
        MainTable->Close();
        MainTable->Open();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        // The form was created last and without an owner, so it is deleted here, before the base
        // fixture takes down what it was built on.
        delete editor;
        EditorTest::TearDown();
    }
    // Registers what to do with the modal form, then opens it. The order matters because the
    // script has to be waiting when AlteraRegistro shows the form.
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([script](TF_ParametrosVendaDetalhe &f) {
            TPageControl *credito = f.Abas().PaginasDe("Crédito e Cobrança");
            // The outer page is selected before the inner one, since the credit-analysis page lies
            // within "Crédito e Cobrança".
            SelectPage(f.PageControl1, f.Aba("Crédito e Cobrança"));
            SelectPage(credito, f.Aba("Crédito e Cobrança|Análise Crédito"));
            script(f);
        });
        editor->AlteraRegistro(MainTable);
    }
    // Adds a level through the grid's menu; the post's outcome is the caller's.
    static void NovaAlcada(TF_ParametrosVendaDetalhe &f, const QString &inicial, const QString &final)
    {
        TAlcadasCredito &a = f.Alcadas();
        ClickMenu(a.miAdicionaAlcada);
        // Read after the menu click, because the click adds the row and moves the focus to it.
        // Columns 1 and 2 of that row take the start and end values.
        const int linha = a.grdAlcada->FocusedRow();
        EditCell(a.grdAlcada, linha, 1, inicial);
        EditCell(a.grdAlcada, linha, 2, final);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Alcadas, RangesMayNotOverlapAndAreWrittenAtOnce)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TAlcadasCredito &a = f.Alcadas();
        ASSERT_TRUE(a.pnAlcadas->Visible());
        // The panel and this column are alternatives: while levels decide the approval, the
        // per-user approval column is hidden.
        EXPECT_FALSE(f.grdAnaliseCredito->ColumnByFieldName("APROVAR_CREDITO")->Visible());
        TFDQuery *q = a.Qr_Alcada_Limite_Credito;

        NovaAlcada(f, "0", "1000");
        q->Post();
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.alcada_limite_credito"), "1") << "applied at once";

        // With 0 to 1000 stored, both ends count as taken: 1000..5000 collides at 1000 and -10..0
        // collides at 0. The other cases are an end below its start and each bound left empty.
        struct Caso {
            const char *inicial, *final, *mensagem;
        } recusados[] = {
            {"1000", "5000", "Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!"},
            {"-10", "0", "Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!"},
            {"5000", "2000", "Atenção! O Valor Final [ 2.000,00 ] não pode ser Menor que Valor Inicial [ 5.000,00 ]."},
            {"", "2000", "Atenção! É obrigatório informar o Valor Inicial da Alçada."},
            {"2000", "", "Atenção! É obrigatório informar o Valor Final da Alçada."},
        };
        for (const Caso &c : recusados) {
            NovaAlcada(f, c.inicial, c.final);
            EXPECT_THROW(q->Post(), EAbort) << c.inicial << ".." << c.final;
            EXPECT_EQ(ui->messages.Last().Text.toStdString(), c.mensagem);
            // A refused post leaves the new row pending, so it is dropped before the next case
            // adds its own.
            q->Cancel();
        }
        // One cent above the stored end is enough to avoid the overlap. The text is typed with a
        // decimal comma.
        NovaAlcada(f, "1000,01", "5000");
        q->Post();
        // Equal bounds are accepted: the rule refuses only an end smaller than the start.
        NovaAlcada(f, "7000", "7000");
        q->Post();
        // The full list also shows that none of the five refused ranges reached the table.
        EXPECT_EQ(scalar("SELECT string_agg(valor_inicial || '-' || valor_final, ' ' ORDER BY valor_inicial)"
                         " FROM mirvo_ven.alcada_limite_credito"),
                  "0.00-1000.00 1000.01-5000.00 7000.00-7000.00");
        // A level post saves the record being changed too, which stays in edit.
        EXPECT_EQ(MainTable->State(), dsEdit);
        Click(f.B_Sair);
    });
}

TEST_F(Alcadas, UsersOfALevelAndItsDeletion)
{
    // Inserted before the form opens, so the level 0 to 1000 is there to receive users.
    exec("INSERT INTO mirvo_ven.alcada_limite_credito VALUES (1, 0, 1000)");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TAlcadasCredito &a = f.Alcadas();
        TFDQuery *u = a.Qr_Alcada_Limite_Credito_Usuario;
        // Chosen in the lookup: written at once with the approval operation.
        EscolheNaPesquisa("ANA");
        // The lookup choice is set up before this click, because the click itself opens the
        // lookup.
        ClickMenu(a.miAdicionaUsuario);
        // The "A" was not chosen by the test; adding a user fills in the operation.
        EXPECT_EQ(scalar("SELECT usuario || ' ' || operacao FROM mirvo_ven.alcada_limite_credito_usuario"), "ANA A");

        // Typed in lower case: the cell takes capitals; typed twice: refused with the range.
        u->Append();
        // RecNo counts from 1 and grid rows from 0, so record 2 is edited in row 1. Column 0 holds
        // the user.
        EditCell(a.grdAlcadaUsuario, u->RecNo() - 1, 0, "bruno");
        EXPECT_EQ(u->FieldByName("USUARIO")->AsString(), "BRUNO");
        u->Post();
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.alcada_limite_credito_usuario WHERE usuario = 'BRUNO'"), "1");
        u->Append();
        // "Bruno" becomes BRUNO in the cell before the check, so a different mix of capitals
        // cannot get round the duplicate rule.
        EditCell(a.grdAlcadaUsuario, u->RecNo() - 1, 0, "Bruno");
        EXPECT_THROW(u->Post(), EAbort);
        EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Usuário BRUNO já cadastrado para a faixa 0,00 a 1.000,00!");
        // The refused row is still being inserted, so the same cell is overtyped without another
        // Append. Cancel then discards it, leaving ANA and BRUNO.
        EditCell(a.grdAlcadaUsuario, u->RecNo() - 1, 0, "NINGUEM");
        EXPECT_THROW(u->Post(), EAbort);
        EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Usuário não cadastrado!");
        u->Cancel();

        // A level with users cannot go.
        EXPECT_THROW(a.ExcluiAlcada(), EAbort);
        EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Existe Usuários Autorizados Cadastrado para essa faixa.");
        // Its users one by one, then the level.
        while (!u->IsEmpty()) {
            // One answer is set up per turn, before the click that asks for it. The loop runs
            // twice, for ANA and BRUNO, and ends because each deletion also takes the row out of
            // the open query.
            ui->messages.Answer(mrYes, "Deseja excluir registro?");
            ClickMenu(a.miExcluiUsuario);
        }
        // The deletion refused above now goes through, as the level has no users left.
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        ClickMenu(a.miExcluiAlcada);
        Click(f.B_Sair);
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.alcada_limite_credito_usuario"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.alcada_limite_credito"), "0");
}

TEST_F(Alcadas, PanelFollowsTheChoiceAndCopyRefusesEmptyRules)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TAlcadasCredito &a = f.Alcadas();
        auto *rg = f.Controle<TDBRadioGroup>("rgAlcadaAprovarAvFinanceira");
        // Item positions are not the stored numbers: SetUp stores 1 and the panel shows, which
        // here is the effect of item 0. Item 1 hides the panel, closes its query and brings the
        // approval column back.
        SelectItem(rg, 1);
        EXPECT_FALSE(a.pnAlcadas->Visible());
        EXPECT_FALSE(a.Qr_Alcada_Limite_Credito->Active());
        EXPECT_TRUE(f.grdAnaliseCredito->ColumnByFieldName("APROVAR_CREDITO")->Visible());
        SelectItem(rg, 0);
        EXPECT_TRUE(a.pnAlcadas->Visible());
        EXPECT_TRUE(a.Qr_Alcada_Limite_Credito->Active());

        // Nothing in any list: the warning only, no question.
        ui->messages.Clear();
        Click(f.btCopiarRegras);
        // The messages were cleared just before, so the count covers this click alone and would
        // reveal an extra question.
        ASSERT_EQ(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Não existe parametrização para ser copiada.");

        // A level alone is something to copy: the question comes.
        exec("INSERT INTO mirvo_ven.alcada_limite_credito VALUES (1, 0, 1000)");
        // The level was inserted by SQL without reopening the grid's query, and the copy still has
        // to find it. "No" ends the attempt.
        ui->messages.Answer(mrNo, "Deseja copiar essas regras");
        Click(f.btCopiarRegras);
        // The earlier warning plus this question make two, so declining brings no further message.
        EXPECT_EQ(ui->messages.Count(), 2);
        Click(f.B_Sair);
    });
}

TEST_F(Alcadas, GridsStandUnderTheirBandsAndCaptionsNameTheirControls)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TAlcadasCredito &a = f.Alcadas();
        auto banda = [](TDBGrid *g, const char *coluna) {
            TColumn *c = g->ColumnByFieldName(QString::fromLatin1(coluna));
            return c && c->Band() ? c->Band()->Caption().toStdString() : std::string("<none>");
        };
        const struct {
            TDBGrid *grade;
            const char *coluna, *banda;
        } casos[] = {
            {a.grdAlcada, "ID_ALCADA_LIMITE_CREDITO", "Alçada"},
            {a.grdAlcada, "VALOR_INICIAL", "Alçada"},
            {a.grdAlcada, "VALOR_FINAL", "Alçada"},
            {a.grdAlcadaUsuario, "USUARIO", "Usuários Autorizados"},
            {a.grdAlcadaUsuario, "OPERACAO", "Usuários Autorizados"},
            {f.grdAnaliseCredito, "SOLICITAR_CREDITO", "Limite Crédito"},
            {f.grdAnaliseCredito, "APROVAR_CREDITO", "Limite Crédito"},
        };
        for (const auto &c : casos)
            EXPECT_EQ(banda(c.grade, c.coluna), c.banda) << c.coluna;
        // Captions of the credit-analysis users and of the block-on-return observation.
        const struct {
            const char *rotulo, *texto;
            TWinControl *controle;
        } titulos[] = {
            {"lbLimitesCredito", "Limites de Crédito", f.grdAnaliseCredito},
            {"lbObservacaoBloqueioEtiquetas", "Observação", f.Memo_ObservacaoBloqueioEtiquetas},
            {"lbClientesSafeTrace", "Clientes Ativos na Integração", f.grdClientesSafeTrace},
        };
        for (const auto &t : titulos) {
            auto *titulo = dynamic_cast<TLabel *>(f.FindComponent(QString::fromLatin1(t.rotulo)));
            // The cast gives null both for an unknown name and for a component that isn't a label.
            // ASSERT then leaves the script before the pointer is used.
            ASSERT_NE(titulo, nullptr) << t.rotulo;
            EXPECT_EQ(titulo->Caption(), QString::fromUtf8(t.texto));
            // A label sharing its control's parent moves and hides together with it.
            EXPECT_EQ(titulo->Parent(), t.controle->Parent()) << t.rotulo;
        }
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_analise_credito").isEmpty());
        Click(f.B_Sair);
    });
}

}  // namespace
