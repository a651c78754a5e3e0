/*
 * Plays a comic page by page in the root layer's gui. The constructor only queues an opening
 * action; that action puts the viewer in the scene and calls LoadPages, which builds the pages and
 * makes the first call of NextPage. A turn goes from NextPage through a chain of fades to
 * ShowPage, and is started by a press, a key or the page's own timer. Past the last page NextPage
 * queues the ending on the root layer, where Finish destroys the viewer and runs m_onFinished.
 */
#include "frontend/comics.h"

#include "engine/core/file.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/draw_object.h"
#include "framework/faid.h"
#include "framework/text_label.h"
#include "framework/utils.h"
#include "frontend/clip_menu.h"
#include "gameobjects/menu_music_layer.h"
#include "gameobjects/root_layer.h"
#include "gui/button.h"

namespace {

// An opacity tween, or nothing for a missing target.
CAction FadeTo(IColorable* target, float to) {
    if (!target) return CAction();
    return ActOpacityTo(target, to, CComics::kFadeTime, 0, 0);
}

// The layout's element of that name as its own layer; an empty layer when
// the layout has none (optional elements are not reported).
CGuiLayer* BuildOptional(CGuiLayer* page, const char* name) {
    CGuiLayout* layout = page->GetLayout();
    if (!layout || !layout->GetDocument().find_node([&](pugi::xml_node n) {
            return std::string(n.attribute("name").value()) == name && std::string(n.name()) != "Action";
        }))
        return new CGuiLayer();
    return layout->CreateLayer(name);
}

}  // namespace

CComics::CComics(const std::string& folder, bool, int levelNumber)
    : CGuiLayer(kLayout), m_folder(folder), m_levelNumber(levelNumber) {
    CRootLayer* root = CRootLayer::Get();
    if (GetLayout()) m_fadeLayer = GetLayout()->CreateLayer("faidLayer");
    if (root->m_gui && m_fadeLayer) root->m_gui->AddChild(m_fadeLayer, 0);
    m_faid = FindChild<CFaidChild>("faid");

    SetModal(true);
    vec2 size;
    auto* bg = FindChild<CDrawObject>("bg");
    if (bg) size = bg->GetSize();
    Move(GetScreenSize() / 2 - size / 2);

    if (auto* skip = FindChild<CButton>("btn")) {
        skip->m_onClick.AddFunc(this, &CComics::OnSkip);
        skip->Move(vec2(size.x / 2, skip->GetPos().y));
        skip->SetOnTop(true);
    }

    if (!root->m_gui) return;
    // The viewer has no parent until the second step of this chain, so the chain runs on the gui
    // layer. LoadPages comes after AddChild because NextPage runs its page changes on the viewer
    // itself.
    CAction opening = ActWait(kFadeTime) + ActCallFunc(root->m_gui, &CLayer::AddChild, this, 1) +
                      ActCallFunc(this, &CComics::LoadPages);
    if (m_fadeLayer)
        // The black layer has done its work once it is clear.
        opening = opening + FadeTo(m_fadeLayer, 0) +
                  ActCallFunc(static_cast<IChildable*>(m_fadeLayer), &IChildable::Destroy);
    root->m_gui->Run(opening);
}

CComics::~CComics() {
    m_pageAction.Stop();
    // Pages are built up front but join the scene only when shown; the ones the reader never
    // reached have no parent that would delete them.
    for (CGuiLayer* page : m_pages)
        if (!page->GetParent()) delete page;
    if (m_textLayer && !m_textLayer->GetParent()) delete m_textLayer;
    if (m_headLayer && !m_headLayer->GetParent()) delete m_headLayer;
}

void CComics::SetReturnMenu(CGuiLayer* menu) {
    m_returnMenu = menu;
    // The menu may be destroyed while the comic runs, so NextPage checks this id with IsAlive
    // before it touches the pointer.
    m_returnMenuId = menu ? menu->GetId() : 0;
}

CLayer* CComics::PageHolder() {
    if (CLayer* holder = FindChild<CLayer>("root")) return holder;
    return this;
}

void CComics::LoadPages() {
    for (int n = 1;; ++n) {
        const std::string path = m_folder + "/" + std::to_string(n) + ".xml";
        const gFileName name(path.c_str());
        // Numbering starts at 1 and must have no gap: with 1.xml, 2.xml and 4.xml the comic has
        // two pages.
        if (!fileExists(&name)) break;
        auto* page = new CGuiLayer(path);
        page->SetOpacity(1);
        m_pages.push_back(page);
    }
    CMenuMusicLayer* music = CMenuMusicLayer::Get();
    if (!music->IsPlaying()) music->Play();
    CRootLayer::Get()->SetMouseEnable(true);
    NextPage();
}

