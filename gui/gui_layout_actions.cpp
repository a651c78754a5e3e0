// The action definitions of a layout: timing elements around property
// tweens of named objects.

#include "gui/gui_layout.h"

#include "framework/action_composite.h"
#include "framework/action_modifier.h"

#include <cstring>

namespace {

// The tween's three values and its timing, read in one value type.
template <class V>
struct STween {
    // Both flags record that the attribute is written, not what it holds, so from="0" still counts
    // as set.
    bool hasFrom;
    bool hasTo;
    // All three are filled whether written or not; a value has meaning only in the form the flags
    // select. 'by' needs no flag, being the case left when neither of the others is set.
    V from, to, by;
    // GetTweenTarget demands exactly one of the two, but both are handed on to the tween.
    float time, speed;
};

// The parser is given the attribute's name, not its text, so each caller decides how to read it.
// It has to read from the same node that is passed here, or the flags and the values would
// disagree.
template <class V, class Parse>
STween<V> ReadTween(pugi::xml_node node, Parse parse) {
    STween<V> t;
    t.hasFrom = bool(node.attribute("from"));
    t.hasTo = bool(node.attribute("to"));
    t.from = parse("from");
    t.to = parse("to");
    t.by = parse("by");
    t.time = CGuiLayout::FloatAttr(node, "time");
    t.speed = CGuiLayout::FloatAttr(node, "speed");
    return t;
}

}  // namespace

// Looks only at the direct children of Data and takes the first Action with this name. An unknown
// name gives an empty action without a report. The definition's own children run one after
// another.
CAction CGuiLayout::CreateAction(const std::string& name, const Objects& objects) {
    // A null pugi node answers every lookup with another null node, so a document without Data
    // ends in the same test below.
    pugi::xml_node definition = m_document.child("Data").find_child_by_attribute("Action", "name", name.c_str());
    if (!definition) return CAction();
    return CreateSiquense(definition, objects);
}

// Binds the names used inside a definition to objects of this layout, then builds the definition
// with them. With variables="a=btn icon", a stands for the object named btn, and icon, having no
// '=', stands for the object of the same name.
CAction CGuiLayout::CreateBoundAction(pugi::xml_node actionElement) {
    const std::string name = actionElement.attribute("name").value();
    Objects objects;
    if (pugi::xml_attribute variables = actionElement.attribute("variables")) {
        const std::string text = variables.value();
        size_t start = 0;
        // The bound is inclusive so that an empty text still yields one empty word, which is
        // reported. For "a b" the words start at 0 and 2, then start becomes 4, past the size of
        // 3, and the loop ends. A doubled or trailing space also gives an empty word.
        while (start <= text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(start, end - start);
            const size_t eq = word.find('=');
            const std::string key = eq == std::string::npos ? word : word.substr(0, eq);
            const std::string value = eq == std::string::npos ? word : word.substr(eq + 1);
            if (key.empty() || value.empty()) Report("Wrong action variables format in action " + name);
            auto found = m_named.find(value);
            // The lookup happens now, so the object must already be named. An unknown one is
            // stored as null and reported by GetTweenTarget once a tween asks for it.
            objects.emplace(key, found == m_named.end() ? nullptr : found->second);    // the first binding wins
            start = end + 1;
        }
    }
    return CreateAction(name, objects);
}

// The timing elements come back here for their children, so they nest to any depth. Names are
// matched with exact case, and any other node, including a text node with its empty name, is
// reported and gives an empty action.
CAction CGuiLayout::CreateActionElement(pugi::xml_node node, const Objects& objects) {
    const std::string kind = node.name();
    if (kind == "Siquense") return CreateSiquense(node, objects);
    if (kind == "Simul") return CreateSimul(node, objects);
    if (kind == "Repeate") return CreateRepeate(node, objects);
    if (kind == "Wait") return CreateWait(node, objects);
    if (kind == "Acceler") return CreateAcceler(node, objects);
    if (kind == "Move") return CreateMove(node, objects);
    if (kind == "Rotate") return CreateRotate(node, objects);
    if (kind == "Scale") return CreateScale(node, objects);
    if (kind == "Color") return CreateColor(node, objects);
    if (kind == "Opacity") return CreateOpacity(node, objects);
    Report("Wrong element " + kind + "!");
    return CAction();
}

