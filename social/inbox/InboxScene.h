// The inbox popup: one list of four groups of rows, each rebuilt when its source says it changed.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "social/inbox/InboxMessageData.h"
#include "ui/SoundScene.h"

namespace kestova {

class InboxScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/InboxScene.prefab";
    static constexpr const char* kContent = "Canvas/CommonPopup/bg/Scroll View/Viewport/Content";
    static constexpr const char* kClose = "Canvas/CommonPopup/bg/Close";
    static constexpr const char* kFacebookGroup = "Facebook Message";
    static constexpr const char* kServerGroup = "Server Message";
    static constexpr const char* kTeamGroup = "Team Message";
    static constexpr const char* kLocalGroup = "Local Message";

    // Opens the inbox on the default stack.
    static InboxScene* Open();

    void UpdateMessageUI(const std::string& name, const std::vector<InboxMessageData>& messages, bool firstSibling);

protected:
    void Awake() override;
};

// Shows a count (or a text) in its "number" label and hides itself when there is nothing to show.
class TransformNumberUI : public engine::Component {
public:
    void UpdateNumber(int number);
    void UpdateString(const std::string& content);
};

// The inbox badge: the four sources' counts added up on its "background" child.
class InboxNumberUI : public engine::Component {
public:
    void UpdateNumberUI();

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(InboxScene);
KESTOVA_DECLARE_COMPONENT(TransformNumberUI);
KESTOVA_DECLARE_COMPONENT(InboxNumberUI);

}  // namespace kestova
