/*
 * Runs two dialogs over the stored profiles: a list to pick, delete or start a profile, and a text
 * entry that names a new one or renames the current one. A row stands for the profile key at the
 * same position in GetProfileKeys, so selecting a row loads that profile and a change to the keys
 * calls for a rebuilt list. The store's current profile is the state both dialogs share. The entry
 * dialog reaches back through m_owner, either to the list dialog, which it replaces after creating
 * a profile, or straight to something that shows the greeting.
 */
#include "frontend/profile_menu.h"

#include "framework/action_modifier.h"
#include "framework/ini_value.h"
#include "framework/text_label_bm.h"
#include "frontend/player_profile.h"
#include "frontend/small_dialogs.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/text_edit.h"

#include <vector>

namespace {

const sColor4c kCurrentColour(141, 42, 23, 255);
const sColor4c kOtherColour(145, 105, 44, 255);
using NameLabel = CTextLabelBMTrasform<unsigned short>;

bool IsCurrentKey(const std::string& key) {
    CPlayerProfile* profile = GetCurrentProfile();
    return profile && profile->GetName() == key;
}

// The comparison is exact, so "Ann" and "ann" count as different names. The current profile is not
// exempt: its own unchanged name is taken too.
bool IsTakenName(const std::u16string& name) {
    for (const std::string& key : GetProfileKeys())
        if (GetProfileDisplayName(key) == name) return true;
    return false;
}

}  // namespace

// --- CProfileMenu ------------------------------------------------------------

CProfileMenu::CProfileMenu(bool fadeIn) : CFrontDialog(kLayout) {
    m_list = FindChild<CListGUI>(kList);
    // Needs m_list from the line above; with a null list it does nothing.
    FillList();
    if (auto* b = FindChild<CButton>("btnOk")) b->m_onClick.AddFunc(this, &CProfileMenu::OnOk);
    if (auto* b = FindChild<CButton>("btnNew")) b->m_onClick.AddFunc(this, &CProfileMenu::OnNew);
    if (auto* b = FindChild<CButton>("btnDelete")) b->m_onClick.AddFunc(this, &CProfileMenu::OnDelete);
    for (const char* name : {"btnOk", "btnNew", "btnDelete"}) GiveClickSounds(FindChild<CButton>(name));
    UpdateButtons();
    CenterOn("bg");
    if (fadeIn) Run(ActOpacity(this, 0, 1, 0.5f, 0, 0));
    PlayAppearSound();
}

CProfileMenu::~CProfileMenu() = default;

void CProfileMenu::FillList() {
    if (!m_list) return;
    // Each call works on a newly made list, from the constructor or from DeleteConfirmed, so the
    // handler is bound once per list.
    m_list->m_onDoubleClick.AddFunc(this, &CProfileMenu::OnOk);
    const std::vector<std::string> keys = GetProfileKeys();
    // The list gets g_profileLimit rows however many profiles exist. With 2 profiles and a limit
    // of 6, rows 0 and 1 become selectable names and rows 2 to 5 stay unselectable, with
    // alternating frames. Keys past the limit get no row.
    for (int i = 0; i < g_profileLimit; ++i) {
        auto* row = new CListItem("", "", "");
        row->SetImages("", kFrames[i % 2], "");
        m_list->AddItem(row);
        row->m_selectable = false;
        if (i >= int(keys.size())) continue;
        row->m_selectable = true;
        row->SetImages(kSelect, "", "");
        auto* label = new NameLabel(kFont, GetProfileDisplayName(keys[size_t(i)]), 0);
        const bool current = IsCurrentKey(keys[size_t(i)]);
        // Selected before any handler is bound, so nothing is loaded.
        if (current) row->Select();
        label->SetColor(current ? kCurrentColour : kOtherColour);
        label->SetName("textName");
        row->AddContent(label, label->GetSize(), CListItem::kCenter);
        // From here on a selection loads a profile, so anything that must select a row without
        // side effects has to come earlier.
        row->m_onSelect.AddFunc(this, &CProfileMenu::OnItemSelection);
        row->m_onDeselect.AddFunc(this, &CProfileMenu::OnItemSelection);
        row->m_list = m_list;
    }
}

void CProfileMenu::UpdateButtons() {
    const size_t count = GetProfileKeys().size();
    if (auto* b = FindChild<CButton>("btnNew")) b->SetEnabled(count < size_t(g_profileLimit));
    // At least one profile has to remain, so deleting needs two or more. DeleteConfirmed tests
    // this again when the answer arrives.
    if (auto* b = FindChild<CButton>("btnDelete")) b->SetEnabled(count > 1);
}

