// The item editor's "Critério Expedição" page: the shipping criteria with their dialog (caps by
// the line's units, radios, automatic rows, dates and lots) and the line's pallet and box
// reservations with their selection dialogs.
#include "itens_fixture.h"

#include <U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h>
#include <U_DigitacaoPedidoDetalheProduto_Paginas.h>
#include <U_DigitacaoPedidoDetalheReserva.h>

using namespace ui::testing;

namespace {

// Base for the tests that work inside the item editor. The editor and its dialogs are modal, so a
// test queues a script for each one and then clicks the button that opens it; the script runs
// while that click is still in progress.
class ItemPaginaCriterios : public ItensTest {
protected:
    void SetUp() override
    {
        ItensTest::SetUp();
        // The page depends on this flag of the logged-in user, so it is set before any editor
        // opens; the first test checks that the tab is visible.
        exec("UPDATE mirvo_rh.funcionario SET visualiza_criterio_expedicao = 1 WHERE username = 'ADMIN'");
    }
    // Opens the first line in the item editor on the criterion page and runs the script.
    void naPagina(std::function<void(TF_DigitacaoPedidoDetalheProduto &)> script)
    {
        // Two windows are nested here: altera hands over the order, and its B_Altera opens the
        // item editor. The item script must be queued before that click, and sai leaves the order
        // once the editor has closed.
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                i.PageControl1->SetActivePage(i.TabSheet2);
                script(i);
                // A script that saves with B_Grava has already closed the editor, and then nothing
                // more may be clicked on it. Otherwise the editor is still open and has to be left
                // here.
                if (!i.ModalClosed()) {
                    // A script that typed into the line without saving leaves the table in edit
                    // state. Cancelling drops those changes, so they don't reach the stored line.
                    if (i.MainTable->State() == dsEdit)
                        i.MainTable->Cancel();
                    Click(i.B_Sair);
                }
            });
            Click(e.B_Altera);
            sai(e);
        });
    }
    // Adds (or, with alterar, changes the current) criterion through the dialog; the messages
    // the save showed, empty when it went through.
    QStringList criterio(TF_DigitacaoPedidoDetalheProduto &i, const QString &quantidade, bool alterar = false,
                         std::function<void(TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao &)> antes = {})
    {
        // Stays empty unless the dialog is still open after the save, so an empty list tells the
        // caller that the criterion was accepted.
        QStringList recusas;
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(
            [&](TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao &d) {
                // The optional step runs before the quantity is typed and the save is clicked, so
                // it can check the dialog's defaults and fill dates or the lot.
                if (antes)
                    antes(d);
                Type(d.DBEdit4, quantidade);
                // Cleared right before the save, so messages shown while the dialog opened or was
                // being filled are not taken for refusals.
                ui->messages.Clear();
                Click(d.B_Grava);
                if (!d.ModalClosed()) {
                    // The texts are copied before leaving, because a question asked by B_Sair
                    // would otherwise be among them. The No is queued for such a question.
                    recusas = ui->messages.Texts();
                    ui->messages.Answer(mrNo);
                    Click(d.B_Sair);
                }
            });
        // With alterar the dialog opens on the current row of the criteria query, so the caller
        // positions that query first.
        Click(alterar ? i.Criterios->B_Altera : i.Criterios->B_Adiciona);
        // A script still pending means that the dialog did not open. Failing here keeps it from
        // being run by a later dialog of the same type.
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
        return recusas;
    }
    // Reads the stored rows of one line in id order as kind:quantity, for example "P:4,P:6". The
    // aggregate over no rows is null, which coalesce turns into "-".
    std::string criterios(const std::string &item)
    {
        return scalar("select coalesce(string_agg(criterio || ':' || quantidade::text, ',' order by id_criterio_expedicao),"
                      " '-') from mirvo_ven.criterio_expedicao where sequencial_item_pedido = " + item);
    }
};

// Tail of the cap message. It starts with the parenthesis that closes the one opened before the
// ordered quantity, so the test puts the number directly in front of it.
const QString Composicao = QStringLiteral(")!!\r\n\r\nObs: Aqui é considerado a quantidade da composição do produto.");

