// The simulated advert shown over everything while a rewarded video plays, with its countdown and a close
// button that ends it, for runs in a window where the viewer closes adverts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

class AdvertView : public engine::Component {
public:
    // Rewarded videos wait for the viewer, who closes them on this view.
    static void Add(engine::World& world);

protected:
    void Update() override;

private:
    engine::Handle<engine::GameObject> shown_;
};

}  // namespace kestova::app

namespace kestova::app {
KESTOVA_DECLARE_COMPONENT(AdvertView);
}
