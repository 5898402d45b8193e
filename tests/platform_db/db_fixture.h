// A TDatabase "Data_Base" adopting the fixture's logon, and a table to work on.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <core/core.h>
#include <db/db.h>

#include <memory>

class DbLayerTest : public erptest::DataBaseTest {
public:
    // PostgreSQL refuses to drop a role that still owns objects or holds grants, so those go
    // first. The quotes keep the name's case.
    void dropRole(const std::string &role)
    {
        superExec("drop owned by \"" + role + "\"; drop role \"" + role + "\"");
    }

protected:
    void SetUp() override
    {
        DataBaseTest::SetUp();
        // The rows cover the usual edge cases: a full one, one at midnight, and one with nothing
        // but key and name. The grant lets the application's own logon change the table that the
        // superuser creates.
        superExec("create table public.t_item (id numeric(10) primary key, nome varchar(40),"
                  " valor numeric(12,2), data timestamp(0), ativo boolean, foto bytea, obs text);"
                  " grant all on public.t_item to public;"
                  " insert into public.t_item values"
                  " (1, 'Picanha', 59.9, '2024-03-07 10:30:00', true, null, null),"
                  " (2, 'Alcatra', 42.5, '2024-03-08 00:00:00', false, null, 'x'),"
                  " (3, 'Maminha', null, null, null, null, null)");
    }

    // A cached-updates query over t_item with an update object writing it back by key.
    struct Cached {
        // The query gets the update object as a raw pointer. Holding both by unique_ptr keeps
        // their addresses the same when the struct is returned or moved.
        std::unique_ptr<TQuery> q;
        std::unique_ptr<TUpdateSQL> upd;
    };
    Cached cachedItems()
    {
        Cached c;
        c.q = query("select id, nome, valor from t_item order by id");
        c.upd = std::make_unique<TUpdateSQL>();
        // OLD_ID is the key as it was read and ID the current one, so the row is still found when
        // the key itself was edited.
        c.upd->SetModifySQL({"update t_item set id = :ID, nome = :NOME, valor = :VALOR",
                             "where id = :OLD_ID"});
        c.upd->SetInsertSQL({"insert into t_item (id, nome, valor) values (:ID, :NOME, :VALOR)"});
        c.upd->SetDeleteSQL({"delete from t_item where id = :OLD_ID"});
        c.q->SetCachedUpdates(true);
        c.q->SetUpdateObject(c.upd.get());
        return c;
    }
    std::string s(const char *sql) { return scalar(sql); }
};
