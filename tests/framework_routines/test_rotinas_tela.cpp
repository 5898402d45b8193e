// Routines that work on screens: the category check's messages, enabling controls, the check-box
// preferences and the spreadsheet file choice.
#include "routines_fixture.h"

#include <C_Global_Form5.h>
#include <C_NumEdit.h>

#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs screen routines against a recorded user interface: a test queues the answers to file
// dialogs and questions in env, calls the routine, then checks the recorded messages, the state of
// the controls, the database rows or the file written. SetUp layers the environment over the base
// fixture's database, and TearDown unwinds them in reverse. Preferences and most exports go to the
// temporary directory that the application is also told to use. Exported spreadsheets are read
// back by a separate Python process through readSheet and at, so the checks rest on the file's
// contents and not on the grid.
class ScreenRoutinesTest : public RoutinesTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget exists, so this precedes the
        // environment and every form a test builds.
        ui::testing::EnsureQApplication();
        RoutinesTest::SetUp();
        env = std::make_unique<ui::testing::Environment>();
        ASSERT_TRUE(temp.isValid());
        // CarregaPreferenciasUsuario writes its INI file to the application's temporary directory,
        // so the tests can find it under temp, which is deleted with the fixture.
        env->app().SetTempDirectory(temp.path());
    }
    void TearDown() override
    {
        // Released while the base fixture is still up, the reverse of the order in SetUp.
        env.reset();
        RoutinesTest::TearDown();
    }
    // Held by pointer so that it is built in SetUp, after the Qt application, and not when the
    // fixture object is constructed.
    std::unique_ptr<ui::testing::Environment> env;
    QTemporaryDir temp;
};

TEST_F(ScreenRoutinesTest, OrderCategoryCheckShowsItsMessages)
{
    exec("insert into mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa) values"
         " (1, 'VENDA', 'S'), (2, 'PARADA', 'N'), (3, 'NUMERICA ATIVA', '1'), (4, 'NUMERICA INATIVA', '0')");
    struct Case {
        double category;
        bool active;
        QString message;
        TMsgDlgType icon;
    };
    // 'S' and '1' count as active, 'N' and '0' as inactive, and 9 has no row. Category 0 means no
    // category and passes as active. The mtCustom entries are fillers: an empty message skips the
    // icon comparison.
    const QList<Case> cases{
        {0, true, "", mtCustom},
        {1, true, "", mtCustom},
        {3, true, "", mtCustom},
        {2, false, "Atenção! Esta categoria está desativada!", mtError},
        {4, false, "Atenção! Esta categoria está desativada!", mtError},
        {9, false, "Categoria não cadastrada!", mtWarning},
    };
    for (const Case &c : cases) {
        env->messages.Clear();
        // Cleared for each case so that the last check counts this call alone: category 0 must be
        // answered without a query, every other category with at least one round trip.
        database->ResetRoundTrips();
        EXPECT_EQ(CategoriaPedidoAtiva(c.category), c.active) << c.category;
        if (c.message.isEmpty()) {
            EXPECT_EQ(env->messages.Count(), 0) << c.category;
        } else {
            // An assertion, not an expectation, because the lines below read Last(), which needs a
            // recorded message.
            ASSERT_EQ(env->messages.Count(), 1) << c.category;
            EXPECT_EQ(env->messages.Last().Kind, TMessageKind::MessageBox);
            EXPECT_EQ(env->messages.Last().Caption, "Atenção");
            EXPECT_EQ(env->messages.Last().Text, c.message);
            EXPECT_EQ(env->messages.Last().Type, c.icon);
        }
        EXPECT_EQ(database->RoundTrips() > 0, c.category != 0) << c.category;
    }
}

