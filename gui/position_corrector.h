#pragma once
// A layout-editing aid in the running game: a small translucent square over
// one object of a layout. Dragging the square (or a click on one of its
// sides, or an arrow key while it is held) moves the object, prints the new
// position on the debug output and writes it back into the file the object
// came from: a layout XML file, an ini file, or else "Corrector.ini".
//
// Correctors only act in developer mode (game.ini [main] debug): otherwise
// they draw nothing, let every event through, write nothing and take
// themselves out of the scene at their first update, so a shipped layout
// that asks for them cannot make a click rewrite data files.
//
// Writes stay inside the data root: a path that is absolute or climbs out
// with ".." is refused. An XML file is only written when it is the plain
// file on disk that the layout was read from, and only the attribute's
// value changes; the rest of the file is kept byte for byte.

#include "framework/faid.h"
#include "framework/transformable.h"

#include <string>

class CDrawObject;

class CPositionCorrector : public CFaidChild, public ITransformable {
public:
    // The square of size, centred on the target's position moved by offset,
    // put in front of the target's layer (or of the scene root while the
    // target has no layer yet).
    CPositionCorrector(IChildable* target, std::string name, vec2 size, vec2 offset, sColor4c colour);

    // Where moves are saved: the file, the element name (XML) or section
    // (ini), and the attribute (XML) or key (ini).
    void SetSource(std::string path, std::string section, std::string key);

    // Moves the square and the object, prints and saves the new position.
    void MoveBy(vec2 delta);

    void Draw() override;
    void Update(float dt) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseUp(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int buttons, vec2 pos, SEventHandled* handled) override;
    void HandleKeyDown(int key, SEventHandled* handled) override;

    // Developer mode is on.
    static bool IsEnabled();
    // The one-pixel nudge of a press at offset from the square's centre
    // (y grows downwards).
    static vec2 NudgeFor(vec2 offset);
    // The file a save may write, with "." and ".." parts resolved: false for
    // an empty or absolute path and for one that climbs out of its root.
    static bool SafeDataPath(const std::string& path, std::string* out);
    // Sets the attribute key of the first element named section to value in
    // the XML text, changing nothing else; false (text untouched) when the
    // text does not parse, no element has that name or it lacks the
    // attribute.
    static bool ReplaceXmlAttribute(std::string* text, const std::string& section, const std::string& key,
                                    const std::string& value);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetSection() const { return m_section; }
    const std::string& GetKey() const { return m_key; }
    bool IsOnParent() const { return m_onParent; }
    bool IsDragging() const { return m_dragging; }

private:
    // Enabled, with an object that still exists.
    bool Working() const;
    // The object's position now.
    vec2 TargetPos() const;
    void Save(vec2 p);
    void SaveXml(vec2 p);

    std::string m_name;
    bool m_onParent = false;
    bool m_dragging = false;
    vec2 m_lastPos;
    int m_kind = -1;    // 0 an ITransformable, 1 a CDrawObject, -1 neither
    std::string m_path;
    std::string m_section;
    std::string m_key;
    IChildable* m_target = nullptr;
    int m_targetId = 0;    // m_target is only touched while this id is alive
    ITransformable* m_transform = nullptr;
    CDrawObject* m_drawObject = nullptr;
};
