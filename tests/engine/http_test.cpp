// The engine's HTTP requests against a local server, with the main-thread
// side driven the way the window procedure drives it: completions are taken
// from a hidden window's message queue and handed to httpDeliver.

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/folders.h"
#include "engine/core/mem.h"
#include "engine/net/http.h"
#include "platform/window/window.h"
#include "tests/support/hidden_window.h"
#include "tests/engine/user_fixture.h"
#include "tests/platform/http_test_util.h"
#include "tests/platform/local_http_server.h"

using testhttp::Connection;
using testhttp::Request;
using testhttp::Response;
using testhttp::ListFolder;
using testhttp::LooksLikeRandomId;
using testhttp::Pattern;
using testhttp::ReadFile;

namespace {

// What the game's callback saw of one result.
struct GameResult {
    int code = 0;
    std::string name;
    // Filled in for codes other than 7 and 8; it stays 0 when the request succeeded.
    HRESULT hr = 0;
    std::string body;         // code 8
    std::string path;         // code 7
    std::string fileContent;  // code 7, read during the callback
};

// Results in the order of delivery. There is no lock, so the callback has to run on the test's own
// thread, which it does as long as it is reached through httpDeliver.
std::vector<GameResult> g_results;
// Run inside the callback, after the result is recorded.
void (*g_onResult)(const GameResult&) = nullptr;

// The type behind arg depends on code: a CMemBuffer for a body in memory, a C string with the
// file's path for a download, and otherwise something HttpResultOf turns into a result code.
// Everything is copied into the record, so no test relies on arg after the callback has returned.
int RecordResult(int code, const char* name, const void* arg) {
    GameResult r;
    r.code = code;
    r.name = name;
    if (code == kHttpData) {
        const CMemBuffer* body = static_cast<const CMemBuffer*>(arg);
        // The size is passed along because a body may contain zero bytes, at which a plain C
        // string copy would stop.
        r.body.assign(static_cast<const char*>(body->m_data), size_t(body->m_size));
    } else if (code == kHttpDownloaded) {
        r.path = static_cast<const char*>(arg);
        // Reading the file here, and not later in the test, shows that it is already complete when
        // the game hears of it.
        r.fileContent = ReadFile(r.path);
    } else {
        r.hr = HttpResultOf(arg);
    }
    g_results.push_back(r);
    // The hook gets a reference into the vector. A hook that causes another result to be recorded
    // before it returns must not use that reference afterwards, since push_back may move the
    // elements.
    if (g_onResult) g_onResult(g_results.back());
    return 0;
}

// Joins the three parties of a request: the local server that answers it, the hidden window whose
// queue receives its completion, and RecordResult in the role of the game. Tests start requests
// and then pump completions themselves, so nothing is delivered at a moment they did not choose.
class HttpRequestsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        setenv("no_proxy", "127.0.0.1,localhost", 1);  // a proxy from the environment must not take loopback
        std::string error;
        m_window = OpenHiddenWindow({}, &error);
        ASSERT_TRUE(m_window) << error;
        // Empties the queue of whatever opening the window left there, so that the test begins
        // with nothing pending.
        plat::Message m;
        while (m_window->PeekMessage(&m)) {
        }
        // The results and the hook are globals and outlive a single test, so they are reset before
        // the callback is registered.
        g_results.clear();
        g_onResult = nullptr;
        httpSetGameProc(&RecordResult);
    }
    void TearDown() override {
        // Requests are ended first, while the callback, the window and the server are still there
        // for any that are under way.
        httpDone();
        httpSetGameProc(nullptr);
        g_onResult = nullptr;
        m_window.reset();
        UserTest::TearDown();
    }

    // Asks for the folder on each call, because a test may restart the engine and get another
    // answer. The text is empty when there is no usable folder.
    std::string Temp() const { return sysGetTempFolder()->c_str(); }

    // Takes the next posted completion without delivering it (with a
    // generous deadline against hangs).
    bool NextCompletion(plat::Message* out) {
        // Messages of other kinds are taken off the queue and dropped. A steady clock keeps the
        // deadline right even if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            while (m_window->PeekMessage(out))
                if (out->id == plat::kMsgHttpComplete) return true;
            m_window->WaitMessage(100);
        }
        return false;
    }

    // Delivers completions until the game has seen count results.
    void DeliverUntil(size_t count) {
        plat::Message m;
        // count is the total in g_results, not the number still to come: with one result recorded,
        // DeliverUntil(2) waits for one more and DeliverUntil(1) returns at once. Completions that
        // yield no result do not count. A timeout is recorded as a failure, but the test carries
        // on.
        while (g_results.size() < count) {
            if (!NextCompletion(&m)) {
                ADD_FAILURE() << "only " << g_results.size() << " of " << count << " results";
                return;
            }
            httpDeliver(m.wParam, m.lParam);
        }
    }

    // The result of the request of that name; the last one seen.
    GameResult Find(const std::string& name) const {
        for (auto it = g_results.rbegin(); it != g_results.rend(); ++it)
            if (it->name == name) return *it;
        ADD_FAILURE() << "no result for " << name;
        // The default record has code 0, which is none of the codes 7, 8 and 9, so the caller's
        // check of the code fails too.
        return {};
    }

    // Waits until the server has seen count requests.
    void WaitForServer(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_server.Requests().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // ASSERT in a helper only leaves the helper; the calling test continues after a failure
        // here.
        ASSERT_GE(m_server.Requests().size(), count);
    }

    // As a member, the server is destroyed only after TearDown has run, so httpDone can still end
    // requests that are connected to it.
    testhttp::LocalHttpServer m_server;
    std::unique_ptr<plat::Window> m_window;
};

