#pragma once
// Asynchronous HTTP requests. Behind this header sits libcurl (its multi
// interface, driven by one service thread); callers never see it.
//
// A request is started with HttpService::Start and always ends in exactly one
// HttpCompletion in the service's queue, unless it is cancelled first. The
// main thread drains the queue with Poll; the optional wake-up callback tells
// it that something is waiting.
//
// Rules the service keeps for every request:
// - the URL is used as given (scheme, host, port, path and query); only http
//   and https, also for redirects, and an https request is never redirected
//   to plain http;
// - TLS certificates and host names are always verified;
// - no credentials are ever sent: a user name or password in the URL is
//   dropped, and a 401 or 407 answer is a failure (AuthRequired);
// - success means status 200 or 206 with the whole announced body; every
//   other ending is a failure result, never a success;
// - a body is never kept beyond maxBodyBytes, announced or received;
// - a download goes to a new file created exclusively in the given folder
//   and is removed again when the request fails or is cancelled.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

enum class HttpMethod { Get, Post };

enum class HttpError {
    None,            // success: status 200 or 206, the whole body received
    BadUrl,          // not an absolute http/https URL, or a redirect to another scheme
    CannotConnect,   // the host could not be resolved or connected to
    Timeout,         // the total time-out passed, or no data came for idleTimeoutSeconds
    ConnectionLost,  // the connection broke or closed before a whole response
    Truncated,       // the body ended before its announced Content-Length
    TooLarge,        // the body (announced or received) or the headers exceed their cap
    HttpStatus,      // the server answered with a status other than 200, 206, 401, 407
    AuthRequired,    // the server (401) or the proxy (407) asked for credentials
    Tls,             // the TLS handshake or the certificate check failed
    FileError,       // the download file could not be created, written or closed
    OutOfMemory,     // a buffer could not be allocated
    Transport,       // any other transfer failure (detail says which)
};

// Short English name of an error, for logs ("none", "bad-url", ...).
const char* HttpErrorName(HttpError error);

struct HttpRequestDesc {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    // Request header lines, "Name: value", separated by CR LF (or any CR or
    // LF). Empty lines are skipped.
    std::string headers;
    // Request body. Sent with either method when not empty (a GET with a body
    // is sent as such); a POST without one sends an empty body.
    std::vector<uint8_t> body;
    // Empty: the response body is kept in memory. Otherwise the body is
    // streamed into a new file "<folder>/<random id>" in this folder, which
    // must exist.
    std::string downloadFolder;
    // Sent as User-Agent when not empty.
    std::string userAgent;
    // Largest body accepted, in memory or in a file.
    uint64_t maxBodyBytes = 64u << 20;
    // 0 = no limit on the whole request.
    long totalTimeoutMs = 0;
    long connectTimeoutMs = 60000;
    // The request fails when no byte arrives for this long (0 = never).
    long idleTimeoutSeconds = 30;
};

struct HttpHeader {
    std::string name;   // as the server spelled it
    std::string value;  // without surrounding blanks
};

struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;                   // status of the last response, 0 = none
    std::vector<HttpHeader> headers;  // headers of the last response
    std::vector<uint8_t> body;        // memory requests that succeeded
    std::string filePath;             // downloads that succeeded: the file written
    std::string detail;               // what failed, in words, for logs

    bool Ok() const { return error == HttpError::None; }
    // The first header of that name, compared ignoring ASCII case; null if none.
    const std::string* FindHeader(const std::string& name) const;
};

using HttpRequestId = uint64_t;  // never 0

struct HttpCompletion {
    HttpRequestId id = 0;
    HttpResult result;
};

class HttpService {
public:
    // Called after a completion was queued. It runs on the service thread
    // (or, for a request refused at once, on the thread calling Start), so it
    // must be quick and thread-safe: post an event, signal a variable. It may
    // call Cancel and Start, not destroy the service, and must not wait for a
    // lock that a thread calling Cancel may hold (Cancel waits for the service
    // thread).
    using WakeFn = std::function<void()>;

    // Starts the service thread. Null on failure, with the reason in *error.
    static std::unique_ptr<HttpService> Create(WakeFn wake, std::string* error);
    // Cancels every request, removes their download files (and those of
    // completions never taken), and stops the thread.
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Starts a request; any thread. The request is copied.
    HttpRequestId Start(const HttpRequestDesc& desc);

    // Any thread. Returns true when the request was running or its completion
    // was still queued. After Cancel returns no completion for this id is
    // queued or handed out any more. Outside the service thread Cancel also
    // waits until the transfer is stopped and its file removed; called from
    // the wake-up callback it leaves that to the service thread's next step.
    bool Cancel(HttpRequestId id);

    // Takes the oldest queued completion; false when there is none.
    bool Poll(HttpCompletion* out);

    // Requests started and not yet taken by Poll nor cancelled.
    size_t PendingCount() const;

    struct Impl;

private:
    explicit HttpService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat
