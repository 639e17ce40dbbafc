#include "app/RunConsole.h"

namespace app {

void RunConsole::Write(platform::LogLevel level, std::string_view text, bool whileDisabled) {
    if (level == platform::LogLevel::Info && (quiet_ || (whileDisabled && !own_))) return;
    std::FILE* out = level == platform::LogLevel::Info ? streams_.out : streams_.err;
    std::fprintf(out, "[%s] %.*s\n", platform::LogLevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

}  // namespace app
