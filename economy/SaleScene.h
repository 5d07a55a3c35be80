// The sale screen: one page per sale with its countdown and offer cards, paged with next and previous.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "framework/SaleConfigs.h"
#include "ui/SoundScene.h"

namespace kestova {

class SpecialSaleScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/SpecialSaleScene.prefab";

    // True while a purchase made here is delivered: closing then does not run the opener's action.
    bool purchasing = false;

    void OnStart(const std::vector<SaleGroupConfig>& configs, std::function<void()> onClosed);
    void UpdatePage(int index, bool next);
    // The opener's action, kept by a purchase that outlives the screen.
    const std::function<void()>& onClosed() const { return onClosed_; }
    int page() const { return index_; }

private:
    std::function<void()> onClosed_;
    int index_ = 0;
};

KESTOVA_DECLARE_COMPONENT(SpecialSaleScene);

}  // namespace kestova
