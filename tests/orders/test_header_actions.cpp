// After the save (delivery-date limit), the reserved invoice number, and the list's New,
// Change, Cancel and Move actions.
#include "pedido_fixture.h"

using namespace ui::testing;
using Controle = TEditorCabecalhoPedido::Controle;

namespace {

// Fixture shared by the tests below. Rows go in by direct SQL, so a test calls pedido() before
// mostraLista() when the list should show them from the start; a row inserted later appears after
// a refresh.
class HeaderActions : public PedidoTest {
protected:
    void mostraLista()
    {
        lista->Show();
        Idle();
        abreLista();
    }
    // Inserts order n of company 1 directly (closed unless said otherwise).
    void pedido(int n, const std::string &extra = {}, const std::string &valores = {})
    {
        // n serves as both sequencial_pedido and numero_pedido. extra and valores are spliced in
        // as they stand, so each must start with a comma and name matching columns and values, as
        // in ", sequencial_romaneio" with ", 900". situacao and fechado are already in the fixed
        // column list, so a test that needs other values updates the row afterwards.
        exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
             " codigo_representante, sequencial_regiao_venda, situacao, fechado, data_emissao" + extra
             + ") values (" + std::to_string(n) + ", " + std::to_string(n) + ", 1, 100, 200, 7, 'A', 1, now()"
             + valores + ")");
    }
};

TEST_F(HeaderActions, DeliveryDateLimit)
{
    // One save attempt: the limit set in the parameters, the two dates, and the outcome. tipoDias
    // "C" counts calendar days and "U" working days, which also adds "úteis" to the message.
    struct Caso {
        const char *nome;
        const char *tipoDias;
        int dias;
        QDate emissao, entrega;
        bool caixa;            // the editor's delivery-date box
        const char *mensagem;  // "" = accepted
    };
    const QDate sexta(2030, 5, 3);   // a Friday
    // With "U" and 1 day, an order issued on Friday the 3rd may be delivered up to Monday the 6th;
    // Tuesday the 7th is refused although it is a holiday. Issued on Monday the 6th, the limit
    // skips that holiday and reaches Wednesday the 8th. A delivery before the issue date gets the
    // same message as one that is too late.
    const Caso casos[] = {
        {"at the limit", "C", 5, sexta, sexta.addDays(5), true, ""},
        {"a day later", "C", 5, sexta, sexta.addDays(6), true,
         "Data de Entrega ultrapassou o limite permitido de 5 dias! Verificar o Parametro \"Dias Máximo Entrega\" "
         "nos cadastro de Parametro Comercial!"},
        {"before the issue date", "C", 5, sexta, sexta.addDays(-1), true,
         "Data de Entrega ultrapassou o limite permitido de 5 dias! Verificar o Parametro \"Dias Máximo Entrega\" "
         "nos cadastro de Parametro Comercial!"},
        {"working days over the weekend", "U", 1, sexta, sexta.addDays(3), true, ""},
        {"working days one day too far", "U", 1, sexta, sexta.addDays(4), true,
         "Data de Entrega ultrapassou o limite permitido de 1 dias úteis! Verificar o Parametro \"Dias Máximo "
         "Entrega\" nos cadastro de Parametro Comercial!"},
        {"working days over a holiday", "U", 1, sexta.addDays(3), sexta.addDays(5), true, ""},
        {"no working days", "U", 0, sexta, sexta.addDays(1), true,
         "Data de Entrega ultrapassou o limite permitido de 0 dias úteis! Verificar o Parametro \"Dias Máximo "
         "Entrega\" nos cadastro de Parametro Comercial!"},
        {"box unchecked", "C", 0, sexta, sexta.addDays(30), false, ""},
    };
    // The Tuesday after sexta, which the holiday case has to step over.
    exec("insert into mirvo_fin.feriado values ('2030-05-07', null)");
    // One editor serves all the cases, so the loop has to reset the parameters, messages, box and
    // focus record on each turn.
    TEditorTeste *e = editorAberto();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(std::string("update mirvo_ven.parametros set tipo_dias_maximo_entrega = '") + c.tipoDias
             + "', dias_maximo_entrega = " + std::to_string(c.dias));
        // Comes after the update so that the list works with this case's limit instead of the
        // previous one.
        lista->AbreParametros();
        ui->messages.Clear();
        e->dataEntrega = c.caixa;
        e->focos.clear();
        novoPedidoValido();
        poe("DATA_EMISSAO", QDateTime(c.emissao, QTime(0, 0)));
        poe("DATA_ENTREGA", QDateTime(c.entrega, QTime(0, 0)));
        // Read before saving: the new row already has its number, and the database is queried by
        // it whether or not the save succeeds.
        const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
        const bool gravou = grava();
        if (!*c.mensagem) {
            EXPECT_TRUE(gravou) << ultimaMensagem().toStdString();
            EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido = " + seq), "1");
        } else {
            EXPECT_FALSE(gravou);
            EXPECT_EQ(ultimaMensagem().toStdString(), c.mensagem);
            EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido = " + seq), "0")
                << "the save is rolled back";
            // The refused order is still pending in the dataset; dropping it keeps it out of the
            // next case's save.
            lista->MainTable->CancelUpdates();
        }
        // With the box unchecked, a delivery 30 days out passes a limit of 0. The comparison is
        // with the whole record, so a second focus move would fail it too.
        if (!c.caixa) {
            EXPECT_EQ(e->focos, std::vector<Controle>{Controle::DBEdit1}) << "the focus goes to the agent";
        }
    }
}

