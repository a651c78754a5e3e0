/*
 * Fills the common tooltip with rows for particular subjects and keeps one picture per resource
 * name to clone into them. A constructor here adds its rows from top to bottom and then calls a
 * placement method, which measures what has been added, so placement comes after the last row. The
 * kept pictures belong to the tooltips' hidden layer; one that has gone with that layer is loaded
 * anew on the next request.
 */
#include "levelui/tool_tip_kinds.h"

#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/ini_value.h"
#include "framework/money.h"
#include "framework/text_label_bm.h"
#include "gameobjects/level.h"
#include "gameobjects/resource.h"

#include <map>
#include <memory>

namespace {

// The map does not own the picture. The id is checked through IsAlive before the pointer is used,
// as the layer may have been destroyed in between.
struct SIcon {
    CDrawObjectTransform* icon = nullptr;
    int id = 0;
};
std::map<std::string, SIcon> g_icons;

// Widens byte by byte, which is right for ASCII alone; the callers here pass a space and a number.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

CDrawObjectTransform* CloneResourceIcon(const std::string& name, vec2 anchor) {
    CDrawObjectTransform* icon = GetResourceIcon(name);
    if (!icon) return nullptr;
    auto* copy = static_cast<CDrawObjectTransform*>(icon->Clone());
    copy->SetAnchor(anchor);
    return copy;
}

CDrawObjectTransform* GetResourceIcon(const std::string& name) {
    SIcon& kept = g_icons[name];
    if (kept.icon && IChildable::IsAlive(kept.id)) return kept.icon;
    // A stale entry is emptied before the layer is asked for, so a return without a layer leaves
    // no dangling pointer behind.
    kept = SIcon();
    CLayer* layer = ToolTipResourceLayer();
    if (!layer) return nullptr;
    kept.icon = new CDrawObjectTransform("data/ResIcons/TinyIcons/" + name + ".png");
    kept.id = kept.icon->GetId();
    layer->AddChild(kept.icon, -1);
    return kept.icon;
}

void FreeResourceIcons() { g_icons.clear(); }

std::string GetToolTipName(std::string objectName) {
    // "Mill *2" is cut to "Mill"; a name without a star is looked up whole.
    const size_t star = objectName.find(" *");
    if (star != std::string::npos) objectName.resize(star);
    return CIniValue("data/Menu/ToolTips/ToolTipNames.ini", "names").GetString(objectName, "");
}

CBonusToolTip::CBonusToolTip(const char* titleId, std::string textId, vec2 anchor, vec2 extent)
    : CToolTip(anchor, extent) {
    AddTitle(Tr(titleId ? titleId : ""));
    AddSpacer();
    AddText(Tr(textId), kTextColor, 200);
    Place();
}

CLevelToolTip::CLevelToolTip(vec2 anchor, vec2 extent) : CToolTip(anchor, extent) {
    // The level's number counts from zero, so 4 is shown as 5; a current level must exist.
    AddTitle(Tr("level_first_top") + Ascii(" " + std::to_string(CLevel::GetCurrent()->GetNumber() + 1)));
    PlaceLeftOfAnchor();
}

CHUDResToolTip::CHUDResToolTip(const char* resourceName, vec2 anchor, vec2 extent) : CToolTip(anchor, extent) {
    const std::string name = resourceName ? resourceName : "";
    AddTitle(Tr(name));
    AddSpacer();
    LoadResourceTable();
    const CResource res(name);
    const SResourceInfo* info = res.GetInfo();
    if (info && !info->m_components.empty()) {
        auto* row = new CAutoPlaceLayer(6, CAutoPlaceLayer::kRow, 0);
        auto* items = new CAutoPlaceLayer(-5, CAutoPlaceLayer::kRow, 0);
        bool first = true;
        // Going through the resource table rather than the component list puts the parts in table
        // order and shows one listed twice a single time. Two parts give icon, plus, icon, arrow
        // and the resource's own icon.
        for (int i = 0; i < CResource::GetCount(); ++i) {
            const std::string part = CResource(i).GetName();
            bool used = false;
            for (const std::string& c : info->m_components) used = used || c == part;
            if (!used) continue;
            if (!first) {
                auto* plus = new CTextLabelBMTrasform<char>(m_textFont, "+", 0);
                plus->SetColor(kTextColor);
                items->AddChild(plus, plus->GetSize(), vec2(0, 0), 0);
            }
            first = false;
            if (auto* icon = CloneResourceIcon(part, vec2(0.5f, 0.5f)))
                items->AddChild(icon, icon->CDrawObject::GetSize(), vec2(0, 0), 0);
        }
        auto* arrow = new CTextLabelBMTrasform<unsigned short>(m_textFont, u"\u27F6 ", 0);
        arrow->SetColor(kTextColor);
        items->AddChild(arrow, arrow->GetSize(), vec2(0, 0), 0);
        if (auto* own = CloneResourceIcon(name, vec2(0.5f, 0.5f)))
            items->AddChild(own, own->CDrawObject::GetSize(), vec2(0, 0), 0);
        items->Arrange();
        row->AddChild(items, vec2(items->GetLength(), items->GetThickness()), vec2(0, 0), 0);
        AddRow(row, vec2(items->GetLength() + 6, items->GetThickness()));
        AddSpacer();
    }
    if (info && info->m_buy != 0) {
        SMoney price;
        price["Gold"] = info->m_buy;
        AddResourceBlock("tooltip_buy", &price, true, nullptr, nullptr, false);
    }
    if (info && info->m_sell != 0) {
        SMoney price;
        price["Gold"] = info->m_sell;
        AddResourceBlock("tooltip_sell", &price, true, nullptr, nullptr, false);
    }
    Place();
}

// The base takes the rectangle's corner, so half the size is taken off the centre: a dot of 20 by
// 20 at (100, 100) gives (90, 90).
CDotMapToolTip::CDotMapToolTip(const SDotToolTipInfo& dot, vec2 area)
    : CToolTip(dot.m_pos - dot.m_size * 0.5f, dot.m_size) {
    // The base constructor has put the tooltip on the tooltip layer and, if that layer is paused,
    // made it invisible; both are undone because the map takes it as its own child.
    SetVisible(true);
    Detach();
    AddTitle(Tr("MapMenu_level") + Ascii(" " + std::to_string(dot.m_levelNumber)));
    const std::u16string title = Tr("start_title_level" + std::to_string(dot.m_levelNumber));
    if (!title.empty()) AddText(u"\"" + title + u"\"", kTextColor, 200);
    if (dot.m_passed) {
        auto* ambers = new CAutoPlaceLayer(-5, CAutoPlaceLayer::kRow, 0);
        vec2 size;
        for (int i = 0; i < dot.m_ambers; ++i) {
            auto* amber = new CDrawObjectTransform("data/Menu/GameMap/amber.png");
            amber->SetAnchor(vec2(0.5f, 0.5f));
            const vec2 s = amber->CDrawObject::GetSize();
            ambers->AddChild(amber, s, vec2(0, 0), 0);
            size = vec2(size.x + s.x, s.y);
        }
        AddRow(ambers, size);
    } else {
        AddSpacer(vec2(10, 5));
        AddText(Tr("MapMenu_noFinish"), kTextColor, 200);
        if (dot.m_levelNumber == 41 && dot.m_bonusLevelLocked) {
            AddSpacer(vec2(10, 5));
            AddText(Tr("tooltip_bonuslevel"), kTextColor, 200);
        }
    }
    PlaceOnMap(area);
    // PlaceOnMap sets the position outright, so the lift has to follow it.
    if (dot.m_passed) MoveBy(0, -40);
}

CGameObjectToolTip::CGameObjectToolTip(SObjectToolTipInfo info) : CToolTip(info.m_anchor, info.m_extent) {
    std::u16string title = Tr(info.m_name);
    if (!info.m_state.empty()) title += u" (" + Tr(info.m_state) + u")";
    AddTitle(title);
    AddSpacer();
    AddResourceBlock(info.m_profitTitle, info.m_profit, true, nullptr, nullptr, false);
    // AddResourceBlock draws a block for workers alone, so without this test the build title would
    // appear when there is no cost.
    if (info.m_buildCost && !info.m_buildCost->IsEmpty())
        AddResourceBlock(info.m_buildTitle, info.m_buildCost, true, info.m_workers, info.m_owned, false);
    AddResourceBlock(info.m_needTitle, info.m_need, true, info.m_workers, nullptr, false);
    if (info.m_need && info.m_owned && !info.m_missingTitle.empty()) {
        const SMoney missing = *info.m_need - *info.m_owned;
        const SMoney none;
        // The empty purse passed as owned makes each amount count as short and so red; resources
        // with enough in stock fall out, as amounts of zero or less are skipped.
        if (!missing.IsEmpty()) AddResourceBlock(info.m_missingTitle, &missing, true, nullptr, &none, true);
    }
    Place();
}

CNotEnathResToolTip::CNotEnathResToolTip(const std::string& titleId, vec2 anchor, vec2 extent, const SMoney* need)
    : CToolTip(anchor, extent) {
    if (!titleId.empty()) {
        AddTitle(Tr(titleId));
        AddSpacer();
    }
    AddText(Tr("tooltip_need_res"), kTextColor, 0);
    const SMoney none;
    AddResourceBlock("", need, true, nullptr, &none, false);
    Place();
}

CWorongToolTip::CWorongToolTip(const char* textId, vec2 anchor, vec2 extent, const std::vector<int>* workers)
    : CToolTip(anchor, extent) {
    auto* label = new CTextLabelBMTrasform<unsigned short>(m_captionFont, Tr(textId ? textId : ""), 0);
    label->SetColor(kWarningColor);
    AddRow(label, label->GetSize());
    if (workers) {
        // Empty amounts leave the workers as the block's content, and an empty list of workers
        // adds no row.
        const SMoney none;
        AddResourceBlock("tooltip_need", &none, true, workers, nullptr, false);
    }
    Place();
}
