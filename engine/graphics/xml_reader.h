#pragma once
// A small reader for sprite description files. It splits XML-like text into
// a tree of elements; every element holds tokens that give the positions of
// names and values in the loaded text. Names are never compared: users read
// elements and attributes by their index.

#include <string>

struct gXmlToken {
    int namePos;
    int valuePos;  // 0 when the token has no value
};

// Token 0 is the tag name; the attributes follow in file order. Text between
// tags becomes further tokens of the element around it.
struct gXmlElement {
    gXmlToken* tokens = nullptr;
    int tokenCount = 0;
    gXmlElement* children = nullptr;
    int childCount = 0;
    int tokenCapacity = 0;
    int childCapacity = 0;
};

// The root element, followed by the text it points into. Owns both.
struct gXmlReader : gXmlElement {
    char* text = nullptr;  // memAlloc buffer
    int length = 0;

    gXmlReader() = default;
    explicit gXmlReader(const char* path);
    gXmlReader(const gXmlReader&) = delete;
    gXmlReader& operator=(const gXmlReader&) = delete;
    ~gXmlReader();

    // Reads the file whole and builds the tree. Returns the end position of
    // the root element; 0 when nothing was read (no path, missing or blank).
    int Load(const char* path);
    // The same on a memAlloc buffer, which the reader takes over.
    int LoadFromMemory(char* data, int size);
    void Clear();

    // Token i of an element read as a decimal integer: blanks and tabs
    // skipped, optional sign, digits. A missing token or value gives 0.
    int GetInt(const gXmlElement& element, int token) const;
    // Token i's value up to the first space, tab, line break, double
    // quotes, '/', '=' or '>'; empty when missing.
    std::string GetText(const gXmlElement& element, int token) const;
};

// Deeper elements are not descended into; their text is read as tokens of
// the element at this depth.
constexpr int kXmlMaxDepth = 64;
