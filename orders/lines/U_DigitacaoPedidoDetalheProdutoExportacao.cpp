/*
 * Edits one export record of an order line, linking it to the inbound invoice the goods came from.
 * The invoice key is either typed or picked from a search that lists invoices with an open balance
 * for the line's material. Both routes end in DBEditnotaExit, which looks the key up and copies
 * the invoice's number, series, date and supplier into the same record, where the bound texts
 * display them. The search parameters come from the item editor's current line, so that line must
 * be the one being exported.
 */
#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <db/params.h>
#include <ui/dialogs.h>

TF_DigitacaoPedidoDetalheProdutoExportacao *F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;

namespace {

// Inbound invoices of a material with an item of an export nature (1501, 2501) and what is left
// of it: bought, less what issued outbound invoices exported, less what lines of orders that are
// not cancelled already reference.
const QString SqlSaldoNotas = QStringLiteral(R"SQL(
SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.DATA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA,
       F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL FORNECEDOR, IE.QUANTIDADE, IE.CODIGO_UNIDADE_MEDIDA,
       IE.CODIGO_MATERIAL,
       IE.QUANTIDADE
       - coalesce((SELECT sum(INE.QUANTIDADE) FROM MIRVO_MAT.ITEM_NOTA_EXPORTACAO INE
                     JOIN MIRVO_MAT.ITEM_NOTA_SERVICO INS ON INS.ID_ITEM_NOTA_SERVICO = INE.ID_ITEM_NOTA_SERVICO
                     JOIN MIRVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = INS.SEQUENCIAL_NOTA_SAIDA
                    WHERE INE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
                      AND INE.CODIGO_MATERIAL = IE.CODIGO_MATERIAL AND NS.SITUACAO = 'I'), 0)
       - coalesce((SELECT sum(X.QUANTIDADE_EXPORTADA) FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO X
                     JOIN MIRVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO
                     JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
                    WHERE X.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
                      AND X.CODIGO_MATERIAL = IE.CODIGO_MATERIAL
                      AND coalesce(P.SITUACAO, '-') <> 'C'), 0) SALDO
  FROM MIRVO_MAT.NOTA_ENTRADA NE
  JOIN MIRVO_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN MIRVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE trunc(IE.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501))SQL");

// Wraps the balance query as S so that the computed SALDO can be filtered; SqlSaldoNotas must stay
// defined above, since this text is built from it at start-up. With 100 bought, 30 exported by
// issued invoices and 20 referenced by order lines, SALDO is 50 and the invoice is listed; at 0 it
// drops out. The coalesces there matter: a sum over no rows is null, and a null SALDO would fail
// the filter. The last condition leaves out invoices this order line already references for the
// same material.
const QString SqlPesquisaNotas = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT S.SEQUENCIAL_NOTA_ENTRADA "Código", S.DATA_ENTRADA "Data Entrada", S.ESPECIE "Espécie", S.SERIE "Série",
       S.NOTA_ENTRADA "Documento", S.FORNECEDOR "Fornecedor", S.QUANTIDADE "Quantidade Compra",
       S.CODIGO_UNIDADE_MEDIDA "Unidade Medida", S.SALDO "Saldo"
  FROM ()SQL") + SqlSaldoNotas + QStringLiteral(R"SQL() S
 WHERE S.CODIGO_MATERIAL = (SELECT P.CODIGO_MATERIAL FROM MIRVO_VEN.PRODUTO P
                             WHERE P.CODIGO_PRODUTO = CAST(:CODIGO_PRODUTO AS numeric))
   AND S.SALDO > 0
   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO E
                    WHERE E.SEQUENCIAL_NOTA_ENTRADA = S.SEQUENCIAL_NOTA_ENTRADA
                      AND E.CODIGO_MATERIAL = S.CODIGO_MATERIAL
                      AND E.SEQUENCIAL_ITEM_PEDIDO = CAST(:SEQUENCIAL_ITEM_PEDIDO AS numeric)))SQL");

// Finds one invoice by its key, provided at least one of its items has an export nature; trunc
// makes sub-codes such as 1501.02 count as 1501. EXISTS is used instead of a join so that an
// invoice with several such items still gives a single row.
const QString SqlNotaEntrada = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT NE.NOTA_ENTRADA, NE.DATA_ENTRADA, NE.SERIE, F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL FORNECEDOR
  FROM MIRVO_MAT.NOTA_ENTRADA NE
  LEFT JOIN MIRVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND EXISTS (SELECT 1 FROM MIRVO_MAT.ITEM_ENTRADA IE
                WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
                  AND trunc(IE.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501)))SQL");

}   // namespace

TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent *AOwner,
                                                                                       TExportacaoItem &exportacao)
    : TF_DetailGrid5(AOwner), Exportacao(exportacao)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalheProdutoExportacao"));
    SetCaption(QStringLiteral("Detalhe Itens Exportação"));
    SetBounds(0, 0, 520, 280);
    F_DigitacaoPedidoDetalheProdutoExportacao = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalheProdutoExportacao);
    TDataSource *ds = exportacao.DS_ItemPedidoExportacao;
    // Top of the next row, shared by the lambdas below. linha reads it without moving it, so each
    // caption must be created before its edit or text, which then advances y by 28 or 26: the
    // first rows fall at 44, 72, 100 and 126.
    int y = 44;
    auto linha = [&](const char *nome, const QString &rotulo) {
        auto *l = new TLabel(this, this);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(rotulo);
        l->SetBounds(8, y + 2, 150, 18);
    };
    auto campo = [&](const char *nome, const char *coluna, int w) {
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(nome));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(coluna));
        e->SetBounds(160, y, w, 22);
        y += 28;
        return e;
    };
    auto texto = [&](const char *nome, const char *coluna) {
        auto *t = new TDBText(this, this);
        t->SetName(QString::fromLatin1(nome));
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(coluna));
        t->SetBounds(160, y + 2, 340, 18);
        y += 26;
        return t;
    };
    linha("lblRE", QStringLiteral("Número R.E."));
    DBEditRE = campo("DBEditRE", "NUMERO_RE", 160);
    linha("lblChaveNota", QStringLiteral("Chave Nota de Entrada"));
    DBEditnota = campo("DBEditnota", "SEQUENCIAL_NOTA_ENTRADA", 100);
    btnNE = new TSpeedButton(this, this);
    btnNE->SetName(QStringLiteral("btnNE"));
    btnNE->SetCaption(QStringLiteral("..."));
    // campo has already moved y on to 100, so 28 is taken back to put the button on the key's row
    // at 72, just right of the edit that ends at 260.
    btnNE->SetBounds(262, y - 28, 24, 22);
    linha("lblNotaEntrada", QStringLiteral("Nota de Entrada"));
    txtNotaEntrada = texto("txtNotaEntrada", "NOTA_ENTRADA");
    linha("lblSerie", QStringLiteral("Série"));
    txtSerie = texto("txtSerie", "SERIE");
    linha("lblDataEntrada", QStringLiteral("Data de Entrada"));
    txtDataEntrada = texto("txtDataEntrada", "DATA_ENTRADA");
    linha("lblFornecedor", QStringLiteral("Fornecedor"));
    txtFornecedor = texto("txtFornecedor", "FORNECEDOR");
    linha("lblQuantidadeExportada", QStringLiteral("Quantidade Exportada"));
    DBEditqtd = campo("DBEditqtd", "QUANTIDADE_EXPORTADA", 120);
    FirstTabField = DBEditRE;
    btnNE->OnClick = [this](TObject *) { btnNEClick(); };
    DBEditnota->OnExit = [this](TObject *) { DBEditnotaExit(); };
    // F3 goes through the button's click, so keyboard and mouse share one path.
    DBEditnota->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3)
            btnNE->Click();
    };
}

// Lets the user pick the invoice from the search and stores its key as if it had been typed. Does
// nothing without the search form or a dataset, and leaves the record's fields untouched when the
// search returns null.
void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick()
{
    if (!F_PesquisaGlobal5 || !MainTable)
        return;
    if (DBEditnota->CanFocus())
        DBEditnota->SetFocus();
    TF_DigitacaoPedidoDetalheProduto &item = Exportacao.F;
    TParams p;
    p.CreateParam(ftFloat, QStringLiteral("CODIGO_PRODUTO"))
        ->SetValue(NumeroOuZero(item.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value()));
    p.CreateParam(ftFloat, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(NumeroOuZero(item.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value()));
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlPesquisaNotas, p, 1, 2, 1, pgSingle, QString());
    if (escolha.isNull())
        return;
    // An inserting or editing record is already writable. A browsing one must be switched first,
    // because the field is written next and DBEditnotaExit returns at once outside insert and
    // edit.
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->SetValue(escolha);
    // Called directly because the key was set in code, so the invoice's details are filled in
    // without waiting for the user to leave the edit.
    DBEditnotaExit();
}

// Resolves the invoice key into the descriptive fields of the record. It runs on leaving the edit
// and after a pick, and may safely repeat for the same key, as it just writes the same lookup
// again. Outside insert and edit, or with a null key, it changes nothing.
void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit()
{
    if (!MainTable || (MainTable->State() != dsInsert && MainTable->State() != dsEdit))
        return;
    TField *nota = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    if (nota->IsNull())
        return;
    auto q = NovaConsulta(SqlNotaEntrada);
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->SetValue(NumeroOuZero(nota->Value()));
    q->Open();
    // The abort comes before any field is copied, so the four details keep their earlier values
    // while the rejected key remains in the record. It also passes up through btnNEClick when the
    // key came from the search.
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste "
                                  "item! Por favor verifique!"),
                   mtWarning, mbOK);
        throw EAbort();
    }
    // Each name serves both as query column and as dataset field, so a further detail needs the
    // same name in SqlNotaEntrada and in the export dataset.
    for (const char *c : {"NOTA_ENTRADA", "DATA_ENTRADA", "SERIE", "FORNECEDOR"})
        MainTable->FieldByName(QString::fromLatin1(c))->SetValue(q->FieldByName(QString::fromLatin1(c))->Value());
}
