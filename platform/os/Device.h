#pragma once
// Operating-system services of the simulated phone: the device profile
// (memory, screen, density, orientation, sleep timeout, installed apps,
// network reachability), opening addresses, and application focus and pause
// notifications.
//
// Current(): the current engine's device, an engine service created by the
// engine's owner (InstallRunServices). Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/os/DeviceProfile.h"
#include "platform/os/ListenerList.h"

namespace platform {

class Device {
public:
    Device();
    explicit Device(DeviceProfile profile);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // MissingServiceError when the current engine has no device.
    static Device& Current();

    // <source folder>/assets/config/device.json
    static std::string DefaultProfilePath();

    // Reads a profile file over the current values: a missing key keeps the
    // value held, a wrong or out-of-range value is skipped and reported in a
    // warning. Returns true when the file was read and every present key applied.
    bool LoadProfile(const std::string& path);
    // Same for JSON text; `source` names it in the warning.
    bool LoadProfileJson(std::string_view text, const std::string& source);

    const DeviceProfile& Profile() const { return profile_; }
    void SetProfile(DeviceProfile profile) { profile_ = std::move(profile); }

    const std::string& Platform() const { return profile_.platform; }
    int SystemMemoryMb() const { return profile_.memoryMb; }
    int ScreenWidth() const { return profile_.screenWidth; }
    int ScreenHeight() const { return profile_.screenHeight; }
    float Dpi() const { return profile_.dpi; }
    ScreenOrientation Orientation() const { return profile_.orientation; }
    int SleepTimeout() const { return profile_.sleepTimeout; }
    NetworkAccess Reachability() const { return profile_.reachability; }
    const std::vector<std::string>& InstalledApps() const { return profile_.installedApps; }

    void SetPlatform(std::string platform) { profile_.platform = std::move(platform); }
    void SetSystemMemoryMb(int megabytes) { profile_.memoryMb = megabytes; }
    void SetScreenSize(int widthPx, int heightPx);
    void SetDpi(float dpi) { profile_.dpi = dpi; }
    // Portrait and landscape orientations swap width and height when the
    // screen's long side does not match the new orientation, as a phone does.
    void SetOrientation(ScreenOrientation orientation);
    void SetSleepTimeout(int seconds) { profile_.sleepTimeout = seconds; }
    void SetReachability(NetworkAccess reachability) { profile_.reachability = reachability; }
    void SetInstalledApps(std::vector<std::string> packages) { profile_.installedApps = std::move(packages); }
    void InstallApp(const std::string& package);
    void UninstallApp(std::string_view package);

    // The launch-intent query: true when `package` is installed (exact match).
    bool IsAppInstalled(std::string_view package) const;

    // Records `address`. When desktop hand-off is on, an http or https address
    // (absolute, without spaces or control characters) is also given to the
    // desktop launcher; every other address is only recorded.
    void OpenURL(const std::string& address);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    // Addresses given to the desktop launcher, in order.
    const std::vector<std::string>& DesktopOpenedUrls() const { return desktopUrls_; }
    void ClearOpenedUrls();
    // Off by default (tests, headless runs); the window front end turns it on.
    void SetOpenUrlsOnDesktop(bool enabled) { openOnDesktop_ = enabled; }
    bool OpensUrlsOnDesktop() const { return openOnDesktop_; }
    // Replaces the launcher (default: runs `xdg-open <address>` without a shell).
    // It returns false when it could not start.
    void SetDesktopLauncher(std::function<bool(const std::string&)> launcher) { launcher_ = std::move(launcher); }
    // True for absolute http(s) addresses the desktop may receive.
    static bool IsDesktopOpenable(std::string_view address);

    // Application focus (true = gained) and pause (true = paused, false =
    // resumed) notifications, raised by the frame loop or by tests.
    ListenerToken AddFocusListener(std::function<void(bool)> listener) { return focus_.Add(std::move(listener)); }
    bool RemoveFocusListener(ListenerToken token) { return focus_.Remove(token); }
    ListenerToken AddPauseListener(std::function<void(bool)> listener) { return pause_.Add(std::move(listener)); }
    bool RemovePauseListener(ListenerToken token) { return pause_.Remove(token); }
    void RaiseFocus(bool hasFocus);
    void RaisePause(bool paused);
    void RaiseResume() { RaisePause(false); }
    bool HasFocus() const { return hasFocus_; }
    bool IsPaused() const { return paused_; }

private:
    bool LaunchOnDesktop(const std::string& address);
    void ReapChildren(bool wait);

    DeviceProfile profile_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> desktopUrls_;
    bool openOnDesktop_ = false;
    std::function<bool(const std::string&)> launcher_;
    std::vector<pid_t> children_;
    ListenerList<bool> focus_{"Application focus listener"};
    ListenerList<bool> pause_{"Application pause listener"};
    bool hasFocus_ = true;
    bool paused_ = false;
};

}  // namespace platform
