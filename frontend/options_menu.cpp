/*
 * Fills the dialog from the stored options and applies or undoes the player's changes. The
 * constructor reads through SOptions and remembers both slider values as they were on opening.
 * Moving a slider changes only the sound manager; the file is written by OnOk, from the widgets,
 * or by OnCancel, from the remembered volumes. Both write through SOptionsWrite, which collects
 * the keys and needs one Save at the end.
 */
#include "frontend/options_menu.h"

#include "engine/core/folders.h"
#include "engine/core/ini.h"
#include "engine/core/sys_window.h"
#include "framework/check_box.h"
#include "framework/ini_value.h"
#include "framework/sound_manager.h"
#include "framework/utils.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"
#include "gui/slider.h"

#include <string>

bool* COptionsMenu::s_optionsChanged = nullptr;

namespace {

constexpr int kSounds = 1;
constexpr int kMusic = 2;

// A key of options.ini, then of game.ini [defset], then def.
struct SOptions {
    CIniValue options{"options.ini", true};
    CIniValue defaults{"game.ini", "defset"};
    bool Bool(const char* key, bool def) { return options.GetBool(key, defaults.GetBool(key, def)); }
    // The game.ini lookup supplies the default of the options.ini lookup: with musicVolume missing
    // from options.ini and 0.5 in game.ini the result is 0.5, and with both missing it is def.
    float Float(const char* key, float def) { return options.GetFloat(key, defaults.GetFloat(key, def)); }
};

// The user folder's options.ini, whose keys OK and Cancel change in the
// engine's cache and write out once: the file is replaced whole, so a
// crash leaves either the old options or the new ones.
struct SOptionsWrite {
    SOptionsWrite() : path(std::string(sysGetUserFolderText().c_str()) + "/options.ini"), file(path.c_str()) {}
    void Bool(const char* key, bool value) { iniSetInt(&file, "default", key, value ? 1 : 0, false); }
    void Float(const char* key, float value) { iniSetFloat(&file, "default", key, value, false); }
    void Save() {
        iniSave(&file);
        // The keys were changed without CIniValue, so its cached values are dropped here; OnCancel
        // reads an option again right after its save.
        CIniValue::ForgetCachedValues();
    }
    // Must stay declared before file: members are initialised in this order, and file is built
    // from path.
    std::string path;
    gFileName file;
};

void SetVolume(int kind, float volume) { CSoundManager::Get()->SetVolume(kind, volume); }

}  // namespace

COptionsMenu::COptionsMenu() : CFrontDialog(kLayout) {
    SOptions stored;
    if (auto* music = FindChild<CSlider>("sliderMusic")) {
        music->SetValue(stored.Float("musicVolume", 0.7f));
        music->m_onPress.AddFunc(this, &COptionsMenu::OnMusicSlider);
        music->m_onDrag.AddFunc(this, &COptionsMenu::OnMusicSlider);
        // Taken back from the slider rather than from the file, so Cancel returns to exactly what
        // the slider held on opening.
        m_musicAtOpen = music->GetValue();
    }
    if (auto* sound = FindChild<CSlider>("sliderSound")) {
        sound->SetValue(stored.Float("soundVolume", 0.7f));
        sound->m_onPress.AddFunc(this, &COptionsMenu::OnSoundSlider);
        sound->m_onDrag.AddFunc(this, &COptionsMenu::OnSoundSlider);
        m_soundAtOpen = sound->GetValue();
    }
    struct {
        const char* box;
        const char* key;
        bool def;
    } const boxes[] = {
        {"checkVolume", "volumeOff", false},     {"checkVoicePers", "voicePers", true},
        {"checkTutor", "playTutorial", false},   {"checkGamingMouse", "useGameMouse", true},
        // Stored nowhere: the mode the game runs in, so that OK alone
        // changes nothing.
        {"checkFullScreen", "FullScreen", sysIsFullScreen() != 0},
    };
    for (const auto& b : boxes)
        if (auto* box = FindChild<CCheckBox>(b.box)) box->SetChecked(stored.Bool(b.key, b.def));
    if (!CanRunWindowed())
        if (auto* box = FindChild<CCheckBox>("checkFullScreen")) box->SetCheckable(false);
    if (auto* ok = FindChild<CButton>("btnOk")) {
        ok->m_onClick.AddFunc(this, &COptionsMenu::OnOk);
        GiveClickSounds(ok);
    }
    if (auto* cancel = FindChild<CButton>("btnCancel")) {
        cancel->m_onClick.AddFunc(this, &COptionsMenu::OnCancel);
        GiveClickSounds(cancel);
    }
    ApplyLongCaption("labelOption");
    CenterOn("bg");
    PlayAppearSound();
}

