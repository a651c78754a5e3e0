// Fuzzes the animation and atlas sheet readers: the input is an animation
// description, a NUL byte and the sheet it may name as "sheet.xml". Any
// text gives a bounded frame list whose runs and sounds point into it, and
// stepping, playing and cloning end and stay inside the frames. No picture
// exists, so no sprite loads.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/folders.h"
#include "framework/animation.h"
#include "platform/window/message_box.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string Folder() {
    static const std::string folder = [] {
        plat::SetMessageBoxSink([](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::kOk; });
        char pattern[] = "/tmp/fuzz_animation_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        // The log file goes to the current folder.
        if (chdir(made) != 0) std::abort();
        const std::string path = std::string(made) + "/";
        sysSetStartFolder(path.c_str());
        return path;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void Exercise(CAnimation* a) {
    const int count = a->GetFrameCount();
    Check(count >= 0 && count <= 10000);
    int last = 0;
    for (const CAnimation::SSpeedSegment& s : a->GetSpeedSegments()) {
        Check(s.firstFrame >= last && s.firstFrame <= count);
        last = s.firstFrame;
    }
    for (const CAnimation::SFrameSound& s : a->GetFrameSounds()) Check(s.frame >= 0 && s.frame < count);
    a->GetDuration();
    for (float dt : {0.0f, 0.05f, 1.0f, 1000.0f, -3.0f}) {
        a->Update(dt);
        Check(count == 0 || (a->GetCurrentFrame() >= 0 && a->GetCurrentFrame() < count));
        a->GetSize();
        static_cast<CDrawObject*>(a)->GetPos();    // the picture position, not the node one
        a->GetSprite();
    }
    a->Play(count + 5, 0.5f);
    a->Update(0.5f);
    Check(count == 0 || (a->GetCurrentFrame() >= 0 && a->GetCurrentFrame() < count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string folder = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    Write(folder + "data.xml", input.substr(0, split));
    Write(folder + "sheet.xml", split == std::string::npos ? std::string() : input.substr(split + 1));

    std::unique_ptr<CAnimation> a(CreateAnimation("data.xml", true));
    Exercise(a.get());
    std::unique_ptr<CDrawObject> copy(a->Clone());
    auto* clone = dynamic_cast<CAnimation*>(copy.get());
    Check(clone && clone->GetFrameCount() == a->GetFrameCount());
    Exercise(clone);
    return 0;
}
