/*
 * Runs the dialog that cuts part or all of one order line. Its labels are bound to the header
 * editor's own item data, so they show the line that is current there, while the cut itself works
 * on figures read again from the database. The click handler checks the input, then locks, reads,
 * judges and writes the row in one transaction, and reports a refusal only when that is over.
 * Quantities are compared and subtracted as whole thousandths, so binary fractions cannot tip a
 * limit.
 */
#include "U_DigitacaoPedidoCorteProduto.h"

#include "CortesProdutos.h"

#include <C_CriaComponente.h>
#include <C_ConsultaPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/core.h>
#include <db/database.h>
#include <db/transaction.h>

#include <cmath>

TF_DigitacaoPedidoCorteProduto *F_DigitacaoPedidoCorteProduto = nullptr;

// The line as it stands in the database, locked until the cut commits: what another user cut,
// restored or sent to shipping since the editor read it counts, and nobody changes it meanwhile.
const QString TF_DigitacaoPedidoCorteProduto::SqlLeItemCorte = QStringLiteral(R"SQL(/*PRG #8960*/
SELECT I.QUANTIDADE, I.QUANTIDADE_ORIGINAL, coalesce(I.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,
       coalesce(I.QUANTIDADE_RESGATADA, 0) QUANTIDADE_RESGATADA,
       (SELECT count(*) FROM MIRVO_VEN.ITEM_PEDIDO_LOTE L
         WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE
  FROM MIRVO_VEN.ITEM_PEDIDO I
 WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   FOR UPDATE)SQL");

// The quantity goes down first; the cut columns are written in replication mode, which is off
// again whatever happens. What was restored from earlier cuts leaves the cut as the restored
// count starts again from 0, so only what is still cut can be restored again.
const QString TF_DigitacaoPedidoCorteProduto::SqlCortaItem = QStringLiteral(R"SQL(/*PRG #8960*/
BEGIN
  UPDATE MIRVO_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  BEGIN
    PERFORM MIRVO.PKG_RPL__ENABLE_REPLICATION_MODE();
    UPDATE MIRVO_VEN.ITEM_PEDIDO
       SET QUANTIDADE_CORTE = coalesce(QUANTIDADE_CORTE, 0) - coalesce(QUANTIDADE_RESGATADA, 0) + :CORTADO,
           QUANTIDADE_RESGATADA = 0,
           DATA_CORTE = sysdate(),
           USUARIO_CORTE = session_user,
           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,
           EXPEDIDO = CASE WHEN :QUANTIDADE = 0 THEN 1 ELSE 0 END
     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
    PERFORM MIRVO.PKG_RPL__DISABLE_REPLICATION_MODE();
  EXCEPTION WHEN OTHERS THEN
    PERFORM MIRVO.PKG_RPL__DISABLE_REPLICATION_MODE();
    RAISE;
  END;
END;)SQL");

namespace {

// Builds a bold label bound to one field of ds. The owner frees it and the parent shows it, so
// both are passed even where they are the same dialog.
TDBText *Valor(TComponent *owner, TWinControl *parent, const QString &nome, TDataSource *ds, const char *campo,
               int x, int y, int w, TAlignment alinhamento = taLeftJustify)
{
    auto *t = new TDBText(owner, parent);
    t->SetName(nome);
    t->SetDataSource(ds);
    t->SetDataField(QString::fromLatin1(campo));
    t->SetBounds(x, y, w, 18);
    t->SetAlignment(alinhamento);
    t->Font()->SetStyle(fsBold);
    return t;
}

// Quantities compared to the thousandth, as they are typed and stored.
long long Milesimos(double v)
{
    // Rounds to the nearest whole number of thousandths: 0.1 + 0.2 and 0.3 differ as doubles, yet
    // both give 300.
    return std::llround(v * 1000.0);
}

}  // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(TComponent *AOwner, TF_DigitacaoPedidoDetalhe &editor)
    : TF_Single_Form5(AOwner), E(editor)
{
    SetName(QStringLiteral("F_DigitacaoPedidoCorteProduto"));
    SetCaption(QStringLiteral("Cortar Produto do Pedido"));
    SetBounds(0, 0, 560, 330);
    SetPosition(poScreenCenter);

    auto *separador = new TToolButton(this, ToolBar1);
    separador->SetName(QStringLiteral("ToolButton1"));
    separador->SetStyle(tbsSeparator);
    btnCortarProduto = CriaBotao(this, ToolBar1, QStringLiteral("btnCortarProduto"), QStringLiteral("&Cortar Produto"),
                                 QStringLiteral("Cortar Produto"));
    btnCortarProduto->SetWidth(110);
    // Parented again last, the exit button comes after the separator and the cut button.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);
    CortarProduto1 = PopupMenu3->AddItem(QStringLiteral("CortarProduto1"), QStringLiteral("Cortar Produto"));

    // The labels read the editor's data source directly; nothing is copied into the dialog, so the
    // editor must outlive it.
    TDataSource *ds = E.DS_Item_Pedido;
    auto *dados = new TGroupBox(this, this);
    dados->SetName(QStringLiteral("gbDadosItem"));
    dados->SetCaption(QStringLiteral("Item do Pedido"));
    dados->SetBounds(8, 40, 544, 150);
    Rotulo(this, dados, QString(), QStringLiteral("Produto"), 10, 22, 140);
    txtCodigoProduto = Valor(this, dados, QStringLiteral("txtCodigoProduto"), ds, "CODIGO_PRODUTO", 156, 22, 70);
    txtNomeProduto = Valor(this, dados, QStringLiteral("txtNomeProduto"), ds, "NOME", 230, 22, 300);
    // Each row carries the address of the member that receives its label, so one loop can fill
    // them all.
    struct Linha {
        const char *rotulo, *nome, *campo;
        TDBText **destino;
    };
    const Linha linhas[] = {
        {"Quantidade", "txtQuantidade", "QUANTIDADE", &txtQuantidade},
        {"Valor Unitário", "txtValorUnitario", "VALOR_UNITARIO", &txtValorUnitario},
        {"Quantidade Original", "txtQuantidadeOriginal", "QUANTIDADE_ORIGINAL", &txtQuantidadeOriginal},
        {"Quantidade Já Cortada", "txtQuantidadeCorte", "QUANTIDADE_CORTE", &txtQuantidadeCorte},
    };
    int y = 46;
    for (const Linha &l : linhas) {
        Rotulo(this, dados, QString(), QString::fromUtf8(l.rotulo), 10, y, 140);
        *l.destino = Valor(this, dados, QString::fromLatin1(l.nome), ds, l.campo, 156, y, 110, taRightJustify);
        if (l.destino != &txtValorUnitario)
            Valor(this, dados, QString::fromLatin1(l.nome) + QStringLiteral("Unidade"), ds, "DESC_UNIDADE", 274, y, 90);
        y += 24;
    }

    Rotulo(this, this, QString(), QStringLiteral("Quantidade à Cortar"), 18, 202, 140);
    nedtQtdeCortar = new TNumEdit(this, this);
    nedtQtdeCortar->SetName(QStringLiteral("nedtQtdeCortar"));
    nedtQtdeCortar->SetBounds(164, 198, 110, 24);
    nedtQtdeCortar->SetAlignment(taRightJustify);
    nedtQtdeCortar->SetShowSeparator(true);
    Valor(this, this, QStringLiteral("txtUnidadeCortar"), ds, "DESC_UNIDADE", 282, 202, 90);
    Rotulo(this, this, QString(), QStringLiteral("Justificativa"), 18, 232, 140);
    mmJustificativa = new TMemo(this, this);
    mmJustificativa->SetName(QStringLiteral("mmJustificativa"));
    mmJustificativa->SetBounds(164, 230, 380, 88);
    // Same limit as the left(100) with which the click handler passes the text to the statement;
    // change the two together.
    mmJustificativa->SetMaxLength(100);
    mmJustificativa->SetScrollBars(ssVertical);

    OnShow = Handler(&TF_DigitacaoPedidoCorteProduto::FormShow);
    OnKeyUp = [this](TObject *s, int &k, TShiftState sh) { FormKeyUp(s, k, sh); };
    btnCortarProduto->OnClick = Handler(&TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick);
    // The popup item shares the button's handler, which is why that handler tests the button's
    // Enabled itself.
    CortarProduto1->OnClick = Handler(&TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick);
    F_DigitacaoPedidoCorteProduto = this;
}

TF_DigitacaoPedidoCorteProduto::~TF_DigitacaoPedidoCorteProduto()
{
    // A newer dialog may have taken the pointer over, so it is cleared only while it still points
    // here.
    if (F_DigitacaoPedidoCorteProduto == this)
        F_DigitacaoPedidoCorteProduto = nullptr;
}

void TF_DigitacaoPedidoCorteProduto::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    TDataSet *q = E.Dados().Itens();
    // A KG line gets three decimals in the labels and in the edit, any other unit gets none.
    const bool peso = q->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString() == QLatin1String("KG");
    const QString mascara = peso ? QStringLiteral("###,##0.000") : QStringLiteral("###,##0");
    // The formats are set on the dataset's fields, not on the labels, so they reach whatever else
    // shows these fields.
    for (const char *campo : {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"})
        q->FieldByName(QString::fromLatin1(campo))->SetDisplayFormat(mascara);
    q->FieldByName(QStringLiteral("VALOR_UNITARIO"))->SetDisplayFormat(QStringLiteral("###,##0.0000"));
    nedtQtdeCortar->SetDecimals(peso ? 3 : 0);
    nedtQtdeCortar->Clear();
}

void TF_DigitacaoPedidoCorteProduto::FormKeyUp(TObject *, int &Key, TShiftState)
{
    // Enter (13) or Tab (9) goes straight to the cut, but only once both inputs are filled; until
    // then the handler ignores the key.
    if ((Key == 13 || Key == 9) && nedtQtdeCortar->Value() > 0 && !mmJustificativa->Text().trimmed().isEmpty())
        btnCortarProduto->Click();
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(TObject *)
{
    if (!btnCortarProduto->Enabled())
        return;
    const double q = nedtQtdeCortar->Value();
    TDataSet *item = E.Dados().Itens();
    auto numero = [item](const char *campo) { return item->FieldByName(QString::fromLatin1(campo))->AsFloat(); };
    // Tested in thousandths, so 0.0004 counts as 0 and is refused. There is no return here: the
    // method relies on pedido::Recusa not coming back.
    if (Milesimos(q) <= 0)
        pedido::Recusa(QStringLiteral("A quantidade à cortar deve ser maior que zero!"), mtInformation);
    const QString justificativa = mmJustificativa->Text().trimmed();
    if (justificativa.isEmpty()) {
        MessageDlg(QStringLiteral("A Justificativa deve ser preenchida!"), mtInformation, mbOK);
        if (mmJustificativa->CanFocus())
            mmJustificativa->SetFocus();
        // Abort raises an exception that ends the handler silently, so the dialog stays open with
        // the memo ready for typing.
        Abort();
    }
    // The editor's current line supplies the key of the row to cut. Its quantities serve only to
    // tell whether that row has changed since.
    const double chave = numero("SEQUENCIAL_ITEM_PEDIDO");
    // Read under lock, checked and written in one transaction; a refusal is told once the
    // transaction has ended, so no lock is held while the user reads it.
    enum class Recusa { Nenhuma, Excluido, Expedicao, Excedida } recusa = Recusa::Nenhuma;
    bool alterado = false;
    double qtdeAtual = 0, cortadaAtual = 0, emAberto = 0;
    {
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        auto linha = cortes::Consulta(SqlLeItemCorte, {{"SEQUENCIAL_ITEM_PEDIDO", chave}});
        if (linha->IsEmpty()) {
            recusa = Recusa::Excluido;
        } else {
            auto atual = [&linha](const char *campo) { return linha->FieldByName(QString::fromLatin1(campo))->AsFloat(); };
            qtdeAtual = atual("QUANTIDADE");
            cortadaAtual = atual("QUANTIDADE_CORTE");
            // The cut still standing: what was restored from it comes back off at this cut.
            emAberto = double(Milesimos(cortadaAtual) - Milesimos(atual("QUANTIDADE_RESGATADA"))) / 1000.0;
            // A difference does not refuse the cut. It only picks the message shown if the cut
            // turns out to exceed the limit.
            alterado = Milesimos(qtdeAtual) != Milesimos(numero("QUANTIDADE"))
                       || Milesimos(cortadaAtual) != Milesimos(numero("QUANTIDADE_CORTE"));
            // With 10 ordered originally, 3 cut and 1 of them restored, 2 are still cut and at
            // most 8 more may go. A line with lots is refused before this limit is looked at.
            if (linha->FieldByName(QStringLiteral("TEM_ITEM_LOTE"))->AsInteger() > 0)
                recusa = Recusa::Expedicao;
            else if (Milesimos(q) > Milesimos(atual("QUANTIDADE_ORIGINAL")) - Milesimos(emAberto))
                recusa = Recusa::Excedida;
        }
        // Going on with that example, a line of 8 cut by 5 drops to 3, and the stored cut becomes
        // 3 - 1 + 5 = 7. If only 2 were left, a cut of 5 would take the line to 0 and record just
        // 2.
        if (recusa == Recusa::Nenhuma) {
            // The quantity never goes below 0, and only what was taken off counts as cut.
            const double nova = std::max(0.0, double(Milesimos(qtdeAtual) - Milesimos(q)) / 1000.0);
            cortes::Consulta(SqlCortaItem,
                             {{"QUANTIDADE", nova},
                              {"SEQUENCIAL_ITEM_PEDIDO", chave},
                              {"CORTADO", double(Milesimos(qtdeAtual) - Milesimos(nova)) / 1000.0},
                              {"JUSTIFICATIVA_CORTE", mmJustificativa->Text().left(100)}},
                             true);
            // The refusals leave the block without this call, having written nothing.
            transacao.Commit();
        }
    }
    const QString excedida = QStringLiteral("Operação não permitida! A Quantidade de Corte não pode ser maior que a "
                                            "Quantidade Original do item do pedido!");
    // The refusal cases end in Abort, which throws, so none of them runs on into the next one.
    switch (recusa) {
    case Recusa::Nenhuma:
        break;
    case Recusa::Excluido:
        MessageDlg(QStringLiteral("O item do pedido foi excluído por outro usuário. Nada foi cortado."), mtWarning, mbOK);
        Close();
        Abort();
    case Recusa::Expedicao:
        ValidaCorteItemExpedido(chave);
        Close();
        Abort();
    case Recusa::Excedida:
        // With unchanged figures the user simply typed too much, and the dialog stays open for
        // another try. pedido::Recusa must not return here, or the message about another user
        // would follow.
        if (!alterado)
            pedido::Recusa(excedida, mtWarning);
        // The screen showed other figures: the user sees what changed, and the editor reads the
        // line again when the dialog closes.
        MessageDlg(excedida + QStringLiteral("\nOutro usuário alterou este item do pedido: quantidade ")
                       + FormatFloat(QStringLiteral("###,##0.###"), qtdeAtual) + QStringLiteral(", já cortada ")
                       + FormatFloat(QStringLiteral("###,##0.###"), cortadaAtual) + QStringLiteral(". Nada foi cortado."),
                   mtWarning, mbOK);
        Close();
        Abort();
    }
    Close();
}
