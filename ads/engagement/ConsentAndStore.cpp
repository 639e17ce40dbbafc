/*
 * Keeps one store handler and one tracking holder reachable, and turns the screen back to
 * landscape either at once or a frame later. The store handler is created on demand, whereas the
 * tracking holder is just registered when its object wakes.
 */
#include "ads/engagement/ConsentAndStore.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/os/Device.h"

namespace ads {

// Tries the registered instance, then one already in the scene that has not registered yet, and
// only then creates one, so asking early does not produce a second handler beside the scene's own.
AppstoreHandler& AppstoreHandler::Instance() {
    if (AppstoreHandler* existing = _Instance.Get()) return *existing;
    if (AppstoreHandler* found = platform::FindFirst<AppstoreHandler>(true)) {
        Accessor::Register(_Instance, found);
        return *found;
    }
    platform::SceneObject& object = platform::SceneObject::Create("AppstoreHandler");
    // The object is kept across scene loads, so the handler made here outlives the scene that
    // first asked for it.
    platform::KeepAcrossLoads(object);
    return object.AddComponent<AppstoreHandler>();
}

void AppstoreHandler::Awake() { Accessor::Register(_Instance, this); }

void AppstoreHandler::ResetTheScreen() {
    platform::Device::Current().SetOrientation(platform::ScreenOrientation::LandscapeLeft);
}

// Returns at once; the orientation changes in the routine after the next frame.
void AppstoreHandler::ResetTheBanner() { StartRoutine(ResetNextFrame()); }

platform::Routine AppstoreHandler::ResetNextFrame() {
    co_await platform::NextFrame();
    ResetTheScreen();
}

void AppstoreHandler::appstoreClosed() { platform::Log::Info("AppstoreHandler:: Appstore closed."); }

void AppstoreHandler::Describe(platform::TypeBuilder<AppstoreHandler>& t) {
    t.Field("CurrentTime", &AppstoreHandler::CurrentTime);
    t.Method("ResetTheScreen", &AppstoreHandler::ResetTheScreen);
    t.Method("ResetTheBanner", &AppstoreHandler::ResetTheBanner);
    t.Method("appstoreClosed", &AppstoreHandler::appstoreClosed);
}

// Registration keeps the first holder, so a later one does not replace it.
void AppTracking::Awake() { Accessor::Register(_Instance, this); }

void AppTracking::Describe(platform::TypeBuilder<AppTracking>& t) {
    t.Field("DelayInTracking", &AppTracking::DelayInTracking);
    t.Field("Manual", &AppTracking::Manual);
    t.Method("ShowTracking", &AppTracking::ShowTracking);
}

}  // namespace ads

using ads::AppstoreHandler;
using ads::AppTracking;
using ads::GDPRScript;
TAVREL_REGISTER_COMPONENT(AppstoreHandler)
TAVREL_REGISTER_COMPONENT(AppTracking)
TAVREL_REGISTER_COMPONENT(GDPRScript)
