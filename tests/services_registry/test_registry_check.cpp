// The registry check of a load list's customers and the shipping supervisor's login, driven as
// the load-list send actions drive them, against the fake relay and the stand-in database.
#include "registry_fixture.h"

#include "U_ExpedicaoLogin.h"
#include "U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "registry_check.h"

#include <QTextBlock>
#include <QTextDocument>

#include <map>

using namespace ui::testing;
using erptest::FakeAnswer;

namespace {

// Exact RGB values, because the tests compare colours with operator==. Black is not the same as a
// default QColor, which is invalid, so a line that carries no colour cannot pass as Black.
const QColor Black(0, 0, 0), Green(0, 128, 0), Red(255, 0, 0);

struct ReportLine {
    QString text;
    QColor colour;
};

// Walks the text blocks of the rich edit's document, so each paragraph of the report becomes one
// entry with its text and colour.
std::vector<ReportLine> reportOf(TRichEdit *edit)
{
    std::vector<ReportLine> lines;
    const QTextDocument *doc = edit->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Only an empty block at the very end is dropped, such as the one left after a final line
        // break. An empty line in the middle stays in the result and shows up in the size checks.
        if (b.text().isEmpty() && !b.next().isValid())
            continue;
        // The colour is that of the first fragment only, which is enough for lines written in a
        // single colour. An empty block has no fragment to ask, so it gets the invalid QColor.
        const QColor c = b.begin().atEnd() ? QColor()
                                           : b.begin().fragment().charFormat().foreground().color();
        lines.push_back({b.text(), c});
    }
    return lines;
}

// 73 characters wide: four inner columns of 8, 31, 17 and 12 plus five separators. Every line of a
// full report has to keep this width.
const char *const Rule = "+--------+-------------------------------+-----------------+------------+";
const char *const Heading = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";

// Customers by CNPJ, each with the relay's behaviour for it.
const std::map<std::string, FakeAnswer> &relayBehaviour()
{
    // Built once, on the first call. Customers 13 and 14 have no entry on purpose, since the check
    // is expected to settle them without asking the relay.
    static const std::map<std::string, FakeAnswer> m = [] {
        std::map<std::string, FakeAnswer> b;
        relaytest::Registration ok;
        ok.cnpj = "10000000000110";
        b["10000000000110"] = FakeAnswer::text(200, relaytest::active(ok));
        // The outer code 111 says a registration was found, while the registration itself is
        // inactive. This is the combination that has to lead to a block.
        relaytest::Registration off = relaytest::inactive();
        off.cnpj = "11000000000111";
        b["11000000000111"] = FakeAnswer::text(
            200, relaytest::retConsCad("111", "Consulta cadastro com uma ocorrencia", {off}));
        FakeAnswer dropped;
        dropped.drop = true;
        b["12000000000112"] = dropped;
        b["16000000000116"] = FakeAnswer::text(
            200, relaytest::retConsCad("259", "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF"));
        relaytest::Registration rem;
        rem.cnpj = "15000000000115";
        b["15000000000115"] = FakeAnswer::text(200, relaytest::active(rem));
        return b;
    }();
    return m;
}

}  // namespace

