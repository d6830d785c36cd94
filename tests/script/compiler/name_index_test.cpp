#include "script/compiler/name_index.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn::script::compiler {
namespace {

std::string numberedName(std::size_t number) {
    std::string name = "N";
    name += std::to_string(number);
    return name;
}

// A name declared again hides the older entry until the newer one is dropped; dropping goes back
// through several layers and forgets a name that had no older entry.
TEST(NameIndexTest, NewestEntryWinsAndDroppingRestoresTheOlderOne) {
    NameIndex index;
    index.enter("X", 0);
    index.enter("Y", 1);
    index.enter("X", 2);
    index.enter("Z", 3);
    index.enter("X", 4);
    EXPECT_EQ(index.find("X"), 4u);
    EXPECT_EQ(index.find("Y"), 1u);
    EXPECT_EQ(index.find("x"), NameIndex::npos);

    index.dropFrom(4);
    EXPECT_EQ(index.find("X"), 2u);
    EXPECT_EQ(index.find("Z"), 3u);
    index.dropFrom(2);
    EXPECT_EQ(index.find("X"), 0u);
    EXPECT_EQ(index.find("Z"), NameIndex::npos);
    EXPECT_EQ(index.find("Y"), 1u);

    index.enter("Z", 2);
    EXPECT_EQ(index.find("Z"), 2u);
    index.dropFrom(0);
    for (const char* name : {"X", "Y", "Z"})
        EXPECT_EQ(index.find(name), NameIndex::npos) << name;
}

// Many names make the table grow while older entries are still to be restored.
TEST(NameIndexTest, DroppingAfterTheTableGrewRestoresEveryEntry) {
    NameIndex index;
    constexpr std::size_t kNames = 5000;
    for (std::size_t i = 0; i < kNames; ++i)
        index.enter(numberedName(i), i);
    for (std::size_t i = 0; i < kNames; ++i)
        index.enter(numberedName(i), kNames + i);
    index.dropFrom(kNames + kNames / 2);
    for (std::size_t i = 0; i < kNames; ++i)
        ASSERT_EQ(index.find(numberedName(i)), i < kNames / 2 ? kNames + i : i) << i;
}

}  // namespace
}  // namespace tarn::script::compiler
