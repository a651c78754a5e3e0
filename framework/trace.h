#pragma once
// Typed trace lines on the debug output: "<TraceName> = <value>\n". A trace
// site sets TraceName right before it calls TraceValue.

#include "framework/math.h"

#include <pugixml.hpp>

#include <string>

extern std::string TraceName;
extern int TraceDepth;    // how many trace scopes are open

void TraceValue(int value);
void TraceValue(unsigned int value);
void TraceValue(long value);
void TraceValue(unsigned long value);
void TraceValue(long long value);
void TraceValue(unsigned long long value);
void TraceValue(double value);
void TraceValue(const char* value);
void TraceValue(const std::string& value);
void TraceValue(bool value);
void TraceValue(const vec2& value);
void TraceValue(const pugi::xml_node& node);    // the node as indented XML text

// "<bars><name> BEGIN" now and "<bars><name> END" when the scope ends, with
// one bar per enclosing scope.
class TraceScope {
public:
    explicit TraceScope(const char* name);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::string m_label;
};

namespace tracefunctions {
// Collects what the XML printer writes.
struct writeStdString : pugi::xml_writer {
    std::string result;
    void write(const void* data, size_t size) override;
};
}  // namespace tracefunctions
using tracefunctions::writeStdString;
