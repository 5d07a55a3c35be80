// The about popup: about text and version, links to the social page, privacy, terms and a support e-mail.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class AboutScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/AboutScene.prefab";
    static constexpr const char* kSubject = "Brivolt_Player_Report";

    static AboutScene* Open(std::function<void()> action);
    // `action` (may be empty) runs after the close button closed the popup.
    void OnStart(std::function<void()> action);
    // The support e-mail's diagnostic block from the current values.
    static std::string EmailBody();
    // One "{0,-30}||{1,65}" line: the name padded right to 30, the value padded left to 65; nothing cut.
    static std::string FieldLine(const std::string& name, const std::string& value);

private:
    void Close();
};

KESTOVA_DECLARE_COMPONENT(AboutScene);

}  // namespace kestova
