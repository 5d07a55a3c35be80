// Every shipped screen and popup template opened under its own canvas scaler at the window shapes the game
// meets: its widgets lie on the screen, its labels inside their boxes, and its close button hears the back
// key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseScene.h"
#include "framework/EscapeButtonControler.h"
#include "framework/EscapeInputHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/MySceneManager.h"
#include "meta/MetaContent.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/JsonText.h"

namespace kestova::app {
namespace {

namespace fs = std::filesystem;

// The bundle folder and loader name of one template.
struct Shipped {
    std::string bundle;
    std::string name;
};

bool HasScaler(const nlohmann::json& node) {
    if (!node.is_object() || !node.contains("components")) return false;
    for (const auto& c : node["components"])
        if (c.is_object() && c.value("type", "") == "CanvasScaler") return true;
    return false;
}

// A screen opened by name ("Scenes/...") or a popup canvas: a scaler on the root or on its first level.
bool IsScreen(const std::string& name, const nlohmann::json& root) {
    if (name.rfind("Scenes/", 0) == 0 || HasScaler(root)) return true;
    if (root.contains("children"))
        for (const auto& child : root["children"])
            if (HasScaler(child)) return true;
    return false;
}

std::vector<Shipped> ShippedScreens(const fs::path& content) {
    std::vector<Shipped> out;
    for (const auto& folder : fs::directory_iterator(content / "bundles")) {
        // The developer panel's own components link only into developer builds of the game.
        if (!folder.is_directory() || (folder.path().filename() == "devtools" &&
                                       !engine::ComponentRegistry::Default().Find("DebugHelper")))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(folder.path())) {
            if (file.path().extension() != ".prefab") continue;
            const std::string name = fs::relative(file.path(), folder.path()).generic_string();
            std::ifstream in(file.path());
            const nlohmann::json root = testing::ParseJsonOrDiscarded(in);
            // The story's office backdrop opens only under the town map, which the fit covers.
            if (name == "office_background.prefab") continue;
            if (!root.is_discarded() && IsScreen(name, root))
                out.push_back({folder.path().filename().string(), name});
        }
    }
    std::sort(out.begin(), out.end(), [](const Shipped& a, const Shipped& b) { return a.name < b.name; });
    return out;
}

std::string BundleName(const std::string& folder) {
    return folder.ends_with(".assetbundle") ? folder : folder + ".assetbundle";
}

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Scrolled and masked content moves inside its viewport; the viewport is what must fit.
const engine::GameObject* Viewport(const engine::GameObject& go) {
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) {
        const engine::GameObject& up = t->gameObject();
        if (up.GetComponent<engine::ui::Mask>() || up.GetComponent<engine::ui::RectMask2D>() ||
            up.GetComponent<engine::ui::ScrollRect>())
            return &up;
    }
    return nullptr;
}

bool IsWidget(const engine::GameObject& go) {
    return go.GetComponent<engine::ui::Button>() || go.GetComponent<engine::ui::Toggle>() ||
           go.GetComponent<engine::ui::InputField>();
}

struct Window {
    int width;
    int height;
};

const Window kWindows[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}};

class ScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        content_ = CommonAssets::DefaultContentDir();
        screens_ = ShippedScreens(content_);
        ASSERT_FALSE(screens_.empty());
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }

    std::unique_ptr<testing::OffscreenScreen> Open(Window window) {
        engine::SdlBackendOptions options;
        options.size = {window.width, window.height};
        options.offscreen = true;
        auto backend = engine::SdlBackend::Create(options);
        if (!backend) return nullptr;
        auto screen = std::make_unique<testing::OffscreenScreen>(std::move(backend));
        LoadRoomContent(content_);
        std::set<std::string> bundles;
        for (const Shipped& s : screens_) bundles.insert(s.bundle);
        for (const std::string& b : bundles) EXPECT_TRUE(ReloadContentBundle(BundleName(b))) << b;
        return screen;
    }

    static engine::GameObject* Make(engine::World& world, const std::string& name) {
        auto asset = LoaderHelper::Get().GetAssetSource<engine::TemplateAsset>(name);
        auto t = asset ? asset->GetTemplate() : nullptr;
        return t ? &engine::Instantiate(world, *t) : nullptr;
    }

    fs::path content_;
    std::vector<Shipped> screens_;
};

