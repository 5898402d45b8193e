// The module's connection and query names and its base screens: generated update statements
// with provider flags, the list base's buttons, Enter in a memo, sorting, the record editor's
// protocol and rights on the module's logon.
#include "params_fixture.h"

#include <C_Consult_FormXE.h>
#include <C_EntryGridXE.h>
#include <C_Single_FormXE.h>

#include <ui/dbgrids.h>

using namespace ui::testing;

namespace {

class FrameworkXE : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        // The grant lets the module's own logon, VENDEDOR, write to a table created by another
        // user. The check on valor gives the editor test a failure raised by the server; row 2
        // passes it because a null does not violate a check constraint.
        superExec("create table public.t_param (codigo numeric primary key, nome varchar(40),"
                  " valor numeric check (valor >= 0)); grant all on public.t_param to public;"
                  " insert into public.t_param values (1, 'UM', 10), (2, 'DOIS', null)");
    }
    // Returns an open query owned by the caller, with edits cached until ApplyUpdates. CODIGO is
    // flagged as the key. DESCRICAO is computed in the select and has no table column behind it,
    // so its flags are emptied to keep it out of the generated statements.
    std::unique_ptr<TFDQuery> consulta()
    {
        auto q = std::make_unique<TFDQuery>();
        q->SetConnection(Global_Library->DBXConnection);
        q->SetSQL({"SELECT P.CODIGO, P.NOME, P.VALOR, UPPER(P.NOME) || '!' DESCRICAO FROM public.t_param P",
                   "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY 1"});
        q->SetCachedUpdates(true);
        q->SetUpdateTableName("public.t_param");
        q->Open();
        SetFlagKey(q.get(), {"CODIGO"});
        SetFlagField(q.get(), {"DESCRICAO"}, TFDProviderFlags());
        return q;
    }
};

TEST_F(FrameworkXE, GeneratedStatementsWriteOnlyChangedTableColumnsAndFindTheRowByItsKey)
{
    auto q = consulta();
    q->Locate("CODIGO", 1);
    q->Edit();
    q->FieldByName("VALOR")->SetAsFloat(11);
    // Changed on purpose: the statement below must leave this column out although its value
    // differs from what was read.
    q->FieldByName("DESCRICAO")->SetAsString("ignorada");
    // Only the changed column, the row by its key, and only while the column holds what was read.
    const QString modify = q->GeneratedSQL(ukModify);
    // P1 is the new value 11, P2 the key 1 and P3 the value first read, 10. If another session had
    // changed valor meanwhile, the condition would match no row instead of overwriting that
    // change.
    EXPECT_TRUE(modify.startsWith("UPDATE public.t_param SET \"valor\" = :P1 WHERE (\"codigo\" = :P2\n) AND"))
        << modify.toStdString();
    EXPECT_TRUE(modify.contains("CAST(\"valor\" AS double precision) = CAST(:P3 AS double precision)"))
        << modify.toStdString();
    EXPECT_FALSE(modify.contains("\"nome\"")) << modify.toStdString();
    q->Post();
    // VALOR is left unset, so the insert names two columns and the new row has a null there, shown
    // as '-' in the check below.
    q->Append();
    q->FieldByName("CODIGO")->SetAsFloat(3);
    q->FieldByName("NOME")->SetAsString("TRES");
    EXPECT_EQ(q->GeneratedSQL(ukInsert), "INSERT INTO public.t_param (\"codigo\", \"nome\") VALUES (:P1, :P2)");
    q->Post();
    q->ApplyUpdates(-1);
    q->CommitUpdates();
    EXPECT_EQ(committed("select string_agg(codigo || '=' || coalesce(valor::text, '-'), ',' order by codigo) from public.t_param"),
              "1=11,2=-,3=-");
    q->Locate("CODIGO", 2);
    q->Delete();
    q->ApplyUpdates(-1);
    q->CommitUpdates();
    EXPECT_EQ(committed("select count(*) from public.t_param"), "2");
}

