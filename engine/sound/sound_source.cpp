/*
 * Gives the decoders one way to read bytes, whether from a C stdio file or from memory. Open and
 * sndOpenSource both end in Adopt, which measures the file and takes ownership of it. Reads move
 * the offset on, and Seek refuses offsets outside 0..size in both sources.
 */
#include "engine/sound/sound_source.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"

std::unique_ptr<CSoundFileSource> CSoundFileSource::Open(const char* path) {
    if (!path || !*path) return nullptr;
    return Adopt(std::fopen(path, "rb"));
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::Adopt(FILE* file) {
    if (!file) return nullptr;
    int64_t size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = int64_t(std::ftell(file));
    // The size is found by seeking to the end, so the file must go back to its start before the
    // first read.
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<CSoundFileSource>(new CSoundFileSource(file, size));
}

CSoundFileSource::~CSoundFileSource() { std::fclose(m_file); }

size_t CSoundFileSource::Read(void* dst, size_t bytes) { return std::fread(dst, 1, bytes, m_file); }

bool CSoundFileSource::Seek(int64_t offset) {
    if (offset < 0 || offset > m_size) return false;
    return std::fseek(m_file, long(offset), SEEK_SET) == 0;
}

int64_t CSoundFileSource::Tell() const { return int64_t(std::ftell(m_file)); }

CSoundMemorySource::CSoundMemorySource(const void* data, size_t size)
    : m_bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t CSoundMemorySource::Read(void* dst, size_t bytes) {
    // m_offset stays within 0..size, so the subtraction cannot wrap; at the end n is 0.
    const size_t n = std::min(bytes, m_bytes.size() - m_offset);
    if (n > 0) std::memcpy(dst, m_bytes.data() + m_offset, n);
    m_offset += n;
    return n;
}

bool CSoundMemorySource::Seek(int64_t offset) {
    if (offset < 0 || uint64_t(offset) > m_bytes.size()) return false;
    m_offset = size_t(offset);
    return true;
}

std::unique_ptr<CSoundSource> sndOpenSource(const char* file) {
    if (!file || !*file) return nullptr;
    const gFileName name(file);
    return CSoundFileSource::Adopt(fileOpen(&name, FILE_OPEN_READ));
}
