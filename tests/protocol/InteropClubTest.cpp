// Every record type of clubs: membership, roles, ranks and search, fully set and left empty, against
// libprotobuf both ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, ClubTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::ClubRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