// The cap compares the sum of all criteria of the line, including the one being saved, with the
// ordered units, multiplied by the composition where the product has one.
TEST_F(ItemPaginaCriterios, UnitLinesCapTheirCriteriaByTheirUnitsAndComposition)
{
    const std::string k = item(1, 10, 10, "U");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_TRUE(i.TabSheet2->TabVisible());
        EXPECT_TRUE(criterio(i, "4").isEmpty());
        EXPECT_TRUE(criterio(i, "4").isEmpty());
        // 4 + 4 are stored, so 3 more would make 11 against 10 ordered. The message quotes the sum
        // that would result, not the quantity typed.
        EXPECT_EQ(criterio(i, "3"), QStringList{"Quantidade do critério(11) deve ser menor ou igual a quantidade do "
                                                "Pedido(10" + Composicao});
        // Changing the last 4 to 6 counts 8 - 4 + 6; to 7 is one too many.
        i.Criterios->Q_CriterioExpedicao->Last();
        EXPECT_TRUE(criterio(i, "6", true).isEmpty());
        // Positions again on the row just changed, which now holds 6: 10 - 6 + 7 gives the 11 in
        // the refusal.
        i.Criterios->Q_CriterioExpedicao->Last();
        // The first 28 characters reach just past the sum, which is the part that matters here.
        // value(0) yields an empty string if nothing was refused, so that case fails the
        // comparison without an index error.
        EXPECT_EQ(criterio(i, "7", true).value(0).left(28), "Quantidade do critério(11) d");
    });
    // Both refused saves left no trace: the 3 was not added and the 6 did not become 7.
    EXPECT_EQ(criterios(k), "P:4,P:6");

    // A composition of 2 and 3 units per unit: 5 x 10 units.
    exec("DELETE FROM mirvo_ven.criterio_expedicao;"
         "INSERT INTO mirvo_ven.composicao VALUES (7, 8, 2), (7, 9, 3)");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        // Exactly the cap of 50 is accepted; the comparison refuses greater sums, not equal ones.
        EXPECT_TRUE(criterio(i, "50").isEmpty());
        // The page keeps the computed cap in quantidade_pedido, here 10 x (2 + 3) and not the 10
        // of the line.
        EXPECT_DOUBLE_EQ(i.Criterios->quantidade_pedido, 50);
        EXPECT_EQ(criterio(i, "1").value(0).left(28), "Quantidade do critério(51) d");
    });
    // Weight lines have no cap.
    exec("DELETE FROM mirvo_ven.composicao; DELETE FROM mirvo_ven.criterio_expedicao;"
         "UPDATE mirvo_ven.item_pedido SET tipo_unidade_medida = 'P' WHERE sequencial_item_pedido = " + k);
    // The line still has a quantity of 10, so the accepted 500 shows that the unit type alone
    // lifts the cap.
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) { EXPECT_TRUE(criterio(i, "500").isEmpty()); });
    // This P is the criterion's kind, stored while the production date radio is checked. It has
    // nothing to do with the P just written as the line's unit type.
    EXPECT_EQ(criterios(k), "P:500");
    EXPECT_EQ(scalar("select usuario_criacao from mirvo_ven.criterio_expedicao"), "ADMIN");
}

// All criteria of a line share one kind, so the radios can be changed only while the line has no
// criterion. The kind also decides which grid columns show.
TEST_F(ItemPaginaCriterios, TheFirstRowLocksTheRadiosUntilTheLastGoes)
{
    const std::string k = item(1, 10, 10, "U");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        TCriteriosExpedicao &c = *i.Criterios;
        EXPECT_TRUE(c.RBDataProducao->Enabled());
        EXPECT_TRUE(c.RBDataProducao->Checked());
        // The choice is made while there are no rows. Adding the row then disables both radios but
        // must leave this one checked.
        c.RbDataValidade->SetChecked(true);
        EXPECT_TRUE(criterio(i, "2").isEmpty());
        EXPECT_FALSE(c.RBDataProducao->Enabled());
        EXPECT_FALSE(c.RbDataValidade->Enabled());
        EXPECT_TRUE(c.RbDataValidade->Checked());
        // A date criterion shows its dates in the grid and leaves the quantity column hidden, the
        // reverse of the lot case further down.
        EXPECT_TRUE(c.DBGrid1->ColumnByFieldName("DATA_INICIAL")->Visible());
        EXPECT_FALSE(c.DBGrid1->ColumnByFieldName("QUANTIDADE")->Visible());
        // A lot criterion row (neither radio): dates hidden, quantity shown.
        exec("UPDATE mirvo_ven.criterio_expedicao SET criterio = 'L'");
        // The row was changed directly in the database, so the query is reopened first;
        // AjustaTipoCriterio then sets the radios and columns for the kind L just loaded.
        c.ReabreCriterios();
        c.AjustaTipoCriterio();
        EXPECT_FALSE(c.RbDataValidade->Checked());
        EXPECT_FALSE(c.RBDataProducao->Checked());
        EXPECT_TRUE(c.DBGrid1->ColumnByFieldName("QUANTIDADE")->Visible());
        // Queued before the click because the question is modal. The text ties the Yes to the
        // delete question.
        ui->messages.Answer(mrYes, "excluir");
        Click(c.B_Exclui);
        EXPECT_EQ(criterios(k), "-");
        // With no rows left the kind is free again, and criterio is back at 1 although the deleted
        // row was a lot criterion.
        EXPECT_TRUE(c.RBDataProducao->Enabled());
        EXPECT_TRUE(c.RbDataValidade->Enabled());
        EXPECT_EQ(c.criterio, 1);
    });
}

