// The opening comic: narrated panels, the characters' dialogs, the player's name and a greeting, each
// part skippable to the next; calls its end action once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TweenHandle.h"
#include "framework/BaseScene.h"
#include "framework/MetaConfigs.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
}
}  // namespace engine

namespace kestova {

class LocalizationHelper;

class ComicScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/ComicScene.prefab";
    static constexpr const char* kBundle = "moive.assetbundle";
    static constexpr const char* kSkipPrefab = "skip_btn_layouts_2.prefab";
    static constexpr const char* kSkipName = "skip_btn_layouts";
    static constexpr const char* kNamePopup = "Scenes/PlayerNameScene.prefab";
    static constexpr const char* kCanvas = "Canvas";
    static constexpr const char* kComic1 = "Canvas/background/comic_1";
    static constexpr const char* kComic2 = "Canvas/background/comic_2";
    static constexpr const char* kComic2Cloud = "Canvas/background/comic_2/cloud_1";
    static constexpr const char* kSeagull = "Canvas/background/comic_2/haiou";
    static constexpr const char* kComic3 = "Canvas/background/comic_3";
    static constexpr const char* kComic5 = "Canvas/background/comic_5";
    static constexpr const char* kComic6 = "Canvas/background/comic_6";
    static constexpr const char* kNameTag = "Canvas/background/comic_6/player_name";
    static constexpr const char* kComic11 = "Canvas/background/comic_11";
    static constexpr const char* kMessage = "Canvas/background/message_label";
    // Seconds of one monologue line: in, held, out.
    static constexpr float kLineIn = 0.2f;
    static constexpr float kLineHold = 2.0f;
    static constexpr float kLineOut = 0.2f;

    enum class Stage { Idle, Monologues, Dialogs, Name, Greeting, Done };

    // The comic's own texts, read from its bundle when the comic starts.
    std::shared_ptr<LocalizationHelper> localizationHelper;

    // Plays the comic and calls `done` once at its end, played through or skipped. A template that lacks
    // one of its parts is logged and calls `done` at once.
    void OnStart(std::function<void()> done);
    // The dialog steps one after another on `transform`'s screen, then `then`.
    void ShowMessage(engine::Transform& transform, std::vector<StoryItemConfig> storyItemConfigs,
                     std::function<void()> then);

    Stage stage() const { return stage_; }
    // The skip button on screen, or null.
    engine::ui::Button* SkipButton() const;
    // "<player_name>" replaced by the player's name, in green and with no-break spaces.
    static std::string WithPlayerName(const std::string& text, const std::string& name);
    // Every space of a name as a no-break space, so the name stays on one line.
    static std::string NoBreak(const std::string& name);

private:
    bool Found() const;
    engine::GameObject* Part(const char* path) const;
    std::string Text(const std::string& key) const;
    void AppendMonologue(engine::SequenceHandle& sequence, const std::string& key, std::function<void()> opening);
    void Opening1();
    void Opening2();
    void Opening3();
    void DialogPart();
    void NameStep();
    void Greeting();
    void Finish();
    void ClearOverlays();
    void PutSkip(std::function<void()> action);
    void RemoveSkip();
    // `next` runs only while the comic is still in `stage`: a skip moves the comic on and so drops the
    // steps the skipped part had still pending.
    std::function<void()> While(Stage stage, std::function<void()> next);
    // Shows a panel fully transparent and fades it in; `then` after the fade.
    void FadeIn(const char* path, std::function<void()> then = {});
    StoryItemConfig Step(const std::string& message, const std::string& dialog, float gray = 0) const;

    Stage stage_ = Stage::Idle;
    std::function<void()> done_;
    engine::SequenceHandle monologues_;
};

KESTOVA_DECLARE_COMPONENT(ComicScene);

}  // namespace kestova
