/*
 * Reads level files into records, writes them back and prepares a level for play. FromJson checks
 * the bounds, parses with a cap on cells and passes the tree to FromValue, which reads the fields
 * and answers a bad one with a log line and no level. RandomElements then swaps colours, builds
 * the _grids array and fills in the random starting pieces. IsExist and CalcExclude work from
 * _grids, so they answer false or empty until it is built, and clones do not carry it over.
 */
#include "board/model/LevelConfig.h"
#include "framework/ConstHelper.h"

#include <algorithm>
#include <climits>

#include "board/model/JsonFields.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace kestova {
namespace jf = json_fields;
using nlohmann::json;

namespace {

// A missing list gives an empty table, and an entry without a weight gets 0.
std::vector<ElementConfig> ReadElements(const json& object, const char* key, const std::string& path) {
    std::vector<ElementConfig> out;
    jf::ForEach(object, key, path, [&](const json& item, const std::string& itemPath) {
        out.push_back({jf::Text(item, "prefabName", itemPath), jf::Int32(item, "weight", itemPath)});
    });
    return out;
}

BaseConfig ReadBase(const json& object, const std::string& path) {
    return {jf::Text(object, "prefabName", path), jf::TextList(object, "extras", path)};
}

std::shared_ptr<GridConfig> ReadGrid(const json& item, const std::string& path) {
    // A null entry stays in the list as a null record, because an entry's index decides its row
    // and column.
    if (item.is_null()) return nullptr;
    auto grid = std::make_shared<GridConfig>();
    // Assigns only the base part, the cell's own name and extras; the other fields are filled in
    // below.
    static_cast<BaseConfig&>(*grid) = ReadBase(item, path);
    // Find tells a missing starting piece from one that is there with an empty name; when missing,
    // the optional stays unset.
    if (const json* element = jf::Find(item, "elementConfig", path)) {
        grid->elementConfig = ReadBase(*element, path + ".elementConfig");
    }
    grid->isCreator = jf::Flag(item, "isCreator", path);
    grid->elements = ReadElements(item, "elements", path);
    jf::ForEach(item, "tags", path, [&](const json& tag, const std::string& tagPath) {
        grid->tags.push_back({jf::Text(tag, "prefabName", tagPath), jf::Text(tag, "tag", tagPath)});
    });
    grid->prefabs = jf::TextList(item, "prefabs", path);
    return grid;
}

bool HasPositiveWeight(const std::vector<ElementConfig>& table) {
    return std::any_of(table.begin(), table.end(), [](const ElementConfig& e) { return e.weight > 0; });
}

// Spawn draws add weights up in 32 bits; a larger table cannot be drawn from.
void CheckTableSum(const std::vector<ElementConfig>& table, const std::string& path) {
    long long sum = 0;
    // Negative weights count as 0 so they cannot hide a sum that is too large: 2147483647, 1 and
    // -5 are refused. Adding in 64 bits keeps the check itself from overflowing.
    for (const auto& entry : table) sum += std::max(entry.weight, 0);
    if (sum > INT_MAX) throw FieldError(path + " weights add up past the largest whole number");
}

json ElementsToJson(const std::vector<ElementConfig>& table) {
    json out = json::array();
    for (const auto& e : table) out.push_back({{"prefabName", e.prefabName}, {"weight", e.weight}});
    return out;
}

json BaseToJson(const BaseConfig& base) {
    return {{"prefabName", base.prefabName}, {"extras", base.extras}};
}

// Gives at least one part and keeps empty ones: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Parses a level file, already within its bounds, keeping no more than the largest board's cells of its
// `grids` list; entries past them are dropped as they are read, so a long list costs no memory.
json ParseCells(std::string_view text) {
    using Event = json::parse_event_t;
    std::string rootKey;
    bool inGrids = false;
    int cells = 0;
    // The parser calls this as it reads, and a false answer makes it discard the value. Depth 1
    // shows the root's keys and the start and end of its lists; depth 2 inside `grids` shows the
    // cells themselves.
    json::parser_callback_t keep = [&](int depth, Event event, json& parsed) {
        if (depth == 1) {
            if (event == Event::key) rootKey = parsed.get<std::string>();
            // Only root keys are remembered, so a list called "grids" deeper in the file is not
            // taken for the cell list.
            if (event == Event::array_start) inGrids = rootKey == "grids";
            if (event == Event::array_end) inGrids = false;
        } else if (depth == 2 && inGrids &&
                   (event == Event::object_start || event == Event::array_start || event == Event::value)) {
            // Counts starts and plain values but not ends, otherwise an object cell would count
            // twice. A null cell counts as well, since it takes up a position.
            return ++cells <= LevelConfig::kMaxCells;
        }
        return true;
    };
    return json::parse(text, keep);
}

// The starting piece all the given cells share; none when one of them is missing or they differ.
const std::string* SharedStart(const GridArray& cells, const Point* points, std::size_t count) {
    // Null means nothing is shared. Cells that all lack a starting piece do share one, the empty
    // name, so callers must test for an empty text as well.
    if (count == 0) return nullptr;
    const GridConfig* first = cells.At(points[0].row, points[0].col);
    if (!first) return nullptr;
    // The result points into the first cell's record, so it must be used or copied before that
    // record changes.
    const std::string& name = first->StartName();
    for (std::size_t i = 1; i < count; ++i) {
        const GridConfig* next = cells.At(points[i].row, points[i].col);
        if (!next || next->StartName() != name) return nullptr;
    }
    return &name;
}

bool IsRandomName(std::string_view name) {
    // Ignores the case of ASCII letters but needs the full length: "Random" and "RANDOM" pass,
    // "random2" does not.
    constexpr std::string_view kRandom = "random";
    return std::equal(name.begin(), name.end(), kRandom.begin(), kRandom.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

}  // namespace

std::optional<LevelConfig> LevelConfig::FromJson(std::string_view text, std::string_view levelName) {
    // Size and nesting first, before the parser builds anything.
    const engine::JsonCheck check = engine::CheckJsonBounds(engine::JsonKind::LevelFile, text);
    if (!check.ok()) {
        engine::LogError("Level \"" + std::string(levelName) + "\" refused: " + check.reason);
        return std::nullopt;
    }
    try {
        // The handlers here catch what parsing throws; FromValue logs its own failures and returns
        // no level.
        return FromValue(ParseCells(text), levelName);
    } catch (const json::exception& e) {
        engine::LogError("Level \"" + std::string(levelName) + "\" is not valid JSON: " + e.what());
    } catch (const FieldError& e) {
        engine::LogError("Level \"" + std::string(levelName) + "\" refused: " + e.what());
    }
    return std::nullopt;
}

std::optional<LevelConfig> LevelConfig::FromValue(const json& root, std::string_view levelName) {
    std::string name(levelName);
    try {
        if (!root.is_object()) throw FieldError("the file is not an object");
        LevelConfig level;
        level.Hard = jf::Text(root, "Hard", "");
        level.Mode = jf::Text(root, "Mode", "");
        level.ModeVaule = jf::Int32(root, "ModeVaule", "");
        level.HorizontalNumber = jf::Int32(root, "HorizontalNumber", "");
        level.VerticalNumber = jf::Int32(root, "VerticalNumber", "");
        // Checked before the cell count is worked out, so that a huge page number never reaches
        // the multiplication.
        if (level.HorizontalNumber > kMaxPagesPerSide || level.VerticalNumber > kMaxPagesPerSide) {
            throw FieldError("the board has " + std::to_string(level.HorizontalNumber) + " x " +
                             std::to_string(level.VerticalNumber) + " pages, more than " +
                             std::to_string(kMaxPagesPerSide) + " a side");
        }
        // Entries past the board's end are ignored, so they are not kept either.
        const std::size_t boardCells = std::size_t(level.Rows()) * std::size_t(level.Columns());
        jf::ForEach(root, "grids", "", [&](const json& item, const std::string& path) {
            // Entries past the board are not even read, so a wrong field in one of them does not
            // refuse the level.
            if (level.grids.size() < boardCells) level.grids.push_back(ReadGrid(item, path));
        });
        level.elements = ReadElements(root, "elements", "");
        level.targets = ReadElements(root, "targets", "");
        jf::ForEach(root, "additionals", "", [&](const json& item, const std::string& path) {
            level.additionals.push_back({jf::Text(item, "fileName", path), jf::Int32(item, "row", path),
                                         jf::Int32(item, "col", path), jf::Int32(item, "width", path),
                                         jf::Int32(item, "height", path)});
        });
        jf::ForEach(root, "centers", "", [&](const json& item, const std::string& path) {
            level.centers.push_back({jf::Float(item, "row", path), jf::Float(item, "col", path)});
        });
        level.version = jf::Text(root, "version", "");

        CheckTableSum(level.elements, "elements");
        const bool levelSpawns = HasPositiveWeight(level.elements);
        for (std::size_t i = 0; i < level.grids.size(); ++i) {
            const GridConfig* grid = level.grids[i].get();
            if (!grid) continue;
            const std::string path = "grids[" + std::to_string(i) + "]";
            CheckTableSum(grid->elements, path + ".elements");
            // A creator with nothing to draw would leave its column empty for ever.
            const bool spawns = grid->elements.empty() ? levelSpawns : HasPositiveWeight(grid->elements);
            // A creator without a table of its own is judged by the level's table, which
            // RandomElements later copies into it. A scripted queue is not enough, because Random
            // uses it up name by name. Cells with an empty name pass, as they never enter the
            // board.
            if (grid->isCreator && !grid->prefabName.empty() && !spawns)
                throw FieldError(path + " is a creator cell with an empty spawn table");
        }
        return level;
    } catch (const json::exception& e) {
        engine::LogError("Level \"" + name + "\" is not valid JSON: " + e.what());
    } catch (const FieldError& e) {
        engine::LogError("Level \"" + name + "\" refused: " + e.what());
    }
    return std::nullopt;
}

// Writes the same keys FromValue reads, including the spelling "ModeVaule", so a key changed in
// one must change in the other. The _grids array is not written, but changes made through it show
// up, because it shares its records with grids.
json LevelConfig::ToJson() const {
    json out;
    out["Hard"] = Hard;
    out["Mode"] = Mode;
    out["ModeVaule"] = ModeVaule;
    out["HorizontalNumber"] = HorizontalNumber;
    out["VerticalNumber"] = VerticalNumber;
    json cells = json::array();
    for (const auto& grid : grids) {
        if (!grid) {
            // Written as null rather than skipped, so the cells after it keep their index.
            cells.push_back(nullptr);
            continue;
        }
        json cell = BaseToJson(*grid);
        // The key is left out when there is no starting piece, so reading the file back leaves the
        // optional unset again.
        if (grid->elementConfig) cell["elementConfig"] = BaseToJson(*grid->elementConfig);
        cell["isCreator"] = grid->isCreator;
        cell["elements"] = ElementsToJson(grid->elements);
        json tags = json::array();
        for (const auto& tag : grid->tags) tags.push_back({{"prefabName", tag.prefabName}, {"tag", tag.tag}});
        cell["tags"] = tags;
        cell["prefabs"] = grid->prefabs;
        cells.push_back(cell);
    }
    out["grids"] = cells;
    out["elements"] = ElementsToJson(elements);
    out["targets"] = ElementsToJson(targets);
    json extra = json::array();
    for (const auto& a : additionals) {
        extra.push_back({{"fileName", a.fileName},
                         {"row", a.row},
                         {"col", a.col},
                         {"width", a.width},
                         {"height", a.height}});
    }
    out["additionals"] = extra;
    json views = json::array();
    for (const auto& c : centers) views.push_back({{"row", c.row}, {"col", c.col}});
    out["centers"] = views;
    out["version"] = version;
    return out;
}

LevelConfig LevelConfig::Clone() const {
    LevelConfig copy = CloneWithoutCells();
    // Records of their own, so that a play that changes them leaves the level as read.
    copy.grids.reserve(grids.size());
    for (const auto& grid : grids) copy.grids.push_back(grid ? std::make_shared<GridConfig>(*grid) : nullptr);
    return copy;
}

// Copies field by field, leaving out both grids and _grids. A field added to the class has to be
// added here too, or clones made by either method lose it.
LevelConfig LevelConfig::CloneWithoutCells() const {
    LevelConfig copy;
    copy.Hard = Hard;
    copy.Mode = Mode;
    copy.ModeVaule = ModeVaule;
    copy.HorizontalNumber = HorizontalNumber;
    copy.VerticalNumber = VerticalNumber;
    copy.elements = elements;
    copy.targets = targets;
    copy.additionals = additionals;
    copy.centers = centers;
    copy.version = version;
    return copy;
}

bool LevelConfig::IsSupportVersion(const SupportConfig& support) const {
    // The names are fetched once and reused for all the tests below; a single failing name refuses
    // the level.
    auto supported = support.SupportedNames();
    if (!support.HasMode(Mode)) return false;
    auto passes = [&](const std::string& name) { return SupportConfig::NamePasses(name, supported); };
    for (const auto& a : additionals) {
        if (!passes(a.fileName)) return false;
    }
    for (const auto& e : elements) {
        if (!passes(e.prefabName)) return false;
    }
    for (const auto& grid : grids) {
        if (!grid) continue;
        if (!passes(grid->prefabName)) return false;
        if (grid->elementConfig) {
            if (!passes(grid->elementConfig->prefabName)) return false;
            for (const auto& extra : grid->elementConfig->extras) {
                if (!passes(extra)) return false;
            }
        }
        for (const auto& extra : grid->extras) {
            if (!passes(extra)) return false;
        }
    }
    return true;
}

bool LevelConfig::IsExist(int row, int col) const {
    // False until _grids is built, and after that also for cells whose record has an empty name.
    return _grids && _grids->At(row, col) != nullptr;
}

void LevelConfig::LevelCompleted() {
    for (const auto& grid : grids) {
        if (!grid || !grid->isCreator) continue;
        // Creators get a new table with all plain colours at weight 10, in place of whatever they
        // spawned before. Names left in a cell's scripted queue still come first. The board sees
        // the change at once, since _grids holds the same records.
        std::vector<ElementConfig> table;
        for (auto colour : kColourNames) table.push_back({std::string(colour), 10});
        grid->elements = std::move(table);
    }
}

std::string LevelConfig::CalcExclude(const std::vector<Point>& points) const {
    if (!_grids) return {};
    // The result is copied into a text, so the caller does not depend on the record. It is empty
    // when a cell is missing, when the pieces differ and when none has a starting piece.
    const std::string* shared = SharedStart(*_grids, points.data(), points.size());
    return shared ? *shared : std::string();
}

void LevelConfig::RandomElements(RandomSource& random) {
    // The order of steps matters: empty entries go before colours are chosen, and the board must
    // stand before random cells look at their neighbours. The "center_" entries are used up on the
    // way, so a second run on the same record would leave centers empty. Counts below one become
    // one page, so the board always has cells.
    HorizontalNumber = std::max(HorizontalNumber, 1);
    VerticalNumber = std::max(VerticalNumber, 1);

    // WeightedDraw can pick an entry of weight 0 when its draw starts at 0, so such entries must
    // leave the level's table before cells copy it. Among the targets, an entry of 0 would
    // otherwise keep its colour out of the swap.
    auto dropEmpty = [](std::vector<ElementConfig>& table) {
        std::erase_if(table, [](const ElementConfig& e) { return e.weight <= 0; });
    };
    dropEmpty(targets);
    dropEmpty(elements);

    // Centres read from the file are replaced by the ones worked out from the "center_" entries.
    centers.clear();
    std::vector<AdditionalConfig> views;
    for (const auto& a : additionals) {
        if (a.fileName.starts_with("center_")) views.push_back(a);
    }
    // Names are compared as text, so "center_10" comes before "center_2"; equal names keep their
    // file order.
    std::stable_sort(views.begin(), views.end(), [](const AdditionalConfig& a, const AdditionalConfig& b) {
        return a.fileName < b.fileName;
    });
    // Takes the middle of the covered cells: row 3 with height 4 covers rows 3 to 6, giving 3 +
    // 1.5 = 4.5.
    for (const auto& a : views) {
        // Sizes below one count as one; subtracting first would overflow at the smallest int.
        centers.push_back({float(a.row) + float(std::max(a.height, 1) - 1) * 0.5f,
                           float(a.col) + float(std::max(a.width, 1) - 1) * 0.5f});
    }
    std::erase_if(additionals, [](const AdditionalConfig& a) { return a.fileName.starts_with("center_"); });

    // Goal colours keep their look; the others swap places so a replay looks different.
    std::vector<std::string> colours;
    for (auto colour : kColourNames) {
        auto named = [&](const ElementConfig& e) { return e.prefabName == colour; };
        if (std::any_of(targets.begin(), targets.end(), named)) continue;
        // A colour missing from the level's table stays out of the swap, so no piece turns into a
        // colour that table does not have.
        if (std::none_of(elements.begin(), elements.end(), named)) continue;
        colours.emplace_back(colour);
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    // Sorting by random keys shuffles the pairs while colours keeps its order. If A, B, C sort to
    // B, C, A, then A becomes B, B becomes C and C becomes A; the mapping is one to one, so
    // different colours stay different.
    for (const auto& colour : colours) keyed.emplace_back(random.NewGuid(), colour);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Colour i becomes keyed[i].second; a handful of entries, so a scan beats a map.
    auto permute = [&](const std::string& name) -> const std::string& {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] == name) return keyed[i].second;
        }
        return name;
    };

