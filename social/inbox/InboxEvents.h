// What the inbox's sources ask of the open inbox, so they need not know the screen.
#pragma once

#include "engine/core/Event.h"

namespace kestova {

class InboxEvents {
public:
    // A row's action went on to something else: the showing inbox closes.
    inline static engine::Event<> close;
};

}  // namespace kestova
