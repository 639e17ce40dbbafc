#pragma once
// Limits that every request of one HttpClient uses.
#include <cstddef>
#include <string>

namespace platform {

struct HttpSettings {
    // Seconds allowed to establish the connection (DNS, TCP, TLS); > 0.
    double connectTimeoutSeconds = 10.0;
    // Seconds allowed for the whole transfer, connection included; > 0.
    double totalTimeoutSeconds = 30.0;
    // Largest body accepted, in bytes (after content decoding). A larger
    // answer ends as a ProtocolError; nothing of it is kept.
    std::size_t maxBodyBytes = 64u * 1024u * 1024u;
    // Redirects are followed up to this count, and only to the scheme the
    // request started with (an http address never lands on https, file:// or
    // anything else, and the other way round). 0 = never follow.
    int maxRedirects = 5;
    std::string userAgent = "Tavrel";
};

}  // namespace platform