// The row is deleted after the query has read it, so the edit works on the local copy and the
// UPDATE matches no row. That has to raise an error, and the change must stay pending so it is not
// taken as saved.
TEST_F(FrameworkXE, AChangeWhoseRowIsGoneIsAnErrorNotASilentLoss)
{
    auto q = consulta();
    exec("delete from public.t_param where codigo = 2");
    q->Locate("CODIGO", 2);
    q->Edit();
    q->FieldByName("NOME")->SetAsString("X");
    q->Post();
    EXPECT_THROW(q->ApplyUpdates(-1), EDatabaseError);
    EXPECT_TRUE(q->UpdatesPending());
}

// A list form whose parameter LIMITE decides how many rows it gets: with codes 1 and 2 in the
// table, 0 gives an empty list and 10 gives both rows. The edit is created right after the memo
// and is where Enter is expected to go.
class ListaTeste : public TCF_EntryGridXE {
public:
    explicit ListaTeste(TComponent *o) : TCF_EntryGridXE(o)
    {
        MainTable->SetSQL({"SELECT CODIGO, NOME FROM public.t_param WHERE CODIGO < :LIMITE",
                           "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY 1"});
        Memo = Cria<TMemo>(this, this, "Memo1");
        Edit = Cria<TEdit>(this, this, "Edit1");
        Memo->SetBounds(10, 40, 200, 60);
        Edit->SetBounds(10, 110, 200, 22);
    }
    TMemo *Memo;
    TEdit *Edit;
};

TEST_F(FrameworkXE, ListButtonsFollowTheRowsAndEnterLeavesAMemo)
{
    auto *l = TComponent::Create<ListaTeste>(&ui->app());
    l->MainTable->ParamByName("LIMITE")->SetAsInteger(0);
    l->Show();
    l->MainTable->Open();
    EXPECT_TRUE(l->btnNovo->Enabled());
    EXPECT_FALSE(l->btnAltera->Enabled());
    EXPECT_FALSE(l->btnExclui->Enabled());
    EXPECT_FALSE(l->Exclui1->Enabled());
    EXPECT_FALSE(l->Localizar1->Visible()) << "no filter component";
    EXPECT_FALSE(l->LimparFiltro1->Visible());
    // The query is closed and opened again so that the new limit takes effect and the buttons are
    // set from the new rows.
    l->MainTable->Close();
    l->MainTable->ParamByName("LIMITE")->SetAsInteger(10);
    l->MainTable->Open();
    EXPECT_TRUE(l->btnAltera->Enabled());
    EXPECT_TRUE(l->Altera1->Enabled());

    Focus(l->Memo);
    PressKey(l->Memo, VK_RETURN);
    EXPECT_EQ(l->FocusedControl(), l->Edit) << "Enter moves on even from a memo";
    l->Free();
}

// A record editor with an edit, a memo and a grid on one data source. The edit and the memo both
// show NOME, which lets the tests compare how each base treats Enter in a memo.
class EditorTeste : public TCF_DetailGridXE {
public:
    explicit EditorTeste(TComponent *o) : TCF_DetailGridXE(o)
    {
        DS = new TDataSource(this);
        EditNome = Cria<TDBEdit>(this, this, "EditNome");
        EditNome->SetDataSource(DS);
        EditNome->SetDataField("NOME");
        EditNome->SetBounds(10, 40, 200, 22);
        Memo = Cria<TDBMemo>(this, this, "Memo1");
        Memo->SetDataSource(DS);
        Memo->SetDataField("NOME");
        Memo->SetBounds(10, 70, 200, 60);
        Grade = Cria<TDBGrid>(this, this, "DBGrid1");
        Grade->SetBounds(10, 140, 300, 100);
        Grade->SetDataSource(DS);
        FirstTabField = EditNome;
    }
    void FormShow(TObject *Sender) override
    {
        // The binding waits until the form is shown because the query arrives through
        // AlteraRegistro, after the constructor has run. It comes before the base handler so that
        // the handler finds the controls already connected.
        DS->SetDataSet(MainTable);
        TCF_DetailGridXE::FormShow(Sender);
    }
    TDataSource *DS;
    TDBEdit *EditNome;
    TDBMemo *Memo;
    TDBGrid *Grade;
};

