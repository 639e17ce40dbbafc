#pragma once
// A loopback HTTP server for tests: listens on 127.0.0.1 on a free port in a
// background thread from construction until destruction. Routes are plain GET
// paths ("/ids.json"); unknown paths answer 404. Route setters may be called
// while the server runs.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tavrel_test {

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;

    // 200 with `body`.
    void ServeText(const std::string& path, std::string body, std::string contentType = "text/plain");
    // 200 with the file's bytes, read at each request (404 when it cannot be read).
    void ServeFile(const std::string& path, std::string filePath, std::string contentType = "application/octet-stream");
    // `status` with `body`.
    void FailWith(const std::string& path, int status, std::string body = {});
    // Waits `delayMs` before answering 200 with `body` (cut short when the server stops).
    void ServeSlowly(const std::string& path, std::string body, int delayMs);
    // Announces `declaredLength` bytes, sends `body` (shorter), then closes the connection.
    void CutShort(const std::string& path, std::string body, std::size_t declaredLength);
    // 302 to `location`.
    void RedirectTo(const std::string& path, std::string location);

    // Requests that reached `path` (any route or none).
    int Hits(const std::string& path) const;

    // A port on 127.0.0.1 that nothing listened on a moment ago.
    static int UnusedPort();

private:
    enum class Kind { Text, File, Slow, Cut, Redirect };
    struct Route {
        Kind kind = Kind::Text;
        int status = 200;
        std::string body;
        std::string contentType;
        std::string filePath;
        int delayMs = 0;
        std::size_t declaredLength = 0;
    };
    void SetRoute(const std::string& path, Route route);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace tavrel_test
