// One inbox row: fills its icon, texts, buttons, items and avatars from a row record, and leaves animated.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

class InboxMessageUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "inbox_message_ui";
    static constexpr const char* kAvatarTemplate = "inbox_avatar_ui";

    // Fills or refills the row; old buttons and avatars go first.
    void OnStart(const InboxMessageData& data);
    // Buttons stop answering at once, then the row shrinks away and is destroyed.
    void DestoryUI();
    bool leaving() const { return leaving_; }

private:
    bool leaving_ = false;
};

KESTOVA_DECLARE_COMPONENT(InboxMessageUI);

}  // namespace kestova
