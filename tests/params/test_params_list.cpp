// The parameter list: its rows, the insert defaults, the save rules, the after-save steps and
// the database jobs it schedules, with a record editor of the test's own standing in for the
// module's editor (the list reaches the editor's memo and edits by name).
#include "params_fixture.h"

#include <ui/stdctrls.h>

#include <iostream>

using namespace ui::testing;

namespace {

// Holds only the two controls needed here, under the names the list looks for. Everything else,
// the save button included, comes from the base editor.
class EditorParametros : public TCF_DetailGridXE {
public:
    explicit EditorParametros(TComponent *o) : TCF_DetailGridXE(o)
    {
        // The data source has to exist before the controls below bind to it. The editor owns it,
        // so it goes when the editor is freed.
        DS = new TDataSource(this);
        mmDados = Cria<TDBMemo>(this, this, "mmDados");
        mmDados->SetDataSource(DS);
        mmDados->SetDataField("DADOS_ADICIONAIS_DANFE");
        mmDados->SetBounds(10, 40, 300, 60);
        edtRotinaInadimplencia = Cria<TDBEdit>(this, this, "edtRotinaInadimplencia");
        edtRotinaInadimplencia->SetDataSource(DS);
        edtRotinaInadimplencia->SetDataField("ROTINA_BLOQUEIO_INADIMPLENCIA");
        edtRotinaInadimplencia->SetBounds(10, 110, 300, 22);
    }
    // The table is not known in the constructor, as MainTable is assigned later. The binding
    // therefore happens here, before the base class shows the form. A save that never shows the
    // form has to bind DS itself, as grava does.
    void FormShow(TObject *Sender) override
    {
        DS->SetDataSet(MainTable);
        TCF_DetailGridXE::FormShow(Sender);
    }
    TDataSource *DS;
    TDBMemo *mmDados;
    TDBEdit *edtRotinaInadimplencia;
};

class ListaParametros : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        // These two rows with code 1 are what linha and novaLinha refer to in their cancellation
        // columns.
        exec("insert into mirvo_fin.tipo_baixa (codigo_tipo_baixa, descricao) values (1, 'CANCELAMENTO')");
        exec("insert into mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) values (1, 'BAIXAR')");
        // The list creates its editor through this hook, so Novo opens the editor defined above.
        CriaParametrosVendaDetalhe = [](TComponent *o) -> TCF_DetailGridXE * {
            return TComponent::Create<EditorParametros>(o);
        };
        lista = TComponent::Create<TF_ParametrosVenda>(&ui->app());
        // The global has to point at the list under test, as it would in the running module.
        F_ParametrosVenda = lista;
    }
    void TearDown() override
    {
        // The list is freed before the base class takes down what SetUp built on.
        lista->Free();
        ParamsTest::TearDown();
    }
    // extra is a single column=value pair, cut at its first equals sign. The value goes into the
    // SQL as it stands, so text needs its own quotes: multicte_conta_contabil='999' gives that
    // column and the literal '999'. Further columns have to be set with an update afterwards.
    void linha(int empresa, const std::string &extra = {})
    {
        exec("insert into mirvo_ven.parametros (codigo_empresa, codigo_baixa_cancelamento_nota,"
             " codigo_instrucao_cancelamento" + (extra.empty() ? "" : ", " + extra.substr(0, extra.find('='))) +
             ") values (" + std::to_string(empresa) + ", 1, 1" +
             (extra.empty() ? "" : ", " + extra.substr(extra.find('=') + 1)) + ")");
    }
    // A new row as the editor would start it, with what every save needs.
    void novaLinha(int empresa)
    {
        // The row is left in insert state and nothing is written yet, so a test can change more
        // fields before it calls grava. The table is opened only when needed, which lets several
        // rows follow each other in one test.
        TFDQuery *m = lista->MainTable;
        if (!m->Active())
            m->Open();
        m->Insert();
        m->FieldByName("CODIGO_EMPRESA")->SetAsInteger(empresa);
        m->FieldByName("CODIGO_BAIXA_CANCELAMENTO_NOTA")->SetAsInteger(1);
        m->FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO")->SetAsInteger(1);
        // The new row's default series 1 lies outside the rural producers' range.
        m->FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->SetAsString("920");
        m->FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->SetAsString("920");
    }
    // The list's save as the editor's save protocol runs it.
    void grava()
    {
        // A new editor serves each save. The global is set before Grava runs because the list
        // finds the memo and the edits through it, and DS is bound by hand because FormShow is not
        // called here.
        auto *e = TComponent::Create<EditorParametros>(&ui->app());
        F_ParametrosVendaDetalhe = e;
        e->MainTable = lista->MainTable;
        e->DS->SetDataSet(lista->MainTable);
        try {
            e->Grava();
        } catch (const EAbort &) {
            // Every way out clears the global before the editor is freed, so it never points at a
            // deleted form. The bare throw keeps the exception's type, which the tests check.
            F_ParametrosVendaDetalhe = nullptr;
            e->Free();
            // An abort says nothing about its cause, so the messages shown up to then go to the
            // error output.
            std::cerr << "aborted: " << textos().join(" | ").toStdString() << "\n";
            throw;
        } catch (...) {
            F_ParametrosVendaDetalhe = nullptr;
            e->Free();
            throw;
        }
        F_ParametrosVendaDetalhe = nullptr;
        e->Free();
    }
    // coluna may be any SQL expression, and sql is whatever follows the view's name: a where
    // clause, or nothing for the whole queue.
    std::string job(const std::string &coluna, const std::string &sql)
    {
        return committed("select " + coluna + " from dba_jobs " + sql);
    }
    TF_ParametrosVenda *lista = nullptr;
};

