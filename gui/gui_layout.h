#pragma once
// The XML layout document of a screen and the layer that screens derive
// from. A layout names its elements; building an element registers every
// named node of its tree, and the layer that receives the tree takes the
// names over, so a screen finds its widgets by name.
//
// Here: the document, the shared value parsers, the check box reader and
// the layer with its named objects and its teardown.

#include "framework/layer.h"

#include <pugixml.hpp>

#include <map>
#include <string>

class CCheckBox;

class CGuiLayout {
public:
    // Reads and parses the file; an unreadable file leaves an empty document.
    explicit CGuiLayout(const std::string& path);
    CGuiLayout(const CGuiLayout&) = delete;
    CGuiLayout& operator=(const CGuiLayout&) = delete;

    const pugi::xml_document& GetDocument() const { return m_document; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetPath() const { return m_path; }
    // The document's "correct" attribute; true when absent.
    bool IsCorrectionAllowed() const { return m_correct; }

    // Removes every ' ' (tabs stay).
    static void RemoveSpaces(std::string& text);
    // "x,y", spaces ignored; a part that cannot be read is 0.
    static vec2 ParseVec2(std::string text);
    // "r,g,b" (opaque) or "r,g,b,a", spaces ignored; decimal, 0x hex or
    // 0-prefixed octal; other comma counts give opaque white; a part that
    // cannot be read is 255.
    static sColor4c ParseColor(std::string text);
    // Empty stays empty; a leading '/' or '\' names a file from the data
    // root and is dropped; anything else lies beside the layout.
    std::string ResolvePath(std::string path) const;

    // A check box from its element; missing required attributes are
    // reported and read as empty.
    CCheckBox* ReadCheckBox(pugi::xml_node node);

    // Registers node under the element's name attribute, when there is one.
    void ApplyName(pugi::xml_node node, IChildable* child);
    const std::map<std::string, IChildable*>& GetNamed() const { return m_named; }
    // Hands the names collected since the last call over.
    std::map<std::string, IChildable*> TakeNamed();

private:
    pugi::xml_document m_document;
    std::string m_folder;
    std::string m_path;
    bool m_correct = true;
    std::map<std::string, IChildable*> m_named;
};

class CGuiLayer : public CLayer {
public:
    CGuiLayer() = default;
    // A layer made from layout; with ownsLayout the layer deletes it.
    CGuiLayer(CGuiLayout* layout, bool ownsLayout) : m_layout(layout), m_ownsLayout(ownsLayout) {}
    ~CGuiLayer() override;

    CGuiLayout* GetLayout() const { return m_layout; }
    void SetLayout(CGuiLayout* layout) { m_layout = layout; }
    // Replaces the layer's names with those of a newly built tree.
    void SetNamed(std::map<std::string, IChildable*> named) { m_named = std::move(named); }
    const std::map<std::string, IChildable*>& GetNamed() const { return m_named; }

    // The node registered under name, as a T; null when unknown or of
    // another type.
    template <class T>
    T* FindChild(const std::string& name) {
        auto it = m_named.find(name);
        return it == m_named.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

private:
    CGuiLayout* m_layout = nullptr;
    std::map<std::string, IChildable*> m_named;
    bool m_ownsLayout = false;
};
