#pragma once
// Image files in memory: TGA, PNG and JPEG pictures, read whole and copied
// into texture memory of any 16-, 24- or 32-bit layout.

#include <cstdint>

#include "engine/graphics/pixel_convert.h"

// Pictures larger than this are refused as damaged.
constexpr int kImageMaxSide = 16384;
constexpr int kImageMaxPixels = 4096 * 4096;

enum {
    IMG_COLOR_KEY = 1,     // 8-bit picture with black palette entries in use
    IMG_NO_COLOR_MAP = 2,  // TGA without a colour map
    IMG_COMPRESSED = 4     // pre-compressed texture data (no reader sets it)
};

class cFileImage {
public:
    cFileImage() = default;
    cFileImage(const cFileImage&) = delete;
    cFileImage& operator=(const cFileImage&) = delete;
    virtual ~cFileImage() = default;

    // 0 ok, 1 error: the file is read whole, then LoadFromMemory.
    virtual int LoadFromFile(const char* path);
    // 0 ok, 1 error. Takes the memAlloc buffer over in every case.
    virtual int LoadFromMemory(void* data, int size);
    // Reads only the picture size; true when it was read.
    virtual bool ReadInfo(const char* path);
    // Writes pixels (blue, green, red (, alpha) bytes; rows bottom to top,
    // or top to bottom when height is negative). 0 ok, 1 error.
    virtual int Save(const char* path, const void* pixels, int bitsPerPixel, int width, int height);
    virtual int FreePixels();
    // Copies the 8-bit pixel rows, top row first, into buffer.
    virtual int GetPixels8(void* buffer, int reserved, int pitch);
    // 256 entries of blue, green, red.
    virtual const uint8_t* GetPalette();
    virtual int BlitKeyAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                             int bytesPerTexel, int pitch, int bitsA, int shiftA);
    virtual int BlitKeyAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                                   int dstWidth, int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsA,
                                   int shiftA);
    virtual int BlitAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                          int bytesPerTexel, int pitch, int bitsA, int shiftA);
    virtual int BlitAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                                int dstWidth, int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsA,
                                int shiftA);
    virtual int BlitColor(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                          int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int bitsA, int shiftR,
                          int shiftG, int shiftB, int shiftA);
    // Alpha stays as it is; the two unnamed slots stand where alpha's bits
    // and shift are in the other forms.
    virtual int BlitColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                                int dstWidth, int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsR,
                                int bitsG, int bitsB, int, int shiftR, int shiftG, int shiftB, int);
    virtual int Dither(int bitsA, int bitsB, int bitsC);
    virtual int TestFlags(int mask);

    int GetWidth() const { return m_width < 0 ? -m_width : m_width; }
    int GetHeight() const { return m_height < 0 ? -m_height : m_height; }
    // The whole picture as A8R8G8B8 texels; negative bytesPerPixel means 4,
    // negative pitch width * 4. 0 ok.
    int GetFrameAlpha8888(void* dst, int frame, int bytesPerPixel, int pitch);

    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_imageCount = 1;
    void* m_compressed = nullptr;
    int m_flags = 0;

protected:
    // The loaded pixels as a converter source; false when there are none.
    virtual bool GetSource(sImgSource* source) const;
    int CopyColor(int srcX, int srcY, int width, int height, const sImgTarget& dst) const;
    int CopyColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst, int dstWidth,
                        int dstHeight) const;
    int CopyAlpha(int srcX, int srcY, int width, int height, const sImgTarget& dst) const;
    int CopyAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, const sImgTarget& dst, int dstWidth,
                        int dstHeight) const;
};

class cTGAImage : public cFileImage {
public:
    cTGAImage();
    ~cTGAImage() override;
    int LoadFromMemory(void* data, int size) override;
    bool ReadInfo(const char* path) override;
    int Save(const char* path, const void* pixels, int bitsPerPixel, int width, int height) override;
    int FreePixels() override;
    int GetPixels8(void* buffer, int reserved, int pitch) override;
    const uint8_t* GetPalette() override;
    int BlitKeyAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                     int bytesPerTexel, int pitch, int bitsA, int shiftA) override;
    int BlitKeyAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                           int dstWidth, int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsA,
                           int shiftA) override;
    int BlitAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                  int bytesPerTexel, int pitch, int bitsA, int shiftA) override;
    int BlitAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY, int dstWidth,
                        int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsA, int shiftA) override;
    int BlitColor(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                  int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int bitsA, int shiftR, int shiftG,
                  int shiftB, int shiftA) override;
    int BlitColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY, int dstWidth,
                        int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int,
                        int shiftR, int shiftG, int shiftB, int) override;
    int Dither(int bitsA, int bitsB, int bitsC) override;

    uint8_t* m_fileData = nullptr;  // the whole file as loaded
    // ID length, colour map type, image type, colour map specification,
    // x and y origin: the header bytes before width and height.
    uint8_t m_header[12];
    uint8_t m_descriptor = 8;

protected:
    bool GetSource(sImgSource* source) const override;

private:
    uint8_t* m_pixels = nullptr;  // inside m_fileData
    uint8_t m_palette[256 * 3];   // the colour map, blue, green, red
    bool m_hasPalette = false;
};

class cJPGImage : public cFileImage {
public:
    ~cJPGImage() override;
    int LoadFromMemory(void* data, int size) override;
    bool ReadInfo(const char* path) override;
    int FreePixels() override;
    int BlitColor(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                  int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int bitsA, int shiftR, int shiftG,
                  int shiftB, int shiftA) override;
    int BlitColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY, int dstWidth,
                        int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int,
                        int shiftR, int shiftG, int shiftB, int) override;
    int Dither(int bitsA, int bitsB, int bitsC) override;

    uint8_t* m_pixels = nullptr;  // red, green, blue bytes, rows top to bottom
    int m_pitch = 0;

protected:
    bool GetSource(sImgSource* source) const override;
};

class cPNGImage : public cFileImage {
public:
    ~cPNGImage() override;
    int LoadFromMemory(void* data, int size) override;
    bool ReadInfo(const char* path) override;
    int Save(const char* path, const void* pixels, int bitsPerPixel, int width, int height) override;
    int FreePixels() override;
    int BlitAlpha(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                  int bytesPerTexel, int pitch, int bitsA, int shiftA) override;
    int BlitAlphaScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY, int dstWidth,
                        int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsA, int shiftA) override;
    int BlitColor(int srcX, int srcY, int width, int height, void* dst, int dstX, int dstY, int frame,
                  int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int bitsA, int shiftR, int shiftG,
                  int shiftB, int shiftA) override;
    int BlitColorScaled(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY, int dstWidth,
                        int dstHeight, int frame, int bytesPerTexel, int pitch, int bitsR, int bitsG, int bitsB, int,
                        int shiftR, int shiftG, int shiftB, int) override;
    int Dither(int bitsA, int bitsB, int bitsC) override;

    uint8_t* m_pixels = nullptr;   // red, green, blue (, alpha) bytes or palette indexes, rows top to bottom
    uint8_t* m_palette = nullptr;  // 256 entries of blue, green, red; null without a palette
    int m_pitch = 0;
    bool m_headerRead = false;

protected:
    bool GetSource(sImgSource* source) const override;
};

// A new image object for the file's type, chosen by ".tga", ".jpg" (or
// ".jpeg") or ".png" in the file name (not its folders), ASCII case
// ignored. Nothing is read. Null for other names.
cFileImage* imgCreateForFile(const char* path);
