/*
 * Plays frame animations described by an XML file, with the pictures coming from an atlas, a
 * packed sheet or separate images. CreateAnimation looks at the file to choose the class, whose
 * constructor calls Load; Load prepares the resources, then walks the runs of frame numbers and
 * has the class add a frame for each. Load belongs in the derived constructors, since virtual
 * calls from the base constructor would not reach their overrides. Afterwards Update turns time
 * into frame steps, and Draw has the class render the frame that is current.
 */
#include "framework/animation.h"

#include "engine/core/message_box.h"
#include "engine/core/str.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/sprite.h"
#include "framework/draw_variants.h"
#include "framework/layer.h"
#include "framework/log.h"
#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "framework/utils.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

// Far more than any real animation: a file asking for more is cut there
// instead of eating the memory.
constexpr size_t kMaxFrames = 10000;
// Steps in one update; the rest of a huge time step is dropped rather than
// spinning through millions of frames.
constexpr int kMaxStepsPerUpdate = 10000;

// The format must contain exactly one %s. A text longer than the buffer is cut, not overrun.
void ShowError(const char* format, const std::string& value) {
    char text[1200];
    std::snprintf(text, sizeof text, format, value.c_str());
    sysMessageBox(text, "Error", 0);
}

// An empty text fails without being parsed. The parser copies the buffer, so the document outlives
// the local string.
bool ReadDocument(const std::string& file, pugi::xml_document* doc) {
    const std::string text = LoadTextFile(file);
    return !text.empty() && doc->load_buffer(text.data(), text.size());
}

// Skips comments and text between the tags. A null node has no children and gives a null node
// back.
pugi::xml_node FirstElement(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return pugi::xml_node();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// 1 / rate when the rate gives a usable duration, else 0.
float DurationOf(float rate) {
    // The negated test also rejects NaN. A result of 0 is the mark for "cannot play" that CanStep
    // and GetDuration look for; a rate of 10 gives 0.1 seconds.
    if (!(rate > 0) || !std::isfinite(rate)) return 0;
    return 1.0f / rate;
}

}  // namespace

// "hero" becomes "hero/data.xml", while "hero.xml" is used as it is.
std::string AnimationFilePath(const std::string& path) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0) return path;
    return path + "/data.xml";
}

// A small scanf that never fails outright: it stops at the first mismatch and leaves the numbers
// not yet read at 0. With the form "{%f, %f}", "{12, 34}" gives 12 and 34, but "{12 34}" gives 12
// and 0 because the comma is missing.
void ScanAnimationNumbers(const char* text, const char* form, float* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = 0;
    if (!text || !form) return;
    auto skipBlanks = [&] {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    };
    int index = 0;
    for (const char* f = form; *f; ++f) {
        // A blank in the form matches any run of blanks in the text, including none.
        if (*f == ' ') {
            skipBlanks();
        } else if (f[0] == '%' && f[1] == 'f') {
            ++f;
            skipBlanks();
            // Finds where the number ends: an optional sign, digits, and an optional point with
            // more digits. Exponents are not part of it.
            const char* p = text;
            if (*p == '-' || *p == '+') ++p;
            const char* digits = p;
            while (*p >= '0' && *p <= '9') ++p;
            if (*p == '.') ++p;
            while (*p >= '0' && *p <= '9') ++p;
            // A lone sign, a lone point or no digit at all is not a number.
            if (p == digits || (p == digits + 1 && *digits == '.')) return;
            // Numbers beyond count are still read past but not stored.
            if (index < count) values[index] = strToFloat(text);
            ++index;
            text = p;
        } else {
            // This also stops at the end of the text, whose closing zero matches no character of
            // the form.
            if (*text != *f) return;
            ++text;
        }
    }
}

// --- CAnimation ----------------------------------------------------------------

CAnimation::CAnimation(bool playing) : m_playing(playing) {}

