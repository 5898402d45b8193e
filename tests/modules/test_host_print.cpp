// Certificate printing as the user runs it: the stand-in host builds its certificate form for a
// load list, lists the orders under key 0, opens the job on the entry's printer object, calls the
// print entry of the real orderdesk library by name and previews the job (here as text pages).
#include "support/erp_test_db.h"
#include "support/erp_test_qstring.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Every print entry of the library, certificates then guides.
const char *const todasEntradas[] = {
    "ex_impressao_certificado_sanitario_avulso_solvaro", "ex_impressao_certificado_sanitario_nimbrel", "ex_impressao_certificado_sanitario_nimbrelnorte",
    "ex_impressao_certificado_sanitario_solvaro", "ex_impressao_certificado_sanitario_kelbrin",
    "ex_impressao_certificado_sanitario_quenari", "ex_impressao_certificado_sanitario_quenari_ostreva",
    "ex_impressao_certificado_sanitario_quenari_balquim", "ex_ImpressaoCertificadoSanitarioQuenariCaldeo",
    "ex_impressao_certificado_sanitario_dorvani", "ex_impressao_certificado_sanitario_dorvani_para",
    "ex_impressao_certificado_sanitario_trelbo", "ex_impressao_certificado_sanitario_sirmeta",
    "ex_impressao_certificado_sanitario_marobi", "ex_impressao_certificado_sanitario_olvenca",
    "ex_impressao_certificado_sanitario_fenzolo", "ex_impressao_certificado_sanitario_orquim",
    "ex_impressao_certificado_sanitario_xovra_alimentos", "ex_impressao_guia_transito_avulso_solvaro",
    "ex_impressao_guia_transito_nimbrel", "ex_impressao_guia_transito_nimbrelnorte",
    "ex_impressao_guia_transito_pelgato", "ex_impressao_guia_transito_solvarobeef",
    "ex_ImpressaoGuiaTransitoKelbrin", "ex_impressao_guia_transito_ulvedra",
    "ex_impressao_guia_transito_quenari", "ex_impressao_guia_transito_quenari_ostreva",
    "ex_ImpressaoGuiaTransitoQuenariCaldeo", "ex_impressao_guia_transito_telmuro",
    "ex_impressao_guia_transito_dorvani", "ex_impressao_guia_transito_dorvani_para",
    "ex_ImpressaoGuiaTransitoVarusi", "ex_impressao_guia_transito_varusi_torvena",
    "ex_impressao_guia_transito_caldeo", "ex_impressao_guia_transito_marobi",
    "ex_impressao_guia_transito_fenzolo", "ex_impressao_guia_transito_orquim",
    "ex_impressao_guia_transito_xovra_alimentos",
};

// A text row of a page: each text placed at its column (from 1), trailing blanks removed.
QString row(std::initializer_list<std::pair<int, QString>> cells)
{
    // Columns count from 1, so a cell at column 8 is preceded by seven characters. leftJustified
    // pads but does not cut: the cells must come in ascending order without overlapping, or a
    // later text lands further right than its column. The row ends where its last cell ends.
    QString s;
    for (const auto &[column, text] : cells) {
        s = s.leftJustified(column - 1, QLatin1Char(' '));
        s += text;
    }
    return s;
}

