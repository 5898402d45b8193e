/*
 * Lists the cut quantities of a customer's order lines that can still be restored and those
 * already discarded, and lets the user discard the ticked cuts or bring them back into the order
 * open in the editor. Both queries take their customer, order and filter just before opening. An
 * action first copies the ticked keys to the key table under number 19 and remembers the amounts
 * shown. It then opens a transaction, locks those lines, compares them with the remembered
 * amounts, and writes and commits only if nothing differs; otherwise it reports the differences
 * and reads the lists again.
 */
#include "U_DigitacaoPedidoListaCortesProdutos.h"
#include "CortesProdutos.h"

#include <RotinasBanco.h>
#include <C_ConsultaPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/core.h>
#include <db/database.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

// The constructor points this at the newest form, and the destructor clears it only while it still
// points at the form being destroyed.
TF_DigitacaoPedidoListaCortesProdutos *F_DigitacaoPedidoListaCortesProdutos = nullptr;

namespace {

// What is still pending of a cut line (the cut less what was restored from it), in kilograms
// and in whole units, and the line's unit text; the list and the restore read the same values.
const QString DerivadosCorte = QStringLiteral(R"SQL(
  CROSS JOIN LATERAL (SELECT coalesce(I.QUANTIDADE_CORTE, 0) - coalesce(I.QUANTIDADE_RESGATADA, 0) RESTO) R
  CROSS JOIN LATERAL (
        SELECT CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN R.RESTO
                    ELSE round(R.RESTO * I.PESO_MEDIO_ESTOQUE, 3) END PESO_CORTE,
               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN R.RESTO
                    ELSE round(R.RESTO / nullif(I.PESO_MEDIO_ESTOQUE, 0) + 0.499) END QTDE_CORTE,
               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN 'KG' ELSE 'UN' END::varchar(2) CODIGO_UNIDADE_MEDIDO) C)SQL");

// The stock for sale of the line's product in the company of the line's own order, today.
const QString EstoqueProduto = QStringLiteral(R"SQL(
  JOIN LATERAL MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL(P.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL,
                                                                 date_trunc('day', sysdate())) S
    ON S.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)SQL");

// The customer's orders (or the order alone); an order without a customer lists nothing.
const QString FiltroPedidos = QStringLiteral(R"SQL(
 WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND (CAST(:LISTA_PEDIDOS AS numeric) = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)
   AND I.QUANTIDADE_CORTE > 0)SQL");

// The accented letter makes this multi-byte text, so it has to be turned into a QString with
// fromUtf8, as the refusal box in btnRecuperarClick does.
const char *const Advertencia = ".:: Advertência ::.";

}  // namespace

const QString TF_DigitacaoPedidoListaCortesProdutos::SqlPendentes = QStringLiteral(R"SQL(/*PRG #8959*/
SELECT 0 FLAG, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRODUTO,
       P.NUMERO_PEDIDO, C.PESO_CORTE, C.QTDE_CORTE, C.CODIGO_UNIDADE_MEDIDO, I.VALOR_UNITARIO,
       S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,
       I.DATA_CORTE, I.USUARIO_CORTE, I.JUSTIFICATIVA_CORTE, I.DATA_DESCARTE, I.USUARIO_DESCARTE,
       I.SEQUENCIAL_ITEM_PEDIDO,
       round(CASE WHEN PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN C.PESO_CORTE ELSE C.QTDE_CORTE END * I.VALOR_UNITARIO, 2)
         VALOR_TOTAL_ITEM
  FROM MIRVO_VEN.PEDIDO P
  JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)SQL")
    + DerivadosCorte + EstoqueProduto + FiltroPedidos + QStringLiteral(R"SQL(
   AND abs(coalesce(I.QUANTIDADE_CORTE, 0) - coalesce(I.QUANTIDADE_RESGATADA, 0)) > 0
   AND I.DATA_DESCARTE IS NULL AND I.USUARIO_DESCARTE IS NULL
 ORDER BY PR.CODIGO_PRODUTO, I.DATA_CORTE, I.SEQUENCIAL_ITEM_PEDIDO)SQL");

// Needs no stock, so a discarded cut shows even when its product has no stock row. The amounts are
// what was still pending: a cut of 10 units with 4 restored before the discard shows 6. Both
// discard columns must be filled here and both empty in SqlPendentes, so a line with just one of
// them set would be in neither list; SqlDescarta sets the two together to keep that from
// happening.
const QString TF_DigitacaoPedidoListaCortesProdutos::SqlDescartados = QStringLiteral(R"SQL(/*PRG #8959*/
SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, P.NUMERO_PEDIDO, C.PESO_CORTE, C.QTDE_CORTE,
       C.CODIGO_UNIDADE_MEDIDO, I.VALOR_UNITARIO, I.DATA_DESCARTE, I.USUARIO_DESCARTE, I.SEQUENCIAL_ITEM_PEDIDO
  FROM MIRVO_VEN.PEDIDO P
  JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)SQL")
    + DerivadosCorte + FiltroPedidos + QStringLiteral(R"SQL(
   AND I.DATA_DESCARTE IS NOT NULL AND I.USUARIO_DESCARTE IS NOT NULL
 ORDER BY PR.CODIGO_PRODUTO, I.DATA_DESCARTE DESC, I.SEQUENCIAL_ITEM_PEDIDO)SQL");

