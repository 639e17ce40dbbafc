// The slot registry, the start-up gate, the promo-video cache and the
// picture-or-video rule, against the loopback server and two promo videos
// made by the ffmpeg command.
#include <gtest/gtest.h>

#include <filesystem>

#include "PromoTestSupport.h"
#include "ads/core/Adds.h"
#include "ads/core/LevelsAdsHandler.h"
#include "ads/inhouse/ScreenOrientation_Handler.h"
#include "platform/os/Device.h"
#include "platform/ui/UiRect.h"

using namespace platform;
using ads::CrossPromoController;
using ads::IH_VideoAdsManager;
using ads::InHouse;
using promotest::MakeSlot;
using promotest::PromoWorld;

namespace {

// The fixture serves the sample videos before each test. A test then attaches a manager with
// Videos(), waits for its downloads with Fetched(), and lets slots from MakeSlot pick from the
// cached files.
class InHouseVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp keeps the test body from running, so the tests below may rely on the
        // sample videos being served.
        if (!promotest::ServeSampleVideos(p.server)) GTEST_SKIP() << "the ffmpeg command is not installed";
    }
    // Every call creates another scene object with its own manager, so a test calls this once and
    // keeps the reference. The descriptor address is set here, before Fetched() starts the
    // download.
    IH_VideoAdsManager& Videos() {
        auto& object = SceneObject::Create("Videos");
        IH_VideoAdsManager& videos = object.AddComponent<IH_VideoAdsManager>();
        videos.DescriptorUrl = p.server.Url("/videos.json");
        return videos;
    }
    // Starts the fetch and runs the world until exactly count files are listed. One file too many
    // keeps the condition false, so the callers' ASSERT_TRUE catches surplus downloads as well as
    // missing ones.
    bool Fetched(IH_VideoAdsManager& videos, std::size_t count) {
        videos.FetchVideos();
        // The count alone could be reached while another request is still running; waiting for no
        // active request makes the result final before the test looks at it.
        return p.Until([&] { return videos.downloadedFiles.size() == count && p.w.http.ActiveCount() == 0; });
    }
    PromoWorld p;
};

TEST_F(InHouseVideoTest, VideosAreCachedInFileOrderAndAFailureInTheMiddleSkipsOnlyThatOne) {
    // Three entries, the middle one missing on the server.
    std::vector<std::string> entries = {
        promotest::Entry("A", p.server.Url("/video0.mp4"), "com.tavrelstudio.a"),
        promotest::Entry("B", p.server.Url("/missing.mp4"), "com.tavrelstudio.b"),
        promotest::Entry("C", p.server.Url("/video1.mp4"), "com.tavrelstudio.c"),
    };
    // This takes the place of the sample descriptor at the same path, so it has to be served
    // before Fetched() asks for it.
    p.server.ServeText("/videos.json", promotest::Descriptor(entries));
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    EXPECT_EQ(videos.Apps.size(), 3u) << "every entry is listed, downloaded or not";
    // The number in the file name is the entry's position in the descriptor, not a running count
    // of successes. Entries 0 and 2 succeed, so the list has two elements and its index 1 holds
    // tempVideo2.mp4.
    EXPECT_EQ(videos.downloadedFiles,
              (std::vector<std::string>{p.Data() + "/tempVideo0.mp4", p.Data() + "/tempVideo2.mp4"}));
    EXPECT_FALSE(std::filesystem::exists(p.Data() + "/tempVideo1.mp4"));
    // The text is matched literally and has to change together with the log message. A count of
    // one means that only the missing entry was reported.
    EXPECT_EQ(p.w.world.log().CountContaining("CrossPromo: Failded to load Video"), 1u);
    videos.OnAppQuit();
    // Quitting removes the cached files from disk, which is checked on the first one.
    EXPECT_FALSE(std::filesystem::exists(p.Data() + "/tempVideo0.mp4"));
}

