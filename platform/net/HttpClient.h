#pragma once
// Runs HTTP(S) and file:// GET requests over libcurl's multi interface.
// OnFrameStart drives every transfer a little and returns at once; the main
// thread never waits on the network. Allowed schemes: http, https, file.
//
// Current(): the current engine's client (an engine service created by the
// engine's owner), which HttpRequest::Get uses. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpSettings.h"

typedef void CURLM;

namespace platform {

class HttpClient final : public EngineSystem {
public:
    explicit HttpClient(HttpSettings settings = {});
    // Ends every request still in flight as a ConnectionError and frees it.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The current engine's client; MissingServiceError when none.
    static HttpClient& Current();

    const HttpSettings& Settings() const { return settings_; }
    // Applies to requests started afterwards.
    void SetSettings(const HttpSettings& settings) { settings_ = settings; }

    // Starts a GET. A disallowed scheme or a malformed address comes back
    // already finished as a ConnectionError; nothing is sent.
    std::shared_ptr<HttpRequest> Get(std::string url, HttpRequestOptions options = {});

    // Polls libcurl without blocking and finishes completed transfers.
    // Does nothing (and allocates nothing) while no request is in flight.
    void OnFrameStart(float unscaledDeltaTime) override;

    // Requests in flight.
    std::size_t ActiveCount() const { return active_.size(); }

    // For tests and tools only: polls (waiting on the sockets between polls)
    // until `request` is done or `timeoutSeconds` of wall-clock time passed.
    // Returns IsDone(). Never call from the frame loop.
    bool PumpUntilDone(const HttpRequest& request, double timeoutSeconds);

private:
    friend class HttpRequest;
    void Detach(HttpRequest& request);

    HttpSettings settings_;
    CURLM* multi_ = nullptr;
    std::vector<HttpRequest*> active_;
};

}  // namespace platform
