// Screens on a small table of the test's own, in the module's database "Data_Base" adopting the
// fixture's logon as ADMIN, with the screen layer's recorder and modal scripts.
#pragma once

#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <C_DetailGrid5.h>
#include <C_EntryGrid5.h>
#include <C_Global_Form5.h>
#include <core/core.h>
#include <db/db.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/testing.h>

#include <memory>

// A record editor over the clients' columns.
class TF_TesteDetalhe : public TF_DetailGrid5 {
public:
    // Builds the controls and binds each edit to its field name, but leaves DS without a data set;
    // that is attached in FormShow.
    explicit TF_TesteDetalhe(TComponent *AOwner) : TF_DetailGrid5(AOwner)
    {
        SetCaption(QStringLiteral("Cliente"));
        DS = new TDataSource(this);
        auto edit = [this](const QString &name, const QString &field, int top) {
            TDBEdit *e = Cria<TDBEdit>(this, this, name);
            e->SetDataSource(DS);
            e->SetDataField(field);
            e->SetBounds(10, top, 200, 22);
            return e;
        };
        EditCodigo = edit(QStringLiteral("EditCodigo"), QStringLiteral("CODIGO"), 40);
        EditNome = edit(QStringLiteral("EditNome"), QStringLiteral("NOME"), 70);
        EditValor = edit(QStringLiteral("EditValor"), QStringLiteral("VALOR"), 100);
        // Counts exits from the name field, so a test can tell whether focus really left it.
        EditNome->OnExit = [this](TObject *) { ++nomeExits; };
        DBGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
        DBGrid1->SetBounds(10, 130, 300, 100);
        B_Extra = CriaBotao(this, ToolBar1, QStringLiteral("B_Extra"), QStringLiteral("E&xtra"),
                            QString());
        FirstTabField = EditCodigo;
    }
    void FormShow(TObject *Sender) override
    {
        // The data source is connected before the base handler runs, so the base works with edits
        // and a grid that already have their data.
        DS->SetDataSet(MainTable);
        DBGrid1->SetDataSource(DS);
        ++shows;
        TF_DetailGrid5::FormShow(Sender);
    }
    TDataSource *DS;
    TDBEdit *EditCodigo;
    TDBEdit *EditNome;
    TDBEdit *EditValor;
    TDBGrid *DBGrid1;
    TSpeedButton *B_Extra;
    int shows = 0;
    int nomeExits = 0;
};

// A browse screen over the clients, below a limit given as a parameter.
class TF_TesteLista : public TF_EntryGrid5 {
public:
    explicit TF_TesteLista(TComponent *AOwner) : TF_EntryGrid5(AOwner)
    {
        SetCaption(QStringLiteral("Clientes"));
        // Both marker lines are SQL comments, so the query runs as it stands. The subquery closes
        // before them, which lets a condition put there use the columns of C without touching the
        // LIMITE filter inside.
        MainTable->SetSQL({QStringLiteral("SELECT * FROM (SELECT CODIGO, NOME, CIDADE, VALOR, DATA"),
                           QStringLiteral("FROM public.t_cliente WHERE CODIGO < :LIMITE) C"),
                           QStringLiteral("/* Clausula WHERE */"),
                           QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral("ORDER BY CODIGO")});
        MainTable->ParamByName(QStringLiteral("LIMITE"))->SetAsInteger(1000);
        // OLD_CODIGO is the key as it was read, so the row is still found when the code itself is
        // edited. CIDADE and DATA are selected but not written back.
        UPD_MainTable->SetModifySQL(
            {QStringLiteral("UPDATE public.t_cliente SET CODIGO = :CODIGO, NOME = :NOME, VALOR = :VALOR"),
             QStringLiteral("WHERE CODIGO = :OLD_CODIGO")});
        UPD_MainTable->SetInsertSQL(
            {QStringLiteral("INSERT INTO public.t_cliente (CODIGO, NOME, VALOR) VALUES (:CODIGO, :NOME, :VALOR)")});
        UPD_MainTable->SetDeleteSQL({QStringLiteral("DELETE FROM public.t_cliente WHERE CODIGO = :OLD_CODIGO")});
        DBGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
        DBGrid1->SetAlign(alClient);
        DBGrid1->SetDataSource(DS_MainTable);
        Grid = DBGrid1;
        DBGrid1->OnTitleClick = [this](TColumn *c) { CliqueTitulo(c); };
        B_Novo->OnClick = [this](TObject *) {
            // The editor works on this screen's own MainTable and is freed as soon as NovoRegistro
            // returns, so that call has to last until editing is over.
            auto *editor = TComponent::Create<TF_TesteDetalhe>(this);
            editor->NovoRegistro(MainTable);
            editor->Free();
        };
    }
    void B_AlteraClick(TObject *Sender) override
    {
        // The base handler runs first, then the editor opens on the current table.
        TF_EntryGrid5::B_AlteraClick(Sender);
        auto *editor = TComponent::Create<TF_TesteDetalhe>(this);
        editor->AlteraRegistro(MainTable);
        editor->Free();
    }
    TDBGrid *DBGrid1;
};

class ScreensTest : public erptest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Format settings are global to the process, so they are reset here and again in TearDown
        // to keep one test's changes from reaching the next.
        ResetFormatSettings();
        // The constraints give tests ways to fail a save: a duplicate code, a null name or a
        // negative value. Client 4 cannot be deleted while the title refers to it. The dates of
        // clients 2 and 3 lie on either side of a month's end, and client 5 has a quote in its
        // name and nulls elsewhere.
        superExec("create table public.t_cliente (codigo numeric(10) primary key,"
                  " nome varchar(40) not null, cidade varchar(40),"
                  " valor numeric(12,2) check (valor >= 0), data timestamp(0));"
                  " grant all on public.t_cliente to public;"
                  " create table public.t_titulo (id integer primary key,"
                  " cliente numeric(10) references public.t_cliente);"
                  " grant all on public.t_titulo to public;"
                  " insert into public.t_cliente values"
                  " (1, 'PICANHA BOVINA', 'SAO PAULO', 59.9, '2024-01-05 10:30:00'),"
                  " (2, 'MAMINHA', 'CAMPINAS', 42.5, '2024-01-31 23:00:00'),"
                  " (3, 'MAMINHA ESPECIAL', 'SAO PAULO', 48, '2024-02-01 00:00:00'),"
                  " (4, 'ALCATRA', 'SANTOS', 39.9, '2023-12-31 00:00:00'),"
                  " (5, 'O''BRIEN', null, null, null);"
                  " insert into public.t_titulo values (1, 4)");
        ui = std::make_unique<ui::testing::Environment>();
        // The screens share the fixture's own connection, so rows read through conn may include
        // changes that are not yet committed.
        database = erptest::adoptDataBase(conn);
    }
    void TearDown() override
    {
        ui.reset();   // frees the screens before their database
        database.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    // The other session's view of the table (what was committed).
    std::string committed(const std::string &sql)
    {
        // Opened on first use and kept for the test. As a separate session it cannot see the
        // screens' uncommitted changes.
        if (!other)
            other = db->connect("VENDEDOR");
        return erptest::scalar(other, sql);
    }
    // Texts of the messages recorded so far, for comparing a whole sequence at once.
    QStringList messageTexts() const { return ui->messages.Texts(); }

    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    PGconn *other = nullptr;
};
