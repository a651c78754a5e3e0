// At exit the renderer closes, then the engine's tables go from the last row
// to the first: a sprite the game still holds is named once on the way and
// deleted, without touching a freed texture.
// The teardown runs in a child process: it happens once a process.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/debug_output.h"
#include "engine/core/globals.h"
#include "tests/engine/sprite_fixture.h"
#include "tests/support/log_capture.h"

namespace {

TEST_F(SpriteTest, ASpriteStillHeldAtExitIsNamedOnceAndDeleted) {
    Open();
    WritePng("data/held.png", 16, 16);
    WritePng("data/let_go.png", 16, 16);
    CBaseSprite* held = grLoadSprite("data/held.png", nullptr);
    ASSERT_TRUE(held);
    grSpriteAddRef(held);  // two holders, neither lets go
    CBaseSprite* letGo = grLoadSprite("data/let_go.png", nullptr);
    ASSERT_TRUE(letGo);
    grReleaseSprite(letGo);

    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            LogCapture log;
            grDone(false);  // the shell closes the renderer first
            sysTeardownGlobals();
            sysTeardownGlobals();  // a second run does nothing
            fprintf(stderr, "held named %d, let-go named %d, sprites %d, textures %d\n",
                    log.Count("CBaseCounterManager: data/held.png"), log.Count("let_go"),
                    g_grSpriteTable.m_sprites.count, g_grTextureTable.count);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "held named 1, let-go named 0, sprites 0, textures 0");
}

}  // namespace
