// The open screens that the grant displays and fly targets look for, by kind.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "framework/BaseScene.h"
#include "framework/SingletonClass.h"

namespace kestova {

enum class ScreenKind { LevelScreen, LevelStartPopup, TitleScreen, RoomScreen, TownMap };

class OpenScreens : public SingletonClass<OpenScreens> {
public:
    // A screen joins for as long as it lives; it leaves by being destroyed.
    void Join(ScreenKind kind, BaseScene& scene);
    // The first live screen of that kind, or null.
    BaseScene* Find(ScreenKind kind);

private:
    std::map<ScreenKind, std::vector<engine::Handle<BaseScene>>> screens_;
};

}  // namespace kestova
