// A game object under the pointer: the hit test, the hover reaction, the
// selection tints, the selector ring that forecasts an order, the default
// tooltip and the icon layer floating over the object.

#include "gameobjects/game_object.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/click_area.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "gameobjects/cursor_layer.h"
#include "gameobjects/level.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"
#include "gui/radial_progress.h"

#include <cmath>
#include <cstdlib>

namespace {

// SetState paints newly attached pictures with SelectColor in object_states.cpp, so both tables
// must give the same colours; otherwise a tweened picture and a fresh one would differ in the same
// selection state.
sColor4c TintOf(EObjectSelectType kind) {
    switch (kind) {
    case kSelectRefused: return sColor4c(178, 0, 0, 2);
    case kSelectNone:
    case kSelectBlinkEnd: return sColor4c(0, 0, 0, 2);
    default: return sColor4c(76, 76, 76, 2);
    }
}

// Indexed by the mark that ShowSelector computes: mark 2 with size code 'M' loads
// data/selectors/noWorker_M.png.
const char* const kMarks[] = {"ok", "wrong", "noWorker"};

}  // namespace

// An object without a state, or a point that cannot be converted, counts as a miss. Click areas,
// when there are any, replace the rectangle test altogether.
bool CGameObject::HitTest(vec2 screenPos) {
    vec2 p;
    if (m_state < 0 || !TryGlobalToLocal(screenPos, &p)) return false;
    if (!m_clickAreas.empty()) {
        for (CClickArea* area : m_clickAreas)
            if (area->HitTest(p)) return true;
        return false;
    }
    const vec2 d = p - GetStatePicturePos();
    const vec2 size = GetSize();
    // The edges do not count: with the picture at x = 10 and a width of 100, both 10 and 110 miss.
    return d.x > 0 && d.x < size.x && d.y > 0 && d.y < size.y;
}

void CGameObject::HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) {
    (void)buttons;
    // Set before the early returns below, because ResetHover and OnWorkFinished read m_hovered
    // even while the hover reaction is switched off or held back.
    m_hovered = !*handled && HitTest(pos);
    CRootLayer* root = CRootLayer::Get();
    if (!m_hoverEnabled) return;
    // While a refused order is explained the hover stays as it is.
    if (IChildable* order = GetOrderToolTip(); order && root->m_tooltips && order->GetParent() == root->m_tooltips)
        return;
    const bool penguinInWater = m_name == "Penguin jump_in_0" && m_state == 3;
    if (m_hovered) {
        if (root->m_cursor) root->m_cursor->SetCursor(1);
        // A tooltip on show means the hover is already set up. Objects without one come through
        // here at every move, where SetSelectState and ShowSelector return early if nothing has
        // changed.
        if (!GetHoverToolTip() && !penguinInWater) {
            SetSelectState(kSelectHover);
            ShowSelector();
            ShowToolTip(nullptr);
        }
        *handled = true;
        return;
    }
    if (IChildable* tip = GetHoverToolTip(); tip && root->m_tooltips && tip->GetParent() == root->m_tooltips)
        ObjectHooks().HideToolTip(tip);
    m_hoverToolTip = nullptr;
    m_hoverToolTipId = 0;
    SetSelectState(kSelectNone);
    HideSelector();
}

void CGameObject::SetSelectState(EObjectSelectType kind) {
    if (kind == m_selectState) return;
    // A blink holds until its own closing callback; selection changes asked for meanwhile are
    // dropped, not queued.
    if (m_selectState == kSelectBlink && kind != kSelectBlinkEnd) return;
    m_selectState = kind;
    m_tintAction.Stop();
    CAction all;
    bool any = false;
    if (m_state >= 0)
        for (SObjectState* s : m_states) {
            if (!InCurrentGroup(s)) continue;
            auto* picture = dynamic_cast<CSelectableDrawObject*>(Picture(s));
            if (!picture) continue;
            CAction tween;
            if (kind == kSelectBlink)
                tween = ActRepeat(2, ActSelectColorTo(picture, sColor4c(102, 102, 102, 2), 0.2f, 0) +
                                         ActSelectColorTo(picture, sColor4c(0, 0, 0, 2), 0.2f, 0));
            else
                tween = ActSelectColorTo(picture, TintOf(kind), kind == kSelectRefused ? 0.1f : 0.2f, 0);
            all = any ? (all | tween) : tween;
            any = true;
        }
    if (kind == kSelectBlink) {
        // Releases the blink lock once the tweens are through, after 2 * (0.2 + 0.2) = 0.8
        // seconds. It is scheduled even when no picture can be tinted, or the object would stay
        // locked in the blink.
        CAction end = ActCallFunc(this, &CGameObject::SetSelectState, kSelectBlinkEnd);
        all = any ? (all + end) : end;
        any = true;
    }
    if (!any) return;
    m_tintAction = all;
    Run(m_tintAction);
}

