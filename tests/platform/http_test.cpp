// The HTTP service against a local server: bodies in memory and in files,
// every way a request can fail, and cancellation from any thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "platform/http/http.h"
#include "platform/http/random_id.h"
#include "tests/platform/http_test_util.h"
#include "tests/platform/local_http_server.h"
#include "tests/support/temp_folder.h"

using plat::HttpCompletion;
using plat::HttpError;
using plat::HttpMethod;
using plat::HttpRequestDesc;
using plat::HttpRequestId;
using testhttp::Connection;
using testhttp::Request;
using testhttp::Response;
using testhttp::ListFolder;
using testhttp::LooksLikeRandomId;
using testhttp::Pattern;
using testhttp::ReadFile;

namespace {

std::string Body(const plat::HttpResult& r) { return std::string(r.body.begin(), r.body.end()); }

class HttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1,localhost", 1);  // a proxy from the environment must not take loopback
        ASSERT_TRUE(m_temp.Made());
        m_folder = m_temp.Path();
        std::string error;
        m_service = plat::HttpService::Create(
            [this] {
                std::lock_guard<std::mutex> lock(m_wakeMutex);
                ++m_wakes;
                m_wakeCv.notify_all();
            },
            &error);
        ASSERT_TRUE(m_service) << error;
    }

    void TearDown() override {
        m_service.reset();
    }

    HttpRequestDesc Get(const std::string& target) {
        HttpRequestDesc d;
        d.url = m_server.Url(target);
        return d;
    }

    HttpRequestDesc Download(const std::string& target) {
        HttpRequestDesc d = Get(target);
        d.downloadFolder = m_folder;
        return d;
    }

    // Waits (with a generous deadline against hangs) for the completion of id.
    HttpCompletion WaitFor(HttpRequestId id) {
        for (auto it = m_others.begin(); it != m_others.end(); ++it) {
            if (it->id == id) {
                HttpCompletion c = std::move(*it);
                m_others.erase(it);
                return c;
            }
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            int seen;
            {
                std::lock_guard<std::mutex> lock(m_wakeMutex);
                seen = m_wakes;
            }
            HttpCompletion c;
            while (m_service->Poll(&c)) {
                if (c.id == id)
                    return c;
                m_others.push_back(std::move(c));
            }
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            if (!m_wakeCv.wait_until(lock, deadline, [&] { return m_wakes != seen; })) {
                ADD_FAILURE() << "no completion for request " << id;
                return {};
            }
        }
    }

    int Wakes() {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        return m_wakes;
    }

    void WaitForWakes(int count) {
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        EXPECT_TRUE(m_wakeCv.wait_for(lock, std::chrono::seconds(30), [&] { return m_wakes >= count; }));
    }

    HttpCompletion Run(const HttpRequestDesc& desc) { return WaitFor(m_service->Start(desc)); }

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    int m_wakes = 0;
    std::vector<HttpCompletion> m_others;  // completions taken while waiting for another
    testhttp::LocalHttpServer m_server;
    TempFolder m_temp{"http_test"};
    std::string m_folder;
    std::unique_ptr<plat::HttpService> m_service;
};

