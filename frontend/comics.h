#pragma once
// The comic viewer: the pages of one comic (a folder of page layouts
// "1.xml", "2.xml", ...) one after the other, with a dark fade between
// them, turned by a click, a key, the page's own timer or the skip button.
// When the comic is over the screen goes black, the viewer destroys itself
// and m_onFinished runs once.
//
// The viewer opens itself: it puts a black layer in front of the screen
// layer, joins the screen layer behind it half a second later and loads its
// pages, then fades that layer out and removes it.

#include "framework/action.h"
#include "framework/delegate.h"
#include "gui/gui_layout.h"

#include <string>
#include <vector>

class CFaidChild;
class CLayer;

class CComics : public CGuiLayer {
public:
    static constexpr const char* kLayout = "data/Menu/comics/comics.xml";
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kAutoAdvanceTime = 9.0f;
    static constexpr int kTextWrapWidth = 430;

    // The bool is not used; openers pass what they like.
    CComics(const std::string& folder, bool ignored, int levelNumber);
    // Deletes the pages that were never shown; shown ones belong to "root".
    ~CComics() override;

    // The clip menu (or another menu) that opened the comic.
    void SetReturnMenu(CGuiLayer* menu);

    void LoadPages();
    void NextPage();
    void ShowPage();
    // Destroys the viewer, then runs m_onFinished; only the first call.
    void Finish();
    void SetPagesActive(bool on);
    void SetCanAdvance(bool on) { m_canAdvance = on; }
    void OnSkip();

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

    int GetPageIndex() const { return m_pageIndex; }
    int GetPageCount() const { return int(m_pages.size()); }
    CGuiLayer* GetPage(int index) const { return m_pages.at(size_t(index)); }
    CGuiLayer* GetTextLayer() const { return m_textLayer; }
    CGuiLayer* GetHeadLayer() const { return m_headLayer; }
    bool CanAdvance() const { return m_canAdvance; }
    bool IsEnding() const { return m_ending; }

    Delegate<void*, void*, void*> m_onFinished;

private:
    void DestroyTextLayer();
    // The layer that receives pages, text and heading: "root", or the
    // viewer itself when the layout lacks it.
    CLayer* PageHolder();

    std::string m_folder;
    std::vector<CGuiLayer*> m_pages;
    CGuiLayer* m_textLayer = nullptr;
    CFaidChild* m_faid = nullptr;
    CGuiLayer* m_fadeLayer = nullptr;
    CGuiLayer* m_headLayer = nullptr;
    CGuiLayer* m_returnMenu = nullptr;
    int m_returnMenuId = 0;
    int m_pageIndex = -1;
    CAction m_pageAction;
    int m_levelNumber = 0;
    bool m_canAdvance = true;
    // The end sequence has started: nothing turns the page any more.
    bool m_ending = false;
    bool m_finished = false;
};
