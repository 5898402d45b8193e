/*
 * Splits the quantity of an order's items among up to 50 stores, held side by side in a
 * distribution row: slot n is the pair CODIGO_CLIENTE_n and QUANTIDADE_n. Setting up the columns
 * runs a block that adds the missing rows and copies the order's stores into them, then reopens
 * the shared query and shows a grid column for each slot in use. A typed quantity passes the cell
 * check, then the row's rule on post, and is written at once by an UPDATE built from the changed
 * slots. That UPDATE tests the total again against stored values, so a concurrent change makes it
 * fail and the row is read anew.
 */
#include "DistribuicaoRede.h"
#include "CortesProdutos.h"
#include "U_DigitacaoPedidoDetalhesRedeLojas.h"

#include <C_ConsultaPedido.h>
#include <C_RegrasGravacao.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/core.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

#include <cmath>

using distribuicao_rede::MaximoLojas;

namespace {

// "prefix1 ... prefixN" joined by sep, each made by f(n).
template <class F>
QString Lista(int ate, const QString &sep, F f)
{
    // Lista(3, ", ", N) gives "1, 2, 3". Slots count from 1, like the column names, and the
    // separator goes between parts only, so the result fits straight into a SELECT or SET list. A
    // count of 0 gives an empty text.
    QStringList partes;
    for (int n = 1; n <= ate; ++n)
        partes << f(n);
    return partes.join(sep);
}

QString N(int n)
{
    return QString::number(n);
}

// Quantities compared to the thousandth, as the cells hold them.
long long Milesimos(double v)
{
    // Rounding to a whole number removes binary noise: 0.1 + 0.2 and 0.3 differ as doubles, but
    // both become 300 here. Totals are therefore added and compared as integers, and a
    // distribution that exactly fills the item is not refused.
    return std::llround(v * 1000.0);
}

// The colunas in use in the order: per slot the store of its first row that names one.
QString SlotsEmUso()
{
    // The LATERAL VALUES list turns the 50 store columns of a row into 50 rows of slot and store,
    // and DISTINCT ON keeps the first of each slot in the ORDER BY, which is the one with the
    // lowest distribution id. If row 7 has slot 3 empty and row 9 names store 120 there, the
    // result holds (3, 120). Changing the ORDER BY changes which store wins.
    return QStringLiteral("SELECT DISTINCT ON (V.COLUNA) V.COLUNA, V.CODIGO_CLIENTE\n"
                          "  FROM MIRVO_VEN.ITEM_PEDIDO IT\n"
                          "  JOIN MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO\n"
                          "  CROSS JOIN LATERAL (VALUES ")
           + Lista(MaximoLojas, QStringLiteral(", "),
                   [](int n) { return QStringLiteral("(%1, D.CODIGO_CLIENTE_%1)").arg(n); })
           + QStringLiteral(") V(COLUNA, CODIGO_CLIENTE)\n"
                            " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND V.CODIGO_CLIENTE IS NOT NULL\n"
                            " ORDER BY V.COLUNA, D.ID_PEDIDO_DISTRIBUICAO_REDE");
}

}  // namespace

