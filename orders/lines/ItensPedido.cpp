// The item part of the header editor: set-up, the items tab (grid, buttons, header lock) and
// the enabling of the item controls.
#include "ItensPedido.h"
#include "CortesProdutos.h"
#include "DistribuicaoRede.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include <C_TabelaColunas.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/dialogs.h>

namespace {

// Detaches a button's click handler for the length of an operation, so that a second click
// cannot start a second editor; the handler is back on every way out.
class HandlerSolto {
public:
    // The handler is copied in the initializer list, which runs before the body clears it; the
    // destructor puts that copy back.
    explicit HandlerSolto(TSpeedButton *b) : botao_(b), handler_(b->OnClick) { b->OnClick = nullptr; }
    ~HandlerSolto() { botao_->OnClick = handler_; }

private:
    TSpeedButton *botao_;
    TNotifyEvent handler_;
};

// The item editor of one click of Add, Change or Delete: marked open while it lives, forgotten
// and freed on every way out.
class EditorItemAberto {
public:
    explicit EditorItemAberto(TItensPedido &itens) : itens_(itens)
    {
        // The flag goes up before the editor is created, so a click handled during its creation
        // already finds an item editor open and is ignored.
        itens_.EditorAberto = true;
        editor_ = TComponent::Create<TF_DigitacaoPedidoDetalheProduto>(&itens_.E);
        itens_.ItemEditor = editor_;
    }
    ~EditorItemAberto()
    {
        // The shared pointer and flag are reset before the editor is freed, so code reached while
        // it is being destroyed finds no pointer to it.
        itens_.ItemEditor = nullptr;
        itens_.EditorAberto = false;
        editor_->Free();
    }
    // Copying is ruled out because two owners would free the same editor twice.
    EditorItemAberto(const EditorItemAberto &) = delete;
    EditorItemAberto &operator=(const EditorItemAberto &) = delete;

    TF_DigitacaoPedidoDetalheProduto *operator->() const { return editor_; }

private:
    TItensPedido &itens_;
    TF_DigitacaoPedidoDetalheProduto *editor_ = nullptr;
};

}   // namespace

