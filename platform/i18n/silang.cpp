/*
 * Keeps screen texts in step with the active language of a dispatcher. Every translator registers
 * itself in one list on construction and leaves it on destruction. Changing the language walks
 * that list and has each follower re-apply its bound texts, then run its handler. A translator
 * without a dispatcher of its own looks up the default one each time, so it may be created before
 * any dispatcher exists.
 */
#include "silang.h"

#include <algorithm>

namespace {

// Module-wide state: each module links its own copy of this library.
TsiLangDispatcher *g_default = nullptr;
std::vector<TsiLang *> &translators()
{
    // Built on first use, so a translator constructed during static initialisation finds the list
    // ready.
    static std::vector<TsiLang *> list;
    return list;
}

}  // namespace

TsiLangDispatcher::TsiLangDispatcher()
{
    if (!g_default)
        g_default = this;
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    // Translators tied to this dispatcher fall back to the default one instead of keeping a
    // dangling pointer.
    for (TsiLang *t : translators())
        if (t->dispatcher_ == this)
            t->dispatcher_ = nullptr;
    // No other living dispatcher takes over; the default stays empty until one is constructed or
    // SetDefault() is called.
    if (g_default == this)
        g_default = nullptr;
}

TsiLangDispatcher *TsiLangDispatcher::Default()
{
    return g_default;
}

void TsiLangDispatcher::SetDefault(TsiLangDispatcher *dispatcher)
{
    g_default = dispatcher;
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < slPortuguese || language > slEnglish)
        language = slPortuguese;
    // Stored before the loop, so a translator created by a handler already binds its texts in the
    // new language.
    language_ = language;
    // A copy: a translator's handler may create or destroy translators.
    const std::vector<TsiLang *> list = translators();
    for (TsiLang *t : list) {
        const auto &now = translators();
        // An earlier handler may have destroyed this translator, so its pointer is looked up in
        // the live list before it is used.
        if (std::find(now.begin(), now.end(), t) == now.end())
            continue;
        // Comparing through Dispatcher() also reaches translators that follow this one merely as
        // the default.
        if (t->Dispatcher() == this)
            t->LanguageChanged();
    }
}

QStringList TsiLangDispatcher::LangNames() const
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

QString TsiLang::Texts::in(int language) const
{
    if (language < slPortuguese || language > slEnglish)
        language = slPortuguese;
    // Languages count from 1 and the array from 0: English (3) reads t[2], and t[0] is the
    // Portuguese fallback.
    const QString &s = t[language - 1];
    return s.isEmpty() ? t[0] : s;
}

TsiLang::TsiLang(TsiLangDispatcher *dispatcher) : dispatcher_(dispatcher)
{
    translators().push_back(this);
}

TsiLang::~TsiLang()
{
    auto &list = translators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TsiLangDispatcher *TsiLang::Dispatcher() const
{
    return dispatcher_ ? dispatcher_ : TsiLangDispatcher::Default();
}

void TsiLang::SetDispatcher(TsiLangDispatcher *dispatcher)
{
    // Null is allowed and returns the translator to the default dispatcher.
    dispatcher_ = dispatcher;
    LanguageChanged();
}

int TsiLang::ActiveLanguage() const
{
    TsiLangDispatcher *d = Dispatcher();
    // With no dispatcher at all, texts come out in Portuguese.
    return d ? d->ActiveLanguage() : int(slPortuguese);
}

void TsiLang::AddText(const QString &id, const QString &portuguese, const QString &spanish,
                      const QString &english)
{
    // Adding an id again replaces its three texts.
    texts_[id] = Texts{{portuguese, spanish, english}};
}

bool TsiLang::HasText(const QString &id) const
{
    return texts_.count(id) != 0;
}

QString TsiLang::GetTextOrDefault(const QString &id) const
{
    return GetText(id, ActiveLanguage());
}

QString TsiLang::GetText(const QString &id, int language) const
{
    auto it = texts_.find(id);
    if (it == texts_.end())
        return id;
    return it->second.in(language);
}

int TsiLang::Bind(std::function<void(const QString &)> apply, const QString &portuguese,
                  const QString &spanish, const QString &english)
{
    // Handles count up from 1 and are not reused after Unbind(), so an old handle cannot remove a
    // newer binding.
    Binding b{nextHandle_++, std::move(apply), Texts{{portuguese, spanish, english}}};
    if (b.apply)
        b.apply(b.texts.in(ActiveLanguage()));
    bindings_.push_back(std::move(b));
    return bindings_.back().handle;
}

void TsiLang::Unbind(int handle)
{
    // An unknown handle matches nothing and leaves the bindings as they were.
    bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                   [handle](const Binding &b) { return b.handle == handle; }),
                    bindings_.end());
}

void TsiLang::LanguageChanged()
{
    const int language = ActiveLanguage();
    // The loop walks bindings_ itself, so an apply function must not call Bind() or Unbind() on
    // this translator.
    for (const Binding &b : bindings_)
        if (b.apply)
            b.apply(b.texts.in(language));
    if (OnChangeLanguage)
        OnChangeLanguage();
}
