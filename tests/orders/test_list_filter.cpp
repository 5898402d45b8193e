// The order list's filter panel: the period table, the search condition with bound values,
// the status boxes, and a search by number that leaves period and status aside.
#include "pedido_fixture.h"

#include <RotinasBanco.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace ui::testing;

namespace {

// PeriodoFiltroPedidos takes today's date as an argument, so the table needs neither screen nor
// database and can pin awkward days: a Monday, a January and a leap year.
TEST(ListPeriod, RangesOfEachPeriod)
{
    // 14 December 2026 is a Monday and the 16th a Wednesday. For the Wednesday, period 2 runs from
    // the 14th to the 16th and period 3 covers the whole week before, the 7th to the 13th.
    const QDate segunda(2026, 12, 14), quarta(2026, 12, 16), janeiro(2027, 1, 5);
    const QDate d1(2026, 3, 1), d2(2026, 3, 9);
    struct Caso {
        int periodo;
        QDate hoje, inicio, fim;
    } casos[] = {
        {0, quarta, quarta, quarta},
        {1, quarta, QDate(2026, 12, 15), QDate(2026, 12, 15)},
        {2, quarta, segunda, quarta},
        {2, segunda, segunda, segunda},
        {3, segunda, QDate(2026, 12, 7), QDate(2026, 12, 13)},   // a Monday: last week up to yesterday
        {3, quarta, QDate(2026, 12, 7), QDate(2026, 12, 13)},
        {4, quarta, QDate(2026, 12, 1), quarta},
        {5, janeiro, QDate(2026, 12, 1), QDate(2026, 12, 31)},   // January: December of the year before
        {5, QDate(2024, 3, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {6, quarta, d1, d2},
    };
    for (const Caso &c : casos) {
        // The dates d1 and d2 go into every call, but just the period 6 row expects them back; the
        // other rows would fail if the chosen dates leaked into a computed period.
        const auto [inicio, fim] = PeriodoFiltroPedidos(c.periodo, c.hoje, d1, d2);
        // Periods 2, 3 and 5 appear twice in the table, so the message carries the day as well as
        // the period number.
        EXPECT_EQ(inicio, c.inicio) << c.periodo << " " << c.hoje.toString("yyyy-MM-dd").toStdString();
        EXPECT_EQ(fim, c.fim) << c.periodo << " " << c.hoje.toString("yyyy-MM-dd").toStdString();
    }
}

// Five orders chosen so that date, status, customer and team each select a different subset. The
// tests set the panel's controls, run the search and compare the order numbers listed.
class ListFilter : public PedidoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts refer to customer 100 and region 7,
        // which are not created here. Dates are relative to sysdate, so today's and older orders
        // keep their meaning on whatever day the tests run.
        PedidoTest::SetUp();
        // 1: today, incomplete; 2: five days ago, approved; 3: today, cancelled; 4: today,
        // invoiced today but issued long ago; 5: today, of a sales team of the user's.
        exec("insert into mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc) values"
             "   (101, 'OUTRO', 'OUTRO', 'AB''C%D'), (102, 'TERCEIRO', 'TERCEIRO', 'ABXCYD');"
             " insert into mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) values (1, '12', 'EQUIPE');"
             " insert into mirvo_ven.equipe_venda_usuario values (1, 'ADMIN', 1);"
             " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
             "   situacao, fechado, sequencial_regiao_venda, data_emissao, data_faturamento, id_equipe_venda) values"
             "   (1, 1, 1, 100, 'A', 0, 7, trunc(sysdate()), null, null),"
             "   (2, 2, 1, 101, 'A', 1, 7, trunc(sysdate()) - 5, null, null),"
             "   (3, 3, 1, 102, 'C', 1, 7, trunc(sysdate()), null, null),"
             "   (4, 4, 1, 100, 'F', 1, 7, trunc(sysdate()) - 40, trunc(sysdate()), null),"
             "   (5, 5, 1, 100, 'A', 0, 7, trunc(sysdate()), null, 1)");
    }
    // The numbers the list shows, in its order.
    std::vector<int> numeros()
    {
        std::vector<int> r;
        // Walks the dataset itself, which leaves its cursor at the end. A test that needs a
        // certain current row has to position it again afterwards.
        for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
            r.push_back(campo("NUMERO_PEDIDO")->AsInteger());
        return r;
    }
    // Picks column and operator by their visible text, types the word and runs the search. Period
    // and status boxes are left as they are, so settings from an earlier step of the same test
    // still apply.
    void busca(const QString &coluna, const QString &operador, const QString &texto)
    {
        lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf(coluna));
        lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items()->IndexOf(operador));
        lista->Word_Search->SetText(texto);
        abreLista();
    }
    using V = std::vector<int>;
};

