// The club entry popup, the search popup, the create and modify popup and the badge picker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "protocol/Club.h"
#include "ui/SoundScene.h"

namespace engine {
struct Sprite;
}

namespace kestova {

class ListView;
class ListViewItem;

// Shown to a player in no club: the locked form below the club level, else create, search and one
// recommended club.
class ClubTipScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/ClubTipScene.prefab";

protected:
    void Awake() override;

private:
    void ShowRecommended(const std::vector<Zandrell::ProtoData::Club::Club>& clubs);
    engine::Subscription random_;
};

// Ten recommended clubs at once, and clubs found by name.
class ClubSearchScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/ClubSearchScene.prefab";
    static constexpr const char* kItem = "club_item_ui";
    static constexpr const char* kOwnItem = "club_item_me_ui";
    void OnStart(std::function<void()> closeAction);
    const std::vector<Zandrell::ProtoData::Club::Club>& shown() const { return shown_; }
    // The list of the shown clubs; null when the template has none.
    ListView* list() const { return list_.get(); }

protected:
    void Awake() override;

private:
    void ShowClubs(const std::vector<Zandrell::ProtoData::Club::Club>& clubs);
    ListViewItem* ClubRow(ListView& list, int index);
    std::vector<Zandrell::ProtoData::Club::Club> shown_;
    engine::Handle<ListView> list_;
    engine::Subscription search_, random_;
};

// Creates a club (for a price, spent once the service confirms) or changes the own club.
class ClubCreateScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/ClubCreateScene.prefab";
    void OnStart();
    void OnStart(const Zandrell::ProtoData::Club::Club& club, std::function<void()> closeAction);

    const Zandrell::ProtoData::Club::Club& draft() const { return club_; }
    bool creating() const { return !club_.ClubId || club_.ClubId->empty(); }
    // The steps the popup's controls run; public so that the window and tests drive them alike.
    void ApplyLevelText(const std::string& text);
    void PickBadge(const std::string& icon);
    void Submit();

protected:
    void Awake() override;

private:
    void Finish(bool ok);
    Zandrell::ProtoData::Club::Club club_;
    bool busy_ = false;
};

// A grid of sprites; a tap closes it and hands the sprite's name to the pick action.
class SelectSpriteScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/SelectSpriteScene.prefab";
    void OnStart(const std::vector<std::string>& sprites, std::function<void(const std::string&)> pick,
                 const std::string& itemTemplate);
};

KESTOVA_DECLARE_COMPONENT(ClubTipScene);
KESTOVA_DECLARE_COMPONENT(ClubSearchScene);
KESTOVA_DECLARE_COMPONENT(ClubCreateScene);
KESTOVA_DECLARE_COMPONENT(SelectSpriteScene);

}  // namespace kestova
