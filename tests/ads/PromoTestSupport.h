#pragma once
// Pieces of the in-house promotion tests: a sample promotion set (pictures
// made in code, two short videos made by the ffmpeg command) served by the
// loopback server, promotion views built in code, and the framework.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/core/AddIds.h"
#include "ads/core/AdsProvider.h"
#include "ads/inhouse/CrossPromoController.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/inhouse/IH_VideoAdsManager.h"
#include "ads/inhouse/Utils.h"
#include "platform/core/Transform.h"
#include "platform/image/ImageDecode.h"
#include "platform/storage/DataPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayback.h"
#include "support/TestHttpServer.h"
#include "support/TestWorld.h"

namespace promotest {

// Invented apps of the makers.
struct SampleApp {
    const char* title;
    const char* id;
};
inline const std::vector<SampleApp>& SampleApps() {
    static const std::vector<SampleApp> apps = {
        {"Lantern Keep", "com.tavrelstudio.lanternkeep"},
        {"Rooftop Courier", "com.tavrelstudio.rooftopcourier"},
        {"Quarry Dash", "com.tavrelstudio.quarrydash"},
    };
    return apps;
}

// A PNG of one colour.
inline std::string PngBytes(int width, int height, std::uint8_t shade) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/p.png";
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, shade);
    platform::WritePng(path, width, height, rgba);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two short promo videos (1 s and 2 s at 10 frames a second), made once per
// test program by the ffmpeg command; empty paths when it is not installed.
inline const std::vector<std::string>& SampleVideos() {
    static testsupport::TempDir dir;
    static const std::vector<std::string> videos = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 2; ++i) {
            const std::string path = dir.path() + "/promo" + std::to_string(i) + ".mp4";
            const std::string command = "ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=96x64:rate=10:duration=" +
                                        std::to_string(i + 1) + " -c:v mpeg4 -pix_fmt yuv420p -y '" + path + "'";
            if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) return std::vector<std::string>{};
            made.push_back(path);
        }
        return made;
    }();
    return videos;
}

inline std::string Entry(const std::string& title, const std::string& url, const std::string& id) {
    nlohmann::json e = {{"AppTitle", title}, {"IconUrl", url}, {"Id", id}};
    return e.dump();
}

inline std::string Descriptor(const std::vector<std::string>& entries) {
    std::string list;
    for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
    return "{\"AppsList-Android\":[" + list + "]}";
}

// Serves the sample pictures at /pic<i>.png and a descriptor of every sample
// app at `path`.
inline void ServeSampleSet(tavrel_test::TestHttpServer& server, const std::string& path = "/apps.json") {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < SampleApps().size(); ++i) {
        const std::string pic = "/pic" + std::to_string(i) + ".png";
        server.ServeText(pic, PngBytes(8 + static_cast<int>(i), 8, static_cast<std::uint8_t>(40 * i)), "image/png");
        entries.push_back(Entry(SampleApps()[i].title, server.Url(pic), SampleApps()[i].id));
    }
    server.ServeText(path, Descriptor(entries), "application/json");
}

// Serves the sample videos at /video<i>.mp4 and their descriptor at /videos.json.
inline bool ServeSampleVideos(tavrel_test::TestHttpServer& server) {
    if (SampleVideos().empty()) return false;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < SampleVideos().size(); ++i) {
        const std::string path = "/video" + std::to_string(i) + ".mp4";
        server.ServeFile(path, SampleVideos()[i], "video/mp4");
        entries.push_back(Entry(SampleApps()[i].title, server.Url(path), SampleApps()[i].id));
    }
    server.ServeText("/videos.json", Descriptor(entries), "application/json");
    return true;
}

// A promotion view: window > frame > picture > video surface, a play button
// and, for the interstitial, a close button with ring, close image and text.
struct Slot {
    platform::SceneObject* object = nullptr;
    ads::CrossPromoController* promo = nullptr;
    platform::SceneObject* window = nullptr;
    platform::Image* picture = nullptr;
    platform::SceneObject* surface = nullptr;
    platform::VideoPlayback* player = nullptr;
    platform::Button* play = nullptr;
    platform::Button* ok = nullptr;
    platform::Text* countdown = nullptr;
    platform::SceneObject* closeImage = nullptr;
    platform::Text* title = nullptr;
};

inline platform::SceneObject& Child(platform::SceneObject& parent, const std::string& name) {
    auto& child = platform::SceneObject::Create(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    return child;
}

// The controller is added last, its fields set before its Start (next frame).
inline Slot MakeSlot(ads::InHouse kind, const std::string& url, const std::string& name = "Slot",
                     platform::SceneObject* parent = nullptr) {
    Slot s;
    s.object = &platform::SceneObject::Create(name);
    if (parent) s.object->GetTransform().SetParent(&parent->GetTransform(), false);
    s.window = &Child(*s.object, "Window");
    auto& frame = Child(*s.window, "Frame");
    auto& picture = Child(frame, "Picture");
    s.picture = &picture.AddComponent<platform::Image>();
    s.surface = &Child(picture, "Video");
    s.player = &s.surface->AddComponent<platform::VideoPlayback>();
    s.play = &Child(*s.window, "Play").AddComponent<platform::Button>();
    auto& group = Child(*s.window, "TitleGroup");
    s.title = &Child(Child(group, "Row"), "Title").AddComponent<platform::Text>();
    if (kind == ads::InHouse::InhouseAd) {
        auto& ok = Child(*s.window, "Ok");
        s.ok = &ok.AddComponent<platform::Button>();
        Child(ok, "Ring").AddComponent<platform::Image>();
        s.closeImage = &Child(ok, "Close");
        s.countdown = &Child(ok, "Count").AddComponent<platform::Text>();
    }
    s.promo = &s.object->AddComponent<ads::CrossPromoController>();
    s.promo->inHouse = kind;
    s.promo->DescriptorUrl = url;
    s.promo->PromoWindow = s.window;
    s.promo->PromoImage = s.picture;
    s.promo->PlayBtn = s.play;
    s.promo->OkBtn = s.ok;
    s.promo->AppOpenAppName = s.title;
    s.promo->LogOn = true;
    s.promo->DownloadTimeout = 5.0f;
    return s;
}

// The framework without fake slots: the registry is real and empty.
struct PromoWorld {
    PromoWorld() : framework(adstest::FrameworkOptions{true, false, false}) {
        ads::AddIds::JsonLink = std::string("file:///unused");
        ads::AdsProvider::Is_JsonLoaded = true;
        w.world.Frame();
        framework.timer->StopTimer();
    }
    bool Until(const std::function<bool()>& done, double wallSeconds = 20.0) { return w.FramesUntil(done, wallSeconds); }
    std::string Data() const { return platform::DataPath::PersistentDataPath(); }
    // Files in the data folder whose names contain `part`.
    std::vector<std::string> FilesWith(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Data()))
            if (entry.path().filename().string().find(part) != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // Declared first so it stops last: the world's HTTP client closes its
    // kept-alive connections before the server waits for them.
    tavrel_test::TestHttpServer server;
    adstest::AdsWorld w;
    adstest::Framework framework;
};

}  // namespace promotest
