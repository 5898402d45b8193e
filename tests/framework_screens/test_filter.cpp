// The criteria filter through the browse screen's Filtro: rows typed in the dialog, the WHERE
// part it writes, bound values, its errors, and the criteria the screen remembers.
#include "screens_fixture.h"

#include <SqlClausulas.h>
#include <U_FiltroGlobal2.h>

#include "support/hostile_input.h"

using namespace ui::testing;

namespace {

// Reads CODIGO from each row in dataset order, so comparing the result checks the sort as well as
// the set of rows. Reading moves the cursor, hence the return to the first row at the end. On an
// empty dataset Eof holds right after First and the list comes back empty.
QStringList codes(TDataSet *ds)
{
    QStringList values;
    ds->First();
    while (!ds->Eof()) {
        values << ds->FieldByName("CODIGO")->AsString();
        ds->Next();
    }
    ds->First();
    return values;
}

// One criteria row as typed in the dialog. The first three texts must be entries of the combo
// lists, because filtra finds them with IndexOf. An empty valor1 or valor2 means nothing is typed
// into that edit. ENTRE takes both values, while DENTRO takes its whole list in valor1.
struct Linha {
    QString conector, campo, operador, valor1, valor2;
};

// Gives each test a freshly created list screen, already shown. The dialog is modal, so the tests
// register a handler with Expect first and then click Filtro; the handler plays the user and must
// end the dialog itself.
class Filter : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        lista = TComponent::Create<TF_TesteLista>(&ui->app());
        // LIMITE belongs to the screen's own statement, which keeps codes below it: 3 would leave
        // codes 1 and 2, 1000 lets all five rows in.
        lista->MainTable->ParamByName("LIMITE")->SetAsInteger(1000);
        lista->Show();
        Idle();
    }
    void TearDown() override
    {
        // The screen goes first, while the application that owns it is still there; the base
        // fixture is torn down last, the reverse of SetUp.
        lista->Free();
        ScreensTest::TearDown();
    }
    // Types the rows into the dialog as a user does (insert button, combos, edits) and ends
    // it with OK; checks first that the dialog came up with the rows given in `before`.
    void filtra(const std::vector<Linha> &linhas, int before = 0)
    {
        // The rows are captured by value, so the handler holds its own copy whenever it is run.
        ui->modals.Expect<TF_FiltroGlobal2>([this, linhas, before](TF_FiltroGlobal2 &d) {
            EXPECT_EQ(d.Caption(), "Filtro");
            EXPECT_EQ(d.Q_Criterio->RecordCount(), before);
            for (const Linha &l : linhas) {
                Click(d.B_Insere);
                // A new row starts as E, CODIGO, IGUAL whatever the row before it held. These
                // checks come before the combos are touched, as they would mean nothing
                // afterwards.
                EXPECT_EQ(d.Q_Criterio->FieldByName("CONECTOR")->AsString(), "E");
                EXPECT_EQ(d.Q_Criterio->FieldByName("OPERADOR")->AsString(), "IGUAL");
                EXPECT_EQ(d.Q_Criterio->FieldByName("CAMPO")->AsString(), "CODIGO");
                SelectItem(d.DBComboBox3, d.DBComboBox3->Items()->IndexOf(l.conector));
                SelectItem(d.DBComboBox1, d.DBComboBox1->Items()->IndexOf(l.campo));
                SelectItem(d.DBComboBox2, d.DBComboBox2->Items()->IndexOf(l.operador));
                // Values are typed after the operator is chosen, because choosing an operator can
                // clear and lock the value edits.
                if (!l.valor1.isEmpty())
                    Type(d.DBEdit1, l.valor1);
                if (!l.valor2.isEmpty())
                    Type(d.DBEdit2, l.valor2);
            }
            if (linhas.size() > 1)
                SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "filter_dialog");
            Click(d.B_OK);
        });
        // By the time this returns the handler has pressed OK and the criteria are applied or
        // refused, so callers check the screen straight away.
        Click(lista->B_Filtro);
    }
    TF_TesteLista *lista = nullptr;
};