// Sets up the shared items query with its statements and events, then the grid that shows it.
// Nothing is opened here. The handlers capture this part, so it has to live as long as the query
// and the grid can still call them.
TItensPedido::TItensPedido(TF_DigitacaoPedidoDetalhe &editor) : TParteEditorPedido(editor), E(editor), D(editor.Dados())
{
    setObjectName(QStringLiteral("ItensPedido"));
    Q_Peso = ConsultaDaTela(this, QStringLiteral("Q_Peso"), itens_pedido::SqlPeso);
    Q_Peso->AfterOpen = [this](TDataSet *) {
        Q_Peso->FieldByName(QStringLiteral("PESO_BRUTO"))->SetDisplayFormat(QStringLiteral("#,###,###,##0.000"));
    };
    Q_PPL_TABELA_PRECO = ConsultaDaTela(this, QStringLiteral("Q_PPL_TABELA_PRECO"), itens_pedido::SqlPplTabelaPreco);
    pnlMensagemGrid = new TPanel(&E, E.Tab_Produto);
    pnlMensagemGrid->SetName(QStringLiteral("pnlMensagemGrid"));
    pnlMensagemGrid->SetCaption(QStringLiteral("* Preço unitário venda menor que o preço mínimo permitido"));
    pnlMensagemGrid->SetAlign(alBottom);
    pnlMensagemGrid->SetHeight(20);
    pnlMensagemGrid->Font()->SetColor(clRed);
    // The message stays hidden until the grid's cell styling meets a unit price below its minimum.
    pnlMensagemGrid->Hide();
    MontaCaixaMix();
    E.btnLiberarPrecoVenda->SetHint(QStringLiteral("Liberar Preço de Venda"));
    E.btnListaCortesProdutos->SetHint(QStringLiteral("Lista de Cortes de Produtos"));
    E.btnCortarProdutoPedido->SetHint(QStringLiteral("Cortar Produto do Pedido"));

    TQuery *q = D.Itens();
    q->SetSQLText(itens_pedido::SqlItemPedido);
    // Line changes are held locally first and sent through the three statements of the update
    // object below. This is why the buttons further down can still discard a pending line or
    // reopen the query after an error.
    q->SetCachedUpdates(true);
    UpdQ_Item_Pedido = new TUpdateSQL(this);
    UpdQ_Item_Pedido->setObjectName(QStringLiteral("UpdQ_Item_Pedido"));
    UpdQ_Item_Pedido->SetInsertSQL(QStringList{itens_pedido::SqlInsereItem});
    UpdQ_Item_Pedido->SetModifySQL(QStringList{itens_pedido::SqlAlteraItem});
    UpdQ_Item_Pedido->SetDeleteSQL(QStringList{itens_pedido::SqlExcluiItem});
    // The line reads its quantity rounded: a cut by another user meanwhile is still seen.
    UpdQ_Item_Pedido->SetReadAs(QStringLiteral("QUANTIDADE"), QStringLiteral("round(QUANTIDADE, 3)"));
    q->SetUpdateObject(UpdQ_Item_Pedido);
    q->BeforeOpen = [this](TDataSet *) { Q_Item_PedidoBeforeOpen(); };
    q->AfterOpen = [this](TDataSet *) { Q_Item_PedidoAfterOpen(); };
    q->BeforeInsert = [this](TDataSet *) { Q_Item_PedidoBeforeInsert(); };
    q->AfterInsert = [this](TDataSet *) { Q_Item_PedidoAfterInsert(); };
    q->BeforePost = [this](TDataSet *) { Q_Item_PedidoBeforePost(); };
    q->AfterPost = [this](TDataSet *) { Q_Item_PedidoAfterPost(); };
    q->BeforeDelete = [this](TDataSet *) { Q_Item_PedidoBeforeDelete(); };
    q->AfterDelete = [this](TDataSet *) { Q_Item_PedidoAfterDelete(); };

    // The items grid: read-only, footer sums of weight, value and original quantity.
    TcxGridDBTableView *v = E.cxGridItensDBTableView1;
    CriaColunas(v, {
        {"cxGridItensDBTVCODIGO_PRODUTO", "CODIGO_PRODUTO", "Produto", 60},
        {"cxGridItensDBTVNOME", "NOME", "Descrição", 190},
        {"cxGridItensDBTVDATA_VALIDADE", "DATA_VALIDADE", "Validade", 75},
        {"cxGridItensDBTVUNIDADES_VENDIDAS", "QUANTIDADE_ITEM_FATOR", "Nº Itens", 60, "", false},
        {"cxGridItensDBTVQUANTIDADE_ITEM", "QUANTIDADE_ITEM", "Quantidade", 75},
        {"cxGridItensDBTVPESO_ITEM", "PESO_ITEM", "Peso", 85},
        {"cxGridItensDBTVTIPO_UNIDADE_MEDIDA", "TIPO_UNIDADE_MEDIDA", "Und", 35},
        {"cxGridItensDBTVVALOR_UNITARIO", "VALOR_UNITARIO", "Unitário", 85},
        {"cxGridItensDBTVPRECO_MINIMO", "PRECO_MINIMO", "Preço Mínimo", 85, "", false},
        {"cxGridItensDBTVVALOR_TOTAL", "VALOR_TOTAL", "Total", 95},
        {"cxGridItensDBTVQUANTIDADE_ORIGINAL", "QUANTIDADE_ORIGINAL", "Qtde Original", 85},
        {"cxGridItensDBTVQUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO", "Unidade", 65},
        {"cxGridItensDBTVSEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "Item", 60, "", false},
        {"cxGridItensDBTVSEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO", "Seq. Produto", 60, "", false},
        {"cxGridItensDBTVNUMERO_TABELA", "NUMERO_TABELA", "Código", 50},
        {"cxGridItensDBTVDESCRICAO_TABELA", "DESCRICAO_TABELA", "Tabela de Preço", 160},
    });
    v->KeyFieldNames = QStringLiteral("SEQUENCIAL_ITEM_PEDIDO");
    v->AddFooterSummary(v->ColumnByFieldName(QStringLiteral("PESO_ITEM")), skSum, QStringLiteral("###,##0.000"));
    v->AddFooterSummary(v->ColumnByFieldName(QStringLiteral("VALOR_TOTAL")), skSum, QStringLiteral("###,##0.00"));
    v->AddFooterSummary(v->ColumnByFieldName(QStringLiteral("QUANTIDADE_ORIGINAL")), skSum,
                        QStringLiteral("###,##0.000"));
    // The minimum price is a display value of the grid, never a field the statements write.
    TColumn *minimo = v->ColumnByFieldName(QStringLiteral("PRECO_MINIMO"))->Column();
    minimo->SetAlignment(taRightJustify);
    // The value is looked up by the key of the row being painted, not of the current record, which
    // can be a different row. A line with no entry in PrecosMinimos shows zero, and nothing is
    // shown while the query has no key field.
    minimo->OnGetDisplayText = [this](TColumn *, int row, QString &texto) {
        TField *chave = D.Itens()->FindField(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
        if (!chave)
            return;
        const auto it = PrecosMinimos.constFind(qint64(NumeroOuZero(D.Itens()->ValueAt(row, chave))));
        texto = FormatFloat(QStringLiteral("###,##0.0000"), it == PrecosMinimos.constEnd() ? 0.0 : *it);
    };
    // Later rules override earlier ones. A cancelled line is red; a line cut down to nothing, such
    // as 10 ordered and 10 cut, is green; the focused row turns white on dark blue; and a price
    // below the minimum is red even on the focused row.
    E.cxGridItens->OnGetCellStyle = [this](TObject *, int row, TColumn *, TCellStyle &estilo) {
        TDataSet *d = D.Itens();
        // Reads from the painted row and gives an empty value when the query has no such field, so
        // styling also works before the fields exist.
        auto valor = [d, row](const char *nome) {
            TField *f = d->FindField(QString::fromLatin1(nome));
            return f ? d->ValueAt(row, f) : QVariant();
        };
        estilo.FontColor = clBlack;
        if (valor("ROTULO").toString() == QLatin1String("CANCELADO"))
            estilo.FontColor = clRed;
        else if (NumeroOuZero(valor("QUANTIDADE")) == 0 && NumeroOuZero(valor("QUANTIDADE_CORTE")) > 0)
            estilo.FontColor = clGreen;
        if (row == E.cxGridItens->FocusedRow()) {
            estilo.FontColor = clWhite;
            estilo.Color = RGBColor(10, 36, 106);
        }
        // The price warning is left out while a line is being inserted or edited, and for users
        // who may not release prices. A line without a known minimum is never marked.
        if (E.vPERMITE_LIBERAR_PRECO_VENDA && d->State() != dsInsert && d->State() != dsEdit) {
            const auto it = PrecosMinimos.constFind(qint64(NumeroOuZero(valor("SEQUENCIAL_ITEM_PEDIDO"))));
            if (it != PrecosMinimos.constEnd() && NumeroOuZero(valor("VALOR_UNITARIO")) < *it) {
                estilo.FontColor = clRed;
                // Styling only ever shows the panel. A later row with a good price must not hide
                // it, because the warning concerns the whole grid.
                pnlMensagemGrid->Show();
            }
        }
    };
    // A double click takes the same path as the Change button, including its checks for an open
    // editor and an empty list.
    E.cxGridItens->OnDblClick = [this](TObject *) { B_AlteraClick(); };
    // Over "Nº Itens" the grid explains the column, once for each row the mouse enters; the
    // grid hides it elsewhere and when the mouse leaves.
    TColumn *unidadesVendidas = v->ColumnByFieldName(QStringLiteral("QUANTIDADE_ITEM_FATOR"))->Column();
    E.cxGridItens->OnGetCellHint = [unidadesVendidas](int, TColumn *coluna, QString &dica) {
        if (coluna == unidadesVendidas)
            dica = QStringLiteral("Base de calculo para variação de preços por unidade vendida");
    };
}

TItensPedido *TItensPedido::De(TF_DigitacaoPedidoDetalhe &editor)
{
    // Relies on the object name given in the constructor and returns null when the editor has no
    // direct child of that name.
    return editor.findChild<TItensPedido *>(QStringLiteral("ItensPedido"), Qt::FindDirectChildrenOnly);
}

TField *TItensPedido::Item(const char *nome) const { return D.Itens()->FieldByName(QString::fromLatin1(nome)); }
TField *TItensPedido::Cab(const char *nome) const { return D.Cabecalho()->FieldByName(QString::fromLatin1(nome)); }
bool TItensPedido::Inserindo() const { return D.Itens()->State() == dsInsert; }

// ---- enabling of the item controls ----------------------------------------------------------

void TItensPedido::Q_Item_PedidoAfterScroll()
{
    // Decides the item controls from the header's state and the current line, from the strictest
    // case down. The header may not be open yet while the editor is being set up, and then there
    // is nothing to decide.
    if (!D.Cabecalho() || !D.Cabecalho()->Active())
        return;
    TQuery *q = D.Itens();
    auto grade = [this](bool h) { HabilitaControles(E.cxGridItens, h); };
    auto painel = [this] { HabilitaControles(E.B_Adiciona->Parent(), true); };
    // Lots make a difference per line, so the buttons can change when the user moves from one line
    // to the next within the same order.
    const bool comLotes = q->Active() && !q->IsEmpty() && NumeroOuZero(Item("EXPEDIDO")->Value()) > 0;
    // A closed order, or one that came from another order, keeps only the Change button. This
    // comes first, so neither the billing configuration nor the lots can enable anything again.
    if (Cab("FECHADO")->AsInteger() == 1 || !Cab("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
        E.B_Adiciona->SetEnabled(false);
        E.B_Exclui->SetEnabled(false);
        E.B_Altera->SetEnabled(true);
        E.btnListaCortesProdutos->SetEnabled(false);
        E.btnCortarProdutoPedido->SetEnabled(false);
        grade(false);
        return;
    }
    // With this method the controls keep whatever state they had; the Calculate button at the end
    // is skipped too.
    if (ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C"))
        return;
    const bool refaturado = Cab("PEDIDO_REFATURADO")->AsInteger() == 1;
    if (ValorConfiguracao(QStringLiteral("FORMA_FATURAMENTO")).toString() == QLatin1String("R")) {
        // The test reads as no seal, or else all three of the other conditions together. An order
        // without a seal is open whatever its other fields say; a sealed one needs a shipping mode
        // above 0, a status other than "Faturado", and not to be rebilled.
        const bool aberto = Cab("NUMERO_LACRE")->IsNull()
                            || (NumeroOuZero(Cab("MODO_EMBARQUE")->Value()) > 0
                                && Cab("SITUACAO_PED")->AsString() != QLatin1String("Faturado") && !refaturado);
        if (aberto) {
            E.B_Adiciona->SetEnabled(true);
            // A new line can still be added to an open order, but a line that has lots can't be
            // deleted or cut. Change stays enabled for it.
            if (comLotes) {
                E.B_Altera->SetEnabled(true);
                E.B_Exclui->SetEnabled(false);
                grade(false);
                E.btnListaCortesProdutos->SetEnabled(false);
                E.btnCortarProdutoPedido->SetEnabled(false);
            } else {
                // The whole button panel is enabled again, which undoes what an earlier line with
                // lots had switched off.
                painel();
                grade(true);
            }
        } else {
            // This branch sets three buttons only; Add, Delete and the grid keep the state they
            // had.
            E.B_Altera->SetEnabled(true);
            E.btnListaCortesProdutos->SetEnabled(true);
            E.btnCortarProdutoPedido->SetEnabled(true);
        }
    } else if (Cab("CONDICAO_PEDIDO")->AsString() == QLatin1String("FATURADO") || refaturado) {
        // An invoiced or rebilled order takes no new lines, deletions or cuts, whether or not the
        // current line has lots. The Change button is not touched here.
        E.B_Adiciona->SetEnabled(false);
        E.B_Exclui->SetEnabled(false);
        E.btnListaCortesProdutos->SetEnabled(false);
        E.btnCortarProdutoPedido->SetEnabled(false);
        grade(false);
    } else if (comLotes) {
        E.B_Altera->SetEnabled(true);
        E.B_Exclui->SetEnabled(false);
        E.btnListaCortesProdutos->SetEnabled(false);
        E.btnCortarProdutoPedido->SetEnabled(false);
    } else {
        painel();
        grade(true);
    }
    // Calculate needs at least one line. It is set last because enabling the panel above may have
    // switched it on as well.
    if (E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto)
        E.btnCalcular->SetEnabled(q->Active() && !q->IsEmpty());
}

// ---- the items tab's buttons ----------------------------------------------------------------

void TItensPedido::TravaCabecalho()
{
    // While the order has lines, the two header edits, the customer button and the representative
    // button are locked, and they are released when the last line goes. It judges by the items
    // query, so it must run after that query has been refreshed.
    TQuery *q = D.Itens();
    const bool temItens = q->Active() && !q->IsEmpty();
    for (TDBEdit *c : {E.DBEdit1, E.DBEdit4}) {
        c->SetEnabled(!temItens);
        c->SetColor(temItens ? clMenu : clWindow);
    }
    E.B_Cliente->SetEnabled(!temItens);
    if (temItens) {
        E.b_representante->SetEnabled(false);
        realiza_consulta = 0;
    } else {
        // With no lines the representative can be chosen, with one exception: under filter "E",
        // when a representative is typing, only types "S" and "G" may choose. Another type finds
        // the button disabled.
        bool rep = true;
        if (E.vFiltro_digitacao_pedido == QLatin1String("E") && E.vRepresentanteDigitando)
            rep = E.vTipoRepresentante == QLatin1String("S") || E.vTipoRepresentante == QLatin1String("G");
        E.b_representante->SetEnabled(rep);
    }
}

void TItensPedido::B_AdicionaClick()
{
    // Detaching the click handler doesn't cover calls that come through Executa, which run this
    // method directly. The flag stops those, and also a click on another item button while an
    // editor is open.
    if (EditorAberto)
        return;
    // Orders with the negotiated mix need the planned quantity before the first line. EAbort ends
    // the action here, after the user has been told, so no editor is created.
    if (E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto) {
        const QString prevista = E.edtQuantidadePrevista->Text().trimmed();
        if (prevista.isEmpty() || prevista == QLatin1String("0")) {
            MessageDlg(QStringLiteral("Por favor Informe a Quantidade Prevista, não pode ser 0"), mtInformation, mbOK);
            throw EAbort();
        }
    }
    E.Visualiza_Descontos();
    HandlerSolto solto(E.B_Adiciona);
    bool ok = false;
    {
        // The inner block frees the item editor before the queries are refreshed and the header is
        // locked below.
        EditorItemAberto editor(*this);
        try {
            if (E.B_Adiciona->Enabled()) {
                if (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit) {
                    // The header is stored before the line editor opens, and then returned to edit
                    // so that the user can go on with it. The flag is cleared first so that Grava
                    // doesn't run under the mark of a line change.
                    modifica_item = false;
                    E.Grava();
                    D.Cabecalho()->Edit();
                }
                // Changes left over from an earlier line are dropped before a new one starts;
                // otherwise they would be sent together with it.
                if (D.Itens()->UpdatesPending())
                    D.Itens()->CancelUpdates();
                if (!D.Itens()->Active())
                    ReabreItens();
                // The list starts empty for each run of the editor, so entries of an earlier run
                // don't mix with this one.
                linhasGravadas_.clear();
                editor->NovoRegistro(D.Itens());
            }
            ok = true;
        } catch (...) {
            // The items are read again from the database, which removes a half-entered line from
            // the grid, and the error still reaches the caller.
            ReabreItens();
            throw;
        }
    }
    if (ok) {
        // The header lock comes last because it depends on whether the refreshed items query has
        // lines.
        ReabrePeso();
        AtualizaItens();
        TravaCabecalho();
    }
}

// Common gate of Change and Delete. Without a line it sets realiza_consulta to 1, with one it sets
// it to 0; when an editor is already open the value is left as it was.
bool TItensPedido::HaLinhaParaAbrir()
{
    if (EditorAberto)
        return false;
    if (!D.Itens()->Active() || D.Itens()->IsEmpty()) {
        realiza_consulta = 1;
        return false;
    }
    realiza_consulta = 0;
    return true;
}

void TItensPedido::B_AlteraClick()
{
    if (!HaLinhaParaAbrir())
        return;
    // The locals are destroyed in reverse order: the change mark is cleared first, then the editor
    // is freed, and the click handler comes back last. Reordering these declarations would let a
    // click in before the editor is gone.
    HandlerSolto solto(E.B_Altera);
    EditorItemAberto editor(*this);
    // The change is over with the editor (before it is freed).
    struct FimAlteracao {
        TItensPedido *p;
        ~FimAlteracao() { p->modifica_item = false; }
    } fimAlteracao{this};
    if (E.B_Altera->Enabled()) {
        // The key is kept because storing the header and refreshing the items can both move the
        // current record.
        const QVariant chave = Item("SEQUENCIAL_ITEM_PEDIDO")->Value();
        if (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit) {
            modifica_item = true;
            // Header changes are stored when alterarPedido allows it and dropped otherwise. Either
            // way the header goes back into edit, and the chosen line is found again before the
            // editor opens on it.
            if (E.alterarPedido())
                E.Grava();
            else
                D.Cabecalho()->Cancel();
            D.Cabecalho()->Edit();
            D.Itens()->Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), chave);
        }
        // Needed here as well, because the block above is skipped when the header was not being
        // edited.
        modifica_item = true;
        linhasGravadas_.clear();
        try {
            editor->AlteraRegistro(D.Itens());
        } catch (...) {
            ReabreItens();
            throw;
        }
        // Refreshing can leave the query on another line, so the cursor is put back on the changed
        // one by its key.
        AtualizaItens();
        D.Itens()->Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), chave);
    }
    ReabrePeso();
}

