/*
 * Shows a whole number as grouped text in a bitmap font and builds the action that counts it up.
 * The count tween hands its values to SetNumber, and calls placed before and after it start and
 * stop the sounds. Each sound is held with its node id, which is checked before the pointer is
 * used.
 */
#include "levelui/flow_numbers.h"

#include "engine/core/str.h"
#include "framework/act_call_func.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/translation.h"
#include "framework/utils.h"

std::string GetNumberSeparator() {
    const std::string text = WideToUtf8(CTranslation::Get().GetString("number_seperator"));
    return text == "_" ? " " : text;
}

CSoundPlayer* CFlowNumbers::SOwnedSound::Get() const { return player && IChildable::IsAlive(id) ? player : nullptr; }

void CFlowNumbers::SOwnedSound::Reset(CSoundPlayer* next) {
    // Get gives null for a player already destroyed elsewhere, so the delete touches only a living
    // one.
    delete Get();
    player = next;
    id = next ? next->GetId() : 0;
}

CFlowNumbers::CFlowNumbers(const std::string& fontFile, std::string text, int align)
    : CTextLabelBM<char>(fontFile, text, align) {
    SetColor(sColor4c(166, 80, 47, 255));
}

CFlowNumbers::~CFlowNumbers() {
    m_countSound.Reset(nullptr);
    m_finalSound.Reset(nullptr);
}

void CFlowNumbers::SetNumber(int n) {
    // The first character whole, so that a UTF-8 separator of several bytes
    // (a no-break space) stays one glyph.
    const std::string separator = GetNumberSeparator();
    // An empty separator gives length 0 and the digits stay ungrouped; with a blank, 1234567
    // becomes "1 234 567".
    const int length = separator.empty() ? 0 : strUtf8SequenceLength(separator.data(), int(separator.size()));
    SetText(InsertDigitGroups(std::to_string(n), separator.substr(0, size_t(length))));
}

CAction CFlowNumbers::CountTo(int value, float time) {
    CAction count(new CActFlowNumber(this, 0, false, value, false, time, 0, 0));
    if (value == 0) return count;
    // Actions joined with + run one after the other, so the count sound starts before the tween's
    // first step and stops after its last.
    return ActCallFunc(this, &CFlowNumbers::StartCountSound) + count + ActCallFunc(this, &CFlowNumbers::StopCountSound);
}

// The players are the label's alone (in no layer, so nothing else updates
// or deletes them): they are made without self-deletion.
void CFlowNumbers::StartCountSound() { m_countSound.Reset(CreateSound("ScoreCount", kSoundEffect, true, false)); }

void CFlowNumbers::StopCountSound() {
    if (CSoundPlayer* count = m_countSound.Get()) count->Stop();
    m_finalSound.Reset(CreateSound("FinalScore", kSoundEffect, true, false));
}

CSoundPlayer* CFlowNumbers::GetCountSound() const { return m_countSound.Get(); }
CSoundPlayer* CFlowNumbers::GetFinalSound() const { return m_finalSound.Get(); }
