// "Pedido|Data Entrega": activating the validation creates the general week table, the week
// grid keeps the after-hour columns in step, exception tables start as copies of the general
// one, and "No" to the deactivation question takes back only the box.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Fixture for the delivery-date page. Tests write their settings by SQL, call Reabre and then work
// inside Altera. semana reads the stored week as one string and abas reads the tabs, so the table
// and the screen can be compared after each step.
class DataEntrega : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Two regions belong to company 1 and one to company 2, which the region lookup has to
        // leave out.
        exec("INSERT INTO mirvo_fin.regiao_venda (sequencial_regiao_venda, nome, codigo_empresa)"
             " VALUES (30, 'SUL', 1), (31, 'NORTE', 1), (32, 'OUTRA EMPRESA', 2)");
        // The sequence 40 and the code 4 differ, so a test can tell which of them an exception
        // stores.
        exec("INSERT INTO mirvo_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES (40, 4, 'CORTES NOBRES')");
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // Must follow a test's own SQL and precede Altera, otherwise the editor would open on the
    // settings read earlier.
    void Reabre()
    {
        MainTable->Close();
        MainTable->Open();
    }
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &, TAbaDataEntrega &)> script)
    {
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([this, script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Pedido"));
            SelectPage(f.Abas().PaginasDe("Pedido"), f.Aba("Pedido|Data Entrega"));
            script(f, f.DataEntrega());
            if (!f.ModalClosed()) {
                // The question about changed data is expected when updates are pending, or when
                // the record is being edited and was modified. An answer is set up just for those
                // cases, before the exit click.
                if (f.MainTable->UpdatesPending() || (f.MainTable->State() != dsBrowse && f.MainTable->Modified()))
                    ui->messages.Answer(mrNo, "Dados alterados");
                Click(f.B_Sair);
            }
        });
        editor->AlteraRegistro(MainTable);
    }
    // Gives one entry per weekday: day, until hour, until days, after hour, after days. By default
    // it reads the general rows, those with neither region nor line. A caller's condition replaces
    // that filter, but company 1 still applies.
    std::string semana(const std::string &onde = "sequencial_regiao_venda IS NULL AND sequencial_linha IS NULL")
    {
        return scalar("SELECT string_agg(dia_semana || ' ' || mirvo.converte_numero_em_horas(ate_horario) || ' ' || ate_numero_dias"
                      " || ' ' || mirvo.converte_numero_em_horas(apos_horario) || ' ' || apos_numero_dias, ',' ORDER BY dia_semana)"
                      "  FROM mirvo_ven.parametros_dt_entrega_ped WHERE codigo_empresa = 1 AND " + onde);
    }
    // Returns the captions in tab order, and an empty vector when there are no tabs.
    std::vector<QString> abas(TAbaDataEntrega &d)
    {
        std::vector<QString> v;
        for (int i = 0; i < d.tsAbasDataEntrega->PageCount(); ++i)
            v.push_back(d.tsAbasDataEntrega->Pages(i)->Caption());
        return v;
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

// The defaults made on activation. Days 1 to 6 change at 17:00 from one day to two, and day 7 at
// 11:00 from two days to three; day 2 is Monday.
const std::string kPadrao = "1 17:00 1 17:00 2,2 17:00 1 17:00 2,3 17:00 1 17:00 2,4 17:00 1 17:00 2,"
                            "5 17:00 1 17:00 2,6 17:00 1 17:00 2,7 11:00 2 11:00 3";

TEST_F(DataEntrega, ActivationCreatesTheGeneralTableOnceAndTheGridKeepsTheAfterColumnsInStep)
{
    Reabre();
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaDataEntrega &d) {
        auto *ativar = f.Controle<TCheckBox>("cbValidarDataEntrega");
        // Before activation there is nothing to make an exception from, so the button is disabled
        // and the query closed.
        EXPECT_FALSE(d.btAdicionaExcecaoDataEntrega->Enabled());
        EXPECT_FALSE(d.Q_TabelaHorariosDataEntrega->Active());
        Click(ativar);
        // The rows are in the table straight after the click, with the editor still open.
        EXPECT_EQ(semana(), kPadrao);
        EXPECT_EQ(f.MainTable->FieldByName("VALIDAR_DATA_ENTREGA_PEDIDO")->AsInteger(), 1);
        EXPECT_EQ(abas(d), std::vector<QString>{"Geral"});
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
        EXPECT_TRUE(d.btAdicionaExcecaoDataEntrega->Enabled());
        EXPECT_FALSE(d.btExcluiExcecaoDataEntrega->Enabled());   // never on "Geral"
        EXPECT_TRUE(f.Controle<TControl>("rgTipoValidacaoDataEntrega")->Enabled());
        // Scrolls the grid into view so that the screenshot shows it.
        MostraNaRolagem(d.grdDataEntrega);
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_data_entrega").isEmpty());

        // Monday until 18:30 with 2 days: after 18:30 with 3 days, whatever was typed there.
        EditCell(d.grdDataEntrega, 1, 1, "18:30");
        EditCell(d.grdDataEntrega, 1, 2, "2");
        // Column 4 holds the days after the hour. The 9 typed here must give way to the value
        // derived from column 2: 2 + 1 = 3.
        EditCell(d.grdDataEntrega, 1, 4, "9");
        // Going to another row posts Monday's, and only then can the database be checked.
        ClickCell(d.grdDataEntrega, 2, 1);
        EXPECT_EQ(semana("dia_semana = 2"), "2 18:30 2 18:30 3");
        // The click moved to another record, so the query goes back to record 2, Monday, to check
        // the hour shown as text.
        d.Q_TabelaHorariosDataEntrega->SetRecNo(2);
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->FieldByName("DESC_APOS_HORARIO")->AsString(), "18:30");

        // Hours out of range are refused by the cell.
        for (const char *hora : {"24:00", "10:75"}) {
            // Row 3 is day 4. 24:00 fails on the hour and 10:75 on the minutes.
            EditCell(d.grdDataEntrega, 3, 1, hora);
            EXPECT_EQ(ui->messages.Last().Text, "Atenção! Hora Inválida. Por favor verifique.") << hora;
            ClickCell(d.grdDataEntrega, 4, 1);
        }
        // After both refusals, day 4 still has its default values.
        EXPECT_EQ(semana("dia_semana = 4"), "4 17:00 1 17:00 2");

        // Off and on again: everything deleted, then the defaults once more (seven rows).
        ui->messages.Answer(mrYes, "irá excluir toda a parametrização de Data Entrega");
        Click(ativar);
        // Counted without a filter, so neither general nor exception rows may remain.
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_dt_entrega_ped"), "0");
        EXPECT_TRUE(abas(d).empty());
        Click(ativar);
        // Monday's 18:30 is gone as well: the week is made anew, not restored.
        EXPECT_EQ(semana(), kPadrao);
    });
}

