#pragma once
// Buttons: scene leaves that show one of four state pictures (normal,
// covered, pressed, disabled), react to the pointer and to one hot key,
// play sounds and report a press, a release and a click through three
// delegates.
//
// The pictures, the hit box and the label hang under a content transform
// that follows the button's own transform and is moved by the press shift.
// States: 0 normal, 1 covered (pointer over it), 2 pressed.

#include "framework/childable.h"
#include "framework/colorable.h"
#include "framework/delegate.h"
#include "framework/transformable.h"

#include <string>

class CDrawObject;
class CFaidTransform;
class CSoundPlayer;
template <class T>
class CTextLabel;

class CButton : public IChildable, public IColorable, public ITransformable {
public:
    using Event = Delegate<CButton*, void*, void*>;

    enum : int { kNormal = 0, kCovered = 1, kPressed = 2 };

    // Picture files. The normal picture is always made (even from an empty
    // name); an empty name gives no picture for the other states.
    CButton(std::string normal, std::string pressed, std::string covered, std::string disabled,
            std::string extra = std::string(), std::string extraPressed = std::string());
    // Ready pictures, which the button takes over; normal must not be null.
    CButton(CDrawObject* normal, CDrawObject* pressed, CDrawObject* covered, CDrawObject* disabled);
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;
    ~CButton() override;

    void Draw() override;
    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseUp(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;
    void HandleKeyUp(int key, SEventHandled* handled) override;
    // Plays "MouseEnter"; the player lives in the button's parent layer.
    virtual void OnMouseEnter();

    void OnColorChanged() override;
    void OnTransformChanged() override;

    // A disabled button runs no delegate; its state stays as it is.
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    // The size of the normal picture.
    vec2 GetSize() const;

    // Replaces (and deletes) the label, which the button draws itself; the
    // new one's anchor moves by (0, -3) plus the text shift.
    CButton* SetLabel(IChildable* label);
    // Stores the shift and moves the present label by it, minus (0, 3), from
    // where it is (so a second call moves it again).
    CButton* SetTextShift(vec2 shift);
    CButton* SetPressShift(vec2 shift) { m_pressShift = shift; return this; }
    // Seconds over which the covered and pressed pictures fade and the
    // press shift is applied; 0 switches at once and never shifts.
    CButton* SetSwitchTime(float seconds) { m_switchTime = seconds; return this; }
    CButton* SetHotKey(int key) { m_hotKey = key; return this; }
    // The button owns these players; the one held before is deleted.
    CButton* SetClickSound(CSoundPlayer* sound);
    CButton* SetDisabledClickSound(CSoundPlayer* sound);

    int GetState() const { return m_state; }
    float GetSwitchTime() const { return m_switchTime; }
    float GetCoverTime() const { return m_coverTime; }
    float GetPressTime() const { return m_pressTime; }
    bool IsPressRunning() const { return m_pressRunning; }
    vec2 GetPressShift() const { return m_pressShift; }
    vec2 GetTextShift() const { return m_textShift; }
    int GetHotKey() const { return m_hotKey; }
    bool IsKeyHeld() const { return m_keyHeld; }
    // The hidden box sized by the normal picture: presses, releases and
    // motion count only inside it, tested in its own space.
    CFaidTransform* GetHitBox() const { return m_hitBox; }
    IChildable* GetLabel() const { return m_label; }
    // The label when it is a 16-bit text label, else null.
    CTextLabel<unsigned short>* GetTextLabel() const;
    CSoundPlayer* GetClickSound() const { return m_clickSound; }
    CSoundPlayer* GetDisabledClickSound() const { return m_disabledClickSound; }
    // The enter sound while it still exists, else null.
    CSoundPlayer* GetEnterSound() const;
    const ITransformable& GetContent() const { return m_content; }
    CDrawObject* GetNormalImage() const { return m_normal; }
    CDrawObject* GetCoveredImage() const { return m_covered; }
    CDrawObject* GetPressedImage() const { return m_pressed; }
    CDrawObject* GetDisabledImage() const { return m_disabled; }
    CDrawObject* GetExtraImage() const { return m_extra; }
    CDrawObject* GetExtraPressedImage() const { return m_extraPressed; }

    // Each is run with the button and two nulls.
    Event m_onPress;
    Event m_onRelease;
    Event m_onClick;

protected:
    // Centres the pictures, makes the hit box and takes the matrix.
    void Init();
    // Press and release count the rectangle's edge as inside, motion as
    // outside.
    bool HitsClosed(vec2 pos) const;
    bool HitsOpen(vec2 pos) const;
    static void PlaySound(CSoundPlayer* sound);

    ITransformable m_content;
    CDrawObject* m_normal = nullptr;
    CDrawObject* m_covered = nullptr;
    CDrawObject* m_pressed = nullptr;
    CDrawObject* m_disabled = nullptr;
    int m_state = kNormal;
    bool m_enabled = true;
    float m_switchTime = 0;
    float m_coverTime = 0;
    float m_pressTime = 0;
    bool m_pressRunning = false;
    vec2 m_pressShift;
    int m_hotKey = 0;
    bool m_keyHeld = false;
    CFaidTransform* m_hitBox = nullptr;
    IChildable* m_label = nullptr;
    bool m_pointerOutside = true;
    // Owned by the parent layer it was added to, so it may be gone: the id
    // says whether the pointer is still good.
    CSoundPlayer* m_enterSound = nullptr;
    int m_enterSoundId = 0;
    CSoundPlayer* m_clickSound = nullptr;
    CSoundPlayer* m_disabledClickSound = nullptr;
    vec2 m_textShift;
    CDrawObject* m_extra = nullptr;
    CDrawObject* m_extraPressed = nullptr;
};

// A text button whose state pictures are nine-part frames stretched to a
// size; each name is a format with one "%s" for the part.
class CSizableButtonText : public CButton {
public:
    CSizableButtonText(vec2 size, std::string normal, std::string pressed, std::string covered,
                       std::string disabled);
    ~CSizableButtonText() override;
};

// A button that lets the motion through: it hovers and presses like any
// button but never marks a motion handled, so the nodes behind it still
// get it.
class CMyButton : public CButton {
public:
    CMyButton(std::string normal, std::string pressed, std::string covered, std::string disabled);
    ~CMyButton() override;

    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
};
