/*
 * Works out how much credit a customer has left and whether an order breaks the credit, per-order
 * or per-day limit. AtualizaCreditoCliente is the hub: it reopens the editor's customer query from
 * the header row, picks the direct or replicated SQL, may run the history procedure first, then
 * opens Q_Credito_Cliente and turns its row into Painel states. The limit tests read that same
 * dataset, so the order of calls matters: the day test takes the chain limit from what an earlier
 * refresh left there.
 */
#include "U_CreditoCliente.h"

#include "C_ConsultaPedido.h"

#include <RotinasBanco.h>
#include <db/database.h>
#include <db/dataset.h>
#include <db/field.h>
#include <db/query.h>
#include <db/transaction.h>
#include <ui/dialogs.h>

#include <QThread>

#include <optional>


namespace {

// Starts the SQL text of the queries this class keeps. It must stay defined above the two SQL
// constants, because namespace-scope objects of one source file are initialised in the order they
// are written.
const QString MarcadorCredito = QStringLiteral("/*PRG# 0263*/");

// Gives 0 for a null, closed or empty dataset, a missing field and a null value alike. Callers
// lean on this: a query without a row reads as no limit, no permission and no block, and they
// cannot tell that from a stored 0.
double Valor(TDataSet *ds, const char *nome)
{
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0.0;
    TField *f = ds->FindField(QString::fromLatin1(nome));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// A parameter the statement lacks is skipped silently, so the same binding code serves SQL texts
// with different parameters; a misspelt name therefore raises nothing.
void Liga(TQuery *q, const char *nome, const QVariant &valor)
{
    if (TParam *p = q->Params().FindParam(QString::fromLatin1(nome)))
        p->SetValue(valor);
}

// Unlike Valor, this keeps null apart from 0 and gives a null QVariant for a missing field. It
// does not test the pointer, so the dataset must exist.
QVariant ValorCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}

// Columns both credit sources share; the direct figures come from the customer package.
const QString ColunasCliente = QStringLiteral(
    "       C.CODIGO_CLIENTE, C.UF, C.TIPO_PESSOA, C.FORMA_ANALISE_CREDITO,\n"
    "       C.BLOQUEIO_LIMITE AS BLOQUEIO_LIMITE_CLIENTE,\n"
    "       UPPER(TRIM(TRANSLATE(C.INSCRICAO_ESTADUAL, '.-/', ''))) AS INSCRICAO_ESTADUAL,\n"
    "       SC.DESCRICAO AS DESCRICAO_SITUACAO,\n"
    "       COALESCE(C.LIMITE_PEDIDO, 0) AS VALOR_LIMITE_PEDIDO,\n"
    "       COALESCE((SELECT M.LIMITE_PEDIDO FROM MIRVO_FIN.CLIENTE M\n"
    "                  WHERE M.CGC = C.CGC_MATRIZ AND M.LIMITE_PEDIDO IS NOT NULL LIMIT 1), 0) AS VALOR_LIMITE_PEDIDO_REDE,\n"
    "       SUBSTR(MIRVO_VEN.PKG_PEDIDO__VENCIMENTO_TITULOS(CAST(:data_entrega AS TIMESTAMP),\n"
    "              CAST(:sequencial_condicao_pagamento AS NUMERIC), CAST(:codigo_empresa AS NUMERIC)), 1, 100) AS VENCIMENTOS,\n");

// Both joins are outer, so a customer without a situation, or an order without a category, still
// gives a row; the missing tolerance then counts as 0 percent.
const QString TabelasCliente = QStringLiteral(
    "  FROM MIRVO_FIN.CLIENTE C\n"
    "  LEFT JOIN MIRVO_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
    "  LEFT JOIN MIRVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = CAST(:sequencial_categoria_pedido AS NUMERIC)\n");

} // namespace