TEST_F(Filter, EqualOrContainingListsTheRightRows)
{
    // ALCATRA is the name of code 4 and PAULO is part of the city of codes 1 and 3; joined by OU
    // they give 1, 3 and 4.
    filtra({{"E", "NOME", "IGUAL", "ALCATRA", ""}, {"OU", "CIDADE", "CONTENDO", "PAULO", ""}});
    EXPECT_EQ(codes(lista->MainTable), QStringList({"1", "3", "4"}));
    const QStringList sql = lista->MainTable->SQL();
    // The list's contains matches whole lines, so the two leading spaces count. The first
    // condition drops its connector, the second begins with OR, and the parameters are numbered
    // from 1.
    EXPECT_TRUE(sql.contains("  \"nome\" = :CRITERIO_FILTRO_1")) << sql.join("\n").toStdString();
    EXPECT_TRUE(sql.contains("OR  \"cidade\" LIKE :CRITERIO_FILTRO_2"));
    EXPECT_EQ(sql.last(), "ORDER BY CODIGO") << "the ORDER BY part stays";
    // The filter replaces the statement's text, and the value bound to the screen's own parameter
    // has to survive that.
    EXPECT_EQ(lista->MainTable->ParamByName("LIMITE")->AsInteger(), 1000);
    EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
    // The screen remembers the rows.
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 2);
}

TEST_F(Filter, BetweenDatesAndTheQuerysOwnParameters)
{
    lista->MainTable->Close();
    // The new value reaches the rows only when the query is opened again, hence the Close and Open
    // around it.
    lista->MainTable->ParamByName("LIMITE")->SetAsInteger(3);   // codes 1 and 2 only
    lista->MainTable->Open();
    filtra({{"E", "DATA", "ENTRE", "01/01/2024", "31/01/2024"}});
    // The upper bound is the start of 31/01, midnight, so a row at 23:00 that day lies after it.
    // LIMITE has already left out codes 3 to 5.
    EXPECT_EQ(codes(lista->MainTable), QStringList({"1"})) << "2 is at 23:00 on the 31st";
    EXPECT_EQ(lista->MainTable->ParamByName("LIMITE")->AsInteger(), 3);

    // Filtering again replaces the conditions; the remembered row comes back first.
    lista->MainTable->Close();
    lista->MainTable->ParamByName("LIMITE")->SetAsInteger(1000);
    lista->MainTable->Open();
    // The 1 is the ENTRE row from the first filter. The new row is added to it, so two rows are
    // remembered afterwards.
    filtra({{"E", "DATA", "MAIOR IGUAL", "01/02/2024", ""}}, 1);
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 2);
    // ENTRE 01/01..31/01 AND >= 01/02: nothing matches both.
    EXPECT_EQ(codes(lista->MainTable), QStringList());
    // Counts the lines carrying the builder's marker. Two would mean the second filter had stacked
    // its conditions on the first instead of replacing them.
    int conditions = 0;
    for (const QString &l : lista->MainTable->SQL())
        conditions += l.contains(SqlClausulas::MarcaWhere) ? 1 : 0;
    EXPECT_EQ(conditions, 1);
}

TEST_F(Filter, BadNumberAndBadDateLeaveSqlAndRowsUnchanged)
{
    // Taken before any filter, so the later comparisons show that a refused filter leaves the text
    // exactly as it was, not merely equivalent.
    const QStringList sqlBefore = lista->MainTable->SQL();
    filtra({{"E", "VALOR", "MAIOR", "abc", ""}});
    EXPECT_EQ(ui->messages.Texts(), QStringList({"Erro no Critério de Seleção!"}));
    EXPECT_EQ(ui->messages.Last().Type, mtError);
    EXPECT_EQ(lista->MainTable->SQL(), sqlBefore);
    EXPECT_EQ(lista->MainTable->RecordCount(), 5);
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 0) << "not remembered";

    ui->messages.Clear();
    // The date has the right shape but names a day February does not have. Calling filtra with its
    // default of 0 rows also checks that the refused "abc" row does not come back.
    filtra({{"E", "DATA", "IGUAL", "31/02/2024", ""}});
    EXPECT_EQ(ui->messages.Texts(),
              QStringList({"Data Inválida!\n\rFormato válido : DD/MM/AAAA"}));
    EXPECT_EQ(lista->MainTable->SQL(), sqlBefore);
    EXPECT_EQ(lista->MainTable->RecordCount(), 5);

    // Text with quotes and SQL is a value.
    ui->messages.Clear();
    // Code 5 is O'BRIEN. The second value, bound, equals no name; written into the text, its
    // '1'='1' would hold for every row and all five codes would be listed.
    filtra({{"E", "NOME", "IGUAL", "O'BRIEN", ""}, {"OU", "NOME", "IGUAL", "x' OR '1'='1", ""}});
    EXPECT_EQ(codes(lista->MainTable), QStringList({"5"}));
    EXPECT_EQ(ui->messages.Count(), 0);
}

