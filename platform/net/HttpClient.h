// A small synchronous HTTP(S) client over libcurl. One call per execute(); nothing is kept
// between calls. Server certificates are always verified. Credentials, tokens and bodies are
// never logged: only the method, the address without user information or query, the status and
// the time taken go to the debug log.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

enum class THttpMethod { Get, Post, Put, Delete, Patch };

// "GET", "POST", "PUT", "DELETE", "PATCH".
QByteArray httpMethodName(THttpMethod method);

enum class THttpAuth { None, Basic, Bearer };

// Why a call produced no HTTP answer.
enum class THttpFailure {
    None,       // an answer arrived (whatever its status)
    Timeout,    // connect, read or whole-request time-out
    Connect,    // name not resolved, connection refused or reset
    Tls,        // certificate not trusted, host name mismatch, handshake failure
    Other       // bad address, unsupported scheme, answer too large, ...
};

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct THttpRequest {
    THttpMethod method = THttpMethod::Get;
    QString url;                    // whole address, query included (values percent-encoded)
    THttpHeaders headers;           // sent as given, after the ones the client sets itself
    bool hasBody = false;           // attach `body` whatever the method (GET and DELETE too)
    QByteArray body;
    QByteArray contentType;         // of the body; empty leaves none

    THttpAuth auth = THttpAuth::None;
    QString userName;               // Basic: sent with the first request (pre-emptive)
    QString password;
    QString bearerToken;            // Bearer

    bool followRedirects = true;    // credentials are not passed on to another host
    int maxRedirects = 10;

    // Time-outs in milliseconds; 0 turns one off. Every call is bounded by `timeoutMs`.
    int connectTimeoutMs = 15000;
    int timeoutMs = 60000;          // the whole call, redirects included
    int readTimeoutMs = 0;          // no byte received for this long fails the call

    QString caFile;                 // extra trusted certificates (PEM); empty: system store
    qint64 maxResponseBytes = 32 * 1024 * 1024;

    void setHeader(const QByteArray &name, const QByteArray &value);
    void setBody(const QByteArray &data, const QByteArray &type);
    void setBasicAuth(const QString &user, const QString &pass);
    void setBearerAuth(const QString &token);
};

struct THttpResponse {
    bool completed = false;         // an HTTP answer arrived; status and body are valid
    int status = 0;                 // 0 without an answer
    QByteArray body;                // also for 4xx and 5xx answers
    THttpHeaders headers;           // of the last answer (after redirects)
    THttpFailure failure = THttpFailure::None;
    QString errorText;              // why no answer arrived; never holds a credential
    int elapsedMs = 0;

    bool isSuccess() const { return completed && status >= 200 && status <= 299; }
    QByteArray header(const QByteArray &name) const;   // case-insensitive; first one
};

class THttpClient {
public:
    // Performs the call. Never throws for network or HTTP failures: they come back in the
    // response (failure, errorText, status).
    static THttpResponse execute(const THttpRequest &request);

    // A query value percent-encoded from UTF-8 (everything but A-Z a-z 0-9 - . _ ~).
    static QString percentEncode(const QString &value);

    // The address fit for a log line: no user information, no query, no fragment.
    static QString redactUrl(const QString &url);
};

// A secret fit for a log line or a message: nothing of a short one, the last four characters
// of a long one ("****1234"); empty stays empty.
QString maskSecret(const QString &secret);
