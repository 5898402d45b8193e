// Building a load list on the plain screen: the candidates, the first add, picking a list,
// the Marchant rules, the overdue-client check, removing and moving orders, sorting and filters.
#include "support/erp_test_form.h"
#include "romaneio_fixture.h"

#include <RotinasBanco.h>
#include <U_Login_Confirmacao.h>

using namespace ui::testing;

namespace {

class MontagemRomaneio : public RomaneioTest {};

// Ten orders are written and only 1 and 8 may be offered. The others carry something that must
// keep them out, such as not being closed (2), belonging to company 2 (6), being issued ten days
// ago (7), having no items (9) or staying under a minimum value (10). Order 8 then starts a new
// list and order 1 joins it.
TEST_F(MontagemRomaneio, CandidatesValuesAndTheFirstAdd)
{
    pedido(1);
    pedido(2, 100, 200, "fechado = 0");
    pedido(3, 100, 200, "situacao = 'C'");
    pedido(4, 100, 200, "situacao = 'E'");
    pedido(5, 100, 200, "situacao_sintegra = 'N'");
    pedido(6, 100, 200, "codigo_empresa = 2");
    pedido(7, 100, 200, "data_emissao = trunc(sysdate()) - 10");
    pedido(8, 101, 200, "codigo_modalidade_frete = 3, tipo_frete = 'C'");
    exec("delete from mirvo_ven.item_pedido where sequencial_pedido = 5");
    pedido(9);
    // pedido() writes an item together with the order, so an order without items has to be made by
    // deleting it again.
    exec("delete from mirvo_ven.item_pedido where sequencial_pedido = 9");
    // Order 1: the value of each item kind, its weight.
    exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         " quantidade, quantidade_expedido, tipo_unidade_medida, valor_unitario) values"
         " (11, 1, 1, 2, null, 'U', 3),"      // unit item weighed in KG: 2 x 10 kg x 3 = 60
         " (12, 1, 2, 4, 0, 'U', 2.5),"       // unit item: shipped 0, ordered 4 x 2.5 = 10
         " (13, 1, 2, 4, 3, 'U', 2.5),"       // shipped 3 x 2.5 = 7.5
         " (14, 1, 3, 1.005, null, 'P', 1)");  // 1.005 rounds to 1.01 on numeric
    // A representative's minimum for the charge species leaves a small order out.
    pedido(10, 101, 200, "id_especie_cobranca = 41", 0.5);
    // Order 10 was put on species 41 and its last argument of 0.5 keeps its value below 50.
    // Without this minimum it would be a third candidate.
    exec("update mirvo_fin.especie_cobranca_repres set pedido_minimo = 50 where id_especie_cobranca = 41");

    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 8}));
    const int l1 = linhaDe(f->Q_Pedidos, 1);
    // The four items above give 60 + 10 + 7.5 + 1.01 = 78.51, and the item pedido() wrote itself
    // supplies the other 100. The last cent depends on numeric rounding: 1.005 as a binary double
    // lies just under the half and would round to 1.00, giving 178.50.
    EXPECT_EQ(f->Q_Pedidos->ValueAt(l1, f->Q_Pedidos->FieldByName("VALOR_TOTAL")).toString(), "178.51");
    EXPECT_NEAR(f->Q_Pedidos->ValueAt(l1, f->Q_Pedidos->FieldByName("PESO_TOTAL_PEDIDO")).toDouble(), 47.005, 1e-9);
    // The grid shows the same value with a decimal comma, while the field's own text above has a
    // point.
    EXPECT_EQ(f->DBGrid1->Columns(3)->DisplayText(l1), "178,51");
    EXPECT_EQ(f->Q_Pedidos->ValueAt(linhaDe(f->Q_Pedidos, 8), f->Q_Pedidos->FieldByName("FRETE")).toString(), "CIF");
    EXPECT_TRUE(f->chkMeusPedidos->Enabled());
    // With no list on screen there is nothing to send and nothing to remove.
    EXPECT_FALSE(f->b_enviar->Enabled());
    EXPECT_FALSE(f->b_Remove->Enabled());

    // A first add: the reference order shapes the new list.
    seleciona(f->DBGrid1, {8});
    // The dialog opens inside Click, so the answer has to be queued before it. A question without
    // a matching expectation here would mean the screen took another path.
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    ASSERT_GT(n, 0);
    // The modality 3 is the one set on order 8, not a default. The cost object is coalesced
    // because a null operand would turn the whole concatenated string into null and hide the other
    // columns.
    EXPECT_EQ(scalar("select codigo_empresa || '|' || to_char(data_saida, 'YYYY-MM-DD') || '|'"
                     " || sequencial_regiao_venda || '|' || coalesce(codigo_objeto_custo::text, '-') || '|'"
                     " || codigo_modalidade_frete || '|' || usuario_visto || '|' || expedido"
                     " from mirvo_ven.romaneio where sequencial_romaneio = " + std::to_string(n)),
              "1|" + QDate::currentDate().toString("yyyy-MM-dd").toStdString() + "|7|-|3|ADMIN|0");
    // The joined order records who put it on the list and when. As the first order of a new list
    // it takes loading position 1.
    EXPECT_EQ(scalar("select sequencial_romaneio || '|' || usuario_inclusao_romaneio || '|'"
                     " || (data_inclusao_romaneio is not null) || '|' || ordem_carregamento"
                     " from mirvo_ven.pedido where sequencial_pedido = 8"),
              std::to_string(n) + "|ADMIN|true|1");
    EXPECT_EQ(f->gbRomaneio->Caption(), " Romaneio Número - " + QString::number(n));
    // From the first add on a list is on screen: leaving through this button is barred and sending
    // becomes possible, the reverse of the state after opening.
    EXPECT_FALSE(f->B_Sair->Enabled());
    EXPECT_TRUE(f->b_enviar->Enabled());
    EXPECT_EQ(f->Label4->Caption(), "1");
    EXPECT_EQ(f->Label5->Caption(), "10,000 KG");
    // An order on a list is no longer a candidate, so order 8 drops out and order 1 remains.
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1}));
    erptest::ExpectScreenFits(f);
    SaveScreenshot(f, QString::fromStdString(erptest::outputDir()), "load_list_screen");

    // A second add to the list on screen, without modality: the list keeps its own.
    seleciona(f->DBGrid1, {1});
    Click(f->b_Adiciona);
    // ordens() gives order:position pairs sorted by order number. Order 1 is appended behind order
    // 8 and so reads 1:2. No answer was queued, because an add to the list on screen asks no
    // question.
    EXPECT_EQ(ordens(n), "1:2,8:1");
    EXPECT_EQ(f->Label4->Caption(), "2");
    // The label adds up the list: 10,000 for order 8 plus the 47,005 checked above for order 1.
    EXPECT_EQ(f->Label5->Caption(), "57,005 KG");
    EXPECT_FALSE(f->b_Adiciona->Enabled()) << "no candidate left";
}

