// The console of a run against the framework's log switch.
#include "app/RunConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ConsoleFiles.h"

namespace {

using Streams = apptest::ConsoleFiles;
std::string Contents(std::FILE* f) { return apptest::ConsoleFiles::Read(f); }

// One line of each kind with the log on and then off.
void WriteEachKind(app::RunConsole& console) {
    using platform::Log;
    using platform::LogLevel;
    // Each pass writes three framework lines and one marked as the run's own. The suffix tells in
    // the expected text which state of the switch a line was written under.
    for (bool enabled : {true, false}) {
        Log::Enabled(enabled);
        const std::string when = enabled ? " on" : " off";
        Log::Info("framework info" + when);
        Log::Warning("framework warning" + when);
        Log::Error("framework error" + when);
        console.MarkOwnLines(true);
        Log::Info("tavrel: pressed" + when);
        console.MarkOwnLines(false);
    }
    // The switch belongs to the whole process, so it is left on for the tests that follow.
    Log::Enabled(true);
}

TEST(RunConsole, TheLogSwitchSilencesOnlyDiagnosticInfoLines) {
    Streams s;
    app::RunConsole console({s.out, s.err}, false);
    // The log is handed the address of a local object, so the sink has to be removed before the
    // console goes out of scope.
    platform::Log::AddSink(&console);
    WriteEachKind(console);
    platform::Log::RemoveSink(&console);
    // Of the four info lines written, only the framework's own with the switch off is missing; the
    // marked line appears in both states.
    EXPECT_EQ(Contents(s.out), "[info] framework info on\n[info] tavrel: pressed on\n[info] tavrel: pressed off\n");
    EXPECT_EQ(Contents(s.err),
              "[warning] framework warning on\n[error] framework error on\n"
              "[warning] framework warning off\n[error] framework error off\n");
}

TEST(RunConsole, QuietDropsEveryInfoLine) {
    Streams s;
    app::RunConsole console({s.out, s.err}, true);
    platform::Log::AddSink(&console);
    WriteEachKind(console);
    platform::Log::RemoveSink(&console);
    EXPECT_EQ(Contents(s.out), "");
    EXPECT_EQ(Contents(s.err),
              "[warning] framework warning on\n[error] framework error on\n"
              "[warning] framework warning off\n[error] framework error off\n");
}

}  // namespace

// A reported text cannot break the one-line-per-report console.
TEST(ConsoleQuoted, KeepsTextOnOneLine) {
    struct Case {
        std::string text, printed;
    };
    // A newline becomes a backslash and an n, other control bytes become \x with two hex digits,
    // and the bytes of UTF-8 text pass unchanged. The third text gives its length of 9 explicitly:
    // a, CR, b, ESC, [, 2, J, c and DEL.
    const Case cases[] = {
        {"Moss: Go.", "'Moss: Go.'"},
        {"two\nlines", "'two\\nlines'"},
        {std::string("a\rb\x1b[2Jc\x7f", 9), "'a\\x0db\\x1b[2Jc\\x7f'"},
        {"العربية", "'العربية'"},
        {"", "''"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::ConsoleQuoted(c.text), c.printed) << c.printed;
}
