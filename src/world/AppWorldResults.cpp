// AppWorld: the result screen. A finished battle is graded from the waves reached and the health
// left, scored, recorded (the best grade and the best endless score of the location, the stars of
// the point) and shown on a parchment that slides down from above; its done button, or Back,
// leaves the battle. Everything is written before the player can press the button.
#include "world/AppWorld.h"

#include "bridge/NativeBridge.h"
#include "definitions/ConstantsLevel.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kFont = "fonts/hmITC.fnt";
// Indexed by the grade, 0 to 5. Grades 0 and 1 both read F, so the letter alone does not tell them
// apart.
constexpr const char* kLetters[] = {"F", "F", "D", "C", "B", "A"};
// Stars for a won battle that is not a challenge, by the same grade: 0 to 2 give one star, 3 and 4
// give two, 5 gives three. A win therefore pays at least one star, however low its grade.
constexpr int kChapterStars[] = {1, 1, 1, 2, 2, 3};
constexpr int kLocations = 5;
// This table and the next are indexed by _levelType, so a caller has to check it against
// kLocations first.
constexpr const char* kBestGrade[kLocations] = {
    CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_1, CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_2,
    CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_3, CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_4,
    CloudKey::NUMBER_SAVE_HI_RANK_LEVEL_5};
constexpr const char* kBestScore[kLocations] = {
    CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_1, CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_2,
    CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_3, CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_4,
    CloudKey::NUMBER_SAVE_HI_SCORE_LEVEL_5};

engine::Ref<engine::Dictionary> resultLabelOptions(const char* color, engine::Vec2 anchor) {
    auto options = engine::Dictionary::create();
    options->set("anchor", engine::Value(anchor));
    options->set("color", engine::Value(std::string(color)));
    options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    return options;
}

// The format must take a long first and, if it has a second conversion, a string. With a plain
// "%ld" the tail is still passed, and printf rules ignore the surplus argument. Text beyond 63
// characters is cut off, not written past the buffer.
std::string formatted(const char* format, long value, const char* tail = "") {
    char text[64];
    std::snprintf(text, sizeof text, format, value, tail);
    return text;
}

} // namespace

// Reports a won battle and opens the next unlock, at most once as long as _winCounted stays set. A
// resumed battle can set that flag beforehand, which turns the whole method into a no-op.
void AppWorld::_countWin() {
    if (_winCounted)
        return;
    _winCounted = true;
    std::string name = ConstantsLevel::levelName(_levelType);
    engine::log("DO LogAnalyticsEventWithContext in Outro");
    _sendAnalytics("area", "complete", name);
    // The last location also reports the whole area, and the whole game once every store item
    // is owned: neither names a level.
    if (_levelType == 4) {
        engine::log("DO LogAnalyticsEventWithContext in Outro, last location");
        _sendAnalytics("area", "complete", {});
        if (ManagerUnlocks::instance()->ownsEveryStoreItem()) {
            engine::log("DO LogAnalyticsEventWithContext");
            _sendAnalytics("game", "complete", {});
        }
    }
    // Indexed by the location just finished, not by the one being opened: finishing location 0
    // raises "unlock_arcade", finishing location 4 raises "unlock_church". It needs one entry for
    // each of the kLocations.
    static constexpr const char* kNextLocation[] = {"unlock_arcade", "unlock_lateshift",
                                                    "unlock_harvestide_superstore", "unlock_hall_of_echoes",
                                                    "unlock_church"};
    if (_levelType >= 0 && _levelType < kLocations)
        ManagerUnlocks::instance()->modifyLevelForUnlock(kNextLocation[_levelType], 1);
}

