// Save checks as an ordered list of named rules.
//
// A rule is a function that returns nothing (the row passes; it may fill derived columns on the
// way) or a refusal: the message, its kind, and where the user goes to fix it. ExecutaRegras
// runs the rules in their order; the first refusal is shown, the focus moves and the save is
// aborted silently (EAbort). A question answered "Yes" lets the next rule run. Columns that
// earlier rules filled stay in the row.
//
// A rule is named after what it checks ("ClienteBloqueadoNoCadastro"), so a test can run one
// rule (VerificaRegra) or the whole list and compare the refusal.
//
//     using namespace regras;
//     TListaRegras lista{
//         {"SerieDentroDaFaixa", [&] { return serie < 920 ? Erro("Série fora da faixa") : Passa(); }},
//         {"DataInformada", [&] { return data.isNull() ? Aviso("Informe a data", focaData) : Passa(); }},
//     };
//     ExecutaRegras(lista);
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class TDataSet;
class TField;
class TWinControl;

enum class TTipoRecusa {
    Aviso,        // warning, OK
    Erro,         // error, OK
    Informacao,   // information, OK
    Pergunta,     // confirmation, Yes/No: "No" refuses
    Mensagem,     // plain message, OK, no icon
    Silenciosa,   // no message: only the focus moves
};

struct TRecusa {
    TTipoRecusa Tipo = TTipoRecusa::Silenciosa;
    QString Mensagem;
    // Empty: the typed dialog with its standard caption. Set: a message box with this caption
    // (the few checks whose messages carry their own title).
    QString Titulo;
    // Takes the user to the control to fix (page and focus); runs after the message.
    std::function<void()> Foco;
};

using TResultadoRegra = std::optional<TRecusa>;

struct TRegra {
    QString Nome;
    std::function<TResultadoRegra()> Verifica;
};
using TListaRegras = std::vector<TRegra>;

// Building refusals inside a rule (`using namespace regras;` in a file of rules).
namespace regras {
inline TResultadoRegra Passa() { return std::nullopt; }
TRecusa Aviso(const QString &mensagem, std::function<void()> foco = {});
TRecusa Erro(const QString &mensagem, std::function<void()> foco = {});
TRecusa Informacao(const QString &mensagem, std::function<void()> foco = {});
TRecusa Pergunta(const QString &mensagem, std::function<void()> foco = {});
TRecusa Mensagem(const QString &mensagem, std::function<void()> foco = {});
TRecusa Silenciosa(std::function<void()> foco = {});
// The same refusal shown as a message box with its own caption.
TRecusa ComTitulo(TRecusa recusa, const QString &titulo);
}   // namespace regras

// Shows the refusal and moves the focus. True when the save goes on (a question answered
// "Yes"); the focus then stays where it is.
bool MostraRecusa(const TRecusa &recusa);

// Runs the rules in order; the first refusal is shown and the save aborted (EAbort).
void ExecutaRegras(const TListaRegras &regras);

// Runs one rule by name and returns its refusal without showing it. Throws Exception when the
// list has no rule of that name.
TResultadoRegra VerificaRegra(const TListaRegras &regras, const QString &nome);
// The names in order.
QStringList NomesRegras(const TListaRegras &regras);

// What the rules of a save read and write of the row they check. A rule context of a screen
// derives from it and names its rules as methods; the list binds each name to one of them.
class TContextoRegras {
public:
    explicit TContextoRegras(TDataSet *linha) : linha_(linha) {}
    virtual ~TContextoRegras() = default;

    TDataSet *Linha() const { return linha_; }
    // The field; a name the row does not have raises the dataset's error.
    TField *Campo(const QString &nome) const;
    bool Existe(const QString &nome) const;
    // A field the row does not have reads null, 0 or "".
    QVariant V(const QString &nome) const;
    // A null or non-numeric value reads 0.
    double N(const QString &nome) const;
    QString S(const QString &nome) const;
    bool Vazio(const QString &nome) const { return S(nome).trimmed().isEmpty(); }
    void Poe(const QString &nome, const QVariant &valor) const;
    // The row is being inserted.
    bool Novo() const;
    // The value read from the database, and whether the row now holds another.
    QVariant Guardado(const QString &nome) const;
    bool Mudou(const QString &nome) const;

    // Takes the user to the control, when it can take the focus (for a refusal's Foco).
    static std::function<void()> Foco(TWinControl *controle);

private:
    TDataSet *linha_;
};
