// The dialog bases driven as a user would: Esc closes, Enter moves on (a memo keeps it), OK and
// Cancel end a modal run with their results.
#include <C_Filter.h>
#include <C_Single_Form5.h>

#include <ui/testing.h>

#include <gtest/gtest.h>

namespace {

using namespace ui::testing;

// The memo sits between the two edits, so one Enter from Edit1 leads into it and a second Enter
// shows whether the memo lets the focus go.
class TF_TesteDialogo : public TF_Single_Form5 {
public:
    explicit TF_TesteDialogo(TComponent *AOwner) : TF_Single_Form5(AOwner)
    {
        SetName(QStringLiteral("F_TesteDialogo"));
        Edit1 = Cria<TEdit>(this, this, QStringLiteral("Edit1"));
        Memo1 = Cria<TMemo>(this, this, QStringLiteral("Memo1"));
        Edit2 = Cria<TEdit>(this, this, QStringLiteral("Edit2"));
        Edit1->SetBounds(10, 50, 100, 22);
        Memo1->SetBounds(10, 80, 100, 60);
        Edit2->SetBounds(10, 150, 100, 22);
    }
    // Calls the base handler first and then counts, so the test can see that creating the form ran
    // the handler exactly once, before any show.
    void FormCreate(TObject *Sender) override
    {
        TF_Single_Form5::FormCreate(Sender);
        ++created;
    }
    TEdit *Edit1;
    TMemo *Memo1;
    TEdit *Edit2;
    int created = 0;
};

class TF_TesteFiltro : public TFilter {
public:
    explicit TF_TesteFiltro(TComponent *AOwner) : TFilter(AOwner)
    {
        Edit1 = Cria<TEdit>(this, this, QStringLiteral("Edit1"));
        Edit2 = Cria<TEdit>(this, this, QStringLiteral("Edit2"));
        Edit1->SetBounds(10, 10, 100, 22);
        Edit2->SetBounds(10, 40, 100, 22);
        // The order is set explicitly because Enter is expected to go from Edit1 to Edit2.
        Edit1->SetTabOrder(0);
        Edit2->SetTabOrder(1);
    }
    TEdit *Edit1;
    TEdit *Edit2;
};

TEST(DialogBases, GlobalFormLooksAsDesigned)
{
    // The environment has to outlive the form created on its app, so the form is freed before the
    // end of the test destroys it.
    Environment ui;
    auto *f = TComponent::Create<TF_Global_Form5>(&ui.app());
    EXPECT_EQ(f->Caption(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(f->Position(), poScreenCenter);
    EXPECT_EQ(f->ToolBar1->ButtonWidth(), 70);
    EXPECT_EQ(f->ToolBar1->ButtonHeight(), 26);
    EXPECT_EQ(f->ToolBar1->Parent(), f->Panel_TopToolBar);
    EXPECT_EQ(f->Panel_TopToolBar->Parent(), f->Panel_ToolBar);
    f->Free();
}

TEST(DialogBases, SingleFormEnterEscAndCurrentName)
{
    Environment ui;
    auto *f = TComponent::Create<TF_TesteDialogo>(&ui.app());
    EXPECT_EQ(f->created, 1);
    EXPECT_TRUE(f->KeyPreview());
    EXPECT_EQ(f->BorderStyle(), bsSizeable);
    EXPECT_EQ(f->B_Sair->Caption(), QStringLiteral("&Sair"));
    EXPECT_EQ(f->B_Sair->Hint(), QStringLiteral("Fechar a tela"));

    // Checks inside the script prove nothing if it isn't run; this flag makes a modal run that
    // skipped it fail.
    bool ran = false;
    ui.modals.Expect<TF_TesteDialogo>([&](TF_TesteDialogo &d) {
        ran = true;
        // The global name follows the form: it holds the form's name while the dialog is up, and
        // must be empty once the form has been freed.
        EXPECT_EQ(NomeFormularioAtual, QStringLiteral("F_TesteDialogo"));
        Focus(d.Edit1);
        PressKey(d.Edit1, VK_RETURN);
        EXPECT_EQ(d.FocusedControl(), d.Memo1) << "Enter moves to the next control";
        Type(d.Memo1, QStringLiteral("a"));
        PressKey(d.Memo1, VK_RETURN);
        EXPECT_EQ(d.FocusedControl(), d.Memo1) << "a memo keeps the Enter";
        // Either sign of a line break is enough: a newline in the text or a second line in the
        // memo.
        EXPECT_TRUE(d.Memo1->Text().contains(QLatin1Char('\n')) || d.Memo1->Lines()->Count() == 2);
        PressKey(&d, VK_ESCAPE);   // Sair1's shortcut
    });
    // The script closes the dialog with Esc, which has to come back as mrCancel.
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_TRUE(ran);
    f->Free();
    EXPECT_TRUE(NomeFormularioAtual.isEmpty());
}

TEST(DialogBases, FilterBaseOkCancelAndEnter)
{
    Environment ui;
    auto *f = TComponent::Create<TF_TesteFiltro>(&ui.app());
    EXPECT_EQ(f->BorderStyle(), bsDialog);
    ui.modals.Expect<TF_TesteFiltro>([&](TF_TesteFiltro &d) {
        Focus(d.Edit1);
        PressKey(d.Edit1, VK_RETURN);
        EXPECT_EQ(d.FocusedControl(), d.Edit2);
        Click(d.B_OK);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // The same form is run a second time, so mrCancel also shows that the mrOk of the first run
    // was not left standing.
    ui.modals.Expect<TF_TesteFiltro>([&](TF_TesteFiltro &d) { Click(d.B_Cancela); });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    f->Free();
}

}   // namespace
