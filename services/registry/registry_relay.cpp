/*
 * Builds the lookup GET from one company's settings, sends it and turns the response into text or
 * an error. SendLookup sets obtained only after the call has completed with a success status, so
 * callers test that flag before reading the body.
 */
#include "registry_relay.h"

#include "registry_answer.h"

#include <QStringDecoder>

namespace registry {

THttpRequest BuildLookupRequest(const RelaySettings &s, const QString &cnpj, const QString &uf,
                                const RelayTimeouts &timeouts)
{
    THttpRequest r;
    r.method = THttpMethod::Get;
    r.url = BaseAddress(s.host, s.port) + LookupPath(s.group, s.companyCnpj, cnpj, uf);
    r.setHeader("encode", "true");
    r.setHeader("cnpj", s.companyCnpj.toUtf8());
    r.setHeader("grupo", s.group.toUtf8());
    r.setHeader("Accept", "application/xml, text/xml, text/plain, */*");
    r.setBasicAuth(s.user, s.password);
    // With redirects off, the credentials in this request are not carried on to another address.
    r.followRedirects = false;
    r.readTimeoutMs = timeouts.readMs;
    r.connectTimeoutMs = timeouts.connectMs;
    r.timeoutMs = timeouts.totalMs;
    r.maxResponseBytes = 4 * 1024 * 1024;
    return r;
}

QString DecodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            // The name is cut from the original part, after the 8 characters of "charset=", so its
            // case is kept. Quotes are stripped: "utf-8" in quotes gives utf-8. If the parameter
            // is repeated, the last one counts.
            charset = part.mid(8).trimmed();
            if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // A charset name the decoder does not know falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

RelayReply SendLookup(const THttpRequest &request)
{
    RelayReply reply;
    const THttpResponse response = THttpClient::execute(request);
    if (!response.completed) {
        reply.error = response.errorText;
        return reply;
    }
    if (!response.isSuccess()) {
        // The body of an error status is the server's page, not a registry answer.
        reply.error = QStringLiteral("HTTP/1.1 %1").arg(response.status);
        return reply;
    }
    reply.obtained = true;
    reply.body = DecodeBody(response.body, response.header("Content-Type"));
    return reply;
}

}  // namespace registry