// Two refusals are covered: rows flagged automatico can't be changed or deleted by hand, and a
// line in a campaign takes no manual additions.
TEST_F(ItemPaginaCriterios, AutomaticRowsAndCampaignLinesAreRefused)
{
    const std::string k = item(1, 10, 10, "U");
    exec("INSERT INTO mirvo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio,"
         " quantidade, automatico) VALUES (1, " + k + ", 'P', 3, 1)");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        ui->messages.Clear();
        // No dialog script and no answer is queued for these two clicks: each must stop at its
        // message, before the dialog or the delete question.
        Click(i.Criterios->B_Altera);
        Click(i.Criterios->B_Exclui);
        EXPECT_EQ(ui->messages.Texts(),
                  (QStringList{"Critério de Expedição incluido automaticamente, não será possível Alterar !",
                               "Critério de Expedição incluido automaticamente, não será possível Excluir !"}));
        // A single button means a plain notice, so there is no choice that would let the user go
        // on.
        EXPECT_EQ(ui->messages.Last().Buttons, mbYes);
    });
    EXPECT_EQ(criterios(k), "P:3");
    // The campaign is set on the line itself, so Adiciona has to look at the line and not at the
    // criteria already there.
    exec("UPDATE mirvo_ven.item_pedido SET id_campanha_fifo = 9 WHERE sequencial_item_pedido = " + k);
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        ui->messages.Clear();
        Click(i.Criterios->B_Adiciona);
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"Para a campanha FIFO o critério de Expedição será incluido automaticamente!"});
        EXPECT_EQ(ui->messages.Last().Buttons, mbYes);
    });
    // The automatic row inserted at the start is still the only one, with its quantity unchanged.
    EXPECT_EQ(criterios(k), "P:3");
}

TEST_F(ItemPaginaCriterios, DatesAndLotsAreChecked)
{
    const std::string k = item(1, 10, 10, "U");
    // Set before the page opens, so that the dialog's default date is a known 10/03/2026. It lives
    // until the test ends and so covers both pages opened below.
    FakeClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        struct Caso {
            const char *inicial, *final_, *recusa;
        };
        // Each case breaks one rule. An incomplete year counts as a missing date and is not
        // completed to some other year, and in the last case the end is one day before the start.
        const Caso casos[] = {
            {"", "10/03/2026", "Data Inicial Deve Ser Preenchida."},
            {"10/03/2026", "", "Data Final Deve Ser Preenchida."},
            {"12/03/20", "12/03/2026", "Data Inicial Deve Ser Preenchida."},   // typed in part
            {"12/03/2026", "11/03/2026", "Data Inicial Deve Ser Menor Que a Data Final"},
        };
        // The refused dialog is left without saving, so each case starts again from a new dialog
        // with its default dates.
        for (const Caso &c : casos) {
            const QStringList r = criterio(i, "1", false, [&](TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao &d) {
                EXPECT_TRUE(d.pnlData->Visible());
                EXPECT_EQ(d.AdrockDBDateTimeEdit1->Date(), QDate(2026, 3, 10)) << "today by default";
                // Empties the edit first, because it opens with a default date. The caret goes
                // back to 0 so that the digits fill from the first position; an empty text types
                // nothing and leaves the date blank.
                auto digita = [&](TDBDateEdit *e, const char *texto) {
                    Focus(e);
                    e->SelectAll();
                    PressKey(e, VK_DELETE);
                    e->SetSelStart(0);
                    Type(e, QString::fromLatin1(texto).remove(QLatin1Char('/')));
                };
                digita(d.AdrockDBDateTimeEdit1, c.inicial);
                digita(d.AdrockDBDateTimeEdit2, c.final_);
            });
            // Exactly one message is expected: the save stops at the first rule broken.
            EXPECT_EQ(r, QStringList{c.recusa}) << c.inicial << " " << c.final_;
        }
        EXPECT_EQ(criterios(k), "-");
        ui->messages.Clear();
        // Equal dates pass.
        EXPECT_TRUE(criterio(i, "1", false, [&](TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao &d) {
                        Type(d.AdrockDBDateTimeEdit1, "11/03/2026");
                        Type(d.AdrockDBDateTimeEdit2, "11/03/2026");
                        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "item_criterion_dialog");
                    }).isEmpty());
        // The lot is joined to the end of the dates, so any lot stored with a date criterion would
        // show up in the comparison.
        EXPECT_EQ(scalar("select to_char(data_inicial, 'DD/MM/YYYY') || '-' || to_char(data_final, 'DD/MM/YYYY') ||"
                         " coalesce(numero_lote, '') from mirvo_ven.criterio_expedicao"),
                  "11/03/2026-11/03/2026");
    });
    // Lot criteria: a lot of blanks is refused; a lot clears the dates.
    exec("DELETE FROM mirvo_ven.criterio_expedicao");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        // With neither radio checked the page works with lot criteria, and the dialog then hides
        // its date panel.
        i.Criterios->RBDataProducao->SetChecked(false);
        i.Criterios->RbDataValidade->SetChecked(false);
        // Builds the step that criterio runs before the save. The inner lambda copies the pointer,
        // which stays valid because the callers pass string literals.
        const auto lote = [](const char *texto) {
            return [texto](TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao &d) {
                EXPECT_FALSE(d.pnlData->Visible());
                Type(d.DBEdit1, texto);
            };
        };
        // Three blanks count as no lot at all, so the check looks at the trimmed text.
        EXPECT_EQ(criterio(i, "1", false, lote("   ")), QStringList{"Número do Lote dev ser Preenchido."});
        EXPECT_TRUE(criterio(i, "1", false, lote("L-77")).isEmpty());
    });
    // Kind L followed by lot L-77 and no date gives "LL-77"; a start date left in the row would
    // appear behind it.
    EXPECT_EQ(scalar("select criterio || numero_lote || coalesce(data_inicial::text, '') from mirvo_ven.criterio_expedicao"),
              "LL-77");
}

