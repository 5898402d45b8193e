// Forms, handlers, life cycle, modal screens, exceptions and the keyboard, driven headless as a
// user would through ui::testing.
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QStringList>

using namespace ui::testing;

namespace {

// A base screen in the style of the framework's bases: handlers are virtual, bound once.
class TF_Base : public TForm {
public:
    // Builds the controls first and binds the handlers last. The order of creation is part of what
    // the tests check: it gives the component list and, among the controls that take focus, the
    // tab order.
    explicit TF_Base(TComponent *owner) : TForm(owner)
    {
        SetCaption(QStringLiteral("Base"));
        resize(400, 300);
        ToolBar1 = new TToolBar(this);
        ToolBar1->SetName(QStringLiteral("ToolBar1"));
        ToolBar1->SetAlign(alTop);
        // The form is the owner and the tool bar the parent, so the button sits on the bar but is
        // still listed among the form's components.
        B_Sair = new TSpeedButton(this, ToolBar1);
        B_Sair->SetName(QStringLiteral("B_Sair"));
        B_Sair->SetCaption(QStringLiteral("&Sair"));
        Edit1 = new TEdit(this);
        Edit1->SetName(QStringLiteral("Edit1"));
        Edit1->SetBounds(8, 40, 120, 21);
        Edit2 = new TEdit(this);
        Edit2->SetName(QStringLiteral("Edit2"));
        Edit2->SetBounds(8, 70, 120, 21);
        Memo1 = new TMemo(this);
        Memo1->SetName(QStringLiteral("Memo1"));
        Memo1->SetBounds(8, 100, 200, 60);
        B_OK = new TButton(this);
        B_OK->SetName(QStringLiteral("B_OK"));
        B_OK->SetCaption(QStringLiteral("&OK"));
        // On a modal screen a click on this button asks to close with mrOk; the close query can
        // still refuse. Tests that need a plain button reset it to mrNone.
        B_OK->SetModalResult(mrOk);
        B_OK->SetBounds(8, 170, 75, 25);

        // A pointer to a virtual member calls the override of the actual object, so binding here
        // once is enough for descendants: TF_Child changes steps without binding anything itself.
        OnCreate = Handler(&TF_Base::FormCreate);
        OnShow = Handler(&TF_Base::FormShow);
        OnActivate = Handler(&TF_Base::FormActivate);
        OnClose = Handler(&TF_Base::FormClose);
        OnCloseQuery = Handler(&TF_Base::FormCloseQuery);
        OnDestroy = Handler(&TF_Base::FormDestroy);
        OnKeyPress = Handler(&TF_Base::FormKeyPress);
        B_Sair->OnClick = Handler(&TF_Base::B_SairClick);
        Edit1->OnExit = Handler(&TF_Base::Edit1Exit);
        // Lets the form see keys before the focused control does; FormKeyPress depends on it to
        // turn Enter into a move to the next control.
        SetKeyPreview(true);
    }

    virtual void FormCreate(TObject *) { log << QStringLiteral("Base.FormCreate"); }
    virtual void FormShow(TObject *) { log << QStringLiteral("Base.FormShow"); }
    virtual void FormActivate(TObject *) { log << QStringLiteral("Base.FormActivate"); }
    virtual void FormClose(TObject *, TCloseAction &Action)
    {
        log << QStringLiteral("Base.FormClose");
        // Taken from a member, so a modal script can change the outcome while the screen is open,
        // as the close query does with canClose.
        Action = closeAction;
    }
    virtual void FormCloseQuery(TObject *, bool &CanClose)
    {
        log << QStringLiteral("Base.FormCloseQuery");
        CanClose = canClose;
    }
    // Writes through a pointer because the form's own log goes away with the form. A test that
    // wants to read this entry afterwards points destroyLog at a list of its own.
    virtual void FormDestroy(TObject *) { (*destroyLog) << Name(); }
    virtual void FormKeyPress(TObject *, QChar &Key) { EnterAsTab(Key); }
    virtual void B_SairClick(TObject *) { Close(); }
    virtual void Edit1Exit(TObject *) { log << QStringLiteral("Base.Edit1Exit"); }

    TToolBar *ToolBar1;
    TSpeedButton *B_Sair;
    TEdit *Edit1;
    TEdit *Edit2;
    TMemo *Memo1;
    TButton *B_OK;
    QStringList log;
    TCloseAction closeAction = caHide;
    bool canClose = true;
    // A list set here has to outlive the form, since it is written to while the form is being
    // destroyed.
    QStringList *destroyLog = &log;
};

// A descendant: overrides some handlers, calls the inherited step where its steps need it.
class TF_Child : public TF_Base {
public:
    explicit TF_Child(TComponent *owner) : TF_Base(owner) {}
    void FormShow(TObject *Sender) override
    {
        log << QStringLiteral("Child.FormShow(before)");
        TF_Base::FormShow(Sender);
        log << QStringLiteral("Child.FormShow(after)");
    }
    // Does not call the base step, so "Base.Edit1Exit" must be absent from the log when Edit1 of a
    // TF_Child is left.
    void Edit1Exit(TObject *) override { log << QStringLiteral("Child.Edit1Exit"); }
};

class FormsTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so scripted modals, recorded messages and
    // queued file answers do not carry over from one test to the next.
    Environment ui;
};