TEST_F(HttpServiceTest, GetDeliversStatusHeadersAndBodyInOrder) {
    const std::string big = Pattern(100000);  // many reads' worth
    m_server.Serve("/len", Response(200, big, "X-Answer: 42\r\n"));
    m_server.Route("/chunked", [&](const Request&, Connection& c) {
        std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        for (size_t at = 0; at < big.size(); at += 7000) {
            std::string part = big.substr(at, 7000);
            char size[16];
            snprintf(size, sizeof size, "%zx\r\n", part.size());
            text += size + part + "\r\n";
        }
        c.Send(text + "0\r\n\r\n");
    });
    m_server.Route("/close", [&](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        for (size_t at = 0; at < big.size(); at += 9000)
            c.Send(big.substr(at, 9000));
    });
    m_server.Serve("/empty", Response(200, ""));
    struct Case {
        const char* target;
        std::string body;
    } cases[] = {{"/len?q=1&r=%20x", big}, {"/chunked", big}, {"/close", big}, {"/empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        HttpCompletion done = Run(Get(c.target));
        ASSERT_EQ(done.result.error, HttpError::None) << done.result.detail;
        EXPECT_EQ(done.result.status, 200);
        EXPECT_TRUE(Body(done.result) == c.body);
        EXPECT_TRUE(done.result.filePath.empty());
    }
    HttpCompletion first = Run(Get("/len"));
    ASSERT_NE(first.result.FindHeader("x-answer"), nullptr);
    EXPECT_EQ(*first.result.FindHeader("x-answer"), "42");
    std::vector<Request> seen = m_server.Requests();
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/len?q=1&r=%20x");  // path and query as given
    EXPECT_EQ(m_service->PendingCount(), 0u);
}

TEST_F(HttpServiceTest, SendsCallerHeadersAndBodyWithEitherMethod) {
    m_server.Route("/echo", [](const Request& r, Connection& c) { c.Send(Response(200, r.body)); });
    std::string binary("a\0b\r\nc", 6);
    struct Case {
        HttpMethod method;
        std::string body;
        const char* verb;
    } cases[] = {{HttpMethod::Post, binary, "POST"},
                 {HttpMethod::Post, Pattern(200000), "POST"},  // large enough for curl to want "Expect"
                 {HttpMethod::Post, "", "POST"},
                 {HttpMethod::Get, "query body", "GET"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb + std::to_string(c.body.size()));
        size_t before = m_server.Requests().size();
        HttpRequestDesc d = Get("/echo");
        d.method = c.method;
        d.body.assign(c.body.begin(), c.body.end());
        d.headers = "X-One: 1\r\nX-Two:  two words \r\n\r\n";
        d.userAgent = "TestAgent";
        HttpCompletion done = Run(d);
        ASSERT_EQ(done.result.error, HttpError::None) << done.result.detail;
        EXPECT_TRUE(Body(done.result) == c.body);
        std::vector<Request> seen = m_server.Requests();
        ASSERT_EQ(seen.size(), before + 1);
        const Request& r = seen.back();
        EXPECT_EQ(r.method, c.verb);
        EXPECT_TRUE(r.body == c.body);
        ASSERT_NE(r.Header("Content-Length"), nullptr);
        EXPECT_EQ(*r.Header("Content-Length"), std::to_string(c.body.size()));
        ASSERT_NE(r.Header("X-One"), nullptr);
        EXPECT_EQ(*r.Header("X-One"), "1");
        ASSERT_NE(r.Header("X-Two"), nullptr);
        EXPECT_EQ(*r.Header("X-Two"), "two words");
        EXPECT_EQ(r.Header("Expect"), nullptr);
        EXPECT_EQ(r.Header("Content-Type"), nullptr);  // only what the caller sends
        ASSERT_NE(r.Header("User-Agent"), nullptr);
        EXPECT_EQ(*r.Header("User-Agent"), "TestAgent");
    }
    HttpRequestDesc typed = Get("/echo");
    typed.method = HttpMethod::Post;
    typed.body = {'{', '}'};
    typed.headers = "Content-Type: application/json";
    ASSERT_TRUE(Run(typed).result.Ok());
    ASSERT_NE(m_server.Requests().back().Header("Content-Type"), nullptr);
    EXPECT_EQ(*m_server.Requests().back().Header("Content-Type"), "application/json");
}

TEST_F(HttpServiceTest, DownloadWritesANewFileNamedByARandomId) {
    const std::string big = Pattern(300000);
    m_server.Serve("/file", Response(200, big));
    HttpCompletion a = Run(Download("/file"));
    HttpRequestDesc slash = Download("/file");
    slash.downloadFolder += "/";
    HttpCompletion b = Run(slash);
    for (const HttpCompletion* done : {&a, &b}) {
        ASSERT_EQ(done->result.error, HttpError::None) << done->result.detail;
        EXPECT_TRUE(done->result.body.empty());
        const std::string& path = done->result.filePath;
        ASSERT_EQ(path.rfind(m_folder + "/", 0), 0u) << path;
        std::string name = path.substr(m_folder.size() + 1);
        EXPECT_TRUE(LooksLikeRandomId(name)) << name;
        EXPECT_TRUE(ReadFile(path) == big);
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_NE(a.result.filePath, b.result.filePath);
    EXPECT_EQ(ListFolder(m_folder).size(), 2u);
}

// Every way a request can go wrong ends as a failure, in memory and as a
// download, and a failed download leaves no file.
TEST_F(HttpServiceTest, FailuresAreReportedAndLeaveNoFile) {
    m_server.Serve("/missing", Response(404, "no such page"));
    m_server.Serve("/auth", Response(401, "who?", "WWW-Authenticate: Basic realm=\"x\"\r\n"));
    m_server.Serve("/proxyauth", Response(407, "who?", "Proxy-Authenticate: Basic realm=\"x\"\r\n"));
    m_server.Serve("/nocontent", Response(204, ""));
    m_server.Route("/drop", [](const Request&, Connection&) {});
    m_server.Route("/short", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + Pattern(1000));
    });
    m_server.Route("/shortchunk", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n1000\r\n" + Pattern(100));
    });
    m_server.Route("/slow", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
        c.Stall();
    });
    m_server.Route("/silent", [](const Request&, Connection& c) { c.Stall(); });
    m_server.Route("/huge", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\n" + Pattern(1000));
        c.Stall();
    });
    m_server.Route("/overcap", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        for (int i = 0; i < 20 && c.Send(Pattern(1000)); ++i) {
        }
    });
    m_server.Route("/announced", [](const Request&, Connection& c) { c.Send(Response(200, Pattern(5000))); });
    m_server.Route("/toftp", [](const Request&, Connection& c) {
        c.Send(Response(302, "", "Location: ftp://127.0.0.1/x\r\n"));
    });
    m_server.Route("/tofile", [](const Request&, Connection& c) {
        c.Send(Response(302, "", "Location: file:///etc/hostname\r\n"));
    });

    // A port that was listening a moment ago and is now closed.
    std::string closedUrl;
    {
        testhttp::LocalHttpServer gone;
        closedUrl = gone.Url("/x");
    }
    std::string https = "https://127.0.0.1:" + std::to_string(m_server.Port()) + "/missing";

    struct Case {
        std::string url;
        HttpError error;
        int status;
        uint64_t cap;
    } cases[] = {
        {m_server.Url("/missing"), HttpError::HttpStatus, 404, 0},
        {m_server.Url("/auth"), HttpError::AuthRequired, 401, 0},
        {m_server.Url("/proxyauth"), HttpError::AuthRequired, 407, 0},
        {m_server.Url("/nocontent"), HttpError::HttpStatus, 204, 0},
        {m_server.Url("/drop"), HttpError::ConnectionLost, 0, 0},
        {m_server.Url("/short"), HttpError::Truncated, 200, 0},
        {m_server.Url("/shortchunk"), HttpError::Truncated, 200, 0},
        {m_server.Url("/slow"), HttpError::Timeout, 200, 0},
        {m_server.Url("/silent"), HttpError::Timeout, 0, 0},
        {m_server.Url("/huge"), HttpError::TooLarge, 200, 0},
        {m_server.Url("/overcap"), HttpError::TooLarge, 200, 10000},
        {m_server.Url("/announced"), HttpError::TooLarge, 200, 4999},
        {m_server.Url("/toftp"), HttpError::BadUrl, 302, 0},
        {m_server.Url("/tofile"), HttpError::BadUrl, 302, 0},
        {closedUrl, HttpError::CannotConnect, 0, 0},
        {https, HttpError::Tls, 0, 0},  // never falls back to plain http
        {"ftp://127.0.0.1/x", HttpError::BadUrl, 0, 0},
        {"file:///etc/passwd", HttpError::BadUrl, 0, 0},
        {"not a url", HttpError::BadUrl, 0, 0},
        {"", HttpError::BadUrl, 0, 0},
        {"http://", HttpError::BadUrl, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool download : {false, true}) {
            SCOPED_TRACE(c.url + (download ? " as a download" : " into memory"));
            HttpRequestDesc d;
            d.url = c.url;
            // Short for the servers that stall, roomy for the rest.
            d.totalTimeoutMs = c.error == HttpError::Timeout ? 300 : 20000;
            if (c.cap)
                d.maxBodyBytes = c.cap;
            if (download)
                d.downloadFolder = m_folder;
            HttpCompletion done = Run(d);
            EXPECT_EQ(plat::HttpErrorName(done.result.error), std::string(plat::HttpErrorName(c.error)))
                << done.result.detail;
            EXPECT_EQ(done.result.status, c.status);
            EXPECT_FALSE(done.result.detail.empty());
            EXPECT_TRUE(done.result.body.empty());
            EXPECT_TRUE(done.result.filePath.empty());
            EXPECT_TRUE(ListFolder(m_folder).empty());
        }
    }
}

