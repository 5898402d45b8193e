// The credit dialogs of "Crédito e Cobrança": reprocessing the largest accumulation and the
// largest exposure, the companies taking part, and the read-only job rows with masked hours.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>
#include <U_ParametrosVendaDetalheParticipaCreditoCobranca.h>
#include <U_ParametrosVendaDetalheReprocessarMaiorAcumulo.h>
#include <U_ParametrosVendaDetalheReprocessarMaiorExposicao.h>

#include <RotinasBanco.h>

using namespace ui::testing;

namespace {

// Checks the proposed date by itself, without a form. The expected dates are the second weekday
// before today, with Saturday and Sunday skipped: from Tuesday the 15th, Monday the 14th is the
// first and Friday the 11th the second.
TEST(DataPropostaMaiorAcumulo, FollowsTheWeekday)
{
    struct Caso {
        QDate hoje, proposta;
    };
    // The distance changes with the weekday: two days back from Wednesday and Saturday, three from
    // Sunday, four from Monday and Tuesday.
    const Caso casos[] = {
        {QDate(2026, 12, 13), QDate(2026, 12, 10)},   // Sunday -> Thursday
        {QDate(2026, 12, 14), QDate(2026, 12, 10)},   // Monday -> Thursday
        {QDate(2026, 12, 15), QDate(2026, 12, 11)},   // Tuesday -> Friday
        {QDate(2026, 12, 16), QDate(2026, 12, 14)},   // Wednesday -> Monday
        {QDate(2026, 12, 19), QDate(2026, 12, 17)},   // Saturday -> Thursday
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DataPropostaMaiorAcumulo(c.hoje), c.proposta) << c.hoje.toString(Qt::ISODate).toStdString();
}

// Fixture for the dialogs opened from the credit page. Their scripts are nested: the editor's
// script registers one for the dialog and then clicks the button that opens it. Runs are judged by
// the rows they leave in reprocessamento_acumulo_debito, read through execucoes or a query of the
// test's own.
class Credito : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Both switches start on, so the buttons of the two sections can be clicked. The job
        // number is there for the test that reads it back from the form.
        exec("UPDATE mirvo_ven.parametros SET processa_maior_acumulo = 1, processa_maior_exposicao = 1,"
             " numero_job_maior_acumulo = 4711 WHERE codigo_empresa = 1");
        // The two names differ on purpose: the lookup is given the company name, while the
        // dialog's label is expected to show the trade name.
        exec("INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia) VALUES (600, 'ACOUGUE DO ZE LTDA', 'ZE CARNES')");
        // Reopened so that the editor reads the switches just written by SQL.
        MainTable->Close();
        MainTable->Open();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // Opens the editor on the accumulation and exposure page, runs the script and then leaves the
    // form, so scripts need not close it themselves.
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Crédito e Cobrança"));
            SelectPage(f.Abas().PaginasDe("Crédito e Cobrança"), f.Aba("Crédito e Cobrança|Maior Acúmulo (CISP) / Maior Exposição Cliente"));
            script(f);
            // The exit button is clicked only while the form is still open, which lets a script
            // close it earlier.
            if (!f.ModalClosed())
                Click(f.B_Sair);
        });
        editor->AlteraRegistro(MainTable);
    }
    // Counts the recorded runs of either routine. A count of "0" after a refusal shows that the
    // check comes before the run is written.
    std::string execucoes() { return scalar("SELECT count(*) FROM mirvo_fin.reprocessamento_acumulo_debito"); }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Credito, AccumulationProposesClosedDaysRefusesTodayAndRunsForAllOrOneCustomer)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // Registered before the button at the end of the script is clicked. The dialog runs during
        // that click, so the references captured here are still valid.
        ui->modals.Expect<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>([&](TF_ParametrosVendaDetalheReprocessarMaiorAcumulo &d) {
            // The expected proposal starts from the server's date, and both ends of the period
            // receive the same day.
            const QDate proposta = DataPropostaMaiorAcumulo(DataHoraServidor().date());
            EXPECT_EQ(d.edtDataInicial->Date(), proposta);
            EXPECT_EQ(d.edtDataFinal->Date(), proposta);
            EXPECT_EQ(d.lblClienteMac->Caption(), "<Todos>");
            EXPECT_FALSE(d.pnlReprocesso->Visible());
            EXPECT_FALSE(SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "params_reprocessar_acumulo").isEmpty());

            // An end date of today is refused even with a start in the past.
            const QDate hoje = QDate::currentDate();
            // Only the end date breaks the rule here, so the refusal cannot come from the start.
            d.edtDataInicial->SetDate(hoje.addDays(-10));
            d.edtDataFinal->SetDate(hoje);
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro "
                                                "período e repita a operação!");
            EXPECT_EQ(execucoes(), "0");

            // Customer 0 stands for all customers.
            d.edtDataFinal->SetDate(hoje.addDays(-1));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Reprocessamento concluído com sucesso!");
            EXPECT_FALSE(d.pnlReprocesso->Visible());
            // The row must carry the chosen period, ten days ago to yesterday, and not the one
            // first proposed.
            EXPECT_EQ(scalar("SELECT cliente || ' ' || to_char(data_inicio, 'YYYY-MM-DD') || ' ' || to_char(data_fim, 'YYYY-MM-DD')"
                             "  FROM mirvo_fin.reprocessamento_acumulo_debito WHERE rotina = 'CALCULA_ACUMULO_CLIENTE'"),
                      "0 " + hoje.addDays(-10).toString(Qt::ISODate).toStdString() + " " + hoje.addDays(-1).toString(Qt::ISODate).toStdString());

            // A known customer shows its trade name; an unknown one an empty label and still runs.
            EscolheNaPesquisa("ACOUGUE DO ZE");
            // This click opens the lookup, whose choice was set up just before.
            Click(d.btn_ClienteMac);
            EXPECT_EQ(d.edtClienteMac->Value(), 600);
            EXPECT_EQ(d.lblClienteMac->Caption(), "ZE CARNES");
            Focus(d.edtClienteMac);
            Type(d.edtClienteMac, "999");
            // Moving the focus away makes the typed code take effect. Customer 999 doesn't exist,
            // so the trade name of 600 has to disappear from the label.
            Focus(d.edtDataInicial);
            EXPECT_EQ(d.lblClienteMac->Caption(), "");
            Click(d.B_OK);
            Click(d.B_Sair);
        });
        Click(f.Controle<TSpeedButton>("btnReprocessarMAC"));
    });
    // 600 is absent because it was picked but replaced by 999 before OK. The refused attempt left
    // no row either.
    EXPECT_EQ(scalar("SELECT string_agg(cliente::text, ',' ORDER BY cliente) FROM mirvo_fin.reprocessamento_acumulo_debito"), "0,999");
}

