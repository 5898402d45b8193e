// The editor frame: preparing itself for a new or an existing company, its own save checks
// before the base's save, the close guard, the company combo and the duplicate price-table check.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>
#include <C_DetailGrid5.h>

using namespace ui::testing;

namespace {

// Runs the parameter editor as a modal form on the fixture's MainTable and checks what it enables,
// refuses and writes. Altera opens an existing row, while NovoRegistro is used for a new company;
// in both cases the script queued beforehand acts as the user while the form is open. Changes to
// the company record wait for the save button and can be dropped by answering no on leaving,
// whereas the side lists (clients, agents, credit users) are written at once. Tests that alter the
// configuration or the row by SQL reopen MainTable first, since the dataset does not see such
// changes by itself.
class Editor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // Runs the editor on the current row (change) with the script.
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        ui->modals.Expect<TF_ParametrosVendaDetalhe>(std::move(script));
        editor->AlteraRegistro(MainTable);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Editor, ExistingRowLocksTheCompanyAndFocusesTheExchangeLimit)
{
    // Gives one of the editor's permission grids a single row, so the record count below shows
    // that opening the form also loads its detail queries.
    exec("INSERT INTO mirvo_ven.permissao_cancelar_romaneio VALUES (1, 1, 'ANA')");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_EQ(f.Caption(), "Detalhes Parâmetros Módulo de Vendas");
        EXPECT_FALSE(f.DBLookupComboBox1->Enabled());
        EXPECT_EQ(f.PageControl1->ActivePage()->Caption(), "Parâmetros Gerais");
        // With the company combo disabled the focus cannot start there as it does for a new
        // company, so it goes to the first edit to fill in.
        EXPECT_EQ(f.FocusedControl(), f.Controle<TWinControl>("edPercentualLimiteTroca"));
        EXPECT_EQ(f.Abas().Grade("G2")->Query->RecordCount(), 1);
        EXPECT_EQ(f.Abas().PaginasDe("Pedido")->ActivePage()->Caption(), "Pedido WEB");
        // For a person to look at.
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_gerais").isEmpty());
        // Closing without changes asks nothing.
        Click(f.B_Sair);
    });
    // No message at all also means that preparing the form did not mark the record as changed.
    EXPECT_EQ(ui->messages.Count(), 0);
}

// Two administrators edit company 1 at once. What the other saved in another column stays; the
// same column saved by both refuses the second save, which writes nothing and keeps the editor.
TEST_F(Editor, TwoAdministratorsKeepEachOthersChangesAndTheSecondOfTheSameColumnIsRefused)
{
    // A second connection is needed so that the write comes from another session and MainTable
    // does not learn of it.
    PGconn *outro = db->connect("ADMIN");
    auto outroGrava = [&](const std::string &sets) {
        erptest::exec(outro, "UPDATE mirvo_ven.parametros SET " + sets + " WHERE codigo_empresa = 1");
    };
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // Written after the editor has read the row, so the editor now holds an outdated text in a
        // column its user does not touch.
        outroGrava("dados_adicionais_danfe = 'TEXTO DO OUTRO'");
        ApagaEDigita(f.Controle<TDBEdit>("edPercentualLimiteTroca"), QStringLiteral("7"));
        // Drops earlier messages, so that those read after the click come from this save alone.
        ui->messages.Clear();
        Click(f.B_Grava);
        EXPECT_TRUE(f.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // Both values survive only if the save writes the changed columns and leaves the others alone;
    // writing the whole row would bring the outdated text back.
    EXPECT_EQ(valor("dados_adicionais_danfe || '/' || percentual_limite_troca::int"), "TEXTO DO OUTRO/7");

    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // This time both sides change the same column: the save finds a value there which the
        // editor never read, and has to refuse.
        outroGrava("dados_adicionais_danfe = 'SEGUNDO DO OUTRO'");
        MainTable->FieldByName("DADOS_ADICIONAIS_DANFE")->SetValue(QStringLiteral("MEU TEXTO"));
        ui->messages.Clear();
        Click(f.B_Grava);
        EXPECT_EQ(ui->messages.Texts(), QStringList{MensagemRegistroAlterado});
        EXPECT_FALSE(f.ModalClosed()) << "the editor stays open";
        // The refused text is still in the record, so the user does not lose what was typed.
        EXPECT_EQ(MainTable->FieldByName("DADOS_ADICIONAIS_DANFE")->AsString(), "MEU TEXTO");
        // The change is still pending after the refusal, so the editor has to be left without
        // saving before the script can end.
        SaiSemGravar(f);
    });
    EXPECT_EQ(valor("dados_adicionais_danfe"), "SEGUNDO DO OUTRO");
}

