#pragma once
// CLoadingScreen: covers the screen while a level loads. A background, the
// game logo with its light sweep, two side panels that slide in from the
// edges, the progress bar "progress" and the caption "loadstr". It loads
// nothing itself: the opener hands it a load action, which runs once the
// logo has come down, and the level loader advances the bar.
//
// There is one for the whole run: the root layer makes it through the
// maker that RegisterLoadingScreen installs, keeps it at opacity 0, and the
// openers show it (opacity 1, Open), later Close it and hide it again.

#include "framework/action.h"
#include "framework/layer.h"

class CDrawObjectTransform;
class CLoadBar;
class CLogoShine;
template <class T>
class CTextLabelBMTrasform;

class CLoadingScreen : public CLayer {
public:
    static constexpr const char* kBackgroundFile = "data/Menu/LevelLoadingMenu/loading.jpg";
    static constexpr const char* kLeftFile = "data/Menu/LevelLoadingMenu/left.png";
    static constexpr const char* kRightFile = "data/Menu/LevelLoadingMenu/right.png";
    static constexpr const char* kProgressFile = "data/Menu/LevelLoadingMenu/progress.png";
    static constexpr const char* kCaptionFont = "data/Fonts/HugeWhite.fnt";
    static constexpr float kSlideTime = 1.5f;
    static constexpr float kShowDelay = 0.25f;

    // shine: the logo sweep to drive (not owned); null draws none.
    explicit CLoadingScreen(CLogoShine* shine);

    // The root layer's screen; null when the root has a plain layer there.
    static CLoadingScreen* Get();

    // The screen runs action once it is open, then starts the sweep when
    // shineAfterLoad. A pending action that never ran is dropped.
    void SetLoadAction(CAction action, bool shineAfterLoad);
    void SetPlayMenuMusic(bool on) { m_playMenuMusic = on; }

    // Lays the screen out afresh and runs the opening; the load action
    // follows the logo's slide.
    void Open();
    void Close();
    void RunLoad();
    void FinishLoad();
    void StartShine(int count);

    void Update(float dt) override;
    // The sweep over the children, only while the screen is fully opaque.
    void Draw() override;
    // The screen takes no press or key itself; its children still do.
    void HandleMouseDown(int, vec2, SEventHandled*) override {}
    void HandleKeyDown(int, SEventHandled*) override {}

    CDrawObjectTransform* GetBackground() const { return m_background; }
    CDrawObjectTransform* GetLogo() const { return m_logo; }
    CDrawObjectTransform* GetLeftPanel() const { return m_leftPanel; }
    CDrawObjectTransform* GetRightPanel() const { return m_rightPanel; }
    CLoadBar* GetProgressBar() const { return m_progressBar; }
    CTextLabelBMTrasform<unsigned short>* GetCaption() const { return m_caption; }
    bool HasLoadAction() const { return !m_loadAction.IsEmpty() && !m_loadAction.IsReleased(); }
    bool IsLoading() const { return m_loading; }

private:
    CDrawObjectTransform* m_background = nullptr;
    CDrawObjectTransform* m_logo = nullptr;
    CDrawObjectTransform* m_leftPanel = nullptr;
    CDrawObjectTransform* m_rightPanel = nullptr;
    CLoadBar* m_progressBar = nullptr;
    CTextLabelBMTrasform<unsigned short>* m_caption = nullptr;
    float m_showDelay = 0;
    float m_hideDelay = 0;
    // Owned until RunLoad moves it into the running sequence.
    CAction m_loadAction;
    bool m_loading = false;
    bool m_shineAfterLoad = false;
    bool m_playMenuMusic = false;
    CLogoShine* m_logoShine = nullptr;
};

// Makes the root layer build its loading screen with the shared sweep
// (call before the first CRootLayer::Get).
void RegisterLoadingScreen();
