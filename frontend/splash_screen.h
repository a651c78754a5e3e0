#pragma once
// The first screen of a run: up to three full-screen pictures with fades
// through black between them, skipped ahead by any key or button or after
// a configured time; after the last one the menu level loads under the
// loading screen and the main menu opens over it.

#include "framework/layer.h"

#include <string>
#include <vector>

class CDrawObjectChild;

class CSplashScreen : public CLayer {
public:
    static constexpr const char* kFolder = "data/logo/";
    static constexpr const char* kSettings = "data/logo/splash.ini";
    static constexpr const char* kMenuLevel = "level99";

    // Adds itself to the root's dialog layer.
    CSplashScreen();

    void Draw() override;
    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

    void Advance();
    void NextPicture();
    void SetSkippable(bool on) { m_skippable = on; }

    int GetIndex() const { return m_index; }
    int GetPictureCount() const { return static_cast<int>(m_pictures.size()); }
    bool IsSkippable() const { return m_skippable; }
    float GetFadeTime() const { return m_fadeTime; }
    float GetTimeToWait() const { return m_timeToWait; }

private:
    void Skip();
    void StartMenuLevelLoad();

    float m_timeToWait = 0;
    float m_elapsed = 0;
    std::vector<CDrawObjectChild*> m_pictures;
    int m_index = 0;
    bool m_skippable = true;
    float m_fadeTime = 0.5f;
};
