// The codec is header-only templates; this unit checks that every record header stands on its own.
#include "protocol/ProtoDataUtility.h"

#include "protocol/AllRecords.h"
#include "protocol/RecordName.h"