namespace distribuicao_rede {

// PERFORM exists only inside a PL/pgSQL block, so this text can't run as a statement of its own.
// The row lock lasts until the transaction ends, so the caller has to do its reads and writes of
// the stores in that same transaction. NO KEY UPDATE still lets other sessions insert rows that
// refer to the order by foreign key.
QString SqlTravaPedido()
{
    return QStringLiteral(
        "  -- The order's stores are set by one clerk at a time: each sees the colunas the other took.\n"
        "  PERFORM 1 FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO FOR NO KEY UPDATE;");
}

// Shared by the cell check and the row's save rule, so both refuse an excess in the same words.
// The extern declaration in the header is what gives this const text external linkage.
const QString TextoTotalExcedido = QStringLiteral(
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. "
    "Por favor verifique.");
const QString TextoQuantidadeNegativa = QStringLiteral(
    "Operação não permitida! A quantidade distribuída para a loja não pode ser negativa. Por favor verifique.");

const QString TextoDistribuicaoAlterada = QStringLiteral(
    "Outro usuário alterou a distribuição ou a quantidade deste item, e a quantidade digitada não foi gravada. "
    "A linha mostra agora o que está gravado; confira e digite novamente.");

// The LEFT JOIN keeps items that have no distribution row yet; their slots and row id come back
// null. For an item sold by weight, QUANTIDADE_ITEM is the weight divided by the average weight,
// with 1 as the floor: 12.5 at 2.5 each gives 5, while 1.5 gives 0.6 and so 1. A zero or missing
// average becomes null through nullif, which avoids a division by zero and also ends in 1. For
// type 'U' the weight goes the other way: 10 units at 2.5 give 25.
const QString SqlItemDistribuicaoRede =
    QStringLiteral("/*PRG#270*/\nSELECT D.ID_PEDIDO_DISTRIBUICAO_REDE, IT.SEQUENCIAL_ITEM_PEDIDO,\n       ")
    + Lista(MaximoLojas, QStringLiteral(", "), [](int n) { return QStringLiteral("D.CODIGO_CLIENTE_") + N(n); })
    + QStringLiteral(",\n       ")
    + Lista(MaximoLojas, QStringLiteral(", "), [](int n) { return QStringLiteral("D.QUANTIDADE_") + N(n); })
    + QStringLiteral(",\n       ")
    + Lista(15, QStringLiteral(", "), [](int n) { return QStringLiteral("C%1.RAZAO_SOCIAL RAZAO_SOCIAL_%1").arg(n); })
    + QStringLiteral(",\n       ")
    + Lista(MaximoLojas, QStringLiteral(", "),
            [](int n) { return QStringLiteral("C%1.NOME_FANTAZIA NOME_FANTASIA_%1").arg(n); })
    + QStringLiteral(",\n       ")
    + Lista(MaximoLojas, QStringLiteral(" + "), [](int n) { return QStringLiteral("coalesce(D.QUANTIDADE_%1, 0)").arg(n); })
    + QStringLiteral(R"SQL( TOTAL_DISTRIBUIDO,
       PR.CODIGO_PRODUTO, PR.DESCRICAO,
       CASE WHEN IT.EXPEDIDO = 1 THEN coalesce(nullif(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)
            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)
            ELSE coalesce(IT.QUANTIDADE, 0) END PESO_ITEM,
       CASE WHEN IT.EXPEDIDO = 1 THEN coalesce(nullif(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)
            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN coalesce(IT.QUANTIDADE, 1)
            WHEN IT.QUANTIDADE / nullif(coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0), 0) >= 1
              THEN IT.QUANTIDADE / nullif(coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0), 0)
            ELSE 1 END QUANTIDADE_ITEM,
       IT.QUANTIDADE,
       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'UN' WHEN 'P' THEN 'KG' END::varchar(2) TIPO_UNIDADE_MEDIDA
  FROM MIRVO_VEN.ITEM_PEDIDO IT
  LEFT JOIN MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
)SQL")
    + Lista(MaximoLojas, QStringLiteral("\n"),
            [](int n) { return QStringLiteral("  LEFT JOIN MIRVO_FIN.CLIENTE C%1 ON C%1.CODIGO_CLIENTE = D.CODIGO_CLIENTE_%1").arg(n); })
    + QStringLiteral("\n WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO");

// Only the quantities the user changed are written, each only while it still holds what was read,
// and only while the row's total, with what others wrote in the other colunas, stays within the
// item's quantity as stored: another user's quantities of other stores are kept, never overwritten.
QString SqlAlteraDistribuicao(const QList<int> &colunas)
{
    // For colunas {2} the SET list has just QUANTIDADE_2, one guard compares it with its old
    // value, and the sum takes the new parameter for slot 2 and the stored columns for the other
    // 49. IS NOT DISTINCT FROM lets a null old value match a null column, which a plain = would
    // not. The list must hold at least one slot from 1 to 50, because an empty one leaves the SET
    // and the guards blank and the SQL invalid.
    QStringList atribuicoes, guardas, parcelas;
    for (int n = 1; n <= MaximoLojas; ++n) {
        const bool mudou = colunas.contains(n);
        if (mudou) {
            atribuicoes << QStringLiteral("QUANTIDADE_%1 = :QUANTIDADE_%1").arg(n);
            guardas << QStringLiteral("D.QUANTIDADE_%1 IS NOT DISTINCT FROM CAST(:OLD_QUANTIDADE_%1 AS numeric)").arg(n);
        }
        parcelas << (mudou ? QStringLiteral("coalesce(CAST(:QUANTIDADE_%1 AS numeric), 0)")
                           : QStringLiteral("coalesce(D.QUANTIDADE_%1, 0)"))
                        .arg(n);
    }
    return QStringLiteral("/*PRG#270*/\nUPDATE MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D SET ") + atribuicoes.join(QStringLiteral(", "))
           + QStringLiteral("\n WHERE D.ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE\n   AND ")
           + guardas.join(QStringLiteral("\n   AND ")) + QStringLiteral("\n   AND ") + parcelas.join(QStringLiteral(" + "))
           + QStringLiteral("\n       <= (SELECT coalesce(I.QUANTIDADE, 0) FROM MIRVO_VEN.ITEM_PEDIDO I\n"
                            "            WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO)");
}

