#pragma once
// CFlowNumbers: a bitmap-font label that shows a whole number with the
// player's thousands separator and can count up to a value: a tween
// carries the number from 0 to the value while "ScoreCount" plays, and
// "FinalScore" marks the end. The end-of-level scroll shows its score lines
// with it.
//
// The label keeps no number of its own; the number is only its text.

#include <string>

#include "framework/action.h"
#include "framework/action_modifier.h"
#include "framework/text_label_bm.h"

class CSoundPlayer;

// The translated "number_seperator" as UTF-8, looked up on every call; "_"
// gives a blank, a missing text "".
std::string GetNumberSeparator();

class CFlowNumbers : public CTextLabelBM<char> {
public:
    // Coloured (166, 80, 47), without sounds.
    CFlowNumbers(const std::string& fontFile, std::string text, int align);
    ~CFlowNumbers() override;
    CFlowNumbers(const CFlowNumbers&) = delete;
    CFlowNumbers& operator=(const CFlowNumbers&) = delete;

    // The text becomes n in decimal, a "-" in front when negative, with the
    // first character of GetNumberSeparator between groups of three digits.
    void SetNumber(int n);
    // Always 0: what a tween from the current value would start from.
    int GetNumber() const { return 0; }

    // A count from 0 to value over time seconds (linear), for the caller to
    // run: "ScoreCount" during it and "FinalScore" at its end. A count to 0
    // takes the time as well and plays nothing. Finishing it early shows
    // the value and plays "FinalScore".
    CAction CountTo(int value, float time);

    // Plays "ScoreCount" (the previous count's sound gives way).
    void StartCountSound();
    // Stops "ScoreCount" and plays "FinalScore".
    void StopCountSound();

    CSoundPlayer* GetCountSound() const;
    CSoundPlayer* GetFinalSound() const;

private:
    // One of the label's own players, held with its node id: the sound
    // manager may destroy players of its own accord.
    struct SOwnedSound {
        CSoundPlayer* player = nullptr;
        int id = 0;
        CSoundPlayer* Get() const;
        void Reset(CSoundPlayer* next);
    };

    SOwnedSound m_countSound;
    SOwnedSound m_finalSound;
};

using CActFlowNumber = CActModifier<CFlowNumbers, int, &CFlowNumbers::SetNumber, &CFlowNumbers::GetNumber>;
