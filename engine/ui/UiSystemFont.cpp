// Loading the default font, apart from the rest of the system: an interface without texts needs no font
// library.
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"

namespace engine::ui {

Font* UiSystem::defaultFont() {
    if (!defaultFontTried_) {
        defaultFontTried_ = true;
        defaultFont_ = Font::Load(defaultFontPath_);
        if (!defaultFont_) LogError("no default font: texts draw nothing until they are given a font");
    }
    return defaultFont_.get();
}

}  // namespace engine::ui
