/*
 * Keeps a device profile in memory and acts on it for the screen, the installed apps and the
 * opening of web addresses. LoadProfile() reads a file and LoadProfileJson() merges its valid
 * fields into profile_, the state that the setters and app methods also change. OpenURL() records
 * an address and may pass it to a desktop process, whose pid stays in children_ until
 * ReapChildren() collects it. The focus and pause methods store a flag and then raise the matching
 * event.
 */
#include "platform/os/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/net/Json.h"
#include "platform/storage/FileRead.h"

extern char** environ;

namespace platform {
namespace detail {
namespace {

// 1048576 bytes. The warning in LoadProfile() spells this limit out as 1 MB, so the two change
// together.
constexpr std::size_t kMaxProfileBytes = 1u << 20;
constexpr std::size_t kMaxDesktopAddress = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

}  // namespace
}  // namespace detail

Device::Device() : Device(DeviceProfile{}) {}

Device::Device(DeviceProfile profile) : profile_(std::move(profile)) {}

// Does not wait: a desktop process that is still running is left alone, so shutdown cannot hang on
// it.
Device::~Device() { ReapChildren(false); }

Device& Device::Current() { return Engine::Current().Service<Device>(); }

std::string Device::DefaultProfilePath() { return std::string(TAVREL_SOURCE_DIR) + "/assets/config/device.json"; }

bool Device::LoadProfile(const std::string& path) {
    std::string text;
    if (ReadError failure = ReadRegularFile(path, detail::kMaxProfileBytes, text)) {
        Log::Warning("Device profile " + path + ": " +
                     (failure.fault == ReadFault::TooLarge ? std::string("larger than 1 MB")
                                                           : "cannot be read (" + failure.message + ")"));
        return false;
    }
    return LoadProfileJson(text, path);
}

bool Device::LoadProfileJson(std::string_view text, const std::string& source) {
    JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        Log::Warning("Device profile " + source + ": " + parsed.Describe());
        return false;
    }
    // Read into a copy and take the values that pass their checks.
    DeviceProfile read = profile_;
    JsonRecordReader reader(parsed.value, "device");
    // The enums are read as text. Seeding them with the current names means that a missing key
    // still leaves a name for the parse calls below.
    std::string orientation = ScreenOrientationName(read.orientation);
    std::string reachability = NetworkAccessName(read.reachability);
    reader.Read("platform", read.platform)
        .Read("memoryMb", read.memoryMb)
        .Read("screenWidth", read.screenWidth)
        .Read("screenHeight", read.screenHeight)
        .Read("dpi", read.dpi)
        .Read("orientation", orientation)
        .Read("sleepTimeout", read.sleepTimeout)
        .Read("installedApps", read.installedApps)
        .Read("reachability", reachability);
    std::vector<std::string> problems = reader.Errors();
    // The reader judges types, this judges ranges. A screenWidth of 0 over a current 1080 adds
    // "device.screenWidth: out of range" and puts 1080 back, while the other fields go on.
    auto check = [&](bool ok, const char* field, auto& target, const auto& fallback) {
        if (!ok) {
            problems.push_back(std::string("device.") + field + ": out of range");
            target = fallback;
        }
    };
    check(read.memoryMb >= 0, "memoryMb", read.memoryMb, profile_.memoryMb);
    check(read.screenWidth > 0, "screenWidth", read.screenWidth, profile_.screenWidth);
    check(read.screenHeight > 0, "screenHeight", read.screenHeight, profile_.screenHeight);
    check(read.dpi > 0.0f, "dpi", read.dpi, profile_.dpi);
    check(read.sleepTimeout >= kSleepSystemSetting, "sleepTimeout", read.sleepTimeout, profile_.sleepTimeout);
    if (auto o = ParseScreenOrientation(orientation)) read.orientation = *o;
    else problems.push_back("device.orientation: unknown value");
    if (auto r = ParseNetworkAccess(reachability)) read.reachability = *r;
    else problems.push_back("device.reachability: unknown value");
    // Applied even when problems were found: a false result from here on means that something was
    // rejected, not that the profile is unchanged.
    profile_ = std::move(read);

