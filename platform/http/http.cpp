/*
 * Runs HTTP and HTTPS requests on one background thread over a libcurl multi handle and hands
 * results back through a queue. Start cleans the URL and passes a Transfer to the thread; Run sets
 * it going, the curl callbacks collect headers and body, and Finish queues the result for Poll and
 * calls the wake function. One mutex guards the lists shared between threads, while the curl work
 * on a handed-over Transfer stays on the service thread. A finished download file belongs to its
 * queue entry until Poll hands it out; failure, cancelling and shutdown delete it.
 */
#include "platform/http/http.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <curl/curl.h>

#include "platform/http/random_id.h"

namespace plat {

namespace {

// Response headers beyond this are a hostile or broken server.
constexpr size_t kMaxHeaderBytes = 256 * 1024;
// Tries at finding an unused file name before a download gives up; a new random name is drawn for
// each.
constexpr int kFileNameAttempts = 8;

// Folds just A to Z, whatever the locale, so "Content-Type" matches "content-type" while bytes
// above 127 must be identical.
bool AsciiEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Leading blanks go, and at the end CR and LF as well, because the lines curl hands to OnHeader
// still carry their line ending.
std::string Trim(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

// Splits "Name: value" lines separated by any CR or LF; empty lines go.
std::vector<std::string> SplitHeaderLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With "A: 1\r\nB: 2" the ends found are 4, 5 and 10: the CR ends the first line, the LF
    // yields an empty piece that is dropped, and the last line runs to the end of the text. Start
    // then becomes 11, past the size of 10, and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.data() + start, text.data() + end);
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A semicolon ends the name too, since curl takes "Name;" to mean a header sent with an empty
// value.
std::string HeaderName(const std::string& line) {
    size_t colon = line.find_first_of(":;");
    return Trim(line.data(), line.data() + (colon == std::string::npos ? line.size() : colon));
}

// Other 2xx answers, such as 204, count as failures here and reach the caller as HttpStatus.
bool IsSuccessStatus(long status) { return status == 200 || status == 206; }

HttpError StatusError(long status) {
    return status == 401 || status == 407 ? HttpError::AuthRequired : HttpError::HttpStatus;
}

// Used by End when none of our callbacks recorded a reason. A callback that stops a transfer makes
// curl report CURLE_WRITE_ERROR, so the recorded failure has to take precedence over this mapping.
HttpError MapCurlCode(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::BadUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return HttpError::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_PARTIAL_FILE:
        return HttpError::Truncated;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpError::ConnectionLost;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    case CURLE_OUT_OF_MEMORY:
        return HttpError::OutOfMemory;
    case CURLE_WRITE_ERROR:
        return HttpError::FileError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpError::Tls;
    default:
        return HttpError::Transport;
    }
}

// The URL as curl will use it: absolute, http or https, with a host, and
// without user name, password or login options. Empty when refused.
std::string CleanUrl(const std::string& url, bool* https, std::string* detail) {
    std::string clean;
    CURLU* u = curl_url();
    if (!u) {
        *detail = "out of memory";
        return clean;
    }
    char* scheme = nullptr;
    char* text = nullptr;
    // Without flags curl guesses no scheme, so "example.com/a" is refused as malformed instead of
    // becoming an http URL.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        *detail = "malformed URL";
    } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0)) {
        *detail = "only http and https URLs are allowed";
    } else {
        *https = std::strcmp(scheme, "https") == 0;
        // Setting a part to null removes it, so the URL read back below carries no login data.
        curl_url_set(u, CURLUPART_USER, nullptr, 0);
        curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
        curl_url_set(u, CURLUPART_OPTIONS, nullptr, 0);
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK)
            clean = text;
        else
            *detail = "malformed URL";
    }
    // Both strings were allocated by curl and must go back through curl_free, which accepts the
    // null left by a branch that did not fetch them.
    curl_free(scheme);
    curl_free(text);
    curl_url_cleanup(u);
    return clean;
}

