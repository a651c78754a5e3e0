/*
 * Runs a tree of widgets read from ini sections: buttons, texts, edit fields, switches and
 * progress bars. The uiSend functions offer an event to the captured widgets and then to the
 * current root, from where it goes down the focused children; a result climbs back through
 * NotifyParent. Drawing and time go down the tree too, and a child's non-zero answer ends the walk
 * over its siblings. Positions are absolute, so moving a widget must move its children. A parent
 * owns its children, while the current root and the capture list are plain pointers that the
 * destructor clears.
 */
#include "engine/ui/ui_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_log.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/sys_window.h"
#include "engine/core/translation.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/graph_font.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/sound/sound.h"

namespace {

UIWnd* s_uiCurrent = nullptr;
// Newest first, which is the order Distribute asks them in. Not owned: a widget must leave the
// list before it is freed.
std::vector<UIWnd*> s_uiCapture;
uiCreateProc s_uiCreateCallback = nullptr;

// Indexed by picture slot 0..3, the slot that m_state & 3 picks when drawing, so the order must
// follow the states.
const char* const kStateKeys[4] = {"ignore", "normal", "active", "press"};
const sRenderState kPlain(2, 2, 1, 0x65);
const sRenderState kTinted(4, 4, 1, 0x65);
constexpr uint32_t kBoundsColour = 0xFFFF00FFu;
constexpr int kAltBit = 1 << 29;

int IniInt(const std::string& file, const char* section, const char* key, int def) {
    const gFileName name(file.c_str());
    return iniGetInt(&name, section, key, def);
}
float IniFloat(const std::string& file, const char* section, const char* key, float def) {
    const gFileName name(file.c_str());
    return iniGetFloat(&name, section, key, def);
}
std::string IniString(const std::string& file, const char* section, const char* key) {
    const gFileName name(file.c_str());
    const char* v = iniGetString(&name, section, key, "");
    return v ? v : "";
}

// Sizes may be negative to mirror a picture, so extents for layout and hit tests use the absolute
// value.
int Abs16(int v) { return v < 0 ? -v : v; }

// x of a block of width w aligned by align within [x0, x0 + span).
int AlignIn(int x0, int span, int w, int align) {
    if (align < 0) return x0;
    // With x0 100, span 200 and w 50 the three cases give 100, 175 and 250. A block wider than the
    // span sticks out on both sides when centred: w 260 starts at 70.
    if (align == 0) return x0 + (span - w) / 2;
    return x0 + span - w;
}

// Cuts at each "<>" and keeps empty parts: "a<><>b" gives three lines, the middle one empty, and
// an empty text gives one empty line.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(u"<>", from);
        out.push_back(text.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
        if (at == std::u16string::npos) return out;
        from = at + 2;
    }
}

}  // namespace

bool uiEditModeOn() { return g_uiEditMode && sysIsDebug() != 0; }

// ---- UIWnd ------------------------------------------------------------------

UIWnd::UIWnd() = default;

UIWnd::~UIWnd() {
    for (CBaseSprite*& s : m_sprites) {
        grReleaseSprite(s);
        s = nullptr;
    }
    grReleaseSprite(m_font);
    m_font = nullptr;
    while (!m_children.empty()) RemoveChild(m_children.back());
    delete m_effect;
    // Both hold bare pointers, so the widget must leave them here or the next event would reach
    // freed memory.
    uiCaptureRemove(this);
    uiClearCurrent(this);
}

void UIWnd::Load(const char* file, const char* section) { LoadFromIni(file, section, false); }

// Reads the picture named by `key` into a slot, with its flip bits and alpha file when withExtras
// is set. m_flip has room for slots 0..3 alone: bit slot mirrors x and bit slot + 4 mirrors y, so
// higher slots must be loaded without extras.
void UIWnd::LoadPicture(int slot, const char* key, bool withExtras) {
    if (withExtras) {
        if (IniInt(m_iniFile, m_section.c_str(), (std::string(key) + "_flip_x").c_str(), 0) == 1)
            m_flip |= uint8_t(1 << slot);
        if (IniInt(m_iniFile, m_section.c_str(), (std::string(key) + "_flip_y").c_str(), 0) == 1)
            m_flip |= uint8_t(1 << (slot + 4));
    }
    const std::string file = IniString(m_iniFile, m_section.c_str(), key);
    // No usable name leaves the slot as it is, so a reload keeps a picture whose key is gone.
    if (file.empty() || file.size() > 255) return;
    std::string alpha;
    if (withExtras) alpha = IniString(m_iniFile, m_section.c_str(), (std::string(key) + "_alpha").c_str());
    CBaseSprite* sprite = grLoadSprite(file.c_str(), alpha.empty() ? nullptr : alpha.c_str());
    grReleaseSprite(m_sprites[slot]);
    m_sprites[slot] = sprite;
    // The first picture found gives its size to a widget whose ini has none; later ones see a
    // non-zero size and leave it.
    if (sprite && m_width == 0) m_width = sprite->GetWidth();
    if (sprite && m_height == 0) m_height = sprite->GetHeight();
}

// Reads the section into the widget. A reload refreshes pictures, sounds, font, flags and
// alignment but keeps what may have changed at run time: name, place, size and the effect, and the
// text too when the ini has none. m_iniX and m_iniY are read again without moving the widget.
void UIWnd::LoadFromIni(const char* file, const char* section, bool reload) {
    m_iniFile = file ? file : "";
    m_section = section ? section : "";
    const char* sec = m_section.c_str();
    if (!reload) m_name = m_section.substr(0, 23);
    m_iniX = int16_t(IniInt(m_iniFile, sec, "x", 0));
    m_iniY = int16_t(IniInt(m_iniFile, sec, "y", 0));
    if (!reload) {
        m_x = m_iniX;
        m_y = m_iniY;
        m_width = int16_t(IniInt(m_iniFile, sec, "xs", 0));
        m_height = int16_t(IniInt(m_iniFile, sec, "ys", 0));
    }
    const gFileName name(m_iniFile.c_str());
    const char16_t* text = iniGetTextW(&name, sec, "name", u"");
    if (!reload || (text && *text)) m_text = text ? text : u"";
    // select 0..3 lies in bits 1 and 2 of m_flags (2 is stored as 4); the other bits, such as the
    // edit selection in bit 3, stay.
    m_flags = uint8_t((m_flags & ~6) | ((IniInt(m_iniFile, sec, "select", 0) & 3) << 1));
    m_xAlign = int8_t(IniInt(m_iniFile, sec, "xalign", 0));
    m_yAlign = int8_t(IniInt(m_iniFile, sec, "yalign", 0));
    for (int s = 0; s < 4; ++s) LoadPicture(s, kStateKeys[s], true);
    m_sndNormalActive = IniString(m_iniFile, sec, "sndNormalActive").substr(0, 15);
    m_sndActivePress = IniString(m_iniFile, sec, "sndActivePress").substr(0, 15);
    const std::string font = IniString(m_iniFile, sec, "font");
    if (!font.empty()) {
        grReleaseSprite(m_font);
        m_font = grLoadFont(font.c_str(), nullptr);
    }
    if (reload) return;
    const std::string effect = IniString(m_iniFile, sec, "effect");
    if (effect.empty()) return;
    delete m_effect;
    m_effect = new UIEffect;
    const char* es = effect.c_str();
    m_effect->type = uint8_t(IniInt(m_iniFile, es, "type", 0));
    m_effect->period = IniInt(m_iniFile, es, "period", 0);
    m_effect->start = m_time;
    m_effect->x = int16_t(IniInt(m_iniFile, es, "x", 0));
    m_effect->y = int16_t(IniInt(m_iniFile, es, "y", 0));
    m_effect->scale = std::max(0.0f, IniFloat(m_iniFile, es, "scale", 0));
    m_effect->rotate = IniFloat(m_iniFile, es, "rotate", 0) * 3.14159f / 180.0f;
}

