// The clip is animated by hand from its frame number: while it plays the app is away and the
// director paused, so neither the scheduler nor the action manager runs.
#include "host/desktop/IntroClip.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/SpriteBatch.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGUtilAssetManager.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

constexpr const char* kTitleFont = "fonts/hmITC.fnt";
constexpr const char* kHintFont = "HelveticaNeue-Bold";
// Creatures of the first location, each with the walking frames the clip cycles through.
constexpr const char* kWalkers[] = {"AssetMoaner", "AssetYetiMonster", "AssetCoolerMonster",
                                    "AssetMonsterThing26"};
constexpr int kWalkFrames = 8;
// With the full set of eight pictures a walk cycle lasts 48 clip frames: frame 13 gives 13 / 6 =
// pose 2, and frame 48 is back at pose 0.
constexpr int kFramesPerPose = 6;
constexpr int kFadeFrames = 18;

} // namespace

// Builds the node tree once, adding the backdrop first, then the creatures, the title and the
// hint. Where things stand is left to _place, which works it out again for the frame reached.
IntroClip::IntroClip() {
    Director& director = Director::instance();
    _area = director.visibleRect();
    const float s = ConstantsApp::scaleConstant();
    _root = Node::create();

    std::string splash = TGSpriteBatchDefinition::imagePath("screen_splash", "", true);
    Ref<SpriteBatch> backdrop = SpriteBatch::create(splash, 1, director.textureCache());
    // If the texture did not load, _backdrop stays null, which _place checks before it touches it.
    if (backdrop->texture()) {
        Size size = backdrop->texture()->size();
        _backdrop = backdrop->createSprite(makeRect(0, 0, size.width, size.height));
        backdrop->addChild(_backdrop);
        _root->addChild(backdrop);
    }

    std::string sheet = TGSpriteBatchDefinition::imagePath("l1_game", "l1_game", false);
    Ref<SpriteBatch> creatures = SpriteBatch::create(sheet, 8, director.textureCache());
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    if (creatures->texture()) {
        float x = _area.maxX();
        for (const char* name : kWalkers) {
            Walker walker;
            for (int i = 1; i <= kWalkFrames; ++i) {
                std::string id = std::string(name) + std::to_string(i);
                if (assets->getAssetById(id))
                    walker.frames.push_back(assets->getScaledRectByAssetId(id));
            }
            // An empty list must not reach _walkers: front() below needs an entry, and _place
            // takes a remainder by frames.size(). Skipping here also leaves x alone, so no gap
            // opens in the line.
            if (walker.frames.empty())
                continue;
            walker.sprite = creatures->createSprite(walker.frames.front());
            walker.sprite->setAnchorPoint({0.5f, 0});
            walker.startX = x;
            // Over the whole clip a walker covers the screen's width plus six of its own. With a
            // 480 wide area and 40 wide frames that is 720 / 240 = 3 units a frame. Walkers start
            // up to 4.5 widths beyond the right edge if equally wide, so the last still gets past
            // the left one.
            walker.speed = (_area.size.width + walker.frames.front().size.width * 6) / kFrames;
            x += walker.frames.front().size.width * 1.5f;
            creatures->addChild(walker.sprite);
            _walkers.push_back(std::move(walker));
        }
        _root->addChild(creatures);
    }

    _title = LabelBMFont::create("FENCELINE", kTitleFont);
    _title->setScale(1.6f * s);
    _title->setColor({176, 191, 135});
    _root->addChild(_title);
    _hint = LabelTTF::create(kSkipHint, kHintFont, 10 * s);
    _hint->setAnchorPoint({0.5f, 0});
    _hint->setColor({230, 230, 230});
    _root->addChild(_hint);
    // Places frame 0, so draw() can be called before the first advance().
    _place();
}

// Stopping at kFrames keeps _frame in 0 to 240, and with it the distance to the nearer end in
// draw() from going negative.
void IntroClip::advance() {
    if (finished())
        return;
    ++_frame;
    _place();
}

void IntroClip::_place() {
    const float t = static_cast<float>(_frame) / kFrames;
    const Vec2 centre{_area.minX() + _area.size.width / 2, _area.minY() + _area.size.height / 2};
    if (_backdrop) {
        // Filling the screen, closing in a little over the clip.
        Size size = _backdrop->contentSize();
        // The larger ratio covers the area and lets the rest overflow: a 200 x 100 picture in a
        // 400 x 300 area has ratios 2 and 3, takes 3 and becomes 600 x 300.
        float fill = std::max(_area.size.width / size.width, _area.size.height / size.height);
        _backdrop->setScale(fill * (1 + 0.08f * t));
        _backdrop->setPosition(centre);
    }
    _title->setPosition({centre.x, _area.minY() + _area.size.height * 0.68f});
    // Fully opaque from a quarter of the clip on, frame 60. Without the clamp the product would
    // outgrow the eight bits of the opacity.
    _title->setOpacity(static_cast<uint8_t>(std::clamp(t * 4, 0.0f, 1.0f) * 255));
    _hint->setPosition({centre.x, _area.minY() + ConstantsApp::scaleConstant() * 6});
    for (Walker& walker : _walkers) {
        walker.sprite->setPosition({walker.startX - walker.speed * static_cast<float>(_frame),
                                    _area.minY() + _area.size.height * 0.12f});
        size_t pose = static_cast<size_t>(_frame / kFramesPerPose) % walker.frames.size();
        walker.sprite->setTextureRect(walker.frames[pose]);
    }
}

void IntroClip::draw(Renderer& renderer) const {
    Director& director = Director::instance();
    renderer.begin(director.frameInfo());
    _root->visit(renderer, DrawState::root());
    // From black and back to black at the ends.
    int edge = std::min(_frame, kFrames - _frame);
    // Drawn after the tree so that it covers it. Frames 0 and 240 give alpha 255; frame 9 gives
    // 255 - 127 = 128; from 18 frames off either end there is no quad.
    if (edge < kFadeFrames) {
        Quad quad;
        quad.corners[0] = {_area.minX(), _area.minY()};
        quad.corners[1] = {_area.maxX(), _area.minY()};
        quad.corners[2] = {_area.maxX(), _area.maxY()};
        quad.corners[3] = {_area.minX(), _area.maxY()};
        quad.color = {0, 0, 0, static_cast<uint8_t>(255 - edge * 255 / kFadeFrames)};
        renderer.drawQuad(nullptr, quad);
    }
    renderer.end();
}
