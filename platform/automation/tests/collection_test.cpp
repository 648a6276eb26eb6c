/*
 * Checks an ordered, one-based collection, first through late-bound calls by member name and then
 * directly; obj and c share one instance, so a change made through either shows in both.
 */
#include <gtest/gtest.h>

#include "automation/collection.h"

using namespace automation;

TEST(CollectionTest, OneBasedWithUniqueKeys) {
    auto c = std::make_shared<Collection>();
    ObjectRef obj = c;
    call(obj, "Add", "primeiro");
    call(obj, "Add", "segundo", "K2");
    call(obj, "Add", "zero", Variant::missing(), 1);  // before the first
    EXPECT_EQ(CLng(get(obj, "Count")), 3);
    EXPECT_EQ(CStr(get(obj, "Item", 1)), "zero");
    EXPECT_EQ(CStr(get(obj, "", "k2")), "segundo");
    EXPECT_THROW(call(obj, "Add", "outro", "K2"), ComError);
    try {
        get(obj, "Item", 4);
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), errSubscript);
    }
    // Inserting before position 1 made the order zero, primeiro, segundo, so this takes out zero
    // and the others move down.
    call(obj, "Remove", 1);
    EXPECT_EQ(c->values(), (std::vector<Variant>{Variant("primeiro"), Variant("segundo")}));
    c->remove(Variant("K2"));
    EXPECT_EQ(c->count(), 1);
}