TEST_F(HttpRequestsTest, DataRequestsHandTheBodyToTheGameUnderTheCallersName) {
    const std::string big = Pattern(100000);  // many reads' worth
    m_server.Serve("/len", Response(200, big));
    m_server.Route("/chunked", [&](const Request&, Connection& c) {
        std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // 100000 bytes make 14 chunks of 7000 and one of 2000, whose sizes are written in
        // hexadecimal as 1b58 and 7d0. The chunk of size 0 sent at the end marks the body as
        // complete.
        for (size_t at = 0; at < big.size(); at += 7000) {
            const std::string part = big.substr(at, 7000);
            char size[16];
            snprintf(size, sizeof size, "%zx\r\n", part.size());
            text += size + part + "\r\n";
        }
        c.Send(text + "0\r\n\r\n");
    });
    m_server.Serve("/empty", Response(200, ""));
    m_server.Route("/echo", [](const Request& r, Connection& c) { c.Send(Response(200, r.method + ":" + r.body)); });

    // The explicit length of 6 keeps the zero byte; without it the string would end after "a".
    const std::string binary("a\0b\r\nc", 6);
    httpRequestGet("len", m_server.Url("/len?q=1&r=%20x").c_str(), nullptr, nullptr, 0);
    // The extra headers are an empty string here and null in the request above; both must mean
    // that there are none.
    httpRequestGet("chunked", m_server.Url("/chunked").c_str(), "", nullptr, 0);
    httpRequestGet("empty", m_server.Url("/empty").c_str(), nullptr, nullptr, 0);
    httpRequestPost("post", m_server.Url("/echo?p").c_str(), "X-One: 1\r\nContent-Type: text/plain\r\n",
                    binary.data(), int(binary.size()));
    httpRequestPost("post-empty", m_server.Url("/echo?e").c_str(), nullptr, nullptr, 0);
    httpRequestGet("get-body", m_server.Url("/echo?g").c_str(), nullptr, "query", 5);
    // This does not depend on how fast the server answers, because a finished request stays live
    // until its completion is delivered.
    EXPECT_EQ(httpLiveRequestCount(), 6);
    DeliverUntil(6);
    EXPECT_EQ(httpLiveRequestCount(), 0);

    struct Case {
        const char* name;
        std::string body;
    } cases[] = {{"len", big},         {"chunked", big},           {"empty", ""},
                 {"post", "POST:" + binary}, {"post-empty", "POST:"}, {"get-body", "GET:query"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameResult r = Find(c.name);
        EXPECT_EQ(r.code, kHttpData);
        // Compared inside EXPECT_TRUE so that a mismatch prints the size, not 100000 bytes of
        // text.
        EXPECT_TRUE(r.body == c.body) << r.body.size() << " bytes";
    }

    std::map<std::string, Request> seen;
    // The requests may reach the server in any order, so they are looked up by target. The queries
    // ?p, ?e and ?g keep the three requests to /echo apart.
    for (const Request& r : m_server.Requests()) seen[r.target] = r;
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen["/len?q=1&r=%20x"].method, "GET");  // path and query as given
    for (const auto& [target, r] : seen) {
        SCOPED_TRACE(target);
        ASSERT_NE(r.Header("User-Agent"), nullptr);
        EXPECT_EQ(*r.Header("User-Agent"), "TWEngine");
    }
    const Request& post = seen["/echo?p"];
    EXPECT_EQ(post.method, "POST");
    EXPECT_TRUE(post.body == binary);
    ASSERT_NE(post.Header("Content-Length"), nullptr);
    EXPECT_EQ(*post.Header("Content-Length"), "6");
    ASSERT_NE(post.Header("X-One"), nullptr);
    EXPECT_EQ(*post.Header("X-One"), "1");
    ASSERT_NE(post.Header("Content-Type"), nullptr);
    EXPECT_EQ(*post.Header("Content-Type"), "text/plain");
    EXPECT_EQ(seen["/len?q=1&r=%20x"].Header("Content-Length"), nullptr);  // a GET without a body has none
}

