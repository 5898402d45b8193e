// The stock screen: opening on either base, the base switch, the warehouses of the search, the
// region filter, colours, the automatic refresh, the stock-update job, the customer details.
#include "support/erp_test_form.h"
#include "estoque_fixture.h"
#include "support/erp_test_qstring.h"

#include <U_ConsultaPedidosDetalheCliente.h>
#include <U_Preview.h>

#include "support/erp_test_pdf.h"

#include <report/report.h>

#include <QDate>

using namespace ui::testing;

namespace {

// A message recorder that runs something while the message is open (a timer tick).
class PerguntaComTique : public MessageRecorder {
public:
    // Runs the hook before the base class records the question and returns its reply, so the
    // screen is still waiting for an answer while the hook runs.
    TModalResult Show(const TMessageRequest &request) override
    {
        // Calling an empty std::function throws bad_function_call, so a recorder without a hook
        // skips the call.
        if (antes)
            antes();
        // Recording and replying stay with the base class, so Answer and Count work as on a plain
        // recorder.
        return MessageRecorder::Show(request);
    }
    // Set it before the click that asks the question. It runs on every Show, and what it captures
    // by reference must live as long as the recorder.
    std::function<void()> antes;
};

// Both grid helpers and memo() read through tela, so each test calls abreTela() first. Settings
// that the screen reads at opening must be in the database before that call.
class TelaEstoque : public EstoqueTest {
protected:
    // Names each row "product/company" in query order. The company is needed because one product
    // can fill several rows: 1001 held by companies 1 and 2 gives "1001/1" and "1001/2".
    QStringList produtosNaGrade()
    {
        QStringList r;
        TQuery *q = tela->Q_Consulta;
        for (int i = 0; i < q->RecordCount(); ++i)
            r << q->ValueAt(i, q->FieldByName("CODIGO_PRODUTO")).toString() + "/"
                    + q->ValueAt(i, q->FieldByName("CODIGO_EMPRESA")).toString();
        return r;
    }
    // Drops carriage returns and trims the ends, so a comparison with "10\n11" does not depend on
    // the line-ending style or a last newline. Blank lines in the middle are kept.
    QString memo() { return tela->Memo1->Lines()->Text().remove('\r').trimmed(); }
    // Returns the visible band indexes in ascending order. It walks the grid's whole band count,
    // so a band that shows unexpectedly breaks the exact lists the tests compare with.
    QList<int> bandasVisiveis()
    {
        QList<int> r;
        for (int i = 0; i < tela->grdFamiliaGrupo->BandCount(); ++i)
            if (tela->BandaProduto(i)->Visible())
                r << i;
        return r;
    }
};

TEST_F(TelaEstoque, OpensOnThePhysicalBaseWithTheCompanysWarehouses)
{
    abreTela();
    EXPECT_EQ(tela->Caption(), "Consulta de Estoque");
    EXPECT_EQ(memo(), "10\n11\n12");
    // chave(n) reads back a list of codes joined by commas. The tests look at list 1 after a
    // search, list 3 after the warehouse picker and list 99 after printing.
    EXPECT_EQ(chave(1), "10,11,12") << "the inactive warehouse is a warehouse too";
    EXPECT_EQ(produtosNaGrade(), (QStringList{"1001/1", "1001/2", "1002/1", "1003/1"}));
    // Band 8 ("Campanha Venda") shows whenever a campaign exists, even on the physical base.
    EXPECT_EQ(bandasVisiveis(), (QList<int>{0, 1, 2, 3, 4, 6, 8, 11}));
    EXPECT_TRUE(tela->BandaPedido(2)->Visible()) << "automatic cut is on";
    EXPECT_TRUE(tela->B_Imprimir->Visible());
    EXPECT_TRUE(tela->PnlDataEntrega->Visible());
    EXPECT_FALSE(tela->Pn_Filtro->Visible());
    EXPECT_TRUE(tela->b_AtualizarEstoque->Visible());
    EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption(), "02/01/2026 03:04:05");
    // The default date moves with the day of the run, so it is computed here instead of being a
    // constant.
    EXPECT_EQ(tela->cxDataEntrega->Date(), QDate::currentDate().addDays(30));
    EXPECT_EQ(tela->l_DescVenda->Caption(), "< Todas >");
    EXPECT_TRUE(tela->Pnl_Campanha->Visible()) << "a campaign besides Nenhuma";
    EXPECT_EQ(tela->DBLkCB_Campanha->KeyValue().toInt(), 0);
    // Groups are expanded; footers sum the quantities.
    EXPECT_FALSE(tela->grdFamiliaGrupo->GroupViewRows().empty());
    // Without the check above, a grid with no group rows would pass this loop with nothing tested.
    for (int line : tela->grdFamiliaGrupo->GroupViewRows())
        EXPECT_TRUE(tela->grdFamiliaGrupo->GroupExpanded(line));
    TColumn *estoque = tela->grdFamiliaGrupo->ColumnByFieldName("ESTOQUE_PESO");
    // The footer is compared as displayed text, so this fixes both the sum and its number format.
    EXPECT_EQ(tela->grdFamiliaGrupo->FooterText(estoque), "360,000");
    // The order lines follow the focused product.
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
    EXPECT_EQ(tela->Q_ConsultaDetalhe->RecordCount(), 2);
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1003));
    // Product 1003 has no order lines. Zero here shows that the two lines of 1002 are cleared when
    // the focus moves on.
    EXPECT_EQ(tela->Q_ConsultaDetalhe->RecordCount(), 0);
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "stock_physical");

    // The splitter below the products gives their grid more height or less, not below its minimum.
    EXPECT_EQ(tela->Splitter1->Target(), tela->grdFamiliaGrupo);
    // Both heights are taken before the drag, so the checks test the change and do not depend on
    // the layout's actual sizes.
    const int altura = tela->grdFamiliaGrupo->Height();
    const int pedidos = tela->grdPedidos->Height();
    // A negative drag moves the splitter up. The 40 pixels the product grid loses go to the order
    // grid, so their total stays the same.
    tela->Splitter1->UserDrag(-40);
    EXPECT_EQ(tela->grdFamiliaGrupo->Height(), altura - 40);
    EXPECT_EQ(tela->grdPedidos->Height(), pedidos + 40);
    // This asks for far more than the grid has left, so the height stops at the minimum of 100.
    tela->Splitter1->UserDrag(-5000);
    EXPECT_EQ(tela->grdFamiliaGrupo->Height(), 100);
}

