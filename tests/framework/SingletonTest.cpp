/*
 * Checks lazily created singletons in two forms: a plain class that lives only in memory, and a
 * record saved under its type name as Base64-wrapped JSON. Each case drives the same cycle of Get,
 * change, Dispose or reset, and Get again, then looks at whether the state was dropped or
 * reloaded. The record cases also read and write the fixture's store directly, to see what was
 * flushed and to plant damaged entries before the first Get.
 */
#include <gtest/gtest.h>

#include "tests/framework/MemoryStoreFixture.h"

#include "engine/core/Log.h"
#include "framework/SingletonClass.h"
#include "framework/SingletonDataDefinitions.h"
#include "framework/StringExtension.h"

namespace kestova {
namespace {

// Counts constructions in a static that outlives each instance, so a test can tell a rebuilt
// object from a reused one.
struct Counter {
    static inline int made = 0;
    int value = 0;
    Counter() { ++made; }
};

struct PendingRecord : SingletonData<PendingRecord> {
    static constexpr const char* kTypeName = "PendingRecord";
    std::vector<std::string> packages;
    int count = 0;
};
void to_json(nlohmann::json& j, const PendingRecord& r) {
    j = {{"packages", r.packages}, {"count", r.count}};
}
// A missing key gives its default, but a key of the wrong type, or a root that is not an object,
// makes value() throw. The damaged-data cases below depend on that difference.
void from_json(const nlohmann::json& j, PendingRecord& r) {
    r.packages = j.value("packages", std::vector<std::string>{});
    r.count = j.value("count", 0);
}

class SingletonTest : public MemoryStoreFixture {};

TEST_F(SingletonTest, ClassIsCreatedOnceAndResetBetweenCases) {
    // The static is shared by the whole process, so it must be zeroed before exact counts are
    // compared.
    Counter::made = 0;
    SingletonClass<Counter>::Get().value = 5;
    EXPECT_EQ(SingletonClass<Counter>::Get().value, 5);
    EXPECT_EQ(Counter::made, 1);
    SingletonClass<Counter>::Dispose();
    EXPECT_EQ(SingletonClass<Counter>::Get().value, 0);
    EXPECT_EQ(Counter::made, 2);
    SingletonRegistry::ResetAll();
    EXPECT_FALSE(SingletonClass<Counter>::Exists());
    // Creating the object again after a reset must also enter it in the registry again; otherwise
    // the second ResetAll would pass it by and Exists would stay true.
    SingletonClass<Counter>::Get();
    SingletonRegistry::ResetAll();
    EXPECT_FALSE(SingletonClass<Counter>::Exists()) << "re-registered after a reset";
}

TEST_F(SingletonTest, DataRoundTripsThroughBase64Entry) {
    auto& rec = PendingRecord::Get();
    EXPECT_TRUE(rec.packages.empty());
    rec.packages = {"gold_pack"};
    rec.count = 2;
    rec.FlushData();
    // The JSON library keeps object keys sorted, so "count" comes before "packages" although
    // to_json lists them the other way round.
    EXPECT_EQ(StringExtension::FromBase64(store_->GetString("PendingRecord")),
              "{\"count\":2,\"packages\":[\"gold_pack\"]}");
    // Dropping the instance forces the next Get to load from the store, so the values below can't
    // come from memory.
    PendingRecord::Dispose();
    EXPECT_EQ(PendingRecord::Get().packages, (std::vector<std::string>{"gold_pack"}));
    EXPECT_EQ(PendingRecord::Get().count, 2);
}

TEST_F(SingletonTest, UnreadableDataGivesDefaultsAndIsKeptAside) {
    struct Case {
        const char* raw;
        bool corrupt;
    };
    // An empty entry counts as no data and isn't reported. The others each fail at a later stage:
    // Base64, JSON syntax, root type, field type.
    const Case cases[] = {{"", false},
                          {"%%%not-base64", true},
                          {"bm90IGpzb24=" /* "not json" */, true},
                          {"WzEsMl0=" /* "[1,2]" */, true},
                          {"eyJjb3VudCI6InRocmVlIn0=" /* {"count":"three"} */, true}};
    for (const auto& c : cases) {
        Fresh();
        store_->SetString("PendingRecord", c.raw);
        // The capture must exist before Get, because loading the record is what logs the error.
        engine::ScopedLogCapture logs;
        auto& rec = PendingRecord::Get();
        EXPECT_EQ(logs.Contains(engine::LogType::Error, "PendingRecord.corrupt"), c.corrupt) << c.raw;
        EXPECT_EQ(rec.count, 0) << c.raw;
        EXPECT_TRUE(rec.packages.empty()) << c.raw;
        EXPECT_EQ(store_->HasKey("PendingRecord.corrupt"), c.corrupt) << c.raw;
        if (c.corrupt) {
            EXPECT_EQ(store_->GetString("PendingRecord.corrupt"), c.raw);
            // Flushing the fresh record does not touch the kept copy.
            rec.FlushData();
            EXPECT_EQ(store_->GetString("PendingRecord.corrupt"), c.raw);
        }
    }
}

}  // namespace
}  // namespace kestova