// Neither order 1 nor order 3 is given a modality, so the new list has to find one elsewhere:
// first the company's frete_padrao, here 4, and "0" when the company has no parameter row.
TEST_F(MontagemRomaneio, NewListModalityFallsBackToTheCompanyDefaultThenZero)
{
    pedido(1);
    pedido(2, 100, 200, "codigo_empresa = 2");
    exec("update mirvo_ven.parametros set frete_padrao = 4 where codigo_empresa = 1;"
         " update mirvo_rh.funcionario set alterar_pedidos = '0' where username = 'ADMIN'");
    // The user's row was changed directly in the table, so his permissions are read again before
    // the screen opens.
    lista->BuscaPermissaoUsuario();
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {1});
    Click(f->b_Adiciona);   // no question for a user who may not change orders
    EXPECT_EQ(scalar("select codigo_modalidade_frete from mirvo_ven.romaneio"), "4");
    EXPECT_EQ(ui->messages.Count(), 0);

    // A company without its parameter row: "0".
    pedido(3);
    exec("delete from mirvo_ven.parametros where codigo_empresa = 1");
    // The first list is still on screen, and an add would join it. A fresh screen starts without a
    // list, so order 3 gets a new one.
    f->Free();
    f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {3});
    Click(f->b_Adiciona);
    // Two lists exist by now, so the new one is found through order 3 instead of reading the table
    // without a condition as above.
    EXPECT_EQ(scalar("select r.codigo_modalidade_frete from mirvo_ven.romaneio r join mirvo_ven.pedido p"
                     " on p.sequencial_romaneio = r.sequencial_romaneio where p.sequencial_pedido = 3"),
              "0");
}

