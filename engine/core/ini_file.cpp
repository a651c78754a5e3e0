#include "engine/core/ini_file.h"

#include <cstring>

#include "engine/core/debug_output.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/mem.h"
#include "engine/core/pack.h"
#include "engine/core/str.h"

namespace {

template <typename Unit>
bool IsSpace(Unit c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

template <typename Unit>
bool IsLineEnd(Unit c) {
    return c == '\r' || c == '\n';
}

std::string Fold(const char* name) {
    std::string folded = name ? name : "";
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return folded;
}

bool EqualsIgnoringCaseW(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        char16_t ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = char16_t(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = char16_t(cb - 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A text as it may stand in a line of the saved file: line breaks would
// start new lines there, and with them new keys and sections, so they are
// dropped.
template <typename Char>
std::basic_string<Char> OneLine(std::basic_string_view<Char> text) {
    std::basic_string<Char> line;
    line.reserve(text.size());
    for (Char c : text)
        if (!IsLineEnd(c)) line.push_back(c);
    return line;
}

// Text of a parsed range in the entry's own form.
void SetText(gIniText* text, const char* begin, const char* end) { text->Set(std::string_view(begin, size_t(end - begin))); }
void SetText(gIniText* text, const char16_t* begin, const char16_t* end) {
    text->SetW(std::u16string_view(begin, size_t(end - begin)));
}

std::string Utf8Of(const char* begin, const char* end) { return std::string(begin, end); }
std::string Utf8Of(const char16_t* begin, const char16_t* end) {
    return strToUtf8(std::u16string_view(begin, size_t(end - begin)));
}

// The text is read up to its first 0, as every encoding's text ends there.
size_t TextLength(const char* bytes, int size) {
    const void* zero = std::memchr(bytes, 0, size_t(size));
    return zero ? size_t(static_cast<const char*>(zero) - bytes) : size_t(size);
}

// A file of the user folder that is not there: the game writes it the
// first time it has something to keep, so on a first start that is normal.
bool IsUserFile(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    const std::string user = sysGetUserFolderText().c_str();
    return !user.empty() && path.compare(0, user.size() + 1, user + "/") == 0;
}

void WarnEmptyValue(const gIniKey& key, char) {
    logVerbose(4, "(gIniKey): Key wihout a value (%s)!\n", key.name.Get());
}
void WarnEmptyValue(const gIniKey&, char16_t) { logVerbose(4, "Warning (gIniKey): Key wihout a value (TW)!\n"); }

}  // namespace

void gIniText::Set(std::string_view utf8) {
    m_narrow.assign(utf8.data(), utf8.size());
    m_wide.clear();
}

void gIniText::SetW(std::u16string_view utf16) {
    m_wide.assign(utf16.data(), utf16.size());
    m_narrow.clear();
}

const char* gIniText::Get() const {
    if (m_narrow.empty() && !m_wide.empty()) m_narrow = strToUtf8(m_wide.c_str());
    return m_narrow.c_str();
}

const char16_t* gIniText::GetW() const {
    if (m_wide.empty() && !m_narrow.empty()) m_wide = strToUtf16(m_narrow.c_str());
    return m_wide.c_str();
}

bool gIniSection::IsNamedW(const char16_t* text) const { return EqualsIgnoringCaseW(name.GetW(), text); }
bool gIniSection::IsNamed(const char* text) const { return strICmp(name.Get(), text) == 0; }
int gIniSection::Write(std::string* out) const {
    const size_t before = out->size();
    out->append("[").append(OneLine<char>(name.Get())).append("]\r\n");
    return int(out->size() - before);
}

bool gIniKey::IsNamedW(const char16_t* text) const { return EqualsIgnoringCaseW(name.GetW(), text); }
bool gIniKey::IsNamed(const char* text) const { return strICmp(name.Get(), text) == 0; }
int gIniKey::Write(std::string* out) const {
    const size_t before = out->size();
    out->append(OneLine<char>(name.Get())).append("=").append(OneLine<char>(value.Get())).append("\r\n");
    return int(out->size() - before);
}

gIniFile::gIniFile(const char* name) : m_name(name) { Load(); }

gIniFile::gIniFile(const char* name, const char* bytes, int size) : m_name(name) { Parse(bytes, size); }

bool gIniFile::Load() {
    const gFileName file(m_name.c_str());
    char* data = nullptr;
    const int size = fileLoad(&file, &data);
    m_unreadable = false;
    if (size <= 0) {
        m_entries.clear();
        IndexSections();
        // Tell a file that is not on disk (or empty) from one that is there
        // but cannot be read: saving over the latter would lose it.
        gString path;
        struct stat info;
        const bool exists = fileResolveRead(&file, &path);
        if (exists) {
            const gFileName disk(path.c_str());
            m_unreadable = fileStat(&disk, &info) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0);
        }
        if (m_unreadable) logWarning("Ini file %s exists but cannot be read", m_name.c_str());
        else if (exists || !IsUserFile(path.c_str())) logVerbose(0, "Cannot load ini from file (%s)", m_name.c_str());
        return true;
    }
    Parse(data, size);
    memFree(data);
    return true;
}

void gIniFile::Parse(const char* bytes, int size) {
    m_entries.clear();
    if (!bytes || size <= 0) {
        IndexSections();
        return;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        std::u16string units(size_t(size - 2) / 2, u'\0');
        if (!units.empty()) std::memcpy(&units[0], bytes + 2, units.size() * 2);
        ParseLines(units.data(), std::u16string_view(units).substr(0, units.find(u'\0')).size());
    } else if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        ParseLines(bytes + 3, TextLength(bytes + 3, size - 3));
    } else {
        logVerbose(1, "Performance warning: please use utf-8 or utf-16 files with signatures (%s)\n",
                   m_name.c_str());
        if (strIsValidUtf8(bytes, size)) {
            ParseLines(bytes, TextLength(bytes, size));
        } else {
            const std::string text = strToUtf8(strCp1251ToUtf16(std::string_view(bytes, size_t(size))));
            ParseLines(text.c_str(), std::strlen(text.c_str()));
        }
    }
    IndexSections();
}

template <typename Unit>
void gIniFile::ParseLines(const Unit* text, size_t length) {
    const Unit* end = text + length;
    const Unit* p = text;
    while (p < end) {
        while (p < end && IsLineEnd(*p)) ++p;
        const Unit* lineEnd = p;
        while (lineEnd < end && !IsLineEnd(*lineEnd)) ++lineEnd;
        const Unit* q = p;
        p = lineEnd;

        while (q < lineEnd && IsSpace(*q)) ++q;
        if (q == lineEnd || *q == ';') continue;
        const Unit* word = q;
        while (q < lineEnd && !IsSpace(*q) && *q != '=') ++q;
        const Unit* wordEnd = q;
        if (word == wordEnd) continue;
        while (q < lineEnd && (IsSpace(*q) || *q == '=')) ++q;
        const Unit* value = q;
        const Unit* valueEnd = lineEnd;
        while (valueEnd > value && IsSpace(valueEnd[-1])) --valueEnd;

        if (*word == '[') {
            const Unit* cut = word;
            while (cut < wordEnd && *cut != ']') ++cut;
            const Unit* last = cut < wordEnd ? cut + 1 : wordEnd;
            const Unit* nameBegin = word + 1;
            const Unit* nameEnd = last - 1;
            if (nameEnd < nameBegin) nameEnd = nameBegin;
            while (nameBegin < nameEnd && IsSpace(*nameBegin)) ++nameBegin;
            while (nameEnd > nameBegin && IsSpace(nameEnd[-1])) --nameEnd;
            auto section = std::make_unique<gIniSection>();
            SetText(&section->name, nameBegin, nameEnd);
            // Kept as read, since stored files may rely on it, but worth a word.
            if (cut == wordEnd || last != wordEnd)
                logVerbose(1, "Ini file %s: section line %s read as [%s]\n", m_name.c_str(),
                           Utf8Of(word, lineEnd).c_str(), section->name.Get());
            m_entries.push_back(std::move(section));
        } else {
            auto key = std::make_unique<gIniKey>();
            SetText(&key->name, word, wordEnd);
            SetText(&key->value, value, valueEnd);
            if (value == valueEnd) WarnEmptyValue(*key, Unit());
            m_entries.push_back(std::move(key));
        }
    }
}

void gIniFile::IndexSections() {
    m_firstSection.clear();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if ((*it)->IsSection()) m_firstSection.emplace(Fold((*it)->GetText()), it);
    m_keyIndex.clear();
    m_keysIndexed = false;
}

std::string gIniFile::KeyIndexName(const char* section, const char* key) {
    std::string name = Fold(section);
    name.push_back('\0');
    name += Fold(key);
    return name;
}

// A look-up in a named section searches the first section of that name and
// the sections of the same name right after it; the first key of a name
// there wins. Later blocks of the name are never searched.
void gIniFile::IndexKeys() {
    m_keyIndex.clear();
    std::string run;  // folded name of the sections being indexed
    bool indexing = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        gIniEntry& entry = **it;
        if (entry.IsSection()) {
            const std::string name = Fold(entry.GetText());
            if (indexing && name == run) continue;
            indexing = m_firstSection.count(name) && m_firstSection[name] == it;
            run = name;
        } else if (indexing) {
            std::string key = run;
            key.push_back('\0');
            key += Fold(static_cast<gIniKey&>(entry).name.Get());
            m_keyIndex.emplace(key, static_cast<gIniKey*>(&entry));
        }
    }
    m_keysIndexed = true;
}

int gIniFile::Save(bool force) {
    if (!m_modified && !force) return 0;
    if (m_unreadable) {
        logWarning("Ini file %s was not saved: it exists but could not be read", m_name.c_str());
        return 0;
    }
    std::string content = "\xEF\xBB\xBF";
    for (const auto& entry : m_entries) entry->Write(&content);
    const gFileName file(m_name.c_str());
    const int written = fileSave(&file, content.data(), unsigned(content.size()));
    if (written == 0) return 0;
    m_modified = false;
    return written;
}

gIniKey* gIniFile::FindKey(const char* section, const char* key) {
    if (!key) return nullptr;
    if (section && *section) {
        if (!m_keysIndexed) IndexKeys();
        auto it = m_keyIndex.find(KeyIndexName(section, key));
        return it == m_keyIndex.end() ? nullptr : it->second;
    }
    // Any section, or the keys before the first section (and the sections
    // named "" right after them): searched in file order.
    bool inSection = true;
    for (const auto& node : m_entries) {
        gIniEntry& entry = *node;
        if (entry.IsSection()) {
            if (!section) continue;
            const bool wasIn = inSection;
            inSection = entry.IsNamed(section);
            if (!inSection && wasIn) return nullptr;  // the wanted section has ended
        } else if (inSection && entry.IsNamed(key)) {
            return static_cast<gIniKey*>(&entry);
        }
    }
    return nullptr;
}

gIniSection* gIniFile::FindSection(const char* name) {
    if (!name || !*name) return nullptr;
    auto it = m_firstSection.find(Fold(name));
    return it == m_firstSection.end() ? nullptr : static_cast<gIniSection*>(it->second->get());
}

gIniKey* gIniFile::SetKey(const char* section, const char* key) {
    m_modified = true;
    if (gIniKey* found = FindKey(section, key)) return found;
    auto created = std::make_unique<gIniKey>();
    created->name.Set(key);
    gIniKey* result = created.get();
    const bool named = section && *section;
    auto first = named ? m_firstSection.find(Fold(section)) : m_firstSection.end();
    if (first != m_firstSection.end()) {
        m_entries.insert(std::next(first->second), std::move(created));
    } else if (!named) {
        // First of the keys before the first section: only there is a key
        // of no section found again, and read back as one after a save.
        m_entries.push_front(std::move(created));
    } else {
        auto header = std::make_unique<gIniSection>();
        header->name.Set(section);
        m_entries.push_back(std::move(header));
        m_firstSection.emplace(Fold(section), std::prev(m_entries.end()));
        m_entries.push_back(std::move(created));
    }
    // The section had no key of this name, so the new one is what a look-up
    // in it finds.
    if (named && m_keysIndexed) m_keyIndex.emplace(KeyIndexName(section, key), result);
    return result;
}

// The value is kept as the saved file will hold it, so memory and a reload
// agree.
void gIniFile::SetString(const char* section, const char* key, const char* value) {
    if (!key) return;
    SetKey(section, key)->value.Set(OneLine<char>(value ? value : ""));
}

void gIniFile::SetWString(const char* section, const char* key, const char16_t* value) {
    if (!key) return;
    SetKey(section, key)->value.SetW(OneLine<char16_t>(value ? value : u""));
}

void gIniFile::DeleteSection(const char* name) {
    if (!name || !*name) return;
    auto first = m_firstSection.find(Fold(name));
    if (first == m_firstSection.end()) return;
    auto it = m_entries.erase(first->second);
    while (it != m_entries.end() && !(*it)->IsSection()) it = m_entries.erase(it);
    IndexSections();
    m_modified = true;
}

int gIniFile::GetSectionNames(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    int written = 0;
    for (const auto& entry : m_entries) {
        if (!entry->IsSection()) continue;
        const char* name = entry->GetText();
        const int length = int(std::strlen(name));
        if (written + length + 2 > size) break;
        std::memcpy(buffer + written, name, size_t(length) + 1);
        written += length + 1;
    }
    buffer[written] = 0;
    return written + 1;
}

void gIniFile::Clear() {
    m_entries.clear();
    IndexSections();
    m_modified = true;
}
