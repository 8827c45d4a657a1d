// The host's incoming queue, the recording host, and the service slots that hold them.
#include "engine/Host.h"

#include "CapturedLog.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"
#include "engine/SilentAudioPlayer.h"

#include <gtest/gtest.h>

#include <thread>

using engine::RecordingHost;
using engine::Services;

namespace {

// A RecordingHost is driven in both directions: outgoing calls are kept for reading back, while
// queueIncoming holds messages until deliverPending hands them to a receiver on the calling
// thread. Received keeps copies of a message's name and text with the id of the thread that got
// it, so order and thread can be checked after delivery. The last test turns to Services, whose
// slots are shared by the whole process and so are reset before their defaults are examined.
struct Received {
    std::string name;
    std::string json;
    std::thread::id thread;
};

} // namespace

TEST(RecordingHost, RecordsMessagesAndHostCalls) {
    RecordingHost host;
    host.sendMessage("ShowAD", R"({"type":"banner"})");
    host.sendMessage("QVXLogAppForeground", R"({"id":"game_action"})");
    host.openURL("https://example.org/about");
    host.playIntroMovie();
    host.openReferralPage();
    EXPECT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messagesNamed("ShowAD"),
              (std::vector<RecordingHost::Message>{{"ShowAD", R"({"type":"banner"})"}}));
    EXPECT_EQ(host.openedURLs(), std::vector<std::string>{"https://example.org/about"});
    EXPECT_EQ(host.introMovieCount(), 1);
    EXPECT_EQ(host.referralPageCount(), 1);

    EXPECT_TRUE(host.isAppOnTop());
    host.setAppOnTop(false);
    host.setPackageVersion("2.3.1");
    // Clearing drops the recorded messages but keeps what the setters configured: the app stays
    // off top and the version stays "2.3.1".
    host.clear();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(host.isAppOnTop());
    EXPECT_EQ(host.packageVersion(), "2.3.1");
}

TEST(Host, MessagesQueuedOnAnotherThreadArriveOnTheDeliveringThreadInOrder) {
    RecordingHost host;
    std::thread javaSide([&] {
        for (int i = 0; i < 100; ++i)
            host.queueIncoming("ShowAD", "{\"n\":" + std::to_string(i) + "}");
    });
    // Joining first means that all 100 messages are waiting before delivery starts, so the count
    // and order are certain.
    javaSide.join();

    std::vector<Received> received;
    host.deliverPending([&](std::string_view name, std::string_view json) {
        // The views are copied into strings, so the checks below do not depend on how long the
        // host keeps its text.
        received.push_back({std::string(name), std::string(json), std::this_thread::get_id()});
    });
    ASSERT_EQ(received.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(received[i].json, "{\"n\":" + std::to_string(i) + "}");
        EXPECT_EQ(received[i].thread, std::this_thread::get_id());
    }
    received.clear();
    host.deliverPending([&](std::string_view, std::string_view) { received.push_back({}); });
    EXPECT_TRUE(received.empty()); // each message is delivered once
}

TEST(Host, AMessageQueuedDuringDeliveryWaitsForTheNextFrame) {
    RecordingHost host;
    host.queueIncoming("first", "{}");
    std::vector<std::string> order;
    // Answering "first" queues "second" while delivery is still running. A delivery that went on
    // until the queue was empty would report both names in the first call.
    auto receiver = [&](std::string_view name, std::string_view) {
        order.emplace_back(name);
        if (name == "first")
            host.queueIncoming("second", "{}");
    };
    host.deliverPending(receiver);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    host.deliverPending(receiver);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(Host, WithoutAReceiverMessagesAreLoggedAndDropped) {
    RecordingHost host;
    host.queueIncoming("ShowAD", "{}");
    CapturedLog log;
    host.deliverPending(nullptr);
    EXPECT_TRUE(log.contains("Host: no receiver for message ShowAD"));
}

TEST(Services, DefaultsAnswerUntilSomethingIsInstalled) {
    Services::reset();
    // dynamic_cast on the address gives null for any other type, so this checks which default
    // class fills the slot.
    EXPECT_NE(dynamic_cast<engine::SilentAudioPlayer*>(&Services::audio()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingHost*>(&Services::host()), nullptr);
    EXPECT_NE(dynamic_cast<engine::ManualClock*>(&Services::clock()), nullptr);
    EXPECT_FALSE(Services::settings().isPersistent());
    EXPECT_EQ(Services::files().assetRoot(), ".");

    auto host = engine::make<RecordingHost>();
    Services::setHost(host);
    EXPECT_EQ(&Services::host(), host.get());
    Services::settings().setInt("number_x", 3);
    EXPECT_EQ(Services::settings().getInt("number_x"), 3);

    Services::setHost(nullptr); // back to a fresh default
    // The local reference keeps the old host alive, so its address cannot be reused and a
    // different address really means a new object.
    EXPECT_NE(&Services::host(), host.get());
    Services::reset();
    // The stored 3 must be gone: reset also replaces the settings, which are not persistent by
    // default.
    EXPECT_FALSE(Services::settings().has("number_x"));
}
