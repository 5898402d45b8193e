// Re-invoicing of a bulletin's order: the bulletin's load list, the link, the closed order, the
// plate rule, the undo and the pending flag.
#include "support/erp_test_db.h"
#include "orders_lines/outro_usuario.h"

#include <RotinasBanco.h>
#include <U_RefaturamentoPedido.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QDateTime>

#include <map>
#include <memory>

namespace {

// The bulletin screens as the procedures see them.
class ContextoTeste : public TContextoBoletim {
public:
    QVariant IdBoletim() const override { return id; }
    bool BoletimEmEdicao() const override { return emEdicao; }
    // The values are kept instead of being written to a record, so a test can see both what was
    // passed and whether the procedure called at all.
    void GravaPendencia(const QVariant &p, const QVariant &d) override
    {
        pendente = p;
        descricao = d;
    }
    // A field not in the map reads as a null value. The keys are compared with their case, so they
    // have to be spelled just as the procedures ask for them.
    QVariant CampoPedido(const QString &c) const override { return pedido.count(c) ? pedido.at(c) : QVariant(); }
    QVariant CampoTransporte(const QString &c) const override
    {
        return transporte.count(c) ? transporte.at(c) : QVariant();
    }
    bool PendenteVisivel() const override { return pendenteVisivel; }

    QVariant id = 70;
    bool emEdicao = true;
    bool pendenteVisivel = false;
    QVariant pendente, descricao;
    std::map<QString, QVariant> pedido, transporte;
};

// Gives the re-invoicing procedures two bulletins, 70 which asks for re-invoicing and 71 which
// does not, and three open orders with loading order 5. That value makes the reset to 0 visible.
class Refaturamento : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(NomeBancoDados);
        // The component takes over the test's own connection, so the procedures and the checks
        // work in the same session.
        database->AdoptHandle(conn);
        exec("insert into mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, refaturamento,"
             " pendente_refaturamento) values (70, 1, 1), (71, 0, 1);"
             " insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, fechado, ordem_carregamento) values"
             " (1, 1, 0, 5), (2, 1, 0, 5), (3, 1, 0, 5);"
             " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido,"
             " quantidade_expedido, quantidade_peso) values (10, 1, 1, 5, 50), (11, 1, 1, 2, 20), (20, 2, 1, 1, 1)");
        ctx.pedido = {{"Codigo_Empresa", 1},
                      {"Data_Emissao", QDateTime(QDate(2026, 12, 10), QTime(9, 30))},
                      {"Sequencial_regiao_venda", 7}};
        // The plates cover both sides of the format rule: one with blanks around it that gets a
        // space, and one with a hyphen that stays as it is. The null entries have to reach the
        // list as nulls.
        ctx.transporte = {{"uf_placa", "GO"},
                          {"placa_veiculo", "  ABC1234 "},
                          {"placa_carreta", "ABC-1234"},
                          {"placa_carreta2", QVariant()},
                          {"numero_lacre", QVariant()},
                          {"codigo_veiculo", 12},
                          {"sequencial_transportadora", QVariant()}};
    }
    void TearDown() override
    {
        // The component uses the connection of the base class, so it goes before the base class
        // cleans up.
        database.reset();
        DbTest::TearDown();
    }
    std::string linha(const std::string &sql) { return scalar(sql); }

    std::unique_ptr<TDatabase> database;
    ContextoTeste ctx;
};

