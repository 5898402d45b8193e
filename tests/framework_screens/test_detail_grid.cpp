// The record editor and its save protocol, driven through the keys a user presses: a failing
// apply, save and close, save and new, the close question, the read-only freeze and deletes.
#include "screens_fixture.h"
#include "support/erp_test_grid.h"

using namespace ui::testing;

namespace {

class DetailGrid : public ScreensTest {
protected:
    // The base set-up comes first because the list is created on its ui. The five rows are the
    // starting point for later counts: 6 after an insert, 4 after a delete.
    void SetUp() override
    {
        ScreensTest::SetUp();
        lista = TComponent::Create<TF_TesteLista>(&ui->app());
        lista->Show();
        Idle();
        ASSERT_EQ(lista->MainTable->RecordCount(), 5);
    }
    // The editor is created with the list as its owner, so it goes first. A test that frees the
    // editor itself must either clear the pointer or replace it through novoEditor, otherwise it
    // would be freed a second time here.
    void TearDown() override
    {
        if (editor)
            editor->Free();
        lista->Free();
        ScreensTest::TearDown();
    }
    // This overwrites the editor pointer without freeing what it held, so a test that wants a
    // second editor frees the first one beforehand.
    TF_TesteDetalhe *novoEditor()
    {
        editor = TComponent::Create<TF_TesteDetalhe>(lista);
        return editor;
    }
    // Moves the list's cursor as well as answering whether the code exists. AlteraRegistro and
    // ExcluiRegistro are handed the same table and work on the row it stands on, so this has to
    // come before them.
    bool located(int codigo) { return lista->MainTable->Locate("CODIGO", codigo); }

    TF_TesteLista *lista = nullptr;
    TF_TesteDetalhe *editor = nullptr;
};

TEST_F(DetailGrid, FailingApplyRollsBackKeepsTheTypedValueAndCtrlSThenCommits)
{
    TF_TesteDetalhe *e = novoEditor();
    bool sawError = false;
    // The script is registered before NovoRegistro because that call runs the editor modally; the
    // lambda does the user's part while the call is still in progress.
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditCodigo, "10");
        Type(d.EditNome, "COSTELA");
        Type(d.EditValor, "-5");   // the table's CHECK refuses it
        PressKey(&d, 'S', ssCtrl);
        // A failed ASSERT inside the lambda leaves only the lambda, not the test. That is why
        // sawError is checked again after the modal run.
        ASSERT_EQ(ui->messages.Count(), 1);
        sawError = ui->messages.Last().Text.contains("t_cliente_valor_check");
        EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
        EXPECT_FALSE(database->InTransaction()) << "rolled back";
        EXPECT_EQ(d.MainTable->State(), dsEdit);
        EXPECT_EQ(d.MainTable->FieldByName("VALOR")->AsFloat(), -5);
        EXPECT_EQ(d.EditNome->Text(), "COSTELA");
        EXPECT_EQ(committed("select count(*) from public.t_cliente where codigo = 10"), "0");

        // Only the value is corrected. The code and name typed before the failure must still be in
        // the row, which is why the committed result reads COSTELA 5.00 without retyping them.
        Type(d.EditValor, "5");
        PressKey(&d, 'S', ssCtrl);
        EXPECT_TRUE(d.ModalClosed());
    });
    e->NovoRegistro(lista->MainTable);
    EXPECT_TRUE(sawError) << messageTexts().join("|").toStdString();
    EXPECT_EQ(ui->messages.Count(), 1) << "no close question after the save";
    EXPECT_EQ(committed("select nome || ' ' || valor from public.t_cliente where codigo = 10"),
              "COSTELA 5.00");
    EXPECT_EQ(lista->MainTable->State(), dsBrowse);
    EXPECT_FALSE(lista->MainTable->UpdatesPending());
    // The editor works on the list's own table, so the new row shows up there without reopening
    // it: 5 rows plus 1.
    EXPECT_EQ(lista->MainTable->RecordCount(), 6);
}

