// TF_SEFAZ.ConsultaCNPJ against the fake relay and the stand-in database.
#include "registry_fixture.h"

#include "U_SEFAZ.h"
#include "registry_busy.h"

#include <ui/stdctrls.h>

#include <QCoreApplication>
#include <QMouseEvent>

using relaytest::Registration;

namespace {

// The tests script the relay with answer(), call ConsultaCNPJ through lookup(), and judge the
// outcome by its result, RespostaObtida(), the fields of XMLCadastro, the cache table and the
// number of requests the relay saw. The cache sits between the call and the relay: an answer
// stored by one lookup serves the next one for the same CNPJ and state. A test that must reach the
// relay again therefore changes the CNPJ or the state, or ages, spoils or deletes the cached row.
const QString Cnpj = QStringLiteral("11444777000161");
const QString Uf = QStringLiteral("GO");

}  // namespace

// Owns the lookup object under test. It is created after the base SetUp, which provides the ui
// environment whose app owns it, and freed before the base TearDown takes that environment away.
class SefazLookupTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        sefaz = TComponent::Create<TF_SEFAZ>(&ui->app());
        // Short limits keep the failure cases quick: the answer delayed by 3000 runs into them,
        // while the one delayed by 200 still arrives in time.
        sefaz->Timeouts.readMs = 400;
        sefaz->Timeouts.connectMs = 400;
    }
    void TearDown() override
    {
        sefaz->Free();
        RegistryTest::TearDown();
    }
    // The result is 0 for an active registration, 1 for an inactive one and -1 when no
    // registration could be read. RespostaObtida() tells the -1 cases apart: true if the registry
    // or relay did answer, false if nothing usable came back.
    int lookup(const QString &cnpj = Cnpj, const QString &uf = Uf)
    {
        return sefaz->ConsultaCNPJ(1, cnpj, uf);
    }
    std::string cacheRows() { return scalar("select count(*) from mirvo.cache_cadastro"); }

    TF_SEFAZ *sefaz = nullptr;
};

