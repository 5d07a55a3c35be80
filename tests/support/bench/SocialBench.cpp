/*
 * Builds the start screen's buttons for sign-in, invitations, the player's profile and the save
 * upload, and starts the social client behind them. The sign-in button's tap only asks for a login
 * or logout; its text is drawn by Refresh, which runs when the login changes and when the client
 * has finished initialising. The panel that answers the simulated network and the login
 * subscription are set up before Initialize, which comes last and whose callback also starts the
 * save check.
 */
#include "tests/support/bench/SocialBench.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/InterfaceRect.h"
#include "board/model/ContentAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SimulatedSocialNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"
#include "social/network/SimulatedSocialSheet.h"
#include "social/players/AvatarScene.h"
#include "social/players/SocialBundle.h"
#include "social/players/StartUpHooks.h"
#include "social/sync/SynchronizeHelper.h"
#include "tests/support/bench/StandInScreens.h"

namespace kestova::app {

namespace {

// Gives back the label and not the button: the tap is attached here, and what callers still need
// to change is the text and its size.
engine::ui::Text& BenchButton(engine::World& world, engine::GameObject& root, const std::string& name,
                              engine::Vec2 position, engine::Color color, std::function<void()> tap,
                              engine::Vec2 size = {460, 110}) {
    engine::GameObject& go = Rect(world, root, name, position, size);
    go.AddComponent<engine::ui::Image>().SetColor(color);
    go.AddComponent<engine::ui::Button>().onClick().AddListener(std::move(tap));
    auto& label = Rect(world, go, "Label", {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
    label.fontSize = 40;
    label.alignment = engine::ui::TextAnchor::MiddleCenter;
    label.SetColor({1, 1, 1, 1});
    label.raycastTarget = false;
    return label;
}

// Redraws the sign-in button from the network: the signed-in user's name comes from the graph "me".
void Refresh(engine::Handle<engine::ui::Text> label) {
    // The handle is empty once the label has been destroyed, for instance when the start screen
    // closed before a callback arrived.
    if (!label) return;
    if (!MySocialHelper::IsLogin()) {
        label->SetText("Sign in");
        return;
    }
    // Stands until the name arrives, and stays if the reply has no usable name.
    label->SetText("Signed in");
    // The reply comes through a callback, so the label is held by handle and checked again inside
    // it.
    FacebookMananger::Get().GetPlayerInfo([label](const std::string& raw) {
        const auto me = engine::ParseBounded(engine::JsonKind::BackendReply, raw);
        // The order of the tests matters: the reply must be an object before a key is looked up,
        // the key must be there before it is read, and it must be a string because
        // get<std::string> throws on other types. A reply of {"name": "Player"} gives "Player -
        // sign out".
        if (!label || !me.is_object() || !me.contains("name") || !me["name"].is_string()) return;
        label->SetText(me["name"].get<std::string>() + " - sign out");
    });
}

}  // namespace

void AddSocialBench(engine::World& world, engine::GameObject& root) {
    auto& manager = FacebookMananger::Get();
    // With a client of another type the cast gives null and no panel is set.
    if (auto* simulated = dynamic_cast<engine::SimulatedSocialNetwork*>(&manager.client()))
        simulated->SetPanel(std::make_shared<SimulatedSocialWindowPanel>());

    const engine::Color blue{0.23f, 0.35f, 0.6f, 1};
    // Created empty, since the label does not exist yet, and filled once BenchButton has returned
    // it. The login and initialise callbacks share this holder.
    auto signIn = std::make_shared<engine::Handle<engine::ui::Text>>();
    auto& label = BenchButton(world, root, "SocialSignIn", {-260, -495}, blue, [signIn] {
        // A tap before the client is ready is logged and dropped.
        if (!FacebookMananger::Get().IsInitialized()) {
            engine::LogInfo("social network: not initialised; sign-in is not offered");
            return;
        }
        // The choice is made from the login state at the time of the tap, not from the text on the
        // button.
        if (MySocialHelper::IsLogin())
            MySocialHelper::Logout(SocialPlatform::Facebook);
        else
            MySocialHelper::Login(SocialPlatform::Facebook);
    });
    *signIn = engine::Handle<engine::ui::Text>(&label);
    auto& invite = BenchButton(world, root, "SocialInvite", {260, -495}, blue, [] {
        // Without a signed-in user the invitation is not sent; the log says why nothing happened.
        if (!MySocialHelper::IsLogin()) {
            engine::LogInfo("social network: sign in first to invite friends");
            return;
        }
        FacebookMananger::Get().AppInvite(
            [](int count) { engine::LogInfo("social network: invitation sent to " + std::to_string(count)); },
            "Come and decorate with me in Kestova!", "invite", "Invite friends");
    });
    invite.SetText("Invite friends");
    // Small, beside the title: the start screen's rows are full.
    auto& profile = BenchButton(world, root, "PlayerProfile", {-415, 600}, blue,
                                [] {
                                    auto* editor = MySceneManager::GetDefault().Popup<AvatarScene>(
                                        AvatarScene::kTemplate, &SceneEffects::ScaleFadeInEffect);
                                    // The popup can come back null, in which case there is no
                                    // editor to start.
                                    if (editor) editor->OnStart(nullptr);
                                },
                                {230, 90});
    profile.SetText("Profile");
    auto& upload = BenchButton(world, root, "SyncUpload", {415, 600}, blue,
                               [] { SynchronizeHelper::Get().Upload(true); }, {230, 90});
    upload.SetText("Upload");
    // These two buttons are 230 by 90 instead of the default 460 by 110, so their text goes down
    // from 40 to 34.
    profile.fontSize = upload.fontSize = 34;

    SocialBundle::Load(ContentAssets::DefaultContentDir());
    // A chosen cloud copy closes the start screen; it opens again as the title screen will.
    engine::World* w = &world;
    // The hook is kept outside this screen and holds a plain pointer, so the world must live as
    // long as the hook can be called.
    StartUpHooks::Get().activeToRoom = [w] { OpenStandInScreens(*w); };

    // Shown until the client's first answer reaches Refresh.
    label.SetText("Sign in");
    // Subscribed before Initialize, so that a login change raised while the client starts is not
    // missed.
    MySocialHelper::LoginChanged.Subscribe(label, [signIn] { Refresh(*signIn); });
    MySocialHelper::Initialize([signIn] {
        Refresh(*signIn);
        // As start-up will: the save check once the network has answered.
        SynchronizeHelper::Get().Initialize();
    });
}

}  // namespace kestova::app
