// Particle pictures: PNG files decoded to RGBA, and the built-in soft dot
// used by layers that name no image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace particles {

// Pictures go onto shared 512-pixel atlas pages with a one-pixel border.
constexpr int kMaxImageSide = 510;

// RGBA, rows top to bottom. False with a reason for anything but a PNG that
// fits kMaxImageSide.
bool DecodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error);

// A white disc of side x side pixels whose opacity falls off towards its edge.
void MakeSoftDot(int side, std::vector<uint8_t>& rgba);

}  // namespace particles