// Fixture that seeds the customers, categories, block history and load lists, and answers relay
// requests from relayBehaviour(). A test adds its orders with order(), runs the check through
// newCheck() and runCheck(), then compares the report with what situations() and scalar() read
// back from the database.
class RegistryCheckTest : public RegistryTest {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below already use the database and relay server set up by
        // the base fixture.
        RegistryTest::SetUp();
        database->SetParamValue(QStringLiteral("SERVER NAME"), QString::fromStdString(db->serverName()));
        server->onRequest([](const erptest::RecordedRequest &r) -> std::optional<FakeAnswer> {
            // The answer depends only on the CNPJ in the request, so the order of the requests
            // does not matter. A CNPJ without an entry gets a 404.
            const auto it = relayBehaviour().find(r.param("CNPJConsCad"));
            if (it == relayBehaviour().end())
                return FakeAnswer::text(404, "unknown");
            return it->second;
        });
        // The categories differ in the flag that asks for the check: 1, 0 and null, where null has
        // to behave like 1. Category 4 also has the remittance flag, which adds a second report
        // row for the remittance customer.
        exec("insert into mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao,"
             " consulta_sit_cliente_sefaz, gerar_nota_remessa) values"
             " (1, 'VENDA', 1, 0), (2, 'SEM CONSULTA', 0, null), (3, 'VENDA NULA', null, null),"
             " (4, 'REMESSA', 1, 1)");
        // Customer 11's name is longer than the 22 characters the report has for it, and customer
        // 13 is a natural person without a name, so both cutting and a null name are exercised.
        exec("insert into mirvo_fin.cliente (codigo_cliente, cgc, uf, tipo_pessoa, nome_fantazia) values"
             " (10, '10000000000110', 'GO', 'J', 'ACOUGUE ATIVO'),"
             " (11, '11000000000111', 'GO', 'J', 'MERCADO INATIVO COM NOME COMPRIDO'),"
             " (12, '12000000000112', 'GO', 'J', 'SEM RESPOSTA'),"
             " (13, '13300000000', 'GO', 'F', null),"
             " (14, '14000000000114', 'GO', 'J', 'BLOQUEADO ANTES'),"
             " (15, '15000000000115', 'GO', 'J', 'DESTINO REMESSA'),"
             " (16, '16000000000116', 'GO', 'J', 'NAO CONTRIBUINTE')");
        // The latest record decides. Customer 14's block is a day newer than its release, though
        // it is inserted first; customer 10's two records share one date, and the release is
        // inserted last. The tests expect 14 blocked and 10 free. These four rows are also why a
        // later test looks for new blocks among ids above 4.
        exec("insert into mirvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente,"
             " data, tipo) select nextval('mirvo_fin.sq_historico_bloqueio_cliente'), c, d, t from (values"
             " (14, sysdate() - interval '2 days', 'L'), (14, sysdate() - interval '1 day', 'B'),"
             " (10, sysdate() - interval '1 day', 'B'), (10, sysdate() - interval '1 day', 'L')) v(c, d, t)"
             " order by c desc, t asc");
        // List 501 has place 'M', for which orders are filtered by their own place. The other
        // lists have 'F', and their orders are checked although order() gives them 'L' by default.
        exec("insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, local_expedicao)"
             " values (500, 1, 'F'), (501, 1, 'M'), (502, 1, 'F'), (503, 1, 'F')");
    }
    void TearDown() override
    {
        // PostgreSQL roles belong to the whole server, not to one database, so the role would
        // outlive the test's data. The name is set before the role is created, hence "if exists"
        // for a creation that failed.
        if (!supervisor.empty())
            superExec("drop role if exists \"" + supervisor + "\"");
        RegistryTest::TearDown();
    }

    // The remittance customer goes into the statement as raw SQL text: pass "15" for a customer
    // code, or leave the default to store a null.
    void order(int seq, int customer, int category, int romaneio, const char *local = "L",
               const char *remittance = "null")
    {
        exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente,"
             " codigo_cliente_remessa, sequencial_categoria_pedido, sequencial_romaneio, local_expedicao)"
             " values (" + std::to_string(seq) + ", 1, " + std::to_string(customer) + ", " + remittance
             + ", " + std::to_string(category) + ", " + std::to_string(romaneio) + ", '" + local + "')");
    }
    // Gives two characters, the shipping situation and then the remittance one, with '-' for null.
    // "H-" therefore means that only the shipping column was written. Without coalesce, one null
    // would make the whole result null.
    std::string situations(int seq)
    {
        return scalar("select coalesce(situacao_sefaz_expedicao, '-') || coalesce(situacao_sefaz_remessa, '-')"
                      " from mirvo_ven.pedido where sequencial_pedido = " + std::to_string(seq));
    }

    TF_ExpedicaoNovoConsultaClienteSefaz *newCheck()
    {
        auto *f = TComponent::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(&ui->app());
        // Short timeouts keep the customer whose answer is dropped from holding up the test.
        f->F_SEFAZ->Timeouts.readMs = 500;
        f->F_SEFAZ->Timeouts.connectMs = 500;
        return f;
    }
    // Runs the check as the send actions do; `look` sees the shown screen before it is closed.
    void runCheck(TF_ExpedicaoNovoConsultaClienteSefaz *f, double romaneio,
                  std::function<void(TF_ExpedicaoNovoConsultaClienteSefaz &)> look)
    {
        // The script must be registered before the call below, which shows the screen modally and
        // returns only once it is closed. The Esc at the end of the script is what lets it return.
        ui->modals.Expect<TF_ExpedicaoNovoConsultaClienteSefaz>(
            [look](TF_ExpedicaoNovoConsultaClienteSefaz &d) {
                look(d);
                PressKey(&d, VK_ESCAPE);
            });
        f->gerenciaConsultaClienteSefaz(romaneio);
        // Nothing left pending proves that the screen really appeared and that `look` ran.
        EXPECT_EQ(ui->modals.PendingScripts(), 0);
    }

    // A login role whose password mixes letter cases: it must go to the server as typed.
    void createSupervisor(bool mayRelease)
    {
        // The tail of the database name keeps roles of different test databases apart; the name
        // needs at least 8 characters, or substr throws. Upper case matches the login's user
        // field, which turns typed letters into capitals.
        supervisor = "SUP_" + db->name().substr(db->name().size() - 8);
        for (char &c : supervisor)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // The quotes keep the role name exactly as built, since PostgreSQL folds unquoted names to
        // lower case.
        superExec("create role \"" + supervisor + "\" login password 'Senha.Expedicao' in role mirvo_user");
        exec("insert into mirvo_rh.funcionario (codigo_funcionario, nome, username, libera_pedido_sem_sintegra)"
             " values (90, 'SUPERVISOR DA EXPEDICAO', '" + supervisor + "', '" + (mayRelease ? "1" : "0") + "')");
    }

    // Stays empty until createSupervisor() runs, which is how TearDown knows whether there is a
    // role to drop.
    std::string supervisor;
};

