// The real output path: SDL's disk driver writes what the callback mixed to
// a file, which must hold our tone sample for sample.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

namespace {

TEST(AudioDevice, DiskDriverWritesTheMixedTone) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("audio_device_test_" + std::to_string(getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms a callback: faster than real time

    // A quarter second of a stereo tone, the channels apart.
    const int frames = 11025;
    std::vector<int16_t> tone(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double s = 8000 * std::sin(2 * M_PI * 500 * i / 44100.0) + 9000;  // never 0
        tone[size_t(2 * i)] = int16_t(std::lround(s));
        tone[size_t(2 * i + 1)] = int16_t(-std::lround(s));
    }
    {
        std::string error;
        auto device = plat::AudioDevice::Open(&error);
        ASSERT_TRUE(device) << error;
        EXPECT_EQ(plat::AudioDriverName(), "disk");
        plat::PcmFormat format;  // 44.1 kHz stereo 16-bit
        auto buffer = device->GetMixer().CreateBuffer(format, frames * 4);
        ASSERT_TRUE(buffer);
        plat::LockedRegion region;
        ASSERT_TRUE(buffer->Lock(0, frames * 4, &region));
        std::memcpy(region.part1, tone.data(), size_t(region.bytes1));
        ASSERT_TRUE(buffer->Unlock(region, region.bytes1, 0));
        buffer->Play(false);
        // The device plays on its own thread; wait for the tone to end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (buffer->GetStatus() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(buffer->GetStatus(), 0u) << "the device never played the tone";
        EXPECT_GE(device->GetMixer().FramesRendered(), frames);
    }

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    // Silence until the buffer started, then the tone exactly.
    size_t start = 0;
    while (start < out.size() && out[start] == 0) ++start;
    ASSERT_EQ(start % 2, 0u);
    ASSERT_GE(out.size(), start + tone.size());
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), out.begin() + long(start)));
    EXPECT_EQ(out[start + tone.size()], 0) << "silence after the tone";
}

}  // namespace