TEST_F(Editor, NewCompanyTakesTheSessionCompanyAndFundeinfraDefaults)
{
    // Queued directly because Altera always edits an existing row; NovoRegistro below opens the
    // form and runs this script.
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_TRUE(f.DBLookupComboBox1->Enabled());
        EXPECT_EQ(f.FocusedControl(), f.DBLookupComboBox1);
        EXPECT_EQ(f.DBLookupComboBox1->KeyValue().toInt(), 1);
        EXPECT_EQ(MainTable->FieldByName("RECOLHIMENTO_FUNDEINFRA")->AsString(), "A");
        EXPECT_EQ(MainTable->FieldByName("PREFIXO_DOCUMENTO_FUNDEINFRA")->AsString(), "FUNDEINFRA / ");
        EXPECT_EQ(MainTable->FieldByName("DIAS_VENCIMENTO_FUNDEINFRA")->AsInteger(), 20);
        // Choosing another company writes it into the record.
        SelectItem(f.DBLookupComboBox1, f.Q_Empresa->Locate("CODIGO_EMPRESA", 2) ? f.Q_Empresa->RecNo() - 1 : 0);
        // The chosen company is checked in the record only after the combo has been left.
        Focus(f.Controle<TWinControl>("edPercentualLimiteTroca"));
        EXPECT_EQ(MainTable->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
        MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue("N");
        // An emptied hour of the largest-accumulation job: the plain message and no save.
        MainTable->FieldByName("HR_EXECUCAO_MAIOR_ACUMULO")->SetValue(0.25);
        // The handler is called directly instead of through Click so that EAbort, the silent
        // exception that stops the save, reaches the test.
        EXPECT_THROW(f.B_GravaClick(&f), EAbort);
        EXPECT_EQ(ui->messages.Last().Text, "informe uma hora");
        EXPECT_EQ(ui->messages.Last().Kind, TMessageKind::ShowMessage);
        // Still inserting: the check stopped the save before the Post, and the same record can be
        // corrected and saved.
        EXPECT_EQ(MainTable->State(), dsInsert);
        MainTable->FieldByName("DESC_HR_EXECUCAO_MAC")->SetValue("06:00");
        Click(f.B_Grava);
    });
    editor->NovoRegistro(MainTable);
    // The second argument is the company. The row was opened for company 1 and saved under 2, so
    // this also shows that the company chosen in the combo was the one stored.
    EXPECT_EQ(valor("recolhimento_fundeinfra", 2), "A");
    EXPECT_EQ(valor("dias_vencimento_fundeinfra", 2), "20");
}

TEST_F(Editor, SaveChecksStopBeforeAnythingIsPosted)
{
    // The integration is switched on with its category but without the complementary one, so just
    // one of the two required fields is missing.
    MainTable->Edit();
    MainTable->FieldByName("ATIVAR_INTEGRACAO_MULTI_CTE")->SetValue(1);
    MainTable->FieldByName("MULTICTE_CATEGORIA")->SetValue(5);
    MainTable->Post();
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        Click(f.B_Grava);
        EXPECT_EQ(ui->messages.Last().Text,
                  "Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar os campos \"Categoria CTe\" e \"Categoria CTe Complementar\".");
        EXPECT_EQ(ui->messages.Last().Type, mtWarning);
        EXPECT_FALSE(f.ModalClosed());

        // The separation area needs its chamber; the message moves to "Expedição".
        MainTable->FieldByName("ATIVAR_INTEGRACAO_MULTI_CTE")->SetValue(0);
        MainTable->FieldByName("UTILIZA_AREA_SEPARACAO")->SetValue(1);
        Click(f.B_Grava);
        EXPECT_EQ(ui->messages.Last().Text,
                  "Ao marcar o parâmetro \"Utiliza Área de Separação\" é obrigatório informar o campo \"Câmara\".");
        EXPECT_EQ(f.PageControl1->ActivePage()->Caption(), "Expedição");
        MainTable->FieldByName("UTILIZA_AREA_SEPARACAO")->SetValue(0);
        // The record still holds unsaved changes, so leaving asks; the answer has to be queued
        // before the click.
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
    // Still empty although the dataset got a Post at the start: Post fills only the local row, and
    // neither the refused saves nor the exit sent it to the table.
    EXPECT_EQ(valor("ativar_integracao_multi_cte"), "") << "nothing written";
}

