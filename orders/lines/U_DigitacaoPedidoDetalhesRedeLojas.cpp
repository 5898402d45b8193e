/*
 * Lets the user tick which stores of the customer's chain take part in an order's distribution and
 * keeps the ticks in numbered store columns of the distribution rows. FormShow loads the stores
 * with their present state, the check handler accepts or undoes each tick and keeps a running
 * count, and GravaLojasRede sends only the differences to one SQL block. Two helpers write out the
 * column lists for that block, since each slot is a column of its own. The order is read from
 * F_DigitacaoPedido, which must exist and stand on the order while the dialog is used.
 */
#include "U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "CortesProdutos.h"
#include "DistribuicaoRede.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <core/core.h>
#include <db/database.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

TF_DigitacaoPedidoDetalhesRedeLojas *F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

namespace {

// Yields (1, D.CODIGO_CLIENTE_1), (2, D.CODIGO_CLIENTE_2) and so on, for a VALUES list that turns
// the columns of a row into pairs of slot number and store. The SQL can then search for a store or
// a used slot without naming each column.
QString SlotDeCada()
{
    QStringList valores;
    // The SQL block also carries the limit as a literal, in generate_series(1, 50) and in its
    // message, so those must change along with MaximoLojas.
    for (int n = 1; n <= distribuicao_rede::MaximoLojas; ++n)
        valores << QStringLiteral("(%1, D.CODIGO_CLIENTE_%1)").arg(n);
    return valores.join(QStringLiteral(", "));
}

// The 50 store slots of a distribution row D, as a list.
QString LojasDaLinha()
{
    // Goes inside a coalesce, whose result is non-null as soon as one slot of the row holds a
    // store; that is how the SQL block tells whether the order still has stores.
    QStringList lojas;
    for (int n = 1; n <= distribuicao_rede::MaximoLojas; ++n)
        lojas << QStringLiteral("D.CODIGO_CLIENTE_%1").arg(n);
    return lojas.join(QStringLiteral(", "));
}

}  // namespace

// The chain's stores: those whose head-office number is the order customer's (or the customer's
// own number when it has none), the stores in use first in slot order. A store's situation is
// the type of its latest block history entry (the highest key among the latest date).
const QString TF_DigitacaoPedidoDetalhesRedeLojas::SqlRedesLojas = QStringLiteral(R"SQL(/*PRG#270*/
SELECT CASE WHEN TMP.COLUNA IS NULL THEN 0 ELSE 1 END SELECIONADO,
       CASE WHEN TMP.COLUNA IS NULL THEN 0 ELSE 1 END OLD_SELECAO,
       count(TMP.COLUNA) OVER () QTDE_ADICIONADA,
       TMP.COLUNA, CL.CODIGO_CLIENTE, CL.CGC, CL.NOME_FANTAZIA, CL.RAZAO_SOCIAL,
       coalesce(H.TIPO, 'D')::varchar(1) SITUACAO_CLIENTE,
       CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END::varchar(12) DESCRICAO_SIT_CLIENTE
  FROM MIRVO_VEN.PEDIDO P
  JOIN MIRVO_FIN.CLIENTE CLM ON CLM.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  JOIN MIRVO_FIN.CLIENTE CL ON CL.CGC_MATRIZ = coalesce(CLM.CGC_MATRIZ, CLM.CGC)
  LEFT JOIN ()SQL") + distribuicao_rede::SqlLocalizaColuna() + QStringLiteral(R"SQL() TMP ON TMP.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
  LEFT JOIN LATERAL (SELECT HB.TIPO FROM MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE HB
                      WHERE HB.CODIGO_CLIENTE = CL.CODIGO_CLIENTE
                      ORDER BY HB.DATA DESC NULLS LAST, HB.ID_HISTORICO_BLOQUEIO DESC
                      LIMIT 1) H ON TRUE
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY coalesce(TMP.COLUNA, 9999), CL.RAZAO_SOCIAL, CL.CODIGO_CLIENTE)SQL");

