/*
 * Holds the fill and sprite helpers of a picture element and describes its fields for loading and
 * saving. Fill amounts set by code or read from data take the same path through SetFillAmount,
 * which keeps them within 0 to 1.
 */
#include "platform/ui/Image.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace platform {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

// Gives an empty string when no sprite is set, so callers need no null check.
std::string Image::SpriteName() const { return sprite ? sprite->GetName() : std::string(); }

// Both "type" and "imageType" are bound to the same member, so they can't hold different values.
void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        // A scene's "type" key names the component, so scene files give the picture's type under this name.
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .FieldWith("fillAmount",
                   [](Image& self, const Json& j, ReadContext& ctx) {
                       // Starts at 1, so a read that leaves it untouched gives a full picture.
                       float v = 1.0f;
                       ReadField(v, j, ctx);
                       // Goes through the setter rather than the field, so a stored 1.5 loads as
                       // 1.
                       self.SetFillAmount(v);
                   },
                   [](const Image& self) { return self.GetFillAmount(); })
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace platform

using platform::FillMethod;
using platform::Image;
using platform::ImageType;
TAVREL_REGISTER_ENUM(ImageType, {{"Simple", ImageType::Simple},
                                 {"Sliced", ImageType::Sliced},
                                 {"Tiled", ImageType::Tiled},
                                 {"Filled", ImageType::Filled}})
TAVREL_REGISTER_ENUM(FillMethod, {{"Horizontal", FillMethod::Horizontal},
                                  {"Vertical", FillMethod::Vertical},
                                  {"Radial90", FillMethod::Radial90},
                                  {"Radial180", FillMethod::Radial180},
                                  {"Radial360", FillMethod::Radial360}})
TAVREL_REGISTER_COMPONENT(Image)
