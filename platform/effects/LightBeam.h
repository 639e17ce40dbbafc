#pragma once
// A visible cone of light (a security camera's beam, a spotlight): a state
// holder with a colour, an intensity and a cone shape, drawn by the window
// front end at its object's transform, pointing along the object's forward
// axis. Headless builds only keep the state. Switching the beam off is
// deactivating its object.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/math/Color.h"

namespace platform {

class LightBeam final : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;   // brightness multiplier, >= 0
    float spotAngle = 30.0f;  // full cone angle in degrees, 1..179
    float range = 10.0f;      // length of the beam in units, >= 0

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }

    static void Describe(TypeBuilder<LightBeam>& t);
};

}  // namespace platform
