// Every text of the two questions, the about screen and the menu's alert, measured with the real
// fonts at 480 x 320 and 1280 x 720, lies inside what frames it: the panel, the screen, the alert's
// body and buttons.
#include "LaunchFixture.h"

#include "engine/Label.h"
#include "scenes/SceneAbout.h"
#include "scenes/SceneLoading.h"
#include "scenes/SceneMenu.h"

#include <gtest/gtest.h>

namespace {

// Checks, at both screen sizes in kScreens, that texts lie inside their frames. SetUp prepares the
// launch fixture for one size; each test then runs a real scene through the director, finds its
// layer with shown and hands pairs of boxes to expectInside. Labels and pictures give their boxes
// through currentBounds, the alert's nodes through worldBox. The two use different y directions,
// so both boxes of a comparison have to come from the same one.
struct Screen {
    int type;
    float width;
    float height;
};
constexpr Screen kScreens[] = {{2, 480, 320}, {3, 1280, 720}};

class QuestionsTextFit : public LaunchFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        // The size has to be in place before a test builds its scene, and screen() reads it again
        // for each comparison.
        configureScreen(GetParam().type, GetParam().width, GetParam().height);
        SceneLoading::_doAssetParse();
    }

    static void expectInside(engine::Rect text, engine::Rect box, const std::string& what) {
        SCOPED_TRACE(what);
        // A text of zero width could pass the four edge checks below, so it is failed here. Those
        // checks are inclusive: in a box from x 100 with width 200, a text may end exactly at 300.
        EXPECT_GT(text.size.width, 0);
        EXPECT_GE(text.origin.x, box.origin.x);
        EXPECT_LE(text.origin.x + text.size.width, box.origin.x + box.size.width);
        EXPECT_GE(text.origin.y, box.origin.y);
        EXPECT_LE(text.origin.y + text.size.height, box.origin.y + box.size.height);
    }
    static engine::Rect screen() {
        return engine::makeRect(0, 0, ConstantsApp::_screenSize.width, ConstantsApp::_screenSize.height);
    }
    // A node's box in design coordinates (y upwards).
    static engine::Rect worldBox(const engine::Node* node) {
        engine::Size size = node->contentSize();
        // Two opposite corners are converted and then sorted, so a mirrored node still gets a
        // positive size: corners (300, 40) and (100, 90) give origin (100, 40) and size 200 x 50.
        // This holds for nodes that are not rotated.
        engine::Vec2 a = node->convertToWorldSpace({0, 0});
        engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        return engine::makeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                std::abs(b.y - a.y));
    }
};

} // namespace

TEST_P(QuestionsTextFit, TheQuestionsLinesLieOnTheirPanelAndTheTitleOnTheScreen) {
    for (auto make : {&SceneNewGameConfirm::scene, &SceneExitConfirm::scene}) {
        engine::Director::instance().runWithScene(make());
        auto* question = shown<SceneConfirm>();
        ASSERT_NE(question, nullptr);
        // The panel is the element added before the buttons' pictures.
        const TGElement* panel = nullptr;
        // Labels and pictures as wide as the screen are skipped. There is no break, so the last
        // remaining element is taken as the panel.
        for (const auto& element : question->elements())
            if (!dynamic_cast<TGLabel*>(element.get()) &&
                element->currentBounds().size.width < screen().size.width)
                panel = element.get();
        ASSERT_NE(panel, nullptr);
        expectInside(question->labels()[0]->currentBounds(), screen(),
                     question->labels()[0]->mainLabel()->string());
        for (int i = 1; i < 3; ++i)
            expectInside(question->labels()[i]->currentBounds(), panel->currentBounds(),
                         question->labels()[i]->mainLabel()->string());
        engine::Director::instance().purge();
    }
}

TEST_P(QuestionsTextFit, EveryTextOfTheAboutScreenIsOnTheScreenAndApart) {
    engine::Director::instance().runWithScene(SceneAbout::scene());
    auto* about = shown<SceneAbout>();
    // Each text must be gathered once, since a label listed twice would overlap itself below.
    // Buttons drawn as pictures fail the cast and are left out.
    std::vector<const TGLabel*> texts{about->titleLabel()};
    for (const auto& label : about->labels())
        texts.push_back(label.get());
    for (const auto& button : about->buttons())
        if (auto* label = dynamic_cast<const TGLabel*>(button->element()))
            texts.push_back(label);
    for (const TGLabel* text : texts)
        expectInside(text->currentBounds(), screen(), text->mainLabel()->string());
    // The three links of one row do not run into each other.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            engine::Rect a = texts[i]->currentBounds(), b = texts[j]->currentBounds();
            // Strict comparisons let texts touch: one from x 10 with width 50 and another starting
            // at 60 do not overlap.
            bool overlap = a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
                           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
            EXPECT_FALSE(overlap) << texts[i]->mainLabel()->string() << " / "
                                  << texts[j]->mainLabel()->string();
        }
}

TEST_P(QuestionsTextFit, TheAlertsTextsLieOnItsBodyAndCaptionsOnTheirButtons) {
    engine::Director::instance().runWithScene(SceneMenu::scene());
    auto* menu = shown<SceneMenu>();
    frames(framesFor(0.5f));
    tapButton(menu->infoButton());
    frames(framesFor(0.5f)); // the pop-in is over
    AlertView* alert = menu->alert();
    ASSERT_NE(alert, nullptr);
    engine::Rect body = worldBox(alert->body());
    expectInside(worldBox(alert->titleLabel()), body, "title");
    // The full screen rectangle is the same with y upwards or downwards, so it can be compared
    // with a worldBox result.
    expectInside(body,
                 engine::makeRect(0, 0, ConstantsApp::_screenSize.width, ConstantsApp::_screenSize.height),
                 "body");
    for (int i = 0; i < 2; ++i)
        expectInside(worldBox(alert->caption(i)), worldBox(alert->button(i)), alert->caption(i)->string());
}

// The casts to int give names such as 480x320; a float would print a decimal point, which test
// names may not contain.
INSTANTIATE_TEST_SUITE_P(Screens, QuestionsTextFit, ::testing::ValuesIn(kScreens), [](const auto& info) {
    return std::to_string(static_cast<int>(info.param.width)) + "x" +
           std::to_string(static_cast<int>(info.param.height));
});