TEST_F(InHouseVideoTest, AVideoAboveTheCapOrCutShortIsNotWrittenAndNoPartialFileStays) {
    // The longer sample is read whole, in binary mode so that no byte is translated: its exact
    // size is used for both the cut response and the cap.
    const std::string bytes = [] {
        std::ifstream in(promotest::SampleVideos()[1], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The body holds a third of the bytes while the full size is given as its length, so the
    // transfer ends early.
    p.server.CutShort("/cut.mp4", bytes.substr(0, bytes.size() / 3), bytes.size());
    std::vector<std::string> entries = {
        promotest::Entry("Big", p.server.Url("/video1.mp4"), "com.tavrelstudio.big"),
        promotest::Entry("Cut", p.server.Url("/cut.mp4"), "com.tavrelstudio.cut"),
        promotest::Entry("Ok", p.server.Url("/video0.mp4"), "com.tavrelstudio.ok"),
    };
    p.server.ServeText("/videos.json", promotest::Descriptor(entries));
    IH_VideoAdsManager& videos = Videos();
    // The cap has to be in place before the fetch. It sits one byte under the longer video: were
    // that 1000 bytes, the cap would be 999 and the file would miss it by a single byte.
    videos.MaxVideoBytes = static_cast<int>(bytes.size()) - 1;  // the 2 s video is above it, the 1 s one below
    ASSERT_TRUE(Fetched(videos, 1));
    // Only the third entry survives, and it keeps its position number 2 although nothing was
    // written for 0 and 1.
    EXPECT_EQ(videos.downloadedFiles, std::vector<std::string>{p.Data() + "/tempVideo2.mp4"});
    EXPECT_TRUE(p.FilesWith(".part-").empty());
    EXPECT_FALSE(std::filesystem::exists(p.Data() + "/tempVideo0.mp4"));
    EXPECT_FALSE(std::filesystem::exists(p.Data() + "/tempVideo1.mp4"));
}

// The rule, kind by kind, with and without written videos.
TEST_F(InHouseVideoTest, PictureOrVideoRule) {
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    struct Case {
        InHouse kind;
        bool video;
    };
    // Of these seven kinds only the two banners refuse video. LevelAd is left out because its
    // answer also depends on the host component, which is tried separately below.
    const Case cases[] = {{InHouse::TopBanner, false}, {InHouse::SmartBanner, false}, {InHouse::Icon, true},
                          {InHouse::Big, true},        {InHouse::Native, true},       {InHouse::InhouseAd, true},
                          {InHouse::AppOpen, true}};
    for (const Case& c : cases) {
        promotest::Slot s = MakeSlot(c.kind, "");
        EXPECT_EQ(s.promo->CanShowVideoAd(), c.video) << ads::InHouseName(c.kind);
        p.framework.adds->DisableInhouse = ads::Adds::Status::Yes;
        EXPECT_FALSE(s.promo->CanShowVideoAd()) << ads::InHouseName(c.kind) << " with in-house ads disabled";
        // All rounds share this setting. Left at Yes, it would make the next kind's first check
        // fail whatever the rule says for that kind.
        p.framework.adds->DisableInhouse = ads::Adds::Status::No;
        Destroy(s.object);
    }
    // A level ad needs its host's permission.
    promotest::Slot level = MakeSlot(InHouse::LevelAd, "");
    auto& host = level.object->AddComponent<ads::LevelsAdsHandler>();
    // The host sits on the slot's own object, and its flag is consulted at each call: switching it
    // changes the answer without rebuilding the slot.
    host.useVideo = false;
    EXPECT_FALSE(level.promo->CanShowVideoAd());
    host.useVideo = true;
    EXPECT_TRUE(level.promo->CanShowVideoAd());
    // No written video: pictures for everyone.
    videos.downloadedFiles.clear();
    // Only the list was emptied; the files are still on disk and the host still permits video. The
    // rule therefore goes by downloadedFiles.
    EXPECT_FALSE(level.promo->CanShowVideoAd());
}

TEST_F(InHouseVideoTest, AVideoSlotPlaysTheVideoAndRotatesWhenItHasPlayedOnce) {
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    promotest::Slot s = MakeSlot(InHouse::Big, "");
    s.player->decodeFrames = false;  // headless: open and keep time only
    p.w.world.Frame();
    s.promo->ShowAd();
    EXPECT_TRUE(s.promo->IsShowing);
    EXPECT_TRUE(s.surface->ActiveSelf());
    EXPECT_EQ(s.player->source, p.Data() + "/tempVideo0.mp4") << "index 0 first";
    ASSERT_TRUE(p.Until([&] { return s.player->IsPlaying(); }, 5.0));
    EXPECT_NEAR(s.player->Length(), 1.0, 0.05);
    // The rotation waits the video's length, then picks the other video.
    p.w.world.Seconds(1.2);
    // With two videos and index 0 just played, 1 is the only other index, so the outcome does not
    // depend on how the next one is picked.
    ASSERT_TRUE(p.Until([&] { return s.promo->LastIndex == 1; }, 5.0));
    EXPECT_EQ(s.player->source, p.Data() + "/tempVideo1.mp4");
    // A tap while it plays is a video tap.
    ASSERT_TRUE(p.Until([&] { return s.player->IsPlaying(); }, 5.0));
    // The new source needs time to open, hence the wait above: the click must arrive during
    // playback to be counted under the video event name.
    s.play->Click();
    EXPECT_EQ(p.w.capture.Count("firebase", "Video_Big_Inhouse_Clicked"), 1u);
    // Hiding must stop the player as well as close the window, or the video would run on unseen.
    s.promo->HideInhouseAd();
    EXPECT_FALSE(s.player->IsPlaying());
    EXPECT_FALSE(s.window->ActiveSelf());
}

TEST_F(InHouseVideoTest, BannersShowPicturesEvenWithVideosCached) {
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    for (InHouse kind : {InHouse::TopBanner, InHouse::SmartBanner}) {
        promotest::Slot s = MakeSlot(kind, "");
        s.promo->Apps.push_back({"Preset", "", "com.tavrelstudio.preset"});
        p.w.world.Frame();
        s.promo->ShowAd();
        EXPECT_TRUE(s.promo->IsShowing);
        // Two videos are cached at this point, so an empty source shows that the banner declined
        // them, not that there were none.
        EXPECT_TRUE(s.player->source.empty()) << ads::InHouseName(kind);
        EXPECT_FALSE(s.surface->ActiveSelf());
        Destroy(s.object);
    }
}

TEST_F(InHouseVideoTest, ALevelAdPlaysTheVideoOfItsIndexIntoItsOwnRenderTargetAndNeverRotates) {
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    promotest::Slot s = MakeSlot(InHouse::LevelAd, "");
    auto& host = s.object->AddComponent<ads::LevelsAdsHandler>();
    // Index 1 selects the second cached file, where the Big slot above began with index 0. Both
    // host settings are made before ShowAd, which chooses the source.
    host.InhouseIndex = 1;
    host.useVideo = true;
    p.w.world.Frame();
    s.promo->ShowAd();
    // The lines below dereference the target, so a missing one has to end the test here.
    ASSERT_TRUE(s.promo->renderTexture);
    EXPECT_EQ(s.promo->renderTexture->Width(), 512);
    EXPECT_EQ(s.player->renderTarget, s.promo->renderTexture);
    EXPECT_EQ(s.player->source, p.Data() + "/tempVideo1.mp4");
    ASSERT_TRUE(p.Until([&] { return s.player->IsPlaying(); }, 5.0));
    p.w.world.Seconds(0.5);
    // Unlike the rotation test, this one leaves decodeFrames alone, because frames must really be
    // decoded for the counter to rise.
    EXPECT_GT(s.promo->renderTexture->FramesReceived(), 0u) << "decoded frames reach the target";
    // Together with the 0.5 s above this makes 3.5 s, well beyond the 2 s video, so a rotating
    // slot would have moved on by now.
    p.w.world.Seconds(3.0);
    EXPECT_EQ(s.player->source, p.Data() + "/tempVideo1.mp4") << "never rotates";
    // This handle outlives the slot, so the release can still be observed after the object is
    // destroyed. The frame after Destroy gives the teardown time to run.
    auto target = s.promo->renderTexture;
    Destroy(s.object);
    p.w.world.Frame();
    EXPECT_TRUE(target->IsReleased());
}

TEST_F(InHouseVideoTest, AVideoFileThatIsNotReadableEndsTheShow) {
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 2));
    // The path stays in downloadedFiles, so the slot still picks it and fails only on opening the
    // file. Unlike the next test, no picture entry is added.
    std::filesystem::remove(videos.downloadedFiles[0]);
    promotest::Slot s = MakeSlot(InHouse::Big, "");
    p.w.world.Frame();
    s.promo->ShowAd();
    // The failure is handled while frames run, not inside ShowAd, so the state is checked two
    // frames later.
    p.w.world.Frames(2);
    EXPECT_FALSE(s.promo->IsShowing);
}