// Gives outside callers the same slot query that the generating block embeds, so both agree on
// which store a slot belongs to.
QString SqlLocalizaColuna()
{
    return SlotsEmUso();
}

// The order of the steps matters: the lock comes first, then the missing rows are inserted, and
// the update then reaches old and new rows alike. Each slot has one store in the inner query, so
// max() merely turns the slot rows back into columns. With store 120 in slot 1 of one row and
// store 135 in slot 2 of another, both rows end up with both stores; quantities are not touched. A
// null SITUACAO counts as '-', so the stores are copied then too. NOT EXISTS makes a second run
// insert nothing.
const QString SqlGeraDistribuicaoRede = QStringLiteral(R"SQL(/*PRG#270*/
BEGIN
)SQL") + SqlTravaPedido() + QStringLiteral(R"SQL(
  INSERT INTO MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)
  SELECT nextval('MIRVO_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE'), IT.SEQUENCIAL_ITEM_PEDIDO
    FROM MIRVO_VEN.ITEM_PEDIDO IT
   WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
     AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D
                      WHERE D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO)
   ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO;
  IF coalesce(:SITUACAO, '-') <> 'C' THEN
    UPDATE MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D SET
)SQL") + Lista(MaximoLojas, QStringLiteral(",\n"), [](int n) { return QStringLiteral("           CODIGO_CLIENTE_%1 = L.C%1").arg(n); })
    + QStringLiteral("\n      FROM (SELECT ")
    + Lista(MaximoLojas, QStringLiteral(", "),
            [](int n) { return QStringLiteral("max(CASE WHEN S.COLUNA = %1 THEN S.CODIGO_CLIENTE END) C%1").arg(n); })
    + QStringLiteral("\n              FROM (") + SlotsEmUso() + QStringLiteral(R"SQL() S) L
     WHERE D.SEQUENCIAL_ITEM_PEDIDO IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO FROM MIRVO_VEN.ITEM_PEDIDO IT
                                         WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);
  END IF;
END;)SQL");

}  // namespace distribuicao_rede

using namespace distribuicao_rede;