TEST_F(TelaEstoque, StoredQuotaBaseAndTheBaseSwitch)
{
    // The base is stored per user, 'C' for item 1 of the radio group and 'F' for item 0. It has to
    // be written before the screen opens, which is when it is read.
    exec("update mirvo_rh.funcionario set base_estoque_comercial = 'C' where username = 'ADMIN'");
    abreTela();
    EXPECT_EQ(tela->RG_BaseEstoque->ItemIndex(), 1);
    EXPECT_EQ(bandasVisiveis(), (QList<int>{0, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(tela->B_Imprimir->Visible());
    EXPECT_FALSE(tela->PnlDataEntrega->Visible());
    EXPECT_TRUE(tela->Pn_Filtro->Visible()) << "a campaign exists";
    EXPECT_FALSE(tela->b_AtualizarEstoque->Visible());
    EXPECT_EQ(produtosNaGrade(), QStringList{"1001/1"});
    EXPECT_TRUE(tela->grdPedidos->ColumnByFieldName("USUARIO_DIGITACAO")->Visible());
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "stock_quota");

    // Selecting a base does two things without a click on the search button: it saves the letter
    // in the employee row and searches again, so the single quota row becomes four rows.
    SelectItem(tela->RG_BaseEstoque, 0);
    EXPECT_EQ(scalar("select base_estoque_comercial from mirvo_rh.funcionario where username = 'ADMIN'"), "F");
    EXPECT_EQ(bandasVisiveis(), (QList<int>{0, 1, 2, 3, 4, 6, 11})) << "the campaign band is set at opening only";
    EXPECT_FALSE(tela->Pn_Filtro->Visible());
    EXPECT_EQ(produtosNaGrade().size(), 4);
    // The production option swaps the two "Disponível" bands.
    Click(tela->ckbProducao_Disponivel);
    // Band 6 was in the list checked above and band 5 was not, so these two lines show a swap and
    // not just an extra band.
    EXPECT_TRUE(tela->BandaProduto(5)->Visible());
    EXPECT_FALSE(tela->BandaProduto(6)->Visible());
    // Goes back with the production option still ticked: the letter is saved again and the quota
    // search gives its one row as before.
    SelectItem(tela->RG_BaseEstoque, 1);
    EXPECT_EQ(scalar("select base_estoque_comercial from mirvo_rh.funcionario where username = 'ADMIN'"), "C");
    EXPECT_EQ(produtosNaGrade(), QStringList{"1001/1"});
}

TEST_F(TelaEstoque, UserWithoutEmployeeRowOpensOnThePhysicalBase)
{
    exec("update mirvo_ven.parametros set corte_automatico_pedido = 0;"
         "update mirvo.config_mirvo set estoque_on_line = '1'");
    // With no employee row there is no stored base to read, and the screen falls back to item 0.
    // The delete goes through the superuser connection.
    superExec("delete from mirvo_rh.funcionario where username = 'ADMIN'");
    abreTela();
    EXPECT_EQ(tela->RG_BaseEstoque->ItemIndex(), 0);
    EXPECT_FALSE(tela->BandaPedido(2)->Visible()) << "no automatic cut: no Cortes band";
    EXPECT_FALSE(tela->b_AtualizarEstoque->Visible());
    EXPECT_FALSE(tela->lbl_ultimaAtualizacaoJob->Visible());
    EXPECT_FALSE(tela->Label1->Visible());
}

TEST_F(TelaEstoque, WarehousesOfTheSearch)
{
    abreTela();
    struct Caso {
        // The text as a user could type it, one warehouse code per line.
        QString memo;
        // The list expected after the search; "0" stands for no warehouse restriction.
        std::string chave1;
        // The label expected next to the memo after the search.
        QString rotulo;
    } casos[] = {
        {"10\n10\n999\nabc\n\n", "10", ""},
        {"", "0", "<Todos>"},
        {"11\n20", "11,20", ""},
    };
    for (const Caso &c : casos) {
        // The label starts filled, so the cases that expect an empty one prove that it was
        // cleared.
        tela->LbAlmoxarifado->SetCaption("<Todos>");
        tela->Memo1->Lines()->SetText(c.memo);
        // The change handler is called directly, so the test does not depend on whether setting
        // the lines from code fires it.
        tela->Memo1Change(tela->Memo1);
        Click(tela->B_Localiza);
        EXPECT_EQ(chave(1), c.chave1) << c.memo.toStdString();
        EXPECT_EQ(tela->LbAlmoxarifado->Caption(), c.rotulo) << c.memo.toStdString();
    }
}

TEST_F(TelaEstoque, WarehousePickerLeavesOutTheListedOnesAndAppends)
{
    abreTela();
    // Opening filled the memo with 10, 11 and 12. Only 10 is left, so that the picker still has an
    // active warehouse to offer.
    tela->Memo1->Lines()->SetText("10");
    // The script has to be registered before the key press, because the picker is modal and the
    // script runs while it is open.
    ui->modals.Expect<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report &f) {
        QStringList codigos;
        // Field 0 is the tick column, so the warehouse code is field 1.
        for (int r = 0; r < f.Query->RecordCount(); ++r)
            codigos << f.Query->ValueAt(r, f.Query->Fields(1)).toString();
        EXPECT_EQ(codigos, (QStringList{"11"})) << "company 1's active warehouses not in the memo";
        EXPECT_TRUE(f.Pnl_MultiplaSelecao->Visible());
        EXPECT_TRUE(f.Pnl_Ativo->Visible());
        ToggleCheck(f.DBGrid1, 0, 0);
        Click(f.B_OK);
    });
    PressKey(tela->Memo1, VK_F3);
    // List 3 holds the codes already in the memo, the ones the picker leaves out.
    EXPECT_EQ(chave(3), "10");
    EXPECT_EQ(memo(), "10\n11");

    // A memo holding "0" is replaced by the choice.
    tela->Memo1->Lines()->SetText("0");
    // With "0" in the memo nothing is left out. Adding the inactive warehouses gives 10, 11 and
    // 12, so row 2, counted from zero, is the inactive 12.
    ui->modals.Expect<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report &f) {
        Click(f.ckInativos);
        ClickMenu(f.Localizar1);
        EXPECT_EQ(f.Query->RecordCount(), 3) << "the inactive one too";
        ToggleCheck(f.DBGrid1, 2, 0);
        Click(f.B_OK);
    });
    Click(tela->b_Almoxarifado);
    // The "0" must go: kept beside a code, it would leave "0\n12" in the memo.
    EXPECT_EQ(memo(), "12");
    // Cancelled: the memo stays.
    ui->modals.Expect<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report &f) { Click(f.B_Cancela); });
    Click(tela->b_Almoxarifado);
    EXPECT_EQ(memo(), "12");
}