TEST_F(ScreenRoutinesTest, EnablingControlsFollowsTheRulesByClass)
{
    // The controls sit at different depths, some in Panel1 and some in Panel2 inside it, so the
    // routine has to descend through nested containers to reach them all.
    auto *form = TComponent::Create<TForm>(&env->app());
    auto *panel = Cria<TPanel>(form, form, "Panel1");
    auto *inner = Cria<TPanel>(form, panel, "Panel2");
    auto *edit = Cria<TEdit>(form, inner, "Edit1");
    auto *dbEdit = Cria<TDBEdit>(form, panel, "DBEdit1");
    auto *numEdit = Cria<TNumEdit>(form, panel, "NumEdit1");
    auto *memo = Cria<TMemo>(form, panel, "Memo1");
    auto *button = Cria<TButton>(form, panel, "Button1");
    auto *speed = Cria<TSpeedButton>(form, inner, "SpeedButton1");
    auto *radios = Cria<TRadioGroup>(form, panel, "RadioGroup1");
    radios->Items()->Add("A");
    radios->Items()->Add("B");
    auto *check = Cria<TCheckBox>(form, inner, "CheckBox1");
    auto *dbCheck = Cria<TDBCheckBox>(form, panel, "DBCheckBox1");
    auto *date = Cria<TDateEdit>(form, panel, "DateEdit1");
    auto *dbDate = Cria<TDBDateEdit>(form, panel, "DBDateEdit1");
    auto *lookup = Cria<TDBLookupComboBox>(form, panel, "DBLookupComboBox1");
    auto *combo = Cria<TComboBox>(form, panel, "ComboBox1");
    auto *label = Cria<TLabel>(form, panel, "Label1");
    auto *cxGrid = Cria<TcxGrid>(form, panel, "cxGrid1");
    auto *dbGrid = Cria<TDBGrid>(form, panel, "DBGrid1");

    // These follow the flag through Enabled. The plain and data-bound edits are left out because
    // they stay enabled and switch ReadOnly instead, whereas the memo and TNumEdit are disabled
    // outright.
    const QList<TControl *> disabled{numEdit, memo, button, speed, radios, check, dbCheck, date,
                                     dbDate, lookup, cxGrid};
    // Similar classes differ here: TComboBox is left alone while TDBLookupComboBox is disabled,
    // and TDBGrid is left alone while TcxGrid is disabled. Panels stay enabled although their
    // contents change.
    const QList<TControl *> untouched{combo, label, inner, panel, dbGrid};
    // False comes first so that the second pass has something to restore; starting with true would
    // prove nothing about controls that are enabled from the start.
    for (bool on : {false, true}) {
        HabilitaControles(form, on);
        for (TControl *c : disabled)
            EXPECT_EQ(c->Enabled(), on) << c->Name().toStdString() << " on=" << on;
        // The casts give both pointers one type, without which the braced list could not be
        // deduced in the loop.
        for (TCustomEdit *e : {static_cast<TCustomEdit *>(edit), static_cast<TCustomEdit *>(dbEdit)}) {
            EXPECT_TRUE(e->Enabled()) << e->Name().toStdString();
            EXPECT_EQ(e->ReadOnly(), !on) << e->Name().toStdString();
        }
        for (TControl *c : untouched)
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    }
    // A container walked on its own: only what is inside it.
    HabilitaControles(inner, false);
    // Edit1 and SpeedButton1 are inside Panel2 and change. DBEdit1 and Button1 are in Panel1,
    // outside the walked container, so they keep the state left by the loop's last pass with true.
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(speed->Enabled());
    EXPECT_FALSE(dbEdit->ReadOnly());
    EXPECT_TRUE(button->Enabled());
    form->Free();
}

