// The support report popup: the player types a text and sends it to the operator's message service.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class ReportScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/ReportScene.prefab";
    static constexpr const char* kClose = "Canvas/CommonPopup/bg/Close";
    static constexpr const char* kInput = "Canvas/CommonPopup/bg/InputField";
    static constexpr const char* kSubmit = "Canvas/CommonPopup/bg/submit_btn";
    // Typed by the player, so bounded well under what the message service takes.
    static constexpr int kMaxCharacters = 1000;

    static ReportScene* Open(std::function<void()> action, const std::string& supportTitle);
    // `action` (may be empty) runs on close, never after a sent report; the report goes out under `support_title`.
    void OnStart(std::function<void()> action, const std::string& support_title);

private:
    void Close();
};

KESTOVA_DECLARE_COMPONENT(ReportScene);

}  // namespace kestova
