// The rules every price release passes through: the discount-range decision, the reference
// price a release is measured against, and the payment-condition test of a table.
#pragma once

#include <RotinasBanco.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class TQuery;

enum class TResultadoFaixa {
    NaoAplicavel,       // no discount: the released price is not below the previous one
    DentroFaixa,        // one of the user's ranges holds the discount
    ForaPermitido,      // outside every range, but the user may release outside them
    ForaRecusado,       // outside every range, without the right
    SemFaixaPermitido,  // the user has no range, but may release outside them
    SemFaixaRecusado,   // no range and no right
};

// One range granted to the user: bounds inclusive; type "V" compares the discount value, any
// other type the discount percentage.
struct TFaixaLiberacao {
    double Minimo = 0;
    double Maximo = 0;
    QString Tipo;
};

struct TDecisaoFaixa {
    TResultadoFaixa Resultado = TResultadoFaixa::NaoAplicavel;
    QString Mensagem;   // the warning of a refusal, empty otherwise
    bool Recusada() const
    {
        return Resultado == TResultadoFaixa::ForaRecusado || Resultado == TResultadoFaixa::SemFaixaRecusado;
    }
    bool MarcaForaAlcada() const
    {
        return Resultado == TResultadoFaixa::ForaPermitido || Resultado == TResultadoFaixa::SemFaixaPermitido;
    }
};

// The decision itself, without screens: P the previous price, R the released price, the user's
// ranges by ascending minimum, and the reader of the right to release outside them (called at
// each decision that needs it, never before). A discount passes only inside one granted range.
TDecisaoFaixa DecideFaixaLiberacaoPreco(double P, double R, const std::vector<TFaixaLiberacao> &faixas,
                                        const std::function<bool()> &permiteForaFaixa);

// The shortest pt-BR form of a percentage: "7%", "15,5%".
QString TextoPercentual(double percentual);

// The statements of the check.
extern const QString SqlFaixasUsuario;
extern const QString SqlPermissaoUsuario;

// The user's ranges, ascending by minimum.
std::vector<TFaixaLiberacao> FaixasUsuario();
// The right, read through the given query (closed and reopened so a change counts at once).
bool PermiteForaFaixa(TQuery *Q_PermissaoUsuario);

// The check as the screens run it: reads the ranges (only when there is a discount), decides and
// shows the warning of a refusal.
TDecisaoFaixa VerificaFaixaLiberacaoPreco(double P, double R, TQuery *Q_PermissaoUsuario);

// The table's reference price for a product under a payment condition and a quantity.
struct TPrecoAnterior {
    double Preco = 0;
    double PrecoCusto = 0;
    QVariant VendaLiberada;
};
extern const QString SqlPrecoAnteriorLiberacao;
std::optional<TPrecoAnterior> BuscaPrecoAnteriorLiberacao(const QVariant &tabela, const QVariant &produto,
                                                          const QVariant &condicao, double unidade);

// Whether the condition belongs to the client's situation and fits the table (a "UN" table, a
// "CA" table that lists it, a "CO" table with item prices under it).
extern const QString SqlVerificaCondicaoTabela;
bool VerificaCondicaoTabela(const QVariant &cliente, const QVariant &tabela, const QVariant &condicao);

// Texts shared by the release screens.
namespace liberacao {
extern const QString MsgClienteInativo;
extern const QString MsgAgenteInativo;
extern const QString MsgCondicaoTabela;
// A number for a statement text: plain digits with a dot, "NULL" when missing.
QString NumeroSql(const QVariant &v);
// A value as a number; null or not a number gives 0 (the framework's).
inline constexpr auto &Numero = NumeroOuZero;
// The condition lookup: description ("Descrição") and code ("Código") of the conditions of the
// client's situation that fit the table; the client and the table are the parameters CLIENTE and
// TABELA, bound by the caller.
QString SqlPesquisaCondicoesCliente();
}   // namespace liberacao
