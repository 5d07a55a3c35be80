/*
 * Compiles the WireFamily code for the record types in ListRecordTypes.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<ListRecordTypes>;

}  // namespace Zandrell::ProtoData