// The inner select computes the base figures once and the outer one combines them by name. With a
// credit of 1000, a tolerance of 10 percent, a financial debt of 600 and pending orders of 200,
// the tolerance is 100, the total debt 800 and the available value 1000 + 100 - 600 - 200 = 300.
const QString TCreditoCliente::Q_CreditoCliente = MarcadorCredito + QStringLiteral("\n"
    "SELECT F.*,\n"
    "       F.VALOR_DEBITO_PEDIDOS_PENDENTES AS VALOR_DEBITO_PED_EXIBICAO,\n"
    "       F.VALOR_DEBITO_FINANCEIRO + F.VALOR_DEBITO_PEDIDOS_PENDENTES AS VALOR_DEBITO_TOTAL,\n"
    "       F.VALOR_CREDITO_TOTAL + F.VALOR_TOLERANCIA_CTG - F.VALOR_DEBITO_FINANCEIRO\n"
    "         - F.VALOR_DEBITO_PEDIDOS_PENDENTES AS VALOR_DISPONIVEL,\n"
    "       F.VALOR_CREDITO_TOTAL + F.VALOR_TOLERANCIA_CTG - F.VALOR_DEBITO_FINANCEIRO\n"
    "         - F.VALOR_DEBITO_PEDIDOS_PENDENTES AS VALOR_DISPONIVEL_EXIBICAO\n"
    "  FROM (SELECT\n") + ColunasCliente + QStringLiteral(
    "       ' ' AS OBSERVACAO_ATUALIZACAO, 1 AS SITUACAO_ATUALIZACAO,\n"
    "       COALESCE(MIRVO_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) AS VALOR_CREDITO_TOTAL,\n"
    "       COALESCE(MIRVO_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)\n"
    "         * COALESCE(CP.TOLERANCIA, 0) / 100 AS VALOR_TOLERANCIA_CTG,\n"
    "       COALESCE(MIRVO_FIN.PKG_CLIENTE__VALOR_DEBITO(C.CODIGO_CLIENTE), 0) AS VALOR_DEBITO_FINANCEIRO,\n"
    "       COALESCE(MIRVO_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) AS VALOR_DEBITO_PEDIDOS_PENDENTES\n")
    + TabelasCliente + QStringLiteral(
    " WHERE C.CODIGO_CLIENTE = CAST(:CODIGO_CLIENTE AS NUMERIC)) F");

