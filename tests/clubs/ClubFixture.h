// Test fixture: the club client against the test server, bare stand-in templates, recorded toasts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "clubs/ClubHooks.h"
#include "clubs/ClubPopups.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/tween/TweenRunner.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "protocol/ProtoDataUtility.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {

namespace CL = Zandrell::ProtoData::Club;

// Gives the club tests their common ground: short builders for protocol records, bare objects in
// place of real screen templates, and a fixture that sets the club client up with known numbers.
// Set-up layers on a base fixture that supplies the world and player, then installs config,
// templates and a toast recorder. Tests usually keep a club or script a reply, issue a command,
// and read the recorded toasts, opened names or open screens. A further fixture swaps the bare
// objects for templates built from the content folder.
inline constexpr const char* k411 = "/container/club/411";

// An ask of the club "c1"; "p2" has a two-word name.
inline CL::AskForHelp AskOf(const std::string& id, const std::string& who, int responses, int required = 2) {
    CL::AskForHelp a;
    a.HelpId = id;
    a.PlayerId = who;
    a.PlayerName = who == "p2" ? "Two Words" : who;
    a.ClubId = "c1";
    // With the default of 2 required, 0 or 1 responses make an open ask and 2 make a complete one.
    a.RequiredCount = required;
    a.ResponseCount = responses;
    return a;
}

// Turns a record into the string form that scripted replies take as their body; the serialized
// bytes are copied unchanged.
template <class T>
std::string Encoded(const T& record) {
    auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(record);
    return std::string(bytes.begin(), bytes.end());
}

// The list keeps values and null flags in two parallel arrays, so each pushed item needs its own
// flag or the two would drift apart. False marks the item as present.
template <class T>
Zandrell::ProtoData::Shared::ProtoList<T> ListOf(std::vector<T> items) {
    Zandrell::ProtoData::Shared::ProtoList<T> list;
    for (auto& item : items) {
        list.InternalData.push_back(std::move(item));
        list.InternalNull.push_back(false);
    }
    return list;
}

// An empty name falls back to the id, which keeps names distinct when a test does not care about
// them.
inline CL::Member MemberOf(const std::string& id, std::int32_t role, const std::string& name = "") {
    CL::Member m;
    m.PlayerId = id;
    m.PlayerName = name.empty() ? id : name;
    m.Role = role;
    return m;
}

// Every named template is a bare screen object; the names opened are kept in order. The entry popup's
// carries its screen, as the shipped one does, since the client opens it by name only.
inline std::vector<std::string>& OpenedTemplates() {
    static std::vector<std::string> names;
    return names;
}

inline void InstallStandInTemplates() {
    OpenedTemplates().clear();
    PrefabSource::Install([](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        OpenedTemplates().push_back(name);
        engine::World& world = *engine::World::Current();
        // The object takes the template's name, which is what OpenOf later compares to count open
        // screens.
        engine::GameObject& go = world.CreateObject(name, parent);
        go.AddComponent<SceneCanvas>();
        world.CreateObject("Root", &go.transform());
        if (name == ServerTeamHelper::kTipScene) go.AddComponent<ClubTipScene>();
        return &go;
    });
}

// The base is a parameter so the same club set-up can sit on another fixture. That base must offer
// SetUp, TearDown and world_; the last is reached through this-> because it belongs to a dependent
// base.
template <class Base>
class ClubFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // Bundles from an earlier test are dropped first, so the small config bundle below
        // supplies the booster and life settings.
        engine::AssetBundles::ResetForTests();
        engine::AssetBundles::Instance().LoadFromMemory(
            testing::BundleBytes("config.assetbundle",
                        {{"boosterhelper.asset", R"({"Configs": [{"booster": "booster_life", "number": 5, "Level": 1},
                                                               {"booster": "booster_money", "number": 0, "Level": 1}]})"},
                         {"normalconfig.asset", R"({"Life_Max": 5, "Life_Minutes": 30})"}}),
            "config.assetbundle");
        // The runner is built on the base's world, so Base::SetUp has to come before it.
        runner_ = std::make_unique<engine::TweenRunner>(this->world_.world());
        InstallStandInTemplates();
        // Life_Max is 5 here and in the bundle above, and the two should be changed together. The
        // reward of 5 equals that maximum, so a player who still has lives cannot take all of it.
        auto config = std::make_shared<NormalConfig>();
        config->ClubLevel = 5;
        config->Club_Create_Money = 100;
        config->Life_Max = 5;
        config->RequiredCount = 2;
        config->HelpLifeRewardCount = 5;
        config->AskHelperDelayHours = 2;
        config_ = config;
        Team().UseConfig(config);
        // Toasts are recorded by key, which lets tests compare them without depending on the
        // localized wording.
        ClubHooks::Get().toast = [this](const std::string& key) { toasts_.push_back(key); };
        // Level 10 is the player's side of the join check, so a club asking for 11 is out of reach
        // and one asking for 5 is not.
        KestovaHelper2::SetLastPlayLevel(10);
    }
    // The runner goes first, while the world it was built on still exists.
    void TearDown() override {
        runner_.reset();
        Base::TearDown();
        engine::AssetBundles::ResetForTests();
    }

    ServerTeamHelper& Team() { return ServerTeamHelper::Get(); }
    GameDataHelper& Saved() { return GameDataHelper::Get(); }
    std::string Me() { return Saved().GetPlayerId(); }

    // A kept own club with the given members (ids and roles) and member count.
    void KeepClub(const std::string& clubId, std::vector<CL::Member> members, std::int32_t memberCount = 3) {
        // The club enters through a successful reply record, not by setting fields. The member
        // count is separate from the list, so one listed member may stand beside a count of 3.
        CL::MyClubResponse reply;
        reply.ErrorCode = 1;
        CL::Club club;
        club.ClubId = clubId;
        club.ClubName = "Club " + clubId;
        club.ClubIcon = "club_icon_4";
        club.MemberCount = memberCount;
        club.Members = ListOf(std::move(members));
        reply.Club = club;
        Team().SetClubResponse(reply);
    }

    int OpenOf(const std::string& name) const {
        // Both scene managers are searched, since a screen may be held by either one. The result
        // is a number and not a flag, so a popup opened twice shows up as 2.
        int n = 0;
        for (BaseScene* s : MySceneManager::GetDefault().GetScenes())
            if (s->gameObject().name() == name) ++n;
        for (BaseScene* s : MySceneManager::GetFront().GetScenes())
            if (s->gameObject().name() == name) ++n;
        return n;
    }

    std::unique_ptr<engine::TweenRunner> runner_;
    std::shared_ptr<NormalConfig> config_;
    std::vector<std::string> toasts_;
};

using ClubFixture = ClubFixtureOf<BackendFixture>;

// The club fixture with the shipped templates.
class ClubContentFixture : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        const char* dir = std::getenv("KESTOVA_CONTENT_DIR");
        ASSERT_NE(dir, nullptr);
        assets_ = std::make_unique<ContentAssets>(dir);
        templates_ = std::make_unique<ContentTemplates>(*assets_);
        templates_->Install();
    }
    void TearDown() override {
        // The maker is removed before the world and bundles are torn down, and while the templates
        // behind it still exist.
        PrefabSource::Install(nullptr);
        ClubFixture::TearDown();
    }

    // Declared before templates_, which is built from it; members are destroyed in reverse order,
    // so the templates go first.
    std::unique_ptr<ContentAssets> assets_;
    std::unique_ptr<ContentTemplates> templates_;
};

}  // namespace kestova
