#pragma once
// Widgets read from ini sections: position, size, state pictures, caption,
// font, sounds and an entry effect. They draw through the renderer and
// take the engine's input codes: 1 = mouse button with the position packed
// as x (low 16 bits) and y (high 16 bits), else a virtual key (8 backspace,
// 13 Enter, 35 End, 36 Home, 37-40 Left Up Right Down, 46 Delete, 113 F2)
// with the key data (bit 29 Alt).
//
// States, which also pick the state picture: 0 disabled, 1 idle, 2 focused,
// 3 pressed. A widget owns its children and its prompt window.
//
// The edit mode (move, resize, F2 writes the layout back) acts only while
// g_uiEditMode is set and the debug setting is on. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class CBaseSprite;
class CGraphFont;

constexpr int kUiMaxChildren = 127;

enum : int {
    UI_STATE_IGNORE = 0,
    UI_STATE_NORMAL = 1,
    UI_STATE_ACTIVE = 2,
    UI_STATE_PRESS = 3,
};

enum : int {
    UI_CODE_MOUSE = 1,
    UI_KEY_BACK = 8,
    UI_KEY_ENTER = 13,
    UI_KEY_END = 35,
    UI_KEY_HOME = 36,
    UI_KEY_LEFT = 37,
    UI_KEY_UP = 38,
    UI_KEY_RIGHT = 39,
    UI_KEY_DOWN = 40,
    UI_KEY_DELETE = 46,
    UI_KEY_F2 = 113,
};

// Notification codes of a dragged UIProgress2.
enum : int { UI_NOTIFY_DRAG = 0, UI_NOTIFY_PRESS = 256, UI_NOTIFY_RELEASE = 257 };

inline int uiPackPos(int x, int y) { return int((uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16)); }
inline int uiPosX(int arg) { return int16_t(uint32_t(arg) & 0xFFFF); }
inline int uiPosY(int arg) { return int16_t(uint32_t(arg) >> 16); }

struct UIEffect {
    uint8_t type = 0;      // 0 none; odd types run for ever; above 3 the move eases in
    int32_t period = 0;    // ms; 0 or less: at its end at once
    int32_t start = 0;     // m_time when started
    int16_t x = 0, y = 0;  // where the widget's centre moves to
    float rotate = 0;      // radians
    float scale = 0;
};

class UIWnd {
public:
    UIWnd();
    virtual ~UIWnd();
    UIWnd(const UIWnd&) = delete;
    UIWnd& operator=(const UIWnd&) = delete;

    virtual void Load(const char* file, const char* section);
    virtual void LoadFromIni(const char* file, const char* section, bool reload);
    virtual int OnKeyDown(int code, int arg);
    virtual int OnKeyUp(int code, int arg);
    virtual int OnChar(int code, int arg);
    virtual void MoveBy(int dx, int dy);
    virtual int OnMouseMove(int buttons, int arg);
    virtual int OnMessage(int a, int b, int c);
    virtual int NotifyParent(UIWnd* child);
    virtual int NotifyParent(UIWnd* child, int code);
    virtual void UpdateChildren();
    virtual void Reload(int arg);
    virtual int AdvanceTime(int ms);
    virtual int Draw();
    // Null, or a child refused because the widget is full, gives null (a
    // refused child stays the caller's).
    virtual UIWnd* AddChild(UIWnd* child);
    virtual void RemoveChild(UIWnd* child);
    virtual int8_t ForwardToFocused();
    virtual bool HitTest(int x, int y);
    virtual void SetValue(float) {}
    virtual float GetValue() { return 0; }
    virtual void SetState(int state);
    virtual void Signal(int) {}
    virtual void GetPos(int* x, int* y);
    virtual void SetPos(int x, int y);
    virtual int OnWheel(int delta, int a, int b);

    // Focus on the child at index (modulo the count), trying the children
    // in steps of direction (0: one step toward the index) until one in
    // state 1 is found; none found leaves no focus.
    void SetFocusChild(int index, int direction);
    void StartEffect(int type, int period);
    // On this widget and all its descendants.
    void SetColor(uint32_t colour);
    void SetAlpha(int alpha);

    int ChildCount() const { return int(m_children.size()); }
    UIWnd* Child(int i) const { return i >= 0 && i < ChildCount() ? m_children[size_t(i)] : nullptr; }
    UIWnd* FocusedChild() const { return Child(m_focus); }
    bool IsHidden() const { return m_flags & 1; }
    void SetHidden(bool hidden) { m_flags = uint8_t(hidden ? m_flags | 1 : m_flags & ~1); }
    bool IsEditSelected() const { return m_flags & 8; }
    int Select() const { return (m_flags >> 1) & 3; }
    // Has an effect that is not running: takes no input.
    bool IsInactive() const;
    bool EffectRunning() const;
    // The effect's progress 0..1 as drawn (reversed for even types).
    float EffectT() const;

