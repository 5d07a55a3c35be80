/*
 * Builds pieces and cells for board tests from code instead of asset files. The fixture installs a
 * hook in PrefabSource, so a template asked for by name ends up in a table of builder functions.
 * The board's CreatePiece first splits a number of lives off the name, then goes through the same
 * hook and passes the tag on. AddPiece writes a cell's record, and the cell is set up from it. The
 * hook is shared by the whole program, so only one fixture may live at a time.
 */
#include "tests/board/model/FakeBoard.h"

#include "board/model/Frame.h"
#include "board/model/LayeredExtras.h"
#include "board/model/SimpleExtras.h"

namespace kestova::test {

// Notes the name before looking it up, so failed requests are recorded too. A registered builder
// wins; other names get a sprite mask or a sprite renderer by their prefix. Null comes back only
// for an unknown name while spriteForUnknown is off. A current world must exist.
engine::GameObject* CodeTemplates::Instantiate(std::string_view loaderName, engine::Transform* parent) {
    std::string name(loaderName);
    asked.push_back(name);
    auto it = builders.find(name);
    if (it == builders.end() && !spriteForUnknown) return nullptr;
    auto& world = *engine::World::Current();
    auto& go = world.CreateObject(name + "(Clone)");
    // Parented before the builder runs, so the components it adds are already under their parent.
    if (parent) go.transform().SetParent(parent, false);
    if (it != builders.end()) {
        it->second(go);
    } else if (name.starts_with("Masks/")) {
        go.AddComponent<engine::SpriteMask>();
    } else {
        go.AddComponent<engine::SpriteRenderer>();
    }
    return &go;
}

// Keeps the order of the points but skips those without a cell, so the result can be shorter and
// its indexes need not match the input.
std::vector<BaseGrid*> FakeBoard::GetGrids(const std::vector<Point>& points) {
    std::vector<BaseGrid*> out;
    for (const auto& p : points) {
        auto it = cells.find({p.row, p.col});
        if (it != cells.end() && it->second) out.push_back(it->second.get());
    }
    return out;
}

bool FakeBoard::IsUnderVine(const BaseGrid& cell) const {
    return std::find(vines.begin(), vines.end(), cell.Point) != vines.end();
}

engine::GameObject* FakeBoard::CreatePiece(std::string_view levelName, engine::Transform* parent,
                                           const std::string& tag) {
    // "Jelly_2" is the template "Jelly" with two lives, as the piece factory reads it.
    std::string name(levelName);
    int life = 0;
    auto underscore = name.rfind('_');
    // Only a suffix made wholly of digits is a number of lives: "Jelly_2" becomes "Jelly" with 2,
    // while "Jelly_" and "Jelly_a" stay whole names.
    if (underscore != std::string::npos && underscore + 1 < name.size() &&
        name.find_first_not_of("0123456789", underscore + 1) == std::string::npos) {
        life = std::stoi(name.substr(underscore + 1));
        name = name.substr(0, underscore);
    }
    engine::GameObject* made = PrefabSource::Create(name, parent);
    if (!made) return nullptr;
    if (auto* candy = made->GetComponent<CandySprite>()) {
        // "Jelly_0" loses its suffix too, but leaves the template's own number of lives alone.
        if (life > 0) candy->SetLife(life);
    }
    made->SendMessage("SetTag", tag);
    return made;
}

BoardFixture::BoardFixture() {
    // The hook holds a pointer to this fixture, so the destructor has to take it out again.
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) {
        return templates.Instantiate(name, parent);
    });
    templates.spriteForUnknown = true;
    auto element = [](ElementFamily family, bool matchable) {
        // Captures by copy, because the builder runs long after the call that made it has
        // returned.
        return [=](engine::GameObject& go) {
            auto& e = go.AddComponent<TestElement>();
            e.family = family;
            e.matchable = matchable;
            e.composite = matchable;
        };
    };
    for (const char* colour : {"Apple", "Book", "Cake", "Coffee", "Hat", "Flower"}) {
        templates.builders[colour] = element(ElementFamily::Plain, true);
    }
    templates.builders["Box"] = element(ElementFamily::Other, false);
    templates.builders["Cheese"] = element(ElementFamily::Cheese, false);
    templates.builders["Cola"] = element(ElementFamily::Collectible, false);
    templates.builders["Glass"] = [](engine::GameObject& go) { go.AddComponent<Glass>(); };
    templates.builders["Lock"] = [](engine::GameObject& go) { go.AddComponent<Lock>(); };
    templates.builders["Jelly"] = [](engine::GameObject& go) { go.AddComponent<Jelly>(); };
    templates.builders["Spider"] = [](engine::GameObject& go) { go.AddComponent<Spider>(); };
    templates.builders["BuildActivity"] = [](engine::GameObject& go) { go.AddComponent<BuildActivity>(); };
    templates.builders["CollectExtra"] = [](engine::GameObject& go) { go.AddComponent<CollectExtra>(); };
    templates.builders["ExtraSteps"] = [](engine::GameObject& go) { go.AddComponent<ExtraSteps>(); };
    templates.builders["PortalIn"] = [](engine::GameObject& go) {
        go.AddComponent<Portal>().IsCollectPortal = true;
    };
    templates.builders["PortalOut"] = [](engine::GameObject& go) { go.AddComponent<Portal>(); };
    templates.builders["TrumpWallDown"] = [](engine::GameObject& go) { go.AddComponent<TrumpWall>(); };
    templates.builders["TrumpWallRight"] = [](engine::GameObject& go) {
        go.AddComponent<TrumpWall>().Direction = LockDirection::Right;
    };
    templates.builders["Frame(2,2)"] = [](engine::GameObject& go) {
        go.AddComponent<Frame>();
        go.world().CreateObject("background", &go.transform());
    };
    board = &world().CreateObject("Board").AddComponent<FakeBoard>();
}

BoardFixture::~BoardFixture() {
    PrefabSource::Install({});
}

// An empty piece name leaves elementConfig unset, and pieceExtras are then dropped. Calling this
// again for the same position replaces the cell in the board's map, while the old object stays in
// the world.
BaseGrid& BoardFixture::AddPiece(int row, int col, const std::string& piece,
                                 std::vector<std::string> pieceExtras, std::vector<std::string> cellExtras) {
    auto config = std::make_shared<GridConfig>();
    config->prefabName = "NormalGrid";
    config->extras = std::move(cellExtras);
    if (!piece.empty()) config->elementConfig = BaseConfig{piece, std::move(pieceExtras)};
    return AddCell<NormalGrid>(row, col, config);
}

}  // namespace kestova::test
