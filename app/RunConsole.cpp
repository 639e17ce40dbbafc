/*
 * Writes log lines to the session's streams and quotes text for them.
 */
#include "app/RunConsole.h"

namespace app {

void RunConsole::Write(platform::LogLevel level, std::string_view text, bool whileDisabled) {
    // Only Info lines are ever dropped: quiet_ beats own_, and own_ beats a disabled log.
    if (level == platform::LogLevel::Info && (quiet_ || (whileDisabled && !own_))) return;
    std::FILE* out = level == platform::LogLevel::Info ? streams_.out : streams_.err;
    // A string_view need not end in a null, hence the precision.
    std::fprintf(out, "[%s] %.*s\n", platform::LogLevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

std::string ConsoleQuoted(std::string_view text) {
    std::string out = "'";
    for (const char ch : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up don't count as below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out + "'";
}

}  // namespace app