TEST_F(DetailGrid, InsSavesAndStartsANewRowThenAnUntouchedRowClosesWithoutQuestion)
{
    TF_TesteDetalhe *e = novoEditor();
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        EXPECT_EQ(d.shows, 1);
        EXPECT_EQ(d.FocusedControl(), d.EditCodigo) << "FirstTabField";
        Type(d.EditCodigo, "11");
        Type(d.EditNome, "FRALDINHA");
        PressKey(&d, VK_INSERT);
        EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 11"), "FRALDINHA");
        EXPECT_EQ(d.MainTable->State(), dsInsert) << "a new row";
        EXPECT_EQ(d.shows, 2) << "the show handler ran again";
        EXPECT_TRUE(d.EditCodigo->Text().isEmpty());
        // The row that Ins started is still empty, so Esc drops it without a question. The list
        // therefore ends with 6 rows, the original 5 and FRALDINHA, and not 7.
        PressKey(&d, VK_ESCAPE);
    });
    e->NovoRegistro(lista->MainTable);
    EXPECT_EQ(ui->messages.Count(), 0) << messageTexts().join("|").toStdString();
    EXPECT_EQ(lista->MainTable->State(), dsBrowse);
    EXPECT_EQ(lista->MainTable->RecordCount(), 6);
    EXPECT_EQ(committed("select count(*) from public.t_cliente"), "6");
}

TEST_F(DetailGrid, PendingFieldExitRunsOnceBeforeTheSave)
{
    TF_TesteDetalhe *e = novoEditor();
    ASSERT_TRUE(located(2));
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditNome, "MAMINHA NOVA");
        // The count is taken after typing, so exits caused by reaching the field don't matter. The
        // key then goes to the field itself, still holding its pending text: the save must run the
        // exit handler, and a second run would give before + 2.
        const int before = d.nomeExits;
        PressKey(d.EditNome, 'S', ssCtrl);
        EXPECT_EQ(d.nomeExits, before + 1);
    });
    e->AlteraRegistro(lista->MainTable);
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 2"), "MAMINHA NOVA");
}

TEST_F(DetailGrid, CloseQuestionYesNoAndCancel)
{
    // Unchanged: no question.
    ASSERT_TRUE(located(1));
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) { PressKey(&d, VK_ESCAPE); });
    novoEditor()->AlteraRegistro(lista->MainTable);
    EXPECT_EQ(ui->messages.Count(), 0);
    // The freed pointer is left in place here because the next novoEditor replaces it before any
    // ASSERT could end the test and let TearDown free it again.
    editor->Free();

    // Changed: Cancel keeps it open, then No drops the change.
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditNome, "MUDADO");
        // An answer has to be queued before the key that raises the question, since the question
        // comes up while PressKey is running. The text given with it is matched against the
        // message; the later ones use just its opening words.
        ui->messages.Answer(mrCancel, "Dados alterados. Deseja gravar o registro?");
        PressKey(&d, VK_ESCAPE);
        EXPECT_FALSE(d.ModalClosed());
        EXPECT_EQ(d.MainTable->FieldByName("NOME")->AsString(), "MUDADO");
        ui->messages.Answer(mrNo, "Dados alterados");
        // The second attempt leaves through the button instead of Esc, so both ways out are shown
        // to ask.
        Click(d.B_Sair);
        EXPECT_TRUE(d.ModalClosed());
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    // One question for the Cancel and one for the No; the unchanged editor before them added none.
    EXPECT_EQ(ui->messages.Count(), 2);
    EXPECT_EQ(ui->messages.Last().Buttons, TMsgDlgButtons(mbYesNoCancel));
    EXPECT_EQ(lista->MainTable->FieldByName("NOME")->AsString(), "PICANHA BOVINA");
    EXPECT_FALSE(lista->MainTable->UpdatesPending());
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 1"), "PICANHA BOVINA");
    editor->Free();

    // Yes saves.
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditNome, "GRAVADO");
        ui->messages.Answer(mrYes, "Dados alterados");
        PressKey(&d, VK_ESCAPE);
        EXPECT_TRUE(d.ModalClosed());
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 1"), "GRAVADO");

    // Yes with a save that fails: the error shows and the editor stays open in edit.
    editor->Free();
    // Emptying the log makes the positions below count from zero for this run: 0 is the question
    // answered Yes, 1 the constraint error from the save, 2 the question answered No.
    ui->messages.Clear();
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditValor, "-1");
        ui->messages.Answer(mrYes, "Dados alterados");
        PressKey(&d, VK_ESCAPE);
        EXPECT_FALSE(d.ModalClosed());
        EXPECT_EQ(d.MainTable->State(), dsEdit);
        // The failed save leaves the change pending, so the next Esc asks again and needs an
        // answer of its own.
        ui->messages.Answer(mrNo, "Dados alterados");
        PressKey(&d, VK_ESCAPE);
        EXPECT_TRUE(d.ModalClosed());
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    ASSERT_EQ(ui->messages.Count(), 3) << messageTexts().join("|").toStdString();
    EXPECT_TRUE(ui->messages.Messages()[1].Text.contains("t_cliente_valor_check"));
    EXPECT_EQ(committed("select valor from public.t_cliente where codigo = 1"), "59.90");
}