// Takes the figures from the customer's newest history row, the highest ID deciding between equal
// dates. Without any history the outer join still gives a row, with zeros, status 0 and the
// out-of-date text. VALOR_PEDIDO_TELA sums the lines of the order on screen, and the total debt
// leaves it out. A line sold by unit of a product measured in KG is priced by weight: 10 units of
// 2.5 kg at 4.00 give 100.00; once shipped, the recorded weight is used unless it is 0.
const QString TCreditoCliente::Q_CreditoClienteRPL = MarcadorCredito + QStringLiteral("\n"
    "SELECT F.*,\n"
    "       F.VALOR_DEBITO_PEDIDOS_PENDENTES AS VALOR_DEBITO_PED_EXIBICAO,\n"
    "       F.DEBITO_HISTORICO - F.VALOR_PEDIDO_TELA AS VALOR_DEBITO_TOTAL,\n"
    "       F.DISPONIVEL_HISTORICO + F.VALOR_TOLERANCIA_CTG AS VALOR_DISPONIVEL,\n"
    "       F.DISPONIVEL_HISTORICO + F.VALOR_TOLERANCIA_CTG AS VALOR_DISPONIVEL_EXIBICAO\n"
    "  FROM (SELECT\n") + ColunasCliente + QStringLiteral(
    "       COALESCE(H.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') AS OBSERVACAO_ATUALIZACAO,\n"
    "       COALESCE(H.SITUACAO_ATUALIZACAO, 0) AS SITUACAO_ATUALIZACAO,\n"
    "       COALESCE(H.VALOR_CREDITO_TOTAL, 0) AS VALOR_CREDITO_TOTAL,\n"
    "       COALESCE(H.VALOR_CREDITO_TOTAL, 0) * COALESCE(CP.TOLERANCIA, 0) / 100 AS VALOR_TOLERANCIA_CTG,\n"
    "       COALESCE(H.VALOR_DEBITO_FINANCEIRO, 0) AS VALOR_DEBITO_FINANCEIRO,\n"
    "       COALESCE(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) AS VALOR_DEBITO_PEDIDOS_PENDENTES,\n"
    "       COALESCE(H.VALOR_DEBITO_TOTAL, 0) AS DEBITO_HISTORICO,\n"
    "       COALESCE(H.VALOR_DISPONIVEL, 0) AS DISPONIVEL_HISTORICO,\n"
    "       COALESCE((SELECT SUM(COALESCE(I.VALOR_UNITARIO, 0) * CASE\n"
    "                 WHEN COALESCE(I.EXPEDIDO, 0) = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN\n"
    "                   CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) = 0\n"
    "                        THEN COALESCE(I.QUANTIDADE, 0) * COALESCE(PR.PESO_LIQUIDO, 0) ELSE I.QUANTIDADE_PESO END\n"
    "                 WHEN COALESCE(I.EXPEDIDO, 0) = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                   CASE WHEN COALESCE(I.QUANTIDADE_EXPEDIDO, 0) = 0 THEN COALESCE(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_EXPEDIDO END\n"
    "                 WHEN COALESCE(I.EXPEDIDO, 0) = 1 THEN\n"
    "                   CASE WHEN COALESCE(I.QUANTIDADE_PESO, 0) = 0 THEN COALESCE(I.QUANTIDADE, 0) ELSE I.QUANTIDADE_PESO END\n"
    "                 WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND PR.CODIGO_UNIDADE_MEDIDA = 'KG' THEN\n"
    "                   COALESCE(I.QUANTIDADE, 0) * COALESCE(PR.PESO_LIQUIDO, 0)\n"
    "                 ELSE COALESCE(I.QUANTIDADE, 0) END)\n"
    "                   FROM MIRVO_VEN.ITEM_PEDIDO I\n"
    "                   JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
    "                   LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "                  WHERE I.SEQUENCIAL_PEDIDO = CAST(:sequencial_pedido AS NUMERIC)\n"
    "                    AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) AS VALOR_PEDIDO_TELA\n")
    + TabelasCliente + QStringLiteral(
    "  LEFT JOIN LATERAL (SELECT * FROM MIRVO_VEN.HISTORICO_LIMITE_CREDITO_RPL HL\n"
    "                      WHERE HL.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "                      ORDER BY HL.DATA_ATUALIZACAO DESC, HL.ID_HISTORICO_LIMITE_CREDITO DESC\n"
    "                      LIMIT 1) H ON TRUE\n"
    " WHERE C.CODIGO_CLIENTE = CAST(:CODIGO_CLIENTE AS NUMERIC)) F");