TEST_F(FormsTest, ClassNamesAndComponentsInCreationOrder)
{
    auto *f = TComponent::Create<TF_Child>(&ui.app());
    EXPECT_EQ(f->ClassName(), QStringLiteral("TF_Child"));
    EXPECT_EQ(f->B_Sair->ClassName(), QStringLiteral("TSpeedButton"));
    EXPECT_EQ(f->Edit1->ClassName(), QStringLiteral("TEdit"));
    EXPECT_EQ(ClassNameOf<TMenuItem>(), QStringLiteral("TMenuItem"));
    QStringList names;
    for (int i = 0; i < f->ComponentCount(); ++i)
        names << f->Components(i)->Name();
    EXPECT_EQ(names, QStringList({"ToolBar1", "B_Sair", "Edit1", "Edit2", "Memo1", "B_OK"}));
    // Lookup ignores case, and a name that is not there gives a null pointer instead of an
    // exception.
    EXPECT_EQ(f->FindComponent(QStringLiteral("edit2")), f->Edit2);
    EXPECT_EQ(f->Find<TButton>(QStringLiteral("B_OK")), f->B_OK);
    EXPECT_EQ(f->FindComponent(QStringLiteral("nothing")), nullptr);
    auto *dup = new TEdit(f);
    // The clash is also found without regard to case: "EDIT1" collides with the existing "Edit1".
    EXPECT_THROW(dup->SetName(QStringLiteral("EDIT1")), EComponentError);
    // Freeing a control takes it out of its owner's list.
    f->Edit2->Free();
    // The member would otherwise keep pointing at the freed control.
    f->Edit2 = nullptr;
    EXPECT_EQ(f->FindComponent(QStringLiteral("Edit2")), nullptr);
    f->Free();
}

TEST_F(FormsTest, OverrideRebindAndDetachedHandlers)
{
    auto *f = TComponent::Create<TF_Child>(&ui.app());
    f->Show();
    // The override ran in place of the base and called it as the inherited step.
    EXPECT_EQ(f->log, QStringList({"Base.FormCreate", "Child.FormShow(before)", "Base.FormShow",
                                   "Child.FormShow(after)", "Base.FormActivate"}));
    // Showing the form filled the log; it is emptied so that the next comparison sees the focus
    // changes alone.
    f->log.clear();
    Focus(f->Edit1);
    Focus(f->Edit2);   // leaving Edit1 runs the descendant's exit handler only
    EXPECT_EQ(f->log, QStringList({"Child.Edit1Exit"}));

    // Rebound at run time: the new handler replaces the bound one.
    f->log.clear();
    f->Edit1->OnExit = [f](TObject *) { f->log << QStringLiteral("rebound"); };
    Focus(f->Edit1);
    Focus(f->Edit2);
    EXPECT_EQ(f->log, QStringList({"rebound"}));

    // Detached (parked) and re-attached, as the record editor does around a save.
    f->log.clear();
    // This copy keeps the handler alive while the control's own slot is null. Assigning it back
    // restores the same behaviour, as the last "rebound" shows.
    TNotifyEvent parked = f->Edit1->OnExit;
    f->Edit1->OnExit = nullptr;
    Focus(f->Edit1);
    Focus(f->Edit2);
    EXPECT_TRUE(f->log.isEmpty());
    f->Edit1->OnExit = parked;
    Focus(f->Edit1);
    Focus(f->Edit2);
    EXPECT_EQ(f->log, QStringList({"rebound"}));
    f->Free();
}