CAnimation::CAnimation(const CAnimation& other)
    : CDrawObjectChild(other),
      ITransformable(other),
      m_path(other.m_path),
      m_speedSegments(other.m_speedSegments),
      m_frameSounds(other.m_frameSounds),
      m_speed(other.m_speed),
      m_loop(other.m_loop),
      m_playing(true) {
    // The copy always plays, even if the source was stopped. The frame duration is not copied but
    // worked out again from the copied segments and the copy's own frame.
    UpdateFrameDuration();
}

void CAnimation::SetSpeed(float factor) {
    m_speed = factor;
    UpdateFrameDuration();
}

// Segments are stored in order of their first frame, so the search runs from the back to find the
// one in force. With segments at frame 0 (speed 10) and frame 5 (speed 20), frame 7 gets 1 / 20 =
// 0.05 seconds. Without a matching segment the old duration stays.
void CAnimation::UpdateFrameDuration() {
    for (size_t i = m_speedSegments.size(); i-- > 0;) {
        if (m_speedSegments[i].firstFrame <= m_frame) {
            m_frameDuration = DurationOf(m_speedSegments[i].speed * m_speed);
            return;
        }
    }
}

// The length of one pass, looping ignored. Five frames at speed 10 followed by three at 20 give
// 0.5 + 0.15 = 0.65 seconds. A single frame without a usable duration makes the answer 0.
float CAnimation::GetDuration() {
    double total = 0;
    float duration = 0.1f;
    size_t segment = 0;
    for (int f = 0; f < GetFrameCount(); ++f) {
        while (segment < m_speedSegments.size() && m_speedSegments[segment].firstFrame <= f) {
            duration = DurationOf(m_speedSegments[segment].speed * m_speed);
            ++segment;
        }
        if (duration <= 0) return 0;
        total += duration;
    }
    return float(total);
}

// Must be asked before stepping, because the step loop needs at least one frame and a duration
// above 0. The fault is logged once per object, so an animation updated all the time does not
// flood the log.
bool CAnimation::CanStep() {
    const char* fault = nullptr;
    if (GetFrameCount() == 0)
        fault = "has no frames";
    else if (!(m_frameDuration > 0))
        fault = "has a speed of zero, below zero or not a number";
    if (!fault) return true;
    if (!m_faultLogged) LogError("Animation %s %s: it does not play", m_path.c_str(), fault);
    m_faultLogged = true;
    return false;
}

// The frame is clamped into range, and time counts as already spent on it. When the animation
// cannot step, nothing changes. CanStep has ruled out an empty list, so count - 1 is a valid
// index.
void CAnimation::Play(int frame, float time) {
    if (!CanStep()) return;
    const int count = GetFrameCount();
    if (frame >= count) frame = count - 1;
    if (frame < 0) frame = 0;
    SetFrame(frame);
    m_clock = time;
    m_playing = true;
}

// Expects a valid index, since it does not clamp. The frame's sounds become children of the parent
// layer, so an animation without a parent shows the frame silently.
void CAnimation::SetFrame(int frame) {
    m_frame = frame;
    CLayer* parent = GetParent();
    if (!parent) return;
    for (const SFrameSound& s : m_frameSounds) {
        if (s.frame != frame) continue;
        if (CSoundPlayer* player = CreateSound(s.name, kSoundEffect, true, true)) parent->AddChild(player, 0);
    }
}

// The id is checked before the pointer is handed out, as the next animation may have been deleted
// since SetNext.
CAnimation* CAnimation::GetNext() const { return m_next && IChildable::IsAlive(m_nextId) ? m_next : nullptr; }

// The next animation is deactivated until Update hands over to it. Null removes the link. A next
// animation without a parent joins this one's layer, if there is one.
void CAnimation::SetNext(CAnimation* next, bool passPosition) {
    m_next = next;
    m_nextId = next ? next->GetId() : 0;
    if (!next) return;
    next->SetActive(false);
    m_passPosition = passPosition;
    if (!next->GetParent() && GetParent()) GetParent()->AddChild(next, 0);
}

