// The order line's "Liberar Preço": finds the release of the current item (or starts one) in the
// hidden release list the header editor owns, and opens the record editor on it.
#include "FaixaLiberacaoPreco.h"
#include "U_LiberacaoPreco.h"
#include "U_LiberacaoPrecoDetalhe.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

using liberacao::Numero;

namespace {

// The release of the item: same client, representative, table, company, product, day and planned
// quantity, made for this item or by hand; the item's own first.
const QString SqlLiberacaoItem = QStringLiteral(R"SQL(SELECT /*PRG#270*/ ID_LIBERACAO_PRECO
  FROM MIRVO_VEN.LIBERACAO_PRECO
 WHERE CODIGO_CLIENTE          = CAST(:CODIGO_CLIENTE AS numeric)
   AND CODIGO_REPRESENTANTE    = CAST(:CODIGO_REPRESENTANTE AS numeric)
   AND SEQUENCIAL_TABELA_PRECO = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)
   AND CODIGO_EMPRESA          = CAST(:CODIGO_EMPRESA AS numeric)
   AND SEQUENCIAL_PRODUTO      = CAST(:SEQUENCIAL_PRODUTO AS numeric)
   AND DATA_VENCIMENTO        >= CAST(:DATA_VENCIMENTO AS timestamp)
   AND DATA_VENCIMENTO         < CAST(:DATA_VENCIMENTO AS timestamp) + 1
   AND NVL(PESO_MINIMO_LIBERACAO, 0) = CAST(:PESO_MINIMO_LIBERACAO AS numeric)
   AND (SEQUENCIAL_ITEM_PEDIDO IS NULL OR SEQUENCIAL_ITEM_PEDIDO = CAST(:SEQUENCIAL_ITEM_PEDIDO AS numeric))
 ORDER BY SEQUENCIAL_ITEM_PEDIDO ASC)SQL");