    for (const auto& grid : grids) {
        if (!grid) continue;
        if (grid->elementConfig) {
            std::string& name = grid->elementConfig->prefabName;
            // When a name is not part of the swap, permute returns its own argument, so equal
            // addresses mean there is nothing to assign.
            if (const std::string& to = permute(name); &to != &name) name = to;
        }
        auto tag = std::find_if(grid->tags.begin(), grid->tags.end(),
                                [](const TagConfig& t) { return t.prefabName == "prefabs"; });
        // Only the first "prefabs" tag counts. Its comma-separated names replace the cell's
        // scripted queue and go through the same swap as the starting pieces; without a tag, or
        // with an empty one, the queue stays as read.
        if (tag != grid->tags.end() && !tag->tag.empty()) {
            grid->prefabs.clear();
            for (const auto& part : Split(tag->tag, ',')) grid->prefabs.push_back(permute(part));
        }
    }

    GridArray array(VerticalNumber * ConstHelper::totalRow, HorizontalNumber * ConstHelper::totalCol);
    const std::size_t width = std::size_t(array.cols());
    for (int row = 0; row < array.rows(); ++row) {
        for (int col = 0; col < array.cols(); ++col) {
            // The list runs row by row: on a board 9 columns wide, row 2 and column 4 would be
            // entry 22. A list that is too short leaves the remaining positions empty, as do cells
            // without a name.
            std::size_t index = std::size_t(row) * width + std::size_t(col);
            if (index < grids.size() && grids[index] && !grids[index]->prefabName.empty()) {
                // The array shares the records with grids, so the tables and pieces filled in
                // below change both.
                array.Set(row, col, grids[index]);
            }
        }
    }
    _grids = std::move(array);

