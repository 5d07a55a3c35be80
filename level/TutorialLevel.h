// Guides the first moves of chosen levels: a booster tutorial on its unlock level, else the level's script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "framework/DelayBehaviour.h"
#include "framework/Point.h"

namespace engine {
class GameObject;
}

namespace kestova {

class BoardSprite;
class BaseGrid;
class BoardScreen;

class TutorialLevel : public DelayBehaviour {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kGroup = "Tutorial";
    static constexpr const char* kBoosters[] = {"booster_paint_roll", "booster_shovel", "booster_gloves"};

    // Adds the driver to the board's object and starts it; the done-callback runs at once without a board.
    static void Start(engine::GameObject& board, const std::string& type, int level, Callback done);
    void OnStart(BoardSprite& boardSprite, const std::string& type, int level, Callback done);
    void TutorialEnd();
    // Holds the back key while it would reach the level screen; a popup over the screen still hears it.
    bool DestoryEsc();
    bool running() const { return running_; }
    // Whether a level number has a script.
    static bool HasScript(int level);

    // Step forms: guided swap (main, to, lit points), guided tap (main, lit points), lit cells, speech.
    void StartTips(Point main, Point to, const std::vector<Point>& points, const std::string& message,
                   engine::Vec2 position, Callback next);
    void StartTapTips(Point main, const std::vector<Point>& points, const std::string& message,
                      engine::Vec2 position, Callback next);
    void StartTips(const std::vector<Point>& points, const std::string& message, engine::Vec2 position,
                   Callback next);
    void StartTips(const std::vector<engine::GameObject*>& gameObjects, const std::string& message,
                   engine::Vec2 position, Callback next);
    void ShowDialog(const std::string& message, engine::Vec2 position, Callback next);

    void AddBoardSpriteListener(Callback handCallback, Callback completedCallback);
    void AddButtonListener(Callback callback);
    void AddVisableListener(Callback callback);
    // A board-sized cell array holding the window's cells at the points.
    std::unique_ptr<GridTable> GetBaseGrids(const std::vector<Point>& points) const;

protected:
    void OnDestroy() override;

private:
    struct Waits;

    void NormalLevel(int level);
    void BoosterTutorial(const std::string& id);
    void RunScript(int level, size_t row);
    void UpdateBoardSpriteHandlerLayer(bool first);
    BoardScreen* Scene() const;
    bool LevelOver() const;
    BoardSprite* board() const;
    void Guided(Point main, const Point* to, const std::vector<Point>& points, const std::string& message,
                engine::Vec2 position, Callback next);

    engine::Handle<BoardSprite> m_boardSprite;
    Callback done_;
    bool running_ = false;
    bool escAppended_ = false;
    std::shared_ptr<Waits> waits_;
};

KESTOVA_DECLARE_COMPONENT(TutorialLevel);

}  // namespace kestova
