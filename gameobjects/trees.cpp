/*
 * Turns the pictured states of a trees object into separate swaying nodes. Loading lets the base
 * class read the states, then puts one COneTree per new picture into the parent layer and hides
 * the picture, which stays on as the sprite's source. From then on each tree updates itself, while
 * a map shared by all levels finds the trees object again.
 */
#include "gameobjects/trees.h"

#include "framework/sound_manager.h"
#include "framework/sound_table.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"

#include <cmath>
#include <map>
#include <memory>

namespace {

// With the node's id: a trees object removed without Forget is made anew.
std::map<CLevel*, std::pair<CTrees*, int>>& TreesByLevel() {
    static std::map<CLevel*, std::pair<CTrees*, int>> trees;
    return trees;
}

}  // namespace

// --- COneTree ------------------------------------------------------------------

TreeRandom& COneTree::Random() {
    static TreeRandom random;
    return random;
}

COneTree::COneTree() : m_swayTime(Random().NextFloat() * 6.0f) {}

void COneTree::SetSource(CDrawObject* picture) {
    m_source = picture;
    const IChildable* node = dynamic_cast<IChildable*>(picture);
    // The id lets Update find out whether the picture still exists without touching the pointer.
    m_sourceId = node ? node->GetId() : 0;
    if (!picture) return;
    SetSprite(picture->GetSprite());
    // The two factors cancel on screen: a tree 50 pixels high gets size 5000 and is drawn at 50.
    SetSize(picture->GetSize() * 100.0f);
    Scale(0.01f);
}

// The bottom edge in pixels: y 200 and size 5000 give 200 + 50 = 250.
float COneTree::GetSortKey() { return ITransformable::GetPos().y + GetSize().y / 100.0f; }

void COneTree::ApplySway(float s) {
    // The offset is in the fine grid's units: at height 5000 the largest sway of 0.025 gives about
    // 125, or 1.25 pixels.
    const float dx = std::sin(s) * GetSize().y;
    SetVertexOffset(0, vec2(dx, 0));
    SetVertexOffset(1, vec2(dx, 0));
}

void COneTree::Update(float dt) {
    m_swayTime += dt;
    const double pi = 3.14159265358979323846;
    // One full swing takes 2 / 0.35, about 5.7 seconds, so starting times from 0 to 6 cover every
    // phase.
    ApplySway(float(std::sin(double(m_swayTime) * pi * 0.7 * 0.5) * 0.025));
    // An animated or changed state picture shows through.
    if (m_source && IChildable::IsAlive(m_sourceId)) SetSprite(m_source->GetSprite());
}

// --- CTrees --------------------------------------------------------------------

CTrees::CTrees(CLayer* parent) : CGameObject(parent, false) {}

CTrees* CTrees::Get(CLevel* level, CLayer* parent) {
    if (!level) level = CLevel::GetCurrent();
    auto& all = TreesByLevel();
    const auto it = all.find(level);
    if (it != all.end() && IChildable::IsAlive(it->second.second)) return it->second.first;
    // The parent matters only here; an object found in the map stays in the layer it was made in.
    CTrees* trees = new CTrees(parent ? parent : CRootLayer::Get()->m_curObjects);
    all[level] = {trees, trees->GetId()};
    return trees;
}

// Drops only the map entry; the object itself is not deleted.
void CTrees::Forget(CLevel* level) { TreesByLevel().erase(level ? level : CLevel::GetCurrent()); }

void CTrees::LoadFromXml(pugi::xml_node node, const char* folder) {
    // One object can load several elements, so only the states added by this call get trees.
    const size_t before = m_states.size();
    CGameObject::LoadFromXml(node, folder);
    CLayer* layer = GetParent();
    for (size_t i = before; i < m_states.size(); ++i) {
        CDrawObjectChild* picture = Picture(m_states[i]);
        if (!picture || !layer) continue;
        auto* tree = new COneTree();
        layer->AddChild(tree, 0);
        m_trees.push_back(tree);
        tree->SetSource(picture);
        tree->Move(GetPos() + picture->CDrawObject::GetPos());
        picture->SetVisible(false);
    }
    // Each element's position places only its own trees.
    Move(vec2());
}

void CTrees::HandleMouseDown(int button, vec2 pos, SEventHandled* handled) {
    (void)button, (void)pos;
    // The event is not marked as handled, so the click can still reach others.
    if (!*handled) PlayClickSound(true);
}

void CTrees::PlayClickSound(bool allowed) {
    (void)allowed;
    if (CSoundPlayer* snd = CreateSound("MouseTick", 1, true, true)) AddChild(snd, 0);
}
