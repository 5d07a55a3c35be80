// This unit checks that every record header stands on its own; the codec is built in the family sources.
#include "protocol/ProtoDataUtility.h"

#include "protocol/AllRecords.h"
#include "protocol/RecordName.h"
