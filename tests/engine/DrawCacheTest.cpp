// Drawing keeps each node's state and each sprite's quad from frame to frame. Whatever changes,
// the director's frame must hand the renderer exactly what the nodes' own values give when worked
// out anew: the same quads, in the same order, with the same textures.
#include "EngineTestSupport.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/headless/HeadlessRenderer.h"

#include <functional>
#include <iterator>
#include <string>

using namespace engine;
using enginetest::EngineTest;
using enginetest::QuadNode;

namespace {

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
        ++draws;
        Sprite::draw(renderer, state);
    }
    int draws = 0;

private:
    TintedSprite(Ref<Texture> texture, Rect rect) : Sprite(std::move(texture), rect) {}
};

bool sameQuad(const Quad& a, const Quad& b) {
    for (int i = 0; i < 4; ++i)
        if (a.corners[i] != b.corners[i] || a.texCoords[i] != b.texCoords[i])
            return false;
    return a.color == b.color;
}

std::string describe(const Quad& quad) {
    std::string text;
    for (const Vec2& corner : quad.corners)
        text += "(" + std::to_string(corner.x) + "," + std::to_string(corner.y) + ")";
    text += " rgba " + std::to_string(quad.color.r) + "," + std::to_string(quad.color.g) + "," +
            std::to_string(quad.color.b) + "," + std::to_string(quad.color.a);
    return text;
}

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
            batch->addChild(sprite, i == 2 ? -1 : i);
            sprites.push_back(sprite.get());
        }
        sprites[1]->setRotation(30);
        sprites[2]->setScale(1.5f);
        sprites[3]->setColor({200, 100, 50});
        sprites[3]->setOpacity(128);
        // A sprite with a child of its own, and one of a class of its own: both drawn by visit.
        auto child = batch->createSprite(makeRect(0, 0, 4, 4));
        child->setPosition(2, 2);
        sprites[0]->addChild(child, -1);
        own = TintedSprite::create(texture, makeRect(8, 8, 8, 8));
        own->setPosition(40, 40);
        batch->addChild(Ref<Sprite>(own.get()), 1);

        // A tinted parent that does not cascade its colour, over a solid quad.
        plain = Node::create();
        plain->setColor({10, 20, 30});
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
        if (!node.isVisible())
            return;
        auto multiply = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
        const Transform world = parentWorld * node.nodeToParentTransform();
        const uint8_t opacity = multiply(node.opacity(), parentOpacity);
        const Color3 color{multiply(node.color().r, parentColor.r), multiply(node.color().g, parentColor.g),
                           multiply(node.color().b, parentColor.b)};
        const uint8_t passedOpacity = node.cascadeOpacityEnabled() ? opacity : 255;
        const Color3 passedColor = node.cascadeColorEnabled() ? color : kWhite;
        const auto& children = node.children();
        size_t i = 0;
        for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
            expectedDraws(*children[i], world, passedOpacity, passedColor, out);
        const Size size = node.contentSize();
        Quad quad;
        quad.corners[0] = world.apply({0, 0});
        quad.corners[1] = world.apply({size.width, 0});
        quad.corners[2] = world.apply({size.width, size.height});
        quad.corners[3] = world.apply({0, size.height});
        quad.color = {color.r, color.g, color.b, opacity};
        if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite && sprite->texture() && opacity != 0) {
            const Rect& rect = sprite->textureRect();
            const float width = static_cast<float>(sprite->texture()->width());
            const float height = static_cast<float>(sprite->texture()->height());
            const float u0 = rect.minX() / width, u1 = rect.maxX() / width;
            const float v0 = rect.minY() / height, v1 = rect.maxY() / height;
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
        expectedDraws(*scene, Transform{}, 255, kWhite, draws);
        return draws;
    }

    void expectFrameMatchesFresh(const std::string& change) {
        frames(1);
        const std::vector<RecordingRenderer::Draw> cached = recorder.draws();
        const std::vector<RecordingRenderer::Draw> fresh = freshFrame();
        ASSERT_EQ(cached.size(), fresh.size()) << change;
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached[i].texture, fresh[i].texture) << change << ", quad " << i;
            EXPECT_TRUE(sameQuad(cached[i].quad, fresh[i].quad))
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
    Ref<TintedSprite> own;
    Ref<Node> plain;
};

TEST_F(DrawCacheTest, EveryChangeReachesTheRendererAsTheNodesValuesGiveIt) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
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
             Ref<Sprite> keep(sprites[2]);
             keep->removeFromParent(false);
             batch->addChild(keep, 4);
         }},
        {"a sprite moves to another parent",
         [&] {
             Ref<Sprite> keep(sprites[1]);
             keep->removeFromParent(false);
             layer->addChild(keep, 9);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        expectFrameMatchesFresh(change.name);
    }
    // The own sprite class was drawn through its own draw every frame.
    EXPECT_GE(own->draws, static_cast<int>(std::size(changes)));
}

TEST_F(DrawCacheTest, MovingAParentMovesItsChildrensQuadsByTheSameStep) {
    frames(2);
    const std::vector<RecordingRenderer::Draw> before = recorder.draws();
    batch->setPosition(batch->position() + Vec2{5, -3});
    frames(1);
    const std::vector<RecordingRenderer::Draw>& after = recorder.draws();
    ASSERT_EQ(after.size(), before.size());
    // The batch's quads are the first ones drawn: its sprites, the sprite's child and the own sprite.
    const size_t batchQuads = 6;
    for (size_t i = 0; i < after.size(); ++i) {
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

} // namespace
