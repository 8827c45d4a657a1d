// Drawing keeps each node's state and each sprite's quad from frame to frame. Whatever changes,
// the director's frame must hand the renderer exactly what the nodes' own values give when worked
// out anew: the same quads, in the same order, with the same textures.
#include "EngineTestSupport.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/headless/HeadlessRenderer.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <utility>

using namespace engine;
using enginetest::EngineTest;
using enginetest::QuadNode;

namespace {

// Changes a small tree of nodes step by step, draws one frame after each step and compares the
// recorded quads with a second calculation that keeps no state. That calculation, expectedDraws,
// walks the same nodes and applies transforms, colours and z order from scratch; the recording
// renderer supplies the other side. Steps build on one another, so a stale value left by an early
// change can surface in a later frame. The remaining tests watch where a batch draws itself among
// its children and whether its quads reach the renderer as one run.
Ref<Texture> blankTexture(int width, int height) {
    return Texture::create(width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255));
}

// A sprite of its own class: the batch draws it through its virtual draw.
class TintedSprite : public Sprite {
public:
    static Ref<TintedSprite> create(Ref<Texture> texture, Rect rect) {
        return Ref<TintedSprite>(new TintedSprite(std::move(texture), rect));
    }
    void draw(Renderer& renderer, const DrawState& state) override {
        // Counted so a test can tell that the batch went through this override instead of building
        // the quad by itself.
        ++draws;
        Sprite::draw(renderer, state);
    }
    int draws = 0;

private:
    TintedSprite(Ref<Texture> texture, Rect rect) : Sprite(std::move(texture), rect) {}
};

// Every bit: the screenshots and the recorded digests depend on the exact floats (0 and -0 differ).
bool sameBits(const Quad& a, const Quad& b) {
    // The coordinates are compared as raw bytes, which also lets two equal NaN patterns match,
    // where a float comparison would not. Colours are whole bytes, so their own comparison is
    // already exact.
    return std::memcmp(a.corners, b.corners, sizeof a.corners) == 0 &&
           std::memcmp(a.texCoords, b.texCoords, sizeof a.texCoords) == 0 && a.color == b.color;
}

// Goes through the comparisons of Vec2 and not the bits, which is enough where only a visible
// change counts.
bool sameQuad(const Quad& a, const Quad& b) {
    for (int i = 0; i < 4; ++i)
        if (a.corners[i] != b.corners[i] || a.texCoords[i] != b.texCoords[i])
            return false;
    return a.color == b.color;
}

// Prints corners and colour only, with six decimals. If a failure shows two equal texts, the
// difference is in the texture coordinates or too small to print.
std::string describe(const Quad& quad) {
    std::string text;
    for (const Vec2& corner : quad.corners)
        text += "(" + std::to_string(corner.x) + "," + std::to_string(corner.y) + ")";
    text += " rgba " + std::to_string(quad.color.r) + "," + std::to_string(quad.color.g) + "," +
            std::to_string(quad.color.b) + "," + std::to_string(quad.color.a);
    return text;
}

// The tree is scene, then layer, then the batch and a plain node beside it. The batch lies two
// levels below the scene, so changes above its direct parent have to reach its quads as well.
class DrawCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setRenderer(&recorder);
        scene = make<Scene>();
        layer = Node::create();
        layer->setPosition(3, 4);
        scene->addChild(layer);

        texture = blankTexture(64, 64);
        batch = SpriteBatch::createWithTexture(texture);
        batch->setPosition(10, 20);
        layer->addChild(batch);
        const Rect rects[] = {makeRect(0, 0, 16, 16), makeRect(16, 0, 8, 16), makeRect(0, 16, 32, 8),
                              makeRect(32, 32, 16, 16)};
        for (int i = 0; i < 4; ++i) {
            auto sprite = batch->createSprite(rects[i]);
            sprite->setPosition(static_cast<float>(20 * i), static_cast<float>(5 * i));
            // The third sprite gets z -1 and is drawn before the others although it was added
            // later. The rest keep z 0, 1 and 3.
            batch->addChild(sprite, i == 2 ? -1 : i);
            // Plain pointers: the sprites live only as long as a parent or a separate reference
            // holds them, so steps that take one out must keep a reference if they need it again.
            sprites.push_back(sprite.get());
        }
        sprites[1]->setRotation(30);
        sprites[2]->setScale(1.5f);
        sprites[3]->setColor({200, 100, 50});
        sprites[3]->setOpacity(128);
        // A sprite with a child of its own, and one of a class of its own: both drawn by visit.
        auto child = batch->createSprite(makeRect(0, 0, 4, 4));
        child->setPosition(2, 2);
        // With z -1 the child is drawn before its own parent, so the batch has to put a quad from
        // a deeper level ahead of the sprite's.
        sprites[0]->addChild(child, -1);
        own = TintedSprite::create(texture, makeRect(8, 8, 8, 8));
        own->setPosition(40, 40);
        batch->addChild(Ref<Sprite>(own.get()), 1);

        // A tinted parent that does not cascade its colour, over a solid quad.
        plain = Node::create();
        plain->setColor({10, 20, 30});
        // The node's opacity of 200 still reaches the quad below it, but its dark tint does not:
        // the two cascades are separate switches.
        plain->setCascadeColorEnabled(false);
        plain->setOpacity(200);
        plain->setPosition(100, 0);
        auto quad = make<QuadNode>();
        quad->setPosition(1, 1);
        plain->addChild(quad);
        layer->addChild(plain, 5);

        director().runWithScene(scene);
    }

    // What the frame must show, worked out from each node's own values without any kept state:
    // children below z 0, the node, the other children; colours cascade unless turned off.
    static void expectedDraws(Node& node, const Transform& parentWorld, uint8_t parentOpacity,
                              Color3 parentColor, std::vector<RecordingRenderer::Draw>& out) {
        // A hidden node takes its whole subtree with it, unlike a transparent or untextured
        // sprite, whose children are still visited.
        if (!node.isVisible())
            return;
        // Multiplies two bytes as fractions of 255 and rounds to nearest: 100 and 50 give 5000 /
        // 255 = 19.6, so 20. With 255 on one side the other value comes back unchanged.
        auto multiply = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
        const Transform world = parentWorld * node.nodeToParentTransform();
        const uint8_t opacity = multiply(node.opacity(), parentOpacity);
        const Color3 color{multiply(node.color().r, parentColor.r), multiply(node.color().g, parentColor.g),
                           multiply(node.color().b, parentColor.b)};
        // A node that does not cascade passes on full opacity or white, not its parent's values.
        // It therefore cuts its children off from everything above it too.
        const uint8_t passedOpacity = node.cascadeOpacityEnabled() ? opacity : 255;
        const Color3 passedColor = node.cascadeColorEnabled() ? color : kWhite;
        const auto& children = node.children();
        // The index is shared by both child loops, so each child is visited once, before or after
        // the node. This needs the children sorted by z.
        size_t i = 0;
        for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
            expectedDraws(*children[i], world, passedOpacity, passedColor, out);
        const Size size = node.contentSize();
        Quad quad;
        // Corners run anticlockwise from the bottom left, and the texture coordinates below must
        // follow the same order.
        quad.corners[0] = world.apply({0, 0});
        quad.corners[1] = world.apply({size.width, 0});
        quad.corners[2] = world.apply({size.width, size.height});
        quad.corners[3] = world.apply({0, size.height});
        quad.color = {color.r, color.g, color.b, opacity};
        // A sprite gives a quad only with a texture and an opacity above zero. An empty size is no
        // reason to leave it out.
        if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite && sprite->texture() && opacity != 0) {
            const Rect& rect = sprite->textureRect();
            const float width = static_cast<float>(sprite->texture()->width());
            const float height = static_cast<float>(sprite->texture()->height());
            const float u0 = rect.minX() / width, u1 = rect.maxX() / width;
            const float v0 = rect.minY() / height, v1 = rect.maxY() / height;
            // The texture's v grows downwards while y grows upwards, so the bottom corners take
            // v1. For the rectangle (16, 0, 8, 16) in a 64-pixel texture, u runs from 0.25 to
            // 0.375 and v from 0.25 at the bottom to 0 at the top.
            quad.texCoords[0] = {u0, v1};
            quad.texCoords[1] = {u1, v1};
            quad.texCoords[2] = {u1, v0};
            quad.texCoords[3] = {u0, v0};
            out.push_back({sprite->texture(), quad});
        } else if (dynamic_cast<QuadNode*>(&node)) {
            out.push_back({nullptr, quad});
        }
        for (; i < children.size(); ++i)
            expectedDraws(*children[i], world, passedOpacity, passedColor, out);
    }

    std::vector<RecordingRenderer::Draw> freshFrame() {
        std::vector<RecordingRenderer::Draw> draws;
        // Starts from the identity, full opacity and white, so the scene's own transform and
        // colour count like those of any other node.
        expectedDraws(*scene, Transform{}, 255, kWhite, draws);
        return draws;
    }

    void expectFrameMatchesFresh(const std::string& change) {
        // The frame is drawn before the expected quads are worked out, so it meets the nodes
        // exactly as the change left them, with nothing read in between.
        frames(1);
        const std::vector<RecordingRenderer::Draw> cached = recorder.draws();
        const std::vector<RecordingRenderer::Draw> fresh = freshFrame();
        // Ends this helper when the counts differ, since the loop below indexes both lists. The
        // calling test carries on with its next step.
        ASSERT_EQ(cached.size(), fresh.size()) << change;
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached[i].texture, fresh[i].texture) << change << ", quad " << i;
            EXPECT_TRUE(sameBits(cached[i].quad, fresh[i].quad))
                << change << ", quad " << i << ": " << describe(cached[i].quad) << " instead of "
                << describe(fresh[i].quad);
        }
    }

    RecordingRenderer recorder;
    Ref<Scene> scene;
    Ref<Node> layer;
    Ref<Texture> texture;
    Ref<SpriteBatch> batch;
    std::vector<Sprite*> sprites;
    // A reference of its own, so tests may take the sprite out of the batch and the draw count
    // stays readable.
    Ref<TintedSprite> own;
    Ref<Node> plain;
    Ref<Texture> otherTexture = blankTexture(32, 32);
    // Set by the step that adds the sprite and cleared by the one that lets it go; only the steps
    // between those two may use it.
    Sprite* extra = nullptr;
};

