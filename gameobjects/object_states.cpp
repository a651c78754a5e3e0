// A game object's state switch, its events, the work timer and its end,
// the bonus speed factor and the reactions to the level's end.

#include "gameobjects/game_object.h"

#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/act_call_func.h"
#include "framework/animation.h"
#include "framework/click_area.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/object_pictures.h"
#include "gameobjects/root_layer.h"
#include "gui/radial_progress.h"

#include <cstdlib>

namespace {

// These names set m_working, on which the progress bar, the finishing effects and the release of
// m_busy depend. A timed state with another name runs its countdown without them.
bool IsWorkState(const std::string& name) {
    return name == "working" || name == "building" || name == "repairing" || name == "trading";
}

sColor4c SelectColor(EObjectSelectType kind) {
    switch (kind) {
    case kSelectNone:
    case kSelectBlinkEnd: return sColor4c(0, 0, 0, 2);
    case kSelectRefused: return sColor4c(178, 0, 0, 2);
    default: return sColor4c(76, 76, 76, 2);
    }
}

// Layers of the level in play, null outside a game scene.
CLayer* LevelTop() {
    CRootLayer* root = CRootLayer::Get();
    return root->m_curTop;
}

}  // namespace

void CGameObject::SetState(int index) {
    // Asking for the current state does nothing: neither its timer nor its animation starts over.
    if (index == m_state || m_frozen || index < 0 || index >= int(m_states.size())) return;
    // Must come before m_state changes, so that the tint tween is stopped while the old pictures
    // are still the current group. A running blink ignores this call.
    SetSelectState(kSelectNone);
    const bool hadState = m_state >= 0;
    if (hadState)
        for (SObjectState* s : m_states) {
            if (!InCurrentGroup(s)) continue;
            if (CDrawObjectChild* p = Picture(s)) p->Detach();
            if (s->m_sound) s->m_sound->Stop();
        }
    // The old group is detached above and the new one attached below, both through InCurrentGroup,
    // so the index has to change exactly between them.
    m_state = index;

    // Random alternatives: "wheel$p0.3$B" shows with probability 0.3, else
    // "wheelB" does.
    for (SObjectState* s : m_states) {
        if (!InCurrentGroup(s)) continue;
        const size_t mark = s->m_name.find("$p");
        if (mark == std::string::npos) continue;
        const size_t end = s->m_name.find('$', mark + 2);
        const std::string prefix = s->m_name.substr(0, mark);
        // For "wheel$p0.3$B" the mark is at 5 and the closing sign at 10, which gives "wheel",
        // "0.3" and "B". Without a closing sign the number runs to the end and the alternative is
        // plain "wheel".
        const std::string number = s->m_name.substr(mark + 2, end == std::string::npos ? std::string::npos : end - mark - 2);
        const std::string suffix = end == std::string::npos ? "" : s->m_name.substr(end + 1);
        const float p = float(std::atof(number.c_str()));
        SObjectState* alternative = nullptr;
        for (SObjectState* t : m_states)
            if (t->m_name == prefix + suffix) {
                alternative = t;
                break;
            }
        if (!alternative) break;
        // One draw decides for both pictures, so exactly one of the pair is visible. With 0.3,
        // draws up to 9830 show this one.
        const bool mine = p >= float(GameRand()) / 32767.0f;
        if (CDrawObjectChild* pic = Picture(s)) pic->SetVisible(mine);
        if (CDrawObjectChild* pic = Picture(alternative)) pic->SetVisible(!mine);
    }

    bool areasCleared = false;
    for (SObjectState* s : m_states) {
        if (!InCurrentGroup(s)) continue;
        if (CDrawObjectChild* p = Picture(s)) {
            // Outside a game scene there is no top layer, and the picture goes into the object
            // itself.
            CLayer* top = s->m_inTopLayer ? LevelTop() : nullptr;
            (top ? top : this)->AddChild(p, 0);
            if (auto* sel = dynamic_cast<CSelectableDrawObject*>(p)) {
                sel->SetSelectColor(SelectColor(m_selectState));
                if (auto* anim = dynamic_cast<CAnimation*>(p)) {
                    // SetSpeedFactor reaches the pictures of the current group only, so a bonus
                    // already running is passed on here.
                    sel->SetSpeedFactor(m_speedFactor);
                    anim->Play(0, 0);
                }
            }
            if (auto* area = dynamic_cast<CClickArea*>(p)) {
                // The old areas are dropped when the new state brings its first one; a state
                // without areas keeps those of the state before.
                if (!areasCleared) m_clickAreas.clear();
                areasCleared = true;
                m_clickAreas.push_back(area);
            }
        }
        // The very first state is entered silently.
        if (s->m_sound && hadState) s->m_sound->Play();
    }
    const SObjectState* now = m_states[m_state];
    // A work time of zero leaves the timer idle, since Update finishes work only after a countdown
    // or on a negative value.
    m_workLeft = m_workTotal = now->m_workTime;
    ObjectHooks().OnTutorialEvent(1, m_name, now->m_name);
    m_working = IsWorkState(now->m_name);
    ObjectHooks().OnObjectState(this, m_state);
}