// ---- reservations ------------------------------------------------------------------------------

class ItemReservas : public ItemPaginaCriterios {
protected:
    void SetUp() override
    {
        // The base step comes first, because the reservations are reached through the same page
        // and need the same user flag.
        ItemPaginaCriterios::SetUp();
        // Product 7 is a principal product moved by box; room 1 is open to sale, room 2 closed,
        // room 3 the separation room of company 1.
        exec(R"SQL(
          UPDATE mirvo_ven.produto SET principal = 1, tempo_incubacao = 24 WHERE sequencial_produto = 7;
          INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, codigo_empresa) VALUES (901, 901, 1);
          UPDATE mirvo_ven.parametros SET id_camara_separacao = 3 WHERE codigo_empresa = 1;
          INSERT INTO mirvo_mat.camara (id_camara, codigo_camara, descricao, codigo_almoxarifado, nao_disponivel_venda)
            VALUES (1, 1, 'CAMARA 1', 901, 0), (2, 2, 'CAMARA FECHADA', 901, 1), (3, 3, 'SEPARACAO', 901, 0);
          INSERT INTO mirvo_mat.endereco_almoxarifado VALUES (11, 'RUA A', 1), (12, 'RUA B', 2), (13, 'DOCA', 3);
        )SQL");
    }
    // A pallet at an address with n boxes of product 7 produced two days ago, numbered from 'primeira'.
    void pallet(int id, int endereco, int caixas, int primeira, const char *situacao = "C")
    {
        // Each box counts one unit, and its number is also its id_lote_entrada, so tests can
        // reserve a box by the number shown. The range is inclusive: 2 boxes from 1000 are 1000
        // and 1001. Two days since production exceed the 24 set as incubation time, so these boxes
        // are ready unless a test changes them.
        exec("INSERT INTO mirvo_pcp.pallet VALUES (" + std::to_string(id) + ", '" + situacao + "', "
             + std::to_string(endereco) + ");"
             "INSERT INTO mirvo_pcp.lote_entrada (id_lote_entrada, sequencial_produto, numero_caixa, quantidade,"
             " data_producao, data_validade, expedido, cancelado, id_pallet)"
             " SELECT g, 7, g, 1, now() - interval '2 days', now() + interval '60 days', 0, 0, "
             + std::to_string(id) + " FROM generate_series(" + std::to_string(primeira) + ", "
             + std::to_string(primeira + caixas - 1) + ") g");
    }
    QStringList oferecidos(TF_DigitacaoPedidoDetalheReserva &d, const char *campo)
    {
        // Collects one column in the order the dialog lists its rows. The walk ends at Eof, so the
        // query no longer stands on the row it was on before.
        QStringList r;
        for (d.Q_Selecao->First(); !d.Q_Selecao->Eof(); d.Q_Selecao->Next())
            r << d.Q_Selecao->FieldByName(campo)->AsString();
        return r;
    }
};

