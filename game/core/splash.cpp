#include "game/core/splash.h"
#include "platform/core/Reflection.h"

#include "ads/engagement/ZebLoading.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/os/Device.h"

namespace game {

void splash::Start() {
    platform::Time::SetTimeScale(1.0f);
    if (auto loading = ads::ZebLoading::Instance()) {
        loading->SplashLoad(kMenuScene);
    } else {
        // Without a loading screen the run would sit on the splash for ever.
        platform::Log::Error("splash: no loading screen in the scene; the main menu is not loaded");
    }
    platform::Device::Current().SetSleepTimeout(platform::kSleepNever);
}

}  // namespace game

using game::splash;
TAVREL_REGISTER_COMPONENT(splash)
