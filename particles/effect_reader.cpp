/*
 * Turns the XML text of an effect into an SEffectDesc and evaluates the curves stored in it.
 * ReadEffect hands the text to a CReader, which parses it with pugixml and descends from the root
 * through emitters and layers to curves and single attributes. The checking methods record a fault
 * through Fail and return false, and their callers pass that false straight up, so reading stops
 * at the first fault. An absent optional attribute leaves the default already in place. The
 * description grows in a local object and reaches the caller in one move at the end.
 */
#include "particles/effect_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <pugixml.hpp>

namespace particles {

// Scans for the first key beyond t and blends it with the key before. With keys (0, 2) and (0.5,
// 6), t = 0.25 gives f = 0.5 and the result 4; t = 0.8 passes both keys and gives 6. A curve
// without keys yields 0.
float SCurve::Eval(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const SKey& b = keys[i];
        if (t < b.t) {
            const SKey& a = keys[i - 1];
            // Reached only with a.t <= t < b.t, so the divisor is above zero.
            const float f = (t - a.t) / (b.t - a.t);
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

namespace {

// The bound for times, lengths, speeds and angles that have no tighter limit of their own.
constexpr float kBig = 1e6f;

// Serves one read. It keeps the caller's pointer to the text without copying, so the text must
// stay alive and unchanged until Read returns; the line numbers in messages are counted from it.
class CReader {
public:
    CReader(const char* text, size_t size) : m_text(text), m_size(size) {}

    bool Read(SEffectDesc& out, std::string& error);

private:
    bool Fail(const pugi::xml_node& node, const std::string& what);
    int LineOf(const pugi::xml_node& node) const;
    bool OnlyAttributes(const pugi::xml_node& node, std::initializer_list<const char*> names);
    bool OnlyChildren(const pugi::xml_node& node, std::initializer_list<const char*> names);
    bool Number(const pugi::xml_node& node, const char* name, float& value, float lo, float hi);
    bool Integer(const pugi::xml_node& node, const char* name, int& value, int lo, int hi);
    bool Range(const pugi::xml_node& node, float& lo, float& hi, float min, float max);
    bool Curve(const pugi::xml_node& node, SCurve& curve, float lo, float hi);
    bool ColorCurve(const pugi::xml_node& node, SColorCurve& curve);
    bool Emitter(const pugi::xml_node& node, SEmitterDesc& emitter);
    bool Layer(const pugi::xml_node& node, SLayerDesc& layer);

    const char* m_text;
    size_t m_size;
    // The first fault found, empty as long as there is none; Read hands it to the caller.
    std::string m_error;
};

int LineAt(const char* text, size_t size, ptrdiff_t offset) {
    if (offset < 0) return 1;
    const size_t end = size_t(offset) < size ? size_t(offset) : size;
    int line = 1;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// Accepts a number only if it fills the whole string apart from blanks around it: "12px" fails
// because from_chars stops at the p. from_chars ignores the locale, so "0.5" reads the same on
// every system. On failure value keeps what it had.
bool ParseFloat(const char* s, float& value) {
    while (*s == ' ' || *s == '\t') ++s;
    const char* end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t')) --end;
    // from_chars takes a leading minus but no plus.
    if (s < end && *s == '+') ++s;
    float v = 0.0f;
    const auto res = std::from_chars(s, end, v);
    // from_chars also understands "inf" and "nan"; the finite test turns them away, as range
    // comparisons would let a NaN through.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Wants exactly six hex digits, with or without the #. "#ff8000" becomes 1, 128 / 255 (about
// 0.502) and 0.
bool ParseHexColor(const char* s, float rgb[3]) {
    if (*s == '#') ++s;
    if (std::strlen(s) != 6) return false;
    unsigned v = 0;
    const auto res = std::from_chars(s, s + 6, v, 16);
    // The end check catches a bad digit in the middle: "12g456" parses as 0x12 and stops at the g.
    if (res.ec != std::errc() || res.ptr != s + 6) return false;
    rgb[0] = float((v >> 16) & 0xFF) / 255.0f;
    rgb[1] = float((v >> 8) & 0xFF) / 255.0f;
    rgb[2] = float(v & 0xFF) / 255.0f;
    return true;
}

// One key is enough, since Eval is flat on both sides of it.
SCurve Constant(float value) { return SCurve{{{0.0f, value}}}; }

}  // namespace

int CReader::LineOf(const pugi::xml_node& node) const {
    return LineAt(m_text, m_size, node.offset_debug());
}

// Keeps the first message, because later faults may merely follow from it. It returns false so
// that callers can report and leave in one statement.
bool CReader::Fail(const pugi::xml_node& node, const std::string& what) {
    if (m_error.empty()) m_error = "line " + std::to_string(LineOf(node)) + ": <" + node.name() + "> " + what;
    return false;
}

// Refuses misspelt names: without this, rat="5" on an emission would silently leave the rate at
// its default.
bool CReader::OnlyAttributes(const pugi::xml_node& node, std::initializer_list<const char*> names) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        bool known = false;
        for (const char* n : names) known = known || std::strcmp(a.name(), n) == 0;
        if (!known) return Fail(node, std::string("has an unknown attribute '") + a.name() + "'");
    }
    return true;
}

// An empty list of names means that no child elements are allowed. Blanks, tabs and line breaks
// between elements pass, other text does not, and nodes such as comments are skipped.
bool CReader::OnlyChildren(const pugi::xml_node& node, std::initializer_list<const char*> names) {
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() != pugi::node_element) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                for (const char* p = c.value(); *p; ++p)
                    if (!std::strchr(" \t\r\n", *p)) return Fail(node, "holds text");
            }
            continue;
        }
        bool known = false;
        for (const char* n : names) known = known || std::strcmp(c.name(), n) == 0;
        // Reported on the child, so the message carries the child's name and line instead of the
        // parent's.
        if (!known) return Fail(c, "is not expected here");
    }
    return true;
}

