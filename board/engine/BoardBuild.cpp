/*
 * Builds a level's board in the scene: cells from the level's table first, then objects that cover
 * several cells, then colliders and input. OnStart stores the configuration and fills the grid
 * table, which the later steps read, so the order of its calls matters. Initialized belongs after
 * it, because the outlines are sized and shaped from the finished table. Configured cells and
 * cells made on demand both go through MakeCell, so that name, position and table slot follow from
 * the same row and column. Level data that does not fit is logged and left out while the rest is
 * still built.
 */
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "board/engine/BoardSprite.h"
#include "board/model/CandyHelper.h"
#include "board/model/Frame.h"
#include "board/model/HotDogMachine.h"
#include "board/model/RattanFlower.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"
#include "framework/ConstHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

constexpr int kRestingOrder = ConstHelper::NormalOrderLayer;
const std::string kVirtualGrid = "Grids/VirtualGrid.prefab";
const std::string kNormalGrid = "Grids/NormalGrid.prefab";
constexpr std::string_view kEdgeWord = " Edge ";

// "(row,col)": a board names its cells and outlines so, a few hundred of them at each start, so the
// name is written without temporaries.
std::string PointName(int row, int col) {
    // Twelve characters hold the longest 32-bit int, "-2147483648" with eleven, so to_chars cannot
    // run out of room and its error is not checked.
    char rowText[12], colText[12];
    char* rowEnd = std::to_chars(rowText, rowText + sizeof rowText, row).ptr;
    char* colEnd = std::to_chars(colText, colText + sizeof colText, col).ptr;
    std::string name;
    // The 3 stands for the two brackets and the comma: "(10,4)" needs 2 + 1 + 3 = 6 characters.
    name.reserve(std::size_t(rowEnd - rowText) + std::size_t(colEnd - colText) + 3);
    name.push_back('(');
    name.append(rowText, rowEnd);
    name.push_back(',');
    name.append(colText, colEnd);
    name.push_back(')');
    return name;
}

engine::Vec3 LocalOf(int row, int col) {
    // Rows count downwards while y grows upwards, hence the minus. Both axes step by GridWidth:
    // row 2, column 3 lies at (3 * GridWidth, -2 * GridWidth).
    return {float(col) * ConstHelper::GridWidth, -float(row) * ConstHelper::GridWidth, 0};
}

// A whole decimal number, or none.
std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    // from_chars stops at the first character it cannot use, so the check of end is what refuses
    // "3x". A number too large for int comes back as an error, and a minus sign is accepted.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Returns null when no piece could be created, so callers test the result before they look for the
// component they need.
engine::GameObject* BoardSprite::CreatePiece(std::string_view name, engine::Transform* parent,
                                             const std::string& tag) {
    auto* piece = CandyHelper::Create<CandySprite>(name, parent, tag);
    // ClipPiecesToMask reaches only what exists when it runs; the flag carries the setting over to
    // pieces created afterwards.
    if (piece && clipsPieces_)
        TransformExtension::SetSpriteMaskInteraction(piece->transform(),
                                                     engine::SpriteMaskInteraction::VisibleInsideMask);
    return piece ? &piece->gameObject() : nullptr;
}

// May be called before or after the outlines exist. The flag stays set, and EdgeInitialized looks
// at it once its tables are filled. The cells come from grids_List, which OnStart fills only near
// its end.
void BoardSprite::ClipPiecesToMask() {
    clipsPieces_ = true;
    for (BaseGrid* cell : grids_List)
        TransformExtension::SetSpriteMaskInteraction(cell->transform(),
                                                     engine::SpriteMaskInteraction::VisibleInsideMask);
    ClipOutlineToMask();
}

