// The paramdesk library as the host loads it: the start procedure runs at load, DBSyncXE logs
// on with the host's text, SetEmpresa and the list entry work, LibExit releases everything.
#include "support/erp_test_db.h"

#include <ui/testing.h>

#include <dlfcn.h>

namespace {

class ModuloParamdesk : public erptest::DbTest {};

TEST_F(ModuloParamdesk, LoadsLogsOnOpensTheListAndShutsDown)
{
    ui::testing::EnsureQApplication();
    exec("insert into mirvo.empresas_permitidas values ('VENDEDOR', 2)");
    void *lib = dlopen(PARAMDESK_LIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbsync = reinterpret_cast<void (*)(void *, void *, const char *)>(dlsym(lib, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<void (*)(double)>(dlsym(lib, "SetEmpresa"));
    auto lista = reinterpret_cast<void (*)(void *, bool)>(dlsym(lib, "Ex_F_ParametrosVenda"));
    auto libExit = reinterpret_cast<int32_t (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbsync && setEmpresa && lista && libExit);

    const std::string texto = "SERVER NAME=" + db->serverName() + "\r\nUSER NAME=VENDEDOR\r\nPASSWORD=" +
                              erptest::settings().userPassword + "\r\nDEFAULT COMPANY=1\r\n";
    dbsync(nullptr, nullptr, texto.c_str());
    EXPECT_EQ(scalar("select count(*) from pg_stat_activity where usename = 'VENDEDOR'"
                     " and datname = current_database()"),
              "1")
        << "a logon of the module's own";
    setEmpresa(2);
    EXPECT_NO_THROW(lista(nullptr, false));
    EXPECT_ANY_THROW(dbsync(nullptr, nullptr, "SERVER NAME=host=127.0.0.1 port=1\r\nUSER NAME=X\r\nPASSWORD=Y\r\n"));
    EXPECT_EQ(libExit(), 0);
    dlclose(lib);
}

}   // namespace
