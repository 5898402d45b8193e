// A fake HTTP(S) server for tests: listens on an ephemeral port of 127.0.0.1 in a thread of
// its own, records every request (method, path, query, headers, exact body bytes, also for GET
// and DELETE) and answers from per-path scripts.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace erptest {

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;   // "GET", "POST", ...
    std::string path;     // without the query, still percent-encoded as sent
    std::string target;   // the request target as sent (path and query)
    std::string query;    // raw text after "?", empty when none
    HttpHeaderList headers;
    std::string body;     // the bytes sent, exactly

    std::string header(const std::string &name) const;   // case-insensitive; "" when absent
    bool hasHeader(const std::string &name) const;
    // Decoded value of a query parameter ("" when absent).
    std::string param(const std::string &name) const;
    // user:password of a Basic authorization header, decoded ("" when none).
    std::string basicCredentials() const;
};

struct FakeAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    HttpHeaderList headers;
    int delayMs = 0;      // waits before answering (cut short when the server stops)
    bool drop = false;    // closes the connection without any answer

    static FakeAnswer json(int status, std::string body);
    static FakeAnswer text(int status, std::string body);
    static FakeAnswer empty(int status);
    static FakeAnswer slow(int delayMs, FakeAnswer answer);
};

class FakeHttpServer {
public:
    struct Options {
        bool tls = false;   // HTTPS with a fresh self-signed certificate for 127.0.0.1
    };

    FakeHttpServer();
    explicit FakeHttpServer(Options options);
    ~FakeHttpServer();   // stops the server; requests still waiting are cut short
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    int port() const;
    std::string baseUrl() const;   // "http://127.0.0.1:<port>" (https with tls)
    std::string caFile() const;    // PEM of the certificate to trust (tls only)

    // Scripts, looked up in this order: a function set by onRequest (when it returns an
    // answer), then the scripts for method and path ("*" matches any method; a path ending in
    // "*" matches by prefix), most recent first. No script: 404 "no script for METHOD path".
    void on(const std::string &method, const std::string &path, FakeAnswer answer);
    // A queue: each matching request takes the next answer; the last one stays.
    void onSequence(const std::string &method, const std::string &path,
                    std::vector<FakeAnswer> answers);
    void onRequest(std::function<std::optional<FakeAnswer>(const RecordedRequest &)> fn);
    void clearScripts();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    RecordedRequest lastRequest() const;   // throws when there is none
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace erptest
