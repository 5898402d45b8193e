// Credit-limit requests: the header editor's road through DadosCliente, and the request list
// with its permission gate, filter and editor.
#include "orders/pedido_fixture.h"
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"

#include <U_CreditoCliente.h>
#include <U_Solicita_Alteracao_Limite_Credito.h>
#include <C_DetailGrid5.h>

namespace {

using Detalhe = TF_Solicita_Alteracao_Limite_Credito_Detalhe;

// Drives the credit-limit request list and its modal editor against a test database and checks the
// rows that come out. A test sets up parameters and requests with SQL, queues a script for the
// editor with ui->modals.Expect, then opens the editor from the list or through
// AbreSolicitacaoLimiteCredito. The script has to be queued before the opening, because it runs
// while the editor is up. The stored row is then read back with scalar or pedido. The tests share
// no data, but several cases inside a test build on rows and settings left by the steps before
// them.
class SolicitacaoLimite : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body before its own Free, so a list still held by the
        // global is freed here, ahead of the base fixture's teardown.
        if (F_Solicita_Alteracao_Limite_Credito)
            F_Solicita_Alteracao_Limite_Credito->Free();
        PedidoTest::TearDown();
    }
    // Both statements are needed for the list to stay open. The permission test below shows that
    // the company flag alone is refused, and so is a permission row whose fourth value is 0
    // instead of 1.
    void permite()
    {
        exec("UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1 WHERE codigo_empresa = 1;"
             "INSERT INTO mirvo_ven.permissao_analise_credito VALUES (1, 1, 'ADMIN', 1, 0)");
    }
    // The argument goes into the select as it stands, so an expression works as well as a column
    // name. The row read is the one with the highest id: a test that seeds ids such as 901 has to
    // query by id instead, because a newly generated id is lower.
    std::string pedido(const std::string &coluna)
    {
        return scalar("select " + coluna + " from mirvo_fin.limite_solicitacao order by id_limite_solicitacao desc limit 1");
    }
    // The screen can come back already closed by the permission check, so callers look at
    // Visible() before they use it. The pointer stays valid in that case too, and the caller frees
    // it.
    TF_Solicita_Alteracao_Limite_Credito *abreLista()
    {
        auto *l = TComponent::Create<TF_Solicita_Alteracao_Limite_Credito>(&ui->app());
        l->Show();
        ui::testing::Idle();
        return l;
    }
};

TEST_F(SolicitacaoLimite, PedidoDoEditorDeCabecalhoGravaOrigemPD)
{
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        EXPECT_EQ(d.MainTable->State(), dsInsert);
        // The customer comes from the order header and is fixed: code field, search button and new
        // button are all off, unlike in a request started from the list.
        EXPECT_FALSE(d.DBE_Codigo->Enabled());
        EXPECT_FALSE(d.B_ProcuraCliente->Enabled());
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_EQ(d.DBT_RazaoSocial->Caption().toStdString(), "CLIENTE UM LTDA");
        EXPECT_EQ(d.LBL_CNPJ->Caption().toStdString(), "CNPJ ");
        EXPECT_EQ(d.DBT_CGC->Caption().toStdString(), "11.222.333/0001-81") << "the tax number shows its mask";
        EXPECT_EQ(d.DBE_LimiteSolicitado->Text().toStdString(), "0,00");
        EXPECT_FALSE(d.TextosRede.front()->Visible());   // no head office
        // The values go straight into the dataset fields; the road through the keyboard has its
        // own tests further down.
        d.MainTable->FieldByName("VALOR_SOLICITADO")->SetValue(5000);
        d.MainTable->FieldByName("MOTIVO")->SetValue(QStringLiteral("Compra de fim de ano"));
        erptest::ExpectScreenFits(&d);
        ui::testing::SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "solicitacao_limite_detalhe");
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    AbreSolicitacaoLimiteCredito(QStringLiteral("PD"), 100);
    // Zero pending scripts proves that the editor really opened. Otherwise the expectations inside
    // the script would simply not have run.
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    // The editor works here without the list, so the list's global must still be null.
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr);
    EXPECT_EQ(pedido("origem"), "PD");
    EXPECT_EQ(pedido("situacao"), "P");
    EXPECT_EQ(pedido("usuario"), "ADMIN");
    EXPECT_EQ(pedido("codigo_cliente"), "100");
    EXPECT_EQ(pedido("valor_solicitado"), "5000.00");
    // The date is compared with the database clock within 120 seconds, since an exact match would
    // depend on how fast the test runs. PostgreSQL gives a true boolean back as "t".
    EXPECT_EQ(pedido("abs(extract(epoch from data - localtimestamp)) < 120"), "t");
}