// Pallets are taken in the order listed until the line's quantity is covered, and the last one may
// be reserved in part.
TEST_F(ItemReservas, PalletsReserveUpToWhatIsMissing)
{
    const std::string k = item(1, 10, 10, "U");
    pallet(100, 11, 2, 1000);
    pallet(101, 11, 1, 1010);
    pallet(102, 11, 4, 1020);
    pallet(103, 11, 5, 1030);
    pallet(104, 11, 6, 1040);
    // Each pallet is produced one minute after the one with the next lower id, so sorting by
    // production time or by id gives the same list. The 2 units of pallet 100 and box 1010 are
    // already reserved for this line.
    exec("UPDATE mirvo_pcp.lote_entrada SET data_producao = data_producao + (id_pallet - 100) * interval '1 minute';"
         "INSERT INTO mirvo_ven.item_reserva_pallet (sequencial_item_pedido, id_pallet, quantidade_reservada)"
         " VALUES (" + k + ", 100, 2);"
         "INSERT INTO mirvo_ven.item_reserva_caixa (sequencial_item_pedido, id_lote_entrada) VALUES (" + k + ", 1010)");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        TReservasItem &r = *i.Reservas;
        EXPECT_EQ(r.lblTotalDoITemValor->Caption(), "10");
        // 10 ordered less 2 on the pallet and 1 box leaves 7, shown with two digits. Zero is shown
        // as a single "0" further down.
        EXPECT_EQ(r.lblFaltamValor->Caption(), "07");
        EXPECT_EQ(r.Q_ReservaPallet->RecordCount(), 1);
        EXPECT_EQ(r.Q_ReservaCaixa->FieldByName("CAMARA")->AsString(), "CAMARA 1");
        ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet &d) {
            // Reserved pallets (100) and the pallet whose only box is reserved (101) are not offered.
            EXPECT_EQ(oferecidos(d, "ID_PALLET"), (QStringList{"102", "103", "104"}));
            EXPECT_EQ(oferecidos(d, "QUANTIDADE"), (QStringList{"4", "5", "6"}));
            // This marks 4 + 5 + 6 = 15 units although 7 are missing; limiting the amount is left
            // to the save.
            Click(d.b_SelecionarTodos);
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "item_reserve_pallets");
            ui->messages.Answer(mrYes, "Pallet's selecionados");
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed());
        });
        Click(r.btnReservaPallet);
        // The test refreshes nothing itself, so the button's own handler has to recompute the
        // label after the dialog closes.
        EXPECT_EQ(r.lblFaltamValor->Caption(), "0");
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_shipping_page");
    });
    // Pallet 102 takes 4 of the missing 7, 103 the remaining 3 of its 5, and 104 gets no row
    // because nothing is left.
    EXPECT_EQ(scalar("select string_agg(id_pallet || ':' || quantidade_reservada, ',' order by id_item_reserva_pallet)"
                     " from mirvo_ven.item_reserva_pallet"),
              "100:2,102:4,103:3");
    EXPECT_EQ(scalar("select usuario_reserva from mirvo_ven.item_reserva_pallet where id_pallet = 102"), "ADMIN");
    // Fully reserved: selected pallets reserve nothing.
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        // The editor is opened again, so what is missing is worked out from the stored
        // reservations. Pallet 104 can still be marked, but with 0 missing the save adds no row.
        ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet &d) {
            Click(d.b_SelecionarTodos);
            ui->messages.Answer(mrYes, "Pallet's selecionados");
            Click(d.B_Grava);
        });
        Click(i.Reservas->btnReservaPallet);
    });
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_reserva_pallet"), "3");
}

// The dialog's search finds the typed text as written: an _ or % in it is no wildcard.
TEST_F(ItemReservas, SearchTakesTypedWildcardsLiterally)
{
    item(1, 10, 10, "U");
    pallet(102, 11, 1, 1020);
    pallet(103, 11, 1, 1030);
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet &d) {
            // Read as wildcards, "10_" would find both pallets and "1%3" would find 103. The first
            // two searches show that a plain part of the number is found at its start or its end.
            for (const auto &[texto, achados] : std::vector<std::pair<QString, QStringList>>{
                     {"10", {"102", "103"}}, {"03", {"103"}}, {"10_", {}}, {"1%3", {}}}) {
                SCOPED_TRACE(texto.toStdString());
                d.Word_Search->SetText(texto);
                Click(d.B_Pesquisa);
                EXPECT_EQ(oferecidos(d, "ID_PALLET"), achados);
            }
            Click(d.B_Sair);
        });
        Click(i.Reservas->btnReservaPallet);
    });
}

