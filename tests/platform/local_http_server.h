/*
 * Takes one request per connection, records it and answers it with the handler of its path, then
 * closes the socket. The accept loop hands each socket to a worker thread, which parses through
 * Connection and runs the handler on that same thread. Routes and recorded requests are shared
 * between the workers and the test, under one mutex. A path should be routed before the client
 * asks for it, or the answer is a 404.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests.
// Each path gets a handler that writes whatever bytes it likes (broken
// answers included); every request is recorded. One thread accepts, one
// thread serves each connection; every wait also watches a stop pipe, so the
// destructor ends them all.

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testhttp {

// Headers keep the order and the duplicates they were sent with. The body has exactly
// Content-Length bytes, none if that header is absent.
struct Request {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name, compared ignoring ASCII case; null if none.
    const std::string* Header(const std::string& name) const {
        for (const auto& h : headers) {
            if (h.first.size() != name.size())
                continue;
            bool same = true;
            // The sizes are equal here, so one index fits both. The cast matters because tolower
            // is undefined for negative char values.
            for (size_t i = 0; i < name.size() && same; ++i)
                same = tolower((unsigned char)h.first[i]) == tolower((unsigned char)name[i]);
            if (same)
                return &h.second;
        }
        return nullptr;
    }
};

// Borrows both descriptors and closes neither; ServeConnection closes the socket after the handler
// returns, so a handler must not keep the reference.
class Connection {
public:
    Connection(int fd, int stopFd) : m_fd(fd), m_stopFd(stopFd) {}

    // Writes all of text; false once the peer is gone or the server stops.
    bool Send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            if (!WaitFor(POLLOUT))
                return false;
            // May take just a part of the text, hence the loop. MSG_NOSIGNAL turns a vanished peer
            // into an error instead of a SIGPIPE that would end the test process.
            ssize_t n = send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Blocks until the peer closes the connection or the server stops: a
    // server that has stopped answering.
    void Stall() {
        char scratch[512];
        // Arriving bytes are read and dropped so that the end of the stream can be seen. A silence
        // of kPollMs also ends the stall.
        while (WaitFor(POLLIN)) {
            ssize_t n = recv(m_fd, scratch, sizeof scratch, 0);
            if (n == 0 || (n < 0 && errno != EINTR))
                return;
        }
    }

    // Reads one request; false on a broken or oversized one.
    bool ReadRequest(Request* out) {
        std::string data;
        size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            // The size is tested before each read, so data may pass the limit by up to one buffer.
            if (data.size() > kMaxRequest || !ReadSome(&data))
                return false;
            if (data[0] < 'A' || data[0] > 'Z')
                return false;  // not HTTP (a TLS hello, say)
        }
        std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        size_t sp1 = requestLine.find(' ');
        size_t sp2 = requestLine.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos)
            return false;
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives "GET" and the six
        // characters from 4 on.
        out->method = requestLine.substr(0, sp1);
        out->target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        // head stops before the blank line, so its last line has no line break: a request without
        // headers starts at the end and skips the loop.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos)
                end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                // Spaces before the value are dropped, those after it stay. A line without a colon
                // is skipped.
                size_t v = line.find_first_not_of(' ', colon + 1);
                out->headers.emplace_back(line.substr(0, colon),
                                          v == std::string::npos ? "" : line.substr(v));
            }
            pos = end + 2;
        }
        size_t length = 0;
        if (const std::string* cl = out->Header("Content-Length"))
            length = std::stoul(*cl);
        if (length > kMaxRequest)
            return false;
        // The read that found the blank line may have brought some of the body along; the loop
        // fetches just the rest.
        out->body = data.substr(headerEnd + 4);
        while (out->body.size() < length)
            if (!ReadSome(&out->body))
                return false;
        // Cuts off bytes past the declared length, such as the start of a further request.
        out->body.resize(length);
        return true;
    }

private:
    static constexpr size_t kMaxRequest = 1 << 20;
    static constexpr int kPollMs = 20000;  // a test that hangs fails instead of waiting for ever

    // False on a timeout, an error or a stop, and a stop wins over a ready socket. A hang-up on
    // the socket counts as ready, so the following send or recv reports it. The time limit is for
    // one wait, not for the whole request.
    bool WaitFor(short events) {
        pollfd fds[2] = {{m_fd, events, 0}, {m_stopFd, POLLIN, 0}};
        for (;;) {
            int n = poll(fds, 2, kPollMs);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || fds[1].revents)
                return false;
            return true;
        }
    }

    bool ReadSome(std::string* data) {
        char buffer[4096];
        for (;;) {
            if (!WaitFor(POLLIN))
                return false;
            ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data->append(buffer, size_t(n));
            return true;
        }
    }

    int m_fd;
    int m_stopFd;
};

using Handler = std::function<void(const Request&, Connection&)>;

// A whole answer with Content-Length and Connection: close.
inline std::string Response(int status, const std::string& body, const std::string& extraHeaders = "") {
    // extraHeaders must end each of its lines with \r\n, as the blank line follows directly. The
    // body "not here" gives Content-Length: 8.
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Handlers run on worker threads, possibly several at once, so what they capture needs its own
// locking and must outlive the server.
class LocalHttpServer {
public:
    LocalHttpServer() {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        m_stopRead = pipeFds[0];
        m_stopWrite = pipeFds[1];
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free one; getsockname then writes the choice back into
        // addr.
        addr.sin_port = 0;
        socklen_t size = sizeof addr;
        if (m_listen < 0 || bind(m_listen, (sockaddr*)&addr, sizeof addr) != 0 || listen(m_listen, 64) != 0 ||
            getsockname(m_listen, (sockaddr*)&addr, &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        m_port = ntohs(addr.sin_port);
        // Started last, when the descriptors it polls and the members it uses are ready.
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        // One byte wakes every thread, because nobody reads it and the pipe stays readable.
        char one = 1;
        (void)!write(m_stopWrite, &one, 1);
        // After this join m_workers can no longer grow, so the loop may walk it. The descriptors
        // are closed after the workers end, since those still poll the stop pipe.
        m_acceptor.join();
        for (std::thread& t : m_workers)
            t.join();
        close(m_listen);
        close(m_stopRead);
        close(m_stopWrite);
    }

    int Port() const { return m_port; }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + target;
    }

    // Serves path (the target without its query) with handler. Unknown
    // paths get a 404.
    void Route(const std::string& path, Handler handler) {
        // Lets a test add or replace a route while the server runs; a handler already copied out
        // for a request is not affected.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(handler);
    }
    void Serve(const std::string& path, const std::string& response) {
        Route(path, [response](const Request&, Connection& c) { c.Send(response); });
    }

    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    static constexpr size_t kMaxConnections = 512;

    void AcceptLoop() {
        // Ended workers stay in the list until the destructor, so the limit counts connections
        // over the server's whole life, not those open at once.
        while (m_workers.size() < kMaxConnections) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stopRead, POLLIN, 0}};
            int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || fds[1].revents)
                return;
            int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_workers.emplace_back([this, fd] { ServeConnection(fd); });
        }
    }

    void ServeConnection(int fd) {
        Connection connection(fd, m_stopRead);
        Request request;
        if (connection.ReadRequest(&request)) {
            Handler handler;
            {
                // The request is recorded before its handler runs, so a client that has its answer
                // can rely on finding it in Requests(). The handler is copied and called outside
                // the lock, so one that stalls does not hold up other connections.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
                // "/file?x=1" is looked up as "/file"; without a query, find gives npos and substr
                // keeps the whole target.
                auto it = m_routes.find(request.target.substr(0, request.target.find('?')));
                if (it != m_routes.end())
                    handler = it->second;
            }
            if (handler)
                handler(request, connection);
            else
                connection.Send(Response(404, "not here"));
        }
        // Also reached after a broken request, which is closed without an answer.
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }

    int m_listen = -1;
    int m_stopRead = -1;
    int m_stopWrite = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;  // acceptor thread only, until it is joined
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_routes;
    std::vector<Request> m_requests;
};

}  // namespace testhttp
