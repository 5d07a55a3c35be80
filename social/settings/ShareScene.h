// The share popup: shows a screenshot taken as it opens; its share button does nothing.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"
#include "ui/PopupStarts.h"

namespace kestova {

class ShareScene : public BaseScene, public IShareSceneStart {
public:
    static constexpr const char* kShare = "Canvas/background/btn_share";
    static constexpr const char* kPicture = "Canvas/background/share_background";

    // Captures the screen now and shows it at the end of the frame; the texts are not used.
    void OnStart(const std::string& title, const std::string& subject) override;
};

KESTOVA_DECLARE_COMPONENT(ShareScene);

}  // namespace kestova
