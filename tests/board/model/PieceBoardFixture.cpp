/*
 * Runs real pieces on a small recording board. The fixture routes prefab creation to templates
 * built in code, AddCell builds a cell from a config and enters it in the board's map, and lookups
 * by position then go through that map. The board notes calls such as matches, clears and boosters
 * before acting on them, so tests can check both the record and the effect. Pieces can be created
 * by name only while a fixture is alive.
 */
#include "tests/board/model/PieceBoardFixture.h"

#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/CandyHelper.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/HotDogMachine.h"
#include "board/model/LayeredExtras.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "board/model/BombPieces.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova::test {

void FakePieceBoard::GridElementMatched(BaseGrid& cell) {
    matched.push_back(cell.Point);
    // Handles are copied first because a piece reacting to the match may change the board, which
    // could upset a walk over the map itself. Each one is resolved just before use, so a cell
    // destroyed by an earlier reaction is skipped. The matched cell is told too, if it still holds
    // a piece.
    std::vector<engine::Handle<BaseGrid>> all;
    for (auto& [point, handle] : cells) all.push_back(handle);
    for (auto& handle : all) {
        BaseGrid* other = handle.get();
        if (other && other->Element) other->Element->OtherMatched(cell);
    }
}

// Points without a live cell are dropped, so three points with one off the board give two cells.
// Order and duplicates are kept, but indexes in the result need not match those in the input.
std::vector<BaseGrid*> FakePieceBoard::GetGrids(const std::vector<Point>& points) {
    std::vector<BaseGrid*> out;
    for (const auto& p : points) {
        if (BaseGrid* cell = GetVisableGrid(p.row, p.col)) out.push_back(cell);
    }
    return out;
}

std::vector<BaseGrid*> FakePieceBoard::GetVisableGrids2() {
    std::vector<BaseGrid*> out;
    // The map sorts by row and then by column, so the cells come out in the same order however
    // they were added.
    for (auto& [point, handle] : cells) {
        if (BaseGrid* cell = handle.get()) out.push_back(cell);
    }
    return out;
}

BaseGrid* FakePieceBoard::GetVisableGrid(int row, int col) {
    // Uses find because indexing would insert an empty entry for each unknown position. An unknown
    // position and a destroyed cell both give null.
    auto it = cells.find({row, col});
    return it == cells.end() ? nullptr : it->second.get();
}

engine::GameObject* FakePieceBoard::CreatePiece(std::string_view name, engine::Transform* parent,
                                                const std::string& tag) {
    auto* piece = CandyHelper::Create<CandySprite>(name, parent, tag);
    return piece ? &piece->gameObject() : nullptr;
}

bool FakePieceBoard::ClearGrid2(const std::string& step_identifier, BaseGrid& cell) {
    // Noted before anything is hit, so a clear that an overlay stops is still on record.
    cleared.push_back(std::to_string(cell.Point.row) + "," + std::to_string(cell.Point.col));
    // The hit works inward from the piece's overlays, through the piece, to the cell's overlays,
    // and true means something on the way used it up. A piece whose Matched returns false is taken
    // out of the cell and destroyed here. The local pointer is needed because the slot is emptied
    // before that. An empty cell goes straight to its own overlays.
    if (BaseElement* element = cell.Element.get()) {
        if (cell.DestoryElementExtra()) return true;
        if (!element->Matched(step_identifier, "Clear")) {
            cell.UpdateElement(nullptr, false);
            world().Destroy(element->gameObject());
        }
        if (element->EatMatch()) return true;
    }
    return cell.DestoryExtra();
}

void FakePieceBoard::CreateBooster(const std::string& step_identifier, BaseGrid& cell) {
    // The name is taken before the real booster code runs, as that may replace the piece. An empty
    // cell records an empty string, so there is one entry per call.
    boosters.push_back(cell.Element ? cell.Element->gameObject().name() : "");
    PieceBoard::CreateBooster(step_identifier, cell);
}