TEST_F(Refaturamento, FirstOrderCreatesAShippedListLaterOrdersJoinIt)
{
    GeraRomaneioRefaturamento(ctx, 70, 1);
    const std::string r = scalar("select max(sequencial_romaneio) from mirvo_ven.romaneio");
    // The departure is the issue date from the context, 2026-12-10 09:30, not the current time.
    // The list starts out released and shipped (1|1), and "  ABC1234 " is stored as "ABC 1234".
    EXPECT_EQ(scalar("select codigo_empresa || '|' || to_char(data_saida, 'YYYY-MM-DD HH24:MI') || '|'"
                     " || sequencial_regiao_venda || '|' || usuario_visto || '|' || liberado || '|' || expedido"
                     " || '|' || uf_placa || '|' || placa_veiculo || '|' || placa_carreta || '|'"
                     " || coalesce(placa_carreta2, 'null') || '|' || coalesce(numero_lacre, 'null') || '|'"
                     " || codigo_veiculo || '|' || coalesce(sequencial_transportadora::text, 'null')"
                     " from mirvo_ven.romaneio"),
              "1|2026-12-10 09:30|7|ADMIN|1|1|GO|ABC 1234|ABC-1234|null|null|12|null");
    EXPECT_EQ(scalar("select fechado || '|' || ordem_carregamento || '|' || sequencial_romaneio"
                     " from mirvo_ven.pedido where sequencial_pedido = 1"),
              "1|0|" + r);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado where id_boletim_ocorrencia_dev = 70"
                     " and sequencial_romaneio = " + r + " and sequencial_pedido = 1"
                     " and id_boletim_pedido_refaturado is not null"),
              "1");
    // The procedure must end its own transaction, or later statements on this shared connection
    // would run inside it.
    EXPECT_FALSE(database->InTransaction());

    GeraRomaneioRefaturamento(ctx, 70, 2);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1");
    EXPECT_EQ(scalar("select sequencial_romaneio from mirvo_ven.pedido where sequencial_pedido = 2"), r);

    // Once an order of the list is invoiced (or its exit note cancelled) the bulletin gets a new list.
    exec("update mirvo_ven.pedido set situacao = 'F' where sequencial_pedido = 1");
    EXPECT_EQ(BuscaRomaneioBoletim(70), 0);
    // Order 1 goes back to 'A' first, so the cancelled exit note of order 2 is the one remaining
    // reason not to reuse the list.
    exec("update mirvo_ven.pedido set situacao = 'A' where sequencial_pedido = 1;"
         " insert into mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao) values (1, 2, 'C')");
    EXPECT_EQ(BuscaRomaneioBoletim(70), 0);
    GeraRomaneioRefaturamento(ctx, 70, 3);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "2");
}

TEST_F(Refaturamento, LinkingTwiceLeavesOneRow)
{
    RelacionaPedidoBoletim(70, 1, 900);
    RelacionaPedidoBoletim(70, 1, 900);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado"), "1");
    // The same bulletin and list with another order is a new link, so the check for duplicates has
    // to include the order.
    RelacionaPedidoBoletim(70, 2, 900);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado"), "2");

    // The constraint makes the insert for bulletin 72 fail, which brings out the procedure's own
    // message in front of the database's text.
    superExec("alter table mirvo_ven.boletim_pedido_refaturado add constraint boletim_teste"
              " check (id_boletim_ocorrencia_dev <> 72)");
    try {
        RelacionaPedidoBoletim(72, 3, 900);
        FAIL() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.startsWith("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! \n"))
            << e.Message.toStdString();
    }
}

// After trimming, the seven-character plates here get a space behind the third character: "
// ABC1234  " becomes "ABC 1234". Six characters, or eight with a hyphen, stay unchanged, and null
// stays null.
TEST_F(Refaturamento, PlateRule)
{
    const struct {
        QVariant placa;
        QVariant esperado;
    } casos[] = {
        {"ABC1234", "ABC 1234"},
        {"  ABC1234  ", "ABC 1234"},
        {"ABC-1234", "ABC-1234"},
        {"ABC123", "ABC123"},
        {"ABC1D23", "ABC 1D23"},
        {QVariant(), QVariant()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormataPlaca(c.placa), c.esperado) << c.placa.toString().toStdString();
}

TEST_F(Refaturamento, AFailureAfterTheListWasCreatedLeavesNoListBehind)
{
    // The order update fails: the link and the list go back with it.
    superExec("alter table mirvo_ven.pedido add constraint pedido_fechado_teste check (fechado <> 1 or sequencial_pedido <> 3)");
    try {
        // The constraint blocks the closing of order 3, which comes after the list and the link
        // were written. Both counts below must therefore be 0 again.
        GeraRomaneioRefaturamento(ctx, 71, 3);
        FAIL() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.startsWith("Problemas ao Relacionar o Pedido com o Romaneio! \n")) << e.Message.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado"), "0");
    EXPECT_FALSE(database->InTransaction());

    // A transport value the list cannot hold fails the creation.
    ctx.transporte["uf_placa"] = "GOIAS";
    try {
        // Order 2 is not covered by the constraint above, so the failure comes from the
        // five-letter state value. The different message shows which step failed.
        GeraRomaneioRefaturamento(ctx, 71, 2);
        FAIL() << "expected an error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.startsWith("Problemas ao Gerar o Romaneio! \n")) << e.Message.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");
}

TEST_F(Refaturamento, UndoRemovesTheOrderAndRefreshesThePendingFlag)
{
    GeraRomaneioRefaturamento(ctx, 70, 1);
    // While the control is visible, the undo passes "NÃO" to the context and leaves the bulletin's
    // column at 1. When it is hidden, as in the second undo below, the column goes to 0 and the
    // text to "SIM".
    ctx.pendenteVisivel = true;
    DesfazRefaturamento(ctx, 1);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido = 1"), "0");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = 1"), "0");
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado"), "0");
    EXPECT_EQ(scalar("select pendente_refaturamento from mirvo_ven.boletim_ocorrencia_dev where id_boletim_ocorrencia_dev = 70"),
              "1") << "the control is visible: the flag stays";
    EXPECT_EQ(ctx.descricao.toString(), "NÃO");
    // The undo deletes the items of its own order alone; those of order 2 remain.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido where sequencial_pedido = 2"), "1");

    ctx.pendenteVisivel = false;
    DesfazRefaturamento(ctx, 2);
    EXPECT_EQ(scalar("select pendente_refaturamento from mirvo_ven.boletim_ocorrencia_dev where id_boletim_ocorrencia_dev = 70"),
              "0");
    EXPECT_EQ(ctx.pendente.toInt(), 0);
    EXPECT_EQ(ctx.descricao.toString(), "SIM");

    // A record not in edit is left as it is; a bulletin that asks for no re-invoicing reads "NÃO".
    ctx.id = 71;
    ctx.emEdicao = false;
    // Emptied so that a call on a record not in edit would show up if it wrote a text.
    ctx.descricao = QVariant();
    PendenteRefaturamento(ctx);
    EXPECT_TRUE(ctx.descricao.isNull());
    ctx.emEdicao = true;
    PendenteRefaturamento(ctx);
    EXPECT_EQ(ctx.descricao.toString(), "NÃO");
}