TEST_F(Editor, AnAccountEmptiedInItsEditCountsAsMissingOnSave)
{
    // The edit is emptied but not left: the record still holds the old account when the
    // save's checks run, and the edit's exit would then save the row without it.
    struct Caso {
        // The switch column, the account column it makes mandatory, and the message expected when
        // that account is missing.
        const char *ligado, *conta, *mensagem;
    };
    const Caso casos[] = {
        {"GERAR_CONTRIBUICAO_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA",
         "Ao marcar o parâmetro \"Gerar Título Pagar Recolhimento Fundeinfra\" é obrigatório informar o campo \"Conta Contábil\"."},
        {"ATIVAR_INTEGRACAO_MULTI_CTE", "MULTICTE_CONTA_CONTABIL",
         "Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar o campo \"Conta Contábil\"."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conta);
        MainTable->Edit();
        MainTable->FieldByName(c.ligado)->SetValue(1);
        // Both categories are filled in each round, so in the Multi CTe case the account is the
        // only thing left to miss. The Fundeinfra case does not depend on them.
        MainTable->FieldByName("MULTICTE_CATEGORIA")->SetValue(5);
        MainTable->FieldByName("MULTICTE_COMP_CATEGORIA")->SetValue(6);
        // The record must start with an account; were it empty, the check would fail on the record
        // and prove nothing about the text still in the edit.
        MainTable->FieldByName(c.conta)->SetValue("9999");
        MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue("N");
        MainTable->Post();
        // A fresh form for each case, so that no page, focus or leftover text comes over from the
        // round before. TearDown deletes the last one.
        delete editor;
        editor = new TF_ParametrosVendaDetalhe(nullptr);
        Altera([&](TF_ParametrosVendaDetalhe &f) {
            // The edit is found through its column, so the test does not depend on the control's
            // name. A column without an edit gives null and ends the script here.
            auto *ed = dynamic_cast<TCustomEdit *>(f.Abas().ControleDaColuna(c.conta));
            ASSERT_NE(ed, nullptr);
            // Climbs from the edit to the form and activates every tab sheet on the way, the inner
            // page first and then the one around it. Without this an edit on a hidden page could
            // not take the focus.
            for (TWinControl *p = ed->Parent(); p; p = p->Parent())
                if (auto *ts = dynamic_cast<TTabSheet *>(p))
                    ts->PageControl()->SetActivePage(ts);
            Focus(ed);
            // The text is emptied while the edit keeps the focus, and the save is clicked straight
            // away: this is the moment when the edit and the record disagree.
            ed->SetText(QString());
            Click(f.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(ui->messages.Last().Type, mtWarning);
            EXPECT_FALSE(f.ModalClosed());
            ui->messages.Answer(mrNo, "Dados alterados");
            Click(f.B_Sair);
        });
        // Turns this case's switch off, or its check could answer first in the next round. The
        // account itself may stay, since it is only asked for with the switch on.
        MainTable->Edit();
        MainTable->FieldByName(c.ligado)->SetValue(0);
        MainTable->Post();
    }
}

TEST_F(Editor, CompanyListStandsOnTheRowsCompany)
{
    // The list's save takes the company name from the editor's company list: for an existing
    // row (combo disabled, never left) the list must stand on that row's company, not on the
    // first company by name.
    exec("INSERT INTO mirvo_ven.parametros (codigo_empresa, limita_data_romaneio, imprime_etq_cliente_expedicao,"
         " condicao_desconto) VALUES (2, 0, 'N', 'D')");
    // The old query is freed before the pointer is replaced. The editor was built earlier but
    // receives its dataset in AlteraRegistro, so it works on the new one.
    delete MainTable;
    MainTable = NovaConsulta(2);
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // With a single company in the list, standing on the right one would prove nothing.
        ASSERT_GE(f.Q_Empresa->RecordCount(), 2);
        EXPECT_EQ(f.Q_Empresa->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
        EXPECT_EQ(f.Q_Empresa->FieldByName("NOME")->AsString(), "FRIGORIFICO BOM CORTE LTDA - FILIAL NORTE");
        Click(f.B_Sair);
    });
}