// Where a rectangle sits on the screen, in pixels with y down.
struct ScreenBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

ScreenBox OnScreen(const engine::ui::UiSystem& ui, const engine::GameObject& go) {
    ScreenBox box;
    auto* rect = go.GetComponent<engine::ui::RectTransform>();
    auto* canvas = go.GetComponentInParent<engine::ui::Canvas>();
    if (!rect || !canvas || !canvas->rootCanvas()) return box;
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    for (const engine::Vec3& c : corners) {
        const engine::Vec2 p = ui.WorldToScreen(*canvas->rootCanvas(), c);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The label's glyphs that stand out of its own box by more than a tenth of the font size.
bool Clipped(engine::ui::Text& text) {
    const engine::ui::TextMesh& mesh = text.textMesh();
    const engine::Rect box = text.gameObject().GetComponent<engine::ui::RectTransform>()->rect();
    const float slack = 1 + 0.1f * static_cast<float>(mesh.fontSizeUsed);
    for (int q = 0; q < mesh.characterCount() - 1 && 4 * q + 3 < static_cast<int>(mesh.vertices.size());
         ++q) {
        const engine::ui::UiVertex* v = &mesh.vertices[4 * q];
        if (v[0].position.x == v[1].position.x || v[0].position.y == v[3].position.y) continue;
        for (int k = 0; k < 4; ++k) {
            const engine::Vec2 p{v[k].position.x, v[k].position.y};
            if (p.x < box.x - slack || p.x > box.xMax() + slack || p.y < box.y - slack ||
                p.y > box.yMax() + slack)
                return true;
        }
    }
    return false;
}

TEST_F(ScreenFitTest, EveryScreenKeepsItsWidgetsOnScreenAndItsTextsInTheirBoxes) {
    for (const Window window : kWindows) {
        auto screen = Open(window);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->toolkit_ready);
        engine::World& world = screen->hw.world();
        auto* ui = engine::ui::UiSystem::Find(world);
        ASSERT_NE(ui, nullptr);
        const float w = static_cast<float>(window.width), h = static_cast<float>(window.height);
        for (const Shipped& shipped : screens_) {
            engine::GameObject* made = Make(world, shipped.name);
            if (!made) {
                ADD_FAILURE() << shipped.name << " cannot be opened";
                continue;
            }
            ui->UpdateCanvases();
            std::ostringstream faults;
            std::set<const engine::GameObject*> boxes;
            for (auto* rect : made->GetComponentsInChildren<engine::ui::RectTransform>()) {
                const engine::GameObject& go = rect->gameObject();
                if (!IsWidget(go)) continue;
                const engine::GameObject* viewport = Viewport(go);
                boxes.insert(viewport ? viewport : &go);
            }
            for (const engine::GameObject* go : boxes) {
                const ScreenBox b = OnScreen(*ui, *go);
                if (b.left < -0.5f || b.top < -0.5f || b.right > w + 0.5f || b.bottom > h + 0.5f)
                    faults << "\n  " << PathOf(*go) << " lies off the screen at (" << b.left << ", " << b.top
                           << ")-(" << b.right << ", " << b.bottom << ")";
            }
            for (auto* text : made->GetComponentsInChildren<engine::ui::Text>()) {
                if (!text->isActiveAndEnabled() || text->displayedText().empty()) continue;
                if (Clipped(*text))
                    faults << "\n  " << PathOf(text->gameObject()) << " clips \"" << text->displayedText()
                           << "\"";
            }
            EXPECT_TRUE(faults.str().empty()) << shipped.bundle << "/" << shipped.name << " at "
                                              << window.width << " x " << window.height << faults.str();
            world.Destroy(*made);
            screen->hw.Step();
        }
    }
}

// The story's skip button stands over the room at every window shape; it must leave the room's own buttons
// free, the settings first.
TEST_F(ScreenFitTest, TheStorysSkipButtonLeavesTheRoomsButtonsFree) {
    for (const Window window : kWindows) {
        auto screen = Open(window);
        ASSERT_NE(screen, nullptr);
        engine::World& world = screen->hw.world();
        auto* ui = engine::ui::UiSystem::Find(world);
        engine::GameObject* room = Make(world, "Scenes/RoomScene.prefab");
        engine::GameObject* skip = Make(world, "skip_btn_layouts.prefab");
        ASSERT_TRUE(room && skip && ui);
        ui->UpdateCanvases();
        engine::ui::Button* button = skip->GetComponentInChildren<engine::ui::Button>();
        ASSERT_TRUE(button);
        const ScreenBox s = OnScreen(*ui, button->gameObject());
        bool sawSettings = false;
        for (auto* other : room->GetComponentsInChildren<engine::ui::Button>()) {
            const engine::GameObject& go = other->gameObject();
            if (!go.activeInHierarchy() || !go.GetComponentInParent<engine::ui::Canvas>()) continue;
            sawSettings = sawSettings || go.name() == "setting_btn";
            const ScreenBox o = OnScreen(*ui, go);
            // A backdrop that dismisses a menu on a tap anywhere lies under everything.
            if (o.left <= 0 && o.right >= window.width) continue;
            const bool overlaps =
                s.left < o.right && o.left < s.right && s.top < o.bottom && o.top < s.bottom;
            EXPECT_FALSE(overlaps) << "Skip covers " << PathOf(go) << " at " << window.width << " x "
                                   << window.height;
        }
        EXPECT_TRUE(sawSettings);
    }
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The close or cancel control of a popup, when it shows one.
engine::ui::Button* CloseButton(engine::GameObject& popup) {
    static const std::set<std::string> names{"close", "close_button", "cancel", "cancel_btn"};
    for (auto* b : popup.GetComponentsInChildren<engine::ui::Button>())
        if (names.contains(Lower(b->gameObject().name()))) return b;
    return nullptr;
}

TEST_F(ScreenFitTest, EveryPopupWithACloseButtonClosesOnTheBackKey) {
    // Screens a stack navigates to rather than pops up; the room's back key belongs to its edit mode.
    // The version popup picks its back action when it starts: the update button, or the close button
    // when the update may wait.
    const std::set<std::string> screensNotPopups{
        "Scenes/RoomScene.prefab",  "Scenes/LobbyScene.prefab", "Scenes/PlayScene.prefab",
        "Scenes/ComicScene.prefab", "Scenes/HomeScene.prefab",  "Scenes/VersionRewardScene.prefab"};
    auto screen = Open(kWindows[0]);
    ASSERT_NE(screen, nullptr);
    engine::World& world = screen->hw.world();
    int checked = 0;
    for (const Shipped& shipped : screens_) {
        if (screensNotPopups.contains(shipped.name)) continue;
        engine::GameObject* made = Make(world, shipped.name);
        if (!made) continue;
        engine::ui::Button* close = CloseButton(*made);
        if (!close || !made->GetComponent<BaseScene>()) {
            // A stack adds the missing screen component only after the template is made: too late for the
            // close button's back-key binding, which looks for its screen once, when it is made.
            EXPECT_FALSE(close && close->gameObject().GetComponent<EscapeButtonControler>())
                << shipped.bundle << "/" << shipped.name << ": " << PathOf(close->gameObject())
                << " cannot answer the back key, the template carries no screen component";
            world.Destroy(*made);
            continue;
        }
        ++checked;
        int clicks = 0;
        close->onClick().AddListener([&clicks] { ++clicks; });
        MySceneManager::GetDefault().Popup<BaseScene>(*made);
        screen->hw.RunSeconds(0.5);
        EscapeInputHelper::Get().EscapeKeyDown();
        EXPECT_EQ(clicks, 1) << shipped.bundle << "/" << shipped.name << ": the back key misses "
                             << PathOf(close->gameObject());
        MySceneManager::GetDefault().Clear();
        screen->hw.RunSeconds(0.1);
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kestova::app
