// The language chooser: one button per configured language; a choice stores it and drops the text tables.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class LanguageScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/LanguageScene.prefab";
    static constexpr const char* kContent = "Canvas/CommonPopup/bg/Languages/Viewport/Content";

    static LanguageScene* Open(std::function<void()> action);
    // `action` (may be empty) runs after the close button; never after a choice.
    void OnStart(std::function<void()> action);
    // A language whose text table is loaded; names are loader names only, never paths.
    static bool IsAvailable(const std::string& fileName);

private:
    void Close();
    void Choose(const std::string& fileName);
};

KESTOVA_DECLARE_COMPONENT(LanguageScene);

}  // namespace kestova