TEST_F(Editor, ClosingIsRefusedWhileTheClientLabelHasNoLayout)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        MainTable->Edit();
        // 'P' asks for the client label while no layout has been chosen, the combination the close
        // guard rejects.
        MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue("P");
        Click(f.B_Sair);
        // Stops the script if nothing was said, because front() on an empty list is undefined.
        ASSERT_GE(ui->messages.Count(), 1);
        // The first message is examined and not the last: a save prompt shown before the refusal
        // would stand here instead.
        EXPECT_TRUE(ui->messages.Messages().front().Text.startsWith(
            "O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida\" "));
        EXPECT_FALSE(f.ModalClosed()) << "refused before any save prompt";
        EXPECT_EQ(f.PageControl1->ActivePage()->Caption(), "Expedição");
        // Taking the label option back removes the reason for the refusal, so the second attempt
        // may close the form.
        MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue("N");
        Click(f.B_Sair);
    });
}

TEST_F(Editor, DuplicatePriceTableNumbersRefuseTheFilterSwitch)
{
    // A second table numbered 8 in company 1, beside the fixture's "TABELA OITO".
    exec("INSERT INTO mirvo_ven.tabela_preco VALUES (902, 8, 'OITO B', 1)");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        MainTable->Edit();
        // Called directly to catch the EAbort that keeps the switch from changing. With true,
        // numbers are compared inside the given company; with false, across all companies.
        EXPECT_THROW(f.ExisteInconsistenciaNumeroTabela(true, 1), EAbort);
        const RecordedMessage &m = ui->messages.Last();
        EXPECT_EQ(m.Caption, ".:: Advertência ::.");
        EXPECT_EQ(m.Type, mtWarning);
        EXPECT_EQ(m.Text, "As Tabelas à seguir estão com número idênticos:\r\n-> 8 - TABELA OITO\r\n-> 8 - OITO B\r\n\r\n"
                          "Você não pode ter \"Tabelas de Preço\" com mesmo número na mesma Empresa marcando a opção \"Filtrar Tabela de Preço por Empresa\".");
        // The other company's 7 is alone; over all companies nothing else repeats but the 8s.
        exec("DELETE FROM mirvo_ven.tabela_preco WHERE sequencial_tabela_preco = 902");
        // No throw is expected here. An EAbort would escape the script and fail the test, so the
        // bare call is itself the check.
        f.ExisteInconsistenciaNumeroTabela(true, 1);
        // Number 7 now exists once in company 1 and once in the other company. Compared per
        // company it is unique and the next call passes; compared over all companies it appears
        // twice and the call after that throws.
        exec("INSERT INTO mirvo_ven.tabela_preco VALUES (903, 7, 'SETE DA MATRIZ', 1)");
        f.ExisteInconsistenciaNumeroTabela(true, 1);
        EXPECT_THROW(f.ExisteInconsistenciaNumeroTabela(false, 1), EAbort);
        // The text follows the direction of the switch: this one speaks of unticking the option,
        // the earlier one of ticking it.
        EXPECT_TRUE(ui->messages.Last().Text.contains("desmarcando a opção"));
        Click(f.B_Sair);
    });
}

TEST_F(Editor, SafeTraceClientSwitchIsWrittenAtOnce)
{
    // The integration has to be on before the form opens, as the client list is loaded and its
    // buttons enabled only with it.
    exec("UPDATE mirvo_ven.parametros SET integra_safe_trace = 1 WHERE codigo_empresa = 1");
    MainTable->Close();
    MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        EXPECT_TRUE(f.btExcluiClienteSafeTrace->Enabled());
        EXPECT_EQ(f.Q_ClientesSafeTrace->RecordCount(), 1);
        SelectPage(f.PageControl1, f.Aba("Integração"));
        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Safe Trace - Garantia Procedência"));
        ui->messages.Answer(mrYes, "Deseja excluir o Cliente selecionado?");
        Click(f.btExcluiClienteSafeTrace);
        EXPECT_TRUE(f.Q_ClientesSafeTrace->IsEmpty());
        // The search window opens inside the include button's click, so its script is queued
        // first. Return takes the client found for "NOVO".
        ui->modals.Expect<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE &d) {
            Type(d.Word_Search, "NOVO");
            PressKey(d.Word_Search, VK_RETURN);
        });
        Click(f.btIncluiClienteSafeTrace);
        EXPECT_EQ(f.Q_ClientesSafeTrace->FieldByName("RAZAO_SOCIAL")->AsString(), "MERCADO NOVO");
        // Unchecking the integration makes the web-service edits read-only and closes the list.
        MainTable->Edit();
        // The box starts ticked because of the UPDATE above, so one click switches the integration
        // off.
        Click(f.Controle<TDBCheckBox>("cbIntegraSafeTrace"));
        EXPECT_TRUE(f.Controle<TCustomEdit>("edHostSafeTrace")->ReadOnly());
        EXPECT_FALSE(f.Q_ClientesSafeTrace->Active());
        // Drops the unticked integration, which is still only in the record.
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
    // Written at once, whatever happened to the record.
    EXPECT_EQ(scalar("SELECT string_agg(codigo_cliente::text || '=' || ativo_safe_trace, ',' ORDER BY codigo_cliente) FROM mirvo_fin.cliente WHERE codigo_cliente >= 500"),
              "500=0,501=1");
    EXPECT_EQ(valor("integra_safe_trace"), "1");
}

