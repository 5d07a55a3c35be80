// Text setters for labels.
#pragma once

#include <string>

#include "engine/ui/Text.h"

namespace kestova {

class UIExtensions {
public:
    // Labels and rich-text labels alike (rich text derives from the label).
    static void SetContent(engine::ui::Text& label, const std::string& content) { label.SetText(content); }
};

}  // namespace kestova
