/*
 * Writes and reads a customer's occurrence and block-history rows with one parameterised statement
 * per function. Each can put a caller's marker line above its SQL. Nothing here commits or catches
 * an error, so a failed statement reaches the caller, who also decides on the transaction.
 */
#include "C_RegistroCliente.h"

#include "registry_check.h"

#include <RotinasBanco.h>
#include <db/query.h>

#include <memory>

namespace {

// The statement under the caller's marker line (none when empty).
QString comMarcador(const QString &marcador, const char *sql)
{
    // The marker becomes part of the statement text, not a parameter, so it must be a complete SQL
    // comment.
    const QString texto = QString::fromUtf8(sql);
    return marcador.isEmpty() ? texto : marcador + QLatin1Char('\n') + texto;
}

}  // namespace

void GravaOcorrenciaCliente(const TOcorrenciaCliente &o, const QString &marcador)
{
    // Both dates come from the database clock and the user from its session, not from the caller;
    // the occurrence type is fixed at 0.
    auto q = NovaConsulta(comMarcador(marcador,
        "INSERT INTO MIRVO_FIN.OCORRENCIA_CLIENTE\n"
        "  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA,\n"
        "   TIPO_OCORRENCIA, HISTORICO, USUARIO, ARQUIVO, NOME_ARQUIVO)\n"
        "VALUES\n"
        "  (NEXTVAL('MIRVO_FIN.SQ_OCORRENCIA_CLIENTE'), :CODIGO_CLIENTE, SYSDATE(), SYSDATE(),\n"
        "   :TIPO_CONSULTA, 0, :HISTORICO, SESSION_USER, :ARQUIVO, :NOME_ARQUIVO)"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(o.CodigoCliente);
    q->ParamByName(QStringLiteral("TIPO_CONSULTA"))->SetAsString(o.TipoConsulta);
    q->ParamByName(QStringLiteral("HISTORICO"))->SetAsString(o.Historico);
    // An empty text binds as NULL.
    q->ParamByName(QStringLiteral("ARQUIVO"))
        ->SetAsMemo(o.Arquivo.isEmpty() ? QString() : registry::OccurrenceFileText(o.Arquivo));
    q->ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(o.NomeArquivo);
    q->ExecSQL();
}

void GravaBloqueioCliente(double codigoCliente, const QString &marcador)
{
    auto q = NovaConsulta(comMarcador(marcador,
        "INSERT INTO MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
        "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\n"
        "VALUES\n"
        "  (NEXTVAL('MIRVO_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE'), SYSDATE(), :MOTIVO, 'B',\n"
        "   :CODIGO_CLIENTE, SESSION_USER, 7)"));
    // Only the customer varies: reason, type and motive type are the same for every row written
    // here.
    q->ParamByName(QStringLiteral("MOTIVO"))->SetAsString(QString::fromUtf8(registry::BlockReason));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->ExecSQL();
}

QString UltimoTipoBloqueio(double codigoCliente, const QString &marcador)
{
    // NULLS LAST matters because a descending sort would otherwise put a row without DATA first.
    // With equal dates, id 42 wins over 41.
    auto q = NovaConsulta(comMarcador(marcador,
        "SELECT TIPO FROM MIRVO_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
        " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        " ORDER BY DATA DESC NULLS LAST, ID_HISTORICO_BLOQUEIO DESC\n"
        " LIMIT 1"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->Open();
    // A customer without history gives "N", so the caller gets no empty answer for that case.
    return q->IsEmpty() ? QStringLiteral("N") : q->Fields(0)->AsString();
}