// Runs erphost as a separate process against the test's database and judges it from outside:
// standard output, exit code, page text and the rows it changed. SetUp supplies the data, print()
// does one run and stamp() reads what the run wrote on a batch.
class HostPrintTest : public erptest::DbTest {
protected:
    // Batches hang from orders through two tables: order 101 has item 1001, whose lots 2001 and
    // 2002 lead to batches 3001 and 3002, and order 102 has item 1002, whose lot 2003 leads to
    // batch 3003. The tests rely on these numbers, on the plant codes of the batches and on the
    // February issue date differing from the March departure.
    void SetUp() override
    {
        // The base class goes first because the statements below run in the database it prepares.
        DbTest::SetUp();
        // Load list 900: orders 101 and 102 of company 1 (plant 1234), invoiced to one customer.
        // Order 101 was served from a batch of its own plant (3001) and one of another (3002).
        // Load list 901: order 103, not invoiced yet.
        exec("update mirvo_fis.empresa set sif = 1234, cidade = 'CAMPO GRANDE', uf = 'MS',"
             "  razao_social = 'FRIGORIFICO QUENARI S/A' where codigo_empresa = 1;"
             "update mirvo_fis.empresa set sif = 5678 where codigo_empresa = 2;"
             "insert into mirvo_fin.cliente (codigo_cliente, razao_social, cidade, uf)"
             "  values (1, 'SUPERMERCADO ALFA LTDA', 'DOURADOS', 'MS');"
             "insert into mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, numero_lacre, placa_veiculo, data_saida)"
             "  values (900, 1, 'L-900', 'ABC1234', '2026-03-05 06:15'), (901, 1, null, null, null);"
             "insert into mirvo_ven.produto (sequencial_produto, comestivel, descricao_certificado, especie_volume)"
             "  values (11, 1, 'CARNE BOVINA DESOSSADA', 'CAIXAS'), (12, 1, 'FIGADO BOVINO', 'CAIXAS');"
             "insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) values"
             "  (101, 1, 900), (102, 1, 900), (103, 1, 901);"
             "insert into mirvo_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido, codigo_cliente,"
             "  codigo_empresa, sequencial_romaneio, situacao, data_emissao) values"
             "  (501, 7001, 101, 1, 1, 900, 'G', '2026-02-10'), (502, 7002, 102, 1, 1, 900, 'G', '2026-02-10');"
             "insert into mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso)"
             "  values (501, 11, 10, 1234.5), (502, 12, 4, 80.25);"
             "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) values"
             "  (1001, 101, 11), (1002, 102, 12);"
             "insert into mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values"
             "  (2001, 1001), (2002, 1001), (2003, 1002);"
             "insert into mirvo_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif) values"
             "  (3001, 2001, '1234'), (3002, 2002, '5678'), (3003, 2003, '1234');"
             "update mirvo.config_mirvo set calculo_faturamento = 'METODO_A'");
    }

