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
    // Never null once the manager has been created (a missing, damaged or
    // unreadable file gives a default record).
    std::shared_ptr<GameData> Data;

    static platform::Ref<DataManager> Instance();

    // Writes Data, unless saving is held back (see SavesHeldBack); a held
    // back or failed save logs an error and counts in
    // SaveLoadData::FailedSaveCount.
    void Save();
    // Reads the file back into Data. A missing file keeps the record in
    // memory; a damaged one is moved aside and replaced by the record in
    // memory; an unreadable one keeps the record in memory and holds saves back.
    void Load();
    // Save() then Load(): Data becomes the copy just read back. When the save
    // fails the in-memory record is kept rather than replaced by an older file.
    void SaveAndLoad();
    int GetCoins();
    // Adds `coins` (negative spends); shows the new balance in `text` when given; saves.
    void SetCoins(int coins, platform::Text* text);

    // Whether saves are refused because writing would destroy a file that
    // was not read: the save file exists but cannot be read (permission,
    // I/O error, not a regular file), or it is damaged and the system
    // refused to move it aside. Each save looks again and goes ahead once
    // the file is gone or has been moved aside.
    bool SavesHeldBack() const { return hold_ != Hold::None; }

    void Awake() override;

    static void Describe(platform::TypeBuilder<DataManager>& t);

private:
    using Accessor =
        platform::SingleInstance<DataManager, platform::WhenUnset::Search, platform::WhenRegistered::NewcomerDestroysItself>;
    static inline platform::InstanceField<DataManager> _Instance;

    enum class Hold { None, Unreadable, CannotMoveAside };
    Hold hold_ = Hold::None;

    // Keeps the damaged file aside and writes `replacement` in its place;
    // when it cannot be moved aside, holds saves back instead.
    void RecoverDamagedFile(std::shared_ptr<GameData> replacement);
    void HoldBackUnreadable();
    // Looks at the file again; true (hold lifted) when saving can no longer
    // destroy anything: the file is gone, or its damaged form was moved aside.
    bool TryLiftHold();
    bool SaveNow();
};

}  // namespace game
