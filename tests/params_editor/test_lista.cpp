// The editor opened by the module's parameter list: the list creates it for its Change
// operation, the editor's controls show the list's row and its save goes through the list's
// before-post rules into the table.
#include "editor_fixture.h"

#include <U_ParametrosVenda.h>
#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Runs the editor the way the list does: SetUp registers the editor's creator and shows a list,
// and each test queues a script, clicks the Change button and afterwards reads the table. The
// editor works on the list's own dataset, so edits in the form and the list's rules meet in one
// record. A script must end with the form closed, either by a successful save or by leaving with
// the answer No, because the click on Change returns once the modal run is over.
class Lista : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Registered before any Change click, which needs the creator to build the editor.
        RegistraEditorParametros();
        lista = new TF_ParametrosVenda(nullptr);
        F_ParametrosVenda = lista;
        lista->Show();
    }
    void TearDown() override
    {
        delete lista;
        // The creator is a global that outlives the fixture, so it is cleared to keep later tests
        // in the same process from using it.
        CriaParametrosVendaDetalhe = nullptr;
        EditorTest::TearDown();
    }
    TF_ParametrosVenda *lista = nullptr;
};

TEST_F(Lista, ChangeOpensTheEditorOnTheListsRow)
{
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    // The checks inside the script run only if the editor opens; this flag turns an editor that
    // never opened into a failure.
    bool aberto = false;
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        aberto = true;
        EXPECT_EQ(F_ParametrosVendaDetalhe, &f) << "the list's rules reach this editor";
        // The same dataset object, not a copy: what the form changes is at once the list's current
        // record.
        EXPECT_EQ(f.MainTable, lista->MainTable);
        EXPECT_EQ(f.Controle<TDBRadioGroup>("rgCondicaoDesconto")->ItemIndex(), 0);
        SelectPage(f.PageControl1, f.Aba("Estoque"));
        // Changes one field so that leaving has something to ask about.
        Click(f.Controle<TDBCheckBox>("cbDeduzirPedCarteira"));
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
    Click(lista->btnAltera);
    EXPECT_TRUE(aberto);
    // valor reads the stored column, which is still empty because the change never left the
    // record.
    EXPECT_EQ(valor("deduzir_ped_carteira_cota_dia"), "") << "answered No: nothing saved";
}

TEST_F(Lista, SaveRunsTheListsRulesAndKeepsTheRecordOnARefusal)
{
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Estoque"));
        Click(f.Controle<TDBCheckBox>("cbDeduzirPedCarteira"));
        // The fixture's row lacks the billing settlement type the list's rules require.
        Click(f.B_Grava);
        EXPECT_FALSE(f.ModalClosed());
        EXPECT_TRUE(ui->messages.Texts().join("|").contains("Tipo Baixa")) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(lista->MainTable->State(), dsEdit) << "back in edit with the typed values";
        EXPECT_EQ(lista->MainTable->FieldByName("DEDUZIR_PED_CARTEIRA_COTA_DIA")->AsInteger(), 1);
        // The refused record is still in edit, so leaving asks again, and No drops the change and
        // lets the form close.
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
    Click(lista->btnAltera);
    EXPECT_EQ(valor("deduzir_ped_carteira_cota_dia"), "");
}

TEST_F(Lista, YesOnClosingRunsTheSaveButtonsChecks)
{
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        // The separation area without its chamber: the save button refuses it, and so does "Yes".
        SelectPage(f.PageControl1, f.Aba("Expedição"));
        Click(f.Expedicao().Editor("UtilizaAreaSeparacao"));
        // Yes starts a save from the exit button. The refusal must keep the form open and the
        // record in edit, just as the save button would.
        ui->messages.Answer(mrYes, "Dados alterados");
        Click(f.B_Sair);
        EXPECT_FALSE(f.ModalClosed()) << "refused: the editor stays open";
        EXPECT_TRUE(ui->messages.Texts().join("|").contains("Utiliza Área de Separação")) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(lista->MainTable->State(), dsEdit);
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
    Click(lista->btnAltera);
    EXPECT_EQ(valor("utiliza_area_separacao"), "");
}

