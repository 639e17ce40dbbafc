/*
 * Places a virtual camera on a surface around its target, with one axis turning the heading and
 * the other moving between three rings. DesiredPosition advances both axes, then OrbitPosition
 * combines the target's centre, the heading and the ring shape from OrbitAt. The axes carry value
 * and speed from update to update, so the position depends on the steps taken so far. Centre also
 * serves as the fallback for where the camera looks.
 */
#include "platform/camera/OrbitCamera.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace platform {

void OrbitAxis::Describe(TypeBuilder<OrbitAxis>& t) {
    t.Field("value", &OrbitAxis::value)
        .Field("lowest", &OrbitAxis::lowest)
        .Field("highest", &OrbitAxis::highest)
        .Field("wraps", &OrbitAxis::wraps)
        .Field("topSpeed", &OrbitAxis::topSpeed)
        .Field("speedUpTime", &OrbitAxis::speedUpTime)
        .Field("slowDownTime", &OrbitAxis::slowDownTime)
        .Field("reversed", &OrbitAxis::reversed)
        .Field("inputValue", &OrbitAxis::inputValue)
        .FieldWith("inputSource", [](OrbitAxis& a, const Json& j, ReadContext& ctx) {
            // Goes through the setter so that the cached axis id is dropped along with the old
            // name.
            if (j.is_string()) a.SetInputSource(j.get<std::string>());
            else ctx.Error("expected an input axis name");
        });
}
TAVREL_REGISTER_RECORD(OrbitAxis)

void OrbitRing::Describe(TypeBuilder<OrbitRing>& t) {
    t.Field("height", &OrbitRing::height).Field("radius", &OrbitRing::radius);
}
TAVREL_REGISTER_RECORD(OrbitRing)

void OrbitAxis::SetInputSource(std::string name) {
    inputSource_ = std::move(name);
    inputSourceResolved_ = false;
}

void OrbitAxis::Update(float deltaTime) {
    // A zero, negative or NaN step changes nothing, and the input is not read either.
    if (!(deltaTime > 0.0f)) return;
    if (!inputSource_.empty()) {
        // The name is turned into an id on the first update after it was set, which spares a
        // lookup per frame. With a source set, inputValue is overwritten each time; without one,
        // the value written by other code is used.
        if (!inputSourceResolved_) {
            inputSourceId_ = Input::AxisId(inputSource_);
            inputSourceResolved_ = true;
        }
        inputValue = Input::GetAxis(inputSourceId_);
    }
    float input = std::isfinite(inputValue) ? inputValue : 0.0f;
    if (reversed) input = -input;
    const float top = std::max(0.0f, topSpeed);
    const float targetSpeed = input * top;
    // Speeding up means a faster target in the same direction. Going from speed 100 to target -200
    // makes the product negative, so slowDownTime applies until the speed reaches 0 or changes
    // sign, and speedUpTime after that.
    const bool speedingUp = std::abs(targetSpeed) > std::abs(speed_) && targetSpeed * speed_ >= 0.0f;
    const float time = speedingUp ? speedUpTime : slowDownTime;
    // The time is that of a change from 0 to topSpeed: a top speed of 300 with time 0.5 moves the
    // speed by at most 12 in a 0.02 second step. A time of 0 jumps straight to the target.
    if (time > 0.0f && top > 0.0f) speed_ = MoveTowards(speed_, targetSpeed, top / time * deltaTime);
    else speed_ = targetSpeed;

    value += speed_ * deltaTime;
    const float range = highest - lowest;
    if (wraps && range > 0.0f) {
        // On a range of -180..180 a value of 190 becomes -170. The top end counts as the bottom,
        // so the next line folds a result that lands on it.
        value = lowest + Repeat(value - lowest, range);
        if (value >= highest) value = lowest;
    } else if (value < lowest || value > highest) {
        value = Clamp(value, lowest, highest);
        // Dropping the speed at a limit lets opposite input move the axis at once instead of
        // braking first.
        speed_ = 0.0f;
    }
}

void OrbitCamera::Describe(TypeBuilder<OrbitCamera>& t) {
    t.Base<VirtualCamera>()
        .Field("headingAxis", &OrbitCamera::headingAxis)
        .Field("verticalAxis", &OrbitCamera::verticalAxis)
        .Field("topOrbit", &OrbitCamera::topOrbit)
        .Field("middleOrbit", &OrbitCamera::middleOrbit)
        .Field("bottomOrbit", &OrbitCamera::bottomOrbit);
}
TAVREL_REGISTER_COMPONENT(OrbitCamera)

OrbitRing OrbitCamera::OrbitAt(float y) const {
    const float t = Clamp01(y);
    // These weights draw a parabola through the bottom, middle and top rings at 0, 0.5 and 1, and
    // they add up to 1. At 0.25 they are 0.375, 0.75 and -0.125; since one can be negative, the
    // radius could fall below 0 and is held there.
    const float wb = 2.0f * (t - 0.5f) * (t - 1.0f);
    const float wm = -4.0f * t * (t - 1.0f);
    const float wt = 2.0f * t * (t - 0.5f);
    OrbitRing r;
    r.height = wb * bottomOrbit.height + wm * middleOrbit.height + wt * topOrbit.height;
    r.radius = std::max(0.0f, wb * bottomOrbit.radius + wm * middleOrbit.radius + wt * topOrbit.radius);
    return r;
}

Vector3 OrbitCamera::OrbitPosition(const Vector3& target, float headingDegrees, float vertical) const {
    const OrbitRing r = OrbitAt(vertical);
    // The heading is the way the camera faces, so subtracting it puts the camera behind the
    // target; height is measured from the target.
    return target + Vector3(0.0f, r.height, 0.0f) - HeadingDirection(headingDegrees) * r.radius;
}

Vector3 OrbitCamera::DesiredPosition(float deltaTime) {
    // Each call advances the axes, so an extra call in a frame would turn the camera further.
    // OrbitPosition computes the same point without moving them.
    headingAxis.Update(deltaTime);
    verticalAxis.Update(deltaTime);
    return OrbitPosition(Centre(), headingAxis.value, verticalAxis.value);
}

Vector3 OrbitCamera::Centre() const {
    // The follow target comes first, then the look target, then the world origin.
    if (Transform* f = followTarget.Get()) return f->GetPosition();
    if (Transform* l = lookTarget.Get()) return l->GetPosition();
    return Vector3(0.0f);
}

bool OrbitCamera::LookPoint(Vector3& point) const {
    // Falling back to the orbit centre means this override never reports a missing look point.
    if (VirtualCamera::LookPoint(point)) return true;
    point = Centre();
    return true;
}

}  // namespace platform
