// Pricing of the lines: the price function, the price checks of a line's save, the maximum
// price with the order's approval, and the minimum prices the items grid shows.
#include "ItensPedido.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <core/textformat.h>
#include <ui/dialogs.h>

#include <QDateTime>

namespace {

// Prices are doubles, so they are compared only after reduction to four decimals, the precision
// the line stores. R4 alone lets 9.99996 count as 10.0000; T4 first cuts it to 9.9999, which then
// fails a floor of 10.
double R4(double v) { return TF_DigitacaoPedidoDetalhe::Arredonda(4, v); }
double T4(double v) { return TF_DigitacaoPedidoDetalhe::TruncaDecimais(4, v); }

// Does not return: the message is shown first, focus moves once the dialog is closed, and EAbort
// then ends the save. Code after a call can rely on the check having passed. An empty foco is
// accepted and moves nothing.
[[noreturn]] void Recusa(const QString &texto, const std::function<void()> &foco)
{
    MessageDlg(texto, mtWarning, mbOK);
    if (foco)
        foco();
    throw EAbort();
}

// Callers pass the same rounded value they compared, so the price in the message is one that will
// be accepted when typed.
QString Minimo(double valor) { return Format(QStringLiteral("Valor unitário não pode ser menor que %.4F !"), valor); }

}   // namespace

// Runs the price function for one line and leaves the result in Preco, which
// ChecagensPrecoGravacao and the VendaLiberada rule read afterwards. It must therefore run again
// before those checks whenever the table, product or quantity changes. Numeric columns that come
// back null are stored as 0, which the checks read as "no such price".
void TItensPedido::ConsultaPrecoTabela(double tabela, double produto, double empresa, double cliente, double condicao,
                                       double linha, double regiao, double representante, double especie, double secao,
                                       double peso, double quantidadePrevista, double item, double campanha,
                                       const QVariant &data)
{
    TQuery *q = Q_PPL_TABELA_PRECO;
    q->Close();
    auto p = [q](const char *nome, const QVariant &v) { q->ParamByName(QString::fromLatin1(nome))->SetValue(v); };
    p("SEQ_TABELA_PRECO", tabela);
    p("SEQ_PRODUTO", produto);
    p("CODIGO_EMPRESA", empresa);
    p("CODIGO_CLIENTE", cliente);
    p("SEQ_CONDICAO_PAGAMENTO", condicao);
    p("SEQUENCIAL_LINHA", linha);
    p("SEQUENCIAL_REGIAO_VENDA", regiao);
    p("CODIGO_REPRESENTANTE", representante);
    p("SEQ_ESPECIE_COBRANCA", especie);
    p("ID_SECAO_COMERCIAL", secao);
    p("PESO", peso);
    p("QUANTIDADE_PREVISTA", quantidadePrevista);
    p("SEQUENCIAL_ITEM_PEDIDO", item);
    p("ID_CAMPANHA_FIFO", campanha);
    // A null date is bound as null; converting it first would bind an invalid date-time instead.
    p("DATA", data.isNull() ? QVariant() : QVariant(data.toDateTime()));
    q->Open();
    auto f = [q](const char *nome) { return NumeroOuZero(q->FieldByName(QString::fromLatin1(nome))->Value()); };
    // Reset before the empty test, so a product the function returns no row for cannot inherit the
    // prices of the line checked before it.
    Preco = TPrecoTabela{};
    if (q->IsEmpty())
        return;
    Preco.VendaLiberada = f("VENDA_LIBERADA");
    Preco.PrecoTabela = f("PRECO_TABELA");
    Preco.PrecoMinimo = f("PRECO_MINIMO");
    Preco.PrecoMinimoTabela = f("PRECO_MINIMO_TABELA");
    Preco.PrecoMaximo = f("PRECO_MAXIMO");
    Preco.PrecoLiberado = f("PRECO_LIBERADO");
    Preco.PrecoAcordo = f("PRECO_ACORDO");
    Preco.PrecoPromocao = f("PRECO_PROMOCAO");
    Preco.PrecoFifo = f("PRECO_FIFO");
    Preco.TabelaPrecoBase = f("TABELA_PRECO_BASE");
    Preco.NumeroTabelaBase = f("NUMERO_TABELA_BASE");
    Preco.PrecoBase = f("PRECO_BASE");
    Preco.PesoMinimoNegociado = f("PESO_MINIMO_NEGOCIADO");
    // Kept as a variant, unlike the numbers above, because null has its own meaning:
    // ChecagensPrecoGravacao takes it as a product missing from the base table.
    Preco.SequencialProdutoBase = q->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_BASE"))->Value();
}