TEST_F(Lista, TheBlockObservationIsSavedInTheRowsTransaction)
{
    // Supplies the settlement type and the instruction, so that the save passes the list's rules
    // and reaches the database, where the observation can fail.
    exec("UPDATE mirvo_ven.parametros SET codigo_baixa_cancelamento_nota = 1, codigo_instrucao_cancelamento = 30"
         " WHERE codigo_empresa = 1");
    // Searches again after the SQL update, before the row is located, so that the list works with
    // the new values.
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Estoque"));
        Click(f.Controle<TDBCheckBox>("cbDeduzirPedCarteira"));
        // An observation the table cannot take: the row's change goes back with it.
        TDataSet *obs = lista->Q_ObservacaoBloqueioDevolucao;
        obs->Edit();
        // At 450 characters the text is refused when written, after the row's own change; that
        // order is what makes the rollback visible.
        obs->FieldByName("OBSERVACAO")->SetAsString(QString(450, QLatin1Char('x')));
        Click(f.B_Grava);
        EXPECT_FALSE(f.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        EXPECT_EQ(valor("deduzir_ped_carteira_cota_dia"), "") << "the row's change rolled back with the observation";
        // A text it can take: both are written (the retry needs the hour the first attempt set).
        obs->FieldByName("OBSERVACAO")->SetAsString("BLOQUEADO PARA ANALISE");
        lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MAC")->SetValue("00:00");
        Click(f.B_Grava);
        EXPECT_TRUE(f.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    Click(lista->btnAltera);
    // Joining both values checks in one comparison that the row and its observation were stored
    // together.
    EXPECT_EQ(valor("deduzir_ped_carteira_cota_dia") + "|" + valor("observacao"), "1|BLOQUEADO PARA ANALISE");
}

// A refused save brings the user to what must change: the billing quota days and the manual
// exit hour to their rows of the billing grid, an inactive client-label layout to its row of
// "Expedição".
TEST_F(Lista, RefusalsShowTheControlToChange)
{
    // Layout 77 exists but is inactive, so the third case is refused for its state and not for an
    // unknown id.
    exec("INSERT INTO mirvo_ven.layout_exp (id_layout_exp, ativo, descricao) VALUES (77, 0, 'ETIQUETA VELHA')");
    // The first text is an SQL assignment that breaks one rule; the others name the expected
    // message, the page, and either a grid row or a control, with null for the one that does not
    // apply.
    struct Caso {
        const char *ajuste;
        const char *mensagem;
        const char *aba;
        const char *linhaGrade;   // the billing grid's focused row, or none
        const char *controle;     // the focused control, or none
    } casos[] = {
        {"cota_faturamento_ate = 1, cota_quantidade_dias = 0", "Quantidade de Dias de Limitar Cota de Faturamento",
         "Faturamento", "COTA_QUANTIDADE_DIAS", nullptr},
        {"hora_saida_faturamento = 1", "método de faturamente for \"M\"", "Faturamento", "HORA_SAIDA_FATURAMENTO", nullptr},
        {"imprime_etq_cliente_expedicao = 'P', layout_etq_cliente_expedicao = 77",
         "O \"Layout Etiqueta\" (77) da aba \"Expedição\" encontra-se inativo! Por favor, verifique! ", "Expedição",
         nullptr, "vgLayoutEtqCliente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ajuste);
        // Puts the rules' columns back to passing values before each case. The adjustments are
        // stored by SQL, so without this the second case would still have a quota limit with 0
        // days and stop at the first case's message.
        exec("UPDATE mirvo_ven.parametros SET codigo_baixa_cancelamento_nota = 1, codigo_instrucao_cancelamento = 30,"
             " cota_faturamento_ate = 0, hora_saida_faturamento = 0, imprime_etq_cliente_expedicao = 'N',"
             " layout_etq_cliente_expedicao = NULL WHERE codigo_empresa = 1");
        exec(std::string("UPDATE mirvo_ven.parametros SET ") + c.ajuste + " WHERE codigo_empresa = 1");
        lista->btnLocaliza->Click();
        ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Estoque"));
            // An unrelated change gives the save something to write, so the refusal comes from the
            // adjusted columns.
            Click(f.Controle<TDBCheckBox>("cbDeduzirPedCarteira"));
            const int antes = ui->messages.Count();
            Click(f.B_Grava);
            EXPECT_FALSE(f.ModalClosed());
            // Exactly one message: the save stops at the first broken rule and the text checked
            // next belongs to this click.
            ASSERT_EQ(ui->messages.Count(), antes + 1);
            EXPECT_TRUE(ui->messages.Last().Text.contains(QString::fromUtf8(c.mensagem)))
                << ui->messages.Last().Text.toStdString();
            // The save was started from "Estoque", so finding another page active proves that the
            // refusal moved the user there.
            EXPECT_EQ(f.PageControl1->ActivePage(), f.Aba(QString::fromUtf8(c.aba)));
            if (c.linhaGrade) {
                TcxDBVerticalGrid *g = f.Faturamento().DBVerticalGrid_Faturamento;
                EXPECT_EQ(g->FocusedRow(), g->RowByFieldName(QString::fromLatin1(c.linhaGrade)));
                EXPECT_EQ(f.ActiveControl(), g);
            }
            if (c.controle) {
                EXPECT_EQ(f.ActiveControl(), f.FindComponent(QString::fromLatin1(c.controle)));
            }
            ui->messages.Answer(mrNo, "Dados alterados");
            Click(f.B_Sair);
        });
        Click(lista->btnAltera);
        // No script left over means the editor did open and the checks above were run for this
        // case.
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
    }
}

}  // namespace