PieceFixture::PieceFixture() {
    // The callback holds this, so the fixture must stay where it is until the destructor takes the
    // callback out again. The builders are filled in afterwards, which works because a name is
    // looked up only when a piece is requested.
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) {
        return templates.Instantiate(name, parent);
    });
    auto& b = templates.builders;
    for (const char* colour : {"Apple", "Book", "Cake", "Coffee", "Hat", "Flower", "Droplets"})
        b[colour] = [](engine::GameObject& go) { go.AddComponent<NormalElement>(); };
    b["Bomb"] = [](engine::GameObject& go) { go.AddComponent<BigBomb>(); };
    // The flag is set while the template is being built, so it is in place before the piece sees
    // its first frame.
    b["VerticalBomb"] = [](engine::GameObject& go) { go.AddComponent<LineBomb>().isVertical = true; };
    b["FlyBomb"] = [](engine::GameObject& go) { go.AddComponent<FlyBomb>(); };
    b["ColorBomb2"] = [](engine::GameObject& go) { go.AddComponent<ColorBomb>(); };
    b["Cola"] = [](engine::GameObject& go) { go.AddComponent<CollectElement>(); };
    b["Cherry"] = [](engine::GameObject& go) { go.AddComponent<Cherry>(); };
    b["Box"] = [](engine::GameObject& go) { go.AddComponent<Box>(); };
    b["BoxGrasslandVertical"] = [](engine::GameObject& go) {
        go.AddComponent<BoxGrassland>().isVertical = true;
    };
    b["BoxGrassland"] = [](engine::GameObject& go) { go.AddComponent<BoxGrassland>(); };
    b["Bottle"] = [](engine::GameObject& go) { go.AddComponent<Bottle>(); };
    b["Cheese"] = [](engine::GameObject& go) { go.AddComponent<Cheese>(); };
    b["Roadblock"] = [](engine::GameObject& go) { go.AddComponent<Roadblock>(); };
    b["Bucket"] = [](engine::GameObject& go) { go.AddComponent<Bucket>(); };
    b["RattanFlower"] = [](engine::GameObject& go) {
        go.AddComponent<RattanFlower>();
        for (const char* leaf : {"(-1,0)", "(0,1)", "(1,1)"}) go.world().CreateObject(leaf, &go.transform());
    };
    b["ColaMachine"] = [](engine::GameObject& go) {
        // The spout hangs directly from the machine and is a bare transform; the seven named parts
        // sit one level lower, under "child", and each has a sprite.
        go.AddComponent<ColaMachine>();
        go.world().CreateObject("spout", &go.transform());
        auto& parts = go.world().CreateObject("child", &go.transform());
        for (const char* part : {"life_1", "life_2", "life_3", "proress", "background", "front", "point"})
            go.world().CreateObject(part, &parts.transform()).AddComponent<engine::SpriteRenderer>();
    };
    b["HotDogMachine"] = [](engine::GameObject& go) {
        go.AddComponent<HotDogMachine>();
        auto& player =
            go.world().CreateObject("armature", &go.transform()).AddComponent<engine::ArmatureAnimation>();
        for (const char* clip : {"zongxiang_daiji", "zongxiang_xiaoshi", "zongxiang_chuxian",
                                 "hengxiang_daiji", "hengxiang_xiaoshi", "hengxiang_chuxian"})
            player.clips.push_back({clip, 0.5f, {}, std::string(clip).ends_with("daiji") ? 0 : 1});
    };
    b["Jelly"] = [](engine::GameObject& go) { go.AddComponent<Jelly>(); };
    b["Glass"] = [](engine::GameObject& go) { go.AddComponent<Glass>(); };
    // The world owns the board; the fixture keeps a plain pointer that is valid as long as the
    // world is.
    board = &world().CreateObject("Board").AddComponent<FakePieceBoard>();
}

PieceFixture::~PieceFixture() {
    // Installing an empty function drops the callback that points into this fixture. Otherwise the
    // next piece created by name would call into a destroyed object.
    PrefabSource::Install({});
}

BaseGrid& PieceFixture::AddCell(int row, int col, const std::string& piece, bool creator,
                                std::vector<std::string> pieceExtras) {
    auto config = std::make_shared<GridConfig>();
    config->prefabName = "NormalGrid";
    config->isCreator = creator;
    // With an empty piece name there is no element config, and pieceExtras is then ignored.
    if (!piece.empty()) config->elementConfig = BaseConfig{piece, std::move(pieceExtras)};
    auto& go = world().CreateObject("(" + std::to_string(row) + "," + std::to_string(col) + ")",
                                    &board->transform());
    go.transform().SetLocalPosition(CandyHelper::GetGridPosition(float(row), float(col), 0));
    auto& cell = go.AddComponent<NormalGrid>();
    cell.Init(*board, config, {row, col});
    // Entered after Init, so the cell cannot be found by position while it is still being set up.
    // A second call for the same position replaces the entry, but the earlier cell object stays in
    // the world.
    board->cells[{row, col}] = &cell;
    return cell;
}

BaseGrid* PieceFixture::Cell(int row, int col) {
    // Null means that no live cell is there, which AddMachine uses to decide whether it must add
    // one.
    return board->GetVisableGrid(row, col);
}

}  // namespace kestova::test