void TItensPedido::B_ExcluiClick()
{
    if (!HaLinhaParaAbrir())
        return;
    HandlerSolto solto(E.B_Exclui);
    EditorItemAberto editor(*this);
    if (E.B_Exclui->Enabled()) {
        const QVariant chave = Item("SEQUENCIAL_ITEM_PEDIDO")->Value();
        if (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit) {
            E.Grava();
            D.Cabecalho()->Edit();
            D.Itens()->Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), chave);
        }
        // The header's total goes down with the line (in the delete's events); a delete that
        // fails gives it back. The header is stored once the line is gone.
        const QVariant total = Cab("VALOR_TOTAL")->Value();
        // Counted after the header has been stored and just before the delete, so the comparison
        // below reflects this delete alone.
        const int linhasAntes = D.Itens()->RecordCount();
        try {
            editor->ExcluiRegistro(D.Itens(), true, mrNone);
        } catch (...) {
            // The old total can be put back only while the header is in edit or insert. The items
            // are then read again, so a line that failed to go appears once more.
            if (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit)
                Cab("VALOR_TOTAL")->SetValue(total);
            ReabreItens();
            throw;
        }
        // A cancelled delete leaves the total as it was, and the header isn't stored. Deleting a
        // line of 30.00 from an order of 150.00 leaves 120.00, which is stored, and the header
        // returns to edit.
        if (Cab("VALOR_TOTAL")->Value() != total && (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit)) {
            E.Grava();
            D.Cabecalho()->Edit();
        }
        linhasGravadas_.clear();
        // Passes true only when a line really went, for instance from 5 to 4; a cancelled delete
        // gives false.
        AtualizaItens(D.Itens()->RecordCount() < linhasAntes);
    }
    ReabrePeso();
    // Deleting the last line releases the customer and representative controls again.
    TravaCabecalho();
}