// One request while the service works on it. Only the service thread touches
// it once it has been handed over.
struct Transfer {
    HttpRequestId id = 0;
    // The transfer's own copy. Curl reads the request body from it in place, so the body must not
    // change or move while the easy handle is in use.
    HttpRequestDesc desc;
    bool https = false;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set while the easy handle is in the multi
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResult result;
    HttpError failure = HttpError::None;  // why one of our callbacks stopped the transfer
    std::string failureDetail;
    // Makes CheckResponse run once per response; OnHeader resets it when a new status line
    // arrives.
    bool statusChecked = false;
    // Body bytes accepted so far; stays at or below desc.maxBodyBytes, which OnBody's subtraction
    // depends on.
    uint64_t received = 0;
    // Counts over all responses of the transfer, so a chain of redirects shares one header limit.
    size_t headerBytes = 0;
    // -1 when no file is open, which is also how OnBody knows to collect the body in memory.
    int fd = -1;
    // Non-empty while this object owns the file on disk and must delete it.
    std::string filePath;

    // The order matters: the easy handle leaves the multi before it is cleaned up, and the header
    // list is freed after the handle that refers to it. A file still owned here is deleted, which
    // is how dropping a running transfer leaves nothing behind.
    ~Transfer() {
        if (multi)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
        RemoveFile();
    }

    // The first failure wins. Run relies on this: after a failed Begin it reports a general
    // reason, which is kept only if Begin recorded none.
    void Fail(HttpError error, std::string detail) {
        if (failure == HttpError::None) {
            failure = error;
            failureDetail = std::move(detail);
        }
    }

    // Closes and deletes the download file, if any is left.
    void RemoveFile() {
        if (fd >= 0)
            close(fd);
        fd = -1;
        if (!filePath.empty())
            unlink(filePath.c_str());
        filePath.clear();
    }