// Chains the children in document order; without children the result stays empty. It also serves
// as the body of a whole definition, of Repeate and of Acceler.
CAction CGuiLayout::CreateSiquense(pugi::xml_node node, const Objects& objects) {
    CAction result;
    for (pugi::xml_node child : node.children()) result = result.Then(CreateActionElement(child, objects));
    return result;
}

// Same fold as CreateSiquense, but each child is joined to those before it with With. A run of
// steps inside it needs its own Siquense element.
CAction CGuiLayout::CreateSimul(pugi::xml_node node, const Objects& objects) {
    CAction result;
    for (pugi::xml_node child : node.children()) result = result.With(CreateActionElement(child, objects));
    return result;
}

// The children are first joined into one sequence, so the whole run is repeated, not each child by
// itself.
CAction CGuiLayout::CreateRepeate(pugi::xml_node node, const Objects& objects) {
    const int times = IntAttr(node, "times");
    return CreateSiquense(node, objects).Repeat(times);
}

// Needs no objects; the parameter is there to match the other creators.
CAction CGuiLayout::CreateWait(pugi::xml_node node, const Objects&) {
    if (!node.attribute("time")) Report("Wrong format of Wait action!");
    return ActWait(FloatAttr(node, "time"));
}

// The children form one sequence that is ramped as a whole. Only the two coefficients are
// demanded; a missing time is not reported here.
CAction CGuiLayout::CreateAcceler(pugi::xml_node node, const Objects& objects) {
    if (!node.attribute("startTimeCoef")) Report("Wrong format of Acceler action!");
    if (!node.attribute("endTimeCoef")) Report("Wrong format of Acceler action!");
    const float time = FloatAttr(node, "time");
    const float end = FloatAttr(node, "endTimeCoef");
    const float start = FloatAttr(node, "startTimeCoef");
    CAction inner = CreateSiquense(node, objects);
    // Nothing to speed up: no ramp over an empty action.
    if (inner.IsEmpty()) return CAction();
    return ActAcceler(inner, start, end, time);
}

// Checks the attributes shared by all tweens before looking up the object. The accepted forms are
// 'from' with 'to', 'to' alone and 'by' alone, each with either 'time' or 'speed'. So to="5"
// time="2" passes, while from="1" by="5" time="2" is reported.
IChildable* CGuiLayout::GetTweenTarget(pugi::xml_node node, const Objects& objects) {
    const std::string kind = node.name();
    const std::string wrong = "Wrong format of " + kind + " action! ";
    const bool to = node.attribute("to"), by = node.attribute("by");
    const bool time = node.attribute("time"), speed = node.attribute("speed");
    if (!node.attribute("object")) Report(wrong + "Attribute object is not set.");
    if (!to && !by) Report(wrong + "Set attribute 'by' or 'to'.");
    if (to && by) Report(wrong + "Set just one attribute 'by' or 'to'.");
    if (node.attribute("from") && by) Report(wrong + "Can't use 'from' with 'by'.");
    if (!time && !speed) Report(wrong + "Set attribute 'time' or 'speed'.");
    if (time && speed) Report(wrong + "Set just one attribute 'time' or 'speed'.");
    const std::string object = node.attribute("object").value();
    auto found = objects.find(object);
    // A binding to a name the layout did not have is no target either.
    if (found == objects.end() || !found->second) {
        // The null returned after this makes the calling creator give an empty action.
        Report("Action " + kind + " can't find object " + object);
        return nullptr;
    }
    return found->second;
}

namespace {

// Casts from the common base to the interface the tween drives. A null target passes through
// silently, because GetTweenTarget has already reported it; the two strings serve only the
// message.
template <class I>
I* TweenTarget(IChildable* target, const char* kind, const char* interfaceName) {
    if (!target) return nullptr;
    I* cast = dynamic_cast<I*>(target);
    if (!cast)
        CGuiLayout::Report(std::string("Action ") + kind + " Error! Object " + target->GetName() + " is not " +
                           interfaceName);
    return cast;
}

}  // namespace

