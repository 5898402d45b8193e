// A second clerk on the same database: a logon and a module database of its own, on which it
// runs the application's statements. It may hold its transaction open and commit it only once
// the first clerk's session waits for one of its locks, so that both act at the same moment.
#pragma once

#include "support/erp_test_db.h"

#include <RotinasBanco.h>
#include <db/db.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class OutroUsuario {
public:
    // primeiro: the first clerk's connection, whose waits are watched.
    OutroUsuario(erptest::TestDatabase &db, PGconn *primeiro, const std::string &usuario = "VENDEDOR")
        : conn_(db.connect(usuario)), vigia_(db.connectSuper()), pid_(std::to_string(PQbackendPID(primeiro)))
    {
        banco_.SetDatabaseName(QStringLiteral("Outro_Usuario"));
        banco_.AdoptHandle(conn_);
    }
    ~OutroUsuario()
    {
        Espera();
        banco_.Close();
    }
    OutroUsuario(const OutroUsuario &) = delete;
    OutroUsuario &operator=(const OutroUsuario &) = delete;

    void Comeca() { banco_.StartTransaction(); }
    // A statement of the application with its values, on this clerk's session. A block runs
    // without a COMMIT of its own, so that an open transaction stays open.
    void Executa(const QString &sql, ValoresConsulta valores = {})
    {
        TQuery q;
        q.SetDatabase(&banco_);
        q.SetSQLText(sql);
        for (const auto &[nome, valor] : valores)
            if (TParam *p = q.Params().FindParam(QString::fromLatin1(nome)))
                p->SetValue(valor);
        if (!TQuery::ParseSQL(sql).isBlock) {
            q.ExecSQL();
            return;
        }
        const QByteArray bloco = TQuery::InlineBlock(sql, q.Params(), conn_, true, nullptr);
        erptest::exec(conn_, bloco.toStdString());
    }
    void Sql(const std::string &sql) { erptest::exec(conn_, sql); }
    std::string Valor(const std::string &sql) { return erptest::scalar(conn_, sql); }

    // Commits the open transaction as soon as the first clerk's session waits for a lock (after
    // 20 s at the latest); Espera() joins, Esperou() tells whether the first clerk did wait.
    void ComitaQuandoEsperar()
    {
        thread_ = std::thread([this] {
            using namespace std::chrono_literals;
            try {
                for (int i = 0; i < 2000 && !esperou_; ++i) {
                    esperou_ = erptest::scalar(vigia_, "select count(*) from pg_locks where not granted and pid = " + pid_)
                               != "0";
                    if (!esperou_)
                        std::this_thread::sleep_for(10ms);
                }
            } catch (...) {
                // Commits all the same: the first clerk must not wait for ever.
            }
            PQclear(PQexec(conn_, "COMMIT"));
        });
    }
    void Espera()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool Esperou() const { return esperou_; }

private:
    PGconn *conn_;
    PGconn *vigia_;
    std::string pid_;
    TDatabase banco_;
    std::thread thread_;
    std::atomic<bool> esperou_{false};
};
