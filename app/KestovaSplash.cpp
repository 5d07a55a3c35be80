/*
 * Bridges the world's start and the application object. Start installs the game if needed, loads
 * the first bundles, creates the application from its template and then removes the splash.
 */
#include "app/KestovaSplash.h"

#include "app/ContentBundles.h"
#include "app/GameWiring.h"
#include "app/KestovaApp.h"
#include "app/StartFailure.h"
#include "economy/CurrentLevel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/PrefabSource.h"
#include "meta/ComicScene.h"

namespace kestova::app {

void KestovaSplash::Start() {
    engine::World& w = world();
    // A run that already installed the game keeps its hooks and content.
    if (!GameInstalled()) InstallGame(w, ContentFolder());
    // The first read of the saved game: the current level decides whether the comic comes along.
    std::vector<std::string> shipped{"local.assetbundle"};
    // Only the level is tested here; ComicRun later also asks whether the comic was seen.
    if (KestovaHelper2::GetLastPlayLevel() == 1) shipped.emplace_back(ComicScene::kBundle);
    // The splash may be destroyed during the load; the callback then does nothing.
    engine::Handle<engine::GameObject> self(gameObject());
    LoadStartBundles(w, shipped, [self] {
        engine::GameObject* splash = self.get();
        if (!splash) return;
        if (!PrefabSource::Create(KestovaApp::kPrefab))
            FailStart(splash->world(), std::string("The application template \"") + KestovaApp::kPrefab +
                                           "\" is missing or damaged; the title screen cannot open");
        // The splash goes even when the template failed, after the failure has been reported.
        splash->world().Destroy(*splash);
    });
}

}  // namespace kestova::app

namespace kestova::app {

KESTOVA_DEFINE_COMPONENT(KestovaSplash);

}  // namespace kestova::app
