#pragma once
// The front end's side of the end-of-level scroll: the won level's result
// goes to the current profile and its records, the milestone comics open
// over the screens, and leaving a level opens the campaign map. Registered
// at start-up.

#include "levelui/end_level_front.h"

class CLevelEndFront : public IEndLevelFront {
public:
    bool StoreLevelResult(int levelIndex, int ambers, int score, float timeLeft) override;
    bool IsComicsSeen(const std::string& name) override;
    void MarkComicsSeen(const std::string& name) override;
    int GetPassedLevelCount() override;
    Delegate<void*, void*, void*>* OpenComics(const std::string& folder, int levelNumber) override;
    // In front of the screen layer, dropping the new level's amber.
    void OpenGameMap() override;
    void OpenMainMenu() override;
    int GetDifficulty() override;
    std::u16string GetPlayerName() override;
};

// Makes the one CLevelEndFront the scroll's front end.
void RegisterLevelEndFront();
