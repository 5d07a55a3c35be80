/*
 * Turns special pieces into effect objects on the board, for one piece firing in its cell or for
 * two swapped pieces combining. A single piece is read into a Special and handed to Activate,
 * which pays and creates the effect for its kind. A swapped pair is captured in a shared Pair
 * record; unless it resolves at once, its pieces move together and a delayed step creates the
 * combined effect at the second cell and empties both cells. The record holds handles, so each
 * delayed step looks its objects up again before using them.
 */
#include "board/boosters/MyBoosterHelper.h"

#include <memory>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/BombBooster.h"
#include "board/boosters/ButterflyBooster.h"
#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/CrossBooster.h"
#include "board/boosters/GrasslandBooster.h"
#include "board/boosters/LineBombBooster.h"
#include "board/boosters/MergaBombBooster.h"
#include "board/boosters/SuperBombBooster.h"
#include "board/boosters/SuperLineBooster.h"
#include "board/engine/BoardDelay.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/BoardSpriteHelper.h"
#include "board/model/BombPieces.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceTween.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/ConstHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

// The slide, the hold on both cells and the delayed outcome in Meet share this time, so they end
// together.
constexpr float kMeet = 0.2f;
constexpr int kPairOrder = 235;
// The order goes by piece, not by pair: a fly piece swapped with a line piece gets 240 and the
// line piece 235.
constexpr int kFlyPairOrder = 240;

// What a special piece fires, read off the piece so that it still counts after the piece is gone.
struct Special {
    enum class Kind { None, Big, Color, Fly, Line } kind = Kind::None;
    bool isVertical = false;
    bool isHorizontal = false;

    // The casts accept null, so an empty cell gives Kind::None. The direction flags are filled
    // only for a line piece and stay false for the other kinds.
    static Special Of(const BaseElement* element) {
        Special s;
        if (dynamic_cast<const BigBomb*>(element))
            s.kind = Kind::Big;
        else if (dynamic_cast<const ColorBomb*>(element))
            s.kind = Kind::Color;
        else if (dynamic_cast<const FlyBomb*>(element))
            s.kind = Kind::Fly;
        else if (const auto* line = dynamic_cast<const LineBomb*>(element)) {
            s.kind = Kind::Line;
            s.isVertical = line->isVertical;
            s.isHorizontal = line->isHorizontal;
        }
        return s;
    }
    bool Is(Kind k) const { return kind == k; }
};
using Kind = Special::Kind;

bool IsSpecial(const BaseElement* element) {
    // Null counts as not special, so callers can pass the element of an empty cell and use the
    // result as a null check.
    return element && element->IsBomb();
}

BoardSprite* BoardOf(const BaseGrid& grid) {
    return dynamic_cast<BoardSprite*>(grid.BoardSprite.get());
}

// The level rules pay only when they want to (move-limited levels after the goals, up to the level's cap).
void Pay(BaseGrid& grid, int32_t NormalConfig::*amount) {
    BoardSprite* board = BoardOf(grid);
    auto* rules = board ? dynamic_cast<BaseOverLogic*>(board->OverLogic()) : nullptr;
    // Without a board or these rules nothing is paid, and the effect that follows is created all
    // the same.
    if (!rules) return;
    const std::shared_ptr<NormalConfig> config = NormalConfig::GetPlatformOrDefault();
    // The pointer to member selects the price field, so one function serves the different kinds.
    // Without a config the rules are still called, with 0.
    rules->AppendMoneys(config ? (*config).*amount : 0, grid.transform().position());
}

void Effect(BoardSprite& board, const char* name, const BaseGrid& at, float scale = 1) {
    engine::GameObject* effect = ParticleSystemHelper::Instantiate(
        name, &board.transform(), at.transform().position(), ConstHelper::EffectOrderLayer);
    // A scale of 1 leaves the template's own scale alone; only the merge bloom in ColorColor
    // passes another value, 1.5.
    if (effect && scale != 1) effect->transform().SetLocalScale({scale, scale, scale});
}

// Takes the piece off the cell and destroys it; scores 1.
void Empty(BoardSprite& board, BaseGrid& grid) {
    if (BaseElement* element = grid.Element.get()) {
        // The cell lets go of the piece before it is destroyed, so it does not keep referring to a
        // dying object. The score below is added even when the cell was already empty.
        grid.UpdateElement(nullptr, false);
        board.world().Destroy(element->gameObject());
    }
    board.AppendScore(1);
}