// Order 1 lies outside the period, order 2 is inside it but not picked, and order 3 is picked but
// typed by another user. The three sets expected below can therefore be told apart: {1, 3} for the
// picked orders, {2, 3} for the period and {2} for the user's own.
TEST_F(MontagemRomaneio, OrdersPickedInTheListReplaceThePeriodAndOwnOrdersFilterTheUser)
{
    pedido(1, 100, 200, "data_emissao = trunc(sysdate()) - 10");
    pedido(2);
    pedido(3, 100, 200, "usuario_digitacao = 'VENDEDOR'");
    // Key 2 of CLAUSULA_IN holds the numbers of the picked orders. The EXISTS clause put into the
    // query below reads them from there.
    GravaClausulaIn(2, 1.0);
    GravaClausulaIn(2, 3.0);
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    // The marker in the SQL is replaced after the screen was opened, so FormShow runs again to
    // open the candidates with the new text.
    SubstituiTextoSQL(f->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/",
                      " AND EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");
    f->FormShow(f);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 3})) << "no period, only the picked orders";
    // The delivery-date filter lists the orders of the period outside the picked ones too;
    // unticking it brings the picked set back.
    Click(f->CHK_FiltroData);
    f->EDT_DataFinal->SetDate(QDate::currentDate().addDays(1));
    Click(f->B_Filtrar);
    // Order 1 is missing because the period applies again, and order 2 appears although it was not
    // picked.
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{2, 3}));
    Click(f->CHK_FiltroData);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 3}));
    f->Free();
    // tela is the fixture's pointer to the open screen, and other tests free the screen through
    // it. Here the screen is freed through f, so tela is cleared to keep it from pointing at a
    // destroyed object.
    tela = nullptr;

    // With key 2 empty and a new screen, the normal period decides again. Otherwise order 1 would
    // still come in as a picked order.
    LimpaClausulaIn(2);
    exec("update mirvo_rh.funcionario set visualiza_pedidos_usuario = '1' where username = 'ADMIN'");
    lista->BuscaPermissaoUsuario();
    f = abre<TF_AdicionaPedidoRomaneio>();
    EXPECT_TRUE(f->chkMeusPedidos->Checked());
    // A user limited to his own orders gets the box ticked and locked, so he cannot lift the limit
    // by unticking it.
    EXPECT_FALSE(f->chkMeusPedidos->Enabled());
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{2})) << "period on, the user's own orders";
}

// Both screens offer only orders the user's order list shows him: his own ones when he sees only
// his own, his regions' when he sees only those, whatever region he types.
TEST_F(MontagemRomaneio, CandidatesAreOnlyOrdersTheUsersOrderListShows)
{
    // Order 1 is the user's own in region 7, order 2 has another typist and order 3 another
    // region. A missing number in the expected set thus shows which restriction took effect.
    pedido(1);
    pedido(2, 100, 200, "usuario_digitacao = 'VENDEDOR'");
    pedido(3, 100, 200, "sequencial_regiao_venda = 9");
    exec("insert into mirvo_fin.regiao_venda values (9, 'INTERIOR', 3);"
         " insert into mirvo_fin.regiao_usuario values (7, 'ADMIN')");
    const struct {
        const char *todas;       // VISUALIZAR_PEDIDOS
        const char *proprios;    // VISUALIZA_PEDIDOS_USUARIO
        // "0" acts as no region restriction: the first row expects orders of both region 7 and
        // region 9 with it.
        const char *regiao;      // the region typed in the order list
        std::vector<int> esperados;
    } casos[] = {
        {"1", "0", "0", {1, 2, 3}},
        {"1", "1", "0", {1, 3}},
        {"0", "0", "0", {1, 2}},
        {"0", "0", "9", {}},
        {"0", "1", "7", {1}},
    };
    for (const auto &c : casos) {
        exec(std::string("update mirvo_rh.funcionario set visualizar_pedidos = '") + c.todas
             + "', visualiza_pedidos_usuario = '" + c.proprios + "' where username = 'ADMIN'");
        lista->BuscaPermissaoUsuario();
        // The order list is first opened without a search field, so naLista reflects the user's
        // permissions and not the region typed afterwards for the load list screens.
        lista->ComboCampo->SetItemIndex(-1);
        abreLista();
        std::vector<int> naLista;
        for (int p : {1, 2, 3})
            if (lista->MainTable->Locate("SEQUENCIAL_PEDIDO", p))
                naLista.push_back(p);
        lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf("Região de Venda"));
        lista->Word_Search->SetText(QString::fromLatin1(c.regiao));
        for (bool carregamento : {false, true}) {
            SCOPED_TRACE(std::string(c.todas) + c.proprios + c.regiao + (carregamento ? " carregamento" : " simples"));
            // The cast brings both branches of the conditional to the shared base type, so one
            // body can check the plain and the loading screen.
            TF_MontagemRomaneio *f = carregamento ? static_cast<TF_MontagemRomaneio *>(abre<TF_AdicionaPedidoRomaneioCarregamento>())
                                                  : abre<TF_AdicionaPedidoRomaneio>();
            const std::vector<int> candidatos = linhas(f->Q_Pedidos);
            EXPECT_EQ(candidatos, c.esperados);
            // The check runs in one direction. Candidates must appear in the order list, but the
            // list may show more: in the row with region 9 it was read before the region was
            // typed, while the screen offers nothing.
            for (int p : candidatos)
                EXPECT_NE(std::find(naLista.begin(), naLista.end(), p), naLista.end()) << p << " is not in the order list";
            f->Free();
            tela = nullptr;
        }
        // Cleared so that the region of this row does not reach the order list opened for the next
        // one.
        lista->Word_Search->SetText(QString());
    }
}