TEST_F(HeaderActions, ReservedInvoiceNumber)
{
    // Number 555 of series 1 is taken by order 77. The refusal expected below repeats this row's
    // motivo text.
    exec("insert into mirvo_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial, numero_final, motivo,"
         " sequencial_pedido) values (-1, '1', 555, 555, 'Numeração Reservada para o Pedido 77', 77)");
    TEditorTeste *e = editorAberto();
    e->numeroReservado = true;
    novoPedidoValido();
    poe("NUMERO_RESERVADO_NOTA", 555);
    poe("SERIE_RESERVADO_NOTA", QStringLiteral("1"));
    EXPECT_FALSE(grava());
    EXPECT_EQ(ultimaMensagem().toStdString(),
              "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 77! Verifique!");

    // The refused save leaves the same order open for editing, so changing the number is enough to
    // try again.
    poe("NUMERO_RESERVADO_NOTA", 556);
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
    // A single reserved number is stored as a range that starts and ends on it, here 556 to 556.
    // Joining the columns checks them all in one comparison.
    EXPECT_EQ(scalar("select serie || ' ' || numero_inicial || ' ' || numero_final || ' ' || motivo || ' '"
                     " || usuario_criacao || ' ' || codigo_empresa from mirvo_mat.inutilizacao_nfe"
                     " where sequencial_pedido = " + seq),
              "1 556 556 Numeração Reservada para o Pedido " + seq + " ADMIN 1");
    // Saving the order again with its own number: its own reservation is replaced, not a conflict.
    lista->MainTable->Edit();
    // A field unrelated to the reservation, so number 556 and series 1 go through the check
    // unchanged.
    poe("OBS_CONT", QStringLiteral("x"));
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // 2 would mean the old reservation was left beside the new one, 0 that it was removed and not
    // written again.
    EXPECT_EQ(scalar("select count(*) from mirvo_mat.inutilizacao_nfe where sequencial_pedido = " + seq), "1");
}

TEST_F(HeaderActions, NewOpensTheEditorOnAFreshRowAndFindsTheSavedOrder)
{
    pedido(1);
    mostraLista();
    preparaEditor = [this](TEditorTeste &) {};
    QString numero;
    // Registered before the click, because the handler runs while the modal editor is open inside
    // Click. numero lives outside it so that the list's position can be compared after closing.
    ui->modals.Expect<TEditorTeste>([&](TEditorTeste &d) {
        EXPECT_EQ(d.realiza_consulta, 1);
        EXPECT_FALSE(d.habilitado[Controle::btnHabilitaPedido]);
        EXPECT_EQ(d.MainTable->State(), dsInsert);
        numero = campo("SEQUENCIAL_PEDIDO")->AsString();
        // The editor has already started the insert, so the fields are filled on that row instead
        // of through novoPedidoValido().
        poe("CODIGO_CLIENTE", 100);
        poe("CODIGO_ENTIDADE_CLIENTE", 100);
        poe("SEQUENCIAL_SITUACAO_CLIENTE", 1);
        poe("CODIGO_REPRESENTANTE", 200);
        poe("CODIGO_ENTIDADE_REPRESENTANTE", 200);
        poe("SEQUENCIAL_CATEGORIA_PEDIDO", 1);
        poe("NUMERO_TABELA", 5);
        poe("CODIGO_CONDICAO_PAGAMENTO", QStringLiteral("30D"));
        poe("ID_ESPECIE_COBRANCA", 40);
        // Ctrl+S must both save and close the editor; if it stays open, the recorded messages show
        // why.
        PressKey(&d, 'S', ssCtrl);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    Click(lista->B_Novo);
    EXPECT_EQ(lista->Editor, nullptr) << "released";
    EXPECT_FALSE(lista->ChamadaTelaDetalhe);
    EXPECT_EQ(lista->MainTable->RecordCount(), 2);
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsString(), numero) << "the list stands on the new order";
}

TEST_F(HeaderActions, ChangeRefusedByRightsStillRefreshesAndLocates)
{
    pedido(1);
    pedido(2, ", sequencial_romaneio", ", 900");   // shipped: in a load list
    exec("insert into mirvo_ven.romaneio (sequencial_romaneio) values (900);"
         " update mirvo_rh.funcionario set alterar_pedidos = '0' where username = 'ADMIN'");
    mostraLista();
    lista->origem = QStringLiteral("CA");
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 2));
    // Added after the list was loaded, so the count can rise from 2 to 3 only through a refresh.
    // The list must then return to order 2.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado,"
         " sequencial_regiao_venda, data_emissao) values (3, 3, 1, 'A', 0, 7, trunc(sysdate()))");
    Click(lista->B_Altera);
    EXPECT_EQ(ultimaMensagem().toStdString(),
              "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!");
    EXPECT_EQ(lista->MainTable->RecordCount(), 3) << "refreshed";
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsInteger(), 2) << "located again";
}

