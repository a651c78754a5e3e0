#pragma once
// What the level's scrolls read of the current level and of its HUD, and
// the few things they ask of them. One implementation is registered; the
// default one reads the current level and its HUD.

#include <string>
#include <vector>

#include "framework/math.h"
#include "framework/money.h"

class IScrollSources {
public:
    virtual ~IScrollSources() = default;

    // The level.
    virtual std::string GetLevelName();
    // From 0.
    virtual int GetLevelNumber();
    virtual SMoney GetMoney();
    // Hidden objects made in the level.
    virtual int GetHiddenObjectCount() { return 0; }
    virtual void StopBuildingSounds();
    // The level's replay and its way out, through the level links (which
    // clear the level first); nothing while they are not linked.
    virtual void Restart();
    // menuLevelRuns: the main menu comes up over the self-playing level.
    virtual void ExitToMainMenu(bool menuLevelRuns);

    // The HUD.
    // The text ids of the level's extra destinations, in order.
    virtual std::vector<std::string> GetDestinationTexts();
    // Seconds left on the level clock and of the gold time (0 once it ran
    // out).
    virtual float GetTimeLeft();
    virtual float GetGoldTimeLeft();
    virtual int GetFoundHiddenCount();
    // The level's hidden amber was found.
    virtual bool HasHiddenAmber();
    // The amber's icon leaves the HUD's amber slot.
    virtual void RemoveHiddenAmber();
    // The HUD's amber slot in screen pixels.
    virtual vec2 GetAmberSlot();
    virtual void SetClockPaused(bool paused);
};

// The registered sources, or the default. Null restores the default; the
// caller keeps ownership.
IScrollSources& ScrollSources();
void SetScrollSources(IScrollSources* sources);