// Without a total time-out a server that stops sending is still given up.
TEST_F(HttpServiceTest, IdleServerTimesOut) {
    m_server.Route("/stuck", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
        c.Stall();
    });
    HttpRequestDesc d = Download("/stuck");
    d.idleTimeoutSeconds = 1;
    HttpCompletion done = Run(d);
    EXPECT_EQ(done.result.error, HttpError::Timeout) << done.result.detail;
    EXPECT_TRUE(ListFolder(m_folder).empty());
}

TEST_F(HttpServiceTest, FollowsRedirectsAndSendsNoCredentials) {
    m_server.Serve("/final", Response(200, "arrived", "X-Where: final\r\n"));
    m_server.Serve("/moved", Response(302, "redirect body", "Location: /final\r\nX-Where: moved\r\n"));
    m_server.Serve("/auth", Response(401, "", "WWW-Authenticate: Basic realm=\"x\"\r\n"));
    HttpCompletion moved = Run(Get("/moved"));
    ASSERT_EQ(moved.result.error, HttpError::None) << moved.result.detail;
    EXPECT_EQ(Body(moved.result), "arrived");
    ASSERT_NE(moved.result.FindHeader("X-Where"), nullptr);
    EXPECT_EQ(*moved.result.FindHeader("X-Where"), "final");  // the headers of the last answer only
    EXPECT_EQ(moved.result.headers.size(), 3u);

    // A user name and password in the URL are dropped; a 401 is not answered.
    HttpRequestDesc d;
    d.url = "http://user:secret@127.0.0.1:" + std::to_string(m_server.Port()) + "/auth";
    EXPECT_EQ(Run(d).result.error, HttpError::AuthRequired);
    std::vector<Request> seen = m_server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    for (const Request& r : seen)
        EXPECT_EQ(r.Header("Authorization"), nullptr);
}