TEST_F(ListFilter, PeriodAndDateKind)
{
    abreLista();
    EXPECT_EQ(numeros(), (V{5, 3, 1})) << "today's orders, whatever their status";
    // Index 6 is the free period, which takes its limits from the Data and DataFinal boxes.
    lista->ComboPeriodo->SetItemIndex(6);
    // Uses the server's date, since the rows were dated by the database. The range from six days
    // ago to yesterday takes in order 2, issued five days ago, and leaves out today's orders.
    lista->Data->SetDate(DataHoraServidor().date().addDays(-6));
    lista->DataFinal->SetDate(DataHoraServidor().date().addDays(-1));
    abreLista();
    EXPECT_EQ(numeros(), (V{2}));
    // The field holds the start of the period, six days ago, and not the order's own date, which
    // is five days ago.
    EXPECT_EQ(campo("DATA")->AsDateTime().date(), DataHoraServidor().date().addDays(-6))
        << "the period travels with the rows for the load-list screens";
    lista->ComboPeriodo->SetItemIndex(0);
    // Switches the date kind from issue to invoicing. Order 4 was issued forty days ago but
    // invoiced today; the other four have no invoice date.
    lista->ComboTipoData->SetItemIndex(1);
    abreLista();
    EXPECT_EQ(numeros(), (V{4})) << "invoiced today";
}

TEST_F(ListFilter, StatusBoxes)
{
    // Seven of the eight boxes are cleared, leaving cbCancelados as the one status to search for.
    for (TCheckBox *c : {lista->cbIncompletos, lista->cbPendentes, lista->cbAprovados, lista->cbEmExpedicao,
                         lista->cbFaturados, lista->cbReprovados, lista->cbExpedidos})
        c->SetChecked(false);
    // The box for all statuses follows the single ones: it goes off as soon as they are not all
    // checked.
    EXPECT_FALSE(lista->cbSituacoes->Checked());
    EXPECT_TRUE(lista->cbCancelados->Checked()) << "unchecking a box does not touch the others";
    abreLista();
    EXPECT_EQ(numeros(), (V{3}));

    // With the last box cleared the search does not come back empty: the result equals that of the
    // default panel, orders 5, 3 and 1.
    lista->cbCancelados->SetChecked(false);
    abreLista();
    EXPECT_EQ(numeros(), (V{5, 3, 1})) << "none checked lists every status";

    // Works the other way round too: checking the general box checks the single ones, of which
    // three are sampled.
    lista->cbSituacoes->SetChecked(true);
    for (TCheckBox *c : {lista->cbIncompletos, lista->cbCancelados, lista->cbExpedidos})
        EXPECT_TRUE(c->Checked());
    // Clearing one box and checking it again must bring the general box back on without touching
    // it directly.
    lista->cbIncompletos->SetChecked(false);
    lista->cbIncompletos->SetChecked(true);
    EXPECT_TRUE(lista->cbSituacoes->Checked()) << "all eight checked again";
    // The last search ran with no box checked, and its statement carries no status condition at
    // all instead of a list of all eight.
    EXPECT_EQ(lista->MainTable->SQLText().indexOf("SITUACAO_PED IN"), -1);
}