// Looks for a release that fits the current order line, then drives the hidden list as a user
// would: choose the company, load, and press change or new. The order's values travel in
// editor->vLiberacaoTelaPedido, which is filled just for the duration of the call.
void LiberarPrecoVenda(TF_DigitacaoPedidoDetalhe &e)
{
    TQuery *itens = e.Dados().Itens();
    TDataSet *cab = e.Dados().Cabecalho();
    if (!itens || !itens->Active() || itens->IsEmpty() || !cab)
        return;
    auto c = [cab](const char *n) { return cab->FieldByName(QString::fromLatin1(n))->Value(); };
    auto i = [itens](const char *n) { return itens->FieldByName(QString::fromLatin1(n))->Value(); };
    // Checked before anything is searched or opened, so the refusal leaves the order and the list
    // untouched.
    if (Numero(c("RESTANTE_MIX_PRODUTO")) > 0) {
        MessageDlg(QStringLiteral("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for "
                                  "maior que zero"), mtError, mbOK);
        return;
    }
    // Both globals exist once EditorCriado has made the list, whose FormCreate in turn makes the
    // record editor.
    TF_LiberacaoPreco *lista = F_LiberacaoPreco;
    TF_LiberacaoPrecoDetalhe *editor = F_LiberacaoPrecoDetalhe;
    if (!lista || !editor)
        return;

    const QDate dia = c("DATA_EMISSAO").toDateTime().date();
    const QString tipo = c("TIPO_QTDE_NEGOCIADA").toString();
    // The planned quantity a new release of the item carries; the search asks for the same, so
    // that the release made here is found again whatever the negotiated-quantity type.
    const double pesoMinimo = tipo == QLatin1String("P")   ? Numero(c("QUANTIDADE_PREVISTA"))
                              : tipo == QLatin1String("I") ? Numero(i("QUANTIDADE_ITEM_FATOR"))
                                                           : 0.0;

    // The query is looked up by name before it is created, so later clicks in the same order
    // editor reuse it.
    auto *q = e.findChild<TQuery *>(QStringLiteral("Q_LiberacaoPreco"), Qt::FindDirectChildrenOnly);
    if (!q) {
        q = ConsultaDaTela(&e, QStringLiteral("Q_LiberacaoPreco"), SqlLiberacaoItem);
    }
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Numero(c("CODIGO_CLIENTE")));
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Numero(c("CODIGO_REPRESENTANTE")));
    q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(Numero(c("SEQUENCIAL_TABELA_PRECO")));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(c("CODIGO_EMPRESA")));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Numero(i("SEQUENCIAL_PRODUTO")));
    // The search covers one day from this moment. Keeping a time such as 14:30 would miss a
    // release stored at midnight of the same day, which is how MainTableAfterInsert dates new
    // ones.
    q->ParamByName(QStringLiteral("DATA_VENCIMENTO"))->SetValue(QDateTime(dia, QTime(0, 0)));
    q->ParamByName(QStringLiteral("PESO_MINIMO_LIBERACAO"))->SetValue(pesoMinimo);
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Numero(i("SEQUENCIAL_ITEM_PEDIDO")));
    q->Open();
    // Taken before Close, since the field can no longer be read afterwards.
    const QVariant encontrada = q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
    q->Close();

    // Must precede B_LocalizaClick, which loads the releases of whichever company the list has
    // current; Locate would otherwise search another company's rows.
    lista->EscolheEmpresa(c("CODIGO_EMPRESA"));
    // One fresh element, so nothing is left from an earlier call. The reference v below dies when
    // depois clears the vector.
    editor->vLiberacaoTelaPedido.assign(1, TLiberacaoTelaPedido{});
    TLiberacaoTelaPedido &v = editor->vLiberacaoTelaPedido.front();
    // Runs on success and on failure: empties the handed-over values, so a later opening from the
    // list does not take them for its own, and rereads the order's lines.
    auto depois = [&] {
        editor->vLiberacaoTelaPedido.clear();
        itens->Close();
        itens->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(c("SEQUENCIAL_PEDIDO"));
        itens->Open();
    };
    try {
        lista->B_LocalizaClick(lista->B_Localiza);
        // Locate can still miss a release the search found, because the list inner-joins client,
        // representative, table and product. The line then gets a new release.
        if (!encontrada.isNull() && lista->MainTable->Locate(QStringLiteral("ID_LIBERACAO_PRECO"), encontrada)) {
            // An existing release already has its keys, so just the line's price is handed over.
            v.PRECO_LIBERADO = Numero(i("VALOR_UNITARIO"));
            lista->B_NovoClick(lista->B_Altera);
        } else {
            // The editor receives entity codes here, whereas the search above used CODIGO_CLIENTE
            // and CODIGO_REPRESENTANTE; the two pairs are not interchangeable.
            v.CODIGO_CLIENTE = Numero(c("CODIGO_ENTIDADE_CLIENTE"));
            v.CODIGO_EMPRESA = Numero(c("CODIGO_EMPRESA"));
            v.CODIGO_REPRESENTANTE = Numero(c("CODIGO_ENTIDADE_REPRESENTANTE"));
            v.SEQUENCIAL_TABELA_PRECO = Numero(c("SEQUENCIAL_TABELA_PRECO"));
            v.NUMERO_TABELA = c("NUMERO_TABELA").isNull() ? QString() : cab->FieldByName(QStringLiteral("NUMERO_TABELA"))->AsString();
            v.CODIGO_PRODUTO = Numero(i("CODIGO_PRODUTO"));
            v.PRECO_LIBERADO = Numero(i("VALOR_UNITARIO"));
            v.DATA = dia;
            v.SEQUENCIAL_ITEM_PEDIDO = Numero(i("SEQUENCIAL_ITEM_PEDIDO"));
            v.PESO_MINIMO_LIBERACAO = pesoMinimo;
            v.SEQUENCIAL_CONDICAO_PAGAMENTO = Numero(c("SEQUENCIAL_CONDICAO_PAGAMENTO"));
            v.CODIGO_CONDICAO_PAGAMENTO = c("CODIGO_CONDICAO_PAGAMENTO").toString();
            // The button passed as Sender is what tells B_NovoClick which action to take.
            lista->B_NovoClick(lista->B_Novo);
        }
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

}   // namespace

namespace {

// The editor's price-release button, and the release list the editor owns while it lives.
class TParteLiberacaoPreco : public TParteEditorPedido {
public:
    using TParteEditorPedido::TParteEditorPedido;
    bool Atende(Acao acao) const override { return acao == Acao::LiberarPrecoVenda; }
    void Executa(Acao) override { LiberarPrecoVenda(Editor()); }
    // The constructor publishes the list in F_LiberacaoPreco, where LiberarPrecoVenda finds it.
    void EditorCriado() override { Editor().LiberacaoPreco = TComponent::Create<TF_LiberacaoPreco>(&Editor()); }
    void EditorDestruido() override
    {
        // Both pointers are cleared before Free, so code running during the destruction finds no
        // list instead of a half-destroyed one.
        TForm *lista = Editor().LiberacaoPreco;
        Editor().LiberacaoPreco = nullptr;
        F_LiberacaoPreco = nullptr;
        if (lista)
            lista->Free();
    }
};

}  // namespace

// Returns a factory, not a part: each order editor gets its own TParteLiberacaoPreco.
TTipoParteEditorPedido ParteLiberacaoPreco()
{
    return {QStringLiteral("liberacao"), [](TF_DigitacaoPedidoDetalhe &e) { return new TParteLiberacaoPreco(e); }};
}
