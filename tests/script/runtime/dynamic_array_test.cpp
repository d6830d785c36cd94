/*
 * Exercises the reference-counted dynamic array helpers on int32 and string element types from the
 * value fixture. Covers growing and shrinking, sharing and unsharing, rejected lengths, and blocks
 * marked as constant by a reference count of -1.
 */
#include "script/runtime/dynamic_array.h"

#include <gtest/gtest.h>

#include "script/runtime/host_exception.h"
#include "script/runtime/script_error.h"
#include "script/runtime/value_lifecycle.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using test::ValueFixture;

class DynamicArrayTest : public ::testing::Test {
protected:
    ValueFixture types;
    const TypeRec& integers = types.array(types.type(tcS32));
    const TypeRec& strings = types.array(types.type(tcString));

    // Views the element storage as int32, which matches the `integers` array type.
    static std::int32_t* elements(ArrayValue array) {
        return reinterpret_cast<std::int32_t*>(array->elements());
    }
};

TEST_F(DynamicArrayTest, GrowingZeroFillsAndShrinkingReleases) {
    ArrayValue array = nullptr;
    setArrayLength(array, integers, 3);
    elements(array)[2] = 9;
    // Growing from 3 to 6 keeps element 2 and zero-fills elements 3 to 5.
    setArrayLength(array, integers, 6);
    EXPECT_EQ(arrayLength(array), 6u);
    EXPECT_EQ(elements(array)[2], 9);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(elements(array)[i], 0);

    ArrayValue texts = nullptr;
    setArrayLength(texts, strings, 2);
    ScriptString shared("in the array");
    // Copies into the second slot, one ScriptString past the start, which takes a second share of
    // the string.
    copyValues(texts->elements() + sizeof(ScriptString), &shared, 1, *strings.elementType);
    EXPECT_EQ(shared.shareCount(), 2u);
    // Shrinking to 1 drops slot 1 and releases its share, bringing the count back to 1.
    setArrayLength(texts, strings, 1);
    EXPECT_EQ(shared.shareCount(), 1u);
    setArrayLength(texts, strings, 0);
    // Length 0 leaves the array value null.
    EXPECT_EQ(texts, nullptr);
    releaseArray(array, integers);
}

TEST_F(DynamicArrayTest, SettingTheLengthOfASharedArrayUnsharesIt) {
    ArrayValue first = nullptr;
    setArrayLength(first, integers, 2);
    elements(first)[0] = 5;
    ArrayValue second = nullptr;
    shareArray(second, first, integers);
    EXPECT_EQ(first, second);
    // Even at an unchanged length, a shared block is copied, so the two values then differ and
    // writes through one no longer reach the other.
    setArrayLength(second, integers, 2);  // the same length still unshares
    EXPECT_NE(first, second);
    EXPECT_EQ(elements(second)[0], 5);
    elements(second)[0] = 6;
    EXPECT_EQ(elements(first)[0], 5);
    EXPECT_EQ(first->references, 1);
    ArrayValue third = nullptr;
    shareArray(third, first, integers);
    // Setting the length to 0 on a shared array releases only this holder's reference, so `first`
    // keeps its count of 1.
    setArrayLength(third, integers, 0);  // drops only this reference
    EXPECT_EQ(first->references, 1);
    releaseArray(first, integers);
    releaseArray(second, integers);
}

TEST_F(DynamicArrayTest, BadLengthsAreScriptErrorsNotAllocations) {
    ArrayValue array = nullptr;
    setArrayLength(array, integers, 1);
    const struct {
        std::int64_t length;
        ErrorCode error;
    } cases[] = {
        {-1, ErOutOfRange}, {kMaxArrayLength + 1, erOutOfMemory}, {1LL << 40, erOutOfMemory}};
    for (const auto& c : cases) {
        try {
            setArrayLength(array, integers, c.length);
            ADD_FAILURE() << c.length;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.code(), c.error) << c.length;
        }
        // After each failure the array still has its earlier length of 1.
        EXPECT_EQ(arrayLength(array), 1u);
    }
    // Giving a non-array type raises a HostException instead of a length.
    EXPECT_THROW(dynArrayLength(&array, types.type(tcS32)), HostException);
    EXPECT_EQ(dynArrayLength(&array, integers), 1u);
    releaseArray(array, integers);
}

TEST_F(DynamicArrayTest, ConstantBlocksAreNeverReleasedOrChanged) {
    // The extra 8 bytes hold the two int32 elements the header claims.
    alignas(ArrayBlock) std::byte memory[sizeof(ArrayBlock) + 8] = {};
    auto* constant = reinterpret_cast<ArrayBlock*>(memory);
    constant->references = -1;
    constant->length = 2;
    ArrayValue copy = nullptr;
    shareArray(copy, constant, integers);
    EXPECT_EQ(constant->references, -1);
    // Resizing a copy of a constant block gives it a fresh block, and the constant keeps length 2.
    setArrayLength(copy, integers, 3);
    EXPECT_NE(copy, constant);
    EXPECT_EQ(constant->length, 2u);
    releaseArray(copy, integers);
    ArrayValue again = constant;
    releaseArray(again, integers);  // a constant block is not freed
    EXPECT_EQ(constant->references, -1);
}

}  // namespace
}  // namespace tarn::script::runtime