TEST_F(ListaParametros, ListsPermittedCompaniesOnceWhateverTheirMultiCteAccount)
{
    linha(1);
    // No account 999 exists at this point. The company must still be listed, so the account lookup
    // may not filter rows.
    linha(2, "multicte_conta_contabil='999'");
    linha(3);
    exec("insert into mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) values (5, 'ENTRADA FRETE')");
    // Both freight columns point at the same category, and each must bring its own description.
    exec("update mirvo_ven.parametros set categoria_frete_venda = 5, categoria_frete_transferencia = 5 where codigo_empresa = 1");
    lista->Show();
    EXPECT_EQ(lista->MainTable->RecordCount(), 2) << "3 is not permitted; 2 is listed although its account does not exist";
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    EXPECT_EQ(lista->MainTable->FieldByName("DESC_CATEGORIA_FRETE_VENDA")->AsString(), "ENTRADA FRETE");
    EXPECT_EQ(lista->MainTable->FieldByName("DESC_CATEGORIA_FRETE_TRANSF")->AsString(), "ENTRADA FRETE");
    exec("insert into mirvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa)"
         " values (10, '999', 'FRETE A PAGAR', 3)");
    // The click runs the query again and the cursor may end up elsewhere, hence the Locate after
    // each refresh.
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 2));
    EXPECT_TRUE(lista->MainTable->FieldByName("DESCR_CONTA_CONTABIL_MC")->IsNull()) << "an account of an unrelated company";
    // 2 is a branch of 3, and has the account itself as well: one row, its own account.
    exec("insert into mirvo_fis.filial values (3, 2)");
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 2));
    EXPECT_EQ(lista->MainTable->FieldByName("DESCR_CONTA_CONTABIL_MC")->AsString(), "FRETE A PAGAR");
    // Two accounts now match company 2, its own and that of company 3. A plain join would list the
    // company twice; the checks want two rows in all and the branch's own account to win.
    exec("insert into mirvo_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa)"
         " values (11, '999', 'FRETE DA FILIAL', 2)");
    lista->btnLocaliza->Click();
    ASSERT_EQ(lista->MainTable->RecordCount(), 2);
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 2));
    EXPECT_EQ(lista->MainTable->FieldByName("DESCR_CONTA_CONTABIL_MC")->AsString(), "FRETE DA FILIAL");
    EXPECT_EQ(lista->MainTable->FieldByName("DESC_BAIXA_CANCELAMENTO_NOTA")->AsString(), "CANCELAMENTO");
    EXPECT_EQ(lista->MainTable->FieldByName("EMPRESA_LOCAL")->AsString(), "A Empresa Local será a mesma do título");
    EXPECT_EQ(lista->MainTable->FieldByName("TIPO_VALIDACAO_DATA_ENTREGA")->AsString(), "R") << "read with a default";
    // The sum is 709. A field added to or taken from the list's table has to be carried over into
    // it.
    EXPECT_EQ(lista->MainTable->FieldCount(), 519 + 1 + 189);
    EXPECT_FALSE(lista->btnImprime->Visible());
    EXPECT_FALSE(lista->btnFiltro->Visible());
    // Two read-only columns with centred headers sharing the window's width.
    ASSERT_EQ(lista->DBGrid1->ColumnCount(), 2);
    EXPECT_EQ(lista->DBGrid1->Columns(0)->Caption(), "Empresa");
    EXPECT_EQ(lista->DBGrid1->Columns(1)->Caption(), "Razão Social");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lista->DBGrid1->Columns(i)->TitleAlignment(), taCenter) << i;
    EXPECT_TRUE(lista->DBGrid1->AutoWidth());
    EXPECT_TRUE(lista->DBGrid1->ReadOnly());
    EXPECT_FALSE(SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), "params_list").isEmpty());
}