TEST_F(SolicitacaoLimite, PortaoDePermissaoFechaAListaDepoisDeMostrar)
{
    struct Caso { const char *nome; const char *sql; const char *mensagem; };
    // The order of the cases matters, as both run on the same database: the second adds only a
    // permission row and relies on the flag that the first has switched on.
    const Caso casos[] = {
        {"sem linha de permissão", "UPDATE mirvo_ven.parametros SET ativar_controle_anali_credito = 1",
         "Atenção! Só é permitido utilizar esse programa"},
        {"sem direito de solicitar", "INSERT INTO mirvo_ven.permissao_analise_credito VALUES (1, 1, 'ADMIN', 0, 0)",
         "Atenção! Usuário concectado não possui permissão para Solicitar Crédito!"},
    };
    for (const Caso &c : casos) {
        exec(c.sql);
        ui->messages.Clear();
        auto *l = abreLista();
        // Count() is tested first so that Last() is not asked of an empty message list. Only the
        // start of the text is compared.
        EXPECT_TRUE(ui->messages.Count() > 0 && ui->messages.Last().Text.startsWith(QString::fromUtf8(c.mensagem)))
            << c.nome << ": " << ui->messages.Texts().join("|").toStdString();
        EXPECT_FALSE(l->Visible()) << c.nome;
        l->Free();
    }
}

TEST_F(SolicitacaoLimite, ListaFiltraAlteraEProtegeAprovada)
{
    permite();
    // Request 901 is dated 23:00 today, so a filter ending at midnight this morning would drop it.
    // 902 belongs to another customer and is approved, and 903 is three days old and falls outside
    // the opening period, which leaves two rows.
    exec("INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa) VALUES (101, 'OUTRO', 'F');"
         "INSERT INTO mirvo_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado,"
         "  motivo, situacao, origem) VALUES"
         " (901, 100, date_trunc('day', localtimestamp) + interval '23 hours', 'X', 10, 'a', 'P', 'TE'),"
         " (902, 101, localtimestamp, 'X', 20, 'b', 'A', 'MA'),"
         " (903, 100, localtimestamp - interval '3 days', 'X', 30, 'c', 'C', 'MA')");
    auto *l = abreLista();
    ASSERT_TRUE(l->Visible()) << ui->messages.Texts().join("|").toStdString();
    EXPECT_EQ(l->MainTable->RecordCount(), 2);   // every customer, today up to the last hour
    EXPECT_EQ(l->lblCliente->Caption().toStdString(), "< Todos >");
    erptest::ExpectTitlesFit(l->gridManutencaoCredito);
    erptest::ExpectCellsFit(l->gridManutencaoCredito, std::min(l->gridManutencaoCredito->RowCount(), 20));
    erptest::ExpectScreenFits(l);
    ui::testing::SaveScreenshot(l, QString::fromStdString(erptest::outputDir()), "solicitacao_limite_lista");

    // A pending row is red; the selected row white on dark blue.
    ASSERT_TRUE(l->MainTable->Locate("ID_LIMITE_SOLICITACAO", 901));
    TCellStyle outra, atual;
    // With exactly two rows the focused one is 0 or 1, so 1 - linhaAtual is always the other:
    // focus 0 gives row 1, focus 1 gives row 0. A third visible row would break this.
    const int linhaAtual = l->gridManutencaoCredito->FocusedRow();
    l->gridManutencaoCreditoCustomDrawCell(nullptr, 1 - linhaAtual, nullptr, outra);
    l->gridManutencaoCreditoCustomDrawCell(nullptr, linhaAtual, nullptr, atual);
    EXPECT_EQ(atual.FontColor, clWhite);
    // TColor holds blue in its high byte, so 0x6A240A is blue 6A, green 24, red 0A.
    EXPECT_EQ(atual.Color, TColor(0x6A240A));
    EXPECT_EQ(outra.FontColor, clDefault);   // the other row is the approved one

    // A change writes only the reason and the value.
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        EXPECT_EQ(d.MainTable->State(), dsEdit);
        EXPECT_FALSE(d.DBE_Codigo->Enabled());
        d.MainTable->FieldByName("MOTIVO")->SetValue(QStringLiteral("novo motivo"));
        // The code field is disabled, so the customer is changed behind it in the dataset. The row
        // read back still says 100, which shows that the save leaves this column out.
        d.MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(101);
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    ui::testing::Click(l->B_Altera);
    EXPECT_EQ(scalar("select motivo || '/' || codigo_cliente from mirvo_fin.limite_solicitacao where id_limite_solicitacao = 901"),
              "novo motivo/100");

    // An approved request opens read-only.
    l->B_Localiza->Click();
    // The search has just run again, so the cursor must be put on 902 before B_Altera, which opens
    // the current row.
    ASSERT_TRUE(l->MainTable->Locate("ID_LIMITE_SOLICITACAO", 902));
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        EXPECT_FALSE(d.DBE_LimiteSolicitado->Enabled());
        EXPECT_FALSE(d.DBM_Motivo->Enabled());
        EXPECT_FALSE(d.B_Grava->Enabled());
        ui::testing::Click(d.B_Sair);
    });
    ui::testing::Click(l->B_Altera);

    // A request made in the list is manual.
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        EXPECT_TRUE(d.DBE_Codigo->Enabled());
        d.MainTable->FieldByName("CODIGO_CLIENTE")->SetValue(101);
        d.MainTable->FieldByName("VALOR_SOLICITADO")->SetValue(700);
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    ui::testing::Click(l->B_Novo);
    // The text joins origin "MA", situation "P" and customer "101". The id condition keeps the
    // seeded requests 901 to 903 out, leaving the one just created.
    EXPECT_EQ(scalar("select origem || situacao || codigo_cliente from mirvo_fin.limite_solicitacao"
                     " where id_limite_solicitacao < 900"), "MAP101");
    l->Free();
}