// The board's background and border and the grass over it; the cheese rims, drawn among the pieces, stay
// whole.
void BoardSprite::ClipOutlineToMask() {
    // A generic lambda, because the tables hold different edge types. Before EdgeInitialized has
    // run they have no lines and the loops do nothing.
    auto clip = [](auto& table) {
        for (auto& line : table)
            for (auto& edge : line)
                if (edge) edge->SetMasking(engine::SpriteMaskInteraction::VisibleInsideMask);
    };
    clip(normalEdges);
    clip(grasslandEdges);
}

// Creates and places the object but neither links the cell to the board nor enters it in the
// table; both are left to the caller, since configured and default cells are set up differently.
engine::GameObject* BoardSprite::MakeCell(const std::string& templateName, int row, int col) {
    engine::GameObject* made = PrefabSource::Create(templateName, &transform());
    if (!made) return nullptr;
    if (!made->GetComponent<BaseGrid>()) {
        engine::LogError("The cell template \"" + templateName + "\" holds no cell; " + PointName(row, col) +
                         " stays empty");
        world().Destroy(*made);
        return nullptr;
    }
    // The parent is set before the position, because LocalOf gives coordinates relative to the
    // board.
    made->transform().SetParent(&transform(), false);
    made->transform().SetLocalPosition(LocalOf(row, col));
    made->SetName(PointName(row, col));
    return made;
}

// Finds the cell or makes it. An existing cell wins, whatever template was asked for, so
// defaultGrid matters only for an empty slot. On a board of 9 columns, an object of width 3 at
// column 7 gets cells for columns 7 and 8, while column 9 is logged and yields null.
BaseGrid* BoardSprite::GetBaseGrid(int row, int col, const std::string& defaultGrid) {
    if (BaseGrid* cell = grids.At(row, col)) return cell;
    if (!grids.Contains(row, col)) {
        engine::LogError("Level object at " + PointName(row, col) + " lies outside the board; left out");
        return nullptr;
    }
    engine::GameObject* made = MakeCell(defaultGrid, row, col);
    if (!made) return nullptr;
    auto* cell = made->GetComponent<BaseGrid>();
    // There is no GridConfig for such a cell, so it is only told its board and point instead of
    // going through Init.
    cell->SetParent(*this, {row, col});
    grids.Set(row, col, cell);
    return cell;
}

void BoardSprite::OnStart(BoardSeams& playScene, LevelConfig config) {
    // Stored before anything else, since the helpers called below read the level from this member
    // and not from the parameter.
    levelConfig_ = std::move(config);
    playScene_ = &playScene;
    rulesKnown_ = false;
    world().NoteChange();
    // No move has been made, so no cheese growth is owed.
    Cheesing = false;
    // This writes extras into element configurations, so it comes before the loop that hands the
    // definitions to the cells.
    RandomInitialized();

    // The code below dereferences the table, so a missing one is replaced by an empty one of the
    // level's size.
    if (!levelConfig_._grids) {
        engine::LogError("The level reached the board without its cell table; the board stays empty");
        levelConfig_._grids = GridArray(levelConfig_.Rows(), levelConfig_.Columns());
    }
    const GridArray& table = *levelConfig_._grids;
    grids = GridTable(table.rows(), table.cols());
    for (int row = 0; row < table.rows(); ++row) {
        for (int col = 0; col < table.cols(); ++col) {
            const std::shared_ptr<GridConfig>& definition = table.SlotAt(row, col);
            // A slot without a definition is a hole in the board. BuildAdditional may still fill
            // it with a default cell.
            if (!definition) continue;
            engine::GameObject* made = MakeCell("Grids/" + definition->prefabName + ".prefab", row, col);
            if (!made) continue;
            auto* cell = made->GetComponent<BaseGrid>();
            cell->Init(*this, definition, {row, col});
            made->SetName(PointName(row, col));
            cell->UpdateLayer(kRestingOrder);
            // The cell enters the table after its Init, so Init cannot find the cell itself or
            // those to its right and below through grids.
            grids.Set(row, col, cell);
        }
    }
    // Runs after all configured cells are in place; otherwise GetBaseGrid would put default cells
    // into slots the level defines itself.
    for (const AdditionalConfig& record : levelConfig_.additionals) BuildAdditional(record);

    StartSubscriptionHint();
    // Only now are the cells of the additional objects in the table too, so they get a collider as
    // well.
    GridColliderInitialized();
    BindInput();
    // A snapshot of the table: a cell added to grids later does not appear in this list by itself.
    grids_List = grids.ToList();
    for (BaseGrid* cell : grids_List) {
        // An empty cell gives a null pointer, which dynamic_cast passes on as null. The search
        // keeps a vine held by several cells from being listed twice.
        if (auto* vine = dynamic_cast<RattanFlower*>(cell->Element.get())) {
            if (std::none_of(RattanFlowers.begin(), RattanFlowers.end(),
                             [vine](const engine::Handle<RattanFlower>& v) { return v.get() == vine; })) {
                RattanFlowers.emplace_back(vine);
                world().NoteChange();
            }
        }
    }
    *visableGrids_ = GridTable(grids.rows(), grids.cols());
    *dropGrids_ = GridTable(grids.rows(), grids.cols());
}

