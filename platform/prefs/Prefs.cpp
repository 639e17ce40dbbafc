#include "platform/prefs/Prefs.h"

#include "platform/storage/DataPath.h"

namespace platform {

namespace {

std::unique_ptr<Preferences>& Store() {
    static std::unique_ptr<Preferences> store;
    return store;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Store().reset();  // close first, so reopening the same file sees every change
    Store() = Preferences::Open(path);
    return Store()->IsPersistent();
}

void Prefs::Use(std::unique_ptr<Preferences> store) { Store() = std::move(store); }

Preferences& Prefs::Current() {
    if (!Store()) Store() = Preferences::Open(DataPath::PersistentDataPath() + "/" + kDefaultFileName);
    return *Store();
}

}  // namespace platform