// An absent attribute counts as success and leaves value alone, which is how defaults survive;
// callers that require an attribute test for it themselves. Both bounds are allowed values. A
// faulty attribute leaves value unchanged too.
bool CReader::Number(const pugi::xml_node& node, const char* name, float& value, float lo, float hi) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return true;
    float v = 0.0f;
    if (!ParseFloat(a.value(), v)) return Fail(node, std::string(name) + "=\"" + a.value() + "\" is not a number");
    if (v < lo || v > hi)
        return Fail(node, std::string(name) + "=\"" + a.value() + "\" is out of range " + std::to_string(lo) +
                              " to " + std::to_string(hi));
    value = v;
    return true;
}

// Goes through Number, so "2.0" is accepted as 2 while "2.5" is refused. The detour by float is
// exact only up to 16777216, so limits passed here must stay below that.
bool CReader::Integer(const pugi::xml_node& node, const char* name, int& value, int lo, int hi) {
    // Starts from the current value so that an absent attribute gives it back unchanged.
    float v = float(value);
    if (!Number(node, name, v, float(lo), float(hi))) return false;
    if (v != std::floor(v)) return Fail(node, std::string(name) + " must be a whole number");
    value = int(v);
    return true;
}

// min and max attributes; max defaults to min.
bool CReader::Range(const pugi::xml_node& node, float& lo, float& hi, float min, float max) {
    if (!OnlyAttributes(node, {"min", "max"})) return false;
    if (!Number(node, "min", lo, min, max)) return false;
    // Must come between the two reads: min="5" alone then means 5 to 5 instead of 5 up to the old
    // default of hi. With max alone, lo keeps its default, so a life with max="3" runs from 1 to
    // 3.
    hi = lo;
    if (!Number(node, "max", hi, min, max)) return false;
    if (hi < lo) return Fail(node, "max is below min");
    return true;
}

