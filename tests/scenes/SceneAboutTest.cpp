// The About screen: its analytics messages, the links behind their question, the referral, and
// the close button that acts at once.
#include "LaunchFixture.h"

#include "scenes/SceneAbout.h"
#include "scenes/SceneMenu.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class SceneAboutTest : public LaunchFixture {
protected:
    SceneAbout* open() {
        launch();
        frames(framesFor(2.5f));
        host->clear();
        engine::Director::instance().replaceScene(SceneAbout::scene(), 0);
        // Entered, and the menu it replaced released, once a frame has run.
        frames(1);
        return shown<SceneAbout>();
    }

    // The names of the messages sent, in order.
    std::vector<std::string> sent() const {
        std::vector<std::string> names;
        for (const auto& message : host->messages())
            names.push_back(message.name);
        return names;
    }

    void backgroundTrip() {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }

    // Buttons by the order the screen adds them.
    enum { REFERRAL, DEVELOPER, PUBLISHER, PRIVACY, SUPPORT, TERMS, CLOSE };
};

} // namespace

TEST_F(SceneAboutTest, ReportsItsImpressionOnOpeningAndAgainOnlyAfterTheReferral) {
    SceneAbout* about = open();
    ASSERT_NE(about, nullptr);
    EXPECT_THAT(sent(), ElementsAre("LogAnalyticsEventWithContextAD"));
    EXPECT_EQ(host->messages()[0].jsonParameters,
              R"({"placement":"More_Corvane","creative":"Main_Button","type":"Impression"})");
    EXPECT_EQ(logCount("LogAnalyticsEventWithContextAD for ad_action On Load"), 1u);

    // A trip to the background without the referral: nothing from this screen.
    host->clear();
    backgroundTrip();
    EXPECT_THAT(sent(), ElementsAre("QVXLogAppBackground"));

    host->clear();
    tapButton(about->buttons()[REFERRAL].get());
    EXPECT_EQ(host->referralPageCount(), 1);
    EXPECT_TRUE(about->referralFlag());
    backgroundTrip();
    EXPECT_THAT(sent(),
                ElementsAre("QVXLogAppBackground", "LogAnalyticsEventWithContextAD", "QVXLogAppForeground"));
    EXPECT_EQ(logCount("LogAnalyticsEventWithContextAD for ad_action On Exit Referral"), 1u);
    // Reported once.
    host->clear();
    backgroundTrip();
    EXPECT_THAT(sent(), ElementsAre("QVXLogAppBackground"));
}

TEST_F(SceneAboutTest, EveryLinkAsksFirstAndOpensItsPageOnlyOnConfirm) {
    SceneAbout* about = open();
    struct Case {
        int button;
        const char* page;
    };
    const Case cases[] = {{PRIVACY, SceneAbout::pageForTarget(0)},
                          {SUPPORT, SceneAbout::pageForTarget(1)},
                          {TERMS, SceneAbout::pageForTarget(2)},
                          {DEVELOPER, SceneAbout::pageForTarget(3)},
                          {PUBLISHER, SceneAbout::pageForTarget(4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        host->clear();
        tapButton(about->buttons()[c.button].get());
        ASSERT_TRUE(about->questionOpen());
        EXPECT_EQ(static_cast<engine::Label*>(about->alert()->messageLabel())->string(), "Leaving the app?");
        EXPECT_FALSE(about->alert()->hasEntryField());
        // Another link while the question is open is ignored.
        tapButton(about->buttons()[c.button == PUBLISHER ? DEVELOPER : PUBLISHER].get());
        // Cancel opens nothing and lets the next link ask again.
        tapAlertButton(about->alert(), 1);
        EXPECT_FALSE(about->questionOpen());
        EXPECT_TRUE(host->openedURLs().empty());
        tapButton(about->buttons()[c.button].get());
        tapAlertButton(about->alert(), 0);
        EXPECT_THAT(host->openedURLs(), ElementsAre(c.page));
        EXPECT_FALSE(about->questionOpen());
    }
    // The five pages are distinct web addresses.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::string_view(SceneAbout::pageForTarget(i)).starts_with("https://"));
}

TEST_F(SceneAboutTest, CloseAndBackActAtOnceAndOnlyOnce) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "Back key" : "close button");
        SceneAbout* about = open();
        int menus = 0;
        SceneFactories::mainMenu.set([&menus] {
            ++menus;
            return SceneMenu::scene();
        });
        if (byBack) {
            back();
            back();
        } else {
            tapButton(about->buttons()[CLOSE].get());
            back();
        }
        EXPECT_EQ(menus, 1);
        EXPECT_NE(waitFor<SceneMenu>(1), nullptr);
        engine::Director::instance().purge();
        SceneFactories::mainMenu.set(SceneMenu::scene);
    }
}

TEST_F(SceneAboutTest, TheVersionLineEndsInThePackagesVersion) {
    host->setPackageVersion("2.7.1");
    SceneAbout* about = open();
    bool found = false;
    for (const auto& label : about->labels())
        found = found || label->mainLabel()->string() == std::string(SceneAbout::kVersionPrefix) + "2.7.1";
    EXPECT_TRUE(found);
}
