/*
 * Tracks the enabled cameras and brains of an engine and decides which virtual camera is live.
 * OnRender runs UpdateBrains, and each brain calls back into ChooseLive, where an enabled override
 * comes before priorities. The lists hold plain pointers, so a component must unregister before it
 * is destroyed; overrides hold Ref handles and are checked when read.
 */
#include "platform/camera/CameraService.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"

namespace platform {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // Registering twice keeps the first entry and its place, which matters for cameras_ because
    // MainCamera returns the first match.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

CameraService& CameraService::Install(Engine& engine) {
    // The constructor is private, so std::make_unique could not reach it.
    return engine.AddService(std::unique_ptr<CameraService>(new CameraService(engine)));
}

CameraService& CameraService::Of(Engine& engine) { return engine.Service<CameraService>(); }

CameraService* CameraService::Find(const Engine* engine) {
    return engine ? engine->FindService<CameraService>() : nullptr;
}

CameraService* CameraService::Current() { return Find(Engine::CurrentOrNull()); }

void CameraService::OnRender() { UpdateBrains(engine_.DeltaTime(), engine_.UnscaledDeltaTime()); }

void CameraService::UpdateBrains(float deltaTime, float unscaledDeltaTime) {
    if (brains_.empty()) return;
    // One number serves all brains of this call, so a virtual camera reached through two brains
    // receives the same pass twice. The first pass is 1.
    const std::uint64_t pass = ++updatePass_;
    // Index walk: a brain's update may not add or remove brains, but be safe
    // against it all the same.
    for (std::size_t i = 0; i < brains_.size(); ++i) {
        CameraBrain* brain = brains_[i];
        Engine::Contain(brain, "CameraBrain update",
                        [&] { brain->UpdateBrain(deltaTime, unscaledDeltaTime, pass); });
    }
}

void CameraService::Register(Camera& camera) { AddOnce(cameras_, &camera); }
void CameraService::Unregister(Camera& camera) { RemoveItem(cameras_, &camera); }

// Order is that of registration: disabling and re-enabling a camera moves it behind the others.
// Tag and enabled state are read on each call, so changes count at once.
Camera* CameraService::MainCamera() const {
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled() && c->GetSceneObject().HasTag("MainCamera")) return c;
    return nullptr;
}

void CameraService::Register(VirtualCamera& camera) {
    AddOnce(virtualCameras_, &camera);
    // The stamp rises even when the camera was already listed, so registering again makes it win
    // ties.
    camera.activationStamp_ = ++activationCounter_;
}
void CameraService::Unregister(VirtualCamera& camera) { RemoveItem(virtualCameras_, &camera); }

VirtualCamera* CameraService::ChooseLive() const {
    if (VirtualCamera* o = OverrideCamera()) return o;
    VirtualCamera* best = nullptr;
    // With priorities 10, 20, 20 and stamps 7, 2, 5 the third camera wins: priority decides first,
    // then the later stamp.
    for (VirtualCamera* c : virtualCameras_) {
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp_ > best->activationStamp_))
            best = c;
    }
    return best;
}

void CameraService::SetOverride(VirtualCamera* camera, const void* owner) {
    // Removing the owner's old entry first leaves at most one per owner and moves a repeated
    // setter to the newest place. A null camera therefore just clears.
    ClearOverride(owner);
    if (camera) overrides_.push_back(OverrideEntry{Ref<VirtualCamera>(camera), owner});
}

void CameraService::ClearOverride(const void* owner) {
    overrides_.erase(std::remove_if(overrides_.begin(), overrides_.end(),
                                    [owner](const OverrideEntry& e) { return e.owner == owner; }),
                     overrides_.end());
}

VirtualCamera* CameraService::OverrideCamera() const {
    // Walks from newest to oldest and skips cameras that are destroyed or disabled. Skipped
    // entries stay listed: if the newest is disabled the one before it takes over, and enabling it
    // again brings it back.
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it) {
        VirtualCamera* c = it->camera.Get();
        if (c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

void CameraService::Register(CameraBrain& brain) { AddOnce(brains_, &brain); }
void CameraService::Unregister(CameraBrain& brain) { RemoveItem(brains_, &brain); }

}  // namespace platform
