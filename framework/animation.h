#pragma once
// Sprite animations: a scene leaf that shows one frame of a sequence at a
// time, steps through the frames with time, loops or stops at the end, can
// hand over to a next animation and starts sounds on given frames.
//
// Three frame stores read the same description file:
// - CAnimationAtlas: rectangles of one texture, named by a sheet file;
// - CAnimationFrame: one image file per frame;
// - CAnimationPacker: numbered frames of multi-frame engine sprites.
// CreateAnimation picks the store from the file (GetAnimationType).
//
// The description file: a path ending in ".xml" names it, any other path a
// folder holding "data.xml". Root element "animation" with loop (default
// true), speed (factor, default 1), atlas, atlas_texture and optionally its
// own frame run (patern, from, to). Children: "sound" (frame, name) and
// "animation" runs (patern, from, to, speed in frames per second, loop =
// repeat count, atlas for the packer). A pattern holds at most one integer
// conversion (%d %i %u %x %X with flags, width, precision) and "%%".
//
// An animation without frames, or whose speed is zero, negative or not a
// number, does not step; the fault is logged once.

#include "framework/delegate.h"
#include "framework/draw_object.h"
#include "framework/transformable.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

class CBaseSprite;
class CDrawObjectAtlas;

class CAnimation : public virtual CDrawObjectChild, public virtual ITransformable {
public:
    struct SSpeedSegment {
        int firstFrame = 0;    // index of the first frame of a run
        float speed = 1;       // frames per second
    };
    struct SFrameSound {
        std::string name;    // a name of the sounds table
        int frame = 0;       // index into the frame list
    };

    explicit CAnimation(bool playing);
    ~CAnimation() override = default;

    virtual int GetFrameCount() = 0;

    // The clamped frame (0 .. count - 1) becomes current at the given clock.
    // Without frames nothing plays.
    void Play(int frame, float time);
    void Stop() { m_playing = false; }
    bool IsPlaying() const { return m_playing; }
    // Shows the frame and starts its sounds as children of the parent (only
    // while the animation has one).
    void SetFrame(int frame);
    int GetCurrentFrame() const { return m_frame; }
    // Seconds into the current frame.
    float GetClock() const { return m_clock; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool GetLoop() const { return m_loop; }
    // The factor over every run's own speed.
    void SetSpeed(float factor);
    float GetSpeed() const { return m_speed; }
    // From the run of the current frame.
    void UpdateFrameDuration();
    float GetFrameDuration() const { return m_frameDuration; }
    // Seconds of one pass over all frames; 0 when it cannot play.
    float GetDuration();
    // next (not owned) is kept inactive until this animation ends, then
    // shown and played from frame 0; with passPosition it takes this one's
    // node position. It joins this animation's parent when it has none.
    void SetNext(CAnimation* next, bool passPosition);
    CAnimation* GetNext() const;

    const std::vector<SSpeedSegment>& GetSpeedSegments() const { return m_speedSegments; }
    const std::vector<SFrameSound>& GetFrameSounds() const { return m_frameSounds; }

    void Draw() override;
    void Update(float dt) override;

    // Run with the animation at the end of every pass.
    Delegate<CAnimation*, void*, void*> m_onEnd;

protected:
    // Keeps the source's timing (runs, speed, loop) and frame sounds; starts
    // playing from frame 0 with no bindings and no next animation.
    CAnimation(const CAnimation& other);

    // The shared part of the loading constructors: reads the file and calls
    // the store's hooks below for every frame run.
    void Load(const std::string& path);
    // The folder the file's other names are relative to.
    virtual std::string Folder(const std::string& file) const;
    // Before the runs, with the root element.
    virtual void LoadResources(pugi::xml_node root, const std::string& folder) { (void)root, (void)folder; }
    // Before the frames of one run.
    virtual void BeginRun(pugi::xml_node node, bool isRoot, const std::string& folder) {
        (void)node, (void)isRoot, (void)folder;
    }
    // One frame for a formatted pattern and number; false when none was added.
    virtual bool AddFrame(const std::string& name, int number) = 0;
    // Whether the animation can step; reports the reason once.
    bool CanStep();

    std::string m_path;    // as the caller gave it

private:
    std::vector<SSpeedSegment> m_speedSegments;
    std::vector<SFrameSound> m_frameSounds;
    int m_frame = 0;
    float m_clock = 0;
    float m_speed = 1;
    float m_frameDuration = 0.1f;
    bool m_loop = true;
    bool m_playing = false;
    CAnimation* m_next = nullptr;
    int m_nextId = 0;    // m_next is used only while a node with this id lives
    bool m_passPosition = false;
    bool m_faultLogged = false;
};

class CAnimationAtlas : public CAnimation {
public:
    CAnimationAtlas(const std::string& path, bool playing);
    CAnimationAtlas(const CAnimationAtlas& other);
    ~CAnimationAtlas() override;