TEST_F(Editor, OrderCancellationHourAndAgentExceptions)
{
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Pedido"));
        SelectPage(f.Abas().PaginasDe("Pedido"), f.Aba("Pedido|Cancelamento Pedido"));
        auto *hora = f.Controle<TDBEdit>("edHrExecucaoCancelPedido");
        // The hour and the agent buttons follow the cancellation switch, so they are checked
        // before and after the tick.
        EXPECT_FALSE(hora->Enabled()) << "switch off";
        EXPECT_FALSE(f.btAddExcecaoAgente->Enabled());
        Click(f.Controle<TDBCheckBox>("cbCancelarAutPedidos"));
        EXPECT_TRUE(hora->Enabled());
        EXPECT_TRUE(f.btAddExcecaoAgente->Enabled());
        // 24:00 is refused; 18:30 becomes its day fraction.
        Type(hora, "24:00");
        Focus(f.Controle<TWinControl>("edDiasCancelamentoPedido"));
        EXPECT_EQ(ui->messages.Last().Text, "Atenção! Hora Inválida. Por favor verifique.");
        EXPECT_EQ(f.FocusedControl(), hora);
        hora->SetText("18:30");
        Focus(f.Controle<TWinControl>("edDiasCancelamentoPedido"));
        // Hours count as 1/24 and minutes as 1/1440 of a day: 18:30 is 0.75 + 0.0208333, about
        // 0.7708333.
        EXPECT_DOUBLE_EQ(MainTable->FieldByName("HR_EXECUCAO_JOB_CANCEL_PEDIDO")->AsFloat(), 18.0 / 24 + 30.0 / 1440);

        // An agent with an entity is offered and written at once with 0 days.
        ui->modals.Expect<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE &d) {
            Type(d.Word_Search, "AGENTE");
            PressKey(d.Word_Search, VK_RETURN);
            EXPECT_TRUE(d.ModalClosed()) << "one agent found: only the one with an entity";
        });
        Click(f.btAddExcecaoAgente);
        // Agent 700 with 0 days is already in the table although the company record has not been
        // saved.
        EXPECT_EQ(scalar("SELECT codigo_representante || ':' || dias_cancelamento FROM mirvo_ven.parametros_excecao_agente_can"), "700:0");
        EXPECT_EQ(f.Q_ExcecaoPorAgenteVendas->FieldByName("NOME_FANTASIA")->AsString(), "AGENTE SUL");
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        Click(f.btDelExcecaoAgente);
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_excecao_agente_can"), "0");
        // The ticked switch and the typed hour are still pending and are dropped here; the agent's
        // row was added and deleted on its own.
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
}