// Keeps both cells of a pair busy while the pieces meet, so the move does not count as settled before the
// pair's effect exists.
void HoldPair(BaseGrid& grid1, BaseGrid& grid2, float seconds) {
    grid1.AppendAnimation(AnimationStyle::ProhibitMatchable, seconds);
    grid2.AppendAnimation(AnimationStyle::ProhibitMatchable, seconds);
}

// Linear world moves of a piece through (target, seconds) legs.
void MoveThrough(BaseElement* piece, std::vector<std::pair<engine::Vec3, float>> legs) {
    if (!piece) return;
    engine::Transform* t = &piece->transform();
    // Each leg reads its start when it begins, not when it is queued, so it continues from
    // wherever the previous leg left the piece. The callbacks share ownership of this value, which
    // must outlive the call.
    auto from = std::make_shared<engine::Vec3>(t->position());
    PieceTween& tween = PieceTween::On(piece->gameObject());
    for (const auto& [to, seconds] : legs) {
        tween.AppendCallback([t, from] { *from = t->position(); });
        tween.Append(seconds, [t, from, to = to](float p) { t->SetPosition(engine::Lerp(*from, to, p)); });
    }
}

// The activation of one special piece of a known kind at a cell.
void Activate(const std::string& step, BaseGrid& grid, Special special, bool grass) {
    // The kinds are tested in the order big, colour, fly, line, and the first match returns. The
    // cell's own colour bomb is therefore looked at only after a big piece has been ruled out.
    if (special.Is(Kind::Big)) {
        Pay(grid, &NormalConfig::BombMoneys);
        if (auto* bomb =
                MyBoosterHelper::CreateBooster<BombBooster>(step, "Boosters/Bomb_Booster.prefab", grid))
            bomb->IsGrasslandGrid = grass;
        return;
    }
    // A colour bomb sitting in the cell wins over whatever was carried there.
    if (grid.IsColorBomb() || special.Is(Kind::Color)) {
        Pay(grid, &NormalConfig::ColorBombMoneys);
        MyBoosterHelper::CreateColorBombBooster(step, grid, nullptr);
        return;
    }
    if (special.Is(Kind::Fly)) {
        // One payment covers both effects, the cross at the cell and the butterfly that leaves it.
        Pay(grid, &NormalConfig::FlyBombMoneys);
        MyBoosterHelper::CreateBooster<CrossBooster>(step, "Boosters/CrossBooster.prefab", grid);
        MyBoosterHelper::CreateBooster<ButterflyBooster>(step, "Boosters/ButterflyBooster.prefab", grid);
        return;
    }
    if (special.Is(Kind::Line)) {
        Pay(grid, &NormalConfig::LineBombMoneys);
        // Both flags together must be tested first; otherwise a piece with two directions would
        // match the vertical case and lose its row.
        const char* path = special.isVertical && special.isHorizontal
                               ? "Boosters/Horizontal_Vertical_Booster.prefab"
                           : special.isVertical   ? "Boosters/Vertical_Booster.prefab"
                           : special.isHorizontal ? "Boosters/Horizontal_Booster.prefab"
                                                  : nullptr;
        if (!path) {
            engine::LogError("A line piece at " + grid.gameObject().name() +
                             " has no direction; it fires nothing");
            return;
        }
        if (auto* line = MyBoosterHelper::CreateBooster<LineBombBooster>(step, path, grid))
            line->IsGrasslandGrid = grass;
    }
}

// What one swapped pair shares with its timed steps.
struct Pair {
    // Handles, because cells and pieces can disappear before a timed step runs. The Special copies
    // below stay readable after the pieces are destroyed, which PairOutcome relies on.
    engine::Handle<BoardSprite> board;
    engine::Handle<BaseGrid> grid1, grid2;
    engine::Handle<BaseElement> element1, element2;
    Special special1, special2;
    std::string step;
    bool grass = false;

    // Both cells emptied, scoring twice.
    void EmptyBoth(BoardSprite& b) const {
        // Each cell is checked on its own: if one is gone, the other is still emptied and scores
        // its 1.
        if (BaseGrid* g = grid1.get()) Empty(b, *g);
        if (BaseGrid* g = grid2.get()) Empty(b, *g);
    }
};

// Runs `then` after `seconds` while the pair's board and second cell still exist.
void Later(const std::shared_ptr<Pair>& pair, float seconds,
           std::function<void(BoardSprite&, BaseGrid&)> then) {
    BoardSprite* board = pair->board.get();
    if (!board) return;
    // The callback owns a share of the pair, which keeps the record alive until the step runs. The
    // first cell is not required here, since the combined effects sit on the second and EmptyBoth
    // copes with a missing first.
    RunAfter(board->world(), seconds, [pair, then = std::move(then)] {
        BoardSprite* b = pair->board.get();
        BaseGrid* at = pair->grid2.get();
        if (b && at) then(*b, *at);
    });
}

