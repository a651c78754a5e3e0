// The profile list and the name entry over the game's data: the first
// start, creating, choosing and deleting profiles, and names that stay as
// typed and never reach a file name.

#include "frontend/profile_menu.h"

#include "frontend/small_dialogs.h"
#include "gui/list.h"
#include "gui/text_edit.h"
#include "tests/frontend/dialog_fixture.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// The main menu's part in these dialogs: its greeting.
struct Greeter : CGuiLayer, IProfileGreeting {
    // Each call adds one entry, empty when no profile is current, so the tests can check how often
    // and in which order the menu was told.
    void UpdateGreeting() override {
        CPlayerProfile* p = GetCurrentProfile();
        greetings.push_back(p ? DialogTest::Utf8(GetProfileDisplayName(p->GetName())) : "");
    }
    std::vector<std::string> greetings;
};

// Puts the dialogs on the screen layer, drives them by key presses, mouse presses and steps, then
// compares the rows shown, the greetings and the profile store. The dialogs work on the same store
// as the free functions, so profiles from MakeProfiles appear in a list opened afterwards.
class ProfileMenuTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        greeter = new Greeter();
        root->m_menu->AddChild(greeter, 0);
    }
    // Sends one UTF-16 unit at a time, so a character outside the basic plane would arrive as two
    // halves.
    void Type(const std::u16string& text) {
        for (char16_t c : text) Char(c);
    }
    CNewProfileMenu* OpenEntry(CGuiLayer* owner) {
        auto* entry = new CNewProfileMenu(true);
        entry->m_owner = owner;
        root->m_gui->AddChild(entry, 0);
        return entry;
    }
    CProfileMenu* OpenList() {
        auto* list = new CProfileMenu(true);
        list->m_mainMenu = greeter;
        root->m_gui->AddChild(list, 0);
        return list;
    }
    // The last name made is the current profile afterwards, so a test that wants another calls
    // LoadProfile.
    void MakeProfiles(const std::vector<std::u16string>& names) {
        for (const auto& n : names) CreateProfile(u"\"" + n);
    }
    // The front dialog of the screen layer, as T.
    template <class T>
    T* Front() const {
        // Gives null when another type of dialog is in front, which the tests also use to check
        // that no warning came up.
        return dynamic_cast<T*>(root->m_gui->GetChild(0));
    }
    // Per row: "name" (its label), "*" when drawn as the current one, "-"
    // for an empty row that cannot be selected.
    static std::vector<std::string> Rows(CProfileMenu* menu) {
        std::vector<std::string> rows;
        for (CListItem* row : menu->GetList()->GetItems()) {
            auto* label = dynamic_cast<CTextLabelBMTrasform<unsigned short>*>(row->FindChild("textName"));
            if (!label) {
                // A question mark stands for an empty row that can be selected, which no expected
                // list contains.
                rows.push_back(row->m_selectable ? "?" : "-");
                continue;
            }
            std::string text = Utf8(label->GetText());
            if (label->GetOwnColor().r == 141) text += "*";
            // An exclamation mark is added when colour and selection disagree: a row coloured as
            // current but not selected reads "Bo*!". So each comparison of rows also checks that
            // the two match.
            if (row->IsSelected() != (label->GetOwnColor().r == 141)) text += "!";
            rows.push_back(text);
        }
        return rows;
    }
    std::string CurrentName() const {
        CPlayerProfile* p = GetCurrentProfile();
        return p ? Utf8(GetProfileDisplayName(p->GetName())) : "";
    }
    // Every file of the user folder.
    std::set<std::string> UserFiles() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(std::string(sysGetUserFolderText().c_str())))
            names.insert(e.path().filename().string());
        return names;
    }

    Greeter* greeter = nullptr;
};

