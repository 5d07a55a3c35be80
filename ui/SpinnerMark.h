// Kept on a button's spinner: the text the spinner switched off, so removing it switches that one back on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace kestova {

class SpinnerMark : public engine::Component {
public:
    engine::Handle<engine::ui::Text> disabledText;
};

}  // namespace kestova