// Odd types go on without end; even types last for `period` ms of the widget's clock, and type 0
// does not run.
bool UIWnd::EffectRunning() const {
    if (!m_effect || m_effect->type == 0) return false;
    return (m_effect->type & 1) || m_time - m_effect->start <= m_effect->period;
}

// True once an effect is over (or has type 0). The event handlers then answer 1, so such a widget
// swallows input; one without an effect is not inactive.
bool UIWnd::IsInactive() const { return m_effect && !EffectRunning(); }

float UIWnd::EffectT() const {
    if (!m_effect) return 0;
    // A period of 0 or less is at its end at once.
    float t = m_effect->period > 0 ? float(m_time - m_effect->start) / float(m_effect->period) : 1.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    // Odd types go from rest to the target and stay there, even types come back from it: 125 ms
    // into a period of 500, the result is 0.25 or 0.75.
    return (m_effect->type & 1) ? t : 1 - t;
}

void UIWnd::StartEffect(int type, int period) {
    if (!m_effect) m_effect = new UIEffect;
    m_effect->type = uint8_t(type);
    m_effect->start = m_time;
    // A period of 0 or less keeps the one already set.
    if (period > 0) m_effect->period = period;
}

// Pushes the matrix that draws the widget and its children part of the way to the effect's target;
// t 0 is the widget at rest. The result tells EndEffect whether to pop, so each call needs its
// EndEffect.
bool UIWnd::BeginEffect() {
    if (!EffectRunning()) return false;
    const float t = EffectT();
    // Types above 3 speed up as they move: at t 0.5 a quarter of the way is done, while scale and
    // rotation stay linear.
    const float move = m_effect->type > 3 ? t * t : t;
    const float cx = m_x + Abs16(m_width) / 2.0f, cy = m_y + Abs16(m_height) / 2.0f;
    const float s = (m_effect->scale - 1) * t + 1;
    const float a = m_effect->rotate * t;
    const float c = std::cos(a) * s, n = std::sin(a) * s;
    const float tx = cx + (m_effect->x - cx) * move, ty = cy + (m_effect->y - cy) * move;
    // Row vectors: v' = (v - centre) * scale-rotate + new centre.
    grMatrix m;
    m.m[0] = c;
    m.m[1] = n;
    m.m[4] = -n;
    m.m[5] = c;
    // Takes the old centre back to the origin and adds the new one, so that (cx, cy) lands on (tx,
    // ty).
    m.m[12] = -cx * c + cy * n + tx;
    m.m[13] = -cx * n - cy * c + ty;
    grPushMatrix();
    grMultMatrix(&m);
    return true;
}

void UIWnd::EndEffect(bool pushed) {
    if (pushed) grPopMatrix();
}

void UIWnd::DrawBounds() {
    if (!g_uiShowBounds) return;
    grDrawFrame(m_x, m_y, m_x + Abs16(m_width), m_y + Abs16(m_height), IsEditSelected() ? 0xFFFFFFFFu : kBoundsColour);
}

// Stretches the sprite's columns from srcX, srcW wide, at full height into the rectangle. Opaque
// white means no tint and uses the plain state. The sprite must not be null.
void UIWnd::DrawSlotAt(CBaseSprite* sprite, float x, float y, float w, float h, float srcX, float srcW) {
    grDrawSpriteStretch(m_color == 0xFFFFFFFFu ? &kPlain : &kTinted, x, y, w, h, sprite, srcX, 0, srcW,
                        sprite->GetHeight(), m_color, 0);
}

void UIWnd::DrawPicture(int slot, int x, int y, int w, int h) {
    CBaseSprite* sprite = m_sprites[slot];
    if (!sprite) return;
    const int s = slot & 3;
    float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    // Flip bits go by state, hence slot & 3. A flip at x 10, w 50 gives 60 and -50, then 10 and
    // -50 below; with a size already negative the two mirrorings cancel.
    if (m_flip & (1 << s)) {
        fx += fw;
        fw = -fw;
    }
    if (m_flip & (1 << (s + 4))) {
        fy += fh;
        fh = -fh;
    }
    // A negative size mirrors within x .. x + |w|, so start from the far edge.
    if (fw < 0) fx += fw;
    if (fh < 0) fy += fh;
    DrawSlotAt(sprite, fx, fy, fw, fh, 0, sprite->GetWidth());
}

void UIWnd::DrawCaption() {
    if (!m_font || m_text.empty()) return;
    const int w = Abs16(m_width), h = Abs16(m_height);
    const int x = m_x + (m_xAlign < 0 ? 0 : m_xAlign == 0 ? w / 2 : w);
    int y = m_y + (m_yAlign < 0 ? 0 : m_yAlign == 0 ? h / 2 : h);
    const int style = (m_state + Select()) % 4;
    const int step = 2 * grGetFontHeight(m_font);
    for (const std::u16string& line : SplitLines(m_text)) {
        grDrawTextW(nullptr, m_font, x, y, line.c_str(), m_color, style, m_xAlign, m_yAlign);
        y += step;
    }
}

// Draws the children from last to first; UIWndSprite goes the other way. A non-zero answer stops
// the loop, but EndEffect still runs, or the matrix stack would be left unbalanced.
int UIWnd::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    DrawBounds();
    int stop = 0;
    for (int i = ChildCount() - 1; i >= 0 && !stop; --i)
        if (m_children[size_t(i)]->Draw()) stop = 1;
    EndEffect(pushed);
    return stop;
}

// In edit mode every child gets the key, whether or not an earlier one took it. The list is copied
// because a handler may change it.
bool UIWnd::EditKeyDown(int code, int arg) {
    int taken = 0;
    for (UIWnd* c : std::vector<UIWnd*>(m_children)) taken |= c->OnKeyDown(code, arg);
    return taken || IsEditSelected();
}

// Asks the children first, last to first, so a click goes to a child before its parent. For the
// widget itself a click inside toggles the selection, and the keys move or resize it while it is
// selected.
bool UIWnd::EditKeyUp(int code, int arg) {
    for (int i = ChildCount() - 1; i >= 0; --i)
        if (m_children[size_t(i)]->OnKeyUp(code, arg)) return true;
    if (code == UI_CODE_MOUSE) {
        if (!Inside(arg)) return IsEditSelected();
        m_flags ^= 8;
        return true;
    }
    if (!IsEditSelected()) return false;
    const bool alt = arg & kAltBit;
    const int step = sysKeyHeld(plat::kVkShift) ? 10 : 1;
    int dx = 0, dy = 0;
    switch (code) {
    case UI_KEY_LEFT: dx = -step; break;
    case UI_KEY_RIGHT: dx = step; break;
    case UI_KEY_UP: dy = -step; break;
    case UI_KEY_DOWN: dy = step; break;
    case UI_KEY_F2: {
        const gFileName name(m_iniFile.c_str());
        iniSetInt(&name, m_name.c_str(), "x", m_x, true);
        iniSetInt(&name, m_name.c_str(), "y", m_y, true);
        iniSetInt(&name, m_name.c_str(), "xs", m_width, true);
        iniSetInt(&name, m_name.c_str(), "ys", m_height, true);
        m_flags &= uint8_t(~8);
        return true;
    }
    // A selected widget takes the other keys too, so its parent does not act on them.
    default: return true;
    }
    // With Alt the arrows change the size and leave the children; without it MoveBy takes the
    // children along.
    if (alt) {
        m_width = int16_t(m_width + dx);
        m_height = int16_t(m_height + dy);
    } else {
        MoveBy(dx, dy);
    }
    return true;
}

