// The start screen's events strip, offline mark and bench buttons for the daily bonus, the events, the
// version reward and an inbox video; the simulated advert shown full screen while it plays.
#pragma once

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// Starts the advert service and wires the events; loads the events' art from `contentDir`.
void StartEvents(const std::filesystem::path& contentDir);
void AddEventsBench(engine::World& world, engine::GameObject& root);

// Shows the simulated advert over everything while a rewarded video plays, with its countdown and a
// close button that ends it.
class AdvertView : public engine::Component {
protected:
    void Update() override;

private:
    engine::Handle<engine::GameObject> shown_;
};

}  // namespace kestova::app

namespace kestova::app {
KESTOVA_REGISTER_COMPONENT(AdvertView);
}