// The chosen lines as they stand, locked until the discard or restore commits: what another
// user restored, discarded or cut since the list was read shows here.
const QString TF_DigitacaoPedidoListaCortesProdutos::SqlTravaCortes = QStringLiteral(R"SQL(/*PRG #8959*/
SELECT I.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, P.NUMERO_PEDIDO,
       R.RESTO, C.PESO_CORTE, C.QTDE_CORTE,
       CASE WHEN I.DATA_DESCARTE IS NULL AND I.USUARIO_DESCARTE IS NULL THEN 0 ELSE 1 END DESCARTADO
  FROM MIRVO_VEN.ITEM_PEDIDO I
  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)SQL")
    + DerivadosCorte + QStringLiteral(R"SQL(
 WHERE I.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 19)
 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO
   FOR UPDATE OF I)SQL");

// Only lines still pending are discarded; the caller checks that every chosen line was.
const QString TF_DigitacaoPedidoListaCortesProdutos::SqlDescarta = QStringLiteral(R"SQL(/*PRG #8959*/
UPDATE MIRVO_VEN.ITEM_PEDIDO SET DATA_DESCARTE = sysdate(), USUARIO_DESCARTE = session_user
 WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 19)
   AND DATA_DESCARTE IS NULL AND USUARIO_DESCARTE IS NULL
   AND abs(coalesce(QUANTIDADE_CORTE, 0) - coalesce(QUANTIDADE_RESGATADA, 0)) > 0)SQL");

// Restores each chosen line as far as the stock goes: R whole units (at most the pending cut),
// in kilograms the pending weight when all of it comes back, else R times the average weight.
// The amount goes, in the target line's unit, to the order's first line of the product, or to
// a new line; the source line records what came back in its own unit.
const QString TF_DigitacaoPedidoListaCortesProdutos::SqlRecupera = QStringLiteral(R"SQL(/*PRG #8959*/
DECLARE
  v_origem record;
  v_alvo record;
  v_unidades numeric;
  v_kg numeric;
  v_qtde numeric;
BEGIN
  -- Restores into one order one after another, so two never both add the product's line.
  PERFORM 1 FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO FOR NO KEY UPDATE;
  FOR v_origem IN
    SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO,
           I.VALOR_UNITARIO_TABELA, I.MODO_EMBARQUE, I.PESO_MEDIO_ESTOQUE,
           C.PESO_CORTE, C.QTDE_CORTE, S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA
      FROM MIRVO_VEN.ITEM_PEDIDO I
      JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
      JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)SQL")
    + DerivadosCorte + EstoqueProduto + QStringLiteral(R"SQL(
     WHERE I.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 19)
       AND I.DATA_DESCARTE IS NULL AND I.USUARIO_DESCARTE IS NULL
     ORDER BY I.SEQUENCIAL_ITEM_PEDIDO
       FOR UPDATE OF I
  LOOP
    v_unidades := least(coalesce(v_origem.QTDE_CORTE, 0), coalesce(v_origem.DISPONIVEL_CAIXA, 0));
    CONTINUE WHEN v_unidades <= 0;
    v_kg := coalesce(CASE WHEN v_unidades = v_origem.QTDE_CORTE THEN v_origem.PESO_CORTE
                          ELSE least(v_origem.PESO_CORTE, round(v_unidades * v_origem.PESO_MEDIO_ESTOQUE, 3)) END, 0);
    SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.TIPO_UNIDADE_MEDIDA INTO v_alvo
      FROM MIRVO_VEN.ITEM_PEDIDO I
     WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = v_origem.SEQUENCIAL_PRODUTO
     ORDER BY I.SEQUENCIAL_ITEM_PEDIDO
     LIMIT 1;
    IF FOUND THEN
      v_qtde := CASE WHEN v_alvo.TIPO_UNIDADE_MEDIDA = 'P' THEN v_kg ELSE v_unidades END;
      UPDATE MIRVO_VEN.ITEM_PEDIDO
         SET QUANTIDADE = coalesce(QUANTIDADE, 0) + v_qtde,
             EXPEDIDO = CASE WHEN coalesce(QUANTIDADE, 0) + v_qtde = 0 THEN 1 ELSE 0 END
       WHERE SEQUENCIAL_ITEM_PEDIDO = v_alvo.SEQUENCIAL_ITEM_PEDIDO;
    ELSE
      v_qtde := CASE WHEN v_origem.TIPO_UNIDADE_MEDIDA = 'P' THEN v_kg ELSE v_unidades END;
      INSERT INTO MIRVO_VEN.ITEM_PEDIDO
        (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE, QUANTIDADE_ORIGINAL,
         VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA,
         DESCONTO, PRECO_CUSTO, DESATIVAR_CONTRATO, ID_CAMPANHA_FIFO, EXPEDIDO, QUANTIDADE_EXPEDIDO,
         PERMITE_CARREGAR_PRODUCAO_DIA)
      SELECT nextval('MIRVO_VEN.SQ_ITEM_PEDIDO'), v_origem.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, v_qtde, v_qtde,
             v_origem.VALOR_UNITARIO, v_origem.MODO_EMBARQUE, v_origem.VALOR_UNITARIO_TABELA, v_origem.TIPO_UNIDADE_MEDIDA,
             0, 0, 0, 0, 0, 0,
             CASE WHEN CF.CALCULO_FATURAMENTO = 'METODO_J' THEN 1 ELSE 0 END
        FROM MIRVO.CONFIG_MIRVO CF;
    END IF;
    BEGIN
      PERFORM MIRVO.PKG_RPL__ENABLE_REPLICATION_MODE();
      UPDATE MIRVO_VEN.ITEM_PEDIDO
         SET QUANTIDADE_RESGATADA = coalesce(QUANTIDADE_RESGATADA, 0) + CASE WHEN v_origem.TIPO_UNIDADE_MEDIDA = 'P' THEN v_kg ELSE v_unidades END
       WHERE SEQUENCIAL_ITEM_PEDIDO = v_origem.SEQUENCIAL_ITEM_PEDIDO;
      PERFORM MIRVO.PKG_RPL__DISABLE_REPLICATION_MODE();
    EXCEPTION WHEN OTHERS THEN
      PERFORM MIRVO.PKG_RPL__DISABLE_REPLICATION_MODE();
      RAISE;
    END;
  END LOOP;
