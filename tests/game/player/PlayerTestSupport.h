#pragma once
// Shared set-up for the player tests: a floor and the player template, with
// helpers to read the character's state.
#include <string>

#include "game/player/ControllerInputManager.h"
#include "game/player/GroundMechanics.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsBody.h"
#include "support/TestWorld.h"

namespace playertest {

// A 60 × 60 floor on the Ground layer (top at y = 0), the player template at
// the origin facing +z, and `extra` objects (a JSON list tail: ", {...}").
// `position`: the player's, as JSON.
inline std::string Level(const std::string& playerOverrides = "", const std::string& extra = "",
                         const std::string& position = "[0, 0, 0]") {
    std::string player = R"({"template": "Player", "name": "Player", "position": )" + position;
    if (!playerOverrides.empty()) player += R"(, "overrides": {"": )" + playerOverrides + "}";
    player += "}";
    return R"({"objects": [
      {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      )" + player + extra + "]}";
}

struct Player {
    platform::SceneObject* go = nullptr;
    game::GroundMechanics* ground = nullptr;
    game::ControllerInputManager* input = nullptr;
    platform::Animator* animator = nullptr;
    platform::PhysicsBody* body = nullptr;

    static Player Find() {
        Player p;
        p.go = platform::Engine::Current().FindSceneObject("Player");
        if (!p.go) return p;
        p.ground = p.go->GetComponent<game::GroundMechanics>();
        p.input = p.go->GetComponent<game::ControllerInputManager>();
        p.animator = p.go->GetComponent<platform::Animator>();
        p.body = p.go->GetComponent<platform::PhysicsBody>();
        return p;
    }
    platform::Vector3 Position() const { return go->GetTransform().GetPosition(); }
    float Yaw() const { return go->GetTransform().GetEulerAngles().y; }
    float Forward() const { return animator->GetFloat("Forward"); }
    bool InState(const char* name) const { return animator->CurrentStateInfo(0).IsName(name); }
};

}  // namespace playertest
