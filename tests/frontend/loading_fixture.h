#pragma once
// The front-end screens over the game's data with the root layer's own
// loading screen, which drives a logo sweep of the test's (the shared one
// outlives the test's renderer).

#include <memory>

#include "frontend/loading_screen.h"
#include "frontend/logo_shine.h"
#include "gameobjects/loading_screen_hooks.h"
#include "gameobjects/menu_music_layer.h"
#include "tests/frontend/dialog_fixture.h"

class LoadingTest : public DialogTest {
protected:
    void SetUp() override {
        SetLoadingScreenMaker(&Make);
        DialogTest::SetUp();
        screen = CLoadingScreen::Get();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        CMenuMusicLayer::Free();
        CRootLayer::Free();
        Shine().reset();
        SetLoadingScreenMaker(nullptr);
        DialogTest::TearDown();
    }
    static std::unique_ptr<CLogoShine>& Shine() {
        static std::unique_ptr<CLogoShine> shine;
        return shine;
    }
    // Steps of 50 ms for about that long.
    void RunFor(float seconds) { Step(int(seconds / 0.05f + 0.5f)); }

    CLoadingScreen* screen = nullptr;

private:
    static CLayer* Make() {
        Shine() = std::make_unique<CLogoShine>(g_logoPath, g_logoMaskPath);
        return new CLoadingScreen(Shine().get());
    }
};
