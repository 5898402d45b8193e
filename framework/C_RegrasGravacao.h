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

#include <functional>
#include <optional>
#include <vector>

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
