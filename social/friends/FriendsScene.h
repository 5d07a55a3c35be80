// The friends picker: the player's social friends with a check mark each, select or unselect all, and a
// send button that hands the selection to the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "social/players/CityPlayer.h"
#include "ui/SoundScene.h"

namespace kestova {

class ListView;
class ListViewItem;

class FriendsScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/FriendsScene.prefab";
    static constexpr const char* kItem = "bar";
    static constexpr const char* kMessage = "Canvas/CommonPopup/bg/message";
    static constexpr const char* kList = "Canvas/CommonPopup/bg/top";
    static constexpr const char* kClose = "Canvas/CommonPopup/bg/Close";
    static constexpr const char* kSend = "Canvas/CommonPopup/bg/bottom/send_btn";
    static constexpr const char* kSelect = "Canvas/CommonPopup/bg/bottom/select_btn";

    // Given the selection and what to run once the caller has sent it.
    using SendAction = std::function<void(const std::vector<CityPlayer*>& players, std::function<void()> done)>;

    engine::Handle<ListView> PlayerView;
    // Friends marked as waiting: the caller's, plus everyone sent to from here.
    std::vector<CityPlayer*> WaitPlayers;
    // The current selection.
    std::vector<CityPlayer*> Players;

    static FriendsScene* Open(const std::string& message, const std::vector<std::string>& waitings, SendAction action);
    void OnStart(const std::string& message, const std::vector<std::string>& waitings, SendAction action);
    void UpdateSelectBtn();
    void UpdateAllSelectUI(bool active);
    ListViewItem* OnGetItemByIndex(ListView& listView, int index);

private:
    void Close();
    void SetWaitings();
    void Refill();
    bool Selected(const CityPlayer* player) const;
    bool Waiting(const CityPlayer* player) const;

    std::vector<std::string> waitings_;
};

KESTOVA_DECLARE_COMPONENT(FriendsScene);

}  // namespace kestova