TEST_F(ListFilter, SearchByNumberIgnoresPeriodAndStatus)
{
    // Order 2 is approved, so with this box cleared a status condition would hide it. Finding it
    // below shows that the condition was left out.
    lista->cbAprovados->SetChecked(false);
    lista->Word_Search->SetText("2");
    // The text is set from code, so the test marks the box as modified and calls the change
    // handler itself to stand for a user typing.
    lista->Word_Search->SetModified(true);
    lista->Word_SearchChange(lista->Word_Search);
    EXPECT_FALSE(lista->ComboPeriodo->Enabled());
    EXPECT_FALSE(lista->cbAprovados->Enabled());
    busca("Número Pedido", "=", "2");
    EXPECT_EQ(numeros(), (V{2})) << "five days old and approved, found all the same";

    lista->Word_Search->SetText("");
    lista->Word_Search->SetModified(true);
    // An emptied search box gives the period back to the user, and the next search lists today's
    // orders again.
    lista->Word_SearchChange(lista->Word_Search);
    EXPECT_TRUE(lista->ComboPeriodo->Enabled());
    abreLista();
    EXPECT_EQ(numeros(), (V{5, 3, 1}));

    busca("Número Pedido", ">=", "3");
    // The range from 2000 to today takes in order 4, issued forty days ago. Orders 1 and 2 are
    // below the number asked for.
    lista->ComboPeriodo->SetItemIndex(6);
    lista->Data->SetDate(QDate(2000, 1, 1));
    lista->DataFinal->SetDate(DataHoraServidor().date());
    abreLista();
    EXPECT_EQ(numeros(), (V{5, 4, 3})) << "numbers compare as numbers";
    EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();

    // A word a number column cannot take, whatever the operator (texts would order as texts,
    // "nan" and "inf" cannot be bound): the message, and the list stays as it was.
    const QString antes = lista->MainTable->SQLText();
    // Covers different ways of not being a whole number: letters, infinities, NaN, a fraction,
    // hexadecimal, and 1e999, which is beyond the range of a double. Each operator and column is
    // spelled as the boxes show it.
    const struct {
        const char *coluna, *operador, *palavra;
    } recusadas[] = {
        {"Número Pedido", ">", "A"},       {"Número Pedido", "<=", "-Infinity"}, {"Número Pedido", "=", "NaN"},
        {"Número Pedido", "<>", "inf"},    {"Romaneio", "=", "ABC"},            {"Categoria", ">=", "1e999"},
        {"Cliente", "<", "1.5"},           {"Região de Venda", ">", "0x10"},
    };
    for (const auto &r : recusadas) {
        SCOPED_TRACE(std::string(r.coluna) + " " + r.operador + " " + r.palavra);
        // Cleared in each round so that the count of one below means this word's message alone.
        ui->messages.Clear();
        // The boxes are set here and not through busca, so that abreLista is the one call inside
        // EXPECT_THROW.
        lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf(QString::fromUtf8(r.coluna)));
        lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items()->IndexOf(QString::fromUtf8(r.operador)));
        lista->Word_Search->SetText(QString::fromUtf8(r.palavra));
        EXPECT_THROW(abreLista(), EAbort) << "the silent abort: nothing else runs";
        // An ASSERT, because Last() on the next line needs a message to exist.
        ASSERT_EQ(ui->messages.Count(), 1);
        EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Valor numérico inválido: ") + QString::fromUtf8(r.palavra).toUpper())
            << "the box holds upper case";
        EXPECT_TRUE(lista->MainTable->Active());
        EXPECT_EQ(numeros(), (V{5, 4, 3}));
        // The statement text is compared too: the word is refused before the query is changed, so
        // the list can still be read as it was.
        EXPECT_EQ(lista->MainTable->SQLText(), antes);
    }
    // Text operators still take any word on a number column.
    ui->messages.Clear();
    // Contendo compares the number as text, so a letter is a legal word that matches no order.
    busca("Número Pedido", "Contendo", "A");
    EXPECT_TRUE(numeros().empty());
    EXPECT_EQ(ui->messages.Count(), 0);
}

