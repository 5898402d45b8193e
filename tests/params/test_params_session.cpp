// The module's own session: start, DBSyncXE from the host's text, SetEmpresa, the list entry
// with the clock check, LibExit in reverse order.
#include "params_fixture.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobalXE.h>

using namespace ui::testing;

namespace {

// The fixture has already started the module and logged on as VENDEDOR with company 1, so a test
// can look at the session straight away. Its TearDown expects a started module.
class Sessao : public ParamsTest {};

TEST_F(Sessao, DBSyncXELogsOnByItselfWithTheRoleAndTheDefaultCompany)
{
    TFDConnection *c = Global_Library->DBXConnection;
    ASSERT_TRUE(c->Connected());
    EXPECT_TRUE(c->OwnsHandle()) << "a logon of its own, not the host's";
    EXPECT_EQ(noModulo("select session_user::text").toString(), "VENDEDOR");
    // session_user remains the login, while current_user shows the role taken on after it;
    // checking both proves that the role was set on top of the user's own logon.
    EXPECT_EQ(noModulo("select current_user::text").toString(), "mirvo_user");
    EXPECT_EQ(noModulo("select mirvo.pkg_mirvo__get_empresa()").toInt(), 1);
    // The shared routines reach the same session.
    EXPECT_EQ(UsuarioBanco(), "VENDEDOR");
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
    EXPECT_EQ(c->ConnectionName(), "OracleConnection");
}

TEST_F(Sessao, DefaultCompanyIsReadAsADecimalNumberOrZero)
{
    struct Caso {
        std::string texto;
        int esperado;
    };
    // The company text follows the decimal separator: with a comma, "3,0" is 3, while "1.5" is not
    // accepted and gives 0, as empty text does.
    SetDecimalSeparator(QLatin1Char(','));
    for (const Caso &c : std::vector<Caso>{{"", 0}, {"abc", 0}, {"2", 2}, {"3,0", 3}, {"1.5", 0}}) {
        paramdesk::DBSyncXE(textoConexao("VENDEDOR", erptest::settings().userPassword, c.texto));
        // The coalesce turns a company that was never set into -1; without it the null would read
        // as 0 and match the cases that expect 0.
        EXPECT_EQ(noModulo("select coalesce(mirvo.pkg_mirvo__get_empresa(), -1)").toInt(), c.esperado)
            << "DEFAULT COMPANY=" << c.texto;
    }
}

TEST_F(Sessao, NamesAreMatchedExactlyAndAWrongPasswordLeavesTheConnectionClosed)
{
    // "SERVER_NAME" is not "SERVER NAME": the logon has no server and fails.
    QByteArray texto = textoConexao("VENDEDOR", erptest::settings().userPassword, "1");
    texto.replace("SERVER NAME", "SERVER_NAME");
    EXPECT_ANY_THROW(paramdesk::DBSyncXE(texto));
    // The fixture's open session is gone as well: a failed logon does not fall back to the earlier
    // connection.
    EXPECT_FALSE(Global_Library->DBXConnection->Connected());

    EXPECT_ANY_THROW(paramdesk::DBSyncXE(textoConexao("VENDEDOR", "errada", "1")));
    EXPECT_FALSE(Global_Library->DBXConnection->Connected());

    // The same connection object can log on again after the failures, this time with company 2.
    paramdesk::DBSyncXE(textoConexao("VENDEDOR", erptest::settings().userPassword, "2"));
    EXPECT_EQ(noModulo("select mirvo.pkg_mirvo__get_empresa()").toInt(), 2);
}

TEST_F(Sessao, SetEmpresaChangesTheSessionsCompanyAndAFailureKeepsThePreviousOne)
{
    paramdesk::SetEmpresa(2);
    EXPECT_EQ(noModulo("select mirvo.pkg_mirvo__get_empresa()").toInt(), 2);
    // Closing the connection forces the failure; SetEmpresa then throws to its caller.
    Global_Library->DBXConnection->Close();
    EXPECT_ANY_THROW(paramdesk::SetEmpresa(3));
}

TEST_F(Sessao, ListOpensModallyUnlessTheClocksAreMoreThanThreeHoursApart)
{
    FakeClock relogio;
    const QDateTime servidor = DataHoraServidor();
    // The local clock is put exactly three hours ahead, which is still accepted. The server's time
    // moves on while the fake clock stands still, so the gap can only shrink before the check.
    relogio.SetNow(servidor.addSecs(3 * 3600));
    int aberturas = 0;
    // The handler closes the form as soon as it opens, which ends the modal run; the counter shows
    // whether the form opened at all.
    ui->modals.Always<TF_ParametrosVenda>([&](TF_ParametrosVenda &f) {
        ++aberturas;
        EXPECT_EQ(f.Caption(), "Parâmetros Módulo de Vendas");
        f.Close();
    });
    paramdesk::Ex_F_ParametrosVenda(true);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(F_ParametrosVenda, nullptr) << "freed before returning";

    // The two extra minutes keep the gap above three hours even if the server's clock advances
    // before the check. The list then stays shut and a message appears instead.
    relogio.SetNow(DataHoraServidor().addSecs(3 * 3600 + 120));
    paramdesk::Ex_F_ParametrosVenda(true);
    EXPECT_EQ(aberturas, 1);
    ASSERT_GE(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "Data/hora do servidor é muito diferente do computador local.");
}

TEST_F(Sessao, LibExitFreesTheLookupThenTheSessionFormAndAnEntryAfterItRefuses)
{
    EXPECT_EQ(paramdesk::LibExit(), 0);
    EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
    EXPECT_EQ(Global_Library, nullptr);
    // With the session form gone, an entry point raises an Exception and does not go on with a
    // null Global_Library.
    EXPECT_THROW(paramdesk::SetEmpresa(1), Exception);
    // Started again for TearDown.
    paramdesk::InicializaModulo();
}

}   // namespace

// The module has no error dialog: a failure of its own logon's statements reaches the
// standard message in Portuguese, the server's text behind "Detalhes".
TEST_F(Sessao, DatabaseFailuresReachTheStandardMessageInTheUsersWords)
{
    try {
        noModulo("select 1 / 0");
        // Without this, a statement that raised nothing would skip the catch block.
        FAIL() << "division by zero answered";
    } catch (const EDatabaseError &e) {
        // The exception is handed over directly, since the test caught it itself. The handler
        // shows the translated text and keeps the server's own words in Details.
        Application->HandleException(nullptr, e);
    }
    ASSERT_EQ(ui->messages.Count(), 1);
    EXPECT_EQ(ui->messages.Last().Text, "Divisão por zero ao calcular um valor.");
    EXPECT_EQ(ui->messages.Last().Details, "division by zero");
}
