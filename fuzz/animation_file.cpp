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

#include "fuzz/data_folder.h"
#include "framework/animation.h"

namespace {

std::string Folder() { return FuzzDataFolder("fuzz_animation"); }

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void Exercise(CAnimation* a) {
    const int count = a->GetFrameCount();
    FuzzCheck(count >= 0 && count <= 10000);
    int last = 0;
    for (const CAnimation::SSpeedSegment& s : a->GetSpeedSegments()) {
        FuzzCheck(s.firstFrame >= last && s.firstFrame <= count);
        last = s.firstFrame;
    }
    for (const CAnimation::SFrameSound& s : a->GetFrameSounds()) FuzzCheck(s.frame >= 0 && s.frame < count);
    a->GetDuration();
    for (float dt : {0.0f, 0.05f, 1.0f, 1000.0f, -3.0f}) {
        a->Update(dt);
        FuzzCheck(count == 0 || (a->GetCurrentFrame() >= 0 && a->GetCurrentFrame() < count));
        a->GetSize();
        static_cast<CDrawObject*>(a)->GetPos();    // the picture position, not the node one
        a->GetSprite();
    }
    a->Play(count + 5, 0.5f);
    a->Update(0.5f);
    FuzzCheck(count == 0 || (a->GetCurrentFrame() >= 0 && a->GetCurrentFrame() < count));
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
    FuzzCheck(clone && clone->GetFrameCount() == a->GetFrameCount());
    Exercise(clone);
    return 0;
}
