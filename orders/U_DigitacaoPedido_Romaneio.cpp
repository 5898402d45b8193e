// What the load-list screens ask of the order list (mixed freight modalities, overdue
// customers) and the alerts shown when a new order starts.
#include "U_DigitacaoPedido.h"
#include "C_ConsultaPedido.h"

#include <U_Login_Confirmacao.h>

using namespace pedido;

// Returns true when the load may go on: the check is switched off in the parameters, or the orders
// already stored with this load number share one freight modality. It reads only what the database
// holds, so an order not yet linked to the load has no part in the count. On refusal it shows the
// warning itself, so the caller only has to stop.
bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio)
{
    // The parameters query is opened on first use, because the field read below needs it active.
    if (!Q_Parametros->Active())
        AbreParametros();
    if (Q_Parametros->FieldByName(QStringLiteral("VALIDAR_TIPO_FRETE_ROMANEIO"))->AsInteger() == 0)
        return true;
    // An empty modality counts as one value of its own.
    auto q = Consulta(QStringLiteral("SELECT count(DISTINCT coalesce(CODIGO_MODALIDADE_FRETE::text, '-')) FROM MIRVO_VEN.PEDIDO\n"
                                     " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
                      {{"ROMANEIO", pSequencialRomaneio}});
    // A load with no orders counts 0 and passes. Orders with modalities 1, 1 and empty count 2 and
    // are refused.
    if (q->Fields(0)->AsInteger() <= 1)
        return true;
    MessageBox(QStringLiteral("Atenção!\nNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de "
                              "Frete diferentes. Verifique!"),
               QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
    return false;
}

namespace {

// Builds a PostgreSQL array literal, so a whole list travels as one query parameter: 12 and 7
// become {12,7}, and an empty list becomes {}, which is still a valid array.
QString ArrayTexto(const std::vector<double> &numeros)
{
    QStringList partes;
    // Format 'f' with no decimals keeps large codes in plain digits. The default format of
    // QString::number would turn 1500000 into 1.5e+06.
    for (double n : numeros)
        partes << QString::number(n, 'f', 0);
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace

// Reads the overdue situation of many customer and company pairs in one query, so a caller with
// several orders can pass the result to the three-argument validaClienteInadimplenteRomaneio for
// each of them. An empty list is accepted: the result then has user and time but no overdue
// entries.
TInadimplentesRomaneio LeInadimplentesRomaneio(const std::vector<std::pair<double, double>> &clientesEmpresas)
{
    // Two parallel lists: the same position in both makes one pair, because unnest joins them by
    // position. They must grow together, as unnest fills the shorter one with nulls.
    std::vector<double> clientes, empresas;
    for (const auto &[cliente, empresa] : clientesEmpresas) {
        clientes.push_back(cliente);
        empresas.push_back(empresa);
    }
    // Unpaid titles of collection or card species due before today and returned post-dated cheques,
    // only for companies that check them; the earliest per customer and company. The first row
    // always comes, with who and when.
    auto q = Consulta(QStringLiteral(
                          "SELECT session_user USUARIO, sysdate() AGORA, D.CODIGO_CLIENTE, D.CODIGO_EMPRESA,\n"
                          "       D.DATA_VENCIMENTO, D.RAZAO_SOCIAL\n"
                          "  FROM (SELECT 1) UM\n"
                          "  LEFT JOIN (\n"
                          "SELECT DISTINCT ON (V.CLIENTE, V.EMPRESA) V.CLIENTE CODIGO_CLIENTE, V.EMPRESA CODIGO_EMPRESA,\n"
                          "       X.DATA_VENCIMENTO, X.RAZAO_SOCIAL\n"
                          "  FROM (SELECT DISTINCT U.CLIENTE, U.EMPRESA\n"
                          "          FROM unnest(CAST(:CLIENTES AS numeric[]), CAST(:EMPRESAS AS numeric[])) U(CLIENTE, EMPRESA)) V\n"
                          "  JOIN MIRVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = V.EMPRESA AND PAR.VALIDA_CLIENTE_DEV_ROMANEIO = 1\n"
                          " CROSS JOIN LATERAL (\n"
                          "SELECT T.DATA_VENCIMENTO, C.RAZAO_SOCIAL\n"
                          "  FROM MIRVO_FIN.TITULO_RECEBER T\n"
                          "  JOIN MIRVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
                          "  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
                          " WHERE T.CODIGO_CLIENTE = V.CLIENTE AND T.CODIGO_EMPRESA_LOCAL = V.EMPRESA\n"
                          "   AND T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO < trunc(sysdate())\n"
                          "   AND E.TIPO IN ('CO', 'CA')\n"
                          "UNION ALL\n"
                          "SELECT CH.DATA_VENCIMENTO, C.RAZAO_SOCIAL\n"
                          "  FROM MIRVO_FIN.CHEQUE_PRE CH\n"
                          "  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE\n"
                          " WHERE CH.CODIGO_CLIENTE = V.CLIENTE AND CH.CODIGO_EMPRESA = V.EMPRESA AND CH.DATA_BAIXA IS NULL\n"
                          "   AND EXISTS (SELECT 1 FROM MIRVO_FIN.MOVIMENTO_CHEQUE_PRE M\n"
                          "                 JOIN MIRVO_FIN.MOTIVO_DEVOLUCAO MD ON MD.ID_MOTIVO_DEVOLUCAO = M.ID_MOTIVO_DEVOLUCAO\n"
                          "                WHERE M.ID_CHEQUE_PRE = CH.ID_CHEQUE_PRE AND M.TIPO = 2)\n"
                          ") X\n"
                          " ORDER BY V.CLIENTE, V.EMPRESA, X.DATA_VENCIMENTO\n"
                          ") D ON true"),
                      {{"CLIENTES", ArrayTexto(clientes)}, {"EMPRESAS", ArrayTexto(empresas)}});
    TInadimplentesRomaneio r;
    // User and time repeat on every row, so the current one is enough. The outer join from the
    // one-row subquery guarantees that there is a row even when nobody is overdue.
    r.usuario = q->FieldByName(QStringLiteral("USUARIO"))->AsString();
    r.data = q->FieldByName(QStringLiteral("AGORA"))->AsDateTime();
    for (q->First(); !q->Eof(); q->Next()) {
        // A null customer marks the row that comes when no pair is overdue. Without this test it
        // would enter the map as if it were an overdue customer.
        if (q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->IsNull())
            continue;
        // The codes become integers to serve as an exact key, and the lookup in
        // validaClienteInadimplenteRomaneio must convert them the same way. DISTINCT ON gives one
        // row per pair, so no entry overwrites another.
        r.vencidos[{qint64(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat()),
                    qint64(q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat())}] =
            {q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
             q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value()};
    }
    return r;
}

// Version for a single order: reads just this pair and leaves the decision to the overload below.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa)
{
    return validaClienteInadimplenteRomaneio(codigoCliente, codigoEmpresa,
                                             LeInadimplentesRomaneio({{codigoCliente, codigoEmpresa}}));
}

// Decides whether the customer's order may enter the load, asking the user and then a supervisor
// when there is an overdue title. On true, usuarioInclusaoRomaneio and dataInclusaoRomaneio hold
// who allowed the inclusion and when; the paths that return false do not set them.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa,
                                                           const TInadimplentesRomaneio &lidos)
{
    const auto achado = lidos.vencidos.find({qint64(codigoCliente), qint64(codigoEmpresa)});
    // No entry means nothing overdue or a company that does not check. The inclusion is then
    // recorded under the database session user, with the time at which the list was read.
    if (achado == lidos.vencidos.end()) {
        usuarioInclusaoRomaneio = lidos.usuario;
        dataInclusaoRomaneio = lidos.data;
        return true;
    }
    if (MessageBox(QStringLiteral("O cliente \"") + Numero(codigoCliente) + QStringLiteral(" - ")
                       + achado->second.razaoSocial + QStringLiteral("\" possui título vencido desde ")
                       + DataTexto(achado->second.vencimento)
                       + QStringLiteral(". Confirma a inclusão deste pedido no Romaneio?"),
                   QStringLiteral(".:Aviso:."), MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return false;

    TF_Login_Confirmacao *dialogo = TComponent::Create<TF_Login_Confirmacao>(this);
    F_Login_Confirmacao = dialogo;
    // Both start as false, so only a confirmed login followed by a positive permission answer can
    // let the order through.
    bool conectou = false, permite = false;
    QString supervisor;
    try {
        dialogo->ShowModal();
        // The answers are copied out while the dialog still exists, since it is freed before they
        // are used. The permission is asked only after a successful login, because && stops at the
        // first false.
        conectou = dialogo->conectou;
        supervisor = dialogo->current_user;
        permite = conectou && dialogo->permiteClienteDevRomaneio();
    } catch (...) {
        // The dialog is freed here too, as Abort leaves by exception and the Free below would not
        // be reached.
        dialogo->Free();
        Abort();
    }
    dialogo->Free();
    // Without a login the inclusion is refused with no further message; the one below is for a
    // user who logged in but lacks the permission.
    if (!conectou)
        return false;
    if (!permite) {
        MessageBox(QStringLiteral("O usuário informado não possue permissão para incluir Cliente Inadimplente na "
                                  "Montagem de Romaneio!"),
                   QStringLiteral(".:Aviso:."), MB_OK | MB_ICONERROR);
        return false;
    }
    // The supervisor is recorded instead of the session user, and the time is read again from the
    // server because the dialogs may have stayed open long after the list was read.
    usuarioInclusaoRomaneio = supervisor;
    dataInclusaoRomaneio = DataHoraServidor();
    return true;
}

// Warns the logged-in user about open orders from earlier days that are not on a load. Only orders
// whose representative is the same entity as the user's employee record count, so a user without
// that record gets no alert.
void TF_DigitacaoPedido::verificaPedidoPedentes()
{
    if (!Q_Parametros->Active())
        AbreParametros();
    if (Q_Parametros->FieldByName(QStringLiteral("EMITIR_ALERTA_PEDIDO_PENDENTE"))->AsInteger() != 1)
        return;
    // Days left are the delivery date, or the issue date if there is none, plus the cancellation
    // term, minus today. The representative's own term goes before the company's. Delivery on the
    // 10th with a term of 5 gives 3 on the 12th; from the 15th on it gives 0, never a negative
    // number.
    auto q = Consulta(QStringLiteral(
                          "SELECT greatest(0, coalesce(P.DATA_ENTREGA, P.DATA_EMISSAO)::date\n"
                          "         + coalesce(EX.DIAS_CANCELAMENTO, PAR.DIAS_CANCELAMENTO_PEDIDO, 0)::integer\n"
                          "         - trunc(sysdate())::date) DIAS\n"
                          "  FROM MIRVO_VEN.PEDIDO P\n"
                          "  JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                          "  JOIN MIRVO_RH.FUNCIONARIO F ON F.USERNAME = session_user AND F.ID_ENTIDADE = R.ID_ENTIDADE\n"
                          "  LEFT JOIN MIRVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                          "  LEFT JOIN MIRVO_VEN.PARAMETROS_EXCECAO_AGENTE_CAN EX ON EX.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                          "                                                      AND EX.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                          " WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.SITUACAO IN ('E', 'A')\n"
                          "   AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.DATA_EMISSAO < trunc(sysdate())\n"
                          " ORDER BY P.SEQUENCIAL_PEDIDO"),
                      {{"EMPRESA", Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    if (q->IsEmpty())
        return;
    q->First();
    const QString texto = QStringLiteral("Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique "
                                         "para atualizar as infromações.");
    // The deadline is mentioned only when automatic cancellation is on. The number comes from the
    // first row, the order with the lowest SEQUENCIAL_PEDIDO.
    if (Q_Parametros->FieldByName(QStringLiteral("CANCELAR_AUT_PEDIDOS"))->AsInteger() == 1)
        MessageDlg(texto + QStringLiteral(" Não havendo atualizações o pedido será cancelado em ")
                       + QString::number(q->Fields(0)->AsInteger()) + QStringLiteral(" dias!"),
                   mtWarning, mbOK);
    else
        MessageDlg(texto, mtWarning, mbOK);
}

// Companion alert for orders with a delivery date still ahead. Unlike verificaPedidoPedentes, it
// goes by the creation date rather than the issue date.
void TF_DigitacaoPedido::verificaPedidoEntregaFutura()
{
    if (!Q_Parametros->Active())
        AbreParametros();
    if (Q_Parametros->FieldByName(QStringLiteral("EMITIR_ALERT_PEDIDO_DT_FUTURA"))->AsInteger() != 1)
        return;
    // Both comparisons are strict: an order created today, due today or without a delivery date
    // raises no alert. One matching order is enough, so only existence is tested.
    if (Existe(QStringLiteral("SELECT 1 FROM MIRVO_VEN.PEDIDO P\n"
                              "  JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                              "  JOIN MIRVO_RH.FUNCIONARIO F ON F.USERNAME = session_user AND F.ID_ENTIDADE = R.ID_ENTIDADE\n"
                              " WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.SITUACAO IN ('E', 'A')\n"
                              "   AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.DATA_CRIACAO < trunc(sysdate())\n"
                              "   AND P.DATA_ENTREGA > trunc(sysdate())"),
               {{"EMPRESA", Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}}))
        MessageDlg(QStringLiteral("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, "
                                  "verifique os pedidos para evitar futuros problemas!"),
                   mtWarning, mbOK);
}
