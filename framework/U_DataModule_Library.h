// The module's data module: the database "Data_Base" on which every query of the module runs
// (it adopts the host's session in DBSync), the translation dispatcher that selects the interface
// language of every translated screen, and the grid pack's localizer.
#pragma once

#include <db/database.h>
#include <i18n/silang.h>
#include <ui/forms.h>

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// Texts of the grid pack (menus, dialogs, filter words) read from a translation file in the
// host's folder. Inactive: every text is the built-in one.
class TcxLocalizer : public TComponent {
public:
    explicit TcxLocalizer(TComponent *AOwner);

    QString FileName() const { return fileName_; }
    void SetFileName(const QString &fileName) { fileName_ = fileName; }
    // Language number: the n-th language (section) of the file, from 1.
    int Locale() const { return locale_; }
    void SetLocale(int locale) { locale_ = locale; }
    bool Active() const { return active_; }
    // Activating reads the file; a file that cannot be read leaves the built-in texts.
    void SetActive(bool active);
    // The text of the resource in the selected language, or the built-in text.
    QString Text(const QString &resource, const QString &builtIn) const;

private:
    QString fileName_;
    int locale_ = 0;
    bool active_ = false;
    std::map<QString, QString> texts_;   // resource names in upper case
};

// The module's localizer (nullptr while no data module exists).
TcxLocalizer *GridLocalizer();

class TDataModule_Library : public TDataModule {
public:
    explicit TDataModule_Library(TComponent *AOwner);
    ~TDataModule_Library() override;

    TDatabase *Database1;
    TsiLangDispatcher *siLangDispatcher_Main;
    TcxLocalizer *cxLocalizer;

    virtual void DataModuleCreate(TObject *Sender);
    virtual void Database1AfterConnect(TDatabase *Database);

    // Parameters of a database before the host's replace them (DBSync).
    static QStringList DesignTimeParams();
    // Name of the grid pack's translation file, looked for in the host program's folder.
    static const QString TranslationFileName;   // "traducaodevexpress.ini"

private:
    std::unique_ptr<TsiLangDispatcher> dispatcher_;
};

extern TDataModule_Library *DataModule_Library;