void CAnimation::Update(float dt) {
    if (!m_playing || IsPaused()) return;
    if (!CanStep()) return;
    m_clock += dt;
    // Takes as many steps as the time allows and keeps the remainder: with 0.1 seconds per frame
    // and 0.25 on the clock it steps twice and leaves 0.05. The playing flag is tested again
    // before each step, since a step may end playback.
    for (int steps = 0; m_playing && m_clock > m_frameDuration; ++steps) {
        if (steps == kMaxStepsPerUpdate) {
            m_clock = 0;
            break;
        }
        m_clock -= m_frameDuration;
        if (m_frame + 1 < GetFrameCount()) {
            SetFrame(m_frame + 1);
        } else {
            if (m_loop) {
                SetFrame(0);
            } else {
                Stop();
                if (CAnimation* next = GetNext()) {
                    SetActive(false);
                    next->SetActive(true);
                    next->Play(0, 0.0f);
                    // The qualified call reads the node's position; the plain name could also mean
                    // the picture's own position inside the node.
                    if (m_passPosition) next->Move(ITransformable::GetPos());
                    if (!next->GetParent() && GetParent()) GetParent()->AddChild(next, 0);
                }
            }
            // Runs at the end of every pass, looping or not, and after the hand-over, so the
            // callback finds the next animation already started.
            m_onEnd.Run(this, nullptr, nullptr);
        }
        // The new frame may lie in another speed segment, or the callback may have changed the
        // speed. Without the check that follows, a duration of 0 would keep stepping up to the
        // limit.
        UpdateFrameDuration();
        if (!(m_frameDuration > 0)) break;
    }
}

void CAnimation::Draw() {
    SetMatrix();
    Render();
    ResetMatrix();
}