    int GetFrameCount() override { return int(m_frames.size()); }
    void SetPos(vec2 pos) override;
    vec2 GetPos() const override;
    // The untrimmed frame size of the sheet, whatever frame is shown.
    vec2 GetSize() override { return m_sourceSize; }
    void Render() override;
    CBaseSprite* GetSprite() override { return m_texture; }
    CDrawObject* Clone() override { return new CAnimationAtlas(*this); }

    CDrawObjectAtlas* GetFrameObject(int i) const { return m_frames[size_t(i)]; }

protected:
    void LoadResources(pugi::xml_node root, const std::string& folder) override;
    bool AddFrame(const std::string& name, int number) override;

private:
    std::vector<CDrawObjectAtlas*> m_frames;
    CBaseSprite* m_texture = nullptr;
    vec2 m_sourceSize;
    struct SSheet;
    std::unique_ptr<SSheet> m_sheet;    // while loading only
};

class CAnimationFrame : public CAnimation {
public:
    CAnimationFrame(const std::string& path, bool playing);
    CAnimationFrame(const CAnimationFrame& other);
    ~CAnimationFrame() override;

    int GetFrameCount() override { return int(m_frames.size()); }
    void SetPos(vec2 pos) override;
    vec2 GetPos() const override;
    vec2 GetSize() override;
    void Render() override;
    CBaseSprite* GetSprite() override;
    CDrawObject* Clone() override { return new CAnimationFrame(*this); }

    CDrawObject* GetFrameObject(int i) const { return m_frames[size_t(i)]; }

protected:
    std::string Folder(const std::string& file) const override;
    void LoadResources(pugi::xml_node root, const std::string& folder) override {
        (void)root;
        m_folder = folder;
    }
    bool AddFrame(const std::string& name, int number) override;

private:
    std::vector<CDrawObject*> m_frames;
    std::string m_folder;
};

class CAnimationPacker : public CAnimation {
public:
    struct SPackedFrame {
        CBaseSprite* sprite = nullptr;    // held by m_sheets
        int number = 0;                   // frame number inside that sprite
    };

    CAnimationPacker(const std::string& path, bool playing);
    CAnimationPacker(const CAnimationPacker& other);
    ~CAnimationPacker() override;

    int GetFrameCount() override { return int(m_frames.size()); }
    // The current frame's sprite size; (0, 0) without one.
    vec2 GetSize() override;
    void Render() override;
    CBaseSprite* GetSprite() override;
    CDrawObject* Clone() override { return new CAnimationPacker(*this); }

    const std::vector<SPackedFrame>& GetFrames() const { return m_frames; }

protected:
    void LoadResources(pugi::xml_node root, const std::string& folder) override;
    void BeginRun(pugi::xml_node node, bool isRoot, const std::string& folder) override;
    bool AddFrame(const std::string& name, int number) override;

private:
    std::vector<CBaseSprite*> m_sheets;    // one reference each; may repeat, may be null
    std::vector<SPackedFrame> m_frames;
    CBaseSprite* m_rootSheet = nullptr;    // while loading only
    CBaseSprite* m_runSheet = nullptr;
    bool m_sheetReported = false;
};

// 0 atlas, 1 packer, 2 frame files (also for a file without its root).
int GetAnimationType(const std::string& path);
// The store the file needs, loaded; the caller owns it.
CAnimation* CreateAnimation(const std::string& path, bool playing);

// The description file of a path: itself when it ends in ".xml", else the
// folder's "data.xml".
std::string AnimationFilePath(const std::string& path);
// The numbers of text read against a scanf-like form of literals, blanks
// and "%f": reading stops at the first mismatch; unread numbers are 0.
void ScanAnimationNumbers(const char* text, const char* form, float* values, int count);
