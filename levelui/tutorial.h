#pragma once
// The level's tutorial: entries from the level file's Tutorials element
// come up on game events, pause the world as they ask, keep clicks to
// their target and close on their own condition. The manager decides
// which entry shows; the entry's pictures are built in tutorial_view.cpp.

#include "framework/action.h"
#include "framework/layer.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

class CDrawObjectChild;
class CDrawObjectTransform;
class CDrawRepeatTransform;
class CFadeHole;
class CGameObject;
class HUD;
template <class T>
class CTextLabelBM;

// An event the game posts, or the condition an entry waits for.
struct STutorialEvent {
    int m_kind = 2;    // 0 a click, 1 a state reached, 2 nothing (never matches)
    std::string m_object;
    std::string m_state;    // a state name or an amount in decimal digits
    std::string m_extra;    // "Market" for the market's per-item events
    bool m_exact = true;    // as a condition: m_extra is not compared

    STutorialEvent() = default;
    explicit STutorialEvent(int kind) : m_kind(kind) {}
    STutorialEvent(int kind, const std::string& object, const std::string& state)
        : m_kind(kind), m_object(object), m_state(state) {}
    STutorialEvent(int kind, const std::string& object, const std::string& state, const std::string& extra)
        : m_kind(kind), m_object(object), m_state(state), m_extra(extra), m_exact(false) {}

    // This record as a condition, met by the posted event.
    bool Matches(const STutorialEvent& event) const;
    static bool IsStartEvent(const STutorialEvent& event, int type);
};

// Amounts (digits only on both sides) compare as "reached"; other texts
// must be equal.
bool CompareTutorialStates(const std::string& posted, const std::string& wanted);

enum ETutorialType : int { kTutorialGuide = 0, kTutorialDialog = 1, kTutorialMarket = 2 };

class CTutorial : public CLayer {
public:
    CTutorial(pugi::xml_node node, const std::string& levelFolder);
    ~CTutorial() override;

    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

    // False while its object is not available or at its excluded difficulty.
    bool IsValid() const;
    // Close while shown, Appear otherwise.
    STutorialEvent GetActiveCondition() const { return m_shown ? m_close : m_appear; }
    void Show();
    void Hide();
    void RemoveSelf();
    void RestoreGame();

    bool IsShown() const { return m_shown; }
    ETutorialType GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetTargetName() const { return m_targetName; }
    CTutorial* GetNext() const { return m_next; }
    void SetNext(CTutorial* next) { m_next = next; }
    void SetDone() { m_done = true; }
    bool IsDone() const { return m_done; }
    bool PausesGame() const { return m_pausingGame; }
    CFadeHole* GetFadeHole() const { return m_fadeHole; }
    CLayer* GetBalloonLayer() const { return m_dialog; }
    CDrawObjectChild* GetSpeaker() const { return m_speaker; }
    CTextLabelBM<unsigned short>* GetText() const { return m_text; }
    CDrawObjectTransform* GetArrow() const { return m_arrow; }
    CDrawRepeatTransform* GetBalloon() const { return m_balloon; }

    // Presentation (tutorial_view.cpp).
    void AddHole(vec2 pos, vec2 size);
    void AddArrow(vec2 targetSize, bool hasAngle, float angleDegrees);
    bool IsOverPauseButton(vec2 pos) const;
    // The speaker's top left corner for a picture of that width and height.
    static vec2 SpeakerPos(bool right, vec2 picture);
    // The balloon's text area around the label, which is rewrapped when
    // too wide or too tall.
    static vec2 BalloonArea(CTextLabelBM<unsigned short>* label, vec2 minFrame, vec2 maxFrame, int bonusPoints);
    // The arrow's direction in degrees for a point in the entry's space.
    static float ArrowAngle(vec2 point, vec2 screen, bool below, bool above);

private:
    void ReadConditions(pugi::xml_node node);
    void BuildSpeakerAndBalloon(pugi::xml_node node, const std::string& levelFolder);
    void ReadPoints(pugi::xml_node node);
    void PlaceResourcePoints();

    STutorialEvent m_appear;
    STutorialEvent m_close;
    std::string m_name;
    vec2 m_point;
    CTextLabelBM<unsigned short>* m_text = nullptr;
    float m_elapsed = 0;
    float m_time = 0;
    bool m_shown = false;
    CDrawObjectTransform* m_arrow = nullptr;
    bool m_arrowBelow = false;
    bool m_arrowAbove = false;
    bool m_closeOnClick = false;
    bool m_closeOnHoleClick = false;
    int m_targetObjectId = 0;    // the Close object's node id, 0 for none
    CGameObject* m_targetObject = nullptr;
    ETutorialType m_type = kTutorialGuide;
    std::vector<std::pair<std::string, vec2>> m_resourcePoints;
    CFadeHole* m_fadeHole = nullptr;
    CLayer* m_parent = nullptr;
    bool m_pauseGame = false;
    bool m_pauseHud = false;
    bool m_pausingGame = false;    // what Show did and RestoreGame undoes
    bool m_pausingHud = false;
    CLayer* m_pausedObjects = nullptr;    // with its node id, for RestoreGame
    int m_pausedObjectsId = 0;
    HUD* m_pausedHud = nullptr;
    int m_pausedHudId = 0;
    CLayer* m_dialog = nullptr;
    CDrawObjectChild* m_speaker = nullptr;
    CDrawRepeatTransform* m_balloon = nullptr;
    std::string m_targetName;
    CTutorial* m_next = nullptr;
    bool m_done = false;
    float m_timeToOmitTouches = 0;
    float m_touchTimer = 0;
    CAction m_closing;
    int m_notForDifficulty = 3;
};

class CTutorialManager {
public:
    static CTutorialManager* Get();
    // Deletes the manager with the entries it still holds (at the end of
    // the run, before the scene goes, and between tests).
    static void Destroy();
    // From an entry's destructor: a shown entry can go with its layer (the
    // scene torn down), so the manager drops every pointer to it; the
    // unshown successors chained to it go with it.
    static void OnEntryDeleted(CTutorial* entry);

    void LoadTutorials(pugi::xml_node tutorials, const std::string& levelFolder);
    bool OnEvent(const STutorialEvent& event);
    void CloseTutorial(CTutorial* entry, bool showNext, bool animate);
    void OnTutorialFinished(CTutorial* entry, bool showNext);
    void Clear();
    // The option: written to options.ini, and the guidance shown or queued
    // dropped when it goes off. Dialogs stay.
    void Disable();
    void Enable();
    // Drops the shown and queued guidance without touching the option.
    void DropGuidance();
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    bool IsTutorialShown() const;
    // Runs once no entry is current any more (a victory held back).
    void SetPendingAction(CAction action);
    bool HasPendingAction() const { return m_hasPendingAction; }
    int GetQueueSize() const { return int(m_queue.size()); }
    CTutorial* GetCurrent() const { return m_current; }
    const std::list<CTutorial*>& GetTutorials() const { return m_tutorials; }

    vec2 GetMinFrame() const { return m_minFrame; }
    vec2 GetMaxFrame() const { return m_maxFrame; }

private:
    CTutorialManager();
    void Enqueue(CTutorial* entry);
    void Forget(CTutorial* entry);
    static void DeleteChain(CTutorial* entry);

    CAction m_pendingAction;
    CTutorial* m_current = nullptr;
    std::list<CTutorial*> m_tutorials;
    std::list<CTutorial*> m_queue;
    bool m_enabled = false;
    bool m_hasPendingAction = false;
    vec2 m_minFrame;
    vec2 m_maxFrame;
};