TEST_F(ProfileMenuTest, TheFirstStartAsksForANameThatCannotBeSkipped) {
    ASSERT_TRUE(GetProfileKeys().empty());
    CNewProfileMenu* entry = OpenEntry(greeter);
    auto* cancel = entry->FindChild<CButton>("btnCancel");
    EXPECT_FALSE(cancel->IsVisible());
    EXPECT_FALSE(cancel->IsEnabled());
    Char(27);
    Click(cancel);
    EXPECT_TRUE(Shown(entry));
    EXPECT_TRUE(entry->IsMouseEnabled()) << "neither Escape nor the hidden Cancel closes it";

    // The press on Cancel took the focus away; a press in the field gives
    // it back.
    auto* edit = entry->FindChild<CTextEdit>("textEdit");
    Down(edit->LocalToWorld(vec2(20, 10)));
    ASSERT_TRUE(edit->IsFocused());
    Char(13);
    auto* warning = Front<CWarningMenu>();
    ASSERT_NE(warning, nullptr) << "an empty name is refused";
    EXPECT_TRUE(GetProfileKeys().empty());
    // The warning needs some steps to close; after them the entry has to be in front again, not
    // closed along with it.
    Click(warning->FindChild<CButton>("btnYes"));
    Step(20);
    EXPECT_EQ(Front<CNewProfileMenu>(), entry);

    // Typed in the field: Latin, Cyrillic and digits, kept as typed.
    Down(edit->LocalToWorld(vec2(20, 10)));
    // The field drops Ё and keeps the rest, which leaves жЖик7; the second text is appended to it.
    Type(u"Ёж\u0416ик7");
    Type(u"Ива");
    Char(13);
    ASSERT_EQ(GetProfileKeys(), std::vector<std::string>{"Player1"});
    EXPECT_EQ(CurrentName(), Utf8(u"жЖик7Ива")) << "Ё is outside the field's range";
    EXPECT_EQ(greeter->greetings, std::vector<std::string>{Utf8(u"жЖик7Ива")});
    // The accepted entry stays on the layer until the steps below have run, so it must stop taking
    // input at once.
    EXPECT_FALSE(entry->FindChild<CButton>("btnOk")->IsEnabled());
    Char(13);
    EXPECT_EQ(GetProfileKeys().size(), 1u) << "a second Enter while it closes makes no second profile";
    Step(20);
    EXPECT_FALSE(Shown(entry));

    // The next run finds it, shown back the same.
    NewRun();
    // With no profile current, this loads the one remembered as last, so the name has made its way
    // through the files.
    LoadProfile("");
    EXPECT_EQ(CurrentName(), Utf8(u"жЖик7Ива"));
}

TEST_F(ProfileMenuTest, ANameNeverBecomesAFileName) {
    MakeProfiles({u"Ada"});
    // Taken once Ada's files exist, so subtracting it later leaves just the files that the three
    // odd names brought.
    const std::set<std::string> before = UserFiles();
    CNewProfileMenu* entry = OpenEntry(nullptr);
    // Only code can put such text into the field.
    const std::u16string names[] = {u"../../escape", u"/tmp/x", u"a\\b.xml"};
    for (const auto& name : names) {
        entry->FindChild<CTextEdit>("textEdit")->SetText(name);
        entry->OnOk();
        Step(20);
        // An accepted entry closes, so the next name needs a new one.
        entry = OpenEntry(nullptr);
    }
    EXPECT_EQ(GetProfileKeys(), (std::vector<std::string>{"Player1", "Player2", "Player3", "Player4"}));
    std::set<std::string> made = UserFiles();
    for (const std::string& f : before) made.erase(f);
    EXPECT_EQ(made, (std::set<std::string>{"Player2.xml", "Player3.xml", "Player4.xml"}));
    EXPECT_EQ(Utf8(GetProfileDisplayName("Player2")), "../../escape");
    EXPECT_FALSE(std::filesystem::exists(UserFile("../../escape.xml")));
}

// Three spaces are trimmed to an empty name and refused, while "  ada " becomes "ada", which
// differs from "Ada" by case and is accepted.
TEST_F(ProfileMenuTest, NamesAreTrimmedAndMustDifferCaseCounting) {
    MakeProfiles({u"Ada"});
    CNewProfileMenu* entry = OpenEntry(nullptr);
    auto* edit = entry->FindChild<CTextEdit>("textEdit");
    struct Case {
        std::u16string text;
        const char* warning;    // null: accepted
        std::u16string shown;
    } const cases[] = {
        {u"Ada", "Profile_Repeat", u"Ada"},
        {u"   ", "Profile_EmptyName", u""},
        {u"  ada ", nullptr, u"ada"},
    };
    // One entry serves all cases, as a refused name leaves it open. The accepted name closes it
    // and therefore has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        const size_t count = GetProfileKeys().size();
        edit->SetText(c.text);
        entry->OnOk();
        EXPECT_EQ(edit->GetText(), c.shown);
        auto* warning = Front<CWarningMenu>();
        EXPECT_EQ(warning != nullptr, c.warning != nullptr);
        EXPECT_EQ(GetProfileKeys().size(), count + (c.warning ? 0 : 1));
        if (warning) {
            auto* text = warning->FindChild<CTextLabel<unsigned short>>("text");
            std::u16string shown = text->GetText();
            // The label wraps its text by adding newlines without replacing a character, so taking
            // them out gives the translated string again.
            shown.erase(std::remove(shown.begin(), shown.end(), u'\n'), shown.end());
            EXPECT_EQ(shown, CTranslation::Get().GetString(c.warning)) << "wrapped, else the same";
            // The warning must be gone before the next case, or Front would find it again and
            // report one for the accepted name.
            Click(warning->FindChild<CButton>("btnYes"));
            Step(20);
        }
    }
    EXPECT_EQ(CurrentName(), "ada");
}

