// Reads an effect file (XML text) into an SEffectDesc. Malformed or out-of-
// range input is refused with a message naming the line and the fault; the
// reader never throws.
#pragma once

#include <cstddef>
#include <string>

#include "particles/effect_desc.h"

namespace particles {

// Limits that keep a broken file from asking for absurd amounts of work.
constexpr size_t kMaxEffectFileBytes = 1 << 20;
constexpr int kMaxEmitters = 64;
constexpr int kMaxLayers = 16;
constexpr int kMaxParticlesPerLayer = 10000;
constexpr int kMaxBursts = 32;
constexpr int kMaxCurveKeys = 32;
constexpr int kMaxBurstCount = 10000;

// True on success; on failure out is untouched and error says why.
bool ReadEffect(const char* text, size_t size, SEffectDesc& out, std::string& error);

}  // namespace particles