// Under the order's lock, so that confirmations of one order run one after another and each
// sees the slots the other took: the missing rows, then the unticked stores' slots freed (store
// and quantities), then each newly ticked store in the first slot free in the whole order, in
// every row. Only what this user changed is touched; when no store is left in the order (none
// ticked here and none added by another user), every row of the order goes.
const QString TF_DigitacaoPedidoDetalhesRedeLojas::SqlGravaLojasRede = QStringLiteral(R"SQL(/*PRG#270*/
DECLARE
  v_novas numeric[] := string_to_array(:NOVAS, ',')::numeric[];
  v_removidas numeric[] := string_to_array(:REMOVIDAS, ',')::numeric[];
  v_loja numeric;
  v_coluna integer;
  v_usadas integer[];
BEGIN
)SQL") + distribuicao_rede::SqlTravaPedido() + QStringLiteral(R"SQL(
  INSERT INTO MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)
  SELECT nextval('MIRVO_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE'), IT.SEQUENCIAL_ITEM_PEDIDO
    FROM MIRVO_VEN.ITEM_PEDIDO IT
   WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
     AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D
                      WHERE D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO)
   ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO;
  FOREACH v_loja IN ARRAY coalesce(v_removidas, '{}') LOOP
    FOR v_coluna IN
      SELECT DISTINCT V.COLUNA
        FROM MIRVO_VEN.ITEM_PEDIDO IT
        JOIN MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
        CROSS JOIN LATERAL (VALUES )SQL") + SlotDeCada() + QStringLiteral(R"SQL() V(COLUNA, CODIGO_CLIENTE)
       WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND V.CODIGO_CLIENTE = v_loja
    LOOP
      EXECUTE format('UPDATE MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%s = NULL, QUANTIDADE_%s = NULL
                       WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MIRVO_VEN.ITEM_PEDIDO
                                                         WHERE SEQUENCIAL_PEDIDO = $1)
                         AND CODIGO_CLIENTE_%s = $2', v_coluna, v_coluna, v_coluna)
        USING CAST(:SEQUENCIAL_PEDIDO AS numeric), v_loja;
    END LOOP;
  END LOOP;
  FOREACH v_loja IN ARRAY coalesce(v_novas, '{}') LOOP
    SELECT coalesce(array_agg(DISTINCT V.COLUNA), '{}'),
           min(V.COLUNA) FILTER (WHERE V.CODIGO_CLIENTE = v_loja)
      INTO v_usadas, v_coluna
      FROM MIRVO_VEN.ITEM_PEDIDO IT
      JOIN MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
      CROSS JOIN LATERAL (VALUES )SQL") + SlotDeCada() + QStringLiteral(R"SQL() V(COLUNA, CODIGO_CLIENTE)
     WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND V.CODIGO_CLIENTE IS NOT NULL;
    CONTINUE WHEN v_coluna IS NOT NULL;   -- the store holds a slot already
    SELECT min(G) INTO v_coluna FROM generate_series(1, 50) G WHERE G <> ALL (v_usadas);
    IF v_coluna IS NULL THEN
      PERFORM MIRVO.RAISE_APPLICATION_ERROR(-20001,
        'ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.');
    END IF;
    EXECUTE format('UPDATE MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%s = $2, QUANTIDADE_%s = NULL
                     WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MIRVO_VEN.ITEM_PEDIDO
                                                       WHERE SEQUENCIAL_PEDIDO = $1)', v_coluna, v_coluna)
      USING CAST(:SEQUENCIAL_PEDIDO AS numeric), v_loja;
  END LOOP;
  IF NOT EXISTS (SELECT 1
                   FROM MIRVO_VEN.ITEM_PEDIDO IT
                   JOIN MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
                  WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                    AND coalesce()SQL") + LojasDaLinha() + QStringLiteral(R"SQL() IS NOT NULL) THEN
    DELETE FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE
     WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MIRVO_VEN.ITEM_PEDIDO
                                       WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);
  END IF;
END;)SQL");