COptionsMenu::~COptionsMenu() = default;

// A box that the layout lacks counts as unchecked; without "checkVolume", for example, the sliders
// are always heard.
bool COptionsMenu::Checked(const char* box) {
    auto* b = FindChild<CCheckBox>(box);
    return b && b->IsChecked();
}

// While all sound is off, a moved slider stays silent, but it keeps its new position and OK stores
// it.
void COptionsMenu::OnMusicSlider(CSlider* slider) {
    if (!Checked("checkVolume") && slider) SetVolume(kMusic, slider->GetValue());
}

void COptionsMenu::OnSoundSlider(CSlider*) {
    auto* sound = FindChild<CSlider>("sliderSound");
    if (!Checked("checkVolume") && sound) SetVolume(kSounds, sound->GetValue());
}

void COptionsMenu::OnOk() {
    // A second click while the dialog is closing must not apply and write everything again.
    if (IsClosing()) return;
    auto* music = FindChild<CSlider>("sliderMusic");
    auto* sound = FindChild<CSlider>("sliderSound");
    const float musicVolume = music ? music->GetValue() : m_musicAtOpen;
    const float soundVolume = sound ? sound->GetValue() : m_soundAtOpen;
    const bool off = Checked("checkVolume");
    const bool fullScreen = Checked("checkFullScreen");
    // Read before anything is written, since the comparison below needs the old value. With no
    // stored mode it falls back to the one the game runs in.
    const bool storedFullScreen = SOptions().Bool("FullScreen", sysIsFullScreen() != 0);

    SOptionsWrite write;
    write.Bool("volumeOff", off);
    // Off silences the sound manager only. A slider at 0.6 plays at 0 but is stored as 0.6, so the
    // volume is still known when sound is switched on again.
    SetVolume(kMusic, off ? 0.0f : musicVolume);
    SetVolume(kSounds, off ? 0.0f : soundVolume);
    write.Bool("voicePers", Checked("checkVoicePers"));
    write.Float("musicVolume", musicVolume);
    write.Float("soundVolume", soundVolume);
    const bool gameMouse = Checked("checkGamingMouse");
    write.Bool("useGameMouse", gameMouse);
    if (CCursorLayer* cursor = CRootLayer::Get()->m_cursor) cursor->SetCustomCursor(gameMouse);
    const bool modeChanged = fullScreen != storedFullScreen;
    // Written only on a change, so a mode that was never stored stays unstored.
    if (modeChanged) write.Bool("FullScreen", fullScreen);
    // The level loader reads the tutorial switch from here.
    write.Bool("playTutorial", Checked("checkTutor"));
    write.Save();
    // Raised after the save, so the new mode is already in the file when the flag is seen.
    if (modeChanged && s_optionsChanged) *s_optionsChanged = true;
    Close();
}

// Only the volumes need undoing, because the boxes are applied by OnOk alone.
void COptionsMenu::OnCancel() {
    if (IsClosing()) return;
    SOptionsWrite write;
    write.Float("soundVolume", m_soundAtOpen);
    write.Float("musicVolume", m_musicAtOpen);
    write.Save();
    // The stored state again, whatever the box shows now.
    const bool off = SOptions().Bool("volumeOff", false);
    // If sound was stored as off and the player unticked the box and tried a slider, this silences
    // it again.
    SetVolume(kSounds, off ? 0.0f : m_soundAtOpen);
    SetVolume(kMusic, off ? 0.0f : m_musicAtOpen);
    Close();
}
