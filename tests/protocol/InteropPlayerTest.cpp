// Every record type of the base reply, the string list and the player base, fully set and left empty, against
// libprotobuf both ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, PlayerTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::PlayerRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
