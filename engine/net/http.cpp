#include "engine/net/http.h"
#include "engine/core/globals.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/folders.h"
#include "engine/core/mem.h"
#include "engine/core/sys_window.h"
#include "platform/window/messages.h"

namespace {

const char kUserAgent[] = "TWEngine";
// A body in memory is handed over as one CMemBuffer, whose size is an int.
constexpr uint64_t kMaxMemoryBody = 64u << 20;
// A download goes to disk; the cap only keeps a hostile server from filling it.
constexpr uint64_t kMaxDownload = uint64_t(1) << 30;

}  // namespace

HRESULT HResultFromHttpError(plat::HttpError error) {
    using plat::HttpError;
    switch (error) {
    case HttpError::None: return kHrOk;
    case HttpError::BadUrl: return kHrInvalidUrl;
    case HttpError::CannotConnect: return kHrCannotConnect;
    case HttpError::Timeout: return kHrTimeout;
    case HttpError::ConnectionLost: return kHrConnectionLost;
    case HttpError::Truncated: return kHrTruncated;
    case HttpError::TooLarge: return kHrTooLarge;
    case HttpError::HttpStatus: return kHrBadStatus;
    case HttpError::AuthRequired: return kHrLoginFailure;
    case HttpError::Tls: return kHrSecureFailure;
    case HttpError::FileError: return kHrWriteFault;
    case HttpError::OutOfMemory: return kHrOutOfMemory;
    case HttpError::Transport: return kHrInternal;
    }
    return kHrInternal;
}

// The shell's window procedure hands the posted completions to httpDeliver,
// and its shutdown ends every request.
static void HandToShell() {
    sysHttpHooks hooks;
    hooks.complete = httpDeliver;
    hooks.release = httpDone;
    sysSetHttpHooks(hooks);
}

// The module's state. The live list and the game's callback belong to the
// main thread. The service's wake-up callback runs on the service thread and
// meets the main thread only under `lock`: it takes completions from the
// service and hands each to its request through `byId`. The main thread never
// holds `lock` while it starts or cancels a transfer, since the wake-up
// callback may run inside Start and Cancel waits for the service thread.
struct HttpRequests {
    ~HttpRequests() { Shutdown(); }

    // ---- main thread
    std::vector<TWHTTPRequest*> live;  // started, neither delivered nor released
    GameHttpProcFn gameProc = nullptr;
    std::unique_ptr<plat::HttpService> owned;

    // ---- under lock
    std::mutex lock;
    plat::HttpService* service = nullptr;  // null while none runs
    std::map<plat::HttpRequestId, TWHTTPRequest*> byId;
    // Completions taken before Start had told us whose they are.
    std::vector<plat::HttpCompletion> unclaimed;

    // Service thread (or inside Start): take every queued completion.
    void OnWake() {
        std::lock_guard<std::mutex> guard(lock);
        if (!service)
            return;
        plat::HttpCompletion c;
        while (service->Poll(&c)) {
            auto it = byId.find(c.id);
            if (it == byId.end())
                unclaimed.push_back(std::move(c));
            else
                Complete(it->second, std::move(c.result));
        }
    }

    // Under lock: stores the result and posts the completion to the window.
    static void Complete(TWHTTPRequest* r, plat::HttpResult&& result) {
        r->m_result = std::move(result);
        r->m_completed = true;
        const HRESULT hr = HResultFromHttpError(r->m_result.error);
        // Without a window the request waits for httpDone.
        plat::PostMessage(plat::kMsgHttpComplete, uintptr_t(intptr_t(hr)), reinterpret_cast<intptr_t>(r));
    }

    bool EnsureService(std::string* error) {
        if (owned)
            return true;
        owned = plat::HttpService::Create([this] { OnWake(); }, error);
        if (!owned)
            return false;
        std::lock_guard<std::mutex> guard(lock);
        service = owned.get();
        return true;
    }

    void Send(TWHTTPRequest* r, plat::HttpError refused, const char* why) {
        HandToShell();
        live.push_back(r);
        std::string error = why ? why : "";
        if (refused == plat::HttpError::None && !EnsureService(&error))
            refused = plat::HttpError::Transport;
        if (refused != plat::HttpError::None) {
            plat::HttpResult result;
            result.error = refused;
            result.detail = error;
            std::lock_guard<std::mutex> guard(lock);
            Complete(r, std::move(result));
            return;
        }
        const plat::HttpRequestId id = owned->Start(r->m_desc);
        r->m_desc.body = std::vector<uint8_t>();  // the service has its own copy
        r->m_id = id;
        std::lock_guard<std::mutex> guard(lock);
        byId[id] = r;
        for (auto it = unclaimed.begin(); it != unclaimed.end(); ++it) {
            if (it->id == id) {
                Complete(r, std::move(it->result));
                unclaimed.erase(it);
                break;
            }
        }
    }

    // After this no completion reaches r.
    void Close(TWHTTPRequest* r) {
        if (r->m_id == 0)
            return;
        if (owned)
            owned->Cancel(r->m_id);
        std::lock_guard<std::mutex> guard(lock);
        byId.erase(r->m_id);
        r->m_id = 0;
    }

    // Unlinks r from the live list; false when it is not there.
    bool Unlink(TWHTTPRequest* r) {
        auto it = std::find(live.begin(), live.end(), r);
        if (it == live.end())
            return false;
        live.erase(it);
        return true;
    }