// Hands out a limited number of "BuildActivity" extras. Pieces are visited in the order of the
// level's list, and each suitable one gets a single roll until the total is used up. With a total
// of 2 and a chance of 0.5, the pass ends its handouts after the second success, so later pieces
// get nothing.
void BoardSprite::RandomInitialized() {
    BoardSeams::BuildActivityOdds odds = Seams().BuildActivity(levelConfig_.Hard);
    booster_uild_activity_total = odds.total;
    booster_uild_activity_random = odds.random;
    if (!odds.running) return;
    for (const auto& definition : levelConfig_.grids) {
        if (!definition || !definition->elementConfig) continue;
        BaseConfig& piece = *definition->elementConfig;
        if (!IsColourName(piece.prefabName) && piece.prefabName != ConstHelper::Random) continue;
        // Tested before the roll, so a piece that already has extras draws no random number and
        // keeps what it has.
        if (!piece.extras.empty() || booster_uild_activity_total <= 0) continue;
        if (world().random().Value() < booster_uild_activity_random) {
            --booster_uild_activity_total;
            piece.extras = {"BuildActivity"};
        }
    }
}

void BoardSprite::BuildAdditional(const AdditionalConfig& record) {
    const int row = record.row, col = record.col;
    const std::string& name = record.fileName;
    if (name == "Frame") {
        // The anchor cell becomes the parent of the new object. If the record lies off the board
        // there is no anchor, and nothing is created.
        BaseGrid* anchor = GetBaseGrid(row, col, kVirtualGrid);
        engine::GameObject* made = anchor ? CreatePiece("Frame(" + std::to_string(record.width) + "," +
                                                            std::to_string(record.height) + ")",
                                                        &anchor->transform(), "")
                                          : nullptr;
        Frame* frame = made ? made->GetComponent<Frame>() : nullptr;
        if (made && !frame) {
            engine::LogError("The frame template for " + PointName(row, col) + " holds no frame; left out");
            world().Destroy(*made);
        }
        if (frame) {
            frame->Initialized(row, col, record.width, record.height);
            // The record names the top left cell. A frame of width 2 and height 3 at (1,4) covers
            // rows 1 to 3 and columns 4 to 5, and every covered cell on the board refers to the
            // same Frame.
            for (int r = row; r < row + record.height; ++r) {
                for (int c = col; c < col + record.width; ++c) {
                    if (BaseGrid* cell = GetBaseGrid(r, c, kVirtualGrid)) {
                        cell->Extras.emplace_back(frame);
                        world().NoteChange();
                        cell->UpdateExtra();
                    }
                }
            }
        }
    } else if (name.starts_with("HotDogMachine")) {
        BaseGrid* anchor = GetBaseGrid(row, col, kVirtualGrid);
        engine::GameObject* made = anchor ? CreatePiece(name, &anchor->transform(), "") : nullptr;
        auto* machine = made ? made->GetComponent<HotDogMachine>() : nullptr;
        if (made && !machine) {
            engine::LogError("\"" + name + "\" is no hot-dog machine; left out");
            world().Destroy(*made);
        }
        if (machine) {
            // "HotDogMachineCol" lies across two columns; the others stand two rows high.
            const bool across = name == "HotDogMachineCol";
            // At (4,2) the "HotDogMachineCol" covers (4,2) and (4,3); any other machine covers
            // (4,2) and (5,2).
            const int width = across ? 2 : 1, height = across ? 1 : 2;
            machine->Initialized(row, col, width, height);
            for (int r = row; r < row + height; ++r) {
                for (int c = col; c < col + width; ++c) {
                    // One machine becomes the element of each cell it covers, so code that walks
                    // the cells can meet the same element more than once.
                    if (BaseGrid* cell = GetBaseGrid(r, c, kVirtualGrid)) cell->UpdateElement(machine, false);
                }
            }
        }
    } else if (name.starts_with("ColaMachine")) {
        // The name may carry a life after an underscore: "ColaMachine_12" uses the template
        // "ColaMachine" and life 12. Without an underscore, split is npos and substr returns the
        // whole name.
        auto split = name.find('_');
        BaseGrid* anchor = GetBaseGrid(row, col, kNormalGrid);
        engine::GameObject* made =
            anchor ? PrefabSource::Create(name.substr(0, split), &anchor->transform()) : nullptr;
        auto* machine = made ? made->GetComponent<BaseElement>() : nullptr;
        if (machine) {
            if (split != std::string::npos) {
                // A life that is not a number keeps the template's.
                if (auto life = ParseCount(std::string_view(name).substr(split + 1))) {
                    machine->SetLife(*life);
                } else {
                    engine::LogError("Cola machine \"" + name +
                                     "\" has no readable life; it keeps the template's");
                }
            }
            // The machine fills a square of two by two with the record at its top left. Slots
            // without a cell get a normal one here, where frames and hot-dog machines use a
            // virtual one.
            for (Point p :
                 {Point(row, col), Point(row, col + 1), Point(row + 1, col), Point(row + 1, col + 1)}) {
                if (BaseGrid* cell = GetBaseGrid(p.row, p.col, kNormalGrid))
                    cell->UpdateElement(machine, true);
            }
        }
    }
    // Reached for every record, even one whose name matches no branch; such a record still leaves
    // a virtual cell in an empty slot.
    if (BaseGrid* anchor = GetBaseGrid(row, col, kVirtualGrid)) anchor->UpdateLayer(kRestingOrder);
}