TEST_F(ListaParametros, ANewRowGetsTheInsertDefaults)
{
    lista->MainTable->Open();
    // The defaults are filled in by Insert itself, with no save, so the row can be read at once
    // and dropped at the end.
    lista->MainTable->Insert();
    auto v = [&](const char *c) { return lista->MainTable->FieldByName(c)->AsString(); };
    EXPECT_EQ(v("IDENTIFICACAO_AMBIENTE_NFE"), "1");
    EXPECT_EQ(v("IDENTIFICACAO_AMBIENTE_CTE"), "2");
    EXPECT_EQ(v("PESO_MINIMO_EXPEDICAO"), "60");
    EXPECT_EQ(v("PESO_MAXIMO_EXPEDICAO"), "40");
    // The hour is kept as a fraction of a day: 0.25 is 06:00.
    EXPECT_DOUBLE_EQ(lista->MainTable->FieldByName("HORA_NOTIFICACAO_LEMBRETE_TIT")->AsFloat(), 0.25);
    EXPECT_EQ(v("ESPECIE_NOTA_FRETE"), "CTRC");
    EXPECT_EQ(v("EXIBIR_PEDIDO_NOTA_AVULSA"), "0");
    EXPECT_TRUE(lista->MainTable->FieldByName("CODIGO_EMPRESA")->IsNull());
    EXPECT_TRUE(lista->MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP")->IsNull());
    lista->MainTable->Cancel();
}

TEST_F(ListaParametros, SaveRulesRefuseWithTheirMessageAndKeepTheRowInEdit)
{
    // prepara breaks one rule on a row that would otherwise save, so the message can only come
    // from that rule.
    struct Caso {
        std::function<void(TFDQuery *)> prepara;
        QString mensagem;   // empty: the save goes through
    };
    const std::vector<Caso> casos = {
        {[](TFDQuery *m) {
             m->FieldByName("LIMITA_DATA_ROMANEIO")->SetAsInteger(1);
             m->FieldByName("DIAS_DATA_ROMANEIO")->SetAsInteger(-3);
         },
         "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"},
        {[](TFDQuery *m) { m->FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->SetAsString("919"); },
         "Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"},
        {[](TFDQuery *m) { m->FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->SetAsString("970"); },
         "Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"},
        {[](TFDQuery *m) { m->FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO")->Clear(); },
         "É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!"},
        {[](TFDQuery *m) {
             // Both markers are present but in reverse order. A closing marker on its own, as in
             // the last case, is let through.
             m->FieldByName("DADOS_ADICIONAIS_DANFE")->SetAsString("<final_trecho_consumidor_final> x <inicio_trecho_consumidor_final>");
         },
         "Atenção: Verifique nos Dados Adicionais DANFE"},
        {[](TFDQuery *m) {
             m->FieldByName("ATIVA_HORARIO_PEDIDOS")->SetAsInteger(1);
             // 1899-12-30 is day zero of the date type, so these values are a pure time of day;
             // both being 08:00 is what the rule refuses.
             m->FieldByName("HORA_INICIAL")->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
             m->FieldByName("HORA_FINAL")->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
         },
         "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"},
        {[](TFDQuery *m) {
             m->FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->SetAsString("969");
             m->FieldByName("DADOS_ADICIONAIS_DANFE")->SetAsString("so o fim <final_trecho_consumidor_final>");
         },
         QString()},
    };
    for (const Caso &c : casos) {
        // Emptied for each case, so that the last message below cannot be left over from the one
        // before.
        ui->messages.Clear();
        novaLinha(1);
        c.prepara(lista->MainTable);
        // This branch really stores company 1. The case stands last because a later one would
        // insert the same company again.
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(grava()) << textos().join("|").toStdString();
            EXPECT_EQ(committed("select serie_nfe_ent_produtor_rural from mirvo_ven.parametros where codigo_empresa = 1"), "920");
            continue;
        }
        EXPECT_THROW(grava(), EAbort) << c.mensagem.toStdString();
        ASSERT_GE(ui->messages.Count(), 1) << c.mensagem.toStdString();
        // Only the beginning is compared, as a message may go on with more detail after this text.
        EXPECT_TRUE(ui->messages.Last().Text.startsWith(c.mensagem)) << ui->messages.Last().Text.toStdString();
        EXPECT_EQ(lista->MainTable->State(), dsInsert);
        // The refusal must not leave a transaction open, or the next save would start inside it.
        EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
        lista->MainTable->Cancel();
        // Cancel drops the row being edited and CancelUpdates any change still cached, so the next
        // case begins with no pending row.
        lista->MainTable->CancelUpdates();
    }
}

TEST_F(ListaParametros, TheReminderJobIsCreatedOnceAndOtherCompaniesTakeItsHour)
{
    exec("insert into mirvo.auto_texto (id_auto_texto, nome, id_processo_notificacao) values (5, 'LEMBRETE', 1)");
    // With a comma as the separator, a careless conversion would write 0,25 into the interval,
    // which is no longer a valid expression. The job below must still read 0.25.
    SetDecimalSeparator(QLatin1Char(','));
    novaLinha(1);
    lista->MainTable->FieldByName("NOTIFICAR_TITULO_VENCENDO")->SetAsInteger(1);
    lista->MainTable->FieldByName("ID_AUTO_TEXTO")->SetAsInteger(5);
    // The hour is entered as text, and the save turns it into 6/24 = 0.25 for both the row and the
    // interval.
    lista->MainTable->FieldByName("DESC_HORA_NOTIF_LEMBRETE_TIT")->SetAsString("06:00");
    grava();
    EXPECT_EQ(job("\"interval\"", "where job = 200001"), "trunc(SYSDATE) + 1 +  0.25");
    EXPECT_EQ(job("what", "where job = 200001"),
              " begin      MIRVO.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ");
    EXPECT_EQ(job("to_char(next_date, 'HH24:MI')", "where job = 200001"), "06:00");

    // A second company with the reminder on at 07:30: the first takes its hour, one job only.
    novaLinha(2);
    lista->MainTable->FieldByName("NOTIFICAR_TITULO_VENCENDO")->SetAsInteger(1);
    lista->MainTable->FieldByName("ID_AUTO_TEXTO")->SetAsInteger(5);
    lista->MainTable->FieldByName("DESC_HORA_NOTIF_LEMBRETE_TIT")->SetAsString("07:30");
    grava();
    EXPECT_EQ(job("count(*)", ""), "1");
    // 07:30 is 7.5/24 = 0.3125. It is read from company 1, whose row this save did not edit.
    EXPECT_EQ(committed("select round(hora_notificacao_lembrete_tit::numeric, 4) from mirvo_ven.parametros where codigo_empresa = 1"),
              "0.3125");
}

TEST_F(ListaParametros, ChangingTheCancellationHourAsksWhenAnotherCompanyHasTheJobAndNoChangesNothing)
{
    linha(2, "cancelar_aut_pedidos=1");
    // 0.25 is 06:00, the hour quoted in the question below. The row and the job created next share
    // the number 4, which ties them together.
    exec("update mirvo_ven.parametros set hr_execucao_job_cancel_pedido = 0.25, numero_job_cancel_pedido = 4"
         " where codigo_empresa = 2");
    exec("select mirvo.pkg_notificacao__criar_job_notificacao(4, '2030-01-01 06:00', 'trunc(SYSDATE) + 1 +  0.25',"
         " ' begin      MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ')");
    novaLinha(1);
    lista->MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString("08:00");
    // The answer is prepared before the save, since the question comes up in the middle of it.
    ui->messages.Answer(mrNo, "Já existe um outro JOB cadastrado no horário: 06:00");
    EXPECT_THROW(grava(), EAbort);
    // The refused row stays in insert state, so the second grava saves that same row without
    // entering it again.
    EXPECT_EQ(lista->MainTable->State(), dsInsert);
    EXPECT_EQ(job("count(*)", ""), "1");
    EXPECT_EQ(committed("select hr_execucao_job_cancel_pedido from mirvo_ven.parametros where codigo_empresa = 2"), "0.25");

    ui->messages.Answer(mrYes, "desejá realmente alterar");
    grava();
    EXPECT_EQ(job("count(*)", ""), "1") << "the existing job is taken";
    // 08:00 is 8/24, or 0.3333 when rounded. Company 2 receives the new hour and keeps its number,
    // and company 1 is pointed at the same job.
    EXPECT_EQ(committed("select numero_job_cancel_pedido || '|' || round(hr_execucao_job_cancel_pedido::numeric, 4)"
                        " from mirvo_ven.parametros where codigo_empresa = 2"),
              "4|0.3333");
    EXPECT_EQ(committed("select numero_job_cancel_pedido from mirvo_ven.parametros where codigo_empresa = 1"), "4");
}

TEST_F(ListaParametros, TheLargestExposureJobIsMadeAgainOnEverySaveKeepingItsNumber)
{
    // An unrelated job holds the highest number, so the new one has to become 42 and may not start
    // from 1.
    exec("select mirvo.pkg_notificacao__criar_job_notificacao(41, '2030-01-01 06:00', 'SYSDATE + 1', ' begin null; end; ')");
    novaLinha(1);
    lista->MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("22:00");
    grava();
    EXPECT_EQ(committed("select numero_job_maior_exposicao from mirvo_ven.parametros where codigo_empresa = 1"), "42")
        << "the highest job plus one";
    // The action names the company of the saved row, so this job cannot be shared between
    // companies as the cancellation job is.
    EXPECT_NE(job("what", "where job = 42").find("mirvo.pkg_mirvo.Set_Empresa(1 )"), std::string::npos);
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    lista->MainTable->Edit();
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("23:00");
    grava();
    EXPECT_EQ(committed("select numero_job_maior_exposicao from mirvo_ven.parametros where codigo_empresa = 1"), "42");
    // The number stayed at 42 while the time moved to 23:00, so the old job was replaced and not
    // left beside a new one.
    EXPECT_EQ(job("to_char(next_date, 'HH24:MI')", "where job = 42"), "23:00");

    // Switched off: the job goes with its number and hour.
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    lista->MainTable->Edit();
    lista->MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(0);
    grava();
    EXPECT_EQ(job("count(*)", "where job = 42"), "0");
    EXPECT_EQ(committed("select coalesce(numero_job_maior_exposicao::text, 'null') from mirvo_ven.parametros where codigo_empresa = 1"),
              "null");
}

TEST_F(ListaParametros, TheDefaultBlockRoutineMustBeARoutineName)
{
    novaLinha(1);
    lista->MainTable->FieldByName("PROCESSA_BLOQUEIO_AUTOMATICO")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_INADIMPLE")->SetAsString("05:00");
    // The name ends up inside the job's action, where a semicolon would start a second statement.
    lista->MainTable->FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA")->SetAsString("X.Y; DROP TABLE Z");
    EXPECT_THROW(grava(), EAbort);
    // Hour and switch were both valid, so the refusal has to come before any job is made.
    EXPECT_EQ(job("count(*)", ""), "0");
    // The same row is still being inserted after the refusal. With the routine left empty the save
    // falls back to its default.
    lista->MainTable->FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA")->Clear();
    grava();
    EXPECT_EQ(job("what", ""),
              " begin      mirvo.pkg_mirvo.Set_Empresa(1 ) ;  MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA;    COMMIT;        end;             ")
        << "the default routine of step 3";
}

TEST_F(ListaParametros, NovoThroughTheEditorSavesTheRowWithTheDanfeTextAndReopensTheList)
{
    lista->Show();
    EXPECT_EQ(lista->MainTable->RecordCount(), 0);
    // Registered before the click, because Novo opens the editor modally and this block runs while
    // the click is still in progress.
    ui->modals.Expect<EditorParametros>([&](EditorParametros &d) {
        d.MainTable->FieldByName("CODIGO_EMPRESA")->SetAsInteger(2);
        d.MainTable->FieldByName("CODIGO_BAIXA_CANCELAMENTO_NOTA")->SetAsInteger(1);
        d.MainTable->FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO")->SetAsInteger(1);
        // An empty series passes the range rule, while the default that a new row carries would be
        // refused.
        d.MainTable->FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL")->Clear();
        d.MainTable->FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL")->Clear();
        // The text is typed into the control and never set on the field, so it only reaches the
        // row if the save takes it from the memo.
        Type(d.mmDados, "linha um");
        Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << textos().join("|").toStdString();
    });
    Click(lista->btnNovo);
    EXPECT_EQ(F_ParametrosVendaDetalhe, nullptr) << "released after the operation";
    EXPECT_EQ(lista->MainTable->RecordCount(), 1);
    // The 2 is the insert default of that column, which shows that a row begun through the editor
    // gets the defaults too.
    EXPECT_EQ(committed("select dados_adicionais_danfe || '|' || identificacao_ambiente_cte"
                        " from mirvo_ven.parametros where codigo_empresa = 2"),
              "linha um|2");
}


TEST_F(ListaParametros, AnUnchangedPunctualityRowTouchesNoJobAndSwitchingCancellationOffKeepsASharedJob)
{
    const std::string acaoP =
        " begin      MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ";
    linha(1, "ativa_politica_pontualidade=1");
    linha(2, "ativa_politica_pontualidade=1");
    // Without a where clause both companies get the same hours and numbers, so jobs 3 and 4 are
    // shared. The series are emptied because this row is edited without novaLinha, and the range
    // rule would refuse their default.
    exec("update mirvo_ven.parametros set hr_execucao_job_pontualidade = 0.25, numero_job_pontualidade = 3,"
         " cancelar_aut_pedidos = 1, hr_execucao_job_cancel_pedido = 0.5, numero_job_cancel_pedido = 4,"
         " serie_nfe_ent_produtor_rural = null, serie_nfe_sai_produtor_rural = null");
    exec("select mirvo.pkg_notificacao__criar_job_notificacao(3, '2030-01-01 06:00', 'trunc(SYSDATE) + 1 +  0.25',"
         " ' begin null; end; ')");
    exec("select mirvo.pkg_notificacao__criar_job_notificacao(4, '2030-01-01 12:00', 'trunc(SYSDATE) + 1 +  0.5',"
         " $w$" + acaoP + "$w$)");
    lista->Show();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    // 0.25 read back as text is 06:00; saving it unchanged must not count as a new hour.
    EXPECT_EQ(lista->MainTable->FieldByName("DESC_HR_EXECUCAO_PONTUALIDADE")->AsString(), "06:00");
    lista->MainTable->Edit();
    lista->MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(0);
    grava();
    // No question either: switching off for one company while another still uses the job needs no
    // confirmation.
    EXPECT_EQ(ui->messages.Count(), 0) << textos().join("|").toStdString();
    EXPECT_EQ(job("string_agg(job::text, ',' order by job)", ""), "3,4")
        << "the punctuality job is left alone; the cancellation job stays for company 2";
    // Company 1 lets go of the cancellation number but keeps its punctuality number, although job
    // 4 itself lives on.
    EXPECT_EQ(committed("select coalesce(numero_job_cancel_pedido::text, 'null') || '|' || numero_job_pontualidade"
                        " from mirvo_ven.parametros where codigo_empresa = 1"),
              "null|3");
}

TEST_F(ListaParametros, SwitchingSafeTraceOffClearsTheClientsOnlyWhenNoOtherCompanyIntegrates)
{
    linha(1, "integra_safe_trace=1");
    linha(2, "integra_safe_trace=1");
    // Host and address are filled in so that their clearing can be seen after the switch goes off.
    exec("update mirvo_ven.parametros set serie_nfe_ent_produtor_rural = null, serie_nfe_sai_produtor_rural = null,"
         " host_safe_trace = 'h', url_safe_trace = 'u'");
    exec("insert into mirvo_fin.cliente (codigo_cliente, ativo_safe_trace) values (10, 1), (11, 1)");
    lista->Show();
    // Each call refreshes the list first, so the second one edits a row read after the first save.
    auto desliga = [&](int empresa) {
        lista->btnLocaliza->Click();
        ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", empresa));
        lista->MainTable->Edit();
        lista->MainTable->FieldByName("INTEGRA_SAFE_TRACE")->SetAsInteger(0);
        grava();
    };
    desliga(1);
    // Company 2 still integrates, so both clients keep their flag. Company 1's own connection data
    // goes at once all the same.
    EXPECT_EQ(committed("select count(*) from mirvo_fin.cliente where ativo_safe_trace = 1"), "2");
    EXPECT_EQ(committed("select coalesce(host_safe_trace, 'null') from mirvo_ven.parametros where codigo_empresa = 1"),
              "null");
    desliga(2);
    // With the last company switched off nobody integrates any longer, and the flags are taken
    // from both clients.
    EXPECT_EQ(committed("select count(*) from mirvo_fin.cliente where ativo_safe_trace = 1"), "0");
}


TEST_F(ListaParametros, ExcluiAsksFirstAndDeletesOnlyOnYes)
{
    linha(1);
    lista->Show();
    ASSERT_EQ(lista->MainTable->RecordCount(), 1);
    // The no comes first, so the same row is still there for the yes.
    ui->messages.Answer(mrNo, "Deseja excluir registro?");
    Click(lista->btnExclui);
    EXPECT_EQ(committed("select count(*) from mirvo_ven.parametros"), "1");
    ui->messages.Answer(mrYes, "Deseja excluir registro?");
    Click(lista->btnExclui);
    EXPECT_EQ(committed("select count(*) from mirvo_ven.parametros"), "0");
    EXPECT_EQ(F_ParametrosVendaDetalhe, nullptr);
}

TEST_F(ListaParametros, ASaveWhoseApplyFailsLeavesNoJobBehind)
{
    // The row itself cannot be written: a value longer than its column.
    novaLinha(3);
    lista->MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("22:00");
    // The job settings are valid and only this value is too long, so the save fails at writing the
    // row and not at one of its rules.
    lista->MainTable->FieldByName("TIPO_EXPEDICAO")->SetAsString("XYZ");
    EXPECT_ANY_THROW(grava());
    EXPECT_EQ(job("count(*)", ""), "0") << "the job goes with the failed save";
    EXPECT_EQ(committed("select count(*) from mirvo_ven.parametros where codigo_empresa = 3"), "0");
    lista->MainTable->Cancel();
    lista->MainTable->CancelUpdates();
}

// The session is killed as the row is written, after the save made its job: the job goes with
// the row, and the save says the connection is gone in the user's words.
TEST_F(ListaParametros, ASaveKilledAfterItMadeItsJobLeavesNeitherTheJobNorTheRow)
{
    // The trigger ends the very session that inserts the row. SECURITY DEFINER lets the function
    // run with the rights of the superuser who created it, whatever rights the module's user has.
    superExec("CREATE FUNCTION public.derruba() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
              " PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
              " CREATE TRIGGER derruba BEFORE INSERT ON mirvo_ven.parametros"
              " FOR EACH ROW EXECUTE FUNCTION public.derruba()");
    novaLinha(1);
    lista->MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("22:00");
    try {
        grava();
        // Without this line a save that went through would pass the test, since nothing would be
        // caught.
        ADD_FAILURE() << "the killed save passed";
    } catch (const EConnectionLost &e) {
        EXPECT_EQ(e.Message, "A conexão com o banco de dados foi interrompida. Entre no sistema novamente.");
    }
    // The job was made in the same transaction as the row, so when the session dies the server
    // rolls both back.
    EXPECT_EQ(job("count(*)", ""), "0") << "the job went with the row";
    EXPECT_EQ(committed("select count(*) from mirvo_ven.parametros where codigo_empresa = 1"), "0");
}

TEST_F(ListaParametros, AnEditorWithoutTheDanfeMemoKeepsTheStoredText)
{
    linha(1, "dados_adicionais_danfe='Texto do DANFE'");
    lista->Show();
    ASSERT_TRUE(lista->MainTable->Locate("CODIGO_EMPRESA", 1));
    lista->MainTable->Edit();
    lista->MainTable->FieldByName("PERCENTUAL_LIMITE_TROCA")->SetAsFloat(3);
    // The plain base editor has no memo of that name. The save has to cope with not finding it and
    // must not take its absence for an empty text.
    auto *e = TComponent::Create<TCF_DetailGridXE>(&ui->app());
    F_ParametrosVendaDetalhe = e;
    e->MainTable = lista->MainTable;
    e->Grava();
    F_ParametrosVendaDetalhe = nullptr;
    e->Free();
    // The percentage shows that the save really wrote the row; without it, an unchanged text would
    // prove nothing.
    EXPECT_EQ(committed("select dados_adicionais_danfe || '|' || percentual_limite_troca"
                        " from mirvo_ven.parametros where codigo_empresa = 1"),
              "Texto do DANFE|3.00");
}

TEST_F(ListaParametros, ANewJobNumberIsTakenUnderTheNumberingLock)
{
    // Another session holds the numbering: this save may not read the highest number meanwhile.
    exec("select pg_advisory_lock(hashtext('numeracao de jobs'))");
    {
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        // The setting holds for the module's session from here on. A save that waits for the
        // numbering then fails after 300 ms and does not hang the test.
        q.SetSQL({QStringLiteral("SET lock_timeout = '300ms'")});
        q.ExecSQL();
    }
    novaLinha(1);
    lista->MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(1);
    lista->MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("22:00");
    EXPECT_ANY_THROW(grava());
    // The failed save leaves no job, and the row is still there to be saved once the numbering is
    // free.
    EXPECT_EQ(job("count(*)", ""), "0");
    // Released: the save goes through with the next number.
    exec("select pg_advisory_unlock(hashtext('numeracao de jobs'))");
    grava();
    // In an empty queue the first number is 1, so the failed attempt did not use one up.
    EXPECT_EQ(committed("select numero_job_maior_exposicao from mirvo_ven.parametros where codigo_empresa = 1"), "1");
}

}   // namespace