// ---- the mix box ----------------------------------------------------------------------------

void TItensPedido::HabilitaQtdeNegociadaMixProduto()
{
    if (!D.Cabecalho() || !D.Cabecalho()->Active())
        return;
    const bool mix = E.Lista() && E.Lista()->vExibirQtdeNegociadaMixProduto;
    // The box is shown only for an order that didn't come from another one, and only when the
    // order list has the mix switched on.
    const bool visivel = Cab("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull() && mix;
    E.gbQtdeNegociadaMixProduto->SetVisible(visivel);
    const bool fechado = Cab("FECHADO")->AsInteger() == 1;
    if (visivel) {
        // The planned quantity counts as given from anything above 0. A closed order still shows
        // it, but read-only and grey, with Calculate disabled.
        E.QuantidadePrevista_OK = NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()) > 0;
        E.btnCalcular->SetEnabled(!fechado && D.Itens()->Active() && !D.Itens()->IsEmpty());
        E.edtQuantidadePrevista->SetReadOnly(fechado);
        E.edtQuantidadePrevista->SetColor(fechado ? clBtnFace : clWindow);
    } else {
        // Without the box there is nothing to fill in, so the quantity counts as settled and can't
        // hold the user up.
        E.QuantidadePrevista_OK = true;
    }
    // The caption follows the closed flag in both cases, whether the box is visible or not.
    E.B_FecharPedido->SetCaption(fechado ? QStringLiteral("&Reabrir") : QStringLiteral("&Fechar"));
}

