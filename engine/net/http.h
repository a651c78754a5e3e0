#pragma once
// The engine's asynchronous HTTP requests: data fetched or posted into
// memory, or a URL downloaded into a new file of the engine's temporary
// folder. A caller starts a request by name and gets no handle back; the
// transfer runs on the HTTP service's thread, its completion is posted to the
// window as kMsgHttpComplete (wParam = the result code, lParam = the
// request), and httpDeliver, called by the window procedure on the main
// thread, hands the result to the game's HTTP callback and deletes the
// request.
//
// What the game's callback receives, with the request's name:
//   kHttpDownloaded (7)  arg = the downloaded file's path, UTF-8 const char*
//   kHttpData (8)        arg = CMemBuffer* with the response body (lives until
//                        the callback returns)
//   kHttpFailed (9)      arg = the HRESULT itself, as a pointer-sized value
//                        (HttpResultOf(arg) reads it back)
//
// Result codes are HRESULTs: 0 success, negative failure. Every failure of a
// transfer (see HResultFromHttpError) reaches the game as code 9, never as a
// success; a failed download leaves no file behind.
//
// The starting functions, httpDeliver, httpRelease and httpDone run on the
// main thread.

#include <cstdint>
#include <string>

#include "engine/core/gstring.h"
#include "platform/http/http.h"

using HRESULT = int32_t;

constexpr HRESULT kHrOk = 0;
// A positive Win32 error e becomes 0x80070000 | (e & 0xFFFF); 0 and negative
// values pass unchanged.
constexpr HRESULT HResultFromWin32(long e) {
    return e > 0 ? HRESULT(0x80070000u | (uint32_t(e) & 0xFFFFu)) : HRESULT(e);
}

constexpr HRESULT kHrOutOfMemory = HRESULT(0x8007000Eu);  // E_OUTOFMEMORY
constexpr HRESULT kHrLoginFailure = HResultFromWin32(12015);  // credentials asked for
constexpr HRESULT kHrBadStatus = HResultFromWin32(12153);     // status not 200, 206, 401, 407
constexpr HRESULT kHrInvalidUrl = HResultFromWin32(12005);
constexpr HRESULT kHrCannotConnect = HResultFromWin32(12029);
constexpr HRESULT kHrTimeout = HResultFromWin32(12002);
constexpr HRESULT kHrConnectionLost = HResultFromWin32(12030);
constexpr HRESULT kHrTruncated = HResultFromWin32(38);   // ERROR_HANDLE_EOF: body shorter than announced
constexpr HRESULT kHrTooLarge = HResultFromWin32(223);   // ERROR_FILE_TOO_LARGE: over the body cap
constexpr HRESULT kHrSecureFailure = HResultFromWin32(12175);
constexpr HRESULT kHrWriteFault = HResultFromWin32(29);  // the download file could not be made or written
constexpr HRESULT kHrInternal = HResultFromWin32(12004);

// The result code of a transfer's error kind (0 for None).
HRESULT HResultFromHttpError(plat::HttpError error);

// What the game's HTTP callback receives.
constexpr int kHttpDownloaded = 7;
constexpr int kHttpData = 8;
constexpr int kHttpFailed = 9;
using GameHttpProcFn = int (*)(int code, const char* name, const void* arg);
// The HRESULT carried by the arg of a kHttpFailed result.
inline HRESULT HttpResultOf(const void* arg) { return HRESULT(reinterpret_cast<intptr_t>(arg)); }

// The game's HTTP callback; null drops the results (they are logged).
void httpSetGameProc(GameHttpProcFn proc);

// A request the engine runs. The transfer state is filled by the module when
// the service completes it; only the main thread deletes a request.
class TWHTTPRequest {
public:
    virtual ~TWHTTPRequest();
    TWHTTPRequest(const TWHTTPRequest&) = delete;
    TWHTTPRequest& operator=(const TWHTTPRequest&) = delete;

    // Hands the result to the game's callback.
    virtual void OnResult(HRESULT hr) = 0;
    // Stops the transfer; once it returns no completion reaches this request.
    virtual void Close();

    gString m_name;  // the caller's name, handed back with the result

protected:
    explicit TWHTTPRequest(const char* name);
    // Calls the game's callback, if one is set.
    int CallGame(int code, const void* arg) const;

    plat::HttpRequestDesc m_desc;  // what Send starts; the body is dropped once started
    plat::HttpRequestId m_id = 0;  // 0 until sent, and again once closed
    plat::HttpResult m_result;     // valid once m_completed

private:
    friend struct HttpRequests;
    bool m_completed = false;  // guarded by the module's lock
};

// GET or POST with headers and a body; the response body goes to memory.
class TWHTTPDataRequest : public TWHTTPRequest {
public:
    // verb "POST" posts, anything else gets. headers: "Name: value" lines
    // separated by CR LF (may be null); size bytes of data are copied as the
    // body when size > 0 and data is not null.
    TWHTTPDataRequest(const char* name, const char* url, const char* verb, const char* headers, const void* data,
                      int size);
    void OnResult(HRESULT hr) override;
};

// A GET whose response body goes into a new file of the temporary folder.
class TWHTTPDownloadRequest : public TWHTTPRequest {
public:
    TWHTTPDownloadRequest(const char* name, const char* url);
    ~TWHTTPDownloadRequest() override;
    void OnResult(HRESULT hr) override;

private:
    bool m_delivered = false;  // the file was handed to the game
};

// Start a request; the result comes later through the game's callback, and
// always comes (a request that cannot even start fails with code 9).
void httpRequestGet(const char* name, const char* url, const char* headers, const void* data, int size);
void httpRequestPost(const char* name, const char* url, const char* headers, const void* data, int size);
void httpDownload(const char* name, const char* url);

// The window procedure's handling of kMsgHttpComplete: hands the result of
// the request in lParam to the game, then closes and deletes it. A message
// for a request that is gone (or not yet completed) is ignored.
void httpDeliver(uintptr_t wParam, intptr_t lParam);
// Deletes a live request without delivering it; others are left alone.
void httpRelease(TWHTTPRequest* request);
// Shutdown: closes every live request, then deletes them all and stops the
// HTTP service. Completions posted before and not yet handled are then
// ignored. A later request starts the service again.
void httpDone();

// Requests started and not yet delivered or released.
int httpLiveRequestCount();
