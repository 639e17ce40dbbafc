#pragma once
// The log sinks of a `tavrel run` session.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace app {

// Where the session prints: stdout and stderr, or files in tests.
struct ConsoleStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// The console of a run. The framework's log switch (off while the ad
// framework runs, as on the phone) silences diagnostic info lines; warnings,
// errors and the command's own lines ("pressed", watches) are printed in any
// case. --quiet drops every info line.
class RunConsole final : public platform::ILogSink {
public:
    RunConsole(ConsoleStreams streams, bool quiet) : streams_(streams), quiet_(quiet) {}

    void Write(platform::LogLevel level, std::string_view text, bool whileDisabled) override;
    bool ReceivesWhenDisabled() const override { return true; }

    // Lines written while marked are the command's own.
    void MarkOwnLines(bool own) { own_ = own; }

private:
    ConsoleStreams streams_;
    bool quiet_;
    bool own_ = false;
};

// `text` in single quotes for one console line: line breaks and other control
// characters escaped (\n, \xNN), so a localized text cannot split or forge lines.
std::string ConsoleQuoted(std::string_view text);

// Stops the run at the first line containing a text (also while the log is
// switched off).
class StopOnLog final : public platform::ILogSink {
public:
    explicit StopOnLog(std::string text) : text_(std::move(text)) {}
    void Write(platform::LogLevel, std::string_view line, bool) override {
        if (!text_.empty() && line.find(text_) != std::string_view::npos) hit_ = true;
    }
    bool ReceivesWhenDisabled() const override { return true; }
    bool Hit() const { return hit_; }

private:
    std::string text_;
    bool hit_ = false;
};

}  // namespace app
