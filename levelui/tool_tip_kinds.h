#pragma once
// The tooltips of the level's screens, the campaign map and the game
// objects: each fills the common tooltip with its rows and places it.

#include "levelui/tool_tip.h"

#include "gameobjects/object_hooks.h"

#include <string>
#include <vector>

class CDrawObjectTransform;

// A bonus slot: its title and text.
class CBonusToolTip : public CToolTip {
public:
    CBonusToolTip(const char* titleId, std::string textId, vec2 anchor, vec2 extent);
};

// The HUD's clock: the level's number, left of the clock.
class CLevelToolTip : public CToolTip {
public:
    CLevelToolTip(vec2 anchor, vec2 extent);
};

// A resource slot of the HUD: what the resource is made of and its prices.
class CHUDResToolTip : public CToolTip {
public:
    CHUDResToolTip(const char* resourceName, vec2 anchor, vec2 extent);
};

// What the map tells about one level dot.
struct SDotToolTipInfo {
    vec2 m_pos;          // the dot's centre in the map picture's space
    vec2 m_size;
    int m_levelNumber = 0;
    bool m_passed = false;
    int m_ambers = 0;    // earned on the level, when passed
    bool m_bonusLevelLocked = false;    // level 41 on a map whose bonus level is shut
};

// A level dot of the campaign map; the map adds it to itself.
class CDotMapToolTip : public CToolTip {
public:
    CDotMapToolTip(const SDotToolTipInfo& dot, vec2 area);
};

// A game object under the pointer.
class CGameObjectToolTip : public CToolTip {
public:
    explicit CGameObjectToolTip(SObjectToolTipInfo info);
};

// An order refused for want of resources: the missing amounts.
class CNotEnathResToolTip : public CToolTip {
public:
    CNotEnathResToolTip(const std::string& titleId, vec2 anchor, vec2 extent, const SMoney* need);
};

// An order refused for another reason, with the workers it needs.
class CWorongToolTip : public CToolTip {
public:
    CWorongToolTip(const char* textId, vec2 anchor, vec2 extent, const std::vector<int>* workers);
};

// The title id of an object's tooltip: the name before its first " *"
// looked up in ToolTipNames.ini; "" when it has none.
std::string GetToolTipName(std::string objectName);
// The icon of a resource, "MaleWorker" or "FemaleWorker", made once per
// name and kept in the tooltips' resource layer; tooltips show clones of it.
CDrawObjectTransform* GetResourceIcon(const std::string& name);
// A clone of it with that anchor; null without a scene to keep icons in.
CDrawObjectTransform* CloneResourceIcon(const std::string& name, vec2 anchor);
// Forgets the icons (the resource layer holds them).
void FreeResourceIcons();
