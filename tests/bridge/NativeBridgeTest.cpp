// The native bridge over a recording host: what goes out, what comes back, and groups.
#include "bridge/NativeBridge.h"

#include "CapturedLog.h"
#include "bridge/WrapperClass.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using engine::RecordingHost;
using engine::Services;

namespace {

// Each test gets a fresh RecordingHost behind the services and its own NativeBridge. Outgoing
// messages are read back from the host, incoming ones are passed to the bridge or queued on the
// host, and callbacks made with record() leave their trace in calls and lastParameters.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps its own reference besides the one given to the services, so a test can
        // inspect the host after the bridge has used it.
        host = engine::make<RecordingHost>();
        Services::setHost(host);
    }
    // The services slot outlives a single test, so it is reset or the next test would start with
    // this one's host.
    void TearDown() override { Services::reset(); }

    // Registers a callback that records the message name and the parameters it got.
    void record(const std::string& name, const std::string& group) {
        // The name and group are captured by value because the callback stays registered after
        // record() has returned.
        bridge.registerCallback(name, group, [this, name, group](const engine::Dictionary& parameters) {
            calls.push_back(group + ":" + name);
            // The entries are copied into a new dictionary because the callback only borrows its
            // parameters. Each recorded call replaces the last one, and the pointer stays null
            // until the first.
            lastParameters = engine::Dictionary::create();
            for (const auto& [key, value] : parameters)
                lastParameters->set(key, value);
        });
    }

    engine::Ref<RecordingHost> host;
    NativeBridge bridge;
    std::vector<std::string> calls;
    engine::Ref<engine::Dictionary> lastParameters;
};

} // namespace

TEST_F(Bridge, SendsOneCompactObjectWithTheParametersInTheirOrder) {
    bridge.send("ShowAD", {{"id", ""}, {"pubID", ""}, {"type", "destroy"}});
    bridge.send("LogAnalyticsEventWithContext",
                {{"player_id", ""}, {"context", "area"}, {"action", "start"}, {"type", "Say \"hi\"\n"}});
    // In these raw strings \" and \n are two-character JSON escapes, while the input above holds a
    // real quote and a real line break.
    const std::vector<RecordingHost::Message> expected = {
        {"ShowAD", R"({"id":"","pubID":"","type":"destroy"})"},
        {"LogAnalyticsEventWithContext",
         R"({"player_id":"","context":"area","action":"start","type":"Say \"hi\"\n"})"},
    };
    EXPECT_EQ(host->messages(), expected);
}

TEST_F(Bridge, ADictionaryBecomesJsonOfEveryPlainKind) {
    auto inner = engine::Dictionary::create();
    inner->set("z", 1);
    auto parameters = engine::Dictionary::create();
    parameters->set("string", "text");
    parameters->set("int", -7);
    // Widened to double, 0.1f is about 0.10000000149, so the expected 0.1 holds only if the number
    // is written in the shortest form that fits a float.
    parameters->set("float", 0.1f);
    parameters->set("bool", true);
    parameters->set("nested", inner);
    bridge.send("Message", *parameters);
    // This has to be an ASSERT, since the next check indexes the first message.
    ASSERT_EQ(host->messages().size(), 1u);
    EXPECT_EQ(host->messages()[0].jsonParameters,
              R"({"string":"text","int":-7,"float":0.1,"bool":true,"nested":{"z":1}})");
}

TEST_F(Bridge, ValuesWithoutAJsonFormAreLeftOutWithALogLine) {
    auto parameters = engine::Dictionary::create();
    parameters->set("pos", engine::Vec2{1, 2});
    // The bytes ff and fe never occur in valid UTF-8, so this string cannot become JSON text.
    parameters->set("bad_text", std::string("\xff\xfe"));
    parameters->set("nan", NAN);
    // The good entry comes after the three bad ones, which shows that a bad value is skipped
    // without ending the object or leaving a stray comma.
    parameters->set("kept", "yes");
    CapturedLog log;
    bridge.send("Message", *parameters);
    EXPECT_EQ(host->messages().at(0).jsonParameters, R"({"kept":"yes"})");
    EXPECT_TRUE(log.contains("Bridge: parameter pos has no JSON form"));
    EXPECT_TRUE(log.contains("Bridge: parameter bad_text has no JSON form"));
    EXPECT_TRUE(log.contains("Bridge: parameter nan has no JSON form"));
}