TEST_F(DetailGrid, NoUpdateFreezesTheEditorUntilTheNextNew)
{
    // The right is a session setting, so it is changed before the editor is shown; the frozen
    // state is checked as soon as the editor opens.
    exec("set mirvo.no_update = '1'");
    ASSERT_TRUE(located(3));
    TF_TesteDetalhe *e = novoEditor();
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_FALSE(d.B_Grava->Enabled());
        EXPECT_FALSE(d.B_Extra->Enabled());
        EXPECT_TRUE(d.B_Sair->Enabled());
        EXPECT_FALSE(d.Novo1->Enabled());
        EXPECT_FALSE(d.Grava1->Enabled());
        EXPECT_FALSE(d.Adiciona1->Enabled());
        EXPECT_TRUE(d.Sair1->Enabled());
        EXPECT_TRUE(d.DBGrid1->ReadOnly());
        // The freeze records the state of what it disables, so that the later thaw can restore it.
        // The count must be back at zero once everything has been restored.
        EXPECT_GE(d.SavedObjectsCount, 10);
        PressKey(&d, 'S', ssCtrl);   // the disabled item does nothing
        // Text entered in a frozen editor must reach neither the list's row nor the database, and
        // Esc must not treat it as a change.
        Type(d.EditNome, "NAO GRAVA");
        PressKey(&d, VK_ESCAPE);
        EXPECT_TRUE(d.ModalClosed());
    });
    e->AlteraRegistro(lista->MainTable);
    EXPECT_EQ(ui->messages.Count(), 0) << "closing a frozen editor asks nothing";
    EXPECT_EQ(lista->MainTable->FieldByName("NOME")->AsString(), "MAMINHA ESPECIAL");
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 3"), "MAMINHA ESPECIAL");

    // A second frozen show keeps the first recorded states; the next New thaws everything.
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) { PressKey(&d, VK_ESCAPE); });
    // The same editor is used for all three runs because the recorded states live in it. If this
    // second freeze recorded again, it would store the controls as disabled, and the thaw would
    // then restore them as disabled.
    e->AlteraRegistro(lista->MainTable);
    // Turning the right back on is not what the test relies on alone: the states are checked
    // inside the next NovoRegistro run, where the thaw has to have happened.
    exec("set mirvo.no_update = '0'");
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        EXPECT_TRUE(d.B_Novo->Enabled());
        EXPECT_TRUE(d.B_Grava->Enabled());
        EXPECT_TRUE(d.B_Extra->Enabled());
        EXPECT_TRUE(d.Novo1->Enabled());
        EXPECT_TRUE(d.Adiciona1->Enabled());
        EXPECT_FALSE(d.DBGrid1->ReadOnly());
        EXPECT_EQ(d.SavedObjectsCount, 0);
        PressKey(&d, VK_ESCAPE);
    });
    // Taken just before the run, because the editor has been shown before and an absolute number
    // would depend on how the frozen shows were counted.
    const int showsBefore = e->shows;
    e->NovoRegistro(lista->MainTable);
    EXPECT_EQ(e->shows, showsBefore + 1) << "the show handler is back";
}