std::string CAnimation::Folder(const std::string& file) const {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// A missing or broken file is reported but does not stop loading: a null node yields default
// attributes and no children, so the result is an animation without frames. Resources must be
// ready before the first AddFrame.
void CAnimation::Load(const std::string& path) {
    m_path = path;
    const std::string file = AnimationFilePath(path);
    pugi::xml_document doc;
    pugi::xml_node root;
    if (ReadDocument(file, &doc)) root = doc.child("animation");
    if (!root) ShowError("Wrong animation %s", file);

    SetLoop(root.attribute("loop").as_bool(true));
    // No segments exist yet, so this only stores the factor; the frame duration is worked out at
    // the end of Load.
    SetSpeed(root.attribute("speed") ? strToFloat(root.attribute("speed").value()) : 1.0f);

    struct SPendingSound {
        int number;
        std::string name;
    };
    // Sounds name frame numbers from the file, which need not equal indexes: in a run from 10,
    // number 10 can be index 0. They wait here until the frames are added.
    std::vector<SPendingSound> sounds;
    for (pugi::xml_node s : root.children("sound"))
        sounds.push_back({s.attribute("frame").as_int(0), s.attribute("name").as_string("")});

    const std::string folder = Folder(file);
    LoadResources(root, folder);

    std::vector<pugi::xml_node> runs;
    // The root itself is a run only when it has a pattern and no "animation" child. After that the
    // first child counts whatever its name, followed by its later "animation" siblings; entries
    // without a pattern are skipped below.
    if (root && !root.child("animation") && root.attribute("patern")) runs.push_back(root);
    if (pugi::xml_node first = FirstElement(root)) {
        runs.push_back(first);
        for (pugi::xml_node n = first.next_sibling("animation"); n; n = n.next_sibling("animation")) runs.push_back(n);
    }

    bool cut = false;
    size_t numbers = 0;    // frame numbers walked, added or not
    for (pugi::xml_node run : runs) {
        const pugi::xml_attribute pattern = run.attribute("patern");
        if (!pattern) continue;
        const bool isRoot = run == root;
        std::string probe;
        // A trial run with 0 checks the pattern, which comes from the file, before it is used for
        // real.
        if (!FormatIntPattern(pattern.value(), 0, &probe)) {
            LogError("Animation %s: the frame pattern \"%s\" is not one integer conversion", path.c_str(),
                     pattern.value());
            continue;
        }
        // The wider type keeps the step past the last number from overflowing even at the limits
        // of int.
        const long long from = run.attribute("from").as_int(0), to = run.attribute("to").as_int(0);
        // The root's speed is already in m_speed through SetSpeed; using it here too would apply
        // it twice.
        const float speed = isRoot || !run.attribute("speed") ? 1.0f : strToFloat(run.attribute("speed").value());
        const int repeat = isRoot ? 1 : run.attribute("loop").as_int(1);
        // Recorded before the run's frames are added, so the current count is the index of its
        // first frame.
        m_speedSegments.push_back({GetFrameCount(), speed});
        BeginRun(run, isRoot, folder);
        const long long step = to >= from ? 1 : -1;
        for (int r = 0; r < repeat && !cut; ++r) {
            // Both ends are included and the direction follows them: 5 to 3 gives 5, 4, 3, and
            // equal ends give one frame.
            for (long long n = from;; n += step) {
                // Counts over all runs together and includes numbers that add no frame, so a long
                // run of missing names is bounded too.
                if (++numbers > kMaxFrames) {
                    cut = true;
                    break;
                }
                std::string name;
                FormatIntPattern(pattern.value(), int(n), &name);
                // Sounds are attached only when a frame was really added, whose index is then the
                // last one. A repeated run gets them in each repetition.
                if (AddFrame(name, int(n))) {
                    for (const SPendingSound& s : sounds)
                        if (s.number == n) m_frameSounds.push_back({s.name, GetFrameCount() - 1});
                }
                if (n == to) break;
            }
        }
    }
    if (cut) LogError("Animation %s: more than %zu frame numbers, the rest is left out", path.c_str(), kMaxFrames);
    UpdateFrameDuration();
    // Called only for its log entry, so a faulty animation is reported when loaded, not when first
    // played.
    CanStep();
}

// --- CAnimationAtlas -----------------------------------------------------------

struct CAnimationAtlas::SSheet {
    // The nodes in the map point into this document, so the two must live and die together.
    pugi::xml_document doc;
    std::unordered_map<std::string, pugi::xml_node> byName;    // the first child of each name
};

CAnimationAtlas::CAnimationAtlas(const std::string& path, bool playing) : CAnimation(playing) {
    Load(path);
    // Only AddFrame needs the parsed sheet; the frames have taken their numbers from it by now.
    m_sheet.reset();
}

CAnimationAtlas::CAnimationAtlas(const CAnimationAtlas& other)
    : CDrawObjectChild(other),
      ITransformable(other),
      CAnimation(other),
      m_texture(grSpriteAddRef(other.m_texture)),
      m_sourceSize(other.m_sourceSize) {
    for (CDrawObjectAtlas* f : other.m_frames) m_frames.push_back(new CDrawObjectAtlas(*f));
}

CAnimationAtlas::~CAnimationAtlas() {
    for (CDrawObjectAtlas* f : m_frames) delete f;
    grReleaseSprite(m_texture);
}

void CAnimationAtlas::LoadResources(pugi::xml_node root, const std::string& folder) {
    // Both attributes are required; otherwise there is no sheet and AddFrame refuses every name.
    if (!root.attribute("atlas") || !root.attribute("atlas_texture")) return;
    m_sheet = std::make_unique<SSheet>();
    ReadDocument(JoinPath(folder, root.attribute("atlas").value()), &m_sheet->doc);
    const pugi::xml_node sheet = m_sheet->doc.child("sheet");
    for (pugi::xml_node s : sheet.children()) {
        if (s.type() == pugi::node_element) m_sheet->byName.emplace(s.attribute("name").value(), s);
    }
    m_texture = grLoadSprite(JoinPath(folder, root.attribute("atlas_texture").value()).c_str(), nullptr);
    float size[2];
    ScanAnimationNumbers(sheet.child("sprite").attribute("sourcesize").value(), "{%f, %f}", size, 2);
    m_sourceSize = vec2(size[0], size[1]);
}

bool CAnimationAtlas::AddFrame(const std::string& name, int number) {
    (void)number;
    if (!m_sheet) return false;    // not an atlas file: no frames
    const auto found = m_sheet->byName.find(name);
    if (found == m_sheet->byName.end()) {
        // A name the sheet lacks shows the previous frame again.
        if (m_frames.empty()) return false;
        // Repeating the picture keeps the timing and the sounds of the missing frame. With nothing
        // to repeat yet, the number is left out.
        m_frames.push_back(new CDrawObjectAtlas(*m_frames.back()));
        return true;
    }
    float rect[4], source[2];
    // "{{1, 2}, {30, 40}}" gives 1, 2, 30, 40, passed on as two pairs. Of the source rectangle
    // only the first pair is read.
    ScanAnimationNumbers(found->second.attribute("rect").value(), "{{%f, %f}, {%f, %f}}", rect, 4);
    ScanAnimationNumbers(found->second.attribute("sourcerect").value(), "{{%f, %f}", source, 2);
    // Each frame is handed its own reference to the texture, apart from the one this object
    // releases in its destructor.
    auto* frame = new CDrawObjectAtlas(grSpriteAddRef(m_texture), vec2(rect[0], rect[1]), vec2(rect[2], rect[3]),
                                       vec2(source[0], source[1]));
    frame->SetPos(CDrawObject::m_pos);
    m_frames.push_back(frame);
    return true;
}

// The position is also kept here, for GetPos when there are no frames and for frames added later.
void CAnimationAtlas::SetPos(vec2 pos) {
    CDrawObject::m_pos = pos;
    for (CDrawObjectAtlas* f : m_frames) f->SetPos(pos);
}

vec2 CAnimationAtlas::GetPos() const {
    return m_frames.empty() ? CDrawObject::m_pos : m_frames[size_t(GetCurrentFrame())]->GetPos();
}

void CAnimationAtlas::Render() {
    if (m_frames.empty()) return;
    CDrawObjectAtlas* frame = m_frames[size_t(GetCurrentFrame())];
    // The frames are not drawn as nodes of their own, so they take colour and render state from
    // this animation at every draw. Draw has already set the matrix, hence Render.
    frame->SetColor(GetColor());
    frame->SetRenderState(GetRenderState());
    frame->Render();
}

// --- CAnimationFrame -----------------------------------------------------------

CAnimationFrame::CAnimationFrame(const std::string& path, bool playing) : CAnimation(playing) { Load(path); }

CAnimationFrame::CAnimationFrame(const CAnimationFrame& other)
    : CDrawObjectChild(other), ITransformable(other), CAnimation(other) {
    for (CDrawObject* f : other.m_frames) m_frames.push_back(new CDrawObject(*f));
}

CAnimationFrame::~CAnimationFrame() {
    for (CDrawObject* f : m_frames) delete f;
}

// Unlike the base version it accepts a backslash as well and keeps the separator: "a/b/data.xml"
// gives "a/b/".
std::string CAnimationFrame::Folder(const std::string& file) const {
    const size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool CAnimationFrame::AddFrame(const std::string& name, int number) {
    (void)number;
    // Joined without a separator, so m_folder must be empty or end in one.
    auto* frame = new CDrawObject(m_folder + name);
    frame->SetPos(CDrawObject::m_pos);
    m_frames.push_back(frame);
    return true;
}

void CAnimationFrame::SetPos(vec2 pos) {
    CDrawObject::m_pos = pos;
    for (CDrawObject* f : m_frames) f->SetPos(pos);
}

vec2 CAnimationFrame::GetPos() const {
    return m_frames.empty() ? CDrawObject::m_pos : m_frames[size_t(GetCurrentFrame())]->GetPos();
}

vec2 CAnimationFrame::GetSize() { return m_frames.empty() ? vec2() : m_frames[size_t(GetCurrentFrame())]->GetSize(); }

CBaseSprite* CAnimationFrame::GetSprite() {
    return m_frames.empty() ? nullptr : m_frames[size_t(GetCurrentFrame())]->GetSprite();
}

void CAnimationFrame::Render() {
    if (m_frames.empty()) return;
    CDrawObject* frame = m_frames[size_t(GetCurrentFrame())];
    frame->SetColor(GetColor());
    frame->SetRenderState(GetRenderState());
    frame->Render();
}

// --- CAnimationPacker ----------------------------------------------------------

CAnimationPacker::CAnimationPacker(const std::string& path, bool playing) : CAnimation(playing) {
    Load(path);
    // These two serve only during loading; the references to release are those in m_sheets.
    m_rootSheet = m_runSheet = nullptr;
}

CAnimationPacker::CAnimationPacker(const CAnimationPacker& other)
    : CDrawObjectChild(other), ITransformable(other), CAnimation(other), m_frames(other.m_frames) {
    // The copied frames hold plain pointers to the same sheets, so the copy takes a reference to
    // each to keep them alive.
    for (CBaseSprite* s : other.m_sheets) m_sheets.push_back(grSpriteAddRef(s));
}

CAnimationPacker::~CAnimationPacker() {
    for (CBaseSprite* s : m_sheets) grReleaseSprite(s);
}

void CAnimationPacker::LoadResources(pugi::xml_node root, const std::string& folder) {
    if (!root.attribute("atlas")) return;
    m_rootSheet = grLoadSprite(JoinPath(folder, root.attribute("atlas").value()).c_str(), nullptr);
    m_sheets.push_back(m_rootSheet);
}

void CAnimationPacker::BeginRun(pugi::xml_node node, bool isRoot, const std::string& folder) {
    // A run without its own atlas uses the root's. Resetting this for each run keeps one run's
    // sheet from leaking into the next.
    m_runSheet = m_rootSheet;
    if (isRoot || !node.attribute("atlas")) return;
    m_runSheet = grLoadSprite(JoinPath(folder, node.attribute("atlas").value()).c_str(), nullptr);
    m_sheets.push_back(m_runSheet);
}

bool CAnimationPacker::AddFrame(const std::string& name, int number) {
    (void)name;
    if (!m_runSheet && !m_sheetReported) {
        // Once per file: a box for every frame would bury the player.
        ShowError("%s wrong", m_path);
        m_sheetReported = true;
    }
    // Added even when the sheet is null, so timing and sounds still work; Render then draws
    // nothing for it.
    m_frames.push_back({m_runSheet, number});
    return true;
}

vec2 CAnimationPacker::GetSize() {
    CBaseSprite* sprite = GetSprite();
    return sprite ? vec2(sprite->GetWidth(), sprite->GetHeight()) : vec2();
}

CBaseSprite* CAnimationPacker::GetSprite() {
    return m_frames.empty() ? nullptr : m_frames[size_t(GetCurrentFrame())].sprite;
}

void CAnimationPacker::Render() {
    if (m_frames.empty()) return;
    const SPackedFrame& frame = m_frames[size_t(GetCurrentFrame())];
    if (!frame.sprite) return;
    // Converting to int drops the fraction of the position. The last argument comes from the
    // frame's number: 3 gives 299.
    grDrawSprite(&m_renderState, int(CDrawObject::m_pos.x), int(CDrawObject::m_pos.y), frame.sprite, GetColor(), frame.number * 100 - 1);
}

// --- factory -------------------------------------------------------------------

int GetAnimationType(const std::string& path) {
    const std::string file = AnimationFilePath(path);
    pugi::xml_document doc;
    pugi::xml_node root;
    if (ReadDocument(file, &doc)) root = doc.child("animation");
    if (!root) {
        ShowError("Wrong animation %s", file);
        return 2;
    }
    const bool atlas = root.attribute("atlas"), texture = root.attribute("atlas_texture");
    if (atlas && texture) return 0;
    if (atlas) return 1;
    const pugi::xml_node first = FirstElement(root);
    if (first.attribute("atlas") && !first.attribute("atlas_texture")) return 1;
    return 2;
}

// The file is parsed here for its type and again by the chosen constructor. The result comes from
// new and belongs to the caller.
CAnimation* CreateAnimation(const std::string& path, bool playing) {
    switch (GetAnimationType(path)) {
        case 0: return new CAnimationAtlas(path, playing);
        case 1: return new CAnimationPacker(path, playing);
        default: return new CAnimationFrame(path, playing);
    }
}