// Called on hover and again from each unpaused Update while a ring is up, so the forecast follows
// changes in money and workers. An unchanged mark leaves the ring alone.
void CGameObject::ShowSelector() {
    if (m_busy) {
        HideSelector();
        return;
    }
    // A blank code means not measured yet; the size file is read once and the letter kept.
    if (m_selector.m_sizeCode == ' ') {
        CIniValue ini("data/selectors/Selector.ini", "size");
        const float w = GetSize().x;
        m_selector.m_sizeCode = w <= float(ini.GetInt("small", 0)) ? 'S' : w <= float(ini.GetInt("medium", 0)) ? 'M' : 'L';
    }
    CLevel* level = CLevel::GetCurrent();
    const SMoney cost = GetCost();
    // With place false the level is asked for its answer without ordering. Too little money counts
    // as 3, as in TryOrder. Result 0 gives mark 0, 1 gives mark 2 and the rest give mark 1.
    const int result = *level->GetMoney() >= cost ? level->PlaceOrder(this, &cost, false, false) : 3;
    const int mark = result == 0 ? 0 : result == 1 ? 2 : 1;
    if (m_selector.m_image && mark == m_selector.m_mark) return;
    const bool wasShown = m_selector.m_image != nullptr;
    HideSelector();
    m_selector.m_mark = mark;
    if (!m_selector.m_layer) {
        m_selector.m_layer = new CLayer();
        AddChild(m_selector.m_layer, -1);
        // The endless pulse runs on the layer, which outlives the single rings, so it does not
        // compete with the scale tween a new ring gets below.
        Run((ActScaleTo(m_selector.m_layer, 0.99f, 0.7f, 0) + ActScaleTo(m_selector.m_layer, 1.01f, 0.7f, 0))
                .RepeatForever());
    }
    auto* ring = new CDrawObjectTransform(std::string("data/selectors/") + kMarks[mark] + "_" +
                                          m_selector.m_sizeCode + ".png");
    ring->SetAnchor(vec2(0.5f, 0.5f));
    const vec2 ringSize = ring->CDrawObject::GetSize();
    // A position of (0, 0) stands for unset. The ring is then centred across the object near its
    // bottom: for a 100 by 80 object and a ring 40 high, at (50, 80 - 12) = (50, 68).
    if (m_selector.m_pos.x == 0 && m_selector.m_pos.y == 0) {
        const vec2 size = GetSize();
        ring->Move(vec2(size.x * 0.5f, size.y - 0.3f * ringSize.y));
    } else {
        ring->Move(m_selector.m_pos + ringSize * 0.5f);
    }
    m_selector.m_layer->AddChild(ring, 0);
    m_selector.m_image = ring;
    if (!wasShown) {
        ring->Scale(0.85f);
        ring->SetOpacity(0);
        Run(ActOpacityTo(ring, 1, 0.1f, 0, 0) | ActScaleTo(ring, 1.0f, 0.1f, 0));
    } else {
        ring->SetOpacity(0);
        Run(ActOpacityTo(ring, 1, 0.2f, 0, 0));
    }
}

void CGameObject::HideSelector() {
    CDrawObjectTransform* ring = m_selector.m_image;
    if (!ring) return;
    // Forgotten at once, though it fades for another 0.2 seconds before it is destroyed;
    // ShowSelector can therefore put up a new ring that cross-fades with the old.
    m_selector.m_image = nullptr;
    Run(ActOpacityTo(ring, 0, 0.2f, 0, 0) + ActCallFunc(static_cast<IChildable*>(ring), &IChildable::Destroy));
}

