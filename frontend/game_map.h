#pragma once
// The campaign map: one dot per level at the layout's points "p1", "p2",
// ..., passed levels marked with their ambers, one dot current (the level
// that play starts). The player picks an open dot with the mouse or the
// arrow keys; a double click or the play button starts it. Clouds, rain,
// snow and tornados drift over the map (map_clouds.h).
//
// There is at most one map: Get makes it, and it lives until it closes or
// the level start clears the dialog layer. Every opening reads the profile
// afresh.

#include <string>
#include <vector>

#include "framework/delegate.h"
#include "frontend/map_clouds.h"
#include "gui/gui_layout.h"

class CAnimation;
class CButton;
class CDrawObjectChild;
class CGameMap;

// One level's dot. Its pictures come from the layout element "dot".
struct SDot : public CLayer {
    static constexpr float kDoubleClickTime = 0.6f;

    // The position is not used: the map places the dot.
    SDot(vec2 position, CGuiLayer* dotLayout, bool passed = false, int amberState = 0);

    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

    SDot* SetLevelNumber(int level) {
        m_level = level;
        return this;
    }
    SDot* SetMap(CGameMap* map) {
        m_map = map;
        return this;
    }
    int GetLevelNumber() const { return m_level; }
    CGameMap* GetMap() const { return m_map; }
    bool IsCurrent() const { return m_current; }
    bool IsPassed() const { return m_passed; }
    bool IsHighlighted() const { return m_highlighted; }
    vec2 GetSize() const { return m_size; }
    int GetAmberState() const { return m_amberState; }
    void SetPassed(bool passed);
    // 0 none, 1 three ambers, 2 two, 3 fewer.
    void SetAmberState(int state);
    void Refresh();
    void MakeCurrent();
    void ClearCurrent();
    // The shown amber animation, or null.
    CAnimation* GetAmberAnimation() const;
    // Runs the map's play event, once per event.
    void StartLevel(int button, vec2 pos, SEventHandled* handled);
    // Inside the dot's picture (strict edges).
    bool HitTest(vec2 pos);

    Delegate<SDot*, void*, void*> m_onSelected;
    Delegate<SDot*, void*, void*> m_onDeselected;

private:
    bool m_clickPending = false;
    float m_clickTime = 0;
    vec2 m_lastClickPos;
    int m_lastButton = 0;
    bool m_hovered = false;
    vec2 m_size;
    bool m_passed = false;
    int m_amberState = 0;
    bool m_current = false;
    int m_level = 0;
    CGameMap* m_map = nullptr;
    CAnimation* m_amber1 = nullptr;
    CAnimation* m_amber2 = nullptr;
    CAnimation* m_amber3 = nullptr;
    bool m_highlighted = false;
    CDrawObjectChild* m_levelOver = nullptr;
    CDrawObjectChild* m_levelNotOver = nullptr;
    CDrawObjectChild* m_arrow = nullptr;
};

class CGameMap : public CGuiLayer {
public:
    static constexpr const char* kLayout = "data/Menu/GameMap/GameMap.xml";
    static constexpr int kBonusLevel = 41;
    static constexpr int kLastCampaignLevel = 40;
    static constexpr int kWideScreen = 1350;
    static constexpr float kWeatherPeriod = 15;
    // Typed on the map (with game.ini [main] debug=1), it opens every dot
    // for clicks for the rest of the run.
    static constexpr const char* kOpenAllWord = "quodanbix";

    // The map, made from layout when there is none. The caller adds it to a
    // layer.
    static CGameMap* Get(const std::string& layout = kLayout);
    // The map when one exists, else null.
    static CGameMap* Find();
    ~CGameMap() override;

    void Update(float dt) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

    // Starts the current dot's level (level_start.cpp).
    void OnPlay();
    // Back to the main menu: the map closes.
    void OnBack();
    SDot* GetCurrentDot() const;
    // The dot of a level (from 1), null when there is none.
    SDot* GetDot(int level) const;
    int GetDotCount() const { return int(m_dots.size()); }
    // Every other dot stops being current.
    void SelectDot(int level);
    bool IsBonusLevelOpen() const;
    // Open by the opening rule (the typed word aside).
    bool IsDotOpen(int level) const;
    // Drops the new level's amber onto its dot, once per new result.
    void PlayAmberBounce();
    vec2 GetBgSize() const { return m_bgSize; }
    int GetPassedCount() const { return m_passed; }
    float GetWeatherTimer() const { return m_weatherTimer; }
    const std::vector<SMapCloud>& GetClouds() const { return m_clouds; }
    const std::vector<SMapTornado>& GetTornados() const { return m_tornados; }

    // Clouds and tornados (map_clouds.cpp).
    void LoadClouds(const std::string& path);
    void LoadTornados(const std::string& animationPath);
    void RunWeatherCycle();
    void DriftTornados(float dt);

    Delegate<CGameMap*, void*, void*> m_onPlay;

    static bool s_firstVisit;
    static bool s_allDotsOpen;

private:
    explicit CGameMap(const std::string& layout);

    vec2 m_bgSize;
    float m_weatherTimer = 0;
    int m_passed = 0;
    std::vector<SDot*> m_dots;
    std::vector<SMapCloud> m_clouds;
    std::vector<SMapTornado> m_tornados;
};