// The colour-colour and big-big pieces swap places, spread, close in and meet on the second cell.
float Converge(const Pair& pair) {
    BaseElement* e1 = pair.element1.get();
    BaseElement* e2 = pair.element2.get();
    // With a piece missing nothing moves, but the same 0.9 s is returned, so the steps timed on it
    // keep their schedule.
    if (!e1 || !e2) return 0.9f;
    e1->UpdateLayer(kPairOrder);
    e2->UpdateLayer(kPairOrder);
    const engine::Vec3 a = e1->transform().position();
    const engine::Vec3 b = e2->transform().position();
    const engine::Vec3 d = b - a;
    // With a at 0 and b at 1, d is 1: the first piece goes 0, 1, 0.5, 1.2, 1 and the second 1, 0,
    // 1.5, 0.8, 1. The legs add up to 0.2 + 0.3 + 0.2 + 0.2 = 0.9 s, the value returned, so a
    // changed leg needs a changed return.
    MoveThrough(e1, {{b, 0.2f}, {b - d * 0.5f, 0.3f}, {b + d * 0.2f, 0.2f}, {b, 0.2f}});
    MoveThrough(e2, {{a, 0.2f}, {b + d * 0.5f, 0.3f}, {b - d * 0.2f, 0.2f}, {b, 0.2f}});
    return 0.9f;
}

void ColorColor(const std::shared_ptr<Pair>& pair, BoardSprite& board) {
    const float meet = Converge(*pair);
    // The hold is 0.9 + 0.2 = 1.1 s, the same wait as for the merge blast below. The gathering
    // effect and the push come at 0.2 s, when the pieces have just traded places.
    HoldPair(*pair->grid1, *pair->grid2, meet + 0.2f);
    Later(pair, 0.2f, [](BoardSprite& b, BaseGrid& at) {
        Effect(b, "fx_mf+mf_juqi.prefab", at);
        b.PlaySound("cube_cube.wav");
        BoardSpriteHelper::AddMergaBombForce(at.transform().position(), b.GetVisableGrids2());
    });
    (void)board;
    Later(pair, meet + 0.2f, [pair](BoardSprite& b, BaseGrid& at) {
        Effect(b, "fx_mf+mf_bloom.prefab", at, 1.5f);
        MyBoosterHelper::CreateBooster<MergaBombBooster>(pair->step, "MergaBombBooster.prefab", at);
        pair->EmptyBoth(b);
    });
}

void BigBig(const std::shared_ptr<Pair>& pair) {
    const float meet = Converge(*pair);
    // Held for the 0.9 s of the movement alone, because here the blast follows the meeting without
    // the extra 0.2 s of ColorColor.
    HoldPair(*pair->grid1, *pair->grid2, meet);
    Later(pair, meet, [pair](BoardSprite& b, BaseGrid& at) {
        b.PlaySound("bomb&bomb.mp3");
        Effect(b, "fx_zd+zd.prefab", at);
        MyBoosterHelper::CreateBooster<SuperBombBooster>(pair->step, "SuperBombBooster.prefab", at);
        pair->EmptyBoth(b);
    });
}

// The first piece slides onto the second in 0.2 s; `then` runs when it is there.
void Meet(const std::shared_ptr<Pair>& pair, std::function<void(BoardSprite&, BaseGrid&)> then) {
    BaseElement* e1 = pair->element1.get();
    BaseElement* e2 = pair->element2.get();
    // If either piece is missing there is no slide, but the hold and the outcome still take their
    // 0.2 s.
    if (e1 && e2) MoveThrough(e1, {{e2->transform().position(), kMeet}});
    HoldPair(*pair->grid1, *pair->grid2, kMeet);
    Later(pair, kMeet, std::move(then));
}