TEST_F(Editor, CreditBlockingRulesRoutineAndHours)
{
    // The code typed later has to exist here, so that its description can be found.
    exec("INSERT INTO mirvo_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao) VALUES (1, 'BLQ', 'BLOQUEADO')");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        // Checked before the outer page is selected, so this is the inner page the form itself
        // starts on.
        EXPECT_EQ(f.Abas().PaginasDe("Crédito e Cobrança")->ActivePage()->Caption(), "Bloqueio / Desbloqueio Cliente");
        SelectPage(f.PageControl1, f.Aba("Crédito e Cobrança"));
        auto *bloqueio = f.Controle<TDBCheckBox>("chkAtivarBloqueioPorInadimplencia");
        auto *alterar = f.Controle<TDBCheckBox>("chkAlterarSituacaoInadimplencia");
        auto *rotina = f.Controle<TDBEdit>("edtRotinaInadimplencia");
        // Ticking fills the empty routine and enables "Alterar para", not yet the situation.
        Click(bloqueio);
        EXPECT_EQ(rotina->Text(), "MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA");
        EXPECT_TRUE(alterar->Enabled());
        // The situation needs both ticks, the blocking and the change of situation; with the first
        // alone it stays disabled.
        EXPECT_FALSE(f.Controle<TControl>("DBEdit3")->Enabled());
        Click(alterar);
        EXPECT_TRUE(f.Controle<TControl>("DBEdit3")->Enabled());
        Type(f.Controle<TWinControl>("DBEdit3"), "BLQ");
        // Leaving the situation code is what brings its description into the record.
        Focus(rotina);
        EXPECT_EQ(MainTable->FieldByName("DESCRICAO_SITUACAO")->AsString(), "BLOQUEADO");
        // A routine already typed stays; unticking disables the situation too.
        rotina->SetText("MEU.BLOQUEIO");
        Click(bloqueio);
        EXPECT_FALSE(f.Controle<TControl>("DBEdit3")->Enabled());
        EXPECT_FALSE(f.Controle<TControl>("B_Situacao")->Enabled());
        EXPECT_EQ(MainTable->FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA")->AsString(), "MEU.BLOQUEIO");

        // Hour edits of this tab take blanks as zeros and need no range.
        SelectPage(f.Abas().PaginasDe("Crédito e Cobrança"), f.Aba("Crédito e Cobrança|Maior Acúmulo (CISP) / Maior Exposição Cliente"));
        Click(f.Controle<TDBCheckBox>("chkAtivarAcumulo"));
        auto *hora = f.Controle<TDBEdit>("edtHrExec");
        Focus(hora);
        // The mask as it looks with only the first digit typed. The three blanks become zeros, so
        // "1_:__" turns into 10:00, stored as 10 / 24. The cancellation hour of the order page is
        // stricter and refuses a bad hour.
        hora->SetText("1_:__");
        Focus(f.Controle<TWinControl>("chkAtivarAcumuloMEC"));
        EXPECT_EQ(hora->Text(), "10:00");
        EXPECT_DOUBLE_EQ(MainTable->FieldByName("HR_EXECUCAO_MAIOR_ACUMULO")->AsFloat(), 10.0 / 24);
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
}

TEST_F(Editor, IcmsSupplierStAccountAndReceivableTitle)
{
    // Prepares one refusal for each check: supplier 301 is in situation 'I' and account 3101 is
    // not active. The separate title starts on with 10 days, so that clearing it later is visible.
    exec(R"(
        UPDATE mirvo.config_mirvo SET utiliza_icms_st_antecipado = 1;
        INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, situacao)
             VALUES (300, 'FORNECEDOR ATIVO', 10, 'A'), (301, 'FORNECEDOR INATIVO', 10, 'I');
        INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa, visivel_financeiro)
             VALUES (1, 1, '3101', 'ICMS ST', 0, 1);
        UPDATE mirvo_ven.parametros SET inclui_icms_antecipado_receber = 1, gerar_titulo_receber_separado = 1,
                                        dia_vencimento_titulo = 10 WHERE codigo_empresa = 1;
    )");
    MainTable->Close();
    MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("ICMS"));
        EXPECT_TRUE(f.Controle<TControl>("DBEdit85")->Visible()) << "the configuration uses ICMS-ST";
        EXPECT_TRUE(f.Controle<TControl>("edDiaVencimentoTitulo")->Visible());
        EXPECT_TRUE(f.Controle<TControl>("cbGerarTituloReceberSeparado")->Enabled());

        // A supplier not in situation 'A' is cleared with an error, the focus may go.
        auto *fornecedor = f.Controle<TDBEdit>("DBEdit12");
        // A refused supplier is emptied and the focus moves on, so the user is not held in the
        // edit.
        Type(fornecedor, "301");
        Focus(f.Controle<TWinControl>("DBEdit14"));
        EXPECT_EQ(ui->messages.Last().Text, "Fornecedor inexistente ou inativo!");
        EXPECT_TRUE(MainTable->FieldByName("FORNECEDOR_ICMS")->IsNull());
        EXPECT_EQ(f.FocusedControl(), f.Controle<TWinControl>("DBEdit14"));

        // A deactivated ST account is refused.
        auto *conta = f.Controle<TDBEdit>("DBEdit85");
        Type(conta, "3101");
        Focus(f.Controle<TWinControl>("DBEdit86"));
        EXPECT_EQ(ui->messages.Last().Text, "Conta Desativada!!");
        // Unlike the supplier, a refused account keeps the focus; the edit has to be emptied
        // before it can be left.
        EXPECT_EQ(f.FocusedControl(), conta);
        conta->SetText("");
        Focus(f.Controle<TWinControl>("DBEdit86"));

        // Unticking "Incluir Valor ICMS Antecipado" turns the separate title off and clears its days.
        Click(f.Controle<TDBCheckBox>("DBcheckIncluiICMSAntecipado"));
        EXPECT_EQ(MainTable->FieldByName("GERAR_TITULO_RECEBER_SEPARADO")->AsInteger(), 0);
        EXPECT_TRUE(MainTable->FieldByName("DIA_VENCIMENTO_TITULO")->IsNull());
        EXPECT_FALSE(f.Controle<TControl>("edDiaVencimentoTitulo")->Visible());
        EXPECT_FALSE(f.Controle<TControl>("cbGerarTituloReceberSeparado")->Enabled());
        ui->messages.Answer(mrNo, "Dados alterados");
        Click(f.B_Sair);
    });
}