// Builds the form without opening the query; that waits for FormShow, which binds the order.
TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalhesRedeLojas"));
    SetCaption(QStringLiteral("Redes Lojas"));
    SetBounds(0, 0, 860, 460);
    SetPosition(poScreenCenter);

    auto *separador = new TToolButton(this, ToolBar1);
    separador->SetName(QStringLiteral("ToolButton1"));
    separador->SetStyle(tbsSeparator);
    B_Adicionar = CriaBotao(this, ToolBar1, QStringLiteral("B_Adicionar"), QStringLiteral("&Confirmar"),
                            QStringLiteral("Adicionar Lojas Selecionadas"));
    // Taking the exit button off the toolbar and adding it again places it after the new confirm
    // button.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);

    Q_RedesLojas = ConsultaDaTela(this, QStringLiteral("Q_RedesLojas"), SqlRedesLojas);
    // The ticks live in the cache only; the confirmation writes the slots.
    Q_RedesLojas->SetCachedUpdates(true);
    DS_RedesLojas = new TDataSource(this);
    DS_RedesLojas->SetDataSet(Q_RedesLojas);

    cxGridRedesLojas = new TcxGrid(this, this);
    cxGridRedesLojas->SetName(QStringLiteral("cxGridRedesLojas"));
    cxGridRedesLojas->SetAlign(alClient);
    cxGridRedesLojasDBTV = new TcxGridDBTableView(this, cxGridRedesLojas);
    cxGridRedesLojasDBTV->SetName(QStringLiteral("cxGridRedesLojasDBTV"));
    cxGridRedesLojasDBTV->SetDataSource(DS_RedesLojas);
    cxGridRedesLojasDBTV->KeyFieldNames = QStringLiteral("CODIGO_CLIENTE");
    struct Coluna {
        const char *campo, *caption;
        int largura;
    };
    // The captions carry accents and are decoded as UTF-8 below; the field names are plain ASCII.
    const Coluna colunas[] = {{"SELECIONADO", "...", 28},           {"CODIGO_CLIENTE", "Código", 70},
                              {"CGC", "CNPJ", 130},              {"NOME_FANTAZIA", "Fantasia", 200},
                              {"RAZAO_SOCIAL", "Razão Social", 280}, {"DESCRICAO_SIT_CLIENTE", "Situação", 100}};
    for (const Coluna &c : colunas) {
        TcxGridDBColumn *col = cxGridRedesLojasDBTV->CreateColumn(
            QStringLiteral("cxGridRedesLojasDBTV") + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
            QString::fromUtf8(c.caption), c.largura);
        // Each column is locked here and only the tick is opened again after the loop, so a column
        // added to the table above is read-only from the start.
        col->Column()->SetReadOnly(true);
    }
    TColumn *tick = cxGridRedesLojasDBTV->ColumnByFieldName(QStringLiteral("SELECIONADO"))->Column();
    tick->SetReadOnly(false);
    tick->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    cxGridRedesLojas->SetPostOnCellExit(true);
    cxGridRedesLojas->OnCheckChanged = [this](TColumn *, int, bool) {
        cxGridRedesLojasDBTVSELECIONADOPropertiesChange(cxGridRedesLojas);
    };
    cxGridRedesLojas->OnGetCellStyle = [this](TObject *, int row, TColumn *c, TCellStyle &s) {
        cxGridRedesLojasDBTVCustomDrawCell(row, c, s);
    };

    OnShow = Handler(&TF_DigitacaoPedidoDetalhesRedeLojas::FormShow);
    B_Adicionar->OnClick = Handler(&TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick);
    F_DigitacaoPedidoDetalhesRedeLojas = this;
}

// Another instance may have taken the global pointer meanwhile, so it is cleared only when it
// still points here.
TF_DigitacaoPedidoDetalhesRedeLojas::~TF_DigitacaoPedidoDetalhesRedeLojas()
{
    if (F_DigitacaoPedidoDetalhesRedeLojas == this)
        F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
}

// Reopens the query at each showing, so SELECIONADO and OLD_SELECAO start from what the database
// holds then and not from an earlier visit.
void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Q_RedesLojas->Close();
    Q_RedesLojas->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        ->SetValue(F_DigitacaoPedido->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
    Q_RedesLojas->Open();
    // QTDE_ADICIONADA is a window count repeated on each row, so the first row is enough: with 3
    // of 8 stores holding a slot, each row says 3.
    qtdeAdicionada = Q_RedesLojas->IsEmpty() ? 0 : Q_RedesLojas->FieldByName(QStringLiteral("QTDE_ADICIONADA"))->AsInteger();
}