TEST_F(DrawCacheTest, EveryChangeReachesTheRendererAsTheNodesValuesGiveIt) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The steps are cumulative and must stay in order. "nothing" is the very first frame, where
    // everything is built; "nothing again" is the first one that can be served from kept state.
    const Change changes[] = {
        {"nothing", [] {}},
        {"nothing again", [] {}},
        {"a sprite moves", [&] { sprites[0]->setPosition(7, 9); }},
        {"the batch moves", [&] { batch->setPosition(-5, 12); }},
        {"the layer above the batch turns", [&] { layer->setRotation(-15); }},
        {"the layer scales", [&] { layer->setScale(0.5f); }},
        {"a sprite shows another frame", [&] { sprites[1]->setTextureRect(makeRect(40, 0, 24, 12)); }},
        {"a sprite's anchor moves",
         [&] {
             sprites[2]->setAnchorPoint({0, 0});
         }},
        {"the batch is tinted",
         [&] {
             batch->setColor({255, 128, 0});
         }},
        {"the batch fades", [&] { batch->setOpacity(100); }},
        {"the batch stops cascading its opacity", [&] { batch->setCascadeOpacityEnabled(false); }},
        {"the batch stops cascading its colour", [&] { batch->setCascadeColorEnabled(false); }},
        {"the batch cascades again",
         [&] {
             batch->setCascadeOpacityEnabled(true);
             batch->setCascadeColorEnabled(true);
         }},
        {"the batch is white again", [&] { batch->setColor(kWhite); }},
        {"a sprite turns transparent", [&] { sprites[3]->setOpacity(0); }},
        {"and back", [&] { sprites[3]->setOpacity(255); }},
        {"a sprite hides", [&] { sprites[0]->setVisible(false); }},
        {"and shows again", [&] { sprites[0]->setVisible(true); }},
        {"a sprite goes behind the others", [&] { batch->reorderChild(sprites[3], -2); }},
        {"the sprite's child moves", [&] { sprites[0]->children()[0]->setPosition(-3, 0); }},
        {"the own sprite turns", [&] { own->setRotation(90); }},
        {"the non-cascading parent is tinted",
         [&] {
             plain->setColor({90, 90, 90});
         }},
        {"the non-cascading parent cascades", [&] { plain->setCascadeColorEnabled(true); }},
        {"a sprite leaves and comes back",
         [&] {
             // This reference keeps the sprite alive while it has no parent. It returns with z 4
             // where it had -1, so its place in the drawing order changes as well.
             Ref<Sprite> keep(sprites[2]);
             keep->removeFromParent(false);
             batch->addChild(keep, 4);
         }},
        {"a sprite moves to another parent",
         [&] {
             // From here on the sprite is drawn under the layer, outside the batch, and after the
             // plain node because 9 is above 5. The batch must give up its quad.
             Ref<Sprite> keep(sprites[1]);
             keep->removeFromParent(false);
             layer->addChild(keep, 9);
         }},
        // The batch keeps its plain sprites' quads: each change below must reach the kept array.
        {"a sprite joins the batch",
         [&] {
             auto sprite = batch->createSprite(makeRect(0, 0, 8, 8));
             sprite->setPosition(33, 1);
             batch->addChild(sprite, 2);
             extra = sprite.get();
         }},
        {"two sprites change in one frame",
         [&] {
             extra->setPosition(34, 2);
             sprites[3]->setColor({1, 2, 3});
         }},
        {"a sprite hides and moves",
         [&] {
             // The move happens while no quad is shown. The next step makes the sprite visible
             // without touching its position, so the frame is right only if the move was
             // remembered.
             extra->setVisible(false);
             extra->setPosition(50, 50);
         }},
        {"and shows where it moved", [&] { extra->setVisible(true); }},
        {"a transparent sprite turns",
         [&] {
             // The same trap with opacity: a sprite with opacity zero gives no quad, and its turn
             // must still be there when it fades in.
             extra->setOpacity(0);
             extra->setRotation(45);
         }},
        {"and shows turned", [&] { extra->setOpacity(90); }},
        {"a sprite shows a picture of another texture", [&] { extra->setTexture(otherTexture); }},
        {"and of the batch's again", [&] { extra->setTexture(texture); }},
        {"a plain sprite gets a child",
         [&] {
             // A child takes the sprite off the plain path, because its quad and the child's must
             // now be drawn together. Two steps later it loses the child and is plain again.
             auto child = batch->createSprite(makeRect(0, 0, 4, 4));
             child->setPosition(1, 1);
             extra->addChild(child);
         }},
        {"its child moves", [&] { extra->children()[0]->setPosition(2, 2); }},
        {"and it loses the child", [&] { extra->removeAllChildren(); }},
        {"then it moves", [&] { extra->setPosition(60, 2); }},
        {"a sprite changes and is let go in the same frame",
         [&] {
             extra->setScale(2);
             // Changed and released before the next frame. The batch has to forget the pending
             // change along with the sprite, and the pointer is cleared because it may no longer
             // be used.
             extra->removeFromParent();
             extra = nullptr;
         }},
        {"the batch hides", [&] { batch->setVisible(false); }},
        {"a sprite moves in the hidden batch", [&] { sprites[3]->setPosition(1, 60); }},
        {"the batch shows again", [&] { batch->setVisible(true); }},
        {"the layer above moves while a sprite changes",
         [&] {
             // Two causes in one frame: every quad needs the layer's new position, and one
             // sprite's own position is new too.
             layer->setPosition(8, 8);
             sprites[3]->setPosition(2, 61);
         }},
        {"the whole batch fades out", [&] { batch->setOpacity(0); }},
        {"a sprite moves while it is faded out", [&] { sprites[3]->setPosition(3, 62); }},
        {"and the batch fades in", [&] { batch->setOpacity(255); }},
    };
    for (const Change& change : changes) {
        change.apply();
        expectFrameMatchesFresh(change.name);
    }
    // The own sprite class was drawn through its own draw every frame but the two with the batch hidden.
    EXPECT_GE(own->draws, static_cast<int>(std::size(changes)) - 2);
}