// The limit differs by one day from the accumulation dialog: today is accepted here and refused
// there.
TEST_F(Credito, ExposureTakesTodayButNotTomorrowAndAnEmptyDateIsAnError)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        ui->modals.Expect<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>([&](TF_ParametrosVendaDetalheReprocessarMaiorExposicao &d) {
            EXPECT_EQ(d.edtDataBase->Date(), DataHoraServidor().date());
            // Tomorrow is the nearest date that must be refused.
            d.edtDataBase->SetDate(QDate::currentDate().addDays(1));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema.");
            EXPECT_EQ(execucoes(), "0");

            // With the date cleared, OK must neither record a run nor leave the progress panel
            // showing.
            d.edtDataBase->Clear();
            Click(d.B_OK);
            EXPECT_EQ(execucoes(), "0");
            EXPECT_FALSE(d.pnlReprocesso->Visible());

            d.edtDataBase->SetDate(QDate::currentDate());
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Reprocessamento concluído com sucesso!");
            Click(d.B_Sair);
        });
        Click(f.Controle<TSpeedButton>("btnReprocessarMEC"));
    });
    // The query has no filter, as the one accepted run is the only row expected: customer 0, with
    // today as its start date.
    EXPECT_EQ(scalar("SELECT rotina || ' ' || cliente || ' ' || to_char(data_inicio, 'YYYY-MM-DD') FROM mirvo_fin.reprocessamento_acumulo_debito"),
              "CALCULA_MAIOR_EXPOSICAO 0 " + QDate::currentDate().toString(Qt::ISODate).toStdString());
}

// "Today" of both dialogs is the module's clock's, which a test sets.
TEST_F(Credito, ReprocessingJudgesTodayByTheModulesClock)
{
    // Declared outside the scripts so that it lasts through both dialogs. The expected results
    // depend on today being 10 March 2020.
    FakeClock relogio(QDateTime(QDate(2020, 3, 10), QTime(9, 0)));
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        ui->modals.Expect<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>([&](TF_ParametrosVendaDetalheReprocessarMaiorAcumulo &d) {
            d.edtDataInicial->SetDate(QDate(2020, 3, 1));
            // By the real calendar this date is long past and would be accepted, so the refusal
            // shows that the set clock is used.
            d.edtDataFinal->SetDate(QDate(2020, 3, 10));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro "
                                                "período e repita a operação!");
            // One day earlier is accepted, since the accumulation period has to end before today.
            d.edtDataFinal->SetDate(QDate(2020, 3, 9));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Reprocessamento concluído com sucesso!");
            Click(d.B_Sair);
        });
        Click(f.Controle<TSpeedButton>("btnReprocessarMAC"));
        // Registered only after the first dialog has closed, just before the button that opens the
        // second.
        ui->modals.Expect<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>([&](TF_ParametrosVendaDetalheReprocessarMaiorExposicao &d) {
            // The 11th is tomorrow by the set clock and is refused; the 10th, being today, passes.
            d.edtDataBase->SetDate(QDate(2020, 3, 11));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema.");
            d.edtDataBase->SetDate(QDate(2020, 3, 10));
            Click(d.B_OK);
            EXPECT_EQ(ui->messages.Last().Text, "Reprocessamento concluído com sucesso!");
            Click(d.B_Sair);
        });
        Click(f.Controle<TSpeedButton>("btnReprocessarMEC"));
    });
    EXPECT_EQ(scalar("SELECT string_agg(rotina || ' ' || to_char(data_inicio, 'YYYY-MM-DD'), ', ' ORDER BY rotina)"
                     "  FROM mirvo_fin.reprocessamento_acumulo_debito"),
              "CALCULA_ACUMULO_CLIENTE 2020-03-01, CALCULA_MAIOR_EXPOSICAO 2020-03-10");
}

