/*
 * Runs one blocking HTTP exchange through libcurl and turns the outcome into a THttpResponse.
 * execute() translates the request into options on a fresh handle, and during the transfer the
 * callbacks gather headers and body in a Transfer on its stack. When a callback stops the transfer
 * itself, it leaves a flag there, which execute() reads before it falls back on libcurl's own
 * error code. Apart from the one-time library set-up, calls share no state.
 */
#include "HttpClient.h"

#include <curl/curl.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QUrl>

#include <chrono>
#include <mutex>

// The default level is warning, so the debug line at the end of execute() appears only when
// logging rules enable this category.
Q_LOGGING_CATEGORY(lcNet, "erp.net", QtWarningMsg)

QByteArray httpMethodName(THttpMethod method)
{
    switch (method) {
    case THttpMethod::Get: return "GET";
    case THttpMethod::Post: return "POST";
    case THttpMethod::Put: return "PUT";
    case THttpMethod::Delete: return "DELETE";
    case THttpMethod::Patch: return "PATCH";
    }
    return "GET";
}

void THttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Names match without regard to case, so setting "accept" after "Accept" replaces the value
    // and keeps the first spelling.
    for (auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

void THttpRequest::setBody(const QByteArray &data, const QByteArray &type)
{
    // Set even for empty data, so an empty body still counts as one.
    hasBody = true;
    body = data;
    contentType = type;
}

void THttpRequest::setBasicAuth(const QString &user, const QString &pass)
{
    auth = THttpAuth::Basic;
    userName = user;
    password = pass;
}

void THttpRequest::setBearerAuth(const QString &token)
{
    auth = THttpAuth::Bearer;
    bearerToken = token;
}

QByteArray THttpResponse::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QString THttpClient::percentEncode(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString THttpClient::redactUrl(const QString &url)
{
    QUrl u(url);
    // A fixed text is returned, so an address that cannot be parsed is not echoed into the log.
    if (!u.isValid())
        return QStringLiteral("<invalid address>");
    u.setUserInfo(QString());
    u.setQuery(QString());
    u.setFragment(QString());
    return u.toString();
}

QString maskSecret(const QString &secret)
{
    if (secret.isEmpty())
        return {};
    // With 11 characters nothing is shown; from 12 on the last four are, which leaves at least
    // eight hidden.
    if (secret.size() < 12)
        return QStringLiteral("****");
    return QStringLiteral("****") + secret.right(4);
}

namespace {

void globalInit()
{
    static std::once_flag once;
    // libcurl's global set-up must come before any handle is made; call_once makes threads that
    // arrive together wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// What the callbacks and execute() share during one transfer. The flags record why a callback
// stopped it, since libcurl's code alone does not tell.
struct Transfer {
    QByteArray body;
    THttpHeaders headers;
    // Zero or less means no limit.
    qint64 maxBytes = 0;
    bool tooLarge = false;
    int readTimeoutMs = 0;
    bool readTimedOut = false;
    // Time of the last body or header data, from which onProgress() measures the silence. The
    // steady clock is not affected by changes to the system time.
    Clock::time_point lastActivity = Clock::now();
};

size_t onBody(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * nmemb;
    t->lastActivity = Clock::now();
    // Checked before appending, so the body never grows past the limit: with a limit of 10 and 8
    // bytes held, a block of 3 is refused whole.
    if (t->maxBytes > 0 && t->body.size() + qint64(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;   // makes libcurl stop with a write error
    }
    t->body.append(ptr, qsizetype(n));
    return n;
}

// libcurl calls this once for each complete header line, line ending included. Returning anything
// but the size received would abort the transfer.
size_t onHeader(char *ptr, size_t size, size_t nitems, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * nitems;
    t->lastActivity = Clock::now();
    QByteArray line(ptr, qsizetype(n));
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (after a redirect or an interim 100): keep only the last one's headers.
        t->headers.clear();
        t->body.clear();
    } else if (const int colon = line.indexOf(':'); colon > 0) {
        t->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return n;
}

// libcurl calls this regularly even when no data moves, about once a second, so a read time-out
// can be noticed a little after its limit.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->readTimeoutMs > 0) {
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
            Clock::now() - t->lastActivity).count();
        if (idle >= t->readTimeoutMs) {
            t->readTimedOut = true;
            return 1;   // abort the transfer
        }
    }
    return 0;
}

// Groups libcurl's codes into the reasons callers can act on. Codes not listed, such as a
// malformed address, become Other.
THttpFailure classify(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return THttpFailure::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return THttpFailure::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return THttpFailure::Tls;
    default:
        return THttpFailure::Other;
    }
}

// Owns the handle and its header list, so every return path frees both. libcurl does not copy the
// list, which therefore has to outlive the transfer.
struct CurlHandle {
    CURL *h = curl_easy_init();
    curl_slist *headers = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        if (h)
            curl_easy_cleanup(h);
    }
};

}  // namespace

