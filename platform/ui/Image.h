#pragma once
// A picture element. `fillAmount` (0..1, clamped) reveals part of the picture
// when `type` is Filled, along `fillMethod` from `fillOrigin` (method-specific
// edge or corner index, as authored).
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // shared asset, may be null
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    // The sprite's name, "" without a sprite.
    std::string SpriteName() const;

    static void Describe(TypeBuilder<Image>& t);
};

}  // namespace platform
