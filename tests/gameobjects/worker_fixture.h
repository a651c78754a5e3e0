#pragma once
// A level in play on the object test scene: a small path graph, a home at
// point 0 and buildings loaded through the level, worker settings and
// (optionally) a man's animation list with tiny frame pictures, and the
// clock stepped in fixed frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/animation.h"
#include "gameobjects/home.h"
#include "gameobjects/level.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/root_layer.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"
#include "tests/gameobjects/object_fixture.h"

namespace workers_test {

// "Flour:3 Gold:10", the resources above 0 in name order.
inline std::string Text(const SMoney& m) {
    std::string s;
    for (const auto& r : m)
        if (r.second != 0) s += (s.empty() ? "" : " ") + r.first + ":" + std::to_string(int(r.second));
    return s;
}

// One resource of the given count.
inline SMoney Goods(const char* name, int count) {
    SMoney m;
    m[name] = count;
    return m;
}

// Hooks that keep the text id of every order tooltip and put a stand-in
// tooltip node on the tooltip layer.
struct TipHooks : objects_test::RecordingHooks {
    std::vector<std::string> tips;
    IChildable* ShowOrderToolTip(const std::string& textId, vec2, vec2, const std::vector<int>&) override {
        tips.push_back(textId);
        auto* tip = new CLayer();
        CRootLayer::Get()->m_tooltips->AddChild(tip, 0);
        return tip;
    }
};

class WorkerTest : public objects_test::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        dir.Write("data/settings.ini", "[worker]\r\nart=pers\r\nspeed=100\r\n");
        // The pictures of the objects below, in the (unnamed) level's folder.
        layers_test::WritePicture(dir.Path("house.tga"), 100, 60, 0xFF808080u);
        layers_test::WritePicture(dir.Path("roof.tga"), 100, 60, 0xFF4060A0u);
        CWorker::ResetSharedSpeed();
        CWorkerTaskQueue::Get()->Clear();
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        SetTakeItemAtHome(false);
        level = CLevel::GetGameLevel();
        CGraf* graf = CGraf::Get(level);
        graf->Clear();
        // 0 (home) - 1 - 2, and 1 - 3.
        for (vec2 p : {vec2(100, 100), vec2(300, 100), vec2(300, 300), vec2(500, 100)}) graf->AddPoint(p);
        graf->AddConnection(0, 1);
        graf->AddConnection(1, 2);
        graf->AddConnection(1, 3);
    }
    void TearDown() override {
        CWorkerTaskQueue::Get()->Clear();
        CWorkerTaskQueue::Get()->SetQueueMode(false);
        level->Clear();
        CGraf::Get(level)->Clear();
        CLevel::FreeInstances();
        CWorker::ResetSharedSpeed();
        ObjectTest::TearDown();
    }

    // An object of the level from its element, attached to a graph point.
    CGameObject* AddObject(const std::string& type, const std::string& name, int point, const std::string& inner,
                           vec2 pos = vec2(0, 0)) {
        const std::string xml = "<Object type=\"" + type + "\" name=\"" + name + "\" connectTo=\"" +
                                std::to_string(point) + "\" posX=\"" + std::to_string(int(pos.x)) + "\" posY=\"" +
                                std::to_string(int(pos.y)) + "\">" + inner +
                                "<State name=\"idle\" type=\"Sprite\" path=\"house.tga\" ActiveBy=\"Start\" ID=\"0\"/>"
                                "<State name=\"working\" type=\"Sprite\" path=\"roof.tga\" ActiveBy=\"PersInto\" "
                                "WorkTime=\"1\" ID=\"1\" NextState=\"0\" GroupIndex=\"1\"/>"
                                "</Object>";
        pugi::xml_document element;
        EXPECT_TRUE(element.load_string(xml.c_str())) << xml;
        return level->CreateObject(element.first_child());
    }
    CGameObject* AddHome() { return AddObject("home", "Home", 0, "<Workers Man=\"1\" Woman=\"1\"/>"); }

    // A man's animation list: every name at the given angles, two frames each.
    void WriteManAnims(const std::vector<std::string>& names, const std::vector<int>& angles,
                       const std::string& extra = "") {
        std::string list = "<persAnims>\n";
        for (const std::string& name : names)
            for (int angle : angles) {
                const std::string folder = name + "_" + std::to_string(angle);
                WriteAnim(folder, false);
                list += "<anim path=\"" + folder + "\" name=\"" + name + "\" angle=\"" + std::to_string(angle) +
                        "\" shift=\"-24,-52\"/>\n";
            }
        list += extra + "</persAnims>\n";
        dir.Write("data/pers/PersAnims.xml", list);
    }
    void WriteAnim(const std::string& folder, bool once) {
        for (int f = 1; f <= 2; ++f)
            layers_test::WritePicture(dir.Path("data/pers/" + folder + "/f_0" + std::to_string(f) + ".tga"), 8, 8,
                                      0xFF00FF00u);
        dir.Write("data/pers/" + folder + "/data.xml",
                  std::string("<animation loop=\"") + (once ? "0" : "1") +
                      "\"><animation patern=\"f_%02d.tga\" from=\"1\" to=\"2\" speed=\"10\"/></animation>");
    }

    // Frames of 1/20 s until done() or the limit; the frames run.
    template <class F>
    int StepUntil(F done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            Frame(0.05f);
            ++n;
        }
        return n;
    }
    int Gold() { return (*level->GetMoney())["Gold"]; }
    int Count(const std::string& res) { return (*level->GetMoney())[res]; }

    CLevel* level = nullptr;
};

}  // namespace workers_test