TEST_F(FormsTest, ModalScreenDrivenByScriptWithNestedModal)
{
    TF_Base *outer = nullptr;
    TModalResult innerResult = mrNone;
    // Scripts are registered before ShowModal, which does not return until the screen is closed;
    // the script runs inside that call. It is chosen by form class, so the outer screen is a
    // TF_Child and the nested one a TF_Base.
    ui.modals.Expect<TF_Child>([&](TF_Child &f) {
        EXPECT_TRUE(f.log.contains("Child.FormShow(after)"));
        EXPECT_TRUE(f.log.contains("Base.FormActivate"));
        EXPECT_EQ(ui.app().ActiveForm(), &f);
        Type(f.Edit1, QStringLiteral("abc"));
        // A nested modal screen opened from a handler of this one.
        f.B_Sair->OnClick = [&](TObject *) {
            auto *inner = TComponent::Create<TF_Base>(&f);
            // Blocks inside the click on B_Sair until the second script closes the inner screen.
            // Its result goes to a variable of the test, as the inner form is freed on the next
            // line.
            innerResult = inner->ShowModal();
            inner->Free();
        };
        Click(f.B_Sair);
        EXPECT_EQ(ui.app().ActiveForm(), &f);   // back to the outer screen
        // One activation comes from showing the screen and the second from getting the focus back
        // when the nested one closed.
        EXPECT_EQ(f.log.count("Base.FormActivate"), 2);
        Click(f.B_OK);
    });
    ui.modals.Expect<TF_Base>([&](TF_Base &f) {
        // The outer screen is still open underneath, so the level counts both.
        EXPECT_EQ(ui.app().ModalLevel(), 2);
        Type(f.Edit2, QStringLiteral("x"));
        f.Close();   // modal: Close means mrCancel
    });
    auto *f = TComponent::Create<TF_Child>(&ui.app());
    outer = f;
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrCancel);
    // The form can still be read after ShowModal because closeAction is caHide: closing hid it and
    // did not free it.
    EXPECT_EQ(f->Edit1->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(f->Visible());
    // The runs are listed in the order the screens opened, the outer one first, although the inner
    // one finished first.
    EXPECT_EQ(ui.modals.Runs(), QStringList({"TF_Child", "TF_Base"}));
    EXPECT_TRUE(f->log.contains("Base.FormCloseQuery"));
    EXPECT_TRUE(f->log.contains("Base.FormClose"));
    outer->Free();
}

TEST_F(FormsTest, CloseQueryAndCloseActionOfModalScreen)
{
    QStringList destroyed;
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    // The form will be gone when the destruction is checked, so its entry goes to a list owned by
    // the test.
    f->destroyLog = &destroyed;
    f->SetName(QStringLiteral("F_Teste"));
    TF_Base *global = nullptr;
    // Registers the address of the variable, not its value, which is why it can be assigned
    // afterwards. The form sets it to null when it is destroyed.
    f->ClearOnDestroy(&global);
    global = f;
    ui.modals.Expect<TF_Base>([&](TF_Base &s) {
        s.canClose = false;
        Click(s.B_OK);
        EXPECT_FALSE(s.ModalClosed());        // the close query refused
        // The refused click must also put the result back to mrNone; the screen stays open and the
        // next click starts afresh.
        EXPECT_EQ(s.ModalResult(), mrNone);
        s.canClose = true;
        // From here the close query agrees and the close action asks for the form to be released,
        // so the second click both ends the modal screen and schedules the destruction.
        s.closeAction = caFree;
        Click(s.B_OK);
        EXPECT_TRUE(s.ModalClosed());
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // caFree releases: the form goes once the current event is over, not during it.
    EXPECT_TRUE(destroyed.isEmpty());
    EXPECT_EQ(global, f);
    f->Release();   // a second release is harmless
    // The pending release is carried out here, so f must not be used from this point on. That is
    // also why this test has no final Free. Two releases still leave a single entry in the list.
    Idle();
    EXPECT_EQ(destroyed, QStringList({"F_Teste"}));
    EXPECT_EQ(global, nullptr);
}

TEST_F(FormsTest, ModalScreenWithoutScriptFailsTheTest)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    TModalResult result = mrNone;
    // The macro demands exactly one non-fatal failure containing the text, so the missing script
    // is reported without failing this test. ShowModal comes back with mrCancel instead of waiting
    // for a user who is not there.
    EXPECT_NONFATAL_FAILURE(result = f->ShowModal(), "shown without a script");
    EXPECT_EQ(result, mrCancel);
    f->Free();
}

TEST_F(FormsTest, ValidationAbortAndOtherExceptionsReachTheHandlerOnce)
{
    int handled = 0;
    QString lastError;
    // Counts the calls, so the test can tell an exception reported once from one reported at each
    // handler it passes through.
    ui.app().OnException = [&](TObject *, const Exception &e) {
        ++handled;
        lastError = e.Message;
    };
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    f->Show();
    bool afterAbort = false;
    f->B_OK->OnClick = [&](TObject *) {
        MessageDlg(QStringLiteral("Informe o cliente!"), mtWarning, mbOK);
        // Abort throws a silent exception: the rest of the handler is skipped, yet OnException is
        // not called and no second message appears. The only message is the one the handler showed
        // itself.
        Abort();
        afterAbort = true;
    };
    Click(f->B_OK);
    EXPECT_FALSE(afterAbort);
    // An ASSERT, because the lines below read the last message and need one to exist.
    ASSERT_EQ(ui.messages.Count(), 1);
    EXPECT_EQ(ui.messages.Last().Text, QStringLiteral("Informe o cliente!"));
    EXPECT_EQ(ui.messages.Last().Type, mtWarning);
    EXPECT_EQ(ui.messages.Last().Caption, QStringLiteral("Aviso"));
    EXPECT_EQ(handled, 0);

    // A failure inside a handler called from another handler reaches the handler once.
    f->B_Sair->OnClick = [&](TObject *) { throw EDatabaseError(QStringLiteral("ORA-20001: falhou")); };
    // The exception starts in B_Sair's handler and passes through this one. It has to travel to
    // the outermost event before being reported; handling it at both levels would give a count of
    // 2.
    f->B_OK->OnClick = [&](TObject *) { f->B_Sair->Click(); };
    Click(f->B_OK);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(lastError, QStringLiteral("ORA-20001: falhou"));
    // Without a handler the standard error message shows the text (with its full stop).
    ui.app().OnException = nullptr;
    // The validation message from the first part is still recorded; without this the count below
    // would not be 1.
    ui.messages.Clear();
    // A standard exception, not one of the framework's own, has to reach the user as well: "disk
    // full" is shown as "disk full." with the error type.
    f->B_OK->OnClick = [](TObject *) { throw std::runtime_error("disk full"); };
    Click(f->B_OK);
    ASSERT_EQ(ui.messages.Count(), 1);
    EXPECT_EQ(ui.messages.Last().Type, mtError);
    EXPECT_EQ(ui.messages.Last().Text, QStringLiteral("disk full."));
    f->Free();
}

TEST_F(FormsTest, EnterMovesToNextControlAndMemoKeepsIt)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    f->Show();
    EXPECT_EQ(f->FocusedControl(), f->Edit1);   // first control in tab order on show
    // The key goes through the form's key preview to FormKeyPress, where EnterAsTab moves the
    // focus on.
    PressKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(f->FocusedControl(), f->Edit2);
    PressKey(f->Edit2, VK_RETURN);
    EXPECT_EQ(f->FocusedControl(), f->Memo1);
    Type(f->Memo1, QStringLiteral("a"));
    PressKey(f->Memo1, VK_RETURN);
    Type(f->Memo1, QStringLiteral("b"));
    EXPECT_EQ(f->FocusedControl(), f->Memo1);
    // Enter typed in the memo is stored as a carriage return and line feed, so "a", Enter, "b"
    // reads as one text with a break and counts as two lines.
    EXPECT_EQ(f->Memo1->Text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(f->Memo1->Lines()->Count(), 2);
    // Tab and Shift+Tab follow the tab order; TabOrder reorders it.
    PressKey(f->Memo1, VK_TAB);
    // Tab leaves the memo instead of being typed into it, unlike Enter just before.
    EXPECT_EQ(f->FocusedControl(), f->B_OK);
    PressKey(f->B_OK, VK_TAB);
    // The speed button on the tool bar takes no focus, so the order goes from B_OK straight to the
    // first edit.
    EXPECT_EQ(f->FocusedControl(), f->Edit1);   // wraps
    PressKey(f->Edit1, VK_TAB, ssShift);
    EXPECT_EQ(f->FocusedControl(), f->B_OK);
    // Puts Edit2 ahead of Edit1, so the wrap from B_OK now lands on Edit2.
    f->Edit2->SetTabOrder(0);
    Focus(f->B_OK);
    PressKey(f->B_OK, VK_TAB);
    EXPECT_EQ(f->FocusedControl(), f->Edit2);
    // Hidden and disabled controls are skipped.
    f->Edit1->SetEnabled(false);
    // Edit1 now follows Edit2 but is disabled, so the move goes one further, to the memo.
    PressKey(f->Edit2, VK_RETURN);
    EXPECT_EQ(f->FocusedControl(), f->Memo1);
    f->Free();
}

TEST_F(FormsTest, KeyPreviewShortcutsAndTyping)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    QStringList keys;
    f->OnKeyDown = [&](TObject *, int &Key, TShiftState) { keys << QStringLiteral("form down %1").arg(Key); };
    f->Edit1->OnKeyDown = [&](TObject *, int &Key, TShiftState) {
        keys << QStringLiteral("edit down %1").arg(Key);
    };
    // The character arrives by reference, so the handler decides what is typed. For "1x.5" the 1
    // passes, the x is dropped, the point becomes a comma and the 5 passes, giving "1,5".
    f->Edit1->OnKeyPress = [&](TObject *, QChar &Key) {
        keys << QStringLiteral("edit press %1").arg(Key);
        if (Key == QLatin1Char('x'))
            Key = QChar();   // refused
        if (Key == QLatin1Char('.'))
            Key = QLatin1Char(',');   // replaced
    };
    auto *menu = new TPopupMenu(f);
    int saves = 0;
    TMenuItem *grava = menu->AddItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QStringLiteral("Ctrl+S"));
    grava->OnClick = [&](TObject *) { ++saves; };
    TMenuItem *novo = menu->AddItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    // A disabled item must not swallow its shortcut: Ins has to go on to the form and the edit.
    novo->SetEnabled(false);
    f->SetPopupMenu(menu);
    f->Show();

    Type(f->Edit1, QStringLiteral("1x.5"));
    EXPECT_EQ(f->Edit1->Text(), QStringLiteral("1,5"));
    // 49 is the code of the key "1". The form's key down comes first thanks to key preview, then
    // the edit's key down, and the character event comes last.
    EXPECT_EQ(keys.first(), QStringLiteral("form down 49"));
    EXPECT_EQ(keys[1], QStringLiteral("edit down 49"));
    EXPECT_EQ(keys[2], QStringLiteral("edit press 1"));

    keys.clear();
    PressKey(f->Edit1, 'S', ssCtrl);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(keys.isEmpty());   // the shortcut took the key before KeyDown
    PressKey(f->Edit1, VK_INSERT);
    EXPECT_EQ(keys, QStringList({"form down 45", "edit down 45"}));   // disabled item: key goes on
    EXPECT_EQ(grava->ClassName(), QStringLiteral("TMenuItem"));
    f->Free();
}

