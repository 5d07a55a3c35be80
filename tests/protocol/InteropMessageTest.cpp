// Every record type of messages and leaderboards, fully set and left empty, against libprotobuf both ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, MessageTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::MessageRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