// Works in a fixed order: grade and score first, then the records, then the parchment built from
// those values, then the slide-in event, and last the save. The high score row and the badge
// depend on the record having been updated before them.
void AppWorld::_onShowStarResult() {
    // Entered once per battle: a second entry would pay out and record again.
    if (_resultShown)
        return;
    _resultShown = true;
    TGCloud* store = TGCloud::instance();
    store->soundManager()->playEffect("sounds/hm_whoosh.mp3");
    _inputLocked = false;
    _discardTouches = true;
    _removeDialogElements();

    // Grade: the share of the waves reached times the share of the health left, in fifths. The
    // stored numbers are outside input; the grade stays within the table whatever they hold.
    float n = _waves.empty() ? 1.0f : static_cast<float>(_waves.size());
    float wave = store->getNumber(CloudKey::NUMBER_GAME_WAVE);
    float healthMax = store->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX);
    // A stored maximum of zero or less gives a share of 0 instead of a division by zero. The
    // clamped share is used again for the HEALTH REMAINING row.
    float h = healthMax > 0 ? store->getNumber(CloudKey::NUMBER_GAME_HEALTH) / healthMax : 0.0f;
    h = std::clamp(h, 0.0f, 1.0f);
    // Rounding up favours the player. All waves with 0.75 of the health gives 3.75, so grade 4, a
    // B; an A needs more than four fifths. Grade 0 is left for no wave or no health at all. In
    // endless mode the wave can pass the number of waves, and the clamp below holds the result at
    // 5.
    int grade = static_cast<int>(std::ceil(wave / n * 5.0f * h));
    grade = std::clamp(grade, 0, 5);
    _result.grade = grade;
    _result.letter = kLetters[grade];

    if (storedInt(store->getNumber(CloudKey::NUMBER_SAVE_DAMAGED)) != 0)
        engine::log("ACHIEVEMENT TRACK - Flawless Win: Failed!");
    else
        engine::log("ACHIEVEMENT TRACK - Flawless Win: Earned!");
    // Guards every use of _levelType as an index into the key tables below.
    bool known = _levelType >= 0 && _levelType < kLocations;
    if (grade == 5) {
        engine::log("ACHIEVEMENT TRACK - Earn A: Earned!");
        // The key holds a plain 1 for an A; lower grades write nothing, so an earlier A is never
        // lost here. It is written before the count below, which thus includes this battle.
        if (known)
            store->setNumber(kBestGrade[_levelType], 1);
        int as = 0;
        for (const char* key : kBestGrade)
            as += store->getNumber(key) == 1 ? 1 : 0;
        engine::log("ACHIEVEMENT TRACK - Earn All As: %f", static_cast<double>(as) / 5.0 * 100.0);
    }

    float coins = store->getNumber(CloudKey::NUMBER_GAME_SCORE);
    // Each wave is worth 100 and each coin 1: wave 7 with 35 coins scores 735.
    int score = static_cast<int>(std::trunc(std::trunc(wave * 100.0f) + coins));
    // Stays -1 for a level type outside the table, which has no key to read.
    int best = known ? static_cast<int>(std::trunc(store->getNumber(kBestScore[_levelType]))) : -1;
    bool endless = _mode == GAME_MODE_ENDLESS;
    // Only endless battles write a best score. Raising best along with the store lets the HIGH
    // SCORE row show the new record and the badge test further down recognise it.
    if (endless && known && score > best) {
        store->setNumber(kBestScore[_levelType], static_cast<float>(score));
        best = score;
    }
    _result.score = score;
    _result.best = best;

    // The parchment.
    float s = ConstantsApp::scaleConstant();
    float m = store->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    float cx = ConstantsApp::_screenCenter.x;
    float H = ConstantsApp::_screenSize.height;
    // The layout hangs from T, with y growing downwards: R is the height of a background tile, b
    // the distance between rows, B the first row, D the divider and F the final row. With s and m
    // at 1 and a height of 800: T 120, R 59, b 30, B 132, D 221, F 236.
    float T = std::trunc(0.15f * H);
    float R = std::trunc(59 * s * m);
    float b = std::trunc(30 * s * m);
    float B = std::trunc(T + 12 * s * m);
    float D = std::trunc(B + 3 * b - s * m);
    float F = std::trunc(D + b - b * 0.5f * m);
    auto at = [](float x, float y) { return TGPointMath::makeX(x, y, 0); };
    TGPoint slide = at(0, -300 * s);
    // Ties an element to the two slide events and lists it in _resultElements. Whatever belongs to
    // the parchment has to pass through here, or it would not move with the rest.
    auto slides = [&](TGElement* element) {
        element->setSlideOffset(slide, true, ConstantsEvent::EVENT_SLIDE_IN_RESULT,
                                ConstantsEvent::EVENT_SLIDE_OUT_RESULT);
        _resultElements.push_back(element);
    };
    auto picture = [&](const char* asset, TGPoint position, engine::Vec2 anchor) {
        auto element = _addPicture(spriteBatch(5), asset, position, anchor, true);
        element->setScale(m);
        slides(element.get());
        return element;
    };
    // Takes two anchors: one is set on the finished label, the other goes into the options it is
    // built from. They differ for the value column, which is centred on its position but built
    // with the left anchor.
    auto label = [&](const std::string& text, TGPoint position, engine::Vec2 anchor, const char* color,
                     engine::Vec2 optionAnchor, float fontScale) {
        auto element =
            engine::make<TGLabel>(text, kFont, 0, resultLabelOptions(color, optionAnchor).get(), fontScale);
        element->setMovesWithCamera(true);
        element->setPosition(position);
        element->setLabelAnchor(anchor);
        addElement(element, 0);
        slides(element.get());
    };
    constexpr const char* kTitle = "{176,191,135}";
    constexpr const char* kRow = "{216,194,226}";
    constexpr const char* kFinal = "{242,165,164}";
    const engine::Vec2 centre{0.5f, 0.5f};
    const engine::Vec2 left{0, 0.5f};

    bool won = _isSuccessConditionMet();
    picture("AssetParchmentTop1", at(cx, T), {0.5f, 0});
    label(endless ? "AREA SUMMARY"
          : won   ? "AREA COMPLETE!"
                  : "AREA FAILED.",
          at(cx + 2 * s * m, T - 29 * s * m), centre, kTitle, centre, 0.4f * m);
    long roundedWave = std::lround(wave);
    // Wave 8 of 10 reads "8 / 10", and a health share of 0.754 reads "75%". Endless mode has no
    // total to show and puts the best score in the third row.
    const std::string rows[3][2] = {
        {"WAVES COMPLETED", endless ? formatted("%ld", roundedWave)
                                    : formatted("%ld%s", roundedWave, " / ") + std::to_string(_waves.size())},
        {"COINS COLLECTED", formatted("%ld", std::lround(coins))},
        {endless ? "HIGH SCORE" : "HEALTH REMAINING",
         endless ? std::to_string(best) : formatted("%ld%s", std::lround(h * 100), "%")},
    };
    // Tiles and rows share the loop but not the spacing: three tiles of R make up the background,
    // while the rows sit closer together, b apart.
    for (int i = 0; i < 3; ++i) {
        float fi = static_cast<float>(i);
        picture("AssetParchmentTile1", at(cx, T + fi * R), {0.5f, 1});
        picture("AssetBarTally1", at(cx, B + fi * b), centre);
        label(rows[i][0], at(cx - 110 * s * m, B + fi * b + s * m), left, kRow, left, 0.2f * m);
        label(rows[i][1], at(cx + 82 * s * m, B + fi * b + s * m), centre, kRow, left, 0.2f * m);
    }
    picture("AssetBarDivider1", at(cx, D), {0.5f, 0});
    picture("AssetParchmentBottom1", at(cx, T + 3 * R), {0.5f, 1});
    picture("AssetBarFinal1", at(cx, F), centre);
    label("FINAL SCORE", at(cx - 115 * s * m, F + s * m), left, kFinal, left, 0.4f * m);
    label(endless ? std::to_string(score) : _result.letter, at(cx + 86 * s * m, F + s * m), centre, kFinal,
          left, 0.4f * m);

    // In the example above the foot is at 297. Endless mode puts the button at 282, inside the
    // parchment; otherwise the stars take that place, at 281, and the button moves below the foot,
    // to 323.
    TGPoint donePosition =
        endless ? at(cx, T + 3 * R - R * 0.25f * m) : at(cx, std::trunc(T + 3 * R + R * 0.45f * m));
    _resultDone = _addPictureButton(
        "AssetUIWeaponSelectDone1", donePosition, [this] { _buttonEnd(); },
        engine::makeRect(-5 * s, -5 * s, 10 * s, 10 * s), true);
    _resultDone->element()->setScale(m);
    slides(_resultDone->element());

    if (endless) {
        // A new record has already been copied into best, so equality covers both a record and a
        // tie; only a lower score goes without the badge.
        if (score >= best) {
            engine::Rect rect = store->assetManager()->getScaledRectByAssetId("AssetUIHighScore1");
            _resultBadge = engine::make<EntityHUDBadge>(spriteBatch(5), rect);
            _resultBadge->setAnchorPoint(centre);
            _resultBadge->setPosition(at(cx + 150 * s * m, F));
            _resultBadge->setMovesWithCamera(true);
            addElement(_resultBadge, 0);
            slides(_resultBadge.get());
        }
    } else {
        // A lost battle keeps 0 and does not touch the stars recorded for the point.
        int stars = 0;
        if (won) {
            stars = isChallenge() ? 1 : kChapterStars[grade];
            ManagerStars::instance()->setStarsEarnedForPOI(_poi, stars);
        } else {
            store->soundManager()->playEffect("sounds/game_over.mp3");
        }
        _result.stars = stars;
        float ys = F + b * 1.5f * m;
        engine::Rect rect = store->assetManager()->getScaledRectByAssetId("AssetGameStarOff1");
        // A delay of 0 marks a star that was not earned; earned ones get a positive delay.
        auto addStar = [&](float x, float delay) {
            auto star = engine::make<EntityHUDStar>(spriteBatch(5), rect, delay);
            star->setAnchorPoint(centre);
            star->setPosition(at(x, ys));
            star->setMovesWithCamera(true);
            addElement(star, 0);
            slides(star.get());
            _resultStars.push_back(star);
        };
        if (isChallenge()) {
            addStar(cx, stars >= 1 ? 0.5f : 0.0f);
        } else {
            float k = std::trunc(45 * s * m);
            // Two stars earned gives delays of 1, 1.5 and 0 from left to right, so the earned
            // stars follow one another by half a second.
            for (int i = 0; i < 3; ++i)
                addStar(cx + static_cast<float>(i - 1) * k,
                        i < stars ? 1 + 0.5f * static_cast<float>(i) : 0.0f);
        }
    }
    // Posted only once every element has been given its slide; one added later would miss the
    // event.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN_RESULT);

    // hasStoredBattle refuses to resume while this is false. It is cleared ahead of the save, so
    // the save already runs with the battle marked as finished.
    store->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, false);
    _doSaveResults();

    // Looks at the waves alone, not at won, and only selects the banner's zone.
    bool allWaves = wave >= n;
    NativeBridge::instance().send(
        "ShowAD", {{"id", ConstantsApp::adZone(allWaves ? ConstantsApp::AdZone::ResultBannerAllWaves
                                                        : ConstantsApp::AdZone::ResultBanner)},
                   {"pubID", ConstantsApp::publisherID()},
                   {"type", "banner"}});
}
