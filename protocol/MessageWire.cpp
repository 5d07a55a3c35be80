/*
 * Compiles the WireFamily code for the record types in MessageRecordTypes.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<MessageRecordTypes>;

}  // namespace Zandrell::ProtoData