TEST_F(SefazLookupTest, ActiveRegistrationIsCachedForOneDay)
{
    Registration r;
    r.xCpl = "SALA 2";
    answer(relaytest::active(r));

    EXPECT_EQ(lookup(), 0);
    EXPECT_TRUE(sefaz->RespostaObtida());
    const TXMLCadastro &c = sefaz->XMLCadastro;
    // The raw answer is kept unchanged beside the parsed fields.
    EXPECT_EQ(c.XML.toStdString(), relaytest::active(r));
    EXPECT_EQ(c.SituacaoRetorno, "111");
    EXPECT_EQ(c.MotivoRetorno, "Consulta cadastro com uma ocorrencia");
    EXPECT_EQ(c.SituacaoCadastro, "1");
    EXPECT_EQ(c.Nome, "ACOUGUE BOI & CIA LTDA");
    EXPECT_EQ(c.Fantasia, "BOI & CIA");
    EXPECT_EQ(c.CNPJ, Cnpj);
    EXPECT_EQ(c.IE, "103456789");
    // Street and complement are joined with a comma, while the number stays in its own field.
    EXPECT_EQ(c.Endereco, "RUA 7, SALA 2");
    EXPECT_EQ(c.Numero, "100");
    EXPECT_EQ(c.Bairro, QStringLiteral("SETÃO OESTE"));
    EXPECT_EQ(c.Cidade, "GOIANIA");
    EXPECT_EQ(c.CEP, "74000-000");
    EXPECT_EQ(c.UF, "GO");
    EXPECT_EQ(c.CNAE, "4722901");
    EXPECT_EQ(server->requestCount(), 1u);
    // The row's time is compared with the database clock, which also decides its age later, so a
    // different clock on the test machine does not matter.
    EXPECT_EQ(scalar("select cnpj || '|' || uf || '|' || (abs(extract(epoch from data - sysdate())) < 5)"
                     " from mirvo.cache_cadastro"),
              "11444777000161|GO|true");

    // Within the day the cache answers, also for a new lookup object (a restarted module).
    sefaz->Free();
    // Stored in the same member so that TearDown frees the new object. It runs with the default
    // timeouts, not the 400 ms of SetUp.
    sefaz = TComponent::Create<TF_SEFAZ>(&ui->app());
    EXPECT_EQ(lookup(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "74000-000");
    EXPECT_EQ(server->requestCount(), 1u);
    // Another state is another lookup.
    EXPECT_EQ(lookup(Cnpj, QStringLiteral("SP")), 0);
    EXPECT_EQ(server->requestCount(), 2u);

    // A day old: asked again, and the fresh answer replaces the old row.
    exec("update mirvo.cache_cadastro set data = sysdate() - interval '1 day 1 minute' where uf = 'GO'");
    answer(relaytest::retConsCad("111", "Consulta cadastro com uma ocorrencia",
                                 {relaytest::inactive()}));
    // The relay now reports the registration as inactive, so a 1 can come only from the new
    // answer; the expired row would still give 0.
    EXPECT_EQ(lookup(), 1);
    EXPECT_EQ(server->requestCount(), 3u);
    // A count of 1 shows the old row was replaced instead of a second one being added.
    EXPECT_EQ(scalar("select count(*) || ' ' || (min(data) >= sysdate() - interval '1 minute')"
                     " from mirvo.cache_cadastro where uf = 'GO'"),
              "1 true");
}

TEST_F(SefazLookupTest, RequestCarriesTheCompanySettings)
{
    answer(relaytest::active());
    // The blanks around the host must be trimmed, or the request would not reach the fake relay.
    exec("update mirvo_nfe.parametros set edoc_host = ' 127.0.0.1 '");
    lookup(QStringLiteral("11.444.777/0001-61"));
    const erptest::RecordedRequest req = server->lastRequest();
    EXPECT_EQ(req.path, RelayPath);
    EXPECT_EQ(req.param("grupo"), "GRUPO1");
    EXPECT_EQ(req.param("cnpj"), "11222333000181");   // company 1's own CGC
    EXPECT_EQ(req.param("CNPJConsCad"), "11.444.777/0001-61");
    EXPECT_EQ(req.param("UF"), "GO");
    EXPECT_EQ(req.header("grupo"), "GRUPO1");
    EXPECT_EQ(req.header("cnpj"), "11222333000181");
    EXPECT_EQ(req.header("encode"), "true");
    EXPECT_EQ(req.basicCredentials(), std::string("relay:") + RelayPassword);
}

TEST_F(SefazLookupTest, SingleRegistrationStates)
{
    struct Case { const char *name; std::string body; int result; const char *cidade; };
    Registration dash;
    // A dash stands for a missing city name, so the name has to come from the city table by the
    // municipality code.
    dash.xMun = "-";
    Registration noCity = relaytest::inactive(dash);
    // No row of the city table has this code, so the city stays empty, but the registration's
    // state is still reported.
    noCity.cMun = "9999999";
    const Case cases[] = {
        {"inactive", relaytest::retConsCad("111", "ok", {relaytest::inactive()}), 1, "GOIANIA"},
        {"city from the table", relaytest::active(dash), 0, "GOIÂNIA"},
        {"city code unknown", relaytest::retConsCad("111", "ok", {noCity}), 1, ""},
    };
    // Both rows share one municipality code, so the state has to pick the right one. The first
    // case still expects GOIANIA without the accent: a name given in the answer wins over the
    // table.
    exec("insert into mirvo_fin.cidade (id_cidade, descricao, codigo_municipio_ibge, uf) values"
         " (1, 'GOIÂNIA', '5208707', 'GO'), (2, 'OUTRA GO', '5208707', 'SP')");
    int n = 0;
    for (const Case &c : cases) {
        answer(c.body);
        // The counter makes a new CNPJ for each case ("1", "2", "3"); otherwise the cache would
        // repeat the first case's answer.
        EXPECT_EQ(lookup(QString::number(++n)), c.result) << c.name;
        EXPECT_EQ(sefaz->XMLCadastro.Cidade, QString::fromUtf8(c.cidade)) << c.name;
    }
}

TEST_F(SefazLookupTest, SeveralRegistrationsUseTheCustomersStateRegistration)
{
    // The two blocks differ in state, IE, street and CEP, so each check shows which block was used
    // and that fields of both were not mixed.
    Registration first = relaytest::inactive();
    first.ie = "111111111";
    first.xLgr = "RUA UM";
    first.cep = "74000000";
    Registration second;
    second.ie = "222222222";
    second.xLgr = "RUA DOIS";
    second.cep = "75000000";
    const std::string several = relaytest::retConsCad("112", "varias", {first, second});

    // No customer with this CNPJ: the active second block.
    answer(several);
    EXPECT_EQ(lookup(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.IE, "222222222");
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "RUA DOIS");
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "75000-000");
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "112");

    // A customer registered with the first block's IE (formatted): the walk stops there.
    exec("insert into mirvo_fin.cliente (codigo_cliente, cgc, inscricao_estadual, uf, tipo_pessoa)"
         " values (10, '11.444.777/0001-61', '11.111.111-1', 'GO', 'J')");
    // The block is chosen anew from the cached text at each lookup: the same answer gave 0 before
    // the customer existed and gives 1 now. Both the CNPJ and the IE are matched without their
    // punctuation.
    EXPECT_EQ(lookup(), 1);
    EXPECT_EQ(sefaz->XMLCadastro.IE, "111111111");
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "RUA UM");
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "74000-000");
    EXPECT_EQ(server->requestCount(), 1u);   // the second came from the cache

    // All inactive, none matching: the last block, not active.
    exec("update mirvo_fin.cliente set inscricao_estadual = '999'");
    exec("delete from mirvo.cache_cadastro");
    answer(relaytest::retConsCad("112", "varias", {first, relaytest::inactive(second)}));
    EXPECT_EQ(lookup(), 1);
    EXPECT_EQ(sefaz->XMLCadastro.IE, "222222222");

    // No block at all: nothing was read that could clear the customer.
    answer(relaytest::retConsCad("112", "varias", {}));
    // Without this the answer cached just above would be used again.
    exec("delete from mirvo.cache_cadastro");
    EXPECT_EQ(lookup(), -1);
}

