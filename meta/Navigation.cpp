#include "meta/Navigation.h"

#include "engine/core/Log.h"
#include "framework/MySceneManager.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MetaContent.h"
#include "meta/RoomScene.h"

namespace kestova::KestovaHelper {

RoomScene* JoinToRoom(std::function<void()> done, bool) {
    auto* scene = MySceneManager::GetDefault().Navigation<RoomScene>(kRoomScene);
    if (!scene) {
        engine::LogError(std::string("The room screen template \"") + kRoomScene + "\" is missing");
        return nullptr;
    }
    scene->OnStart();
    if (done) done();
    return scene;
}

RoomScene* JoinToRoom(const RoomConfig& room, std::function<void()> done, engine::Vec3) {
    DecorationHelper::SetLastPlayRoomId(room.id);
    return JoinToRoom(std::move(done));
}

LobbyScene* JoinToLobby(std::function<void()> done) {
    // Until the transition loads them: the town map's bundles, which it unloads when it closes.
    ReloadContentBundle("lobby.assetbundle");
    ReloadContentBundle("lobby_plotes.assetbundle");
    auto* scene = MySceneManager::GetDefault().Navigation<LobbyScene>(kLobbyScene);
    if (!scene) {
        engine::LogError(std::string("The town map template \"") + kLobbyScene + "\" is missing");
        return nullptr;
    }
    if (done) {
        scene->AddListener([done](const std::string& state, BaseScene*) {
            if (state == BaseScene::_Animationed) done();
        });
    }
    return scene;
}

}  // namespace kestova::KestovaHelper
