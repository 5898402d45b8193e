// The billing grid of "Faturamento": switch rows grey, clear and fill their dependent rows, the
// manual departure hour needs billing method "M", "Entrada" is told apart from "Ambas", and the
// three lookup rows check typed text once per change.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Each test changes the company's row with SQL and then calls Altera, which reloads it, opens the
// editor on the billing tab and hands the grid to the test's script.
class Faturamento : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Look-up rows for the tests below. They are in place before the editor is created; only
        // document model 1 gets the SEQUENCIAL_ROMANEIO parameter.
        exec("INSERT INTO mirvo.modelo_documento (id_modelo_documento, descricao) VALUES (1, 'TERMO ROMANEIO'), (2, 'CONTRATO')");
        exec("INSERT INTO mirvo.modelo_documento_parametro (id_modelo_documento, nome) VALUES (1, 'SEQUENCIAL_ROMANEIO')");
        exec("INSERT INTO mirvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DMI', 'DUPLICATA MERCANTIL')");
        exec("INSERT INTO mirvo_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (8, 'BOLETO BANCARIO'), (9, 'CARTEIRA')");
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        // The editor goes before the base fixture is torn down, the reverse of the order in SetUp.
        delete editor;
        EditorTest::TearDown();
    }
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &, TAbaFaturamento &, TcxDBVerticalGrid *)> script)
    {
        // Reopening the table makes the editor see what the test has just written with SQL;
        // otherwise it would work on the rows read earlier.
        MainTable->Close();
        MainTable->Open();
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([this, script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Faturamento"));
            script(f, f.Faturamento(), f.Faturamento().DBVerticalGrid_Faturamento);
            // A script may close the form itself, and then nothing is left to do. Otherwise the
            // form is closed here, so that AlteraRegistro can return.
            if (!f.ModalClosed()) {
                // The No to "Dados alterados" is prepared only if updates are pending or the open
                // edit has really changed something. A record merely put into edit state does not
                // count.
                if (f.MainTable->UpdatesPending() || (f.MainTable->State() != dsBrowse && f.MainTable->Modified()))
                    ui->messages.Answer(mrNo, "Dados alterados");
                Click(f.B_Sair);
            }
        });
        editor->AlteraRegistro(MainTable);
    }
    // All three signs must agree for a row to count as grey. A false result therefore says only
    // that at least one of them differs, not that the row is fully usable.
    static bool Cinza(TVerticalGridRow *r) { return r->Greyed() && r->ReadOnly() && !r->Editable(); }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Faturamento, SwitchRowsGreyClearAndFillTheirDependentRows)
{
    // Starting point: stubs on with 5 days, date control off with no date, and both quota switches
    // on with 4 days. Each group can then be switched from a known state.
    exec("UPDATE mirvo_ven.parametros SET imprime_canhoto_pendente_fat = 1, canhoto_pendente_dias = 5,"
         " ativar_controle_dt_faturamento = 0, data_inicio_controle_fat = NULL,"
         " utiliza_faturamento_cota = 1, nao_utiliza_conta_especpadrao = 1, cota_faturamento_ate = 1, cota_quantidade_dias = 4"
         " WHERE codigo_empresa = 1");
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaFaturamento &t, TcxDBVerticalGrid *g) {
        TDataSet *r = f.MainTable;
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_faturamento").isEmpty());
        EXPECT_FALSE(Cinza(t.Linha("CANHOTO_PENDENTE_DIAS")));
        EXPECT_TRUE(Cinza(t.Linha("DATA_INICIO_CONTROLE_FAT")));
        EXPECT_EQ(r->FieldByName("CANHOTO_PENDENTE_DIAS")->AsInteger(), 5);

        // Pending stubs: off keeps the days (greyed), on again starts them afresh.
        g->UserToggle(t.Linha("IMPRIME_CANHOTO_PENDENTE_FAT"));
        EXPECT_TRUE(Cinza(t.Linha("CANHOTO_PENDENTE_DIAS")));
        EXPECT_EQ(r->FieldByName("CANHOTO_PENDENTE_DIAS")->AsInteger(), 5);
        g->UserToggle(t.Linha("IMPRIME_CANHOTO_PENDENTE_FAT"));
        EXPECT_FALSE(Cinza(t.Linha("CANHOTO_PENDENTE_DIAS")));
        EXPECT_TRUE(r->FieldByName("CANHOTO_PENDENTE_DIAS")->IsNull());

        // Billing-date control: on fills an empty start with today (the module's clock) minus 10
        // days; off clears it.
        FakeClock relogio(QDateTime(QDate(2020, 3, 10), QTime(9, 0)));
        g->UserToggle(t.Linha("ATIVAR_CONTROLE_DT_FATURAMENTO"));
        EXPECT_FALSE(Cinza(t.Linha("DATA_INICIO_CONTROLE_FAT")));
        // From the faked 10 March 2020, ten days back is 29 February, as 2020 is a leap year. The
        // clock is faked so that this result does not depend on the day of the run.
        EXPECT_EQ(r->FieldByName("DATA_INICIO_CONTROLE_FAT")->AsDateTime().date(), QDate(2020, 2, 29));
        g->UserToggle(t.Linha("ATIVAR_CONTROLE_DT_FATURAMENTO"));
        EXPECT_TRUE(Cinza(t.Linha("DATA_INICIO_CONTROLE_FAT")));
        EXPECT_TRUE(r->FieldByName("DATA_INICIO_CONTROLE_FAT")->IsNull());

        // Quotas: off zeroes the preferred-kind switch and clears the days.
        g->UserToggle(t.Linha("UTILIZA_FATURAMENTO_COTA"));
        EXPECT_TRUE(Cinza(t.Linha("NAO_UTILIZA_CONTA_ESPECPADRAO")));
        EXPECT_EQ(r->FieldByName("NAO_UTILIZA_CONTA_ESPECPADRAO")->AsInteger(), 0);
        // The days hang on this second switch, which is toggled separately; the first one has only
        // been checked for its effect on NAO_UTILIZA_CONTA_ESPECPADRAO.
        g->UserToggle(t.Linha("COTA_FATURAMENTO_ATE"));
        EXPECT_TRUE(Cinza(t.Linha("COTA_QUANTIDADE_DIAS")));
        EXPECT_TRUE(r->FieldByName("COTA_QUANTIDADE_DIAS")->IsNull());
    });
}

