// Cross-promotion slots against the loopback server: descriptor and picture
// downloads, installed apps dropped, the first show and the rotation, the
// kinds' own handling, the play button, the cached descriptor, app quit, and
// every way a hostile server or descriptor can try to hurt the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "PromoTestSupport.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/engagement/StoreLinks.h"
#include "platform/os/Device.h"

using namespace platform;
using ads::CrossPromoController;
using ads::InHouse;
using promotest::MakeSlot;
using promotest::PromoWorld;
using promotest::SampleApps;

namespace {

// LastIndex can lie outside the list, for instance below zero, so both bounds are checked before
// it is used. An empty result then means that no listed app is current.
std::string ShownId(const promotest::Slot& s) {
    const auto& apps = s.promo->Apps;
    const int i = s.promo->LastIndex;
    return i >= 0 && static_cast<std::size_t>(i) < apps.size() ? apps[static_cast<std::size_t>(i)].Id : "";
}

// Matches part of a message, so tests can look for the stable beginning of an entry without its
// variable tail.
bool LogHas(testsupport::TestWorld& world, const std::string& text) {
    return world.log().CountContaining(text) > 0;
}

class CrossPromoTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so server routes, hit counts and installed
    // apps do not carry over from one to the next.
    PromoWorld p;
    // A slot that fetches at once and shows when its list is ready.
    promotest::Slot Fetching(InHouse kind, const std::string& url) {
        // The flag is set before the first frame and the fetch starts after it, so the slot has
        // its start-up behind it when the download begins. The function returns while the transfer
        // is still under way; callers have to wait for its result with Until.
        promotest::Slot s = MakeSlot(kind, url);
        s.promo->ShowAdOnStart = true;
        p.w.world.Frame();
        s.promo->FetchInhouseData();
        return s;
    }
};