// Either value="v" or <key t="..." value="..."/> children.
bool CReader::Curve(const pugi::xml_node& node, SCurve& curve, float lo, float hi) {
    // Collected apart from curve, which already holds the layer's default key at t = 0; appending
    // to that would leave the default in front of the file's keys.
    SCurve result;
    if (node.attribute("value")) {
        float v = 0.0f;
        if (!Number(node, "value", v, lo, hi)) return false;
        // After this check a curve with a value has no key children, so the loop below adds
        // nothing to it.
        if (node.child("key")) return Fail(node, "has both a value and keys");
        result = Constant(v);
    }
    for (const pugi::xml_node& key : node.children("key")) {
        if (!OnlyAttributes(key, {"t", "value"}) || !OnlyChildren(key, {})) return false;
        if (!key.attribute("t") || !key.attribute("value")) return Fail(key, "needs t and value");
        SCurve::SKey k{0.0f, 0.0f};
        if (!Number(key, "t", k.t, 0.0f, 1.0f) || !Number(key, "value", k.value, lo, hi)) return false;
        // Strict growth gives Eval the ascending order it scans by: t = 0, 0.5, 0.5 fails at the
        // third key.
        if (!result.keys.empty() && k.t <= result.keys.back().t) return Fail(key, "t must grow from key to key");
        // Tested before the push, so exactly kMaxCurveKeys keys still pass.
        if (int(result.keys.size()) == kMaxCurveKeys) return Fail(key, "too many keys");
        result.keys.push_back(k);
    }
    // Keeps the promise that a curve is never empty once read.
    if (result.keys.empty()) return Fail(node, "needs a value or keys");
    curve = std::move(result);
    return true;
}

// Follows the same rules as Curve, but splits each colour into three channel curves that get their
// keys together at the same t.
bool CReader::ColorCurve(const pugi::xml_node& node, SColorCurve& curve) {
    if (!OnlyAttributes(node, {"value"}) || !OnlyChildren(node, {"key"})) return false;
    SColorCurve result;
    // The one place that adds keys, so the three channels cannot drift apart in length or times.
    auto add = [&](const pugi::xml_node& at, float t, const char* text) {
        float rgb[3];
        if (!ParseHexColor(text, rgb)) return Fail(at, std::string("value=\"") + text + "\" is not a colour #rrggbb");
        result.r.keys.push_back({t, rgb[0]});
        result.g.keys.push_back({t, rgb[1]});
        result.b.keys.push_back({t, rgb[2]});
        return true;
    };
    if (node.attribute("value")) {
        if (node.child("key")) return Fail(node, "has both a value and keys");
        if (!add(node, 0.0f, node.attribute("value").value())) return false;
    }
    for (const pugi::xml_node& key : node.children("key")) {
        if (!OnlyAttributes(key, {"t", "value"}) || !OnlyChildren(key, {})) return false;
        if (!key.attribute("t") || !key.attribute("value")) return Fail(key, "needs t and value");
        float t = 0.0f;
        if (!Number(key, "t", t, 0.0f, 1.0f)) return false;
        // Red stands for all three channels here, as their key times are equal.
        if (!result.r.keys.empty() && t <= result.r.keys.back().t) return Fail(key, "t must grow from key to key");
        if (int(result.r.keys.size()) == kMaxCurveKeys) return Fail(key, "too many keys");
        if (!add(key, t, key.attribute("value").value())) return false;
    }
    if (result.r.keys.empty()) return Fail(node, "needs a value or keys");
    curve = std::move(result);
    return true;
}