TEST_F(ListFilter, SearchValuesAreBoundNotPasted)
{
    // The wide period takes in all five orders, so each result below depends on the search word
    // alone.
    lista->ComboPeriodo->SetItemIndex(6);
    lista->Data->SetDate(QDate(2000, 1, 1));
    lista->DataFinal->SetDate(DataHoraServidor().date());
    // Customer 101, who owns order 2, has the document AB'C%D, which contains this word as typed.
    busca("CNPJ/CPF Cliente", "Contendo", "B'C%");
    EXPECT_EQ(numeros(), (V{2})) << "the quote and the wildcard are matched as they stand";
    EXPECT_EQ(lista->MainTable->SQLText().indexOf("B'C"), -1);
    // Position 0 means that the statement still begins with MarcadorPedido.
    EXPECT_EQ(lista->MainTable->SQLText().indexOf(MarcadorPedido), 0) << "the rest of the statement unchanged";
    // Both AB'C%D and ABXCYD start with AB, so the orders of customers 101 and 102 are listed; the
    // ending YD on the next search leaves customer 102 alone.
    busca("CNPJ/CPF Cliente", "Iniciado", "AB");
    EXPECT_EQ(numeros(), (V{3, 2}));
    busca("CNPJ/CPF Cliente", "Finalizado", "YD");
    EXPECT_EQ(numeros(), (V{3}));
    busca("Cliente", "<>", "100");
    EXPECT_EQ(numeros(), (V{3, 2}));
    // A1B2 without its letters is 12, the code of the team on order 5. The form's EqpVenda still
    // returns the text as typed.
    busca("Equipe de Venda", "=", "A1B2");
    EXPECT_EQ(numeros(), (V{5})) << "letters dropped before comparing the team code";
    EXPECT_EQ(lista->EqpVenda(), "A1B2");
    // All five orders are in region 7, so region 8 must give an empty list and no error.
    busca("Região de Venda", "=", "8");
    EXPECT_TRUE(numeros().empty());
}

TEST_F(ListFilter, HostileWordsInATextColumnAreValuesWithEveryOperator)
{
    // Quotes, wildcards, comment marks and parameter signs, each of which would mean something if
    // it were read as part of the statement.
    const char *palavras[] = {"x' OR '1'='1", "'; DELETE FROM MIRVO_VEN.PEDIDO; --", "%", "_", "\\", "$$", "/*",
                              "*/ OR 1=1", "$1", "?", "AB'C%D", "\xc3\xa7\xc3\xa3O"};
    // Five thousand letters check that the length of the word does not matter either.
    const std::string longa(5000, 'A');
    std::vector<std::string> todas(std::begin(palavras), std::end(palavras));
    todas.push_back(longa);
    // Thirteen words with seven operators make 91 searches on the same screen, so a search must
    // also leave the form fit for the next one.
    for (const std::string &palavra : todas)
        for (const char *operador : {"Contendo", "Iniciado", "Finalizado", "=", "<", ">=", "<>"}) {
            // Cut to forty characters, or the long word would flood a failure message.
            SCOPED_TRACE(palavra.substr(0, 40) + " " + operador);
            busca("CNPJ/CPF Cliente", QString::fromUtf8(operador), QString::fromStdString(palavra));
            EXPECT_TRUE(lista->MainTable->Active());
            if (palavra.size() > 3) {   // shorter ones ("%", "_", "/*") stand in the statement's own text
                EXPECT_EQ(lista->MainTable->SQLText().indexOf(QString::fromStdString(palavra)), -1);
            }
        }
    EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join("|").toStdString();
    // The five orders of SetUp are still there, so the word holding a DELETE was compared and not
    // run.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido"), "5");
}

TEST_F(ListFilter, EnterOnAnOrderNumberOpensTheSingleMatch)
{
    bool aberto = false;
    // Registered before the key is sent, because the editor is shown modally inside the key
    // handler and the script has to close it there.
    ui->modals.Expect<TEditorTeste>([&](TEditorTeste &e) {
        aberto = true;
        e.SetModalResult(mrCancel);
    });
    lista->ComboCampo->SetItemIndex(0);
    lista->Word_Search->SetText("3");
    // 13 is the key code of Enter; the Tab further down is 9.
    int enter = 13;
    lista->Word_SearchKeyDown(lista->Word_Search, enter, 0);
    EXPECT_TRUE(aberto) << "one order: it opens for change";

    lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items()->IndexOf(">="));
    int tab = 9;
    lista->Word_SearchKeyDown(lista->Word_Search, tab, 0);
    // Of today's orders two have a number from 3 up, 3 and 5. The third record is order 4, issued
    // forty days ago, so the period is left aside with this operator as well.
    EXPECT_EQ(lista->MainTable->RecordCount(), 3) << "several orders: only the list";
}