TEST_F(DataEntrega, NoToTheDeactivationQuestionTakesBackOnlyTheBox)
{
    // Sets the flag without creating rows, a state in which the box is ticked and the grid is
    // empty.
    exec("UPDATE mirvo_ven.parametros SET validar_data_entrega_pedido = 1 WHERE codigo_empresa = 1");
    Reabre();
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaDataEntrega &d) {
        auto *ativar = f.Controle<TCheckBox>("cbValidarDataEntrega");
        ASSERT_TRUE(ativar->Checked());
        // Checked on a company without rows: a reload shows an empty grid, activation makes them.
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->RecordCount(), 0);
        Click(ativar);   // off: no rows, no question
        Click(ativar);   // on: the defaults
        ASSERT_EQ(d.Q_TabelaHorariosDataEntrega->RecordCount(), 7);

        Type(f.Controle<TDBEdit>("edDiasMaximoEntrega"), "15");
        // Leaving the field writes the 15 into the record before the box is clicked, so the test
        // can see whether "No" undoes it.
        Focus(ativar);
        ui->messages.Answer(mrNo, "irá excluir toda a parametrização de Data Entrega");
        Click(ativar);
        EXPECT_TRUE(ativar->Checked());
        EXPECT_EQ(f.MainTable->FieldByName("VALIDAR_DATA_ENTREGA_PEDIDO")->AsInteger(), 1);
        // The 15 survives, so the box is put back by itself and the record's other changes are not
        // cancelled.
        EXPECT_EQ(f.MainTable->FieldByName("DIAS_MAXIMO_ENTREGA")->AsInteger(), 15);
        EXPECT_EQ(semana(), kPadrao);
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
    });
}