TEST_F(TelaEstoque, RegionFilter)
{
    // The region panel is checked with the quota base and the segment setting 'R' both in force,
    // so they are written before opening.
    exec("update mirvo_rh.funcionario set base_estoque_comercial = 'C' where username = 'ADMIN';"
         "update mirvo_ven.parametros set cota_estoque_segmentar = 'R';"
         "insert into mirvo_fin.regiao_venda (sequencial_regiao_venda, nome) values (3, 'REGIAO SUL')");
    abreTela();
    EXPECT_TRUE(tela->Pnl_Regiao->Visible());
    EXPECT_EQ(tela->Lbl_Regiao->Caption(), "Região Venda");
    tela->NumEdit1->SetValue(3);
    // Setting the value does not leave the field, so the exit handler that looks the region up is
    // called by hand.
    tela->NumEdit1Exit(tela->NumEdit1);
    EXPECT_EQ(tela->l_DescVenda->Caption(), "REGIAO SUL");
    tela->NumEdit1->SetValue(0);
    tela->NumEdit1Exit(tela->NumEdit1);
    EXPECT_EQ(tela->l_DescVenda->Caption(), "< Todas >");
    // Checked before the unknown code 99 is tried: neither an existing region nor 0, which means
    // all of them, may bring up a message.
    EXPECT_EQ(ui->messages.Count(), 0);
    tela->NumEdit1->SetValue(99);
    tela->NumEdit1Exit(tela->NumEdit1);
    EXPECT_EQ(ui->messages.Last().Text, "Região de Venda Inválida !");
    // The label is emptied for an unknown region, so the name of an earlier one cannot stay beside
    // the wrong code.
    EXPECT_EQ(tela->l_DescVenda->Caption(), "");
}

