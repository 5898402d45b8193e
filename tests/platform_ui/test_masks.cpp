// Masked edits: what the user types, what the box shows and what is stored.
#include "form_fixture.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

using namespace ui::testing;

namespace {

// Drives masked edit controls through simulated focus and key presses, then compares the text on
// display with the value kept behind it. A table of cases covers a plain edit, a second test
// covers a date edit that can be null, and a fixture binds three controls to one database row. A
// typed value is checked after focus moves to another control, because leaving is what settles it.
// The bound tests follow it further, into the query's fields and, in one of them, through a save
// and reopen.
struct TypedCase {
    const char *mask;
    const char *keys;
    const char *shown;
    const char *stored;
};

TEST(MaskEdit, TypedKeysGiveShownTextAndStoredValue)
{
    Environment ui;
    ResetFormatSettings();
    auto *f = TComponent::Create<TForm>(&ui.app());
    f->resize(300, 120);
    auto *edit = new TMaskEdit(f, f);
    auto *other = new TEdit(f, f);
    other->SetTop(40);
    f->Show();
    // In these masks the middle part decides what is stored: with 1 the literals are kept, so
    // 17122026 is stored as 17/12/2026, and with 0 they are dropped, so 123.456.789-01 is stored
    // as 12345678901. Unfilled positions show as underscores but are not stored: 1712 shows
    // 17/12/____ and stores 17/12/. With nothing typed the stored text is empty, not a pair of
    // slashes.
    const TypedCase cases[] = {
        {"!99/99/9999;1;_", "17122026", "17/12/2026", "17/12/2026"},
        {"!99/99/9999;1;_", "1712", "17/12/____", "17/12/"},
        {"!99/99/9999;1;_", "", "__/__/____", ""},
        {"!90:00;1;_", "0830", "08:30", "08:30"},
        {"!90:00;1;_", "08x30", "08:30", "08:30"},          // a letter is refused
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01", "12345678901"},
        {"999.999.999-99;0;_", "123", "123.___.___-__", "123"},
        {"99.999.999/9999-99;0;_", "12345678000195", "12.345.678/0001-95", "12345678000195"},
        {">LL-0000;0;_", "abc1234", "AB-1234", "AB1234"},  // 'c' is not a digit: refused
    };
    for (const auto &c : cases) {
        edit->SetEditMask(QString::fromUtf8(c.mask));
        // The same edit serves every case, so the previous case's text is cleared and the caret
        // put back at 0 before typing.
        edit->SetText(QString());
        Focus(edit);
        edit->SetSelStart(0);
        Type(edit, QString::fromUtf8(c.keys));
        // Leaving the edit must come before the checks, so that they see the value after exit
        // handling.
        Focus(other);
        EXPECT_EQ(edit->EditText(), QString::fromUtf8(c.shown)) << c.mask << " / " << c.keys;
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.stored)) << c.mask << " / " << c.keys;
    }
    // Setting the stored value shows it through the mask.
    edit->SetEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    edit->SetText(QStringLiteral("12345678000195"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("12.345.678/0001-95"));
    f->Free();
}

TEST(MaskEdit, NullableDateEditReadsNullWhenEmptied)
{
    Environment ui;
    ResetFormatSettings();
    auto *f = TComponent::Create<TForm>(&ui.app());
    auto *date = new TDateEdit(f, f);
    f->Show();
    EXPECT_TRUE(date->IsNull());
    EXPECT_EQ(date->EditText(), QStringLiteral("__/__/____"));
    date->SetDate(QDate(2026, 12, 17));
    EXPECT_EQ(date->EditText(), QStringLiteral("17/12/2026"));
    EXPECT_EQ(date->Date(), QDate(2026, 12, 17));
    Focus(date);
    date->SelectAll();
    PressKey(date, VK_DELETE);
    EXPECT_TRUE(date->IsNull());
    EXPECT_EQ(date->Text(), QString());
    date->SetSelStart(0);
    // The eight digits fill the mask as 31/02/2026, so it is the calendar and not a blank position
    // that makes the value null.
    Type(date, QStringLiteral("31022026"));   // no such day
    EXPECT_TRUE(date->IsNull());
    f->Free();
}