TEST_F(Bridge, AnIncomingMessageRunsEveryCallbackOfItsNameWithTheParsedParameters) {
    // Two groups listen to the same name and must both run, in the order they registered; the
    // third callback has another name and must stay silent.
    record("ShowAD", "ShowAD");
    record("ShowAD", "OtherScene");
    record("QVXLogAppForeground", "QVXLogAppForeground");
    bridge.receive("ShowAD",
                   R"({"type":"banner","shown":true,"count":3,"ratio":0.5,"list":[1,"a"],"none":null})");
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD:ShowAD", "OtherScene:ShowAD"}));
    ASSERT_TRUE(lastParameters);
    EXPECT_EQ(lastParameters->get("type").asString(), "banner");
    EXPECT_EQ(lastParameters->get("shown"), engine::Value(true));
    EXPECT_EQ(lastParameters->get("count"), engine::Value(3));
    // 0.5 is exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(lastParameters->get("ratio"), engine::Value(0.5f));
    // A JSON null keeps its key in the dictionary instead of being dropped.
    EXPECT_TRUE(lastParameters->contains("none"));
    auto* list = lastParameters->get("list").as<engine::Array>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(Bridge, RemovingAGroupDropsAllOfItsRegistrationsAndNoOthers) {
    record("QVXLogAppBackground", "SceneA");
    record("QVXLogAppForeground", "SceneA");
    record("QVXLogAppForeground", "SceneB");
    bridge.removeGroup("SceneA");
    bridge.receive("QVXLogAppBackground", "{}");
    bridge.receive("QVXLogAppForeground", "{}");
    EXPECT_EQ(calls, std::vector<std::string>{"SceneB:QVXLogAppForeground"});
    // The name lost its only registration with SceneA, so it no longer counts as having a
    // callback, while the other name survives through SceneB.
    EXPECT_FALSE(bridge.hasCallback("QVXLogAppBackground"));
    bridge.removeGroup("NoSuchGroup");
    EXPECT_TRUE(bridge.hasCallback("QVXLogAppForeground"));
}

TEST_F(Bridge, ACallbackMayRemoveGroupsAndRegisterWhileAMessageIsDelivered) {
    // The first scene's callback destroys the second scene, which removes its group, and builds a
    // third; the second must not run any more, the third only from the next message on.
    bridge.registerCallback("ShowAD", "First", [&](const engine::Dictionary&) {
        calls.push_back("First");
        bridge.removeGroup("Second");
        record("ShowAD", "Third");
    });
    // Registered after First, so First's callback removes it before its turn comes in the same
    // delivery.
    record("ShowAD", "Second");
    bridge.receive("ShowAD", "{}");
    EXPECT_EQ(calls, std::vector<std::string>{"First"});
    calls.clear();
    // Without this, First would run again on the second message, adding itself to calls and
    // registering another Third.
    bridge.removeGroup("First");
    bridge.receive("ShowAD", "{}");
    EXPECT_EQ(calls, std::vector<std::string>{"Third:ShowAD"});
}

TEST_F(Bridge, UnknownMalformedAndNonObjectMessagesAreLoggedAndDropped) {
    struct Case {
        const char* name;
        std::string json;
        const char* logLine;
    };
    // Malformed covers more than broken syntax: empty text, a second object after the first, a
    // repeated key and invalid UTF-8 are refused too. Valid JSON that is not an object gets its
    // own log line.
    const Case cases[] = {
        {"NoSuchMessage", "{}", "Bridge: unknown message NoSuchMessage"},
        {"ShowAD", "{\"type\":", "Bridge: malformed parameters for ShowAD"},
        {"ShowAD", "", "Bridge: malformed parameters for ShowAD"},
        {"ShowAD", "{\"a\":1}{\"b\":2}", "Bridge: malformed parameters for ShowAD"},
        {"ShowAD", "{\"a\":1,\"a\":2}", "Bridge: malformed parameters for ShowAD"},
        {"ShowAD", std::string("{\"a\":\"\xff\"}"), "Bridge: malformed parameters for ShowAD"},
        {"ShowAD", "[1,2]", "Bridge: parameters of ShowAD are not an object"},
        {"ShowAD", "\"text\"", "Bridge: parameters of ShowAD are not an object"},
        {"ShowAD", "null", "Bridge: parameters of ShowAD are not an object"},
    };
    // This makes ShowAD a known name, and a message delivered by mistake would show up in calls.
    record("ShowAD", "ShowAD");
    for (const Case& c : cases) {
        // A new log for each case, because several cases expect the same line and an earlier one
        // could otherwise satisfy a later check.
        CapturedLog log;
        bridge.receive(c.name, c.json);
        EXPECT_TRUE(log.contains(c.logLine)) << c.json;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(Bridge, EnvelopesAreUnwrappedAndCheckedLikeMessages) {
    record("SampleSelector", "SceneStoreSelectors");
    struct Case {
        std::string envelope;
        const char* logLine; // nullptr: delivered
    };
    // A name that is not a string counts as missing, and so do absent parameters as a non-object.
    // The text [] parses, so it is reported as nameless and not as malformed.
    const Case cases[] = {
        {R"({"calling_method_name":"SampleSelector","calling_method_params":{"action":"start"}})", nullptr},
        {R"({"calling_method_name":"Other","calling_method_params":{}})", "Bridge: unknown message Other"},
        {R"({"calling_method_params":{}})", "Bridge: message without a name"},
        {R"({"calling_method_name":7})", "Bridge: message without a name"},
        {R"({"calling_method_name":"SampleSelector"})",
         "Bridge: parameters of SampleSelector are not an object"},
        {R"({"calling_method_name":"SampleSelector","calling_method_params":[]})",
         "Bridge: parameters of SampleSelector are not an object"},
        {"[]", "Bridge: message without a name"},
        {"{", "Bridge: malformed message"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        // The first case is delivered, so its entry must go before the later cases check that
        // nothing ran.
        calls.clear();
        bridge.receiveEnvelope(c.envelope);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.envelope;
            EXPECT_TRUE(calls.empty()) << c.envelope;
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{"SceneStoreSelectors:SampleSelector"});
            EXPECT_EQ(lastParameters->get("action").asString(), "start");
        }
    }
}

TEST_F(Bridge, MessagesFromTheJavaThreadRunTheirCallbacksOnTheMainLoop) {
    // A default-constructed id equals that of no running thread, so it stands for "not called
    // yet".
    std::thread::id callbackThread;
    bridge.registerCallback("QVXLogAppForeground", "QVXLogAppForeground",
                            [&](const engine::Dictionary&) { callbackThread = std::this_thread::get_id(); });
    std::thread javaSide([&] { host->queueIncoming("QVXLogAppForeground", R"({"id":"game_action"})"); });
    // Joining first ensures the message is queued and that the check below does not race with the
    // other thread.
    javaSide.join();
    EXPECT_EQ(callbackThread, std::thread::id{}); // nothing runs before the main loop delivers
    bridge.deliverPending();
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST_F(Bridge, TheWrapperReachesTheHostsMovieAndReferralMethods) {
    CapturedLog log;
    WrapperClass::getShared()->playVideo("intro");
    WrapperClass::getShared()->onClickCorvane();
    EXPECT_EQ(host->introMovieCount(), 1);
    EXPECT_EQ(host->referralPageCount(), 1);
    EXPECT_EQ(WrapperClass::getShared(), WrapperClass::getShared());
}

TEST_F(Bridge, ACallbackThatReplacesTheHostDoesNotCutTheDeliveryShort) {
    int delivered = 0;
    bridge.registerCallback("QVXLogAppBackground", "QVXLogAppBackground", [&](const engine::Dictionary&) {
        ++delivered;
        // This releases the services' reference to the host whose queue is being delivered, so the
        // delivery must keep that host alive itself.
        Services::setHost(engine::make<RecordingHost>()); // the old host's last reference elsewhere
    });
    host->queueIncoming("QVXLogAppBackground", "{}");
    // The second message is the real check: it is still waiting when the first callback swaps the
    // host.
    host->queueIncoming("QVXLogAppBackground", "{}");
    host = nullptr; // only the services slot holds the queueing host now
    bridge.deliverPending();
    EXPECT_EQ(delivered, 2);
}

TEST_F(Bridge, WholeEnvelopesFromAnotherThreadAreParsedOnTheMainLoopInArrivalOrder) {
    // Registered in the opposite order to the messages' arrival, so the expected calls can only
    // follow from the queue. Envelopes and plain messages must share one order.
    record("QVXLogAppForeground", "QVXLogAppForeground");
    record("QVXLogAppBackground", "QVXLogAppBackground");
    std::thread javaSide([&] {
        host->queueIncomingEnvelope(
            R"({"calling_method_name":"QVXLogAppBackground","calling_method_params":{"id":"a"}})");
        host->queueIncoming("QVXLogAppForeground", R"({"id":"b"})");
        host->queueIncomingEnvelope(R"({"calling_method_name": [broken)");
    });
    javaSide.join();
    EXPECT_TRUE(calls.empty());
    // The capture starts after the other thread has ended, so the malformed line must come from
    // the delivery, which shows that parsing waits until then.
    CapturedLog log;
    bridge.deliverPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"QVXLogAppBackground:QVXLogAppBackground",
                                               "QVXLogAppForeground:QVXLogAppForeground"}));
    EXPECT_TRUE(log.contains("Bridge: malformed message"));
}

TEST(BridgeJsonEnvelope, WrapsTheParametersAndEmptiesWhatIsNotAnObject) {
    EXPECT_EQ(BridgeJson::envelopeText("ShowAD", R"({"type":"banner","id":"1"})"),
              R"({"calling_method_name":"ShowAD","calling_method_params":{"type":"banner","id":"1"}})");
    CapturedLog log;
    // The name is kept and the array is replaced by an empty object, so the result is still a
    // well-formed envelope.
    EXPECT_EQ(BridgeJson::envelopeText("ShowAD", "[1]"),
              R"({"calling_method_name":"ShowAD","calling_method_params":{}})");
    EXPECT_TRUE(log.contains("not an object"));
}