// The order of tests matters: a finished effect swallows the key (1) even when the widget is
// hidden, while a merely hidden widget lets it go by (0). Without a focused child the key is not
// handled.
int UIWnd::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    if (uiEditModeOn()) return EditKeyDown(code, arg);
    UIWnd* f = FocusedChild();
    return f ? f->OnKeyDown(code, arg) : 0;
}

int UIWnd::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    if (uiEditModeOn()) return EditKeyUp(code, arg);
    UIWnd* f = FocusedChild();
    return f ? f->OnKeyUp(code, arg) : 0;
}

int UIWnd::OnChar(int code, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    UIWnd* f = FocusedChild();
    return f ? f->OnChar(code, arg) : 0;
}

void UIWnd::MoveBy(int dx, int dy) {
    for (UIWnd* c : m_children) c->MoveBy(dx, dy);
    m_x = int16_t(m_x + dx);
    m_y = int16_t(m_y + dy);
}

int UIWnd::OnMouseMove(int buttons, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    if (UIWnd* f = FocusedChild()) f->OnMouseMove(buttons, arg);
    return 0;
}

// Has no hidden test, so messages also pass through hidden widgets.
int UIWnd::OnMessage(int a, int b, int c) {
    if (IsInactive()) return 1;
    UIWnd* f = FocusedChild();
    return f ? f->OnMessage(a, b, c) : 0;
}

// Climbs the tree until a class that overrides it answers; the root answers 0. `child` stays the
// widget that began the call.
int UIWnd::NotifyParent(UIWnd* child) { return m_parent ? m_parent->NotifyParent(child) : 0; }
int UIWnd::NotifyParent(UIWnd* child, int code) { return m_parent ? m_parent->NotifyParent(child, code) : 0; }

void UIWnd::UpdateChildren() {
    for (UIWnd* c : m_children) c->UpdateChildren();
}

void UIWnd::Reload(int arg) {
    if (m_iniFile.find("gameMenu.ini") != std::string::npos && m_section.find("Main") != std::string::npos)
        logError("gameMenu.ini");
    if (!m_iniFile.empty() && !m_section.empty()) {
        const std::string file = m_iniFile, section = m_section;
        LoadFromIni(file.c_str(), section.c_str(), true);
    }
    for (int i = ChildCount() - 1; i >= 0; --i) m_children[size_t(i)]->Reload(arg);
}

// A hidden widget stops its own clock and those below it. A child's non-zero answer keeps the
// children before it in the list from getting this step.
int UIWnd::AdvanceTime(int ms) {
    if (IsHidden()) return 0;
    m_time += ms;
    for (int i = ChildCount() - 1; i >= 0; --i)
        if (m_children[size_t(i)]->AdvanceTime(ms)) return 1;
    return 0;
}

// Takes ownership and moves the focus to the new child. On null the child still belongs to the
// caller, who has to free it.
UIWnd* UIWnd::AddChild(UIWnd* child) {
    if (!child) return nullptr;
    if (ChildCount() >= kUiMaxChildren) {
        logError("A widget holds at most %d children: \"%s\" not added", kUiMaxChildren, child->m_name.c_str());
        return nullptr;
    }
    m_children.push_back(child);
    m_focus = int8_t(ChildCount() - 1);
    child->m_parent = this;
    // The child gives up its font for the parent's, even one from its own ini. It takes a
    // reference of its own, since each widget releases its font when destroyed.
    if (child->m_font != m_font) {
        grReleaseSprite(child->m_font);
        child->m_font = static_cast<CGraphFont*>(grSpriteAddRef(m_font));
    }
    return child;
}

void UIWnd::RemoveChild(UIWnd* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    const int index = int(it - m_children.begin());
    m_children.erase(it);
    // Keeps the focus on the same child: focus 1 of three becomes 0 when child 0 goes. If the
    // focused child itself goes, the focus falls on the one after it, or on the new last one, or
    // on -1 when none is left.
    if (m_focus >= ChildCount()) m_focus = int8_t(ChildCount() - 1);
    else if (m_focus > index) --m_focus;
    child->m_parent = nullptr;
    delete child;
}

int8_t UIWnd::ForwardToFocused() {
    UIWnd* f = FocusedChild();
    return f ? f->ForwardToFocused() : m_focus;
}

bool UIWnd::HitTest(int x, int y) {
    if (IsHidden()) return false;
    return x >= m_x && x < m_x + Abs16(m_width) && y >= m_y && y < m_y + Abs16(m_height);
}

// Sets the state with its side effects: a widget set to ignore loses the parent's focus, and going
// from normal to active or from active to press plays its sound. Code that writes m_state directly
// skips both.
void UIWnd::SetState(int state) {
    const int old = m_state;
    if (state == UI_STATE_IGNORE && m_parent && m_parent->FocusedChild() == this) m_parent->m_focus = -1;
    m_state = int8_t(state);
    if (old == UI_STATE_NORMAL && state == UI_STATE_ACTIVE && !m_sndNormalActive.empty())
        sndPlayFile(m_sndNormalActive.c_str(), SND_CHANNEL_SOUND);
    else if (old == UI_STATE_ACTIVE && state == UI_STATE_PRESS && !m_sndActivePress.empty())
        sndPlayFile(m_sndActivePress.c_str(), SND_CHANNEL_SOUND);
}

void UIWnd::GetPos(int* x, int* y) {
    if (x) *x = m_x;
    if (y) *y = m_y;
}

void UIWnd::SetPos(int x, int y) {
    // Before m_x and m_y change, as the distance is taken from the old place.
    for (UIWnd* c : m_children) c->MoveBy(x - m_x, y - m_y);
    m_x = int16_t(x);
    m_y = int16_t(y);
}

int UIWnd::OnWheel(int delta, int a, int b) {
    if (IsInactive()) return 1;
    if (uiEditModeOn()) {
        int taken = 0;
        for (int i = ChildCount() - 1; i >= 0; --i) taken |= m_children[size_t(i)]->OnWheel(delta, a, b);
        return taken;
    }
    UIWnd* f = FocusedChild();
    return f ? f->OnWheel(delta, a, b) : 0;
}

