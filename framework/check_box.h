#pragma once
// A check box: a box picture with a check mark faded in and out over it, an
// optional hover highlight and "disabled" picture, and a text label beside
// the box. The pictures and the label are children of the box. A click
// anywhere on the box or its label toggles it and runs one of two delegates;
// SetChecked changes the state silently.

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/layer.h"

#include <string>

class CDrawObjectChild;
template <class T>
class CTextLabelBMTrasform;

class CCheckBox : public CLayer {
public:
    using Label = CTextLabelBMTrasform<unsigned short>;
    using Event = Delegate<CCheckBox*, void*, void*>;

    CCheckBox() = default;
    // Picture files; empty names make no picture.
    CCheckBox(const std::string& checkMark, const std::string& box, const std::string& highlight,
              const std::string& disabled);
    ~CCheckBox() override;

    // Replaces the pictures whose names are not empty, then lays out.
    void SetImages(const std::string& checkMark, const std::string& box, const std::string& highlight,
                   const std::string& disabled);
    // A label of the translated key in a bitmap font; replaces the old label.
    // Either name empty: no label.
    void SetText(const std::string& font, const std::string& textKey);
    void SetTextColor(sColor4c color);
    sColor4c GetTextColor() const { return m_textColor; }

    // Fades the check mark in or out; no sound, no delegate.
    void SetChecked(bool on);
    bool IsChecked() const { return m_checked; }
    // An uncheckable box shows its disabled picture and ignores clicks.
    void SetCheckable(bool on);
    bool IsCheckable() const { return m_checkable; }

    CCheckBox* SetSpace(vec2 space) { m_space = space; return this; }
    CCheckBox* SetTimeToCheck(float seconds) { m_timeToCheck = seconds; return this; }
    CCheckBox* SetTimeToHighlight(float seconds) { m_timeToHighlight = seconds; return this; }
    // Offsets of the box, check mark and disabled pictures; of the highlight;
    // and of the label. Each lays the box out again.
    CCheckBox* SetShiftCheker(vec2 shift);
    CCheckBox* SetShiftLighter(vec2 shift);
    CCheckBox* SetShiftText(vec2 shift);

    vec2 GetSpace() const { return m_space; }
    float GetTimeToCheck() const { return m_timeToCheck; }
    float GetTimeToHighlight() const { return m_timeToHighlight; }
    vec2 GetShiftCheker() const { return m_shiftPictures; }
    vec2 GetShiftLighter() const { return m_shiftHighlight; }
    vec2 GetShiftText() const { return m_shiftLabel; }

    // Size from the box picture and the label; places every child.
    void UpdateLayout();
    // The clickable rectangle's size, from the node's origin.
    vec2 GetSize() const { return m_size; }

    CDrawObjectChild* GetBoxImage() const { return m_imgBox; }
    CDrawObjectChild* GetCheckImage() const { return m_imgChecked; }
    CDrawObjectChild* GetHighlightImage() const { return m_imgHighlight; }
    CDrawObjectChild* GetDisabledImage() const { return m_imgDisabled; }
    Label* GetLabel() const { return m_label; }

    // Run with the box when the player checks or unchecks it.
    Event& OnChecked() { return m_onChecked; }
    Event& OnUnchecked() { return m_onUnchecked; }

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    virtual void OnMouseEnter();

private:
    bool Contains(vec2 pos) const;
    // Plays a sound of the game's table as a child of the box, which owns it.
    void PlaySound(const std::string& name);
    void FadeCheckMark(bool in);
    void FadeHighlight(bool in);

    Event m_onChecked;
    Event m_onUnchecked;
    sColor4c m_textColor{255, 255, 255, 255};
    CDrawObjectChild* m_imgDisabled = nullptr;
    CDrawObjectChild* m_imgBox = nullptr;
    CDrawObjectChild* m_imgChecked = nullptr;
    CDrawObjectChild* m_imgHighlight = nullptr;
    Label* m_label = nullptr;
    vec2 m_shiftPictures;
    vec2 m_shiftHighlight;
    vec2 m_shiftLabel;
    vec2 m_size;
    vec2 m_space;
    bool m_checkable = true;
    bool m_checked = false;
    bool m_highlighted = false;
    bool m_pointerOutside = true;
    float m_timeToCheck = 0.15f;
    float m_timeToHighlight = 0.15f;
    CAction m_checkAction;
    // One highlight fade at a time, so a fade-out never fights a fade-in.
    CAction m_highlightAction;
};
