#pragma once
// Trees that sway: every pictured state of a "tree" element becomes its own
// COneTree in the depth-sorted object layer, whose top corners follow a slow
// sine while the trunk stays. One CTrees object per level collects them.

#include "framework/draw_object.h"
#include "framework/sortable.h"
#include "gameobjects/game_object.h"

#include <cstdint>
#include <vector>

class CLevel;

// The trees' own generator, seeded alike in every run, so the forest's
// phases are the same each time and never move in step.
class TreeRandom {
public:
    explicit TreeRandom(uint32_t seed = 125423) : m_state(seed) {}
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }
    float NextFloat() { return float(Next()) / 32767.0f; }

private:
    uint32_t m_state;
};

class COneTree : public CDrawObjectVertexModTransform, public ISortable {
public:
    COneTree();

    void Update(float dt) override;
    float GetSortKey() override;
    // The state picture shown; drawn on a 100 times finer grid so the
    // corner offsets move smoothly.
    void SetSource(CDrawObject* picture);
    void ApplySway(float s);
    float GetSwayTime() const { return m_swayTime; }

    // The generator all trees draw their phase from.
    static TreeRandom& Random();

private:
    float m_swayTime = 0;
    CDrawObject* m_source = nullptr;
    int m_sourceId = 0;    // the picture belongs to the trees object's states
};

class CTrees : public CGameObject {
public:
    explicit CTrees(CLayer* parent);

    // The level's trees object (null: the current level), made on first use
    // in parent (null: the current object layer).
    static CTrees* Get(CLevel* level = nullptr, CLayer* parent = nullptr);
    static void Forget(CLevel* level = nullptr);

    void LoadFromXml(pugi::xml_node node, const char* folder) override;
    void HandleMouseDown(int button, vec2 pos, SEventHandled* handled) override;
    void HandleMouseMove(int, vec2, SEventHandled*) override {}
    void SetSelectState(EObjectSelectType) override {}
    void ShowSelector() override {}
    void HideSelector() override {}
    bool TryOrder(bool) override { return false; }
    void PlayClickSound(bool allowed) override;
    void OnBonusStart(const SLevelBonus*) override {}
    void OnBonusEnd(const SLevelBonus*) override {}

    const std::vector<COneTree*>& GetTrees() const { return m_trees; }

private:
    std::vector<COneTree*> m_trees;
};
