#include "meta/MyStoryHelper.h"

namespace kestova {

void MyStoryHelper::UnlockBuild(const std::string& placement) {
    if (auto& f = Get().unlockBuild) f(placement);
}

void MyStoryHelper::SelectBuild(const std::string& placement) {
    if (auto& f = Get().selectBuild) f(placement);
}

void MyStoryHelper::ItemBuild(const std::string& placement, std::function<void()> done) {
    if (auto& f = Get().itemBuild) return f(placement, std::move(done));
    if (done) done();
}

void MyStoryHelper::RoomBuild() {
    if (auto& f = Get().roomBuild) f();
}

void MyStoryHelper::JoinLobby() {
    if (auto& f = Get().joinLobby) f();
}

bool MyStoryHelper::JoinRoom() {
    auto& f = Get().joinRoom;
    return f && f();
}

}  // namespace kestova
