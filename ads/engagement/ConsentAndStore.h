#pragma once
// The in-app store view handler, the app-tracking consent holder and the
// consent script. On Android they do little: the store handler turns the
// screen back to landscape and logs the store closing, the two consent pieces
// do nothing beyond being there.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class AppstoreHandler : public platform::Component {
public:
    std::string splitarray;
    std::string version;
    float CurrentTime = 1.0f;

    // The single instance; created (on its own kept object) when missing.
    static AppstoreHandler& Instance();

    void ResetTheScreen();
    void ResetTheBanner();
    void appstoreClosed();
    void openAppInStore(const std::string& appID) {}
    void ResetBannerAndOrientation() {}
    void StopTheTime() {}
    void ResumeTheTime() {}

    void Awake() override;

    static void Describe(platform::TypeBuilder<AppstoreHandler>& t);

private:
    platform::Routine ResetNextFrame();
    using Accessor = platform::SingleInstance<AppstoreHandler, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<AppstoreHandler> _Instance;
};

class AppTracking : public platform::Component {
public:
    float DelayInTracking = 9.0f;
    bool Manual = false;

    static AppTracking* Instance() { return _Instance.Get(); }
    void ShowTracking() {}

    void Awake() override;
    void Start() override {}

    static void Describe(platform::TypeBuilder<AppTracking>& t);

private:
    using Accessor = platform::SingleInstance<AppTracking, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<AppTracking> _Instance;
};

class GDPRScript : public platform::Component {
public:
    void Start() override {}
    static void Describe(platform::TypeBuilder<GDPRScript>&) {}
};

}  // namespace ads
