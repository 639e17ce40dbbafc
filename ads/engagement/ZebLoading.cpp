#include "ads/engagement/ZebLoading.h"
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace ads {

platform::Ref<ZebLoading> ZebLoading::Instance() { return Accessor::Get(_Instance); }

void ZebLoading::Awake() {
    if (!Accessor::Register(_Instance, this)) return;  // a newcomer goes at the end of the frame
    if (IsPersistent) platform::KeepAcrossLoads(GetSceneObject());
}

void ZebLoading::DefaultLoadScene(std::string str) {
    platform::Time::SetTimeScale(1.0f);
    if (Loading) Loading->GetSceneObject().SetActive(true);
    if (LoadingTxt) LoadingTxt->GetSceneObject().SetActive(true);
    _asyncLoad = platform::SceneLoading::LoadAsync(str, platform::LoadMode::Replace);
    if (!_asyncLoad) {
        // Not in the build list (already logged): do not leave the screen up.
        HideScreen();
        return;
    }
    StartRoutine(WaitForLoad());
}

platform::Routine ZebLoading::WaitForLoad() {
    std::shared_ptr<platform::SceneLoadOperation> op = _asyncLoad;
    co_await op;
    if (_asyncLoad == op) _asyncLoad.reset();
    HideScreen();
}

void ZebLoading::HideScreen() {
    if (Loading) Loading->GetSceneObject().SetActive(false);
}

void ZebLoading::Describe(platform::TypeBuilder<ZebLoading>& t) {
    t.Field("IsPersistent", &ZebLoading::IsPersistent);
    t.Field("Delay", &ZebLoading::Delay);
    t.Field("Loading", &ZebLoading::Loading);
    t.Field("ClickForContinue", &ZebLoading::ClickForContinue);
    t.Field("LoadingTxt", &ZebLoading::LoadingTxt);
    t.Field("ClickForContinueTxt", &ZebLoading::ClickForContinueTxt);
    t.Method("DefaultLoadScene", &ZebLoading::DefaultLoadScene);
}

}  // namespace ads

using ads::ZebLoading;
TAVREL_REGISTER_COMPONENT(ZebLoading)
