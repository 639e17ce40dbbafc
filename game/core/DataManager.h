#pragma once
// Owns the one live save record for the whole run. Created in the first
// scene that carries one and kept across scene loads; managers in later
// scenes remove their own object. Every reader and writer reaches the record
// through DataManager::Instance()->Data at the moment of use: a reload
// replaces the object.
#include <memory>

#include "game/core/GameData.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {
class Text;
}

namespace game {

class DataManager : public platform::Component {
public:
    // Never null once the manager has been created (a missing or damaged
    // file is replaced by a default record).
    std::shared_ptr<GameData> Data;

    static platform::Ref<DataManager> Instance();

    void Save();
    // Reads the file back into Data. A missing file keeps the record in
    // memory; a damaged one is moved aside and replaced by the record in memory.
    void Load();
    // Save() then Load(): Data becomes the copy just read back. When the save
    // fails the in-memory record is kept rather than replaced by an older file.
    void SaveAndLoad();
    int GetCoins();
    // Adds `coins` (negative spends); shows the new balance in `text` when given; saves.
    void SetCoins(int coins, platform::Text* text);

    void Awake() override;

    static void Describe(platform::TypeBuilder<DataManager>& t);

private:
    using Accessor =
        platform::SingleInstance<DataManager, platform::WhenUnset::Search, platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<DataManager> _Instance;

    // Keeps the damaged file aside and writes `replacement` in its place.
    void RecoverDamagedFile(std::shared_ptr<GameData> replacement);
};

}  // namespace game