END;)SQL");

namespace {

// Makes one button of the side panel. The callers pass y in steps of 30 (4, 34, 64), which leaves
// 4 pixels between buttons 26 high; the width of 86 leaves 4 pixels on either side of the panel's
// 94.
TSpeedButton *BotaoPainel(TComponent *owner, TWinControl *parent, const QString &nome, const QString &caption,
                          const QString &hint, int y)
{
    auto *b = new TSpeedButton(owner, parent);
    b->SetName(nome);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetBounds(4, y, 86, 26);
    return b;
}

// One grid column as written in the constructor's tables. The banda is the zero-based position in
// the band list given to Grade, and a null formato leaves the column without a display format of
// its own.
struct ColunaCorte {
    const char *campo, *caption;
    int largura, banda;
    const char *formato;
};

// Builds a banded grid that fills its page, and returns the view while handing the grid back
// through the reference. Each banda must be smaller than the number of band captions, because the
// index is not checked. Field names are plain ASCII, while captions hold accents and are therefore
// read as UTF-8.
TcxGridDBBandedTableView *Grade(TComponent *owner, TWinControl *parent, const QString &nome, TDataSource *ds,
                                TcxGrid *&grid, std::initializer_list<const char *> bandas,
                                std::initializer_list<ColunaCorte> colunas)
{
    grid = new TcxGrid(owner, parent);
    grid->SetName(nome);
    grid->SetAlign(alClient);
    auto *v = new TcxGridDBBandedTableView(owner, grid);
    v->SetName(nome + QStringLiteral("DBBandedTableView1"));
    v->SetDataSource(ds);
    v->SetSortInView(true);
    v->SetFooter(true);
    // Rows are identified by the order line's key, which both queries select; the discarded grid
    // has no column for it but still relies on the field.
    v->KeyFieldNames = QStringLiteral("SEQUENCIAL_ITEM_PEDIDO");
    std::vector<TGridBand *> b;
    for (const char *caption : bandas)
        b.push_back(v->CreateBand(QString::fromUtf8(caption)));
    for (const ColunaCorte &c : colunas) {
        TcxGridDBColumn *col = v->CreateColumn(nome + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                                               QString::fromUtf8(c.caption), c.largura, b[size_t(c.banda)]);
        // Columns start out read-only; the constructor opens FLAG alone for editing afterwards.
        col->Column()->SetReadOnly(true);
        if (c.formato)
            col->Column()->SetDisplayFormat(QString::fromLatin1(c.formato));
    }
    return v;
}

}  // namespace

