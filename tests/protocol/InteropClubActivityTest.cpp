// Every record type of club chat, help, quests, leaderboards and gifts, fully set and left empty, against
// libprotobuf both ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, ClubActivityTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::ClubActivityRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
