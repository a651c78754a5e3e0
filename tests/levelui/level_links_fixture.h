/*
 * Turns what a level dialog asks of the level into short texts that a test can compare with a
 * literal. SetUp clears the shared list and amounts, installs the recorders, shows the level and
 * steps past the cover's fade. From then on a dialog's action goes through LevelLinks() into a
 * lambda that appends to Calls(), and CallsText() joins the entries in order; the links for money,
 * goods and the HUD answer with test values instead. That state lives in function statics, so it
 * carries over from test to test unless it is reset.
 */
#pragma once
// The level dialogs over the game's own data, with recorders in every link
// to the level, the HUD, the tutorial and the bonus bar, and the game level
// shown.

#include <string>
#include <vector>

#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/translation.h"
#include "gui/button.h"
#include "gameobjects/sort_layer.h"
#include "levelui/level_links.h"
#include "tests/frontend/dialog_fixture.h"

class LevelDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Calls().clear();
        Purse() = SMoney();
        Offer() = SMoney();
        LevelLinks() = Recorders();
        levelInPlay = true;
        // Has to follow the assignment of Recorders(), which replaces the whole struct and, being
        // static, cannot know this member's address.
        LevelLinks().levelInPlay = &levelInPlay;
        root->ShowGameLevel();
        // The opening fade of the screen cover.
        Step(20);
    }
    void TearDown() override {
        // The links hold the address of levelInPlay, a member of this object, so they are emptied
        // before the fixture dies.
        LevelLinks() = SLevelLinks();
        DialogTest::TearDown();
    }

    // A function static, because the recorders capture nothing and so cannot reach a fixture
    // member.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::string CallsText() {
        std::string s;
        for (const std::string& c : Calls()) s += (s.empty() ? "" : " ") + c;
        return s;
    }
    static SMoney& Purse() {
        static SMoney purse;
        return purse;
    }
    static SMoney& Offer() {
        static SMoney offer;
        return offer;
    }
    // Returns a reference to the pointer, so a test sets the HUD with Hud() = layer. SetUp does
    // not reset it: whoever sets it must null it again before the layer goes.
    static CLayer*& Hud() {
        static CLayer* hud = nullptr;
        return hud;
    }

    static SLevelLinks Recorders() {
        SLevelLinks links;
        // Two digits in the order of the arguments: sounds(01) is stop false and now true.
        links.stopBuildingSounds = [](bool stop, bool now) {
            Calls().push_back(std::string("sounds(") + (stop ? "1" : "0") + (now ? "1" : "0") + ")");
        };
        links.restart = [] { Calls().push_back("restart"); };
        links.exitToMap = [] { Calls().push_back("map"); };
        links.exitToMainMenu = [](bool runs) { Calls().push_back(std::string("mainMenu(") + (runs ? "1" : "0") + ")"); };
        links.stopEndAction = [] { Calls().push_back("stopEnd"); };
        // The lambda returns a copy, so nothing a dialog does to the amounts it was given can
        // change Purse().
        links.money = [] { return Purse(); };
        links.marketGoods = [] { return Offer(); };
        links.menuLevelBuildingSounds = [](bool stop, bool now) {
            Calls().push_back(std::string("menuSounds(") + (stop ? "1" : "0") + (now ? "1" : "0") + ")");
        };
        links.hud = []() -> IChildable* { return Hud(); };
        links.setClockPaused = [](bool paused) { Calls().push_back(std::string("clock(") + (paused ? "1" : "0") + ")"); };
        links.tutorialEvent = [](int kind, const std::string& object, const std::string& state,
                                 const std::string& extra) {
            Calls().push_back("tut(" + std::to_string(kind) + "," + object + "," + state + "," + extra + ")");
        };
        links.dropTutorialEntries = [] { Calls().push_back("dropTutorial"); };
        links.stopBonusBar = [] { Calls().push_back("stopBonus"); };
        return links;
    }

    static bool Paused(IChildable* node) { return (node->GetFlags() & IChildable::kPaused) != 0; }
    static bool Input(IChildable* node) { return (node->GetFlags() & IChildable::kMouseEnabled) != 0; }

    // Paused flags of the back, object, top, effects, HUD and tutorial
    // layers, as "101010".
    std::string LevelPause() const {
        std::string s;
        for (IChildable* layer : {static_cast<IChildable*>(root->m_curGround), static_cast<IChildable*>(root->m_curObjects),
                                  static_cast<IChildable*>(root->m_curTop), static_cast<IChildable*>(root->m_curOverlay),
                                  static_cast<IChildable*>(root->m_curHud), static_cast<IChildable*>(root->m_tutorial)})
            s += Paused(layer) ? "1" : "0";
        return s;
    }

    template <class T>
    T* Front() const {
        // Null when the front child is of another kind, so this checks the order as well as the
        // type; Find and CountOf look at all the children.
        return dynamic_cast<T*>(root->m_gui->GetChild(0));
    }
    // The front-most child of the screen layer of that kind.
    template <class T>
    T* Find() const {
        for (int i = 0; i < root->m_gui->GetChildCount(); ++i)
            if (auto* found = dynamic_cast<T*>(root->m_gui->GetChild(i))) return found;
        return nullptr;
    }
    template <class T>
    int CountOf() const {
        int n = 0;
        for (int i = 0; i < root->m_gui->GetChildCount(); ++i)
            if (dynamic_cast<T*>(root->m_gui->GetChild(i))) ++n;
        return n;
    }

    // The button under layer (one level down at most) whose label reads
    // the translation of textId.
    static CButton* ButtonOf(CLayer* layer, const std::string& textId) {
        // Compares shown text, so two buttons with the same translation cannot be told apart and
        // the first one met is returned.
        const std::u16string text = CTranslation::Get().GetString(textId);
        for (int i = 0; i < layer->GetChildCount(); ++i) {
            IChildable* child = layer->GetChild(i);
            if (auto* button = dynamic_cast<CButton*>(child)) {
                if (button->GetTextLabel() && button->GetTextLabel()->GetText() == text) return button;
            } else if (CLayer* inner = child->AsLayer()) {
                // The search is depth first: a match inside this layer wins over the siblings that
                // come after it.
                if (CButton* found = ButtonOf(inner, textId)) return found;
            }
        }
        return nullptr;
    }

    // The sounds table is read once per process, by whichever test comes
    // first: whether it has the click sounds.
    static bool HasClickSound() {
        CSoundPlayer* probe = CreateSound("Click", 1, false, false);
        delete probe;
        return probe != nullptr;
    }

    bool levelInPlay = true;
};