// Looks for a child in the normal state from `index` on, wrapping round, and makes it active; when
// there is none the focus stays -1.
void UIWnd::SetFocusChild(int index, int direction) {
    const int n = ChildCount();
    if (n == 0) {
        m_focus = -1;
        return;
    }
    // Wraps in both directions: with 5 children, -1 gives 4 and 5 gives 0.
    const int target = ((index % n) + n) % n;
    UIWnd* old = FocusedChild();
    if (m_focus == target && old) {
        if (old->m_state == UI_STATE_NORMAL) old->SetState(UI_STATE_ACTIVE);
        return;
    }
    // Put back to normal before the search, so that the old child can be chosen again when no
    // other is free.
    if (old && (old->m_state == UI_STATE_ACTIVE || old->m_state == UI_STATE_PRESS)) old->SetState(UI_STATE_NORMAL);
    int step = direction > 0 ? 1 : direction < 0 ? -1 : (target >= m_focus ? 1 : -1);
    m_focus = -1;
    for (int k = 0, i = target; k < n; ++k, i = ((i + step) % n + n) % n) {
        if (m_children[size_t(i)]->m_state == UI_STATE_NORMAL) {
            m_focus = int8_t(i);
            m_children[size_t(i)]->SetState(UI_STATE_ACTIVE);
            UpdateChildren();
            return;
        }
    }
}

void UIWnd::SetColor(uint32_t colour) {
    m_color = colour;
    for (UIWnd* c : m_children) c->SetColor(colour);
}

void UIWnd::SetAlpha(int alpha) {
    m_color = (m_color & 0x00FFFFFFu) | (uint32_t(alpha & 0xFF) << 24);
    for (UIWnd* c : m_children) c->SetAlpha(alpha);
}

// ---- UIWndSprite ---------------------------------------------------------------

void UIWndSprite::LoadFromIni(const char* file, const char* section, bool reload) {
    UIWnd::LoadFromIni(file, section, reload);
    const char* sec = m_section.c_str();
    // 0 here means the picture's own size; DrawStatePicture places it within the widget's box,
    // which may be larger.
    m_sprW = int16_t(IniInt(m_iniFile, sec, "xsSpr", 0));
    m_sprH = int16_t(IniInt(m_iniFile, sec, "ysSpr", 0));
    m_sprXAlign = int8_t(IniInt(m_iniFile, sec, "xalignSpr", -1));
    m_sprYAlign = int8_t(IniInt(m_iniFile, sec, "yalignSpr", -1));
}

bool UIWndSprite::Live() const { return !IsHidden() && m_state != UI_STATE_IGNORE; }

int UIWndSprite::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    if (uiEditModeOn()) return EditKeyDown(code, arg);
    if (!Live()) return 0;
    if (UIWnd* f = FocusedChild())
        if (f->OnKeyDown(code, arg)) return 1;
    // Only an active widget can be pressed; the parent hears of it on release.
    if (m_state == UI_STATE_ACTIVE && (code == UI_KEY_ENTER || (code == UI_CODE_MOUSE && Inside(arg)))) {
        SetState(UI_STATE_PRESS);
        return 1;
    }
    return 0;
}

int UIWndSprite::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (IsHidden()) return 0;
    if (uiEditModeOn()) return EditKeyUp(code, arg);
    if (!Live()) return 0;
    if (UIWnd* f = FocusedChild())
        if (int r = f->OnKeyUp(code, arg)) return r;
    if (m_state != UI_STATE_PRESS) return 0;
    // Any release ends the press, and before the parent is told; a mouse release outside the
    // widget cancels it without a notice.
    SetState(UI_STATE_ACTIVE);
    if (code == UI_KEY_ENTER || (code == UI_CODE_MOUSE && Inside(arg))) return NotifyParent(this);
    return 0;
}

void UIWndSprite::DrawStatePicture() {
    CBaseSprite* sprite = m_sprites[m_state & 3];
    if (!sprite) return;
    const int w = m_sprW ? m_sprW : sprite->GetWidth();
    const int h = m_sprH ? m_sprH : sprite->GetHeight();
    const int x = AlignIn(m_x, Abs16(m_width), w, m_sprXAlign);
    const int y = AlignIn(m_y, Abs16(m_height), h, m_sprYAlign);
    DrawPicture(m_state & 3, x, y, w, h);
}

int UIWndSprite::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    DrawStatePicture();
    DrawCaption();
    DrawBounds();
    int stop = 0;
    for (UIWnd* c : m_children)
        if (c->Draw()) {
            stop = 1;
            break;
        }
    EndEffect(pushed);
    return stop;
}

// ---- UITextStatic -----------------------------------------------------------------

void UITextStatic::LoadFromIni(const char* file, const char* section, bool reload) {
    UIWndSprite::LoadFromIni(file, section, reload);
    const char* sec = m_section.c_str();
    // Zero or negative factors would collapse the text, so they count as 1.
    auto positive = [](float v) { return v > 0 ? v : 1.0f; };
    m_xFont = positive(IniFloat(m_iniFile, sec, "xFont", 1));
    m_yFont = positive(IniFloat(m_iniFile, sec, "yFont", 1));
    m_spacing = positive(IniFloat(m_iniFile, sec, "spacing", 1));
}

// Fills lines word by word up to the widget's width, measured at the xFont scale, and starts a new
// line at each "<>". A break goes at a space, a tab or a soft hyphen; a single word wider than the
// widget stays whole.
std::vector<std::u16string> UITextStatic::WrapLines() const {
    std::vector<std::u16string> out;
    const float limit = float(Abs16(m_width));
    auto width = [&](const std::u16string& s) { return grGetTextWidthW(m_font, s.c_str(), -1) * m_xFont; };
    for (const std::u16string& para : SplitLines(m_text)) {
        std::u16string line;
        size_t i = 0;
        bool any = false;
        while (i <= para.size()) {
            // One word and the break after it (space or soft hyphen).
            size_t j = i;
            while (j < para.size() && para[j] != u' ' && para[j] != u'\t' && para[j] != 0xAD) ++j;
            const std::u16string word = para.substr(i, j - i);
            const bool soft = j < para.size() && para[j] == 0xAD;
            std::u16string joined = line + word;
            // An empty line takes the word whatever its width; a blank line would come out before
            // it otherwise.
            if (!line.empty() && width(joined) > limit) {
                // A line ending at a soft hyphen shows the hyphen.
                if (!line.empty() && line.back() == 0xAD) line.back() = u'-';
                while (!line.empty() && line.back() == u' ') line.pop_back();
                out.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            // The break stays at the end of the line until it is known whether the next word fits:
            // a soft hyphen there becomes "-" at a wrap and is removed at the end otherwise.
            if (j < para.size()) line += soft ? char16_t(0xAD) : u' ';
            any = true;
            i = j + 1;
        }
        while (!line.empty() && (line.back() == u' ' || line.back() == 0xAD)) line.pop_back();
        if (any || line.empty()) out.push_back(line);
    }
    // Soft hyphens inside a line are not shown.
    for (std::u16string& l : out) l.erase(std::remove(l.begin(), l.end(), char16_t(0xAD)), l.end());
    return out;
}

void UITextStatic::DrawTextLine(const char16_t* text, int x, int y) {
    grDrawTextScaledW(nullptr, m_font, x, y, m_xFont, m_yFont, text, m_color, (m_state + Select()) % 4, -1, -1);
}

int UITextStatic::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    if (m_sprites[m_state & 3]) {
        // DrawPicture adds a negative size back to its start, so it is given the far edge: m_x 10
        // and m_width -50 pass 60 and come out at 10, mirrored.
        DrawPicture(m_state & 3, m_width < 0 ? m_x - m_width : m_x, m_height < 0 ? m_y - m_height : m_y, m_width,
                    m_height);
    }
    if (m_font && !m_text.empty()) {
        const std::vector<std::u16string> lines = WrapLines();
        // A spacing clearly different from 1 replaces yFont as the factor of the line height: a
        // font height of 20 with spacing 1.5 gives 30.
        const float scale = std::fabs(m_spacing - 1) > 0.02f ? m_spacing : m_yFont;
        const int lineH = int(std::lround(grGetFontHeight(m_font) * scale));
        const int blockH = lineH * int(lines.size());
        int y = AlignIn(m_y, Abs16(m_height), blockH, m_yAlign);
        for (const std::u16string& l : lines) {
            const int w = int(std::lround(grGetTextWidthW(m_font, l.c_str(), -1) * m_xFont));
            DrawTextLine(l.c_str(), AlignIn(m_x, Abs16(m_width), w, m_xAlign), y);
            y += lineH;
        }
    }
    DrawBounds();
    int stop = 0;
    for (UIWnd* c : m_children)
        if (c->Draw()) {
            stop = 1;
            break;
        }
    EndEffect(pushed);
    return stop;
}

