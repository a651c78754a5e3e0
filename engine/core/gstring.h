#pragma once
// The engine's owned strings and the path-text helpers built on them.
// gString holds UTF-8, gWString UTF-16; neither ever holds a null pointer.

#include <string>
#include <string_view>

class gString {
public:
    gString();
    gString(const char* text);
    gString(std::string_view text);
    gString(const gString& other);
    gString(gString&& other);
    gString& operator=(const gString& other);
    gString& operator=(gString&& other) noexcept;
    ~gString();

    gString operator+(const gString& other) const;
    bool operator==(const gString& other) const;

    const char* c_str() const { return m_text; }
    int Length() const;
    bool IsEmpty() const { return m_text[0] == 0; }
    void SlashesToBackslashes();
    void BackslashesToSlashes();

private:
    char* m_text;
};

class gWString {
public:
    gWString();
    gWString(const char16_t* text);
    gWString(std::u16string_view text);
    gWString(const gWString& other);
    gWString(gWString&& other);
    gWString& operator=(const gWString& other);
    gWString& operator=(gWString&& other) noexcept;
    ~gWString();

    gWString operator+(const gWString& other) const;
    bool operator==(const gWString& other) const;

    const char16_t* c_str() const { return m_text; }
    int Length() const;
    bool IsEmpty() const { return m_text[0] == 0; }
    // Replaces the unit at index when 0 <= index < Length().
    void SetAt(int index, char16_t unit);
    void SlashesToBackslashes();

private:
    char16_t* m_text;
};

// out = path with sep appended, unless path is empty or already ends in
// '/' or '\'. Returns out.
gString* filePathAddSlash(gString* out, const gString& path, char sep = '/');
gWString* filePathAddSlashW(gWString* out, const gWString& path, char16_t sep = u'/');
// out = dir (with '/' added as above) followed by name.
gString* filePathJoin(gString* out, const gString& dir, const gString& name);
bool filePathIsAbsolute(const char* name);
bool filePathIsAbsoluteW(const char16_t* name);
// out = a with '/' added when needed, then b.
gWString* sysJoinPathParts(gWString* out, const gWString& a, const gWString& b);
