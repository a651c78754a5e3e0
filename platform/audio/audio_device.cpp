// The mixer played through SDL's audio device.

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/audio/audio.h"

namespace plat {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("cannot start the audio system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = device->m_mixer.OutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms a callback
    want.callback = &AudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->m_device == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->m_device, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, uint8_t* stream, int len) {
    auto* device = static_cast<AudioDevice*>(self);
    device->m_mixer.Render(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool RaiseThreadPriority() {
    // A lower nice value for this thread only; no real-time class, which
    // could starve the rest of the program if the thread ever spun.
    const id_t thread = id_t(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, -10) == 0;
}

std::string AudioDriverName() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace plat