TEST_F(DetailGrid, TheProtocolCommitsOrRollsBackTheSessionsTransaction)
{
    // A transaction the session had open before the save is committed with it...
    ASSERT_TRUE(located(1));
    // The transaction is opened on the same database object the editor saves through, and row 2 is
    // changed in it without a commit. Saving row 1 must then make both changes permanent: ANTES in
    // row 2 and JUNTO in row 1.
    database->StartTransaction();
    database->Execute("update public.t_cliente set cidade = 'ANTES' where codigo = 2");
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditNome, "JUNTO");
        PressKey(&d, 'S', ssCtrl);
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(committed("select cidade from public.t_cliente where codigo = 2"), "ANTES");
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 1"), "JUNTO");
    editor->Free();
    editor = nullptr;

    // ... and rolled back with a failing one, whoever started it.
    database->StartTransaction();
    database->Execute("update public.t_cliente set cidade = 'PERDIDO' where codigo = 2");
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        Type(d.EditValor, "-3");
        PressKey(&d, 'S', ssCtrl);
        // Checked before the close question is answered, so it is the failed save that ended the
        // transaction and not the closing of the editor.
        EXPECT_FALSE(database->InTransaction());
        ui->messages.Answer(mrNo, "Dados alterados");
        PressKey(&d, VK_ESCAPE);
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    // ANTES is the value the first half committed. PERDIDO was written in the transaction that the
    // refused value of -3 took down with it.
    EXPECT_EQ(scalar("select cidade from public.t_cliente where codigo = 2"), "ANTES");
    EXPECT_EQ(lista->MainTable->FieldByName("VALOR")->AsFloat(), 59.9);
}

TEST_F(DetailGrid, DeleteWithoutQuestionFollowsRetornoAndAFailureBringsTheRowBack)
{
    TF_TesteDetalhe *e = novoEditor();
    ASSERT_TRUE(located(5));
    // With the question switched off, the last argument stands in for the user's answer: mrNo
    // leaves the row alone and mrYes deletes it.
    e->ExcluiRegistro(lista->MainTable, false, mrNo);
    EXPECT_EQ(committed("select count(*) from public.t_cliente where codigo = 5"), "1");
    EXPECT_EQ(lista->MainTable->RecordCount(), 5);

    e->ExcluiRegistro(lista->MainTable, false, mrYes);
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_EQ(committed("select count(*) from public.t_cliente where codigo = 5"), "0");
    EXPECT_EQ(lista->MainTable->RecordCount(), 4);

    // Asked: No keeps the row.
    ASSERT_TRUE(located(2));
    ui->messages.Answer(mrNo, "Deseja excluir registro?");
    // When the question is asked, the user's answer decides; the mrYes passed here must not
    // override the No.
    e->ExcluiRegistro(lista->MainTable, true, mrYes);
    EXPECT_EQ(committed("select count(*) from public.t_cliente where codigo = 2"), "1");

    // A row another table refers to: the delete fails, rolls back and the row comes back.
    ASSERT_TRUE(located(4));
    bool hookRan = false;
    e->OnCommit = [&](bool) { hookRan = true; };
    // A failing delete reaches the caller as an exception, unlike a failing save in the editor,
    // which shows a message. The hook must not have run by then.
    EXPECT_THROW(e->ExcluiRegistro(lista->MainTable, false, mrYes), EDatabaseError);
    EXPECT_FALSE(hookRan);
    EXPECT_FALSE(database->InTransaction());
    // Row 5 was deleted earlier in this test, so 4 is the full list, with the refused row back in
    // it.
    EXPECT_EQ(lista->MainTable->RecordCount(), 4);
    EXPECT_TRUE(located(4));
    EXPECT_FALSE(lista->MainTable->UpdatesPending());

    // The commit hook runs inside the transaction, told that it is a delete.
    ASSERT_TRUE(located(3));
    bool sawDelete = false;
    e->OnCommit = [&](bool del) {
        sawDelete = del && database->InTransaction();
        // The hook writes a row of its own. Finding it with committed() afterwards shows that the
        // delete's commit covers what the hook did as well.
        database->Execute("insert into public.t_titulo values (9, 1)");
    };
    e->ExcluiRegistro(lista->MainTable, false, mrYes);
    EXPECT_TRUE(sawDelete);
    EXPECT_EQ(committed("select count(*) from public.t_titulo where id = 9"), "1");
}

