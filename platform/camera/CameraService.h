#pragma once
// The cameras of one engine: rendering cameras, virtual cameras and the
// brains that show them. An engine service driven as a system: in OnRender
// (frame step 8, after LateUpdate, so every follow and look-at target has its
// final pose of the frame) each enabled brain picks its live virtual camera,
// advances its blend and writes the pose to its rendering camera.
//
// The main camera is the first enabled Camera whose object is tagged
// "MainCamera" (found here, per engine, never through a global).
//
// Components register themselves while enabled; this service never owns them.
// Created with the run's services (platform/run/RunServices.h).
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace platform {

class Engine;
class Camera;
class VirtualCamera;
class CameraBrain;

class CameraService final : public EngineSystem {
public:
    ~CameraService() override = default;
    CameraService(const CameraService&) = delete;
    CameraService& operator=(const CameraService&) = delete;

    // Creates the service of `engine` (InstallRunServices does).
    static CameraService& Install(Engine& engine);
    // The service of `engine`; throws MissingServiceError when not installed.
    static CameraService& Of(Engine& engine);
    // The service of `engine`, or nullptr when it has none (teardown paths).
    static CameraService* Find(const Engine* engine);
    // The service of the current engine, or nullptr when there is no engine.
    static CameraService* Current();

    void OnRender() override;
    // The per-frame work of OnRender with an explicit step (seconds, scaled
    // unless a brain ignores the time scale; benchmarks call it directly).
    void UpdateBrains(float deltaTime, float unscaledDeltaTime);

    // --- rendering cameras
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    // The first enabled camera tagged "MainCamera"; nullptr when none.
    Camera* MainCamera() const;

    // --- virtual cameras (enabled ones only)
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    const std::vector<VirtualCamera*>& VirtualCameras() const { return virtualCameras_; }
    // Highest priority; ties go to the most recently enabled. An override set
    // by a timeline's camera track wins while it is enabled.
    VirtualCamera* ChooseLive() const;

    // A camera that is live regardless of priorities while set (timeline
    // camera tracks). `owner` identifies the setter so that one owner's clear
    // does not drop another's override; the latest setter wins.
    void SetOverride(VirtualCamera* camera, const void* owner);
    void ClearOverride(const void* owner);
    VirtualCamera* OverrideCamera() const;

    // --- brains
    void Register(CameraBrain& brain);
    void Unregister(CameraBrain& brain);
    const std::vector<CameraBrain*>& Brains() const { return brains_; }

private:
    explicit CameraService(Engine& engine) : engine_(engine) {}

    struct OverrideEntry {
        Ref<VirtualCamera> camera;
        const void* owner = nullptr;
    };

    Engine& engine_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<OverrideEntry> overrides_;  // newest last
    std::uint64_t activationCounter_ = 0;
    std::uint64_t updatePass_ = 0;
};

}  // namespace platform