void BoardSprite::GridColliderInitialized() {
    grid_box_colliders.clear();
    for (BaseGrid* cell : grids.ToList()) {
        auto& box = cell->gameObject().AddComponent<engine::BoxCollider2D>();
        box.size = {ConstHelper::GridWidth, ConstHelper::GridHeight};
        // The boxes start switched off; UpdateGridBigBox turns them all on or off together.
        box.SetEnabled(false);
        grid_box_colliders.emplace_back(&box);
    }
}

void BoardSprite::UpdateGridBigBox(bool isShowing) {
    for (const auto& box : grid_box_colliders) {
        if (auto* b = box.get()) b->SetEnabled(isShowing);
    }
}

void BoardSprite::BindInput() {
    engine::PointerHandler* handler = Seams().BoardSpriteHandler();
    if (!handler) {
        engine::LogWarning("The level screen has no board input surface; the board takes no input");
        return;
    }
    // Read once, at binding: changing DragBan later neither adds nor removes these two
    // subscriptions, while the release handler below asks again at each event.
    if (!DragBan) {
        handler->onBeginDrag.Subscribe(*this, [this](const engine::PointerEventData& d) { BeginDrag(d); });
        handler->onDrag.Subscribe(*this, [this](const engine::PointerEventData& d) { Drag(d); });
    }
    handler->onPointerDown.Subscribe(*this, [this](const engine::PointerEventData& d) { PointerDown(d); });
    handler->onPointerUp.Subscribe(*this, [this](const engine::PointerEventData& d) {
        if (DragBan) return;
        PointerUp(d);
        // The hint starts anew only after the release has been handled.
        StartSubscriptionHint();
    });
}

