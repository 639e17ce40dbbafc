#pragma once
// The tween engine facade and the tween shortcuts.
//
// Tweens live in a pool owned by the current engine's tween runner (a hidden
// object "[Tweens]" kept across scene loads, created on first use) and
// advance once per frame in its Update. Killed tweens return to the pool, so
// a game in steady state (loops running, tweens restarted) does not allocate.
// Main thread only.
#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {

class UiGroup;
class Image;
class Object;
class UiRect;
class Slider;
class Text;
class Transform;

class Tweens {
public:
    // Generic tweens over a getter and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& endValue,
                    float duration);
    // An empty sequence.
    static Sequence NewSequence();

    // By id (every tween with the id) and by target and id. Each returns the
    // number of tweens affected.
    static int Kill(const TweenId& id, bool complete = false);
    static int Kill(const Object& target, const TweenId& id, bool complete = false);
    static int KillTarget(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Restart(const TweenId& id, bool includeDelay = true);
    static int Restart(const Object& target, const TweenId& id, bool includeDelay = true);
    static int Play(const TweenId& id);
    static int Play(const Object& target, const TweenId& id);
    static int Pause(const TweenId& id);
    static int Pause(const Object& target, const TweenId& id);
    static int Complete(const TweenId& id);
    static int Complete(const Object& target, const TweenId& id);
    // True when an active tween has the id (and is playing, when playingOnly).
    static bool IsTweening(const TweenId& id, bool playingOnly = false);
    static bool IsTweening(const Object& target, bool playingOnly = false);

    // Active tweens (sequence members included) and pooled free records.
    static int ActiveCount();
    static int PooledCount();
};

// --- shortcuts (the target is the tween's target, so destroying it kills the tween)
Tween DOMove(Transform& target, const Vector3& endValue, float duration);
Tween DOLocalMove(Transform& target, const Vector3& endValue, float duration);
Tween DOScale(Transform& target, const Vector3& endValue, float duration);
Tween DOScale(Transform& target, float endValue, float duration);
// Euler degrees.
Tween DORotate(Transform& target, const Vector3& endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& target, const Vector3& endValue, float duration, RotateMode mode = RotateMode::Fast);
// Shakes the scale out to `punch` and back, `vibrato` oscillations per second
// of duration, `elasticity` 0..1 (how far it swings past the start); ends at
// the start scale.
Tween DOPunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOFade(UiGroup& target, float endAlpha, float duration);
Tween DOFade(Image& target, float endAlpha, float duration);
Tween DOFade(Text& target, float endAlpha, float duration);
Tween DOColor(Image& target, const Color& endValue, float duration);
Tween DOColor(Text& target, const Color& endValue, float duration);
Tween DOFillAmount(Image& target, float endValue, float duration);
Tween DOAnchorPos(UiRect& target, const Vector2& endValue, float duration);
Tween DOValue(Slider& target, float endValue, float duration);
// Text reveal from the text's current content to `endValue`. Revealed
// characters of endValue come first; the rest shows the old text's
// remaining characters (ScrambleMode::None) or random characters from the
// mode's set (drawn from the engine's seeded Random each frame). With
// richTextEnabled, tags of endValue appear whole, never half-typed, and stay
// balanced. The last frame shows exactly endValue. `scrambleChars` is the
// set for ScrambleMode::Custom.
Tween DOText(Text& target, const std::string& endValue, float duration, bool richTextEnabled = true,
             ScrambleMode scrambleMode = ScrambleMode::None, const std::string& scrambleChars = "");

}  // namespace platform
