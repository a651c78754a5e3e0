#pragma once
// Four small dialogs of the front end: the difficulty choice, the records
// table of the current difficulty, a yes/no question and a warning with one
// button. The openers add the difficulty and records dialogs to the root's
// screen layer; the question (and so the warning) adds itself.

#include "framework/delegate.h"
#include "frontend/front_dialog.h"

#include <string>

class CButton;
class CCheckBox;

// Needs a current profile.
class CDifficultMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/Difficult/difficult.xml";

    CDifficultMenu();
    ~CDifficultMenu() override;

    // The three boxes are one radio group: checking one clears the others,
    // and the checked one cannot be cleared.
    void OnBoxChecked(CCheckBox* box);
    void OnBoxUnchecked(CCheckBox* box);
    // Stores the chosen difficulty in the profile, closes, then runs
    // m_onClose.
    void OnOk();

    Delegate<void*, void*, void*> m_onClose;

private:
    CCheckBox* m_boxes[3] = {};    // easy, medium, hard
};

// The records of the current profile's difficulty (none chosen counts as
// medium), best first, at most six rows; Escape closes it.
class CRecordsMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/RecordsMenu/records.xml";
    static constexpr int kRows = 6;

    CRecordsMenu();
    ~CRecordsMenu() override;

    void HandleKeyUp(int key, SEventHandled* handled) override;
    void OnOk() { Close(); }
};

// The translated question textId with yes and no; each button runs its
// event and then closes the dialog.
class CBoolMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/menu/BoolMenu.xml";

    explicit CBoolMenu(const std::string& textId);
    ~CBoolMenu() override;

    void OnButton(CButton* button);

    Delegate<void*, void*, void*> m_onYes;
    Delegate<void*, void*, void*> m_onNo;
};

// A message with one button (its event is m_onYes), centred.
class CWarningMenu : public CBoolMenu {
public:
    explicit CWarningMenu(const std::string& textId);
};
