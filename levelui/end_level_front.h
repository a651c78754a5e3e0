#pragma once
// What the end-of-level scroll asks of the front end, which stands above
// the level interface: the player's profile (the result of a won level,
// the comics seen, the levels passed) and the screens that follow a level.
// The front end registers its implementation at start-up; without one
// nothing is stored and leaving a level opens no screen.

#include <string>

#include "framework/delegate.h"

class IEndLevelFront {
public:
    virtual ~IEndLevelFront() = default;

    // Stores a won level's result in the current profile (the better of it
    // and the stored one, at the profile's difficulty) and its records;
    // false when there is no current profile.
    virtual bool StoreLevelResult(int levelIndex, int ambers, int score, float timeLeft) {
        (void)levelIndex, (void)ambers, (void)score, (void)timeLeft;
        return false;
    }
    // True without a profile: no comic is owed.
    virtual bool IsComicsSeen(const std::string& name) {
        (void)name;
        return true;
    }
    // Notes the comic as seen in the current profile.
    virtual void MarkComicsSeen(const std::string& name) { (void)name; }
    virtual int GetPassedLevelCount() { return 0; }
    // Opens the comic of folder in front of the screens; its closing event,
    // or null when no comic was opened.
    virtual Delegate<void*, void*, void*>* OpenComics(const std::string& folder, int levelNumber) {
        (void)folder, (void)levelNumber;
        return nullptr;
    }
    // The campaign map, with the amber bounce of a newly passed level.
    virtual void OpenGameMap() {}
    // A new main menu over the level behind it.
    virtual void OpenMainMenu() {}
    // The current player's difficulty; -1 without one.
    virtual int GetDifficulty() { return -1; }
    // The current player's name as shown; empty without one.
    virtual std::u16string GetPlayerName() { return u""; }
};

// The registered front end, or the silent default. Null restores the
// default; the caller keeps ownership.
IEndLevelFront& EndLevelFront();
void SetEndLevelFront(IEndLevelFront* front);