// Covers two cases that depend on what the record holds when it is opened, rather than on a switch
// the user has just turned off.
TEST_F(Faturamento, AStoredStartDateIsKeptAndAnExistingRecordWithoutStubsLosesItsDays)
{
    exec("UPDATE mirvo_ven.parametros SET imprime_canhoto_pendente_fat = 0, canhoto_pendente_dias = 5,"
         " ativar_controle_dt_faturamento = 0, data_inicio_controle_fat = '2026-01-15' WHERE codigo_empresa = 1");
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaFaturamento &t, TcxDBVerticalGrid *g) {
        EXPECT_TRUE(Cinza(t.Linha("CANHOTO_PENDENTE_DIAS")));
        // The stored 5 is already gone on opening, without any click. This differs from switching
        // the stubs off by hand, where the days stay in the field.
        EXPECT_TRUE(f.MainTable->FieldByName("CANHOTO_PENDENTE_DIAS")->IsNull());
        g->UserToggle(t.Linha("ATIVAR_CONTROLE_DT_FATURAMENTO"));
        // Switching the control on fills only an empty date, so 15 January 2026 stays and no clock
        // has to be faked.
        EXPECT_EQ(f.MainTable->FieldByName("DATA_INICIO_CONTROLE_FAT")->AsDateTime().date(), QDate(2026, 1, 15));
    });
}

