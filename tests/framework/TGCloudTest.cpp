// The value store: one entry per key in first-write order, unboxing without kind checks.
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Marker : engine::Object {
    ~Marker() override { *destroyed = true; }
    bool* destroyed = nullptr;
};

int countKey(const engine::Dictionary& d, std::string_view key) {
    int count = 0;
    for (const auto& [name, value] : d)
        count += name == key;
    return count;
}

} // namespace

TEST(TGCloud, IsOneInstanceForTheProcess) {
    EXPECT_EQ(TGCloud::instance(), TGCloud::instance());
}

TEST(TGCloud, ModifyNumberStoresAndReturnsTheSum) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber("number_test_modify", 3);
    EXPECT_FLOAT_EQ(cloud->modifyNumber("number_test_modify", -5), -2);
    EXPECT_FLOAT_EQ(cloud->getNumber("number_test_modify"), -2);
    // Numbers are 32-bit floats with no rounding: a large counter loses its last unit.
    cloud->setNumber("number_test_big", 16777216);
    EXPECT_FLOAT_EQ(cloud->modifyNumber("number_test_big", 1), 16777216);
}

TEST(TGCloud, RewritingAKeyKeepsOneEntryInItsPlace) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean("bool_test_first", true);
    cloud->setBoolean("bool_test_second", true);
    cloud->setBoolean("bool_test_first", false);
    const engine::Dictionary& all = *cloud->getFullDict();
    EXPECT_EQ(countKey(all, "bool_test_first"), 1);
    EXPECT_FALSE(cloud->getBoolean("bool_test_first"));
    auto position = [&](std::string_view key) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all.entries()[i].first == key)
                return i;
        return all.size();
    };
    EXPECT_LT(position("bool_test_first"), position("bool_test_second"));
}

TEST(TGCloud, RemovedKeysLeaveTheDictionaryAndReadAsEmpty) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setString("string_test_removed", "hello");
    cloud->removeObject("string_test_removed");
    EXPECT_EQ(countKey(*cloud->getFullDict(), "string_test_removed"), 0);
    EXPECT_EQ(cloud->getString("string_test_removed"), "");
    EXPECT_FALSE(cloud->getBoolean("bool_test_never_written"));
    EXPECT_FLOAT_EQ(cloud->getNumber("number_test_never_written"), 0);
    EXPECT_EQ(cloud->getObject("object_test_never_written"), nullptr);
    cloud->removeObject("number_test_never_written"); // removing nothing is harmless
}

TEST(TGCloud, GettersUnboxWhateverSetterWrote) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean("bool_test_as_number", true);
    EXPECT_FLOAT_EQ(cloud->getNumber("bool_test_as_number"), 1);
    cloud->setNumber("number_test_as_bool", 0.5f);
    EXPECT_TRUE(cloud->getBoolean("number_test_as_bool"));
    EXPECT_EQ(cloud->getString("number_test_as_bool"), "");
    EXPECT_EQ(cloud->getFullDict()->get("number_test_as_bool").kind(), engine::Value::Kind::Float);
    EXPECT_EQ(cloud->getFullDict()->get("bool_test_as_number").kind(), engine::Value::Kind::Bool);
}

TEST(TGCloud, ObjectsAreRetainedUntilReplaced) {
    TGCloud* cloud = TGCloud::instance();
    bool destroyed = false;
    {
        auto marker = engine::make<Marker>();
        marker->destroyed = &destroyed;
        cloud->setObject("object_test_marker", marker);
    }
    ASSERT_FALSE(destroyed);
    EXPECT_NE(dynamic_cast<Marker*>(cloud->getObject("object_test_marker")), nullptr);
    cloud->setString("object_test_marker", "replaced");
    EXPECT_TRUE(destroyed);
}