TEST_F(TelaEstoque, CellColours)
{
    abreTela();
    TcxGrid *g = tela->grdFamiliaGrupo;
    // Calls the grid's style event with a fresh TCellStyle, without painting. A cell the handler
    // leaves alone therefore keeps clDefault, which the PRECO_MEDIO check relies on.
    auto estilo = [&](int row, const char *campo) {
        TCellStyle s;
        g->OnGetCellStyle(g, row, g->ColumnByFieldName(campo), s);
        return s;
    };
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO;CODIGO_EMPRESA", QVariantList{1001, 1}));
    // The row number is kept because the next Locate moves the active row, and the later checks
    // compare both rows.
    const int negativo = tela->Q_Consulta->ActiveRow();
    EXPECT_EQ(estilo(negativo, "DISPONIVEL_CAIXA_PRODUCAO").FontColor, clRed);
    EXPECT_EQ(estilo(negativo, "ESTOQUE_CAIXA").FontColor, clBlack);
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO;CODIGO_EMPRESA", QVariantList{1001, 2}));
    const int semPedido = tela->Q_Consulta->ActiveRow();
    EXPECT_EQ(estilo(semPedido, "PEDIDO_CAIXA").FontColor, clWhite) << "zero ordered vanishes";
    EXPECT_EQ(estilo(negativo, "PEDIDO_CAIXA").FontColor, clBlack);
    EXPECT_EQ(estilo(negativo, "PRECO_MEDIO").FontColor, clDefault) << "other cells unstyled";
    // Compares the backgrounds of two columns on two different rows; they must match, whatever the
    // colour is.
    EXPECT_EQ(estilo(negativo, "ESTOQUE_CAIXA").Color, estilo(semPedido, "PEDIDO_CAIXA").Color);
}

