/*
 * Carries a single GET from its start to its final result. Get() hands the work to the current
 * client; while libcurl delivers data, OnWrite() stores it in memory or in the caller's stream,
 * and Complete() turns libcurl's code and the HTTP status into a result. result_ doubles as the
 * done flag: once it leaves InProgress, Fail() and Abort() do nothing, so the first failure
 * stands. Complete(), Abort() and the destructor end in Release(), which gives up the handle.
 */
#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <stdexcept>
#include <utility>

#include "platform/net/HttpClient.h"

namespace platform {

const char* HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::InProgress: return "InProgress";
        case HttpResult::Success: return "Success";
        case HttpResult::ConnectionError: return "ConnectionError";
        case HttpResult::ProtocolError: return "ProtocolError";
    }
    return "?";
}

const char* HttpFailureName(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None: return "none";
        case HttpFailure::Refused: return "refused";
        case HttpFailure::Timeout: return "timeout";
        case HttpFailure::HttpStatus: return "http_status";
        case HttpFailure::TooLarge: return "too_large";
        case HttpFailure::Connection: return "connection";
    }
    return "?";
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpRequestOptions options) {
    // Without a client the request cannot start; it ends at once naming what
    // is missing, like any other connection failure the caller handles.
    HttpClient* client = nullptr;
    std::string missing;
    try {
        client = &HttpClient::Current();
    } catch (const std::logic_error& e) {
        // Copied as text because the exception is gone once the handler ends, while Fail() needs
        // the message after it.
        missing = e.what();
    }
    if (client) return client->Get(std::move(url), options);
    auto request = std::make_shared<HttpRequest>(PrivateTag{}, std::move(url), options);
    request->Fail(HttpResult::ConnectionError, missing);
    return request;
}

HttpRequest::HttpRequest(PrivateTag, std::string url, HttpRequestOptions options)
    : url_(std::move(url)), options_(options) {}

HttpRequest::~HttpRequest() { Release(); }

float HttpRequest::Progress() const {
    if (IsDone()) return 1.0f;
    if (!easy_) return 0.0f;
    // libcurl reports -1 for an unknown length. The test for <= 0 also takes in an announced empty
    // body, which would otherwise mean a division by zero. 300 of 1200 bytes gives 0.25.
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0) return 0.0f;
    const double ratio = static_cast<double>(BytesReceived()) / static_cast<double>(length);
    // Received bytes are counted after content decoding, so for a compressed answer they can pass
    // the announced length; the clamp keeps the value at 1.
    return ratio >= 1.0 ? 1.0f : static_cast<float>(ratio);
}

std::span<const std::uint8_t> HttpRequest::Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

std::string_view HttpRequest::Text() const {
    std::string_view text(body_);
    // Only the view moves past the three mark bytes; body_ is unchanged, so BytesReceived() still
    // counts them.
    if (options_.body == HttpBodyKind::Text && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

void HttpRequest::Abort() {
    if (IsDone()) return;
    Fail(HttpResult::ConnectionError, "Request aborted");
    // Dropped so that an aborted request shows no partial body.
    body_.clear();
    Release();
}

std::size_t HttpRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    const std::size_t bytes = size * count;
    if (std::FILE* sink = request->options_.sink) {
        // Subtracting avoids the overflow that a sum of both sizes could hit. It relies on
        // sinkBytes_ staying within bodyLimit_, which holds because a chunk that does not fit is
        // refused whole: with a limit of 100 and 90 written, 10 bytes pass and 11 do not.
        if (bytes > request->bodyLimit_ - request->sinkBytes_) {
            request->bodyTooLarge_ = true;
            return 0;
        }
        if (bytes != 0 && std::fwrite(data, 1, bytes, sink) != bytes) {
            // Lets Complete() tell a failed stream from a network error.
            request->sinkFailed_ = true;
            return 0;
        }
        request->sinkBytes_ += bytes;
        return bytes;
    }
    if (bytes > request->bodyLimit_ - request->body_.size()) {
        // Returning short makes libcurl stop the transfer with a write error.
        request->bodyTooLarge_ = true;
        return 0;
    }
    request->body_.append(data, bytes);
    return bytes;
}

void HttpRequest::Fail(HttpResult result, std::string error, HttpFailure failure) {
    if (IsDone()) return;
    result_ = result;
    failure_ = failure;
    error_ = std::move(error);
}

void HttpRequest::Complete(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    // Read first, because Release() frees the handle at the end.
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &statusCode_);
    // The flags set by OnWrite() are tested ahead of the libcurl code: a refused chunk also
    // surfaces as a write error and would otherwise end as a plain connection failure.
    if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        body_.clear();
        Fail(HttpResult::ProtocolError, "Body larger than the limit of " + std::to_string(bodyLimit_) + " bytes",
             HttpFailure::TooLarge);
    } else if (sinkFailed_) {
        Fail(HttpResult::ConnectionError, "Could not write the body to its file");
    } else if (code != CURLE_OK) {
        body_.clear();
        // The buffer holds the details of this transfer; the generic text for the code is used
        // when it is absent or empty.
        std::string message = curlError_ && curlError_[0] != '\0' ? curlError_.get() : curl_easy_strerror(code);
        HttpFailure failure = HttpFailure::Connection;
        if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY)
            failure = HttpFailure::Refused;
        else if (code == CURLE_OPERATION_TIMEDOUT)
            failure = HttpFailure::Timeout;
        Fail(HttpResult::ConnectionError, std::move(message), failure);
    } else if (statusCode_ == 0 || (statusCode_ >= 200 && statusCode_ < 300)) {
        // A finished file:// transfer has no status; an http(s) one always has.
        result_ = HttpResult::Success;
    } else {
        Fail(HttpResult::ProtocolError, "HTTP " + std::to_string(statusCode_), HttpFailure::HttpStatus);
    }
    Release();
}

void HttpRequest::Release() {
    // The client unlinks the request while the handle still exists. Nulling both pointers lets the
    // destructor call this again after Complete() or Abort().
    if (client_) client_->Detach(*this);
    client_ = nullptr;
    if (easy_) curl_easy_cleanup(easy_);
    easy_ = nullptr;
}

}  // namespace platform