// Two users re-invoice orders of one bulletin at once: the second waits for the first and joins
// the list it created.
TEST_F(Refaturamento, TwoUsersReinvoicingOneBulletinShareItsList)
{
    OutroUsuario outro(*db, conn);
    outro.Comeca();
    // The other session locks the bulletin's row and, without committing, creates list 900 with
    // order 2 on it. The tested call has to wait for that lock, or it would not see the list and
    // would create a second one.
    outro.Sql("select 1 from mirvo_ven.boletim_ocorrencia_dev where id_boletim_ocorrencia_dev = 70 for update;"
              " insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, liberado, expedido)"
              "   values (900, 1, sysdate(), 1, 1);"
              " insert into mirvo_ven.boletim_pedido_refaturado values (70, 2, 1, 900);"
              " update mirvo_ven.pedido set fechado = 1, ordem_carregamento = 0, sequencial_romaneio = 900"
              "  where sequencial_pedido = 2");
    // The next call blocks this thread, so the commit has to be arranged beforehand to happen once
    // the wait begins.
    outro.ComitaQuandoEsperar();
    GeraRomaneioRefaturamento(ctx, 70, 1);
    outro.Espera();
    // Without this check the test could also pass if the two sessions had simply run one after the
    // other.
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "1");
    EXPECT_EQ(scalar("select sequencial_romaneio from mirvo_ven.pedido where sequencial_pedido = 1"), "900");

    // Both link the same order to the same list at once: one link.
    outro.Comeca();
    outro.Sql("insert into mirvo_ven.boletim_pedido_refaturado values (71, 3, 2, 901)");
    outro.ComitaQuandoEsperar();
    // The other session has inserted the same link but not committed it. This call waits for the
    // outcome and then must accept the existing row instead of failing or adding a second one.
    RelacionaPedidoBoletim(71, 3, 901);
    outro.Espera();
    EXPECT_TRUE(outro.Esperou());
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.boletim_pedido_refaturado where id_boletim_ocorrencia_dev = 71"),
              "1");
}

// The session is lost while the order is closed onto the new list: no list, no link stay.
TEST_F(Refaturamento, AReinvoicingWhoseSessionIsKilledHalfWayLeavesNothing)
{
    derrubaQuando("mirvo_ven.pedido", "NEW.fechado = 1");
    // A second connection is opened beforehand, because the tested session is gone after the
    // failure and the tables can no longer be read through it.
    PGconn *outra = db->connect();
    EXPECT_THROW(GeraRomaneioRefaturamento(ctx, 70, 1), std::exception);
    EXPECT_EQ(erptest::scalar(outra, "select count(*) from mirvo_ven.romaneio"), "0");
    EXPECT_EQ(erptest::scalar(outra, "select count(*) from mirvo_ven.boletim_pedido_refaturado"), "0");
    EXPECT_EQ(erptest::scalar(outra, "select fechado from mirvo_ven.pedido where sequencial_pedido = 1"), "0");
}

}  // namespace