    if (problems.empty()) return true;
    std::string line = "Device profile " + source + ":";
    for (const auto& p : problems) line += " " + p + ";";
    // Drops the semicolon after the last problem.
    line.pop_back();
    Log::Warning(line);
    return false;
}

void Device::SetScreenSize(int widthPx, int heightPx) {
    profile_.screenWidth = widthPx;
    profile_.screenHeight = heightPx;
}

void Device::SetOrientation(ScreenOrientation orientation) {
    profile_.orientation = orientation;
    const bool wide = profile_.screenWidth > profile_.screenHeight;
    // Swaps the sides only when they disagree with the orientation, so repeating a call changes
    // nothing: 1920x1080 set to Portrait becomes 1080x1920 and stays so. A square screen keeps its
    // size, as does a value that is neither portrait nor landscape.
    if ((detail::IsPortrait(orientation) && wide) || (detail::IsLandscape(orientation) && !wide &&
                                                      profile_.screenWidth != profile_.screenHeight))
        std::swap(profile_.screenWidth, profile_.screenHeight);
}

void Device::InstallApp(const std::string& package) {
    if (!IsAppInstalled(package)) profile_.installedApps.push_back(package);
}

void Device::UninstallApp(std::string_view package) {
    auto& apps = profile_.installedApps;
    // Removes each copy, as a list loaded from JSON may name the same package twice.
    apps.erase(std::remove(apps.begin(), apps.end(), package), apps.end());
}

bool Device::IsAppInstalled(std::string_view package) const {
    if (package.empty()) return false;
    const auto& apps = profile_.installedApps;
    return std::find(apps.begin(), apps.end(), package) != apps.end();
}

bool Device::IsDesktopOpenable(std::string_view address) {
    if (address.size() > detail::kMaxDesktopAddress) return false;
    std::size_t prefix = 0;
    if (detail::StartsWithNoCase(address, "http://")) prefix = 7;
    else if (detail::StartsWithNoCase(address, "https://")) prefix = 8;
    else return false;
    if (address.size() == prefix) return false;  // no host
    // unsigned char keeps bytes from 0x80 up from turning negative where char is signed, which
    // would put them under 0x20. Spaces, control characters and DEL are refused; UTF-8 bytes pass.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

void Device::OpenURL(const std::string& address) {
    // Recorded before the checks, so openedUrls_ also holds addresses that the desktop never got;
    // desktopUrls_ gets only those whose launch reported success.
    openedUrls_.push_back(address);
    if (!openOnDesktop_ || !IsDesktopOpenable(address)) return;
    // A launcher_ that is set takes the place of the real process start.
    if (launcher_ ? launcher_(address) : LaunchOnDesktop(address)) desktopUrls_.push_back(address);
    else Log::Warning("Could not hand the address to the desktop");
}

void Device::ClearOpenedUrls() {
    openedUrls_.clear();
    desktopUrls_.clear();
}

bool Device::LaunchOnDesktop(const std::string& address) {
    // Collects earlier children that have ended, so they do not pile up as zombies.
    ReapChildren(false);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The child gets /dev/null as stdin, stdout and stderr, so it neither reads this program's
    // input nor writes into its output.
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // argv form, no shell: the address is one argument whatever it holds.
    std::string program = "xdg-open";
    // argv wants writable characters, hence the local strings, which live until posix_spawnp() has
    // returned.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Zero means that a process was created, not that the address was opened; the exit status is
    // not looked at later.
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

void Device::ReapChildren(bool wait) {
    // With WNOHANG, waitpid() returns 0 for a child that still runs, and its pid stays in the
    // list. The pid itself (the child has ended) or -1 (for instance, no such child) removes the
    // entry. With `wait` true the call blocks on the children one after another.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [wait](pid_t pid) { return waitpid(pid, nullptr, wait ? 0 : WNOHANG) != 0; }),
                    children_.end());
}

void Device::RaiseFocus(bool hasFocus) {
    // Stored before the event, so a listener that asks the device sees the new state. Repeating
    // the same value raises the event again.
    hasFocus_ = hasFocus;
    focus_.Raise(hasFocus);
}

void Device::RaisePause(bool paused) {
    // The flag comes first here for the same reason as in RaiseFocus().
    paused_ = paused;
    pause_.Raise(paused);
}

}  // namespace platform
