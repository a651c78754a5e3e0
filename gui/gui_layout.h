#pragma once
// The XML layout document of a screen and the layer that screens derive
// from. A layout names its elements; building an element registers every
// named node of its tree, and the layer that receives the tree takes the
// names over, so a screen finds its widgets by name.
//
// Every layer built from a document shares it (a pop-up may outlive the
// screen that made it). The element readers live in
// gui_layout_elements.cpp, the action builders in gui_layout_actions.cpp.

#include "framework/action.h"
#include "framework/layer.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>

class CCheckBox;
class CDrawObject;
class CGuiLayer;

class CGuiLayout : public std::enable_shared_from_this<CGuiLayout> {
public:
    using Objects = std::map<std::string, IChildable*>;

    // Reads and parses the file. An unreadable file leaves an empty
    // document, a malformed one what the parser made of it; both are
    // reported.
    explicit CGuiLayout(const std::string& path);
    CGuiLayout(const CGuiLayout&) = delete;
    CGuiLayout& operator=(const CGuiLayout&) = delete;

    const pugi::xml_document& GetDocument() const { return m_document; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetPath() const { return m_path; }
    // The document's "correct" attribute; true when absent.
    bool IsCorrectionAllowed() const { return m_correct; }

    // Builds the element of that name (empty: the document's rootElement)
    // into target, which then shares this layout and holds the names of
    // the new tree.
    void FillLayer(std::string name, CGuiLayer* target);
    // A new layer holding the element of that name; the caller owns it.
    CGuiLayer* CreateLayer(const std::string& name);
    // The action defined under that name, its object names resolved
    // through objects; empty when there is no such definition.
    CAction CreateAction(const std::string& name, const Objects& objects);
    // One element and its subtree; null (reported) for an unknown kind.
    IChildable* CreateElement(pugi::xml_node node);

    // Removes every ' ' (tabs stay).
    static void RemoveSpaces(std::string& text);
    // "x,y", spaces ignored; a part that cannot be read is 0.
    static vec2 ParseVec2(std::string text);
    // "r,g,b" (opaque) or "r,g,b,a", spaces ignored; decimal, 0x hex or
    // 0-prefixed octal; other comma counts give opaque white; a part that
    // cannot be read is 255.
    static sColor4c ParseColor(std::string text);
    // The two-letter alignment of a text ("TL", "CR", ...) as label flags;
    // a malformed one is reported and read as far as it goes.
    static int ParseAlign(std::string text);
    // Empty stays empty; a leading '/' or '\' names a file from the data
    // root and is dropped; anything else lies beside the layout. A path
    // that would leave the data root is reported and read as empty.
    std::string ResolvePath(std::string path) const;
    // A file name used as written (a button's font): refused like a
    // resolved path that leaves the data root.
    static std::string CheckedPath(const std::string& path);
    // Any of transformable, rotate, scale, flip is written.
    static bool IsTransformable(pugi::xml_node node);

    // The element readers: a new, unowned node each.
    IChildable* ReadLayer(pugi::xml_node node);
    IChildable* ReadImage(pugi::xml_node node);
    IChildable* ReadAnimation(pugi::xml_node node);
    IChildable* ReadRect(pugi::xml_node node);
    IChildable* ReadButton(pugi::xml_node node);
    IChildable* ReadButtonSizable(pugi::xml_node node);
    IChildable* ReadList(pugi::xml_node node);
    CCheckBox* ReadCheckBox(pugi::xml_node node);
    IChildable* ReadTextEdit(pugi::xml_node node);
    IChildable* ReadSlider(pugi::xml_node node);
    IChildable* ReadText(pugi::xml_node node);
    IChildable* ReadPoint(pugi::xml_node node);
    IChildable* ReadParticleSystem(pugi::xml_node node);
    // The attributes every kind but Point shares, in their order.
    void ReadCommon(pugi::xml_node node, IChildable* child);
    // The common attributes, then anchorPoint on the picture.
    void ReadDrawObject(pugi::xml_node node, CDrawObject* object, IChildable* child);

    // The action builders; each yields an empty action for an element it
    // cannot build.
    CAction CreateBoundAction(pugi::xml_node actionElement);
    CAction CreateActionElement(pugi::xml_node node, const Objects& objects);
    CAction CreateSiquense(pugi::xml_node node, const Objects& objects);
    CAction CreateSimul(pugi::xml_node node, const Objects& objects);
    CAction CreateRepeate(pugi::xml_node node, const Objects& objects);
    CAction CreateWait(pugi::xml_node node, const Objects& objects);
    CAction CreateAcceler(pugi::xml_node node, const Objects& objects);
    CAction CreateMove(pugi::xml_node node, const Objects& objects);
    CAction CreateRotate(pugi::xml_node node, const Objects& objects);
    CAction CreateScale(pugi::xml_node node, const Objects& objects);
    CAction CreateColor(pugi::xml_node node, const Objects& objects);
    CAction CreateOpacity(pugi::xml_node node, const Objects& objects);
    // Checks a tween's attributes (each fault reported) and finds its
    // target; null when the target is not in objects.
    IChildable* GetTweenTarget(pugi::xml_node node, const Objects& objects);

    // The position corrector of a node whose element asks for one (and whose
    // layout allows it); it saves moves into this layout's file.
    void AddCorrector(pugi::xml_node node, IChildable* child);

    // Registers node under the element's name attribute, when there is one.
    void ApplyName(pugi::xml_node node, IChildable* child);
    const Objects& GetNamed() const { return m_named; }
    // Hands the names collected since the last call over.
    Objects TakeNamed();

    // The one way every loader message is shown: caption "Error", flags 0.
    static void Report(const std::string& text);
    // The leading decimal number of the text, 0 when there is none.
    static float ParseFloat(const std::string& text);
    // The leading decimal number of the attribute, 0 when there is none.
    static float FloatAttr(pugi::xml_node node, const char* name) { return ParseFloat(node.attribute(name).value()); }
    // The leading decimal integer of the attribute, 0 when there is none.
    static int IntAttr(pugi::xml_node node, const char* name);

    // A share of layout: its owners' share when it has owners, else a
    // handle that owns nothing.
    static std::shared_ptr<CGuiLayout> Share(CGuiLayout* layout);

private:
    pugi::xml_document m_document;
    std::string m_folder;
    std::string m_path;
    bool m_correct = true;
    Objects m_named;
    // "//*[@name=$name]": the name goes in as a value, never as query text.
    pugi::xpath_variable_set m_queryVariables;
    pugi::xpath_query m_nameQuery;
};

class CGuiLayer : public CLayer {
public:
    CGuiLayer() = default;
    // The layer of the file's rootElement; it shares the new layout.
    explicit CGuiLayer(const std::string& file);
    // A layer made from layout; with ownsLayout the layer takes ownership
    // (shared with every later layer built from it).
    CGuiLayer(CGuiLayout* layout, bool ownsLayout);
    explicit CGuiLayer(std::shared_ptr<CGuiLayout> layout) : m_layout(std::move(layout)) {}
    // Lets go of the layout, then the names, then the layer part.
    ~CGuiLayer() override;

    CGuiLayout* GetLayout() const { return m_layout.get(); }
    const std::shared_ptr<CGuiLayout>& GetSharedLayout() const { return m_layout; }
    void SetLayout(std::shared_ptr<CGuiLayout> layout) { m_layout = std::move(layout); }
    // Replaces the layer's names with those of a newly built tree.
    void SetNamed(std::map<std::string, IChildable*> named) { m_named = std::move(named); }
    const std::map<std::string, IChildable*>& GetNamed() const { return m_named; }

    // The node registered under name, as a T; null when unknown or of
    // another type. The table is left as it is.
    template <class T>
    T* FindChild(const std::string& name) {
        auto it = m_named.find(name);
        return it == m_named.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

private:
    std::shared_ptr<CGuiLayout> m_layout;
    std::map<std::string, IChildable*> m_named;
};