    // The folder must not be empty, as back() is called on it; Begin checks that first.
    bool CreateFile() {
        std::string folder = desc.downloadFolder;
        if (folder.back() != '/')
            folder += '/';
        for (int attempt = 0; attempt < kFileNameAttempts; ++attempt) {
            RandomId rid;
            if (!NewRandomId(&rid)) {
                Fail(HttpError::FileError, "no random id for the download file");
                return false;
            }
            std::string path = folder + FormatRandomId(rid);
            // O_EXCL makes the open fail with EEXIST if the name is taken, so an existing file is
            // neither reused nor truncated. Mode 0600 limits access to the owner.
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                filePath = path;
                return true;
            }
            // Another name helps only when this one was taken; a missing folder or lacking
            // permission would fail the same way each time.
            if (errno != EEXIST)
                break;
        }
        Fail(HttpError::FileError, "cannot create a download file in " + desc.downloadFolder + ": " +
                                       std::strerror(errno));
        return false;
    }

    // Called with the first body bytes of the final response.
    bool CheckResponse() {
        statusChecked = true;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (!IsSuccessStatus(status)) {
            Fail(StatusError(status), "status " + std::to_string(status));
            return false;
        }
        // Curl reports -1 when the server announced no length; the running check in OnBody then
        // enforces the limit alone.
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0 && uint64_t(length) > desc.maxBodyBytes) {
            Fail(HttpError::TooLarge, "announced body of " + std::to_string(length) + " bytes");
            return false;
        }
        // Space is reserved only after the announced length has passed the limit. A bad_alloc
        // thrown here is caught in OnBody, which calls this method.
        if (length > 0 && fd < 0)
            result.body.reserve(size_t(length));
        return true;
    }

    // A write may take fewer bytes than asked: if 4 of 10 are written, the loop advances by 4 and
    // tries the other 6. An interrupted call is repeated, and a write of zero bytes is reported as
    // a full disk so that the loop cannot spin.
    bool WriteFile(const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Fail(HttpError::FileError, std::string("cannot write the download file: ") +
                                               std::strerror(n < 0 ? errno : ENOSPC));
                return false;
            }
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    // Curl's body callback. Returning a number other than the size given makes curl abort the
    // transfer, so each failure records its reason and returns 0. Exceptions are caught here
    // because they must not travel through curl's C code.
    static size_t OnBody(char* data, size_t one, size_t count, void* user) {
        Transfer* t = static_cast<Transfer*>(user);
        size_t size = one * count;
        try {
            if (!t->statusChecked && !t->CheckResponse())
                return 0;
            // Compares with the room left rather than adding, which could overflow. With a limit
            // of 100 and 90 received, a block of 20 exceeds the remaining 10 and is refused whole.
            if (size > t->desc.maxBodyBytes - t->received) {
                t->Fail(HttpError::TooLarge, "body over " + std::to_string(t->desc.maxBodyBytes) + " bytes");
                return 0;
            }
            if (t->fd >= 0) {
                if (!t->WriteFile(data, size))
                    return 0;
            } else {
                t->result.body.insert(t->result.body.end(), data, data + size);
            }
        } catch (const std::bad_alloc&) {
            t->Fail(HttpError::OutOfMemory, "no memory for the body");
            return 0;
        }
        t->received += size;
        return size;
    }

    // Curl passes one header line per call, not null-terminated, so the code works from the size.
    // Lines without a colon, such as the blank one that ends the headers, are accepted and
    // ignored.
    static size_t OnHeader(char* data, size_t one, size_t count, void* user) {
        Transfer* t = static_cast<Transfer*>(user);
        size_t size = one * count;
        t->headerBytes += size;
        if (t->headerBytes > kMaxHeaderBytes) {
            t->Fail(HttpError::TooLarge, "response headers too large");
            return 0;
        }
        try {
            std::vector<HttpHeader>& headers = t->result.headers;
            if (size >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
                // A new response (after a redirect or an interim answer).
                headers.clear();
                t->statusChecked = false;
            } else if (size > 0 && (data[0] == ' ' || data[0] == '\t')) {
                // A line starting with a blank continues the previous header: "X-A: one" followed
                // by " two" gives the value "one two". Without a previous header it is ignored.
                if (!headers.empty()) {
                    std::string more = Trim(data, data + size);
                    if (!more.empty())
                        headers.back().value += " " + more;
                }
            } else if (const char* colon = static_cast<const char*>(std::memchr(data, ':', size))) {
                headers.push_back({Trim(data, colon), Trim(colon + 1, data + size)});
            }
        } catch (const std::bad_alloc&) {
            t->Fail(HttpError::OutOfMemory, "no memory for the headers");
            return 0;
        }
        return size;
    }

    // Sets up the easy handle; false (with the failure set) when it cannot start.
    bool Begin() {
        easy = curl_easy_init();
        if (!easy) {
            Fail(HttpError::OutOfMemory, "cannot create a transfer");
            return false;
        }
        if (!desc.downloadFolder.empty() && !CreateFile())
            return false;

        bool hasBody = !desc.body.empty();
        // A POST with an empty body still has to go through the body options below, as they are
        // what makes curl send a POST.
        bool sendsBody = hasBody || desc.method == HttpMethod::Post;
        bool callerType = false, callerExpect = false;
        for (const std::string& line : SplitHeaderLines(desc.headers)) {
            std::string name = HeaderName(line);
            callerType = callerType || AsciiEqualNoCase(name, "Content-Type");
            callerExpect = callerExpect || AsciiEqualNoCase(name, "Expect");
            // The append returns null on failure and leaves the old list intact, so the result is
            // checked before headerList is replaced; the destructor can then still free the list.
            curl_slist* next = curl_slist_append(headerList, line.c_str());
            if (!next) {
                Fail(HttpError::OutOfMemory, "no memory for the headers");
                return false;
            }
            headerList = next;
        }
        // curl would add these to every body; the caller's headers say what is sent.
        for (const char* drop : {callerType ? nullptr : "Content-Type:", callerExpect ? nullptr : "Expect:"}) {
            // A header line with a name and no value tells curl to leave out its own header of
            // that name.
            if (!drop || !sendsBody)
                continue;
            curl_slist* next = curl_slist_append(headerList, drop);
            if (!next) {
                Fail(HttpError::OutOfMemory, "no memory for the headers");
                return false;
            }
            headerList = next;
        }

        curl_easy_setopt(easy, CURLOPT_URL, desc.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A request that began on https may not be redirected to plain http.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
        curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
        // Keeps curl from using signals for timeouts, which do not work properly in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        // Lets Run get from a finished easy handle back to its Transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, desc.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, desc.totalTimeoutMs);
        if (desc.idleTimeoutSeconds > 0) {
            // Less than 1 byte per second for the whole idle time ends the transfer with curl's
            // timeout code, which is reported as Timeout.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, desc.idleTimeoutSeconds);
        }
        // A larger limit would turn negative in curl's signed type; it is left to the checks in
        // CheckResponse and OnBody.
        if (desc.maxBodyBytes <= uint64_t(INT64_MAX))
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(desc.maxBodyBytes));
        if (!desc.userAgent.empty())
            curl_easy_setopt(easy, CURLOPT_USERAGENT, desc.userAgent.c_str());
        if (headerList)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        if (sendsBody) {
            static const char kEmpty[] = "";
            // The explicit size lets the body contain zero bytes; otherwise curl would measure it
            // with strlen.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(desc.body.size()));
            // Curl keeps this pointer without copying the data. A null pointer would make it ask a
            // read callback for the body, hence the static empty string.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hasBody ? (const char*)desc.body.data() : kEmpty);
            // Setting post fields turns the request into a POST; this puts the GET method name
            // back while the body is still sent.
            if (desc.method == HttpMethod::Get)
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
        }
        return true;
    }

    // Fills the result once the transfer has ended with code.
    void End(CURLcode code) {
        long status = 0;
        curl_off_t length = -1;
        // The handle is null when Begin could not create it; the status then stays 0.
        if (easy) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        }
        result.status = int(status);
        if (failure != HttpError::None) {
            result.error = failure;
            result.detail = failureDetail;
        } else if (code != CURLE_OK) {
            result.error = MapCurlCode(code);
            result.detail = errorText[0] ? errorText : curl_easy_strerror(code);
        } else if (!IsSuccessStatus(status)) {
            result.error = StatusError(status);
            result.detail = "status " + std::to_string(status);
        } else if (length >= 0 && uint64_t(length) != received) {
            result.error = HttpError::Truncated;
            result.detail = "received " + std::to_string(received) + " of " + std::to_string(length) + " bytes";
        }
        if (fd >= 0) {
            // Closing can reveal a write error that was delayed until now, so success is decided
            // only after it. An earlier error is kept.
            int closed = close(fd);
            fd = -1;
            if (closed != 0 && result.Ok()) {
                result.error = HttpError::FileError;
                result.detail = std::string("cannot close the download file: ") + std::strerror(errno);
            }
        }
        if (result.Ok()) {
            result.filePath = filePath;
            filePath.clear();  // the file is the caller's now
        } else {
            RemoveFile();
            result.body.clear();
            result.body.shrink_to_fit();
        }
    }
};

}  // namespace