TEST_F(SefazLookupTest, OtherRegistryAnswersAreReceivedButNotActive)
{
    int n = 0;
    for (const char *cStat : {"257", "259", "264", "265", "999"}) {
        answer(relaytest::retConsCad(cStat, std::string("Rejeicao ") + cStat));
        EXPECT_EQ(lookup(QString::number(++n)), -1) << cStat;
        // A rejection is still an answer: the result is -1, yet the lookup counts as made.
        EXPECT_TRUE(sefaz->RespostaObtida()) << cStat;
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, QString::fromLatin1(cStat));
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, QStringLiteral("Rejeicao ") + cStat);
    }
    // The cStat, not a good result, makes an answer worth caching: all five rejections are stored,
    // one row per CNPJ.
    EXPECT_EQ(cacheRows(), "5");

    // The relay's own exception report: the cleaned text, the raw answer, nothing parsed.
    const std::string exc = "EspdManNFeException|Falha na comunicacao com a SEFAZ GO;";
    answer(exc);
    EXPECT_EQ(lookup(QStringLiteral("77")), -1);
    EXPECT_TRUE(sefaz->RespostaObtida());
    EXPECT_EQ(sefaz->XMLCadastro.XML.toStdString(), exc);
    // The text before the bar and the closing semicolon are dropped from the reason.
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Falha na comunicacao com a SEFAZ GO");
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(cacheRows(), "5");   // no cStat: not cached
}

TEST_F(SefazLookupTest, NoAnswerMeansNotConsulted)
{
    // xmlEmpty tells whether the raw text is expected to be dropped. A 200 body that cannot be
    // read as a registry answer is kept in XML, while a body sent with an error status is not.
    struct Case { const char *name; erptest::FakeAnswer answer; bool xmlEmpty; };
    erptest::FakeAnswer dropped;
    dropped.drop = true;
    const Case cases[] = {
        {"slow", erptest::FakeAnswer::slow(3000, erptest::FakeAnswer::text(200, relaytest::active())), true},
        {"error status", erptest::FakeAnswer::text(503, relaytest::active()), true},
        {"dropped", dropped, true},
        {"empty body", erptest::FakeAnswer::text(200, ""), true},
        {"malformed", erptest::FakeAnswer::text(200, "<retConsCad><infCons><cStat>11"), false},
        {"html page", erptest::FakeAnswer::text(200, "<html><body>Manutencao</body></html>"), false},
    };
    for (const Case &c : cases) {
        answer(c.answer);
        // One CNPJ serves every case, which works because none of these answers is cached.
        EXPECT_EQ(lookup(), -1) << c.name;
        EXPECT_FALSE(sefaz->RespostaObtida()) << c.name;
        EXPECT_EQ(sefaz->XMLCadastro.XML.isEmpty(), c.xmlEmpty) << c.name;
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "") << c.name;
        EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.contains(QString::fromLatin1(RelayPassword)));
    }
    EXPECT_EQ(cacheRows(), "0");

    // The relay unreachable.
    exec("update mirvo_nfe.parametros set edoc_porta = '" + std::to_string(relaytest::closedPort()) + "'");
    // The port was changed in the table while sefaz lived on, so the settings are read at each
    // lookup.
    EXPECT_EQ(lookup(), -1);
    EXPECT_FALSE(sefaz->RespostaObtida());
    EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.isEmpty());

    // HTTPS: the relay's certificate is verified, an untrusted one gives no answer.
    {
        // The option switches the fake server to HTTPS.
        erptest::FakeHttpServer tls(erptest::FakeHttpServer::Options{true});
        tls.on("GET", RelayPath, erptest::FakeAnswer::text(200, relaytest::active()));
        exec("update mirvo_nfe.parametros set edoc_host = 'https://127.0.0.1', edoc_porta = '"
             + std::to_string(tls.port()) + "'");
        EXPECT_EQ(lookup(), -1);
        EXPECT_FALSE(sefaz->RespostaObtida());
        // The connection ends during the TLS handshake, so neither the query nor the credentials
        // are sent.
        EXPECT_EQ(tls.requestCount(), 0u);
    }

    // No settings for the current company: no request at all.
    const size_t before = server->requestCount();
    // lookup() keeps passing the same arguments; the company whose settings are used comes from
    // the database session.
    exec("select mirvo.pkg_mirvo__set_empresa(2)");
    EXPECT_EQ(lookup(), -1);
    EXPECT_FALSE(sefaz->RespostaObtida());
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, QStringLiteral("Parametros NFE não configurado para a empresa"));
    EXPECT_TRUE(sefaz->XMLCadastro.XML.isEmpty());
    EXPECT_EQ(server->requestCount(), before);
}