namespace {

// The order editor's bulletin action over an order in edit (a cached dataset stands for the
// editor's header; grava stands for its save).
class AcaoBoletim : public Refaturamento {
protected:
    void SetUp() override
    {
        Refaturamento::SetUp();
        ui = std::make_unique<ui::testing::Environment>();
        // The stored date and region differ from the context's 2026-12-10 and 7, so a test can
        // tell whether a list took its values from the order or from the context.
        exec("update mirvo_ven.pedido set data_emissao = timestamp '2026-12-11 08:00', sequencial_regiao_venda = 3");
        cabecalho = std::make_unique<TQuery>();
        cabecalho->SetDatabaseName(NomeBancoDados);
        cabecalho->SetSQLText("SELECT SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA"
                              " FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
        atualiza = std::make_unique<TUpdateSQL>();
        atualiza->SetModifySQL({"UPDATE MIRVO_VEN.PEDIDO SET SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"
                                " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"});
        // With cached updates, Post keeps the change in memory. It reaches the table when
        // ApplyUpdates runs the update object's statement, which writes the region alone.
        cabecalho->SetCachedUpdates(true);
        cabecalho->SetUpdateObject(atualiza.get());
        cabecalho->Open();
    }
    void TearDown() override
    {
        // The query refers to the update object and to the database component, so it is released
        // first, then the update object, and the database last in the base class.
        cabecalho.reset();
        atualiza.reset();
        ui.reset();
        Refaturamento::TearDown();
    }
    std::function<void()> grava()
    {
        // The steps have to run in this sequence: Post ends the edit, ApplyUpdates writes the
        // cached change, and CommitUpdates clears the cache so that it is not written again.
        return [this] {
            cabecalho->Post();
            cabecalho->ApplyUpdates();
            cabecalho->CommitUpdates();
        };
    }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TQuery> cabecalho;
    std::unique_ptr<TUpdateSQL> atualiza;
};

TEST_F(AcaoBoletim, SavesLinksAndLeavesTheOrderInEdit)
{
    EXPECT_FALSE(IncluiPedidoBoletim(ctx, cabecalho.get(), grava())) << "an order in browse: nothing";
    cabecalho->Edit();
    // The change is still unsaved when the action starts. Region 5 on the list, and not the stored
    // 3 or the context's 7, shows that the save ran before the list was created.
    cabecalho->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(5);
    EXPECT_TRUE(IncluiPedidoBoletim(ctx, cabecalho.get(), grava()));
    EXPECT_EQ(cabecalho->State(), dsEdit);
    EXPECT_EQ(scalar("select sequencial_regiao_venda || '|' || to_char(data_saida, 'YYYY-MM-DD HH24:MI')"
                     " from mirvo_ven.romaneio"),
              "5|2026-12-11 08:00") << "the list takes the saved order's values";
    EXPECT_EQ(scalar("select fechado from mirvo_ven.pedido where sequencial_pedido = 1"), "1");
    EXPECT_EQ(ui->messages.Count(), 0);
}

TEST_F(AcaoBoletim, AFailedSaveEndsSilentlyAFailedLinkUndoesTheOrder)
{
    cabecalho->Edit();
    // EAbort is the exception that ends an operation without a message. The action returns false
    // and does not go on to create a list.
    EXPECT_FALSE(IncluiPedidoBoletim(ctx, cabecalho.get(), [] { throw EAbort(); }));
    EXPECT_EQ(ui->messages.Count(), 0);
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");

    superExec("alter table mirvo_ven.pedido add constraint pedido_fechado_teste check (fechado <> 1)");
    // The failed save threw before Post, so the order is still in edit and the action can be tried
    // again without another Edit.
    EXPECT_FALSE(IncluiPedidoBoletim(ctx, cabecalho.get(), grava()));
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_TRUE(ui->messages.Last().Text.startsWith(
        "Não foi possível incluir o pedido. \nProblemas ao Relacionar o Pedido com o Romaneio! \n"))
        << ui->messages.Last().Text.toStdString();
    // By the time the link fails the order has already been saved, so undoing means deleting the
    // order itself and not just rolling back the list.
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.pedido where sequencial_pedido = 1"), "0") << "undone";
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.romaneio"), "0");
    EXPECT_EQ(ctx.descricao.toString(), "SIM") << "the bulletin record refreshed";
}

}  // namespace
