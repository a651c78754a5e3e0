/*
 * Implements the two string classes and the path helpers over shared templates for both unit
 * types. Each string owns one zero-terminated block from memAlloc and releases it with memFree.
 * Constructors allocate a block even for empty text, which lets the other members read m_text
 * without a null check. The path helpers build their result with the strings' own concatenation
 * and hand back the out pointer they were given.
 */
#include "engine/core/gstring.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/mem.h"

namespace {

// Works as strlen for either unit type; s must not be null.
template <typename Unit>
size_t UnitLength(const Unit* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Copies length units and adds the terminator itself, so text need not be terminated, which the
// string_view constructors rely on. For u"ab" it asks for (2 + 1) * 2 = 6 bytes. A failed
// allocation throws, so m_text is never set to null.
template <typename Unit>
Unit* Duplicate(const Unit* text, size_t length) {
    Unit* block = static_cast<Unit*>(memAlloc(unsigned((length + 1) * sizeof(Unit))));
    if (!block) throw std::bad_alloc();
    // An empty string_view may carry a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length) std::memcpy(block, text, length * sizeof(Unit));
    block[length] = 0;
    return block;
}

template <typename Unit>
Unit* Concat(const Unit* a, const Unit* b) {
    const size_t la = UnitLength(a), lb = UnitLength(b);
    Unit* block = static_cast<Unit*>(memAlloc(unsigned((la + lb + 1) * sizeof(Unit))));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, a, la * sizeof(Unit));
    std::memcpy(block + la, b, lb * sizeof(Unit));
    block[la + lb] = 0;
    return block;
}

template <typename Unit>
void ReplaceUnit(Unit* text, Unit from, Unit to) {
    for (; *text; ++text)
        if (*text == from) *text = to;
}

template <typename Unit>
bool EndsInSeparator(const Unit* text) {
    const size_t n = UnitLength(text);
    return n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\');
}

}  // namespace

gString::gString() : m_text(Duplicate("", 0)) {}
// A null text gives an empty string.
gString::gString(const char* text) : m_text(Duplicate(text ? text : "", text ? std::strlen(text) : 0)) {}
gString::gString(std::string_view text) : m_text(Duplicate(text.data(), text.size())) {}
gString::gString(const gString& other) : m_text(Duplicate(other.m_text, UnitLength(other.m_text))) {}
// A moved-from string is left empty, never null.
gString::gString(gString&& other) : m_text(Duplicate("", 0)) { std::swap(m_text, other.m_text); }
gString& gString::operator=(const gString& other) {
    if (this != &other) {
        // Copied before the old block is freed, so the string keeps its text when the allocation
        // throws.
        char* copy = Duplicate(other.m_text, UnitLength(other.m_text));
        memFree(m_text);
        m_text = copy;
    }
    return *this;
}
// Swaps the blocks: nothing is allocated, and the old text is freed when other is destroyed or
// assigned over.
gString& gString::operator=(gString&& other) noexcept {
    std::swap(m_text, other.m_text);
    return *this;
}
gString::~gString() { memFree(m_text); }

gString gString::operator+(const gString& other) const {
    gString result;
    memFree(result.m_text);
    result.m_text = Concat(m_text, other.m_text);
    return result;
}
bool gString::operator==(const gString& other) const { return std::strcmp(m_text, other.m_text) == 0; }
// Counted afresh on each call, in bytes and not characters: a two-byte UTF-8 letter counts as 2.
int gString::Length() const { return int(UnitLength(m_text)); }
void gString::SlashesToBackslashes() { ReplaceUnit(m_text, '/', '\\'); }
void gString::BackslashesToSlashes() { ReplaceUnit(m_text, '\\', '/'); }

gWString::gWString() : m_text(Duplicate(u"", 0)) {}
gWString::gWString(const char16_t* text) : m_text(Duplicate(text ? text : u"", text ? UnitLength(text) : 0)) {}
gWString::gWString(std::u16string_view text) : m_text(Duplicate(text.data(), text.size())) {}
gWString::gWString(const gWString& other) : m_text(Duplicate(other.m_text, UnitLength(other.m_text))) {}
gWString::gWString(gWString&& other) : m_text(Duplicate(u"", 0)) { std::swap(m_text, other.m_text); }
gWString& gWString::operator=(const gWString& other) {
    if (this != &other) {
        char16_t* copy = Duplicate(other.m_text, UnitLength(other.m_text));
        memFree(m_text);
        m_text = copy;
    }
    return *this;
}
gWString& gWString::operator=(gWString&& other) noexcept {
    std::swap(m_text, other.m_text);
    return *this;
}
gWString::~gWString() { memFree(m_text); }

gWString gWString::operator+(const gWString& other) const {
    gWString result;
    memFree(result.m_text);
    result.m_text = Concat(m_text, other.m_text);
    return result;
}
bool gWString::operator==(const gWString& other) const {
    // strcmp has no char16_t form, so the comparison goes through views.
    return std::u16string_view(m_text) == std::u16string_view(other.m_text);
}
int gWString::Length() const { return int(UnitLength(m_text)); }
// The terminator at Length() is out of reach; a unit of 0 is accepted and ends the text at index.
void gWString::SetAt(int index, char16_t unit) {
    if (index >= 0 && index < Length()) m_text[index] = unit;
}
void gWString::SlashesToBackslashes() { ReplaceUnit(m_text, u'/', u'\\'); }

// An empty path stays empty, since a lone "/" would name the root folder. "data" becomes "data/",
// while "data\" is kept as it is, whatever sep is. out may point to path itself.
gString* filePathAddSlash(gString* out, const gString& path, char sep) {
    if (path.IsEmpty() || EndsInSeparator(path.c_str())) {
        *out = path;
    } else {
        const char tail[2] = {sep, 0};
        *out = path + gString(tail);
    }
    return out;
}

gWString* filePathAddSlashW(gWString* out, const gWString& path, char16_t sep) {
    if (path.IsEmpty() || EndsInSeparator(path.c_str())) {
        *out = path;
    } else {
        const char16_t tail[2] = {sep, 0};
        *out = path + gWString(tail);
    }
    return out;
}

// With an empty dir the result is name alone. The slash is added in a local copy, so out may point
// to dir or name.
gString* filePathJoin(gString* out, const gString& dir, const gString& name) {
    gString withSlash;
    filePathAddSlash(&withSlash, dir, '/');
    *out = withSlash + name;
    return out;
}

// Accepts "/x", "C:/x" and "C:\x"; "C:x" is relative, and so is a null or empty name.
template <typename Unit>
static bool IsAbsolutePath(const Unit* name) {
    if (!name || !name[0]) return false;
    if (name[0] == '/') return true;
    // Each unit is read only after the one before it proved not to be the terminator, so a name
    // such as "a" is not read past its end.
    return name[1] == ':' && (name[2] == '/' || name[2] == '\\');
}

bool filePathIsAbsolute(const char* name) { return IsAbsolutePath(name); }
bool filePathIsAbsoluteW(const char16_t* name) { return IsAbsolutePath(name); }

gWString* sysJoinPathParts(gWString* out, const gWString& a, const gWString& b) {
    gWString withSlash;
    filePathAddSlashW(&withSlash, a, u'/');
    *out = withSlash + b;
    return out;
}
