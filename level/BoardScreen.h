// The level screen as its board's tutorial drives it: the rules, the board and the booster buttons.
#pragma once

#include "framework/BaseScene.h"

namespace kestova {

class BaseOverLogic;
class BoardSprite;

class BoardScreen : public BaseScene {
public:
    virtual BaseOverLogic* OverLogic() const = 0;
    virtual BoardSprite* Board() const = 0;
    virtual bool IsGameCompleted() const = 0;
    // Binds the booster buttons again; with `isSpeacil` a press also shows the booster's help.
    virtual void AppendBoosterListener(bool isSpeacil) = 0;
};

}  // namespace kestova