TEST_F(MontagemRomaneio, RegionWordThatIsNoNumberGivesNoCandidates)
{
    pedido(1);
    lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf("Região de Venda"));
    lista->Word_Search->SetText("CAPITAL");
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    // Text that cannot be read as a region number must not raise an error or drop the restriction.
    // The query opens and returns no rows, which also leaves the add button disabled.
    EXPECT_TRUE(f->Q_Pedidos->Active());
    EXPECT_TRUE(f->Q_Pedidos->IsEmpty());
    EXPECT_FALSE(f->b_Adiciona->Enabled());
    lista->Word_Search->SetText("7");
    // The region word is read while the candidates are opened, so the changed word takes effect
    // once FormShow runs again.
    f->FormShow(f);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1}));
}

TEST_F(MontagemRomaneio, PickerContinuesAPickedListAndANewListIsNumberedByPosition)
{
    for (int p : {1, 2, 3, 4, 5, 6})
        pedido(p);
    romaneioExistente(500, {1, 2});
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {3, 4});
    // No to a new list leads to the picker. Its handler has to be registered before the Click
    // below, because the picker runs modally inside that call.
    ui->messages.Answer(mrNo, "Deseja gerar um novo romaneio? ");
    ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio &p) {
        EXPECT_EQ(p.Caption(), "Selecione o Romaneio");
        erptest::ExpectScreenFits(&p);
        SaveScreenshot(&p, QString::fromStdString(erptest::outputDir()), "load_list_picker");
        Type(p.edtRomaneio, "999");
        // B_Sair confirms the picker, whatever its name suggests. An unknown number brings a
        // message and leaves the picker open for another try.
        Click(p.B_Sair);
        EXPECT_EQ(ultimaMensagem(), "Atenção! Romaneio não encontrado.");
        EXPECT_FALSE(p.ModalClosed());
        // The field is emptied so that the typed 500 does not follow the rejected 999.
        p.edtRomaneio->SetText(QString());
        Type(p.edtRomaneio, "500");
        PressKey(&p, VK_RETURN);   // "C&onfirma"
    });
    Click(f->b_Adiciona);
    // The flag is set for a list chosen through this picker. RemovingOrders expects it to stay
    // false for a list opened with b_Romaneio.
    EXPECT_TRUE(f->existe_romaneio);
    // The chosen orders continue the numbering of the existing list: 1 and 2 keep their places,
    // and 3 and 4 follow.
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3,4:4");
    EXPECT_EQ(f->Label4->Caption(), "4");

    // Cancel in the picker: nothing joins.
    tela->Free();
    f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {5});
    ui->messages.Answer(mrNo);
    ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio &p) {
        // The search offers the user's recent lists of his regions.
        ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &l) {
            EXPECT_EQ(l.Query->RecordCount(), 1);
            Click(l.B_OK);
        });
        // The lookup opens from within the picker, so its handler is registered while the picker
        // is already running. It brings back 500 as the number, but SpeedButton3 then leaves the
        // picker without confirming it.
        Click(p.SpeedButton1);
        EXPECT_EQ(p.edtRomaneio->Value(), 500);
        Click(p.SpeedButton3);
    });
    Click(f->b_Adiciona);
    // Still the four orders of list 500: the number chosen in the cancelled picker was not used.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_romaneio is not null"), "4");
    EXPECT_FALSE(f->b_enviar->Enabled());

    // A new list: 1, 2 by position.
    seleciona(f->DBGrid1, {6, 5});
    ui->messages.Answer(mrYes);
    Click(f->b_Adiciona);
    const int nova = std::stoi(scalar("select sequencial_romaneio from mirvo_ven.pedido where sequencial_pedido = 5"));
    EXPECT_NE(nova, 500);
    // The orders were selected as 6, 5 but numbered 5:1, 6:2. The position in the candidates grid
    // counts, not the sequence of selection.
    EXPECT_EQ(ordens(nova), "5:1,6:2");
}