// State shared by the public methods and the service thread. The members from stopping to queue
// are guarded by mutex; running is used by the service thread alone and needs no lock.
struct HttpService::Impl {
    WakeFn wake;
    CURLM* multi = nullptr;
    std::thread thread;
    std::thread::id threadId;

    mutable std::mutex mutex;
    // Signalled whenever ids leave active; Cancel waits on it.
    std::condition_variable retired;
    bool stopping = false;
    HttpRequestId nextId = 1;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::set<HttpRequestId> active;      // started, neither queued nor dropped yet
    std::set<HttpRequestId> cancelling;  // asked to stop; a subset of active
    std::deque<HttpCompletion> queue;

    // Service thread only.
    std::map<HttpRequestId, std::unique_ptr<Transfer>> running;

    ~Impl() {
        if (multi)
            curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    void Run();
    void Finish(std::unique_ptr<Transfer> t, CURLcode code);
    void Drop(HttpRequestId id);
};

// Ends a cancelled transfer without a completion. The transfer and its file are gone before active
// changes, so a waiting Cancel returns only after that. If Finish got there first, the erases find
// nothing and do no harm.
void HttpService::Impl::Drop(HttpRequestId id) {
    running.erase(id);  // stops the transfer and removes its file
    std::lock_guard<std::mutex> lock(mutex);
    active.erase(id);
    cancelling.erase(id);
    retired.notify_all();
}

// Takes an ended transfer, or one that could not start, to its completion. The id leaves active
// under the same lock that queues the result, so other threads do not see it missing from both.
void HttpService::Impl::Finish(std::unique_ptr<Transfer> t, CURLcode code) {
    if (t->multi) {
        curl_multi_remove_handle(t->multi, t->easy);
        // Stops the destructor from removing the handle a second time.
        t->multi = nullptr;
    }
    t->End(code);
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cancel was called while the transfer was ending: the result is discarded, and its file
        // is deleted here because End had already passed ownership to the result.
        if (cancelling.erase(t->id) != 0) {
            if (!t->result.filePath.empty())
                unlink(t->result.filePath.c_str());
        } else {
            queue.push_back({t->id, std::move(t->result)});
            queued = true;
        }
        active.erase(t->id);
        retired.notify_all();
    }
    t.reset();
    // The wake function is called without the lock, so it may call Poll or Cancel, which lock the
    // same mutex.
    if (queued && wake)
        wake();
}

