/*
 * Checks the text that each number label writes, by running one table of numbers through the label
 * classes and then mixing numbers with free text on a single label. A label writes into the Text
 * component of its own game object, so the tests read that component back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/NumberUI.h"

namespace kestova {
namespace {

using kestova::testing::HeadlessWorld;

struct NumberRow {
    int64_t number;
    const char* add;
    const char* longForm;
    const char* shortForm;
    const char* x;
};

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The plus sign is put in front whatever the number's sign, hence "+-12,345". The short form
// starts at 10,000 and leaves negative numbers long. The unit is chosen before rounding: 999,999 /
// 1,000 is 999.999, which rounds to "1,000.0k" and not to "1.0M". The smallest value is listed
// because its positive counterpart doesn't fit in int64_t.
const NumberRow kRows[] = {
    {0, "+0", "0", "0", "x0"},
    {-12345, "+-12,345", "-12,345", "-12,345", "x-12,345"},
    {1500, "+1,500", "1,500", "1,500", "x1,500"},
    {9999, "+9,999", "9,999", "9,999", "x9,999"},
    {10000, "+10,000", "10,000", "10.0k", "x10,000"},
    {12345, "+12,345", "12,345", "12.3k", "x12,345"},
    {999999, "+999,999", "999,999", "1,000.0k", "x999,999"},
    {2500000, "+2,500,000", "2,500,000", "2.5M", "x2,500,000"},
    // The short form divides in single precision, as the counters always have.
    {kMax, "+9,223,372,036,854,775,807", "9,223,372,036,854,775,807", "9,223,371,776.0B",
     "x9,223,372,036,854,775,807"},
    {kMin, "+-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808",
     "x-9,223,372,036,854,775,808"},
};

// Makes a new object per call, so no text is left from an earlier class or row. It adds no Text
// itself: the label must bring one.
template <class T>
std::string Written(HeadlessWorld& scene, int64_t number) {
    engine::GameObject& go = scene.Create("count");
    auto& label = go.AddComponent<T>();
    label.UpdateNumber(number);
    return go.GetComponent<engine::ui::Text>()->text();
}

TEST(NumberUITest, EveryClassWritesItsFormForTheTableOfNumbers) {
    HeadlessWorld scene;
    for (const NumberRow& row : kRows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(Written<AddNumberUI>(scene, row.number), row.add);
        EXPECT_EQ(Written<LongNumberUI>(scene, row.number), row.longForm);
        EXPECT_EQ(Written<ShortNumberUI>(scene, row.number), row.shortForm);
        EXPECT_EQ(Written<XLongNumberUI>(scene, row.number), row.x);
        EXPECT_EQ(Written<XNumberUI>(scene, row.number), row.x);
    }
}

TEST(NumberUITest, FreeTextAndNumbersReplaceEachOtherAndTheTemplateTextStaysUntilTheFirstCall) {
    HeadlessWorld scene;
    engine::GameObject& go = scene.Create("count");
    auto& text = go.AddComponent<engine::ui::Text>();
    text.SetText("template");
    // Held as the base type, so the calls below also prove that UpdateNumber reaches the derived
    // class.
    NumberUI& label = go.AddComponent<XNumberUI>();
    EXPECT_EQ(&text, go.GetComponent<engine::ui::Text>());
    EXPECT_EQ(text.text(), "template");

    label.UpdateNumber(3);
    EXPECT_EQ(text.text(), "x3");
    label.UpdateLabel("12:00");
    EXPECT_EQ(text.text(), "12:00");
    label.UpdateNumber(4);
    EXPECT_EQ(text.text(), "x4");

    // The base class writes nothing.
    engine::GameObject& plain = scene.Create("plain");
    // The text is set before the label is added, so "kept" would be lost if either adding the base
    // class or calling it wrote something.
    plain.AddComponent<engine::ui::Text>().SetText("kept");
    NumberUI& base = plain.AddComponent<NumberUI>();
    base.UpdateNumber(5);
    EXPECT_EQ(plain.GetComponent<engine::ui::Text>()->text(), "kept");
}

}  // namespace
}  // namespace kestova