void PairOutcome(const std::shared_ptr<Pair>& pair, BoardSprite& b, BaseGrid& at) {
    // The cells can be emptied first because the kinds were stored at the time of the swap. The
    // effects below then start on a cell that no longer holds either piece.
    pair->EmptyBoth(b);
    const Special s1 = pair->special1, s2 = pair->special2;
    const std::string& step = pair->step;
    // Either swap order counts. CreateBooster has already dealt with colour bombs and with two big
    // pieces, so what arrives here is line with big, line with line, or a fly piece with some
    // partner.
    if ((s1.Is(Kind::Line) && s2.Is(Kind::Big)) || (s2.Is(Kind::Line) && s1.Is(Kind::Big))) {
        b.PlaySound("bomb.wav");
        Effect(b, "fx_zd+zt.prefab", at);
        MyBoosterHelper::CreateBooster<SuperLineBooster>(step, "SuperLineBooster.prefab", at);
    } else if (s1.Is(Kind::Line) && s2.Is(Kind::Line)) {
        b.PlaySound("bomb.wav");
        Effect(b, "fx_zt+zt_glow.prefab", at);
        MyBoosterHelper::CreateBooster<LineBombBooster>(step, "Horizontal_Vertical_Booster.prefab", at);
    } else if (s1.Is(Kind::Fly) && s2.Is(Kind::Fly)) {
        MyBoosterHelper::CreateBooster<CrossBooster>(step, "Boosters/SuperCrossBooster.prefab", at);
        // Three plain butterflies leave the same cell; they carry nothing, so no landing action is
        // passed.
        for (int i = 0; i < 3; ++i)
            MyBoosterHelper::CreateBooster<ButterflyBooster>(step, "Boosters/ButterflyBooster.prefab", at);
    } else if (s1.Is(Kind::Fly) || s2.Is(Kind::Fly)) {
        // Two fly pieces were taken by the branch above, so exactly one is a fly piece here and
        // the other is carried. For a line swapped onto a fly piece, s2 is the fly piece and s1 is
        // carried, with its direction flags.
        const Special carried = s1.Is(Kind::Fly) ? s2 : s1;
        MyBoosterHelper::CreateBooster<CrossBooster>(step, "Boosters/CrossBooster.prefab", at);
        engine::Handle<BoardSprite> owner(&b);
        const bool grass = pair->grass;
        // The landing happens after this function has returned, so the action keeps its own copies
        // and a board handle, and does nothing once the board is gone. Activate also makes the
        // carried piece's payment at that moment, for the landing cell.
        MyBoosterHelper::CreateButterflyBooster(step, at, [owner, step, carried, grass](BaseGrid& landing) {
            if (owner) Activate(step, landing, carried, grass);
        });
    }
}

}  // namespace

void MyBoosterHelper::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid) {
    // The piece leaves its cell first, so that nothing the effect does can fire it a second time.
    engine::Handle<BaseElement> element = grid.Element;
    // The kind has to be read before the piece leaves the cell, as Activate gets only this copy.
    const Special special = Special::Of(element.get());
    if (element) grid.UpdateElement(nullptr, false);
    Activate(step_identifier, grid, special, false);
    // The handle is asked again because the piece may have gone while the effect was starting.
    if (BaseElement* piece = element.get()) board.world().Destroy(piece->gameObject());
    board.AppendScore(1);
}

void MyBoosterHelper::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid,
                                    BaseElement* element, bool isGrasslandGrid) {
    (void)board;
    // A null `element` gives Kind::None, which fires nothing unless the cell itself holds a colour
    // bomb.
    Activate(step_identifier, grid, Special::Of(element), isGrasslandGrid);
}

void MyBoosterHelper::CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
    auto pair = std::make_shared<Pair>();
    pair->board = &board;
    pair->grid1 = &grid1;
    pair->grid2 = &grid2;
    pair->element1 = grid1.Element;
    pair->element2 = grid2.Element;
    pair->special1 = Special::Of(grid1.Element.get());
    pair->special2 = Special::Of(grid2.Element.get());
    // One fresh identifier for the whole swap, so the effects that come out of it carry the same
    // step.
    pair->step = board.world().random().NewGuid();
    // Only the second cell's grass flag is kept; PairOutcome passes it on with the piece a
    // butterfly carries.
    pair->grass = grid2.IsGrasslandGrid;
    BaseElement* e1 = grid1.Element.get();
    BaseElement* e2 = grid2.Element.get();
    const Special& s1 = pair->special1;
    const Special& s2 = pair->special2;

    // Two colour bombs must be caught first, since the next test would also match them and treat
    // the second as an ordinary special partner.
    if (s1.Is(Kind::Color) && s2.Is(Kind::Color)) {
        ColorColor(pair, board);
        return;
    }
    if (s1.Is(Kind::Color)) {
        if (IsSpecial(e2)) {
            Meet(pair, [pair](BoardSprite& b, BaseGrid& at) {
                // The partner is handed over before EmptyBoth takes it off its cell and destroys
                // it.
                CreateColorBombBooster(pair->step, at, pair->element2.get());
                pair->EmptyBoth(b);
            });
        } else {
            // A plain partner does not move: the effect starts at once in the colour bomb's own
            // cell, and only that cell is emptied here, scoring 1.
            CreateColorBombBooster(pair->step, grid1, e2);
            Empty(board, grid1);
        }
        return;
    }
    if (s2.Is(Kind::Color)) {
        // The mirrored case: the colour bomb lies in the second cell, so a plain first piece stays
        // where it is, while a special one slides over before the effect starts.
        if (!IsSpecial(e1)) {
            CreateColorBombBooster(pair->step, grid2, e1);
            Empty(board, grid2);
        } else {
            Meet(pair, [pair](BoardSprite& b, BaseGrid& at) {
                CreateColorBombBooster(pair->step, at, pair->element1.get());
                pair->EmptyBoth(b);
            });
        }
        return;
    }
    if (s1.Is(Kind::Big) && s2.Is(Kind::Big)) {
        BigBig(pair);
        return;
    }
    // A lone special piece fires in its own cell through the single-cell path, which also empties
    // that cell and scores. With no special piece nothing happens. Past this block both pointers
    // are non-null, which the layer calls below depend on.
    if (!IsSpecial(e1) || !IsSpecial(e2)) {
        if (IsSpecial(e1))
            CreateBooster(board, pair->step, grid1);
        else if (IsSpecial(e2))
            CreateBooster(board, pair->step, grid2);
        return;
    }
    e1->UpdateLayer(s1.Is(Kind::Fly) ? kFlyPairOrder : kPairOrder);
    e2->UpdateLayer(s2.Is(Kind::Fly) ? kFlyPairOrder : kPairOrder);
    Meet(pair, [pair](BoardSprite& b, BaseGrid& at) { PairOutcome(pair, b, at); });
}