TEST_F(HttpRequestsTest, DownloadsGoToNewFilesOfTheTemporaryFolderAndStayThere) {
    const std::string big = Pattern(300000);
    m_server.Serve("/file", Response(200, big));
    ASSERT_FALSE(Temp().empty());
    httpDownload("a", m_server.Url("/file").c_str());
    // The same address twice: the two files must still get different names.
    httpDownload("b", m_server.Url("/file").c_str());
    DeliverUntil(2);
    const GameResult a = Find("a"), b = Find("b");
    for (const GameResult* r : {&a, &b}) {
        SCOPED_TRACE(r->name);
        ASSERT_EQ(r->code, kHttpDownloaded) << std::hex << r->hr;
        // rfind with position 0 can only match at the very start, so this tests that the path
        // begins with the temporary folder.
        ASSERT_EQ(r->path.rfind(Temp() + "/", 0), 0u) << r->path;
        EXPECT_TRUE(LooksLikeRandomId(r->path.substr(Temp().size() + 1))) << r->path;
        EXPECT_TRUE(r->fileContent == big);
        EXPECT_TRUE(ReadFile(r->path) == big);  // still there after delivery
    }
    EXPECT_NE(a.path, b.path);
    // Exactly the two delivered files, so no working file was left beside them.
    EXPECT_EQ(ListFolder(Temp()).size(), 2u);
    EXPECT_EQ(m_server.Requests().at(0).method, "GET");
}

// Every way a request can go wrong reaches the game as code 9 with its
// result code, in memory and as a download, and leaves no file behind.
TEST_F(HttpRequestsTest, FailuresReachTheGameWithTheirResultCodeAndLeaveNoFile) {
    m_server.Serve("/missing", Response(404, "no such page"));
    m_server.Serve("/auth", Response(401, "who?", "WWW-Authenticate: Basic realm=\"x\"\r\n"));
    // The handler returns without sending anything, so the connection ends before a status line
    // arrives.
    m_server.Route("/drop", [](const Request&, Connection&) {});
    m_server.Route("/short", [](const Request&, Connection& c) {
        // Announces 50000 bytes but sends 20000 and closes; the 30000 missing bytes must not pass
        // as a complete body.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 50000\r\nConnection: close\r\n\r\n" + Pattern(20000));
    });
    m_server.Route("/huge", [](const Request&, Connection& c) {
        // The request has to fail on the announced length alone: the server stalls after 1000
        // bytes, so a client that waited for the rest would not finish.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\n" + Pattern(1000));
        c.Stall();
    });
    std::string closedUrl;
    {
        // The server is gone at the end of this block, which leaves an address where nothing
        // listens any more.
        testhttp::LocalHttpServer gone;
        closedUrl = gone.Url("/x");
    }
    const std::string https = "https://127.0.0.1:" + std::to_string(m_server.Port()) + "/missing";
    struct Case {
        std::string url;
        HRESULT hr;
    } cases[] = {
        {m_server.Url("/missing"), HRESULT(0x80072F79)},  // a status other than 200, 206, 401, 407
        {m_server.Url("/auth"), HRESULT(0x80072EEF)},     // credentials asked for: none are sent
        {m_server.Url("/drop"), kHrConnectionLost},
        {m_server.Url("/short"), kHrTruncated},
        {m_server.Url("/huge"), kHrTooLarge},
        {closedUrl, kHrCannotConnect},
        {https, kHrSecureFailure},  // a plain server does not pass as https
        {"ftp://127.0.0.1/x", kHrInvalidUrl},
        {"not a url", kHrInvalidUrl},
        {"", kHrInvalidUrl},
    };
    for (const Case& c : cases) {
        for (bool download : {false, true}) {
            SCOPED_TRACE(c.url + (download ? " as a download" : " into memory"));
            // Needed because DeliverUntil counts all recorded results; with the previous one still
            // there it would return at once and the old result would be checked again.
            g_results.clear();
            if (download)
                httpDownload("req", c.url.c_str());
            else
                httpRequestGet("req", c.url.c_str(), nullptr, nullptr, 0);
            DeliverUntil(1);
            ASSERT_EQ(g_results.size(), 1u);
            EXPECT_EQ(g_results[0].code, kHttpFailed);
            EXPECT_EQ(g_results[0].name, "req");
            EXPECT_EQ(g_results[0].hr, c.hr) << std::hex << g_results[0].hr;
            // HRESULT is a signed 32-bit number whose top bit marks failure, so codes such as
            // 0x80072F79 are negative.
            EXPECT_LT(g_results[0].hr, 0);
            EXPECT_TRUE(ListFolder(Temp()).empty());
        }
    }
}

