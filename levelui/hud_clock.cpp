// The HUD's clock: the gold time and the level time on two pie dials with a
// spark running round the rim, the night after the gold time, and the one
// decision of the level as won or lost.

#include "levelui/hud.h"

#include "engine/core/keys.h"
#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/faid.h"
#include "framework/particle_system.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/root_layer.h"
#include "gui/radial_progress.h"
#include "levelui/hud_internal.h"
#include "levelui/hud_level.h"
#include "levelui/level_hooks.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSparkRadius = 37;
constexpr const char* kGold = "Gold";

using CActSoundVolume = CActModifier<CSoundPlayer, float, &CSoundPlayer::SetVolume, &CSoundPlayer::GetVolume>;

// Makes an effect that stays paused at its place until it is resumed. It hangs in the root's HUD
// layer rather than in the clock layer, so pausing or emptying the clock does not touch it.
CPraticleSystem* PausedEffect(const char* file, bool autoRemove, vec2 at) {
    auto* effect = new CPraticleSystem(file, autoRemove, 0);
    if (CLayer* host = hud::Root(&CRootLayer::m_curHud)) host->AddChild(effect, 0);
    effect->SetPause(true);
    effect->Move(at);
    return effect;
}

// Lets a prepared effect play and remove itself afterwards.
void ResumeEffect(CPraticleSystem* effect) {
    effect->SetAutoRemove(true);
    effect->SetPause(false);
}

}  // namespace

void HUD::SetLevelTime(float seconds) { m_levelTime = m_timeLeft = seconds; }

void HUD::SetGoldTime(float seconds) { m_goldTimeLeft = seconds; }

void HUD::BuildClock() {
    const float gold = m_goldTimeLeft;
    // A level time shorter than the gold time (or none) would give the red
    // dial no room and a negative tween time: the level then ends with the
    // gold time.
    if (m_timeLeft < gold) m_levelTime = m_timeLeft = gold;
    const float total = m_timeLeft;
    // With 60 seconds of gold time in a level of 180 the share is 1/3: green covers a third of the
    // circle and red the other two thirds.
    const float share = gold / total;
    const float zero = float(-kPi / 2 + 0.07);

    auto* green = new CRadialProgress("data/Menu/HUD/Clock/green.png");
    green->SetName("gold dial");
    // The effects are not children of the clock layer, so the dial's centre is converted from that
    // layer's coordinates first.
    m_clockCentre = NodeToLocal(m_clockLayer, green->GetSize() * 0.5f);

    CPraticleSystem* greenOff = PausedEffect("data/Particles/GreenTimerOff.pyro", true, m_clockCentre);
    CPraticleSystem* redOff = PausedEffect("data/Particles/RedTimerOff.pyro", true, m_clockCentre);
    green->SetZeroAngle(zero);
    green->SetProgress(share);
    m_clockLayer->AddChild(green, 0);
    m_spark = PausedEffect("data/Particles/candlewick_green.pyro", false, m_clockCentre);
    m_sparkId = m_spark->GetId();
    auto* red = new CRadialProgress("data/Menu/HUD/Clock/red.png");
    red->SetName("level dial");
    // Red begins at the angle where green ends; for a share of 1/3 that is 120 degrees further on.
    red->SetZeroAngle(zero + float(2 * kPi) * share);
    red->SetProgress(1 - share);
    m_clockLayer->AddChild(red, 0);
    m_clockState = 1;

    // This action, not ClockStep, reports the times: green empties over the gold time,
    // OnGoldTimeOut runs, red empties over the rest, and OnTimeOut comes last. With 60 of 180
    // seconds the parts take 60 and 120. The spark is released as green starts.
    m_clockLayer->Run((ActProgressKeepEnd(green, share, 0, gold) |
                       ActCallFunc(static_cast<IChildable*>(m_spark), &IChildable::SetPause, false)) +
                      (ActCallFunc(this, &HUD::OnGoldTimeOut) | ActCallFunc(&ResumeEffect, greenOff)) +
                      ActProgressKeepEnd(red, 1 - share, 0, total - gold) + ActCallFunc(&ResumeEffect, redOff) +
                      ActCallFunc(this, &HUD::OnTimeOut));
}

// Counts the remaining times down for the getters and the spark, stopping both at 0. State 1
// becomes 2 here when the gold time is over, and UpdateClockSpark turns 2 into 0 when it changes
// the spark.
void HUD::ClockStep(float dt) {
    m_timeLeft -= dt;
    if (m_timeLeft < 0) m_timeLeft = 0;
    m_goldTimeLeft -= dt;
    if (m_goldTimeLeft < 0) {
        m_goldTimeLeft = 0;
        if (m_clockState == 1) m_clockState = 2;
    }
    UpdateClockSpark(m_levelTime - m_timeLeft);
}