// Keeps a reference to the editor, which must outlive this object. The queries are released into
// raw public pointers, so this class owns them and the destructor deletes them.
TCreditoCliente::TCreditoCliente(TEditorCreditoCliente &editor) : e(editor)
{
    // Made without SQL: AtualizaCreditoCliente sets the direct or the replicated text before each
    // opening.
    Q_Credito_Cliente = NovaConsulta().release();
    // The permission is looked up for the database session's user, so it follows the login of the
    // connection. A user without a permission row gets null, which later reads as not allowed.
    Q_ValidaBotaoSolicitaCredito = NovaConsulta(MarcadorCredito + QStringLiteral(
        "\nSELECT P.ATIVAR_CONTROLE_ANALI_CREDITO,\n"
        "       (SELECT AC.SOLICITAR_CREDITO FROM MIRVO_VEN.PERMISSAO_ANALISE_CREDITO AC\n"
        "         WHERE AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND AC.USUARIO = session_user LIMIT 1) AS SOLICITAR_CREDITO\n"
        "  FROM MIRVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC)")).release();
    // The second condition makes the query give a row for analysis type 2 only, whatever other
    // types the table holds.
    Q_LogoAnaliseCredito = NovaConsulta(MarcadorCredito + QStringLiteral(
        "\nSELECT T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO\n"
        "  FROM MIRVO_FIN.TIPO_ANALISE_CREDITO T\n"
        " WHERE T.ID_TIPO_ANALISE_CREDITO = CAST(:FORMA_ANALISE_CREDITO AS NUMERIC)\n"
        "   AND CAST(:FORMA_ANALISE_CREDITO AS NUMERIC) = 2")).release();
    // Read afresh by the credit test, since the header's category can change between two tests.
    Q_Categoria = NovaConsulta(MarcadorCredito + QStringLiteral(
        "\nSELECT BLOQUEIO_POR_LIMITE, TOLERANCIA FROM MIRVO_VEN.CATEGORIA_PEDIDO\n"
        " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = CAST(:SEQUENCIAL_CATEGORIA_PEDIDO AS NUMERIC)")).release();
    // The customer's (or, with a chain limit, the chain's) other orders of the issue day.
    Q_Pedidos_Dia = NovaConsulta(MarcadorCredito + QStringLiteral(
        "\nSELECT COALESCE(SUM(ROUND(MIRVO_VEN.PKG_ITEM_PEDIDO__CALCULAR_VALOR_TOTAL(I.EXPEDIDO,\n"
        "         I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO,\n"
        "         I.QUANTIDADE, NULL, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,\n"
        "         NULL, NULL, NULL, NULL), 2)), 0) AS VALOR_DIA\n"
        "  FROM MIRVO_VEN.PEDIDO P\n"
        "  JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
        "  LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        " WHERE P.SEQUENCIAL_PEDIDO <> CAST(:P_SEQUENCIAL_PEDIDO AS NUMERIC)\n"
        "   AND COALESCE(P.SITUACAO, 'A') <> 'C'\n"
        "   AND CAST(P.DATA_EMISSAO AS DATE) = CAST(:P_DATA_EMISSAO AS DATE)\n"
        "   AND ((CAST(:LIMITE_REDE AS NUMERIC) = 0 AND P.CODIGO_CLIENTE = CAST(:P_CODIGO_CLIENTE AS NUMERIC))\n"
        "     OR (CAST(:LIMITE_REDE AS NUMERIC) > 0 AND P.CODIGO_CLIENTE IN (\n"
        "          SELECT F.CODIGO_CLIENTE FROM MIRVO_FIN.CLIENTE F, MIRVO_FIN.CLIENTE X\n"
        "           WHERE X.CODIGO_CLIENTE = CAST(:P_CODIGO_CLIENTE AS NUMERIC)\n"
        "             AND ((F.CGC_MATRIZ = X.CGC_MATRIZ AND F.CGC <> X.CGC_MATRIZ) OR F.CGC = X.CGC_MATRIZ))))")).release();
}

// Must match the constructor: a query added there with release() needs its delete here.
TCreditoCliente::~TCreditoCliente()
{
    delete Q_Pedidos_Dia;
    delete Q_Categoria;
    delete Q_LogoAnaliseCredito;
    delete Q_ValidaBotaoSolicitaCredito;
    delete Q_Credito_Cliente;
}

// A null parameter means direct figures; only the value 1 selects the replicated ones.
bool TCreditoCliente::Replicado() const
{
    const QVariant v = e.UtilizaLimiteCreditoRpl();
    return !VarIsNull(v) && v.toDouble() == 1;
}