TEST_F(HttpRequestsTest, DownloadThatCannotBeWrittenFailsAndLeavesNoFile) {
    m_server.Serve("/file", Response(200, Pattern(200000)));
    {
        // The limit lies below the 200000 bytes of the body, so writing fails partway through. It
        // stays in force until the result has been delivered and is lifted before the checks.
        testhttp::FileSizeLimit full(50000);
        httpDownload("full", m_server.Url("/file").c_str());
        DeliverUntil(1);
    }
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].code, kHttpFailed);
    EXPECT_EQ(g_results[0].hr, kHrWriteFault) << std::hex << g_results[0].hr;
    EXPECT_TRUE(ListFolder(Temp()).empty());
}

TEST_F(HttpRequestsTest, DownloadWithoutAPrivateTemporaryFolderFails) {
    // Links in place of both candidate folders: neither may be used.
    for (const char* at : {"home/runtime/TWEngineTemp", "home/cache/TWEngineTemp"}) {
        // The folder has to go before a link can take its name. The result of rmdir is not
        // checked, because symlink fails if anything is still there.
        rmdir(dir.Path(at).c_str());
        // The link leads to an existing folder, so it is turned down for being a link and not for
        // a missing target.
        ASSERT_EQ(symlink(dir.Path().c_str(), dir.Path(at).c_str()), 0);
    }
    Restart();
    ASSERT_TRUE(Temp().empty());
    m_server.Serve("/file", Response(200, "data"));
    httpDownload("nowhere", m_server.Url("/file").c_str());
    DeliverUntil(1);
    EXPECT_EQ(Find("nowhere").code, kHttpFailed);
    EXPECT_EQ(Find("nowhere").hr, kHrWriteFault);
    EXPECT_TRUE(m_server.Requests().empty());  // nothing was fetched into memory instead
}

// A server that takes its time is waited for, and its whole body arrives.
TEST_F(HttpRequestsTest, SlowServerIsWaitedFor) {
    const std::string body = Pattern(40000);
    std::mutex m;
    std::condition_variable cv;
    bool halfSent = false, goOn = false;
    m_server.Route("/slow", [&](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 40000\r\nConnection: close\r\n\r\n" + body.substr(0, 20000));
        // Both requests run this handler, perhaps at the same time. The first to get here sets
        // halfSent, and a handler that arrives after goOn is set passes straight through, since
        // the predicate is checked before waiting.
        std::unique_lock<std::mutex> lock(m);
        halfSent = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return goOn; });
        // Released before sending, so that the other handler is not held up by this one's
        // transfer.
        lock.unlock();
        c.Send(body.substr(20000));
    });
    httpRequestGet("slow", m_server.Url("/slow").c_str(), nullptr, nullptr, 0);
    httpDownload("slow-file", m_server.Url("/slow").c_str());
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return halfSent; }));
    }
    // halfSent only proves that one request has arrived; this waits for the other as well.
    WaitForServer(2);
    // The server is holding back the second half of the body, so a completion found in the queue
    // now would be premature.
    plat::Message msg;
    while (m_window->PeekMessage(&msg)) EXPECT_NE(msg.id, plat::kMsgHttpComplete);
    EXPECT_TRUE(g_results.empty());
    {
        std::lock_guard<std::mutex> lock(m);
        goOn = true;
        // Both handlers may be waiting, so waking just one would not be enough.
        cv.notify_all();
    }
    DeliverUntil(2);
    EXPECT_EQ(Find("slow").code, kHttpData);
    EXPECT_TRUE(Find("slow").body == body);
    EXPECT_EQ(Find("slow-file").code, kHttpDownloaded);
    EXPECT_TRUE(Find("slow-file").fileContent == body);
}

