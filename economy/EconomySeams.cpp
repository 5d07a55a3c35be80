#include "economy/EconomySeams.h"

#include "engine/core/Log.h"

namespace kestova {

void EconomySeams::ShowStore(const std::string& booster, std::function<void()> onClose) {
    if (showStore) return showStore(booster, std::move(onClose));
    engine::LogWarning("Store is not built yet; \"" + booster + "\" is not offered");
}

void EconomySeams::OpenLocalSale() {
    if (openLocalSale) openLocalSale();
}

}  // namespace kestova