// An upright sprite under an upright parent keeps what its quad's short form reads of its shape
// (anchor, size, scale, rotation): a change of any one of them alone, moved or not, reaches its quad.
TEST_F(DrawCacheTest, EachChangeOfAnUprightSpritesShapeReachesItsQuad) {
    using Set = void (*)(Sprite&);
    // Applied in turn to one sprite that is never turned before the step that says so, under a
    // layer and batch that stay upright. Each step changes one property, so a missed one cannot be
    // covered up by another.
    const std::pair<const char*, Set> changes[] = {
        {"nothing", [](Sprite&) {}},
        {"the anchor moves",
         [](Sprite& s) {
             s.setAnchorPoint({0.25f, 1});
         }},
        {"the sprite moves", [](Sprite& s) { s.setPosition(11, 13); }},
        {"it scales", [](Sprite& s) { s.setScale(1.75f); }},
        {"it scales across", [](Sprite& s) { s.setScaleX(0.5f); }},
        {"it scales up and down", [](Sprite& s) { s.setScaleY(3); }},
        {"it shows a picture of another size", [](Sprite& s) { s.setTextureRect(makeRect(0, 0, 24, 8)); }},
        {"its size changes alone",
         [](Sprite& s) {
             // Here only the corners may follow. The texture coordinates still come from the 24 by
             // 8 rectangle set a step earlier, so size and picture have to be tracked apart.
             s.setContentSize({5, 7});
         }},
        {"it turns", [](Sprite& s) { s.setRotation(30); }},
        {"it turns back", [](Sprite& s) { s.setRotation(0); }},
        {"it is mirrored", [](Sprite& s) { s.setScaleX(-1); }},
        {"and not any more", [](Sprite& s) { s.setScaleX(1); }},
        {"its size goes to nothing",
         [](Sprite& s) {
             // An empty width still leaves a quad, with its left and right corners on one another,
             // and the number of quads must not fall.
             s.setContentSize({0, 7});
         }},
        {"and comes back",
         [](Sprite& s) {
             s.setContentSize({6, 7});
         }},
    };
    for (const auto& [name, set] : changes) {
        set(*sprites[3]);
        expectFrameMatchesFresh(name);
    }
}