TEST_F(DataEntrega, ARegionExceptionStartsAsACopyLocksTheFormAndIsRemovedWithItsQuestion)
{
    exec("UPDATE mirvo_ven.parametros SET validar_data_entrega_pedido = 1, tipo_validacao_data_entrega = 'R' WHERE codigo_empresa = 1");
    // The half-day value 0.5 is 12:00, unlike the 17:00 and 11:00 of the defaults. A copy showing
    // 12:00 must therefore come from these rows.
    exec("INSERT INTO mirvo_ven.parametros_dt_entrega_ped (id_parametros_dt_entrega_ped, codigo_empresa, dia_semana, ate_horario,"
         " ate_numero_dias, apos_horario, apos_numero_dias)"
         " SELECT d, 1, d, 0.5, 1, 0.5, 2 FROM generate_series(1, 7) d");
    // Ids 1 to 7 were given by hand, so the sequence is moved past them; the copied rows would
    // otherwise ask for ids already in use.
    exec("SELECT setval('mirvo_ven.sq_parametros_dt_entrega_ped', 100)");
    Reabre();
    Altera([&](TF_ParametrosVendaDetalhe &f, TAbaDataEntrega &d) {
        auto *forma = f.Controle<TControl>("rgTipoValidacaoDataEntrega");
        EXPECT_TRUE(forma->Enabled());
        Type(f.Controle<TDBEdit>("edDiasMaximoEntrega"), "15");
        Focus(f.Controle<TCheckBox>("cbValidarDataEntrega"));

        QString sql;
        // Also receives the lookup's SQL, which is checked below for the restriction to company 1.
        EscolheNaPesquisa("SUL", &sql);
        Click(d.btAdicionaExcecaoDataEntrega);
        EXPECT_TRUE(sql.contains("R.CODIGO_EMPRESA = 1")) << sql.toStdString();
        // The record was posted into the list's row before, and is in edit again.
        EXPECT_EQ(f.MainTable->State(), dsEdit);
        EXPECT_EQ(f.MainTable->FieldByName("DIAS_MAXIMO_ENTREGA")->AsInteger(), 15);
        // Holds the seven copied days against the general ones in hours and days.
        EXPECT_EQ(semana("sequencial_regiao_venda = 30"), semana());
        EXPECT_EQ(abas(d), (std::vector<QString>{"Geral", "SUL"}));
        EXPECT_EQ(d.tsAbasDataEntrega->ActivePageIndex(), 1);
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->RecordCount(), 7);
        EXPECT_EQ(d.Q_TabelaHorariosDataEntrega->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 30);
        EXPECT_TRUE(d.btExcluiExcecaoDataEntrega->Enabled());
        // The choice between region and line is locked while an exception exists, since the
        // exception was made under that choice.
        EXPECT_FALSE(forma->Enabled());

        // Back on "Geral" the general rows show; the other region's tab takes the same form.
        d.tsAbasDataEntrega->UserSelect(d.tsAbasDataEntrega->Pages(0));
        EXPECT_TRUE(d.Q_TabelaHorariosDataEntrega->FieldByName("SEQUENCIAL_REGIAO_VENDA")->IsNull());
        // Returns to SUL, because the deletion acts on the selected tab and is disabled on
        // "Geral".
        d.tsAbasDataEntrega->UserSelect(d.tsAbasDataEntrega->Pages(1));

        ui->messages.Answer(mrNo, "Deseja excluir a Exceção por Região Venda (SUL)?");
        Click(d.btExcluiExcecaoDataEntrega);
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_dt_entrega_ped WHERE sequencial_regiao_venda = 30"), "7");
        ui->messages.Answer(mrYes, "Deseja excluir a Exceção por Região Venda (SUL)?");
        Click(d.btExcluiExcecaoDataEntrega);
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_dt_entrega_ped WHERE sequencial_regiao_venda = 30"), "0");
        EXPECT_EQ(abas(d), std::vector<QString>{"Geral"});
        EXPECT_TRUE(forma->Enabled());
        // The first 17 characters are the entry for day 1, enough to show that the general table
        // kept its 12:00 and was not deleted with the exception.
        EXPECT_EQ(semana().substr(0, 17), "1 12:00 1 12:00 2");
    });
}

TEST_F(DataEntrega, ALineExceptionTakesTheLinesSequence)
{
    exec("UPDATE mirvo_ven.parametros SET validar_data_entrega_pedido = 1, tipo_validacao_data_entrega = 'L' WHERE codigo_empresa = 1");
    // One general row is enough here, and the copy then has one row too: an exception takes the
    // rows that exist, not a full week.
    exec("INSERT INTO mirvo_ven.parametros_dt_entrega_ped (id_parametros_dt_entrega_ped, codigo_empresa, dia_semana, ate_horario,"
         " ate_numero_dias, apos_horario, apos_numero_dias) VALUES (1, 1, 1, 0.5, 1, 0.5, 2)");
    exec("SELECT setval('mirvo_ven.sq_parametros_dt_entrega_ped', 100)");
    Reabre();
    Altera([&](TF_ParametrosVendaDetalhe &, TAbaDataEntrega &d) {
        EscolheNaPesquisa("CORTES NOBRES");
        Click(d.btAdicionaExcecaoDataEntrega);
        // 40 is the line's sequence and not its code 4, and the dash shows that the region stays
        // null. A second copied row would appear after a comma.
        EXPECT_EQ(scalar("SELECT string_agg(sequencial_linha || '/' || coalesce(sequencial_regiao_venda::text, '-'), ',')"
                         "  FROM mirvo_ven.parametros_dt_entrega_ped WHERE sequencial_linha IS NOT NULL"),
                  "40/-");
        EXPECT_EQ(abas(d), (std::vector<QString>{"Geral", "CORTES NOBRES"}));
        // Just the end of the question is given, which is the part naming the line.
        ui->messages.Answer(mrYes, "(CORTES NOBRES)?");
        Click(d.btExcluiExcecaoDataEntrega);
        // The row left is the general one.
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_dt_entrega_ped"), "1");
    });
}

}  // namespace
