// The item store's clerk: a blink after 1 s, then poses of 2 to 6 s between blinks of 0.1 s.
#include "PackFixture.h"

#include "entities/EntityJuno.h"
#include "framework/TGFormulas.h"

#include <set>
#include <string>

using StoreClerkTest = PackFixture;

TEST_F(StoreClerkTest, BlinksAfterOneSecondThenHoldsPosesOfTwoToSixSeconds) {
    TGFormulas::fixSeed(5);
    auto juno = engine::make<EntityJuno>(batchOf("ui").get(), rectOf("AssetShopJuno1"));
    // 59 updates stop just short of the first blink and the two that follow carry the clerk past
    // it, so rounding in the summed frame times cannot decide the result.
    step(*juno, 59);
    EXPECT_EQ(juno->sprite()->textureRect(), rectOf("AssetShopJuno1"));
    step(*juno, 2);
    EXPECT_TRUE(juno->blinking());
    EXPECT_EQ(juno->sprite()->textureRect(), rectOf("AssetShopJuno5"));

    std::set<std::string> poses;
    // The loop starts inside a blink, so 20 of the 40 changes end a blink and give a pose to
    // record.
    for (int change = 0; change < 40; ++change) {
        bool wasBlinking = juno->blinking();
        int frames = 0;
        // The blink test comes first, so the update that brings the change ends the loop without
        // raising frames, which then equals the updates run.
        while (juno->blinking() == wasBlinking && frames++ < 1000)
            juno->update(kFrame);
        float held = frames * kFrame;
        if (wasBlinking) {
            EXPECT_NEAR(held, 0.1f, 2 * kFrame);
        } else {
            EXPECT_GE(held, 2.0f - kFrame);
            EXPECT_LE(held, 6.0f + kFrame);
        }
        if (!juno->blinking())
            for (const char* pose : {"AssetShopJuno1", "AssetShopJuno2", "AssetShopJuno3"})
                if (juno->sprite()->textureRect() == rectOf(pose))
                    poses.insert(pose);
    }
    EXPECT_EQ(poses.size(), 3u) << "all three poses come up";
}