TEST(CrossPromoDescriptor, ReaderTakesTheAndroidListInFileOrderAndFillsMissingKeysWithEmptyText) {
    struct Case {
        const char* json;
        std::vector<std::string> ids;
    };
    // The rows cover an unknown extra key, a list for another platform, an object where an array
    // belongs, an array at the top level, text that is not JSON, and entries with a numeric or
    // absent Id. The last row still yields two items with empty ids: the reader keeps such
    // entries, and dropping them is a later step of the fetch.
    const Case cases[] = {
        {R"({"AppsList-Android":[{"AppTitle":"A","IconUrl":"u","Id":"a.b"},{"Id":"c.d","Extra":1}]})", {"a.b", "c.d"}},
        {R"({"AppsList-iOS":[{"Id":"a.b"}]})", {}},
        {R"({"AppsList-Android":{"Id":"a.b"}})", {}},
        {R"([{"Id":"a.b"}])", {}},
        {R"(not json at all)", {}},
        {R"({"AppsList-Android":[{"Id":5},{"AppTitle":"only a title"}]})", {"", ""}},
    };
    for (const Case& c : cases) {
        const ads::CrossPromoDescriptor d = CrossPromoController::ParseResponse(c.json);
        // The count is asserted and not merely expected, because the loop below indexes Items up
        // to that number.
        ASSERT_EQ(d.AppsCount, static_cast<int>(c.ids.size())) << c.json;
        EXPECT_EQ(d.Version, 0);
        for (std::size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(d.Items[i].Id, c.ids[i]) << c.json;
    }
    const auto first = CrossPromoController::ParseResponse(cases[0].json);
    EXPECT_EQ(first.Items[0].AppTitle, "A");
    EXPECT_EQ(first.Items[0].IconUrl, "u");
    EXPECT_EQ(first.Items[1].AppTitle, "");
}

TEST(CrossPromoIds, OnlyPlainPackageIdentifiersNameFiles) {
    // The rows fix the rule: letters, digits, dots and underscores, no leading dot, no two dots in
    // a row, not empty, and at most kMaxPackageIdLength characters, with that length itself
    // allowed. The entry with an embedded zero byte passes its length explicitly; built from the
    // bare literal it would end after the first letter and be accepted.
    const std::pair<std::string, bool> cases[] = {
        {"com.tavrelstudio.lanternkeep", true},
        {"a.b_c9", true},
        {"A", true},
        {"", false},
        {".hidden", false},
        {"a..b", false},
        {"../etc", false},
        {"a/b", false},
        {"/abs", false},
        {std::string("a\0b", 3), false},
        {"a b", false},
        {"a-b", false},
        {"é.b", false},
        {std::string(ads::kMaxPackageIdLength, 'a'), true},
        {std::string(ads::kMaxPackageIdLength + 1, 'a'), false},
    };
    for (const auto& [id, plain] : cases) {
        EXPECT_EQ(ads::IsPlainPackageId(id), plain) << id;
    }
    testsupport::TestWorld world;
    // A picture's path is the data folder, the kind's name, the word Image, the id and the
    // extension. As the id goes into the name unchanged, an id that is not plain gives an empty
    // path instead of one that leads out of the folder.
    EXPECT_EQ(ads::Utils::GetImagePath(InHouse::Big, "a.b.c"), DataPath::PersistentDataPath() + "/BigImagea.b.c.png");
    EXPECT_EQ(ads::Utils::GetImagePath(InHouse::Big, "../x"), "");
    EXPECT_EQ(ads::Utils::GetSettingsFilePath(InHouse::LevelAd), DataPath::PersistentDataPath() + "/LevelAd_MoreApps.json");
}

TEST_F(CrossPromoTest, FetchStoresOnePicturePerAppDropsInstalledAppsAndShowsTheFirst) {
    promotest::ServeSampleSet(p.server);
    // The middle app is installed before the fetch, so the remaining list must close the gap and
    // keep its order: entries 0 and 2 become indexes 0 and 1.
    p.w.device.InstallApp(SampleApps()[1].id);
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/apps.json"));
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    ASSERT_EQ(s.promo->Apps.size(), 2u);
    EXPECT_EQ(s.promo->Apps[0].Id, SampleApps()[0].id);
    EXPECT_EQ(s.promo->Apps[1].Id, SampleApps()[2].id);
    EXPECT_EQ(ShownId(s), SampleApps()[0].id) << "the first show takes index 0";
    EXPECT_TRUE(s.window->ActiveSelf());
    // Every picture is stored (the installed app's too), under the kind's name.
    for (const auto& app : SampleApps())
        EXPECT_TRUE(std::filesystem::exists(p.Data() + "/BigImage" + app.id + ".png")) << app.id;
    // Three files against two listed apps: being installed removes an app from the list but does
    // not spare its picture the download.
    EXPECT_EQ(s.promo->downloadedFiles.size(), 3u);
    ASSERT_TRUE(s.picture->GetSprite());
    ASSERT_TRUE(s.picture->GetSprite()->Pixels());
    EXPECT_EQ(s.picture->GetSprite()->Width(), 8) << "the decoded picture is what the image shows";
    EXPECT_FALSE(s.surface->ActiveSelf()) << "pictures hide the video surface";
    // Both patterns mark intermediate files. None may remain once the slot is showing, since a
    // finished picture is known by its final name alone.
    EXPECT_TRUE(p.FilesWith(".part-").empty());
    EXPECT_TRUE(p.FilesWith(".new").empty());
}

TEST_F(CrossPromoTest, RotationNeverShowsTheSameAppTwiceInARowWhileThereAreSeveral) {
    promotest::ServeSampleSet(p.server);
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/apps.json"));
    // The period is shortened to half a second so that thirty rotations fit in the test, and the
    // step of 0.55 seconds below goes just past one period.
    s.promo->RefreshTime = 0.5f;
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    std::vector<std::string> shown{ShownId(s)};
    std::set<std::string> distinct;
    for (int round = 0; round < 30; ++round) {
        // Index and id are noted before time moves on, because the rotation may already have
        // happened when the 0.55 seconds are over. Until then returns at once, and otherwise
        // grants up to five more seconds.
        const int before = s.promo->LastIndex;
        const std::string last = shown.back();
        p.w.world.Seconds(0.55);
        ASSERT_TRUE(p.Until([&] { return ShownId(s) != last || s.promo->LastIndex != before; }, 5.0));
        shown.push_back(ShownId(s));
        distinct.insert(shown.back());
    }
    // Neighbours are compared over the whole sequence, including the first show. The set of
    // distinct ids was filled only inside the loop, so all three apps must have come up during the
    // rotations themselves.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "round " << i;
    EXPECT_EQ(distinct.size(), 3u) << "every app comes round";
}

TEST_F(CrossPromoTest, ASingleAppIsShownAgainAtEachRotation) {
    p.server.ServeText("/pic.png", promotest::PngBytes(4, 4, 9), "image/png");
    p.server.ServeText("/one.json", promotest::Descriptor({promotest::Entry("Solo", p.server.Url("/pic.png"), "com.tavrelstudio.solo")}));
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/one.json"));
    s.promo->RefreshTime = 0.5f;
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    // At half a second per rotation, 1.2 seconds cover two of them. With one app the rule against
    // repeats cannot be met, so the slot has to pick the same index again and stay visible.
    p.w.world.Seconds(1.2);
    EXPECT_EQ(ShownId(s), "com.tavrelstudio.solo");
    EXPECT_TRUE(s.promo->IsShowing);
}

TEST_F(CrossPromoTest, OnlyIconAndLevelAdSlotsWriteTheDescriptorCacheFile) {
    promotest::ServeSampleSet(p.server);
    for (InHouse kind : {InHouse::TopBanner, InHouse::SmartBanner, InHouse::Icon, InHouse::Big, InHouse::Native,
                         InHouse::InhouseAd, InHouse::AppOpen}) {
        promotest::Slot s = Fetching(kind, p.server.Url("/apps.json"));
        // The wait is for three finished downloads and not for a show, so it does not depend on
        // whether a kind is allowed to appear.
        ASSERT_TRUE(p.Until([&] { return s.promo->downloadedFiles.size() == 3; })) << ads::InHouseName(kind);
        const bool writes = kind == InHouse::Icon;
        EXPECT_EQ(ads::Utils::ConfigFileExists(kind), writes) << ads::InHouseName(kind);
    }
    // The slots share one data folder, so this listing would also reveal a cache file that an
    // earlier round wrote under another kind's name.
    EXPECT_EQ(p.FilesWith("_MoreApps.json"), std::vector<std::string>{"Icon_MoreApps.json"});
}

TEST_F(CrossPromoTest, PlayButtonReportsTheTapFirstThenOpensTheStorePage) {
    promotest::ServeSampleSet(p.server);
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/apps.json"));
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    // Addresses opened earlier are forgotten here, so the single one found below must come from
    // this click. The event name carries the kind, Big in this case.
    p.w.device.ClearOpenedUrls();
    ASSERT_TRUE(s.play->Click());
    EXPECT_EQ(p.w.capture.Count("firebase", "Image_Big_Inhouse_Clicked"), 1u);
    ASSERT_EQ(p.w.device.OpenedUrls().size(), 1u);
    EXPECT_EQ(p.w.device.OpenedUrls()[0], ads::StoreLinks::GooglePlay(SampleApps()[0].id));
    EXPECT_EQ(p.w.device.OpenedUrls()[0].rfind("https://", 0), 0u);
}

TEST_F(CrossPromoTest, AllInstalledLeavesNothingToShow) {
    promotest::ServeSampleSet(p.server);
    for (const auto& app : SampleApps()) p.w.device.InstallApp(app.id);
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/apps.json"));
    // A slot with nothing to show gives no sign of being finished, so the test waits for the
    // pictures and then runs five frames in which a mistaken show could happen.
    ASSERT_TRUE(p.Until([&] { return s.promo->downloadedFiles.size() == 3; }));
    p.w.world.Frames(5);
    EXPECT_TRUE(s.promo->Apps.empty());
    EXPECT_FALSE(s.promo->IsShowing);
    EXPECT_FALSE(s.window->ActiveSelf());
}

TEST_F(CrossPromoTest, CachedDescriptorIsReadWithoutDownloadingAndAMissingOneFallsBackToTheServer) {
    promotest::ServeSampleSet(p.server);
    {
        promotest::Slot first = MakeSlot(InHouse::Icon, p.server.Url("/apps.json"));
        // The flag is set before the first frame and FetchInhouseData is not called, so the slot
        // decides at its own start between cache and server. This first run fills the cache that
        // the second one reads.
        first.promo->UseOldFile = true;  // no cache yet: downloads
        p.w.world.Frame();
        ASSERT_TRUE(p.Until([&] { return first.promo->downloadedFiles.size() == 3; }));
        EXPECT_EQ(p.server.Hits("/apps.json"), 1);
        ASSERT_TRUE(ads::Utils::ConfigFileExists(InHouse::Icon));
        Destroy(first.object);
        p.w.world.Frame();
    }
    promotest::Slot second = MakeSlot(InHouse::Icon, p.server.Url("/apps.json"));
    second.promo->UseOldFile = true;
    second.promo->ShowAdOnStart = true;
    // The app is installed after the descriptor was cached. Two remaining entries show that the
    // cached list is checked against the apps present now, not those present when it was saved.
    p.w.device.InstallApp(SampleApps()[2].id);
    p.w.world.Frames(3);
    EXPECT_EQ(p.server.Hits("/apps.json"), 1) << "the cache is read, nothing fetched";
    ASSERT_EQ(second.promo->Apps.size(), 2u);
    EXPECT_TRUE(second.promo->IsShowing);
    EXPECT_TRUE(second.promo->downloadedFiles.empty()) << "the pictures are still there: none fetched";
}

TEST_F(CrossPromoTest, ACachedDescriptorAfterAnOrderlyQuitFetchesOnlyThePicturesThatAreGone) {
    promotest::ServeSampleSet(p.server);
    {
        promotest::Slot first = Fetching(InHouse::LevelAd, p.server.Url("/apps.json"));
        ASSERT_TRUE(p.Until([&] { return first.promo->downloadedFiles.size() == 3; }));
        first.promo->OnAppQuit();  // the pictures go, the descriptor cache stays
        Destroy(first.object);
        p.w.world.Frame();
    }
    // One picture survived (written again by hand): it is used as it is.
    const std::string kept = ads::Utils::GetImagePath(InHouse::LevelAd, SampleApps()[0].id);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the second slot looks for it. Its width of 3 differs from the 8 pixels of the served
    // samples, which is how the last check tells a kept picture from a downloaded one.
    std::ofstream(kept, std::ios::binary) << promotest::PngBytes(3, 3, 77);
    // The first slot has already fetched these pictures, so its hits are subtracted below. The
    // remainder must be 2, for the two files that are missing.
    const int pictureHits = p.server.Hits("/pic0.png") + p.server.Hits("/pic1.png") + p.server.Hits("/pic2.png");
    promotest::Slot second = MakeSlot(InHouse::LevelAd, p.server.Url("/apps.json"));
    second.promo->UseOldFile = true;
    p.w.world.Frame();
    ASSERT_TRUE(p.Until([&] { return second.promo->Apps.size() == 3; }));
    EXPECT_EQ(p.server.Hits("/apps.json"), 1) << "the descriptor comes from the cache";
    EXPECT_EQ(p.server.Hits("/pic0.png") + p.server.Hits("/pic1.png") + p.server.Hits("/pic2.png") - pictureHits, 2);
    EXPECT_EQ(second.promo->downloadedFiles.size(), 2u);
    auto survivor = platform::DecodeImageFile(kept);
    ASSERT_TRUE(survivor);
    EXPECT_EQ((*survivor)->width, 3) << "the surviving picture is kept";
}

TEST_F(CrossPromoTest, AppQuitDeletesThePicturesOfThisRunButKeepsTheDescriptorCache) {
    promotest::ServeSampleSet(p.server);
    promotest::Slot s = Fetching(InHouse::Icon, p.server.Url("/apps.json"));
    ASSERT_TRUE(p.Until([&] { return s.promo->downloadedFiles.size() == 3; }));
    // The quit step deletes the files listed in downloadedFiles. The descriptor is not among them,
    // so a later start with UseOldFile can still build its list from the cache.
    s.promo->OnAppQuit();
    for (const auto& path : s.promo->downloadedFiles) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(ads::Utils::ConfigFileExists(InHouse::Icon));
}

TEST_F(CrossPromoTest, WithInhouseDisabledAShowOnStartSlotDestroysItselfAndAnotherNeverShows) {
    p.framework.adds->DisableInhouse = ads::Adds::Status::Yes;
    promotest::ServeSampleSet(p.server);
    promotest::Slot leaving = MakeSlot(InHouse::Big, p.server.Url("/apps.json"), "Leaving");
    leaving.promo->ShowAdOnStart = true;
    promotest::Slot staying = MakeSlot(InHouse::Big, p.server.Url("/apps.json"), "Staying");
    // A listed app rules out an empty list as the reason for not showing, leaving the disabled
    // setting as the cause.
    staying.promo->Apps.push_back({"Preset", "", "com.tavrelstudio.preset"});
    // The controller is expected to be destroyed, after which the raw pointer must not be used.
    // The Ref reads as empty once its object is gone, so it can be asked afterwards.
    Ref<CrossPromoController> leavingRef(leaving.promo);
    p.w.world.Frames(2);
    EXPECT_FALSE(leavingRef.Get());
    staying.promo->ShowAd();
    p.w.world.Frames(2);
    EXPECT_FALSE(staying.promo->IsShowing);
}

TEST_F(CrossPromoTest, NativeSlotYieldsToTheInterstitialTheAppOpenViewAndTheNetworksNativeBanner) {
    promotest::Slot native = MakeSlot(InHouse::Native, "", "Native");
    promotest::Slot inhouse = MakeSlot(InHouse::InhouseAd, "", "InHouseAd");
    native.promo->Apps.push_back({"Preset", "", "com.tavrelstudio.preset"});
    p.framework.registry->Native = native.promo;
    p.framework.registry->InHouseAd = inhouse.promo;
    p.w.world.Frame();
    // The flag is set directly in place of a real interstitial, so the native slot's decision is
    // tested on its own. The conditions are raised one at a time, and the last call, with both
    // lowered, shows that the same slot can appear and that the earlier refusals came from the
    // flags.
    inhouse.promo->IsShowing = true;
    native.promo->ShowAd();
    p.w.world.Frames(2);
    EXPECT_FALSE(native.promo->IsShowing);
    inhouse.promo->IsShowing = false;
    p.framework.max->IsNativeBannerShowing = true;  // the network's medium rectangle is up
    native.promo->ShowAd();
    p.w.world.Frames(2);
    EXPECT_FALSE(native.promo->IsShowing);
    p.framework.max->IsNativeBannerShowing = false;
    native.promo->ShowAd();
    p.w.world.Frames(2);
    EXPECT_TRUE(native.promo->IsShowing);
}

TEST_F(CrossPromoTest, InterstitialCountsDownAndOpensTheStoreByItselfAfterSevenAndAHalfSeconds) {
    promotest::Slot s = MakeSlot(InHouse::InhouseAd, "");
    s.promo->Apps.push_back({"Lantern Keep", "", SampleApps()[0].id});
    p.w.world.Frame();
    p.w.device.ClearOpenedUrls();
    s.promo->ShowAd();
    EXPECT_TRUE(s.promo->IsShowing);
    EXPECT_EQ(s.title->GetText(), "Lantern Keep");
    EXPECT_FALSE(s.ok->GetInteractable());
    std::vector<std::string> texts;
    // Seventy steps of 0.1 seconds end at 7.0, half a second before the store opens. The 0.6
    // seconds after the loop then pass the 7.5 mark.
    for (int tick = 0; tick < 70; ++tick) {  // 0.1 s steps to 7 s
        // Storing a text only when it differs from the last one reduces the samples to the
        // sequence of changes, so a skipped, repeated or reversed number would alter the list
        // compared below.
        if (texts.empty() || texts.back() != s.countdown->GetText()) texts.push_back(s.countdown->GetText());
        // Hiding at three seconds, in the middle of the count, proves that the countdown and the
        // store opening do not depend on the view staying visible.
        if (tick == 30) s.promo->HideInhouseAd();  // hiding does not stop the countdown
        p.w.world.Seconds(0.1);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(p.w.device.OpenedUrls().empty());
    p.w.world.Seconds(0.6);
    EXPECT_TRUE(s.closeImage->ActiveSelf());
    EXPECT_TRUE(s.ok->GetInteractable());
    ASSERT_EQ(p.w.device.OpenedUrls().size(), 1u);
    EXPECT_EQ(p.w.device.OpenedUrls()[0], ads::StoreLinks::GooglePlay(SampleApps()[0].id));
}

TEST_F(CrossPromoTest, AppOpenViewCutsTheOwnNameAfterSixteenCharacters) {
    // The first name has exactly 16 characters and stays whole. The second has 17: its first 16,
    // including the space after Chars, are kept and three dots are added, so the shown text can be
    // 19 characters long.
    const std::pair<std::string, std::string> cases[] = {
        {"Sixteen Chars Ok", "Sixteen Chars Ok"},
        {"Seventeen Chars X", "Seventeen Chars ..."},
        {"Short", "Short"},
    };
    for (const auto& [name, shown] : cases) {
        // The name is shared state outside the slot, so it is set anew for each row before the
        // slot is shown.
        ads::AddIds::AppName = name;
        promotest::Slot s = MakeSlot(InHouse::AppOpen, "");
        auto& own = promotest::Child(*s.window, "OwnName").AddComponent<Text>();
        // The view has two labels: this one for the app's own name, which is shortened, and the
        // title for the promoted app.
        s.promo->AppName = &own;
        s.promo->Apps.push_back({"Quarry Dash", "", SampleApps()[2].id});
        p.w.world.Frame();
        s.promo->ShowAd();
        EXPECT_EQ(own.GetText(), shown) << name;
        EXPECT_EQ(s.title->GetText(), "Quarry Dash");
        Destroy(s.object);
    }
}

// --- hostile servers and descriptors

TEST_F(CrossPromoTest, EntriesWhoseIdCouldNameAFileElsewhereAreDroppedWithAnError) {
    p.server.ServeText("/pic.png", promotest::PngBytes(4, 4, 1), "image/png");
    const std::string pic = p.server.Url("/pic.png");
    // The ids cover climbing out of the folder, an absolute path, an embedded zero byte kept by
    // its explicit length, a name that is too long, a hidden file and an empty text.
    const std::vector<std::string> hostile = {"../escape", "/tmp/abs", std::string("nul\0x", 5), "a/../../b",
                                              std::string(400, 'x'), ".hidden", ""};
    std::vector<std::string> entries;
    for (const auto& id : hostile) entries.push_back(promotest::Entry("Bad", pic, id));
    // The good entry comes last, so its appearance also shows that a dropped entry does not end
    // the processing of the list.
    entries.push_back(promotest::Entry("Good", pic, "com.tavrelstudio.good"));
    p.server.ServeText("/hostile.json", promotest::Descriptor(entries));
    // The folder around the data folder may be shared with other programs: only what appears during the fetch counts.
    const auto outside = std::filesystem::path(p.Data()).parent_path();
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(outside)) before.insert(entry.path().filename().string());
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/hostile.json"));
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    ASSERT_EQ(s.promo->Apps.size(), 1u);
    EXPECT_EQ(s.promo->Apps[0].Id, "com.tavrelstudio.good");
    EXPECT_EQ(p.FilesWith("Image"), std::vector<std::string>{"BigImagecom.tavrelstudio.good.png"});
    for (const auto& entry : std::filesystem::directory_iterator(outside)) {
        const std::string name = entry.path().filename().string();
        if (before.count(name)) continue;
        EXPECT_EQ(name.find("escape"), std::string::npos) << "nothing beside the data folder: " << name;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.png"));
    // All entries share one picture address, so a single hit means that the good entry alone was
    // fetched.
    EXPECT_EQ(p.server.Hits("/pic.png"), 1) << "dropped entries are not even downloaded";
    EXPECT_TRUE(LogHas(p.w.world, "Id is not a package identifier: ../escape"));
}

TEST_F(CrossPromoTest, AddressesThatAreNotWebAddressesAreNeverRequested) {
    const std::string png = promotest::PngBytes(4, 4, 1);
    // This file really exists and holds a proper picture. An empty list therefore means that the
    // address was refused, not that the target was missing or unreadable.
    const std::string localFile = p.Data() + "/../local.png";
    std::ofstream(localFile, std::ios::binary) << png;
    const std::vector<std::string> addresses = {"file://" + localFile, "ftp://127.0.0.1/x.png", "javascript:alert(1)",
                                                "/etc/passwd", "http://", "http://exa mple/x.png"};
    std::vector<std::string> entries;
    // The ids are plain and distinct, which leaves the address as the sole reason for refusing an
    // entry.
    for (std::size_t i = 0; i < addresses.size(); ++i)
        entries.push_back(promotest::Entry("X", addresses[i], "com.tavrelstudio.x" + std::to_string(i)));
    p.server.ServeText("/odd.json", promotest::Descriptor(entries));
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/odd.json"));
    // The awaited message belongs to the last address in the list, and the frames after it leave
    // time for a wrongly accepted entry to appear.
    ASSERT_TRUE(p.Until([&] { return LogHas(p.w.world, "picture address refused: http://exa mple"); }));
    p.w.world.Frames(3);
    EXPECT_TRUE(s.promo->Apps.empty());
    EXPECT_TRUE(p.FilesWith("Image").empty());
    // The descriptor address itself follows the same rule.
    promotest::Slot t = Fetching(InHouse::Big, "file://" + localFile);
    p.w.world.Frames(3);
    EXPECT_TRUE(LogHas(p.w.world, "descriptor address refused: file://"));
    // The file lies beside the data folder and not in it, so the test removes it itself.
    std::filesystem::remove(localFile);
}

TEST_F(CrossPromoTest, ADescriptorAboveItsCapIsRefusedAndNothingIsShown) {
    promotest::ServeSampleSet(p.server);
    promotest::Slot s = MakeSlot(InHouse::Big, p.server.Url("/apps.json"));
    s.promo->ShowAdOnStart = true;
    // The cap has to be in place before the request starts, which is why this test repeats the
    // steps of Fetching by hand. The sample descriptor is longer than 64 bytes.
    s.promo->MaxDescriptorBytes = 64;
    p.w.world.Frame();
    s.promo->FetchInhouseData();
    ASSERT_TRUE(p.Until([&] { return LogHas(p.w.world, "CrossPromo: WWW error: Body larger than the limit"); }));
    EXPECT_EQ(s.promo->descriptor.AppsCount, 0);
    // A refused descriptor gives no entries, so no picture may be requested on its behalf.
    EXPECT_EQ(p.server.Hits("/pic0.png"), 0);
}

// Each fault of a picture download: the slot keeps the good picture from the
// last fetch, and no partial file takes a cache name or stays behind.
TEST_F(CrossPromoTest, AFailedPictureDownloadKeepsTheLastGoodPictureAndLeavesNoPartialFile) {
    const std::string id = "com.tavrelstudio.kept";
    const std::string good = promotest::PngBytes(6, 6, 200);
    p.server.ServeText("/pic.png", good, "image/png");
    p.server.ServeText("/one.json", promotest::Descriptor({promotest::Entry("Kept", p.server.Url("/pic.png"), id)}));
    promotest::Slot s = Fetching(InHouse::Big, p.server.Url("/one.json"));
    ASSERT_TRUE(p.Until([&] { return s.promo->IsShowing; }));
    const std::string cached = ads::Utils::GetImagePath(InHouse::Big, id);

    // The name goes into the failure messages, and the function changes what the server answers at
    // the picture's address while the descriptor stays the same.
    struct Fault {
        const char* name;
        std::function<void()> serve;
    };
    const std::string big = promotest::PngBytes(64, 64, 7);
    // The faults strike at different stages. Some break the transfer: an error status, half a body
    // under the full length, a body over the cap, a stall. The last two arrive complete and fail
    // as pictures, so a finished download alone is not enough to replace the cached file.
    const Fault faults[] = {
        {"error status", [&] { p.server.FailWith("/pic.png", 500, "oops"); }},
        {"cut short", [&] { p.server.CutShort("/pic.png", good.substr(0, good.size() / 2), good.size()); }},
        {"above the cap", [&] { p.server.ServeText("/pic.png", std::string(5 * 1024 * 1024, 'x')); }},
        {"stalls", [&] { p.server.ServeSlowly("/pic.png", good, 3000); }},
        {"not a picture", [&] { p.server.ServeText("/pic.png", "<html>not a picture</html>"); }},
        {"truncated picture", [&] { p.server.ServeText("/pic.png", big.substr(0, big.size() - 40)); }},
    };
    // The shorter limit lets the stalled transfer give up while the test waits for it.
    s.promo->DownloadTimeout = 1.0f;
    for (const Fault& fault : faults) {
        fault.serve();
        const std::size_t apps = s.promo->Apps.size();
        // The order of the waits matters. No request is active before the fetch gets going, so
        // waiting for idle at once could succeed too early. The test first sees the descriptor
        // requested, then gives two frames for the picture request to start, then waits for idle,
        // and finally gives two frames for the result to be handled.
        const int hits = p.server.Hits("/one.json");
        s.promo->FetchInhouseData();
        ASSERT_TRUE(p.Until([&] { return p.server.Hits("/one.json") > hits; })) << fault.name;
        p.w.world.Frames(2);
        ASSERT_TRUE(p.Until([&] { return p.w.http.ActiveCount() == 0; })) << fault.name;
        p.w.world.Frames(2);
        EXPECT_EQ(s.promo->Apps.size(), apps) << fault.name << ": nothing new to show";
        std::ifstream in(cached, std::ios::binary);
        // The file is compared byte for byte with the good picture, so a partial overwrite would
        // be noticed even if the result still decoded.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good) << fault.name;
        EXPECT_TRUE(p.FilesWith(".part-").empty()) << fault.name;
        EXPECT_TRUE(p.FilesWith(".new").empty()) << fault.name;
        EXPECT_TRUE(s.promo->IsShowing) << fault.name;
    }
}

TEST_F(CrossPromoTest, ACachedFileThatDoesNotDecodeIsRemovedWithAnError) {
    const std::string id = "com.tavrelstudio.broken";
    promotest::Slot s = MakeSlot(InHouse::Big, "");
    s.promo->Apps.push_back({"Broken", "", id});
    p.w.world.Frame();
    const std::string path = ads::Utils::GetImagePath(InHouse::Big, id);
    // The bytes begin with the real PNG signature, so a check of the header alone would accept the
    // file; it takes an actual decode to find it broken.
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
    s.promo->ShowAd();
    // A broken picture does not cancel the show: the slot counts as showing with an empty image.
    // Removing the file means that it cannot be picked up from the cache again.
    EXPECT_TRUE(s.promo->IsShowing);
    EXPECT_FALSE(s.picture->GetSprite()) << "an empty picture";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(LogHas(p.w.world, "CrossPromo: picture refused"));
}

TEST(StoreLinksTest, OnlyTheStoreFormsOfPlainPackagesAreOpened) {
    adstest::AdsWorld w;
    const std::string play = ads::StoreLinks::GooglePlay("com.tavrelstudio.tavrel");
    EXPECT_EQ(play, "https://play.google.com/store/apps/details?id=com.tavrelstudio.tavrel");
    EXPECT_EQ(ads::StoreLinks::Amazon("com.tavrelstudio.tavrel"), "amzn://apps/android?p=com.tavrelstudio.tavrel");
    // The ampersand would start a second query parameter, so the builder returns an empty text for
    // an id that is not plain.
    EXPECT_EQ(ads::StoreLinks::GooglePlay("x&y=1"), "");
    // A link passes when it has one of the two store forms and everything after the id parameter
    // is a plain package id. That is why the first link is refused once another parameter is
    // appended, and why the right path on another host does not help.
    const std::pair<std::string, bool> links[] = {
        {play, true},
        {"amzn://apps/android?p=com.tavrelstudio.tavrel", true},
        {play + "&evil=1", false},
        {"https://elsewhere.example/store/apps/details?id=com.tavrelstudio.tavrel", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"file:///data/local/tmp/x", false},
        {"amzn://apps/android?p=../../x", false},
    };
    for (const auto& [link, ok] : links) {
        // Clearing the record for each row makes its size, one or zero, say whether this link
        // reached the device, independently of what Open returns.
        w.device.ClearOpenedUrls();
        EXPECT_EQ(ads::StoreLinks::Open(link), ok) << link;
        EXPECT_EQ(w.device.OpenedUrls().size(), ok ? 1u : 0u) << link;
    }
}

}  // namespace