// Builds the controls, then the queries, then the grids that show them, and connects the events
// last, so nothing set up earlier can start a reading. No query is opened here; that waits for
// FormShow. The editor is kept by reference and must outlive this form, since its order header is
// read at every opening and restore.
TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(TComponent *AOwner,
                                                                             TF_DigitacaoPedidoDetalhe &editor)
    : TF_Single_Form5(AOwner), E(editor)
{
    SetName(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"));
    SetCaption(QStringLiteral("Lista de Cortes de Produtos"));
    SetBounds(0, 0, 1180, 520);
    SetPosition(poScreenCenter);

    auto *separador = new TToolButton(this, ToolBar1);
    separador->SetName(QStringLiteral("ToolButton1"));
    separador->SetStyle(tbsSeparator);
    btnRecuperar = CriaBotao(this, ToolBar1, QStringLiteral("btnRecuperar"), QStringLiteral("&Recuperar"),
                             QStringLiteral("Recuperar Produto"));
    btnDescartar = CriaBotao(this, ToolBar1, QStringLiteral("btnDescartar"), QStringLiteral("&Descartar"),
                             QStringLiteral("Descartar Produto"));
    // Taking the exit button out of the toolbar and putting it back places it after the two
    // buttons created above.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);
    Recuperar1 = PopupMenu3->AddItem(QStringLiteral("Recuperar1"), QStringLiteral("Recuperar "));
    Descartar1 = PopupMenu3->AddItem(QStringLiteral("Descartar1"), QStringLiteral("Descartar"));

    rdgTipoFiltro = new TRadioGroup(this, this);
    rdgTipoFiltro->SetName(QStringLiteral("rdgTipoFiltro"));
    rdgTipoFiltro->SetCaption(QStringLiteral("Filtro"));
    rdgTipoFiltro->SetAlign(alTop);
    rdgTipoFiltro->SetHeight(60);
    rdgTipoFiltro->SetColumns(2);
    // The order of these two items carries meaning: BindFiltros sends the index as LISTA_PEDIDOS,
    // where 0 lists all the customer's orders and 1 the open order alone. Putting an item in front
    // would change what the SQL filters.
    rdgTipoFiltro->Items()->Add(QStringLiteral("Todos"));
    rdgTipoFiltro->Items()->Add(QStringLiteral("Meu Pedido"));
    rdgTipoFiltro->SetItemIndex(0);

    pgCtlListaCortesProdutos = new TPageControl(this, this);
    pgCtlListaCortesProdutos->SetName(QStringLiteral("pgCtlListaCortesProdutos"));
    pgCtlListaCortesProdutos->SetAlign(alClient);
    tabPendentes = new TTabSheet(this, pgCtlListaCortesProdutos);
    tabPendentes->SetName(QStringLiteral("tabPendentes"));
    tabPendentes->SetCaption(QStringLiteral("Pendentes"));
    tabDescartados = new TTabSheet(this, pgCtlListaCortesProdutos);
    tabDescartados->SetName(QStringLiteral("tabDescartados"));
    tabDescartados->SetCaption(QStringLiteral("Descartados"));

    // Creates a query with its data source and stores the source in the member passed by
    // reference. Both calls must come before the grids are built, because Grade receives the
    // sources by value.
    auto consulta = [this](const char *nome, const QString &sql, TDataSource *&ds) {
        auto *q = ConsultaDaTela(this, QString::fromLatin1(nome), sql);
        // The check marks stay in the cache: nothing here is written back.
        q->SetCachedUpdates(true);
        ds = new TDataSource(this);
        ds->SetDataSet(q);
        return q;
    };
    Q_Pendentes = consulta("Q_Pendentes", SqlPendentes, DS_Pendentes);
    Q_Descartados = consulta("Q_Descartados", SqlDescartados, DS_Descartados);

    pnlBotoes = new TPanel(this, tabPendentes);
    pnlBotoes->SetName(QStringLiteral("pnlBotoes"));
    pnlBotoes->SetAlign(alRight);
    pnlBotoes->SetWidth(94);
    pnlBotoes->SetBevelOuter(bvNone);
    btnSelecionarTodos = BotaoPainel(this, pnlBotoes, QStringLiteral("btnSelecionarTodos"), QStringLiteral("Todos"),
                                     QStringLiteral("Selecionar Todos"), 4);
    btnDesmarcarTodos = BotaoPainel(this, pnlBotoes, QStringLiteral("btnDesmarcarTodos"), QStringLiteral("Nenhum"),
                                    QStringLiteral("Desmarcar Todos"), 34);
    btnInverterSelecao = BotaoPainel(this, pnlBotoes, QStringLiteral("btnInverterSelecao"), QStringLiteral("Inverter"),
                                     QStringLiteral("Inverter Seleção"), 64);

    // Five bands, so the column tables below may use the indexes 0 to 4. Cut and stock have the
    // same captions, Qtde and KG, and only the band above tells them apart.
    cxGridPendentesDBBandedTableView1 = Grade(
        this, tabPendentes, QStringLiteral("cxGridPendentes"), DS_Pendentes, cxGridPendentes,
        {"", "Corte", "", "Estoque Diponível", ""},
        // The description a little narrower than the other page's, so the cut's user is in view too.
        {{"FLAG", "...", 28, 0, nullptr},
         {"CODIGO_PRODUTO", "Código", 60, 0, nullptr},
         {"DESCRICAO_PRODUTO", "Descrição", 200, 0, nullptr},
         {"NUMERO_PEDIDO", "Pedido", 70, 0, nullptr},
         {"QTDE_CORTE", "Qtde", 60, 1, "###,##0"},
         {"PESO_CORTE", "KG", 80, 1, "###,##0.000"},
         {"CODIGO_UNIDADE_MEDIDO", "Unid.", 40, 2, nullptr},
         {"VALOR_UNITARIO", "Vlr. Unit.", 80, 2, "###,##0.0000"},
         {"VALOR_TOTAL_ITEM", "Vlr. Total Item", 95, 2, "###,##0.00"},
         {"DISPONIVEL_CAIXA", "Qtde", 60, 3, "###,##0"},
         {"DISPONIVEL_PESO", "KG", 85, 3, "###,##0.000"},
         {"DATA_CORTE", "Data Corte", 120, 4, "dd/mm/yyyy hh:nn"},
         {"USUARIO_CORTE", "Usuário Corte", 90, 4, nullptr},
         {"SEQUENCIAL_ITEM_PEDIDO", "Item", 60, 4, nullptr},
         {"JUSTIFICATIVA_CORTE", "Justificativa Corte", 220, 4, nullptr}});
    {
        TcxGridDBBandedTableView *v = cxGridPendentesDBBandedTableView1;
        TColumn *flag = v->ColumnByFieldName(QStringLiteral("FLAG"))->Column();
        // The checked and unchecked values are those MarcaLinhas writes; GravaMarcados takes a row
        // as ticked only when FLAG is exactly 1.
        flag->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
        flag->SetReadOnly(false);
        flag->SetFiltering(false);
        // Hidden rather than left out: MarcaLinhas finds this column by name to read the key of
        // each row in the view.
        v->ColumnByFieldName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetVisible(false);
        // A tick is posted as soon as it is made. GravaMarcados reads the dataset and not the
        // grid's editor, so a tick still waiting to be posted could be missed by a click on a
        // toolbar button.
        v->SetImmediatePost(true);
        for (const char *campo : {"QTDE_CORTE", "DISPONIVEL_CAIXA"})
            v->AddFooterSummary(v->ColumnByFieldName(QString::fromLatin1(campo)), skSum, QStringLiteral("###,##0"));
        for (const char *campo : {"PESO_CORTE", "DISPONIVEL_PESO"})
            v->AddFooterSummary(v->ColumnByFieldName(QString::fromLatin1(campo)), skSum, QStringLiteral("###,##0.000"));
    }
    cxGridDescartesDBBandedTableView1 = Grade(
        this, tabDescartados, QStringLiteral("cxGridDescartes"), DS_Descartados, cxGridDescartes, {"", "Corte", ""},
        {{"CODIGO_PRODUTO", "Código", 60, 0, nullptr},
         {"DESCRICAO_PRODUTO", "Descrição", 240, 0, nullptr},
         {"NUMERO_PEDIDO", "Pedido", 70, 0, nullptr},
         {"QTDE_CORTE", "Qtde", 60, 1, "###,##0"},
         {"PESO_CORTE", "KG", 80, 1, "###,##0.000"},
         {"CODIGO_UNIDADE_MEDIDO", "Unid.", 40, 2, nullptr},
         {"VALOR_UNITARIO", "Vlr. Unit.", 80, 2, "###,##0.0000"},
         {"DATA_DESCARTE", "Data Descarte", 120, 2, "dd/mm/yyyy hh:nn"},
         {"USUARIO_DESCARTE", "Usuário Descarte", 110, 2, nullptr}});
    {
        TcxGridDBBandedTableView *v = cxGridDescartesDBBandedTableView1;
        // This page is for viewing only; neither action reads its rows.
        v->SetEditing(false);
        v->AddFooterSummary(v->ColumnByFieldName(QStringLiteral("QTDE_CORTE")), skSum, QStringLiteral("###,##0"));
        v->AddFooterSummary(v->ColumnByFieldName(QStringLiteral("PESO_CORTE")), skSum, QStringLiteral("###,##0.000"));
    }

    OnShow = Handler(&TF_DigitacaoPedidoListaCortesProdutos::FormShow);
    // Parameters are bound in BeforeOpen, so whoever reopens a query gets the current header and
    // filter without having to set them first.
    Q_Pendentes->BeforeOpen = [this](TDataSet *d) { Q_PendentesBeforeOpen(d); };
    Q_Descartados->BeforeOpen = [this](TDataSet *d) { Q_DescartadosBeforeOpen(d); };
    Q_Pendentes->AfterOpen = [this](TDataSet *d) { Q_PendentesAfterOpen(d); };
    Q_Descartados->AfterOpen = [this](TDataSet *d) { Q_DescartadosAfterOpen(d); };
    rdgTipoFiltro->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick);
    btnSelecionarTodos->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick);
    btnDesmarcarTodos->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick);
    btnInverterSelecao->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick);
    btnDescartar->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick);
    btnRecuperar->OnClick = Handler(&TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick);
    // The menu items go through the buttons, so each action has a single handler and a single
    // enabled state.
    Descartar1->OnClick = [this](TObject *) { btnDescartar->Click(); };
    Recuperar1->OnClick = [this](TObject *) { btnRecuperar->Click(); };
    F_DigitacaoPedidoListaCortesProdutos = this;
}