TEST_F(HttpServiceTest, FileWriteFailureFailsTheDownload) {
    m_server.Serve("/file", Response(200, Pattern(200000)));
    HttpCompletion done;
    {
        testhttp::FileSizeLimit full(50000);
        done = Run(Download("/file"));
    }
    EXPECT_EQ(done.result.error, HttpError::FileError) << done.result.detail;
    EXPECT_TRUE(done.result.filePath.empty());
    EXPECT_TRUE(ListFolder(m_folder).empty());

    HttpRequestDesc nowhere = Download("/file");
    nowhere.downloadFolder = m_folder + "/missing";
    done = Run(nowhere);
    EXPECT_EQ(done.result.error, HttpError::FileError);
    EXPECT_NE(done.result.detail.find("missing"), std::string::npos) << done.result.detail;
}

TEST_F(HttpServiceTest, CancelStopsTheRequestAndItsFile) {
    m_server.Route("/slow", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Pattern(5000));
        c.Stall();
    });
    m_server.Serve("/fast", Response(200, "fast"));
    m_server.Serve("/done", Response(200, "done"));

    HttpRequestId slow = m_service->Start(Download("/slow"));
    // Wait until its file is there and bytes are flowing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(m_service->PendingCount(), 1u);
    EXPECT_TRUE(m_service->Cancel(slow));
    EXPECT_TRUE(ListFolder(m_folder).empty());  // removed before Cancel returned
    EXPECT_EQ(m_service->PendingCount(), 0u);
    EXPECT_FALSE(m_service->Cancel(slow));

    // A finished completion not yet taken is withdrawn, with its file.
    int wakes = Wakes();
    HttpRequestId done = m_service->Start(Download("/done"));
    WaitForWakes(wakes + 1);
    EXPECT_EQ(ListFolder(m_folder).size(), 1u);
    EXPECT_TRUE(m_service->Cancel(done));
    EXPECT_TRUE(ListFolder(m_folder).empty());
    HttpCompletion c;
    EXPECT_FALSE(m_service->Poll(&c));
    EXPECT_EQ(Body(Run(Get("/fast")).result), "fast");
    EXPECT_TRUE(m_others.empty());
    EXPECT_FALSE(m_service->Cancel(12345));
}

