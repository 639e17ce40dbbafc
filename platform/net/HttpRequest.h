#pragma once
// One HTTP(S) or file:// GET, driven by an HttpClient from the frame loop.
//
// Ownership: callers hold requests through std::shared_ptr; the client only
// keeps a non-owning link while the transfer runs. The libcurl handle is
// released on every path: when the transfer ends, on Abort(), when the last
// owner drops the request while it is in flight, and when the client goes
// away first (the request then ends as a ConnectionError).
// Main thread only, like the client that runs it.
//
// Results:
//   Success          http(s): a complete answer with status 200..299;
//                    file://: the whole file was read (StatusCode() is 0).
//   ProtocolError    a complete answer that is not a success: any other
//                    status (the status and its reason line are kept, the
//                    error body too), or a body above the size limit.
//   ConnectionError  no complete answer: refused or unreachable host, DNS or
//                    TLS failure, timeout, body cut short, redirect to another
//                    scheme, address not allowed or malformed, a file:// path
//                    that is missing or unreadable, Abort(), client shut down.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/PendingOperation.h"

typedef void CURL;

namespace platform {

class HttpClient;

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };

const char* HttpResultName(HttpResult result);

// Why a finished request did not succeed, for reports: the connection was
// refused (or the host did not resolve), the transfer timed out, the answer
// had a non-success status, the body was above the size limit, or any other
// connection failure (cut short, TLS, address refused, aborted, no client).
enum class HttpFailure { None, Refused, Timeout, HttpStatus, TooLarge, Connection };

// "none", "refused", "timeout", "http_status", "too_large", "connection".
const char* HttpFailureName(HttpFailure failure);

// How the body is meant to be read. Text drops a leading UTF-8 byte-order mark
// from Text(); Bytes() always gives the body exactly as received.
enum class HttpBodyKind { Text, Bytes };

struct HttpRequestOptions {
    HttpBodyKind body = HttpBodyKind::Text;
    // When set, the body goes to this stream as it arrives instead of being
    // kept in memory (Bytes() and Text() stay empty). Not owned; it must stay
    // open until the request is done. FileDownload uses it.
    std::FILE* sink = nullptr;
    // Largest body for this request; 0 = the client's limit. The smaller of
    // the two applies.
    std::size_t maxBodyBytes = 0;
    // Seconds allowed for this whole transfer; 0 = the client's setting.
    double timeoutSeconds = 0.0;
};

class HttpRequest final : public PendingOperation {
public:
    // Starts a GET on HttpClient::Current(). Without an engine or without a
    // client in it the request is returned already finished as a
    // ConnectionError whose error names what is missing.
    static std::shared_ptr<HttpRequest> Get(std::string url, HttpRequestOptions options = {});

    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const override { return result_ != HttpResult::InProgress; }
    // Received bytes over the announced length, 0..1; 0 while the length is unknown.
    float Progress() const override;

    const std::string& Url() const { return url_; }
    HttpResult Result() const { return result_; }
    // HttpFailure::None while in progress and on success.
    HttpFailure Failure() const { return failure_; }
    // Final HTTP status; 0 for file:// and when no answer arrived.
    long StatusCode() const { return statusCode_; }
    // Empty on success; otherwise a short description (never the body).
    const std::string& Error() const { return error_; }
    // The body as received (also the error body of a ProtocolError).
    // Valid while the request lives; empty for a ConnectionError.
    std::span<const std::uint8_t> Bytes() const;
    std::string_view Text() const;
    // Bytes received so far (kept in memory or written to the sink).
    std::size_t BytesReceived() const { return options_.sink ? sinkBytes_ : body_.size(); }

    // Stops a transfer in flight: it ends as a ConnectionError "Request aborted"
    // and its handle is released at once. No effect once done.
    void Abort();

private:
    friend class HttpClient;
    struct PrivateTag {};

public:
    HttpRequest(PrivateTag, std::string url, HttpRequestOptions options);

private:
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    void Fail(HttpResult result, std::string error, HttpFailure failure = HttpFailure::Connection);
    // Called by the client when libcurl reports the transfer finished.
    void Complete(int curlCode);
    // Unlinks from the client and frees the libcurl handle (idempotent).
    void Release();

    std::string url_;
    HttpRequestOptions options_;
    HttpResult result_ = HttpResult::InProgress;
    HttpFailure failure_ = HttpFailure::None;
    long statusCode_ = 0;
    std::string error_;
    std::string body_;
    std::size_t bodyLimit_ = 0;
    bool bodyTooLarge_ = false;
    bool sinkFailed_ = false;
    std::size_t sinkBytes_ = 0;
    HttpClient* client_ = nullptr;
    CURL* easy_ = nullptr;
    std::unique_ptr<char[]> curlError_;
};

}  // namespace platform
