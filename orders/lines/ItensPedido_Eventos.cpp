// The item record's dataset events: opening, a new line's defaults, after a save, around a
// delete.
#include "ItensPedido.h"
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "UnidadeItem.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <cmath>
#include <utility>

// Full reread from the database: the key comes from the header's current record, and closing first
// makes the open run the statement again with that key. AtualizaItens falls back on it.
void TItensPedido::ReabreItens()
{
    TQuery *q = D.Itens();
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    q->Open();
}

void TItensPedido::AtualizaItens(bool excluiu)
{
    TQuery *q = D.Itens();
    // Taking the keys out and emptying the list in one step means every way out of this method,
    // the reopen included, starts the next round of saves with no old keys.
    const QList<QVariant> gravadas = std::exchange(linhasGravadas_, {});
    // Patching rows in place needs an open dataset in browse state with nothing waiting to be
    // written; otherwise the refreshes below would run over an unfinished edit.
    if (!q->Active() || q->State() != dsBrowse || q->UpdatesPending()) {
        ReabreItens();
        return;
    }
    // The enabling runs once, on the first row, as after a reopen.
    const TDataSetNotifyEvent aposRolar = std::exchange(q->AfterScroll, nullptr);
    // Puts the scroll handler back however the method is left, by a return or an exception. It
    // stays off until the very end, so neither the locating below nor First() triggers it.
    struct Volta {
        TQuery *q;
        TDataSetNotifyEvent h;
        ~Volta() { q->AfterScroll = h; }
    } volta{q, aposRolar};
    const QString chave = QStringLiteral("SEQUENCIAL_ITEM_PEDIDO");
    try {
        bool totaisLidos = false;
        QVariant total, quantidade;
        for (const QVariant &k : gravadas) {
            if (!q->Locate(chave, k))
                continue;   // inserted and cancelled again
            q->RefreshRecord(chave);
            // The refreshed row's window sums ran over all the order's lines.
            total = Item("VALOR_TOTAL_GERAL_PEDIDO")->Value();
            // Each pass overwrites the values of the one before, so after several saved lines the
            // totals of the last refreshed row are the ones spread over the grid.
            quantidade = Item("TOTAL_QUANTIDADE_ITEM")->Value();
            totaisLidos = true;
        }
        // Reached when no refreshed row could supply the totals: a line was deleted and nothing
        // saved, or none of the saved keys is in the grid. With neither a save nor a delete, the
        // totals on show are left alone.
        if (!totaisLidos && (excluiu || !gravadas.isEmpty())) {
            auto t = NovaConsulta(itens_pedido::SqlTotaisItens);
            t->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
            // Takes the index the items query itself was bound with, so the totals are asked for
            // on the same basis as the rows already on show.
            t->ParamByName(QStringLiteral("V_INDICE_DOLAR"))->SetValue(q->ParamByName(QStringLiteral("V_INDICE_DOLAR"))->Value());
            t->Open();
            total = t->FieldByName(QStringLiteral("VALOR_TOTAL_GERAL_PEDIDO"))->Value();
            quantidade = t->FieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM"))->Value();
            totaisLidos = true;
        }
        TField *fTotal = Item("VALOR_TOTAL_GERAL_PEDIDO");
        TField *fQuantidade = Item("TOTAL_QUANTIDADE_ITEM");
        TField *fLinha = Item("NUM_LINHA");
        // Compares before writing, so rows that already show the right value are not touched.
        auto acerta = [q](int row, TField *f, const QVariant &v) {
            if (q->ValueAt(row, f) != v)
                q->SetValueAsRead(row, f, v);
        };
        // Rows are addressed by position, without moving the current record. NUM_LINHA counts from
        // 0: after the second of three lines is deleted, the remaining rows hold 0 and 2 and are
        // renumbered 0 and 1.
        for (int row = 0, n = q->RecordCount(); row < n; ++row) {
            if (totaisLidos) {
                acerta(row, fTotal, total);
                acerta(row, fQuantidade, quantidade);
            }
            acerta(row, fLinha, QVariant(qlonglong(row)));
        }
    } catch (const EAbort &) {
        // An abort goes on to the caller instead of being answered with a reopen; this handler has
        // to stand before the general one, because the first that matches is taken.
        throw;
    } catch (const Exception &) {
        // Not as written after all: read them again.
        ReabreItens();
        return;
    }
    // No Open took place on this path, so the display formats, the remaining mix quantity and the
    // minimum prices are brought up to date by calling the event by hand.
    Q_Item_PedidoAfterOpen();
    q->First();
    Q_Item_PedidoAfterScroll();
}