// Both datasets are closed before the customer is looked up, so when the entity has no customer
// the credit dataset stays closed and Valor reads its figures as 0 instead of the previous
// customer's. The layout is set first and so is done on that early return too.
void TCreditoCliente::AtualizaCreditoCliente()
{
    TDataSet *cab = e.Cabecalho();
    AjustaPainelCredito();
    TQuery *cliente = e.Cliente();
    Q_Credito_Cliente->Close();
    cliente->Close();
    Liga(cliente, "CODIGO_ENTIDADE", ValorCampo(cab, "CODIGO_ENTIDADE_CLIENTE"));
    Liga(cliente, "CODIGO_EMPRESA", ValorCampo(cab, "CODIGO_EMPRESA"));
    cliente->Open();
    // The query outer-joins the entity to its customer: an entity that is no customer has no credit.
    if (cliente->IsEmpty() || cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->IsNull())
        return;

    const QVariant codigoCliente = cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    // The parameters and the opening run whatever the history refresh did.
    struct Abre {
        // Holds the opening step as a callable, because it has to run on the normal path and also
        // before an exception is passed on.
        TCreditoCliente *self;
        TDataSet *cab;
        QVariant cliente;
        void operator()() const
        {
            TQuery *q = self->Q_Credito_Cliente;
            Liga(q, "CODIGO_CLIENTE", cliente);
            // Only the replicated text has this parameter. A header without a key binds null,
            // which matches no lines, so the value of the order on screen becomes 0.
            if (q->SQLText().contains(QLatin1String("sequencial_pedido"), Qt::CaseInsensitive)) {
                const QVariant pedido = ValorCampo(cab, "SEQUENCIAL_PEDIDO");
                Liga(q, "sequencial_pedido", VarIsNull(pedido) ? QVariant() : QVariant(pedido.toDouble()));
            }
            Liga(q, "data_entrega", ValorCampo(cab, "DATA_ENTREGA"));
            Liga(q, "sequencial_condicao_pagamento", ValorCampo(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
            Liga(q, "codigo_empresa", ValorCampo(cab, "CODIGO_EMPRESA"));
            Liga(q, "sequencial_categoria_pedido", ValorCampo(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
            q->Open();
            // The after-open step is called by hand here, so code that opens Q_Credito_Cliente
            // elsewhere must call it as well or Painel keeps the old colours and visibility.
            self->Q_Credito_ClienteAfterOpen(q);
        }
    } abre{this, cab, codigoCliente};

    // The SQL text is set before anything that can fail in the history refresh, so the opening in
    // the handler below already has the right statement.
    try {
        if (!Replicado()) {
            Q_Credito_Cliente->SetSQLText(Q_CreditoCliente);
        } else {
            Q_Credito_Cliente->SetSQLText(Q_CreditoClienteRPL);
            // The history procedure is costly to repeat, so it runs only while the flag is false
            // and the header names a customer entity. In this class only the refresh button clears
            // the flag, after the user agrees.
            if (!vExecutouAtualizacaoLimiteCredCliente
                && !ValorCampo(cab, "CODIGO_ENTIDADE_CLIENTE").toString().trimmed().isEmpty()) {
                TDatabase *db = Q_Credito_Cliente->Database();
                // Up to three attempts, ending at the first that reports P_ATUALIZOU = 1. An
                // attempt that returns normally with another value is repeated at once; only an
                // exception brings the pause, so three failures at 1000 ms hold the calling thread
                // for about 3 seconds.
                for (int tentativa = 0; tentativa < 3; ++tentativa) {
                    bool atualizou = false;
                    // Each attempt ends the session's transaction, committed even after a
                    // failed call: what the session wrote before stays written.
                    std::optional<TTransactionScope> transacao;
                    // Without a database there is no scope to open, and the call then runs without
                    // one.
                    if (db)
                        transacao.emplace(db, TTransactionScope::Session);
                    try {
                        auto proc = pedido::Consulta(
                            QStringLiteral("SELECT P_ATUALIZOU FROM MIRVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE("
                                           "CAST(:P_CODIGO_CLIENTE AS NUMERIC), CAST(:P_ATUALIZOU AS NUMERIC), "
                                           "CAST(:P_EMPRESA_LOCAL AS NUMERIC))"),
                            {{"P_CODIGO_CLIENTE", codigoCliente},
                             {"P_ATUALIZOU", 0},
                             {"P_EMPRESA_LOCAL", ValorCampo(cab, "CODIGO_EMPRESA")}});
                        // A result without rows reads as 0 and counts as not updated, so the loop
                        // goes on.
                        atualizou = Valor(proc.get(), "P_ATUALIZOU") == 1;
                    } catch (const Exception &) {
                        QThread::msleep(static_cast<unsigned long>(PausaTentativaMs));
                    }
                    // Stands outside the inner try, so a failing commit is not retried: it leaves
                    // the loop for the outer handler, and the flag stays false.
                    if (transacao)
                        transacao->Commit();
                    if (atualizou)
                        break;
                }
                // Set even when all three attempts failed, so later refreshes show the history as
                // it stands and do not wait through the retries again.
                vExecutouAtualizacaoLimiteCredCliente = true;
            }
        }
    } catch (...) {
        // Opens the figures first, so the panel still has data when the caller receives the
        // original exception.
        abre();
        throw;
    }
    abre();
}

// Turns the row just opened into Painel states. Called with an empty dataset it still works: the
// figures read as 0, which makes both the memo and the balance red.
void TCreditoCliente::Q_Credito_ClienteAfterOpen(TDataSet *DataSet)
{
    static const char *const valores[] = {
        "valor_limite_pedido_rede", "valor_limite_pedido", "valor_debito_total", "valor_credito_total",
        "valor_disponivel", "valor_disponivel_exibicao", "valor_debito_financeiro", "valor_tolerancia_ctg",
        "valor_debito_pedidos_pendentes", "VALOR_DEBITO_PED_EXIBICAO"};
    // The list covers both SQL texts; a column that is absent is passed over.
    for (const char *nome : valores)
        if (TField *f = DataSet->FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(QStringLiteral("#,###,###,##0.00"));

    // Status 0 means the history is out of date and colours the memo red. The direct SQL returns a
    // fixed 1, so there it is black. A balance of exactly 0 already counts as used up and is red.
    Painel.corMemo = Valor(DataSet, "situacao_atualizacao") != 0 ? QColor(Qt::black) : QColor(Qt::red);
    Painel.corSaldo = Valor(DataSet, "valor_disponivel") <= 0 ? QColor(Qt::red) : QColor(0, 0, 128);

    // Analysis type 2 shows a logo in place of the memo, the refresh button and the request
    // button. The permission query is not opened on this path, so solicitaHabilitado keeps its
    // earlier value.
    if (Valor(DataSet, "forma_analise_credito") == 2) {
        Painel.logoVisivel = true;
        Painel.memoVisivel = false;
        Painel.atualizaVisivel = false;
        Painel.solicitaVisivel = false;
        Q_LogoAnaliseCredito->Close();
        Liga(Q_LogoAnaliseCredito, "FORMA_ANALISE_CREDITO", 2);
        Q_LogoAnaliseCredito->Open();
        // FieldByName is reached only when there is a row; no row and a null picture both end as
        // an empty byte array.
        TField *logo = Q_LogoAnaliseCredito->IsEmpty()
                           ? nullptr
                           : Q_LogoAnaliseCredito->FieldByName(QStringLiteral("SUPPLIER_LOGOTIPO"));
        Painel.logo = logo && !logo->IsNull() ? logo->AsBlob() : QByteArray();
    } else {
        Painel.logoVisivel = false;
        Painel.logo.clear();
        Q_LogoAnaliseCredito->Close();
        // The memo and the refresh button concern the copied history; the direct SQL returns only
        // a blank note, which leaves nothing to show or refresh.
        if (Replicado()) {
            Painel.memoVisivel = true;
            Painel.atualizaVisivel = true;
        }
        AbreBotaoSolicita();
    }
}

// Visibility depends on the company's parameter and enabling on the user's permission, so the
// button can be shown but disabled. The company is the current one from EmpresaAtual, not the one
// in the order header. No parameter row gives hidden and disabled.
void TCreditoCliente::AbreBotaoSolicita()
{
    Q_ValidaBotaoSolicitaCredito->Close();
    Liga(Q_ValidaBotaoSolicitaCredito, "CODIGO_EMPRESA", EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    Painel.solicitaVisivel = Valor(Q_ValidaBotaoSolicitaCredito, "ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
    Painel.solicitaHabilitado = Valor(Q_ValidaBotaoSolicitaCredito, "SOLICITAR_CREDITO") == 1;
}

void TCreditoCliente::EstadoBotaoSolicitaCredito()
{
    // Has to come first: the hint below is chosen from the enabled flag this call reads.
    AbreBotaoSolicita();
    Painel.solicitaHint = Painel.solicitaHabilitado
                              ? QStringLiteral("Criar Solicitação de Crédito")
                              : QStringLiteral("Você não possui permissão para Solicitar Crédito!");
}

// Works from solicitaVisivel as it stands at the call. With the default button height of 25 and no
// card panel, a hidden button gives a due-dates strip of 35 - 25 = 10 and a credit box of 168 + 10
// = 178; a visible one gives 35 and 203.
void TCreditoCliente::AjustaPainelCredito()
{
    Painel.alturaVencimentos = Painel.solicitaVisivel ? 35 : 35 - e.AlturaBotaoSolicitaCredito();
    Painel.alturaSituacao = 116;
    // A button taller than 35 makes the strip's height negative; it is then left out of the sum,
    // so the credit box never falls below its own rows.
    Painel.alturaCredito = 168 + e.AlturaPainelCartao() + (Painel.alturaVencimentos > 0 ? Painel.alturaVencimentos : 0);
    // The Sefaz box sits directly under the credit box, so its top must be computed after that
    // height.
    Painel.topoSefaz = e.TopoPainelCredito() + Painel.alturaCredito;
}

// Chooses between the chain's and the customer's column; each branch sets all four flags, so
// nothing remains from the customer before. The editor's customer query must be open on the right
// row, as a closed or empty one counts as a customer without a chain.
void TCreditoCliente::ExibeCreditoRede()
{
    TQuery *cliente = e.Cliente();
    const bool temMatriz = cliente->Active() && !cliente->IsEmpty()
                           && !cliente->FieldByName(QStringLiteral("CGC_MATRIZ"))->IsNull();
    if (temMatriz && Valor(cliente, "IGNORAR_LIMITE_CREDITO_MATRIZ") != 1) {
        Painel.colunaRedeVisivel = true;
        Painel.colunaClienteVisivel = false;
        // Store distribution is offered to chain customers only, and not on an order that comes
        // from another one.
        Painel.distribuicaoHabilitada = VarIsNull(ValorCampo(e.Cabecalho(), "SEQUENCIAL_PEDIDO_ORIGEM"));
        Painel.distribuicaoDesmarcada = false;
    } else {
        Painel.colunaRedeVisivel = false;
        Painel.colunaClienteVisivel = true;
        Painel.distribuicaoHabilitada = false;
        Painel.distribuicaoDesmarcada = true;
    }
}

bool TCreditoCliente::UltrapassouLimiteCredito(bool atualizaItem, double valorPendente)
{
    TDataSet *cab = e.Cabecalho();
    // Orders charged as CT skip the three limit tests; here that also means no refresh and no
    // write to the item.
    if (ValorCampo(cab, "TIPO_ESPECIE_COBRANCA").toString() == QLatin1String("CT"))
        return false;
    // Direct figures are read again on each test, because they are computed live; replicated ones
    // come from stored history, so an open dataset is reused.
    if (!Q_Credito_Cliente->Active() || !Replicado())
        AtualizaCreditoCliente();
    const double disponivel = Valor(Q_Credito_Cliente, "valor_disponivel");
    if (atualizaItem) {
        TDataSet *itens = e.Itens();
        // The field can be written only in edit or insert state. The row is left unposted, so
        // saving it remains with the caller.
        if (itens->State() != dsEdit && itens->State() != dsInsert)
            itens->Edit();
        itens->FieldByName(QStringLiteral("LIMITE_CREDITO_CLIENTE"))->SetAsFloat(disponivel);
    }
    Q_Categoria->Close();
    Liga(Q_Categoria, "SEQUENCIAL_CATEGORIA_PEDIDO", ValorCampo(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria->Open();
    return Valor(Q_Categoria, "BLOQUEIO_POR_LIMITE") == 1
           && Valor(Q_Credito_Cliente, "bloqueio_limite_cliente") == 1 && valorPendente > disponivel;
}

// Gives the limit per order, with 0 standing for none. The customer's own limit wins and the
// chain's is used only when that is 0: 2000 and 5000 give 2000, 0 and 5000 give 5000. A negative
// customer limit gives 0 without looking at the chain.
double TCreditoCliente::LimitePedido()
{
    try {
        if (!Q_Credito_Cliente->Active())
            AtualizaCreditoCliente();
        const double cliente = Valor(Q_Credito_Cliente, "valor_limite_pedido");
        if (cliente > 0)
            return cliente;
        if (cliente == 0) {
            const double rede = Valor(Q_Credito_Cliente, "valor_limite_pedido_rede");
            return rede > 0 ? rede : 0.0;
        }
        return 0.0;
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &) {
        // A limit that cannot be read is no limit.
        return 0.0;
    }
}

// Compares the header total plus the value not yet in it with the limit. With a limit of 2000 and
// a total of 1500, a pending 500 still passes and 501 does not.
bool TCreditoCliente::UltrapassouLimitePedido(double valorPendente)
{
    TDataSet *cab = e.Cabecalho();
    if (ValorCampo(cab, "TIPO_ESPECIE_COBRANCA").toString() == QLatin1String("CT"))
        return false;
    const double limite = LimitePedido();
    return limite > 0 && Valor(cab, "VALOR_TOTAL") + valorPendente > limite;
}

// Takes the day's other orders off the per-order limit and compares the rest with this order. With
// a limit of 5000 and 3000 already ordered, 2000 remain, so a total of 1500 plus a pending 600 is
// over.
bool TCreditoCliente::UltrapassouLimiteDia(double valorPendente)
{
    TDataSet *cab = e.Cabecalho();
    if (ValorCampo(cab, "TIPO_ESPECIE_COBRANCA").toString() == QLatin1String("CT"))
        return false;
    // Reads the chain limit as the credit dataset stands (the credit test refreshed it before).
    Q_Pedidos_Dia->Close();
    TQuery *q = e.Cliente();
    // Prefers the row of the editor's customer query and falls back on the header's customer when
    // that query has no row.
    const QVariant cliente = q->Active() && !q->IsEmpty()
                                 ? q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()
                                 : ValorCampo(cab, "CODIGO_CLIENTE");
    const QVariant emissao = ValorCampo(cab, "DATA_EMISSAO");
    Liga(Q_Pedidos_Dia, "P_CODIGO_CLIENTE", cliente);
    // Valor turns a missing key into 0. A null here would make the <> comparison unknown for each
    // order, and the day's sum would be 0.
    Liga(Q_Pedidos_Dia, "P_SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO"));
    // The time is cut off, so orders of the same calendar day match whatever hour they were
    // issued.
    Liga(Q_Pedidos_Dia, "P_DATA_EMISSAO",
         VarIsNull(emissao) ? QVariant() : QVariant(QDateTime(emissao.toDateTime().date(), QTime(0, 0))));
    // Also picks the scope of the sum: above 0 the orders of the whole chain count, at 0 only this
    // customer's.
    Liga(Q_Pedidos_Dia, "LIMITE_REDE", Valor(Q_Credito_Cliente, "valor_limite_pedido_rede"));
    Q_Pedidos_Dia->Open();
    const double valorDia = Valor(Q_Pedidos_Dia, "VALOR_DIA");
    const double restante = LimitePedido() - valorDia;
    if (restante <= 0)
        return false;
    return restante < Valor(cab, "VALOR_TOTAL") + valorPendente;
}

// Asks first, then insists on a customer, then refreshes.
void TCreditoCliente::btnAtualizaLimiteCreditoClick(TObject *)
{
    if (MessageBox(QStringLiteral("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?"),
                   QStringLiteral(".:: Atenção ::."), MB_YESNO | MB_ICONWARNING)
        != IDYES)
        return;
    if (ValorCampo(e.Cabecalho(), "CODIGO_CLIENTE").toString().trimmed().isEmpty()) {
        MessageBox(QStringLiteral("É necessário informar o cliente para poder atualizar a Situação !!"),
                   QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        // The panel takes the focus only when the customer edit could not.
        if (!e.FocaCliente())
            e.FocaPainelCliente();
        return;
    }
    // Answering no does not cancel the click: the flag stays set, so the figures below are
    // reopened without running the history procedure again.
    if (vExecutouAtualizacaoLimiteCredCliente
        && MessageBox(QStringLiteral("O cliente deste pedido já atualizou os dados recentemente. Deseja realmente "
                                     "atualizar os dados novamente?"),
                      QStringLiteral(".:: Atenção ::."), MB_YESNO | MB_ICONQUESTION)
               == IDYES)
        vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaCreditoCliente();
}

// Both refusals show a message and then call Abort, which raises EAbort, so code after this call
// in the caller does not run.
void TCreditoCliente::B_SolicitaCreditoClick(TObject *)
{
    if (VarIsNull(ValorCampo(e.Cabecalho(), "CODIGO_ENTIDADE_CLIENTE"))) {
        MessageDlg(QStringLiteral("É Necessário Selecionar um Cliente Para Solicitar Crédito"), mtInformation, mbOK);
        e.FocaCliente();
        Abort();
    }
    // The request screen is the editor's credit part; without it the button says so.
    if (!e.SolicitaAlteracaoLimiteCredito(QStringLiteral("PD"), ValorCampo(e.Cabecalho(), "CODIGO_CLIENTE"))) {
        MessageDlg(QStringLiteral("Solicitação de crédito indisponível."), mtWarning, mbOK);
        Abort();
    }
}