TEST_F(ProfileMenuTest, RowsShowTheProfilesAndAClickChoosesOne) {
    MakeProfiles({u"Ada", u"Bo", u"Cy"});
    LoadProfile("Player2");
    CProfileMenu* menu = OpenList();
    EXPECT_EQ(Rows(menu), (std::vector<std::string>{"Ada", "Bo*", "Cy", "-", "-", "-"}));
    EXPECT_TRUE(greeter->greetings.empty()) << "opening loads nothing";

    CListGUI* list = menu->GetList();
    const vec2 onCy = list->GetItem(2)->LocalToWorld(vec2(20, 10));
    Down(onCy);
    EXPECT_EQ(CurrentName(), "Cy");
    EXPECT_EQ(Rows(menu), (std::vector<std::string>{"Ada", "Bo", "Cy*", "-", "-", "-"}));
    EXPECT_EQ(greeter->greetings, std::vector<std::string>{"Cy"});

    // An empty row takes no press: the choice stays, the click is answered.
    Step(20);
    Down(list->GetItem(4)->LocalToWorld(vec2(20, 10)));
    EXPECT_EQ(CurrentName(), "Cy");
    EXPECT_EQ(Rows(menu), (std::vector<std::string>{"Ada", "Bo", "Cy*", "-", "-", "-"}));

    // A double click closes the list.
    Step(20);
    const vec2 onAda = list->GetItem(0)->LocalToWorld(vec2(20, 10));
    // Two presses without a step between them make the double click: the first already chooses
    // Ada, the second closes the list. The steps before keep the earlier presses apart from these.
    Down(onAda);
    Down(onAda);
    EXPECT_EQ(CurrentName(), "Ada");
    EXPECT_FALSE(menu->IsMouseEnabled());
    Step(20);
    EXPECT_FALSE(Shown(menu));
}

TEST_F(ProfileMenuTest, TheButtonsFollowTheProfileLimit) {
    struct Case {
        int profiles;
        bool canAdd, canDelete;
    } const cases[] = {{1, true, false}, {2, true, true}, {6, false, true}};
    // Delete needs a second profile to fall back on, and New needs room below the limit of six.
    // The cases go upwards because the loop only adds profiles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles);
        while (int(GetProfileKeys().size()) < c.profiles) CreateProfile(u"\"P" + std::u16string(1, char16_t(u'a' + GetProfileKeys().size())));
        CProfileMenu* menu = OpenList();
        EXPECT_EQ(menu->FindChild<CButton>("btnNew")->IsEnabled(), c.canAdd);
        EXPECT_EQ(menu->FindChild<CButton>("btnDelete")->IsEnabled(), c.canDelete);
        menu->Destroy();
        Step();
    }
}