    // The cells beside a random cell that would make a match with it, as offsets from it: a line of
    // three either way and the four squares. A piece the cells of one shape share is not drawn.
    struct Shape {
        // How many pairs of at are used. In a shape of two the third pair is 0, 0, the random cell
        // itself, so loops must stop at size.
        int size;
        int at[3][2];  // row, column
    };
    // The first entry is the two cells above, the third one above and one below; the first of
    // three cells takes up-left, left and above, which complete a square.
    static constexpr Shape kShapes[] = {
        {2, {{-1, 0}, {-2, 0}}},          {2, {{1, 0}, {2, 0}}},           {2, {{-1, 0}, {1, 0}}},
        {2, {{0, -1}, {0, -2}}},          {2, {{0, 1}, {0, 2}}},           {2, {{0, -1}, {0, 1}}},
        {3, {{-1, -1}, {0, -1}, {-1, 0}}}, {3, {{1, 1}, {0, 1}, {1, 0}}},   {3, {{-1, 1}, {0, 1}, {-1, 0}}},
        {3, {{1, -1}, {0, -1}, {1, 0}}},
    };
    // Kept for the whole board: a level has a few dozen random cells.
    std::vector<std::string> exclude;
    exclude.reserve(std::size(kShapes));
    // Runs row by row and writes each draw back at once, so later cells take earlier draws into
    // account. That is enough to cover two random neighbours: whichever comes second sees the
    // first one's final name.
    for (int r = 0; r < _grids->rows(); ++r) {
        for (int c = 0; c < _grids->cols(); ++c) {
            GridConfig* cell = _grids->At(r, c);
            if (!cell) continue;
            // Done before the random test below, so cells with a fixed starting piece also get a
            // spawn table when they have none.
            if (cell->elements.empty()) cell->elements = elements;
            if (!cell->elementConfig || !IsRandomName(cell->elementConfig->prefabName)) continue;
            exclude.clear();
            for (const Shape& offsets : kShapes) {
                Point shape[3];
                for (int i = 0; i < offsets.size; ++i)
                    shape[i] = {r + offsets.at[i][0], c + offsets.at[i][1]};
                // Only named pieces can be left out, each once, so the draw has few names to check.
                const std::string* shared = SharedStart(*_grids, shape, std::size_t(offsets.size));
                // If the two cells above are both A, A is left out; if they are A and B, that
                // shape rules out nothing. The same name found through several shapes is listed
                // once.
                if (shared && !shared->empty() &&
                    std::find(exclude.begin(), exclude.end(), *shared) == exclude.end())
                    exclude.push_back(*shared);
            }
            // If the exclusions cover all the colours in the cell's table, RandomElement ignores
            // them, so the cell still gets a piece.
            cell->elementConfig->prefabName = cell->RandomElement(random, exclude);
        }
    }
}

}  // namespace kestova
