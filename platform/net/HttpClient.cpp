/*
 * Runs GET transfers on one libcurl multi handle that OnFrameStart moves along. Get checks the
 * scheme, sets up an easy handle and enters the request in active_; OnFrameStart lets libcurl work
 * and then hands each result code to the request it belongs to. Callers own requests through
 * shared pointers, while active_ and libcurl hold plain ones, so a request has to be detached
 * before it dies. A start that fails gives back a finished request, not null.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/core/Engine.h"

namespace platform {
namespace detail {
namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    // However many clients are created, libcurl's global setup runs once per process, before the
    // first multi handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lower-case scheme of an absolute address, or empty when it does not parse.
std::string SchemeOf(const std::string& url) {
    std::string scheme;
    // c_str() ends at the first NUL, so libcurl would see a shorter address than the string holds;
    // the empty result makes Get refuse it.
    if (url.find('\0') != std::string::npos) return scheme;
    CURLU* parsed = curl_url();
    if (!parsed) return scheme;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
            scheme = part;
            curl_free(part);
        }
    }
    curl_url_cleanup(parsed);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return scheme;
}

// Converts to whole milliseconds within 1 to 2000000000, which fits a 32-bit long: 2.5 gives 2500,
// 0.0004 gives 1.
long Milliseconds(double seconds) {
    const double ms = seconds * 1000.0;
    if (!(ms >= 1.0)) return 1;  // also catches NaN: a zero would mean "no limit" to libcurl
    return ms > 2.0e9 ? 2000000000L : static_cast<long>(ms);
}

}  // namespace
}  // namespace detail

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    detail::GlobalInitOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Copy: releasing a request unlinks it from active_.
    const std::vector<HttpRequest*> remaining = active_;
    for (HttpRequest* request : remaining) {
        request->Fail(HttpResult::ConnectionError, "HTTP client shut down");
        request->body_.clear();
        request->Release();
    }
    // Comes last, because the requests released above still have to take their easy handles out of
    // it.
    if (multi_) curl_multi_cleanup(multi_);
}

HttpClient& HttpClient::Current() { return Engine::Current().Service<HttpClient>(); }

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpRequestOptions options) {
    auto request = std::make_shared<HttpRequest>(HttpRequest::PrivateTag{}, std::move(url), options);
    const std::string scheme = detail::SchemeOf(request->url_);
    if (scheme.empty()) {
        request->Fail(HttpResult::ConnectionError, "Malformed address");
        return request;
    }
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        request->Fail(HttpResult::ConnectionError, "Scheme not allowed: " + scheme);
        return request;
    }
    // Without a multi handle no easy handle is created, so one check covers both failures.
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        request->Fail(HttpResult::ConnectionError, "Could not create a transfer");
        return request;
    }
    request->easy_ = easy;
    request->bodyLimit_ = settings_.maxBodyBytes;
    // A request can lower the client's limit but not raise it: with a client limit of 100, an
    // option of 30 gives 30, while 500 or 0 leaves 100.
    if (options.maxBodyBytes != 0 && options.maxBodyBytes < request->bodyLimit_) request->bodyLimit_ = options.maxBodyBytes;
    // Unlike the size limit, a positive timeout replaces the client's setting even when it is
    // longer.
    const double totalTimeout = options.timeoutSeconds > 0.0 ? options.timeoutSeconds : settings_.totalTimeoutSeconds;
    // libcurl writes into this buffer during the transfer, so the request owns it and has to keep
    // it as long as the easy handle.
    request->curlError_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
    request->curlError_[0] = '\0';

    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // With following off, a redirect answer is delivered as it is instead of being followed.
    const bool follow = settings_.maxRedirects > 0 && scheme != "file";
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    if (follow) {
        // A redirect may not change the scheme: no downgrade to http, no jump to file://.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
    }
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, detail::Milliseconds(settings_.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, detail::Milliseconds(totalTimeout));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->bodyLimit_));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    // Loopback never goes through a proxy from the environment.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->curlError_.get());
    // Lets OnFrameStart get from a finished easy handle back to its request. Neither this pointer
    // nor the write callback's keeps the request alive.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());

    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        request->Fail(HttpResult::ConnectionError, "Could not start the transfer");
        request->Release();
        return request;
    }
    // Entered only after libcurl has accepted the handle, so active_ does not list a request that
    // failed to start.
    request->client_ = this;
    active_.push_back(request.get());
    return request;
}

void HttpClient::OnFrameStart(float) {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    // One perform call can finish several transfers, so the queue is read until it is empty.
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read everything from the message before the handle is removed.
        const CURLcode code = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner) reinterpret_cast<HttpRequest*>(owner)->Complete(code);
    }
}

// The deadline is checked after pumping, so even a timeout of 0 drives the transfers once.
bool HttpClient::PumpUntilDone(const HttpRequest& request, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        OnFrameStart(0.0f);
        if (request.IsDone()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Wakes on socket activity or after 20 ms, so the deadline can be overrun by about that
        // much.
        curl_multi_poll(multi_, nullptr, 0, 20, nullptr);
    }
}

// Only unlinks: the easy handle leaves the multi handle but is not freed here. A request that is
// not in active_ leaves the list unchanged.
void HttpClient::Detach(HttpRequest& request) {
    if (request.easy_) curl_multi_remove_handle(multi_, request.easy_);
    active_.erase(std::remove(active_.begin(), active_.end(), &request), active_.end());
}

}  // namespace platform