// Searches the states in a ring beginning after the current one: with four states and state 2
// current, it tries 3, 0 and 1. Before the first state, at -1, it tries them all from 0.
bool CGameObject::Activate(EActivateEvent ev) {
    const int n = int(m_states.size());
    for (int k = 1; k <= n; ++k) {
        const int i = (m_state + k) % n;
        if (i == m_state) break;
        if (m_states[i]->m_activeBy != ev) continue;
        if (ev == kDisaster) {
            SetBroken(true);
            FadeIconLayer();
            // The qualified call skips overrides, so a disaster does not set off what a subclass
            // does on finished work. It clears m_busy, which is why that flag is set afterwards to
            // keep orders away.
            CGameObject::OnWorkFinished(m_working);
            m_working = false;
            m_busy = true;
        }
        SetState(i);
        return true;
    }
    return false;
}

// Walks the same ring as Activate, so of several states with this name the next one after the
// current is taken.
bool CGameObject::GoToState(const std::string& name) {
    const int n = int(m_states.size());
    for (int k = 1; k <= n; ++k) {
        const int i = (m_state + k) % n;
        if (i == m_state) break;
        if (m_states[i]->m_name != name) continue;
        SetState(i);
        return true;
    }
    return false;
}

void CGameObject::FadeIconLayer() {
    if (CLayer* icons = GetIconLayer()) Run(ActOpacityTo(icons, 0, 0.2f, 0, 0));
}

void CGameObject::Update(float dt) {
    if (IsPaused()) return;
    if (!m_clickReady) {
        m_clickPause += dt;
        if (m_clickPause >= 0.5f) {
            m_clickReady = true;
            m_clickPause = 0;
        }
    }
    if (m_orderPlaced) {
        m_cancelArmed = true;
        m_orderPlaced = false;
    }
    // Rechecks the forecast while the ring is up, and takes the ring away once the object is busy.
    if (m_selector.m_image) ShowSelector();
    bool ranOut = false;
    if (m_workLeft > 0) {
        // A factor of 2 uses up 0.2 of work time in 0.1 seconds. With 2.5 of 10 left, the bar
        // stands at 0.75.
        m_workLeft -= dt * m_speedFactor;
        CRadialProgress* bar = GetProgressBar();
        if (bar && m_working && m_workTotal > 0) bar->SetProgress(1 - m_workLeft / m_workTotal);
        // A countdown that lands on 0 exactly has finished too.
        ranOut = m_workLeft <= 0;
    }
    // The second test catches the -1 that the level's end puts into the timer to force a finish.
    if (ranOut || m_workLeft < 0) FinishWork();
}

void CGameObject::FinishWork() {
    // Cleared first, because SetState below may load the next state's time, which a later reset
    // would wipe.
    m_workLeft = 0;
    CLayer* icons = GetIconLayer();
    CRadialProgress* bar = GetProgressBar();
    if (icons && m_working) {
        CRootLayer* root = CRootLayer::Get();
        // Not on a paused overlay, where the effect would never end.
        if (root->m_curOverlay && !root->m_curOverlay->IsPaused() && bar) {
            auto* done = new CPraticleSystem("data/Particles/ProductDone.pyro", true, 0);
            const vec2 centre = bar->GetPos() + bar->GetSize() * 0.5f;
            done->Move(root->m_curOverlay->NodeToLocal(icons, centre));
            root->m_curOverlay->AddChild(done, 0);
        }
        FadeIconLayer();
        if (CSoundPlayer* snd = CreateSound("HideProgressBar", 1, true, true)) AddChild(snd, 0);
    }
    // Remembered before OnWorkFinished, so the successor is taken from the state that ran out even
    // if an override switches states. m_nextState holds a state's id, not its index.
    const SObjectState* finished = m_states.empty() || m_state < 0 ? nullptr : m_states[m_state];
    OnWorkFinished(m_working);
    m_working = false;
    if (finished)
        for (size_t i = 0; i < m_states.size(); ++i)
            if (m_states[i]->m_id == finished->m_nextState) {
                SetState(int(i));
                break;
            }
    // The bar is emptied only after the pulse of 0.1 + 0.1 seconds, by which time the 0.2 second
    // fade of finished work has hidden it.
    if (icons && bar)
        icons->Run(ActScaleTo(icons, 1.2f, 0.1f, 0) + ActScaleTo(icons, 1.0f, 0.1f, 0) +
                   ActCallFunc(bar, &CRadialProgress::SetProgress, 0.0f) +
                   ActOpacityTo(bar, 1, 0, 0, 0));
}