// Orders 11 and 12 belong to a Marchant representative. The four parts cover several Marchant
// orders together, a mixture with other orders, one alone, and a picked list that already holds
// one.
TEST_F(MontagemRomaneio, MarchantOrdersGetAListOfTheirOwn)
{
    pedido(1);
    pedido(2);
    pedido(11, 300, 300);
    pedido(12, 300, 300);
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    EXPECT_EQ(f->Q_Pedidos->ValueAt(linhaDe(f->Q_Pedidos, 11), f->Q_Pedidos->FieldByName("QTDE_MARCHANT")).toInt(), 2);
    EXPECT_EQ(f->Q_Pedidos->ValueAt(linhaDe(f->Q_Pedidos, 11), f->Q_Pedidos->FieldByName("DESCRICAO_COMPOSICAO")).toString(),
              "Repasse");

    // Two Marchant orders alone: refused before anything is written.
    seleciona(f->DBGrid1, {11, 12});
    // No answer is queued, since the refusal comes before the question about a new list. The empty
    // list table below confirms that nothing was written.
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");

    // Marchant and other orders: the Marchant one is left out.
    seleciona(f->DBGrid1, {1, 11});
    ui->messages.Answer(mrYes);
    Click(f->b_Adiciona);
    // The warning is second to last because one more message follows it. It names order 11, which
    // was left out while order 1 went on the list.
    EXPECT_EQ(ui->messages.Messages()[ui->messages.Count() - 2].Text,
              " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: 11, não "
              "serão incluidos no romaneio!");
    const int n = ultimoRomaneio();
    EXPECT_EQ(ordens(n), "1:1");
    tela->Free();

    // One Marchant order alone gets its own list, which then takes nothing else.
    f = abre<TF_AdicionaPedidoRomaneio>();
    ui->messages.Answer(mrYes);
    // A double click on a candidate adds it just as the button does, including the question about
    // a new list.
    DoubleClickCell(f->DBGrid1, linhaDe(f->Q_Pedidos, 12), 0);
    const int m = ultimoRomaneio();
    EXPECT_NE(m, n);
    EXPECT_EQ(ordens(m), "12:1");
    seleciona(f->DBGrid1, {2});
    Click(f->b_Adiciona);
    // The list on screen holds a Marchant order, so the ordinary order 2 is refused as well. The
    // rule works in both directions.
    EXPECT_EQ(ultimaMensagem(), "O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ");
    EXPECT_EQ(ordens(m), "12:1");
    tela->Free();

    // Picking a list that holds a Marchant order is refused after the picker closed.
    f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {2});
    ui->messages.Answer(mrNo);
    ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio &p) {
        Type(p.edtRomaneio, QString::number(m));
        // The picker itself accepts the number of this list and closes. The screen makes the check
        // afterwards, so the message is read after the add and not inside the handler.
        Click(p.B_Sair);
    });
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
    EXPECT_EQ(ordens(m), "12:1");
}

// Orders 1 and 3 belong to client 100, who gets a title three days overdue; order 2 belongs to
// client 101. The list is started with order 2, and order 1 is then tried four ways until a
// supervisor with the right lets it in.
TEST_F(MontagemRomaneio, OverdueClientRefusedOrSupervisorWithoutRightLeavesTheOrderACandidate)
{
    pedido(1);
    pedido(2, 101);
    pedido(3);
    exec("update mirvo_ven.parametros set valida_cliente_dev_romaneio = 1 where codigo_empresa = 1;"
         " insert into mirvo_fin.titulo_receber (id_titulo_receber, codigo_cliente, codigo_empresa_local,"
         "   numero_titulo, data_vencimento, valor, id_especie_cobranca)"
         "   values (1, 100, 1, 'T1', trunc(sysdate()) - 3, 10, 40)");
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    seleciona(f->DBGrid1, {1, 2});
    ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
    // The answers are queued for two dialogs of the same click: first the one about a new list,
    // then the one about the overdue client.
    ui->messages.Answer(mrNo, "possui título vencido desde");
    Click(f->b_Adiciona);
    const int n = ultimoRomaneio();
    // Order 1 stands before order 2 in the selection, yet order 2 gets position 1. A refused order
    // uses up no position.
    EXPECT_EQ(ordens(n), "2:1") << "the refused order keeps its loading order, the other joins";
    EXPECT_EQ(scalar("select ordem_carregamento from mirvo_ven.pedido where sequencial_pedido = 1"), "0");
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{1, 3}));

    // Yes, then the supervisor cannot connect: refused too.
    seleciona(f->DBGrid1, {1});
    ui->messages.Answer(mrYes, "possui título vencido desde");
    // Escape closes the login dialog without a login, which counts as a refusal although the
    // question was answered with yes.
    ui->modals.Expect<TF_Login_Confirmacao>([](TF_Login_Confirmacao &d) { PressKey(&d, VK_ESCAPE); });
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(n), "2:1");

    // A supervisor without the right is told so; with the right he lets the order in, and is
    // recorded as the one who did.
    database->SetParamValue("SERVER NAME", QString::fromStdString(db->serverName()));
    // The same login is used twice, before and after the right is granted, so the table update
    // between them is the one difference between the refusal and the success.
    auto supervisor = [](TF_Login_Confirmacao &d) {
        d.Usuario->SetText(QString());
        Type(d.Usuario, "SUPERVISOR");
        Type(d.Senha, QString::fromStdString(erptest::settings().userPassword));
        Click(d.B_OK);
    };
    seleciona(f->DBGrid1, {1});
    ui->messages.Answer(mrYes, "possui título vencido desde");
    ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), "O usuário informado não possue permissão para incluir Cliente Inadimplente na "
                                "Montagem de Romaneio!");
    EXPECT_EQ(ordens(n), "2:1");
    // The right is checked against the supervisor's row at the time of the add, so the update
    // takes effect without reopening the screen.
    exec("update mirvo_rh.funcionario set permite_cliente_dev_romaneio = '1' where username = 'SUPERVISOR'");
    seleciona(f->DBGrid1, {1});
    ui->messages.Answer(mrYes, "possui título vencido desde");
    ui->modals.Expect<TF_Login_Confirmacao>(supervisor);
    Click(f->b_Adiciona);
    EXPECT_EQ(ordens(n), "1:2,2:1");
    // The order carries the name of the supervisor who approved it, not that of ADMIN, who is
    // working at the screen.
    EXPECT_EQ(scalar("select usuario_inclusao_romaneio from mirvo_ven.pedido where sequencial_pedido = 1"), "SUPERVISOR");
}