TEST_F(ListFilter, SearchHelpersShowNamesAndPanels)
{
    // A leftover word and operator are put in first, so the checks below show that choosing a
    // column resets both.
    lista->Word_Search->SetText("X");
    lista->ComboOperador->SetItemIndex(0);
    // Index 3 is the customer column: its panel appears and the sales team's stays hidden.
    lista->ComboCampo->SetItemIndex(3);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    EXPECT_TRUE(lista->Word_Search->Text().isEmpty());
    EXPECT_EQ(lista->ComboOperador->Text(), "=");
    EXPECT_TRUE(lista->pnPesqCliente->Visible());
    EXPECT_FALSE(lista->pnPesqEquipeVendas->Visible());
    lista->Word_Search->SetText("100");
    // Leaving the box triggers the lookup, so the test calls the exit handler after every change
    // of the text.
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbCliente->Caption(), "CLIENTE UM") << "trade name unless the company shows legal names";
    exec("update mirvo_ven.parametros set tipo_nome_cliente = 'R'");
    // The naming setting comes in with the company query, so the query is reopened before the
    // handler is called again.
    lista->Q_Empresa->Close();
    lista->Q_Empresa->Open();
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbCliente->Caption(), "CLIENTE UM LTDA");
    // Codes compare as numbers, like the search itself; a text that is no number (nor "inf" or
    // "nan", which no parameter can carry) names nobody.
    for (const auto &[texto, nome] : {std::pair<QString, QString>{"0100", "CLIENTE UM LTDA"}, {"100.0", "CLIENTE UM LTDA"},
                                      {"abc", ""}, {"inf", ""}, {"-Infinity", ""}, {"nan", ""}}) {
        // 0100 and 100.0 both equal 100 and find the customer. The other four texts must clear the
        // label, which would otherwise keep the name from the round before.
        lista->Word_Search->SetText(texto);
        lista->Word_SearchExit(lista->Word_Search);
        EXPECT_EQ(lista->lbCliente->Caption(), nome) << texto.toStdString();
    }
    // The grid's column title follows the same setting as the label.
    EXPECT_EQ(lista->view_Pedido->ColumnByFieldName("NOME_CLIENTE")->Caption(), "Razão Social");

    // Moving to the team column clears the customer's name, so no label is left over from the
    // column chosen before.
    lista->ComboCampo->SetItemIndex(5);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    EXPECT_TRUE(lista->lbCliente->Caption().isEmpty());
    lista->Word_Search->SetText("12");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbEquipeVendas->Caption(), "EQUIPE");
    // No team has the code 13, so the name EQUIPE shown for 12 must go away.
    lista->Word_Search->SetText("13");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_TRUE(lista->lbEquipeVendas->Caption().isEmpty());

    exec("insert into mirvo_fin.regiao_venda values (8, 'INTERIOR', 3)");
    lista->ComboCampo->SetItemIndex(6);
    lista->ComboCampoCloseUp(lista->ComboCampo);
    lista->Word_Search->SetText("8");
    // The permission is read by this call, so it is repeated after the update below; the handler
    // alone would go on with the earlier value.
    lista->BuscaPermissaoUsuario();
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbRegiaoVenda->Caption(), "INTERIOR") << "the user sees every region";
    // With this set to 0 the lookup is limited to the user's own regions: 8 disappears while 7 is
    // still found.
    exec("update mirvo_rh.funcionario set visualizar_pedidos = '0' where username = 'ADMIN'");
    lista->BuscaPermissaoUsuario();
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_TRUE(lista->lbRegiaoVenda->Caption().isEmpty()) << "not one of the user's regions";
    lista->Word_Search->SetText("7");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbRegiaoVenda->Caption(), "CAPITAL");
    lista->Word_Search->SetText("07");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbRegiaoVenda->Caption(), "CAPITAL") << "a leading zero names the same region";
    // A letter makes the region code invalid and names nothing, unlike the search by team code,
    // where letters are dropped.
    lista->Word_Search->SetText("x7");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_TRUE(lista->lbRegiaoVenda->Caption().isEmpty());
}