TEST_F(SolicitacaoLimite, AlterarMotivoPeloTecladoMantemOValor)
{
    permite();
    exec("INSERT INTO mirvo_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado,"
         "  motivo, situacao, origem) VALUES (911, 100, localtimestamp, 'X', 1234.5, 'a', 'P', 'MA')");
    auto *l = abreLista();
    ASSERT_TRUE(l->MainTable->Locate("ID_LIMITE_SOLICITACAO", 911));
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        EXPECT_EQ(d.DBE_LimiteSolicitado->Text().toStdString(), "1.234,50");
        // Focus enters and leaves the amount twice without any typing in it. Each time the shown
        // text "1.234,50" could be read back into the field, and a wrong reading of dot or comma
        // would alter the stored amount.
        ui::testing::Focus(d.DBE_LimiteSolicitado);
        ui::testing::Focus(d.DBM_Motivo);
        ui::testing::Type(d.DBM_Motivo, QStringLiteral("b"));
        ui::testing::Focus(d.DBE_LimiteSolicitado);
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    ui::testing::Click(l->B_Altera);
    EXPECT_EQ(scalar("select valor_solicitado from mirvo_fin.limite_solicitacao where id_limite_solicitacao = 911"), "1234.50");
    l->Free();
}

// The analyst approves the request while the requester's editor shows it pending: the requester's
// save is refused and the approved request stays as the analyst left it.
TEST_F(SolicitacaoLimite, SolicitacaoAprovadaEnquantoOEditorEstaAbertoNaoMudaMais)
{
    permite();
    exec("INSERT INTO mirvo_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado,"
         "  motivo, situacao, origem) VALUES (921, 100, localtimestamp, 'ADMIN', 100000, 'safra', 'P', 'MA')");
    // A second connection plays the analyst, so the approval happens outside the session the
    // screen uses.
    PGconn *analista = db->connect("VENDEDOR");
    auto *l = abreLista();
    ASSERT_TRUE(l->MainTable->Locate("ID_LIMITE_SOLICITACAO", 921));
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        // This has to happen inside the script, after the editor has loaded the pending row.
        // Approved any earlier, the request would open read-only and there would be no save to
        // refuse.
        erptest::exec(analista, "UPDATE mirvo_fin.limite_solicitacao SET situacao = 'A', valor_aprovado = 50000"
                                " WHERE id_limite_solicitacao = 921");
        d.MainTable->FieldByName("VALOR_SOLICITADO")->SetValue(500000);
        // Emptied just before the save, so that the exact comparison below sees nothing but the
        // refusal.
        ui->messages.Clear();
        ui::testing::Click(d.B_Grava);
        EXPECT_EQ(ui->messages.Texts(), QStringList{MensagemRegistroAlterado});
        EXPECT_FALSE(d.ModalClosed()) << "the editor stays open";
        // The refused amount is still in the editor, so the requester does not lose what was
        // entered.
        EXPECT_EQ(d.MainTable->FieldByName("VALOR_SOLICITADO")->AsFloat(), 500000);
        // The edit is still unsaved when the editor is left, so the answer to the question has to
        // be queued before the click.
        ui->messages.Answer(mrNo);
        ui::testing::Click(d.B_Sair);
        EXPECT_TRUE(d.ModalClosed());
    });
    ui::testing::Click(l->B_Altera);
    // The requested amount is still 100000.00 and not 500000: neither the refused save nor the
    // exit has written anything.
    EXPECT_EQ(erptest::scalar(analista, "select situacao || '/' || valor_solicitado || '/' || valor_aprovado"
                                        " from mirvo_fin.limite_solicitacao where id_limite_solicitacao = 921"),
              "A/100000.00/50000");
    l->Free();
}