TEST_F(ScreenRoutinesTest, CheckBoxPreferencesRoundTripPerUserAndScreen)
{
    auto *form = TComponent::Create<TForm>(&env->app());
    // The group is the scope of the preferences. Two of its boxes are in a nested panel and must
    // still be found; cbFora is on the form itself and must not be.
    auto *group = Cria<TGroupBox>(form, form, "GroupBox1");
    auto *a = Cria<TCheckBox>(form, group, "cbCliente");
    auto *panel = Cria<TPanel>(form, group, "Panel1");
    auto *b = Cria<TCheckBox>(form, panel, "cbProduto");
    auto *c = Cria<TCheckBox>(form, panel, "cbData");
    auto *dbBox = Cria<TDBCheckBox>(form, group, "DBCheckBox1");
    auto *outside = Cria<TCheckBox>(form, form, "cbFora");
    // Shared by the three handlers through reference capture, so it totals the clicks of all the
    // boxes.
    int clicks = 0;
    for (TCheckBox *box : {a, b, c})
        box->OnClick = [&](TObject *) { ++clicks; };

    a->SetChecked(true);
    c->SetChecked(true);
    outside->SetChecked(true);
    dbBox->SetChecked(true);
    SalvaPreferenciasUsuario("F_Teste", group);
    // One section per check box, named after the control, with CRLF line ends and a blank line
    // after each. DBCheckBox1 and cbFora are checked too, yet neither appears: the first is
    // data-bound, the second outside the group.
    const std::string stored =
        "[cbCliente]\r\nChecked=True\r\n\r\n[cbProduto]\r\nChecked=False\r\n\r\n"
        "[cbData]\r\nChecked=True\r\n\r\n";
    // The preference is stored as bytes, hence convert_from to compare it as text. The key is the
    // logged-on user together with the form name.
    EXPECT_EQ(scalar("select convert_from(preferencia, 'UTF8') from mirvo.preferencia_usuario"
                     " where username = 'ADMIN' and form = 'F_Teste'"),
              stored);

    // Saving again updates the same row.
    b->SetChecked(true);
    SalvaPreferenciasUsuario("F_Teste", group);
    EXPECT_EQ(scalar("select count(*) from mirvo.preferencia_usuario where form = 'F_Teste'"), "1");
    // Puts the row back to the text in stored, which the file comparison after loading relies on.
    b->SetChecked(false);
    SalvaPreferenciasUsuario("F_Teste", group);

    // Loading sets every box back, running its click handler as the user's click would.
    a->SetChecked(false);
    // Each box is set opposite to its saved value, so loading has to change all three. The counter
    // is cleared after these assignments so that the expected 3 comes from loading alone.
    b->SetChecked(true);
    c->SetChecked(false);
    clicks = 0;
    CarregaPreferenciasUsuario("F_Teste", group);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(clicks, 3);
    // Loading leaves the row's bytes in a file named after the form, unchanged.
    QFile file(temp.path() + "/F_Teste.INI");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), stored);
    file.close();

    // Another user has no row: an empty file, every box keeps its state.
    PGconn *seller = db->connect("VENDEDOR");
    // The same TDatabase becomes another user by closing it and adopting a second connection.
    // Adopting conn again further down depends on Close leaving an adopted handle open.
    database->Close();
    database->AdoptHandle(seller);
    CarregaPreferenciasUsuario("F_Teste", group);
    // ADMIN's load had left text under this name, so a size of 0 shows that one user's preferences
    // are not reused for the next.
    EXPECT_EQ(QFileInfo(temp.path() + "/F_Teste.INI").size(), 0);
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(c->Checked());
    database->Close();
    database->AdoptHandle(conn);

    // A value that is no Boolean leaves that box alone; numbers count as Booleans.
    exec("update mirvo.preferencia_usuario set preferencia = convert_to("
         "E'[cbCliente]\\r\\nChecked=talvez\\r\\n\\r\\n[cbProduto]\\r\\nChecked=1\\r\\n\\r\\n"
         "[cbData]\\r\\nChecked=FALSE\\r\\n', 'UTF8') where form = 'F_Teste'");
    // Before this load the boxes are true, false and true. "talvez" is not a Boolean, so cbCliente
    // stays true; 1 turns cbProduto on; FALSE in capitals turns cbData off. One bad value does not
    // stop the boxes after it from loading.
    CarregaPreferenciasUsuario("F_Teste", group);
    EXPECT_TRUE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(c->Checked());
    form->Free();
}