TEST_F(DetailGrid, ARowHeldByAnotherUserFailsTheSaveAfterTheWaitAndKeepsTheTypedValues)
{
    // Limits how long the save waits for the locked row to 300 ms, so the test gets the failure
    // instead of hanging on a lock it releases itself further down.
    database->SetLockTimeoutMs(300);
    ASSERT_TRUE(located(2));
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        committed("select 1");   // the other user's logon
        // The other session's transaction stays open after this call and keeps row 2 locked, so
        // the editor's update has to wait until its time limit runs out.
        erptest::exec(other, "begin; select * from public.t_cliente where codigo = 2 for update");
        Type(d.EditNome, "MAMINHA NOVA");
        PressKey(&d, 'S', ssCtrl);
        // The lock is released before the first ASSERT, so a failed check can't leave the row
        // locked for the rest of the test.
        erptest::exec(other, "rollback");
        ASSERT_EQ(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Last().Text, MensagemRegistroEmUso);
        EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
        EXPECT_FALSE(database->InTransaction()) << "rolled back";
        EXPECT_EQ(d.EditNome->Text(), "MAMINHA NOVA");
        // Once the other user lets go, the same save goes through.
        PressKey(&d, 'S', ssCtrl);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    novoEditor()->AlteraRegistro(lista->MainTable);
    editor->Free();
    editor = nullptr;
    EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 2"), "MAMINHA NOVA");
}