TEST_F(RegistryCheckTest, CheckOfAListWritesRecordsSituationsAndTheReport)
{
    order(1001, 10, 1, 500);                       // active
    order(1002, 11, 3, 500);                       // inactive (category's null counts as 1)
    order(1003, 12, 1, 500);                       // relay gives no answer
    order(1004, 13, 1, 500);                       // not a legal entity
    order(1005, 14, 1, 500);                       // blocked by its history
    order(1006, 16, 4, 500, "L", "15");            // registry says "not a taxpayer"; remittance
    order(1007, 10, 2, 500);                       // category without the check
    order(1008, 10, 1, 999);                       // another load list
    // A marker no check writes. Afterwards an 'X' means the order was left alone, which a null
    // could not tell apart from a value that had been cleared.
    exec("update mirvo_ven.pedido set situacao_sefaz_expedicao = 'X'");

    auto *f = newCheck();
    std::vector<ReportLine> report;
    runCheck(f, 500, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) {
        report = reportOf(d.redtResultado);
        EXPECT_EQ(d.lblConsultandoRomaneio->Caption(), "Consultando o Romaneio... 500");
        // Seven steps: orders 1001 to 1006 plus the extra remittance row of 1006. Order 1007 is
        // skipped by its category and 1008 is on another list.
        EXPECT_EQ(d.barraProgressoConsulta->Position(), 7);
        EXPECT_EQ(d.barraProgressoConsulta->Max(), 7);
        SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "registry_check_report");
    });

    // The customer column is the code right-aligned in 8 characters, a dash and 22 characters of
    // name, 31 in all. "MERCADO INATIVO COM NOMBRE" style overflow is simply cut: customer 11 ends
    // at "COM NO".
    const std::vector<ReportLine> expected = {
        {Rule, Black},
        {Heading, Black},
        {Rule, Black},
        {"|    1001|      10-ACOUGUE ATIVO         | HABILITADO      |     NÃO    |", Green},
        {"|    1002|      11-MERCADO INATIVO COM NO| BLOQUEADO       |     SIM    |", Red},
        {"|    1003|      12-SEM RESPOSTA          | NAO CONSULTADO  |     NÃO    |", Black},
        {"|    1004|      13-                      | HABILITADO      |     NÃO    |", Green},
        {"|    1005|      14-BLOQUEADO ANTES       | NAO CONSULTADO  |     SIM    |", Red},
        {"|    1006|      16-NAO CONTRIBUINTE      | ISENTO          |     NÃO    |", Green},
        {"|    1006|      15-DESTINO REMESSA       | HABILITADO      |     NÃO    |", Green},
        {Rule, Black},
    };
    // Asserted, not just expected, because the loop below indexes both vectors with the same
    // counter.
    ASSERT_EQ(report.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report[i].text, expected[i].text) << i;
        EXPECT_EQ(report[i].text.size(), 73) << i;
        EXPECT_EQ(report[i].colour, expected[i].colour) << i << " " << report[i].text.toStdString();
    }

    EXPECT_TRUE(f->bloqueado);
    // Codes of the blocked customers in row order, separated by a carriage return: 11 was blocked
    // by this check, 14 by its history.
    EXPECT_EQ(f->sMsg, "11\r14");
    // Only order 1003 counts. Order 1005 also prints NAO CONSULTADO, but it was not asked about
    // because of its block, not for want of an answer.
    EXPECT_EQ(f->qtdeNaoConsultado, 1);

    EXPECT_EQ(situations(1001), "H-");
    EXPECT_EQ(situations(1002), "B-");
    EXPECT_EQ(situations(1003), "N-");
    EXPECT_EQ(situations(1004), "H-");
    EXPECT_EQ(situations(1005), "X-");   // blocked before: nothing looked up or written
    EXPECT_EQ(situations(1006), "HH");   // own column per row type
    EXPECT_EQ(situations(1007), "X-");
    EXPECT_EQ(situations(1008), "X-");

    // Occurrences: the answer kept as a file, none for the natural person or the blocked one.
    const std::string date = QDate::currentDate().toString("ddMMyyyy").toStdString();
    // Rows are read in the order they were written, so the remittance customer 15 follows 16, the
    // customer of the same order. The coalesce matters: a null file name would make the whole line
    // null, and string_agg leaves nulls out.
    EXPECT_EQ(scalar("select string_agg(codigo_cliente || ':' || tipo_consulta || tipo_ocorrencia || ':'"
                     " || usuario || ':' || coalesce(nome_arquivo, '-') || ':' || historico, E'\\n'"
                     " order by sequencial_ocorrencia_cliente) from mirvo_fin.ocorrencia_cliente"),
              "10:Z0:ADMIN:10000000000110" + date + ".xml:Consulta Automática Sefaz\n"
              "11:Z0:ADMIN:11000000000111" + date + ".xml:Consulta Automática Sefaz\n"
              "12:Z0:ADMIN:-:" + registry::HistoryNotConsulted + "\n"
              "16:Z0:ADMIN:16000000000116" + date + ".xml:Consulta Automática Sefaz\n"
              "15:Z0:ADMIN:15000000000115" + date + ".xml:Consulta Automática Sefaz");
    relaytest::Registration ok;
    ok.cnpj = "10000000000110";
    EXPECT_EQ(scalar("select arquivo from mirvo_fin.ocorrencia_cliente where codigo_cliente = 10"),
              relaytest::active(ok) + "\r\n");
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.ocorrencia_cliente where codigo_cliente = 12"
                     " and arquivo is null and data is not null and data_criacao is not null"), "1");

    // One new block record, for the inactive customer.
    EXPECT_EQ(scalar("select string_agg(codigo_cliente || ':' || tipo || ':' || motivo || ':' || tipo_motivo"
                     " || ':' || usuario, ',') from mirvo_fin.historico_bloqueio_cliente"
                     " where id_historico_bloqueio > 4"),
              "11:B:NEGATIVADO - INATIVO NA SEFAZ:7:ADMIN");
    f->Free();
}

