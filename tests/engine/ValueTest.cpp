// Reference counting, the insertion-ordered dictionary and the conversions between value kinds.
#include "engine/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace engine;

namespace {

struct Probe : Object {
    explicit Probe(bool* destroyed) : destroyed(destroyed) {}
    ~Probe() override { *destroyed = true; }
    bool* destroyed;
};

} // namespace

TEST(Ref, LastHandleDestroysTheObject) {
    bool destroyed = false;
    {
        Ref<Probe> a = make<Probe>(&destroyed);
        Ref<Object> b = a;
        EXPECT_EQ(a->referenceCount(), 2);
        a = nullptr;
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    auto d = Dictionary::create();
    d->set("b", 1);
    d->set("a", 2);
    d->set("c", 3);
    d->set("b", 4);
    d->remove("a");
    std::vector<std::string> keys;
    for (const auto& [key, value] : *d)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(d->get("b").asInt(), 4);
    EXPECT_EQ(d->get("c").asInt(), 3);
    EXPECT_TRUE(d->get("a").isNull());
    d->set("a", 5);
    EXPECT_EQ(d->entries().back().first, "a");
}

TEST(Value, NumericKindsConvertAndOthersReadAsZero) {
    EXPECT_FLOAT_EQ(Value(true).asFloat(), 1.0f);
    EXPECT_EQ(Value(2.75f).asInt(), 2);
    EXPECT_TRUE(Value(3).asBool());
    EXPECT_EQ(Value("x").asFloat(), 0.0f);
    EXPECT_EQ(Value(7).asString(), "");
    EXPECT_EQ(Value().asObject(), nullptr);
}

// Floats reach values from outside (bridge messages, sheet files): one that no int can hold
// must not be converted as is, which is undefined behaviour (and caught by UBSan here).
TEST(Value, FloatsBeyondTheIntRangeOrNotANumberConvertSafely) {
    struct Case {
        float value;
        int asInt;
        bool asBool;
    };
    const Case cases[] = {
        {1e30f, INT_MAX, true},
        {-1e30f, INT_MIN, true},
        {std::numeric_limits<float>::infinity(), INT_MAX, true},
        {-std::numeric_limits<float>::infinity(), INT_MIN, true},
        {std::numeric_limits<float>::quiet_NaN(), 0, false},
        {2147483520.0f, 2147483520, true}, // the largest float below 2^31 still converts
        {-2147483648.0f, INT_MIN, true},
        {-7.9f, -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Value(c.value).asInt(), c.asInt);
        EXPECT_EQ(Value(c.value).asBool(), c.asBool);
    }
}
