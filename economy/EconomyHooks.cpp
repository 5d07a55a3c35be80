#include "economy/EconomyHooks.h"

#include "engine/core/Log.h"
#include "framework/HookList.h"

namespace kestova {

void EconomyHooks::ShowStore(const std::string& booster, std::function<void()> onClose) {
    if (showStore) return showStore(booster, std::move(onClose));
    ReportUnsetHook("EconomyHooks::showStore");
    engine::LogWarning("No store; \"" + booster + "\" is not offered");
}

void EconomyHooks::OpenLocalSale() {
    if (openLocalSale) openLocalSale();
}

}  // namespace kestova