void CProfileMenu::Greet() {
    if (m_mainMenu) m_mainMenu->UpdateGreeting();
}

// Bound to both selecting and deselecting; the row's state tells them apart. Losing the selection
// only recolours the label, while gaining it also loads the profile and updates the greeting.
void CProfileMenu::OnItemSelection(CListItem* row) {
    auto* label = dynamic_cast<NameLabel*>(row->FindChild("textName"));
    if (!row->IsSelected()) {
        if (label) label->SetColor(kOtherColour);
        return;
    }
    if (label) label->SetColor(kCurrentColour);
    CListGUI* list = row->m_list ? row->m_list : m_list;
    // Item numbers count from 1 and keys from 0: item 3 gives position 2, the third key. Without a
    // list the position is -1 and nothing is loaded.
    const int position = list ? list->GetItemNumber(row) - 1 : -1;
    const std::vector<std::string> keys = GetProfileKeys();
    if (position < 0 || position >= int(keys.size())) return;
    LoadProfile(keys[size_t(position)]);
    Greet();
}

void CProfileMenu::OnOk() { Close(); }

void CProfileMenu::OnNew() {
    auto* entry = new CNewProfileMenu(true);
    entry->m_owner = this;
    CRootLayer::Get()->m_gui->AddChild(entry, 0);
}

void CProfileMenu::OnDelete() {
    auto* question = new CBoolMenu("Profile_DeleteQuestion");
    // Nothing is deleted until the question is answered with yes.
    question->m_onYes.AddFunc(this, &CProfileMenu::DeleteConfirmed);
}

void CProfileMenu::DeleteConfirmed() {
    if (GetProfileKeys().size() < 2) return;
    DeleteCurrentProfile();
    // The rows match keys by position, and a delete shifts the later ones, so the whole list is
    // made anew from the layout. If that yields no list, m_list stays null, which the other
    // methods tolerate.
    if (m_list) m_list->Destroy();
    m_list = nullptr;
    CGuiLayer* fresh = GetLayout() ? GetLayout()->CreateLayer(kList) : nullptr;
    if (fresh) {
        m_list = fresh->FindChild<CListGUI>(kList);
        // The dialog's name now means the new list, never the destroyed one.
        std::map<std::string, IChildable*> named = GetNamed();
        named[kList] = m_list;
        SetNamed(named);
        // Runs after the delete, so the row marked as selected is that of the profile the store
        // has since made current.
        FillList();
        AddChild(fresh, 0);
    }
    UpdateButtons();
    Greet();
}

// --- CNewProfileMenu ---------------------------------------------------------

CNewProfileMenu::CNewProfileMenu(bool newProfile) : CFrontDialog(kLayout) {
    m_edit = FindChild<CTextEdit>("textEdit");
    if (m_edit) m_edit->SetFocus(true);
    auto* ok = FindChild<CButton>("btnOk");
    auto* cancel = FindChild<CButton>("btnCancel");
    if (newProfile) {
        if (m_edit) m_edit->m_onEnter.AddFunc(this, &CNewProfileMenu::OnOk);
        if (ok) ok->m_onClick.AddFunc(this, &CNewProfileMenu::OnOk);
        GiveClickSounds(ok);
        // With no current profile there is nothing to go back to, so the player has to enter a
        // name.
        if (!GetCurrentProfile() && cancel) {
            cancel->SetEnabled(false);
            cancel->SetVisible(false);
            // A hidden button would still take presses.
            cancel->SetMouseEnable(false);
        }
    } else {
        if (m_edit) m_edit->m_onEnter.AddFunc(this, &CNewProfileMenu::OnRename);
        if (ok) ok->m_onClick.AddFunc(this, &CNewProfileMenu::OnRename);
        if (m_edit && GetCurrentProfile())
            m_edit->SetText(GetProfileDisplayName(GetCurrentProfile()->GetName()));
    }
    // Escape depends on the stored list, whereas the cancel button above depends on a current
    // profile.
    if (!GetProfileKeys().empty() && m_edit) m_edit->m_onEscape.AddFunc(this, &CNewProfileMenu::OnCancel);
    if (cancel) {
        cancel->m_onClick.AddFunc(this, &CNewProfileMenu::OnCancel);
        GiveClickSounds(cancel);
    }
    CenterOn("bg");
    PlayAppearSound();
}

