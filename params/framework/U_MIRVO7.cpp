/*
 * Works out the name of the user's terminal from the environment or the host name, and reads a
 * layout's flag through a short-lived query.
 */
#include "U_MIRVO7.h"

#include <db/query.h>

#include <QSysInfo>
#include <QProcessEnvironment>

QString EscolheNomeEstacao(const QString &clientName, const QString &nomeComputador)
{
    const QString limpo = clientName.trimmed();
    // "PC1" has fewer than 4 characters, so the computer's name is used, cut to 15 characters to
    // leave room for the terminator; "caixa01" passes and gives "CAIXA01".
    const bool usaComputador = limpo.isEmpty() || limpo == QLatin1String("Console")
                               || limpo == QLatin1String("MS Sans Serif") || limpo.size() < 4
                               || clientName.contains(QLatin1Char('?'))
                               || clientName.contains(QChar(0x00FF));
    // The computer's name as the system hands it, in a buffer of 16 characters.
    return (usaComputador ? nomeComputador.left(15) : clientName).toUpper();
}

QString NomeEstacaoTrabalho()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return EscolheNomeEstacao(env.value(QStringLiteral("ClientName")), QSysInfo::machineHostName());
}

double LayoutExpAtivo(double idLayout)
{
    TQuery q;
    // The query finds its database by name, so the object carrying that name must exist before
    // this is called.
    q.SetDatabaseName(NomeBancoDados);
    q.SetSQL({QStringLiteral("SELECT ATIVO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID")});
    q.ParamByName(QStringLiteral("ID"))->SetAsFloat(idLayout);
    q.Open();
    if (q.IsEmpty())
        return 0;
    return q.Fields(0)->AsFloat();
}