void BoardSprite::Initialized(std::function<void()> callback) {
    EdgeInitialized();
    VisableInitialized(std::move(callback));
    PortalInitialized();
}

void BoardSprite::EdgeInitialized() {
    auto& edges = world().CreateObject("Edges", &transform());
    edges_ = &edges;
    const int rows = grids.rows(), cols = grids.cols();
    auto sized = [&](auto& table) {
        // Assigning empty lines first drops the edge pointers of an earlier build; resizing then
        // fills each line with nulls.
        table.assign(std::size_t(rows), {});
        for (auto& line : table) line.resize(std::size_t(cols));
    };
    sized(normalEdges);
    sized(grasslandEdges);
    sized(cheeseEdges);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // The cell and its eight neighbours, with the cell itself at [1][1]. For (2,5),
            // window[0][2] is the cell at (1,6). At the border this asks for row or column -1 and
            // one past the end, so At has to accept such positions.
            BaseEdge::Window window;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    window[std::size_t(r)][std::size_t(c)] = grids.At(row - 1 + r, col - 1 + c);
            }
            const std::string point = PointName(row, col);
            // The type argument is a null pointer that is never dereferenced; it only tells the
            // lambda which edge class to add. Positions without a cell get their three edges as
            // well.
            auto make = [&](std::string_view kind, auto* type, auto& table) {
                using T = std::remove_pointer_t<decltype(type)>;
                std::string name;
                name.reserve(kind.size() + kEdgeWord.size() + point.size());
                name.append(kind).append(kEdgeWord).append(point);
                auto& go = world().CreateObject(std::move(name), &edges.transform());
                go.transform().SetLocalPosition(LocalOf(row, col));
                T& edge = go.AddComponent<T>();
                table[std::size_t(row)][std::size_t(col)] = &edge;
                edge.OnStart(window);
            };
            make("Normal", static_cast<NormalEdge*>(nullptr), normalEdges);
            make("Grassland", static_cast<GrasslandEdge*>(nullptr), grasslandEdges);
            make("Cheese", static_cast<CheeseEdge*>(nullptr), cheeseEdges);
        }
    }
    // Clipping may have been asked for before these edges existed, so it is made up for here.
    if (clipsPieces_) ClipOutlineToMask();
}

void BoardSprite::PortalInitialized() {
    // Waits for the end of the frame, so that portals created during the rest of it are found too.
    StartRoutine(AtEndOfFrame([this] {
        std::vector<Portal*> portals = world().FindAll<Portal>();
        for (Portal* entry : portals) {
            if (!entry->IsCollectPortal) continue;
            Portal* exit = nullptr;
            for (Portal* candidate : portals) {
                // The tag joins an entry to its exit, and the first exit found with that tag is
                // taken.
                if (!candidate->IsCollectPortal && candidate->Tag() == entry->Tag()) {
                    exit = candidate;
                    break;
                }
            }
            if (!exit) {
                // Pieces then simply do not pass through this entry.
                engine::LogError("Portal entry with tag \"" + entry->Tag() +
                                 "\" has no exit; it stays closed");
                continue;
            }
            // Each portal is pointed at the other's cell. The second line asks the entry for
            // Grid() after its _Grid has been overwritten, so Grid() must not depend on _Grid.
            entry->_Grid = exit->Grid();
            exit->_Grid = entry->Grid();
        }
    }));
}

engine::Vec3 BoardSprite::GetGridPosition(Point point) const {
    // Straight from the board's own placement, so it works on any board, even one without cells.
    return transform().TransformPoint(LocalOf(point.row, point.col));
}

}  // namespace kestova
