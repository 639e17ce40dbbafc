/*
 * Streams a response body into a temporary file and moves it onto the target once it is complete.
 * Start checks the input, creates the file and gives its stream to the request as the sink.
 * Nothing calls back when the transfer ends: the first IsDone, Progress or Succeeded after that
 * runs Finish, which is why const methods change mutable members. Callers have to keep polling,
 * since a download destroyed before Finish has run loses its file even if all bytes had arrived.
 */
#include "platform/net/FileDownload.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Only `text` is folded to lower case; `prefix` has to be lower case already.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

constexpr std::size_t kMaxAddress = 2048;

}  // namespace

bool IsDownloadableAddress(std::string_view url, bool allowFileScheme) {
    if (url.empty() || url.size() > kMaxAddress) return false;
    std::size_t prefix = 0;
    bool file = false;
    if (StartsWithNoCase(url, "http://")) prefix = 7;
    else if (StartsWithNoCase(url, "https://")) prefix = 8;
    else if (allowFileScheme && StartsWithNoCase(url, "file://")) prefix = 7, file = true;
    else return false;
    if (url.size() == prefix) return false;
    // http(s) needs a host; file:// takes an absolute path ("file:///...").
    const bool slash = url[prefix] == '/';
    if (file != slash) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

FileDownload::FileDownload(PrivateTag, std::string url, std::string targetPath)
    : url_(std::move(url)), target_(std::move(targetPath)) {}

std::shared_ptr<FileDownload> FileDownload::Start(std::string url, std::string targetPath,
                                                  FileDownloadOptions options) {
    auto download = std::make_shared<FileDownload>(PrivateTag{}, std::move(url), std::move(targetPath));
    // A failed start still returns an object, already finished and without a request, which Result
    // reports as ConnectionError.
    auto fail = [&](std::string why) {
        download->finished_ = true;
        download->error_ = std::move(why);
        return download;
    };
    if (!IsDownloadableAddress(download->url_, options.allowFileScheme)) return fail("Address not allowed for a download");
    if (download->target_.empty() || download->target_.back() == '/') return fail("No file name to download to");
    if (options.maxBytes == 0) return fail("Size cap of 0 bytes");

    std::string pattern = download->target_ + ".part-XXXXXX";
    // Replaces the X's in `pattern` itself, so afterwards it holds the real name. Being in the
    // target's folder keeps the later rename within one file system.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fail("Could not create " + pattern + ": " + std::strerror(errno));
    download->temp_ = pattern;
    download->file_ = fdopen(fd, "wb");
    // Without a stream the descriptor still belongs to this function; after success fclose closes
    // it too.
    if (!download->file_) {
        ::close(fd);
        download->Discard();
        return fail("Could not open " + pattern);
    }
    HttpRequestOptions requestOptions;
    requestOptions.body = HttpBodyKind::Bytes;
    requestOptions.sink = download->file_;
    requestOptions.maxBodyBytes = options.maxBytes;
    requestOptions.timeoutSeconds = options.timeoutSeconds;
    download->request_ = HttpRequest::Get(download->url_, requestOptions);
    return download;
}

FileDownload::~FileDownload() {
    // Abort comes before Discard because the request has file_ as its sink and Discard closes it.
    if (request_) request_->Abort();
    if (!finished_) Discard();
}

// Speaks for the transfer alone: it remains Success when flushing or renaming fails, so Succeeded
// is the test for the file.
HttpResult FileDownload::Result() const {
    if (!request_) return finished_ ? HttpResult::ConnectionError : HttpResult::InProgress;
    return request_->Result();
}

bool FileDownload::IsDone() const {
    if (finished_) return true;
    if (!request_ || !request_->IsDone()) return false;
    Finish();
    return true;
}

float FileDownload::Progress() const {
    if (IsDone()) return 1.0f;
    return request_ ? request_->Progress() : 0.0f;
}

void FileDownload::Abort() {
    if (finished_) return;
    if (request_) request_->Abort();
    // Called for its effect: it runs Finish, which removes the temporary file now rather than at
    // the next poll.
    IsDone();
}

void FileDownload::Discard() const {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void FileDownload::Finish() const {
    finished_ = true;
    if (request_->Result() != HttpResult::Success) {
        error_ = request_->Error().empty() ? HttpResultName(request_->Result()) : request_->Error();
        Discard();
        return;
    }
    // The data is forced to disk before the rename, so the target name is not given to content
    // still waiting in a buffer.
    bool written = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    // fclose stands on the left so that it runs even after a failed flush; clearing file_ then
    // keeps Discard from closing it twice.
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (!written) {
        // The message is built first, since Discard clears temp_.
        error_ = "Could not write " + temp_;
        Discard();
        return;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "Could not rename the download onto " + target_ + ": " + std::strerror(errno);
        Discard();
        return;
    }
    temp_.clear();
    succeeded_ = true;
}

}  // namespace platform