TEST_F(SolicitacaoLimite, NovaSolicitacaoDigitadaPeloTeclado)
{
    permite();
    auto *l = abreLista();
    ui->modals.Expect<Detalhe>([&](Detalhe &d) {
        ui::testing::Type(d.DBE_Codigo, QStringLiteral("100"));
        ui::testing::Type(d.DBE_LimiteSolicitado, QStringLiteral("1500"));
        ui::testing::Type(d.DBM_Motivo, QStringLiteral("safra"));
        // The name is read after the later fields have been typed, by which time code 100 must
        // have been looked up.
        EXPECT_EQ(d.DBT_RazaoSocial->Caption().toStdString(), "CLIENTE UM LTDA");
        ui::testing::Click(d.B_Grava);
        EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    ui::testing::Click(l->B_Novo);
    EXPECT_EQ(pedido("codigo_cliente || '/' || valor_solicitado || '/' || motivo || '/' || origem"), "100/1500.00/safra/MA");
    l->Free();
}

}   // namespace

namespace {

// A requested limit is a positive amount in cents that the column holds: anything else is
// refused with a message and nothing is stored.
TEST_F(SolicitacaoLimite, ValoresAbsurdosOuPerdidosSaoRecusados)
{
    permite();
    auto *l = abreLista();
    struct Caso {
        const char *digitado;
        const char *mensagem;
    };
    // The expected text is a whole message or just the field name. "-50.000" is minus fifty
    // thousand, the dot being the thousands mark, while "0,001" is above zero but smaller than a
    // cent and so meets a different refusal.
    const Caso casos[] = {
        {"-50.000", "Informe um valor solicitado maior que zero."},
        {"0", "Informe um valor solicitado maior que zero."},
        {"1e308", "VALOR_SOLICITADO"},
        {"0,001", "VALOR_SOLICITADO"},
        // Letters never reach a number edit: the value stays empty and is refused as such.
        {"NaN", "Informe um valor solicitado maior que zero."},
        {"\u0665", "Informe um valor solicitado maior que zero."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        ui->messages.Clear();
        // A script serves one opening of the editor, so each case queues its own.
        ui->modals.Expect<Detalhe>([&](Detalhe &d) {
            ui::testing::Type(d.DBE_Codigo, QStringLiteral("100"));
            ui::testing::Type(d.DBM_Motivo, QStringLiteral("safra"));
            ui::testing::Focus(d.DBE_LimiteSolicitado);
            // Emptied first, so that the typed text stands alone and does not mix with an amount
            // already shown.
            d.DBE_LimiteSolicitado->SetText(QString());
            ui::testing::Type(d.DBE_LimiteSolicitado, QString::fromUtf8(c.digitado));
            // A refusal may arrive as an exception. It is swallowed so that the script goes on to
            // close the editor; the open form, the message and the row count decide the result.
            try {
                ui::testing::Click(d.B_Grava);
            } catch (...) {
            }
            EXPECT_FALSE(d.ModalClosed());
            if (!d.ModalClosed()) {
                // The row being edited is dropped first, then the cached changes. With nothing
                // left to save, B_Sair can close the editor without an answer being queued.
                d.MainTable->Cancel();
                d.MainTable->CancelUpdates();
                ui::testing::Click(d.B_Sair);
            }
        });
        ui::testing::Click(l->B_Novo);
        EXPECT_TRUE(ui->messages.Texts().join("|").contains(QString::fromUtf8(c.mensagem)))
            << ui->messages.Texts().join("|").toStdString();
        // No request is seeded in this test, so the count must stay at zero through all the cases.
        EXPECT_EQ(scalar("select count(*) from mirvo_fin.limite_solicitacao"), "0");
    }
    l->Free();
}

}   // namespace
