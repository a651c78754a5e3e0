#include "frontend/level_dialog_links.h"

#include "frontend/options_menu.h"
#include "frontend/small_dialogs.h"
#include "gameobjects/root_layer.h"
#include "levelui/level_links.h"

namespace {

void OpenOptions() { CRootLayer::Get()->m_gui->AddChild(new COptionsMenu(), 0); }

Delegate<void*, void*, void*>* AskQuestion(const std::string& textId) {
    // The question adds itself to the screen layer, which owns it.
    return &(new CBoolMenu(textId))->m_onYes;
}

}  // namespace

void LinkFrontDialogsToLevel() {
    SLevelLinks& links = LevelLinks();
    links.openOptions = OpenOptions;
    links.askQuestion = AskQuestion;
}
