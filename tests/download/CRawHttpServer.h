#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1, on a free port, that answers each GET with bytes the test sets
// up exactly, head and body: heads that a server library would never send (two Content-Length
// fields) and bodies in an encoding the test made itself. It serves one connection at a time on
// a thread of its own and ends each connection after its answer.
class CRawHttpServer {
  public:
    CRawHttpServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_socket, kBacklog) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this]() { Run(); });
    }
    ~CRawHttpServer() {
        ::shutdown(m_socket, SHUT_RDWR);  // ends the wait for the next connection
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_socket);
    }
    CRawHttpServer(const CRawHttpServer&) = delete;
    CRawHttpServer& operator=(const CRawHttpServer&) = delete;

    bool IsListening() const { return m_port > 0; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Answers a GET of `path` with `response` as it stands.
    void Answer(const std::string& path, std::string response) {
        const std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(response);
    }
    // A 200 answer with the header lines `headers` (each without its line end) and `body`.
    static std::string Ok(const std::vector<std::string>& headers, const std::string& body) {
        std::string response = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        for (const std::string& header : headers) {
            response += header + "\r\n";
        }
        return response + "\r\n" + body;
    }
    // The head of the last request, up to its blank line.
    std::string LastRequest() const {
        const std::lock_guard lock(m_mutex);
        return m_lastRequest;
    }

  private:
    static constexpr int kBacklog = 8;

    void Run() {
        for (;;) {
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                return;  // the server is shutting down
            }
            Serve(connection);
            ::close(connection);
        }
    }

    void Serve(int connection) {
        std::string request;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t pathStart = request.find(' ') + 1;
        const std::string path =
            request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        std::string response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        {
            const std::lock_guard lock(m_mutex);
            m_lastRequest = request.substr(0, headEnd);
            if (const auto answer = m_answers.find(path); answer != m_answers.end()) {
                response = answer->second;
            }
        }
        // A client that gives up (a failed transfer) ends the sending.
        for (size_t sent = 0; sent < response.size();) {
            const ssize_t n =
                ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    int m_socket = -1;
    int m_port = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_answers;
    std::string m_lastRequest;
};
