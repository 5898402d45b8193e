// Translation texts of the module's screens. One dispatcher per module holds the active language
// (1 Portuguese, 2 Spanish, 3 English); each screen has a translator with its numbered texts
// ("IDS_0", "IDS_1" ...) in the three languages and, optionally, property texts (captions) that
// it re-applies whenever the dispatcher switches language.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class TsiLang;

enum TsiLanguage { slPortuguese = 1, slSpanish = 2, slEnglish = 3 };

class TsiLangDispatcher {
public:
    TsiLangDispatcher();
    ~TsiLangDispatcher();
    TsiLangDispatcher(const TsiLangDispatcher &) = delete;
    TsiLangDispatcher &operator=(const TsiLangDispatcher &) = delete;

    // The module's dispatcher: the first one created (until it is destroyed), or the one set.
    static TsiLangDispatcher *Default();
    static void SetDefault(TsiLangDispatcher *dispatcher);

    int ActiveLanguage() const { return language_; }
    // Values outside 1..3 select Portuguese, the language every text exists in. Every
    // translator that follows this dispatcher re-applies its texts.
    void SetActiveLanguage(int language);
    int NumOfLanguages() const { return 3; }
    QStringList LangNames() const;

private:
    friend class TsiLang;
    int language_ = slPortuguese;
};

class TsiLang {
public:
    // Follows the given dispatcher, or the module's default dispatcher when none is given.
    explicit TsiLang(TsiLangDispatcher *dispatcher = nullptr);
    ~TsiLang();
    TsiLang(const TsiLang &) = delete;
    TsiLang &operator=(const TsiLang &) = delete;

    TsiLangDispatcher *Dispatcher() const;
    void SetDispatcher(TsiLangDispatcher *dispatcher);
    int ActiveLanguage() const;

    // A numbered text in the three languages. Empty Spanish or English texts fall back to
    // the Portuguese one.
    void AddText(const QString &id, const QString &portuguese, const QString &spanish,
                 const QString &english);
    bool HasText(const QString &id) const;
    // The text in the active language; the id itself when the text is unknown.
    QString GetTextOrDefault(const QString &id) const;
    QString GetText(const QString &id, int language) const;

    // A property text (a caption, a hint): apply runs now with the active language's text and
    // again after every language switch. Returns a handle for Unbind.
    int Bind(std::function<void(const QString &)> apply, const QString &portuguese,
             const QString &spanish, const QString &english);
    void Unbind(int handle);

    // Runs after the texts were re-applied for a new language.
    std::function<void()> OnChangeLanguage;

    // Re-applies every bound text (called by the dispatcher).
    void LanguageChanged();

private:
    struct Texts {
        QString t[3];
        QString in(int language) const;
    };
    struct Binding {
        int handle;
        std::function<void(const QString &)> apply;
        Texts texts;
    };
    friend class TsiLangDispatcher;
    TsiLangDispatcher *dispatcher_ = nullptr;
    std::map<QString, Texts> texts_;
    std::vector<Binding> bindings_;
    int nextHandle_ = 1;
};