TEST_F(ListFilter, ExportsTheOrderGrid)
{
    abreLista();
    const QString arquivo = QString::fromStdString(erptest::outputDir()) + "/lista_pedidos.xlsx";
    // Removes a file left by an earlier run, so the size check at the end looks at what this
    // export wrote.
    QFile::remove(arquivo);
    // The file name is answered in advance, because the click asks for it before it returns.
    ui->files.Answer(arquivo);
    lista->btnExportaExcel->Click();
    EXPECT_EQ(ultimaMensagem(), "Exportação do grid concluída.");
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
}

// The popup menu's "Localiza" runs the search like the button.
TEST_F(ListFilter, PopupLocalizaRunsTheSearch)
{
    // The cast gives nullptr both when no such component exists and when it is not a menu item;
    // the ASSERT stops the test before it is used.
    TMenuItem *localiza = dynamic_cast<TMenuItem *>(lista->FindComponent("Localiza1"));
    ASSERT_NE(localiza, nullptr);
    EXPECT_EQ(localiza->Caption(), "Localiza");
    // The list has no rows at this point, so the three orders below can come from the menu click
    // alone.
    EXPECT_FALSE(lista->MainTable->Active() && !lista->MainTable->IsEmpty());
    ClickMenu(localiza);
    EXPECT_EQ(numeros(), (V{5, 3, 1})) << "today's orders, as B_Localiza lists them";
}

// The company box shows each company as "(code) legal name", the code with two digits at least:
// a code of three digits is shown whole, never cut to two.
TEST_F(ListFilter, CompanyBoxShowsTheWholeCode)
{
    // Two rows are needed: the company itself and the permission that lets ADMIN see it.
    exec("insert into mirvo_fis.empresa (codigo_empresa, razao_social) values (123, 'FILIAL CENTO E VINTE E TRES');"
         " insert into mirvo.empresas_permitidas values ('ADMIN', 123)");
    TQuery *q = lista->Q_Empresa;
    // Closed and opened again so that the query reads the rows just inserted.
    q->Close();
    q->Open();
    QStringList mostradas;
    for (q->First(); !q->Eof(); q->Next())
        mostradas << q->FieldByName("RAZAO_SOCIAL")->AsString();
    EXPECT_TRUE(mostradas.contains("(123) FILIAL CENTO E VINTE E TRES")) << mostradas.join(" | ").toStdString();
    // The other side of the rule: a code of one digit is padded, so company 1 reads (01), and it
    // must appear exactly once.
    EXPECT_TRUE(mostradas.filter(QRegularExpression("^\\(01\\) ")).size() == 1) << mostradas.join(" | ").toStdString();
}

// The user's permission row is found by the exact user name: "_" in a name is no wildcard that
// could pick another user's row.
TEST_F(ListFilter, PermissionRowByTheExactUserName)
{
    // JOAOXSILVA differs from JOAO_SILVA just where the underscore stands, so a LIKE comparison
    // would match it.
    exec("INSERT INTO mirvo_rh.funcionario (codigo_funcionario, username, visualizar_pedidos) VALUES (9901, 'JOAOXSILVA', '1')");
    TQuery *q = lista->Q_VerificaPermissao;
    q->Close();
    q->ParamByName("USUARIO")->SetAsString("JOAO_SILVA");
    q->Open();
    EXPECT_TRUE(q->IsEmpty()) << "another user's row";
    q->Close();
    // The second half proves that the row exists, so the empty result above came from the
    // comparison and not from missing data.
    q->ParamByName("USUARIO")->SetAsString("JOAOXSILVA");
    q->Open();
    EXPECT_EQ(q->FieldByName("VISUALIZAR_PEDIDOS")->AsInteger(), 1);
}

} // namespace