// With only plain sprites the batch moves its kept quads along with the sort rather than laying
// them out anew: every kind of reorder must still give what the nodes' values give.
TEST_F(DrawCacheTest, ReordersOfABatchOfPlainSpritesReachTheRendererAsTheNodesValuesGiveThem) {
    // A sprite with a child and a sprite of its own class are drawn by visit. With both gone, all
    // that remain are plain.
    sprites[0]->removeAllChildren();
    own->removeFromParent();
    for (int i = 0; i < 36; ++i) {
        auto sprite = batch->createSprite(makeRect(static_cast<float>(i % 8) * 8, 0, 8, 8));
        sprite->setPosition(static_cast<float>(i * 2), static_cast<float>(i % 6));
        // Spreads 36 sprites over z -2 to 4. Many share a z, so the order among equals is tested
        // along with the sort.
        batch->addChild(sprite, i % 7 - 2);
        sprites.push_back(sprite.get());
    }
    // Two frames, so the steps start from quads that were already kept once and not from a first
    // build.
    frames(2);
    // Every step-th child of the batch from first on, in drawing order.
    auto each = [&](size_t step, size_t first, const std::function<void(Sprite&)>& change) {
        // A copy of the list, so a change made by the callback cannot disturb the loop. The cast
        // below relies on this batch holding nothing but sprites.
        const std::vector<Ref<Node>> children = batch->children();
        for (size_t i = first; i < children.size(); i += step)
            change(static_cast<Sprite&>(*children[i]));
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The batch holds 40 sprites, so an eighth is five: the early steps change one or two, later
    // ones more than five. One sprite joins and one leaves on the way, which keeps the count at 40
    // for the steps that pick children by index.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a sprite moves a few places on", [&] { batch->reorderChild(sprites[10], 3); }},
        {"one moves back across z 0", [&] { batch->reorderChild(sprites[30], -2); }},
        {"one goes from the back to the front", [&] { batch->reorderChild(sprites[5], 9); }},
        {"two move and one of them turns",
         [&] {
             // One sprite only changes place while the other changes place and shape, so moving a
             // kept quad is enough for the first but not for the second.
             batch->reorderChild(sprites[12], -1);
             batch->reorderChild(sprites[13], 4);
             sprites[12]->setRotation(20);
         }},
        {"every sprite changes z",
         [&] {
             // Gives z from -4 to 4, with several sprites on each. The remainder is cast before
             // the subtraction, because an unsigned value would wrap round below zero.
             for (size_t i = 0; i < sprites.size(); ++i)
                 if (sprites[i]->parent() == batch.get())
                     batch->reorderChild(sprites[i], static_cast<int>((i * 5) % 9) - 4);
         }},
        {"a moved sprite hides",
         [&] {
             batch->reorderChild(sprites[20], 1);
             sprites[20]->setVisible(false);
         }},
        {"and shows again", [&] { sprites[20]->setVisible(true); }},
        {"a sprite joins in front of the others",
         [&] {
             auto sprite = batch->createSprite(makeRect(0, 0, 8, 8));
             sprite->setPosition(5, 5);
             batch->addChild(sprite, -9);
         }},
        {"the order is read between frames, then a sprite moves",
         [&] {
             batch->reorderChild(sprites[25], -3);
             (void)batch->children();
             sprites[25]->setPosition(70, 1);
         }},
        {"a sprite leaves after it moved",
         [&] {
             batch->reorderChild(sprites[31], 2);
             // sprites[31] keeps its old pointer after this. No later step may use it, and those
             // that walk the batch take its current children instead.
             sprites[31]->removeFromParent();
         }},
        {"the batch moves while sprites reorder",
         [&] {
             batch->setPosition(1, 1);
             batch->reorderChild(sprites[8], -4);
         }},
        // More than an eighth of the sprites change: each keeps its slot, or one no longer fits.
        {"every sprite moves, none changes z",
         [&] {
             each(1, 0, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{1.5f, -0.25f}); });
         }},
        {"six sprites go to the front",
         [&] {
             // Works from a copy, as each reorder may change the live list. Six sprites, at
             // indices 0, 5 and so on to 25, are just over the eighth.
             const std::vector<Ref<Node>> order = batch->children();
             for (size_t i = 0; i < 6; ++i)
                 batch->reorderChild(order[i * 5].get(), 50);
         }},
        {"and change places among themselves",
         [&] {
             const std::vector<Ref<Node>> order = batch->children();
             for (size_t i = 1; i <= 6; ++i)
                 batch->reorderChild(order[order.size() - i].get(), 50);
         }},
        {"a sixth of the sprites move and one of them hides",
         [&] {
             each(6, 0, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{0, 3}); });
             // Index 18 is a multiple of 6, so the hidden sprite is also one that moved. With one
             // quad fewer, the quads after it no longer keep their slots.
             batch->children()[18]->setVisible(false);
         }},
        {"many move and the hidden one shows again",
         [&] {
             // Moves indices 1, 6, 11 and so on. The hidden sprite at 18 is not among them, so its
             // quad comes back beside eight changed ones.
             each(5, 1, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{-2, 0}); });
             for (const auto& child : batch->children())
                 child->setVisible(true);
         }},
        {"many are tinted and one turns transparent",
         [&] {
             each(4, 2, [](Sprite& sprite) { sprite.setColor({90, 180, 255}); });
             batch->children()[6]->setOpacity(0);
         }},
        {"every sprite moves and changes z, one from the back to the front",
         [&] {
             const std::vector<Ref<Node>> order = batch->children();
             // Leaves out the last child, which goes to the very back afterwards. Written as i + 1
             // < size so that an empty list would not wrap round.
             for (size_t i = 0; i + 1 < order.size(); ++i) {
                 order[i]->setPosition(order[i]->position() + Vec2{0.5f, 1});
                 batch->reorderChild(order[i].get(), order[i]->localZOrder() + static_cast<int>(i % 3));
             }
             batch->reorderChild(order.back().get(), -20);
         }},
        {"one sprite turns and one scales while many move",
         [&] {
             each(3, 0, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{1, 1}); });
             // Indices 3 and 9 were also moved just before. They need their quads built from more
             // than position, in the middle of many that need only that.
             batch->children()[3]->setRotation(33);
             batch->children()[9]->setScaleX(-1.25f);
         }},
        {"a sprite's picture shrinks to nothing while many move",
         [&] {
             each(3, 1, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{-1, 2}); });
             // A picture of zero width still counts as drawn, so the sprite at index 10 must keep
             // a quad with no area.
             static_cast<Sprite*>(batch->children()[10].get())->setTextureRect(makeRect(0, 0, 0, 8));
         }},
        {"a sprite loses its texture while many move",
         [&] {
             each(2, 0, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{0, -1}); });
             // Without a texture the sprite gives no quad. Index 7 is odd and therefore not one of
             // those that moved, so the change of texture alone must take it out.
             static_cast<Sprite*>(batch->children()[7].get())->setTexture(nullptr);
         }},
        {"many show another picture, one of them its texture again",
         [&] {
             each(3, 2, [](Sprite& sprite) { sprite.setTextureRect(makeRect(8, 8, 8, 8)); });
             // No z has changed since the step before, so index 7 is still the sprite that lost
             // its texture.
             auto* bare = static_cast<Sprite*>(batch->children()[7].get());
             bare->setTexture(texture);
             bare->setTextureRect(makeRect(16, 16, 8, 8));
         }},
        {"one sprite shows another picture",
         [&] { static_cast<Sprite*>(batch->children()[12].get())->setTextureRect(makeRect(40, 48, 8, 8)); }},
        {"the batch is scaled while every sprite moves",
         [&] {
             batch->setScale(0.75f);
             each(1, 0, [](Sprite& sprite) { sprite.setPosition(sprite.position() + Vec2{-1, 0}); });
         }},
        {"the layer above turns while every sprite changes z",
         [&] {
             batch->setScale(1);
             layer->setRotation(10);
             const std::vector<Ref<Node>> order = batch->children();
             // Turning the sign of every z sends the children above zero below it and the other
             // way round, while the layer's turn changes all corners at once.
             for (const auto& child : order)
                 batch->reorderChild(child.get(), -child->localZOrder());
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        expectFrameMatchesFresh(change.name);
    }
}