    // Runs erphost --print; its standard output, the text pages it previewed ("" when none) and
    // its exit code.
    QString print(const QString &entry, int loadList, QString *pages, int *code, const QStringList &extra = {})
    {
        // The directory is deleted when this object goes out of scope, so the pages must be read
        // before the method returns.
        QTemporaryDir dir;
        const QString file = dir.filePath("pages.txt");
        QProcess p;
        // Several tests compare the standard output whole, so diagnostics on standard error must
        // not be mixed into it.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        auto env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform draws without a display, so the test also runs on a machine that
        // has none.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        // The arguments go to the process as a list, without a shell, so blanks and quotes in a
        // value need no escaping. The extra ones come last.
        p.start(ERPHOST, QStringList{"--server", QString::fromStdString(db->serverName()), "--user", "ADMIN",
                          "--password", QString::fromStdString(erptest::settings().userPassword),
                          "--module-dir", MODULE_DIR, "--company", "1", "--print", entry,
                          "--load-list", QString::number(loadList), "--print-text", file,
                          "--answer-dialogs"} + extra);
        // False on a timeout after 60 seconds and also when the program could not be started.
        // ADD_FAILURE is used because an ASSERT needs a function that returns void, and this one
        // returns a text.
        if (!p.waitForFinished(60000)) {
            p.kill();
            ADD_FAILURE() << "erphost did not finish";
        }
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Echoed only when the exit code is not 0. A crash is turned into -1, a code that no test
        // here expects.
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (*code != 0)
            std::cerr << err.toStdString();
        // The file does not exist when nothing was previewed. Opening it then fails and the pages
        // come back empty, which is what the tests of stopped and failed prints compare with.
        QFile f(file);
        *pages = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Gives the document type and number joined by a slash, as in "C/900". Each column needs its
    // own coalesce, since joining a null gives null in SQL; with both empty the result is "/",
    // which the tests read as not stamped.
    std::string stamp(int batch)
    {
        return scalar("select coalesce(tipo_documento, '') || '/' || coalesce(numero_documento::text, '')"
                      " from mirvo_pcp.lote_entrada where id_lote_entrada = " + std::to_string(batch));
    }
};

TEST_F(HostPrintTest, ACertificateForALoadListIsPrintedAndItsBatchesStamped)
{
    int code = -1;
    QString pages;
    const QString out = print("ex_impressao_certificado_sanitario_quenari", 900, &pages, &code);
    EXPECT_EQ(code, 0);
    // Two lines for one run: the outcome of the print and the result of shutting the module down.
    // Comparing the whole text also proves that no message or window came up.
    EXPECT_EQ(out, "ex_impressao_certificado_sanitario_quenari: printed, pages 1\n"
                   "ex_impressao_certificado_sanitario_quenari: LibExit 0\n");
    // The caption is at index 0, so the first row of the page is at index 1.
    const QStringList lines = pages.split('\n');
    // The highest index used below is 50. ASSERT ends the test here if the page is shorter, before
    // an index could go out of range.
    ASSERT_GE(lines.size(), 51) << pages.toStdString();
    EXPECT_EQ(lines[0], "=== RDprint1: Certificado Sanitário Quenari - página 1 ===");
    // One row per order and product, in order: description, weight, quantity, packing.
    EXPECT_EQ(lines[16], row({{8, "CARNE BOVINA DESOSSADA"}, {80, "      1.234,500"}, {103, "     10,00"},
                              {122, "CAIXAS"}}));
    // Numbers are right-aligned with a decimal comma: the weight fills 15 characters from column
    // 80 with three decimals, the quantity ten from column 103 with two. The comparison is exact,
    // so nothing may follow the packing.
    EXPECT_EQ(lines[17], row({{8, "FIGADO BOVINO"}, {80, "         80,250"}, {103, "      4,00"},
                              {122, "CAIXAS"}}));
    // The consignee, the sender and the load list's seal come from the host's item rows; the
    // issue date from the invoices.
    EXPECT_TRUE(lines[37].contains("FRIGORIFICO QUENARI S/A")) << lines[37].toStdString();
    // The name is that of customer 1, reached through the invoices of the orders.
    EXPECT_TRUE(lines[39].contains("SUPERMERCADO ALFA LTDA")) << lines[39].toStdString();
    EXPECT_TRUE(lines[45].contains("L-900")) << lines[45].toStdString();
    // The invoices date from 2026-02-10 and the load list leaves on 2026-03-05, so a page that
    // took the departure date would show March here.
    EXPECT_TRUE(lines[50].contains("Fevereiro")) << lines[50].toStdString();
    EXPECT_FALSE(pages.contains("página 2"));
    // Certificate number = the load list; only the order company's own plant's batches.
    EXPECT_EQ(stamp(3001), "C/900");
    // Batch 3003 belongs to the other order, so the stamp covers the whole load list and not just
    // its first order.
    EXPECT_EQ(stamp(3003), "C/900");
    // Batch 3002 hangs from the same order item as 3001 but carries plant code 5678, so it must
    // stay without a document.
    EXPECT_EQ(stamp(3002), "/");
}

// Prints the same load list twice with different data: first with two customers in two cities,
// then with one order left, to show that the word depends on the orders printed.
TEST_F(HostPrintTest, ConsigneeAndDestinationPrintDiversosOnlyWhenTheyVaryWithinTheDocument)
{
    // Order 102 invoiced to a second customer in another city.
    exec("insert into mirvo_fin.cliente (codigo_cliente, razao_social, cidade, uf)"
         "  values (2, 'ATACADO BETA S/A', 'CUIABA', 'MT');"
         "update mirvo_mat.nota_saida set codigo_cliente = 2 where sequencial_nota_saida = 502");
    int code = -1;
    QString pages;
    print("ex_impressao_certificado_sanitario_quenari", 900, &pages, &code);
    EXPECT_EQ(code, 0);
    QStringList lines = pages.split('\n');
    ASSERT_GE(lines.size(), 51) << pages.toStdString();
    // mid(105) drops the first 105 characters, so only the right-hand part of the row is compared,
    // and as a whole.
    EXPECT_EQ(lines[39].mid(105).trimmed(), "DIVERSOS");
    EXPECT_EQ(lines[43].mid(105).trimmed(), "DIVERSOS");

    // The same document for order 101 alone: its own consignee and destination.
    exec("update mirvo_ven.pedido set sequencial_romaneio = 902 where sequencial_pedido = 102");
    // Only the order was moved. Invoice 502 still names load list 900, so the single consignee
    // expected below appears only if the order's own load list decides what is printed.
    print("ex_impressao_certificado_sanitario_quenari", 900, &pages, &code);
    lines = pages.split('\n');
    // Checked again because the second run replaced the pages.
    ASSERT_GE(lines.size(), 51) << pages.toStdString();
    EXPECT_EQ(lines[39].mid(105).trimmed(), "SUPERMERCADO ALFA LTDA");
    EXPECT_EQ(lines[43].mid(105).trimmed(), "DOURADOS - MS");
}

TEST_F(HostPrintTest, OnlyTheOrdersChosenArePrintedAndStamped)
{
    int code = -1;
    QString pages;
    // Order 102 is the second of the load list, so a filter that merely took the first order would
    // fail.
    const QString out = print("ex_impressao_certificado_sanitario_quenari", 900, &pages, &code, {"--orders", "102"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.startsWith("ex_impressao_certificado_sanitario_quenari: printed, pages 1")) << out.toStdString();
    const QStringList lines = pages.split('\n');
    ASSERT_GE(lines.size(), 51) << pages.toStdString();
    // The product that was on the second item row now opens the list at row 16: an order left out
    // leaves no gap. Only the start of the row is compared, up to the end of the description.
    EXPECT_TRUE(lines[16].startsWith(row({{8, "FIGADO BOVINO"}}))) << lines[16].toStdString();
    EXPECT_FALSE(pages.contains("CARNE BOVINA"));
    EXPECT_EQ(stamp(3003), "C/900");
    // Batch 3001 is of the company's own plant and would be stamped in a full print; it stays
    // empty here only because order 101 was not chosen.
    EXPECT_EQ(stamp(3001), "/");
}

// Load list 901 has one order, with neither items nor an invoice, and the table of hand-typed
// items is left empty, so both kinds of entry find nothing to print.
TEST_F(HostPrintTest, ALoadListWithoutInvoicedProductsShowsTheMessageAndOutputsNothing)
{
    // Every entry, the standalone ones with no item typed: a blank document is never printed.
    for (const char *entry : todasEntradas) {
        // Adds the entry name to any failure inside the loop, which would otherwise not say which
        // entry it was.
        SCOPED_TRACE(entry);
        int code = -1;
        QString pages;
        const QString out = print(entry, 901, &pages, &code);
        // A print stopped for lack of products is a normal end for the host, so the exit code
        // stays 0.
        EXPECT_EQ(code, 0);
        // arg() replaces every %1 with the same text, so one argument fills both lines.
        EXPECT_EQ(out, QString("message: Não há produtos para imprimir!\n"
                               "%1: stopped\n"
                               "%1: LibExit 0\n").arg(entry));
        EXPECT_EQ(pages, "");
    }
}

TEST_F(HostPrintTest, AnErrorOfThePrintIsShownAndTheHostGoesOn)
{
    // The batch stamp fails in the database: the module's error dialog shows the user text, the
    // job is dropped, and the host shuts the module down as usual.
    superExec("create function public.recusa_carimbo() returns trigger language plpgsql as $$"
              " begin perform mirvo.raise_application_error(-20001, 'Lote bloqueado para carimbo'); return new; end $$;"
              " create trigger recusa_carimbo before update on mirvo_pcp.lote_entrada"
              " for each row execute function public.recusa_carimbo()");
    int code = -1;
    QString pages;
    const QString out = print("ex_impressao_certificado_sanitario_quenari", 900, &pages, &code);
    // A failed print still ends the host with 0; the failure shows in the output lines, not in the
    // exit code.
    EXPECT_EQ(code, 0);
    // The output ends with a line break, which without SkipEmptyParts would add an empty fourth
    // line to the three expected.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("window: ")) << out.toStdString();
    // The text raised in the trigger must reach the user's window; the rest of that line is not
    // fixed here.
    EXPECT_TRUE(lines[0].contains("Lote bloqueado para carimbo")) << out.toStdString();
    EXPECT_EQ(lines[1], "ex_impressao_certificado_sanitario_quenari: failed");
    EXPECT_EQ(lines[2], "ex_impressao_certificado_sanitario_quenari: LibExit 0");
    // The stamp fails within the same print, so no page may have been output by then.
    EXPECT_EQ(pages, "");
    // The trigger raises its error before the update takes effect, so the batch keeps no trace of
    // the attempt.
    EXPECT_EQ(stamp(3001), "/");
}

TEST_F(HostPrintTest, AnEntryTheLibraryDoesNotHaveIsReportedByTheHost)
{
    int code = -1;
    QString pages;
    const QString out = print("ex_impressao_guia_inexistente", 900, &pages, &code);
    // Unlike a stopped or failed print, an entry that cannot be run at all gives exit code 1.
    EXPECT_EQ(code, 1);
    // The module was loaded before the name was looked up, so it is still shut down and reports
    // LibExit 0.
    EXPECT_EQ(out, "ex_impressao_guia_inexistente: not run: O módulo não imprime \"ex_impressao_guia_inexistente\".\n"
                   "ex_impressao_guia_inexistente: LibExit 0\n");
}

}  // namespace

namespace {

TEST_F(HostPrintTest, EveryEntryPrintsItsOwnLayoutOnItsPrinterObject)
{
    // The standalone form prints the items typed by hand.
    exec("insert into mirvo_ven.temp_certificado_avulsa (descricao, peso, volume, natureza) values"
         "  ('CARNE BOVINA DESOSSADA', 1234.5, 10, 'CAIXAS'), ('FIGADO BOVINO', 80.25, 4, 'CAIXAS')");
    // Holds the same 38 entries as todasEntradas, each with its printer object. Nothing ties the
    // two lists together, so a new entry has to be added to both. The order matters as well: the
    // QuenariCaldeo certificate must stand before its guide, whose page is compared with the one
    // already collected.
    const std::pair<const char *, const char *> cases[] = {
        {"ex_impressao_certificado_sanitario_avulso_solvaro", "RDprint1"},
        {"ex_impressao_certificado_sanitario_nimbrel", "RDprint2"},
        {"ex_impressao_certificado_sanitario_nimbrelnorte", "RDprint2"},
        {"ex_impressao_certificado_sanitario_solvaro", "RDprint2"},
        {"ex_impressao_certificado_sanitario_kelbrin", "RDprint1"},
        {"ex_impressao_certificado_sanitario_quenari", "RDprint1"},
        {"ex_impressao_certificado_sanitario_quenari_ostreva", "RDprint1"},
        {"ex_impressao_certificado_sanitario_quenari_balquim", "RDprint1"},
        {"ex_ImpressaoCertificadoSanitarioQuenariCaldeo", "RDprint1"},
        {"ex_impressao_certificado_sanitario_dorvani", "RDprint1"},
        {"ex_impressao_certificado_sanitario_dorvani_para", "RDprint2"},
        {"ex_impressao_certificado_sanitario_trelbo", "RDprint1"},
        {"ex_impressao_certificado_sanitario_sirmeta", "RDprint1"},
        {"ex_impressao_certificado_sanitario_marobi", "RDprint1"},
        {"ex_impressao_certificado_sanitario_olvenca", "RDprint1"},
        {"ex_impressao_certificado_sanitario_fenzolo", "RDprint1"},
        {"ex_impressao_certificado_sanitario_orquim", "RDprint1"},
        {"ex_impressao_certificado_sanitario_xovra_alimentos", "RDprint1"},
        {"ex_impressao_guia_transito_avulso_solvaro", "RDprint1"},
        {"ex_impressao_guia_transito_nimbrel", "RDprint2"},
        {"ex_impressao_guia_transito_nimbrelnorte", "RDprint2"},
        {"ex_impressao_guia_transito_pelgato", "RDprint1"},
        {"ex_impressao_guia_transito_solvarobeef", "RDprint2"},
        {"ex_impressao_guia_transito_ulvedra", "RDprint2"},
        {"ex_ImpressaoGuiaTransitoKelbrin", "RDprint1"},
        {"ex_impressao_guia_transito_quenari", "RDprint1"},
        {"ex_impressao_guia_transito_quenari_ostreva", "RDprint1"},
        {"ex_ImpressaoGuiaTransitoQuenariCaldeo", "RDprint1"},
        {"ex_impressao_guia_transito_telmuro", "RDprint2"},
        {"ex_impressao_guia_transito_dorvani", "RDprint2"},
        {"ex_impressao_guia_transito_dorvani_para", "RDprint2"},
        {"ex_ImpressaoGuiaTransitoVarusi", "RDprint1"},
        {"ex_impressao_guia_transito_varusi_torvena", "RDprint1"},
        {"ex_impressao_guia_transito_caldeo", "RDprint1"},
        {"ex_impressao_guia_transito_marobi", "RDprint1"},
        {"ex_impressao_guia_transito_fenzolo", "RDprint1"},
        {"ex_impressao_guia_transito_orquim", "RDprint1"},
        {"ex_impressao_guia_transito_xovra_alimentos", "RDprint1"},
    };
    // Gives the position of an entry in cases, which is also its position in bodies, since the
    // loop below adds one text per case. An unknown name gives -1, for which bodies.value()
    // returns an empty text instead of failing.
    auto cases_index = [&](const char *name) {
        for (size_t k = 0; k < std::size(cases); ++k)
            if (QString(cases[k].first) == name)
                return int(k);
        return -1;
    };
    // Page texts of the entries printed so far, in the order of cases.
    QStringList bodies;
    for (const auto &[entry, printer] : cases) {
        SCOPED_TRACE(entry);
        int code = -1;
        QString pages;
        const QString out = print(entry, 900, &pages, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(out.startsWith(QString("%1: printed, pages ").arg(entry))) << out.toStdString();
        // The caption of the first page names the printer object, so this shows that the job was
        // opened on the expected one.
        EXPECT_TRUE(pages.startsWith(QString("=== %1: ").arg(printer))) << pages.left(80).toStdString();
        EXPECT_TRUE(pages.contains("CARNE BOVINA DESOSSADA"));
        EXPECT_TRUE(pages.contains("FIGADO BOVINO"));
        // The page text without the job's captions: each entry prints a layout of its own.
        QStringList body = pages.split('\n');
        // The captions carry the job title and would make any two texts differ, so they are
        // removed before the layouts are compared.
        body.erase(std::remove_if(body.begin(), body.end(), [](const QString &l) { return l.startsWith("=== "); }),
                   body.end());
        const QString text = body.join('\n');
        // The one pair allowed to be equal. Without this branch the guide would fail the check for
        // repeated pages.
        if (QString(entry) == "ex_ImpressaoGuiaTransitoQuenariCaldeo")
            // On these rows this guide writes exactly the cells of the certificate of the same plant.
            EXPECT_EQ(text, bodies.value(cases_index("ex_ImpressaoCertificadoSanitarioQuenariCaldeo")));
        else
            EXPECT_FALSE(bodies.contains(text)) << "same page as an earlier entry";
        // Added for the exception too, so that positions in bodies stay in step with cases.
        bodies << text;
    }
}

}  // namespace

namespace {

// The demo database as scripts/erpdb --demo builds it (scale 1), in this test's own clone.
class HostDemoPrintTest : public HostPrintTest {
protected:
    void SetUp() override
    {
        // Calls DbTest directly and skips the set-up of HostPrintTest on purpose: its small data
        // set must not be mixed with the demo rows, which bring their own load lists.
        DbTest::SetUp();
        db->loadDemoData();
    }
};

// The entries print one after another into the same database, so the batch count at the end
// describes the state after the whole loop, not after one print.
TEST_F(HostDemoPrintTest, EveryEntryPrintsTheDemoLoadLists)
{
    for (const char *entry : todasEntradas) {
        SCOPED_TRACE(entry);
        int code = -1;
        QString pages;
        // 101 is a load list of the demo data here, while in the small data set the same number is
        // an order.
        const QString out = print(entry, 101, &pages, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(out.startsWith(QString("%1: printed, pages ").arg(entry))) << out.toStdString();
        EXPECT_TRUE(pages.contains("CARNE BOVINA")) << pages.left(300).toStdString();
        // The pages, for a person to look at after the run.
        QDir().mkpath(QString::fromStdString(erptest::outputDir()) + "/demo-prints");
        // One file per entry, named after it; a later run replaces the contents.
        QFile texto(QString::fromStdString(erptest::outputDir()) + "/demo-prints/" + entry + ".txt");
        // The files are only a by-product, so failing to open one does not fail the test.
        if (texto.open(QIODevice::WriteOnly | QIODevice::Truncate))
            texto.write(pages.toUtf8());
    }
    // Each order's batches of the plant carry the document; the other plant's batch does not.
    EXPECT_EQ(scalar("select count(*) from mirvo_pcp.lote_entrada le join mirvo_ven.item_pedido_lote ipl"
                     " on ipl.id_item_pedido_lote = le.id_item_pedido_lote join mirvo_ven.item_pedido ip"
                     " on ip.sequencial_item_pedido = ipl.sequencial_item_pedido"
                     " where ip.sequencial_pedido between 800001 and 800003 and le.numero_documento is null"),
              "1");
}

// Each step prints the demo load list that shows one feature. The variables pages and code are
// reused, so the checks on a run must stand before the next print.
TEST_F(HostDemoPrintTest, TheDemoListsShowPagingDiversosInedibleAndComponents)
{
    int code = -1;
    QString pages;
    // Three customers in three cities: consignee and destination "DIVERSOS"; the seal time as
    // the form shows it, hours and minutes.
    print("ex_impressao_guia_transito_caldeo", 101, &pages, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(pages.contains("DIVERSOS"));
    EXPECT_TRUE(pages.contains("09:15")) << pages.toStdString();
    // "09:15" is also found inside "09:15:00", so the check above alone would not notice printed
    // seconds.
    EXPECT_FALSE(pages.contains("09:15:00"));
    // What the user fills in on the host's print form reaches the page.
    print("ex_impressao_guia_transito_caldeo", 101, &pages, &code,
          {"--field", "serie=3", "--field", "vias=2", "--field", "hora-lacre=07:40", "--field",
           "memo=LINHA UM\\nLINHA DOIS", "--field", "consignatario=CLIENTE DIGITADO", "--field",
           "notas=NF 70001 a 70003"});
    EXPECT_EQ(code, 0);
    // Each text comes from one of the fields given above. The memo is passed with a backslash and
    // an n as two characters, and its two lines are looked for separately. The two copies appear
    // as " 02", padded to two digits.
    for (const char *texto : {"NF 70001 a 70003", "CLIENTE DIGITADO", "07:40", "LINHA UM", "LINHA DOIS", " 02"})
        EXPECT_TRUE(pages.contains(texto)) << texto << "\n" << pages.toStdString();
    // The number of copies is given as a word here, to see how the host treats a field value it
    // cannot use.
    print("ex_impressao_guia_transito_caldeo", 101, &pages, &code, {"--field", "vias=duas"});
    // Exit code 2 sets a bad field value apart from the 1 given for an entry that does not exist.
    EXPECT_EQ(code, 2);

    // 25 products break the pages.
    const QString out = print("ex_impressao_certificado_sanitario_quenari", 104, &pages, &code);
    EXPECT_TRUE(out.startsWith("ex_impressao_certificado_sanitario_quenari: printed, pages 2")) << out.toStdString();
    // Inedible products only.
    print("ex_impressao_certificado_sanitario_kelbrin", 102, &pages, &code);
    EXPECT_TRUE(pages.contains("SEBO BOVINO INDUSTRIAL"));
    // The order without an invoice prints nothing of its own.
    print("ex_impressao_certificado_sanitario_quenari", 103, &pages, &code);
    // Either product is enough to show that the invoiced part of the load list was printed; the
    // next line checks that the rest was left out.
    EXPECT_TRUE(pages.contains("MUSCULO") || pages.contains("PATINHO")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("ACEM"));
    // Three invoices: one certificate each; the kit prints as its components.
    print("ex_impressao_certificado_sanitario_nimbrelnorte", 105, &pages, &code);
    // Each page starts with a caption naming the printer object, so three captions mean three
    // pages, one per certificate.
    EXPECT_EQ(pages.count("=== RDprint2"), 3);
    EXPECT_TRUE(pages.contains("LINGUICA TOSCANA"));
}

}  // namespace

namespace {

TEST_F(HostDemoPrintTest, TheLauncherShowsThePrintFormWhole)
{
    // The launcher with the print form's fields, as the demo opens it.
    const QString file = QString::fromStdString(erptest::outputDir()) + "/host-print-form.png";
    // A picture left by an earlier run would let the test pass even if this run wrote none.
    QFile::remove(file);
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    // No entry is given this time: the host opens without printing and saves its window as a
    // picture.
    p.start(ERPHOST, QStringList{"--server", QString::fromStdString(db->serverName()), "--user", "ADMIN",
                                 "--password", QString::fromStdString(erptest::settings().userPassword),
                                 "--module-dir", MODULE_DIR, "--company", "1", "--open", "none",
                                 "--screenshot", file});
    // The exit code and the picture mean something only once the process has ended, so the test
    // stops here if it has not.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile png(file);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // Compares the first four bytes with the PNG signature, which shows that a picture was written
    // in that format. How the form looks is left to whoever opens the file.
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
}

}  // namespace