// ---- UIWndButtonPrompt ---------------------------------------------------------------

UIWndButtonPrompt::~UIWndButtonPrompt() { delete m_prompt; }

void UIWndButtonPrompt::LoadFromIni(const char* file, const char* section, bool reload) {
    UIWndSprite::LoadFromIni(file, section, reload);
    if (IniString(m_iniFile, m_section.c_str(), "prompt").empty()) {
        delete m_prompt;
        m_prompt = nullptr;
    }
}

void UIWndButtonPrompt::UpdateChildren() {
    if (m_prompt) m_prompt->SetHidden(!(m_state == UI_STATE_ACTIVE || m_state == UI_STATE_PRESS));
    UIWndSprite::UpdateChildren();
}

void UIWndButtonPrompt::SetState(int state) {
    UIWndSprite::SetState(state);
    if (m_prompt) m_prompt->SetHidden(!(m_state == UI_STATE_ACTIVE || m_state == UI_STATE_PRESS));
}

int UIWndButtonPrompt::Draw() {
    if (IsHidden()) return 0;
    const int stop = UIWndSprite::Draw();
    // After the base has popped the effect's matrix, so the prompt does not move with the effect;
    // UIWndButtonIE draws it inside.
    if (m_prompt) m_prompt->Draw();
    return stop;
}

// ---- UIWndButtonIE ---------------------------------------------------------------

void UIWndButtonIE::Load(const char* file, const char* section) {
    UIWndButtonPrompt::Load(file, section);
    static const char* const kLeft[4] = {"leftignore", "leftnormal", "leftactive", "leftpress"};
    static const char* const kRight[4] = {"rightignore", "rightnormal", "rightactive", "rightpress"};
    // State s uses slots s, 4 + s and 8 + s for the middle, left and right piece.
    for (int s = 0; s < 4; ++s) {
        LoadPicture(4 + s, kLeft[s], false);
        LoadPicture(8 + s, kRight[s], false);
    }
}

// With both end pieces present, they keep their own size and the middle is tiled between them;
// otherwise the middle picture alone is stretched over the widget.
void UIWndButtonIE::DrawPieces() {
    const int s = m_state & 3;
    CBaseSprite* mid = m_sprites[s];
    CBaseSprite* left = m_sprites[4 + s];
    CBaseSprite* right = m_sprites[8 + s];
    const int w = Abs16(m_width), h = Abs16(m_height);
    if (left && right) {
        const int lw = left->GetWidth(), rw = right->GetWidth();
        DrawSlotAt(left, m_x, m_y, lw, left->GetHeight(), 0, lw);
        DrawSlotAt(right, m_x + w - rw, m_y, rw, right->GetHeight(), 0, rw);
        // A width of 0 would keep the loop below from advancing.
        if (mid && mid->GetWidth() > 0) {
            const int mw = mid->GetWidth();
            for (int x = m_x + lw; x < m_x + w - rw; x += mw) {
                // The last tile is cut, not squeezed: width 100, ends of 10 and tiles of 32 give
                // pieces of 32, 32 and 16.
                const int piece = std::min(mw, m_x + w - rw - x);
                DrawSlotAt(mid, x, m_y, piece, mid->GetHeight(), 0, piece);
            }
        }
    } else if (mid) {
        DrawPicture(s, m_x, m_y, w, h);
    }
}

int UIWndButtonIE::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    DrawPieces();
    DrawCaption();
    DrawBounds();
    int stop = 0;
    for (UIWnd* c : m_children)
        if (c->Draw()) {
            stop = 1;
            break;
        }
    if (m_prompt) m_prompt->Draw();
    EndEffect(pushed);
    return stop;
}

// ---- UIEditIE ---------------------------------------------------------------

void UIEditIE::Load(const char* file, const char* section) {
    UIWndButtonIE::Load(file, section);
    const char* sec = m_section.c_str();
    const int r = IniInt(m_iniFile, sec, "CursorR", 255), g = IniInt(m_iniFile, sec, "CursorG", 255);
    const int b = IniInt(m_iniFile, sec, "CursorB", 255), a = IniInt(m_iniFile, sec, "CursorA", 255);
    m_cursorColor = sColor4c(r, g, b, a).Word();
    const int size = IniInt(m_iniFile, sec, "strsize", 0);
    // Out of range means 1024. OnChar accepts up to one character less than this: strsize 16 holds
    // 15.
    m_maxLength = int16_t(size <= 0 || size > 1024 ? 1024 : size);
    m_cursor = int16_t(std::min<size_t>(size_t(m_cursor), m_text.size()));
}

int UIEditIE::OnChar(int code, int arg) {
    if (IsInactive()) return 1;
    if (!Live() || uiEditModeOn() || code < 32 || code > 0xFFFF) return 0;
    // A character without width in this font would be invisible, so it is refused.
    if (!m_font || grGetTextWidthW(m_font, std::u16string(1, char16_t(code)).c_str(), -1) == 0) return 0;
    (void)arg;
    if (int(m_text.size()) >= m_maxLength - 1) return 0;
    // Tried on a copy first: the field does not scroll, so the whole text must stay narrower than
    // the widget or nothing changes.
    std::u16string next = m_text;
    next.insert(size_t(m_cursor), 1, char16_t(code));
    if (grGetTextWidthW(m_font, next.c_str(), -1) >= Abs16(m_width)) return 0;
    m_text = next;
    ++m_cursor;
    return 1;
}

int UIEditIE::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWndButtonIE::OnKeyDown(code, arg);
    const int n = int(m_text.size());
    // A reload can shorten the text, so the cursor is brought back into it before it is used as an
    // index.
    m_cursor = int16_t(std::min(int(m_cursor), n));
    switch (code) {
    case UI_KEY_BACK:
        if (m_cursor == 0) return 0;
        m_text.erase(size_t(--m_cursor), 1);
        return 1;
    case UI_KEY_DELETE:
        if (m_cursor >= n) return 0;
        m_text.erase(size_t(m_cursor), 1);
        return 1;
    case UI_KEY_HOME: m_cursor = 0; return 1;
    case UI_KEY_END: m_cursor = int16_t(n); return 1;
    case UI_KEY_LEFT: m_cursor = int16_t(std::max(0, m_cursor - 1)); return 1;
    case UI_KEY_RIGHT: m_cursor = int16_t(std::min(n, m_cursor + 1)); return 1;
    default: return UIWndButtonIE::OnKeyDown(code, arg);
    }
}

int UIEditIE::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWndButtonIE::OnKeyUp(code, arg);
    if (code == UI_KEY_ENTER) return NotifyParent(this);
    return UIWndButtonIE::OnKeyUp(code, arg);
}

