#pragma once
// Filling sprites from picture files: the image search, the picture and
// its separate alpha image, one texture of the picture's size or pieces
// packed into shared atlas pages with a one-texel border, and the copy of
// the pixels into the parts.

#include <cstdint>
#include <string>

#include "engine/graphics/pixel_format.h"

class cFileImage;
class CBaseSprite;
struct sSpritePart;

// The file name with its extension replaced by ext (when given), read
// whole and decoded; null when missing, empty or undecodable.
cFileImage* grLoadImageFile(const char* name, const char* ext);
// The main picture through the image search and the alpha image as named
// (or derived from the file name when alphaFile is empty). 0, or 1 when
// neither was found. A 32-bit picture has no separate alpha image.
int grLoadImagePair(const char* file, const char* alphaFile, cFileImage** image, cFileImage** alpha);
// The first name of the image search that exists, into found.
bool grFindImageFile(const char* name, char* found, int size);
// "dir/_name.tga" for "dir/name.ext".
void grAlphaImageName(const char* file, char* out, int size);
// Places the region (x0, y0)-(x1, y1) of the sprite's picture into atlas
// pages of format as part index of the frame (-1: a new last part); a
// region larger than a page is cut into tiles.
void grPackIntoAtlas(CBaseSprite* sprite, int frame, int index, const sPixelFormat* format, int x0, int y0, int x1,
                     int y1, int padX, int padY, bool markCells);
// Copies the part's pixels and border from image (colour) and alpha (or
// the image's colour key) into its texture.
void grCopyPartPixels(const sSpritePart& part, cFileImage* image, cFileImage* alpha);

struct gXmlReader;
class CBaseTexture;

// Gives the region (x0, y0)-(x1, y1) a new page of exactly its size, with
// no cell map, as part index of the frame (-1: a new last part). Nothing
// when the device refuses that size.
void grPlaceInOwnPage(CBaseSprite* sprite, int frame, int index, const sPixelFormat* format, int x0, int y0, int x1,
                      int y1);
// Gives a page a cell map of its size with every cell free.
void grSetupAtlasCells(CBaseTexture* page);

// Reads the picture size of the file; both 0 and false when unreadable.
bool grReadImageSize(const char* name, int16_t* width, int16_t* height);
// One picture file as one texture that the part shows whole. A texture
// already made from that file is shared; otherwise a texture of the
// picture's size, or (allowGrow) one grown to powers of two. False when
// the part has no texture.
bool grLoadPartFile(const char* path, sSpritePart* part, bool allowGrow);
// The file of frame number n: "walk_07.png" for n 7 of "walk.png" (the last
// two decimal digits of n).
std::string grFrameFileName(const char* file, int n);
// Whether some part element of the description names a frame file.
bool grDescriptionUsesFrameFiles(const gXmlReader& xml);
// Registers every section of the sprite library ini file: sprites, graphic
// fonts and quality overrides. A frame count ("length") beyond the
// picture's rows is refused with a warning; the sprite keeps its frames.
void grLoadSpriteLibrary(const char* iniFile);
