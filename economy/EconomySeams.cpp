/*
 * Forwards requests for the store and a local sale to functions set elsewhere. With no store set,
 * the request is reported and onClose is not run.
 */
#include "economy/EconomySeams.h"

#include "engine/core/Log.h"
#include "framework/HookList.h"

namespace kestova {

void EconomySeams::ShowStore(const std::string& booster, std::function<void()> onClose) {
    if (showStore) return showStore(booster, std::move(onClose));
    ReportUnsetHook("EconomySeams::showStore");
    engine::LogWarning("No store; \"" + booster + "\" is not offered");
}

void EconomySeams::OpenLocalSale() {
    if (openLocalSale) openLocalSale();
}

}  // namespace kestova