// The receivable title's days (caption and edit) and the per-state supplier button belong to the
// anticipated ICMS-ST group: they show only with the group, the days only for a separate title.
TEST_F(Editor, StGroupControlsShowOnlyWithTheirGroup)
{
    // All four combinations of the two switches, as the days must show in the last one only: a
    // separate title without the group, or the group without a separate title, hides them.
    const struct {
        int st, separado;
    } casos[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto &c : casos) {
        SCOPED_TRACE("utiliza_icms_st_antecipado " + std::to_string(c.st) + ", separate title " + std::to_string(c.separado));
        exec("UPDATE mirvo.config_mirvo SET utiliza_icms_st_antecipado = " + std::to_string(c.st));
        // The included ICMS and the 10 days stay fixed in each round, so only the two switches can
        // change what shows.
        exec("UPDATE mirvo_ven.parametros SET inclui_icms_antecipado_receber = 1, dia_vencimento_titulo = 10, "
             "gerar_titulo_receber_separado = " + std::to_string(c.separado));
        MainTable->Close();
        MainTable->Open();
        // Built after the configuration was changed and freed at the end of the round. The
        // fixture's own editor dates from before these updates, so it is not used here.
        auto f = std::make_unique<TF_ParametrosVendaDetalhe>(nullptr);
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &e) {
            SelectPage(e.PageControl1, e.Aba("ICMS"));
            // Found by what the user reads, whatever the controls are named.
            QList<TControl *> dias;
            for (int i = 0; i < e.ComponentCount(); ++i)
                if (auto *l = dynamic_cast<TLabel *>(e.Components(i)); l && l->Caption() == QStringLiteral("Dias para o Vencimento"))
                    dias << l;
            // Exactly one label may carry the caption; with a second one the test could be looking
            // at the wrong group.
            ASSERT_EQ(dias.size(), 1);
            dias << e.Controle<TControl>("edDiaVencimentoTitulo");
            // Showing() asks whether the control and its parents are all visible, so a control
            // inside a hidden group counts as hidden whatever its own flag says. The ICMS page is
            // selected first for the same reason.
            for (TControl *d : dias)
                EXPECT_EQ(d->Showing(), c.st == 1 && c.separado == 1) << d->Name().toStdString();
            EXPECT_EQ(e.Controle<TControl>("gbIcmsStAntecipado")->Showing(), c.st == 1);
            EXPECT_EQ(e.btnConfigurarUF->Showing(), c.st == 1);
            EXPECT_TRUE(e.Controle<TControl>("DBEdit12")->Showing()) << "the guide's group always shows";
            Click(e.B_Sair);
        });
        f->AlteraRegistro(MainTable);
    }
}