// Third of four: Cy is deleted and Dora, the next, becomes current. The last: nothing follows
// Dora, so Cy before it takes over. Answering no leaves the rows and the current profile as they
// were.
TEST_F(ProfileMenuTest, DeletingTheCurrentProfileMakesItsSuccessorCurrent) {
    struct Case {
        const char* name;
        const char* current;    // key
        const char* answer;
        std::vector<std::string> rows;
        const char* now;
    } const cases[] = {
        {"third of four", "Player3", "btnYes", {"Ada", "Bo", "Dora*", "-", "-", "-"}, "Dora"},
        {"the last", "Player4", "btnYes", {"Ada", "Bo", "Cy*", "-", "-", "-"}, "Cy"},
        {"answered no", "Player3", "btnNo", {"Ada", "Bo", "Cy*", "Dora", "-", "-"}, "Cy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the store in memory and on disk, so that MakeProfiles hands out Player1 to
        // Player4 anew and the keys in the cases stand for the same names each time.
        for (const std::string& key : GetProfileKeys()) {
            LoadProfile(key);
            DeleteCurrentProfile();
        }
        ForgetProfileStore();
        std::filesystem::remove_all(std::string(sysGetUserFolderText().c_str()));
        std::filesystem::create_directories(std::string(sysGetUserFolderText().c_str()));
        MakeProfiles({u"Ada", u"Bo", u"Cy", u"Dora"});
        LoadProfile(c.current);
        greeter->greetings.clear();
        CProfileMenu* menu = OpenList();
        // The button only opens the question; the profile goes once that is answered with yes.
        Click(menu->FindChild<CButton>("btnDelete"));
        auto* question = Front<CBoolMenu>();
        ASSERT_NE(question, nullptr);
        Click(question->FindChild<CButton>(c.answer));
        Step(20);
        EXPECT_EQ(Rows(menu), c.rows);
        EXPECT_EQ(CurrentName(), c.now);
        if (std::string(c.answer) == "btnYes") {
            // A press on the question over the list also gives the list's
            // selection back to the current row, which greets again.
            ASSERT_FALSE(greeter->greetings.empty());
            EXPECT_EQ(greeter->greetings.back(), c.now);
            EXPECT_EQ(GetProfileKeys().size(), 3u);
            EXPECT_FALSE(std::filesystem::exists(UserFile(std::string(c.current) + ".xml")));
            EXPECT_TRUE(menu->FindChild<CButton>("btnNew")->IsEnabled());
            // The rebuilt list takes presses like the first.
            Down(menu->GetList()->GetItem(0)->LocalToWorld(vec2(20, 10)));
            EXPECT_EQ(CurrentName(), "Ada");
        }
        menu->Destroy();
        Step();
    }
}

TEST_F(ProfileMenuTest, DeletingDownToOneProfileDisablesDelete) {
    MakeProfiles({u"Ada", u"Bo"});
    CProfileMenu* menu = OpenList();
    // Bo, made last, is current and gets deleted, and Ada before it takes over. The button was
    // enabled while two profiles existed, so the open list has to update it after the delete.
    Click(menu->FindChild<CButton>("btnDelete"));
    Click(Front<CBoolMenu>()->FindChild<CButton>("btnYes"));
    Step(20);
    EXPECT_EQ(GetProfileKeys().size(), 1u);
    EXPECT_FALSE(menu->FindChild<CButton>("btnDelete")->IsEnabled());
    EXPECT_EQ(Rows(menu), (std::vector<std::string>{"Ada*", "-", "-", "-", "-", "-"}));
}

TEST_F(ProfileMenuTest, ANewProfileFromTheListReplacesTheListWithItsRowChosen) {
    MakeProfiles({u"Ada"});
    // Set to false first, so that the true read back below shows that creating the profile changed
    // it. The default passed there is false as well, so a missing key would fail the check.
    CIniValue("options.ini", true).SetBool("playTutorial", false);
    CProfileMenu* menu = OpenList();
    Click(menu->FindChild<CButton>("btnNew"));
    auto* entry = Front<CNewProfileMenu>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->FindChild<CButton>("btnCancel")->IsVisible());
    entry->FindChild<CTextEdit>("textEdit")->SetFocus(true);
    Type(u"Bo");
    Char(13);
    EXPECT_EQ(CurrentName(), "Bo");
    EXPECT_EQ(greeter->greetings, std::vector<std::string>{"Bo"});
    // The closing entry is still child 0, so the new list is looked for right behind it. The
    // comparison with menu shows that it is a second list and not the old one refilled.
    auto* fresh = dynamic_cast<CProfileMenu*>(root->m_gui->GetChild(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, menu);
    EXPECT_EQ(fresh->GetOpacity(), 1.0f) << "no fade-in";
    EXPECT_EQ(Rows(fresh), (std::vector<std::string>{"Ada", "Bo*", "-", "-", "-", "-"}));
    EXPECT_TRUE(CIniValue("options.ini", true).GetBool("playTutorial", false)) << "the game's default again";
    Step(20);
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(Shown(entry));
    EXPECT_TRUE(Shown(fresh));
}

TEST_F(ProfileMenuTest, CancelAndEscapeCloseTheEntryWithoutAChange) {
    MakeProfiles({u"Ada"});
    // The name is typed before either way out, so the count staying at 1 shows that it was
    // dropped. The second pass relies on the first having left the store unchanged.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        CNewProfileMenu* entry = OpenEntry(nullptr);
        Type(u"Bo");
        if (escape) Char(27);
        else Click(entry->FindChild<CButton>("btnCancel"));
        Step(20);
        EXPECT_FALSE(Shown(entry));
        EXPECT_EQ(GetProfileKeys().size(), 1u);
    }
}

}  // namespace
