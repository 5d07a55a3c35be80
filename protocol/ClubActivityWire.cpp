/*
 * Emits the WireFamily member code for ClubActivityRecordTypes into this translation unit.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<ClubActivityRecordTypes>;

}  // namespace Zandrell::ProtoData