// A countdown outside a work state leaves m_busy alone. The flag must be cleared before
// ShowSelector, which hides the ring of a busy object.
void CGameObject::OnWorkFinished(bool byWorker) {
    if (!byWorker) return;
    m_busy = false;
    if (m_hovered) {
        SetSelectState(kSelectHover);
        ShowSelector();
    }
}

// Fades in the layer that BuildIconLayer left transparent; an object without one gets neither bar
// nor sound.
void CGameObject::ShowProgressBar() {
    CLayer* icons = GetIconLayer();
    if (!icons) return;
    Run((ActScale(icons, 0.7f, 1.2f, 0.1f, 0) + ActScaleTo(icons, 1.0f, 0.1f, 0)) |
        ActOpacityTo(icons, 1, 0.2f, 0, 0));
    if (CSoundPlayer* snd = CreateSound("ShowProgressBar", 1, true, true)) AddChild(snd, 0);
}

void CGameObject::RemoveTick() {
    if (!m_tick || !IChildable::IsAlive(m_tickId)) {
        m_tick = nullptr;
        return;
    }
    CRootLayer* root = CRootLayer::Get();
    IActionable* runner = root->m_curHud ? static_cast<IActionable*>(root->m_curHud) : this;
    // The handles are cleared right after this, so HasTick is false while the tick still shrinks,
    // and a new order can put up its own.
    runner->Run(ActScaleTo(m_tick, 0, 0.2f, 0) + ActCallFunc(static_cast<IChildable*>(m_tick), &IChildable::Destroy));
    m_tick = nullptr;
    m_tickId = 0;
}

bool CGameObject::OnLevelWon() {
    RemoveTick();
    m_frozen = true;
    if (m_workLeft == 0) return false;
    m_workLeft = -1;
    Update(0);
    FadeIconLayer();
    return GoToState("joy");
}

// An object with no time left just loses its tick. Otherwise the timer is set to -1 and Update(0)
// runs FinishWork without any time passing, unless the object is paused.
void CGameObject::OnLevelLost() {
    RemoveTick();
    if (m_workLeft == 0) return;
    m_workLeft = -1;
    Update(0);
    FadeIconLayer();
}

void CGameObject::OnBonusStart(const SLevelBonus* bonus) {
    if (!bonus || bonus->GetName() != "build") return;
    // The strength, not the working time, is what speeds the work up.
    SetSpeedFactor(bonus->GetFactor());
    AttachBonusEffect(new CPraticleSystem("data/Particles/BonusBuild.pyro", false, 0));
}

void CGameObject::OnBonusEnd(const SLevelBonus* bonus) {
    (void)bonus;
    SetSpeedFactor(1.0f);
    if (IChildable::IsAlive(m_bonusEffectId)) {
        // The effect stops emitting and is left to remove itself, so particles already in the air
        // can die out. The id check covers an effect that is gone before the bonus ends.
        m_bonusEffect->SetAutoRemove(true);
        m_bonusEffect->SetEmitStopped(true);
    }
    m_bonusEffect = nullptr;
    m_bonusEffectId = 0;
}

void CGameObject::SetSpeedFactor(float factor) {
    // A bonus without a strength would stop the work for ever.
    if (!(factor > 0)) factor = 1.0f;
    m_speedFactor = factor;
    for (SObjectState* s : m_states)
        if (InCurrentGroup(s))
            if (auto* sel = dynamic_cast<CSelectableDrawObject*>(Picture(s))) sel->SetSpeedFactor(factor);
}

void CGameObject::AttachBonusEffect(CPraticleSystem* effect) {
    m_bonusEffect = effect;
    m_bonusEffectId = effect ? effect->GetId() : 0;
    if (!effect) return;
    // Centres the effect on the selector area: a position of (10, 20) and a size of 60 by 30 give
    // (40, 35).
    effect->Move(GetSelectorPos() + GetSelectorSize() * 0.5f);
    AddChild(effect, 0);
    effect->SetOnTop(true);
}
