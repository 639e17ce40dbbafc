/*
 * Makes up to two separate writes per frame, the save file first and then the preference, and logs
 * a value only when its write reported no failure.
 */
#include "game/core/SaveDrill.h"

#include "game/core/DataManager.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace game {

void SaveDrill::Update() {
    if (SaveFile) {
        if (auto dm = DataManager::Instance()) {
            // The save's outcome is read from the process-wide failure counter: a count unchanged
            // across SetCoins lets the log line through.
            const int failedBefore = SaveLoadData::FailedSaveCount();
            dm->SetCoins(1, nullptr);
            if (SaveLoadData::FailedSaveCount() == failedBefore)
                platform::Log::Info("SaveDrill: saved coins " + std::to_string(dm->GetCoins()));
        }
    }
    if (!PreferenceKey.empty()) {
        // A key with no stored value counts from 0, so the first write is 1.
        const int next = platform::Prefs::GetInt(PreferenceKey, 0) + 1;
        if (platform::Prefs::SetInt(PreferenceKey, next))
            platform::Log::Info("SaveDrill: stored " + PreferenceKey + " " + std::to_string(next));
    }
}

void SaveDrill::Describe(platform::TypeBuilder<SaveDrill>& t) {
    t.Field("SaveFile", &SaveDrill::SaveFile);
    t.Field("PreferenceKey", &SaveDrill::PreferenceKey);
}

}  // namespace game

using game::SaveDrill;
TAVREL_REGISTER_COMPONENT(SaveDrill)