TEST_F(ScreenRoutinesTest, IniTextReadsBooleansAsThePlatformDoes)
{
    // The text mixes CRLF and LF, pads a key and its value with blanks, and repeats key a in one
    // section. The first occurrence wins, so a reads True and the later False is ignored.
    const TIniTexto ini("; comment\r\n[Sec]\r\n a = True \r\nb=false\r\nc=0\r\nd=-2\r\ne=sim\r\n"
                        "a=False\n[sec2]\nx=1");
    EXPECT_EQ(ini.Secoes(), QStringList({"Sec", "sec2"}));
    struct Case {
        const char *key;
        bool def;
        int expected;   // -1: EConvertError
    };
    // For a to d the default is the opposite of the expected result, so falling back to it by
    // mistake would show. Any nonzero number is true, as -2 is; a missing key returns the default,
    // but an unreadable value such as "sim" throws even though a default was given.
    const QList<Case> cases{{"a", false, 1}, {"A", false, 1}, {"b", true, 0}, {"c", true, 0},
                            {"d", false, 1}, {"e", false, -1}, {"missing", true, 1},
                            {"missing", false, 0}};
    for (const Case &c : cases) {
        if (c.expected < 0) {
            EXPECT_THROW(ini.LeBooleano("SEC", c.key, c.def), EConvertError) << c.key;
        } else {
            EXPECT_EQ(ini.LeBooleano("SEC", c.key, c.def), c.expected == 1) << c.key;
        }
    }
    // Section and key names match in any letter case, and the last line is read although no line
    // break ends it.
    EXPECT_EQ(ini.LeTexto("SEC2", "X"), "1");
    EXPECT_EQ(ini.LeTexto("none", "x", "def"), "def");
}

TEST_F(ScreenRoutinesTest, SpreadsheetFileChoice)
{
    // An empty file is enough, since the question about replacing depends on the file's existence.
    const QString existing = temp.path() + "/grid.xlsx";
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // Answers are used in the order queued, one per call of EscolheArquivoExcel below.
    env->files.Answer("");                                 // cancelled
    env->files.Answer(temp.path() + "/novo");              // no extension: gets "Null"
    env->files.Answer(existing);                           // exists, replace: No
    env->files.Answer(existing);                           // exists, replace: Yes
    EXPECT_EQ(EscolheArquivoExcel(), QString());
    EXPECT_EQ(EscolheArquivoExcel(), temp.path() + "/novo.Null");
    // Queued just before the call that asks the question. Answering No gives the same empty result
    // as cancelling the dialog.
    env->messages.Answer(mrNo, "Arquivo já existe. Deseja substituí-lo?");
    EXPECT_EQ(EscolheArquivoExcel(), QString());
    env->messages.Answer(mrYes, "Arquivo já existe. Deseja substituí-lo?");
    EXPECT_EQ(EscolheArquivoExcel(), existing);
    EXPECT_EQ(env->messages.Last().Type, mtConfirmation);

    // Four calls made four requests, so refusing to replace a file ends the call and does not open
    // the dialog again.
    ASSERT_EQ(env->files.Requests().size(), 4u);
    const TFileDialogRequest &r = env->files.Requests()[0];
    EXPECT_EQ(r.DialogMode, TFileDialogRequest::Save);
    EXPECT_EQ(r.Title, "Exportar dados do grid");
    EXPECT_EQ(r.Filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    EXPECT_EQ(r.DefaultExt, "Null");
}

}  // namespace

namespace {

// The reader's view of a spreadsheet file (tests/platform_xls/read_sheet.py): cell -> [kind,
// value, number format, bold].
QMap<QPair<int, int>, QJsonArray> readSheet(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_SHEET_SCRIPT), path});
    // A false return covers both a timeout after two minutes and a process that could not start.
    // The failure is recorded with ADD_FAILURE because gtest's fatal assertions cannot be used in
    // a function that returns a value.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed on " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    QMap<QPair<int, int>, QJsonArray> cells;
    const QJsonArray all = QJsonDocument::fromJson(p.readAllStandardOutput()).object()["cells"].toArray();
    for (const QJsonValue &v : all) {
        const QJsonArray c = v.toArray();
        // The first two items, row and column counted from 0, become the key. The other four move
        // down, so at() takes 0 for kind, 1 for value, 2 for number format and 3 for bold.
        cells[{c[0].toInt(), c[1].toInt()}] = QJsonArray{c[2], c[3], c[4], c[5]};
    }
    return cells;
}

QJsonValue at(const QMap<QPair<int, int>, QJsonArray> &cells, int row, int col, int item)
{
    // A missing cell yields an empty array and then an undefined value, which converts to "", 0 or
    // false. Callers thus get a failed comparison, not a crash; expecting one of those values
    // would not tell a missing cell from a real one.
    return cells.value({row, col}).at(item);
}