void HttpService::Impl::Run() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        std::vector<HttpRequestId> stop;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                break;
            // New transfers and cancel requests are taken under one lock, so an id in stop has
            // either been started before or is in fresh. One cancelled before it began is
            // therefore started below and then dropped.
            fresh.swap(incoming);
            stop.assign(cancelling.begin(), cancelling.end());
        }
        for (std::unique_ptr<Transfer>& t : fresh) {
            HttpRequestId id = t->id;
            if (t->Begin() && curl_multi_add_handle(multi, t->easy) == CURLM_OK) {
                t->multi = multi;
                running[id] = std::move(t);
            } else {
                t->Fail(HttpError::OutOfMemory, "cannot start the transfer");
                // End reports the recorded failure before it looks at the code, so CURLE_OK does
                // not turn this into a success.
                Finish(std::move(t), CURLE_OK);
            }
        }
        for (HttpRequestId id : stop)
            Drop(id);

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            // The transfer leaves running before Finish, because Finish calls the wake function
            // and destroys the object.
            auto it = running.find(raw->id);
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            Finish(std::move(t), code);
        }
        // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
        // before this call makes it return at once, so a request added in the meantime does not
        // wait.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: nothing more is delivered, and no file is left behind.
    running.clear();
    // Completions not yet polled still own their files, so these are deleted with the queue.
    // Clearing active releases any thread waiting in Cancel.
    std::lock_guard<std::mutex> lock(mutex);
    incoming.clear();
    for (const HttpCompletion& c : queue)
        if (!c.result.filePath.empty())
            unlink(c.result.filePath.c_str());
    queue.clear();
    active.clear();
    cancelling.clear();
    retired.notify_all();
}

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "bad-url";
    case HttpError::CannotConnect: return "cannot-connect";
    case HttpError::Timeout: return "timeout";
    case HttpError::ConnectionLost: return "connection-lost";
    case HttpError::Truncated: return "truncated";
    case HttpError::TooLarge: return "too-large";
    case HttpError::HttpStatus: return "http-status";
    case HttpError::AuthRequired: return "auth-required";
    case HttpError::Tls: return "tls";
    case HttpError::FileError: return "file-error";
    case HttpError::OutOfMemory: return "out-of-memory";
    case HttpError::Transport: return "transport";
    }
    return "unknown";
}

// With repeated headers the first one is returned. The pointer refers into headers and is valid
// only while that list is unchanged; null means not found.
const std::string* HttpResult::FindHeader(const std::string& name) const {
    for (const HttpHeader& h : headers)
        if (AsciiEqualNoCase(h.name, name))
            return &h.value;
    return nullptr;
}