// An edit whose own handler acts on Enter gets it before a pop-up menu's Enter item; a key the
// handler leaves, or Enter in an edit without a handler, still reaches the menu.
TEST_F(FormsTest, EnterReachesAnEditThatHandlesItBeforeTheMenus)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    auto *menu = new TPopupMenu(f);
    int confirmacoes = 0, buscas = 0;
    // AddItem returns the new item, so its handler can be set in the same statement.
    menu->AddItem(QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Return"))->OnClick =
        [&](TObject *) { ++confirmacoes; };
    f->SetPopupMenu(menu);
    // Captured by reference, so changing it between key presses switches the edit between taking
    // Enter and passing it on.
    bool consome = true;
    // Setting Key to 0 marks the key as used, which keeps it from the menu. The search is counted
    // in both cases, so the test can see that the edit was asked first.
    f->Edit1->OnKeyDown = [&](TObject *, int &Key, TShiftState) {
        if (Key == VK_RETURN) {
            ++buscas;
            if (consome)
                Key = 0;
        }
    };
    f->Show();

    PressKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(confirmacoes, 0);
    consome = false;
    // Now the handler runs but leaves the key as it is, so both counters go up.
    PressKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(confirmacoes, 1);
    // This edit has no key handler, so Enter goes to the menu item and the search count is not
    // touched.
    PressKey(f->Edit2, VK_RETURN);
    EXPECT_EQ(confirmacoes, 2);
    f->Free();
}

TEST_F(FormsTest, ExitThatPutsFocusBackKeepsItAndStopsTheClick)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    int clicks = 0;
    // Leaves the button with its click handler alone, without the request to close that mrOk would
    // add.
    f->B_OK->SetModalResult(mrNone);
    f->B_OK->OnClick = [&](TObject *) { ++clicks; };
    f->Edit1->OnExit = [&](TObject *) {
        if (f->Edit1->Text().isEmpty()) {
            MessageDlg(QStringLiteral("Campo obrigatório"), mtInformation, mbOK);
            // The focus goes back before Abort, because nothing after Abort is run.
            f->Edit1->SetFocus();
            Abort();
        }
    };
    f->Show();
    // The click first moves the focus away from Edit1, which runs the exit handler. Its Abort ends
    // the whole action, so the button's own handler does not run.
    Click(f->B_OK);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(f->FocusedControl(), f->Edit1);
    // A single message shows that taking the focus back inside the exit handler does not set off
    // the handler again.
    EXPECT_EQ(ui.messages.Texts(), QStringList({"Campo obrigatório"}));
    Type(f->Edit1, QStringLiteral("ok"));
    Click(f->B_OK);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f->FocusedControl(), f->B_OK);
    // A speed button takes no focus: clicking it runs no exit step.
    f->Edit1->SetText(QString());
    // The field is blank again, so its exit handler would show the message if it ran; the zero
    // count below relies on that.
    Focus(f->Edit1);
    int sair = 0;
    f->B_Sair->OnClick = [&](TObject *) { ++sair; };
    ui.messages.Clear();
    Click(f->B_Sair);
    EXPECT_EQ(sair, 1);
    EXPECT_EQ(ui.messages.Count(), 0);
    f->Free();
}