    void Shutdown() {
        std::vector<TWHTTPRequest*> all;
        all.swap(live);
        for (TWHTTPRequest* r : all)
            r->Close();
        for (TWHTTPRequest* r : all)
            delete r;
        {
            std::lock_guard<std::mutex> guard(lock);
            service = nullptr;
            for (const plat::HttpCompletion& c : unclaimed)
                if (!c.result.filePath.empty())
                    unlink(c.result.filePath.c_str());
            unclaimed.clear();
            byId.clear();
        }
        owned.reset();  // stops the service thread
    }

    void Deliver(TWHTTPRequest* r) {
        if (std::find(live.begin(), live.end(), r) == live.end())
            return;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!r->m_completed)
                return;  // posted for an earlier request at this address
        }
        // No longer live while the game looks at it, so that the game's
        // callback may start, release or end requests without pulling this
        // one away.
        Unlink(r);
        const HRESULT hr = HResultFromHttpError(r->m_result.error);
        if (hr != kHrOk)
            logWarning("HTTP request \"%s\" failed: %s, status %d (%s)", r->m_name.c_str(),
                       plat::HttpErrorName(r->m_result.error), r->m_result.status, r->m_result.detail.c_str());
        r->OnResult(hr);
        r->Close();
        delete r;
    }
};

namespace {
HttpRequests s_liveRequests;
}

void httpSetGameProc(GameHttpProcFn proc) { s_liveRequests.gameProc = proc; }

// ---- request classes --------------------------------------------------------

TWHTTPRequest::TWHTTPRequest(const char* name) : m_name(name) { m_desc.userAgent = kUserAgent; }

TWHTTPRequest::~TWHTTPRequest() { s_liveRequests.Close(this); }

void TWHTTPRequest::Close() { s_liveRequests.Close(this); }

int TWHTTPRequest::CallGame(int code, const void* arg) const {
    return s_liveRequests.gameProc ? s_liveRequests.gameProc(code, m_name.c_str(), arg) : 0;
}

TWHTTPDataRequest::TWHTTPDataRequest(const char* name, const char* url, const char* verb, const char* headers,
                                     const void* data, int size)
    : TWHTTPRequest(name) {
    m_desc.url = url ? url : "";
    m_desc.method = verb && std::string(verb) == "POST" ? plat::HttpMethod::Post : plat::HttpMethod::Get;
    m_desc.headers = headers ? headers : "";
    if (size > 0 && data) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_desc.body.assign(bytes, bytes + size);
    }
    m_desc.maxBodyBytes = kMaxMemoryBody;
}

void TWHTTPDataRequest::OnResult(HRESULT hr) {
    if (hr == kHrOk) {
        const std::vector<uint8_t>& body = m_result.body;
        CMemBuffer copy(int(body.size()), body.data());
        if (copy.m_data || body.empty()) {
            CallGame(kHttpData, &copy);
            return;
        }
        hr = kHrOutOfMemory;
    }
    CallGame(kHttpFailed, reinterpret_cast<const void*>(intptr_t(hr)));
}

TWHTTPDownloadRequest::TWHTTPDownloadRequest(const char* name, const char* url) : TWHTTPRequest(name) {
    m_desc.url = url ? url : "";
    m_desc.downloadFolder = sysGetTempFolder()->c_str();
    m_desc.maxBodyBytes = kMaxDownload;
}

TWHTTPDownloadRequest::~TWHTTPDownloadRequest() {
    // A finished download that never reached the game is nobody's file.
    Close();
    if (!m_delivered && !m_result.filePath.empty())
        unlink(m_result.filePath.c_str());
}

void TWHTTPDownloadRequest::OnResult(HRESULT hr) {
    if (hr != kHrOk) {
        CallGame(kHttpFailed, reinterpret_cast<const void*>(intptr_t(hr)));
        return;
    }
    m_delivered = true;  // the file is the game's now
    CallGame(kHttpDownloaded, m_result.filePath.c_str());
}

// ---- C-style functions ------------------------------------------------------

namespace {

void StartData(const char* name, const char* url, const char* verb, const char* headers, const void* data,
               int size) {
    s_liveRequests.Send(new TWHTTPDataRequest(name, url, verb, headers, data, size), plat::HttpError::None,
                        nullptr);
}

}  // namespace

void httpRequestGet(const char* name, const char* url, const char* headers, const void* data, int size) {
    StartData(name, url, "GET", headers, data, size);
}

void httpRequestPost(const char* name, const char* url, const char* headers, const void* data, int size) {
    StartData(name, url, "POST", headers, data, size);
}

void httpDownload(const char* name, const char* url) {
    auto* r = new TWHTTPDownloadRequest(name, url);
    if (!sysGetTempFolder()->IsEmpty())
        s_liveRequests.Send(r, plat::HttpError::None, nullptr);
    else
        s_liveRequests.Send(r, plat::HttpError::FileError, "no temporary folder for the download");
}

void httpDeliver(uintptr_t wParam, intptr_t lParam) {
    // The result is the request's own, not wParam: a message can outlive its
    // request, and a new request can then have the same address.
    (void)wParam;
    s_liveRequests.Deliver(reinterpret_cast<TWHTTPRequest*>(lParam));
}

void httpRelease(TWHTTPRequest* request) {
    if (!s_liveRequests.Unlink(request))
        return;
    request->Close();
    delete request;
}

void httpDone() { s_liveRequests.Shutdown(); }

int httpLiveRequestCount() { return int(s_liveRequests.live.size()); }

namespace {
const bool g_globalRow = sysRegisterGlobal(kGlobalHttpRequests, "HTTP requests", httpDone);
}  // namespace
