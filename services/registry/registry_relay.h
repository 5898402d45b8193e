// The HTTP side of the registry lookup: the GET to the electronic-invoice manager's relay.
#pragma once

#include <QString>

#include "HttpClient.h"

namespace registry {

// One company's relay settings (MIRVO_NFE.PARAMETROS with the company's own CGC). The user and
// password go only into the Authorization header; nothing here is ever logged or shown.
struct RelaySettings {
    QString host;
    QString port;
    QString group;
    QString user;
    QString password;
    QString companyCnpj;
};

struct RelayTimeouts {
    int readMs = 12000;      // no data for this long fails the call
    int connectMs = 10000;
    int totalMs = 60000;     // bound of the whole call
};

THttpRequest BuildLookupRequest(const RelaySettings &settings, const QString &cnpj,
                                const QString &uf, const RelayTimeouts &timeouts);

// What the GET gave: the body as text when an answer with a success status arrived,
// otherwise the reason none was obtained.
struct RelayReply {
    bool obtained = false;
    QString body;
    QString error;
};

// Decodes the body in the charset the server declares (UTF-8 when it declares none).
QString DecodeBody(const QByteArray &body, const QByteArray &contentType);

RelayReply SendLookup(const THttpRequest &request);

}  // namespace registry
