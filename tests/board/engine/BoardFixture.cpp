/*
 * Turns short rows of tokens into level JSON and opens it on a board in a headless world, with
 * prefabs made in code instead of loaded. LevelText builds the JSON through CellOf, OpenOnly
 * parses it and passes it to the scene, and Open steps frames until the scene's callback sets
 * ready. The prefab source has to be in place before a level opens, since prefab requests are
 * answered from builders_. Tap and DragFrom invoke the scene's pointer events directly, while the
 * TestScene overrides note calls and frame numbers for tests to read back.
 */
#include "tests/board/engine/BoardFixture.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "board/model/BoardConstants.h"
#include "board/model/EngineRandom.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "framework/PrefabSource.h"
#include "tests/support/JsonText.h"

namespace kestova::test {
namespace {

using nlohmann::json;

// Splits a token at '+' and '^', where kinds[i] holds the sign that stood before parts[i].
// "A+Lock^Frame@x" gives parts A, Lock, Frame@x with kinds 0, '+', '^': Lock goes to the cell's
// extras, Frame to the Apple's, and the tag x to the cell's tags.
json CellOf(const std::string& token) {
    std::vector<std::string> parts;
    std::vector<char> kinds;
    std::size_t start = 0;
    char kind = 0;
    for (std::size_t i = 0; i <= token.size(); ++i) {
        // The loop runs one past the end so the last part is flushed too; the size test comes
        // first, so the character is not read there.
        if (i == token.size() || token[i] == '+' || token[i] == '^') {
            parts.push_back(token.substr(start, i - start));
            kinds.push_back(kind);
            if (i < token.size()) kind = token[i];
            start = i + 1;
        }
    }
    const std::string base = parts[0];
    json cell = {{"prefabName", "NormalGrid"}, {"extras", json::array()}, {"tags", json::array()}};
    // A missing cell carries an empty prefab name and nothing else, so overlays written after "."
    // are dropped.
    if (base == ".") return {{"prefabName", ""}};
    if (base == "T") cell["prefabName"] = "ThroughGrid";
    if (base == "V") cell["prefabName"] = "VirtualGrid";
    // A creator stays a NormalGrid with a flag. "_" matches none of these tests and ends up as a
    // plain NormalGrid without a piece.
    if (base == "*") cell["isCreator"] = true;
    static const std::map<std::string, std::string> pieces = {
        {"A", "Apple"},  {"B", "Book"}, {"C", "Cake"},   {"D", "Coffee"}, {"E", "Hat"},
        {"F", "Flower"}, {"X", "Box"},  {"K", "Cheese"}, {"S", "Bomb"}};
    json pieceExtras = json::array();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string name = parts[i];
        auto at = name.find('@');
        if (at != std::string::npos) {
            // Tags of both overlay kinds land in the cell's list, keyed by overlay name; the name
            // is then cut at '@' so the extras hold it without the tag.
            cell["tags"].push_back({{"prefabName", name.substr(0, at)}, {"tag", name.substr(at + 1)}});
            name.resize(at);
        }
        (kinds[i] == '+' ? cell["extras"] : pieceExtras).push_back(name);
    }
    // Without a piece for the base, as with "_", "T" or "V", no elementConfig is written and '^'
    // overlays have nowhere to go.
    if (auto it = pieces.find(base); it != pieces.end()) {
        cell["elementConfig"] = {{"prefabName", it->second}, {"extras", pieceExtras}};
    }
    return cell;
}

}  // namespace

// A test's own settled function replaces the host's answer completely, and withMatches is then
// ignored.
bool TestScene::IsStepCompleted(BoardSprite& board, bool withMatches) {
    if (settled) return settled();
    return BoardHost::IsStepCompleted(board, withMatches);
}

// Only records the request and leaves the pieces where they are, so tests can compare the frame
// with the loop's timing.
void TestScene::StartShuffle(BoardSprite& board) {
    shuffles.push_back(board.world().time().frameCount);
    calls.push_back("StartShuffle");
}

// Logs to both lists: detections gives frame and cell for timing checks, calls gives the order
// relative to other host calls.
void TestScene::UpdateDetection(BoardSprite& board, BaseGrid& cell, bool isStay) {
    detections.emplace_back(board.world().time().frameCount, cell.Point);
    calls.push_back(std::string("UpdateDetection(") + (isStay ? "stay" : "moved") + ")");
}

