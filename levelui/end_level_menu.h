#pragma once
// The parchment scroll that closes a won level: the ambers earned in three
// slots, the score lines counting up one after another (ambers, time left,
// goods held, hidden objects found), the total, and the continue and
// replay buttons. The result is stored in the player's profile as soon as
// the scroll is made, before anything moves; a click during the entrance
// skips to its end.
//
// Layout: data/Menu/EndLevelMenu/EndMenu.ini, sections "position", "align"
// and "text"; points relative to the scroll picture's top-left corner.

#include <string>

#include "framework/action.h"
#include "framework/layer.h"
#include "framework/money.h"

class CButton;
class CIniValue;
class CSoundPlayer;
template <class T>
class CTextLabelBM;

// What a won level's score is made of.
struct SLevelEndInput {
    int ambers = 0;              // from the level end: 1, or 2 within the gold time
    bool hiddenAmber = false;    // the level's hidden amber was found
    float timeLeft = 0;          // seconds on the level clock
    float goldTimeLeft = 0;      // seconds of gold time left, 0 once it ran out
    SMoney money;                // what the player holds
    int hiddenFound = 0;
    int hiddenTotal = 0;         // hidden objects of the level
};

struct SLevelEndScore {
    int ambers = 0;         // the hidden amber counted in
    int amberScore = 0;     // 500 per amber
    int timeScore = 0;
    int resourceScore = 0;  // Gold counts 1, other goods their sell price
    int total = 0;          // the three above; hidden objects add nothing
    bool hiddenLine = false;
    std::string hiddenText;  // "found/total"
};

SLevelEndScore ScoreLevelEnd(const SLevelEndInput& in);

// One score line's layout.
struct SScoreRowLayout {
    int textAlign = 0;
    int scoreAlign = 0;
    vec2 textPos;
    vec2 scorePos;
};

// "left" 1, "right" 2, anything else 0 (centre).
int ReadAlign(const std::string& word);

class CEndLevelMenu : public CLayer {
public:
    static constexpr const char* kLayoutFile = "data/Menu/EndLevelMenu/EndMenu.ini";
    static constexpr const char* kScrollFile = "data/menu/scrolls/big_scroll.png";
    static constexpr const char* kHeaderFile = "data/menu/scrolls/header.png";
    static constexpr const char* kSlotFile = "data/Menu/EndLevelMenu/amber_bg.png";
    static constexpr const char* kAmberFile = "data/Menu/EndLevelMenu/amber_victory.png";
    static constexpr const char* kTrailFile = "data/Particles/FlyAmber.pyro";
    static constexpr const char* kSaluteFile = "data/Particles/salute_menu.pyro";

    // ambers: earned without the hidden amber. Builds and scores the scroll,
    // stores the result, adds itself in front of the root's screen layer and
    // starts the entrance.
    explicit CEndLevelMenu(int ambers);
    // The world, the top and the effects layers run again; no cursor trail.
    ~CEndLevelMenu() override;

    // Any button but the right one, during the entrance: everything jumps
    // to its end and the buttons work.
    void OnMouseDown(int button, vec2 pos) override;

    void OnContinue(CButton* button);
    void OnReplay(CButton* button);
    // The milestone comic not seen yet, then LeaveToMap; else LeaveToMap.
    void ShowComicsOrLeave();
    // To the campaign map, or to the main menu once every level is passed.
    void LeaveToMap();
    void ShowSalute(vec2 pos);
    void PlayFinalScoreSound();

    const SLevelEndScore& GetScore() const { return m_score; }
    CButton* GetContinueButton() const { return m_continueButton; }
    CButton* GetReplayButton() const { return m_replayButton; }
    bool IsAppearing() const { return m_appearAction.IsRunning(); }
    CSoundPlayer* GetMusic() const;

private:
    CButton* MakeButton(CTextLabelBM<unsigned short>* label, vec2 size, float switchTime, vec2 pos,
                        void (CEndLevelMenu::*onClick)(CButton*));
    // The slots and the earned ambers; their entrance, one after another.
    CAction BuildAmbers(CIniValue& ini);
    // The score lines and the total; their entrance.
    CAction BuildLines(CIniValue& ini);
    void StopMusic();
    // Plays a sound once; the scroll holds the player.
    void Play(const std::string& name);

    CAction m_appearAction;
    CButton* m_continueButton = nullptr;
    CButton* m_replayButton = nullptr;
    CSoundPlayer* m_music = nullptr;
    int m_musicId = 0;    // the music may end and remove itself
    SLevelEndScore m_score;
    SLevelEndInput m_input;
    bool m_leaving = false;
};
