#pragma once
// Reading outside files (save files, scene files, templates, timelines, ...)
// without ever blocking and without reading what is not a plain file.
//
// A named pipe, a device or a socket at a path would make a plain open() or
// read() wait forever (or have side effects); a folder reads as nothing. So
// the file is opened non-blocking, inspected through its descriptor (no
// check-then-open race), refused unless it is a regular file, and only then
// read. Symbolic links are followed: what counts is the file they lead to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

enum class ReadFault {
    None,
    Missing,         // nothing at the path
    NotRegularFile,  // a folder, pipe, device or socket
    Unreadable,      // there, but the system refused to open or read it (permission, I/O error, ...)
    TooLarge,        // a regular file above the caller's limit
};

// The outcome of a read: `fault` None means success. Converts to true on failure,
// so `if (auto error = ReadRegularFile(...))` reads as "if it failed".
struct ReadError {
    ReadFault fault = ReadFault::None;
    std::string message;  // names the path and the cause; empty on success

    explicit operator bool() const { return fault != ReadFault::None; }
};

// Reads the whole regular file at `path` into `contents` (replaced; left
// empty on failure). Files above `maxBytes` are refused, not loaded.
ReadError ReadRegularFile(const std::string& path, std::size_t maxBytes, Bytes& contents);
ReadError ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents);

// For files another library opens itself (SQLite): success when the path
// holds a regular file (links followed) or nothing at all; NotRegularFile or
// Unreadable (the path could not be inspected) otherwise. Opens nothing.
ReadError CheckRegularOrAbsent(const std::string& path);

}  // namespace platform