TEST_F(Filter, HostileValuesAreRefusedOrMakeAStatementTheServerRuns)
{
    // Seeded criteria rows with typed values of every kind: digit runs, signs and points, dates
    // real and impossible, quotes and SQL, stray bytes; columns and operators from the lists,
    // now and then one that is not. Each row set is refused by the builder with its own two
    // errors or gives a statement the server runs with the values bound, the table untouched.
    using namespace SqlClausulas;
    const QStringList campos = lista->MainTable->FieldNames();
    const QStringList operadores = OperadoresFiltro();
    const QStringList valores = {"-1.5", ".5", "1.", "-", "1e5", "1,5", "01/01/2024", "31/02/2024", "29/02/2024",
                                 "1/1/1", "O'BRIEN", "x' OR '1'='1", "'; drop table public.t_cliente; --",
                                 "%", "_", "\\", "1, 2,'3' ,", "NULL", "99999999999999999999.99"};
    // Tells the builder how to treat a column, from the dataset's field type: text, date, or
    // number for all the rest. A name the dataset does not know counts as text.
    const auto tipoDe = [this](const QString &nome) {
        const TField *f = lista->MainTable->FindField(nome);
        const TFieldType t = f ? f->DataType() : ftString;
        return t == ftString ? TipoCampo::Texto : t == ftDateTime || t == ftDate ? TipoCampo::Data : TipoCampo::Numero;
    };
    // A query apart from the screen's, so that MainTable's statement stays the same starting text
    // for each seed.
    std::unique_ptr<TQuery> teste(new TQuery());
    teste->SetDatabaseName(lista->MainTable->DatabaseName());
    int montados = 0, recusados = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator is built anew from the seed, so a failure named by the trace can be
        // repeated with that one number.
        erptest::Hostil h(seed);
        const auto valor = [&h, &valores]() -> QString {
            switch (h.Int(0, 4)) {
            case 0: return h.Digits(h.Int(1, 400));
            // The fraction may have no digits, which gives texts such as "12." as well as ordinary
            // decimals.
            case 1: return (h.Chance(30) ? "-" : "") + h.Digits(h.Int(1, 20)) + "." + h.Digits(h.Int(0, 20));
            case 2: return h.Latin1(h.Int(0, 20));
            default: return h.Pick(valores);
            }
        };
        QList<CriterioFiltro> criterios;
        // About one connector in twenty and one operator in twenty is stray bytes instead of a
        // list entry; the column always comes from the dataset. The braces evaluate left to right,
        // so the draws keep their order for a given seed.
        for (int i = h.Int(1, 4); i > 0; --i)
            criterios.append({h.Chance(95) ? h.Pick(QStringList{"E", "OU"}) : h.Latin1(3), h.Pick(campos),
                              h.Chance(95) ? h.Pick(operadores) : h.Latin1(5), valor(), valor()});
        FiltroMontado filtro;
        try {
            filtro = MontaFiltro(lista->MainTable->SQL(), criterios, tipoDe, lista->MainTable);
        } catch (const EDataInvalida &) {
            // Only these two refusals are expected. An exception of another type leaves the loop
            // and fails the test.
            ++recusados;
            continue;
        } catch (const ECriterioInvalido &) {
            ++recusados;
            continue;
        }
        ++montados;
        // The seed before may have left the query open, so it is closed before its text changes.
        teste->Close();
        teste->SetSQL(filtro.SqlTeste());
        teste->ParamByName("LIMITE")->SetAsInteger(1000);
        for (const ParametroSQL &p : filtro.parametros) {
            // Only dates are bound as dates. Everything else, numbers included, is bound through
            // its text.
            if (p.valor.typeId() == QMetaType::QDate)
                teste->ParamByName(p.nome)->SetAsDate(p.valor.toDate());
            else
                teste->ParamByName(p.nome)->SetAsString(p.valor.toString());
        }
        // Running the statement is the whole check: random criteria have no known result, so the
        // rows are not compared.
        EXPECT_NO_THROW(teste->Open()) << filtro.SqlTeste().join("\n").toStdString();
    }
    // Keeps the loop from passing with only one outcome exercised; every seed has to end in one of
    // the two counts.
    EXPECT_GT(montados, 30);
    EXPECT_GT(recusados, 30);
    EXPECT_EQ(scalar("select count(*) from public.t_cliente"), "5");
}