// Fills a layer that still has its default values. Child elements may come in any order; each
// burst adds an entry, while the others write straight into the layer's fields.
bool CReader::Layer(const pugi::xml_node& node, SLayerDesc& layer) {
    if (!OnlyAttributes(node, {"texture", "blend", "max"})) return false;
    if (!OnlyChildren(node, {"emission", "burst", "shape", "life", "speed", "direction", "gravity", "drag", "size",
                             "rotation", "color", "opacity"}))
        return false;
    layer.texture = node.attribute("texture").value();
    if (const pugi::xml_attribute blend = node.attribute("blend")) {
        const std::string b = blend.value();
        if (b == "alpha") layer.blend = EBlendMode::Alpha;
        else if (b == "add") layer.blend = EBlendMode::Add;
        else if (b == "multiply") layer.blend = EBlendMode::Multiply;
        else return Fail(node, "blend=\"" + b + "\" is not alpha, add or multiply");
    }
    if (!Integer(node, "max", layer.maxParticles, 1, kMaxParticlesPerLayer)) return false;
    // Set before the children are read, because size, color and opacity are optional and their
    // curves must hold a key all the same: 8 pixels, white, fully opaque.
    layer.size = Constant(8.0f);
    layer.color = SColorCurve{Constant(1.0f), Constant(1.0f), Constant(1.0f)};
    layer.opacity = Constant(1.0f);

    for (const pugi::xml_node& c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        const std::string name = c.name();
        // Size, color and opacity may hold keys and check their children in their own branches;
        // the remaining elements must be empty.
        if (name != "size" && name != "color" && name != "opacity" && !OnlyChildren(c, {})) return false;
        bool ok = true;
        if (name == "emission") {
            // The && chain stops at the first fault, and the single check after the branches ends
            // the read.
            ok = OnlyAttributes(c, {"rate", "delay", "duration"}) && Number(c, "rate", layer.rate, 0.0f, 100000.0f) &&
                 Number(c, "delay", layer.delay, 0.0f, kBig) && Number(c, "duration", layer.duration, 0.0f, kBig);
        } else if (name == "burst") {
            if (int(layer.bursts.size()) == kMaxBursts) return Fail(c, "too many bursts");
            SBurst burst;
            ok = OnlyAttributes(c, {"time", "count", "interval"}) && Number(c, "time", burst.time, 0.0f, kBig) &&
                 Integer(c, "count", burst.count, 0, kMaxBurstCount) &&
                 Number(c, "interval", burst.interval, 0.0f, kBig);
            // A tiny period would mean thousands of bursts in one step.
            if (ok && burst.interval > 0.0f && burst.interval < 0.01f) return Fail(c, "interval is below 0.01");
            layer.bursts.push_back(burst);
        } else if (name == "shape") {
            ok = OnlyAttributes(c, {"type", "radius", "width", "height"});
            // An absent type reads as an empty string and means the same as point.
            const std::string type = c.attribute("type").value();
            if (ok && (type.empty() || type == "point")) layer.shape = EShape::Point;
            else if (ok && type == "circle") {
                layer.shape = EShape::Circle;
                ok = Number(c, "radius", layer.shapeWidth, 0.0f, kBig);
            } else if (ok && type == "rect") {
                layer.shape = EShape::Rect;
                ok = Number(c, "width", layer.shapeWidth, 0.0f, kBig) &&
                     Number(c, "height", layer.shapeHeight, 0.0f, kBig);
            } else if (ok && type == "line") {
                layer.shape = EShape::Line;
                ok = Number(c, "width", layer.shapeWidth, 0.0f, kBig);
            } else if (ok) {
                return Fail(c, "type=\"" + type + "\" is not point, circle, rect or line");
            }
        } else if (name == "life") {
            // The lower bound above zero matters because age is divided by life when drawing.
            ok = Range(c, layer.lifeMin, layer.lifeMax, 0.001f, 10000.0f);
        } else if (name == "speed") {
            ok = Range(c, layer.speedMin, layer.speedMax, -kBig, kBig);
        } else if (name == "direction") {
            ok = OnlyAttributes(c, {"angle", "spread"}) && Number(c, "angle", layer.direction, -kBig, kBig) &&
                 Number(c, "spread", layer.spread, 0.0f, 360.0f);
        } else if (name == "gravity") {
            ok = OnlyAttributes(c, {"x", "y"}) && Number(c, "x", layer.gravityX, -kBig, kBig) &&
                 Number(c, "y", layer.gravityY, -kBig, kBig);
        } else if (name == "drag") {
            ok = OnlyAttributes(c, {"value"}) && Number(c, "value", layer.drag, 0.0f, 1000.0f);
        } else if (name == "size") {
            ok = OnlyAttributes(c, {"value", "variance", "aspect"}) && OnlyChildren(c, {"key"}) &&
                 Curve(c, layer.size, 0.0f, 4096.0f) && Number(c, "variance", layer.sizeVariance, 0.0f, 1.0f) &&
                 Number(c, "aspect", layer.aspect, 0.01f, 100.0f);
        } else if (name == "rotation") {
            ok = OnlyAttributes(c, {"min", "max", "spinMin", "spinMax", "align"}) &&
                 Number(c, "min", layer.rotationMin, -kBig, kBig);
            // Must follow the reading of min and precede that of max, as in Range: min="90" alone
            // gives exactly 90 degrees. The spin pair below works the same way.
            layer.rotationMax = layer.rotationMin;
            ok = ok && Number(c, "max", layer.rotationMax, -kBig, kBig) &&
                 Number(c, "spinMin", layer.spinMin, -kBig, kBig);
            layer.spinMax = layer.spinMin;
            ok = ok && Number(c, "spinMax", layer.spinMax, -kBig, kBig);
            if (ok && (layer.rotationMax < layer.rotationMin || layer.spinMax < layer.spinMin))
                return Fail(c, "max is below min");
            const std::string align = c.attribute("align").value();
            if (ok && (align.empty() || align == "none")) layer.align = ERotationAlign::None;
            else if (ok && align == "velocity") layer.align = ERotationAlign::Velocity;
            else if (ok) return Fail(c, "align=\"" + align + "\" is not none or velocity");
        } else if (name == "color") {
            ok = ColorCurve(c, layer.color);
        } else if (name == "opacity") {
            ok = OnlyAttributes(c, {"value"}) && OnlyChildren(c, {"key"}) && Curve(c, layer.opacity, 0.0f, 1.0f);
        }
        if (!ok) return false;
    }
    return true;
}