TEST_F(MontagemRomaneio, RemovingOrders)
{
    for (int p : {1, 2, 3, 4})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    // Situation 'F' marks order 3 as invoiced, which blocks its removal. It is set back to 'A'
    // further down so that the removal can go ahead.
    exec("update mirvo_ven.pedido set situacao = 'F' where sequencial_pedido = 3");
    // Key 0 belongs to the host's orders to print.
    GravaClausulaIn(0, 77.0);
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    ASSERT_EQ(linhas(f->Q_Pedido_Romaneio), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f->gbRomaneio->Caption(), " Romaneio Número - 500");
    EXPECT_FALSE(f->existe_romaneio);

    // An invoiced order among the chosen: nothing leaves.
    seleciona(f->DBGrid2, {2, 3});
    Click(f->b_Remove);
    EXPECT_EQ(ultimaMensagem(), "Operação não Permitida! O Pedido (3), está Faturado!");
    // The invoiced order stops the whole selection, so order 2 stays too although it could have
    // been removed alone.
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");

    exec("update mirvo_ven.pedido set situacao = 'A' where sequencial_pedido = 3");
    seleciona(f->DBGrid2, {2});
    Click(f->b_Remove);
    // Removing the middle order closes the gap: order 3 moves from position 3 to 2.
    EXPECT_EQ(ordens(500), "1:1,3:2");
    // A removed order goes back to loading order 0 and no list, and so becomes a candidate again
    // next to order 4.
    EXPECT_EQ(scalar("select ordem_carregamento || '|' || coalesce(sequencial_romaneio::text, '-')"
                     " from mirvo_ven.pedido where sequencial_pedido = 2"),
              "0|-");
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{2, 4}));
    EXPECT_EQ(f->Label4->Caption(), "2");

    // Removing every order dissolves the list of its creator and resets the screen.
    Click(f->b_Remove_Todos);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");
    EXPECT_FALSE(f->Q_Pedido_Romaneio->Active());
    EXPECT_EQ(f->gbRomaneio->Caption(), "Romaneio");
    EXPECT_EQ(f->Label4->Caption(), "0");
    EXPECT_EQ(f->Label5->Caption(), "0,000 KG") << "formatted as a filled list's weight";
    EXPECT_TRUE(f->B_Sair->Enabled());
    EXPECT_FALSE(f->b_enviar->Enabled());
    // The removal must leave key 0 alone. If it used that key for its own order numbers, the value
    // 77 stored at the start would be gone.
    EXPECT_EQ(scalar("select string_agg(numero::text, ',') from mirvo.clausula_in where chave = 0"), "77");

    // Another user's list is emptied but kept.
    romaneioExistente(501, {1});
    // usuario_visto is what counts as the list's creator. Once it names another user, emptying the
    // list no longer deletes it.
    exec("update mirvo_ven.romaneio set usuario_visto = 'VENDEDOR' where sequencial_romaneio = 501");
    // The list is put on screen through the field and AbreListaRomaneio, without going through the
    // lookup.
    f->sequencial_romaneio = "501";
    f->AbreListaRomaneio();
    Click(f->b_Remove_Todos);
    EXPECT_EQ(ordens(501), "");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio where sequencial_romaneio = 501"), "1");
}

