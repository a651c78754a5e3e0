#pragma once
// One ini file in memory: its entries (sections and keys) in file order.
//
// Reading: UTF-16 LE with signature FF FE, UTF-8 with signature EF BB BF,
// UTF-8 without one, else code page 1251. A line ends at any run of CR and
// LF. After leading whitespace, ';' starts a comment. The first word runs to
// whitespace or '='; the value follows after any whitespace and '=', trailing
// whitespace cut. A word beginning with '[' is a section: cut after its
// first ']', its first and last characters dropped. Any other word is a key.
// Saving writes UTF-8 with signature, "[name]" and "key=value" lines ending
// in CR LF; comments and blank lines are not kept. A line break inside a
// name or value is never written (it would add lines): setters drop it
// from values, and the writer from any text.
//
// Look-ups: a null section means any section, "" the keys before the first
// section, any other name the first section of that name (ASCII case
// ignored); within it the first key of the name wins.

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/gstring.h"

// A text kept as UTF-8 and UTF-16. Setting one form empties the other;
// reading an empty form converts it from the other and keeps it.
class gIniText {
public:
    void Set(std::string_view utf8);
    void SetW(std::u16string_view utf16);
    const char* Get() const;
    const char16_t* GetW() const;

private:
    mutable std::string m_narrow;
    mutable std::u16string m_wide;
};

class gIniEntry {
public:
    virtual ~gIniEntry() = default;
    virtual bool IsSection() const = 0;
    virtual bool IsKey() const = 0;
    // The entry's name equals text, ASCII case ignored.
    virtual bool IsNamedW(const char16_t* text) const = 0;
    virtual bool IsNamed(const char* text) const = 0;
    // A section's name, a key's value.
    virtual const char* GetText() const = 0;
    virtual const char16_t* GetTextW() const = 0;
    // Appends the entry's line of the saved file; the bytes appended.
    virtual int Write(std::string* out) const = 0;
};

class gIniSection : public gIniEntry {
public:
    bool IsSection() const override { return true; }
    bool IsKey() const override { return false; }
    bool IsNamedW(const char16_t* text) const override;
    bool IsNamed(const char* text) const override;
    const char* GetText() const override { return name.Get(); }
    const char16_t* GetTextW() const override { return name.GetW(); }
    int Write(std::string* out) const override;

    gIniText name;
};

class gIniKey : public gIniEntry {
public:
    bool IsSection() const override { return false; }
    bool IsKey() const override { return true; }
    bool IsNamedW(const char16_t* text) const override;
    bool IsNamed(const char* text) const override;
    const char* GetText() const override { return value.Get(); }
    const char16_t* GetTextW() const override { return value.GetW(); }
    int Write(std::string* out) const override;

    gIniText name;
    gIniText value;
};

class gIniFile {
public:
    using Entries = std::list<std::unique_ptr<gIniEntry>>;

    // Stores the name and loads the file.
    explicit gIniFile(const char* name);
    // Stores the name and parses bytes instead of reading the file.
    gIniFile(const char* name, const char* bytes, int size);
    gIniFile(const gIniFile&) = delete;
    gIniFile& operator=(const gIniFile&) = delete;

    // Reads the file (packs and the read resolution apply) and parses it; a
    // missing or unreadable file leaves it empty, and is reported, except a
    // missing file of the user folder (not written yet). Always true.
    bool Load();
    // Replaces the entries with those of bytes.
    void Parse(const char* bytes, int size);
    // Writes the file when it is modified or force is set: the bytes
    // written, 0 when nothing was written. A file that exists but could not
    // be read is never written over.
    int Save(bool force);

    gIniKey* FindKey(const char* section, const char* key);
    // The first section of that name; null for a null or empty name.
    gIniSection* FindSection(const char* name);
    // Sets a key's value, creating it first in its section, or a new section
    // with the key at the end of the file. A new key of a null or empty
    // section goes first in the file, among the keys before any section.
    void SetString(const char* section, const char* key, const char* value);
    void SetWString(const char* section, const char* key, const char16_t* value);
    // Removes the first section of that name and its keys.
    void DeleteSection(const char* name);
    // Every section's name followed by a 0, then one more 0, in a buffer of
    // size bytes; names that do not fit are left out. The length written
    // with the final 0.
    int GetSectionNames(char* buffer, int size) const;
    // Removes every entry and marks the file modified.
    void Clear();

    const gString& GetName() const { return m_name; }
    bool IsModified() const { return m_modified; }
    // True when the file exists but could not be read.
    bool IsUnreadable() const { return m_unreadable; }
    const Entries& GetEntries() const { return m_entries; }

private:
    template <typename Unit>
    void ParseLines(const Unit* text, size_t length);
    gIniKey* SetKey(const char* section, const char* key);
    void IndexSections();
    void IndexKeys();
    static std::string KeyIndexName(const char* section, const char* key);

    gString m_name;
    Entries m_entries;
    // The first section of each name (ASCII letters folded), so a look-up
    // starts at its section without a scan.
    std::unordered_map<std::string, Entries::iterator> m_firstSection;
    // The key a look-up in a named section finds, by section and key name
    // (folded); built at the first such look-up after a change of order.
    std::unordered_map<std::string, gIniKey*> m_keyIndex;
    bool m_keysIndexed = false;
    bool m_modified = false;
    bool m_unreadable = false;
};
