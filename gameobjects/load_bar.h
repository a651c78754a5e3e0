#pragma once
// The progress bar of the loading screen: a frame picture and a fill
// picture, both centred on the bar's origin, the fill cut to the progress.

#include <string>

#include "framework/layer.h"
#include "gameobjects/load_progress.h"

class CDrawObjectChildCut;

class CLoadBar : public CLayer, public ILoadProgress {
public:
    static constexpr const char* kFrameFile = "data/menu/levelloadingmenu/progress_empty.png";

    explicit CLoadBar(const std::string& fillImage);

    // Progress 0 and an empty fill.
    void Reset() override;
    // Steps to come; the progress starts again at 0 (the fill is redrawn
    // at the next step).
    void SetMax(int max) override;
    // One step more.
    void Step() override;
    // The share of the maximum done, 0..1.
    void SetProgress(float fraction);
    // 0 while the maximum is not positive.
    float GetProgress() const;

    int GetValue() const { return m_value; }
    int GetMax() const { return m_max; }
    CDrawObjectChildCut* GetFill() const { return m_fill; }

private:
    void Refresh();

    int m_value = 0;
    int m_max = 1000;
    CDrawObjectChildCut* m_fill = nullptr;
};