// Prepares the order data's shared distribution query and builds the tab once. All 50 store
// columns are created here, hidden, and are later only shown, captioned or hidden again, so their
// handlers and positions stay the same from one order to the next.
TDistribuicaoRede::TDistribuicaoRede(TF_DigitacaoPedidoDetalhe &editor) : TParteEditorPedido(editor), E(editor), D(editor.Dados())
{
    setObjectName(QStringLiteral("DistribuicaoRede"));
    TQuery *q = D.DistribuicaoRede();
    q->SetSQLText(SqlItemDistribuicaoRede);
    // With cached updates a Post changes only the local row. The AfterPost handler then sends it,
    // after giving the update object a statement for the slots that changed; no modify statement
    // is set here for that reason.
    q->SetCachedUpdates(true);
    UPD_ItemDistribuicaoRede = new TUpdateSQL(this);
    UPD_ItemDistribuicaoRede->setObjectName(QStringLiteral("UPD_ItemDistribuicaoRede"));
    q->SetUpdateObject(UPD_ItemDistribuicaoRede);
    q->AfterOpen = [this](TDataSet *) { Q_ItemDistribuicaoRedeAfterOpen(); };
    q->BeforePost = [this](TDataSet *) { Q_ItemDistribuicaoRedeBeforePost(); };
    q->AfterPost = [this](TDataSet *) { Q_ItemDistribuicaoRedeAfterPost(); };

    // "Destinos" over the grid.
    pnlDestinos = new TPanel(&E, E.tabDistribuicaoRede);
    pnlDestinos->SetName(QStringLiteral("pnlDestinos"));
    pnlDestinos->SetAlign(alTop);
    pnlDestinos->SetHeight(30);
    pnlDestinos->SetBevelOuter(bvNone);
    btnDestinos = new TSpeedButton(&E, pnlDestinos);
    btnDestinos->SetName(QStringLiteral("btnDestinos"));
    btnDestinos->SetCaption(QStringLiteral("Destinos"));
    btnDestinos->SetHint(QStringLiteral("Adicionar Clientes Distribuição"));
    btnDestinos->SetShowHint(true);
    btnDestinos->SetBounds(4, 3, 100, 24);
    btnDestinos->OnClick = [this](TObject *) { btnDestinosClick(); };

    // The banded view: the item's figures fixed at the left, the 50 stores to their right.
    TcxGrid *g = E.cxGridDistribuicaoRede;
    View = new TcxGridDBBandedTableView(&E, g);
    View->SetName(QStringLiteral("cxGridDistribuicaoRedeDBBandedTableView1"));
    View->SetDataSource(E.DS_ItemDistribuicaoRede);
    // The item's key identifies a row, not the distribution id, which is null for an item without
    // a distribution row.
    View->KeyFieldNames = QStringLiteral("SEQUENCIAL_ITEM_PEDIDO");
    View->SetImmediatePost(true);
    View->SetInserting(false);
    View->SetDeleting(false);
    View->SetGoToNextCellOnEnter(true);
    View->SetHeaderHeight(32);
    E.cxGridDistribuicaoRedeDBTableView1 = View;
    Banda0 = View->CreateBand(QString(), fkLeft);
    Banda1 = View->CreateBand(QStringLiteral("Distribuição"));
    struct Fixa {
        const char *campo, *caption;
        int largura;
        const char *formato;
    };
    const Fixa fixas[] = {
        {"CODIGO_PRODUTO", "Produto", 60, nullptr},
        {"DESCRICAO", "Descrição", 170, nullptr},
        {"QUANTIDADE_ITEM", "Qtde", 60, "###,##0.#"},
        {"PESO_ITEM", "Peso", 80, "###,###0.000"},
        {"TIPO_UNIDADE_MEDIDA", "Und.", 40, nullptr},
        {"TOTAL_DISTRIBUIDO", "Total   Distribuido", 121, "###,###0.000"},
    };
    for (const Fixa &f : fixas) {
        TcxGridDBColumn *c = View->CreateColumn(QStringLiteral("cxGridDistribuicaoRedeDBBTV") + QString::fromLatin1(f.campo),
                                                QString::fromLatin1(f.campo), QString::fromUtf8(f.caption), f.largura,
                                                Banda0);
        // These figures come from the SELECT or, for the total, from the BeforePost handler, and
        // are not among the columns the UPDATE sets.
        c->Column()->SetReadOnly(true);
        if (f.formato)
            c->Column()->SetDisplayFormat(QString::fromLatin1(f.formato));
    }
    TcxGridDBColumn *chave = View->CreateColumn(QStringLiteral("cxGridDistribuicaoRedeDBBTVID_PEDIDO_DISTRIBUICAO_REDE"),
                                                QStringLiteral("ID_PEDIDO_DISTRIBUICAO_REDE"), QString(), 60, Banda1);
    chave->SetVisible(false);
    // Slot n lives at index n - 1 of ColunasLojas. The handler captures n by value, so each column
    // validates against its own QUANTIDADE_n field; a capture by reference would leave it reading
    // a loop variable that is gone.
    for (int n = 1; n <= MaximoLojas; ++n) {
        TcxGridDBColumn *c = View->CreateColumn(QStringLiteral("cxGridDistribuicaoRedeDBBTVQUANTIDADE_") + N(n),
                                                QStringLiteral("QUANTIDADE_") + N(n), QString(), 100, Banda1);
        TColumn *col = c->Column();
        col->SetEditorKind(ekCurrency);
        col->SetDecimals(3);
        col->SetAlignment(taCenter);
        col->SetDisplayFormat(QStringLiteral("###,##0.000"));
        col->SetMinWidth(100);
        col->SetMoving(false);
        col->SetFiltering(false);
        col->SetVisible(false);
        c->OnValidate = [this, n](TcxGridDBColumn *, QString &texto, bool &erro, QString &textoErro) {
            ValidaQuantidade(n, texto, erro, textoErro);
        };
        ColunasLojas[n - 1] = c;
    }
    Banda1->SetVisible(false);
    g->OnExit = [this](TObject *) { cxGridDistribuicaoRedeExit(); };
    E.ckbDistribuicaoRede->OnClick = [this](TObject *) { ckbDistribuicaoRedeClick(); };
}