TEST_F(TelaEstoque, AutomaticRefreshEvery45Seconds)
{
    // Simulated time, moved on in milliseconds by Advance, so the 45-second interval is tested
    // without waiting.
    FakeClock relogio;
    abreTela();
    EXPECT_FALSE(tela->TimerAtualiacaoAuto->Enabled());
    Click(tela->B_LigaTimer);
    EXPECT_TRUE(tela->TimerAtualiacaoAuto->Enabled());
    EXPECT_EQ(tela->TimerAtualiacaoAuto->Interval(), 45000);
    EXPECT_EQ(tela->lblAtualizacaoAutomatica->Caption(), "Ativada de 1 em 1 minuto");
    // The change is made behind the screen's back. The rows already loaded do not show 999 until
    // something searches again, so finding it proves a refresh.
    exec("update mirvo_mat.saldo_estoque_vendas set peso_estoque = 999 where sequencial_produto = 3");
    // One second short of the interval: 44000 must not fire the timer, and the next 1000 complete
    // the 45000.
    relogio.Advance(44000);
    EXPECT_FALSE(tela->Q_Consulta->Locate("ESTOQUE_PESO", 999));
    relogio.Advance(1000);
    EXPECT_TRUE(tela->Q_Consulta->Locate("ESTOQUE_PESO", 999)) << "the tick searched again";

    // A tick while a question of the screen is open does nothing.
    exec("update mirvo_mat.saldo_estoque_vendas set peso_estoque = 777 where sequencial_produto = 3");
    {
        // The recorder lives only in this block, so its hook cannot run for later messages.
        PerguntaComTique pergunta;
        // A whole interval passes while the question is open, so a tick falls due at that moment.
        pergunta.antes = [&] { relogio.Advance(45000); };
        // Answering No keeps the job from running, so a changed grid could only come from the
        // tick.
        pergunta.Answer(mrNo, "Deseja executar");
        Click(tela->b_AtualizarEstoque);
        EXPECT_EQ(pergunta.Count(), 1);
    }
    EXPECT_FALSE(tela->Q_Consulta->Locate("ESTOQUE_PESO", 777));
    // The closed question must leave the screen free again, or later ticks would be skipped too.
    EXPECT_FALSE(tela->Ocupado());
    // A tick with an empty result does nothing.
    tela->Memo1->Lines()->SetText("12");
    exec("delete from mirvo_ven.estoque_reservado");
    Click(tela->B_Localiza);
    ASSERT_TRUE(tela->Q_Consulta->IsEmpty());
    // The memo now names another warehouse, so a tick that did search would not just repeat the
    // empty search.
    tela->Memo1->Lines()->SetText("11");
    relogio.Advance(45000);
    EXPECT_TRUE(tela->Q_Consulta->IsEmpty());

    Click(tela->B_LigaTimer);
    EXPECT_FALSE(tela->TimerAtualiacaoAuto->Enabled());
    EXPECT_EQ(tela->lblAtualizacaoAutomatica->Caption(), "Desativada");
    // The query was left empty above, and a tick on an empty result does nothing anyway. Searching
    // again keeps that rule from hiding a timer that is still running.
    tela->Memo1->Lines()->SetText("11");
    Click(tela->B_Localiza);
    exec("update mirvo_mat.saldo_estoque_vendas set peso_estoque = 555 where sequencial_produto = 3");
    // Two full intervals, so a timer that was still on would have ticked.
    relogio.Advance(90000);
    EXPECT_FALSE(tela->Q_Consulta->Locate("ESTOQUE_PESO", 555));
}

TEST_F(TelaEstoque, StockUpdateJob)
{
    abreTela();
    // The reply is queued before the click, because the question is asked and answered inside it.
    ui->messages.Answer(mrYes, "Deseja executar o processo de atualização do estoque?");
    Click(tela->b_AtualizarEstoque);
    EXPECT_EQ(ui->messages.Last().Text, "Procedimento de atualização do Estoque concluído.");
    EXPECT_EQ(ui->messages.Last().Caption, ".:: Advertência ::.");
    EXPECT_EQ(scalar("select count(*) from mirvo_sys.job_registro"
                     " where rotina = 'MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO'"), "1");
    // The label must show the job's own last run time as the database has it, formatted to the
    // second.
    EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption().toStdString(),
              scalar("select to_char(last_date, 'DD/MM/YYYY HH24:MI:SS') from dba_jobs where job = 900"));
    // Rules out a label that was never refreshed: the time shown at opening must be gone.
    EXPECT_NE(tela->lbl_ultimaAtualizacaoJob->Caption(), "02/01/2026 03:04:05");

    // No job: the error message, and the label is emptied.
    superExec("delete from mirvo_sys.job_fila");
    // The queue is now empty, so the same Yes leads to the error path.
    ui->messages.Answer(mrYes);
    Click(tela->b_AtualizarEstoque);
    EXPECT_EQ(ui->messages.Last().Text, "Ocorreu algum erro na atualização do Estoque.");
    EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption(), "");
    // No: nothing runs.
    ui->messages.Answer(mrNo);
    // The count is taken before the click. One more message is the question itself, so no result
    // message followed it.
    const int antes = ui->messages.Count();
    Click(tela->b_AtualizarEstoque);
    EXPECT_EQ(ui->messages.Count(), antes + 1);
}

