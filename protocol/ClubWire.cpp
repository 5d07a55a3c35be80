/*
 * Compiles the WireFamily code for the record types in ClubRecordTypes.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<ClubRecordTypes>;

}  // namespace Zandrell::ProtoData
