#pragma once
// The profile dialogs: the list of the players' profiles (choose one,
// make a new one, delete the current one after a question) and the name
// entry, which also opens at the first start when no profile exists; then
// it cannot be cancelled.
//
// A name reaches the store only as a display name; the store alone makes
// the profile's key, and with it every file name.

#include "frontend/front_dialog.h"

#include <string>

class CButton;
class CListGUI;
class CListItem;
class CTextEdit;

// The screen whose greeting shows the current player's name (the main
// menu); told whenever the current profile changes.
class IProfileGreeting {
public:
    virtual ~IProfileGreeting() = default;
    virtual void UpdateGreeting() = 0;
};

class CProfileMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/ProfileMenu/profile.xml";
    static constexpr const char* kList = "listProfiles";
    static constexpr const char* kFrames[2] = {"data/Menu/ProfileMenu/frame1.png", "data/Menu/ProfileMenu/frame2.png"};
    static constexpr const char* kSelect = "data/Menu/ProfileMenu/select.png";
    static constexpr const char* kFont = "data/Fonts/HugeWhite.fnt";

    explicit CProfileMenu(bool fadeIn);
    ~CProfileMenu() override;

    // One row per profile slot; the rows past the last profile are empty
    // and cannot be selected.
    void FillList();
    void OnOk();
    void OnNew();
    void OnDelete();
    void DeleteConfirmed();
    void OnItemSelection(CListItem* row);

    CListGUI* GetList() const { return m_list; }

    IProfileGreeting* m_mainMenu = nullptr;

private:
    void UpdateButtons();
    void Greet();

    CListGUI* m_list = nullptr;
};

class CNewProfileMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/ProfileMenu/NewProfileMenu/newProfile.xml";

    // newProfile: create a profile; else rename the current one.
    explicit CNewProfileMenu(bool newProfile);
    ~CNewProfileMenu() override;

    void OnOk();
    void OnRename();
    void OnCancel();
    // The tutorial option back to the game's default (game.ini [defset]).
    static void ResetTutorialOption();
    static std::u16string TrimSpaces(std::u16string text);

    // The main menu at the first start, else the profile list.
    CGuiLayer* m_owner = nullptr;

private:
    // The trimmed field text, also put back into the field.
    std::u16string TakeText();
    void Finish();

    CTextEdit* m_edit = nullptr;
};
