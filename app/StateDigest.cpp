/*
 * Writes the engine's state into one text and hashes it, so two runs can be compared by the hash
 * and the text shows where they differ. DigestState adds the sections in a fixed order: clock,
 * random generator, save record, activities, then the object tree of each loaded scene through
 * Objects. The wording, order and number format of these lines all feed the hash, so a change to
 * any of them gives new digests for unchanged states.
 */
#include "app/StateDigest.h"

#include <cinttypes>
#include <cstdio>

#include "game/core/Activity.h"
#include "game/core/ActivityManager.h"
#include "game/core/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/RandomService.h"

namespace app {
namespace {

// Floats with enough digits to read back exactly (9 for a float, 17 for a
// double), so equal text means equal values.
std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}
std::string Num(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// Depth first, a parent before its children and siblings in their stored order, so reordering
// siblings changes the digest. A dead object is left out with its whole subtree; an inactive one
// stays in, marked "off".
void Objects(const platform::Transform& t, const std::string& parent, std::string& out) {
    const platform::SceneObject& o = t.GetSceneObject();
    if (!o.IsAlive()) return;
    const std::string path = parent.empty() ? o.GetName() : parent + "/" + o.GetName();
    const platform::Vector3 p = t.GetPosition();
    const platform::Quaternion q = t.GetRotation();
    out += "  " + path + (o.ActiveSelf() ? " on" : " off") + " at " + Num(p.x) + " " + Num(p.y) + " " + Num(p.z) +
           " turned " + Num(q.w) + " " + Num(q.x) + " " + Num(q.y) + " " + Num(q.z) + "\n";
    for (const platform::Transform* child : t.Children()) Objects(*child, path, out);
}

std::string PathOf(const platform::SceneObject& o) {
    std::string path = o.GetName();
    for (const platform::Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
        path = t->GetSceneObject().GetName() + "/" + path;
    return path;
}

// 64-bit FNV-1a: the xor comes before the multiply, and the product wraps modulo 2^64. Reading the
// text as unsigned char keeps bytes above 127 from being sign-extended, which would make the hash
// depend on the platform's char.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

StateDigest DigestState(platform::Engine& engine) {
    std::string d;
    d += "frames " + std::to_string(engine.FrameCount()) + " time " + Num(engine.UnscaledTime()) + " scaled " +
         Num(engine.ScaledTime()) + " timeScale " + Num(engine.TimeScale()) + "\n";
    if (const auto* random = engine.FindService<platform::RandomService>()) {
        const auto s = random->GetState();
        d += "random " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + " " +
             std::to_string(s[3]) + "\n";
    }
    if (auto data = game::DataManager::Instance(); data && data->Data) {
        const game::GameData& g = *data->Data;
        // A record without player data is written as 0 coins, the same text as a player who has
        // none.
        d += "save Activity " + std::to_string(g.Activity) + " UnlockActivity " + std::to_string(g.UnlockActivity) +
             " SceneIndex " + std::to_string(g.SceneIndex) + " PlayerCoins " +
             std::to_string(g.m_PlayerData ? g.m_PlayerData->PlayerCoins : 0) + "\n";
    } else {
        d += "save none\n";
    }
    if (auto manager = game::ActivityManager::Instance()) {
        d += "activities index " + std::to_string(manager->SavedIndex()) + " current ";
        if (game::Activity* current = manager->currentActivity.Get()) {
            const platform::SceneObject& o = current->GetSceneObject();
            d += PathOf(o) + (o.ActiveInHierarchy() ? " active" : " inactive");
        } else {
            d += "none";
        }
        d += "\n";
    } else {
        d += "activities none\n";
    }
    const platform::Scene* active = engine.ActiveScene();
    for (const platform::Scene* scene : engine.LoadedScenes()) {
        d += "scene " + scene->GetName() + (scene == active ? " (active)" : "") + "\n";
        for (const platform::SceneObject* root : scene->GetRootSceneObjects()) Objects(root->GetTransform(), "", d);
    }
    // 16 digits and the terminator; the zero padding keeps the length fixed for small hashes.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, Fnv1a(d));
    return StateDigest{hash, std::move(d)};
}

}  // namespace app