// Tries the same choice under two billing methods and then tells two note types apart by both
// their stored value and their shown text.
TEST_F(Faturamento, ManualDepartureHourOnlyWithMethodMAndEntradaIsNotAmbas)
{
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaFaturamento &t, TcxDBVerticalGrid *g) {
        TVerticalGridRow *hora = t.Linha("HORA_SAIDA_FATURAMENTO");
        g->UserSelectItem(hora, 1);
        EXPECT_EQ(ui->messages.Last().Text,
                  "Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\"");
        // The refused choice must leave the old value in the field, not just show a message.
        EXPECT_EQ(f.MainTable->FieldByName("HORA_SAIDA_FATURAMENTO")->AsInteger(), 0);

        // The method changes while the editor is open, and the next attempt must succeed. The rule
        // therefore has to look at the current setting when the item is chosen, not at one
        // remembered from opening.
        exec("UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_M'");
        // Counted before the second attempt, so that the earlier warning is not mistaken for a new
        // one.
        const int avisos = ui->messages.Count();
        g->UserSelectItem(hora, 1);
        EXPECT_EQ(ui->messages.Count(), avisos);
        EXPECT_EQ(f.MainTable->FieldByName("HORA_SAIDA_FATURAMENTO")->AsInteger(), 1);

        TVerticalGridRow *tipo = t.Linha("IMPRIME_TIPO_NOTA");
        g->UserSelectItem(tipo, 2);
        EXPECT_EQ(f.MainTable->FieldByName("IMPRIME_TIPO_NOTA")->AsString(), "2");
        EXPECT_EQ(tipo->DisplayText(), "Entrada");
        g->UserSelectItem(tipo, 3);
        EXPECT_EQ(f.MainTable->FieldByName("IMPRIME_TIPO_NOTA")->AsString(), "3");
        EXPECT_EQ(tipo->DisplayText(), "Ambas");
    });
}

TEST_F(Faturamento, LookupRowsCheckTypedTextOnceAndTakeTheTablesSpelling)
{
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaFaturamento &t, TcxDBVerticalGrid *g) {
        TDataSet *r = f.MainTable;
        // The record is put into edit state first, since the rows below write to its fields.
        r->Edit();
        TVerticalGridRow *termo = t.Linha("DESCRICAO_TERMO_COMPROMISSO");
        // False means the text was not accepted; the id must then stay null, so no unknown
        // document is linked.
        EXPECT_FALSE(g->UserEditRow(termo, "NAO EXISTE"));
        EXPECT_EQ(ui->messages.Last().Text, "Termo Compromisso não cadastrado !");
        EXPECT_TRUE(r->FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO")->IsNull());
        // Leaving again with the same text does not repeat the check.
        const int avisos = ui->messages.Count();
        g->PostEditValue();
        EXPECT_EQ(ui->messages.Count(), avisos);
        EXPECT_TRUE(r->FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO")->IsNull());

        // Lower case input finds the row, and the field then takes the table's own spelling along
        // with id 1. The kind code "dmi" behaves alike below.
        EXPECT_TRUE(g->UserEditRow(termo, "termo romaneio"));
        EXPECT_EQ(r->FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO")->AsInteger(), 1);
        EXPECT_EQ(r->FieldByName("DESCRICAO_TERMO_COMPROMISSO")->AsString(), "TERMO ROMANEIO");

        EXPECT_TRUE(g->UserEditRow(t.Linha("CODIGO_ESPECIE_MEIA_NOTA"), "dmi"));
        EXPECT_EQ(r->FieldByName("CODIGO_ESPECIE_MEIA_NOTA")->AsString(), "DMI");
        EXPECT_EQ(r->FieldByName("DESCRICAO_ESPECIE_MEIA_NOTA")->AsString(), "DUPLICATA MERCANTIL");

        // The button: the chosen collection kind's id and description.
        EscolheNaPesquisa("CARTEIRA");
        // The choice is prepared on the line before, because this click opens the search and needs
        // its answer ready.
        g->UserClickButton(t.Linha("DESCRICAO_ESPECIE_COBRANCA"));
        EXPECT_EQ(r->FieldByName("ESPECIE_COBRANCA_MEIA_NOTA")->AsInteger(), 9);
        EXPECT_EQ(r->FieldByName("DESCRICAO_ESPECIE_COBRANCA")->AsString(), "CARTEIRA");

        // Emptied: key and description go.
        EXPECT_TRUE(g->UserEditRow(t.Linha("CODIGO_ESPECIE_MEIA_NOTA"), ""));
        EXPECT_TRUE(r->FieldByName("DESCRICAO_ESPECIE_MEIA_NOTA")->IsNull());
    });
}

}  // namespace
