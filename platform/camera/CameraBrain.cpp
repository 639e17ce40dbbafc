/*
 * Picks the live virtual camera on each update, blends to it from the previous one and writes the
 * resulting pose and lens to its own object. CameraService calls UpdateBrain, which asks
 * ChooseLive, updates the chosen camera and, during a blend, the outgoing one, then mixes their
 * poses. The last output is kept between updates, so a blend can start from what was shown even
 * when the outgoing camera is gone.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraService.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
    t.Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("pairBlends", &CameraBrain::pairBlends)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}
TAVREL_REGISTER_COMPONENT(CameraBrain)

void CameraBrain::OnEnable() { CameraService::Of(Engine::Current()).Register(*this); }

void CameraBrain::OnDisable() {
    if (CameraService* s = CameraService::Current()) s->Unregister(*this);
}

const CameraBlend& CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
    // Pair rules need both names, so a change with either camera absent uses the default. The
    // result refers into this component; UpdateBrain copies it into blend_, so later edits to the
    // rules do not alter a running blend.
    if (from && to && !pairBlends.empty()) {
        const std::string& fromName = from->GetSceneObject().GetName();
        const std::string& toName = to->GetSceneObject().GetName();
        for (const BlendPairRule& rule : pairBlends)
            if (rule.Matches(fromName, toName)) return rule.blend;
    }
    return defaultBlend;
}

CameraBlendState CameraBrain::ActiveBlend() const {
    CameraBlendState s;
    if (!blending_) return s;
    s.active = true;
    s.from = from_.Get();
    s.to = live_.Get();
    s.elapsed = elapsed_;
    s.duration = blend_.duration;
    // Unlike UpdateBrain, this applies no end tolerance; once that update ends the blend, an
    // inactive state is returned instead.
    s.progress = blend_.duration > 0.0f ? Clamp01(elapsed_ / blend_.duration) : 1.0f;
    s.weight = blend_.Weight(s.progress);
    return s;
}

namespace {
// Position and rotation are mixed unclamped so that a custom curve's weight above 1 or below 0 can
// overshoot.
CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    CameraPose r;
    r.position = LerpUnclamped(a.position, b.position, w);
    r.rotation = SlerpUnclamped(a.rotation, b.rotation, w);
    r.lens = CameraLens::Lerp(a.lens, b.lens, w);
    return r;
}
}  // namespace

void CameraBrain::UpdateBrain(float deltaTime, float unscaledDeltaTime, std::uint64_t pass) {
    CameraService* service = CameraService::Find(Engine::CurrentOrNull());
    if (!service) return;
    const float dt = ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    VirtualCamera* chosen = service->ChooseLive();
    VirtualCamera* current = live_.Get();
    bool startedNow = false;
    // The second test catches a chosen camera whose pointer equals the stored one although the
    // reference no longer resolves; comparing pointers alone would miss that change.
    if (chosen != live_.Raw() || (chosen && !current)) {
        // Before the first output there is no pose to blend from, so the first camera appears at
        // once.
        if (chosen && hasOutput_) {
            const CameraBlend& def = current ? BlendFor(current, chosen) : defaultBlend;
            if (def.IsCut()) {
                blending_ = false;
                from_.Reset();
            } else {
                // Halfway through a blend the picture matches neither camera, so starting from the
                // old target's pose would jump. The last output is frozen instead, and from_ stays
                // empty so that nothing updates it.
                if (blending_ || !current) {
                    // Start from what is on screen now.
                    from_.Reset();
                    fromPose_ = output_;
                } else {
                    from_ = Ref<VirtualCamera>(current);
                    fromPose_ = current->Pose();
                }
                blend_ = def;
                elapsed_ = 0.0f;
                blending_ = true;
                startedNow = true;
            }
        }
        live_ = Ref<VirtualCamera>(chosen);
    }
    // output_ and hasOutput_ survive, so the next camera to go live blends from the last shown
    // pose with the default blend.
    if (!chosen) {
        blending_ = false;
        return;
    }

    chosen->UpdateCamera(dt, pass);
    CameraPose pose = chosen->Pose();
    if (blending_) {
        // The starting frame adds no time and shows the outgoing pose. With a 2 second blend and
        // 0.02 second frames, the next one shows progress 0.01.
        if (!startedNow) elapsed_ += dt;
        // If the outgoing camera is destroyed midway, fromPose_ keeps its last pose and the blend
        // carries on from there.
        if (VirtualCamera* f = from_.Get()) {
            f->UpdateCamera(dt, pass);
            fromPose_ = f->Pose();
        }
        // Frame times summed in floats fall a hair short of the duration;
        // a blend within 0.1 ms of its end is done.
        const float progress =
            (blend_.duration > 0.0f && elapsed_ + 1e-4f < blend_.duration) ? elapsed_ / blend_.duration : 1.0f;
        pose = Mix(fromPose_, pose, blend_.Weight(progress));
        if (progress >= 1.0f) {
            blending_ = false;
            from_.Reset();
        }
    }

    output_ = pose;
    hasOutput_ = true;
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    Camera* cam = camera_.Get();
    // The cached camera is looked up again when it is gone or sits on another object.
    if (!cam || &cam->GetSceneObject() != &GetSceneObject()) {
        cam = GetSceneObject().GetComponent<Camera>();
        camera_ = Ref<Camera>(cam);
    }
    if (cam) {
        // These three fields are overwritten on each update with a live camera, so values set on
        // Camera directly do not last; aspectOverride and cullDistances are left alone.
        cam->verticalFov = pose.lens.verticalFov;
        cam->nearPlane = pose.lens.nearPlane;
        cam->farPlane = pose.lens.farPlane;
    }
}

}  // namespace platform
