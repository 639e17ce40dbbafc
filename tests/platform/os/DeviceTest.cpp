/*
 * Checks a simulated device whose memory, screen, network, installed apps and other properties
 * come from a JSON profile or from setters. Profile loading works key by key: valid keys are
 * applied, bad ones are logged and skipped, and a text that can't be parsed as an object changes
 * nothing. Further tests cover turning the screen, the record of opened addresses and its hand-off
 * to a desktop launcher, and the pause and focus listeners. The last test ties the device to
 * whichever engine is current.
 */
#include "platform/os/Device.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

TEST(Device, LoadsTheShippedProfile) {
    Device device;
    // A value no real profile would hold, so the check for more than 1 below proves that the file
    // replaced it.
    device.SetSystemMemoryMb(1);
    ASSERT_TRUE(device.LoadProfile(Device::DefaultProfilePath()));
    EXPECT_EQ(device.Platform(), "Android");
    EXPECT_GT(device.SystemMemoryMb(), 1);
    EXPECT_GT(device.ScreenWidth(), device.ScreenHeight());
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(device.IsAppInstalled("com.android.vending"));
    EXPECT_EQ(device.Reachability(), NetworkAccess::ReachableViaLocalAreaNetwork);
}

TEST(Device, ProfileKeysOverrideAndMissingKeysKeepValues) {
    Device device;
    // The profile below has no dpi key, so this value must still be there after loading.
    device.SetDpi(300.0f);
    ASSERT_TRUE(device.LoadProfileJson(
        R"({"memoryMb":1024,"orientation":"Portrait","reachability":"carrier","installedApps":["com.zeb.other"],
            "sleepTimeout":-1,"screenWidth":720,"screenHeight":1600})",
        "test"));
    EXPECT_EQ(device.SystemMemoryMb(), 1024);
    EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(device.Reachability(), NetworkAccess::ReachableViaCarrierDataNetwork);
    // The -1 in the profile is the same value as the constant, not a duration.
    EXPECT_EQ(device.SleepTimeout(), kSleepNever);
    EXPECT_EQ(device.ScreenWidth(), 720);
    EXPECT_FLOAT_EQ(device.Dpi(), 300.0f);
    EXPECT_TRUE(device.IsAppInstalled("com.zeb.other"));
    EXPECT_FALSE(device.IsAppInstalled("com.android.vending"));
}

TEST(Device, BadProfileValuesAreReportedAndSkippedOneByOne) {
    struct Case {
        const char* json;
        const char* problem;
        bool memoryApplied;  // the case's memoryMb is valid and must be taken
    };
    // In each case one key is bad and the other valid. The first two spoil memoryMb and carry a
    // valid dpi of 440; the others carry a valid memoryMb of 1.
    const std::vector<Case> cases = {
        {R"({"memoryMb":"lots","dpi":440})", "device.memoryMb: wrong type", false},
        {R"({"memoryMb":-5,"dpi":440})", "device.memoryMb: out of range", false},
        {R"({"dpi":0,"memoryMb":1})", "device.dpi: out of range", true},
        {R"({"orientation":"Sideways","memoryMb":1})", "device.orientation: unknown value", true},
        {R"({"reachability":"5g","memoryMb":1})", "device.reachability: unknown value", true},
        {R"({"installedApps":[1,2],"memoryMb":1})", "device.installedApps: wrong type", true},
    };
    for (const auto& c : cases) {
        // A new capture and a new device for each case, so a message or value from an earlier case
        // can't satisfy a later check.
        LogCapture log;
        Device device;
        // Copied before loading, because the skipped keys are compared with the values the device
        // started with.
        const DeviceProfile before = device.Profile();
        // False means that something was wrong, not that nothing was applied: the valid key has
        // still taken effect.
        EXPECT_FALSE(device.LoadProfileJson(c.json, "bad.json")) << c.json;
        EXPECT_TRUE(log.HasContaining(c.problem)) << c.json;
        EXPECT_TRUE(log.HasContaining("Device profile bad.json:")) << c.json;
        // The other, valid key of the case was applied; the bad one kept its value.
        EXPECT_EQ(device.SystemMemoryMb(), c.memoryApplied ? 1 : before.memoryMb) << c.json;
        EXPECT_EQ(device.Orientation(), before.orientation) << c.json;
        EXPECT_EQ(device.Reachability(), before.reachability) << c.json;
        // The flag also decides the dpi: when memoryMb was the bad key, dpi must now be 440;
        // otherwise it was bad or absent and keeps its old value.
        EXPECT_FLOAT_EQ(device.Dpi(), c.memoryApplied ? before.dpi : 440.0f) << c.json;
        EXPECT_EQ(device.InstalledApps(), before.installedApps) << c.json;
    }
}

TEST(Device, UnreadableOrMalformedProfilesLeaveTheDeviceAsItWas) {
    LogCapture log;
    Device device;
    device.SetSystemMemoryMb(2048);
    EXPECT_FALSE(device.LoadProfile("/nonexistent/device.json"));
    // The text breaks off after a complete memoryMb value, so a reader that applied keys while
    // parsing would leave 1 behind instead of 2048.
    EXPECT_FALSE(device.LoadProfileJson("{\"memoryMb\": 1", "cut.json"));
    EXPECT_FALSE(device.LoadProfileJson("[1]", "array.json"));
    EXPECT_EQ(device.SystemMemoryMb(), 2048);
    // One message for each of the three failed loads.
    EXPECT_EQ(log.CountContaining("Device profile"), 3u);
}

