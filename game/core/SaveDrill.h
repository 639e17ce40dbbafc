#pragma once
// A developer drill for the crash-safety check (scripts/kill-test.sh): each
// frame it makes one complete write of progress and, once the write has
// returned, logs the value it wrote. A run killed at any moment then shows
// (in its last such line) the last write that completed, which the file or
// store must still hold afterwards.
//
// SaveFile: adds one coin through DataManager::SetCoins (a whole save and
// read-back of the save file). PreferenceKey: when set, counts that integer
// preference up by one. Not used by the game's own scenes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace game {

class SaveDrill : public platform::Component {
public:
    bool SaveFile = true;
    std::string PreferenceKey;

    void Update() override;

    static void Describe(platform::TypeBuilder<SaveDrill>& t);
};

}  // namespace game