// Cancels from another thread race with completions; a cancelled request
// never shows up, every other one shows up once.
TEST_F(HttpServiceTest, CancelFromAnotherThreadRacesSafelyWithCompletion) {
    m_server.Serve("/f", Response(200, Pattern(20000)));
    std::vector<HttpRequestId> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(m_service->Start(Download("/f?n=" + std::to_string(i))));
    std::atomic<int> refused{0};
    std::thread canceller([&] {
        for (size_t i = 0; i < ids.size(); i += 2)
            if (!m_service->Cancel(ids[i]))
                ++refused;
    });
    canceller.join();
    EXPECT_EQ(refused.load(), 0);  // nothing was taken yet, so each one was still there
    for (size_t i = 1; i < ids.size(); i += 2) {
        HttpCompletion done = WaitFor(ids[i]);
        EXPECT_EQ(done.result.error, HttpError::None) << done.result.detail;
    }
    HttpCompletion c;
    while (m_service->Poll(&c))
        m_others.push_back(std::move(c));
    EXPECT_TRUE(m_others.empty());
    EXPECT_EQ(ListFolder(m_folder).size(), ids.size() / 2);
    EXPECT_EQ(m_service->PendingCount(), 0u);
}

TEST_F(HttpServiceTest, WakeCallbackMayCancelAndShutdownRemovesFiles) {
    m_server.Route("/slow", [](const Request&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Pattern(5000));
        c.Stall();
    });
    m_server.Serve("/fast", Response(200, "fast"));
    std::string error;
    std::atomic<HttpRequestId> victim{0};
    std::unique_ptr<plat::HttpService> service;
    std::atomic<bool> cancelled{false};
    std::mutex m;
    std::condition_variable cv;
    service = plat::HttpService::Create(
        [&] {
            if (HttpRequestId v = victim.exchange(0))
                cancelled = service->Cancel(v);  // on the service thread: must not wait for itself
            std::lock_guard<std::mutex> lock(m);
            cv.notify_all();
        },
        &error);
    ASSERT_TRUE(service) << error;
    HttpRequestId slow = service->Start(Download("/slow"));
    victim = slow;
    HttpRequestId fast = service->Start(Get("/fast"));
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return cancelled.load(); }));
    }
    HttpCompletion c;
    ASSERT_TRUE(service->Poll(&c));
    EXPECT_EQ(c.id, fast);
    EXPECT_FALSE(service->Poll(&c));

    // Downloads still running, and one finished but never taken, vanish with the service.
    HttpRequestId slow2 = service->Start(Download("/slow"));
    (void)slow2;
    m_server.Serve("/file", Response(200, "file"));
    service->Start(Download("/file"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ListFolder(m_folder).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    service.reset();
    EXPECT_TRUE(ListFolder(m_folder).empty());
}

TEST(RandomId, IsAVersion4IdInLowerCaseText) {
    plat::RandomId a, b;
    ASSERT_TRUE(plat::NewRandomId(&a));
    ASSERT_TRUE(plat::NewRandomId(&b));
    EXPECT_NE(a, b);
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] >> 6, 2);
    plat::RandomId fixed = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x4D, 0xEF, 0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xFF};
    EXPECT_EQ(plat::FormatRandomId(fixed), "01234567-89ab-4def-8011-2233445566ff");
}

}  // namespace