TF_DigitacaoPedidoListaCortesProdutos::~TF_DigitacaoPedidoListaCortesProdutos()
{
    // If another form was created before this one is destroyed, the pointer already belongs to the
    // newer form and must be left alone.
    if (F_DigitacaoPedidoListaCortesProdutos == this)
        F_DigitacaoPedidoListaCortesProdutos = nullptr;
}

// Runs at each showing: the pending page comes to the front and both lists are read again, so
// ticks from an earlier showing do not survive.
void TF_DigitacaoPedidoListaCortesProdutos::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    pgCtlListaCortesProdutos->SetActivePage(tabPendentes);
    Reabre();
}

// Closing first is what makes Open run the SQL again with freshly bound parameters. The ticks live
// only in the open dataset, so they are lost here.
void TF_DigitacaoPedidoListaCortesProdutos::Reabre()
{
    Q_Pendentes->Close();
    Q_Pendentes->Open();
    Q_Descartados->Close();
    Q_Descartados->Open();
}

// Shared by both queries, which have the same three parameters. The cast holds because this is
// connected only to the two TQuery objects made in the constructor.
void TF_DigitacaoPedidoListaCortesProdutos::BindFiltros(TDataSet *DataSet)
{
    auto *q = static_cast<TQuery *>(DataSet);
    TDataSet *cab = E.Dados().Cabecalho();
    // The customer goes in as a raw value, so a null stays null; the SQL comparison with null is
    // never true, and the list comes out empty instead of showing the cuts of some customer 0.
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(cab->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        ->SetValue(cab->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
    // With no radio item selected the index is -1, which max turns into 0, the same as listing all
    // the customer's orders.
    q->ParamByName(QStringLiteral("LISTA_PEDIDOS"))->SetValue(double(std::max(0, rdgTipoFiltro->ItemIndex())));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen(TDataSet *DataSet) { BindFiltros(DataSet); }
void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen(TDataSet *DataSet) { BindFiltros(DataSet); }

// An empty list disables both actions and the three selection buttons. The action handlers test
// their button's state again, so this is also what stops them when nothing is listed.
void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(TDataSet *DataSet)
{
    const bool temLinhas = !DataSet->IsEmpty();
    btnRecuperar->SetEnabled(temLinhas);
    btnDescartar->SetEnabled(temLinhas);
    HabilitaControles(pnlBotoes, temLinhas);
    DataSet->FieldByName(QStringLiteral("VALOR_UNITARIO"))->SetDisplayFormat(QStringLiteral("###,##0.0000"));
    DataSet->FieldByName(QStringLiteral("VALOR_TOTAL_ITEM"))->SetDisplayFormat(QStringLiteral("###,##0.00"));
    for (const char *campo : {"PESO_CORTE", "DISPONIVEL_PESO"})
        DataSet->FieldByName(QString::fromLatin1(campo))->SetDisplayFormat(QStringLiteral("###,##0.000"));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("VALOR_UNITARIO"))->SetDisplayFormat(QStringLiteral("###,##0.0000"));
    DataSet->FieldByName(QStringLiteral("PESO_CORTE"))->SetDisplayFormat(QStringLiteral("###,##0.000"));
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(TObject *)
{
    Reabre();
}

// Ticks, unticks or inverts the rows of the grid's view, in two passes: it collects the keys, then
// finds each one in the dataset and posts its new mark. Groups are expanded first so that rows
// inside collapsed ones are reached too.
void TF_DigitacaoPedidoListaCortesProdutos::MarcaLinhas(Marca marca)
{
    TcxGridDBBandedTableView *v = cxGridPendentesDBBandedTableView1;
    v->ExpandAll();
    const int linhas = v->ViewRowCount();
    if (linhas == 0)
        return;
    // The keys first: posting a mark may reorder the view.
    std::vector<QVariant> chaves;
    TcxGridDBColumn *chave = v->ColumnByFieldName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    for (int i = 0; i < linhas; ++i)
        chaves.push_back(v->ViewRowValue(i, chave));
    TField *flag = Q_Pendentes->FieldByName(QStringLiteral("FLAG"));
    for (const QVariant &k : chaves) {
        // A key that can no longer be found is passed over, and the remaining rows are still
        // marked.
        if (!Q_Pendentes->Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), k))
            continue;
        const int atual = flag->AsInteger();
        // Inverting treats any non-zero mark as ticked: 1 becomes 0, and 0 becomes 1.
        const int alvo = marca == Marca::Todos ? 1 : marca == Marca::Nenhum ? 0 : (atual != 0 ? 0 : 1);
        // Rows already as wanted are not edited or posted; a null mark is still written, so that
        // it ends up as a real 0 or 1.
        if (atual == alvo && !flag->IsNull())
            continue;
        Q_Pendentes->Edit();
        flag->SetAsInteger(alvo);
        Q_Pendentes->Post();
    }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(TObject *) { MarcaLinhas(Marca::Todos); }
void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(TObject *) { MarcaLinhas(Marca::Nenhum); }
void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(TObject *) { MarcaLinhas(Marca::Inverte); }

// Collects the ticked rows and stores their keys for the SQL statements that follow. The result
// holds the number of ticks, the value of the accepted rows, and their weight and units as listed,
// which CortesAlterados later compares with the database. With soComEstoque, ticked rows without
// stock are counted but not accepted.
TF_DigitacaoPedidoListaCortesProdutos::TMarcados TF_DigitacaoPedidoListaCortesProdutos::GravaMarcados(bool soComEstoque)
{
    TQuery *q = Q_Pendentes;
    const QVariant atual = q->IsEmpty() ? QVariant() : q->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value();
    // Must come before anything is stored: a key left from an earlier attempt, such as one the
    // user declined to confirm, would otherwise be locked and changed along with the new ones. The
    // SQL texts contain the same 19, so the number has to change in all of them together.
    LimpaClausulaIn(19);
    QList<double> chaves;
    TMarcados m;
    TField *flag = q->FieldByName(QStringLiteral("FLAG"));
    TField *chave = q->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    TField *caixa = q->FieldByName(QStringLiteral("DISPONIVEL_CAIXA"));
    TField *peso = q->FieldByName(QStringLiteral("DISPONIVEL_PESO"));
    TField *valorItem = q->FieldByName(QStringLiteral("VALOR_TOTAL_ITEM"));
    TField *pesoCorte = q->FieldByName(QStringLiteral("PESO_CORTE"));
    TField *qtdeCorte = q->FieldByName(QStringLiteral("QTDE_CORTE"));
    for (int row = 0; row < q->RecordCount(); ++row) {
        if (q->ValueAt(row, flag).toInt() != 1)
            continue;
        // Counted before the stock test, so that btnRecuperarClick can tell nothing ticked from
        // ticked but without stock.
        ++m.marcados;
        // Weight and units must both be above zero; a null counts as zero and leaves the row out.
        if (soComEstoque && !(q->ValueAt(row, peso).toDouble() > 0 && q->ValueAt(row, caixa).toDouble() > 0))
            continue;
        const double k = q->ValueAt(row, chave).toDouble();
        chaves << k;
        // The full pending value is added even if the stock covers only part of it: with 3 units
        // pending and 2 in stock, all 3 count towards the customer's limits.
        m.valor += q->ValueAt(row, valorItem).toDouble();
        m.pendentes[k] = {q->ValueAt(row, pesoCorte), q->ValueAt(row, qtdeCorte)};
    }
    if (!chaves.isEmpty())
        GravaClausulaIn(19, chaves);
    // Returns to the row that was current on entry; an empty list had none, and the null value
    // skips the search.
    if (!VarIsNull(atual))
        q->Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), atual);
    return m;
}

