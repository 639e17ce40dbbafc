#include "platform/prefs/Prefs.h"

#include <stdexcept>

#include "platform/core/Engine.h"

namespace platform {

PrefsService::PrefsService(std::unique_ptr<Preferences> store) : store_(std::move(store)) {}

bool PrefsService::Open(const std::string& path) {
    store_.reset();  // close first, so reopening the same file sees every change
    store_ = Preferences::Open(path);
    return store_->IsPersistent();
}

Preferences& PrefsService::Store() {
    if (!store_) throw std::logic_error("The preference store is closed");
    return *store_;
}

PrefsService& Prefs::Service() { return Engine::Current().Service<PrefsService>(); }

}  // namespace platform