TEST_F(DetailGrid, ARowChangedByAnotherUserFailsTheSaveAndKeepsTheTypedValues)
{
    struct Caso {
        const char *nome;
        const char *outroUsuario;   // what the other session commits while the editor is open
        const char *depois;         // the committed rows of codes 2 and 22 afterwards
    };
    // In both cases the editor's row can no longer be found under code 2. With the key changed the
    // row still exists as 22, and it must keep the name MAMINHA: the save may not follow it there.
    const Caso casos[] = {
        {"deleted", "delete from public.t_cliente where codigo = 2", ""},
        {"key changed", "update public.t_cliente set codigo = 22 where codigo = 2", "22=MAMINHA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each pass starts from the same row 2. Code 22 is removed too, so the outcome does not
        // depend on which case ran before.
        superExec("delete from public.t_cliente where codigo in (2, 22);"
                  " insert into public.t_cliente values (2, 'MAMINHA', 'CAMPINAS', 42.5, null)");
        // The list still holds the rows it read earlier, so it is reopened to pick up the row that
        // was just recreated.
        lista->MainTable->Close();
        lista->MainTable->Open();
        ui->messages.Clear();
        ASSERT_TRUE(located(2));
        ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
            committed("select 1");
            // The change is committed after the editor has opened and before its save, so the
            // editor is working from a row that is already out of date.
            erptest::exec(other, c.outroUsuario);
            Type(d.EditNome, "MAMINHA NOVA");
            PressKey(&d, 'S', ssCtrl);
            ASSERT_EQ(ui->messages.Count(), 1);
            EXPECT_EQ(ui->messages.Last().Text,
                      "O registro foi alterado ou excluído por outro usuário. Atualize a tela e "
                      "tente novamente.");
            EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
            EXPECT_FALSE(database->InTransaction()) << "rolled back";
            EXPECT_EQ(d.MainTable->State(), dsEdit);
            EXPECT_EQ(d.EditNome->Text(), "MAMINHA NOVA");
            EXPECT_EQ(d.MainTable->FieldByName("NOME")->AsString(), "MAMINHA NOVA");
            ui->messages.Answer(mrNo, "Dados alterados");
            PressKey(&d, VK_ESCAPE);
            EXPECT_TRUE(d.ModalClosed());
        });
        novoEditor()->AlteraRegistro(lista->MainTable);
        editor->Free();
        editor = nullptr;
        // string_agg gives null when no row matches; coalesce turns that into the empty text
        // expected for the deleted case.
        EXPECT_EQ(committed("select coalesce(string_agg(codigo || '=' || nome, ','), '')"
                            " from public.t_cliente where codigo in (2, 22)"),
                  c.depois);
        EXPECT_EQ(committed("select count(*) from public.t_cliente where nome = 'MAMINHA NOVA'"), "0");
        EXPECT_FALSE(lista->MainTable->UpdatesPending());
    }

    // Deleting a row that is gone already says the same and brings the row back on the list.
    ASSERT_TRUE(located(3));
    // The row is removed behind the list's back: the list was last read before this, so it still
    // shows row 3 and can ask for its deletion.
    erptest::exec(other, "delete from public.t_cliente where codigo = 3");
    try {
        novoEditor()->ExcluiRegistro(lista->MainTable, false, mrYes);
        ADD_FAILURE() << "the delete of a vanished row passed";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message.startsWith("O registro foi alterado ou excluído por outro usuário"));
        EXPECT_TRUE(e.Detail.contains("0")) << e.Detail.toStdString();
    }
    EXPECT_FALSE(database->InTransaction());
    // The row is found in the list's own copy, restored after the failed delete, although the
    // database no longer has it.
    EXPECT_TRUE(located(3));
}

// The module's connection killed at each point of a save: before it starts, inside its
// statement, at its commit. The save fails, nothing is committed and the editor keeps what was
// typed; leaving it then drops the typing and says so.
class DetailGridKilled : public DetailGrid {
protected:
    // The callback runs after the typing and just before the save. It can either kill the
    // connection at once or plant a trigger that does so later, and the checks that follow are the
    // same for each moment.
    void salvaComConexaoDerrubada(const std::function<void()> &derruba)
    {
        // The function ends the very session that fires it, which is the one doing the save.
        // Security definer makes it run with the rights of the role that created it instead of
        // those of the saving user.
        superExec("create function public.derruba() returns trigger language plpgsql security definer as"
                  " $$ begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$");
        ASSERT_TRUE(located(2));
        // Set after the ASSERT in the script, so a run that stopped early or never took place is
        // caught once the modal call returns.
        bool visto = false;
        ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
            Type(d.EditNome, "MAMINHA NOVA");
            derruba();
            PressKey(&d, 'S', ssCtrl);
            ASSERT_GE(ui->messages.Count(), 1);
            visto = true;
            EXPECT_EQ(ui->messages.Messages().front().Type, mtError) << messageTexts().join("|").toStdString();
            EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
            EXPECT_EQ(d.EditNome->Text(), "MAMINHA NOVA");
            EXPECT_EQ(d.MainTable->FieldByName("NOME")->AsString(), "MAMINHA NOVA");
            // Leaving asks nothing more: nothing can be saved, the user is told what was lost.
            ui->messages.Clear();
            PressKey(&d, VK_ESCAPE);
            EXPECT_TRUE(d.ModalClosed());
            // The log was emptied just before Esc, so comparing the whole list proves that the
            // notice about the lost changes is the one message shown on leaving, with no question
            // beside it.
            EXPECT_EQ(ui->messages.Texts(), QStringList{MensagemAlteracoesDescartadas});
        });
        novoEditor()->AlteraRegistro(lista->MainTable);
        EXPECT_TRUE(visto);
        EXPECT_EQ(committed("select nome from public.t_cliente where codigo = 2"), "MAMINHA");
    }
};

