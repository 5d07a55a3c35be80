// Every record type of storage, analytics and jackpot, fully set and left empty, against libprotobuf both
// ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, StorageTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::StorageRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