// The first order asks the relay and writes a block; the second must read that block within the
// same run. It prints as blocked but not consulted, sends no request and keeps its situation null,
// yet the customer's code is added to sMsg a second time.
TEST_F(RegistryCheckTest, SecondOrderOfABlockedCustomerFindsTheNewBlock)
{
    order(2001, 11, 1, 500);
    order(2002, 11, 1, 500);
    auto *f = newCheck();
    std::vector<ReportLine> report;
    runCheck(f, 500, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) { report = reportOf(d.redtResultado); });
    // Three heading lines, one line per order and the closing rule.
    ASSERT_EQ(report.size(), 6u);
    EXPECT_TRUE(report[3].text.endsWith(" BLOQUEADO       |     SIM    |"));
    EXPECT_TRUE(report[4].text.endsWith(" NAO CONSULTADO  |     SIM    |"));
    EXPECT_EQ(f->sMsg, "11\r11");
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(situations(2002), "--");
    f->Free();
}

TEST_F(RegistryCheckTest, UnreachableRelayLeavesEveryCustomerNotConsulted)
{
    order(3001, 10, 1, 500);
    order(3002, 11, 1, 500);
    order(3003, 13, 1, 500);
    // The port is read from the company's settings, so pointing it at a closed port makes the
    // connection itself fail, unlike the dropped answer in the previous tests.
    exec("update mirvo_nfe.parametros set edoc_porta = '" + std::to_string(relaytest::closedPort()) + "'");
    auto *f = newCheck();
    std::vector<ReportLine> report;
    runCheck(f, 500, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) { report = reportOf(d.redtResultado); });
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[3].text, QStringLiteral("|    3001|      10-ACOUGUE ATIVO         | NAO CONSULTADO  |     NÃO    |"));
    EXPECT_EQ(report[3].colour, Black);
    EXPECT_TRUE(report[4].text.endsWith(QStringLiteral(" NAO CONSULTADO  |     NÃO    |")));
    // A natural person is settled without the relay, so this row is unaffected by the failure.
    EXPECT_TRUE(report[5].text.endsWith(QStringLiteral(" HABILITADO      |     NÃO    |")));
    // A missing answer is counted but is no reason to block: only qtdeNaoConsultado tells the
    // caller about it.
    EXPECT_FALSE(f->bloqueado);
    EXPECT_EQ(f->qtdeNaoConsultado, 2);
    EXPECT_EQ(situations(3001), "N-");
    EXPECT_EQ(situations(3002), "N-");
    EXPECT_EQ(situations(3003), "H-");
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.ocorrencia_cliente where arquivo is null"
                     " and nome_arquivo is null and historico like 'Não foi possível%'"), "2");
    f->Free();

    // No relay settings for the company: the same.
    exec("delete from mirvo_nfe.parametros");
    f = newCheck();
    runCheck(f, 500, [&](TF_ExpedicaoNovoConsultaClienteSefaz &) {});
    // Again 2, the two legal entities: the count covers one run, and the missing settings raise no
    // error.
    EXPECT_EQ(f->qtdeNaoConsultado, 2);
    f->Free();
}