TEST_F(Filter, OperatorChoiceClearsAndLocksTheValues)
{
    ui->modals.Expect<TF_FiltroGlobal2>([&](TF_FiltroGlobal2 &d) {
        Click(d.B_Insere);
        SelectItem(d.DBComboBox1, d.DBComboBox1->Items()->IndexOf("CIDADE"));
        SelectItem(d.DBComboBox2, d.DBComboBox2->Items()->IndexOf("ENTRE"));
        EXPECT_FALSE(d.DBEdit2->ReadOnly());
        Type(d.DBEdit1, "A");
        Type(d.DBEdit2, "B");
        // Going from ENTRE to IGUAL drops only the second value: "A" stays, "B" becomes null and
        // its edit is locked. NULO, chosen next, needs no value, so the first goes too.
        SelectItem(d.DBComboBox2, d.DBComboBox2->Items()->IndexOf("IGUAL"));
        EXPECT_TRUE(d.Q_Criterio->FieldByName("VALOR2")->IsNull());
        EXPECT_EQ(d.Q_Criterio->FieldByName("VALOR1")->AsString(), "A");
        EXPECT_TRUE(d.DBEdit2->ReadOnly());
        SelectItem(d.DBComboBox2, d.DBComboBox2->Items()->IndexOf("NULO"));
        EXPECT_TRUE(d.Q_Criterio->FieldByName("VALOR1")->IsNull());
        EXPECT_TRUE(d.DBEdit1->ReadOnly());
        Click(d.B_OK);
    });
    Click(lista->B_Filtro);
    // Code 5 is the one row without a city, so CIDADE with NULO lists it alone.
    EXPECT_EQ(codes(lista->MainTable), QStringList({"5"}));
}

TEST_F(Filter, NoCriteriaRemovesTheConditionsAndCancelChangesNothing)
{
    // DENTRO takes a list separated by commas, whose items may be quoted or not; both forms have
    // to match, giving codes 2 and 4.
    filtra({{"E", "CIDADE", "DENTRO", "'SANTOS', CAMPINAS", ""}});
    EXPECT_EQ(codes(lista->MainTable), QStringList({"2", "4"}));

    // Cancel: nothing changes, nothing is remembered anew.
    ui->modals.Expect<TF_FiltroGlobal2>([&](TF_FiltroGlobal2 &d) {
        // Removes the row from the dialog's own criteria. The screen's copy still has it after
        // Cancel, as the count of 1 below shows.
        Click(d.B_Remove);
        Click(d.B_Cancela);
    });
    Click(lista->B_Filtro);
    EXPECT_EQ(codes(lista->MainTable), QStringList({"2", "4"}));
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 1);

    // The remembered row removed and OK: unfiltered again, ORDER BY kept.
    ui->modals.Expect<TF_FiltroGlobal2>([&](TF_FiltroGlobal2 &d) {
        Click(d.B_Remove);
        Click(d.B_OK);
    });
    Click(lista->B_Filtro);
    EXPECT_EQ(codes(lista->MainTable), QStringList({"1", "2", "3", "4", "5"}));
    // With no criteria left, a WHERE line with nothing after it must not stay behind in the
    // statement.
    EXPECT_FALSE(lista->MainTable->SQLText().contains("WHERE \n"));
    EXPECT_EQ(lista->MainTable->SQL().last(), "ORDER BY CODIGO");
}

TEST_F(Filter, RememberedCriteriaAreForgottenWhenTheScreenCloses)
{
    filtra({{"E", "NOME", "INICIADO", "MAM", ""}});
    EXPECT_EQ(codes(lista->MainTable), QStringList({"2", "3"}));
    filtra({}, 1);   // comes back with the remembered row
    // The same screen object is closed and shown again, so it is the closing that forgets the
    // rows, not a new object starting empty.
    lista->Close();
    lista->Show();
    Idle();
    filtra({}, 0);   // forgotten
}

}   // namespace

namespace {

TEST_F(Filter, WorksOnAScreenThatWasNeverShown)
{
    // A second screen beside the fixture's. Without Show its list is opened by hand, and TearDown
    // does not free it, so the test does.
    auto *hidden = TComponent::Create<TF_TesteLista>(&ui->app());
    hidden->MainTable->Open();
    ui->modals.Expect<TF_FiltroGlobal2>([&](TF_FiltroGlobal2 &d) {
        EXPECT_EQ(d.Q_Criterio->RecordCount(), 0);
        Click(d.B_Insere);
        // The combos are left at their defaults, so typing 3 alone means CODIGO IGUAL 3.
        Type(d.DBEdit1, "3");
        Click(d.B_OK);
    });
    // The click handler is called directly, with the button as sender, since the screen was never
    // shown.
    hidden->B_FiltroClick(hidden->B_Filtro);
    EXPECT_EQ(codes(hidden->MainTable), QStringList({"3"}));
    EXPECT_EQ(hidden->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(hidden->F_FiltroGlobal2, nullptr) << "released";
    hidden->Free();
}

}   // namespace