TEST_F(MontagemRomaneio, MovingAnOrderSwapsWithItsNeighbourAndKeepsTheCursor)
{
    for (int p : {1, 2, 3})
        pedido(p);
    romaneioExistente(500, {1, 2, 3});
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    ClickCell(f->DBGrid2, 0, 0);
    // The first row has no neighbour above it and the last none below, so the matching move button
    // is disabled.
    EXPECT_FALSE(f->b_Sobe->Enabled());
    EXPECT_TRUE(f->b_Desce->Enabled());
    ClickCell(f->DBGrid2, 2, 0);
    EXPECT_TRUE(f->b_Sobe->Enabled());
    EXPECT_FALSE(f->b_Desce->Enabled());
    Click(f->b_Sobe);
    EXPECT_EQ(ordens(500), "1:1,2:3,3:2");
    EXPECT_EQ(f->Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 3);
    // The cursor stays on the moved order and not on the row. Order 3 was clicked in grid row 2,
    // counted from 0, and is now record 2, counted from 1.
    EXPECT_EQ(f->Q_Pedido_Romaneio->RecNo(), 2);
    Click(f->b_Desce);
    EXPECT_EQ(ordens(500), "1:1,2:2,3:3");

    // Batch rows bound to an order of the list lock both remove buttons.
    exec("insert into mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values (1, 10)");
    // The batch row was written straight to the table, so the list is read again before the
    // buttons can reflect it.
    f->ReposicionaRegistro();
    ClickCell(f->DBGrid2, 2, 0);
    EXPECT_FALSE(f->b_Remove->Enabled());
    EXPECT_FALSE(f->b_Remove_Todos->Enabled());
}

TEST_F(MontagemRomaneio, RoutePlannerLock)
{
    pedido(1);
    pedido(2);
    romaneioExistente(500, {1});
    // List 500 falls under the lock through both settings together: the integration row with 'E'
    // and export layout 2 of the company.
    exec("insert into mirvo_ven.pedido_integracao values (1, 1, 'E');"
         " update mirvo_ven.parametros set layout_exportacao_dados = 2 where codigo_empresa = 1");
    const QString aviso = "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no "
                          "Roteirizador Visilog! Verifique!";
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    ui->modals.Expect<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &p) { Click(p.B_OK); });
    Click(f->b_Romaneio);
    EXPECT_EQ(ultimaMensagem(), aviso);
    // The refusal comes before the list is opened, so no part of it appears on screen.
    EXPECT_FALSE(f->Q_Pedido_Romaneio->Active());

    seleciona(f->DBGrid1, {2});
    ui->messages.Answer(mrNo);
    ui->modals.Expect<TF_DigitacaoPedidoSelecionaRomaneio>([&](TF_DigitacaoPedidoSelecionaRomaneio &p) {
        Type(p.edtRomaneio, "500");
        Click(p.B_Sair);
    });
    Click(f->b_Adiciona);
    EXPECT_EQ(ultimaMensagem(), aviso);
    EXPECT_EQ(ordens(500), "1:1");

    // The six buttons follow the lock of the list on screen.
    f->sequencial_romaneio = "500";
    f->HabilitaBotoesRoteirizacao();
    for (TSpeedButton *b : {f->b_Adiciona_Todos, f->b_Adiciona, f->b_Remove_Todos, f->b_Remove, f->b_Sobe, f->b_Desce})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    exec("update mirvo_rh.funcionario set permite_alterar_rom_integrado = '1' where username = 'ADMIN'");
    // The right is read on this call, without reloading the user's permissions. The add button can
    // come back because order 2 is still a candidate.
    f->HabilitaBotoesRoteirizacao();
    EXPECT_TRUE(f->b_Adiciona->Enabled());
}

// The last argument sets values that rise from order 3 to 2 to 1, so sorting by value reverses the
// order numbers. Order 4 matches the delivery date but is too old, and must stay out in each
// result.
TEST_F(MontagemRomaneio, TitleClickSortsAndFiltersKeepIt)
{
    pedido(1, 100, 200, "data_entrega = trunc(sysdate()) + 5", 30);
    pedido(2, 101, 200, "", 20);
    pedido(3, 100, 200, "data_entrega = trunc(sysdate()) + 5", 10);
    pedido(4, 100, 200, "data_emissao = trunc(sysdate()) - 10, data_entrega = trunc(sysdate()) + 5");
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    ClickTitle(f->DBGrid1, 3);   // Valor
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{3, 2, 1}));
    ClickTitle(f->DBGrid1, 4);   // Código
    // A click on another title replaces the earlier sort. The two counts make sure the old ORDER
    // BY does not remain beside the new one.
    EXPECT_EQ(f->Q_Pedidos->SQLText().count("ORDER BY \"codigo_cliente\""), 1);
    EXPECT_EQ(f->Q_Pedidos->SQLText().count("ORDER BY \"valor_total\""), 0);
    ClickTitle(f->DBGrid1, 3);
    // The delivery filter keeps the sort and drops the picked-order restriction.
    Click(f->CHK_FiltroData);
    EXPECT_TRUE(f->B_Filtrar->Enabled());
    // Both ends are the same day, so the result also shows that the range includes its limits.
    // Order 2 has another delivery date and drops out.
    f->EDT_DataInicial->SetDate(QDate::currentDate().addDays(5));
    f->EDT_DataFinal->SetDate(QDate::currentDate().addDays(5));
    Click(f->B_Filtrar);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{3, 1}));
    Click(f->CHK_FiltroData);
    EXPECT_FALSE(f->B_Filtrar->Enabled());
    // Unticking also clears the dates, so an old range does not come back with the next tick.
    EXPECT_TRUE(f->EDT_DataInicial->IsNull());
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{3, 2, 1})) << "unticking brings the candidates back";
    // An add keeps the sort.
    seleciona(f->DBGrid1, {2});
    ui->messages.Answer(mrYes);
    Click(f->b_Adiciona);
    EXPECT_EQ(linhas(f->Q_Pedidos), (std::vector<int>{3, 1}));

    // The client-name switch.
    SelectItem(f->rdgNomeSocialRazaoSocial, 1);
    EXPECT_EQ(f->DBGrid1->Columns(5)->Caption(), "Razão Social");
    // The switch changes the list grid as well as the candidates: its first row is order 2 of
    // client 101, added just above.
    EXPECT_EQ(f->DBGrid2->Columns(5)->DisplayText(0), "CLIENTE DOIS LTDA");
}

