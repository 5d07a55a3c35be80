// Every record type of the list wrappers, fully set and left empty, against libprotobuf both ways.
#include "tests/protocol/InteropSupport.h"

namespace Kestova::Testing::Interop {
namespace {

TEST_F(InteropTest, ListTypesMatchLibprotobufBothWays) {
    CheckFamily(ProtoData::ListRecordTypes{});
}

}  // namespace
}  // namespace Kestova::Testing::Interop