TEST_F(ScreenRoutinesTest, GridExportWritesEveryRowAsARealReaderSeesIt)
{
    // The rows cover accents and quotes, a negative fraction, a date with and without a time, and
    // a row of nulls.
    superExec("create table public.t_grid (codigo integer, nome varchar(30), valor numeric(12,2),"
              " emissao timestamp(0), oculto varchar(5)); grant all on public.t_grid to public;"
              " insert into public.t_grid values"
              " (1, 'PICANHA', 1234.5, '2024-03-07 00:00:00', 'x'),"
              " (2, 'Ação ''especial''', -0.25, '2024-12-31 13:45:00', 'y'),"
              " (3, null, null, null, 'z')");
    auto *form = TComponent::Create<TForm>(&env->app());
    auto q = query("select codigo, nome, valor, emissao, oculto from t_grid order by codigo");
    TDataSource ds;
    ds.SetDataSet(q.get());
    q->Open();
    // This mask must reach the file as the number format "#,##0.00", while the cell itself keeps
    // the number.
    q->FieldByName("VALOR")->SetDisplayFormat(",0.00");
    auto *grid = new TcxGrid(form, form);
    grid->SetName("cxGrid1");
    auto *view = new TcxGridDBTableView(form, grid);
    view->SetName("cxGrid1DBTableView1");
    view->SetDataSource(&ds);
    view->CreateColumn("colCodigo", "CODIGO", "Código");
    view->CreateColumn("colNome", "NOME", "Nome");
    view->CreateColumn("colValor", "VALOR", "Valor");
    view->CreateColumn("colEmissao", "EMISSAO", "Emissão");
    // Hidden and last, so it would land in column 4 if it were exported.
    view->CreateColumn("colOculto", "OCULTO", "Oculto")->SetVisible(false);

    // The capitals in "XLS" check that the extension is accepted in either case. Both files are
    // new, so no question about replacing is asked and the completion message is the only one.
    for (const QString &ext : {QStringLiteral("xlsx"), QStringLiteral("XLS")}) {
        const QString file = temp.path() + "/grid." + ext;
        env->files.Answer(file);
        env->messages.Clear();
        ExportaGridExcel(grid);
        ASSERT_EQ(env->messages.Count(), 1);
        EXPECT_EQ(env->messages.Last().Text, "Exportação do grid concluída.");
        EXPECT_EQ(env->messages.Last().Type, mtInformation);

        const auto cells = readSheet(file);
        const std::string what = ext.toStdString();
        const QStringList titles{"Código", "Nome", "Valor", "Emissão"};
        for (int c = 0; c < titles.size(); ++c) {
            EXPECT_EQ(at(cells, 0, c, 1).toString(), titles[c]) << what;
            EXPECT_TRUE(at(cells, 0, c, 3).toBool()) << what << " title bold";
        }
        EXPECT_FALSE(cells.contains({0, 4})) << what << ": hidden column exported";
        // Row 0 holds the titles, so record n is in row n. Kinds are checked as well as values
        // because a number or date written as text could look right and still not calculate.
        EXPECT_EQ(at(cells, 1, 0, 0).toString(), "number") << what;
        EXPECT_EQ(at(cells, 2, 0, 1).toDouble(), 2.0) << what;
        EXPECT_EQ(at(cells, 2, 1, 1).toString(), "Ação 'especial'") << what;
        EXPECT_EQ(at(cells, 1, 2, 1).toDouble(), 1234.5) << what;
        EXPECT_EQ(at(cells, 2, 2, 1).toDouble(), -0.25) << what;
        EXPECT_EQ(at(cells, 1, 2, 2).toString(), "#,##0.00") << what;
        EXPECT_EQ(at(cells, 1, 3, 0).toString(), "date") << what;
        EXPECT_EQ(at(cells, 1, 3, 1).toString(), "2024-03-07T00:00:00") << what;
        EXPECT_EQ(at(cells, 2, 3, 1).toString(), "2024-12-31T13:45:00") << what;
        EXPECT_EQ(at(cells, 3, 0, 1).toDouble(), 3.0) << what;
        for (int c = 1; c < 4; ++c) {
            const QString kind = at(cells, 3, c, 0).toString();
            // A null may be written as a blank cell or left out altogether; both are accepted.
            EXPECT_TRUE(kind.isEmpty() || kind == "blank") << what << " null in column " << c;
        }
    }

    // A name typed without an extension gets "Null" and is refused; nothing is written.
    env->files.Answer(temp.path() + "/semextensao");
    env->messages.Clear();
    EXPECT_EQ(errorOf([&] { ExportaGridExcel(grid); }), "Extensão de arquivo não suportada!");
    EXPECT_EQ(env->messages.Count(), 0);
    // The wildcard also catches "semextensao.Null", the name the export would have used.
    EXPECT_EQ(QDir(temp.path()).entryList({"semextensao*"}, QDir::Files), QStringList());
    // Cancelled: nothing happens.
    env->files.Answer("");
    ExportaGridExcel(grid);
    EXPECT_EQ(env->messages.Count(), 0);
    form->Free();
}

