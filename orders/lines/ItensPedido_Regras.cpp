// The checks a line passes before it is saved, in their order. Some fill the line's derived
// columns on the way (its own price table, shipped figures, final unit price, unit code).
#include "ItensPedido.h"
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "UnidadeItem.h"

#include <cmath>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>
#include <core/formatsettings.h>
#include <core/textformat.h>
#include <ui/dialogs.h>

using namespace regras;

namespace {

// Compares with the value the field had before the edit, so typing the same value again does not
// count as a change.
bool Mudou(TField *f) { return f->Value() != f->OldValue(); }

// First column of the first row as a number, or 0 when there is no row. That makes "SELECT 1 ...
// LIMIT 1" an existence test: 1 when found, 0 when not. A stored 0 or null cannot be told from a
// missing row.
double Uma(const QString &sql, const std::initializer_list<std::pair<const char *, QVariant>> &params)
{
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(QString::fromLatin1(nome))->SetValue(valor);
    q->Open();
    return q->IsEmpty() ? 0.0 : NumeroOuZero(q->Fields(0)->Value());
}

}   // namespace

// Builds the list without running it; each entry is a name and a function that passes, returns a
// refusal or throws. The order matters because rules feed each other through G, Preco and the
// line's fields: the effective table leads to the price quantity, that to the price query, and
// that to the price checks. The functions copy the editor, the list form and the mix flag as they
// are now, so the list has to be built again when one of those changes.
TListaRegras TItensPedido::RegrasGravacao()
{
    // Null when the line is saved without its editor, so each rule tests it and either skips its
    // step or falls back to another value.
    TF_DigitacaoPedidoDetalheProduto *ed = ItemEditor;
    // Calling foca() moves nothing yet; it gives the action that a refusal carries along. Only
    // foca()() acts at once.
    auto foca = [ed] {
        return [ed] {
            if (ed && ed->Visible())
                ed->FocaEditAposMensagem();
        };
    };
    // The control may be null, as when there is no editor to take it from, and focus then stays
    // where it is.
    auto focaControle = [ed](TWinControl *c) {
        return [ed, c] {
            if (ed && c && c->CanFocus())
                c->SetFocus();
        };
    };
    TQuery *q = D.Itens();
    TF_DigitacaoPedido *lista = E.Lista();
    const bool mix = lista && lista->vExibirQtdeNegociadaMixProduto;

    return TListaRegras{
        {"TabelaPrecoDaLinha", [=, this]() -> TResultadoRegra {
             // Leaves in G.tabela the table the later price rules use: the line's own when filled,
             // else the header's.
             const double cabecalho = NumeroOuZero(Cab("SEQUENCIAL_TABELA_PRECO")->Value());
             TField *t = Item("SEQUENCIAL_TABELA_PRECO");
             G.tabela = t->IsNull() ? cabecalho : NumeroOuZero(t->Value());
             if (!t->IsNull() && NumeroOuZero(t->Value()) == cabecalho)
                 t->Clear();
             // A line on a table of its own is checked against that table.
             if (ed && !t->IsNull())
                 ed->validaTabelaPrecoItem();
             return Passa();
         }},
        {"RotuloMedia", [=]() -> TResultadoRegra {
             // Removes the thousands separator from the average shown in the editor: with a
             // decimal comma "1.234,5" becomes "1234,5". QuantidadeDePreco reads its number back
             // from this caption, so this has to come first.
             if (ed) {
                 QString m = ed->lbMedia->Caption();
                 m.remove(FormatSettings.DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
                 ed->lbMedia->SetCaption(m);
             }
             return Passa();
         }},
        {"MarcaAtualizacaoCredito", [=, this]() -> TResultadoRegra {
             // A new line or a changed total puts the flag back to false; an edit that leaves the
             // total alone keeps it as it was.
             if (G.inserindo || Mudou(Item("VALOR_TOTAL")))
                 E.vExecutouAtualizacaoLimiteCredCliente = false;
             return Passa();
         }},
        {"LimiteItensPedido", [=, this]() -> TResultadoRegra {
             // Applies only to new lines, and a limit of 0 turns it off. With a limit of 10, the
             // tenth line passes because 9 are stored, and the eleventh is refused.
             if (E.limite_itens_pedido > 0 && G.inserindo
                 && E.limite_itens_pedido <= E.QuantidadeItensPedido(NumeroOuZero(Cab("SEQUENCIAL_PEDIDO")->Value())))
                 return Aviso(QStringLiteral("Quantidade de itens maior que a quantidade permitida."), foca());
             return Passa();
         }},
        {"ProdutoAnterior", [=, this]() -> TResultadoRegra {
             // Taken only while no product is recorded, so repeated saves keep the first one.
             if (E.old_sequencial_produto == 0)
                 E.old_sequencial_produto = NumeroOuZero(Item("SEQUENCIAL_PRODUTO")->Value());
             return Passa();
         }},
        {"FormaExpedicaoDeItemExpedido", [=, this]() -> TResultadoRegra {
             // The shipping mode is frozen once the line has a lot. Testing the change first
             // spares the query for the other edits.
             if (!G.inserindo && Mudou(Item("MODO_EMBARQUE"))
                 && Uma(QStringLiteral("SELECT 1 FROM MIRVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = "
                                       ":SEQUENCIAL_ITEM_PEDIDO LIMIT 1"),
                        {{"SEQUENCIAL_ITEM_PEDIDO", Item("SEQUENCIAL_ITEM_PEDIDO")->Value()}})
                        > 0) {
                 // This rule throws instead of returning a refusal, so nothing would move the
                 // focus later; it has to be done before the throw.
                 foca()();
                 throw Exception(QStringLiteral("Existe Expedição efetuada para este item!\rFaça o estorno para poder "
                                                "alterar a \"Forma de Expedição\"!"));
             }
             return Passa();
         }},
        {"QuantidadeInformada", [=, this]() -> TResultadoRegra {
             // An empty quantity reads as 0 and is refused together with negative ones.
             const double qtd = NumeroOuZero(Item("QUANTIDADE")->Value());
             if (qtd <= 0)
                 return Aviso(QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: ")
                                  + FloatToStrF(qtd, ffGeneral, 15, 0),
                              foca());
             return Passa();
         }},
        {"ProdutoNaLinhaDoAgente", [=, this]() -> TResultadoRegra {
             // The product's line must be among those registered for the order's representative;
             // no matching row refuses it.
             if (Uma(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PRODUTO P\n"
                                    "  JOIN MIRVO_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
                                    " WHERE L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
                                    "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO LIMIT 1"),
                     {{"CODIGO_REPRESENTANTE", Cab("CODIGO_REPRESENTANTE")->Value()},
                      {"CODIGO_PRODUTO", Item("CODIGO_PRODUTO")->Value()}})
                 == 0)
                 return Aviso(QStringLiteral("Este produto pertence a uma linha que não está liberada para o agente.\r"
                                             "Verifique as preferências do cadastro do agente."),
                              foca());
             return Passa();
         }},
        {"UnidadesEPesoDaGrade", [=, this]() -> TResultadoRegra {
             // The typed quantity is either units or weight, and the editor supplies the other: 10
             // units with a MediaPeso of 250 gives G.qi 10 and G.pi 250. For a weight line the
             // roles are swapped, and without an editor the missing figure is 0.
             // QuantidadeEPesoDaGrade writes both to the line near the end.
             if (TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Unidade()) {
                 G.qi = NumeroOuZero(Item("QUANTIDADE")->Value());
                 G.pi = ed ? ed->MediaPeso : 0;
             } else {
                 G.qi = ed ? ed->MediaQuantidade : 0;
                 G.pi = NumeroOuZero(Item("QUANTIDADE")->Value());
             }
             return Passa();
         }},
        {"ProdutoComPesoLiquido", [=, this]() -> TResultadoRegra {
             // Besides the weight check, this sets the line's product key again from the typed
             // code. The price quantity, the price query and the table check below use that key,
             // so they must stay after it.
             auto p = NovaConsulta(QStringLiteral(
                 "SELECT P.SEQUENCIAL_PRODUTO, P.PESO_LIQUIDO, M.TIPO_MATERIAL FROM MIRVO_VEN.PRODUTO P\n"
                 "  LEFT JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                 " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"));
             p->ParamByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(Item("CODIGO_PRODUTO")->Value());
             p->Open();
             if (!p->IsEmpty())
                 Item("SEQUENCIAL_PRODUTO")->SetValue(p->Fields(0)->Value());
             // A missing weight counts as 0. Material type "S" is exempt, while a product with no
             // material row has no type and so is not.
             if (NumeroOuZero(p->Fields(1)->Value()) <= 0 && p->Fields(2)->AsString() != QLatin1String("S"))
                 return Aviso(QStringLiteral("Produto sem Peso Líquido Cadastrado!"), foca());
             return Passa();
         }},
        {"QuantidadeDePreco", [=, this]() -> TResultadoRegra {
             // Works out the quantity the price is looked up for, which is not always the one
             // typed.
             const double qtd = NumeroOuZero(Item("QUANTIDADE")->Value());
             if (mix) {
                 // In a mix order the negotiated forecast sets the price level: 50 typed against a
                 // forecast of 400 is priced for 400, and 500 typed for 500.
                 G.quantidadeFator = std::max(qtd, NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()));
             } else if (G.inserindo || Mudou(Item("QUANTIDADE"))) {
                 // For the weight units "KG" and "P" the factor is calculated from the average in
                 // the editor's caption; other units, or a save without the editor, use the typed
                 // quantity.
                 const QString u = Item("TIPO_UNIDADE_MEDIDA")->AsString();
                 const double base = (u == QLatin1String("KG") || u == QLatin1String("P")) && ed
                                         ? NumeroDoRotulo(ed->lbMedia->Caption())
                                         : qtd;
                 G.quantidadeFator = Uma(QStringLiteral("SELECT MIRVO_VEN.PKG_ITEM_PRECO__CALCULA_FATOR("
                                                        ":sequencial_tabela_preco, :sequencial_produto, :quantidade) "
                                                        "quantidade_fator"),
                                         {{"sequencial_tabela_preco", G.tabela},
                                          {"sequencial_produto", Item("SEQUENCIAL_PRODUTO")->Value()},
                                          {"quantidade", base}});
             } else {
                 // An unchanged quantity keeps the factor stored with the line, so editing another
                 // field does not move it to another price level.
                 G.quantidadeFator = NumeroOuZero(Item("QUANTIDADE_ITEM_FATOR")->Value());
             }
             return Passa();
         }},
        {"ConsultaPreco", [=, this]() -> TResultadoRegra {
             // The company open in the list form has priority over the one recorded in the header.
             const double empresa = lista && lista->Q_Empresa->Active()
                                        ? NumeroOuZero(lista->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
                                        : NumeroOuZero(Cab("CODIGO_EMPRESA")->Value());
             // Fills Preco for the next two rules. The weight goes as 0 and the quantity from
             // QuantidadeDePreco goes in the forecast's place.
             ConsultaPrecoTabela(G.tabela, NumeroOuZero(Item("SEQUENCIAL_PRODUTO")->Value()), empresa,
                                 NumeroOuZero(Cab("CODIGO_CLIENTE")->Value()),
                                 NumeroOuZero(Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()), E.sequencial_linha,
                                 NumeroOuZero(Cab("SEQUENCIAL_REGIAO_VENDA")->Value()),
                                 NumeroOuZero(Cab("CODIGO_REPRESENTANTE")->Value()), NumeroOuZero(Cab("ID_ESPECIE_COBRANCA")->Value()),
                                 NumeroOuZero(Cab("ID_SECAO_COMERCIAL")->Value()), 0, G.quantidadeFator,
                                 NumeroOuZero(Item("SEQUENCIAL_ITEM_PEDIDO")->Value()), NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()),
                                 Cab("DATA_EMISSAO")->Value());
             return Passa();
         }},
        {"VendaLiberada", [=, this]() -> TResultadoRegra {
             // Anything other than exactly 1 blocks the sale, so this must directly follow a fresh
             // price query.
             if (Preco.VendaLiberada != 1)
                 return Aviso(QStringLiteral("Este produto não está liberado na tabela de preço ! "), foca());
             return Passa();
         }},
        {"ChecagensPreco", [=, this]() -> TResultadoRegra {
             // A price refusal comes out of this call as EAbort, so Passa is reached only with an
             // accepted price. The campaign floor is kept for ValorUnitarioFinal.
             G.precoFifo = ChecagensPrecoGravacao(G.tabela);
             return Passa();
         }},
        {"ValorAcrescido", [=, this]() -> TResultadoRegra {
             // What the save adds to the order: the whole total for a new line, the change for an
             // edited one. A line going from 500 to 620 gives 120, and from 500 to 450 gives -50.
             // The credit and header rules both work on this figure.
             const double d = G.inserindo ? NumeroOuZero(Item("VALOR_TOTAL")->Value())
                                          : NumeroOuZero(Item("VALOR_TOTAL")->Value()) - NumeroOuZero(Item("VALOR_TOTAL")->OldValue());
             G.diferenca = TF_DigitacaoPedidoDetalhe::Arredonda(2, d);
             return Passa();
         }},
        {"CreditoDoCliente", [=, this]() -> TResultadoRegra {
             // An edit that keeps or lowers the total skips the credit limits, so a line can still
             // be reduced for a client already over the limit.
             if (!(G.inserindo || G.diferenca > 0))
                 return Passa();
             const QString titulo = QStringLiteral(".:: Advertência ::.");
             if (E.Credito)
                 E.Credito->Q_Credito_Cliente->Close();
             // Reopened for the order's client, so that the limits tested below are read now and
             // not left from an earlier opening.
             E.Q_Cliente->Close();
             E.Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(Cab("CODIGO_ENTIDADE_CLIENTE")->Value());
             // The company is bound only if the query has that parameter; FindParam returns null
             // otherwise.
             if (TParam *p = E.Q_Cliente->Params().FindParam(QStringLiteral("CODIGO_EMPRESA")))
                 p->SetValue(Cab("CODIGO_EMPRESA")->Value());
             E.Q_Cliente->Open();
             // The general credit limit comes first; after it just one more is tested, per day for
             // type "D" and per order for any other type.
             if (E.UltrapassouLimiteCredito(G.diferenca, true))
                 return ComTitulo(Aviso(QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"),
                                        foca()),
                                  titulo);
             if (E.Q_Cliente->FieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO"))->AsString() == QLatin1String("D")) {
                 if (E.UltrapassouLimiteDia(G.diferenca))
                     return ComTitulo(
                         Aviso(QStringLiteral("Valor do Pedido Ultrapassou o limite por Dia do Cliente !"), foca()), titulo);
             } else if (E.UltrapassouLimitePedido(G.diferenca)) {
                 return ComTitulo(
                     Aviso(QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"), foca()), titulo);
             }
             return Passa();
         }},
        {"TotalDoCabecalho", [=, this]() -> TResultadoRegra {
             // A header that is only being browsed does not accept values; one already in insert
             // or edit is left as it is.
             if (D.Cabecalho()->State() == dsBrowse)
                 D.Cabecalho()->Edit();
             // The difference is added to the header in memory: 1000 with -50 becomes 950. Rules
             // further down can still refuse the line, so the former total and the fact that it
             // was changed are kept in G.
             G.totalCabecalhoAntes = NumeroOuZero(Cab("VALOR_TOTAL")->Value());
             Cab("VALOR_TOTAL")->SetValue(G.totalCabecalhoAntes + G.diferenca);
             G.totalSomado = true;
             return Passa();
         }},
        {"ProdutoNaTabela", [=, this]() -> TResultadoRegra {
             // Looks in G.tabela, so a line with a table of its own is not refused because the
             // header's table lacks the product.
             if (Uma(QStringLiteral("SELECT 1 FROM MIRVO_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :sequencial_produto"
                                    " AND SEQUENCIAL_TABELA_PRECO = :sequencial_tabela_preco LIMIT 1"),
                     {{"sequencial_produto", Item("SEQUENCIAL_PRODUTO")->Value()}, {"sequencial_tabela_preco", G.tabela}})
                 == 0)
                 return Aviso(QStringLiteral("Este produto não pertence à esta tabela! "), foca());
             return Passa();
         }},
        {"ExpedicaoDoBanco", [=, this]() -> TResultadoRegra {
             // Shipped figures are read from the database and not from the fields on screen, so
             // shipping recorded since the line was loaded counts. The count is taken on a column
             // of the joined table: a line without lots gives 0, where count(*) would give 1.
             auto x = NovaConsulta(QStringLiteral(
                 "SELECT I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, count(L.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE\n"
                 "  FROM MIRVO_VEN.ITEM_PEDIDO I\n"
                 "  LEFT JOIN MIRVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
                 " WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO\n"
                 " GROUP BY I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO"));
             x->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
             x->Open();
             // Without lots, or for a line not yet stored, the three shipped columns are set to 0
             // whatever they held.
             const bool lotes = !x->IsEmpty() && NumeroOuZero(x->FieldByName(QStringLiteral("TEM_ITEM_LOTE"))->Value()) > 0;
             Item("QUANTIDADE_EXPEDIDO")->SetValue(lotes ? x->FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO"))->Value() : 0);
             Item("QUANTIDADE_PESO")->SetValue(lotes ? x->FieldByName(QStringLiteral("QUANTIDADE_PESO"))->Value() : 0);
             Item("EXPEDIDO_ITEM")->SetValue(lotes ? x->FieldByName(QStringLiteral("EXPEDIDO"))->Value() : 0);
             return Passa();
         }},
        {"QuantidadeAumentada", [=, this]() -> TResultadoRegra {
             // Asking for more than the editor's starting quantity reopens the line: from 100 to
             // 120 it is no longer fully shipped. It has to follow ExpedicaoDoBanco, which writes
             // the same column.
             if (ed && NumeroOuZero(Item("QUANTIDADE")->Value()) > ed->Quantidade)
                 Item("EXPEDIDO_ITEM")->SetValue(0);
             return Passa();
         }},
        {"ExpedidoPelaForma", [=, this]() -> TResultadoRegra {
             if (lista && lista->ProcessoSimplificadoExpedicaoManual)
                 return Passa();
             // Has the last word on the shipped flag. Mode "B" counts as shipped at once, even
             // after the previous rule cleared it; mode "L" is cleared only when neither quantity
             // nor weight has been shipped. Other modes keep what the rules above decided.
             const QString modo = Item("MODO_EMBARQUE")->AsString();
             if (modo == QLatin1String("B"))
                 Item("EXPEDIDO_ITEM")->SetValue(1);
             else if (modo == QLatin1String("L") && NumeroOuZero(Item("QUANTIDADE_EXPEDIDO")->Value()) == 0
                      && NumeroOuZero(Item("QUANTIDADE_PESO")->Value()) == 0)
                 Item("EXPEDIDO_ITEM")->SetValue(0);
             return Passa();
         }},
        {"ValorUnitarioFinal", [=, this]() -> TResultadoRegra {
             // ChecagensPreco compared at four decimals, so a campaign price can still sit a trace
             // below the floor: 12.49996 against 12.5 is raised to 12.5, where plain truncation
             // would store 12.4999. Any other price is cut to four decimals by the database in
             // exact numeric arithmetic, 10.12349 becoming 10.1234.
             const double vu = NumeroOuZero(Item("VALOR_UNITARIO")->Value());
             if (vu < G.precoFifo && NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()) > 0)
                 Item("VALOR_UNITARIO")->SetValue(G.precoFifo);
             else
                 Item("VALOR_UNITARIO")->SetValue(Uma(QStringLiteral("SELECT TRUNC(CAST(:valor AS numeric), 4) valor"),
                                                      {{"valor", Item("VALOR_UNITARIO")->Value()}}));
             return Passa();
         }},
        {"ValorUnitarioInformado", [=, this]() -> TResultadoRegra {
             // Tested after the truncation, so a price such as 0.00004, which has just become 0,
             // is refused as well.
             if (NumeroOuZero(Item("VALOR_UNITARIO")->Value()) == 0)
                 return Erro(QStringLiteral("O item está com o valor unitário zerado. Verifique!"),
                             [ed] {
                                 if (ed && ed->Visible() && ed->DBEdit3->CanFocus())
                                     ed->DBEdit3->SetFocus();
                             });
             return Passa();
         }},
        {"ProdutoFaturamento", [=, this]() -> TResultadoRegra {
             // The key follows the typed billing product code; an emptied code clears it, so the
             // line never keeps the key of a product no longer named.
             TField *c = Item("CODIGO_PRODUTO_FATURAMENTO");
             if (c->IsNull())
                 Item("SEQUENCIAL_PRODUTO_FATURAMENTO")->Clear();
             else
                 Item("SEQUENCIAL_PRODUTO_FATURAMENTO")
                     ->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                                QStringLiteral("CODIGO_PRODUTO"), c->Value()));
             return Passa();
         }},
        {"UnidadeFaturamento", [=, this]() -> TResultadoRegra {
             // The billing unit is optional, and a blank one has nothing to check.
             const QString unidade = Item("UNIDADE_MEDIDA_FATURAMENTO")->AsString().trimmed();
             if (unidade.isEmpty())
                 return Passa();
             // Without a separate billing product the line's own product is the one whose
             // conversions are searched.
             QString codigo = Item("CODIGO_PRODUTO_FATURAMENTO")->AsString().trimmed();
             if (codigo.isEmpty())
                 codigo = Item("CODIGO_PRODUTO")->AsString().trimmed();
             // The unit must be registered among the conversions of that product's material. The
             // code is bound as text here, hence the cast to numeric.
             if (Uma(QStringLiteral("/*PRG #271 */ SELECT 1 FROM MIRVO_MAT.UNIDADE_MEDIDA U, MIRVO_MAT.CONVERSAO_UNIDADE C,"
                                    " MIRVO_VEN.PRODUTO P\n WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
                                    "   AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                                    "   AND P.CODIGO_PRODUTO = CAST(:CODIGO_PRODUTO AS numeric) LIMIT 1"),
                     {{"UNIDADE", unidade}, {"CODIGO_PRODUTO", codigo}})
                 == 0)
                 return Aviso(QStringLiteral("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida "
                                             "nas conversões de unidade do cadastro de produto."),
                              foca());
             return Passa();
         }},
        {"UnidadeFaturamentoDiferente", [=, this]() -> TResultadoRegra {
             // Applies only while the editor works with the billing criterion: billing in the same
             // unit the line is already measured in is refused.
             if (ed && ed->vVisualizaCriterioFat == 1
                 && Item("UNIDADE_MEDIDA_FATURAMENTO")->AsString() == ed->vUnidadeMedida)
                 return Erro(QStringLiteral("A unidade de medida do critério de faturamento tem que ser diferente da "
                                            "unidade de medida informada no folder geral opção \"Tipo de Medida\"."),
                             focaControle(ed->DBEdit6));
             return Passa();
         }},
        {"QuantidadeExpedida", [=]() -> TResultadoRegra {
             // The rule itself always passes; the save stops here only if the editor's check
             // throws.
             if (ed)
                 ed->VerificaExpedicao();
             return Passa();
         }},
        {"PermissaoComissao", [=, this]() -> TResultadoRegra {
             // Checked for existing lines edited through the editor. This refusal carries no text,
             // unlike those made with Aviso and Erro.
             if (!G.inserindo && ed && !ed->ValidaPermissaoUsuario(NumeroOuZero(Item("COMISSAO")->Value())))
                 return Silenciosa();
             return Passa();
         }},
        {"PedidoAgrupado", [=, this]() -> TResultadoRegra {
             // A new line is not held back by grouping; what follows protects lines that already
             // exist.
             if (G.inserindo)
                 return Passa();
             bool mudou = false;
             // Only changes to the product, the quantity or the billing data matter to grouping,
             // so an edit of any other column passes without a query.
             for (const char *c : {"SEQUENCIAL_PRODUTO_FATURAMENTO", "UNIDADE_MEDIDA_FATURAMENTO", "QUANTIDADE_FATURAMENTO",
                                   "VALOR_UNITARIO_FATURAMENTO", "SEQUENCIAL_PRODUTO", "QUANTIDADE"})
                 mudou = mudou || Mudou(Item(c));
             // The unit price joins that list only when the editor uses the billing criterion.
             if (ed && ed->vVisualizaCriterioFat == 1 && Mudou(Item("VALOR_UNITARIO")))
                 mudou = true;
             if (!mudou || ValorConfiguracao(QStringLiteral("UTILIZA_PEDIDO_PLATAFORMA")).toString() != QLatin1String("1"))
                 return Passa();
             const QVariant pedido = Cab("SEQUENCIAL_PEDIDO")->Value();
             TField *plataforma = D.Cabecalho()->FindField(QStringLiteral("PEDIDO_PLATAFORMA"));
             if (plataforma && plataforma->AsInteger() == 1) {
                 // For a platform order the query counts its distribution rows and the invoices
                 // issued for the resulting orders. Cancelled invoices ("C") are left out, and
                 // coalesce makes one with no status count as valid, since a comparison with null
                 // would drop it.
                 auto x = NovaConsulta(QStringLiteral(
                     "/*PRG #270*/ SELECT coalesce(count(*), 0) TEM_DISTRIBUICAO, coalesce(count(N.SEQUENCIAL_NOTA_SAIDA), 0) TEM_NOTA\n"
                     "  FROM MIRVO_VEN.ITEM_DISTRIBUICAO_PEDIDO I\n"
                     "  JOIN MIRVO_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO\n"
                     "  LEFT JOIN MIRVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
                     "       AND coalesce(N.SITUACAO, 'X') <> 'C'\n"
                     " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
                 x->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
                 x->Open();
                 if (NumeroOuZero(x->Fields(0)->Value()) != 0 && NumeroOuZero(x->Fields(1)->Value()) == 1)
                     return Erro(QStringLiteral("Alteração não permitida! O Pedido já foi agrupado pelo programa de "
                                                "Agrupamento de Pedidos!"));
             } else if (Uma(QStringLiteral("SELECT 1 FROM MIRVO_VEN.DISTRIBUICAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                                           ":SEQUENCIAL_PEDIDO LIMIT 1"),
                            {{"SEQUENCIAL_PEDIDO", pedido}})
                        > 0) {
                 // An order that is not a platform order is refused when grouping generated it;
                 // the grouping has to be undone first.
                 return Erro(QStringLiteral("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. "
                                            "É necessário Desfazer o Agrupamento para efetuar a alteração!"));
             }
             return Passa();
         }},
        {"PedidoFaturado", [=, this]() -> TResultadoRegra {
             // Asks the database instead of the open header, so an order invoiced after it was
             // loaded here is caught.
             auto x = NovaConsulta(QStringLiteral("SELECT SITUACAO FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
             x->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
             x->Open();
             if (!x->IsEmpty() && x->Fields(0)->AsString() == QLatin1String("F"))
                 return Erro(QStringLiteral("Alteração não permitida! O Pedido já foi faturado!"));
             return Passa();
         }},
        {"ItensPorNota", [=, this]() -> TResultadoRegra {
             // The limit on lines per invoice holds only for companies with this country code, and
             // 0 or less turns it off.
             if (E.v_codigo_pais_empresa != 5860 || E.v_total_itens_nota <= 0)
                 return Passa();
             // Leaves the current line out and adds it back as one, so inserting and editing give
             // the same answer. With a limit of 20, 19 others pass and 20 others are refused.
             const double outros = Uma(QStringLiteral("SELECT count(*) FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                                                      ":SEQUENCIAL_PEDIDO AND SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO"),
                                       {{"SEQUENCIAL_PEDIDO", Cab("SEQUENCIAL_PEDIDO")->Value()},
                                        {"SEQUENCIAL_ITEM_PEDIDO", Item("SEQUENCIAL_ITEM_PEDIDO")->Value()}});
             if (outros + 1 > E.v_total_itens_nota)
                 return Erro(QStringLiteral("Este pedido excedeu o total de ") + QString::number(E.v_total_itens_nota)
                                 + QStringLiteral(" itens! Por favor, gere um novo pedido! "),
                             foca());
             return Passa();
         }},
        {"PedidoCompraCliente", [=, this]() -> TResultadoRegra {
             if (E.vExigeInfPedidoCompraXML != 1)
                 return Passa();
             // When the setting is on both fields are required: an item number above 0, then a
             // product code that is not just blanks. The first one missing is reported and gets
             // the focus.
             if (NumeroOuZero(Item("CODIGO_ITEM_PEDIDO_CLIENTE")->Value()) <= 0)
                 return Aviso(QStringLiteral("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!"),
                              focaControle(ed ? ed->edtItemPedidoCliente : nullptr));
             if (Item("CODIGO_PRODUTO_CLIENTE")->AsString().trimmed().isEmpty())
                 return Aviso(QStringLiteral("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!"),
                              focaControle(ed ? ed->edtCodigoProdutoCliente : nullptr));
             return Passa();
         }},
        {"QuantidadeAuxiliar", [=, this]() -> TResultadoRegra {
             // Required only for mode "B"; an empty field reads as 0 and is refused.
             if (E.vExigeInfQtdeAuxiliar == 1 && Item("MODO_EMBARQUE")->AsString() == QLatin1String("B")
                 && NumeroOuZero(Item("QUANTIDADE_AUXILIAR")->Value()) <= 0)
                 return Aviso(QStringLiteral("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!"),
                              focaControle(ed ? ed->DBEdit10 : nullptr));
             return Passa();
         }},
        {"PesoMedioDaLinhaDePeso", [=, this]() -> TResultadoRegra {
             // The average comes from the editor, so a save without it keeps the stored one.
             if (ed && Item("TIPO_UNIDADE_MEDIDA")->AsString() == QLatin1String("P"))
                 Item("PESO_MEDIO_ESTOQUE")->SetValue(ed->xPeso);
             return Passa();
         }},
        {"QuantidadeEPesoDaGrade", [=, this]() -> TResultadoRegra {
             // Written this late from the figures worked out in UnidadesEPesoDaGrade, so a line
             // refused by an earlier rule keeps its previous values in both columns.
             Item("QUANTIDADE_ITEM")->SetValue(G.qi);
             Item("PESO_ITEM")->SetValue(G.pi);
             return Passa();
         }},
        {"UnidadeArmazenada", [=, this]() -> TResultadoRegra {
             // Turns the on-screen codes into the stored ones, "KG" into "P" and "UN" into "U";
             // other codes stay. It belongs at the end: rules such as QuantidadeDePreco still test
             // for "KG", and one placed after this would no longer find it.
             TField *u = Item("TIPO_UNIDADE_MEDIDA");
             if (u->AsString() == QLatin1String("KG"))
                 u->SetValue(QStringLiteral("P"));
             else if (u->AsString() == QLatin1String("UN"))
                 u->SetValue(QStringLiteral("U"));
             return Passa();
         }},
    };
    (void)q;
}