engine::GameObject* MyBoosterHelper::Instantiate(const std::string& path, BaseGrid& grid1) {
    BoardSprite* board = BoardOf(grid1);
    if (!board) {
        engine::LogError("Effect " + path + " needs a board; cell " + grid1.gameObject().name() +
                         " has none");
        return nullptr;
    }
    engine::GameObject* made = PrefabSource::Create(path, nullptr);
    if (!made) return nullptr;
    // Passing false keeps the template's local values instead of its world placement; the cell's
    // local position is then copied on top, which assumes that cells are laid out in the board's
    // frame.
    made->transform().SetParent(&board->transform(), false);
    made->transform().SetLocalPosition(grid1.transform().localPosition());
    return made;
}

void MyBoosterHelper::Refuse(const std::string& path, engine::GameObject& made) {
    engine::LogError("Template " + path + " has not the asked effect on its root");
    // The whole object goes, not just a component, so no half-made effect stays on the board;
    // Place then returns null to its caller.
    made.world().Destroy(made);
}

ColorBombBooster* MyBoosterHelper::CreateColorBombBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                          BaseElement* element2) {
    auto* bomb = Place<ColorBombBooster>("Boosters/ColorBombBooster.prefab", grid1);
    if (!bomb) return nullptr;
    bomb->Initialized(step_identifier, grid1, element2);
    // The effect may already have ended during Initialized, so the layer is set only while it is
    // alive. Unlike the other creators, this one does not call StartRunning itself.
    if (bomb->IsAlive()) bomb->UpdateLayer();
    return bomb;
}

ButterflyBooster* MyBoosterHelper::CreateButterflyBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                          BaseBooster::LandingAction landing) {
    auto* butterfly = Place<ButterflyBooster>("Boosters/ButterflyBooster.prefab", grid1);
    if (!butterfly) return nullptr;
    butterfly->Initialized(step_identifier, grid1);
    // The template CreateBooster starts its effect without a landing action, so the butterfly that
    // carries one is started here by hand.
    butterfly->StartRunning(std::move(landing));
    butterfly->UpdateLayer();
    return butterfly;
}

void MyBoosterHelper::GrasslanBox(const std::string& step_identifier, BaseGrid& grid, bool isHorizontal,
                                  bool isVertical) {
    BoardSprite* board = BoardOf(grid);
    if (!board) {
        engine::LogError("The grass sweep of " + grid.gameObject().name() + " needs a board");
        return;
    }
    // The sweep is built in code rather than from a template, so there is no template to miss and
    // no component to look up.
    engine::GameObject& made = board->world().CreateObject("grasslanbox_booster", &board->transform());
    made.transform().SetLocalPosition(grid.transform().localPosition());
    auto& sweep = made.AddComponent<GrasslandBooster>();
    // The directions must be set before StartRunning, because the sweep sends out its travellers
    // according to them.
    sweep.isVertical = isVertical;
    sweep.isHorizontal = isHorizontal;
    sweep.Initialized(step_identifier, grid);
    sweep.StartRunning();
    sweep.UpdateLayer();
}

}  // namespace kestova
