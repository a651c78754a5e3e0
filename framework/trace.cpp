/*
 * Writes "name = value" lines and the nested begin and end marks of scopes to the log. The
 * TraceValue overloads turn a value into text, and TraceText puts the current TraceName in front,
 * so the name has to be set before the call. TraceDepth is shared by the scopes, which use it to
 * indent their marks.
 */
#include "framework/trace.h"

#include "engine/core/debug_output.h"
#include "framework/utils.h"

#include "engine/core/str.h"

#include <charconv>

std::string TraceName;
int TraceDepth = 0;

namespace {

// Trace lines are cut to fit a 10,240-byte buffer, on a character boundary,
// with room kept for the line end. A text that ends its own line (printed
// XML does) gets no second one.
void TraceText(const char* text) {
    char line[10240];
    // The code relies on the returned length being what was stored: at most 10,238 characters, so
    // the added line end and terminator still land inside the buffer.
    int length = strPrintf(line, int(sizeof line) - 1, "%s = %s", TraceName.c_str(), text);
    if (length == 0 || line[length - 1] != '\n') {
        line[length++] = '\n';
        line[length] = 0;
    }
    logOutput(line);
}

template <class T>
void TraceInteger(T value) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator,
    // so one byte is held back for it.
    char digits[32];
    *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = '\0';
    TraceText(digits);
}

}  // namespace

void TraceValue(int value) { TraceInteger(value); }
void TraceValue(unsigned int value) { TraceInteger(value); }
void TraceValue(long value) { TraceInteger(value); }
void TraceValue(unsigned long value) { TraceInteger(value); }
void TraceValue(long long value) { TraceInteger(value); }
void TraceValue(unsigned long long value) { TraceInteger(value); }
void TraceValue(double value) { TraceText(FormatFixed(value, 6).c_str()); }
void TraceValue(const char* value) { TraceText(value ? value : "(null)"); }
void TraceValue(const std::string& value) { TraceText(value.c_str()); }
void TraceValue(bool value) { TraceText(value ? "true" : "false"); }

void TraceValue(const vec2& value) {
    std::string text = "(" + FormatFixed(value.x, 6) + ", " + FormatFixed(value.y, 6) + ")";
    TraceText(text.c_str());
}

// The node is printed into memory first, because TraceText needs one complete string.
void TraceValue(const pugi::xml_node& node) {
    writeStdString writer;
    node.print(writer, "\t", pugi::format_indent, pugi::encoding_auto, 0);
    TraceText(writer.result.c_str());
}

// The label is built before the depth goes up, so an outermost scope has no bar and one inside it
// reads "|name BEGIN". Keeping the label makes the END mark match.
TraceScope::TraceScope(const char* name) : m_label(size_t(TraceDepth), '|') {
    m_label += name ? name : "";
    ++TraceDepth;
    logOutput((m_label + " BEGIN\n").c_str());
}

TraceScope::~TraceScope() {
    --TraceDepth;
    logOutput((m_label + " END\n").c_str());
}

// pugixml may deliver its output in several pieces that are not null-terminated, so each is
// appended by its size.
void tracefunctions::writeStdString::write(const void* data, size_t size) {
    result.append(static_cast<const char*>(data), size);
}
