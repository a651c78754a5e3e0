/*
 * Shows which chapter comics are open and starts the one that is pressed. Both pointer handlers
 * find the chapter through HitChapter, which tests the labels in chapter order. A press on an open
 * chapter creates a CComics and sets m_comicOpen, and both handlers then do nothing until the
 * comic clears the flag at its end. ChapterLevelNumber supplies the folder number, the number
 * handed to the comic and, after the first chapter, the passed levels needed.
 */
#include "frontend/clip_menu.h"

#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "frontend/comics.h"
#include "frontend/player_profile.h"
#include "gui/button.h"

namespace {

const sColor4c kHoverColour(141, 42, 23, 255);
const sColor4c kPlainColour(145, 105, 44, 255);

std::string Numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

}  // namespace

CClipMenu::CClipMenu() : CFrontDialog(kLayout) {
    if (auto* back = FindChild<CButton>("btnBack")) {
        back->m_onClick.AddFunc(this, &CClipMenu::OnBack);
        GiveClickSounds(back);
    }
    for (int n = 1; n <= kChapters; ++n) {
        // The two pictures of a chapter get opposite opacities, so one of them shows. This is done
        // once, at construction; a press asks IsChapterAvailable again.
        const float on = IsChapterAvailable(n) ? 1.0f : 0.0f;
        if (auto* active = FindChild<IColorable>(Numbered("clip", n, "_active"))) active->SetOpacity(on);
        if (auto* inactive = FindChild<IColorable>(Numbered("clip", n, "_nonactive"))) inactive->SetOpacity(1 - on);
    }
    CenterOn("bg");
    PlayAppearSound();
}

CClipMenu::~CClipMenu() = default;

bool CClipMenu::IsChapterAvailable(int chapter) {
    CPlayerProfile* profile = GetCurrentProfile();
    if (!profile || chapter < 1 || chapter > kChapters) return false;
    // ChapterLevelNumber(1) is 1, so the count test below would keep the first chapter shut until
    // a level had been passed.
    if (chapter == 1) return profile->GetDifficulty() != 3;
    return profile->GetPassedLevelCount() >= ChapterLevelNumber(chapter);
}

std::string CClipMenu::ChapterFolder(int chapter) { return Numbered("data/menu/comics/Level", ChapterLevelNumber(chapter)); }

int CClipMenu::ChapterLevelNumber(int chapter) { return chapter <= 1 ? 1 : (chapter - 1) * 10; }

void CClipMenu::OnBack() {
    if (auto* back = FindChild<CButton>("btnBack")) back->SetEnabled(false);
    RunClosing();
}

int CClipMenu::HitChapter(vec2 pos, bool recolour) {
    for (int n = 1; n <= kChapters; ++n) {
        auto* label = FindChild<CTextLabelBMTrasform<unsigned short>>(Numbered("clip", n));
        if (!label) continue;
        const vec2 at = label->LocalToWorld(vec2(0, 0));
        const vec2 size = label->GetSize();
        // The label's origin is the middle of its left edge: at (100, 50) with size 80 by 20 it
        // covers x from 100 to 180 and y from 40 to 60, borders excluded.
        if (at.x < pos.x && pos.x < at.x + size.x && at.y - size.y / 2 < pos.y && pos.y < at.y + size.y / 2) {
            if (recolour) label->SetColor(kHoverColour);
            return n;
        }
        if (recolour) label->SetColor(kPlainColour);
    }
    return 0;
}

void CClipMenu::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    if (m_comicOpen) return;
    if (HitChapter(pos, true)) *handled = true;
    else CFrontDialog::HandleMouseMove(buttons, pos, handled);
}

void CClipMenu::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    if (m_comicOpen || *handled) return;
    const int chapter = HitChapter(pos, false);
    if (!chapter) {
        // Nothing here: the dialogs' answer to a stray press.
        CFrontDialog::HandleMouseDown(button, pos, handled);
        return;
    }
    *handled = true;
    // A press on a closed chapter is still used up and does not count as a stray press.
    if (!IsChapterAvailable(chapter)) return;
    auto* comic = new CComics(ChapterFolder(chapter), true, ChapterLevelNumber(chapter));
    comic->SetReturnMenu(this);
    m_comicOpen = true;
}