TEST_F(SefazLookupTest, CacheKeepsShortAnswersAndSweepsOldRows)
{
    // Row 1 lies exactly on the limit, midnight two days back, and row 2 one hour after it, so the
    // test pins the limit itself.
    exec("insert into mirvo.cache_cadastro (cnpj, uf, xml, data) values"
         " ('1', 'GO', '<cStat>111</cStat>', date_trunc('day', sysdate()) - interval '2 days'),"
         " ('2', 'GO', '<cStat>111</cStat>', date_trunc('day', sysdate()) - interval '1 day 23 hours')");
    Registration big;
    big.xNome = std::string(4000, 'X');
    answer(relaytest::active(big));
    EXPECT_EQ(lookup(), 0);   // used, though too long to cache
    EXPECT_EQ(sefaz->XMLCadastro.Nome.size(), 4000);
    // Row 1 is past the limit but still there: old rows are swept when an answer is stored, not at
    // each lookup.
    EXPECT_EQ(scalar("select string_agg(cnpj, ',' order by cnpj) from mirvo.cache_cadastro"), "1,2");

    answer(relaytest::active());
    EXPECT_EQ(lookup(), 0);
    // Rows from midnight two days back or older go; younger ones stay.
    EXPECT_EQ(scalar("select string_agg(cnpj, ',' order by cnpj) from mirvo.cache_cadastro"),
              "11444777000161,2");

    // A cached text without cStat is ignored.
    exec("update mirvo.cache_cadastro set xml = '<erro/>' where cnpj = '11444777000161'");
    EXPECT_EQ(lookup(), 0);
    // One request for the long answer, one for the short, and one because the spoiled row was
    // passed over.
    EXPECT_EQ(server->requestCount(), 3u);
}

TEST_F(SefazLookupTest, CacheWriteFollowsTheSessionsTransaction)
{
    answer(relaytest::active());
    database->StartTransaction();
    EXPECT_EQ(lookup(), 0);
    // The lookup neither commits nor rolls back a transaction its caller has opened, so the
    // rollback below takes the cached row with it.
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(cacheRows(), "0");
}

TEST_F(SefazLookupTest, ScreensTakeNoInputWhileALookupRuns)
{
    auto *form = TComponent::Create<TForm>(&ui->app());
    auto *button = new TButton(form, form);
    button->SetBounds(10, 10, 80, 26);
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    form->Show();

    auto postClick = [&] {
        // Relative to the button, and inside its 80 by 26 area.
        const QPointF pos(20, 10);
        // The events are posted, not sent, so they wait in the queue until something processes
        // messages; Qt owns and deletes them.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(button->Widget(),
                new QMouseEvent(t, pos, button->Widget()->mapToGlobal(pos), Qt::LeftButton,
                                t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    };
    // A click waiting in the queue reaches the button when messages are processed ...
    postClick();
    QCoreApplication::processEvents();
    // Proves that the posted click does hit the button; without this the unchanged count at the
    // end would mean nothing.
    ASSERT_EQ(clicks, 1);

    // ... but not when it waits while a lookup runs; nor is it delivered afterwards.
    answer(relaytest::active(), 200);
    postClick();
    EXPECT_EQ(lookup(), 0);
    // The block must end with the lookup, or the screens would stay dead.
    EXPECT_FALSE(TBloqueioEntrada::Ativo());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    form->Free();
}