TEST_F(RegistryCheckTest, ListsThatNeedNoCheckOrHaveNothingToCheck)
{
    // Every order's category skips the check: no screen at all (an unscripted modal would fail).
    order(4001, 10, 2, 502);
    auto *f = newCheck();
    // Leftovers of an earlier run. The call must reset them even when it finds nothing to check
    // and shows no screen.
    f->bloqueado = true;
    f->qtdeNaoConsultado = 5;
    f->gerenciaConsultaClienteSefaz(502);
    EXPECT_FALSE(f->bloqueado);
    EXPECT_EQ(f->qtdeNaoConsultado, 0);
    EXPECT_TRUE(f->sMsg.isEmpty());
    EXPECT_EQ(ui->modals.Runs().size(), 0);
    // A list without orders needs none either.
    f->gerenciaConsultaClienteSefaz(503);
    EXPECT_EQ(ui->modals.Runs().size(), 0);

    // Mixed place: only orders shipping from the list's place ("L") are checked.
    order(4002, 10, 1, 501, "F");
    std::vector<ReportLine> report;
    runCheck(f, 501, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) { report = reportOf(d.redtResultado); });
    // The order asks for the check but ships from 'F', so the screen does appear, with this single
    // line and no heading or rules.
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].text, QStringLiteral("NÃO EXISTEM PEDIDOS PARA CONSULTAR"));
    order(4003, 10, 1, 501, "L");
    runCheck(f, 501, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) { report = reportOf(d.redtResultado); });
    // Heading, one row and closing rule: 3 + 1 + 1. Order 4002 is still left out.
    ASSERT_EQ(report.size(), 5u);
    EXPECT_TRUE(report[3].text.startsWith("|    4003|"));
    f->Free();
}