TEST_F(ScreenRoutinesTest, GridExportWritesGroupsAndTheViewsOrder)
{
    superExec("create table public.t_grupo (codigo integer, familia varchar(20), valor numeric(12,2));"
              " grant all on public.t_grupo to public;"
              " insert into public.t_grupo values (1, 'SUINOS', 10), (2, 'BOVINOS', 20),"
              " (3, 'SUINOS', 5), (4, 'BOVINOS', 1)");
    auto *form = TComponent::Create<TForm>(&env->app());
    auto q = query("select codigo, familia, valor from t_grupo order by codigo");
    TDataSource ds;
    ds.SetDataSet(q.get());
    q->Open();
    auto *grid = new TcxGrid(form, form);
    auto *view = new TcxGridDBTableView(form, grid);
    view->SetDataSource(&ds);
    view->CreateColumn("colCodigo", "CODIGO", "Código");
    TcxGridDBColumn *familia = view->CreateColumn("colFamilia", "FAMILIA", "Família");
    TcxGridDBColumn *valor = view->CreateColumn("colValor", "VALOR", "Valor");
    // Hidden as a column but still used for grouping, so the family appears in group lines and
    // Valor moves up to column 1.
    familia->SetVisible(false);
    familia->Column()->SetGroupIndex(0);
    grid->AddGroupFooterItem(valor->Column(), skSum, ",0.00");
    grid->SetSortInView(true);
    // The query delivers codes 1 to 4, but the view sorts by value downwards within each family: 2
    // then 4 for BOVINOS (20, 1), 1 then 3 for SUINOS (10, 5).
    grid->SortBy(valor->Column(), soDescending);
    grid->FullExpand();

    QTemporaryDir pasta;
    const QString file = pasta.path() + "/grupos.xlsx";
    env->files.Answer(file);
    ExportaGridExcel(grid);
    const auto cells = readSheet(file);
    // Each group takes four rows: its heading, two records and a footer. BOVINOS fills rows 1 to 4
    // and SUINOS rows 5 to 8. The footers are formatted text under Valor: 20 + 1 gives "21,00" and
    // 10 + 5 gives "15,00".
    EXPECT_EQ(at(cells, 1, 0, 1).toString(), "Família : BOVINOS");
    EXPECT_TRUE(at(cells, 1, 0, 3).toBool()) << "group line bold";
    EXPECT_EQ(at(cells, 2, 0, 1).toDouble(), 2.0);   // the view's order: 20 before 1
    EXPECT_EQ(at(cells, 3, 0, 1).toDouble(), 4.0);
    EXPECT_EQ(at(cells, 4, 1, 1).toString(), "21,00");   // the group's footer
    EXPECT_EQ(at(cells, 5, 0, 1).toString(), "Família : SUINOS");
    EXPECT_EQ(at(cells, 6, 0, 1).toDouble(), 1.0);
    EXPECT_EQ(at(cells, 8, 1, 1).toString(), "15,00");
    form->Free();
}

