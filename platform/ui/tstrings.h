// A list of texts as the controls expose it (Items of a combo box or radio group, Lines of a
// memo): the owner control is told after each change and may refresh the list before reads.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;

    int Count() const;
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    void Put(int index, const QString &text);
    int Add(const QString &text);
    void Insert(int index, const QString &text);
    void Delete(int index);
    void Clear();
    int IndexOf(const QString &text) const;   // ignoring letter case, as the original
    // Lines separated by CR LF, each line followed by one.
    QString Text() const;
    void SetText(const QString &text);        // CR LF, LF or CR separate lines
    QString CommaText() const;
    void Assign(const QStringList &list);
    QStringList ToStringList() const;
    // name=value lines.
    QString Values(const QString &name) const;
    void SetValues(const QString &name, const QString &value);
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    std::function<void()> OnChange;        // after a change (not while updating)
    std::function<void()> BeforeRead;      // lets the owner refresh the list from its widget

    // For owners: replaces the list without telling OnChange.
    void SetSilently(const QStringList &list) { list_ = list; }

private:
    void Changed();
    void Sync() const;
    mutable QStringList list_;
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
};
