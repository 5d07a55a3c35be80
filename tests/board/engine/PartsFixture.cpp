#include "tests/board/engine/PartsFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "board/engine/BoardGravity.h"
// The piece kinds the shipped templates name register themselves through their headers.
#include "board/model/BoardConstants.h"
#include "board/model/BombPieces.h"
#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/ContentAssets.h"
#include "board/model/EngineRandom.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/HotDogMachine.h"
#include "board/model/LayeredExtras.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "board/model/SortingSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/board/engine/BoardFixture.h"
#include "tests/support/JsonText.h"

namespace kestova::test {
namespace {

std::string ColourOf(char letter) {
    static const std::map<char, std::string> names = {{'A', "Apple"},  {'B', "Book"}, {'C', "Cake"},
                                                      {'D', "Coffee"}, {'E', "Hat"},  {'F', "Flower"}};
    auto it = names.find(letter);
    return it == names.end() ? "" : it->second;
}

}  // namespace

std::string PartsGoals::Strip(std::string name) {
    for (auto at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
        name.erase(at, 7);
    return name;
}

bool PartsGoals::LogicCollect(const std::string& prefab, engine::Vec3& position) {
    auto it = wanted.find(Strip(prefab));
    if (it == wanted.end() || it->second <= 0) return false;
    --it->second;
    logic.push_back(Strip(prefab));
    position = {0, 10, 0};
    return true;
}

void PartsScene::PlayEffect(std::string_view prefab, engine::Transform&, int, float) {
    if (std::find(missingEffects.begin(), missingEffects.end(), prefab) != missingEffects.end()) {
        throw std::runtime_error("no effect template " + std::string(prefab));
    }
    effects.emplace_back(prefab);
}

bool PartsScene::HasTarget(const std::string& name) {
    return std::find(targets.begin(), targets.end(), name) != targets.end();
}

void PartsScene::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
    if (fire) return fire(board, step_identifier, cell);
    board.PieceBoard::CreateBooster(step_identifier, cell);
}

void PartsScene::CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
    if (firePair) return firePair(board, grid1, grid2);
    const std::string step = board.world().random().NewGuid();
    board.PieceBoard::CreateBooster(step, grid1);
    board.PieceBoard::CreateBooster(step, grid2);
}

void PartsScene::CollectNumber(const std::string& name, int number, engine::Vec3) {
    for (int i = 0; i < number; ++i) collectEvent.push_back(PartsGoals::Strip(name));
}

PartsFixture::PartsFixture(unsigned seed) : headless(seed) {
    tweens = std::make_unique<engine::TweenRunner>(world());
    templates = std::make_unique<BoardTemplates>(ContentAssets::DefaultContentDir());
    assets = std::make_unique<ContentAssets>(ContentAssets::DefaultContentDir());
    auto& cameraObject = world().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 8;
    scene = std::make_unique<PartsScene>(world());
}

PartsFixture::~PartsFixture() = default;

std::string PartsFixture::Level(const std::vector<std::string>& rows,
                                const std::map<int, std::string>& queues) {
    nlohmann::json level = testing::ParseJson(BoardFixture::LevelText(rows));
    for (const auto& [col, letters] : queues) {
        auto& cell = level["grids"][std::size_t(col)];
        cell["prefabs"] = nlohmann::json::array();
        for (char letter : letters) cell["prefabs"].push_back(ColourOf(letter));
    }
    return level.dump();
}

namespace {
LevelConfig PlayCopy(const std::string& level, engine::World& world) {
    std::optional<LevelConfig> file = LevelConfig::FromJson(level, "test level");
    LevelConfig copy = file->Clone();
    EngineRandom random(world.random());
    copy.RandomElements(random);
    return copy;
}
}  // namespace

BoardSprite& PartsFixture::Open(const std::string& level) {
    bool ready = false;
    board = scene->Open(PlayCopy(level, world()), [&ready] { ready = true; });
    for (int frame = 0; frame < 60 * 30 && !ready; ++frame) headless.Step();
    Settle();
    return *board;
}

BoardSprite* PartsFixture::OpenShipped(int level) {
    bool ready = false;
    board = scene->OpenLevel(*assets, level, [&ready] { ready = true; });
    if (!board) return nullptr;
    for (int frame = 0; frame < 60 * 30 && !ready; ++frame) headless.Step();
    Settle();
    return board;
}

BoardSprite& PartsFixture::OpenStill(const std::string& level) {
    auto& holder = world().CreateObject("BoardSprites", &scene->Root()->transform());
    auto& object = world().CreateObject("Board", &holder.transform());
    board = &object.AddComponent<BoardSprite>();
    board->OnStart(*scene, PlayCopy(level, world()));
    bool ready = false;
    board->Initialized([&ready] { ready = true; });
    for (int frame = 0; frame < 60 * 30 && !ready; ++frame) headless.Step();
    return *board;
}

bool PartsFixture::Settle(float seconds) {
    int calm = 0;
    const int frames = int(seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
        headless.Step();
        calm = BoardGravity(*board).IsStepCompleted(true) ? calm + 1 : 0;
        if (calm >= 3) return true;
    }
    return false;
}

std::vector<std::string> PartsFixture::Snapshot(int rows, int cols) const {
    static const std::map<std::string, std::string> tokens = {
        {"Apple", "A"},  {"Book", "B"},    {"Cake", "C"},      {"Coffee", "D"},       {"Hat", "E"},
        {"Flower", "F"}, {"Box", "X"},     {"Cheese", "K"},    {"VerticalBomb", "|"}, {"HorizontalBomb", "-"},
        {"Bomb", "O"},   {"FlyBomb", "Y"}, {"ColorBomb2", "@"}};
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            if (c) line += ' ';
            BaseGrid* cell = Cell(r, c);
            if (!cell) {
                line += '.';
            } else if (!cell->Element) {
                line += '_';
            } else {
                auto it = tokens.find(PartsGoals::Strip(cell->Element->gameObject().name()));
                line += it == tokens.end() ? "?" : it->second;
            }
        }
        out.push_back(line);
    }
    return out;
}

void PartsFixture::Swap(int row1, int col1, int row2, int col2) {
    board->SwapMatched(Cell(row1, col1), Cell(row2, col2));
}

int PartsFixture::Count(const std::vector<std::string>& list, const std::string& item) const {
    return int(std::count(list.begin(), list.end(), item));
}

}  // namespace kestova::test
