// Linking this file registers every piece, overlay and cell kind that board templates may name.
#include "board/engine/host/PieceKinds.h"
#include "board/model/BoardEffects.h"
#include "board/model/BombPieces.h"
#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/HotDogMachine.h"
#include "board/model/LayeredExtras.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "board/model/SortingSprite.h"

namespace kestova {

void LinkBoardPieceKinds() {}

}  // namespace kestova
