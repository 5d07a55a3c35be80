#include "board/model/SkeletonChain.h"

#include "engine/core/GameObject.h"
#include "engine/render/SkeletonAnimation.h"

namespace kestova {

void SkeletonChain::Play(engine::SkeletonAnimation& player, std::vector<std::string> names) {
    auto* chain = player.gameObject().GetComponent<SkeletonChain>();
    if (!chain) chain = &player.gameObject().AddComponent<SkeletonChain>();
    chain->player_ = &player;
    chain->pending_.assign(names.begin(), names.end());
    if (!chain->subscribed_) {
        // The player and the chain share one object, so the chain dies no earlier than the player.
        player.onComplete.Subscribe(*chain, [chain](const std::string&) { chain->Next(); });
        chain->subscribed_ = true;
    }
    chain->Next();
}

void SkeletonChain::Next() {
    if (pending_.empty() || !player_) return;
    std::string name = pending_.front();
    pending_.pop_front();
    player_->SetAnimation(0, name, pending_.empty());
}

}  // namespace kestova
