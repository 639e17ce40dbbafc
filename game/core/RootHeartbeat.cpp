/*
 * Logs at intervals how many ticks arrived through the game root's list. Init runs either from the
 * root's init list or from this component's own Start, depending on InitFromGameManager, and then
 * joins the tick list.
 */
#include "game/core/RootHeartbeat.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace game {

void RootHeartbeat::Awake() {
    // Joining in Awake puts Init on the list before the root fires it in its Start.
    if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(this, &RootHeartbeat::Init);
}

void RootHeartbeat::Start() {
    if (!InitFromGameManager) Init();
}

void RootHeartbeat::Init() {
    // Guards against a second tick registration, which would count each frame twice.
    if (initialised_) return;
    initialised_ = true;
    platform::Log::Info("RootHeartbeat on '" + GetSceneObject().GetName() + "': initialised" +
                        (InitFromGameManager ? " by the game root" : " by itself"));
    nextReport_ = platform::Time::ScaledTime() + LogEverySeconds;
    AddUpdate();
}

void RootHeartbeat::OnDisable() {
    if (initialised_) RemoveUpdate();
    initialised_ = false;
}

void RootHeartbeat::AddUpdate() { GameManager::Instance()->m_TickUpdate.Add(this, &RootHeartbeat::TickUpdate); }

void RootHeartbeat::RemoveUpdate() {
    // The root may already be gone when this component is disabled, hence the test.
    if (auto root = GameManager::Instance()) root->m_TickUpdate.Remove(this, &RootHeartbeat::TickUpdate);
}

void RootHeartbeat::TickUpdate() {
    ++ticks_;
    const double now = platform::Time::ScaledTime();
    // The small tolerance absorbs floating-point rounding at the due time. The next report counts
    // from now: with an interval of 5, a report at 5.02 sets the next to 10.02, so a long frame
    // causes one report, not several.
    if (now + 1e-9 >= nextReport_) {
        nextReport_ = now + LogEverySeconds;
        platform::Log::Info("RootHeartbeat on '" + GetSceneObject().GetName() + "': " + std::to_string(ticks_) +
                            " ticks from the game root");
    }
}

void RootHeartbeat::Describe(platform::TypeBuilder<RootHeartbeat>& t) {
    t.Field("InitFromGameManager", &RootHeartbeat::InitFromGameManager);
    t.Field("LogEverySeconds", &RootHeartbeat::LogEverySeconds);
}

}  // namespace game

using game::RootHeartbeat;
TAVREL_REGISTER_COMPONENT(RootHeartbeat)