// ---- the editor's part ------------------------------------------------------------------------

bool TItensPedido::Atende(Acao acao) const
{
    // Lists the actions that Executa below carries out. The two switches must stay in step: an
    // action named here but not there would be accepted and then do nothing.
    switch (acao) {
    case Acao::AdicionaItem:
    case Acao::AlteraItem:
    case Acao::ExcluiItem:
    case Acao::Calcular:
        return true;
    default:
        return false;
    }
}

void TItensPedido::Executa(Acao acao)
{
    // Calls the button methods directly, not through OnClick, so it also works while a handler is
    // detached. That makes the EditorAberto check inside those methods necessary.
    switch (acao) {
    case Acao::AdicionaItem: B_AdicionaClick(); break;
    case Acao::AlteraItem: B_AlteraClick(); break;
    case Acao::ExcluiItem: B_ExcluiClick(); break;
    case Acao::Calcular: btnCalcularClick(); break;
    default: break;
    }
}

bool TItensPedido::ItemAtualMudou()
{
    // Moving to another line re-evaluates the buttons, since lots belong to the line and not to
    // the order.
    Q_Item_PedidoAfterScroll();
    return true;
}

void TItensPedido::QuantidadePrevistaExit() { edtQuantidadePrevistaExit(); }

TTipoParteEditorPedido ParteItensPedido()
{
    // The name and the creating function are all the editor needs to build this part. It sets up
    // the items statement, so it belongs before the parts that read it.
    return {QStringLiteral("itens"), [](TF_DigitacaoPedidoDetalhe &e) { return new TItensPedido(e); }, true};
}
