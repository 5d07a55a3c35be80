/*
 * Instantiates WireFamily for the storage records, which builds their WireCodec bodies here.
 */
#include "protocol/WireFamily.h"

namespace Zandrell::ProtoData {

template struct WireFamily<StorageRecordTypes>;

}  // namespace Zandrell::ProtoData