TDistribuicaoRede *TDistribuicaoRede::De(TF_DigitacaoPedidoDetalhe &editor)
{
    // Finds the part by the object name set in the constructor, so the two texts must stay equal.
    // The result is null when the editor has no such direct child.
    return editor.findChild<TDistribuicaoRede *>(QStringLiteral("DistribuicaoRede"), Qt::FindDirectChildrenOnly);
}

void TDistribuicaoRede::AbreDistribuicao()
{
    TQuery *q = D.DistribuicaoRede();
    // The query is closed first so that the new order number takes effect on a fresh read, even
    // when it was already open for another order.
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        ->SetValue(D.Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
    q->Open();
}

void TDistribuicaoRede::ckbDistribuicaoRedeClick()
{
    // A click while the box is disabled changes neither the header nor the tab.
    if (!E.ckbDistribuicaoRede->Enabled())
        return;
    const bool marcado = E.ckbDistribuicaoRede->Checked();
    TDataSet *cab = D.Cabecalho();
    if (cab->State() == dsEdit || cab->State() == dsInsert) {
        TField *flag = cab->FieldByName(QStringLiteral("DISTRIBUICAO_REDE"));
        // A null flag is written even when the box is clear, so the header ends up with 0 instead
        // of null. A flag that already has the right value is left alone.
        if (flag->IsNull() || flag->AsInteger() != (marcado ? 1 : 0))
            flag->SetAsInteger(marcado ? 1 : 0);
    }
    if (marcado) {
        E.tabDistribuicaoRede->SetTabVisible(true);
        AbreDistribuicao();
    } else {
        D.DistribuicaoRede()->Close();
        E.tabDistribuicaoRede->SetTabVisible(false);
    }
}

void TDistribuicaoRede::GeraDistribuicaoRede()
{
    TDataSet *cab = D.Cabecalho();
    // The lock, the new rows and the copied stores share one transaction. Commit is reached only
    // when the whole block ran, so an exception on the way never leads to a commit of half the
    // work.
    TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
    cortes::Consulta(SqlGeraDistribuicaoRede,
                     {{"SEQUENCIAL_PEDIDO", cab->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat()},
                      {"SITUACAO", cab->FieldByName(QStringLiteral("SITUACAO"))->Value()}},
                     true);
    transacao.Commit();
}

void TDistribuicaoRede::ConfiguraColunasDistribuicaoRede()
{
    // Rows have to exist before the query is opened, because the columns are derived from the data
    // it reads.
    GeraDistribuicaoRede();
    AbreDistribuicao();
    TQuery *q = D.DistribuicaoRede();
    E.cxGridDistribuicaoRede->BeginUpdate();
    // The local object ends the grid's update on every way out, including an exception from a
    // field or column call below; without it the BeginUpdate above would stay unmatched.
    struct Fim {
        TcxGrid *g;
        ~Fim() { g->EndUpdate(); }
    } fim{E.cxGridDistribuicaoRede};
    // Columns shown for the previous order or the previous choice of stores are hidden first,
    // since the loop below only ever shows columns.
    for (TcxGridDBColumn *c : ColunasLojas)
        c->SetVisible(false);
    // 531 is the sum of the six fixed columns: 60 + 170 + 60 + 80 + 40 + 121. A change to one of
    // those widths has to be carried over here.
    Banda0->SetWidth(531);
    Banda1->SetVisible(false);
    // Whether the quantities take input is the header editor's control state's to say.
    int visiveis = 0;
    if (q->Active() && !q->IsEmpty()) {
        // After the generating block has copied the stores, all rows of the order name the same
        // ones, so the first row is enough for the captions. With SITUACAO 'C' nothing is copied
        // and the columns follow what the first row itself holds.
        q->First();
        for (int n = 1; n <= MaximoLojas; ++n) {
            TField *codigo = q->FieldByName(QStringLiteral("CODIGO_CLIENTE_") + N(n));
            if (codigo->IsNull())
                continue;
            TcxGridDBColumn *c = ColunasLojas[n - 1];
            // Fifteen digits keep a long store code whole; the default of six would show 1234567
            // as 1.23457e+06. The carriage return separates the code from the name, which is cut
            // to 11 characters.
            c->SetCaption(QString::number(codigo->AsFloat(), 'g', 15) + QLatin1Char('\r')
                          + q->FieldByName(QStringLiteral("NOME_FANTASIA_") + N(n))->AsString().left(11));
            c->SetVisible(true);
            ++visiveis;
        }
    }
    // Without a store the band stays hidden and only the fixed part is seen. With three stores its
    // width is set to 240.
    if (visiveis > 0) {
        Banda1->SetVisible(true);
        View->SetColumnAutoWidth(false);
        Banda1->SetWidth(80 * visiveis);
    }
}

void TDistribuicaoRede::btnDestinosClick()
{
    TDataSet *cab = D.Cabecalho();
    if (cab->State() == dsEdit || cab->State() == dsInsert) {
        // A header being typed is stored before the chooser opens and then put back into edit, so
        // the user can go on typing afterwards. If storing fails, the exception leaves here and
        // the chooser is never created.
        E.Grava();
        cab->Edit();
    }
    auto *chooser = new TF_DigitacaoPedidoDetalhesRedeLojas(&E);
    try {
        chooser->ShowModal();
    } catch (...) {
        chooser->Free();
        // The chooser may have stored some stores before it failed, so the columns are rebuilt on
        // this path as well. An error of the rebuild is dropped inside its own handler, which
        // leaves the throw below rethrowing the first exception.
        try {
            ConfiguraColunasDistribuicaoRede();
        } catch (...) {
            // The chooser's own error is the one the user gets.
        }
        throw;
    }
    chooser->Free();
    ConfiguraColunasDistribuicaoRede();
}

void TDistribuicaoRede::Q_ItemDistribuicaoRedeAfterOpen()
{
    TDataSet *q = D.DistribuicaoRede();
    q->FieldByName(QStringLiteral("TOTAL_DISTRIBUIDO"))->SetDisplayFormat(QStringLiteral("###,###0.000"));
    q->FieldByName(QStringLiteral("QUANTIDADE_ITEM"))->SetDisplayFormat(QStringLiteral("###,##0.#"));
    q->FieldByName(QStringLiteral("PESO_ITEM"))->SetDisplayFormat(QStringLiteral("###,###0.000"));
}

double TDistribuicaoRede::calculaTotalDistribuido(const QVariant &valor, int k) const
{
    // Adds the current row's slots with slot k replaced, because during validation the typed text
    // is not in the field yet. With 10.5 in slot 1, 4 in slot 2 and "6" typed into slot 2, the sum
    // is 10500 + 6000 thousandths, so 16.5. Text that is not a number makes StrToFloat raise an
    // error, which is why the caller checks the text first.
    TDataSet *q = D.DistribuicaoRede();
    if (!q->Active() || q->IsEmpty())
        return 0;
    double novo = 0;
    if (!VarIsNull(valor) && !(valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()))
        novo = valor.typeId() == QMetaType::QString ? StrToFloat(valor.toString().trimmed()) : NumeroOuZero(valor);
    long long total = 0;
    for (int i = 1; i <= MaximoLojas; ++i)
        total += i == k ? Milesimos(novo) : Milesimos(q->FieldByName(QStringLiteral("QUANTIDADE_") + N(i))->AsFloat());
    return double(total) / 1000.0;
}

void TDistribuicaoRede::ValidaQuantidade(int n, QString &texto, bool &erro, QString &textoErro)
{
    // A store's quantity is a number the slot's column holds, and no store takes back goods.
    if (!texto.trimmed().isEmpty()) {
        try {
            const double valor = D.DistribuicaoRede()->FieldByName(QStringLiteral("QUANTIDADE_") + N(n))->TypedNumber(texto);
            // Refused before the total is looked at, since a negative amount would lower the sum
            // and make room for too much in another store.
            if (valor < 0) {
                erro = true;
                textoErro = TextoQuantidadeNegativa;
                return;
            }
        } catch (const EConvertError &e) {
            erro = true;
            textoErro = e.Message;
            return;
        }
    }
    // The limit is the item's QUANTIDADE in its own unit, not the weight or piece count shown in
    // the grid. For an item of 100 with 60 in another store, 40 is accepted and 40.001 is refused,
    // as 100001 exceeds 100000. An emptied cell counts as 0.
    const double total = calculaTotalDistribuido(texto, n);
    const double limite = D.DistribuicaoRede()->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
    if (Milesimos(total) > Milesimos(limite)) {
        erro = true;
        textoErro = TextoTotalExcedido;
    }
}

// The stores' quantities of the row, in thousandths.
long long TDistribuicaoRede::SomaDistribuida() const
{
    // Reads the fields as they stand, so it is meant for the moment of posting, when the typed
    // values are already in the row. Each slot is rounded before it is added, as in
    // calculaTotalDistribuido, so the two sums agree.
    TDataSet *q = D.DistribuicaoRede();
    long long soma = 0;
    for (int i = 1; i <= MaximoLojas; ++i)
        soma += Milesimos(q->FieldByName(QStringLiteral("QUANTIDADE_") + N(i))->AsFloat());
    return soma;
}

TListaRegras TDistribuicaoRede::RegrasGravacao()
{
    return {
        {QStringLiteral("DistribuidoNaoExcedeOItem"), [this]() -> TResultadoRegra {
             // Checks the row as a whole, whereas the cell check runs for one typed value. An
             // exactly filled item passes. The error carries an action that moves the grid's
             // selection back by one, unless it is already at index 0 or below.
             if (Milesimos(D.DistribuicaoRede()->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat()) >= SomaDistribuida())
                 return regras::Passa();
             return regras::Erro(TextoTotalExcedido, [this] {
                 TcxGrid *g = E.cxGridDistribuicaoRede;
                 if (g->SelectedIndex() > 0)
                     g->SetSelectedIndex(g->SelectedIndex() - 1);
             });
         }},
    };
}

void TDistribuicaoRede::Q_ItemDistribuicaoRedeBeforePost()
{
    // The rules run before the total is refreshed. The total is written to the local row for
    // display; the UPDATE has no such column, and a later read computes it again.
    ExecutaRegras(RegrasGravacao());
    D.DistribuicaoRede()->FieldByName(QStringLiteral("TOTAL_DISTRIBUIDO"))->SetAsFloat(double(SomaDistribuida()) / 1000.0);
}

void TDistribuicaoRede::Q_ItemDistribuicaoRedeAfterPost()
{
    TQuery *q = D.DistribuicaoRede();
    if (!q->UpdatesPending())
        return;
    // Compares each slot with the value that was read, so changing slot 2 from 5 to 8 yields {2}.
    // Listing an unchanged slot would add a guard that fails when another user has changed that
    // store.
    QList<int> colunas;
    for (int n = 1; n <= MaximoLojas; ++n) {
        TField *f = q->FieldByName(QStringLiteral("QUANTIDADE_") + N(n));
        if (!pedido::Iguais(f->Value(), f->OldValue()))
            colunas << n;
    }
    if (colunas.isEmpty()) {
        // A post that changed no quantity is cleared from the cache without sending anything,
        // because a statement built from an empty list would be invalid.
        q->CommitUpdates();
        return;
    }
    UPD_ItemDistribuicaoRede->SetModifySQL(QStringList{SqlAlteraDistribuicao(colunas)});
    try {
        q->ApplyUpdates();
    } catch (const EUpdateFailed &) {
        // Another user wrote this store's quantity, or the item's quantity or the other stores'
        // left no room: nothing was written; the row shows what is stored.
        q->CancelUpdates();
        // The typed values are cancelled before the row is read again by its item key. Other kinds
        // of error are not caught here and go on to the caller.
        q->RefreshRecord(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
        MessageDlg(TextoDistribuicaoAlterada, mtWarning, mbOK);
    }
}

void TDistribuicaoRede::cxGridDistribuicaoRedeExit()
{
    TDataSet *q = D.DistribuicaoRede();
    // Leaving the grid posts the row being edited, which runs the save rule and the immediate
    // write. Otherwise the last typed quantity would wait for a move to another row.
    if (q->Active() && q->State() == dsEdit)
        q->Post();
}

TTipoParteEditorPedido ParteDistribuicaoRede()
{
    // Hands the editor the part's name and a function that builds it, so nothing is created until
    // the editor calls that function.
    return {QStringLiteral("distribuicao"), [](TF_DigitacaoPedidoDetalhe &e) { return new TDistribuicaoRede(e); }};
}