THttpResponse THttpClient::execute(const THttpRequest &request)
{
    globalInit();
    THttpResponse response;
    QElapsedTimer timer;
    timer.start();

    CurlHandle c;
    if (!c.h) {
        response.failure = THttpFailure::Other;
        response.errorText = QStringLiteral("HTTP client could not be created");
        return response;
    }
    CURL *h = c.h;
    // Starts empty, so execute() can tell whether libcurl wrote a detailed message.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer;
    transfer.maxBytes = request.maxResponseBytes;
    transfer.readTimeoutMs = request.readTimeoutMs;

    const QByteArray url = request.url.toUtf8();
    const QByteArray method = httpMethodName(request.method);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // The second option applies the same limit to redirects, so an answer cannot lead the client
    // to another scheme such as file or ftp.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "erpsales/1.0");

    // Method and body. A body rides on any method (some services expect "{}" even on GET).
    if (request.hasBody) {
        // The explicit size lets the body contain zero bytes; without it libcurl would measure the
        // data as a C string.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer
        // ends. This option also turns the request into a POST, hence the override for other
        // methods.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        if (request.method != THttpMethod::Post)
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (request.method == THttpMethod::Get) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.method == THttpMethod::Post || request.method == THttpMethod::Put
               || request.method == THttpMethod::Patch) {
        // No body: say so with a zero length rather than leaving the server waiting.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
        if (request.method != THttpMethod::Post)
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    } else {
        // Only Delete without a body gets here, and it needs just its method name.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    // Headers: the body's type (replacing libcurl's form default), no "Expect: 100-continue"
    // round trip, then the caller's own.
    if (request.hasBody || request.method == THttpMethod::Post || request.method == THttpMethod::Put
        || request.method == THttpMethod::Patch) {
        // In libcurl a header name with nothing after the colon removes that header, so an empty
        // type sends no Content-Type at all. The Expect line below works the same way.
        const QByteArray type = request.contentType.isEmpty()
            ? QByteArray("Content-Type:") : "Content-Type: " + request.contentType;
        c.headers = curl_slist_append(c.headers, type.constData());
    }
    c.headers = curl_slist_append(c.headers, "Expect:");
    for (const auto &hd : request.headers) {
        // An empty value needs a semicolon: "X-Note;" sends the header empty, while "X-Note:"
        // would drop it.
        const QByteArray line = hd.second.isEmpty() ? hd.first + ";" : hd.first + ": " + hd.second;
        c.headers = curl_slist_append(c.headers, line.constData());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, c.headers);

    // Authentication. Basic goes with the first request; libcurl does not pass credentials
    // on to another host when following a redirect.
    const QByteArray user = request.userName.toUtf8();
    const QByteArray pass = request.password.toUtf8();
    const QByteArray token = request.bearerToken.toUtf8();
    if (request.auth == THttpAuth::Basic) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    } else if (request.auth == THttpAuth::Bearer) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BEARER));
        curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, token.constData());
    }

    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(request.maxRedirects));

    // Negative time-outs are raised to 0 before they reach libcurl.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(0, request.connectTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(qMax(0, request.timeoutMs)));
    if (request.readTimeoutMs > 0) {
        // libcurl leaves the progress callback off by default, so without this the read time-out
        // would never be checked.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    }

    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name; the option above checks its
    // chain of trust.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = request.caFile.toLocal8Bit();
    // Left unset when empty, so libcurl keeps its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    // Restarted here so that the idle time counts from the start of the transfer and not from the
    // set-up above.
    transfer.lastActivity = Clock::now();
    const CURLcode rc = curl_easy_perform(h);
    response.elapsedMs = int(timer.elapsed());

    // An error status such as 404 also lands here, because the transfer itself succeeded; callers
    // tell them apart with isSuccess().
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        response.completed = true;
        response.status = int(status);
        response.body = std::move(transfer.body);
        response.headers = std::move(transfer.headers);
    } else if (transfer.readTimedOut) {
        response.failure = THttpFailure::Timeout;
        response.errorText = QStringLiteral("Read timed out: no data for %1 ms")
                                 .arg(request.readTimeoutMs);
    } else if (transfer.tooLarge) {
        response.failure = THttpFailure::Other;
        response.errorText = QStringLiteral("Answer larger than %1 bytes")
                                 .arg(request.maxResponseBytes);
    } else {
        response.failure = classify(rc);
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The buffer usually says more than the general text for the code, which serves only when
        // the buffer is empty.
        response.errorText = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(rc)) : detail;
    }

    qCDebug(lcNet).noquote() << method << redactUrl(request.url) << "->"
                             << (response.completed ? QString::number(response.status)
                                                    : response.errorText)
                             << response.elapsedMs << "ms";
    return response;
}