// Hidden and transparent sprites (a pool's resting pictures) among them: the batch keeps the shown
// ones' quads in child order and still moves them along with the sort.
TEST_F(DrawCacheTest, ReordersAmongHiddenSpritesReachTheRendererAsTheNodesValuesGiveThem) {
    sprites[0]->removeAllChildren();
    own->removeFromParent();
    std::vector<Sprite*> pool;
    // Every third sprite starts hidden. With z from -2 to 3, the hidden ones all sit at -2 or 1,
    // so they lie on both sides of zero among shown ones.
    for (int i = 0; i < 30; ++i) {
        auto sprite = batch->createSprite(makeRect(static_cast<float>(i % 8) * 8, 0, 8, 8));
        sprite->setPosition(static_cast<float>(i * 3), static_cast<float>(i % 5));
        batch->addChild(sprite, i % 6 - 2);
        if (i % 3 == 0)
            sprite->setVisible(false);
        pool.push_back(sprite.get());
    }
    // Visible but fully transparent: left out of the drawing like the hidden ones, for a different
    // reason.
    pool[4]->setOpacity(0);
    frames(2);
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a shown sprite moves on past hidden ones", [&] { batch->reorderChild(pool[1], 3); }},
        {"one moves back across z 0", [&] { batch->reorderChild(pool[26], -2); }},
        {"a hidden one moves", [&] { batch->reorderChild(pool[9], -2); }},
        {"the transparent one moves to the front", [&] { batch->reorderChild(pool[4], 9); }},
        {"a shown one goes to the back, behind only hidden ones", [&] { batch->reorderChild(pool[8], -9); }},
        {"every child below z 0 hides",
         [&] {
             // After this, every shown sprite is at z 0 or above, though there are still children
             // below. The steps that follow bring shown ones back among them.
             for (const auto& child : batch->children())
                 if (child->localZOrder() < 0)
                     child->setVisible(false);
         }},
        {"then one above moves", [&] { batch->reorderChild(pool[10], 4); }},
        {"one moves below z 0 among the hidden", [&] { batch->reorderChild(pool[11], -1); }},
        {"a z changes sign without a move", [&] { batch->reorderChild(pool[11], 0); }},
        {"two move in one frame and one of them turns",
         [&] {
             // pool[13] started at z -1 and has been hidden since every child below zero was. Its
             // move and its turn must leave the drawing as it is, while pool[14] does change
             // place.
             batch->reorderChild(pool[13], -2);
             batch->reorderChild(pool[14], 7);
             pool[13]->setRotation(15);
         }},
        {"many move while one changes z",
         [&] {
             // Moves hidden sprites too, so their new positions must be kept for the steps that
             // show or reorder them later.
             for (Sprite* sprite : pool)
                 sprite->setPosition(sprite->position() + Vec2{0.5f, 1});
             batch->reorderChild(pool[17], -3);
         }},
        {"the order is read between frames, then one crosses z 0",
         [&] {
             batch->reorderChild(pool[19], -4);
             (void)batch->children();
         }},
        {"a moved sprite shows again",
         [&] {
             // The sprite has been hidden since the start. It crosses zero and appears in the same
             // frame, so its quad has to be put in at the new place and not at the old one.
             batch->reorderChild(pool[0], 2);
             pool[0]->setVisible(true);
         }},
        {"a shown one moves and moves back",
         [&] {
             // Two reorders before one frame: only the second may count, and the sprite ends below
             // zero after having been sent far above it.
             batch->reorderChild(pool[16], 8);
             batch->reorderChild(pool[16], -3);
         }},
        {"every sprite changes z",
         [&] {
             for (size_t i = 0; i < pool.size(); ++i)
                 batch->reorderChild(pool[i], static_cast<int>((i * 7) % 11) - 5);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        expectFrameMatchesFresh(change.name);
    }
}

// The quads are bit for bit what the transforms give for any values: signed zeros, tiny and huge
// positions, odd anchors, empty and negative sizes, under a parent that translates, scales or turns.
TEST_F(DrawCacheTest, QuadsAreBitForBitWhatTheTransformsGiveOverManyValues) {
    sprites[0]->removeAllChildren();
    own->removeFromParent();
    for (int i = 0; i < 28; ++i) {
        auto sprite = batch->createSprite(makeRect(0, 0, 8, 8));
        batch->addChild(sprite, i % 5 - 1);
        sprites.push_back(sprite.get());
    }
    // A constant seed makes each run use the same values, so a failing round can be repeated.
    std::mt19937 random(10);
    const float special[] = {0.0f,    -0.0f, 1.0f,  -1.0f,  0.5f,    1e-30f,
                             -1e-30f, 3e7f,  -3e7f, 1e-45f, 100.25f, -7.75f};
    auto pick = [&](float range) {
        // About one value in three is taken from the special list, where signed zeros and extreme
        // sizes would hardly ever come up by chance.
        if (random() % 3 == 0)
            return special[random() % std::size(special)];
        return std::uniform_real_distribution<float>(-range, range)(random);
    };
    auto size = [&] {
        // Half of the sizes come from here: both zeros, a negative one and very large and small
        // ones. Each can make a shortened calculation differ from the full transform in its last
        // bits or its sign.
        const float sizes[] = {0.0f, -0.0f, 1e-3f, 16.0f, 33.3f, -4.0f, 1e6f};
        return random() % 2 == 0 ? sizes[random() % std::size(sizes)]
                                 : std::uniform_real_distribution<float>(0, 64)(random);
    };
    const float scales[] = {1.0f, 1.0f, 1.2f, 0.75f, 2.5f, 1e-20f};
    for (int round = 0; round < 120; ++round) {
        layer->setPosition(pick(1000), pick(1000));
        batch->setPosition(pick(1000), pick(1000));
        // A parent that translates and scales, now and then flips, blows sizes up or turns.
        const float layerScales[] = {1.0f, 1.0f, 1.2f, 0.5f, -1.0f, 3e38f};
        layer->setScaleX(layerScales[random() % std::size(layerScales)]);
        layer->setScaleY(layerScales[random() % std::size(layerScales)]);
        // Turns the layer in rounds 5, 16, 27 and so on. In the others the parents stay upright,
        // which is where the quad's short form applies.
        layer->setRotation(round % 11 == 5 ? -30.0f : 0.0f);
        for (Sprite* sprite : sprites) {
            if (sprite->parent() != batch.get())
                continue;
            sprite->setPosition(pick(500), pick(500));
            sprite->setAnchorPoint(random() % 2 == 0 ? Vec2{0.5f, 0.5f} : Vec2{pick(2), pick(2)});
            sprite->setTextureRect(makeRect(pick(64), pick(64), size(), size()));
            // Only one sprite in eight may turn, so upright and turned sprites are mixed in the
            // same batch and most rounds still use the short form.
            sprite->setRotation(random() % 8 == 0 ? pick(360) : 0.0f);
            sprite->setScaleX(random() % 8 == 0 ? pick(3) : scales[random() % std::size(scales)]);
            sprite->setScaleY(random() % 8 == 0 ? pick(3) : scales[random() % std::size(scales)]);
        }
        expectFrameMatchesFresh("round " + std::to_string(round));
        // One failing round can report many quads; later rounds would only bury the first one.
        if (HasFailure())
            break;
    }
}

// A batch type that draws a frame of its own between its children below z 0 and the others.
class FramedBatch : public SpriteBatch {
public:
    explicit FramedBatch(Ref<Texture> texture) : SpriteBatch(std::move(texture), 4) {}
    void draw(Renderer& renderer, const DrawState& state) override {
        Quad quad;
        // Carries the batch's own colour and opacity as the drawing state gives them. The missing
        // texture in the next line is what order() recognises.
        quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
        renderer.drawQuad(nullptr, quad);
    }
};

// A framed batch with two sprites, a and b, and the frame's pictures in drawing order: the
// batch's own ('F', no texture) or a sprite's.
class FramedBatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setRenderer(&recorder);
        scene->addChild(batch);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the director must let go of it before it is
        // destroyed.
        director().setRenderer(nullptr);
        EngineTest::TearDown();
    }
    // Adds a before b, so a comes first whenever both have the same z.
    void start(int zA, int zB) {
        batch->addChild(a, zA);
        batch->addChild(b, zB);
        director().runWithScene(scene);
    }
    std::string order() {
        frames(1);
        std::string text;
        for (const auto& draw : recorder.draws())
            text += !draw.texture ? 'F' : draw.quad.texCoords[0].x == 0 ? 'a' : 'b';
        return text;
    }

    RecordingRenderer recorder;
    Ref<Scene> scene = make<Scene>();
    // Declared before the two sprites, because their initialisers call createSprite on it.
    Ref<FramedBatch> batch = make<FramedBatch>(blankTexture(16, 16));
    Ref<Sprite> a = batch->createSprite(makeRect(0, 0, 4, 4));
    Ref<Sprite> b = batch->createSprite(makeRect(4, 0, 4, 4));
};