TEST_F(FrameworkXE, EditorSavesWithTheProtocolAndAFailureRollsBackKeepingTheTypedValue)
{
    auto q = consulta();
    q->Locate("CODIGO", 1);
    auto *e = TComponent::Create<EditorTeste>(&ui->app());
    // Queued before AlteraRegistro, which shows the editor modally and runs this script meanwhile.
    // The committed value is read only after that call returns.
    ui->modals.Expect<EditorTeste>([&](EditorTeste &d) {
        // -1 breaks the table's check, so the save reaches the server and fails there. Afterwards
        // the form must still be open, the record in edit state, no transaction left open and the
        // typed -1 still in the field.
        d.MainTable->FieldByName("VALOR")->SetAsFloat(-1);
        PressKey(&d, 'S', ssCtrl);
        EXPECT_FALSE(d.ModalClosed());
        EXPECT_EQ(d.MainTable->State(), dsEdit);
        EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
        EXPECT_EQ(d.MainTable->FieldByName("VALOR")->AsFloat(), -1);
        Focus(d.Memo);
        PressKey(d.Memo, VK_RETURN);
        EXPECT_EQ(d.FocusedControl(), d.Memo) << "the editor's memo keeps Enter";
        // Correcting the value in the same window shows that the failed save left the editor
        // usable: the second Ctrl+S saves and closes it.
        d.MainTable->FieldByName("VALOR")->SetAsFloat(7);
        PressKey(&d, 'S', ssCtrl);
        EXPECT_TRUE(d.ModalClosed());
    });
    e->AlteraRegistro(q.get());
    EXPECT_EQ(committed("select valor from public.t_param where codigo = 1"), "7");
    e->Free();
}

TEST_F(FrameworkXE, NoUpdateRightFreezesTheEditorAndClosingAsksNothing)
{
    // The right is withdrawn before the editor is created. Saving and adding must then be disabled
    // and the grid read-only, while leaving stays possible.
    exec("update mirvo_rh.funcionario set no_update = 1 where username = 'VENDEDOR'");
    auto q = consulta();
    q->First();
    auto *e = TComponent::Create<EditorTeste>(&ui->app());
    ui->modals.Expect<EditorTeste>([&](EditorTeste &d) {
        EXPECT_FALSE(d.B_Grava->Enabled());
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_TRUE(d.B_Sair->Enabled());
        EXPECT_FALSE(d.Grava1->Enabled());
        EXPECT_TRUE(d.Sair1->Enabled());
        EXPECT_TRUE(d.Grade->ReadOnly());
        d.Close();
    });
    e->AlteraRegistro(q.get());
    // Closing must not raise a question about unsaved changes, since none can be made.
    EXPECT_EQ(ui->messages.Count(), 0);
    e->Free();
}

TEST_F(FrameworkXE, SortingTwiceKeepsOnlyTheLastOrderBy)
{
    auto q = consulta();
    auto *e = TComponent::Create<EditorTeste>(&ui->app());
    // This editor is never shown, so FormShow does not bind the data source and the test does it
    // by hand.
    e->DS->SetDataSet(q.get());
    // Sorts by NOME, then by CODIGO; the second click has to replace the first clause and not add
    // to it.
    e->CliqueTitulo(e->Grade->Columns(1));
    e->CliqueTitulo(e->Grade->Columns(0));
    const QString sql = q->SQLText();
    // The quote in the pattern limits the count to clauses made by sorting. Neither the query's
    // own ORDER BY 1 nor the marker comment matches it.
    EXPECT_EQ(sql.count("ORDER BY \""), 1) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith("ORDER BY \"codigo\"")) << sql.toStdString();
    EXPECT_TRUE(q->Active());
    e->Free();
}

TEST_F(FrameworkXE, DialogBasesHaveTheirMenusAndButtons)
{
    auto *c = TComponent::Create<TCF_Consult_FormXE>(&ui->app());
    EXPECT_EQ(c->b_imprime->Caption(), "&Imprime");
    EXPECT_FALSE(c->Localizar1->Visible());
    EXPECT_EQ(c->Sair1->ShortCut(), TextToShortCut("Ctrl+F4"));
    c->Free();
}

}   // namespace