// Runs when the record already holds the new tick, so a refusal has to write the 0 back. The count
// goes up only after both tests have passed.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject *)
{
    TQuery *q = Q_RedesLojas;
    TField *selecionado = q->FieldByName(QStringLiteral("SELECIONADO"));
    // Abort throws, so nothing after a call to desfaz runs and qtdeAdicionada keeps the value it
    // had before the tick.
    auto desfaz = [&](const QString &texto) {
        MessageDlg(texto, mtError, mbOK);
        q->Edit();
        selecionado->SetAsInteger(0);
        q->Post();
        Abort();
    };
    if (selecionado->AsInteger() == 1) {
        // Tested only on ticking: a blocked store that already has a slot can still be unticked.
        if (q->FieldByName(QStringLiteral("SITUACAO_CLIENTE"))->AsString() == QLatin1String("B"))
            desfaz(QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique."));
        // Tests the count as it would become: with 49 ticked the fiftieth store passes, with 50
        // the sum is 51 and the tick is undone.
        if (qtdeAdicionada + 1 > distribuicao_rede::MaximoLojas)
            desfaz(QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique."));
        ++qtdeAdicionada;
    } else {
        --qtdeAdicionada;
    }
}

// Cells are painted for rows other than the current one, so the situation is read by row number
// without moving the cursor. The focused row comes last and replaces the red of a blocked store
// with white on dark blue.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(int Row, TColumn *, TCellStyle &Style)
{
    TField *situacao = Q_RedesLojas->FindField(QStringLiteral("SITUACAO_CLIENTE"));
    const bool bloqueado = situacao && Q_RedesLojas->ValueAt(Row, situacao).toString() == QLatin1String("B");
    Style.FontColor = bloqueado ? clRed : clBlack;
    if (Row == cxGridRedesLojas->FocusedRow()) {
        Style.FontColor = clWhite;
        Style.Color = RGBColor(10, 36, 106);
    }
}

// The exit button is pressed only after the save has returned; an exception from GravaLojasRede
// skips it.
void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(TObject *)
{
    GravaLojasRede();
    B_Sair->Click();
}

// Reads the rows by index, leaving the cursor alone, and sorts the changes into two lists. A store
// ticked and then unticked matches its OLD_SELECAO again and enters neither. Without any
// difference the block still runs: it adds missing distribution rows, then deletes the order's
// rows when no slot holds a store.
void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojasRede()
{
    TQuery *q = Q_RedesLojas;
    QStringList novas, removidas;
    TField *sel = q->FieldByName(QStringLiteral("SELECIONADO"));
    TField *antes = q->FieldByName(QStringLiteral("OLD_SELECAO"));
    TField *codigo = q->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    for (int row = 0; row < q->RecordCount(); ++row) {
        const int agora = q->ValueAt(row, sel).toInt(), era = q->ValueAt(row, antes).toInt();
        // Fixed notation without decimals, because the default format would turn 1234567 into
        // 1.23457e+06. The SQL splits the joined text at the commas and casts each piece to
        // numeric.
        const QString loja = QString::number(q->ValueAt(row, codigo).toDouble(), 'f', 0);
        if (era == 0 && agora == 1)
            novas << loja;
        else if (era == 1 && agora == 0)
            removidas << loja;
    }
    // Only the stores this user ticked or unticked reach the database; one transaction.
    TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
    // The block frees slots before it gives any out, so with all 50 taken one store can be swapped
    // for another in a single confirmation. With slots 1, 2 and 4 in use, a new store gets slot 3.
    cortes::Consulta(SqlGravaLojasRede,
                     {{"NOVAS", novas.join(QLatin1Char(','))},
                      {"REMOVIDAS", removidas.join(QLatin1Char(','))},
                      {"SEQUENCIAL_PEDIDO",
                       F_DigitacaoPedido->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat()}},
                     true);
    // An error in the block, such as the refusal when no slot is free, throws before this line and
    // the commit is not reached.
    transacao.Commit();
}
