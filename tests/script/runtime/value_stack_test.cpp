#include "script/runtime/value_stack.h"

#include <gtest/gtest.h>

#include <array>

#include "script/runtime/host_exception.h"
#include "script/runtime/interface_ref.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/value_lifecycle.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using test::ValueFixture;

TEST(ValueStack, SlotsNeverMoveWhileTheStackGrowsAndShrinks) {
    ValueFixture types;
    const TypeRec& integer = types.type(tcS32);
    const TypeRec& big = types.staticArray(integer, 40000);  // larger than one chunk
    ValueStack stack;
    Slot& first = stack.push(integer);
    *static_cast<std::int32_t*>(first.data()) = 1234;
    std::vector<Slot*> pushed;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i)
            pushed.push_back(&stack.push(i % 500 == 0 ? big : integer));
        for (int i = 0; i < 5000; ++i)
            stack.pop();
        pushed.clear();
    }
    EXPECT_EQ(stack.count(), 1u);
    EXPECT_EQ(&first, stack.at(0));
    EXPECT_EQ(*static_cast<std::int32_t*>(first.data()), 1234);
}

// The interpreter finds the locals of a call at fixed offsets from its return address, so a slot
// pushed at some height must land where the one before it at that height did, whatever went
// into later chunks and came off again in between.
TEST(ValueStack, ASlotPushedAfterOthersCameOffLandsRightAfterTheTopSlot) {
    ValueFixture types;
    const TypeRec& integer = types.type(tcS32);
    const TypeRec& big = types.staticArray(integer, 40000);  // larger than one chunk
    const TypeRec& medium = types.staticArray(integer, 4000);
    ValueStack stack;
    stack.push(integer);
    for (const TypeRec* later : {&big, &medium}) {
        // Fill the chunk so that the next slots go to another one, then take them off again.
        while (stack.roomAfterTop() >= ValueStack::slotBytes(medium))
            stack.push(medium);
        ASSERT_GE(stack.roomAfterTop(), ValueStack::slotBytes(integer));
        const std::size_t height = stack.count();
        auto* after = reinterpret_cast<std::byte*>(stack.top()) + ValueStack::slotBytes(medium);
        stack.push(*later);
        stack.push(integer);
        stack.popTo(height);
        EXPECT_EQ(reinterpret_cast<std::byte*>(&stack.push(integer)), after);
        stack.popTo(1);
    }
}

TEST(ValueStack, TheByteLimitCountsExactlyWhatIsOnTheStackAfterAnyMixOfPushesAndPops) {
    ValueFixture types;
    const TypeRec& integer = types.type(tcS32);
    const TypeRec& pointer = types.type(tcPointer);
    const TypeRec& big = types.staticArray(integer, 40000);  // larger than one chunk
    const std::size_t integerSlot = Slot::kHeaderSize + 16;
    ValueStack stack;
    stack.setByteLimit(1024 * 1024);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i)
            stack.push(i % 700 == 0 ? big : i % 3 == 0 ? pointer : integer);
        stack.popTo(0);
    }
    // Everything went, so the whole limit is free again, to the byte.
    for (std::size_t i = 0; i < 1024 * 1024 / integerSlot; ++i)
        stack.push(integer);
    EXPECT_FALSE(stack.hasRoomFor(integer));
    EXPECT_THROW(stack.push(integer), std::bad_alloc);
    stack.pop();
    EXPECT_TRUE(stack.hasRoomFor(integer));
}

// The main program's frame is addressed from where a return address slot would be, in front of
// the first slot of the empty stack: its slots must go on from there, one after another, and
// land there again on the next run.
TEST(ValueStack, RoomFromTheBottomLiesInFrontOfTheFirstSlotsPushed) {
    ValueFixture types;
    const TypeRec& integer = types.type(tcS32);
    const std::size_t slot = ValueStack::slotBytes(integer);
    constexpr std::size_t kBefore = 48;
    ValueStack stack;
    // A frame of no slots still has an address.
    EXPECT_NE(stack.roomFromBottom(kBefore, 0), nullptr);
    std::byte* frame = stack.roomFromBottom(kBefore, 4 * slot);
    ASSERT_NE(frame, nullptr);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(reinterpret_cast<std::byte*>(&stack.push(integer)), frame + kBefore + i * slot);
    EXPECT_EQ(stack.roomFromBottom(kBefore, slot), nullptr);
    stack.popTo(0);
    EXPECT_EQ(stack.roomFromBottom(kBefore, slot), frame);
    stack.setByteLimit(2 * slot);
    EXPECT_EQ(stack.roomFromBottom(kBefore, 3 * slot), nullptr);
}

