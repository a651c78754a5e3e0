#pragma once
// From the campaign map into a level: the map's play handler switches to
// the game level, puts the start panel (Presser) on the loading screen and
// hands the level's load action to the comic starter, which shows the
// level-1 comic once per profile, clears the front-end layers and opens
// the loading screen. When the level has loaded the panel blinks "press to
// continue"; the first press closes the loading screen and opens the
// level's goals scroll.

#include <string>

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/layer.h"

class CComics;
class CGameMap;
class CIniValue;

// What the front end asks of the level model. The model registers its own;
// the default switches the root layer's level sets and loads nothing.
class IFrontLevel {
public:
    virtual ~IFrontLevel() = default;
    // The game level's (or the menu level's) layers become the current ones.
    virtual void ActivateGameLevel();
    virtual void ActivateMenuLevel();
    virtual void ApplyDifficulty(int difficulty) { (void)difficulty; }
    // Loads the named level one step per update, advancing FindLoadBar.
    virtual CAction MakeLoadAction(const std::string& levelName) {
        (void)levelName;
        return CAction();
    }
    // The level opens its goals scroll: the last step of the level start.
    virtual void ShowStartGoals() {}
    // Starts the level sounds its objects put aside while loading.
    virtual void PlayPendingLevelSounds() {}
};

IFrontLevel& FrontLevel();
// Null restores the default; the caller keeps ownership.
void SetFrontLevel(IFrontLevel* level);

// The start panel on the loading screen: the level's caption and a load
// hint, then "press to continue" once the level has loaded.
class Presser : public CLayer {
public:
    static constexpr float kCentreX = 683;

    explicit Presser(int level);

    void OnLoaded();
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

    // How many keys prefix1, prefix2, ... in a row have a text.
    static int CountTexts(CIniValue* table, const std::string& prefix);
    // The hint's key for a roll n in 1 .. general + own: the general hints
    // first, then the difficulty's own.
    static std::string HintKey(int n, int general, const std::string& difficultyWord);
    static const char* DifficultyWord(int difficulty);

    bool IsReady() const { return m_ready; }
    bool IsPressed() const { return m_pressed; }
    const std::string& GetHintKey() const { return m_hintKey; }
    std::u16string GetHintText() const { return m_hintText; }

private:
    bool m_pressed = false;
    bool m_ready = false;
    std::string m_hintKey;
    std::u16string m_hintText;
};

// Shows the level-1 comic when the profile has not seen it, then opens the
// loading screen with the load action. Destroys itself when it has.
class ComixStarter : public IChildable, public IDelegateCalled {
public:
    ComixStarter() = default;
    ~ComixStarter() override;

    void Start(CAction loadAction, const std::string& levelName, CGameMap* map);
    void Run();

    CComics* GetComics() const { return m_comics; }

private:
    CAction m_loadAction;
    CComics* m_comics = nullptr;
    bool m_ran = false;
};