std::unique_ptr<HttpService> HttpService::Create(WakeFn wake, std::string* error) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (error)
            *error = "libcurl could not be initialised";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();  // from here on its destructor balances the init
    impl->wake = std::move(wake);
    impl->multi = curl_multi_init();
    if (!impl->multi) {
        if (error)
            *error = "libcurl could not create a transfer set";
        return nullptr;
    }
    // The thread keeps this plain pointer; it stays valid when the unique_ptr moves into the
    // service, since the object itself does not move.
    Impl* raw = impl.get();
    try {
        impl->thread = std::thread([raw] { raw->Run(); });
    } catch (const std::system_error& e) {
        if (error)
            *error = std::string("cannot start the HTTP thread: ") + e.what();
        return nullptr;
    }
    // Set before the service is returned, so no request can be started, and no wake function
    // called, until the id is known.
    impl->threadId = impl->thread.get_id();
    return std::unique_ptr<HttpService>(new HttpService(std::move(impl)));
}

HttpService::HttpService(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// The thread must be joined before Impl goes, since Run uses its members and destroying a joinable
// std::thread ends the program. The wakeup cuts short a wait in curl_multi_poll.
HttpService::~HttpService() {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    curl_multi_wakeup(m_impl->multi);
    m_impl->thread.join();
}

// Returns an id in every case; a refused URL is reported as a completion, like other errors. In
// that case the wake function runs on the caller's thread, before Start returns.
HttpRequestId HttpService::Start(const HttpRequestDesc& desc) {
    auto t = std::make_unique<Transfer>();
    t->desc = desc;
    std::string detail;
    t->desc.url = CleanUrl(desc.url, &t->https, &detail);
    Impl& impl = *m_impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    t->id = impl.nextId++;
    HttpRequestId id = t->id;
    if (t->desc.url.empty()) {
        HttpCompletion c;
        c.id = id;
        c.result.error = HttpError::BadUrl;
        c.result.detail = detail;
        impl.queue.push_back(std::move(c));
        lock.unlock();
        if (impl.wake)
            impl.wake();
        return id;
    }
    impl.active.insert(id);
    impl.incoming.push_back(std::move(t));
    lock.unlock();
    curl_multi_wakeup(impl.multi);
    return id;
}

// True means that Poll will not deliver this id; false means that it is unknown, already polled or
// already cancelled and gone. From other threads the call blocks until the transfer has been
// dropped.
bool HttpService::Cancel(HttpRequestId id) {
    Impl& impl = *m_impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    // A finished but unpolled result needs no help from the service thread: its file is deleted
    // and the entry removed here.
    for (auto it = impl.queue.begin(); it != impl.queue.end(); ++it) {
        if (it->id == id) {
            if (!it->result.filePath.empty())
                unlink(it->result.filePath.c_str());
            impl.queue.erase(it);
            return true;
        }
    }
    if (impl.active.count(id) == 0)
        return false;
    impl.cancelling.insert(id);
    // A wake function may call Cancel on the service thread itself. Waiting there would never end,
    // as that same thread has to retire the id.
    if (std::this_thread::get_id() == impl.threadId)
        return true;  // the service thread drops it before it touches curl again
    lock.unlock();
    curl_multi_wakeup(impl.multi);
    lock.lock();
    // The wait releases the mutex, which Drop and Finish need in order to remove the id.
    impl.retired.wait(lock, [&] { return impl.active.count(id) == 0; });
    return true;
}

// Does not block; completions come out in the order they were queued. With the entry gone from the
// queue, a download file is no longer deleted at shutdown and belongs to the caller.
bool HttpService::Poll(HttpCompletion* out) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->queue.empty())
        return false;
    *out = std::move(m_impl->queue.front());
    m_impl->queue.pop_front();
    return true;
}

size_t HttpService::PendingCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The subtraction cannot go below zero because cancelling is a subset of active. With 3
    // active, 1 of them cancelling, and 2 queued, the count is 4.
    return m_impl->active.size() - m_impl->cancelling.size() + m_impl->queue.size();
}

}  // namespace plat