// Each pallet but the first fails one condition, so of the ten boxes created only two may be
// offered. Dropping any condition from the query would bring a further box into the list.
TEST_F(ItemReservas, OnlyFreeBoxesInRoomsOpenToSaleAreOffered)
{
    const std::string k = item(1, 10, 10, "U");
    const std::string outro = item(2, 10, 10, "U");
    pallet(200, 11, 3, 1);     // free: boxes 1..3, box 3 reserved by another line
    pallet(201, 11, 1, 10);    // reserved as a pallet by another line
    pallet(202, 12, 1, 20);    // room closed to sale
    pallet(203, 13, 1, 30);    // separation room
    pallet(204, 11, 1, 40);    // open separation occurrence
    pallet(205, 11, 1, 50, "E");   // pallet neither closed nor in stock
    pallet(206, 11, 1, 60);    // still incubating
    pallet(207, 11, 1, 70);    // shipped
    // Occurrence 2 belongs to pallet 200 but has its last column filled, so it no longer blocks;
    // the null for 204 does. Pallet 206 keeps its old production date, and its printing two hours
    // ago is what puts it within the 24 of incubation.
    exec("INSERT INTO mirvo_ven.item_reserva_caixa (sequencial_item_pedido, id_lote_entrada) VALUES (" + outro + ", 3);"
         "INSERT INTO mirvo_ven.item_reserva_pallet (sequencial_item_pedido, id_pallet, quantidade_reservada)"
         " VALUES (" + outro + ", 201, 1);"
         "INSERT INTO mirvo_ven.lote_separacao_ocorrencia VALUES (1, 204, NULL), (2, 200, now());"
         "UPDATE mirvo_pcp.lote_entrada SET data_impressa = now() - interval '2 hours' WHERE id_pallet = 206;"
         "UPDATE mirvo_pcp.lote_entrada SET expedido = 1 WHERE id_pallet = 207");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa &d) {
            EXPECT_EQ(oferecidos(d, "NUMERO_CAIXA"), (QStringList{"1", "2"}));
            // Answering No must keep the dialog open with nothing saved, which is why it is then
            // left through B_Sair.
            ui->messages.Answer(mrNo, "Caixas selecionados");
            Click(d.B_Grava);
            EXPECT_FALSE(d.ModalClosed());
            Click(d.B_Sair);
        });
        Click(i.Reservas->btnReservaCaixa);
    });
    // Counted for this line alone, since the other line's reservation of box 3 is in the same
    // table.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_reserva_caixa where sequencial_item_pedido = " + k), "0");
}

// Marking and unmarking work on the rows visible at that moment: the search limits what the query
// returns, the grid filter what is shown of it.
TEST_F(ItemReservas, SelectAllMarksExactlyTheRowsListed)
{
    const std::string k = item(1, 10, 10, "U");
    pallet(300, 11, 12, 1);   // boxes 1..12
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        ui->modals.Expect<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa &d) {
            EXPECT_EQ(d.Caption(), "Detalhe - Seleção de Caixas");
            EXPECT_FALSE(d.B_Novo->Visible());
            EXPECT_EQ(d.B_Grava->Caption(), "&Reservar");
            // The search narrows the query to boxes whose number contains "1".
            Type(d.Word_Search, "1");
            // Return in the search field runs the search just as the search button does.
            PressKey(d.Word_Search, VK_RETURN);
            EXPECT_EQ(oferecidos(d, "NUMERO_CAIXA"), (QStringList{"1", "10", "11", "12"}));
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "item_reserve_boxes");
            // Marks the four boxes listed and not the other eight of the pallet.
            Click(d.b_SelecionarTodos);
            // The grid's own filter: only box 11 of those listed.
            d.grd_Selecao->SetFilterRowText(d.grd_Selecao->ColumnByFieldName("NUMERO_CAIXA"), "11");
            // With the filter on, this unmarks box 11 alone. The marks on 1, 10 and 12 must
            // survive being hidden, and the save must still take them.
            Click(d.b_DesmarcarTodos);
            ui->messages.Answer(mrYes, "Caixas selecionados");
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed());
        });
        Click(i.Reservas->btnReservaCaixa);
        // Boxes count one unit each and have no cap.
        EXPECT_EQ(i.Reservas->lblFaltamValor->Caption(), "07");
        // The three saved boxes left 7 missing. Deleting one makes it 8, and the label follows
        // without the page being reopened.
        ui->messages.Answer(mrYes, "Deseja excluir a Caixa da reserva?");
        Click(i.Reservas->btnExcluiReservaCaixa);
        EXPECT_EQ(i.Reservas->lblFaltamValor->Caption(), "08");
    });
    // Box 11 was unmarked before the save and box 1 was the current row when the delete was
    // clicked, which leaves 10 and 12.
    EXPECT_EQ(scalar("select string_agg(id_lote_entrada::text, ',' order by id_lote_entrada) from"
                     " mirvo_ven.item_reserva_caixa where sequencial_item_pedido = " + k),
              "10,12");
}

// The two digits seen in "07" are a minimum width and must not cut off longer numbers.
TEST_F(ItemReservas, LargeQuantitiesShowAllTheirDigits)
{
    item(1, 1234, 10, "U");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_EQ(i.Reservas->lblTotalDoITemValor->Caption(), "1234");
        EXPECT_EQ(i.Reservas->lblFaltamValor->Caption(), "1234");
    });
}

