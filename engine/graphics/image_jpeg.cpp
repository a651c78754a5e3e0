#include <cstdio>
// jpeglib.h needs stdio's FILE first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "engine/core/mem.h"
#include "engine/graphics/file_access.h"
#include "engine/graphics/gr_log.h"
#include "engine/graphics/image.h"

// JPEG pictures through libjpeg, always decoded to red, green, blue bytes.

namespace {

// A progressive file of very many scans takes long to decode for nothing.
constexpr int kMaxScans = 500;

struct ErrorExit {
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    grLogWarning("JPEG image: %s", text);
    std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

// Warnings are quiet, except that data ending early refuses the file.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) onError(cinfo);
}

void onProgress(j_common_ptr cinfo) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        grLogWarning("JPEG image: more than %d scans", kMaxScans);
        std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
    }
}

// Adobe files store CMYK inverted; others plainly.
void cmykToRgb(const uint8_t* in, uint8_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        const int k = inverted ? in[3] : 255 - in[3];
        for (int i = 0; i < 3; ++i) {
            const int c = inverted ? in[i] : 255 - in[i];
            out[i] = uint8_t((c * k + 127) / 255);
        }
    }
}

}  // namespace

cJPGImage::~cJPGImage() { FreePixels(); }

int cJPGImage::FreePixels() {
    memFree(m_pixels);
    m_pixels = nullptr;
    return 0;
}

int cJPGImage::LoadFromMemory(void* data, int size) {
    FreePixels();
    if (!data) return 1;
    if (size <= 0) {
        memFree(data);
        return 1;
    }
    jpeg_decompress_struct cinfo;
    ErrorExit error;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = onError;
    error.base.emit_message = onMessage;
    progress.progress_monitor = onProgress;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        FreePixels();
        memFree(data);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // libjpeg's memory source ends a short file with an end marker rather
    // than waiting for more data.
    jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > unsigned(kImageMaxSide) || cinfo.image_height > unsigned(kImageMaxSide) ||
        (unsigned long long)cinfo.image_width * cinfo.image_height > (unsigned long long)kImageMaxPixels) {
        grLogWarning("JPEG image refused: too large");
        std::longjmp(error.jump, 1);
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    m_width = int(cinfo.output_width);
    m_height = int(cinfo.output_height);
    m_bitsPerPixel = 24;
    m_pitch = 3 * m_width;
    m_pixels = static_cast<uint8_t*>(memAlloc(unsigned(m_pitch) * unsigned(m_height)));
    if (!m_pixels) std::longjmp(error.jump, 1);
    JSAMPARRAY cmykRow =
        cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, 4 * cinfo.output_width, 1)
             : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = m_pixels + size_t(cinfo.output_scanline) * size_t(m_pitch);
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            cmykToRgb(cmykRow[0], row, m_width, cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    memFree(data);
    return 0;
}

namespace {

// Finds the frame header by walking the marker segments in front of it.
// 1: found; 0: the data ends before it; -1: a fault, which *fault names.
// The codings accepted are those the decoder reads: baseline, extended and
// progressive, Huffman or arithmetic.
int findFrameHeader(const uint8_t* p, int size, int* width, int* height, const char** fault) {
    if (size < 2) return 0;
    if (p[0] != 0xFF || p[1] != 0xD8) {
        *fault = "not a JPEG file";
        return -1;
    }
    int pos = 2;
    for (;;) {
        // Stray bytes before a marker are skipped, as the decoder does;
        // any number of fill bytes may precede its code.
        while (pos < size && p[pos] != 0xFF) ++pos;
        while (pos < size && p[pos] == 0xFF) ++pos;
        if (pos >= size) return 0;
        const int marker = p[pos++];
        // 0xFF 0x00 is no marker: stray data, as above.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) {
            *fault = "no frame header";
            return -1;
        }
        if (pos + 2 > size) return 0;
        const int length = p[pos] << 8 | p[pos + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            // A length below 2 covers just itself, as the decoder reads it.
            pos += length < 2 ? 2 : length;
            continue;
        }
        if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2 && marker != 0xC9 && marker != 0xCA) {
            *fault = "a coding the decoder does not read";
            return -1;
        }
        if (pos + 7 > size) return 0;
        *height = p[pos + 3] << 8 | p[pos + 4];
        *width = p[pos + 5] << 8 | p[pos + 6];
        if (*width == 0 || *height == 0) {
            *fault = "empty frame";
            return -1;
        }
        return 1;
    }
}

}  // namespace

bool cJPGImage::ReadInfo(const char* path) {
    // The size usually sits in the first few kilobytes; a file with large
    // metadata in front of it is read whole.
    static const int kStart = 64 * 1024;
    uint8_t* start = static_cast<uint8_t*>(memAlloc(kStart));
    if (!start) return false;
    const int size = grReadFileStart(path, start, kStart);
    if (size < 0) {
        memFree(start);
        return false;
    }
    const char* fault = "no frame header";
    int width = 0, height = 0;
    int found = findFrameHeader(start, size, &width, &height, &fault);
    memFree(start);
    if (found == 0 && size == kStart) {
        char* whole = nullptr;
        const int wholeSize = grLoadFile(path, &whole);
        found = findFrameHeader(reinterpret_cast<const uint8_t*>(whole), wholeSize, &width, &height, &fault);
        memFree(whole);
    }
    if (found <= 0) {
        grLogWarning("JPEG image %s: %s", path, fault);
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

int cJPGImage::Dither(int bitsA, int bitsB, int bitsC) {
    if (!m_pixels) return -1;
    imgDither(m_pixels, 3, m_pitch, m_width, m_height, bitsA, bitsB, bitsC);
    return 0;
}

bool cJPGImage::GetSource(sImgSource* s) const {
    if (!m_pixels) return false;
    *s = sImgSource{};
    s->pixels = m_pixels;
    s->width = m_width;
    s->height = m_height;
    s->pitch = m_pitch;
    s->bytesPerPixel = 3;
    s->SetLayout(8, 8, 8, 0, 0, 8, 16, 0, 8, 0);  // bytes red, green, blue
    return true;
}
