#include "engine/graphics/xml_reader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/mem.h"
#include "engine/graphics/file_access.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDelimiter(char c) {
    return c == ' ' || c == '=' || c == '>' || c == '/' || c == '"' || c == '\t' || c == '\r' || c == '\n';
}

// Grows an array of trivially copyable entries; capacity doubles.
template <typename T>
T* appendEntry(T*& array, int& count, int& capacity) {
    if (count == capacity) {
        const int grown = capacity ? capacity * 2 : 4;
        T* bigger = static_cast<T*>(std::malloc(sizeof(T) * size_t(grown)));
        if (!bigger) std::abort();
        if (count) std::memcpy(static_cast<void*>(bigger), array, sizeof(T) * size_t(count));
        std::free(array);
        array = bigger;
        capacity = grown;
    }
    T* entry = &array[count++];
    *entry = T{};
    return entry;
}

void freeElement(gXmlElement& e) {
    for (int i = 0; i < e.childCount; ++i) freeElement(e.children[i]);
    std::free(e.children);
    std::free(e.tokens);
    e = gXmlElement{};
}

class Parser {
public:
    Parser(const char* text, int length) : m_text(text), m_length(length) {}

    // Parses the element whose '<' is just before p; returns the position
    // after it.
    int Element(gXmlElement& e, int p, int depth) {
        while (p < m_length) {
            while (p < m_length && (isBlank(m_text[p]) || m_text[p] == '"')) ++p;
            if (p >= m_length) break;
            if (m_text[p] == '<' && p + 1 < m_length && m_text[p + 1] == '/') {
                // A closing tag ends the element, whatever its name; the rest
                // of its line is skipped.
                while (p < m_length && m_text[p] != '\r' && m_text[p] != '\n') ++p;
                return p;
            }
            if (m_text[p] == '<' && depth < kXmlMaxDepth) {
                // The child array may move while the child is parsed, so the
                // child is parsed into a local and stored afterwards.
                gXmlElement child;
                p = Element(child, p + 1, depth + 1);
                *appendEntry(e.children, e.childCount, e.childCapacity) = child;
                continue;
            }
            if (m_text[p] == '<') ++p;  // too deep: read on as tokens
            int end = Tokens(e, p);
            if (end < 0) return -end;
            p = end;
        }
        return m_length;
    }

private:
    // Reads tokens until '>' (returns the position after it) or "/>" (returns
    // minus the position after it: the element is complete).
    int Tokens(gXmlElement& e, int p) {
        while (p < m_length) {
            char c = m_text[p];
            if (isBlank(c) || c == '"' || c == '\0') {
                ++p;
                continue;
            }
            if (c == '>') return p + 1;
            if (c == '/') {
                if (p + 1 < m_length && m_text[p + 1] == '>') return -(p + 2);
                ++p;  // a stray '/' is skipped
                continue;
            }
            gXmlToken* token = appendEntry(e.tokens, e.tokenCount, e.tokenCapacity);
            token->namePos = p;
            while (p < m_length && !isDelimiter(m_text[p])) ++p;
            if (p < m_length && m_text[p] == '=') {
                ++p;
                while (p < m_length && (m_text[p] == ' ' || m_text[p] == '\t' || m_text[p] == '\0')) ++p;
                // One opening quote; a second one right after it is an empty
                // value, not the start of the next attribute.
                if (p < m_length && m_text[p] == '"') ++p;
                while (p < m_length && (m_text[p] == ' ' || m_text[p] == '\t' || m_text[p] == '\0')) ++p;
                token->valuePos = p;
                while (p < m_length && !isDelimiter(m_text[p])) ++p;
            }
        }
        return p;
    }

    const char* m_text;
    int m_length;
};

}  // namespace

gXmlReader::gXmlReader(const char* path) { Load(path); }

gXmlReader::~gXmlReader() { Clear(); }

void gXmlReader::Clear() {
    memFree(text);
    text = nullptr;
    length = 0;
    freeElement(*this);
}

int gXmlReader::Load(const char* path) {
    Clear();
    char* data = nullptr;
    const int size = grLoadFile(path, &data);
    return LoadFromMemory(data, size);
}

int gXmlReader::LoadFromMemory(char* data, int size) {
    Clear();
    if (!data) return 0;
    if (size <= 0) {
        memFree(data);
        return 0;
    }
    text = data;
    length = size;
    int p = 0;
    while (p < length && (isBlank(text[p]) || text[p] == '\0')) ++p;
    if (p >= length) return 0;
    // The first character is taken to be the root's '<'.
    return Parser(text, length).Element(*this, p + 1, 0);
}

int gXmlReader::GetInt(const gXmlElement& element, int token) const {
    if (token < 0 || token >= element.tokenCount) return 0;
    int p = element.tokens[token].valuePos;
    if (p <= 0 || p >= length) return 0;
    while (p < length && (text[p] == ' ' || text[p] == '\t')) ++p;
    bool negative = false;
    if (p < length && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
    long long value = 0;
    for (; p < length && text[p] >= '0' && text[p] <= '9'; ++p) {
        if (value <= INT_MAX) value = value * 10 + (text[p] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

std::string gXmlReader::GetText(const gXmlElement& element, int token) const {
    if (token < 0 || token >= element.tokenCount) return std::string();
    const int start = element.tokens[token].valuePos;
    if (start <= 0 || start >= length) return std::string();
    int end = start;
    while (end < length && text[end] != ' ' && text[end] != '\t' && text[end] != '"' && text[end] != '/' &&
           text[end] != '=' && text[end] != '>' && text[end] != '\r' && text[end] != '\n')
        ++end;
    return std::string(text + start, size_t(end - start));
}
