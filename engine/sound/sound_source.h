#pragma once
// Where the sound decoders get their bytes: a seekable source opened by
// file name, or bytes already in memory. sndOpenSource is the one place
// that turns a sound's file name into bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CSoundSource {
public:
    virtual ~CSoundSource() = default;
    // Copies up to `bytes` bytes from the current offset; returns how many.
    virtual size_t Read(void* dst, size_t bytes) = 0;
    // Moves to an absolute offset within 0..Size().
    virtual bool Seek(int64_t offset) = 0;
    virtual int64_t Tell() const = 0;
    virtual int64_t Size() const = 0;
};

// A file read through C stdio.
class CSoundFileSource : public CSoundSource {
public:
    // Null when the file cannot be opened or has no size.
    static std::unique_ptr<CSoundFileSource> Open(const char* path);
    // Takes over an open file (closed here, also on failure); null for a
    // null file or one without a size.
    static std::unique_ptr<CSoundFileSource> Adopt(FILE* file);
    ~CSoundFileSource() override;
    size_t Read(void* dst, size_t bytes) override;
    bool Seek(int64_t offset) override;
    int64_t Tell() const override;
    int64_t Size() const override { return m_size; }

private:
    CSoundFileSource(FILE* file, int64_t size) : m_file(file), m_size(size) {}
    FILE* m_file;
    int64_t m_size;
};

// Bytes held in memory (owned).
class CSoundMemorySource : public CSoundSource {
public:
    explicit CSoundMemorySource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    CSoundMemorySource(const void* data, size_t size);
    size_t Read(void* dst, size_t bytes) override;
    bool Seek(int64_t offset) override;
    int64_t Tell() const override { return int64_t(m_offset); }
    int64_t Size() const override { return int64_t(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_offset = 0;
};

// Opens a sound file by name as the engine reads data files: the localised
// copy first, then the name under the start folder, ASCII case ignored on
// disk (fileOpen). Null when it cannot be opened.
std::unique_ptr<CSoundSource> sndOpenSource(const char* file);
