/*
 * Brings up the online services in a fixed order, and the social client separately because it
 * reports back through a callback.
 */
#include "app/StartServices.h"

#include <memory>

#include "app/ClubWiring.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/GoogleAdHelper.h"
#include "engine/platform/AdProvider.h"
#include "engine/platform/SimulatedSocialNetwork.h"
#include "framework/backend/DeviceNotification.h"
#include "framework/backend/ServerHelper.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"
#include "social/network/SimulatedSocialSheet.h"

namespace kestova::app {

void StartServices() {
    // What the last run left in the system's tray is stale now.
    DeviceNotification::CleanNotification();
    auto& ads = GoogleAdHelper::Get();
    // Adverts and the server helper are started only if nothing has done so before.
    if (!ads.provider().initialized()) ads.Initialize();
    if (!ServerHelper::Exists()) ServerHelper::Get().Initialize();
    ServerMessageHelper::Get().Initialize();
    // The club client is connected before the team helper that starts on top of it.
    ConnectClubClient();
    ServerTeamHelper::Get().Initialize();
}

void StartSocial(std::function<void()> ready) {
    // The cast gives null for any other network, which then gets no panel. The panel is set before
    // the client starts, so it is there for the first question.
    if (auto* simulated = dynamic_cast<engine::SimulatedSocialNetwork*>(&FacebookMananger::Get().client()))
        simulated->SetPanel(std::make_shared<SimulatedSocialWindowPanel>());
    MySocialHelper::Initialize(std::move(ready));
}

}  // namespace kestova::app
