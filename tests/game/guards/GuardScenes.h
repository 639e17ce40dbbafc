#pragma once
// Scenes for the guard tests: a 40 × 40 floor (top at y = 0), a game root
// whose player is a fighter ("Player": capsule, kinematic body, the player's
// animator, health, combat, takedown), an optional HUD with the damage
// texts and the takedown button, and guards from the guard template.
#include <string>

#include "game/guards/AIController.h"
#include "game/guards/CharacterHealth.h"
#include "game/guards/CombatMechanics.h"
#include "game/guards/FieldOfView.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace guardtest {

inline std::string Floor() {
    return R"({"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";
}

// The player fighter at `position` (JSON) facing +z.
// `extraComponents`: more component entries, each followed by a comma.
inline std::string PlayerObject(const std::string& position = "[0, 0, -6]", const std::string& healthFields = "",
                                const std::string& extraComponents = "") {
    return R"({"name": "Player", "tag": "Player", "layer": "Player", "position": )" + position + R"(, "components": [
        {"type": "PhysicsBody", "kinematic": true, "affectedByGravity": false},
        {"type": "CapsuleCollider", "center": [0, 1.0, 0], "radius": 0.3, "height": 1.8},
        {"type": "Animator", "controller": "Player"}, )" + extraComponents + R"(
        {"type": "CharacterHealth", "IsPlayer": true)" + healthFields + R"(},
        {"type": "CombatMechanics", "m_HitBox": "Player/HitBox", "layerMask": ["Enemy"]},
        {"type": "StealthKill", "TriggerTags": ["Guard"], "playerPos": [0, 0, -0.8]}],
      "children": [{"name": "HitBox", "position": [0, 1.2, 0],
        "components": [{"type": "HitBox", "BoxPosition": [0, 0, 0.6], "BoxSize": [0.3, 0.3, 0.4], "mask": ["Enemy"]}]}]})";
}

inline std::string RootObject() {
    return R"({"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]})";
}

inline std::string HudObject() {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Controls", "components": [{"type": "UiRect"}, {"type": "UiGroup"}]},
        {"name": "StealthKill", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "PlayerDamage", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"},
            {"type": "TweenAnimation", "animationType": "Fade", "endValueFloat": 0.0, "duration": 0.5,
             "autoPlay": false, "tweenId": "Fade"}]},
        {"name": "EnemyDamage", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"},
            {"type": "TweenAnimation", "animationType": "Fade", "endValueFloat": 0.0, "duration": 0.5,
             "autoPlay": false, "tweenId": "Fade"}]}]},
      {"name": "HUD", "components": [{"type": "UIManager", "InitFromGameManager": false,
        "ControlsGroup": "Canvas/Controls", "StealthKillBtn": "Canvas/StealthKill",
        "PlayerDamageTxt": "Canvas/PlayerDamage", "EnemyDamageTxt": "Canvas/EnemyDamage"}]})";
}

// A guard from the template; `overrides` is a JSON object of per-component
// field overrides keyed by object path ("" = the guard root).
inline std::string GuardObject(const std::string& name, const std::string& position, const std::string& overrides = "",
                               const std::string& rotation = "[0, 0, 0]") {
    std::string s = R"({"template": "Guard", "name": ")" + name + R"(", "position": )" + position +
                    R"(, "rotation": )" + rotation;
    if (!overrides.empty()) s += R"(, "overrides": )" + overrides;
    return s + "}";
}

inline std::string Scene(const std::string& objects) { return R"({"objects": [)" + Floor() + "," + objects + "]}"; }

// `object`: a root object's name, or "Root/child/path".
template <class T>
T* On(const std::string& object) {
    const auto slash = object.find('/');
    platform::SceneObject* go = platform::Engine::Current().FindSceneObject(object.substr(0, slash));
    if (go && slash != std::string::npos) {
        platform::Transform* child = go->GetTransform().Find(object.substr(slash + 1));
        go = child ? &child->GetSceneObject() : nullptr;
    }
    return go ? go->GetComponent<T>() : nullptr;
}

inline bool InState(const char* object, const char* state) {
    auto* a = On<platform::Animator>(object);
    return a && a->CurrentStateInfo(0).IsName(state);
}

// Playing `state`, or cross-fading into it.
inline bool InOrEntering(const char* object, const char* state) {
    auto* a = On<platform::Animator>(object);
    return a && (a->CurrentStateInfo(0).IsName(state) || a->NextStateInfo(0).IsName(state));
}

}  // namespace guardtest
