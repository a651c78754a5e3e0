#pragma once
// A horizontal slider: a background picture, a track whose visible width
// shows the value (0 at the left, 1 at the right) and a knob centred on the
// visible end of the track, with a lit look while the pointer is over the
// knob and a pressed look while a button is held on the slider. The
// pictures are children of the slider.
//
// A press anywhere on the slider (the area reaches half a knob beyond both
// ends of the track) moves the value to the pointer; a press on the knob
// also starts a drag that follows every motion until the next release,
// wherever it happens. A slider without a track or a knob takes no input.

#include "framework/action.h"
#include "framework/delegate.h"
#include "framework/layer.h"

#include <string>

class CDrawObjectChild;
class CDrawObjectChildCut;
class CDrawObjectTransform;

class CSlider : public CLayer {
public:
    using Event = Delegate<CSlider*, void*, void*>;

    // Picture files; empty names make no picture.
    CSlider(const std::string& track, const std::string& background, const std::string& button,
            const std::string& buttonLight, const std::string& buttonPressed);
    ~CSlider() override;

    // Replaces the pictures whose names are not empty, then lays out.
    void SetImages(const std::string& track, const std::string& background, const std::string& button,
                   const std::string& buttonLight, const std::string& buttonPressed);

    // Kept within [0, 1]; lays out, runs no delegate.
    CSlider* SetValue(float value);
    float GetValue() const { return m_value; }
    // Offsets of the background, the track and the knob pictures; each lays
    // the slider out again.
    CSlider* SetShiftBg(vec2 shift);
    CSlider* SetShiftTrack(vec2 shift);
    CSlider* SetShiftBtn(vec2 shift);
    vec2 GetShiftBg() const { return m_shiftBg; }
    vec2 GetShiftTrack() const { return m_shiftTrack; }
    vec2 GetShiftBtn() const { return m_shiftBtn; }

    // Places every picture from the offsets and the value, and computes the
    // slider's extent.
    void UpdateLayout();
    vec2 GetSize() const { return m_size; }
    bool IsDragging() const { return m_dragging; }

    CDrawObjectChild* GetBgImage() const { return m_imgBg; }
    CDrawObjectChildCut* GetTrackImage() const { return m_imgTrack; }
    CDrawObjectTransform* GetBtnImage() const { return m_imgBtnNorm; }
    CDrawObjectChild* GetBtnLightImage() const { return m_imgBtnLight; }
    CDrawObjectChild* GetBtnPressImage() const { return m_imgBtnPress; }

    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseUp(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    // Plays "MouseEnter" as the pointer comes onto the slider.
    virtual void OnMouseEnter();

    // With the slider, after a press has moved the value.
    Event m_onPress;
    // With the slider, when a button is released over it.
    Event m_onRelease;
    // With the slider, after each motion that drags the knob.
    Event m_onDrag;

private:
    bool TakesInput() const { return m_imgTrack && m_imgBtnNorm; }
    // The value under a screen point: only x counts.
    float ValueAt(vec2 pos) const;
    bool InSliderArea(vec2 pos) const;
    bool InInnerArea(vec2 pos) const;
    bool InKnobArea(vec2 pos) const;
    // Centres a knob picture on the visible end of the track.
    void PlaceKnob(CDrawObjectChild* picture, vec2 trackPos, vec2 full, vec2* knob);
    void FadePressed(bool in);
    void FadeLight(bool in);

    float m_value = 1.0f;
    vec2 m_size;
    CDrawObjectChild* m_imgBg = nullptr;
    CDrawObjectChildCut* m_imgTrack = nullptr;
    CDrawObjectTransform* m_imgBtnNorm = nullptr;
    CDrawObjectChild* m_imgBtnLight = nullptr;
    CDrawObjectChild* m_imgBtnPress = nullptr;
    vec2 m_shiftTrack;
    vec2 m_shiftBg;
    vec2 m_shiftBtn;
    bool m_dragging = false;
    bool m_pointerOutside = true;
    // One fade per look at a time, so a fade-out never fights a fade-in.
    CAction m_pressAction;
    CAction m_lightAction;
    bool m_lightOn = false;
};