TEST_F(InHouseVideoTest, AVideoThatDoesNotDecodeIsAClearErrorAndTheSlotFallsBackToItsPicture) {
    // The download does not examine the content, so this text is cached like a video and the
    // trouble appears only when the player opens it.
    p.server.ServeText("/fake.mp4", "these bytes are no video at all");
    p.server.ServeText("/videos.json",
                       promotest::Descriptor({promotest::Entry("Fake", p.server.Url("/fake.mp4"), "com.tavrelstudio.fake")}));
    IH_VideoAdsManager& videos = Videos();
    ASSERT_TRUE(Fetched(videos, 1)) << "the download itself succeeds";
    promotest::Slot s = MakeSlot(InHouse::Big, "");
    s.promo->Apps.push_back({"Preset", "", "com.tavrelstudio.preset"});
    const std::string picture = ads::Utils::GetImagePath(InHouse::Big, "com.tavrelstudio.preset");
    // The picture is written where GetImagePath places it for this kind and package, so the slot
    // finds it without a download. Its width of 4 identifies it in the sprite check below.
    std::ofstream(picture, std::ios::binary) << promotest::PngBytes(4, 4, 3);
    p.w.world.Frame();
    s.promo->ShowAd();
    // The video is tried first; the switch to the picture comes within the next three frames.
    EXPECT_EQ(s.player->source, p.Data() + "/tempVideo0.mp4");
    p.w.world.Frames(3);
    EXPECT_TRUE(s.promo->IsShowing);
    EXPECT_FALSE(s.player->IsPlaying());
    EXPECT_FALSE(s.surface->ActiveSelf()) << "the picture is shown instead";
    ASSERT_TRUE(s.picture->GetSprite());
    EXPECT_EQ(s.picture->GetSprite()->Width(), 4);
    // One entry means the refusal is reported once, not on each frame.
    EXPECT_EQ(p.w.world.log().CountContaining("CrossPromo: the promo video is refused, showing pictures: Video "), 1u);
}

