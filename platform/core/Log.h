#pragma once
// Logging: Info/Warning/Error lines go to every registered sink. The texts the
// game and the framework print are part of their behaviour; tests read them
// through a LogCapture.
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view text, bool whileDisabled) = 0;
    // A sink that returns true still receives lines while logging is switched
    // off (marked whileDisabled); the console and file sinks return false.
    virtual bool ReceivesWhenDisabled() const { return false; }
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Switches diagnostic output off (or back on) for the current engine's run
    // (every engine starts with it on); with no current engine, for lines
    // written outside any engine (start-up, other threads).
    static void Enabled(bool enabled);
    static bool IsEnabled();

    // Sinks are not owned; remove a sink before destroying it.
    static void AddSink(ILogSink* sink);
    static void RemoveSink(ILogSink* sink);
};

// Writes "[level] text" lines to stdout (info) or stderr (warnings, errors).
class ConsoleLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view text, bool whileDisabled) override;
};

// Appends lines to a file; opened on construction, closed on destruction.
class FileLogSink final : public ILogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view text, bool whileDisabled) override;

private:
    std::FILE* file_ = nullptr;
};

struct LogLine {
    LogLevel level;
    std::string text;
    bool whileDisabled;
};

// Records every line while it exists (registers itself on construction and
// unregisters on destruction). Also records lines written while logging is off,
// so tests can check what the system would have printed.
class LogCapture final : public ILogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text, bool whileDisabled) override;
    bool ReceivesWhenDisabled() const override { return true; }

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    // Lines whose text equals `text` exactly.
    std::size_t Count(std::string_view text) const;
    // Lines whose text contains `part`.
    std::size_t CountContaining(std::string_view part) const;
    bool Has(std::string_view text) const { return Count(text) > 0; }
    bool HasContaining(std::string_view part) const { return CountContaining(part) > 0; }
    std::size_t ErrorCount() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace platform