void UIEditIE::SetValue(float value) {
    const long v = std::lround(value);
    // The value is a cursor position, held within the text: 2.6 goes to 3, and to 2 in a text of
    // two characters.
    m_cursor = int16_t(std::max(0L, std::min({v, 1024L, long(m_text.size())})));
}

int UIEditIE::Draw() {
    if (IsHidden()) return 0;
    const int stop = UIWndButtonIE::Draw();
    // Bit 9 of the clock blinks the cursor: 512 ms on, 512 ms off.
    if ((m_state == UI_STATE_ACTIVE || m_state == UI_STATE_PRESS) && (m_time & 512) && m_font) {
        const size_t at = std::min(size_t(m_cursor), m_text.size());
        int x = m_x + grGetTextWidthW(m_font, m_text.substr(0, at).c_str(), -1);
        // Centred text starts this far in; the cursor has to start there too.
        if (m_xAlign == 0) x += (Abs16(m_width) - grGetTextWidthW(m_font, m_text.c_str(), -1)) / 2;
        const int lh = grGetFontHeight(m_font);
        const int y = m_y + (Abs16(m_height) - lh) / 2;
        grFillRect(float(x), float(y), float(x + 3), float(y + lh), m_cursorColor);
    }
    return stop;
}

// ---- UISwitchBase ---------------------------------------------------------------

void UISwitchBase::LoadAlternatives() {
    for (int i = 0; i < 10; ++i) {
        const char key[2] = {char('0' + i), 0};
        const std::string section = IniString(m_iniFile, m_section.c_str(), key);
        // The first gap ends the list: keys 0, 1 and 3 load two alternatives.
        if (section.empty()) break;
        // Placed before it is added, so that a subclass's AddChild has the last word.
        auto* alt = new UIWndSprite;
        alt->Load(m_iniFile.c_str(), section.c_str());
        alt->m_width = m_width;
        alt->m_height = m_height;
        // The alternative's own x and y act as an offset from the switch.
        alt->MoveBy(m_x, m_y);
        alt->m_state = UI_STATE_NORMAL;
        if (!AddChild(alt)) {
            delete alt;
            break;
        }
    }
}

void UISwitchBase::Load(const char* file, const char* section) {
    UIWndButtonIE::Load(file, section);
    LoadAlternatives();
}

int UISwitchBase::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWndButtonIE::OnKeyDown(code, arg);
    if (m_state == UI_STATE_ACTIVE &&
        (code == UI_KEY_ENTER || code == UI_KEY_LEFT || code == UI_KEY_RIGHT ||
         (code == UI_CODE_MOUSE && Inside(arg)))) {
        SetState(UI_STATE_PRESS);
        if (UIWnd* f = FocusedChild()) f->SetState(m_state);
        return 1;
    }
    return 0;
}

// Moves the choice round in a ring: of three, one step left of 0 is 2. States are written
// directly, so no sounds play; the chosen one takes the switch's state, the rest go to normal.
void UISwitchBase::Step(int direction) {
    const int n = ChildCount();
    if (n == 0) return;
    const int from = m_focus < 0 ? 0 : m_focus;
    m_focus = int8_t(((from + direction) % n + n) % n);
    for (int i = 0; i < n; ++i)
        m_children[size_t(i)]->m_state = int8_t(i == m_focus ? int(m_state) : int(UI_STATE_NORMAL));
}

int UISwitchBase::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWndButtonIE::OnKeyUp(code, arg);
    if (m_state != UI_STATE_PRESS) return 0;
    SetState(UI_STATE_ACTIVE);
    int direction = 0;
    if (code == UI_KEY_ENTER || code == UI_KEY_RIGHT || (code == UI_CODE_MOUSE && Inside(arg))) direction = 1;
    else if (code == UI_KEY_LEFT) direction = -1;
    // Released elsewhere: the press is called off and the choice stays.
    if (direction == 0) {
        if (UIWnd* f = FocusedChild()) f->m_state = m_state;
        return 0;
    }
    // Before the notice, so that the parent finds the new choice in m_focus.
    Step(direction);
    NotifyParent(this);
    return 1;
}

int UISwitchBase::AdvanceTime(int ms) {
    if (IsHidden()) return 0;
    m_time += ms;
    UIWnd* f = FocusedChild();
    return f ? f->AdvanceTime(ms) : 0;
}

int UISwitchBase::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    int stop = 0;
    if (UIWnd* f = FocusedChild()) stop = f->Draw();
    DrawBounds();
    EndEffect(pushed);
    return stop;
}

// ---- UISwitchSelect ---------------------------------------------------------------

void UISwitchSelect::Load(const char* file, const char* section) {
    // UISwitchBase::Load is not used, because the arrows must be loaded before the alternatives:
    // AddChild fits those between the arrows.
    UIWndButtonIE::Load(file, section);
    UIWndSprite* arrows[2] = {&m_left, &m_right};
    const char* names[2] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        UIWndSprite* a = arrows[i];
        a->Load(m_iniFile.c_str(), names[i]);
        a->MoveBy(m_x + (i == 1 ? m_width - a->m_width : 0), m_y);
        if (!a->m_font && m_font) a->m_font = static_cast<CGraphFont*>(grSpriteAddRef(m_font));
        // The arrows are members, not entries of m_children: they are not deleted or focused as
        // children, and moving, colouring and drawing them is done by hand.
        a->m_parent = this;
        a->m_state = UI_STATE_NORMAL;
    }
    LoadAlternatives();
}

UIWnd* UISwitchSelect::AddChild(UIWnd* child) {
    if (!UISwitchBase::AddChild(child)) return nullptr;
    // What the arrows leave: 200 less two of 20 is 160, starting at the left arrow's end.
    child->m_width = int16_t(std::max(0, m_width - m_left.m_width - m_right.m_width));
    child->SetPos(m_left.m_x + m_left.m_width, child->m_y);
    return child;
}

void UISwitchSelect::MoveBy(int dx, int dy) {
    UISwitchBase::MoveBy(dx, dy);
    m_left.MoveBy(dx, dy);
    m_right.MoveBy(dx, dy);
}

void UISwitchSelect::SetState(int state) {
    UISwitchBase::SetState(state);
    if (UIWnd* f = FocusedChild()) f->m_state = int8_t(state);
    m_left.m_state = int8_t(state);
    m_right.m_state = int8_t(state);
}

int UISwitchSelect::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (!uiEditModeOn() && Live() && m_state == UI_STATE_ACTIVE) {
        // The arrow gets Enter, whatever was pressed, so that it plays its own press sound; the
        // switch itself is pressed below.
        if (code == UI_KEY_LEFT || (code == UI_CODE_MOUSE && m_left.HitTest(uiPosX(arg), uiPosY(arg))))
            m_left.OnKeyDown(UI_KEY_ENTER, 0);
        else if (code == UI_KEY_RIGHT || (code == UI_CODE_MOUSE && m_right.HitTest(uiPosX(arg), uiPosY(arg))))
            m_right.OnKeyDown(UI_KEY_ENTER, 0);
    }
    return UISwitchBase::OnKeyDown(code, arg);
}