TEST_F(FramedBatchTest, ABatchDrawsItselfWhereItsChildrenCrossZeroEvenWhenNoneMoves) {
    start(-1, 5);
    EXPECT_EQ(order(), "aFb");
    // Asked twice, since each call draws a frame: the second must place the batch's own picture
    // correctly from kept quads.
    EXPECT_EQ(order(), "aFb");
    // a stays first in the list; only the side of z 0 it is on changes.
    batch->reorderChild(a.get(), 0);
    EXPECT_EQ(order(), "Fab");
    batch->reorderChild(b.get(), -3);
    EXPECT_EQ(order(), "bFa");
}

// The same with hidden sprites beside z 0, on either side of it: the batch's own picture goes
// where the shown children cross it.
TEST_F(FramedBatchTest, ABatchDrawsItselfWhereItsShownChildrenCrossZeroAmongHiddenOnes) {
    // Puts a hidden sprite at each of -2, -1, 0 and 1 before a and b are added, so the ones
    // sharing a z with them come first.
    for (int z : {-2, -1, 0, 1}) {
        Ref<Sprite> hidden = batch->createSprite(makeRect(8, 0, 4, 4));
        hidden->setVisible(false);
        batch->addChild(hidden, z);
    }
    start(-3, 5);
    EXPECT_EQ(order(), "aFb");
    // a passes the hidden ones below z 0 and stops just under it, then just over it; b comes
    // down past the hidden ones above z 0 to just above it, then below everything.
    batch->reorderChild(a.get(), -1);
    EXPECT_EQ(order(), "aFb");
    batch->reorderChild(a.get(), 0);
    EXPECT_EQ(order(), "Fab");
    batch->reorderChild(b.get(), 0);
    // b now has the same z as a and follows it, so the picture is unchanged although b has moved
    // in the list.
    EXPECT_EQ(order(), "Fab");
    batch->reorderChild(b.get(), -5);
    EXPECT_EQ(order(), "bFa");
    batch->reorderChild(a.get(), -4);
    // With both sprites below zero the batch draws itself last, even though hidden children still
    // come after that point.
    EXPECT_EQ(order(), "baF");
}