TEST_F(FormsTest, QuestionsAreAnsweredByScriptAndUnscriptedOnesFail)
{
    // The answer is queued before the question is asked and belongs to a question whose text
    // contains "gravar".
    ui.messages.Answer(mrNo, QStringLiteral("gravar"));
    EXPECT_EQ(MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                         mtConfirmation, mbYesNoCancel),
              mrNo);
    EXPECT_EQ(ui.messages.Last().Buttons, TMsgDlgButtons(mbYesNoCancel));
    EXPECT_EQ(ui.messages.Last().Caption, QStringLiteral("Confirmação"));
    // A box with just an OK button leaves nothing to choose, so it needs no scripted answer and
    // returns IDOK. The icon flag decides the recorded type, and the caption is the one passed in.
    EXPECT_EQ(MessageBox(QStringLiteral("Categoria não cadastrada!"), QStringLiteral("Atenção"),
                         MB_OK | MB_ICONWARNING),
              IDOK);
    EXPECT_EQ(ui.messages.Last().Kind, TMessageKind::MessageBox);
    EXPECT_EQ(ui.messages.Last().Type, mtWarning);
    EXPECT_EQ(ui.messages.Last().Caption, QStringLiteral("Atenção"));
    TModalResult r = mrNone;
    // A question nobody scripted counts as a test failure and is answered with mrNo, so the
    // calling code still gets a valid result.
    EXPECT_NONFATAL_FAILURE(r = MessageDlg(QStringLiteral("Excluir?"), mtConfirmation, mbYesNo),
                            "Unscripted question");
    EXPECT_EQ(r, mrNo);
    Beep();
    EXPECT_EQ(ui.messages.Beeps(), 1);
}