    std::u16string m_text;  // lines separated by "<>"
    std::string m_iniFile;
    std::string m_section;
    UIWnd* m_parent = nullptr;
    std::vector<UIWnd*> m_children;
    std::string m_name;  // the section name, at most 23 characters
    int8_t m_focus = -1;
    int16_t m_x = 0, m_y = 0;
    int16_t m_iniX = 0, m_iniY = 0;
    int16_t m_width = 0, m_height = 0;  // negative: drawn mirrored
    int8_t m_state = UI_STATE_NORMAL;
    int8_t m_xAlign = 0, m_yAlign = 0;
    uint8_t m_flip = 0;  // bit s: state s mirrored in x; bit s+4: in y
    CBaseSprite* m_sprites[12] = {};
    CGraphFont* m_font = nullptr;
    int32_t m_time = 0;
    std::string m_sndNormalActive, m_sndActivePress;
    uint8_t m_flags = 0;  // bit 0 hidden, bits 1-2 select, bit 3 edit-selected
    uint32_t m_color = 0xFFFFFFFFu;
    UIEffect* m_effect = nullptr;

protected:
    // Pushes the effect's matrix when the effect runs; true when pushed.
    bool BeginEffect();
    static void EndEffect(bool pushed);
    void DrawBounds();
    void DrawCaption();
    // The state picture of slot, stretched into x, y, w, h and mirrored by
    // the state's flip bits.
    void DrawPicture(int slot, int x, int y, int w, int h);
    void DrawSlotAt(CBaseSprite* sprite, float x, float y, float w, float h, float srcX, float srcW);
    // Replaces picture slot from key (and its alpha and flip keys when
    // withExtras is set).
    void LoadPicture(int slot, const char* key, bool withExtras);
    // Edit mode: true when the code was taken.
    bool EditKeyDown(int code, int arg);
    bool EditKeyUp(int code, int arg);
    bool Inside(int arg) { return HitTest(uiPosX(arg), uiPosY(arg)); }
};

// Shows its current state picture; acts as a four-state button.
class UIWndSprite : public UIWnd {
public:
    void LoadFromIni(const char* file, const char* section, bool reload) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    int Draw() override;

    int16_t m_sprW = 0, m_sprH = 0;  // 0: the picture's size
    int8_t m_sprXAlign = -1, m_sprYAlign = -1;

protected:
    // Outside edit mode, neither hidden nor inactive, state not 0.
    bool Live() const;
    void DrawStatePicture();
};

// A word-wrapped text block.
class UITextStatic : public UIWndSprite {
public:
    void LoadFromIni(const char* file, const char* section, bool reload) override;
    int Draw() override;
    virtual void DrawTextLine(const char16_t* text, int x, int y);

    // The lines of m_text as wrapped to the widget's width.
    std::vector<std::u16string> WrapLines() const;

    float m_xFont = 1, m_yFont = 1, m_spacing = 1;
};

// A button with a window shown while it is active or pressed.
class UIWndButtonPrompt : public UIWndSprite {
public:
    ~UIWndButtonPrompt() override;
    void LoadFromIni(const char* file, const char* section, bool reload) override;
    void UpdateChildren() override;
    int Draw() override;
    void SetState(int state) override;

    UIWnd* m_prompt = nullptr;  // owned
};

// A button of three pieces: left end, repeated middle, right end.
class UIWndButtonIE : public UIWndButtonPrompt {
public:
    void Load(const char* file, const char* section) override;
    int Draw() override;

protected:
    void DrawPieces();
};

class UIEditIE : public UIWndButtonIE {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    int OnChar(int code, int arg) override;
    int Draw() override;
    void SetValue(float value) override;

    int16_t m_cursor = 0;
    int16_t m_maxLength = 1024;
    uint32_t m_cursorColor = 0xFFFFFFFFu;
};

// Its children "0" to "9" are the alternatives; the focused one is shown.
class UISwitchBase : public UIWndButtonIE {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    int AdvanceTime(int ms) override;
    int Draw() override;

protected:
    void LoadAlternatives();
    // Moves to the next (+1) or previous (-1) alternative.
    void Step(int direction);
};

class UISwitchSelect : public UISwitchBase {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    void MoveBy(int dx, int dy) override;
    UIWnd* AddChild(UIWnd* child) override;
    int Draw() override;
    void SetState(int state) override;

    UIWndSprite m_left, m_right;
};

// Child 0 the empty part, child 1 the full part, child 2 the thumb.
class UIProgress : public UISwitchBase {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    int OnMouseMove(int buttons, int arg) override;
    int AdvanceTime(int ms) override;
    int Draw() override;
    void SetValue(float value) override;
    float GetValue() override { return m_value; }

    float m_value = 0;
    int32_t m_repeatStart = -1;  // m_time when an arrow went down, -1 none
    int32_t m_vertical = 0;

protected:
    int m_repeatDir = 0, m_repeatSteps = 0;
};

class UIProgress2 : public UISwitchBase {
public:
    ~UIProgress2() override;
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int code, int arg) override;
    int OnKeyUp(int code, int arg) override;
    int OnMouseMove(int buttons, int arg) override;
    bool HitTest(int x, int y) override;
    int Draw() override;
    void SetValue(float value) override;
    float GetValue() override { return m_value; }
    int OnWheel(int delta, int a, int b) override;

    float m_value = 0;
    bool m_vertical = false;
};

using uiCreateProc = UIWnd* (*)(const char* type);

// A new widget of the type, not loaded; unknown types go to the callback.
UIWnd* uiCreateWindow(const char* type);
void uiSetCreateCallback(uiCreateProc proc);

// Offered to the capture list in order, then to the current window.
int uiSendKeyDown(int code, int arg);
int uiSendKeyUp(int code, int arg);
int uiSendChar(int code, int arg);
int uiSendMouseMove(int buttons, int arg);
int uiSendMessage(int a, int b, int c);
int uiSendWheel(int delta, int a, int b);
int uiAdvanceTime(int ms);
void uiReload(int arg);

void uiSetCurrent(UIWnd* w);
UIWnd* uiGetCurrent();
void uiClearCurrent(UIWnd* w);
void uiCaptureAdd(UIWnd* w);
void uiCaptureRemove(UIWnd* w);
bool uiIsCaptured(const UIWnd* w);
// The edit mode acts: g_uiEditMode with the debug setting on.
bool uiEditModeOn();
