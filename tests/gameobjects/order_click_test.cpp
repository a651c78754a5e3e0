// What the player sees and hears of an order: the click through the scene,
// the tick or the cross, the click sounds and the refusal tooltips.

#include "tests/gameobjects/worker_fixture.h"

#include "framework/sound_manager.h"

namespace workers_test {
namespace {

struct OrderHooks : objects_test::RecordingHooks {
    std::vector<std::string> tips;    // text ids; "lack:<goods>" for the goods one
    std::vector<std::string> lacking;
    IChildable* Tip() {
        auto* tip = new CLayer();
        CRootLayer::Get()->m_tooltips->AddChild(tip, 0);
        return tip;
    }
    IChildable* ShowOrderToolTip(const std::string& textId, vec2, vec2, const std::vector<int>& workers) override {
        tips.push_back(textId + (workers.empty() ? "" : "/" + std::to_string(workers.size())));
        return Tip();
    }
    IChildable* ShowLackToolTip(vec2, vec2, const SMoney& lack, const SMoney&) override {
        tips.push_back("lack:" + Text(lack));
        return Tip();
    }
    void ShowLackingResources(const SMoney& deficit) override { lacking.push_back(Text(deficit)); }
};

class OrderClickTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        SetObjectHooks(&orderHooks);
        dir.Write("data/Sounds/Sounds.xml", R"(<sounds>
            <sound name="MouseTick" file="mouse_tick.wav"/>
            <sound name="ClickDisabledInvalid" file="click_disabled.wav"/>
        </sounds>)");
        AddHome();
        mill = AddObject("building", "Mill", 2, "<Workers Man=\"1\"/><Pay Gold=\"10\"/><Profit Flour=\"3\"/>",
                         vec2(400, 300));
        tower = AddObject("building", "Tower", 3, "<Workers Man=\"1\"/><Pay Gold=\"80\" Stone=\"2\"/>",
                          vec2(600, 300));
        level->InitMoney(Goods("Gold", 50));
        man = level->AddWorker(0, false);
        Frame(0.05f);
    }
    void TearDown() override {
        SetObjectHooks(&hooks);
        WorkerTest::TearDown();
    }
    static SMoney Goods(const char* name, int count) {
        SMoney m;
        m[name] = count;
        return m;
    }
    // The click sounds the object plays, by file ("MouseTick" and
    // "ClickDisabledInvalid" of the game's sounds table).
    std::vector<std::string> Sounds(CGameObject* obj) {
        std::vector<std::string> files;
        for (int i = 0; i < obj->GetChildCount(); ++i)
            if (auto* s = dynamic_cast<CSoundPlayer*>(obj->GetChild(i)))
                if (s->GetFileName().find("mouse_tick") != std::string::npos ||
                    s->GetFileName().find("click_disabled") != std::string::npos)
                    files.push_back(s->GetFileName().substr(s->GetFileName().rfind('/') + 1));
        return files;
    }
    // A picture child that is neither a state's picture nor the selector: the tick or the cross.
    int Marks(CGameObject* obj) {
        int n = 0;
        for (int i = 0; i < obj->GetChildCount(); ++i)
            if (auto* d = dynamic_cast<CDrawObjectTransform*>(obj->GetChild(i)))
                if (d->IsOnTop()) ++n;
        return n;
    }
    // Frames of 1/20 s for that long.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 0.001f; t += 0.05f) Frame(0.05f);
    }
    bool Click(int button, CGameObject* obj) {
        SEventHandled handled;
        root->DispatchMouseDown(button, obj->LocalToWorld(obj->GetStatePicturePos() + obj->GetSize() * 0.5f),
                                &handled);
        return handled.m_handled;
    }

    OrderHooks orderHooks;
    CGameObject* mill = nullptr;
    CGameObject* tower = nullptr;
    CWorker* man = nullptr;
};

TEST_F(OrderClickTest, AnAcceptedOrderShowsATickAndTicksOnce) {
    ASSERT_TRUE(mill->TryOrder(true));
    EXPECT_TRUE(mill->HasTick());
    EXPECT_EQ(1, Marks(mill));
    EXPECT_EQ(std::vector<std::string>{"mouse_tick.wav"}, Sounds(mill));
    EXPECT_TRUE(orderHooks.tips.empty());
}

TEST_F(OrderClickTest, AskingWithoutPlacingShowsNoTickButSoundsAndChangesNothing) {
    EXPECT_TRUE(mill->TryOrder(false));
    EXPECT_FALSE(mill->HasTick());
    EXPECT_EQ(0, Marks(mill));
    EXPECT_EQ(std::vector<std::string>{"mouse_tick.wav"}, Sounds(mill));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(man->IsWalking());
    EXPECT_FALSE(mill->IsBusy());
}

