// The club entry, search, create and badge picker popups.
#pragma once

#include "framework/BaseScene.h"

namespace kestova {

class ClubTipScene : public BaseScene {};
class ClubSearchScene : public BaseScene {};
class ClubCreateScene : public BaseScene {};
class SelectSpriteScene : public BaseScene {};

}  // namespace kestova
