#pragma once
// A sound asset. Headless builds keep only its name and length: the length
// comes from assets/config/audio.json ({"clips": {"<name>": {"length": 2.5}}},
// seconds > 0), else 1 second. Shared and immutable once loaded.
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace platform {

class AudioClip final : public Asset {
public:
    static constexpr float kDefaultLength = 1.0f;

    // Seconds, > 0.
    float Length() const { return length_; }

    // A clip made in code (tests, generated sounds); a length <= 0 becomes the default.
    static std::shared_ptr<AudioClip> Create(const std::string& name, float lengthSeconds = kDefaultLength);
    // The loader registered with Assets. Unsafe names are refused; a bad
    // entry in the config file is reported as a warning and the default used.
    static std::shared_ptr<AudioClip> Load(const std::string& name, std::string& error);

private:
    float length_ = kDefaultLength;
};

}  // namespace platform