void TItensPedido::ReabrePeso()
{
    Q_Peso->Close();
    Q_Peso->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    Q_Peso->Open();
}

void TItensPedido::Q_Item_PedidoBeforeOpen()
{
    // A company that lets a line's commission be changed writes it on every change.
    TQuery *par = E.Lista() ? E.Lista()->Q_Parametros : nullptr;
    TField *comissao = par && par->Active() ? par->FindField(QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO")) : nullptr;
    // Chosen anew at each open, so a changed parameter takes effect with the next reopen. Without
    // a list, with the parameters closed or with the column absent, the plain statement is used.
    UpdQ_Item_Pedido->SetModifySQL(QStringList{comissao && NumeroOuZero(comissao->Value()) != 0
                                                   ? itens_pedido::SqlAlteraItemComissao
                                                   : itens_pedido::SqlAlteraItem});
    if (NumeroOuZero(ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860)
        D.Itens()->ParamByName(QStringLiteral("V_INDICE_DOLAR"))->SetValue(CodigoIndiceDolar);
    else
        CodigoIndiceDolar = 0;
}

void TItensPedido::Q_Item_PedidoAfterOpen()
{
    TQuery *q = D.Itens();
    // A column the statement does not deliver is passed over, so the list of formats may name more
    // than the query returns.
    auto formato = [q](const char *campo, const char *mascara) {
        if (TField *f = q->FindField(QString::fromLatin1(campo)))
            f->SetDisplayFormat(QString::fromLatin1(mascara));
    };
    formato("DESCONTO", "#,###,###,##0.00");
    formato("VALOR_UNITARIO", "###,##0.0000");
    formato("VALOR_UNITARIO_FATURAMENTO", "###,##0.0000");
    formato("PRECO_CUSTO", "###,##0.00");
    formato("PESO_MINIMO_EXPEDICAO", "###,##0.00");
    formato("VALOR_TOTAL_FATURAMENTO", "###,##0.00");
    for (const char *c : {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
        formato(c, "###,###0.000");
    formato("QUANTIDADE_ITEM", "###,##0.#");
    // The statement rounds the quantity: what may be typed is what the item's column holds.
    if (TField *f = q->FindField(QStringLiteral("QUANTIDADE")))
        f->SetOrigin(QStringLiteral("MIRVO_VEN.ITEM_PEDIDO.QUANTIDADE"));
    // Both the country and the configured currency must match before the totals show three
    // decimals instead of two; Q_Item_PedidoBeforeOpen has already zeroed CodigoIndiceDolar for
    // other countries.
    const bool estrangeira = NumeroOuZero(ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860
                             && NumeroOuZero(ValorConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"))) == CodigoIndiceDolar;
    formato("VALOR_TOTAL", estrangeira ? "###,###0.000" : "#,###,###,##0.00");
    formato("VALOR_TOTAL_GERAL_PEDIDO", estrangeira ? "###,##0.000" : "###,##0.00");

    if (E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto && D.Cabecalho()
        && D.Cabecalho()->Active()) {
        const double total = q->IsEmpty() ? 0 : NumeroOuZero(Item("TOTAL_QUANTIDADE_ITEM")->Value());
        // Forecast less ordered, with the ordered sum rounded to a whole number first and the
        // result held at zero or above: forecast 100 with 60.4 ordered leaves 40, with 120 ordered
        // it leaves 0.
        double restante = NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()) - std::nearbyint(total);
        if (restante < 0)
            restante = 0;
        if (TField *f = D.Cabecalho()->FindField(QStringLiteral("RESTANTE_MIX_PRODUTO"))) {
            // The header must be in edit state to take the value, so opening the lines can by
            // itself put a browsing header into edit. A header already being edited or inserted is
            // left in its state.
            if (D.Cabecalho()->State() == dsBrowse)
                D.Cabecalho()->Edit();
            f->SetValue(restante);
        }
    }
    // The query delivers no minimum prices; only an open order gets them computed.
    PrecosMinimos.clear();
    AtualizaPrecoMinimoItens();
}

// The total has to be read here, while the current row is still an existing line;
// Q_Item_PedidoAfterInsert then writes it into the new one. Both refusals below show their message
// and abort, so no new line is started and no key is drawn.
void TItensPedido::Q_Item_PedidoBeforeInsert()
{
    // The order's total stays on show beside the new line.
    totalGeralAntesInsercao_ = D.Itens()->IsEmpty() ? 0 : NumeroOuZero(Item("VALOR_TOTAL_GERAL_PEDIDO")->Value());
    if (Cab("SITUACAO_SINTEGRA")->AsString() == QLatin1String("B")) {
        MessageDlg(QStringLiteral("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz"), mtError,
                   mbOK);
        throw EAbort();
    }
    if (E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto
        && NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()) <= 0) {
        MessageDlg(QStringLiteral("Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade "
                                  "Negociada por Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!"),
                   mtError, mbOK);
        throw EAbort();
    }
}

void TItensPedido::Q_Item_PedidoAfterInsert()
{
    // The key is drawn at insert, not at save, so it is already known when Q_Item_PedidoAfterPost
    // records the line and writes its distribution row.
    Item("SEQUENCIAL_ITEM_PEDIDO")->SetValue(ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_ITEM_PEDIDO")));
    Item("SEQUENCIAL_PEDIDO")->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    Item("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("U"));
    Item("DESC_UNIDADE")->SetValue(QStringLiteral("UNIDADE"));
    Item("DESCONTO")->SetValue(0);
    // Manual dispatch or a visible return-note panel gives the line mode B instead of L; the stock
    // note after a save is shown for L lines only.
    const bool manual = (E.Lista() && E.Lista()->ProcessoSimplificadoExpedicaoManual)
                        || E.pnlNotaDevolucao->Visible();
    Item("MODO_EMBARQUE")->SetValue(manual ? QStringLiteral("B") : QStringLiteral("L"));
    Item("PRECO_CUSTO")->SetValue(0);
    Item("DESATIVAR_CONTRATO")->SetValue(0);
    Item("VALOR_TOTAL_GERAL_PEDIDO")->SetValue(totalGeralAntesInsercao_);
    Item("ID_CAMPANHA_FIFO")->SetValue(0);
    Item("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetValue(ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_J") ? 1
                                                                                                                : 0);
    if (E.Credito && E.Credito->Q_Credito_Cliente->Active()) {
        E.Credito->Q_Credito_Cliente->Close();
        E.Credito->Q_Credito_Cliente->Open();
    }
}

// The ordered checks; the header total that the credit step added goes back when the save does
// not go through (a refusal here, or the write that follows failing).
void TItensPedido::Q_Item_PedidoBeforePost()
{
    // A fresh scratch record for each save, so nothing left by an earlier, refused one counts.
    // Whether this is an insert is noted now, before the post ends that state.
    G = TGravacao{};
    G.inserindo = Inserindo();
    try {
        ExecutaRegras(RegrasGravacao());
    } catch (...) {
        // Restored only if a check had already added the line: a header total raised from 500 to
        // 580 goes back to 500, while a refusal before that step leaves the header untouched.
        if (G.totalSomado)
            Cab("VALOR_TOTAL")->SetValue(G.totalCabecalhoAntes);
        G.totalSomado = false;
        throw;
    }
}

void TItensPedido::Q_Item_PedidoAfterPost()
{
    TQuery *q = D.Itens();
    // A line saved twice while the item editor is open is listed once, so AtualizaItens refreshes
    // it once.
    if (!linhasGravadas_.contains(Item("SEQUENCIAL_ITEM_PEDIDO")->Value()))
        linhasGravadas_ << Item("SEQUENCIAL_ITEM_PEDIDO")->Value();
    // The quantity the line had before this change: once written, the row's old values are
    // the new ones.
    const double quantidadeAnterior = NumeroOuZero(Item("QUANTIDADE")->OldValue());
    try {
        if (q->UpdatesPending())
            q->ApplyUpdates();
        // The distribution row of a line of a distributed order, with the order's stores.
        if (NumeroOuZero(Cab("DISTRIBUICAO_REDE")->Value()) == 1) {
            // The UPDATE changes nothing and serves to find out, through FOUND, whether the line
            // has its distribution row. If not, one is built from another line of the same order,
            // without its id, its line key and quantidade_1 to quantidade_50, and given a new id
            // and this line's key. When no other line has one, the empty object leaves the
            // remaining columns null.
            auto d = NovaConsulta(QStringLiteral(R"SQL(DO $$
BEGIN
  UPDATE MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  IF NOT FOUND THEN
    INSERT INTO MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE
    SELECT (jsonb_populate_record(NULL::MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE,
              coalesce((SELECT to_jsonb(D) - 'id_pedido_distribuicao_rede' - 'sequencial_item_pedido'
                                 - (SELECT array_agg('quantidade_' || n) FROM generate_series(1, 50) n)
                          FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D
                          JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO
                         WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                           AND D.SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO
                         LIMIT 1), '{}'::jsonb)
              || jsonb_build_object('id_pedido_distribuicao_rede', nextval('MIRVO_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE'),
                                    'sequencial_item_pedido', :SEQUENCIAL_ITEM_PEDIDO))).*;
  END IF;
END $$)SQL"));
            d->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
            d->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
            d->ExecSQL();
        }
    } catch (...) {
        // A failure here comes after Q_Item_PedidoBeforePost has returned, out of reach of its
        // handler, so the header total is put back a second way.
        if (G.totalSomado)
            Cab("VALOR_TOTAL")->SetValue(G.totalCabecalhoAntes);
        G.totalSomado = false;
        throw;
    }
    // From here on the line and its distribution row have been written, so the weight and the
    // customer's credit are read again with the line included.
    ReabrePeso();
    E.vExecutouAtualizacaoLimiteCredCliente = false;
    E.HabilitaCondicaoPagamento();
    E.AtualizaCreditoCliente();

    // Stock note: information only, nothing is cut here.
    TQuery *par = E.Lista() ? E.Lista()->Q_Parametros : nullptr;
    TField *corte = par && par->Active() ? par->FindField(QStringLiteral("CORTE_AUTOMATICO_PEDIDO")) : nullptr;
    if (corte && corte->AsInteger() == 1 && Item("MODO_EMBARQUE")->AsString() == QLatin1String("L") && ItemEditor) {
        double disponivel = ItemEditor->EstoqueDisponivel(TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()));
        // The line's own former quantity is counted as available again. With 5 in stock and a line
        // going from 10 to 12, 15 are available and no note appears; going to 16 brings it up.
        if (modifica_item)
            disponivel += quantidadeAnterior;
        if (NumeroOuZero(Item("QUANTIDADE")->Value()) > disponivel)
            MessageDlg(QStringLiteral("Estoque disponível insuficiente, a quantidade remanescente será incluída no "
                                      "corte de pedidos!"),
                       mtInformation, mbOK);
    }
    // The save went through, so the amount added to the header stays and must no longer be taken
    // back.
    G.totalSomado = false;
}

void TItensPedido::Q_Item_PedidoBeforeDelete()
{
    // Kept while the row still exists; after the delete the current record is another line or
    // none.
    E.old_sequencial_produto = NumeroOuZero(Item("SEQUENCIAL_PRODUTO")->Value());
    if (D.Cabecalho()->State() == dsBrowse)
        D.Cabecalho()->Edit();
    // The line's total comes off the header before the row disappears: 500 with a line of 80
    // becomes 420. The header was put into edit state above so that it accepts the value.
    Cab("VALOR_TOTAL")->SetValue(NumeroOuZero(Cab("VALOR_TOTAL")->Value()) - NumeroOuZero(Item("VALOR_TOTAL")->Value()));
    // Plain statements of the delete's transaction: a failing delete leaves them in place.
    auto q = NovaConsulta(QStringLiteral(
        "DELETE FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
    q->ExecSQL();
    q->SetSQLText(QStringLiteral(
        "DELETE FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"));
    // The new statement text needs its parameter bound again, even though the name and the value
    // are the same as before.
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
    q->ExecSQL();
}

void TItensPedido::Q_Item_PedidoAfterDelete()
{
    // The delete itself is written here, after the dependent rows went in
    // Q_Item_PedidoBeforeDelete. The key may remain among the saved lines; AtualizaItens no longer
    // finds it and skips it.
    if (D.Itens()->UpdatesPending())
        D.Itens()->ApplyUpdates();
    E.HabilitaCondicaoPagamento();
    E.vExecutouAtualizacaoLimiteCredCliente = false;
    E.AtualizaCreditoCliente();
}
