/*
 * Builds four dialogs from their XML layouts. The constructors look up the named children, hook
 * the buttons to handlers, fill in translated text, centre on the background and play the appear
 * sound. A child that the layout lacks is skipped, not treated as an error. The difficulty and
 * records dialogs both start from CurrentDifficulty(), whose value 3 they show as medium. The
 * warning is a question dialog that its own constructor then cuts down to one button.
 */
#include "frontend/small_dialogs.h"

#include "engine/core/debug_output.h"
#include "framework/check_box.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "framework/translation.h"
#include "frontend/number_separator.h"
#include "frontend/player_profile.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"
#include "gui/list.h"

#include <cstdio>

namespace {

const sColor4c kOwnRecordColour(141, 42, 23, 255);
const sColor4c kOtherRecordColour(145, 105, 44, 255);
constexpr const char* kRecordFont = "data/Fonts/HugeWhite.fnt";
// Indexed by the row number in the table, so only rows 0 to 2 may read it.
constexpr const char* kMedals[3] = {"data/Menu/RecordsMenu/goldPlace.png", "data/Menu/RecordsMenu/silverPlace.png",
                                    "data/Menu/RecordsMenu/bronzePlace.png"};

// The format must take exactly one int. Text beyond 31 characters is cut off; "Uncheck 2\n" needs
// 10.
void Debugger(const char* format, int i) {
    char text[32];
    std::snprintf(text, sizeof text, format, i);
    logOutput(text);
}

// Without a profile the answer is 3, which is none of the three boxes; callers must turn it into a
// real difficulty before comparing it with records.
int CurrentDifficulty() {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile ? profile->GetDifficulty() : 3;
}

}  // namespace

// --- CDifficultMenu ----------------------------------------------------------

CDifficultMenu::CDifficultMenu() : CFrontDialog(kLayout) {
    if (auto* ok = FindChild<CButton>("btnOk")) {
        ok->m_onClick.AddFunc(this, &CDifficultMenu::OnOk);
        ok->SetSwitchTime(0.1f);
        GiveClickSounds(ok);
    }
    const int d = CurrentDifficulty();
    m_boxes[0] = FindChild<CCheckBox>("easyCheck");
    m_boxes[1] = FindChild<CCheckBox>("mediumCheck");
    m_boxes[2] = FindChild<CCheckBox>("hardCheck");
    // Only 0 and 2 have boxes of their own here; any other value, such as 3, checks the medium
    // box.
    const int shown = d == 0 ? 0 : d == 2 ? 2 : 1;
    for (int i = 0; i < 3; ++i)
        if (m_boxes[i]) m_boxes[i]->SetChecked(i == shown);
    CenterOn("bg");
    PlayAppearSound();
    // The handlers are bound after the starting state is set, so setting it up cannot run them.
    for (CCheckBox* box : m_boxes) {
        if (!box) continue;
        box->OnChecked().AddFunc(this, &CDifficultMenu::OnBoxChecked);
        box->OnUnchecked().AddFunc(this, &CDifficultMenu::OnBoxUnchecked);
    }
}

CDifficultMenu::~CDifficultMenu() = default;

// Clears both other boxes, even those already clear: checking hard logs 0 and 1. The pair of
// handlers relies on SetChecked not raising these events itself, or a box cleared here would be
// checked again by OnBoxUnchecked.
void CDifficultMenu::OnBoxChecked(CCheckBox* box) {
    for (int i = 0; i < 3; ++i) {
        if (!m_boxes[i] || m_boxes[i] == box) continue;
        Debugger("Uncheck %i\n", i);
        m_boxes[i]->SetChecked(false);
    }
}

// Puts the mark back at once, so clicking the checked box changes nothing and the group never ends
// up without a choice.
void CDifficultMenu::OnBoxUnchecked(CCheckBox* box) {
    for (int i = 0; i < 3; ++i)
        if (m_boxes[i] == box) Debugger("Check %i\n", i);
    box->SetChecked(true);
}

void CDifficultMenu::OnOk() {
    // Mouse input goes off first, so a second click on OK cannot store the choice and run
    // m_onClose again.
    SetMouseEnable(false);
    // Medium stands unless easy or hard is checked, which also covers missing boxes.
    int d = 1;
    if (m_boxes[0] && m_boxes[0]->IsChecked()) d = 0;
    else if (m_boxes[2] && m_boxes[2]->IsChecked()) d = 2;
    if (CPlayerProfile* profile = GetCurrentProfile()) profile->SetDifficulty(d);
    RunClosing();
    // The event is a member, so the dialog must still exist after RunClosing().
    m_onClose.Run(nullptr, nullptr, nullptr);
}

// --- CRecordsMenu ------------------------------------------------------------

