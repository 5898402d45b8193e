/*
 * Sets up the database component, the language dispatcher and the grid's translated texts that the
 * application shares. The constructor creates them and hooks up two handlers but opens no
 * connection: DataModuleCreate later loads the translation file found beside the executable, and
 * Database1AfterConnect prepares the server session once a connection exists. Grid code reaches
 * the translations through GridLocalizer, which may return null, and TcxLocalizer::Text falls back
 * to the built-in text wherever no translation is loaded.
 */
#include "U_DataModule_Library.h"

#include "RotinasBanco.h"

#include <core/formatting.h>
#include <db/query.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library *DataModule_Library = nullptr;

namespace {
TcxLocalizer *g_localizer = nullptr;
}

// ---- grid pack localizer -------------------------------------------------------------------

TcxLocalizer::TcxLocalizer(TComponent *AOwner) : TComponent(AOwner)
{
    // The first instance wins. The destroy hook compares before clearing, so the end of a later
    // instance leaves the registered one in place; once the first is gone, an instance that
    // already exists does not take over.
    if (!g_localizer)
        g_localizer = this;
    AddDestroyHook([this] {
        if (g_localizer == this)
            g_localizer = nullptr;
    });
}

void TcxLocalizer::SetActive(bool active)
{
    // Clearing first means that both early returns leave the localizer inactive and empty, and
    // that a repeated call reloads instead of mixing two languages.
    texts_.clear();
    active_ = false;
    if (!active)
        return;
    // The file holds one section per language ("[Portuguese (Brazil)]" ...), each with
    // RESOURCE=text lines; Locale picks the section by its position.
    const TIniTexto ini = TIniTexto::DoArquivo(fileName_);
    const QStringList languages = ini.Secoes();
    // locale_ counts from 1: with two sections, 1 and 2 are accepted, while 0 and 3 leave the
    // built-in texts in use.
    if (locale_ < 1 || locale_ > languages.size())
        return;
    const QString section = languages[locale_ - 1];
    // Keys are stored in upper case because Text looks them up that way.
    for (const QString &key : ini.Chaves(section))
        texts_.emplace(key.toUpper(), ini.LeTexto(section, key));
    active_ = true;
}

QString TcxLocalizer::Text(const QString &resource, const QString &builtIn) const
{
    if (!active_)
        return builtIn;
    auto it = texts_.find(resource.toUpper());
    // An empty translation counts as missing, so a caption is not blanked by an unfilled entry.
    return it == texts_.end() || it->second.isEmpty() ? builtIn : it->second;
}

TcxLocalizer *GridLocalizer()
{
    return g_localizer;
}

// ---- data module ---------------------------------------------------------------------------

const QString TDataModule_Library::TranslationFileName = QStringLiteral("traducaodevexpress.ini");

QStringList TDataModule_Library::DesignTimeParams()
{
    QStringList params{
        QStringLiteral("NET PROTOCOL=TNS"),           QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),          QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),       QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("ENABLE BCD=FALSE"),           QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),         QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
    // The development database is a setting of the developer's environment, never built in.
    const QList<QPair<const char *, QString>> dev{
        {"ERP_SERVER", QStringLiteral("SERVER NAME")},
        {"ERP_USER", QStringLiteral("USER NAME")},
        {"ERP_PASSWORD", QStringLiteral("PASSWORD")},
    };
    // An unset or empty variable adds no entry, so the list then lacks that parameter altogether.
    for (const auto &[variable, name] : dev) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            params << name + QLatin1Char('=') + value;
    }
    return params;
}

TDataModule_Library::TDataModule_Library(TComponent *AOwner) : TDataModule(AOwner)
{
    SetName(QStringLiteral("DataModule_Library"));
    // Created without an owner, so the destructor deletes it; cxLocalizer below is owned by this
    // module instead.
    Database1 = new TDatabase();
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->SetDatabaseName(NomeBancoDados);
    Database1->SetParams(DesignTimeParams());
    Database1->AfterConnect = [this](TDatabase *db) { Database1AfterConnect(db); };

    dispatcher_ = std::make_unique<TsiLangDispatcher>();
    // A plain alias: dispatcher_ owns the object.
    siLangDispatcher_Main = dispatcher_.get();
    TsiLangDispatcher::SetDefault(siLangDispatcher_Main);
    siLangDispatcher_Main->SetActiveLanguage(slPortuguese);

    cxLocalizer = new TcxLocalizer(this);
    cxLocalizer->SetName(QStringLiteral("cxLocalizer"));

    OnCreate = Handler(&TDataModule_Library::DataModuleCreate);
}

TDataModule_Library::~TDataModule_Library()
{
    // Closing a database that adopted the host's connection leaves that connection open.
    delete Database1;
    Database1 = nullptr;
    // dispatcher_ is freed only after this body ends, so the default must be withdrawn here or it
    // would point to a destroyed object. A default set by someone else is left alone.
    if (TsiLangDispatcher::Default() == siLangDispatcher_Main)
        TsiLangDispatcher::SetDefault(nullptr);
    siLangDispatcher_Main = nullptr;
}

void TDataModule_Library::DataModuleCreate(TObject *)
{
    // A missing file is no error: the localizer stays inactive.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(TranslationFileName);
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->SetFileName(path);
    cxLocalizer->SetLocale(1);
    // Must come last, since it reads the file with the name and locale set just before.
    cxLocalizer->SetActive(true);
}

// One query object runs the steps in turn. The role comes first because the two calls after it
// depend on its grants.
void TDataModule_Library::Database1AfterConnect(TDatabase *Database)
{
    // The three steps of a session of our own; an adopted host session has had them already.
    TQuery q;
    q.SetDatabase(Database);
    // The role carries the grants; on this server it needs no password.
    q.SetSQL({QStringLiteral("SET ROLE MIRVO_USER")});
    q.ExecSQL();
    q.SetSQL({QStringLiteral("BEGIN PERFORM MIRVO.SET_NLS_PARAMETERS(); END;")});
    q.ExecSQL();
    q.SetSQL({QStringLiteral("BEGIN PERFORM MIRVO.PKG_MIRVO__SET_EMPRESA(:empresa); END;")});
    // The company comes from the connection parameters, where DesignTimeParams puts it; a text
    // that is not a number gives 1.
    q.ParamByName(QStringLiteral("empresa"))
        ->SetAsFloat(StrToFloatDef(Database->ParamValue(QStringLiteral("DEFAULT COMPANY")), 1));
    q.ExecSQL();
}