void CComics::NextPage() {
    if (m_ending) return;
    m_canAdvance = false;
    SetMouseEnable(false);
    // The timer of the old page is part of this action; left running, it would turn a further page
    // after a manual turn.
    m_pageAction.Stop();

    // For level 40 with six pages, the index goes from 4 to 5, the last page, and at once to 6,
    // which takes the ending branch.
    m_pageIndex += 1;
    // A comic opened for the fortieth level keeps its last page back.
    if (m_levelNumber == 40 && m_pageIndex + 1 == GetPageCount()) m_pageIndex += 1;

    if (m_pageIndex < GetPageCount()) {
        CAction change;
        if (m_pageIndex > 0)
            change = (FadeTo(m_faid, 1) | FadeTo(m_textLayer, 0)) + ActCallFunc(this, &CComics::DestroyTextLayer);
        // ShowPage switches the pointer back on before the fade is over; m_canAdvance is set last,
        // so a press on the page cannot turn it until then.
        Run(change + ActCallFunc(this, &CComics::ShowPage) + FadeTo(m_faid, 0) +
            ActCallFunc(this, &CComics::SetCanAdvance, true));
        return;
    }

    m_ending = true;
    CRootLayer* root = CRootLayer::Get();
    CAction end = FadeTo(root->m_screenCover, 1) + ActCallFunc(this, &CComics::DestroyTextLayer) +
                  ActCallFunc(this, &CComics::SetPagesActive, false) + ActCallFunc(this, &CComics::Finish);
    CClipMenu* clips = m_returnMenuId && IChildable::IsAlive(m_returnMenuId) ? dynamic_cast<CClipMenu*>(m_returnMenu)
                                                                             : nullptr;
    if (clips) {
        root->Run(end + FadeTo(root->m_screenCover, 0));
        // Going black and coming back take kFadeTime each, so the clip menu listens to the pointer
        // again after twice that.
        root->Run(ActWait(2 * kFadeTime) + ActCallFunc(clips, &CClipMenu::SetComicOpen, false));
    } else {
        // The screen stays black: the opener goes on from there.
        root->Run(end);
    }
}

void CComics::ShowPage() {
    if (m_pageIndex < 0 || m_pageIndex >= GetPageCount()) return;
    CLayer* holder = PageHolder();
    if (m_pageIndex != 0) m_pages[size_t(m_pageIndex - 1)]->SetActive(false);
    CGuiLayer* page = m_pages[size_t(m_pageIndex)];
    holder->AddChild(page, -2);

    m_textLayer = BuildOptional(page, "textLayer");
    if (auto* text = m_textLayer->FindChild<CTextLabel<unsigned short>>("text")) text->SetWrapWidth(kTextWrapWidth);
    if (!m_headLayer) {
        // The first page's heading stays for the whole comic.
        m_headLayer = BuildOptional(page, "headLayer");
        holder->AddChild(m_headLayer, 0);
    }
    holder->AddChild(m_textLayer, 0);

    m_pageAction.Stop();
    if (page->GetLayout()) m_pageAction = page->GetLayout()->CreateAction("switch", page->GetNamed());
    // A page turns by itself only if its layout yields a "switch" action; otherwise it waits for
    // the reader.
    if (!m_pageAction.IsEmpty()) {
        m_pageAction = m_pageAction | (ActWait(kAutoAdvanceTime) + ActCallFunc(this, &CComics::NextPage));
        Run(m_pageAction);
    }
    SetMouseEnable(true);
}

void CComics::DestroyTextLayer() {
    if (!m_textLayer) return;
    m_textLayer->Destroy();
    m_textLayer = nullptr;
}

void CComics::Finish() {
    if (m_finished) return;
    m_finished = true;
    if (!GetParent()) {
        // Not in the scene: Destroy would delete the viewer on the spot.
        m_onFinished.Run(nullptr, nullptr, nullptr);
        Destroy();
        return;
    }
    // This order relies on Destroy leaving a layer that has a parent alive for now: m_onFinished
    // is a member and is used afterwards.
    Destroy();
    m_onFinished.Run(nullptr, nullptr, nullptr);
}

void CComics::SetPagesActive(bool on) {
    for (CGuiLayer* page : m_pages) page->SetActive(on);
}

void CComics::OnSkip() {
    // NextPage steps from the last index to the page count, so with six pages 5 becomes 6 and the
    // comic ends.
    m_pageIndex = GetPageCount() - 1;
    NextPage();
}

void CComics::HandleMouseDown(int, vec2, SEventHandled* handled) {
    if (!*handled && m_canAdvance) NextPage();
    *handled = true;
}

void CComics::HandleKeyDown(int, SEventHandled* handled) { HandleMouseDown(0, vec2(0, 0), handled); }