TEST_F(DetailGridKilled, BeforeTheSave)
{
    salvaComConexaoDerrubada([this] {
        // The process number is read from the client side of the connection and the kill is sent
        // through superExec, so the session is gone before the save sends its first statement.
        superExec("select pg_terminate_backend(" + std::to_string(PQbackendPID(conn)) + ")");
    });
}

TEST_F(DetailGridKilled, InsideTheSavesStatement)
{
    salvaComConexaoDerrubada([this] {
        // A before-row trigger fires while the UPDATE is being carried out, so the connection
        // drops in the middle of that statement.
        superExec("create trigger derruba before update on public.t_cliente"
                  " for each row execute function public.derruba()");
    });
}

TEST_F(DetailGridKilled, AtTheCommit)
{
    salvaComConexaoDerrubada([this] {
        // An initially deferred constraint trigger waits for the commit. The UPDATE itself has
        // already succeeded when the connection drops, so this covers a save that fails at its
        // very last step.
        superExec("create constraint trigger derruba after update on public.t_cliente"
                  " deferrable initially deferred for each row execute function public.derruba()");
    });
}

}   // namespace

namespace {

// An editor sized by its content opens wide enough for its grid's figures, can be enlarged (never
// made smaller than designed) and opens again at the size the user left it.
TEST_F(DetailGrid, EditorSizedByItsGridAndReopenedAtTheSizeLeft)
{
    // Columns and sizing belong to one editor instance, so both editors get the same preparation,
    // each before it is shown.
    auto prepara = [&](TF_TesteDetalhe *e) {
        e->DBGrid1->SetAlign(alBottom);
        e->DBGrid1->SetHeight(120);
        e->DBGrid1->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80);
        e->DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
        e->DBGrid1->AddColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 200);
        e->DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
        // The columns add up to 80 + 300 + 200 + 100 = 680, more than the designed width of 600.
        // The editor has to open wider for VALOR, the last column, to be in view.
        e->TamanhoPeloConteudo(e->DBGrid1, {QStringLiteral("VALOR")});
    };
    ASSERT_TRUE(located(1));
    TF_TesteDetalhe *e = novoEditor();
    prepara(e);
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        EXPECT_EQ(d.minimumSize(), QSize(600, 400));
        EXPECT_GT(d.width(), 600);
        EXPECT_EQ(d.height(), 400);
        erptest::ExpectColumnsInView(d.DBGrid1, {"VALOR"});
        // Both measures are below the minimum, so 500 by 300 ends as 600 by 400.
        d.resize(500, 300);
        EXPECT_EQ(d.size(), QSize(600, 400)) << "never smaller than designed";
        // This is the size the user leaves behind; it has to turn up in the stored preference and
        // again when the next editor opens.
        d.resize(760, 450);
        Click(d.B_Sair);
    });
    e->AlteraRegistro(lista->MainTable);
    // The name the size is stored under comes from the editor, so it is copied before the editor
    // is freed.
    const std::string preferencia = e->PreferenciaTamanho().toStdString();
    e->Free();
    editor = nullptr;
    // The preference is stored as bytes, hence the conversion to text. It is kept per form and per
    // user, and session_user picks the one belonging to this connection.
    EXPECT_EQ(erptest::scalar(conn, "select convert_from(preferencia, 'UTF8') from mirvo.preferencia_usuario"
                                    " where form = '" + preferencia + "' and username = session_user"),
              "[Janela]\r\nLargura=760\r\nAltura=450\r\n");
    e = novoEditor();
    prepara(e);
    ui->modals.Expect<TF_TesteDetalhe>([&](TF_TesteDetalhe &d) {
        // The second editor is a new object with the same columns, so 760 by 450 can only come
        // from the stored preference, which wins over the width its content asks for.
        EXPECT_EQ(d.size(), QSize(760, 450));
        Click(d.B_Sair);
    });
    e->AlteraRegistro(lista->MainTable);
}

}  // namespace