// --- registry and gate (pictures only; these need no video)

class GateTest : public ::testing::Test {
protected:
    // Three registered slots fetching from the sample set, and the gate.
    void Build() {
        promotest::ServeSampleSet(p.server);
        const InHouse kinds[] = {InHouse::Big, InHouse::TopBanner, InHouse::Icon};
        // The slots follow the order of kinds, which the fixed indices 0, 1 and 2 below depend on.
        for (InHouse kind : kinds) slots.push_back(MakeSlot(kind, p.server.Url("/apps.json"), ads::InHouseName(kind)));
        auto* registry = p.framework.registry;
        registry->Big = slots[0].promo;
        registry->TopBanner = slots[1].promo;
        registry->Icon = slots[2].promo;
        // The list is built from the fields, so this call has to follow the assignments. Fields
        // left unset add no entry: three are set and three are listed.
        registry->GetAllCrossPromoInToList();
        // The gate comes last, when the registry list is complete. It acts as frames run, so a
        // test can still prepare flags or take references after Build() returns.
        gate = &SceneObject::Create("Gate").AddComponent<IH_VideoAdsManager>();
    }
    // Declared first, so it is built before the slots and destroyed after them.
    PromoWorld p;
    std::vector<promotest::Slot> slots;
    IH_VideoAdsManager* gate = nullptr;
};

TEST_F(GateTest, RegistryListsTheSetSlotsInFieldOrder) {
    Build();
    const auto& list = p.framework.registry->promoControllers;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Get(), slots[0].promo);  // Big
    EXPECT_EQ(list[1].Get(), slots[1].promo);  // TopBanner
    EXPECT_EQ(list[2].Get(), slots[2].promo);  // Icon
    auto& second = SceneObject::Create("Second").AddComponent<ads::IH_AdsManager>();
    EXPECT_EQ(ads::IH_AdsManager::Instance(), p.framework.registry) << "a second registry does not replace the first";
    // The second registry keeps a list of its own and does not share the first one's entries.
    EXPECT_TRUE(second.promoControllers.empty());
}

