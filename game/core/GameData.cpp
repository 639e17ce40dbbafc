/*
 * Turns a save record into a byte stream and back, member by member and by name. Serialize writes
 * from the live object; Deserialize parses bytes into a generic record, which FromRecord checks
 * and copies into a fresh GameData. Failures travel as Result errors, so a caller gets a complete
 * record or a reason, not a half-filled one.
 */
#include "game/core/GameData.h"

#include "platform/storage/BinaryReader.h"
#include "platform/storage/BinaryWriter.h"
#include "platform/storage/SerializedRecord.h"

namespace game {

namespace {

using platform::MakeError;
using platform::SerializedRecord;
using platform::SerializedValue;
using platform::ValueType;

// Reads an int32 member when present; false (with `error`) when it has another type.
bool ReadInt(const SerializedRecord& r, const char* name, std::int32_t& out, std::string& error) {
    // A missing member counts as success and leaves out untouched, which is how the defaults of
    // GameData survive in a stream that lacks some members.
    const SerializedValue* v = r.Find(name);
    if (!v) return true;
    if (v->Type() != ValueType::Int32) {
        error = std::string("member ") + name + " is " + platform::ValueTypeName(v->Type()) + ", expected int32";
        return false;
    }
    out = v->AsInt32();
    return true;
}

}  // namespace

bool GameData::SameValues(const GameData& o) const {
    // Comparing the shared pointers directly would compare addresses, so the values are compared
    // instead. A null player differs from one with 0 coins.
    const bool samePlayer = (!m_PlayerData && !o.m_PlayerData) ||
                            (m_PlayerData && o.m_PlayerData && *m_PlayerData == *o.m_PlayerData);
    return Activity == o.Activity && SceneIndex == o.SceneIndex && UnlockActivity == o.UnlockActivity &&
           samePlayer && TaskGenerateFirstTime == o.TaskGenerateFirstTime;
}

platform::Result<std::vector<std::uint8_t>> GameData::Serialize() const {
    platform::BinaryWriter w;
    w.BeginRecord("GameData");
    w.Int32("Activity", Activity);
    w.Int32("SceneIndex", SceneIndex);
    w.Int32("UnlockActivity", UnlockActivity);
    if (m_PlayerData) {
        w.BeginRecord("m_PlayerData", "PlayerData");
        w.Int32("PlayerCoins", m_PlayerData->PlayerCoins);
        w.EndRecord();
    } else {
        // Null is written explicitly because FromRecord treats an absent member differently: it
        // would keep the default PlayerData with 0 coins.
        w.Null("m_PlayerData");
    }
    w.Bool("TaskGenerateFirstTime", TaskGenerateFirstTime);
    w.EndRecord();
    return w.Take();
}

platform::Result<GameData> GameData::FromRecord(const SerializedRecord& r) {
    if (r.typeName != "GameData") return MakeError("the file holds a " + r.typeName + ", not a GameData");
    GameData d;
    std::string error;
    // The chain stops at the first member of a wrong type, so error names that one.
    if (!ReadInt(r, "Activity", d.Activity, error) || !ReadInt(r, "SceneIndex", d.SceneIndex, error) ||
        !ReadInt(r, "UnlockActivity", d.UnlockActivity, error))
        return MakeError(error);
    if (const SerializedValue* p = r.Find("m_PlayerData")) {
        if (p->Type() == ValueType::Null) {
            d.m_PlayerData.reset();
        } else if (p->Type() == ValueType::Record && p->AsRecord().typeName == "PlayerData") {
            // Safe to dereference, since d was just built with its own PlayerData; PlayerCoins
            // stays 0 if the nested record lacks it.
            if (!ReadInt(p->AsRecord(), "PlayerCoins", d.m_PlayerData->PlayerCoins, error)) return MakeError(error);
        } else {
            return MakeError("member m_PlayerData is not a PlayerData");
        }
    }
    if (const SerializedValue* f = r.Find("TaskGenerateFirstTime")) {
        if (f->Type() != ValueType::Bool) return MakeError("member TaskGenerateFirstTime is not a bool");
        d.TaskGenerateFirstTime = f->AsBool();
    }
    return d;
}

platform::Result<GameData> GameData::Deserialize(const std::vector<std::uint8_t>& bytes) {
    auto record = platform::BinaryReader::Read(bytes);
    if (!record) return MakeError(record.ErrorText());
    return FromRecord(*record);
}

}  // namespace game
