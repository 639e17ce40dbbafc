/*
 * Runs an HTTP server on a background thread and answers GET requests from a table of routes that
 * tests fill in. The public setters each build a Route and hand it to SetRoute; the single
 * catch-all handler looks the path up per request and switches on the route's kind. Routes, hit
 * counts and the stop flag are shared between the test's thread and the server's threads, so all
 * three are guarded by mutex_. Shutdown must wake delayed responses before it joins the thread.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <httplib.h>

namespace tavrel_test {

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Route route;
        bool known = false;
        {
            // The route is copied out under the lock, so a setter may replace it while this
            // request is still being answered. The hit is counted before the lookup, so paths that
            // end in 404 count too.
            std::lock_guard lock(mutex_);
            ++hits_[request.path];
            auto it = routes_.find(request.path);
            if (it != routes_.end()) {
                route = it->second;
                known = true;
            }
        }
        if (!known) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        switch (route.kind) {
            case Kind::Text:
                response.status = route.status;
                response.set_content(route.body, route.contentType);
                break;
            case Kind::File: {
                // Opened anew for each request, so a change to the file shows up in the next
                // response.
                std::ifstream in(route.filePath, std::ios::binary);
                if (!in) {
                    response.status = 404;
                    break;
                }
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                response.set_content(bytes, route.contentType);
                break;
            }
            case Kind::Slow: {
                std::unique_lock lock(mutex_);
                // The wait releases mutex_, so other requests and setters go on meanwhile. With
                // delayMs 300 the answer leaves after 300 ms, or as soon as stopping_ is set.
                stopSignal_.wait_for(lock, std::chrono::milliseconds(route.delayMs), [this] { return stopping_; });
                response.set_content(route.body, route.contentType);
                break;
            }
            case Kind::Cut: {
                // The provider runs after this handler has returned and route is gone, so the body
                // is kept alive by shared ownership in the lambda.
                auto body = std::make_shared<std::string>(route.body);
                response.set_content_provider(
                    route.declaredLength, route.contentType,
                    [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        // With body "abc" and declaredLength 10, the client is promised 10 bytes
                        // and receives 3.
                        if (offset < body->size()) sink.write(body->data() + offset, body->size() - offset);
                        return false;  // abandon the response: the connection closes early
                    });
                break;
            }
            case Kind::Redirect:
                // For a redirect, body holds the target location.
                response.set_redirect(route.body);
                break;
        }
    });
    // Binding comes before the thread starts, so the port is known and a failure can be thrown to
    // the caller.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("TestHttpServer: cannot bind 127.0.0.1");
    // The constructor returns only once the server is running; Url can be used at once, and stop()
    // in the destructor finds a server to stop.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
    {
        // Set under the mutex so that a Slow handler cannot check the flag, miss the notification
        // and then sleep for its full delay.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces any earlier route for the path; its hit count carries on.
void TestHttpServer::SetRoute(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void TestHttpServer::ServeText(const std::string& path, std::string body, std::string contentType) {
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    SetRoute(path, std::move(r));
}

void TestHttpServer::ServeFile(const std::string& path, std::string filePath, std::string contentType) {
    Route r;
    r.kind = Kind::File;
    r.filePath = std::move(filePath);
    r.contentType = std::move(contentType);
    SetRoute(path, std::move(r));
}

void TestHttpServer::FailWith(const std::string& path, int status, std::string body) {
    // kind stays Text, whose branch sends the status stored here.
    Route r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    SetRoute(path, std::move(r));
}

void TestHttpServer::ServeSlowly(const std::string& path, std::string body, int delayMs) {
    Route r;
    r.kind = Kind::Slow;
    r.body = std::move(body);
    r.contentType = "text/plain";
    r.delayMs = delayMs;
    SetRoute(path, std::move(r));
}

void TestHttpServer::CutShort(const std::string& path, std::string body, std::size_t declaredLength) {
    Route r;
    r.kind = Kind::Cut;
    r.body = std::move(body);
    r.contentType = "text/plain";
    r.declaredLength = declaredLength;
    SetRoute(path, std::move(r));
}

void TestHttpServer::RedirectTo(const std::string& path, std::string location) {
    Route r;
    r.kind = Kind::Redirect;
    r.body = std::move(location);
    SetRoute(path, std::move(r));
}

int TestHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

// Binds to port 0 so that the system picks a free port, reads the number back, then closes the
// socket to release it. Returns 0 when a step fails.
int TestHttpServer::UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace tavrel_test
