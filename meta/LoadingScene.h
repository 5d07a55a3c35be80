// A message-only popup on the front stack while something runs (a purchase, a club request).
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"

namespace kestova {

class LoadingScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/LoadingScene.prefab";
    static constexpr const char* kMessage = "Canvas/background/message";

    // Shows `message` as given (not a text key).
    void OnStart(const std::string& message);
};

KESTOVA_DECLARE_COMPONENT(LoadingScene);

}  // namespace kestova
