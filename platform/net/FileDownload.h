#pragma once
// An HTTP(S) GET whose body is streamed to a file. The bytes go to a
// temporary file beside the target ("<target>.part-XXXXXX", created
// exclusively); only a complete, successful answer within the size cap is
// flushed and renamed onto the target. Every other ending (error status,
// connection lost, body cut short of its announced length, cap exceeded,
// timeout, abort, the download dropped before it finished) removes the
// temporary file and leaves whatever was at the target untouched.
//
// Addresses: absolute http:// or https:// only, unless `allowFileScheme`
// is set (local sample sets); anything else ends at once as an error and
// nothing is created. Main thread only, driven by the engine's HttpClient.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/PendingOperation.h"
#include "platform/net/HttpRequest.h"

namespace platform {

struct FileDownloadOptions {
    // Largest file accepted, in bytes (> 0).
    std::size_t maxBytes = 16u * 1024u * 1024u;
    // Seconds allowed for the whole transfer; 0 = the client's setting.
    double timeoutSeconds = 0.0;
    bool allowFileScheme = false;
};

// True for an absolute http:// or https:// address with a host and without
// spaces, control characters or bytes above 0x7E; with `allowFileScheme`
// also file:// addresses of the same shape.
bool IsDownloadableAddress(std::string_view url, bool allowFileScheme = false);

class FileDownload final : public PendingOperation {
public:
    // Starts the download on HttpClient::Current() (a missing client ends it
    // at once as an error). `targetPath` is used as given: callers build it
    // from checked parts.
    static std::shared_ptr<FileDownload> Start(std::string url, std::string targetPath,
                                               FileDownloadOptions options = {});

    ~FileDownload() override;
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // Done once the transfer ended and the file was renamed or removed.
    bool IsDone() const override;
    float Progress() const override;

    // True once done and the target holds the new bytes.
    bool Succeeded() const { return IsDone() && succeeded_; }
    // Empty on success; otherwise what went wrong.
    const std::string& Error() const { return error_; }
    const std::string& Url() const { return url_; }
    const std::string& TargetPath() const { return target_; }
    std::size_t BytesWritten() const { return request_ ? request_->BytesReceived() : 0; }
    // The request's outcome (InProgress until done; ConnectionError when it never started).
    HttpResult Result() const;

    // Stops a transfer in flight; it ends as an error and its file is removed.
    void Abort();

private:
    struct PrivateTag {};

public:
    FileDownload(PrivateTag, std::string url, std::string targetPath);

private:
    // Renames or removes the temporary file once the request has ended.
    void Finish() const;
    void Discard() const;

    std::string url_;
    std::string target_;
    std::shared_ptr<HttpRequest> request_;
    mutable std::FILE* file_ = nullptr;
    mutable std::string temp_;
    mutable bool finished_ = false;
    mutable bool succeeded_ = false;
    mutable std::string error_;
};

}  // namespace platform