TEST_F(MontagemRomaneio, TheListGroupIsTenPixelsNarrowerThanTheCandidates)
{
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    // The two widths differ by an odd number. Whatever the panels take, one of them leaves an odd
    // remainder and so tests the truncating division by two.
    for (int largura : {1000, 1301}) {
        f->SetWidth(largura);
        f->AjustaLayoutRomaneio();
        const int esperado = (f->Width() - f->pnOrdem->Width() - f->pnBotoes->Width()) / 2;
        EXPECT_EQ(f->gbPedidos->Width(), esperado);
        EXPECT_EQ(f->gbRomaneio->Width(), esperado - 10);
        EXPECT_EQ(f->pnBotoes->Left(), f->gbPedidos->Width());
        // The parts adjoin from left to right: the candidates, the button panel, then the list.
        // The label and the edit box above line up with the left and right edges of the list
        // group.
        EXPECT_EQ(f->gbRomaneio->Left(), f->pnBotoes->Left() + f->pnBotoes->Width());
        EXPECT_EQ(f->Label1->Left(), f->gbRomaneio->Left());
        EXPECT_EQ(f->Edit1->Left() + f->Edit1->Width(), f->gbRomaneio->Left() + f->gbRomaneio->Width());
    }
}

// The picker's lookup titles its columns as the user reads them: "Romaneio", "Data" and
// "Região de Venda" or "Equipe de Venda" (grid titles and search fields).
TEST_F(MontagemRomaneio, PickerLookupShowsItsColumnTitles)
{
    pedido(1);
    pedido(2);
    romaneioExistente(500, {1});
    // The region filter works with the fixture's data, but the team filter needs a team, ADMIN as
    // a member of it and an order of list 500 assigned to it.
    exec("insert into mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) values (3, 'E3', 'EQUIPE SUL');"
         "insert into mirvo_ven.equipe_venda_usuario (id_equipe_venda, username) values (3, 'ADMIN');"
         "update mirvo_ven.pedido set id_equipe_venda = 3 where sequencial_pedido = 1");
    // Field names come upper-cased from the data layer, as every lookup shows its titles.
    auto titulos = [](TDataSet *q) {
        QStringList t;
        for (int i = 0; i < q->FieldCount(); ++i)
            t << q->Fields(i)->FieldName();
        return t.join(QLatin1Char('|')).toStdString();
    };
    // Uppercasing goes through QString because the expected titles contain "ã", which takes
    // several bytes in UTF-8 and would not be changed byte by byte.
    auto maiusculas = [](const std::string &s) { return QString::fromStdString(s).toUpper().toStdString(); };
    auto *f = abre<TF_AdicionaPedidoRomaneio>();
    for (const char *filtro : {"R", "E"}) {
        auto *picker = TComponent::Create<TF_DigitacaoPedidoSelecionaRomaneio>(f);
        // The filter chooses between region ("R") and team ("E") and has to be set before the
        // lookup is opened, since it decides the third column.
        picker->vFiltroDigitacaoPedido = QString::fromLatin1(filtro);
        ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &l) {
            EXPECT_EQ(titulos(l.Query),
                      maiusculas(std::string("Romaneio|Data|") + (*filtro == 'R' ? "Região de Venda" : "Equipe de Venda")));
            EXPECT_EQ(l.Query->RecordCount(), 1) << filtro;
            Click(l.B_OK);
        });
        // The picker is created here without being shown, so its handler is called directly
        // instead of clicking the button.
        picker->SpeedButton1Click(picker->SpeedButton1);
        EXPECT_EQ(picker->edtRomaneio->Value(), 500) << filtro;
        picker->Free();
    }
}

}   // namespace