// httpDone with requests under way and completions posted but not handled:
// nothing reaches the game or a deleted request afterwards, and no file stays.
TEST_F(HttpRequestsTest, DoneStopsRunningRequestsAndStaleCompletionsAreIgnored) {
    m_server.Route("/stall", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Pattern(5000));
        c.Stall();
    });
    m_server.Serve("/fast", Response(200, "fast"));
    httpDownload("stalled-file", m_server.Url("/stall").c_str());
    httpRequestGet("stalled", m_server.Url("/stall").c_str(), nullptr, nullptr, 0);
    httpDownload("finished-file", m_server.Url("/fast").c_str());
    httpRequestGet("finished", m_server.Url("/fast").c_str(), nullptr, nullptr, 0);
    // Even an address that is refused outright is reported through the queue and not from inside
    // this call, so it adds a third completion to those of the two fast requests.
    httpRequestGet("refused", "not a url", nullptr, nullptr, 0);
    // Take the three completions that will come, without delivering them.
    std::vector<plat::Message> posted(3);
    for (plat::Message& m : posted) ASSERT_TRUE(NextCompletion(&m));
    // Four and not five, because the refused request never gets to the server. After this both
    // stalled requests are known to be under way.
    WaitForServer(4);
    // The three finished requests still count, as their completions were taken from the queue but
    // not delivered.
    EXPECT_EQ(httpLiveRequestCount(), 5);
    EXPECT_EQ(ListFolder(Temp()).size(), 2u);  // the stalled download's file, and the finished one

    httpDone();
    EXPECT_EQ(httpLiveRequestCount(), 0);
    EXPECT_TRUE(ListFolder(Temp()).empty());  // no partial file, and no file that the game never got
    // These messages refer to requests that httpDone has already ended, so httpDeliver must
    // recognise them as stale without touching the request.
    for (const plat::Message& m : posted) httpDeliver(m.wParam, m.lParam);
    httpDeliver(0, 0);
    plat::Message m;
    // Completions may also have been posted while httpDone was stopping the stalled requests; they
    // have to be ignored in the same way.
    while (m_window->PeekMessage(&m))
        if (m.id == plat::kMsgHttpComplete) httpDeliver(m.wParam, m.lParam);
    EXPECT_TRUE(g_results.empty());
    httpRelease(nullptr);

    // A new request after shutdown starts the service again.
    httpRequestGet("again", m_server.Url("/fast").c_str(), nullptr, nullptr, 0);
    DeliverUntil(1);
    EXPECT_EQ(Find("again").body, "fast");
}

// The game's callback may start requests, and may even end them all.
TEST_F(HttpRequestsTest, GameCallbackMayStartAndEndRequests) {
    m_server.Serve("/fast", Response(200, "fast"));
    m_server.Route("/stall", [](const Request&, Connection& c) { c.Stall(); });
    // g_onResult is a plain function pointer, so the lambda cannot capture anything; a static
    // gives it the address.
    static std::string s_url;
    s_url = m_server.Url("/fast");
    g_onResult = [](const GameResult& r) {
        if (r.name == "first") httpRequestGet("second", s_url.c_str(), nullptr, nullptr, 0);
        // Ends all requests while the delivery of "second" is still on the call stack, and with
        // "stalled" still running. httpDeliver therefore must not rely on its request after the
        // callback returns.
        if (r.name == "second") httpDone();
    };
    httpRequestGet("stalled", m_server.Url("/stall").c_str(), nullptr, nullptr, 0);
    httpRequestGet("first", s_url.c_str(), nullptr, nullptr, 0);
    DeliverUntil(2);
    EXPECT_EQ(Find("first").body, "fast");
    EXPECT_EQ(Find("second").body, "fast");
    // "stalled" was ended by httpDone in the callback: it is no longer live, and it adds no third
    // result.
    EXPECT_EQ(httpLiveRequestCount(), 0);
    EXPECT_EQ(g_results.size(), 2u);
}

}  // namespace