// Replaces whatever tooltip is showing. A null tip asks for the default one, which is built only
// if the hooks supply a title for this object's name.
void CGameObject::ShowToolTip(IChildable* tip) {
    IObjectHooks& hooks = ObjectHooks();
    if (IChildable* shown = GetHoverToolTip()) hooks.HideToolTip(shown);
    m_hoverToolTip = tip;
    m_hoverToolTipId = tip ? tip->GetId() : 0;
    if (tip) return;
    const std::string title = hooks.GetToolTipName(m_name);
    if (title.empty()) return;
    const SMoney profit = CGameObject::GetProfit(false);
    const SMoney cost = CGameObject::GetCost();
    const SMoney owned = *CLevel::GetCurrent()->GetMoney();
    SObjectToolTipInfo content;
    content.m_name = title;
    content.m_anchor = vec2(GetSelectorPos().x, GetStatePicturePos().y) + ITransformable::GetPos();
    content.m_extent = vec2(GetSelectorSize().x, GetSize().y);
    content.m_profitTitle = "tooltip_profit";
    // The money pointers refer to locals of this call, so they are valid only until it returns.
    content.m_profit = &profit;
    content.m_needTitle = "tooltip_need";
    content.m_need = &cost;
    content.m_owned = &owned;
    content.m_workers = &m_workerKinds;
    m_hoverToolTip = hooks.ShowObjectToolTip(content);
    m_hoverToolTipId = m_hoverToolTip ? m_hoverToolTip->GetId() : 0;
}

void CGameObject::BuildIconLayer() {
    if (CLayer* old = GetIconLayer()) old->Destroy();
    CRootLayer* root = CRootLayer::Get();
    CLayer* overlay = root->m_curOverlay;
    m_iconLayer = new CLayer();
    m_iconLayerId = m_iconLayer->GetId();
    if (overlay) {
        overlay->AddChild(m_iconLayer, 0);
        // The overlay has its own coordinates, so the icon point is converted from the object's
        // space; inside the object it can be used directly.
        m_iconLayer->Move(overlay->NodeToLocal(this, m_iconPoint));
    } else {
        // Outside a game scene the icon floats inside the object.
        AddChild(m_iconLayer, 0);
        m_iconLayer->SetOnTop(true);
        m_iconLayer->Move(m_iconPoint);
    }
    CreateIcon(m_iconLayer);
    m_progressBar = new CRadialProgress(GetProgressBarImage());
    m_progressBarId = m_progressBar->GetId();
    m_progressBar->SetAnchor(vec2(0.5f, 0.5f));
    m_progressBar->SetZeroAngle(-float(M_PI) / 2);
    m_iconLayer->AddChild(m_progressBar, 0);

    CLayer* icons = m_iconLayer;
    auto bob = [icons](float dy, float k1, float k2) {
        return ActAcceler(ActMoveBy(icons, vec2(0, dy), 0.5f, 0, 0), k1, k2, 0.9f);
    };
    // Shifts the start by up to one full cycle of four half-second moves, so neighbouring icons do
    // not bob in step. The moves 3, -3, -3, 3 add up to zero, which keeps the layer from drifting.
    const float phase = float(GameRand()) / 32767.0f * 2;
    m_iconAction = ActWait(phase) +
                   (bob(3, 1.0f, 0.1f) + bob(-3, 0.1f, 1.0f) + bob(-3, 1.0f, 0.1f) + bob(3, 0.1f, 1.0f)).RepeatForever();
    icons->Run(m_iconAction);
    // Built invisible; ShowProgressBar fades it in when a worker starts.
    icons->SetOpacity(0);
}

void CGameObject::CreateIcon(CLayer* parent) {
    // One picture can stand for one kind of goods, so an object yielding none or several gets the
    // progress bar alone.
    if (m_profit.size() != 1 || !parent) return;
    LoadResourceTable();
    const auto& only = *m_profit.begin();
    const std::string file = CResource(only.first).GetIconPath(only.second);
    if (file.empty()) return;
    auto* icon = new CDrawObjectChild(file);
    icon->SetAnchor(vec2(0.5f, 0.5f));
    parent->AddChild(icon, 0);
}