TEST(Device, OrientationChangesSwapTheScreenSides) {
    Device device;
    device.SetScreenSize(2340, 1080);
    // Landscape to portrait swaps 2340 x 1080 into 1080 x 2340.
    device.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(device.ScreenWidth(), 1080);
    EXPECT_EQ(device.ScreenHeight(), 2340);
    // Still a portrait orientation, so the sides must not be swapped a second time.
    device.SetOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(device.ScreenWidth(), 1080);
    device.SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(device.ScreenWidth(), 2340);
    // Auto-rotation names no particular shape, so the current sides stay.
    device.SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(device.ScreenWidth(), 2340);
}

TEST(Device, InstalledAppQueryMatchesWholePackageIds) {
    Device device;
    device.SetInstalledApps({"com.zeb.prison"});
    EXPECT_TRUE(device.IsAppInstalled("com.zeb.prison"));
    // A prefix of an installed id isn't a match, and neither is the same id in another case.
    EXPECT_FALSE(device.IsAppInstalled("com.zeb"));
    EXPECT_FALSE(device.IsAppInstalled("COM.ZEB.PRISON"));
    EXPECT_FALSE(device.IsAppInstalled(""));
    device.InstallApp("com.zeb.race");
    // Installing the same app twice keeps one entry: the list holds prison and race, so the size
    // is 2.
    device.InstallApp("com.zeb.race");
    EXPECT_EQ(device.InstalledApps().size(), 2u);
    device.UninstallApp("com.zeb.prison");
    EXPECT_FALSE(device.IsAppInstalled("com.zeb.prison"));
}

TEST(Device, OpenUrlRecordsEveryAddressAndHandsOnlyWebAddressesToTheDesktop) {
    Device device;
    std::vector<std::string> launched;
    // Stands in for the real desktop, so no browser opens during the test, and reports success for
    // each address it gets.
    device.SetDesktopLauncher([&](const std::string& a) {
        launched.push_back(a);
        return true;
    });
    const std::vector<std::string> addresses = {
        "https://play.google.com/store/apps/details?id=com.zeb.prison",
        "amzn://apps/android?p=com.zeb.prison",
        "HTTP://example.com/",
        "file:///etc/passwd",
        "market://details?id=x",
        "https://example.com/a b",
        "https://",
        "-x http://example.com",
    };
    for (const auto& a : addresses) device.OpenURL(a);  // hand-off off by default
    EXPECT_EQ(device.OpenedUrls(), addresses);
    EXPECT_TRUE(launched.empty());

    // Clears the first round, so that the comparison below covers the second round alone.
    device.ClearOpenedUrls();
    device.SetOpenUrlsOnDesktop(true);
    for (const auto& a : addresses) device.OpenURL(a);
    EXPECT_EQ(device.OpenedUrls(), addresses);
    // Just the https and the upper-case HTTP address qualify. The others have another scheme, a
    // space, no host, or a leading dash that a command line could read as an option.
    const std::vector<std::string> expected = {addresses[0], addresses[2]};
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(device.DesktopOpenedUrls(), expected);
}

TEST(Device, FocusAndPauseListenersRunInOrderAndSurviveRemovalAndFailures) {
    LogCapture log;
    Device device;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, whose lambda captures it by reference; the real token
    // is stored once the second listener is added, before anything is raised.
    ListenerToken second = 0;
    const ListenerToken first = device.AddPauseListener([&](bool paused) {
        calls.push_back(std::string("first:") + (paused ? "pause" : "resume"));
        device.RemovePauseListener(second);  // removed during the walk: not called
        // A listener added while the listeners are being called has to wait for the next event, so
        // "late" is missing from the first round.
        device.AddPauseListener([&](bool) { calls.push_back("late"); });
    });
    second = device.AddPauseListener([&](bool) { calls.push_back("second"); });
    // Placed after the others to show that its exception is caught and logged and doesn't escape
    // from RaisePause.
    device.AddPauseListener([](bool) { throw std::runtime_error("broken"); });
    device.AddFocusListener([&](bool focus) { calls.push_back(focus ? "focus" : "blur"); });

    device.RaisePause(true);
    EXPECT_TRUE(device.IsPaused());
    // The second listener was removed before its turn, and the third threw without recording
    // anything, which leaves a single entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:pause"}));
    EXPECT_TRUE(log.Has("Application pause listener failed: broken"));

    calls.clear();
    EXPECT_TRUE(device.RemovePauseListener(first));
    // The token is used up by the first removal, so a second one reports false.
    EXPECT_FALSE(device.RemovePauseListener(first));
    device.RaiseResume();
    device.RaiseFocus(false);
    EXPECT_FALSE(device.IsPaused());
    EXPECT_FALSE(device.HasFocus());
    // The first listener is gone, so resuming reaches the one it added. The throwing listener is
    // still registered and must not disturb the focus event that follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "blur"}));
}

TEST(Device, CurrentIsTheCurrentEnginesDevice) {
    testsupport::TestWorld a;
    Device& deviceA = a.engine().Service<Device>();
    EXPECT_EQ(&Device::Current(), &deviceA);
    {
        testsupport::TestWorld b;
        // The newer world's engine becomes the current one while it exists, with a device of its
        // own.
        EXPECT_EQ(&Device::Current(), &b.engine().Service<Device>());
        EXPECT_NE(&Device::Current(), &deviceA);
    }
    // Once the inner world is destroyed, the outer engine must be current again, not a dangling or
    // empty one.
    EXPECT_EQ(&Device::Current(), &deviceA);
}

}  // namespace
}  // namespace platform
