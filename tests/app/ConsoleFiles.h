#pragma once
// Two temporary files standing in for a command's stdout and stderr, read
// back whole by the tests.
#include <cstdio>
#include <string>

#include "app/RunConsole.h"

namespace apptest {

struct ConsoleFiles {
    ConsoleFiles() : out(std::tmpfile()), err(std::tmpfile()) {}
    ~ConsoleFiles() {
        std::fclose(out);
        std::fclose(err);
    }
    ConsoleFiles(const ConsoleFiles&) = delete;
    ConsoleFiles& operator=(const ConsoleFiles&) = delete;

    static std::string Read(std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        return text;
    }
    std::string Out() const { return Read(out); }
    std::string Err() const { return Read(err); }
    app::ConsoleStreams Streams() const { return {out, err}; }

    std::FILE* out;
    std::FILE* err;
};

}  // namespace apptest