BoardFixture::BoardFixture() {
    tweens = std::make_unique<engine::TweenRunner>(world());
    auto& cameraObject = world().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->orthographicSize = 8;
    // The input surface is for the pointer relay only, as in the game.
    camera->cullingMask = ~(1u << BoardHost::kInputLayer);

    // Wraps a setter so that the component is added first and then adjusted, which lets each entry
    // below state only what differs from TestPiece's defaults.
    auto piece = [](std::function<void(TestPiece&)> set) {
        return [set](engine::GameObject& go) { set(go.AddComponent<TestPiece>()); };
    };
    for (auto colour : kColourNames) builders_[std::string(colour)] = piece([](TestPiece&) {});
    // With moveable off, IsObstacle turns true as well, since TestPiece derives it from that flag.
    builders_["Box"] = piece([](TestPiece& p) {
        p.matchable = false, p.moveable = false, p.dropable = false, p.family = ElementFamily::Other;
    });
    builders_["Cheese"] = piece([](TestPiece& p) {
        p.matchable = false, p.moveable = false, p.dropable = false, p.family = ElementFamily::Cheese;
    });
    // Stays moveable and dropable, so it can be swapped like a colour piece although it never
    // matches by itself.
    builders_["Bomb"] =
        piece([](TestPiece& p) { p.matchable = false, p.bomb = true, p.family = ElementFamily::Other; });
    builders_["ColaMachine"] = piece([](TestPiece& p) {
        p.matchable = false, p.moveable = false, p.SetLife(9), p.family = ElementFamily::Collectible;
    });
    // Keys are compared whole, folder included: "Grids/NormalGrid" finds this builder, while the
    // bare "NormalGrid" that CellOf writes would not.
    builders_["Grids/NormalGrid"] = [](engine::GameObject& go) { go.AddComponent<NormalGrid>(); };
    builders_["Grids/ThroughGrid"] = [](engine::GameObject& go) { go.AddComponent<ThroughGrid>(); };
    builders_["Grids/VirtualGrid"] = [](engine::GameObject& go) { go.AddComponent<VirtualGrid>(); };
    builders_["PortalIn"] = [](engine::GameObject& go) { go.AddComponent<Portal>().IsCollectPortal = true; };
    builders_["PortalOut"] = [](engine::GameObject& go) { go.AddComponent<Portal>(); };
    builders_["TrumpWallDown"] = [](engine::GameObject& go) { go.AddComponent<TrumpWall>(); };
    builders_["TrumpWallRight"] = [](engine::GameObject& go) {
        go.AddComponent<TrumpWall>().Direction = LockDirection::Right;
    };
    builders_["Lock"] = [](engine::GameObject& go) { go.AddComponent<Lock>(); };
    builders_["Frame(2,2)"] = [](engine::GameObject& go) { go.AddComponent<Frame>(); };
    // The empty builder still matters: without an entry the source would return null for this name
    // instead of a bare object.
    builders_["SelectGrid"] = [](engine::GameObject&) {};
    // The callback captures this fixture, so it may not stay installed after the fixture is gone;
    // the destructor removes it.
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        std::string file = name.ends_with(".prefab") ? name.substr(0, name.size() - 7) : name;
        auto it = builders_.find(file);
        // Outline tiles are looks only.
        const bool tile =
            file.starts_with("Edges/") || file.starts_with("Grasslands/") || file.starts_with("Cheese/");
        // Null marks an unknown prefab, so a new piece or overlay used in level text needs a
        // builder first.
        if (it == builders_.end() && !tile) return nullptr;
        // Keeps the part after the last slash, so "Grids/NormalGrid" becomes "NormalGrid(Clone)".
        // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
        auto& go = world().CreateObject(file.substr(file.rfind('/') + 1) + "(Clone)");
        // The parent is set before the builder runs, so components are added to an object already
        // in its place in the tree.
        if (parent) go.transform().SetParent(parent, false);
        if (it != builders_.end()) it->second(go);
        return &go;
    });
    scene = std::make_unique<TestScene>(world());
}

BoardFixture::~BoardFixture() {
    // Runs before the members are destroyed, so the callback is withdrawn while builders_ and the
    // world still exist.
    PrefabSource::Install(nullptr);
}