TEST_F(DrawCacheTest, MovingAParentMovesItsChildrensQuadsByTheSameStep) {
    frames(2);
    // A copy, because the recorder is filled again by the next frame.
    const std::vector<RecordingRenderer::Draw> before = recorder.draws();
    batch->setPosition(batch->position() + Vec2{5, -3});
    frames(1);
    const std::vector<RecordingRenderer::Draw>& after = recorder.draws();
    ASSERT_EQ(after.size(), before.size());
    // The batch's quads are the first ones drawn: its sprites, the sprite's child and the own sprite.
    const size_t batchQuads = 6;
    for (size_t i = 0; i < after.size(); ++i) {
        // The seventh quad belongs to the plain node beside the batch and must stay put. The layer
        // is neither turned nor scaled, so the batch's step arrives unchanged in every corner.
        const Vec2 step = i < batchQuads ? Vec2{5, -3} : Vec2{};
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_FLOAT_EQ(after[i].quad.corners[corner].x, before[i].quad.corners[corner].x + step.x)
                << "quad " << i;
            EXPECT_FLOAT_EQ(after[i].quad.corners[corner].y, before[i].quad.corners[corner].y + step.y)
                << "quad " << i;
        }
        EXPECT_TRUE(after[i].quad.color == before[i].quad.color) << "quad " << i;
    }
}

// Takes runs of quads and counts how they came.
class RunCountingRenderer : public RecordingRenderer {
public:
    void drawQuad(const Texture* texture, const Quad& quad) override {
        ++singles;
        RecordingRenderer::drawQuad(texture, quad);
    }
    void drawQuads(const Texture* texture, std::span<const Quad> quads) override {
        // Notes the length of each run and passes it on whole, so singles counts just the quads
        // that were handed over one at a time.
        runs.push_back(quads.size());
        RecordingRenderer::drawQuads(texture, quads);
    }
    void begin(const FrameInfo& frame) override {
        // Both counts start anew with every frame, so after several frames they describe the last
        // one.
        singles = 0;
        runs.clear();
        RecordingRenderer::begin(frame);
    }
    int singles = 0;
    std::vector<size_t> runs;
};

// Takes quads one at a time only: the renderer's default run form hands it each quad in turn.
class OneByOneRenderer : public Renderer {
public:
    void begin(const FrameInfo&) override { draws.clear(); }
    void drawQuad(const Texture* texture, const Quad& quad) override { draws.push_back({texture, quad}); }
    void end() override {}
    std::vector<RecordingRenderer::Draw> draws;
};

TEST_F(EngineTest, ABatchHandsItsKeptQuadsOverAsOneRunAndRebuildsOnlyTheChangedOne) {
    RunCountingRenderer runs;
    director().setRenderer(&runs);
    auto scene = make<Scene>();
    auto batch = SpriteBatch::createWithTexture(blankTexture(64, 64));
    scene->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 40; ++i) {
        auto sprite = batch->createSprite(makeRect(static_cast<float>(i % 4) * 16, 0, 16, 16));
        sprite->setPosition(static_cast<float>(i * 3), static_cast<float>(i));
        // No z is below zero, so nothing splits the children and all 40 can go over in a single
        // run.
        batch->addChild(sprite, i % 5);
        sprites.push_back(sprite.get());
    }
    director().runWithScene(scene);
    frames(2);
    // Copied before the next change, so the frame with every sprite at rest can be compared with
    // the one after it.
    const std::vector<RecordingRenderer::Draw> still = runs.draws();
    EXPECT_EQ(runs.singles, 0);
    EXPECT_EQ(runs.runs, std::vector<size_t>{40});

    sprites[17]->setPosition(100, 100);
    frames(1);
    EXPECT_EQ(runs.runs, std::vector<size_t>{40});
    ASSERT_EQ(runs.draws().size(), still.size());
    size_t changed = 0;
    // Searches all quads instead of looking at index 17, because drawing follows z and the
    // sprite's place differs from its number.
    for (size_t i = 0; i < still.size(); ++i) {
        if (sameQuad(runs.draws()[i].quad, still[i].quad))
            continue;
        ++changed;
        // The 16-pixel sprite is centred on (100, 100), so its lower left corner lies at 100 - 8 =
        // 92.
        EXPECT_FLOAT_EQ(runs.draws()[i].quad.corners[0].x, 92) << "quad " << i;
        EXPECT_FLOAT_EQ(runs.draws()[i].quad.corners[0].y, 92) << "quad " << i;
    }
    EXPECT_EQ(changed, 1u);

    // A renderer without a run form draws the same quads, one call each.
    OneByOneRenderer single;
    director().setRenderer(&single);
    // Only the new renderer gets this frame. The earlier one still holds the previous frame, and
    // nothing has changed in the scene, so the two lists can be compared.
    frames(1);
    ASSERT_EQ(single.draws.size(), runs.draws().size());
    for (size_t i = 0; i < single.draws.size(); ++i) {
        EXPECT_EQ(single.draws[i].texture, runs.draws()[i].texture);
        EXPECT_TRUE(sameQuad(single.draws[i].quad, runs.draws()[i].quad)) << "quad " << i;
    }
    // Both renderers are locals, so the director must drop its pointer before they go out of
    // scope.
    director().setRenderer(nullptr);
}

} // namespace