TEST_F(FormsTest, CheckBoxRadioComboAndPageControlEvents)
{
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    auto *cb = new TCheckBox(f);
    cb->SetName(QStringLiteral("cbTodas"));
    cb->SetBounds(220, 40, 100, 17);
    int cbClicks = 0;
    cb->OnClick = [&](TObject *) { ++cbClicks; };
    cb->SetChecked(true);   // from code: the click handler runs, as the preferences load relies on
    EXPECT_EQ(cbClicks, 1);
    // The box is already checked, so nothing changes and the handler is not run a second time.
    cb->SetChecked(true);
    EXPECT_EQ(cbClicks, 1);
    auto *rg = new TRadioGroup(f);
    rg->SetName(QStringLiteral("rgTipo"));
    rg->SetBounds(220, 60, 150, 80);
    rg->Items()->Add(QStringLiteral("Unidade"));
    rg->Items()->Add(QStringLiteral("Quilos"));
    int rgClicks = 0;
    rg->OnClick = [&](TObject *) { ++rgClicks; };
    auto *combo = new TComboBox(f);
    combo->SetName(QStringLiteral("ComboCampo"));
    combo->SetStyle(csDropDownList);
    combo->SetBounds(220, 150, 150, 21);
    combo->Items()->Add(QStringLiteral("Número Pedido"));
    combo->Items()->Add(QStringLiteral("Cliente"));
    // Adding items selects none of them.
    EXPECT_EQ(combo->ItemIndex(), -1);
    QStringList comboEvents;
    combo->OnChange = [&](TObject *) { comboEvents << QStringLiteral("change"); };
    combo->OnCloseUp = [&](TObject *) { comboEvents << QStringLiteral("closeup"); };
    combo->SetItemIndex(0);   // from code: no handler
    EXPECT_TRUE(comboEvents.isEmpty());
    f->Show();

    // A user's click toggles the box, here from checked to unchecked, and runs the handler once
    // more.
    Click(cb);
    EXPECT_FALSE(cb->Checked());
    EXPECT_EQ(cbClicks, 2);
    SelectItem(rg, 1);
    EXPECT_EQ(rg->ItemIndex(), 1);
    EXPECT_EQ(rgClicks, 1);
    // For a radio group a change from code runs the click handler too, unlike the combo box, whose
    // handlers stay quiet when the index is set from code.
    rg->SetItemIndex(0);
    EXPECT_EQ(rgClicks, 2);
    SelectItem(combo, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Cliente"));
    // Picking an item as a user reports the change first and the closing of the list second;
    // handlers that read the new text in OnCloseUp depend on that order.
    EXPECT_EQ(comboEvents, QStringList({"change", "closeup"}));

    auto *pages = new TPageControl(f);
    pages->SetBounds(0, 200, 300, 100);
    auto *tab1 = new TTabSheet(f, pages);
    tab1->SetCaption(QStringLiteral("Geral"));
    auto *tab2 = new TTabSheet(f, pages);
    tab2->SetCaption(QStringLiteral("Frete"));
    auto *inTab2 = new TEdit(f, tab2);
    // The first sheet added becomes the active one without being selected, and a control on the
    // other sheet cannot take the focus until its page is shown.
    EXPECT_EQ(pages->ActivePage(), tab1);
    EXPECT_FALSE(inTab2->CanFocus());
    bool allow = false;
    int changes = 0;
    // AllowChange is a reference, so the handler can veto the move. With allow false the page
    // stays on tab1 and OnChange is not run; that is why changes is 1 and not 2 after the second
    // attempt.
    pages->OnChanging = [&](TObject *, bool &AllowChange) { AllowChange = allow; };
    pages->OnChange = [&](TObject *) { ++changes; };
    SelectPage(pages, tab2);
    EXPECT_EQ(pages->ActivePage(), tab1);
    allow = true;
    SelectPage(pages, tab2);
    EXPECT_EQ(pages->ActivePage(), tab2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(inTab2->CanFocus());
    pages->SetActivePageIndex(0);   // from code: no handler
    EXPECT_EQ(changes, 1);
    tab2->SetTabVisible(false);
    EXPECT_FALSE(tab2->TabVisible());
    f->Free();
}

TEST_F(FormsTest, TimerTicksWithTheTestClock)
{
    // Time moves only through Advance, so the 45 second interval is tested without waiting.
    FakeClock clock;
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    auto *timer = new TTimer(f);
    timer->SetInterval(45000);
    int ticks = 0;
    timer->OnTimer = [&](TObject *) { ++ticks; };
    timer->SetEnabled(false);
    // Switching the timer off and on starts a full interval: no tick after 44999 ms, one tick 1 ms
    // later.
    timer->SetEnabled(true);
    clock.Advance(44999);
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    EXPECT_EQ(ticks, 1);
    // One step over two intervals gives both ticks, 90000 / 45000 = 2, instead of merging them
    // into one.
    clock.Advance(90000);
    EXPECT_EQ(ticks, 3);
    timer->SetEnabled(false);
    clock.Advance(90000);
    EXPECT_EQ(ticks, 3);
    // The clock also drives Now(): 44999 + 1 + 90000 + 90000 = 225000 ms, so 10:00:00 becomes
    // 10:03:45. The last step counts although the timer was off.
    EXPECT_EQ(Now(), QDateTime(QDate(2024, 1, 15), QTime(10, 0)).addMSecs(225000));
    f->Free();
}

TEST_F(FormsTest, HourglassRestoredOnFailureClipboardAndSaveDialog)
{
    EXPECT_EQ(ScreenCursor(), crDefault);
    try {
        // The cursor is restored by this object's destructor, so leaving the block by an exception
        // restores it as well.
        THourGlass wait;
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        throw EDatabaseError(QStringLiteral("falha"));
    } catch (const EDatabaseError &) {
    }
    EXPECT_EQ(ScreenCursor(), crDefault);

    SetClipboardText(QStringLiteral("****** Mensagem Exibida ******\r\ntexto"));
    EXPECT_EQ(ClipboardText(), QStringLiteral("****** Mensagem Exibida ******\r\ntexto"));

    TSaveDialog dialog(nullptr);
    dialog.Title = QStringLiteral("Exportar dados do grid");
    dialog.Filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    // The value is taken literally: the chosen name has no extension, so "planilha" becomes
    // "planilha.Null".
    dialog.DefaultExt = QStringLiteral("Null");
    // Answers are used in the order they are queued: the first Execute gets the file name, the
    // second is the cancelled one.
    ui.files.Answer(QStringLiteral("/tmp/planilha"));
    ui.files.Answer(QString());
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/planilha.Null"));
    EXPECT_FALSE(dialog.Execute());   // cancelled
    EXPECT_EQ(ui.files.Requests().front().Title, QStringLiteral("Exportar dados do grid"));
    // The closing slash lets callers append a file name directly.
    EXPECT_TRUE(ui.app().TempDirectory().endsWith(QLatin1Char('/')));
}

TEST_F(FormsTest, TranslationsFollowTheDispatcher)
{
    TsiLangDispatcher dispatcher;
    TsiLangDispatcher::SetDefault(&dispatcher);
    auto *f = TComponent::Create<TF_Base>(&ui.app());
    TsiLang siLang;
    siLang.AddText(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                   QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    siLang.AddText(QStringLiteral("IDS_1"), QStringLiteral("Listagem "), QString(), QString());
    // Bound texts are applied again at each language change, in the order Portuguese, Spanish,
    // English for languages 1, 2 and 3. The lambda keeps a plain pointer to the form, so the
    // language must not change once the form has been freed.
    siLang.Bind([f](const QString &t) { f->SetCaption(t); }, QStringLiteral("Pedidos"),
                QStringLiteral("Pedidos de venta"), QStringLiteral("Orders"));
    EXPECT_EQ(siLang.GetTextOrDefault(QStringLiteral("IDS_0")), QStringLiteral("Deseja excluir registro?"));
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(siLang.GetTextOrDefault(QStringLiteral("IDS_0")), QStringLiteral("Do you delete record?"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Orders"));
    EXPECT_EQ(siLang.GetTextOrDefault(QStringLiteral("IDS_1")), QStringLiteral("Listagem "));   // falls back
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(f->Caption(), QStringLiteral("Pedidos de venta"));
    dispatcher.SetActiveLanguage(7);   // out of range: Portuguese
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(f->Caption(), QStringLiteral("Pedidos"));
    // An identifier that was never added comes back as it is, so a missing text shows up on screen
    // by its key.
    EXPECT_EQ(siLang.GetTextOrDefault(QStringLiteral("IDS_9")), QStringLiteral("IDS_9"));
    f->Free();
    // The dispatcher is a local variable; leaving it as the default would give later tests a
    // pointer to a destroyed object.
    TsiLangDispatcher::SetDefault(nullptr);
}

}  // namespace

namespace {

TEST(ToolBarLayout, ButtonsAreAsWideAsTheirCaptions)
{
    Environment ui;
    auto *f = TComponent::Create<TForm>(&ui.app());
    f->resize(600, 100);
    auto *bar = new TToolBar(f, f);
    bar->SetAlign(alTop);
    // The "&" marks the access key and is not drawn, so it is removed below before the text is
    // measured.
    QStringList captions = {"&Novo", "Selecionar Todos", "Desmarcar Todos", "Inverter Seleção"};
    std::vector<TToolButton *> buttons;
    for (const QString &c : captions) {
        auto *b = new TToolButton(f, bar);
        b->SetCaption(c);
        buttons.push_back(b);
    }
    f->Show();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QRect r = buttons[i]->Widget()->geometry();
        QString text = captions[int(i)];
        text.remove(QLatin1Char('&'));
        EXPECT_GE(r.width(), buttons[i]->Widget()->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        // The bar's button width is a lower limit: a short caption such as "Novo" does not make a
        // narrower button.
        EXPECT_GE(r.width(), bar->ButtonWidth());
        if (i > 0) {
            // QRect::right() is left + width - 1, the last pixel inside the button, so the next
            // one may start at right() + 1 at the earliest.
            EXPECT_GE(r.left(), buttons[i - 1]->Widget()->geometry().right() + 1) << "no overlap";
        }
    }
    // A caption changed at run time widens its button and moves the next ones.
    const int before = buttons[3]->Widget()->geometry().left();
    // The position is read straight after this call with no Idle between, so the bar has to be
    // laid out again by the time SetCaption returns.
    buttons[2]->SetCaption(QStringLiteral("Desmarcar Todos os Pedidos da Lista"));
    EXPECT_GT(buttons[3]->Widget()->geometry().left(), before);
    f->Free();
}

}  // namespace

namespace {

TEST(SwitchAndSplitter, SwitchRunsItsEventAndSplitterResizesItsNeighbour)
{
    Environment ui;
    auto *f = TComponent::Create<TForm>(&ui.app());
    f->resize(500, 300);
    auto *left = new TPanel(f, f);
    left->SetAlign(alLeft);
    left->SetWidth(150);
    // Created right after the left panel and before the remaining one; it takes the left panel as
    // the neighbour it resizes, as the check on Target() shows.
    auto *splitter = new TSplitter(f, f);
    splitter->SetMinSize(60);
    auto *rest = new TPanel(f, f);
    rest->SetAlign(alClient);
    auto *liga = new TToggleSwitch(f, rest);
    liga->SetCaption(QStringLiteral("Atualização automática"));
    QStringList changes;
    liga->OnChange = [&](TObject *) { changes << (liga->Checked() ? "on" : "off"); };
    f->Show();

    // Two clicks give on and off, the first SetChecked gives on again, and the repeated one
    // changes nothing, so three events are recorded for four actions.
    Click(liga);
    Click(liga);
    liga->SetChecked(true);
    liga->SetChecked(true);   // no change, no event
    EXPECT_EQ(changes, (QStringList{"on", "off", "on"}));

    EXPECT_EQ(splitter->Target(), left);
    const int restLeft = rest->Left();
    // A drag is given as a distance: 150 + 40 = 190. The client-aligned panel fills what is left,
    // so its left edge moves by the same 40.
    splitter->UserDrag(40);
    EXPECT_EQ(left->Width(), 190);
    EXPECT_EQ(rest->Left(), restLeft + 40);
    // 190 - 500 would be negative; the width stops at the minimum of 60 set above.
    splitter->UserDrag(-500);
    EXPECT_EQ(left->Width(), 60);   // never below its minimum
    f->Free();
}

}  // namespace