// Counts database round trips, so a query run once per row would show up as a higher number once
// the line has rows.
TEST_F(ItemReservas, OpeningTheEditorReadsEachPageInOneStatementWhateverItsRows)
{
    const std::string k = item(1, 10, 10, "U");
    // Returns the trips made between the click on B_Altera and the start of the editor's script,
    // which is the cost of opening. It doesn't use naPagina, because the counter has to be reset
    // right before the click.
    auto abre = [&] {
        long long idas = -1;
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                // Read before anything else in the script, since the calls below add trips of
                // their own and reset the counter.
                idas = database->RoundTrips();
                database->ResetRoundTrips();
                i.Criterios->ReabreCriterios();
                EXPECT_EQ(database->RoundTrips(), 1);
                database->ResetRoundTrips();
                i.AtualizaDadosReserva();
                EXPECT_EQ(database->RoundTrips(), 3);   // pallets, boxes, total
                Click(i.B_Sair);
            });
            database->ResetRoundTrips();
            Click(e.B_Altera);
            sai(e);
        });
        return idas;
    };
    // Baseline from a line without criteria or reservations; the same opening is measured again
    // after rows are added.
    const long long vazio = abre();
    pallet(400, 11, 3, 1);
    pallet(401, 11, 3, 10);
    exec("INSERT INTO mirvo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio, quantidade)"
         " SELECT g, " + k + ", 'P', 1 FROM generate_series(1, 5) g;"
         "INSERT INTO mirvo_ven.item_reserva_pallet (sequencial_item_pedido, id_pallet, quantidade_reservada)"
         " VALUES (" + k + ", 400, 3), (" + k + ", 401, 3);"
         "INSERT INTO mirvo_ven.item_reserva_caixa (sequencial_item_pedido, id_lote_entrada) VALUES (" + k + ", 1), ("
         + k + ", 2)");
    // Five criteria, two pallets and two boxes must cost the same number of trips as none.
    EXPECT_EQ(abre(), vazio);
}

// The page locks when lots of the line went out, not because the line carries the stored shipped
// flag: every line shipped by hand gets that flag from its save.
TEST_F(ItemPaginaCriterios, OnlyALineWithShippedLotsLocksItsCriterionPage)
{
    const std::string k = item(1, 10, 10, "U");
    // The shipped flag is 1 in both passes, so the lot row is the only difference between them.
    // The user's permission is needed for the switch clicked at the end.
    exec("UPDATE mirvo_ven.item_pedido SET modo_embarque = 'B', expedido = 1 WHERE sequencial_item_pedido = " + k + ";"
         "UPDATE mirvo_rh.funcionario SET permite_desativar_validacao = 1 WHERE username = 'ADMIN'");
    // The pass without lots comes first; the table is emptied each time so that the state depends
    // on the loop value alone.
    for (const bool lotes : {false, true}) {
        exec("DELETE FROM mirvo_ven.item_pedido_lote");
        if (lotes)
            exec("INSERT INTO mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) VALUES (1, " + k
                 + ")");
        naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
            TCriteriosExpedicao &c = *i.Criterios;
            for (TControl *w : std::initializer_list<TControl *>{c.B_Adiciona, c.B_Altera, c.B_Exclui, c.DBCheckBox1,
                                                                  c.DBEdit9, c.b_OrdemVenda})
                EXPECT_EQ(w->Enabled(), !lotes) << w->Name().toStdString() << " lotes " << lotes;
            // The sales-order switch works on a line without shipped lots.
            c.DBCheckBox2->SetEnabled(true);
            // Both controls are enabled by hand so that the click gets through on the locked page
            // too, and so that DBEdit9 starts out enabled in both passes.
            c.DBEdit9->SetEnabled(true);
            Click(c.DBCheckBox2);
            // Without lots the switch acts and disables the order field. With lots it must do
            // nothing, so the field stays as it was forced above.
            EXPECT_EQ(c.DBEdit9->Enabled(), lotes) << "lotes " << lotes;
        });
    }
}

// The sales order is looked up when the field loses focus. Switching its validation off empties
// the field, and the panel with the switch needs a permission of the user.
TEST_F(ItemPaginaCriterios, SalesOrderAndItsValidationSwitch)
{
    const std::string k = item(1, 10, 10, "U");
    exec("INSERT INTO mirvo_ven.ordem_venda VALUES (5, 'CONTRATO CINCO')");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_FALSE(i.Criterios->pnlDesativarValidacaoOrdemVenda->Visible());
    });
    exec("UPDATE mirvo_rh.funcionario SET permite_desativar_validacao = 1 WHERE username = 'ADMIN'");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        TCriteriosExpedicao &c = *i.Criterios;
        EXPECT_TRUE(c.pnlDesativarValidacaoOrdemVenda->Visible());
        Type(c.DBEdit9, "5");
        // Moving the focus away is what triggers the lookup; typing alone doesn't fill the
        // description.
        Focus(i.Criterios->DBGrid1);
        EXPECT_EQ(i.MainTable->FieldByName("DESC_ORDEM_VENDA")->AsString(), "CONTRATO CINCO");
        Type(c.DBEdit9, "6");
        Focus(i.Criterios->DBGrid1);
        // An unknown number must not keep the description of the order entered before it.
        EXPECT_TRUE(i.MainTable->FieldByName("DESC_ORDEM_VENDA")->IsNull());
        // The unknown 6 is still in the field here, so the switch has to clear it and not merely
        // disable the field.
        Click(c.DBCheckBox2);
        EXPECT_TRUE(i.MainTable->FieldByName("ID_ORDEM_VENDA")->IsNull());
        EXPECT_FALSE(c.DBEdit9->Enabled());
        EXPECT_FALSE(c.b_OrdemVenda->Enabled());
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_shipping_flags");
        Click(i.B_Grava);
        EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // The flag and the null are both stored, so the save writes what the switch did on screen.
    EXPECT_EQ(naLinha("desativar_contrato || '/' || coalesce(id_ordem_venda::text, '-')", k), "1/-");
}