TEST_F(HeaderActions, Cancel)
{
    std::vector<double> cancelados;
    // Stands in for the real cancellation and records which orders get that far; the rows
    // themselves stay unchanged.
    ExecutaCancelamentoPedido = [&](double p) { cancelados.push_back(p); };
    pedido(1);
    pedido(2);
    pedido(3);
    pedido(4);
    // One obstacle per order: 1 is tied to bulletin 31, 2 has a valid invoice, 3 has a cancelled
    // invoice, and 4 is in routing 12.
    exec("insert into mirvo_ven.boletim_pedido_refaturado values (31, 1);"
         " insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values"
         "   (1, 2, 'A'), (2, 3, 'C');"
         " insert into mirvo_ven.retorno_roteirizador_pedido values (12, 34, 4, 1)");
    mostraLista();
    // Answers are queued before this is called, so it relies on Clear leaving them in place. A
    // failed ASSERT_TRUE leaves the lambda, not the whole test.
    auto cancela = [&](int p) {
        ui->messages.Clear();
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", p));
        Click(lista->B_Cancela);
    };

    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    cancela(1);
    EXPECT_EQ(ultimaMensagem().toStdString(),
              "Não é possivel Cancelar o Pedido 1, ele esta vinculado ao Boletim de Ocorrencia 31");

    // The first question comes before the checks, so even a refused order uses up one answer.
    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    cancela(2);   // invoiced, its invoice still valid
    EXPECT_EQ(ultimaMensagem().toStdString(), "É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");

    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    ui->messages.Answer(mrYes, "Confirma o cancelamento do pedido?");
    cancela(3);   // invoiced, every invoice cancelled
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsInteger(), 3) << "back on the row after the refresh";

    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    ui->messages.Answer(mrNo, "O pedido que está tentando cancelar está vinculado ao roteirizador 12, deseja "
                              "realmente cancelar o pedido?");
    cancela(4);
    ui->messages.Answer(mrNo, "Deseja cancelar o pedido selecionado ?");
    cancela(4);

    // Five clicks, one cancellation: orders 1 and 2 are refused, and order 4 stops once at the
    // routing question and once at the first one.
    EXPECT_EQ(cancelados, std::vector<double>{3});
    const TRetornoPedido r = lista->verificaPedidoTemRoteirizador(1, 4);
    EXPECT_EQ(r.idRoteirizador, 12);
    EXPECT_EQ(r.idRoteirizadorPedido, 34);
    // An order without a routing gives 0.
    EXPECT_EQ(lista->verificaPedidoTemRoteirizador(1, 3).idRoteirizador, 0);
}

TEST_F(HeaderActions, MoveOnlyAClosedOrderOutsideLoadLists)
{
    int movidos = 0;
    // Counts the moves that pass the checks, without moving anything.
    ExecutaMoverPedido = [&](TF_DigitacaoPedido *) { ++movidos; };
    exec("insert into mirvo_ven.romaneio (sequencial_romaneio) values (900)");
    pedido(1, ", sequencial_romaneio", ", 900");
    pedido(2);
    exec("update mirvo_ven.pedido set situacao = 'C' where sequencial_pedido = 2");
    pedido(3);
    exec("update mirvo_ven.pedido set fechado = 0 where sequencial_pedido = 3");
    pedido(4);
    mostraLista();
    // Orders 1 to 3 each break one condition, being in a load list, cancelled or open, so each
    // message has a single cause. Order 4 breaks none and must produce no message.
    const std::pair<int, const char *> casos[] = {
        {1, "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 900! Por favor "
            "verifique."},
        {2, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
        {3, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
        {4, ""},
    };
    for (const auto &[p, mensagem] : casos) {
        ui->messages.Clear();
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", p));
        Click(lista->B_MoverPedido);
        EXPECT_EQ(ultimaMensagem().toStdString(), mensagem) << p;
    }
    EXPECT_EQ(movidos, 1);
}

} // namespace