TEST_F(TelaEstoque, CustomerDetailsFromTheLink)
{
    abreTela();
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
    ASSERT_GT(tela->Q_ConsultaDetalhe->RecordCount(), 0);
    ui->modals.Expect<TF_ConsultaPedidosDetalheCliente>([](TF_ConsultaPedidosDetalheCliente &f) {
        EXPECT_EQ(f.Caption(), "Detalhes do Cliente");
        EXPECT_EQ(f.edEndereco->Text(), "RUA DAS FLORES 120");
        EXPECT_EQ(f.edContato->Text(), "MARIA");
        erptest::ExpectScreenFits(&f);
        SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "stock_customer_details");
        Click(f.B_Sair);
    });
    const int coluna = tela->grdPedidos->ColumnByFieldName("RAZAO_SOCIAL_CLIENTE")->Index();
    // The modal script holds the checks on the dialog. If the link opened nothing they would not
    // run, so the pending count must be zero afterwards.
    tela->grdPedidos->UserClickHyperlink(0, coluna);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);

    // A customer without a street number still shows the street.
    exec("update mirvo_fin.cliente set numero = null where codigo_cliente = 100");
    ui->modals.Expect<TF_ConsultaPedidosDetalheCliente>([](TF_ConsultaPedidosDetalheCliente &f) {
        // trimmed() limits the check to the street; a blank left where the number was does not
        // matter.
        EXPECT_EQ(f.edEndereco->Text().trimmed(), "RUA DAS FLORES");
        Click(f.B_Sair);
    });
    tela->grdPedidos->UserClickHyperlink(0, coluna);
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
}

TEST_F(TelaEstoque, FocusRulesOfTheOrderButton)
{
    abreTela();
    ASSERT_TRUE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1002));
    EXPECT_FALSE(tela->B_DetalhePedido->Enabled());
    // Clicking a cell moves the focus into the order grid, which enables the button. Product 1002
    // is used because it has order lines to click on.
    ClickCell(tela->grdPedidos, 0, 0);
    EXPECT_TRUE(tela->B_DetalhePedido->Enabled());
    Focus(tela->grdFamiliaGrupo);
    EXPECT_FALSE(tela->B_DetalhePedido->Enabled());
    // Both grids offer the pop-up menu; its "Detalhes Pedido" stays enabled whatever the button.
    EXPECT_EQ(tela->grdFamiliaGrupo->PopupMenu(), tela->PopupMenu1);
    EXPECT_EQ(tela->grdPedidos->PopupMenu(), tela->PopupMenu1);
    EXPECT_TRUE(tela->DetalhesPedido1->Enabled());
    // "Localizar" searches again.
    exec("update mirvo_mat.saldo_estoque_vendas set peso_estoque = 0, peso_reservado_produto = 0"
         " where sequencial_produto = 3");
    // The loaded rows still include 1003 after the update, so it can only disappear through the
    // search that this menu item runs.
    ClickMenu(tela->Localizar1);
    EXPECT_FALSE(tela->Q_Consulta->Locate("CODIGO_PRODUTO", 1003)) << "a product with nothing in stock drops out";
}

}  // namespace

namespace {

// Checks the report through the text of its PDF: search, print, save the document from inside the
// preview, then look for the expected words and figures.
TEST_F(TelaEstoque, StockReportOfTheProductsOnScreen)
{
    abreTela();
    tela->Memo1->Lines()->SetText("10");
    Click(tela->B_Localiza);
    ASSERT_EQ(produtosNaGrade(), (QStringList{"1001/1", "1001/2", "1002/1"}));
    // Ticked before printing, because the report takes this option into account: the figure
    // expected below is -240,000 and not -216,000.
    Click(tela->ckbProducao_Disponivel);
    QString pdf = QString::fromStdString(erptest::outputDir()) + "/stock_report.pdf";
    ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
        // Written before the preview is closed, while its viewer still holds the document.
        writeReportPdf(p.ppViewer1->document(), pdf);
        p.Close();
    });
    Click(tela->B_Imprimir);
    // The report gets each product once: the rows 1001/1, 1001/2 and 1002/1 give "1001,1002".
    EXPECT_EQ(chave(99), "1001,1002");
    const QString texto = erptest::pdfText(pdf);
    for (const char *t : {"Relatório de Estoque de Vendas", "Almoxarifado:", "Família :", "1 - BOVINOS", "Linha :",
                          "10 - NOBRES", "Total Família", "Total Linha", "Pag.:", "Mirvo - Sistemas Corporativos",
                          "PICANHA", "ALCATRA", "Entrega Programada até:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("PERNIL")) << "only the products on the screen";
    EXPECT_TRUE(texto.contains("-240,000")) << "available with today's production discounted";
    EXPECT_FALSE(texto.contains("-216,000"));
}

}  // namespace
