// The run's device options: a device profile file, extra installed apps and
// scripted answers to the native dialogs reach the run's services.
#include <gtest/gtest.h>

#include <fstream>

#include "app/RunSession.h"
#include "platform/os/Device.h"
#include "platform/run/RunServices.h"
#include "platform/sdk/NativeDialogs.h"
#include "support/TestWorld.h"

namespace {

TEST(RunDeviceOptions, ProfileInstalledAppsAndDialogAnswersReachTheServices) {
    testsupport::TempDir dir;
    // The profile lists one installed app and the options below add another. Both must be found
    // afterwards, so the option extends the profile's list and does not replace it.
    std::ofstream(dir.path() + "/device.json") << R"({"installedApps": ["com.tavrelstudio.quarrydash"], "reachability": "none"})";
    // The rate dialog gets a scripted answer, while "none" leaves the message dialog open for
    // good.
    std::ofstream(dir.path() + "/dialogs.json") << R"({"rate": "RATED", "message": "none"})";
    platform::Engine engine;
    platform::RunServiceOptions options;
    options.dataFolder = dir.path() + "/data";
    options.inMemoryPreferences = true;
    options.deviceProfile = dir.path() + "/device.json";
    options.installedApps = {"com.tavrelstudio.lanternkeep"};
    options.dialogAnswers = dir.path() + "/dialogs.json";
    platform::InstallRunServices(engine, options);
    auto& device = engine.Service<platform::Device>();
    EXPECT_TRUE(device.IsAppInstalled("com.tavrelstudio.quarrydash"));
    EXPECT_TRUE(device.IsAppInstalled("com.tavrelstudio.lanternkeep"));
    EXPECT_EQ(device.Reachability(), platform::NetworkAccess::NotReachable);
    auto& dialogs = engine.Service<platform::NativeDialogs>();
    std::vector<platform::MessageState> answers;
    // The listener is added before the dialog is shown and holds answers by reference, so the
    // vector has to outlive the last frame step.
    dialogs.AddRateCompleteListener([&](platform::MessageState s) { answers.push_back(s); });
    dialogs.ShowRateDialog("t", "m", "Rate", "Later", "", "https://play.google.com/store/apps/details?id=a.b");
    dialogs.ShowMessage("t", "m", "Ok");
    // No loop runs in this test, so the frame step that delivers the scripted answers is called by
    // hand.
    dialogs.OnFrameStart(0.0f);
    EXPECT_EQ(answers, std::vector<platform::MessageState>{platform::MessageState::RATED});
    EXPECT_TRUE(dialogs.IsShowing()) << "the message dialog is never answered";
    // The RATED answer also opens the address given to ShowRateDialog, which the device records.
    EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=a.b"});
}

TEST(RunDeviceOptions, ABadProfileOrAnswersFileRefusesTheRun) {
    testsupport::TempDir dir;
    // Both files are valid JSON with an unacceptable value, a negative dpi and an unknown answer
    // word, so the refusal comes from checking the values and not from parsing.
    std::ofstream(dir.path() + "/device.json") << R"({"dpi": -3})";
    std::ofstream(dir.path() + "/dialogs.json") << R"({"rate": "YES"})";
    // Each pair names one bad or missing file and leaves the other option empty, so an exception
    // can be tied to a single option.
    const std::pair<std::string, std::string> cases[] = {
        {dir.path() + "/device.json", ""},
        {dir.path() + "/missing.json", ""},
        {"", dir.path() + "/dialogs.json"},
        {"", dir.path() + "/missing.json"},
    };
    for (const auto& [profile, answers] : cases) {
        // Every case installs into a new engine, so services left from a refused attempt cannot
        // affect the next one.
        platform::Engine engine;
        platform::RunServiceOptions options;
        options.dataFolder = dir.path() + "/data";
        options.inMemoryPreferences = true;
        options.deviceProfile = profile;
        options.dialogAnswers = answers;
        EXPECT_THROW(platform::InstallRunServices(engine, options), platform::RunServiceError) << profile << answers;
    }
}

}  // namespace