// The per-state supplier button stands in the payable title of the anticipated ICMS-ST, beside
// its own "Fornecedor" caption (between the local company and the account), with its hint.
TEST_F(Editor, ThePerStateSupplierButtonSitsBesideItsCaption)
{
    exec("UPDATE mirvo.config_mirvo SET utiliza_icms_st_antecipado = 1");
    MainTable->Close();
    MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("ICMS"));
        TSpeedButton *uf = f.btnConfigurarUF;
        EXPECT_EQ(uf->Hint(), QStringLiteral("Abre tela de Configuração de fornecedor por UF"));
        // The company and account edits mark the top and bottom of the band where the button
        // belongs. Top counts from the parent, so the comparison holds only while these controls
        // share one.
        const int empresa = f.Controle<TControl>("DBEdit88")->Top();
        const int conta = f.Controle<TControl>("DBEdit85")->Top();
        EXPECT_GT(uf->Top(), empresa);
        EXPECT_LT(uf->Top(), conta);
        // The page has another supplier field, so the caption alone is not enough: the label must
        // also lie between the two edits.
        TLabel *rotulo = nullptr;
        for (int i = 0; i < f.ComponentCount(); ++i)
            if (auto *l = dynamic_cast<TLabel *>(f.Components(i));
                l && l->Caption() == QStringLiteral("Fornecedor") && l->Top() > empresa && l->Top() < conta)
                rotulo = l;
        ASSERT_NE(rotulo, nullptr) << "no \"Fornecedor\" caption in the ST title";
        EXPECT_TRUE(rotulo->Showing());
        EXPECT_TRUE(uf->Showing());
        // A few pixels are allowed, because a label and a button on the same row seldom have the
        // same top edge.
        EXPECT_LT(std::abs(rotulo->Top() - uf->Top()), 8) << "the button sits on the caption's row";
        EXPECT_GT(uf->Left(), rotulo->Left());
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_icms_st");
        Click(f.B_Sair);
    });
}

TEST_F(Editor, CreditAnalysisUsersAndCopyToBranches)
{
    // Company 2 becomes a branch of 1 and gets its own parameter row, which the copy will fill.
    // The 2 in the inadimplente column is the value looked for there at the end.
    exec(R"(
        INSERT INTO mirvo_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2);
        INSERT INTO mirvo_ven.parametros (codigo_empresa, imprime_etq_cliente_expedicao) VALUES (2, 'N');
        UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1, alcada_aprovar_avfinanceira = 0,
                                        aprovar_desbloq_inadimplente = 2 WHERE codigo_empresa = 1;
    )");
    MainTable->Close();
    MainTable->Open();
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Crédito e Cobrança"));
        SelectPage(f.Abas().PaginasDe("Crédito e Cobrança"), f.Aba("Crédito e Cobrança|Análise Crédito"));
        EXPECT_TRUE(f.btAdicionaAnaliseCredito->Enabled());
        // Nothing to copy yet.
        Click(f.btCopiarRegras);
        EXPECT_EQ(ui->messages.Last().Text, "Não existe parametrização para ser copiada.");

        ui->modals.Expect<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE &d) {
            Type(d.Word_Search, "ANA");
            PressKey(d.Word_Search, VK_RETURN);
        });
        Click(f.btAdicionaAnaliseCredito);
        // A user just added starts with neither right: the two zeros are request and approval.
        EXPECT_EQ(scalar("SELECT usuario || ':' || solicitar_credito || aprovar_credito FROM mirvo_ven.permissao_analise_credito WHERE codigo_empresa = 1"),
                  "ANA:00");
        // Ticking the grid writes straight to the table, so the request right is already 1 when
        // the copy reads it.
        ToggleCheck(f.grdAnaliseCredito, 0, 1);
        EXPECT_EQ(scalar("SELECT solicitar_credito FROM mirvo_ven.permissao_analise_credito WHERE codigo_empresa = 1"), "1");

        ui->messages.Answer(mrYes, "Deseja copiar essas regras");
        Click(f.btCopiarRegras);
        EXPECT_EQ(ui->messages.Last().Text, "Copia realizada com sucesso");
        EXPECT_EQ(ui->messages.Last().Type, mtInformation);
        Click(f.B_Sair);   // the record was saved before the copy: nothing to ask
    });
    // The branch got the user together with the right ticked a moment before, and below also the
    // approval rule from the parameter row, so the copy covers both the list and the record.
    EXPECT_EQ(scalar("SELECT usuario || ':' || solicitar_credito FROM mirvo_ven.permissao_analise_credito WHERE codigo_empresa = 2"), "ANA:1");
    EXPECT_EQ(valor("aprovar_desbloq_inadimplente", 2), "2");
}

}  // namespace