TEST_F(RegistryCheckTest, FailuresInsideAndOutsideTheRowsGuard)
{
    // The situation update of order 5002 fails after its occurrence and block were written.
    superExec("create function public.falha_teste() returns trigger language plpgsql as $$"
              " begin if new.sequencial_pedido in (5002, 5004) then"
              " raise exception 'falha de teste'; end if; return new; end $$");
    // Firing before the update makes the situation write itself fail, while the inserts into the
    // other tables go through.
    superExec("create trigger falha before update on mirvo_ven.pedido for each row execute function public.falha_teste()");
    order(5001, 10, 1, 500);
    order(5002, 11, 1, 500);
    order(5003, 10, 1, 500);
    auto *f = newCheck();
    std::vector<ReportLine> report;
    runCheck(f, 500, [&](TF_ExpedicaoNovoConsultaClienteSefaz &d) { report = reportOf(d.redtResultado); });
    ASSERT_EQ(report.size(), 7u);
    // The error line takes the place of the failed order's row, so the total is still 3 + 3 + 1.
    EXPECT_EQ(report[4].text, "***ERRO NA CONSULTA A SEFAZ***");
    EXPECT_EQ(report[4].colour, Red);
    EXPECT_TRUE(report[5].text.endsWith(QStringLiteral(" HABILITADO      |     NÃO    |")));   // goes on
    EXPECT_FALSE(f->bloqueado);   // not changed for the failed row
    EXPECT_TRUE(f->sMsg.isEmpty());
    // The block written before the failure stays: the failed update does not undo the records made
    // earlier for the same row.
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.historico_bloqueio_cliente where codigo_cliente = 11"), "1");
    EXPECT_EQ(scalar("select count(*) from mirvo_fin.ocorrencia_cliente where codigo_cliente = 11"), "1");
    f->Free();

    // Outside the guard (a natural person's update): the check ends at that row, the error goes
    // to the application, the screen stays open and does not start again when reactivated.
    exec("delete from mirvo_ven.pedido");
    order(5003, 10, 1, 500);
    order(5004, 13, 1, 500);
    order(5005, 10, 1, 500);
    f = newCheck();
    ui->modals.Expect<TF_ExpedicaoNovoConsultaClienteSefaz>([&](TF_ExpedicaoNovoConsultaClienteSefaz &d) {
        report = reportOf(d.redtResultado);
        EXPECT_EQ(ui->messages.Count(), 1);
        if (ui->messages.Count() > 0) {
            EXPECT_TRUE(ui->messages.Last().Text.contains("falha de teste"));
        }
        // Stands for the user switching to another window and back. An unchanged number of lines
        // shows that the check did not run a second time.
        d.Deactivate();
        d.Activate();
        EXPECT_EQ(reportOf(d.redtResultado).size(), report.size());
        PressKey(&d, VK_ESCAPE);
    });
    f->gerenciaConsultaClienteSefaz(500);
    ASSERT_EQ(report.size(), 4u);   // head and the first row; no foot
    // Order 5005 comes after the failing row and was not reached, so both of its columns are still
    // null.
    EXPECT_EQ(situations(5005), "--");
    f->Free();
}

// Release needs two rights: the current user's, checked before any login is shown, and that of the
// supervisor who logs on. Each part of the test leaves out one condition and expects a refusal.
TEST_F(RegistryCheckTest, ReleaseNeedsTheRightAndASupervisorLogon)
{
    auto *f = newCheck();
    // No right (null): a warning and a silent abort, no login shown.
    EXPECT_THROW(f->validarPedidosSemConsulta(), EAbort);
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Usuário sem permissão para Liberar Romaneio"));
    EXPECT_EQ(ui->messages.Last().Type, mtWarning);
    EXPECT_EQ(ui->modals.Runs().size(), 0);

    // From here on ADMIN holds the right, so the later refusals come from the login or the
    // supervisor's own right.
    exec("update mirvo_rh.funcionario set libera_pedido_sem_sintegra = '1' where username = 'ADMIN'");
    createSupervisor(true);
    const QString sup = QString::fromStdString(supervisor);

    // Enter in the password field logs on.
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        EXPECT_EQ(l.Caption(), "Login");
        EXPECT_EQ(l.Usuario->Text(), "ADMIN");
        EXPECT_EQ(l.FocusedControl(), l.Senha);
        SaveScreenshot(&l, QString::fromStdString(erptest::outputDir()), "registry_release_login");
        // The field starts with the current user's name, so it is cleared before typing.
        // Lower-case input has to come out as capitals here, while the password below must keep
        // its mixed case.
        Focus(l.Usuario);
        l.Usuario->SetText(QString());
        Type(l.Usuario, sup.toLower());
        EXPECT_EQ(l.Usuario->Text(), sup);
        Type(l.Senha, "Senha.Expedicao");
        EXPECT_EQ(l.Senha->Text(), "Senha.Expedicao");
        PressKey(l.Senha, VK_RETURN);
    });
    EXPECT_TRUE(f->validarPedidosSemConsulta());

    // Cancel, Esc, or leaving the password field for Cancel: never a logon.
    auto typed = [&](TF_ExpedicaoLogin &l) {
        // Fills in a valid name and password, so that in the cases below only the way the dialog
        // is left can prevent the logon.
        l.Usuario->SetText(sup);
        Type(l.Senha, "Senha.Expedicao");
    };
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        typed(l);
        Click(l.B_Cancela);
        EXPECT_FALSE(l.Database_Login->Connected());
    });
    EXPECT_FALSE(f->validarPedidosSemConsulta());
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        typed(l);
        PressKey(l.Senha, VK_ESCAPE);
        EXPECT_FALSE(l.Database_Login->Connected());
    });
    EXPECT_FALSE(f->validarPedidosSemConsulta());
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        typed(l);
        Focus(l.Usuario);   // leaving the password field does not submit
        EXPECT_FALSE(l.Database_Login->Connected());
        EXPECT_FALSE(l.ModalClosed());
        // The dialog is still open after the focus change, so it has to be cancelled for the call
        // to return.
        Click(l.B_Cancela);
    });
    EXPECT_FALSE(f->validarPedidosSemConsulta());

    // A wrong password: the message, and the dialog ends.
    const int before = ui->messages.Count();
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        l.Usuario->SetText(sup);
        Type(l.Senha, "errada");
        Click(l.B_OK);
    });
    EXPECT_FALSE(f->validarPedidosSemConsulta());
    // Exactly one new message: a failed logon reports once and does not offer another try.
    ASSERT_EQ(ui->messages.Count(), before + 1);
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Senha e usuário não combinam !"));
    EXPECT_EQ(ui->messages.Last().Type, mtError);

    // A valid logon of someone who may not release load lists does not count.
    exec("update mirvo_rh.funcionario set libera_pedido_sem_sintegra = '0' where username = '" + supervisor + "'");
    ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
        l.Usuario->SetText(sup);
        Type(l.Senha, "Senha.Expedicao");
        Click(l.B_OK);
    });
    // The logon itself succeeds here. The supervisor's right is looked up afterwards, and its
    // absence gives the same warning as for the current user.
    EXPECT_FALSE(f->validarPedidosSemConsulta());
    EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Usuário sem permissão para Liberar Romaneio"));
    f->Free();
}