TEST_F(GateTest, AllowedInhouseAdsFetchEverySlotOnceTheRemoteSettingsAreKnown) {
    // The flag is lowered before Build() so that the gate never runs a frame with it raised.
    ads::AdsProvider::Is_JsonLoaded = false;
    Build();
    p.w.world.Frames(10);
    EXPECT_EQ(p.server.Hits("/apps.json"), 0) << "waits for the remote settings";
    ads::AdsProvider::Is_JsonLoaded = true;
    // The three slots share one address, so three hits mean one fetch per slot.
    ASSERT_TRUE(p.Until([&] { return p.server.Hits("/apps.json") == 3; }));
    ASSERT_TRUE(p.Until([&] {
        return std::all_of(slots.begin(), slots.end(), [](auto& s) { return s.promo->downloadedFiles.size() == 3; });
    }));
    // With all downloads finished, a few more frames would reveal a repeated fetch.
    p.w.world.Frames(5);
    EXPECT_EQ(p.server.Hits("/apps.json"), 3) << "once each";
}

TEST_F(GateTest, DisabledInhouseAdsRemoveEverySlotBeforeAnyFetch) {
    p.framework.adds->DisableInhouse = ads::Adds::Status::Yes;
    Build();
    // A Ref reads as empty once its object is destroyed, whereas the plain pointers in the slots
    // would dangle. They are taken before any frame lets the gate act.
    std::vector<Ref<SceneObject>> objects;
    for (auto& s : slots) objects.emplace_back(s.object);
    p.w.world.Frames(3);
    for (auto& o : objects) EXPECT_FALSE(o.Get());
    // The list itself is emptied, so no entries for destroyed slots stay behind.
    EXPECT_TRUE(p.framework.registry->promoControllers.empty());
    EXPECT_EQ(p.server.Hits("/apps.json"), 0);
}

TEST_F(GateTest, WithoutARemoteAddressTheGateDecidesAfterThreeSecondsOnTheStatusThen) {
    ads::AddIds::JsonLink = std::string();
    ads::AdsProvider::Is_JsonLoaded = false;
    Build();
    p.w.world.Seconds(2.8);
    EXPECT_EQ(p.server.Hits("/apps.json"), 0);
    // The status changes at 2.8 s, still within the wait, and the next 0.4 s brings the total to
    // 3.2 s. The removal below shows that the status is read when the wait ends, not when the gate
    // is created.
    p.framework.adds->DisableInhouse = ads::Adds::Status::Yes;  // as the settings do without a remote file
    Ref<SceneObject> first(slots[0].object);
    p.w.world.Seconds(0.4);
    p.w.world.Frame();
    EXPECT_FALSE(first.Get());
    EXPECT_EQ(p.server.Hits("/apps.json"), 0);
}

TEST(ScreenOrientationHandler, AppOpenViewTakesItsPlaceByOrientationAndDeviceKind) {
    adstest::AdsWorld w;
    adstest::Framework f;
    struct Case {
        int width, height;
        float dpi;
        ScreenOrientation orientation;
        Vector2 pos, size;
    };
    // The first two rows are one phone turned round: about 2577 pixels across the diagonal at 420
    // dpi, or 6.1 inches. The third has 2560 pixels at 160 dpi, or 16 inches, so two portrait
    // screens get different places.
    const Case cases[] = {
        {2340, 1080, 420, ScreenOrientation::LandscapeLeft, {0, 0}, {0, 850}},
        {1080, 2340, 420, ScreenOrientation::Portrait, {0, 350}, {0, 480}},
        {1536, 2048, 160, ScreenOrientation::Portrait, {0, 250}, {0, 600}},
    };
    for (const Case& c : cases) {
        w.device.SetScreenSize(c.width, c.height);
        w.device.SetDpi(c.dpi);
        w.device.SetOrientation(c.orientation);
        auto& view = SceneObject::Create("AppOpenView");
        auto& rect = view.AddComponent<UiRect>();
        auto& handler = view.AddComponent<ads::ScreenOrientation_Handler>();
        // Called directly, so no frame has to run; the device values must already be set, and the
        // handler writes to the UiRect on its own object.
        handler.SetOrientation();
        EXPECT_EQ(rect.offsetFromAnchor, c.pos) << c.width << "x" << c.height;
        EXPECT_EQ(rect.sizeAdjust, c.size) << c.width << "x" << c.height;
        Destroy(&view);
    }
}

}  // namespace
