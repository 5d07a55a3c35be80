// Another club's screen, opened from a row of the top clubs or of a search.
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "protocol/Club.h"
#include "ui/SoundScene.h"

namespace kestova {

class ListView;
class ListViewItem;

// Another club: its summary and members from the given record, then from a fresh one, and join or request.
class OtherClubScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/OtherClubScene.prefab";
    static constexpr const char* kMember = "club_member_ui";

    // Opens the screen on `club`; null when it could not open.
    static BaseScene* Open(const Zandrell::ProtoData::Club::Club& club);
    // A tap on a club's row opens that club. A recycled row still holds the click of the club it showed
    // before, so that one goes first.
    static void OpenOnTap(ListViewItem& item, const engine::Object& owner,
                          const Zandrell::ProtoData::Club::Club& club);

    void OnStart(const Zandrell::ProtoData::Club::Club& viewClub);
    void UpdateClubUI(const Zandrell::ProtoData::Club::Club& club);
    void OnTeamChanged(const Zandrell::ProtoData::Club::Club& club);

private:
    Zandrell::ProtoData::Club::Club viewClub_;
    std::vector<Zandrell::ProtoData::Club::Member> members_;
    engine::Handle<ListView> list_;
};

KESTOVA_DECLARE_COMPONENT(OtherClubScene);

}  // namespace kestova