std::string BoardFixture::LevelText(const std::vector<std::string>& rows, int across, int down,
                                    const std::string& more) {
    // A page is 13 columns by 9 rows, so two pages across and one down make 26 by 9, or 234 cells.
    const int width = across * 13, height = down * 9;
    json cells = json::array();
    // Cells are written row by row. Short input is padded with ".": the single row "A B" gives two
    // cells, then 11 missing ones, then eight missing rows. Rows or tokens beyond the page size
    // are ignored.
    for (int r = 0; r < height; ++r) {
        std::vector<std::string> tokens;
        if (r < int(rows.size())) {
            std::istringstream line(rows[std::size_t(r)]);
            for (std::string t; line >> t;) tokens.push_back(t);
        }
        for (int c = 0; c < width; ++c)
            cells.push_back(CellOf(c < int(tokens.size()) ? tokens[std::size_t(c)] : "."));
    }
    json colours = json::array(), goals = json::array();
    for (auto colour : kColourNames) {
        colours.push_back({{"prefabName", colour}, {"weight", 10}});
        goals.push_back({{"prefabName", colour}, {"weight", 1}});
    }
    json level = {{"Hard", ""},
                  {"Mode", "Step"},
                  {"ModeVaule", 20},
                  {"HorizontalNumber", across},
                  {"VerticalNumber", down},
                  {"version", "1"},
                  {"elements", colours},
                  {"targets", goals},
                  {"additionals", json::array()},
                  {"grids", cells}};
    // Replaces whole top-level keys rather than merging them, so a "targets" list in more takes
    // the place of all the colour goals.
    if (!more.empty()) level.update(testing::ParseJson(more));
    return level.dump();
}

BoardSprite& BoardFixture::OpenOnly(const std::string& text) {
    std::optional<LevelConfig> file = LevelConfig::FromJson(text, "test level");
    LevelConfig copy = file->Clone();
    EngineRandom random(world().random());
    // Random elements are drawn on the copy from the world's own generator, before the board is
    // built from it.
    copy.RandomElements(random);
    board = scene->Open(std::move(copy), [this] { ready = true; });
    return *board;
}

BoardSprite& BoardFixture::Open(const std::vector<std::string>& rows, int across, int down,
                                const std::string& more) {
    OpenOnly(LevelText(rows, across, down, more));
    // Steps at most 1800 frames, 30 seconds at 60 a second, so an intro that never finishes cannot
    // hang the test run; the board is returned either way.
    for (int frame = 0; frame < 60 * 30 && !ready; ++frame) headless.Step();
    return *board;
}

// Null covers three cases: no cell there, an empty cell, or an element that is not a TestPiece.
TestPiece* BoardFixture::Piece(int row, int col) const {
    BaseGrid* cell = Cell(row, col);
    return cell && cell->Element ? dynamic_cast<TestPiece*>(cell->Element.get()) : nullptr;
}

std::string BoardFixture::NameAt(int row, int col) const {
    BaseGrid* cell = Cell(row, col);
    if (!cell || !cell->Element) return "";
    std::string name = cell->Element->gameObject().name();
    // Cuts the "(Clone)" ending that the prefab callback adds, so "Apple(Clone)" reads "Apple".
    return name.substr(0, name.find('('));
}

engine::Vec2 BoardFixture::ScreenOf(int row, int col) const {
    engine::Vec3 at = camera->WorldToScreenPoint(board->GetGridPosition({row, col}));
    return {at.x, at.y};
}

engine::PointerEventData BoardFixture::Pointer(int row, int col) const {
    engine::PointerEventData data;
    data.position = ScreenOf(row, col);
    data.pressPosition = data.position;
    return data;
}

// Press and release happen in one call with no frame between them, so whatever a test checks right
// after is the immediate response.
void BoardFixture::Tap(int row, int col) {
    engine::PointerHandler* handler = scene->BoardSpriteHandler();
    handler->onPointerDown.Invoke(Pointer(row, col));
    handler->onPointerUp.Invoke(Pointer(row, col));
}

// Sends a single drag event that jumps straight to the target, with no points in between. The
// press position stays at the start cell, and the release carries the dragging flag and the target
// position.
void BoardFixture::DragFrom(int row, int col, int toRow, int toCol) {
    engine::PointerHandler* handler = scene->BoardSpriteHandler();
    engine::PointerEventData data = Pointer(row, col);
    handler->onPointerDown.Invoke(data);
    data.dragging = true;
    handler->onBeginDrag.Invoke(data);
    data.position = ScreenOf(toRow, toCol);
    handler->onDrag.Invoke(data);
    handler->onPointerUp.Invoke(data);
}

}  // namespace kestova::test