CNewProfileMenu::~CNewProfileMenu() = default;

std::u16string CNewProfileMenu::TrimSpaces(std::u16string text) {
    while (!text.empty() && text.front() == u' ') text.erase(text.begin());
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
}

// The trimmed text is put back in the field, so the player sees exactly the name that gets checked
// and stored: "  Ann " becomes "Ann". Blanks inside the name stay.
std::u16string CNewProfileMenu::TakeText() {
    const std::u16string text = TrimSpaces(m_edit ? m_edit->GetText() : std::u16string());
    if (m_edit) m_edit->SetText(text);
    return text;
}

void CNewProfileMenu::Finish() {
    for (const char* name : {"btnCancel", "btnOk"})
        if (auto* b = FindChild<CButton>(name)) b->SetEnabled(false);
    if (m_edit) m_edit->SetFocus(false);
    RunClosing();
}

void CNewProfileMenu::OnOk() {
    // Enter and OK both reach here; once closing, a second one must not
    // make a second profile.
    if (IsClosing()) return;
    const std::u16string text = TakeText();
    // A refused name leaves the dialog open under the warning, so the player can correct it.
    if (text.empty()) {
        new CWarningMenu("Profile_EmptyName");
        return;
    }
    if (IsTakenName(text)) {
        new CWarningMenu("Profile_Repeat");
        return;
    }
    // Must precede the new list dialog below, which reads the keys and the current profile while
    // it is constructed.
    CreateProfile(u"\"" + text);
    IProfileGreeting* greeting = dynamic_cast<IProfileGreeting*>(m_owner);
    if (auto* list = dynamic_cast<CProfileMenu*>(m_owner)) {
        // Taken out before the old dialog is destroyed, then handed to its replacement, so the
        // greeting stays connected.
        greeting = list->m_mainMenu;
        list->Destroy();
        m_owner = nullptr;
        auto* fresh = new CProfileMenu(false);
        fresh->m_mainMenu = greeting;
        CRootLayer::Get()->m_gui->AddChild(fresh, 1);
        ResetTutorialOption();
    }
    if (greeting) greeting->UpdateGreeting();
    Finish();
}

void CNewProfileMenu::OnRename() {
    if (IsClosing()) return;
    CPlayerProfile* profile = GetCurrentProfile();
    if (!profile) return;
    const std::u16string text = TakeText();
    // Unlike OnOk, a refused name brings no warning; the dialog just stays open.
    if (text.empty() || IsTakenName(text)) return;
    profile->SetDisplayName(u"\"" + text);
    auto* list = dynamic_cast<CProfileMenu*>(m_owner);
    CListGUI* rows = list ? list->GetList() : nullptr;
    if (rows) {
        const std::vector<std::string> keys = GetProfileKeys();
        // p is an item number counted from 1, so 0 can mean that the key was not found.
        int p = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == profile->GetName()) p = int(i) + 1;
        if (p > 0) {
            auto* row = new CListItem("", "", "");
            // Gives the same frame as i % 2 in FillList: key index 2 has p = 3, and (3 + 1) % 2 =
            // 0 = 2 % 2.
            row->SetImages(CProfileMenu::kSelect, CProfileMenu::kFrames[(p + 1) % 2], "");
            auto* label = new NameLabel(CProfileMenu::kFont, text, 0);
            label->SetName("textName");
            rows->DeselectAll();
            rows->ReplaceItem(row, p);
            row->AddContent(label, label->GetSize(), CListItem::kCenter);
            row->m_list = rows;
            row->m_onSelect.AddFunc(list, &CProfileMenu::OnItemSelection);
            row->m_onDeselect.AddFunc(list, &CProfileMenu::OnItemSelection);
            // Selected last, with list, label and handlers in place, so OnItemSelection runs for
            // it. That colours the label and updates the greeting with the new name, which this
            // method does not do itself.
            row->Select();
        }
    }
    Finish();
}

void CNewProfileMenu::OnCancel() {
    if (IsClosing()) return;
    Close();
}

// Copies the game's default for the tutorial into the player's options, replacing the choice
// stored there. OnOk calls it only when the profile was created from the list dialog.
void CNewProfileMenu::ResetTutorialOption() {
    const bool value = CIniValue("game.ini", "defset").GetBool("playTutorial", false);
    CIniValue("options.ini", true).SetBool("playTutorial", value);
}