CRecordsMenu::CRecordsMenu() : CFrontDialog(kLayout) {
    const std::vector<SRecord> records = LoadRecords();
    auto* list = FindChild<CListGUI>("listRecords");
    CPlayerProfile* profile = GetCurrentProfile();
    const int difficulty = CurrentDifficulty();
    const int d = difficulty == 3 ? 1 : difficulty;
    // Empty without a profile; the colour test below checks for that, so a record with an empty
    // name is not taken for the player's own.
    const std::string own = profile ? profile->GetName() : std::string();

    // Counts the rows shown, not the records read. With medium chosen and records of difficulty 1,
    // 0, 1, the third record becomes row 1 and gets silver. Nothing is sorted here: the places
    // follow the order LoadRecords() gives.
    int i = 0;
    for (const SRecord& record : records) {
        if (i >= kRows || !list) break;
        if (record.difficulty != d) continue;
        auto* name = new CTextLabelBMTrasform<unsigned short>(kRecordFont, GetProfileDisplayName(record.name), 0);
        const std::string digits = std::to_string(record.score);
        auto* score = new CTextLabelBMTrasform<char>(kRecordFont, InsertNumberSeparator(digits.c_str()), 0);
        // Compares the stored names, not the display names shown in the row.
        const sColor4c colour = !own.empty() && record.name == own ? kOwnRecordColour : kOtherRecordColour;
        name->SetColor(colour);
        score->SetColor(colour);
        auto* row = new CListItem("", "", "");
        row->AddContent(name, name->GetSize(), CListItem::kLeft);
        row->AddContent(score, score->GetSize(), CListItem::kRight);
        row->SetSize(vec2(400, 0));
        if (i < 3) {
            auto* medal = new CDrawObjectTransform(kMedals[i]);
            medal->SetAnchor(vec2(0.5f, 0.5f));
            row->AddContent(medal, medal->GetSize(), CListItem::kCenter);
        }
        row->m_list = list;
        list->AddItem(row);
        ++i;
    }

    if (auto* ok = FindChild<CButton>("ButtonOk")) {
        ok->m_onClick.AddFunc(this, &CRecordsMenu::OnOk);
        GiveClickSounds(ok);
    }
    if (auto* label = FindChild<CTextLabelBMTrasform<unsigned short>>("labelDif")) {
        // Reads the unmapped difficulty; 3 falls through to medium, in step with the filter above.
        const char* key = difficulty == 2 ? "DifficultMenu_hard" : difficulty == 0 ? "DifficultMenu_easy"
                                                                                  : "DifficultMenu_medium";
        label->SetText(CTranslation::Get().GetString(key));
    }
    ApplyLongCaption("labelRecords");
    CenterOn("bg");
    PlayAppearSound();
}

CRecordsMenu::~CRecordsMenu() = default;

void CRecordsMenu::HandleKeyUp(int key, SEventHandled* handled) {
    // 27 is Escape. Other keys stay unhandled.
    if (key != 27) return;
    *handled = true;
    Close();
}

// --- CBoolMenu and CWarningMenu ----------------------------------------------

CBoolMenu::CBoolMenu(const std::string& textId) : CFrontDialog(kLayout) {
    // Without a dialog layer the object is still built, but nothing shows it.
    if (CLayer* gui = CRootLayer::Get()->m_gui) gui->AddChild(this, 0);
    for (const char* name : {"btnYes", "btnNo"})
        if (auto* button = FindChild<CButton>(name)) {
            button->m_onClick.AddFunc(this, &CBoolMenu::OnButton);
            GiveClickSounds(button);
        }
    auto* bg = FindChild<CDrawObject>("bg");
    if (auto* text = FindChild<CTextLabel<unsigned short>>("text")) {
        // Wraps at half the background's width: a background 600 wide gives 300. Without a
        // background the width passed is 0.
        text->SetWrapWidth(bg ? int(bg->GetSize().x / 2) : 0);
        if (auto* bm = dynamic_cast<CTextLabelBM<unsigned short>*>(text))
            bm->SetText(CTranslation::Get().GetString(textId));
        else
            text->SetText(CTranslation::Get().GetString(textId));
    }
    CenterOn("bg");
    PlayAppearSound();
}

CBoolMenu::~CBoolMenu() = default;

// Whatever is not btnYes counts as no, a null button included. The event runs before Close(), so
// its handlers still find the dialog open.
void CBoolMenu::OnButton(CButton* button) {
    if (button && button == FindChild<CButton>("btnYes")) m_onYes.Run(nullptr, nullptr, nullptr);
    else m_onNo.Run(nullptr, nullptr, nullptr);
    Close();
}

// The base constructor has already hooked both buttons, set the text and attached the dialog, so
// this one only adjusts the result. The remaining button still goes through OnButton and runs
// m_onYes.
CWarningMenu::CWarningMenu(const std::string& textId) : CBoolMenu(textId) {
    // Hidden and deaf: a hidden button would still take presses.
    if (auto* no = FindChild<CButton>("btnNo")) {
        no->SetVisible(false);
        no->SetMouseEnable(false);
    }
    auto* bg = FindChild<CDrawObject>("bg");
    const float half = bg ? bg->GetSize().x / 2 : 0;
    if (auto* yes = FindChild<CButton>("btnYes")) {
        // Only x changes: on a background 600 wide the button goes to 300 and keeps its height.
        yes->Move(vec2(half, yes->GetPos().y));
        // A message is acknowledged, not answered.
        if (CTextLabel<unsigned short>* label = yes->GetTextLabel())
            if (auto* bm = dynamic_cast<CTextLabelBM<unsigned short>*>(label))
                bm->SetText(CTranslation::Get().GetString("Dialog_Ok"));
    }
    if (auto* text = FindChild<ITransformable>("text")) text->Move(vec2(-10, text->GetPos().y));
}
