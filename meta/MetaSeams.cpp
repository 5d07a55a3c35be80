#include "meta/MetaSeams.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "meta/DecorationHelper.h"
#include "meta/Navigation.h"

namespace kestova {

void MetaSeams::StartLevelPopup(BaseScene& popup, const std::string& prefab, int level, const LevelConfig& config) {
    if (auto& f = Get().startLevelPopup) return f(popup, prefab, level, config);
    engine::LogInfo("Level start popup " + prefab + " for level " + std::to_string(level) + " is not connected yet");
}

void MetaSeams::StartRoomCard(engine::GameObject& card, const RoomConfig& room) {
    if (auto& f = Get().startRoomCard) return f(card, room);
    // Until the card widget lands: the card names its room; a tap enters it when open, else says so.
    if (auto* name = card.transform().Find("name"))
        if (auto* text = name->gameObject().GetComponent<engine::ui::Text>()) text->SetText(room.GetLocalizationName());
    auto* button = card.GetComponentInChildren<engine::ui::Button>(true);
    if (!button) return;
    const std::string id = room.id;
    button->onClick().AddListener([id] {
        if (!DecorationHelper::IsRoomAvailable(id)) {
            MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString("message_room_lock"));
            return;
        }
        DecorationHelper::SetLastPlayRoomId(id);
        KestovaHelper::JoinToRoom(nullptr);
    });
}

void MetaSeams::OpenSettings() {
    if (auto& f = Get().openSettings) return f();
    engine::LogInfo("Settings are not built yet");
}

void MetaSeams::OpenInbox() {
    if (auto& f = Get().openInbox) return f();
    engine::LogInfo("The inbox is not built yet");
}

void MetaSeams::OpenClub() {
    if (auto& f = Get().openClub) return f();
    engine::LogInfo("The club screen is not built yet");
}

}  // namespace kestova
