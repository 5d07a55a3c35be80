/*
 * Places animated pictures inside rich text. While the label's mesh is filled, each Emoji hides
 * its placeholder character, moves its icon there and puts the placeholder's width into the
 * world's InlineImageQueue. Before rendering, the queue drains and Rebuild gives each icon its
 * sprite and size and switches it on. After that, Update steps through the frames on game time.
 */
#include "ui/Emoji.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "ui/RichText.h"

namespace kestova {

void Emoticon::SetColorAlphas(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight) {
    // The alphas arrive with each mesh fill of the label, so unchanged values must not make the
    // icon rebuild its own mesh.
    if (topLeft == topLeft_ && topRight == topRight_ && bottomLeft == bottomLeft_ && bottomRight == bottomRight_)
        return;
    topLeft_ = topLeft;
    topRight_ = topRight;
    bottomLeft_ = bottomLeft;
    bottomRight_ = bottomRight;
    SetVerticesDirty();
}

void Emoticon::OnPopulateMesh(engine::ui::UiMesh& mesh) {
    // The base fills the mesh first, since the corner alphas then replace the alpha it gave each
    // vertex.
    Image::OnPopulateMesh(mesh);
    if (mesh.vertices.empty()) return;
    float minX = mesh.vertices[0].position.x, maxX = minX, minY = mesh.vertices[0].position.y, maxY = minY;
    for (const auto& v : mesh.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // By corner, whatever order the image's mesh lists its vertices in.
    const float midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    // Each vertex is compared with the middle of the bounds. With bounds from 0 to 20 on both axes
    // the middle is 10, so a vertex at (0, 20) takes the top-left alpha and one at (20, 0) the
    // bottom-right. A vertex exactly on a middle line counts as left or top.
    for (auto& v : mesh.vertices) {
        const bool left = v.position.x <= midX, top = v.position.y >= midY;
        v.color.a = top ? (left ? topLeft_ : topRight_) : (left ? bottomLeft_ : bottomRight_);
    }
}

// The queue sits on the interface system's own object because Awake looks there for the system
// whose pre-render event drains it.
InlineImageQueue* InlineImageQueue::For(engine::World& world) {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(world);
    if (ui == nullptr) return nullptr;
    if (auto* queue = ui->gameObject().GetComponent<InlineImageQueue>()) return queue;
    return &ui->gameObject().AddComponent<InlineImageQueue>();
}

// Used when an emoji is disabled or destroyed, where making a queue just to remove something from
// it would be pointless.
InlineImageQueue* InlineImageQueue::Existing(engine::World& world) {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(world);
    return ui != nullptr ? ui->gameObject().GetComponent<InlineImageQueue>() : nullptr;
}

void InlineImageQueue::Awake() {
    if (auto* ui = gameObject().GetComponent<engine::ui::UiSystem>()) ui->onPreRender.Subscribe(*this, [this] { Drain(); });
}

// Keeps one entry per emoji: when a label is filled twice before the drain, the later size wins.
void InlineImageQueue::Put(Emoji& emoji, float size) {
    for (auto& [who, queuedSize] : queued_) {
        if (who.get() == &emoji) {
            queuedSize = size;
            return;
        }
    }
    queued_.emplace_back(engine::Handle<Emoji>(&emoji), size);
}

void InlineImageQueue::Remove(const Emoji& emoji) {
    // Entries whose emoji no longer exists are swept out along the way.
    std::erase_if(queued_, [&](const auto& entry) { return !entry.first || entry.first.get() == &emoji; });
}

void InlineImageQueue::Drain() {
    if (queued_.empty()) return;
    // The list is moved out first, so an emoji put in during a rebuild waits for the next drain
    // and does not disturb this loop.
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& [who, size] : queued)
        if (Emoji* emoji = who.get()) emoji->Rebuild(size);
    // The icons placed now are laid out and drawn this frame.
    if (auto* ui = gameObject().GetComponent<engine::ui::UiSystem>()) ui->UpdateAfterPreRender();
}

// Reads "group,first,last,seconds" with the tail optional. "smile,0,5,0.1" runs frames 0 to 5 at
// 0.1 seconds each, "smile,3" stays on frame 3, and plain "smile" on frame 0. Unreadable numbers
// fall back to 0. The animation restarts from the first frame on each parse.
void Emoji::OnParameterRebuild() {
    const std::string& p = parameter();
    std::vector<std::string_view> parts;
    std::string_view rest = p;
    while (true) {
        size_t comma = rest.find(',');
        parts.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    if (parts.size() == 1) {
        groupName_ = p;
        beginFrame_ = endFrame_ = 0;
        duration_ = 0;
    } else {
        groupName_ = std::string(parts[0]);
        beginFrame_ = ParseInt(parts[1], 0);
        endFrame_ = parts.size() >= 3 ? ParseInt(parts[2], 0) : beginFrame_;
        duration_ = parts.size() >= 4 ? ParseFloat(parts[3], 0) : 0;
    }
    currentFrame_ = beginFrame_;
    elapsed_ = 0;
}

void Emoji::OnEnable() {
    // The icon is made once and kept through later disabling. When enabled again it stays hidden
    // until the next mesh fill queues this emoji.
    if (!icon_) CreateEmoticon();
}

void Emoji::CreateEmoticon() {
    engine::GameObject& go = world().CreateObject("emoticon", &gameObject().transform());
    // Inactive until Rebuild, so it is not seen before it has a place, a size and a sprite.
    go.SetActive(false);
    go.SetLayer(gameObject().layer());
    go.transform().SetLocalScale({1, 1, 1});
    go.transform().SetLocalEulerAngles({0, 0, 0});
    go.transform().SetLocalPosition({0, 0, 0});
    auto& rect = go.AddComponent<engine::ui::RectTransform>();
    // With the pivot in the bottom-left corner, the anchored position is that corner, matching the
    // placeholder vertex used in ProcessCharactersAtLine.
    rect.SetPivot({0, 0});
    auto& icon = go.AddComponent<Emoticon>();
    icon.raycastTarget = false;
    icon_ = engine::Handle<Emoticon>(&icon);
}

void Emoji::OnDisable() {
    // Taken out of the queue as well as hidden, or a pending drain would switch the icon on again.
    if (auto* queue = InlineImageQueue::Existing(world())) queue->Remove(*this);
    if (Emoticon* icon = icon_.get()) icon->gameObject().SetActive(false);
}

void Emoji::OnDestroy() {
    if (auto* queue = InlineImageQueue::Existing(world())) queue->Remove(*this);
    if (Emoticon* icon = icon_.get()) world().Destroy(icon->gameObject());
}

void Emoji::ProcessCharactersAtLine(engine::ui::TextMesh& mesh, int, int startCharIdx, int,
                                    const std::vector<engine::ui::TextLine>&,
                                    const std::vector<engine::ui::TextCharacter>&) {
    // Must come before the indexing below. Each character owns four vertices, so character 5
    // starts at vertex 20.
    if (!HasCharacter(mesh, startCharIdx)) return;
    engine::ui::UiVertex* v = &mesh.vertices[4 * static_cast<size_t>(startCharIdx)];
    // The placeholder samples the atlas's empty corner texel: only the picture shows. A quad whose four
    // texture coordinates are one point draws as a solid block in some renderers, so it gets the whole texel.
    engine::ui::HideQuadOnEmptyTexel(v, mesh.font);
    // The quad runs clockwise from the top left, whereas SetColorAlphas takes both top corners and
    // then both bottom ones, so the order must not be mixed up.
    const engine::ui::UiVertex& topLeft = v[0];
    const engine::ui::UiVertex& topRight = v[1];
    const engine::ui::UiVertex& bottomRight = v[2];
    const engine::ui::UiVertex& bottomLeft = v[3];
    if (Emoticon* icon = icon_.get()) {
        auto& rect = icon->rectTransform();
        if (RichText* label = richText()) {
            // Mesh positions are used as offsets from the label's pivot, so both anchors are put
            // there.
            rect.SetAnchorMin(label->rectTransform().pivot());
            rect.SetAnchorMax(label->rectTransform().pivot());
        }
        rect.SetAnchoredPosition({bottomLeft.position.x, bottomLeft.position.y - 2});
        icon->SetColorAlphas(topLeft.color.a, topRight.color.a, bottomLeft.color.a, bottomRight.color.a);
    }
    // Sizing and activation are left to the drain, outside the mesh fill that is still under way
    // here.
    if (auto* queue = InlineImageQueue::For(world())) queue->Put(*this, bottomRight.position.x - bottomLeft.position.x);
}

// The placeholder's width serves as both width and height, so the picture is always square.
void Emoji::Rebuild(float size) {
    Emoticon* icon = icon_.get();
    if (icon == nullptr) return;
    ShowSpriteIndex(currentFrame_);
    icon->rectTransform().SetSizeDelta({size, size});
    if (!icon->gameObject().activeSelf()) icon->gameObject().SetActive(true);
}

void Emoji::ShowSpriteIndex(int index) {
    RichText* label = richText();
    Emoticon* icon = icon_.get();
    if (label == nullptr || icon == nullptr) return;
    const RichText::SpriteGroup* group = label->GetSpriteGroup(groupName_);
    // A missing group, or a frame outside it, keeps what is shown.
    if (group == nullptr || index < 0 || index >= static_cast<int>(group->sprites.size())) return;
    icon->SetSprite(group->sprites[static_cast<size_t>(index)].asset);
}

void Emoji::Update() {
    // A single frame, or a range that ends before it begins, does not animate.
    if (beginFrame_ >= endFrame_ || !icon_) return;
    elapsed_ += world().time().deltaTime;
    if (elapsed_ < duration_) return;
    // The remainder carries over: with 0.1 seconds a frame, an elapsed 0.13 leaves 0.03 for the
    // next one. At most one frame is stepped per update, so a long hitch is caught up over several
    // updates.
    elapsed_ -= duration_;
    ++currentFrame_;
    // Past the last frame the animation starts over: in a range of 0 to 5, frame 6 becomes 0.
    if (currentFrame_ < beginFrame_ || currentFrame_ > endFrame_) currentFrame_ = beginFrame_;
    ShowSpriteIndex(currentFrame_);
}

}  // namespace kestova