// Reads remember where a key was found by the address of its text; what they return must follow
// every change that moves or replaces entries: a key removed before it, the store cleared, the
// store's dictionary written directly (as a load does), and other text at the same address.
TEST(TGCloud, RepeatedReadsFollowRemovalsClearsAndReusedKeyText) {
    TGCloud* cloud = TGCloud::instance();
    static constexpr const char* kLater = "number_test_read_later";
    cloud->setNumber("number_test_read_earlier", 1);
    cloud->setNumber(kLater, 2);
    EXPECT_FLOAT_EQ(cloud->getNumber(kLater), 2);
    cloud->removeObject("number_test_read_earlier"); // every later entry moves up one place
    EXPECT_FLOAT_EQ(cloud->getNumber(kLater), 2);
    cloud->setNumber(kLater, 3);
    EXPECT_FLOAT_EQ(cloud->getNumber(kLater), 3);
    cloud->getFullDict()->set(kLater, engine::Value(4.0f));
    EXPECT_FLOAT_EQ(cloud->getNumber(kLater), 4);
    cloud->removeObject(kLater);
    EXPECT_FLOAT_EQ(cloud->getNumber(kLater), 0);

    // One buffer holding one key, then another of the same length.
    cloud->setNumber("number_test_read_aa", 10);
    cloud->setNumber("number_test_read_bb", 20);
    std::string text = "number_test_read_aa";
    EXPECT_FLOAT_EQ(cloud->getNumber(text), 10);
    text.replace(text.size() - 2, 2, "bb");
    EXPECT_FLOAT_EQ(cloud->getNumber(text), 20);

    const float before = cloud->getNumber("number_test_read_bb");
    TGCloud::resetForTesting();
    EXPECT_FLOAT_EQ(before, 20);
    EXPECT_FLOAT_EQ(cloud->getNumber("number_test_read_bb"), 0);
    cloud->setBoolean("bool_test_read_first", true); // now at the place the old key had
    EXPECT_FLOAT_EQ(cloud->getNumber("number_test_read_bb"), 0);
    EXPECT_TRUE(cloud->getBoolean("bool_test_read_first"));
}

// An entry keeps the position of its key: it must follow the key when an earlier key goes (the
// position then holds the next key), when the key itself goes or comes back, and when the store
// is emptied and another key takes the position; writes by key or through the dictionary itself
// are seen at once, and a write through the entry is the same as one by key.
TEST(TGCloud, EntriesFollowTheirKeyThroughEveryChangeOfTheStore) {
    TGCloud* cloud = TGCloud::instance();
    static constexpr const char* kKey = "number_test_entry";
    static TGCloudEntry entry(kKey);
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 0); // absent
    EXPECT_FALSE(cloud->getBoolean(entry));

    cloud->setNumber("number_test_entry_before", 1);
    cloud->setNumber(kKey, 2);
    cloud->setNumber("number_test_entry_after", 3);
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 2);
    EXPECT_TRUE(cloud->getBoolean(entry));

    cloud->removeObject("number_test_entry_before"); // the entry's old place now holds its key's successor
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 2);
    cloud->setNumber(entry, 5);
    EXPECT_FLOAT_EQ(cloud->getNumber(kKey), 5);
    EXPECT_FLOAT_EQ(cloud->getNumber("number_test_entry_after"), 3);
    cloud->getFullDict()->set(kKey, engine::Value(6.0f));
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 6);
    cloud->setBoolean(kKey, false);
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 0);

    cloud->removeObject(kKey);
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 0);
    const size_t size = cloud->getFullDict()->size();
    cloud->setNumber(entry, 7); // comes back, last in the order
    EXPECT_EQ(cloud->getFullDict()->size(), size + 1);
    EXPECT_EQ(cloud->getFullDict()->entries().back().first, kKey);
    EXPECT_FLOAT_EQ(cloud->getNumber(kKey), 7);

    TGCloud::resetForTesting();
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 0);
    cloud->setNumber("number_test_entry_first", 9); // at the place the entry's key had
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 0);
    cloud->setNumber(kKey, 4);
    EXPECT_FLOAT_EQ(cloud->getNumber(entry), 4);

    // The shared entries read the game's own keys.
    cloud->setBoolean(CloudKey::BOOL_PAUSED, true);
    EXPECT_TRUE(cloud->getBoolean(CloudEntry::BOOL_PAUSED));
    cloud->setBoolean(CloudKey::BOOL_PAUSED, false);
    EXPECT_FALSE(cloud->getBoolean(CloudEntry::BOOL_PAUSED));
    TGCloud::resetForTesting();
}
