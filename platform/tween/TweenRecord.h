#pragma once
// Internal: the pooled state of one tween. Records are never freed (only
// reused), so a stale Tween handle stays safe to query.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/RichText.h"

namespace platform::detail {

enum class TweenKind : std::uint8_t {
    Float,
    Vector3,
    Color,
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    PunchScale,
    CanvasAlpha,
    ImageFill,
    ImageColor,
    ImageAlpha,
    TextColor,
    TextAlpha,
    AnchorPos,
    SliderValue,
    Text,
    Sequence,
    Callback,
};

struct TweenRecord;

struct SequenceItem {
    TweenRecord* child = nullptr;
    float at = 0.0f;  // seconds on the sequence's timeline
    bool fired = false;  // callbacks: already called in this loop
};

struct TweenRecord {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    bool playing = false;
    bool started = false;   // OnStart fired in this run
    bool captured = false;  // start values read
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool from = false;
    TweenRecord* parent = nullptr;  // the sequence driving it
    std::int64_t createdFrame = -1;

    TweenKind kind = TweenKind::Float;
    float delay = 0.0f;
    float duration = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delayElapsed = 0.0f;
    double position = 0.0;  // seconds into the loops (delay excluded)
    int completedLoops = 0;
    int appliedLoop = 0;    // sequences: loop whose children are laid out
    TweenId id;

    const Object* target = nullptr;
    std::shared_ptr<detail::Life> targetLife;
    Object* subject = nullptr;  // the component written to (typed by kind)
    std::shared_ptr<detail::Life> subjectLife;

    Vector4 endInput{0.0f};  // the end value as given
    Vector4 start{0.0f};
    Vector4 end{0.0f};
    Quaternion qStart{1, 0, 0, 0};
    Quaternion qEnd{1, 0, 0, 0};
    RotateMode rotateMode = RotateMode::Fast;
    int vibrato = 10;
    float elasticity = 1.0f;

    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vector3()> getVector;
    std::function<void(Vector3)> setVector;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;

    // Text reveal.
    std::string textEnd;
    std::string textStartVisible;
    std::string textOut;
    std::string scrambleChars;
    std::vector<RichTextToken> endTokens;
    std::vector<RichTextToken> scrambleTokens;
    std::size_t endVisible = 0;
    bool richText = true;
    ScrambleMode scramble = ScrambleMode::None;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    std::vector<SequenceItem> items;
    float sequenceEnd = 0.0f;  // the sequence's one-loop duration so far
    float lastAppendAt = 0.0f;  // where the last appended tween starts (Join)
};

}  // namespace platform::detail