void HUD::UpdateClockSpark(float elapsed) {
    if (!m_spark || !IChildable::IsAlive(m_sparkId) || m_levelTime <= 0) return;
    // The whole level time is one turn, and the quarter turn subtracted below puts the start at
    // the top. After 45 of 180 seconds the angle is 90 degrees and the shift (37, 0).
    const double angle = double(elapsed) * 2 * kPi / double(m_levelTime);
    m_spark->SetShift(vec2(float(std::cos(angle - kPi / 2)) * kSparkRadius,
                           float(std::sin(angle - kPi / 2)) * kSparkRadius));
    // The red spark needs both the end of the gold time and three quarters of the turn, which is
    // 135 seconds in a level of 180.
    if (angle >= 3 * kPi / 2 && m_clockState == 2) {
        // The old spark stops emitting and removes itself, so its pointer can be replaced at once.
        m_spark->SetAutoRemove(true);
        m_spark->SetEmitStopped(true);
        const vec2 shift = m_spark->GetShift();
        m_spark = new CPraticleSystem("data/Particles/candlewick_red.pyro", false, 0);
        m_sparkId = m_spark->GetId();
        if (CLayer* host = hud::Root(&CRootLayer::m_curHud)) host->AddChild(m_spark, 0);
        m_spark->Move(m_clockCentre);
        m_spark->SetShift(shift);
        m_clockState = 0;
    }
    // After the full turn the spark is let go in the same way, and the cleared pointer ends
    // further updates.
    if (angle >= 2 * kPi) {
        m_spark->SetAutoRemove(true);
        m_spark->SetEmitStopped(true);
        m_spark = nullptr;
        m_sparkId = 0;
    }
}

void HUD::OnGoldTimeOut() {
    m_goldTimeOutEvent.Run(nullptr, nullptr, nullptr);
    Run(ActOpacityTo(m_darkCover, 0.4f, 5, 0, 0));
    hud::PlaySoundIn(this, "GoldTimeOut", 0);
    if (CSoundPlayer* night = CreateSound("Ambient_night03", kSoundEffect, true, true)) {
        // The sound's own volume is read before it is muted, as the target of the five second fade
        // from 0.
        const float volume = night->GetVolume();
        night->SetVolume(0);
        CLayer* host = hud::Root(&CRootLayer::m_curHud);
        if (!host) host = this;
        host->AddChild(night, 0);
        host->Run(CAction(new CActSoundVolume(night, 0, false, volume, false, 5, 0, 0)));
    }
}

void HUD::OnTimeOut() {
    m_timeLeft = 0;
    // Every goal met with only its flight still in the air is a win.
    if (AllGoalsComplete()) {
        // Forced, because waiting for the flights would leave the level undecided after its time
        // is up.
        TryFinishLevel(true);
        return;
    }
    Decide(kLost);
}

void HUD::SetClockPaused(bool paused) {
    // The clock stays stopped before the start click, once every goal is
    // complete and after the decision, whoever asks to resume it.
    const bool keep = !paused && (m_waitingForClick || m_decided || AllGoalsComplete());
    const bool pause = paused || keep;
    // During a time bonus only the bonus bar and the spark follow the request; OnBonusEnd sees to
    // the clock layer.
    if (!m_timeBonus) m_clockLayer->SetPause(pause);
    if (CLayer* bar = CLevelHooks::Get().GetBonusBar()) bar->SetPause(pause);
    if (m_spark && IChildable::IsAlive(m_sparkId)) m_spark->SetEmitStopped(pause);
}

bool HUD::IsClockPaused() const { return m_clockLayer->IsPaused(); }

bool HUD::AllGoalsComplete() const {
    for (const SHudQuestEntry& quest : m_quests)
        if (!quest.done) return false;
    if (m_ended) return false;
    SMoney rest = m_goalNeeds;
    // Gold is taken out of the copy because it is judged by the stock, while other resources count
    // as done when no need is left. For a need of 50 gold, a stock of 49 fails and 50 passes.
    rest[kGold] = 0;
    if (!rest.IsEmpty()) return false;
    auto have = m_stock.find(kGold);
    auto need = m_goalNeeds.find(kGold);
    const int haveGold = have == m_stock.end() ? 0 : int(have->second);
    const int needGold = need == m_goalNeeds.end() ? 0 : int(need->second);
    return haveGold >= needGold;
}

void HUD::TryFinishLevel(bool force) {
    if (m_ended || m_decided || !AllGoalsComplete()) return;
    if (m_goalFlights < 1 || force) {
        Win();
        return;
    }
    // Goal flights are still in the air, so the win waits three seconds. The forced second call
    // ignores the flights but checks the goals again.
    Run(ActWait(3) + ActCallFunc(this, &HUD::TryFinishLevel, true));
}

void HUD::Win() {
    if (m_decided) return;
    hud::PlaySoundIn(this, "AllGoalsDone", 0);
    auto gold = m_goalNeeds.find(kGold);
    if (gold != m_goalNeeds.end() && gold->second != 0) MarkSlotGoalCompleted(kGold);
    m_clockLayer->SetPause(true);
    if (CLayer* bar = CLevelHooks::Get().GetBonusBar()) bar->SetPause(true);
    // Set before Decide, so that listeners to the end event already find the level won and its
    // clock stopped.
    m_ended = true;
    Decide(kWon);
}

void HUD::Decide(EEndType result) {
    if (m_decided) return;
    // Set before the event runs, so a listener that calls back into the HUD cannot fire it a
    // second time.
    m_decided = true;
    m_endEvent.Run(result, nullptr, nullptr);
}

void HUD::OnKeyDown(int key) {
    (void)key;
    if (!m_devWords) return;
    if (keyWasTyped("qadusel")) {
        m_devWordUsed = true;
        SMoney grant = m_stock;
        // The copy of the stock only supplies the names: each resource already known gets 1, gold
        // 100.
        for (auto& entry : grant) entry.second = entry.first == kGold ? 100 : 1;
        if (!grant.IsEmpty()) {
            if (m_level) m_level->AddMoney(grant);
            else DeliverResources(grant, nullptr);
        }
        UpdateResourceSlots();
    }
    // This wins without looking at the goals, but not once the level is decided.
    if (keyWasTyped("bokat") && !m_decided) {
        m_devWordUsed = true;
        Win();
    }
}
