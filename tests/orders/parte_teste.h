// A part of the order editor whose answers the test sets: what the editor asks of its parts is
// seen without the real order lines. Unset answers leave the editor as without parts.
#pragma once

#include <C_PartesEditorPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>

#include <functional>

struct RespostasParteTeste {
    std::function<void(TF_DigitacaoPedidoDetalhe &)> AdicionaItem;
    std::function<void(TF_DigitacaoPedidoDetalhe &)> HabilitaQtdeNegociadaMixProduto;
    std::function<void(const QString &origem, const QVariant &cliente)> SolicitaAlteracaoLimiteCredito;
};

inline RespostasParteTeste &ParteTeste()
{
    static RespostasParteTeste respostas;
    return respostas;
}

class TParteTeste : public TParteEditorPedido {
public:
    using TParteEditorPedido::TParteEditorPedido;
    bool Atende(Acao acao) const override { return acao == Acao::AdicionaItem && bool(ParteTeste().AdicionaItem); }
    void Executa(Acao) override { ParteTeste().AdicionaItem(Editor()); }
    void HabilitaQtdeNegociadaMixProduto() override
    {
        if (ParteTeste().HabilitaQtdeNegociadaMixProduto)
            ParteTeste().HabilitaQtdeNegociadaMixProduto(Editor());
    }
    bool SolicitaAlteracaoLimiteCredito(const QString &origem, const QVariant &cliente) override
    {
        if (!ParteTeste().SolicitaAlteracaoLimiteCredito)
            return false;
        ParteTeste().SolicitaAlteracaoLimiteCredito(origem, cliente);
        return true;
    }
};

// Every editor made from now on gets the test's part, answering nothing yet.
inline void UsaParteTeste()
{
    ParteTeste() = {};
    DefinePartesEditorPedido({{QStringLiteral("teste"), [](TF_DigitacaoPedidoDetalhe &e) { return new TParteTeste(e); }}});
}

inline void SoltaParteTeste()
{
    ParteTeste() = {};
    DefinePartesEditorPedido({});
}