TEST(ValueStack, SeveralSlotsArePushedTogetherOrNotAtAllAndDroppedTogether) {
    ValueFixture types;
    const TypeRec& integer = types.type(tcS32);
    const TypeRec& boolean = types.type(tcU8);
    const std::size_t slot = ValueStack::slotBytes(integer);
    ValueStack stack;
    const std::array<const TypeRec*, 3> three{&integer, &boolean, &integer};
    // No memory yet: nothing is pushed.
    EXPECT_EQ(stack.tryPushSeveralOf<32>(three), nullptr);
    EXPECT_EQ(stack.count(), 0u);
    Slot& bottom = stack.push(integer);
    *static_cast<std::int32_t*>(bottom.data()) = 5;
    Slot* first = stack.tryPushSeveralOf<32>(three);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(stack.count(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        Slot* pushed = stack.at(1 + i);
        EXPECT_EQ(reinterpret_cast<std::byte*>(pushed),
                  reinterpret_cast<std::byte*>(first) + i * slot);
        EXPECT_EQ(&pushed->type(), three[i]);
        EXPECT_EQ(*static_cast<std::int32_t*>(pushed->data()), 0);
        *static_cast<std::int32_t*>(pushed->data()) = 9;
    }
    stack.dropTopSlotsInChunk(first, 3);
    EXPECT_EQ(stack.count(), 1u);
    EXPECT_EQ(*static_cast<std::int32_t*>(bottom.data()), 5);
    Slot& again = stack.push(integer);
    EXPECT_EQ(&again, first);
    EXPECT_EQ(*static_cast<std::int32_t*>(again.data()), 0);
    // Two of the three would pass the byte limit: none goes.
    stack.setByteLimit(4 * slot);
    EXPECT_EQ(stack.tryPushSeveralOf<32>(three), nullptr);
    EXPECT_EQ(stack.count(), 2u);
    EXPECT_TRUE(stack.hasRoomFor(integer));
}

TEST(ValueStack, NewSlotsAreZeroAndIndexesCountFromEitherEnd) {
    ValueFixture types;
    ValueStack stack;
    for (const TypeCode code : {tcS32, tcString, tcExtended}) {
        Slot& slot = stack.push(types.type(code));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot.data()) % alignof(long double), 0u);
    }
    stack.writeInteger(0, 7);
    stack.writeString(1, ScriptString("text"));
    stack.writeReal(-1, 2.5L);
    EXPECT_EQ(stack.readInteger(-3), 7);
    EXPECT_EQ(stack.readString(-2).view(), "text");
    EXPECT_EQ(stack.readReal(2), 2.5L);
    EXPECT_EQ(stack.slot(-4), nullptr);
    EXPECT_EQ(stack.slot(3), nullptr);
    EXPECT_THROW(stack.readInteger(5), HostException);
    EXPECT_THROW(stack.writeString(0, ScriptString("no")), HostException);
    stack.pop();
    Slot& reused = stack.push(types.type(tcExtended));
    EXPECT_EQ(*static_cast<long double*>(reused.data()), 0.0L);
}

TEST(ValueStack, PoppingReleasesWhatValuesHold) {
    ValueFixture types;
    const TypeRec& text = types.type(tcString);
    const TypeRec& record = types.record({&types.type(tcU8), &text});
    ScriptString shared("shared characters");
    {
        ValueStack stack;
        for (int i = 0; i < 3; ++i) {
            Slot& slot = stack.push(record);
            copyValues(static_cast<std::byte*>(slot.data()) + record.fieldOffsets[1], &shared, 1,
                       text);
        }
        EXPECT_EQ(shared.shareCount(), 4u);
        stack.pop();
        EXPECT_EQ(shared.shareCount(), 3u);
    }
    EXPECT_EQ(shared.shareCount(), 1u);
}

TEST(ValueStack, OwnedPointerTargetsAreCopiedAndReleased) {
    ValueFixture types;
    const TypeRec& text = types.type(tcString);
    const TypeRec& pointer = types.type(tcPointer);
    Slot* target = newTypedValue(text);
    *static_cast<ScriptString*>(target->data()) = ScriptString("owned");
    ValueStack stack;
    Slot& owner = stack.push(pointer);
    *static_cast<PointerValue*>(owner.data()) = {target->data(), &text, true};
    Slot& copy = stack.push(pointer);
    copyValues(copy.data(), owner.data(), 1, pointer);
    const auto& copied = *static_cast<PointerValue*>(copy.data());
    EXPECT_TRUE(copied.owned);
    EXPECT_NE(copied.data, target->data());
    EXPECT_EQ(static_cast<ScriptString*>(copied.data)->view(), "owned");
    stack.clear();  // the sanitizers report a leak if either target stays
}

}  // namespace
}  // namespace tarn::script::runtime

namespace tarn::script::runtime {
namespace {

// Counts its references; deletes nothing, so a test can read the count at any time.
class CountedObject : public Unknown {
public:
    void addRef() override { ++references; }
    void release() override { --references; }
    Unknown* queryInterface(const Guid&) override { return nullptr; }
    int references = 0;
};

TEST(InterfaceRef, CopiesCountTheirReferencesAlsoWhenAssignedToThemselves) {
    CountedObject object;
    {
        InterfaceRef first(&object);
        InterfaceRef second = first;
        EXPECT_EQ(object.references, 2);
        InterfaceRef& alias = second;
        second = alias;
        EXPECT_EQ(object.references, 2);
        EXPECT_EQ(second.get(), &object);
    }
    EXPECT_EQ(object.references, 0);
}

}  // namespace
}  // namespace tarn::script::runtime
