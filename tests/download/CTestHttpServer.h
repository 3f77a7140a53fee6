#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1, on a free port, serving what a test sets up, on a thread of
// its own from construction to destruction. Stalled answers hold their connection until
// Release() or the end of the server. Bodies go out as given, except those of
// ServeCompressible, which the server compresses in an encoding that the request offers.
class CTestHttpServer {
  public:
    CTestHttpServer() {
        m_port = m_server.bind_to_any_port(kHost);
        m_thread = std::thread([this]() {
            m_server.listen_after_bind();
            m_listened = true;
        });
        // A stop before the listening has begun would not end it: the destructor would wait
        // for ever on a busy machine.
        while (!m_server.is_running() && !m_listened) {
            std::this_thread::sleep_for(kReleaseCheck);
        }
    }
    ~CTestHttpServer() {
        Release();
        m_server.stop();
        m_thread.join();
    }
    CTestHttpServer(const CTestHttpServer&) = delete;
    CTestHttpServer& operator=(const CTestHttpServer&) = delete;

    bool IsListening() const { return m_port > 0; }
    std::string Url(const std::string& path) const {
        return "http://" + std::string(kHost) + ":" + std::to_string(m_port) + path;
    }
    httplib::Server& Server() { return m_server; }

    // `body` with status `status`, with a Content-Length or, without one, in chunks.
    void Serve(const std::string& path, const std::string& body, bool announce = true,
               int status = 200) {
        ServeAs(path, body, announce, status, kUncompressedType);
    }

    // `body` with a Content-Length, compressed by the server in the best encoding that the
    // request offers (sent as it is when it offers none).
    void ServeCompressible(const std::string& path, const std::string& body) {
        ServeAs(path, body, true, 200, kCompressibleType);
    }

    // Announces `length` bytes, sends `start`, then sends nothing more until released, when
    // it breaks the connection off.
    void ServeStalled(const std::string& path, const std::string& start, size_t length) {
        m_server.Get(path, [this, start, length](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(length, "text/plain",
                                     [this, start](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0 && !start.empty()) {
                                             sink.write(start.data(), start.size());
                                             return true;
                                         }
                                         WaitForRelease();
                                         return false;
                                     });
        });
    }

    // Never answers until released; `asked`, when given, is called as each request comes in.
    void ServeSilence(const std::string& path, std::function<void()> asked = {}) {
        m_server.Get(path, [this, asked](const httplib::Request&, httplib::Response& res) {
            if (asked) {
                asked();
            }
            WaitForRelease();
            res.status = 503;
        });
    }

    // Announces `length` bytes and breaks off after `body`.
    void ServeShort(const std::string& path, const std::string& body, size_t length) {
        m_server.Get(path, [body, length](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(length, "text/plain",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write(body.data(), body.size());
                                             return true;
                                         }
                                         return false;
                                     });
        });
    }

    void Redirect(const std::string& path, const std::string& location) {
        m_server.Get(path, [location](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(location);
        });
    }

    void Release() { m_released = true; }

    // A port on 127.0.0.1 where nothing listens (it did a moment ago).
    static int UnusedPort() {
        httplib::Server probe;
        return probe.bind_to_any_port(kHost);
    }

  private:
    static constexpr const char* kHost = "127.0.0.1";
    // The server compresses bodies of text types only.
    static constexpr const char* kUncompressedType = "application/octet-stream";
    static constexpr const char* kCompressibleType = "text/plain";

    void ServeAs(const std::string& path, const std::string& body, bool announce, int status,
                 const char* type) {
        m_server.Get(path, [body, announce, status, type](const httplib::Request&,
                                                          httplib::Response& res) {
            res.status = status;
            if (announce) {
                res.set_content(body, type);
                return;
            }
            res.set_chunked_content_provider(type, [body](size_t offset, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    sink.write(body.data() + offset, body.size() - offset);
                } else {
                    sink.done();
                }
                return true;
            });
        });
    }
    static constexpr std::chrono::milliseconds kReleaseCheck{5};

    void WaitForRelease() const {
        while (!m_released) {
            std::this_thread::sleep_for(kReleaseCheck);
        }
    }

    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_listened{false};  // the listening has ended (or never began)
};