TEST_F(ScreenRoutinesTest, GridExportWritesCollapsedGroupsAndMastersExpandedAndLeavesTheViewAsItWas)
{
    superExec("create table public.t_pedido (pedido integer, familia varchar(20));"
              " create table public.t_item (pedido integer, produto varchar(20));"
              " grant all on public.t_pedido, public.t_item to public;"
              " insert into public.t_pedido values (1, 'SUINOS'), (2, 'BOVINOS'), (3, 'SUINOS');"
              " insert into public.t_item values (1, 'LOMBO'), (1, 'PERNIL'), (3, 'COSTELA')");
    auto *form = TComponent::Create<TForm>(&env->app());
    auto pedidos = query("select pedido, familia from t_pedido order by pedido");
    auto itens = query("select pedido, produto from t_item order by pedido, produto");
    TDataSource dsPedidos, dsItens;
    dsPedidos.SetDataSet(pedidos.get());
    dsItens.SetDataSet(itens.get());
    pedidos->Open();
    itens->Open();
    auto *grid = new TcxGrid(form, form);
    grid->SetDataSource(&dsPedidos);
    grid->SetKeyFieldNames("PEDIDO");
    grid->AddColumn("PEDIDO", "Pedido", 60);
    grid->AddColumn("FAMILIA", "Família", 100);
    TGridLevel *level = grid->AddDetailLevel(&dsItens, "PEDIDO", "PEDIDO");
    level->AddColumn("PRODUTO", "Produto", 100);
    grid->Columns(1)->SetVisible(false);
    grid->Columns(1)->SetGroupIndex(0);
    grid->FullCollapse();
    grid->ExpandGroup(grid->GroupViewRows().front());   // BOVINOS open, order 2 shows its details
    // The index is the record's position in the orders, so 0 is order 1. Its items are open inside
    // a collapsed group, a state that is not visible on screen but must survive the export.
    level->SetExpanded(0, true);   // order 1 (SUINOS, collapsed) has its items open
    // The row count and the kind of each row are captured before exporting, to be compared with
    // the view afterwards.
    const int linhasAntes = grid->ViewRowCount();
    auto tipos = [&] {
        QList<int> t;
        for (int i = 0; i < grid->ViewRowCount(); ++i)
            t << int(grid->ViewRowKind(i));
        return t;
    };
    const QList<int> tiposAntes = tipos();

    QTemporaryDir pasta;
    const QString file = pasta.path() + "/pedidos.xlsx";
    env->files.Answer(file);
    ExportaGridExcel(grid);
    const auto cells = readSheet(file);
    QStringList escrito;
    // Reads column 0 downwards from below the titles and stops at the first missing cell, so group
    // lines, orders and items must follow one another without a gap. Going through QVariant turns
    // numbers into text too, so order 1 becomes "1".
    for (int row = 1; cells.contains({row, 0}); ++row)
        escrito << at(cells, row, 0, 1).toVariant().toString();
    // Every group and every order's items, as if the whole grid were expanded.
    for (const QString &t : {QStringLiteral("Família : BOVINOS"), QStringLiteral("Família : SUINOS"),
                             QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("LOMBO"),
                             QStringLiteral("PERNIL"), QStringLiteral("COSTELA")})
        EXPECT_TRUE(escrito.contains(t)) << t.toStdString() << " in " << escrito.join('|').toStdString();
    // The screen keeps the groups and orders the user had open.
    EXPECT_EQ(grid->ViewRowCount(), linhasAntes);
    EXPECT_EQ(tipos(), tiposAntes);
    // The last group is SUINOS, and index 2 is order 3. Both were written expanded, COSTELA
    // included, but were closed before the export and must be closed after it.
    EXPECT_FALSE(grid->GroupExpanded(grid->GroupViewRows().back()));
    EXPECT_TRUE(level->Expanded(0));
    EXPECT_FALSE(level->Expanded(2));
    form->Free();
}

TEST(GridExportFormats, DisplayMasksBecomeSpreadsheetFormats)
{
    // A leading comma asks for thousands grouping, so ",0.00" gains the digits that make it
    // "#,##0.00". In ",000" the three zeros already fill the group, giving "#,000". Masks with
    // literal text or several sections give an empty format.
    const QList<QPair<QString, QString>> cases{
        {",0.00", "#,##0.00"}, {"#,##0.00", "#,##0.00"}, {",0", "#,##0"}, {"0.000", "0.000"},
        {"0", "0"}, {",0.000000", "#,##0.000000"}, {"000", "000"}, {",000", "#,000"},
        {",0.#", "#,##0.#"}, {"", ""}, {"Total:,0", ""}, {" ,0.000;- ,0.000", ""},
    };
    for (const auto &[mask, format] : cases)
        EXPECT_EQ(FormatoPlanilha(mask), format) << mask.toStdString();
}

}  // namespace
