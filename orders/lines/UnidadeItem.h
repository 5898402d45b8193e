// The unit of an order line: the database holds 'U' (units) and 'P' (weight); the item dataset
// shows "UN" and "KG" after opening. One type reads both spellings.
#pragma once

#include <QString>

class TUnidadeItem {
public:
    static TUnidadeItem De(const QString &texto)
    {
        const QString t = texto.trimmed().toUpper();
        return TUnidadeItem(t == QLatin1String("U") || t == QLatin1String("UN"));
    }
    bool Unidade() const { return unidade_; }
    bool Peso() const { return !unidade_; }
    QString Armazenado() const { return unidade_ ? QStringLiteral("U") : QStringLiteral("P"); }
    QString Exibido() const { return unidade_ ? QStringLiteral("UN") : QStringLiteral("KG"); }
    QString Descricao() const { return unidade_ ? QStringLiteral("UNIDADE") : QStringLiteral("QUILOS"); }

private:
    explicit TUnidadeItem(bool unidade) : unidade_(unidade) {}
    bool unidade_;
};