class MaskedDbEdit : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        superExec("create table public.t_cliente (id numeric(10) primary key, cgc varchar(20),"
                  " entrega date, hora varchar(5));"
                  " grant all on public.t_cliente to public;"
                  " insert into public.t_cliente values (1, '12345678000195', date '2026-12-17', '08:30')");
        auto *upd = CriaFormComConsulta(QString(), 400, 200,
                                        QStringLiteral("select id, cgc, entrega, hora from t_cliente"));
        // The row is found by the id it had when read, through OLD_ID, while the other parameters
        // carry the edited values.
        upd->SetModifySQL({"update t_cliente set cgc = :CGC, entrega = :ENTREGA, hora = :HORA where id = :OLD_ID"});
        // With cached updates, Post keeps the change on the client until ApplyUpdates sends it
        // through the update object.
        query->SetCachedUpdates(true);
        query->SetUpdateObject(upd);
        auto *source = new TDataSource(form);
        source->SetDataSet(query);
        cgc = new TDBEdit(form, form);
        cgc->SetDataSource(source);
        cgc->SetDataField(QStringLiteral("CGC"));
        entrega = new TDBDateEdit(form, form);
        entrega->SetTop(30);
        entrega->SetDataSource(source);
        entrega->SetDataField(QStringLiteral("ENTREGA"));
        hora = new TDBEdit(form, form);
        hora->SetTop(60);
        // This mask sits on the control itself, whereas the one for CGC is set on the field and
        // reaches its control from there.
        hora->SetEditMask(QStringLiteral("!90:00;1;_"));
        hora->SetDataSource(source);
        hora->SetDataField(QStringLiteral("HORA"));
        query->Open();
        query->FieldByName("CGC")->SetEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
        form->Show();
    }

    // The controls are created with the form as owner, so the fixture holds plain pointers and
    // deletes none of them.
    TDBEdit *cgc = nullptr, *hora = nullptr;
    TDBDateEdit *entrega = nullptr;
};

TEST_F(MaskedDbEdit, FieldMaskShowsLiteralsAndStoresWhatTheMaskSays)
{
    // The field's mask reaches the control once the field is there (set after the open).
    query->Refresh();
    EXPECT_EQ(cgc->EditText(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(query->FieldByName("CGC")->DisplayText(), QStringLiteral("12.345.678/0001-95"));
    Focus(cgc);
    cgc->SelectAll();
    Type(cgc, QStringLiteral("98765432000110"));
    Focus(entrega);
    EXPECT_EQ(query->FieldByName("CGC")->AsString(), QStringLiteral("98765432000110"));

    EXPECT_EQ(entrega->EditText(), QStringLiteral("17/12/2026"));
    entrega->SelectAll();
    PressKey(entrega, VK_DELETE);
    // Moving the focus away makes the date edit write its emptied value to the field.
    Focus(hora);
    EXPECT_TRUE(query->FieldByName("ENTREGA")->IsNull());   // emptied: null, not an error
    EXPECT_EQ(ui->messages.Count(), 0);

    // An hour with a required position left blank is refused and keeps the old value.
    EXPECT_EQ(hora->EditText(), QStringLiteral("08:30"));
    hora->SelectAll();
    PressKey(hora, VK_DELETE);
    hora->SetSelStart(0);
    // Three digits give 09:3_, which leaves the last required position blank.
    Type(hora, QStringLiteral("093"));
    Focus(cgc);
    // The refused exit keeps the focus here, so the typing below can complete the same text.
    EXPECT_EQ(form->FocusedControl(), hora);
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(query->FieldByName("HORA")->AsString(), QStringLiteral("08:30"));
    // Position 4 is the blank one, counting the colon at 2, so a single 5 turns 09:3_ into 09:35.
    hora->SetSelStart(4);
    Type(hora, QStringLiteral("5"));
    Focus(cgc);
    EXPECT_EQ(query->FieldByName("HORA")->AsString(), QStringLiteral("09:35"));

    query->Post();
    query->ApplyUpdates();
    query->CommitUpdates();
    // Closing and reopening runs the select again, so the last checks read the stored row and not
    // the edit buffer.
    query->Close();
    query->Open();
    EXPECT_EQ(query->FieldByName("CGC")->AsString(), QStringLiteral("98765432000110"));
    EXPECT_TRUE(query->FieldByName("ENTREGA")->IsNull());
    EXPECT_EQ(query->FieldByName("HORA")->AsString(), QStringLiteral("09:35"));
}

// Unlike the hour, an incomplete date does not block leaving: 12/03/20__ becomes null in the field
// and no message appears.
TEST_F(MaskedDbEdit, DateTypedInPartReadsAsNoDate)
{
    Focus(entrega);
    entrega->SelectAll();
    PressKey(entrega, VK_DELETE);
    entrega->SetSelStart(0);
    Type(entrega, QStringLiteral("120320"));
    EXPECT_EQ(entrega->EditText(), QStringLiteral("12/03/20__"));
    EXPECT_FALSE(entrega->Date().isValid());
    Focus(hora);
    EXPECT_TRUE(query->FieldByName("ENTREGA")->IsNull());
    EXPECT_EQ(ui->messages.Count(), 0);
    // A whole date is kept.
    Focus(entrega);
    entrega->SetSelStart(0);
    Type(entrega, QStringLiteral("12032026"));
    EXPECT_EQ(entrega->Date(), QDate(2026, 3, 12));
    Focus(hora);
    EXPECT_EQ(query->FieldByName("ENTREGA")->AsDateTime().date(), QDate(2026, 3, 12));
}

}  // namespace
