#pragma once
// The game scene of ObjectTest with a resource table and the goods'
// pictures, the level instances freed after each test, and workers that
// walk up to an object and are met there.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "gameobjects/level.h"
#include "gameobjects/path_graph.h"
#include "gameobjects/resource.h"
#include "gameobjects/task_queue.h"
#include "gameobjects/worker.h"
#include "tests/gameobjects/object_fixture.h"

namespace world_test {

using objects_test::ObjectTest;

inline SMoney Amount(std::initializer_list<std::pair<const char*, int>> items) {
    SMoney m;
    for (const auto& [name, count] : items) m[name] = count;
    return m;
}

// Counts without the zero entries an amount may carry.
inline std::map<std::string, int> Counts(const SMoney& m) {
    std::map<std::string, int> out;
    for (const auto& [name, count] : m)
        if (count != 0) out[name] = count;
    return out;
}

class WorldTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_resourceTable.clear();
        dir.Write("data/Resourses.xml",
                  R"(<resourses><resourse name="Gold" art="ResIcons/art/Gold_%d.png"/>)"
                  R"(<resourse name="food" art="ResIcons/art/Food_%d.png" atrIcon="ResIcons/icons/Food_%d.png"/>)"
                  R"(<resourse name="Log" art="ResIcons/art/Log_%d.png"/></resourses>)");
        namespace fs = std::filesystem;
        for (const char* file : {"ResIcons/art/Food_1.png", "ResIcons/art/Food_1.mask", "ResIcons/icons/Food_1.png",
                                 "ResIcons/icon_index.png", "ResIcons/onBuilds/hammer.png",
                                 "ResIcons/onBuilds/progressbar.png", "ResIcons/onBuilds/dialog.png"}) {
            fs::create_directories(fs::path(dir.Path(std::string("data/") + file)).parent_path());
            fs::copy_file(std::string(GAME_SOURCE_DIR "/data/data/") + file, dir.Path(std::string("data/") + file),
                          fs::copy_options::overwrite_existing);
        }
        dir.Write("data/ResIcons/ResOnGround/indexPos.ini",
                  "[two]\nstar1=10,40\nstar2=30,40\n[three]\nstar1=8,40\nstar2=20,40\nstar3=32,40\n");
        CWorkerTaskQueue::Get()->SetQueueMode(false);
    }
    void TearDown() override {
        CLevel::FreeInstances();
        CGraf::Get()->Clear();
        g_resourceTable.clear();
        ObjectTest::TearDown();
    }
    template <class T>
    T* LoadInto(T* obj, const std::string& xml) {
        doc.reset();
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        obj->LoadFromXml(doc.first_child(), "obj");
        return obj;
    }
    CWorker* Worker() {
        auto* w = new CWorker(0, vec2(), false);
        root->m_curObjects->AddChild(w, 0);
        return w;
    }
    // The worker walks up to the object with cargo and is met there.
    void Deliver(CWorker* w, CGameObject* obj, const SMoney& cargo) {
        CPath route;
        route.AddPoint(obj->GetPos());
        w->Go(obj, route, cargo);
        Frame(0.01f);
    }
    void Run(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) Frame(step);
    }
    // The current level's purse, set without a broadcast.
    void SetPurse(const SMoney& amount) { *CLevel::GetCurrent()->GetMoney() = amount; }
    // Every message box so far, one a line.
    std::string BoxText() const {
        std::string all;
        for (const std::string& b : Boxes()) all += b + "\n";
        return all;
    }
    int Marks(CLayer* layer) {
        int n = 0;
        for (int i = 0; layer && i < layer->GetChildCount(); ++i)
            if (auto* d = dynamic_cast<CDrawObjectChild*>(layer->GetChild(i)))
                if (d->GetSize() == vec2(16, 16)) ++n;
        return n;
    }
};


}  // namespace world_test