TEST_F(OrderClickTest, RefusalsShowACrossASoundAndOneTooltipASecond) {
    // The purse: the goods it lacks are named and marked on the HUD.
    EXPECT_FALSE(tower->TryOrder(false));
    EXPECT_EQ(std::vector<std::string>{"lack:Gold:30 Stone:2"}, orderHooks.tips);
    EXPECT_EQ(std::vector<std::string>{"Gold:30 Stone:2"}, orderHooks.lacking);
    EXPECT_EQ(1, Marks(tower));
    EXPECT_EQ(std::vector<std::string>{"click_disabled.wav"}, Sounds(tower));
    EXPECT_FALSE(tower->HasTick());    // the cross removes itself
    EXPECT_TRUE(tower->GetOrderToolTip());

    // Again within the second: the cross and the sound, no second tooltip.
    Run(0.5f);
    EXPECT_FALSE(tower->TryOrder(true));
    EXPECT_EQ(1u, orderHooks.tips.size());
    EXPECT_EQ(std::vector<std::string>{"click_disabled.wav"}, Sounds(tower));
    Run(0.6f);
    EXPECT_FALSE(tower->GetOrderToolTip());
    Run(1.0f);
    EXPECT_EQ(0, Marks(tower));

    // No free worker: the tooltip names the kinds the object needs.
    ASSERT_TRUE(mill->TryOrder(true));
    CGameObject* well = AddObject("building", "Well", 3, "<Workers Man=\"1\"/>");
    EXPECT_FALSE(well->TryOrder(true));
    EXPECT_EQ("tooltip_no_workers/1", orderHooks.tips.back());
    EXPECT_EQ(1, Marks(well));

    // Busy: the tooltip only.
    Run(0.1f);
    const size_t sounds = Sounds(mill).size();
    EXPECT_FALSE(mill->TryOrder(true));
    EXPECT_EQ("tooltip_busy", orderHooks.tips.back());
    EXPECT_EQ(sounds, Sounds(mill).size());
    EXPECT_EQ(1, Marks(mill));
    EXPECT_EQ(40, Gold());
}

TEST_F(OrderClickTest, ClicksGoThroughTheSceneAndASecondWithinHalfASecondIsLeft) {
    EXPECT_TRUE(Click(1, mill));
    EXPECT_TRUE(mill->IsBusy());
    EXPECT_EQ(kSelectAccepted, mill->GetSelectState());
    EXPECT_EQ(40, Gold());
    Run(0.2f);
    EXPECT_FALSE(Click(1, mill));    // the click pause
    EXPECT_TRUE(orderHooks.tips.empty());

    // A refused click tints red.
    EXPECT_TRUE(Click(1, tower));
    EXPECT_EQ(kSelectRefused, tower->GetSelectState());

    // The right button cancels the order once it is armed, and refunds it.
    Run(0.4f);
    EXPECT_FALSE(Click(2, mill));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(mill->IsBusy());
    EXPECT_FALSE(mill->HasTick());
    EXPECT_TRUE(man->IsCancelled());
}

TEST_F(OrderClickTest, AClickActivatesTheClickStateExceptForTheJumpingPenguinInItsFourthState) {
    const std::string states =
        "<State name=\"a\" type=\"Sprite\" path=\"house.tga\" ID=\"10\" GroupIndex=\"2\"/>"
        "<State name=\"b\" type=\"Sprite\" path=\"house.tga\" ID=\"11\" GroupIndex=\"3\"/>"
        "<State name=\"wave\" type=\"Sprite\" path=\"house.tga\" ActiveBy=\"Click\" ID=\"12\" GroupIndex=\"4\"/>";
    float x = 650;
    for (const char* name : {"Penguin jump_in_0", "Penguin"}) {
        CGameObject* p = AddObject("building", name, 3, "<Workers Man=\"1\"/>" + states, vec2(x, 450));
        x += 150;
        p->SetState(3);
        ASSERT_EQ(3, p->GetState());
        p->MarkOrderPlaced();
        EXPECT_TRUE(Click(1, p));
        // The states: a, b, wave, idle (index 3), working.
        EXPECT_EQ(std::string(name) == "Penguin" ? 2 : 3, p->GetState()) << name;
        EXPECT_TRUE(p->IsBusy()) << name;    // the order is given either way
        StepUntil([&] { return man->GetTarget() != p; });
        StepUntil([&] { return man->IsAtHome(); });
    }
}

}  // namespace
}  // namespace workers_test
