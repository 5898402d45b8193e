// The two customer records a registry lookup leaves: the occurrence (the answer kept as a file
// in the customer's occurrence log) and the block-history row of a customer found inactive.
// Used by the load list's registry check and by the order list's own check; both write on the
// module's database and follow its transaction.
#pragma once

#include <QString>

struct TOcorrenciaCliente {
    double CodigoCliente = 0;
    QString TipoConsulta = QStringLiteral("Z");
    QString Historico;
    // The answer's text; stored with CR LF line ends and a final line end, NULL when empty.
    QString Arquivo;
    // NULL when empty.
    QString NomeArquivo;
};

// Marker comment that the load-list check's statements carry.
inline const QString MarcadorConsultaRomaneio = QStringLiteral("/*PRG #9001*/");

void GravaOcorrenciaCliente(const TOcorrenciaCliente &ocorrencia,
                            const QString &marcador = QString());
// Type "B", reason "NEGATIVADO - INATIVO NA SEFAZ", motive type 7.
void GravaBloqueioCliente(double codigoCliente, const QString &marcador = QString());
// TIPO of the customer's latest block-history row (latest DATA, then highest id); "N" when
// the customer has none.
QString UltimoTipoBloqueio(double codigoCliente, const QString &marcador = QString());