// Without a typed user name or password the client library would take the operating system's
// user, PGUSER, PGPASSWORD or a stored password file instead: the supervisor must type both.
TEST_F(RegistryCheckTest, TheShippingLoginNeverLogsOnWithoutATypedPassword)
{
    exec("update mirvo_rh.funcionario set libera_pedido_sem_sintegra = '1' where username = 'ADMIN'");
    createSupervisor(true);
    const QString sup = QString::fromStdString(supervisor);
    auto *f = newCheck();

    // Set for this test only, whatever way it ends.
    struct Variavel {
        const char *nome;
        // qgetenv returns an empty array both for an unset variable and for an empty one, so this
        // flag records which it was and lets the destructor restore the exact state.
        bool tinha;
        QByteArray antes;
        Variavel(const char *n, const QByteArray &valor)
            : nome(n), tinha(qEnvironmentVariableIsSet(n)), antes(qgetenv(n))
        {
            qputenv(nome, valor);
        }
        ~Variavel()
        {
            if (tinha)
                qputenv(nome, antes);
            else
                qunsetenv(nome);
        }
    };
    // Both variables hold valid credentials. If the dialog passed an empty field on to the client
    // library, the logon would succeed and the test would notice.
    const Variavel senhaGuardada("PGPASSWORD", "Senha.Expedicao");
    const Variavel usuarioGuardado("PGUSER", sup.toUtf8());

    // A name without a password, both fields empty, and a name of blanks only, which must count as
    // empty.
    const std::pair<QString, QString> casos[] = {{sup, QString()}, {QString(), QString()},
                                                 {QStringLiteral("   "), QString()}};
    for (const auto &[usuario, senha] : casos) {
        SCOPED_TRACE(usuario.toStdString());
        const int antes = ui->messages.Count();
        ui->modals.Expect<TF_ExpedicaoLogin>([&](TF_ExpedicaoLogin &l) {
            l.Usuario->SetText(usuario);
            l.Senha->SetText(senha);
            Click(l.B_OK);
            // Checked inside the script, right after the click, while the dialog and its
            // connection still exist.
            EXPECT_FALSE(l.Database_Login->Connected());
        });
        EXPECT_FALSE(f->validarPedidosSemConsulta());
        ASSERT_EQ(ui->messages.Count(), antes + 1);
        EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Senha e usuário não combinam !"));
    }
    f->Free();
}