// Checks the typed price against Preco, so ConsultaPrecoTabela must have run for this line. After
// the FIFO floor at most one of three branches applies: sales below the table allowed, a condition
// with CONDICAO_DESCONTO_ACRESCER 1, or table validation. A refusal leaves by EAbort, not by the
// result. The result is the campaign floor, 0 for a line without a campaign, and the
// ValorUnitarioFinal rule uses it later.
double TItensPedido::ChecagensPrecoGravacao(double tabela)
{
    TF_DigitacaoPedidoDetalheProduto *ed = ItemEditor;
    auto foca = [ed] {
        if (ed && ed->Visible())
            ed->FocaEditAposMensagem();
    };
    // CanFocus is tested too, since setting focus on a disabled or hidden control raises an error
    // that would replace the refusal.
    auto focaPreco = [ed] {
        if (ed && ed->Visible() && ed->DBEdit3->CanFocus())
            ed->DBEdit3->SetFocus();
    };
    const double vu = NumeroOuZero(Item("VALOR_UNITARIO")->Value());
    // A campaign line answers only to the FIFO floor: each later minimum is skipped for it through
    // this flag.
    const bool semFifo = NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()) == 0;

    // FIFO floor: the campaign's price; the line must be typed again.
    double fifo = 0;
    if (NumeroOuZero(Item("CODIGO_PRODUTO")->Value()) > 0 && !semFifo) {
        fifo = Preco.PrecoFifo;
        // Both sides are rounded, so with a floor of 12.5 a price of 12.49996 passes here and
        // 12.49 is refused. A floor of 0 means the campaign gave no price.
        if (fifo > 0 && R4(fifo) > R4(vu)) {
            MessageDlg(Format(QStringLiteral("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo "
                                             "(R$ %.4F ) !"),
                              fifo),
                       mtWarning, mbOK);
            Item("QUANTIDADE")->Clear();
            Item("VALOR_UNITARIO")->Clear();
            foca();
            throw EAbort();
        }
    }

    TQuery *par = E.Lista() ? E.Lista()->Q_Parametros : nullptr;
    // FindField gives null for a missing column, so a database without this parameter behaves as
    // if it were off.
    TField *abaixo = par && par->Active() ? par->FindField(QStringLiteral("ITEM_PEDIDO_ABAIXO_TABELA")) : nullptr;
    // With the parameter on, neither a minimum nor a maximum is tested below; only the FIFO floor
    // above has been applied.
    if (abaixo && NumeroOuZero(abaixo->Value()) != 0) {
        Item("VALOR_UNITARIO_TABELA")->SetValue(Preco.PrecoMinimoTabela);
    } else if (Cab("CONDICAO_DESCONTO_ACRESCER")->AsInteger() == 1) {
        // Cut rather than rounded up, because ValorUnitarioFinal later stores the price truncated
        // to four decimals: 9.99996 is compared as 9.9999, the value that will be saved.
        const double v = R4(T4(vu));
        // A released price replaces the agreed one as the floor, even when lower: released 9.50,
        // agreed 10.00 and typed 9.60 passes.
        if (Preco.PrecoLiberado > 0) {
            Item("PESO_MINIMO_NEGOCIADO")->SetValue(Preco.PesoMinimoNegociado);
            if (R4(Preco.PrecoLiberado) > v && semFifo)
                Recusa(Minimo(R4(Preco.PrecoLiberado)), focaPreco);
        } else if (R4(Preco.PrecoAcordo) > v && semFifo) {
            Recusa(Minimo(R4(Preco.PrecoAcordo)), focaPreco);
        }
        ValidaPrecoMaximoItem(R4(vu), R4(Preco.PrecoTabela), R4(Preco.PrecoLiberado), R4(Preco.PrecoMaximo));
    } else if (E.ValidaTabelaPreco()) {
        // With a base table the other floors matter only below the base price. Base 10, table
        // price 9.80: 10.00 passes at once, 9.90 passes the table floor, 9.70 is refused with 9.80
        // in the message.
        if (Preco.TabelaPrecoBase != 0) {
            if (Preco.SequencialProdutoBase.isNull())
                Recusa(QStringLiteral("O Produto ") + Item("CODIGO_PRODUTO")->AsString()
                           + QStringLiteral(" não está informado na Tabela Base ")
                           + FloatToStrF(Preco.NumeroTabelaBase, ffGeneral, 15, 0) + QStringLiteral(" .Verifique!"),
                       [ed] {
                           if (ed && ed->Visible() && ed->Codigo_Produto->CanFocus())
                               ed->Codigo_Produto->SetFocus();
                       });
            if (R4(Preco.PrecoBase) > R4(T4(vu))) {
                if (Preco.PrecoLiberado <= 0) {
                    // The promotion is tested before the table price, so a price below both is
                    // refused with the promotion's value.
                    if (Preco.PrecoPromocao > 0 && R4(Preco.PrecoPromocao) > R4(vu) && semFifo)
                        Recusa(Minimo(R4(Preco.PrecoPromocao)), focaPreco);
                    if (R4(Preco.PrecoTabela) > R4(T4(vu)) && semFifo)
                        Recusa(Minimo(R4(Preco.PrecoTabela)), focaPreco);
                } else {
                    // A release takes the place of both the promotion and the table floor.
                    Item("PESO_MINIMO_NEGOCIADO")->SetValue(Preco.PesoMinimoNegociado);
                    if (R4(T4(Preco.PrecoLiberado)) > R4(T4(vu)) && semFifo)
                        Recusa(Minimo(R4(T4(Preco.PrecoLiberado))), focaPreco);
                }
            }
        } else if (R4(Preco.PrecoMinimo) > R4(vu) && semFifo) {
            // Without a base table PRECO_MINIMO is the only floor.
            Recusa(Minimo(R4(Preco.PrecoMinimo)), focaPreco);
        }
        // Reached only when the minimum checks let the price through, since Recusa throws.
        Item("PESO_MINIMO_NEGOCIADO")->SetValue(Preco.PesoMinimoNegociado);
        Item("VALOR_UNITARIO_TABELA")->SetValue(Preco.PrecoMinimoTabela);
        Item("VALOR_UNITARIO_MINIMO")->SetValue(Preco.PrecoMinimo);
        ValidaPrecoMaximoItem(R4(vu), R4(Preco.PrecoTabela), R4(Preco.PrecoLiberado), R4(Preco.PrecoMaximo));
    }

    // The recorded table price of a representative paid on the table ("O").
    auto tipo = NovaConsulta(QStringLiteral(
        "SELECT T.COMPOSICAO FROM MIRVO_FIN.REPRESENTANTE R\n"
        "  JOIN MIRVO_FIN.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
        " WHERE R.CODIGO_REPRESENTANTE = :codigo_representante"));
    tipo->ParamByName(QStringLiteral("codigo_representante"))->SetValue(Cab("CODIGO_REPRESENTANTE")->Value());
    tipo->Open();
    // No commission type, or another composition, keeps the table price the branches above
    // recorded.
    if (!tipo->IsEmpty() && tipo->Fields(0)->AsString() == QLatin1String("O")) {
        if (ValorConfiguracao(QStringLiteral("VALOR_UNITARIO_TABELA_PRECO")).toString() == QLatin1String("T")) {
            auto v = NovaConsulta(QStringLiteral(
                "SELECT MIRVO_VEN.PKG_TABELA_PRECO__VALOR_UNITARIO_TABELA(:SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_PRODUTO,"
                " :SEQUENCIAL_LINHA, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_CLIENTE, :SEQUENCIAL_REGIAO_VENDA) valor_tabela"));
            // The line's effective table as the caller worked it out, which may differ from the
            // header's.
            v->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(tabela);
            v->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Item("SEQUENCIAL_PRODUTO")->Value());
            v->ParamByName(QStringLiteral("SEQUENCIAL_LINHA"))->SetValue(Item("SEQUENCIAL_LINHA")->Value());
            v->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
                ->SetValue(Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
            v->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Cab("CODIGO_CLIENTE")->Value());
            v->ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->SetValue(Cab("SEQUENCIAL_REGIAO_VENDA")->Value());
            v->Open();
            Item("VALOR_UNITARIO_TABELA")->SetValue(v->Fields(0)->Value());
        } else {
            Item("VALOR_UNITARIO_TABELA")->SetValue(Preco.PrecoMinimoTabela);
        }
    }
    return fifo;
}