// The list leaves out branches, and a tick goes to the database without waiting for the dialog or
// the editor to be saved.
TEST_F(Credito, ParticipatingCompaniesListHeadCompaniesAndWriteEachTickAtOnce)
{
    // Makes company 2 a branch of 1, which keeps it off the list. Company 3 starts ticked, while 1
    // has no value yet.
    exec("INSERT INTO mirvo_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2)");
    exec("UPDATE mirvo_fis.empresa SET participa_credito_cobranca = 1 WHERE codigo_empresa = 3");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        ui->modals.Expect<TF_ParametrosVendaDetalheParticipaCreditoCobranca>([&](TF_ParametrosVendaDetalheParticipaCreditoCobranca &d) {
            TFDQuery *q = d.Q_EmpresaFilial;
            QStringList codigos;
            for (q->First(); !q->Eof(); q->Next())
                codigos << q->FieldByName("Codigo")->AsString();
            EXPECT_EQ(codigos.join(','), "1,3");   // 2 is a branch of 1
            EXPECT_FALSE(SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "params_participa_credito").isEmpty());
            // Position of the tick column in the grid, needed by ToggleCheck, which takes row and
            // column numbers.
            const int incluir = 3;
            EXPECT_FALSE(d.columnIncluir->IsChecked(0));   // null
            EXPECT_TRUE(d.columnIncluir->IsChecked(1));
            // Row 0 is company 1 and row 1 is company 3. The first goes from null to 1, the second
            // from 1 to 0 and not back to null.
            ToggleCheck(d.gridEmpresaFilial, 0, incluir);
            ToggleCheck(d.gridEmpresaFilial, 1, incluir);
            // Read while the dialog is still open. The "-" stands for null and shows that branch 2
            // was not touched.
            EXPECT_EQ(scalar("SELECT string_agg(codigo_empresa || '=' || coalesce(participa_credito_cobranca::text, '-'), ','"
                             " ORDER BY codigo_empresa) FROM mirvo_fis.empresa"),
                      "1=1,2=-,3=0");
            EXPECT_TRUE(d.columnIncluir->IsChecked(0));
            EXPECT_FALSE(d.columnIncluir->IsChecked(1));
            Click(d.B_Sair);
        });
        Click(f.Controle<TSpeedButton>("btnEmpresasMAC"));
    });
}

TEST_F(Credito, JobRowsAreShownAndTheButtonsFollowTheirSwitch)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // The number SetUp stored in the record, shown as text.
        EXPECT_EQ(f.Controle<TDBText>("txIdJobMAC")->Caption(), "4711");
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_maior_acumulo").isEmpty());
        for (const char *b : {"btnEmpresasMAC", "btnReprocessarMAC"})
            EXPECT_TRUE(f.Controle<TSpeedButton>(b)->Enabled()) << b;
        // The box starts ticked because of SetUp, so this click switches the accumulation off.
        Click(f.Controle<TCheckBox>("chkAtivarAcumulo"));
        // Looked up as TControl because the hour field is not a speed button like the other two.
        for (const char *b : {"btnEmpresasMAC", "btnReprocessarMAC", "edtHrExec"})
            EXPECT_FALSE(f.Controle<TControl>(b)->Enabled()) << b;
        // The exposure section has its own switch, so its button stays enabled.
        EXPECT_TRUE(f.Controle<TSpeedButton>("btnReprocessarMEC")->Enabled());

        // A masked hour: the blank positions count as zeros.
        auto *hora = f.Controle<TDBEdit>("edtHrExecMEC");
        // In the mask 9 is an optional digit and 0 a required one; the 1 keeps the colon in the
        // text and the underscore marks a blank position.
        EXPECT_EQ(hora->EditMask(), "!90:00;1;_");
        Focus(hora);
        Type(hora, "1");
        // Leaving the field completes it. The typed "1" stays in the first position and the blanks
        // after it become zeros, giving 10:00 and not 01:00.
        Focus(f.Controle<TCheckBox>("chkAtivarAcumuloMEC"));
        EXPECT_EQ(hora->Text(), "10:00");
        // The hour is stored as a fraction of a day, so 10:00 is 10/24.
        EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("HR_EXECUCAO_MAIOR_EXPOSICAO")->AsFloat(), 10.0 / 24.0);
        // The script ends with unsaved changes, so the exit click made by Altera asks about them;
        // "No" discards them.
        ui->messages.Answer(mrNo, "Dados alterados");
    });
}

}  // namespace