// The pattern of all five tweens: find the target, read the values, choose the form. hasFrom is
// tested first because a 'from' tween has 'to' as well and would otherwise be taken for the plain
// 'to' form.
CAction CGuiLayout::CreateMove(pugi::xml_node node, const Objects& objects) {
    ITransformable* target = TweenTarget<ITransformable>(GetTweenTarget(node, objects), "Move", "ITransformable");
    if (!target) return CAction();
    auto t = ReadTween<vec2>(node, [&](const char* a) { return ParseVec2(node.attribute(a).value()); });
    if (t.hasFrom) return ActMove(target, t.from, t.to, t.time, t.speed, 0);
    if (t.hasTo) return ActMoveTo(target, t.to, t.time, t.speed, 0);
    return ActMoveBy(target, t.by, t.time, t.speed, 0);
}

CAction CGuiLayout::CreateRotate(pugi::xml_node node, const Objects& objects) {
    ITransformable* target = TweenTarget<ITransformable>(GetTweenTarget(node, objects), "Rotate", "ITransformable");
    if (!target) return CAction();
    // Angles are passed on as read; no unit is converted here.
    auto t = ReadTween<float>(node, [&](const char* a) { return FloatAttr(node, a); });
    if (t.hasFrom) return ActRotate(target, t.from, t.to, t.time, t.speed);
    if (t.hasTo) return ActRotateTo(target, t.to, t.time, t.speed);
    return ActRotateBy(target, t.by, t.time, t.speed);
}

CAction CGuiLayout::CreateScale(pugi::xml_node node, const Objects& objects) {
    ITransformable* target = TweenTarget<ITransformable>(GetTweenTarget(node, objects), "Scale", "ITransformable");
    if (!target) return CAction();
    // One comma in any of the three makes all three pairs.
    bool pairs = false;
    // A missing attribute reads as an empty string, never null, so strchr can take it. With
    // from="1" to="2,3" the comma in 'to' sends "1" through ParseVec2 too; with to="2" alone the
    // scale becomes (2, 2).
    for (const char* a : {"from", "to", "by"}) pairs = pairs || std::strchr(node.attribute(a).value(), ',');
    auto t = ReadTween<vec2>(node, [&](const char* a) {
        if (pairs) return ParseVec2(node.attribute(a).value());
        const float n = FloatAttr(node, a);
        return vec2(n, n);
    });
    if (t.hasFrom) return ActScale(target, t.from, t.to, t.time, t.speed);
    if (t.hasTo) return ActScaleTo(target, t.to, t.time, t.speed);
    return ActScaleBy(target, t.by, t.time, t.speed);
}

CAction CGuiLayout::CreateColor(pugi::xml_node node, const Objects& objects) {
    IColorable* target = TweenTarget<IColorable>(GetTweenTarget(node, objects), "Color", "IColorable");
    if (!target) return CAction();
    // A 'by' step is written in the same colour format as 'from' and 'to'.
    auto t = ReadTween<sColor4c>(node, [&](const char* a) { return ParseColor(node.attribute(a).value()); });
    if (t.hasFrom) return ActColor(target, t.from, t.to, t.time, t.speed);
    if (t.hasTo) return ActColorTo(target, t.to, t.time, t.speed);
    return ActColorBy(target, t.by, t.time, t.speed);
}

// Opacity is a single number, but it is driven through the same interface as the colour.
CAction CGuiLayout::CreateOpacity(pugi::xml_node node, const Objects& objects) {
    IColorable* target = TweenTarget<IColorable>(GetTweenTarget(node, objects), "Opacity", "IColorable");
    if (!target) return CAction();
    auto t = ReadTween<float>(node, [&](const char* a) { return FloatAttr(node, a); });
    if (t.hasFrom) return ActOpacity(target, t.from, t.to, t.time, t.speed, 0);
    if (t.hasTo) return ActOpacityTo(target, t.to, t.time, t.speed, 0);
    return ActOpacityBy(target, t.by, t.time, t.speed, 0);
}
