/*
 * Passes each log line to the registered sinks while holding one lock, which sink registration
 * takes too. Whether logging is on is asked of the current engine, or of a process-wide flag when
 * there is none. With logging off, a line still reaches sinks that ask for such lines, as
 * LogCapture does to store them under its own lock.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/core/Engine.h"

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<ILogSink*> sinks;
    std::atomic<bool> enabled{true};
};

LogState& State() {
    // Built on first use, so a static initializer in another source file can already log or add a
    // sink.
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Read once before the lock, so all sinks treat this line the same way even if logging is
    // switched meanwhile.
    const bool enabled = IsEnabled();
    // Sinks may log from other threads (the analytics dependency check); the
    // lock keeps the sink list stable while a line is written.
    std::lock_guard lock(s.mutex);
    // A sink's Write must not log, add or remove sinks on this thread: the mutex is already held
    // and is not recursive.
    for (ILogSink* sink : s.sinks) {
        if (enabled) {
            sink->Write(level, text, false);
        } else if (sink->ReceivesWhenDisabled()) {
            sink->Write(level, text, true);
        }
    }
}

void Log::Enabled(bool enabled) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        // The process-wide flag stays as it was, so switching one engine's output does not affect
        // lines written without an engine.
        engine->SetLogEnabled(enabled);
    } else {
        State().enabled.store(enabled);
    }
}

bool Log::IsEnabled() {
    if (const Engine* engine = Engine::CurrentOrNull()) return engine->LogEnabled();
    // Relaxed order is enough because the flag stands alone and publishes no other data.
    return State().enabled.load(std::memory_order_relaxed);
}

void Log::AddSink(ILogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Adding a sink twice has no effect, so it gets each line once and a single RemoveSink takes
    // it out.
    if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end()) s.sinks.push_back(sink);
}

void Log::RemoveSink(ILogSink* sink) {
    LogState& s = State();
    // Waits for a line being written on another thread; once this returns, no Write to the sink is
    // running and the caller may destroy it.
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void ConsoleLogSink::Write(LogLevel level, std::string_view text, bool) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    // fwrite, not "%.*s": a text may hold a NUL, and printf would stop there.
    std::fprintf(out, "[%s] ", LogLevelName(level));
    // A string_view need not end in a NUL, so the length has to come from size().
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Every line, so a run that is killed (or piped into a script) has
    // printed all it logged up to that moment.
    std::fflush(out);
}

// Append mode keeps what the file already holds. If opening fails, file_ stays null and every
// Write returns at once; IsOpen tells the caller.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view text, bool) {
    if (!file_) return;
    std::fprintf(file_, "[%s] ", LogLevelName(level));
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

LogCapture::LogCapture() { Log::AddSink(this); }
// Runs before the members are destroyed, so no other thread can be adding to lines_ when it goes
// away.
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view text, bool whileDisabled) {
    std::lock_guard lock(mutex_);
    // The text is copied because the view is only good for the duration of the call.
    lines_.push_back(LogLine{level, std::string(text), whileDisabled});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads keep
    // logging.
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

std::size_t LogCapture::CountContaining(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        // An empty part is found in every line, so it counts them all.
        return l.text.find(part) != std::string::npos;
    }));
}

std::size_t LogCapture::ErrorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