int UISwitchSelect::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (!uiEditModeOn() && Live() && m_state == UI_STATE_PRESS) {
        // A release on an arrow is passed on as that arrow's key; elsewhere on the switch the base
        // steps forward.
        const bool onLeft = code == UI_KEY_LEFT || (code == UI_CODE_MOUSE && m_left.HitTest(uiPosX(arg), uiPosY(arg)));
        const bool onRight =
            code == UI_KEY_RIGHT || (code == UI_CODE_MOUSE && m_right.HitTest(uiPosX(arg), uiPosY(arg)));
        if (onLeft) {
            m_left.m_state = UI_STATE_ACTIVE;
            SetState(UI_STATE_PRESS);
            return UISwitchBase::OnKeyUp(UI_KEY_LEFT, 0);
        }
        if (onRight) {
            m_right.m_state = UI_STATE_ACTIVE;
            return UISwitchBase::OnKeyUp(UI_KEY_RIGHT, 0);
        }
    }
    return UISwitchBase::OnKeyUp(code, arg);
}

int UISwitchSelect::Draw() {
    if (IsHidden()) return 0;
    if (IsInactive()) return 1;
    DrawPieces();
    DrawCaption();
    DrawBounds();
    // SetColor does not reach the arrows, so they take the colour at each draw.
    m_left.m_color = m_right.m_color = m_color;
    m_left.Draw();
    m_right.Draw();
    if (m_prompt) m_prompt->Draw();
    if (UIWnd* f = FocusedChild()) return f->Draw();
    return 0;
}

// ---- progress bars ---------------------------------------------------------------

namespace {

struct Bar {
    int x, y, w, h;
};

// Child 0 is the empty part, 1 the full part and 2 the thumb. The full part gives the bar's
// rectangle, else the empty part, else the widget; needPicture passes over a full part without a
// normal picture.
Bar BarOf(UIWnd* w, bool needPicture) {
    UIWnd* full = w->Child(1);
    UIWnd* empty = w->Child(0);
    UIWnd* pick = full && (!needPicture || full->m_sprites[UI_STATE_NORMAL]) ? full : empty ? empty : w;
    return {pick->m_x, pick->m_y, Abs16(pick->m_width), Abs16(pick->m_height)};
}

// The value at a point of the bar; false for a bar without size.
bool ValueAt(const Bar& b, bool vertical, int x, int y, float* value) {
    if (vertical ? b.h == 0 : b.w == 0) return false;
    // A vertical bar is full at the top: y 150 on a bar from 100, 200 high, is 0.75.
    float v = vertical ? 1 - float(y - b.y) / float(b.h) : float(x - b.x) / float(b.w);
    *value = std::min(1.0f, std::max(0.0f, v));
    return true;
}

// The empty part over 1 - value, the full part over value, the thumb at
// the boundary.
void DrawBar(UIWnd* w, float value, bool vertical) {
    UIWnd* empty = w->Child(0);
    UIWnd* full = w->Child(1);
    UIWnd* thumb = w->Child(2);
    const sRenderState* state = w->m_color == 0xFFFFFFFFu ? &kPlain : &kTinted;
    // Takes the same share of the picture as of the widget, so the picture is uncovered rather
    // than squeezed.
    auto part = [&](UIWnd* p, float from, float to) {
        if (!p || p->IsHidden()) return;
        CBaseSprite* s = p->m_sprites[p->m_state & 3];
        if (!s || to <= from) return;
        const float pw = Abs16(p->m_width), ph = Abs16(p->m_height);
        const float sw = s->GetWidth(), sh = s->GetHeight();
        if (vertical)
            grDrawSpriteStretch(state, p->m_x, p->m_y + ph * from, pw, ph * (to - from), s, 0, sh * from, sw,
                                sh * (to - from), w->m_color, 0);
        else
            grDrawSpriteStretch(state, p->m_x + pw * from, p->m_y, pw * (to - from), ph, s, sw * from, 0,
                                sw * (to - from), sh, w->m_color, 0);
    };
    if (vertical) {
        part(empty, 0, 1 - value);
        part(full, 1 - value, 1);
    } else {
        part(full, 0, value);
        part(empty, value, 1);
    }
    if (thumb && !thumb->IsHidden()) {
        // The thumb is really moved, so hit tests find it where it was last drawn. Its middle goes
        // to the boundary: a bar from 100, 200 wide, at 0.5 puts a thumb of 20 at 190.
        const Bar b = BarOf(w, false);
        const int tw = Abs16(thumb->m_width), th = Abs16(thumb->m_height);
        if (vertical) thumb->SetPos(thumb->m_x, int(b.y + b.h * (1 - value)) - th / 2);
        else thumb->SetPos(int(b.x + b.w * value) - tw / 2, thumb->m_y);
        thumb->Draw();
    }
}

void DrawOwnPicture(UIWnd* w) {
    CBaseSprite* s = w->m_sprites[w->m_state & 3];
    if (!s) return;
    grDrawSpriteStretch(w->m_color == 0xFFFFFFFFu ? &kPlain : &kTinted, w->m_width < 0 ? w->m_x - w->m_width : w->m_x,
                        w->m_height < 0 ? w->m_y - w->m_height : w->m_y, w->m_width, w->m_height, s, 0, 0,
                        s->GetWidth(), s->GetHeight(), w->m_color, 0);
}

}  // namespace

void UIProgress::Load(const char* file, const char* section) {
    UISwitchBase::Load(file, section);
    m_vertical = IniInt(m_iniFile, m_section.c_str(), "vertical", 0);
}

void UIProgress::SetValue(float value) { m_value = std::min(1.0f, std::max(0.0f, value)); }

int UIProgress::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWnd::OnKeyDown(code, arg);
    if (code == UI_CODE_MOUSE) {
        if (!Inside(arg)) return 0;
        SetState(UI_STATE_PRESS);
        float v;
        if (ValueAt(BarOf(this, false), m_vertical != 0, uiPosX(arg), uiPosY(arg), &v)) {
            m_value = v;
            NotifyParent(this);
        }
        return 1;
    }
    if (code == UI_KEY_LEFT || code == UI_KEY_RIGHT) {
        m_repeatDir = code == UI_KEY_LEFT ? -1 : 1;
        SetValue(m_value + 0.1f * m_repeatDir);
        // The first step is done at once; AdvanceTime repeats it from this time until the key is
        // released and m_repeatStart is -1.
        m_repeatStart = m_time;
        m_repeatSteps = 0;
        NotifyParent(this);
        return 1;
    }
    return 0;
}

int UIProgress::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWnd::OnKeyUp(code, arg);
    if (code == UI_KEY_LEFT || code == UI_KEY_RIGHT) {
        m_repeatStart = -1;
        return 1;
    }
    if (code == UI_CODE_MOUSE && m_state == UI_STATE_PRESS) {
        SetState(UI_STATE_ACTIVE);
        return 1;
    }
    return 0;
}

int UIProgress::OnMouseMove(int buttons, int arg) {
    if (IsInactive()) return 1;
    if (m_state != UI_STATE_PRESS || uiEditModeOn()) return 0;
    (void)buttons;
    float v;
    // No test for being inside, so a drag goes on beyond the bar, where ValueAt holds the value at
    // 0 or 1.
    if (ValueAt(BarOf(this, false), m_vertical != 0, uiPosX(arg), uiPosY(arg), &v)) {
        m_value = v;
        NotifyParent(this);
    }
    return 0;
}