TEST_F(ItemPaginaCriterios, MarketDestinationOnlyForCcoProductsAndOnlyActiveOnes)
{
    const std::string k = item(1, 10, 10, "U");
    // One destination of each state: active, retired and with no state set.
    exec("INSERT INTO mirvo_pec.destino_abate (id_destino_abate, descricao, sigla, ativo) VALUES"
         " (1, 'MERCADO INTERNO', 'MI', 1), (2, 'UNIAO EUROPEIA', 'UE', 0), (3, 'CHINA', 'CN', NULL)");
    // A product without a classification is the first case in which the fields must stay hidden.
    exec("UPDATE mirvo_ven.produto SET tipo_classificacao = NULL WHERE sequencial_produto = 7");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_FALSE(i.Criterios->dbedtDestinoAbate->Visible());
        EXPECT_FALSE(i.Criterios->btnDestinoAbate->Visible());
    });
    exec("UPDATE mirvo_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = 7");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        TCriteriosExpedicao &c = *i.Criterios;
        for (TControl *w : std::initializer_list<TControl *>{c.lblDestinoAbate, c.dbedtDestinoAbate, c.btnDestinoAbate, c.DBText15})
            EXPECT_TRUE(w->Visible()) << w->Name().toStdString();
        TField *codigo = i.MainTable->FieldByName("ID_DESTINO_ABATE");
        TField *descricao = i.MainTable->FieldByName("DESCRICAO_DESTINO_ABATE");
        // Retired and unknown codes are refused and cleared; a null ATIVO counts as active.
        struct Caso { const char *codigo; const char *descricao; bool recusa; };
        // Each refused code follows an accepted one, so the cleared code and description really
        // had a value to lose: 3 fills in CHINA and 2 must remove it.
        for (const Caso &caso : {Caso{"3", "CHINA", false}, Caso{"2", "", true}, Caso{"1", "MERCADO INTERNO", false},
                                 Caso{"99", "", true}}) {
            ui->messages.Clear();
            Type(c.dbedtDestinoAbate, caso.codigo);
            Focus(c.DBGrid1);
            EXPECT_EQ(ui->messages.Texts(), caso.recusa ? QStringList{"Destino Abate não cadastrado ou inativo!"} : QStringList{})
                << caso.codigo;
            EXPECT_EQ(codigo->IsNull(), caso.recusa) << caso.codigo;
            EXPECT_EQ(descricao->AsString().toStdString(), caso.descricao) << caso.codigo;
        }
        // The last case was refused and left the field empty, so a valid code is entered again
        // before saving.
        Type(c.dbedtDestinoAbate, "1");
        Focus(c.DBGrid1);
        EXPECT_EQ(descricao->AsString(), "MERCADO INTERNO");
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_market_destination");
        Click(i.B_Grava);
        EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(naLinha("coalesce(id_destino_abate::text, '-')", k), "1");
    naPagina([&](TF_DigitacaoPedidoDetalheProduto &i) {
        // The reopened editor shows the description from the stored code, without the field being
        // typed in or left.
        EXPECT_EQ(i.MainTable->FieldByName("DESCRICAO_DESTINO_ABATE")->AsString(), "MERCADO INTERNO");
        // Another classification hides the fields and takes the destination away.
        i.MainTable->Edit();
        // The table has to be in edit state first, because this call writes null to both fields.
        // naPagina cancels the edit afterwards, so the stored destination is untouched.
        i.DestinoMercado(QString());
        EXPECT_FALSE(i.Criterios->dbedtDestinoAbate->Visible());
        EXPECT_TRUE(i.MainTable->FieldByName("ID_DESTINO_ABATE")->IsNull());
        EXPECT_TRUE(i.MainTable->FieldByName("DESCRICAO_DESTINO_ABATE")->IsNull());
    });
}

}   // namespace
