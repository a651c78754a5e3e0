// Floating amount labels over an object: "+3" or "-3" with the goods' small
// icon, rising and fading out.

#include "gameobjects/game_object.h"

#include "framework/act_call_func.h"
#include "framework/action_composite.h"
#include "framework/action_modifier.h"
#include "framework/auto_place_layer.h"
#include "framework/draw_object.h"
#include "framework/text_label_bm.h"
#include "gameobjects/resource.h"
#include "gameobjects/root_layer.h"

CLayer* ShowAmountLabel(CGameObject* obj, SMoney amount, bool gain) {
    CLayer* overlay = CRootLayer::Get()->m_curOverlay;
    // A paused overlay (the menu's level keeps its overlay so) would never
    // run the label's life: labels would pile up there, unseen.
    if (!obj || !overlay || overlay->IsPaused()) return nullptr;
    auto* row = new CAutoPlaceLayer(2, CAutoPlaceLayer::kRow, 0);
    overlay->AddChild(row, 0);
    row->SetOnTop(true);
    row->Move(overlay->NodeToLocal(obj, vec2(obj->GetSize().x * 0.5f, 0)));
    LoadResourceTable();
    for (const SResourceInfo& info : g_resourceTable) {
        const auto it = amount.find(info.m_name);
        if (it == amount.end() || it->second <= 0) continue;
        auto* text = new CTextLabelBMTrasform<char>("data/Fonts/MediumWhite.fnt",
                                                   (gain ? "+" : "-") + std::to_string(int(it->second)), 0);
        text->SetColor(sColor4c(247, 188, 61, 255));
        row->AddChild(text, text->GetSize(), vec2(), -1);
        auto* icon = new CDrawObjectTransform("data/ResIcons/SmallIcons/" + info.m_name + ".png");
        icon->SetAnchor(vec2(0.5f, 0.5f));
        row->AddChild(icon, icon->CDrawObject::GetSize(), vec2(), -1);
    }
    row->SetOpacity(0);
    // The label runs its own life, so it never waits on an object that is
    // gone before it.
    row->Run(((ActOpacityTo(row, 1, 0.2f, 0, 0) + ActWait(0.6f) + ActOpacityTo(row, 0, 0.2f, 0, 0)) |
              ActMoveBy(row, vec2(0, -50), 1.0f, 0, 0)) +
             ActWait(0.3f) + ActCallFunc(static_cast<IChildable*>(row), &IChildable::Destroy));
    return row;
}
