#pragma once
// Filling sprites from picture files: the image search, the picture and
// its separate alpha image, one texture of the picture's size or pieces
// packed into shared atlas pages with a one-texel border, and the copy of
// the pixels into the parts.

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
