/*
 * Runs an httplib server on a background thread, records each request it handles and answers from
 * scripts held in memory. On a plain connection, RawRecordingServer reads the request off the
 * socket, saves the body in a per-thread ConnectionState and replays the bytes to httplib through
 * PrefetchedStream. With tls, httplib's own SSL server does the reading, using a certificate
 * generated at construction. Both routes end in Impl::handle, which records the request, picks an
 * answer and may delay it. Test threads and server threads share the requests, the scripts and the
 * callback under a single mutex.
 */
#include "fake_http_server.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace erptest {

namespace {

// The size check must come first, because std::equal reads b for the full length of a.
bool iequals(const std::string &a, const std::string &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char is needed because tolower is undefined for negative
               // char values other than EOF.
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

// Each character adds six bits to val, and a byte is emitted whenever eight are available. bits
// holds that count minus eight, hence the start at -8. For "YTpi", Y and T (24 and 19) give val
// 1555 and bits 4, and 1555 >> 4 is 97, or 'a'; the whole text decodes to "a:b". Decoding ends at
// the first character outside the alphabet, which includes the "=" padding.
std::string base64Decode(const std::string &in)
{
    static const std::string chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (char c : in) {
        const auto pos = chars.find(c);
        if (pos == std::string::npos)
            break;
        val = (val << 6) + int(pos);
        bits += 6;
        if (bits >= 0) {
            out.push_back(char((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// The connection being served by this thread: the request body as read off the socket, and
// whether the script asked to drop the connection.
struct ConnectionState {
    std::string rawBody;
    bool haveRawBody = false;
    bool drop = false;
};
// Links process_and_close_socket to handle, which httplib calls further down the same thread's
// stack. It points at a local variable, so it is valid only while that connection is being
// processed and null otherwise.
thread_local ConnectionState *tlConnection = nullptr;

// A stream over an accepted socket that first serves bytes already read.
class PrefetchedStream : public httplib::Stream {
public:
    PrefetchedStream(int sock, std::string prefetched, ConnectionState *state)
        : sock_(sock), buf_(std::move(prefetched)), state_(state) {}

    // Bytes still in the buffer count as readable without asking the socket. The client may have
    // sent everything already, and polling would then wait five seconds for data that never comes.
    bool is_readable() const override { return off_ < buf_.size() || waitFor(POLLIN, 5000); }
    bool is_writable() const override { return !state_->drop && waitFor(POLLOUT, 5000); }

    // Buffered and socket bytes are never mixed in one call, so a read may return less than size
    // even though more is to come. Once the buffer is used up, a socket silent for five seconds
    // gives -1, and a closed peer gives 0 from recv.
    ssize_t read(char *ptr, size_t size) override
    {
        if (off_ < buf_.size()) {
            const size_t n = std::min(size, buf_.size() - off_);
            std::copy_n(buf_.data() + off_, n, ptr);
            off_ += n;
            return ssize_t(n);
        }
        if (!waitFor(POLLIN, 5000))
            return -1;
        return ::recv(sock_, ptr, size, 0);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        // Once the script asks for a drop, every write fails, so nothing of the answer httplib
        // builds reaches the client. The socket is then closed by process_and_close_socket.
        if (state_->drop)
            return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return sock_; }

private:
    bool waitFor(short events, int ms) const
    {
        pollfd p{sock_, events, 0};
        // Zero means a timeout and a negative value an error; both count as not ready.
        return ::poll(&p, 1, ms) > 0;
    }

    int sock_;
    std::string buf_;
    size_t off_ = 0;
    ConnectionState *state_;
};

// httplib reads no body for GET (nor, depending on the version, for DELETE); a client may
// still send one. This server reads each request's bytes off the socket itself, keeps the
// body, and hands the same bytes on to httplib for parsing and answering. One request per
// connection.
class RawRecordingServer : public httplib::Server {
private:
    // Reads the header block, then the body if its length is known, and only then lets httplib
    // parse the same bytes. If the client stops early, whatever arrived is still handed on, so
    // httplib decides how to answer an incomplete request.
    bool process_and_close_socket(socket_t sock) override
    {
        ConnectionState state;
        tlConnection = &state;
        std::string buf;
        char chunk[8192];
        auto readMore = [&]() {
            pollfd p{sock, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            const ssize_t n = ::recv(sock, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buf.append(chunk, size_t(n));
            return true;
        };
        size_t headerEnd = std::string::npos;
        // The search runs again over the whole buffer because the blank line may be split between
        // two reads. The size limit ends the loop for a client that never finishes its headers.
        while ((headerEnd = buf.find("\r\n\r\n")) == std::string::npos && buf.size() < 65536)
            if (!readMore())
                break;
        if (headerEnd != std::string::npos) {
            size_t length = 0;
            bool chunked = false;
            // Skips the request line. With no headers at all, pos lands beyond headerEnd and the
            // loop below does not run.
            size_t pos = buf.find("\r\n") + 2;
            while (pos < headerEnd) {
                const size_t eol = buf.find("\r\n", pos);
                const std::string line = buf.substr(pos, eol - pos);
                pos = eol + 2;
                const size_t colon = line.find(':');
                if (colon == std::string::npos)
                    continue;
                std::string name = line.substr(0, colon);
                std::string value = line.substr(colon + 1);
                // A value made only of blanks is erased entirely, as npos removes everything;
                // strtoul then yields 0.
                value.erase(0, value.find_first_not_of(" \t"));
                if (iequals(name, "Content-Length"))
                    length = std::strtoul(value.c_str(), nullptr, 10);
                else if (iequals(name, "Transfer-Encoding"))
                    chunked = true;
            }
            const size_t bodyStart = headerEnd + 4;
            // A chunked body has no length to wait for here, so haveRawBody stays false, httplib
            // decodes the chunks from the stream, and handle uses its result.
            if (!chunked) {
                while (buf.size() < bodyStart + length)
                    if (!readMore())
                        break;
                // Must be copied before buf is moved into the stream. The result is shorter than
                // length if the client stopped sending, and bytes beyond length are left out.
                state.rawBody = buf.substr(bodyStart, length);
                state.haveRawBody = true;
            }
        }
        {
            PrefetchedStream strm(sock, std::move(buf), &state);
            bool closed = false;
            // The true argument tells httplib to close the connection after this request, which
            // matches reading just one request from the socket.
            process_request(strm, true, closed, [](httplib::Request &) {});
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        // The thread may go on to serve other connections, and state is about to go out of scope,
        // so the pointer must not outlive this call.
        tlConnection = nullptr;
        return true;
    }
};

// A self-signed certificate for 127.0.0.1 and localhost, written with its key into `dir`.
void writeSelfSignedCertificate(const std::filesystem::path &dir)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("fake server: cannot create a certificate");
    // X.509 versions count from zero, so 2 means version 3, which is required for extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::time(nullptr)));
    // Validity starts an hour in the past, which tolerates small clock differences, and ends seven
    // days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-signed. CA:TRUE below
    // lets a client load this same file as its trusted authority.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::pair<int, const char *> exts[] = {
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
    };
    for (const auto &[nid, value] : exts) {
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so the extension is still ours to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers all the fields and extensions, so anything set after this point would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());

    FILE *f = std::fopen((dir / "cert.pem").c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen((dir / "key.pem").c_str(), "w");
    // No cipher or passphrase is given, so the key is written unencrypted and the server can load
    // it without a prompt.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// One entry of the answer table. answers never becomes empty: onSequence refuses an empty list and
// handle keeps the last element.
struct Script {
    std::string method;
    std::string path;
    std::deque<FakeAnswer> answers;

    bool matches(const RecordedRequest &r) const
    {
        if (method != "*" && !iequals(method, r.method))
            return false;
        if (!path.empty() && path.back() == '*')
            return r.path.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
        return r.path == path;
    }
};

}  // namespace

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &h : headers)
        if (iequals(h.first, name))
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &h) { return iequals(h.first, name); });
}

// Walks the "&"-separated pairs and returns the first match. For "a=1&b=x+y", param("b") skips
// "a=1", continues at position 4 and returns "x y", since plus signs decode to spaces. The name is
// compared as sent, without decoding. A parameter without "=" gives an empty string, just like an
// absent one; the query field tells them apart.
std::string RecordedRequest::param(const std::string &name) const
{
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name)
            return eq == std::string::npos
                ? std::string()
                : httplib::detail::decode_url(pair.substr(eq + 1), true);
        pos = end + 1;
    }
    return {};
}

std::string RecordedRequest::basicCredentials() const
{
    const std::string auth = header("Authorization");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The scheme must be spelled exactly "Basic ", six characters, which is what substr removes
    // below.
    if (auth.rfind("Basic ", 0) != 0)
        return {};
    return base64Decode(auth.substr(6));
}

FakeAnswer FakeAnswer::json(int status, std::string body)
{
    FakeAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

FakeAnswer FakeAnswer::text(int status, std::string body)
{
    FakeAnswer a = json(status, std::move(body));
    a.contentType = "text/plain";
    return a;
}

// With both body and content type empty, handle sets no content at all. An empty body passed to
// json() still carries its content type.
FakeAnswer FakeAnswer::empty(int status)
{
    FakeAnswer a;
    a.status = status;
    a.contentType.clear();
    return a;
}

FakeAnswer FakeAnswer::slow(int delayMs, FakeAnswer answer)
{
    answer.delayMs = delayMs;
    return answer;
}

struct FakeHttpServer::Impl {
    Options options;
    std::filesystem::path certDir;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // Guards stopping, requests, scripts and fn. The other members are set up by the constructor,
    // before the test can send a request.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<RecordedRequest> requests;
    std::vector<Script> scripts;
    std::function<std::optional<FakeAnswer>(const RecordedRequest &)> fn;

    // Runs on a server thread for each routed request. The request is recorded before any answer
    // is chosen or delayed, so a test can see it while its client is still waiting.
    void handle(const httplib::Request &req, httplib::Response &res)
    {
        RecordedRequest r;
        r.method = req.method;
        r.target = req.target;
        const size_t q = req.target.find('?');
        r.path = req.target.substr(0, q);
        if (q != std::string::npos)
            r.query = req.target.substr(q + 1);
        for (const auto &h : req.headers)
            r.headers.emplace_back(h.first, h.second);
        if (tlConnection && tlConnection->haveRawBody)
            r.body = tlConnection->rawBody;
        else
            r.body = req.body;

        FakeAnswer answer;
        bool found = false;
        std::function<std::optional<FakeAnswer>(const RecordedRequest &)> f;
        {
            std::lock_guard lock(mutex);
            requests.push_back(r);
            // The callback is copied here and called after the lock is released, so it may itself
            // call on() or requests() without deadlock. Requests served at the same time may run
            // it concurrently.
            f = fn;
        }
        if (f) {
            if (auto a = f(r)) {
                answer = *a;
                found = true;
            }
        }
        if (!found) {
            std::lock_guard lock(mutex);
            // Reverse order lets a later script override an earlier one for the same path.
            for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
                if (!it->matches(r))
                    continue;
                answer = it->answers.front();
                // With answers A and B, the first request gets A and every later one B. A script
                // therefore never runs out, and hides older matching ones until clearScripts.
                if (it->answers.size() > 1)
                    it->answers.pop_front();
                found = true;
                break;
            }
        }
        if (!found)
            answer = FakeAnswer::text(404, "no script for " + r.method + " " + r.path);

        if (answer.delayMs > 0) {
            std::unique_lock lock(mutex);
            // Waiting releases the mutex, so other requests go on during the delay. The predicate
            // ignores spurious wakeups and returns at once if the server is already stopping.
            stopped.wait_for(lock, std::chrono::milliseconds(answer.delayMs),
                             [this] { return stopping; });
        }
        if (answer.drop && tlConnection)
            tlConnection->drop = true;
        res.status = answer.status;
        for (const auto &h : answer.headers)
            res.set_header(h.first, h.second);
        if (!answer.body.empty() || !answer.contentType.empty())
            res.set_content(answer.body, answer.contentType.empty() ? "text/plain"
                                                                    : answer.contentType);
    }
};

FakeHttpServer::FakeHttpServer() : FakeHttpServer(Options{}) {}

FakeHttpServer::FakeHttpServer(Options options) : d(std::make_unique<Impl>())
{
    // A client that gave up must not kill the test process when the answer is written.
    std::signal(SIGPIPE, SIG_IGN);
    d->options = options;
    if (options.tls) {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/fakehttp-XXXXXX";
        if (!::mkdtemp(tmpl))
            throw std::runtime_error("fake server: cannot create a temporary folder");
        d->certDir = tmpl;
        writeSelfSignedCertificate(d->certDir);
        d->server = std::make_unique<httplib::SSLServer>((d->certDir / "cert.pem").c_str(),
                                                         (d->certDir / "key.pem").c_str());
    } else {
        d->server = std::make_unique<RawRecordingServer>();
    }
    // Captures the raw Impl pointer, which stays valid because the destructor joins the server
    // thread before Impl is freed.
    auto h = [impl = d.get()](const httplib::Request &req, httplib::Response &res) {
        impl->handle(req, res);
    };
    d->server->Get(".*", h);
    d->server->Post(".*", h);
    d->server->Put(".*", h);
    d->server->Patch(".*", h);
    d->server->Delete(".*", h);
    d->server->Options(".*", h);
    // Binding happens here, before the thread starts, so the port is known and a failure can be
    // thrown to the caller.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("fake server: cannot bind to 127.0.0.1");
    d->thread = std::thread([srv = d->server.get()] { srv->listen_after_bind(); });
    // stop() only takes effect once the server runs: wait for it, so that a server destroyed
    // right away still shuts down.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d->server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("fake server: did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The order matters: delayed handlers are woken first, since the server thread finishes only after
// its workers do and the join would otherwise last as long as the longest delay. The certificate
// folder goes last, when nothing is serving any more.
FakeHttpServer::~FakeHttpServer()
{
    {
        // Setting the flag under the mutex prevents a handler from checking it, missing the
        // notification and then sleeping for its full delay.
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    if (!d->certDir.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(d->certDir, ec);
    }
}

int FakeHttpServer::port() const { return d->port; }

std::string FakeHttpServer::baseUrl() const
{
    return std::string(d->options.tls ? "https" : "http") + "://127.0.0.1:"
        + std::to_string(d->port);
}

std::string FakeHttpServer::caFile() const
{
    return d->certDir.empty() ? std::string() : (d->certDir / "cert.pem").string();
}

// A sequence of one answer, which is never used up and so serves every matching request.
void FakeHttpServer::on(const std::string &method, const std::string &path, FakeAnswer answer)
{
    onSequence(method, path, {std::move(answer)});
}

void FakeHttpServer::onSequence(const std::string &method, const std::string &path,
                                std::vector<FakeAnswer> answers)
{
    if (answers.empty())
        throw std::invalid_argument("fake server: a script needs at least one answer");
    std::lock_guard lock(d->mutex);
    d->scripts.push_back({method, path, {answers.begin(), answers.end()}});
}

void FakeHttpServer::onRequest(
    std::function<std::optional<FakeAnswer>(const RecordedRequest &)> fn)
{
    std::lock_guard lock(d->mutex);
    d->fn = std::move(fn);
}

// Removes the callback as well as the scripts, but keeps the recorded requests. A request already
// being handled may still call its own copy of the callback.
void FakeHttpServer::clearScripts()
{
    std::lock_guard lock(d->mutex);
    d->scripts.clear();
    d->fn = nullptr;
}

// Returns a copy, so the caller can inspect it without the lock while new requests arrive.
std::vector<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

std::size_t FakeHttpServer::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return d->requests.size();
}

RecordedRequest FakeHttpServer::lastRequest() const
{
    std::lock_guard lock(d->mutex);
    if (d->requests.empty())
        throw std::logic_error("fake server: no request was received");
    return d->requests.back();
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

}  // namespace erptest