// Locks the chosen lines and returns one message for each that no longer matches the list, or
// nothing if all still match. It must be called inside the caller's transaction and after
// GravaMarcados, because the locks have to last until the write is committed and the query finds
// its lines through the stored keys.
QStringList TF_DigitacaoPedidoListaCortesProdutos::CortesAlterados(const TMarcados &m)
{
    auto travadas = cortes::Consulta(SqlTravaCortes, {});
    auto campo = [&travadas](const char *nome) { return travadas->FieldByName(QString::fromLatin1(nome)); };
    QStringList alterados;
    auto mudou = [&](const QString &texto) {
        alterados << texto + QStringLiteral(": ") + campo("CODIGO_PRODUTO")->AsString() + QStringLiteral(" - ")
                         + campo("DESCRICAO_PRODUTO")->AsString() + QStringLiteral(", pedido ")
                         + pedido::Numero(campo("NUMERO_PEDIDO")->Value()) + QLatin1Char('.');
    };
    // The keys the locking query returned; a ticked key missing from here no longer has a line to
    // lock.
    std::map<double, bool> vistas;
    for (travadas->First(); !travadas->Eof(); travadas->Next()) {
        const double k = campo("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
        vistas[k] = true;
        const auto lista = m.pendentes.find(k);
        if (lista == m.pendentes.end())
            continue;
        // The discard is tested first, then a cut with nothing left, and only then a changed
        // amount, so the user reads the most specific reason. For example, a cut listed with 25 kg
        // and 3 units of which 20 kg were restored meanwhile still has 5 kg pending, and is
        // reported as changed.
        if (campo("DESCARTADO")->AsInteger() == 1)
            mudou(QStringLiteral("Este corte foi descartado por outro usuário"));
        else if (campo("RESTO")->AsFloat() <= 0)
            mudou(QStringLiteral("Este corte já foi recuperado por outro usuário"));
        else if (!pedido::Iguais(campo("PESO_CORTE")->Value(), lista->second.first)
                 || !pedido::Iguais(campo("QTDE_CORTE")->Value(), lista->second.second))
            mudou(QStringLiteral("Este corte foi alterado por outro usuário"));
    }
    // These lines could not be read, so the message cannot name a product or order; each missing
    // line adds its own copy of it.
    for (const auto &[k, valores] : m.pendentes)
        if (!vistas.count(k))
            alterados << QStringLiteral("Um dos cortes marcados foi excluído por outro usuário.");
    return alterados;
}

// Shows the differences followed by the sentence in acao, then reads both lists again. That clears
// the ticks, which is why the text asks the user to mark the items once more. Callers use it after
// their transaction block has ended, so the message does not wait inside it.
void TF_DigitacaoPedidoListaCortesProdutos::AvisaCortesAlterados(const QStringList &alterados, const QString &acao)
{
    MessageDlg(alterados.join(QLatin1Char('\n')) + QStringLiteral("\n") + acao
                   + QStringLiteral(" A lista foi atualizada; confira e marque novamente."),
               mtWarning, mbOK);
    Reabre();
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(TObject *)
{
    // The popup menu also arrives here through the button's Click, so a disabled button is turned
    // away in the handler as well.
    if (!btnDescartar->Enabled())
        return;
    // Discarding needs no stock, so every ticked row is accepted and the number of stored keys
    // equals the number of ticked lines.
    const TMarcados m = GravaMarcados(false);
    if (m.marcados == 0) {
        MessageDlg(QStringLiteral("Não há itens selecionados para realizar o descarte!"), mtWarning, mbOK);
        return;
    }
    // Asked before the transaction starts, so no line stays locked while the user decides.
    // Whatever others change in the meantime is caught by CortesAlterados.
    if (MessageDlg(QStringLiteral("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                                  "resgatado. Confirma Operação?"),
                   mtConfirmation, mbYesNo)
        != mrYes)
        return;
    QStringList alterados;
    {
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        alterados = CortesAlterados(m);
        if (alterados.isEmpty()) {
            auto descarta = cortes::Consulta(SqlDescarta, {}, true);
            // SqlDescarta skips lines that are no longer pending, so the count shows whether all
            // were discarded. If 3 were ticked and 2 updated, Commit is not reached and the user
            // is told that nothing was discarded.
            if (descarta->RowsAffected() != int(m.pendentes.size()))
                alterados << QStringLiteral("Um dos cortes marcados foi alterado por outro usuário.");
            else
                transacao.Commit();
        }
    }
    if (!alterados.isEmpty()) {
        AvisaCortesAlterados(alterados, QStringLiteral("Nenhum item foi descartado."));
        return;
    }
    Reabre();
}

// Restores the ticked cuts that have stock into the open order. The customer's limits are checked
// first against the value of those cuts, then come the messages for an empty choice, and last the
// locked comparison and the write. Ticked cuts without stock are left out, and the others go
// ahead.
void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(TObject *)
{
    if (!btnRecuperar->Enabled())
        return;
    const TMarcados m = GravaMarcados(true);
    const double valor = m.valor;
    TDataSet *cab = E.Dados().Cabecalho();
    // The customer is read again so that the limit type tested below is the current one; the query
    // has to be closed for the new parameters to take effect.
    E.Q_Cliente->Close();
    E.Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))
        ->SetValue(cab->FieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->Value());
    // The company is set only if the editor's query has such a parameter.
    if (TParam *p = E.Q_Cliente->Params().FindParam(QStringLiteral("CODIGO_EMPRESA")))
        p->SetValue(cab->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    E.Q_Cliente->Open();
    // Abort leaves the whole handler, not just this lambda, so nothing after a refusal runs and no
    // line is locked or changed.
    auto recusa = [](const char *texto) {
        MessageBox(QString::fromUtf8(texto), QString::fromUtf8(Advertencia), MB_OK | MB_ICONWARNING);
        Abort();
    };
    // The item's recorded limit is not touched here: the editor reads its lines again afterwards.
    if (E.UltrapassouLimiteCredito(valor, false))
        recusa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    // A customer has either a daily limit, marked D, or a limit per order, which applies to any
    // other value including an empty one. Only one of the two is checked, always after the credit
    // limit.
    if (E.Q_Cliente->FieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO"))->AsString() == QLatin1String("D")) {
        if (E.UltrapassouLimiteDia(valor))
            recusa("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    } else if (E.UltrapassouLimitePedido(valor)) {
        recusa("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    }
    if (m.marcados == 0) {
        MessageDlg(QStringLiteral("Não há itens selecionados para recuperar!"), mtWarning, mbOK);
        return;
    }
    // Something was ticked, but no ticked row had both weight and units in stock, so no keys were
    // stored.
    if (m.pendentes.empty()) {
        MessageDlg(QStringLiteral("Não há estoque disponível para os itens selecionados. Nenhum item foi recuperado!"),
                   mtInformation, mbOK);
        return;
    }
    // The chosen lines are locked and compared with what the list showed: a cut another user
    // restored or discarded meanwhile is never restored twice.
    QStringList alterados;
    {
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        alterados = CortesAlterados(m);
        if (alterados.isEmpty()) {
            // Restores only as many whole units as the stock allows. For a line kept in kilograms
            // with 25 kg pending, an average of 10 kg and 2 units in stock, the pending 3 units
            // are cut to 2 and the weight to least(25, 20) = 20 kg; the source line records 20 kg
            // as restored and keeps 5 kg pending. The order number is the target, which may differ
            // from the order the cut came from.
            cortes::Consulta(SqlRecupera,
                             {{"SEQUENCIAL_PEDIDO", cab->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat()}}, true);
            transacao.Commit();
        }
    }
    // Tested outside the block, so the transaction scope has already ended when the message opens
    // and the lists are read again.
    if (!alterados.isEmpty()) {
        AvisaCortesAlterados(alterados, QStringLiteral("Nenhum item foi recuperado."));
        return;
    }
    // A restore does not touch discarded lines, so only the pending list is read again before the
    // form closes.
    Q_Pendentes->Close();
    Q_Pendentes->Open();
    Close();
}
