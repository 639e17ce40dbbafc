#pragma once
// A free-look virtual camera on three orbits around its follow target.
//
// The heading axis turns the camera around the target (degrees; heading h
// puts the camera at -HeadingDirection(h) × radius from the target, so at
// heading 0 it stands on the target's -Z side looking towards +Z). The
// vertical axis (0..1) moves it along its orbits: 0 is the bottom orbit, 0.5
// the middle and 1 the top. Height and radius between them follow the
// quadratic through the three orbits,
//   v(y) = 2(y - 0.5)(y - 1)·bottom - 4y(y - 1)·middle + 2y(y - 0.5)·top,
// which passes through each orbit and bends smoothly between them (radius
// floored at 0). The orbits circle the follow target (else the look-at
// target, else the world origin); the camera looks at the look-at target,
// else at the orbits' centre. Base damping and walls apply on top (see VirtualCamera).
#include <cstdint>
#include <string>

#include "platform/camera/VirtualCamera.h"

namespace platform {

// An input-driven axis. Each update the axis speed moves towards
// inputValue × topSpeed (per second), reaching it from rest in speedUpTime
// seconds and slowing to it in slowDownTime seconds (0: at once); the value
// then moves by speed × deltaTime and wraps around [lowest, highest] or
// is clamped to it (a clamped end stops the axis).
struct OrbitAxis {
    OrbitAxis() = default;
    OrbitAxis(float v, float lo, float hi, bool wrapAround, float speed, float accel, float decel)
        : value(v), lowest(lo), highest(hi), wraps(wrapAround), topSpeed(speed), speedUpTime(accel), slowDownTime(decel) {}

    float value = 0.0f;
    float lowest = -180.0f;
    float highest = 180.0f;
    bool wraps = true;
    float topSpeed = 300.0f;
    float speedUpTime = 0.1f;
    float slowDownTime = 0.1f;
    bool reversed = false;
    // Set by code each frame, or read from the named input axis when one is set.
    float inputValue = 0.0f;

    static void Describe(TypeBuilder<OrbitAxis>& t);

    // "" feeds the axis only through inputValue.
    void SetInputSource(std::string name);
    const std::string& InputSource() const { return inputSource_; }
    float Speed() const { return speed_; }
    void Update(float deltaTime);

private:
    std::string inputSource_;
    int inputSourceId_ = -1;
    bool inputSourceResolved_ = false;
    float speed_ = 0.0f;
};

struct OrbitRing {
    float height = 0.0f;
    float radius = 1.0f;
    static void Describe(TypeBuilder<OrbitRing>& t);
};

class OrbitCamera final : public VirtualCamera {
public:
    OrbitAxis headingAxis;
    OrbitAxis verticalAxis{0.5f, 0.0f, 1.0f, false, 2.0f, 0.2f, 0.1f};
    OrbitRing topOrbit{4.5f, 1.75f};
    OrbitRing middleOrbit{2.5f, 3.0f};
    OrbitRing bottomOrbit{0.4f, 1.3f};

    static void Describe(TypeBuilder<OrbitCamera>& t);

    // Height and radius at vertical value y (clamped to 0..1).
    OrbitRing OrbitAt(float y) const;
    // The camera position for a target point and axis values (no damping, no walls).
    Vector3 OrbitPosition(const Vector3& target, float headingDegrees, float vertical) const;

    // The point the orbits circle.
    Vector3 Centre() const;

protected:
    Vector3 DesiredPosition(float deltaTime) override;
    bool LookPoint(Vector3& point) const override;
};

}  // namespace platform