// Returns when the price is acceptable or may go to approval, and throws EAbort otherwise. The
// approval flag in E is refreshed from the order's category first, so it is set even for a line
// that needs no maximum check.
void TItensPedido::ValidaPrecoMaximoItem(double valorUnitario, double precoTabela, double precoLiberado,
                                         double precoMaximo)
{
    (void)precoTabela;
    auto cat = NovaConsulta(QStringLiteral(
        "SELECT NECESSITA_APROVACAO FROM MIRVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":SEQUENCIAL_CATEGORIA_PEDIDO"));
    cat->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetValue(Cab("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    cat->Open();
    E.necessitaAprovacao = !cat->IsEmpty() && cat->Fields(0)->AsString() == QLatin1String("S");
    // A zero price is left to the ValorUnitarioInformado rule, which refuses it.
    if (valorUnitario == 0)
        return;
    const double vu = R4(valorUnitario), pm = R4(precoMaximo), pl = R4(precoLiberado);
    const bool fifo = NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()) != 0;
    // Campaign lines have no upper limit.
    if (pm >= vu || fifo)
        return;
    // A released price replaces the maximum: maximum 10, released 12 and typed 11 passes, while 13
    // is refused with 12 in the message. When both are 0 the limit is 0, so a positive price
    // counts as above it.
    const double limite = pl > 0 ? pl : pm;
    if (limite >= vu)
        return;
    const QString texto = QStringLiteral("O valor máximo permitido é de ") + FloatToStrF(limite, ffCurrency, 12, 4);
    // Both the category and the billing method must call for approval; the user is then only
    // warned and the save goes on.
    if (E.necessitaAprovacao
        && ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_O")) {
        MessageDlg(texto + QStringLiteral(". O Pedido será enviado para Aprovação!"), mtWarning, mbOK);
        return;
    }
    MessageDlg(texto, mtWarning, mbOK);
    throw EAbort();
}

// Binds the header values shared by the repricing of btnCalcularClick and the query of
// AtualizaPrecoMinimoItens, so both statements must carry every name used here. Company and
// quantity are arguments because the two callers take them from different places.
void TItensPedido::ParametrosPrecoCabecalho(TQuery *q, const QVariant &empresa, double prevista) const
{
    auto p = [q](const char *nome, const QVariant &v) { q->ParamByName(QString::fromLatin1(nome))->SetValue(v); };
    p("SEQUENCIAL_PEDIDO", Cab("SEQUENCIAL_PEDIDO")->Value());
    p("CODIGO_EMPRESA", empresa);
    p("CODIGO_CLIENTE", Cab("CODIGO_CLIENTE")->Value());
    p("SEQ_CONDICAO_PAGAMENTO", Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    p("SEQUENCIAL_REGIAO_VENDA", Cab("SEQUENCIAL_REGIAO_VENDA")->Value());
    p("CODIGO_REPRESENTANTE", Cab("CODIGO_REPRESENTANTE")->Value());
    p("SEQ_ESPECIE_COBRANCA", Cab("ID_ESPECIE_COBRANCA")->Value());
    p("ID_SECAO_COMERCIAL", Cab("ID_SECAO_COMERCIAL")->Value());
    p("QUANTIDADE_PREVISTA", prevista);
    const QVariant data = Cab("DATA_EMISSAO")->Value();
    p("DATA", data.isNull() ? QVariant() : QVariant(data.toDateTime()));
}

bool TItensPedido::PrecoMinimoVisivel() const
{
    TcxGridDBColumn *c = E.cxGridItensDBTableView1->ColumnByFieldName(QStringLiteral("PRECO_MINIMO"));
    return (c && c->Visible()) || E.vPERMITE_LIBERAR_PRECO_VENDA;
}

// One statement for every line, only while the order is open and the values can be seen.
void TItensPedido::AtualizaPrecoMinimoItens()
{
    // A closed order returns before the map is cleared, so it keeps the minimum prices already
    // loaded.
    if (!D.Cabecalho() || !D.Cabecalho()->Active() || NumeroOuZero(Cab("FECHADO")->Value()) > 0)
        return;
    if (TField *v = D.Cabecalho()->FindField(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")); v && NumeroOuZero(v->Value()) > 0)
        pnlMensagemGrid->Hide();
    // Cleared before the tests below, so an empty order or a hidden column does not keep prices
    // from an earlier load.
    PrecosMinimos.clear();
    if (!PrecoMinimoVisivel() || !D.Itens()->Active() || D.Itens()->IsEmpty())
        return;
    // Stays 0 without the mix box. With it the larger figure counts: forecast 1000 and 300 ordered
    // gives 1000, but 1200 ordered gives 1200.
    double prevista = 0;
    if (E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto)
        prevista = std::max(NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()), NumeroOuZero(Item("TOTAL_QUANTIDADE_ITEM")->Value()));
    auto q = NovaConsulta(itens_pedido::SqlPrecoMinimoItens);
    ParametrosPrecoCabecalho(q.get(), Cab("CODIGO_EMPRESA")->Value(), prevista);
    q->Open();
    // Columns are read by position: the line's key must come first and its minimum price second.
    for (q->First(); !q->Eof(); q->Next())
        PrecosMinimos.insert(qint64(NumeroOuZero(q->Fields(0)->Value())), NumeroOuZero(q->Fields(1)->Value()));
    // The prices live in a map outside the dataset, so the grid is told to redraw.
    E.cxGridItens->DataChanged();
}
