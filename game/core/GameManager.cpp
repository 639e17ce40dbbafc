/*
 * Runs the gameplay scene's shared start-up and ticking. Start fills Mobile and Controller, then
 * fires the init list once; Update and FixedUpdate fire the tick lists afterwards. A component
 * that wants the init call must be in the list before this Start runs, as RootHeartbeat arranges
 * in its Awake. The other methods are short commands that act on the player, the global time
 * scale, the activity manager or the ads service.
 */
#include "game/core/GameManager.h"
#include "platform/core/Reflection.h"

#include "ads/core/AdsManager.h"
#include "game/core/ActivityManager.h"
#include "game/player/ControllerInputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace game {

platform::Ref<GameManager> GameManager::Instance() { return Accessor::Get(_Instance); }

void GameManager::Awake() { Accessor::Register(_Instance, this); }

void GameManager::Start() {
    Mobile = platform::Application::IsMobilePlatform();
    platform::Application::SetTargetFrameRate(60);
    Controller = platform::Ref<ControllerInputManager>(
        Player->GetSceneObject().GetComponent<ControllerInputManager>());
    // Invoked last so that init callbacks already find Mobile and Controller set.
    if (!m_InitAllBehavior.IsEmpty()) m_InitAllBehavior.Invoke();
}

void GameManager::Update() {
    if (!m_TickUpdate.IsEmpty()) m_TickUpdate.Invoke();
}

void GameManager::FixedUpdate() {
    if (!m_FixedTickUpdate.IsEmpty()) m_FixedTickUpdate.Invoke();
}

void GameManager::SetControlls(bool value) { Controller->CanControl = value; }

void GameManager::SetPlayerPosition(platform::Transform* t) {
    // Checked before the player is touched, so a null target throws and leaves the player where it
    // was.
    if (!t) platform::ThrowMissingReference(typeid(platform::Transform), false);
    Player->GetTransform().SetPositionAndRotation(t->GetPosition(), t->GetRotation());
}

void GameManager::TimeScale(float time) { platform::Time::SetTimeScale(time); }

void GameManager::SkipLevel() { ActivityManager::Instance()->CurrentActivityComplete(); }

void GameManager::Adds() {
    // An ad failure ends here as a log line; gameplay that calls this carries on.
    try {
        ads::AdsManager::Interstitial_Ad();
    } catch (...) {
        platform::Log::Info("No Ads");
    }
}

void GameManager::GoogleAnalytic(std::string) {}

void GameManager::Describe(platform::TypeBuilder<GameManager>& t) {
    t.Field("Player", &GameManager::Player);
    t.Field("Mobile", &GameManager::Mobile);
    t.Method("SetControlls", &GameManager::SetControlls);
    t.Method("SetPlayerPosition", &GameManager::SetPlayerPosition);
    t.Method("TimeScale", &GameManager::TimeScale);
    t.Method("SkipLevel", &GameManager::SkipLevel);
    t.Method("Adds", &GameManager::Adds);
    t.Method("GoogleAnalytic", &GameManager::GoogleAnalytic);
}

}  // namespace game

using game::GameManager;
TAVREL_REGISTER_COMPONENT(GameManager)
