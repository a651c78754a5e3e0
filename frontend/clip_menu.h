#pragma once
// The menu of the five chapter comics. A chapter opens once the player has
// got far enough: the first when a difficulty has been chosen, the others
// after 10, 20, 30 and 40 passed levels. The opener adds the menu to the
// screen layer; while a comic opened from it runs, the menu ignores the
// pointer.

#include "frontend/front_dialog.h"

#include <string>

class CButton;

class CClipMenu : public CFrontDialog {
public:
    static constexpr const char* kLayout = "data/Menu/clipmenu/clipmenu.xml";
    static constexpr int kChapters = 5;

    CClipMenu();
    ~CClipMenu() override;

    // Whether chapter (1 to 5) is open to the current profile.
    static bool IsChapterAvailable(int chapter);
    static std::string ChapterFolder(int chapter);
    static int ChapterLevelNumber(int chapter);

    void OnBack();
    void SetComicOpen(bool open) { m_comicOpen = open; }
    bool IsComicOpen() const { return m_comicOpen; }

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;

private:
    // The first chapter (1 to 5) whose label holds the point, 0 for none;
    // labels tested before it get the plain colour when recolour is set.
    int HitChapter(vec2 pos, bool recolour);

    bool m_comicOpen = false;
};
