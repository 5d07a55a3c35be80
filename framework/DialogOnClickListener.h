// Adapter for click callbacks of the phone's native dialogs; on the desktop nothing calls it.
#pragma once

#include <functional>

namespace kestova {

struct DialogOnClickListener {
    // The native dialog and the index of the button pressed.
    std::function<void(void* dialog, int which)> onClickDelegate;

    void onClick(void* dialog, int which) const {
        if (onClickDelegate) onClickDelegate(dialog, which);
    }
};

}  // namespace kestova