int UIProgress::AdvanceTime(int ms) {
    if (IsHidden()) return 0;
    m_time += ms;
    if (m_repeatStart >= 0) {
        // Counted from the start, so a long frame catches up: 650 ms after the press, three
        // repeats are due.
        const int steps = (m_time - m_repeatStart) / 200;
        for (; m_repeatSteps < steps; ++m_repeatSteps) {
            SetValue(m_value + 0.1f * m_repeatDir);
            NotifyParent(this);
        }
    }
    return 0;
}

int UIProgress::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    DrawOwnPicture(this);
    DrawBar(this, m_value, m_vertical != 0);
    DrawBounds();
    EndEffect(pushed);
    return 0;
}

UIProgress2::~UIProgress2() { uiCaptureRemove(this); }

void UIProgress2::Load(const char* file, const char* section) {
    UISwitchBase::Load(file, section);
    m_vertical = IniInt(m_iniFile, m_section.c_str(), "vertical", 0) != 0;
}

void UIProgress2::SetValue(float value) { m_value = std::min(1.0f, std::max(0.0f, value)); }

bool UIProgress2::HitTest(int x, int y) {
    if (UIWnd::HitTest(x, y)) return true;
    UIWnd* thumb = Child(2);
    // The thumb can stick out of the widget at either end and must be grabbed there too.
    return thumb && thumb->UIWnd::HitTest(x, y);
}

int UIProgress2::OnKeyDown(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWnd::OnKeyDown(code, arg);
    if (code == UI_CODE_MOUSE) {
        if (!HitTest(uiPosX(arg), uiPosY(arg))) return 0;
        float v;
        // Worked out before anything changes: a bar without size takes the click but does not
        // begin a drag.
        if (!ValueAt(BarOf(this, true), m_vertical, uiPosX(arg), uiPosY(arg), &v)) return 1;
        SetState(UI_STATE_PRESS);
        m_value = v;
        // From here moves and the release reach this widget directly, even with the pointer
        // outside it.
        uiCaptureAdd(this);
        NotifyParent(this, UI_NOTIFY_PRESS);
        return 1;
    }
    const int less = m_vertical ? UI_KEY_DOWN : UI_KEY_LEFT, more = m_vertical ? UI_KEY_UP : UI_KEY_RIGHT;
    if (code == less || code == more) {
        SetValue(m_value + (code == more ? 0.1f : -0.1f));
        NotifyParent(this, UI_NOTIFY_PRESS);
        return 1;
    }
    return 0;
}

int UIProgress2::OnKeyUp(int code, int arg) {
    if (IsInactive()) return 1;
    if (uiEditModeOn() || !Live()) return UIWnd::OnKeyUp(code, arg);
    if (code == UI_CODE_MOUSE && uiIsCaptured(this)) {
        // The drag ends before the parent is told, so that it finds the widget released.
        uiCaptureRemove(this);
        if (m_state == UI_STATE_PRESS) SetState(UI_STATE_ACTIVE);
        NotifyParent(this, UI_NOTIFY_RELEASE);
        return 1;
    }
    return 0;
}

int UIProgress2::OnMouseMove(int buttons, int arg) {
    if (IsInactive()) return 1;
    (void)buttons;
    if (!uiIsCaptured(this)) return 0;
    float v;
    if (ValueAt(BarOf(this, true), m_vertical, uiPosX(arg), uiPosY(arg), &v)) {
        m_value = v;
        NotifyParent(this, UI_NOTIFY_DRAG);
    }
    // 1 keeps a drag from the widgets underneath, as Distribute stops here.
    return 1;
}

int UIProgress2::OnWheel(int delta, int a, int b) {
    if (IsInactive()) return 1;
    (void)a;
    (void)b;
    if (!Live() || delta == 0) return 0;
    // The sign alone counts: one wheel event is one step of 0.1, however large delta is.
    SetValue(m_value + (delta > 0 ? 0.1f : -0.1f));
    NotifyParent(this, UI_NOTIFY_PRESS);
    return 1;
}

int UIProgress2::Draw() {
    if (IsHidden()) return 0;
    const bool pushed = BeginEffect();
    DrawOwnPicture(this);
    DrawBar(this, m_value, m_vertical);
    DrawBounds();
    EndEffect(pushed);
    return 0;
}

// ---- factory and distribution ---------------------------------------------------------------

UIWnd* uiCreateWindow(const char* type) {
    if (!type || !*type) return nullptr;
    if (!std::strcmp(type, "sprite")) return new UIWndSprite;
    if (!std::strcmp(type, "ieButton")) return new UIWndButtonIE;
    if (!std::strcmp(type, "text")) return new UITextStatic;
    if (!std::strcmp(type, "switch")) return new UISwitchBase;
    if (!std::strcmp(type, "progress")) return new UIProgress;
    if (!std::strcmp(type, "progress2")) return new UIProgress2;
    if (!std::strcmp(type, "switchselect")) return new UISwitchSelect;
    if (!std::strcmp(type, "ieEdit")) return new UIEditIE;
    // The built-in names come first, so the callback cannot replace them.
    return s_uiCreateCallback ? s_uiCreateCallback(type) : nullptr;
}

void uiSetCreateCallback(uiCreateProc proc) { s_uiCreateCallback = proc; }

namespace {
template <typename F>
int Distribute(F f) {
    // A copy: a widget may leave the list while it handles the event.
    for (UIWnd* w : std::vector<UIWnd*>(s_uiCapture))
        if (uiIsCaptured(w))
            if (int r = f(w)) return r;
    // Reached when no captured widget answered; the root then passes the event down the focus.
    return s_uiCurrent ? f(s_uiCurrent) : 0;
}
}  // namespace

int uiSendKeyDown(int code, int arg) { return Distribute([&](UIWnd* w) { return w->OnKeyDown(code, arg); }); }
int uiSendKeyUp(int code, int arg) { return Distribute([&](UIWnd* w) { return w->OnKeyUp(code, arg); }); }
int uiSendChar(int code, int arg) { return Distribute([&](UIWnd* w) { return w->OnChar(code, arg); }); }
int uiSendMouseMove(int buttons, int arg) {
    return Distribute([&](UIWnd* w) { return w->OnMouseMove(buttons, arg); });
}
int uiSendMessage(int a, int b, int c) { return Distribute([&](UIWnd* w) { return w->OnMessage(a, b, c); }); }
int uiSendWheel(int delta, int a, int b) { return Distribute([&](UIWnd* w) { return w->OnWheel(delta, a, b); }); }
// Time goes to the root alone; a captured widget outside its tree gets none.
int uiAdvanceTime(int ms) { return s_uiCurrent ? s_uiCurrent->AdvanceTime(ms) : 0; }
void uiReload(int arg) {
    if (s_uiCurrent) s_uiCurrent->Reload(arg);
}

void uiSetCurrent(UIWnd* w) { s_uiCurrent = w; }
UIWnd* uiGetCurrent() { return s_uiCurrent; }
void uiClearCurrent(UIWnd* w) {
    if (s_uiCurrent == w) s_uiCurrent = nullptr;
}
void uiCaptureAdd(UIWnd* w) {
    if (w && !uiIsCaptured(w)) s_uiCapture.insert(s_uiCapture.begin(), w);
}
void uiCaptureRemove(UIWnd* w) {
    s_uiCapture.erase(std::remove(s_uiCapture.begin(), s_uiCapture.end(), w), s_uiCapture.end());
}
bool uiIsCaptured(const UIWnd* w) { return std::find(s_uiCapture.begin(), s_uiCapture.end(), w) != s_uiCapture.end(); }
