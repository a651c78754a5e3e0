/*
 * Gives object tests a running world they can drive by hand and read back. SetUp writes the
 * pictures, selector settings and bonus table before it takes the root layer, and Load then parses
 * XML and puts a CGameObject on the current object layer. What that object asks of the game
 * reaches the RecordingHooks member through SetObjectHooks, and the test reads its vectors; Frame
 * moves the whole tree on by the given time. TearDown frees the levels and then the root while the
 * hooks are still set, so objects going away can still call them.
 */
#pragma once
// A game scene with one level set in play, pictures for objects and the
// selector rings in the test's folder, every message box recorded, and
// hooks that stand for the level's screens and record what objects ask.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/sprite.h"
#include "framework/sound_table.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/sort_layer.h"
#include "platform/window/message_box.h"
#include "tests/support/image_files.h"
#include "tests/gameobjects/layer_fixture.h"

namespace objects_test {

struct RecordingHooks : IObjectHooks {
    std::vector<SMoney> registered;
    std::vector<std::string> destinations;    // "entry:text"
    std::vector<int> states;
    std::vector<std::string> tutorial;    // "object/state"
    // What a tooltip request showed: its amounts are only valid during it.
    struct SShownTip {
        SObjectToolTipInfo info;
        SMoney need, profit, owned;
        std::vector<int> workers;
    };
    std::vector<SShownTip> tooltips;
    std::vector<IBonusListener*> listeners;

    void RegisterResources(const SMoney& amount) override { registered.push_back(amount); }
    void AddDestination(CGameObject*, int state, const std::string& textId, bool) override {
        destinations.push_back(std::to_string(state) + ":" + textId);
    }
    void OnObjectState(CGameObject*, int state) override { states.push_back(state); }
    // Only events of kind 1 are kept, yet each kind is answered with true.
    bool OnTutorialEvent(int kind, const std::string& object, const std::string& state) override {
        if (kind == 1) tutorial.push_back(object + "/" + state);
        return true;
    }
    std::string GetToolTipName(const std::string& objectName) override { return "tip_" + objectName; }
    IChildable* ShowObjectToolTip(const SObjectToolTipInfo& content) override {
        // The copied info still points at the caller's amounts and worker list, so their contents
        // are copied next to it, and the pointers are cleared before the record is stored. A part
        // that was not given stays empty.
        SShownTip shown{content, {}, {}, {}, {}};
        if (content.m_need) shown.need = *content.m_need;
        if (content.m_profit) shown.profit = *content.m_profit;
        if (content.m_owned) shown.owned = *content.m_owned;
        if (content.m_workers) shown.workers = *content.m_workers;
        shown.info.m_need = shown.info.m_profit = shown.info.m_owned = nullptr;
        shown.info.m_workers = nullptr;
        tooltips.push_back(shown);
        // An empty layer stands for the tooltip, so the object gets a live node it can hold and
        // later hand to HideToolTip.
        auto* tip = new CLayer();
        CRootLayer::Get()->m_tooltips->AddChild(tip, 0);
        return tip;
    }
    void HideToolTip(IChildable* tip) override { tip->Destroy(); }
    void AddBonusListener(IBonusListener* l) override { listeners.push_back(l); }
    void RemoveBonusListener(IBonusListener* l) override {
        // Takes out one entry per call, so a listener added twice stays once; the loop must stop
        // after the erase, which invalidates the iterator.
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (*it == l) {
                listeners.erase(it);
                break;
            }
    }
};

class ObjectTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fixed seed makes anything drawn from rand come out the same in each run.
        std::srand(7);
        std::filesystem::create_directories(dir.Path("data/selectors"));
        std::filesystem::copy_file(GAME_SOURCE_DIR "/data/data/side_covering.png", dir.Path("data/side_covering.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        layers_test::WritePicture(dir.Path("obj/house.tga"), 100, 60, 0xFF808080u);
        layers_test::WritePicture(dir.Path("obj/roof.tga"), 40, 20, 0xFF4060A0u);
        layers_test::WritePicture(dir.Path("obj/sel_M.tga"), 50, 10, 0xFFFFFFFFu);
        // Rings are half as high as wide: S is 20x10, M 30x15 and L 40x20, with three bytes a
        // pixel, so S takes 600 bytes. Tests work out ring positions from these heights.
        const int sizes[] = {20, 30, 40};
        const char codes[] = {'S', 'M', 'L'};
        for (const char* mark : {"ok", "wrong", "noWorker"})
            for (int i = 0; i < 3; ++i) {
                const int w = sizes[i];
                const Bytes png = makePng(w, w / 2, 2, 8, Bytes(size_t(w) * (w / 2) * 3, 0xC0));
                dir.Write(std::string("data/selectors/") + mark + "_" + codes[i] + ".png",
                          std::string(png.begin(), png.end()));
            }
        // Object widths are held against these limits: the 40 pixel roof gets the small ring, the
        // 100 pixel house the medium one.
        dir.Write("data/selectors/Selector.ini", "[size]\r\nsmall=80\r\nmedium=160\r\n");
        // "build" works 10 s at every level; its strength grows with the level.
        ClearBonusCatalogue();
        LoadBonusCatalogue(
            "<bonuses><bonus name='build' workTime0='10' factor0='0' factor1='1' factor2='1.5' factor3='2'/>"
            "<bonus name='gold' workTime0='10' factor0='3'/></bonuses>");
        Open(1228, 768);    // the world at scale 1: whole pixels stay whole
        SetObjectHooks(&hooks);
        ForgetSoundTable();    // each test's own sounds table
        root = CRootLayer::Get();
        root->SelectLevelLayers(0);
    }
    void TearDown() override {
        CLevel::FreeInstances();
        ClearBonusCatalogue();
        CRootLayer::Free();
        SetObjectHooks(nullptr);
        RendererTest::TearDown();
    }
    // An object on the level's object layer, loaded from the element.
    CGameObject* Load(const std::string& xml, bool hasIcon = false) {
        doc.reset();
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        auto* obj = new CGameObject(root->m_curObjects, hasIcon);
        obj->LoadFromXml(doc.first_child(), "obj");
        return obj;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    void Frame(float dt) { root->UpdateTree(dt); }
    // The level in play gets the name, without loading anything.
    void NameLevel(const std::string& name) { CLevel::GetCurrent()->Load(name, true); }
    // A reference to the level's own purse: writing an entry changes what orders can pay.
    SMoney& Purse() { return *CLevel::GetCurrent()->GetMoney(); }

    plat::MessageBoxRecorder boxes;
    RecordingHooks hooks;
    CRootLayer* root = nullptr;
    pugi::xml_document doc;
};

}  // namespace objects_test
