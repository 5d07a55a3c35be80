/*
 * Compiles the WireFamily code for the record types in PlayerRecordTypes.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<PlayerRecordTypes>;

}  // namespace Zandrell::ProtoData