// Needs a name and at least one layer; the seed is optional and defaults to 1.
bool CReader::Emitter(const pugi::xml_node& node, SEmitterDesc& emitter) {
    if (!OnlyAttributes(node, {"name", "seed"}) || !OnlyChildren(node, {"layer"})) return false;
    emitter.name = node.attribute("name").value();
    if (emitter.name.empty()) return Fail(node, "needs a name");
    float seed = 1.0f;
    if (!Number(node, "seed", seed, 0.0f, 4294967295.0f)) return false;
    if (seed != std::floor(seed)) return Fail(node, "seed must be a whole number");
    emitter.seed = uint32_t(double(seed));
    for (const pugi::xml_node& c : node.children("layer")) {
        if (int(emitter.layers.size()) == kMaxLayers) return Fail(c, "too many layers");
        // Added first and filled in place, so Layer starts from the defaults of SLayerDesc.
        emitter.layers.emplace_back();
        if (!Layer(c, emitter.layers.back())) return false;
    }
    if (emitter.layers.empty()) return Fail(node, "has no layer");
    return true;
}

bool CReader::Read(SEffectDesc& out, std::string& error) {
    // Checked before parsing, so an oversized text costs no parsing work.
    if (m_size > kMaxEffectFileBytes) {
        error = "file is larger than " + std::to_string(kMaxEffectFileBytes) + " bytes";
        return false;
    }
    pugi::xml_document doc;
    // The fixed UTF-8 encoding keeps pugixml from guessing another one, so its offsets count bytes
    // of m_text and lead LineAt to the right line.
    const pugi::xml_parse_result parsed = doc.load_buffer(m_text, m_size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = "line " + std::to_string(LineAt(m_text, m_size, parsed.offset)) + ": " + parsed.description();
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "effect") != 0) {
        error = "the root element is not <effect>";
        return false;
    }
    SEffectDesc result;
    bool ok = OnlyAttributes(root, {"version"}) && OnlyChildren(root, {"emitter"});
    // The version may be left out. It is compared as text, so "1.0" is refused.
    if (ok && root.attribute("version") && std::strcmp(root.attribute("version").value(), "1") != 0)
        ok = Fail(root, "version is not 1");
    for (const pugi::xml_node& c : root.children("emitter")) {
        if (!ok) break;
        if (int(result.emitters.size()) == kMaxEmitters) {
            ok = Fail(c, "too many emitters");
            break;
        }
        result.emitters.emplace_back();
        ok = Emitter(c, result.emitters.back());
        // Compares the newest emitter with those before it; done after each addition, this keeps
        // names unique in the whole effect.
        for (size_t i = 0; ok && i + 1 < result.emitters.size(); ++i)
            if (result.emitters[i].name == result.emitters.back().name) ok = Fail(c, "repeats an emitter name");
    }
    if (!ok) {
        error = m_error;
        return false;
    }
    out = std::move(result);
    return true;
}

// Refuses a null text before anything reads from it. The text needs no terminating zero, since the
// size goes along to the parser and to the line count.
bool ReadEffect(const char* text, size_t size, SEffectDesc& out, std::string& error) {
    if (!text) {
        error = "no text";
        return false;
    }
    CReader reader(text, size);
    return reader.Read(out, error);
}

}  // namespace particles
