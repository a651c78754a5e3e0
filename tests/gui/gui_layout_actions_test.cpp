// Action definitions: the timing elements and their durations, the tween
// forms and value types, the attribute checks with their reports, the
// object bindings of a layer's Action and the empty actions that stand in
// for what cannot be built.

#include "gui/gui_layout.h"

#include "framework/action_composite.h"
#include "framework/draw_object.h"
#include "framework/text_label.h"
#include "tests/gui/layout_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns short action definitions into actions and plays them on a small scene. SetUp puts four
// targets on the stage: two transformable pictures, a label that has colour but no transform, and
// a bare node with neither. Define wraps a body in a layout and binds it to these targets, and
// Play runs the result in fixed steps. The tests compare durations, end states and reports. The
// last two go through a whole layout instead, where a layer's own Action element names the
// definition and its targets.
struct ActionTest : LayoutTest {
    void SetUp() override {
        LayoutTest::SetUp();
        bg = new CDrawObjectTransform("data/menu/box.tga");
        bg->SetName("bg");
        title = new CDrawObjectTransform("data/menu/box.tga");
        title->SetName("title");
        label = new CTextLabel<char>("", "x", 0);
        label->SetName("label");
        for (IChildable* node : std::initializer_list<IChildable*>{bg, title, label, &bare}) stage.AddChild(node, 0);
        // Definitions find their targets by these keys, while a report about a target of the wrong
        // class prints the node's own name. bare has a key but no name, hence the gap in 'Object
        // is not ITransformable'.
        objects = {{"bg", bg}, {"title", title}, {"label", label}, {"bare", &bare}};
    }
    // The action of the one definition "a" holding body.
    CAction Define(const std::string& body) {
        // Replaces the layout of the previous call; it stays in m_layout so that a test can ask it
        // for other names afterwards.
        m_layout.reset(Layout("<Data><Action name=\"a\">" + body + "</Action></Data>"));
        return m_layout->CreateAction("a", objects);
    }
    // Runs the action on the stage (unless it runs already) for seconds, in
    // steps of 0.05.
    void Play(CAction& action, float seconds) {
        // Running an action releases it from its CAction, so a second Play just continues it. An
        // empty action may be passed too.
        if (!action.IsReleased()) stage.Run(action);
        // The margin keeps float rounding from adding a step: ten times 0.05f may come out just
        // under 0.5, and an eleventh step would follow.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) stage.UpdateTree(0.05f);
    }
    static float Duration(CAction& action) { return action.GetImpl()->GetDuration(); }

    CLayer stage;
    IChildable bare;    // neither transformable nor colourable
    CDrawObjectTransform* bg = nullptr;
    CDrawObjectTransform* title = nullptr;
    CTextLabel<char>* label = nullptr;
    CGuiLayout::Objects objects;
    std::unique_ptr<CGuiLayout> m_layout;
};

TEST_F(ActionTest, ADefinitionPlaysItsChildrenInOrder) {
    CAction a = Define(R"(<Move object="bg" to="10,0" time="0.5"/><Wait time="0.5"/>
        <Opacity object="bg" from="1" to="0" time="0.5"/>)");
    ASSERT_FALSE(a.IsEmpty());
    // Several children under one definition come back wrapped in a sequence, and the line break
    // between the elements adds no member.
    auto* sequence = dynamic_cast<CActionSiquense*>(a.GetImpl());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetMemberCount(), 3);
    EXPECT_FLOAT_EQ(Duration(a), 1.5f);
    Play(a, 0.5f);
    EXPECT_EQ(bg->ITransformable::GetPos(), vec2(10, 0));
    EXPECT_EQ(bg->GetOpacity(), 1.0f) << "the fade waits its turn";
    Play(a, 1.0f);
    EXPECT_EQ(bg->GetOpacity(), 0.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(ActionTest, EmptyAndUnknownDefinitionsGiveEmptyActions) {
    EXPECT_TRUE(Define("").IsEmpty());
    EXPECT_TRUE(m_layout->CreateAction("none", objects).IsEmpty());
    // Nested deeper than directly under Data: not found.
    m_layout.reset(Layout(R"(<Data><Layer><Action name="deep"><Wait time="1"/></Action></Layer></Data>)"));
    EXPECT_TRUE(m_layout->CreateAction("deep", objects).IsEmpty());
    CAction empty;
    stage.Run(empty);
    EXPECT_FALSE(stage.HasActions());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ActionTest, TimingElements) {
    // Repeate multiplies, 3 * 0.5 = 1.5, and is endless when times is zero, negative or absent.
    // Simul lasts as long as its longest child, Siquense as long as the sum. Acceler with a time
    // takes that time; without one it divides the inner 4 by the mean factor (1 + 3) / 2 = 2.
    const struct {
        const char* body;
        float duration;    // 0: endless
    } cases[] = {
        {"<Repeate times=\"3\"><Move object=\"bg\" by=\"1,0\" time=\"0.5\"/></Repeate>", 1.5f},
        {"<Repeate times=\"0\"><Wait time=\"0.5\"/></Repeate>", 0},
        {"<Repeate><Wait time=\"0.5\"/></Repeate>", 0},
        {"<Repeate times=\"-2\"><Wait time=\"0.5\"/></Repeate>", 0},
        {"<Simul><Wait time=\"0.5\"/><Wait time=\"2\"/></Simul>", 2},
        {"<Siquense><Wait time=\"0.5\"/><Wait time=\"2\"/></Siquense>", 2.5f},
        {"<Acceler startTimeCoef=\"1\" endTimeCoef=\"3\" time=\"2\"><Wait time=\"4\"/></Acceler>", 2},
        // Time 0: the ramp spans the inner action at the mean factor.
        {"<Acceler startTimeCoef=\"1\" endTimeCoef=\"3\"><Wait time=\"4\"/></Acceler>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CAction a = Define(c.body);
        ASSERT_FALSE(a.IsEmpty());
        EXPECT_FLOAT_EQ(Duration(a), c.duration);
    }
    EXPECT_TRUE(Boxes().empty());

    // A by tween starts afresh from where the target stands in each round, so three rounds add up:
    // 10, 20, 30.
    CAction three = Define(R"(<Repeate times="3"><Move object="bg" by="10,0" time="0.5"/></Repeate>)");
    Play(three, 1.5f);
    EXPECT_FALSE(three.IsRunning());
    EXPECT_NEAR(bg->ITransformable::GetPos().x, 30, 1e-3);
    CAction endless = Define(R"(<Repeate><Wait time="0.5"/></Repeate>)");
    Play(endless, 20);
    EXPECT_TRUE(endless.IsRunning());
}

TEST_F(ActionTest, WrongTimingElementsAreReported) {
    // A missing number is reported but the action is still built; Acceler checks its two
    // coefficients separately, so leaving out both gives the message twice. Element names are
    // matched with their case. Stray text counts as an element with an empty name, which leaves
    // the gap before the exclamation mark.
    const struct {
        const char* body;
        std::vector<std::string> reports;
        bool empty;
    } cases[] = {
        {"<Wait/>", {"Error: Wrong format of Wait action!"}, false},
        {"<Acceler endTimeCoef=\"1\"><Wait time=\"1\"/></Acceler>", {"Error: Wrong format of Acceler action!"}, false},
        {"<Acceler><Wait time=\"1\"/></Acceler>",
         {"Error: Wrong format of Acceler action!", "Error: Wrong format of Acceler action!"},
         false},
        // Nothing to speed up.
        {"<Acceler startTimeCoef=\"1\" endTimeCoef=\"2\"/>", {}, true},
        {"<Pause time=\"1\"/>", {"Error: Wrong element Pause!"}, true},
        {"<wait time=\"1\"/>", {"Error: Wrong element wait!"}, true},
        {"stray text", {"Error: Wrong element !"}, true},
        {"<Foo/><Wait time=\"1\"/>", {"Error: Wrong element Foo!"}, false},    // skipped by its sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        boxes.Clear();
        CAction a = Define(c.body);
        EXPECT_EQ(a.IsEmpty(), c.empty);
        EXPECT_EQ(Boxes(), c.reports);
    }
}

TEST_F(ActionTest, TweenChecksAndTargets) {
    const std::string w = "Error: Wrong format of Move action! ";
    // Wrong attributes are reported and the tween is built all the same; a target that is missing
    // or of the wrong class leaves an empty action. Without an object attribute both happen in
    // turn: the attribute check, then the search for an empty name.
    const struct {
        const char* body;
        std::vector<std::string> reports;
        bool empty;
    } cases[] = {
        {"<Move object=\"bg\" to=\"1,1\" time=\"1\"/>", {}, false},
        {"<Move to=\"1,1\" time=\"1\"/>",
         {w + "Attribute object is not set.", "Error: Action Move can't find object "},
         true},
        {"<Move object=\"bg\" time=\"1\"/>", {w + "Set attribute 'by' or 'to'."}, false},
        {"<Move object=\"bg\" to=\"1,1\" by=\"1,1\" time=\"1\"/>", {w + "Set just one attribute 'by' or 'to'."}, false},
        {"<Move object=\"bg\" from=\"0,0\" by=\"1,1\" time=\"1\"/>", {w + "Can't use 'from' with 'by'."}, false},
        {"<Move object=\"bg\" to=\"1,1\"/>", {w + "Set attribute 'time' or 'speed'."}, false},
        {"<Move object=\"bg\" to=\"1,1\" time=\"1\" speed=\"5\"/>",
         {w + "Set just one attribute 'time' or 'speed'."},
         false},
        {"<Move object=\"ghost\" to=\"1,1\" time=\"1\"/>", {"Error: Action Move can't find object ghost"}, true},
        {"<Move object=\"label\" to=\"1,1\" time=\"1\"/>",
         {"Error: Action Move Error! Object label is not ITransformable"},
         true},
        {"<Scale object=\"label\" to=\"2\" time=\"1\"/>",
         {"Error: Action Scale Error! Object label is not ITransformable"},
         true},
        {"<Rotate object=\"bare\" to=\"1\" time=\"1\"/>",
         {"Error: Action Rotate Error! Object  is not ITransformable"},
         true},
        {"<Color object=\"bare\" to=\"1,2,3\" time=\"1\"/>", {"Error: Action Color Error! Object  is not IColorable"}, true},
        {"<Opacity object=\"bare\" to=\"0\" time=\"1\"/>", {"Error: Action Opacity Error! Object  is not IColorable"}, true},
        {"<Opacity object=\"label\" to=\"0\" time=\"1\"/>", {}, false},
        {"<Color object=\"ghost\" by=\"1,2,3\" speed=\"1\"/>", {"Error: Action Color can't find object ghost"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        boxes.Clear();
        CAction a = Define(c.body);
        EXPECT_EQ(a.IsEmpty(), c.empty);
        EXPECT_EQ(Boxes(), c.reports);
        Play(a, 1);
    }
}

TEST_F(ActionTest, TweenForms) {
    // From without to: the message, then from (0, 0) to (0, 0).
    bg->ITransformable::Move(vec2(5, 5));
    CAction still = Define(R"(<Move object="bg" from="0,0" time="1"/>)");
    // The target stood at (5, 5), so (0, 0) at half time and at the end shows the jump to from and
    // no motion after it.
    Play(still, 0.5f);
    EXPECT_EQ(bg->ITransformable::GetPos(), vec2(0, 0));
    Play(still, 0.5f);
    EXPECT_EQ(bg->ITransformable::GetPos(), vec2(0, 0));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Wrong format of Move action! Set attribute 'by' or 'to'."});
    boxes.Clear();

    // By: from wherever the target is at the first update.
    bg->ITransformable::Move(vec2(5, 5));
    CAction by = Define(R"(<Move object="bg" by="10,0" time="1"/>)");
    // Moved after the definition was created: a start taken at creation would give (15, 5) instead
    // of (17, 1).
    bg->ITransformable::Move(vec2(7, 1));
    Play(by, 1);
    EXPECT_EQ(bg->ITransformable::GetPos(), vec2(17, 1));

    // Speed: the duration is worked out from the distance.
    CAction fast = Define(R"(<Move object="bg" from="0,0" to="30,40" speed="100"/>)");
    // The distance from (0, 0) to (30, 40) is 50, and 50 at speed 100 takes 0.5.
    EXPECT_FLOAT_EQ(Duration(fast), 0.5f);

    // Radians, not degrees; the angle is kept within a turn.
    CAction half = Define(R"(<Rotate object="bg" to="3.14159" time="1"/>)");
    Play(half, 1);
    EXPECT_NEAR(bg->GetAngle(), 3.14159f, 1e-5);
    CAction big = Define(R"(<Rotate object="title" from="0" to="180" time="1"/>)");
    Play(big, 1);
    // 180 radians hold 28 whole turns; what is left is about 4.071.
    EXPECT_NEAR(title->GetAngle(), std::fmod(180.0, 2 * 3.14159265358979), 1e-3);

    const struct {
        const char* tween;
        vec2 start, end;
    } scales[] = {
        {"from=\"1\" to=\"2\"", {1, 1}, {2, 2}},
        {"from=\"1\" to=\"2,2\"", {1, 0}, {2, 2}},    // one comma makes every value a pair
        {"from=\" 1 , 3 \" to=\"2,2\"", {1, 3}, {2, 2}},
    };
    for (const auto& c : scales) {
        SCOPED_TRACE(c.tween);
        CAction s = Define(std::string("<Scale object=\"bg\" time=\"1\" ") + c.tween + "/>");
        stage.Run(s);
        // A step of zero time sets the start value without moving on, so it can be read before
        // Play continues the same action.
        stage.UpdateTree(0);
        EXPECT_EQ(bg->GetScale(), c.start);
        Play(s, 1);
        EXPECT_EQ(bg->GetScale(), c.end);
    }
    CAction grow = Define(R"(<Scale object="bg" by="1" time="1"/>)");
    Play(grow, 1);
    // The last row above left the scale at (2, 2), and a by without a comma adds 1 to both axes.
    EXPECT_EQ(bg->GetScale(), vec2(3, 3));

    const struct {
        const char* to;
        const char* want;
    } colours[] = {{"255,0,0", "255,0,0,255"}, {"7", "255,255,255,255"}, {"0,0,255,128", "0,0,255,128"}};
    for (const auto& c : colours) {
        // A colour that matches none of the expected ones, so a tween that did nothing would be
        // noticed. A single number does not make a colour and ends in white.
        title->SetColor(sColor4c(1, 2, 3, 4));
        CAction tint = Define(std::string("<Color object=\"title\" to=\"") + c.to + "\" time=\"0.5\"/>");
        Play(tint, 0.5f);
        EXPECT_EQ(Text(title->GetOwnColor()), c.want) << c.to;
    }
    CAction fade = Define(R"(<Opacity object="label" by="-0.5" time="1"/>)");
    Play(fade, 1);
    EXPECT_NEAR(label->GetOpacity(), 0.5f, 0.01f);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ActionTest, ALayersActionBindsItsVariablesToElementsBuiltBefore) {
    const char* const definitions = R"(
        <Action name="show"><Simul><Opacity object="a" to="0" time="1"/><Opacity object="b" to="0" time="1"/></Simul></Action>)";
    // A word that lacks its key or its value is reported and the others still bind. In 'a=bg
    // a=title' b stays unbound, so title keeps its opacity. A lone 'bg' binds a key that the
    // definition does not ask for.
    const struct {
        const char* variables;
        bool bgFaded, titleFaded;
        size_t reports;    // of the variables
    } cases[] = {
        {"a=bg b=title", true, true, 0},
        {"a=bg a=title", true, false, 0},    // the first binding of a key wins
        {"b=title a=bg", true, true, 0},
        {"a=bg  b=title", true, true, 1},    // two spaces make an empty word
        {"a= b=title", false, true, 1},
        {"=bg b=title", false, true, 1},
        {"a=nothing b=title", false, true, 0},
        {"bg", false, false, 0},    // key and value both "bg"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variables);
        boxes.Clear();
        // The images come before the Action, since its variables are looked up among the elements
        // built so far.
        std::shared_ptr<CGuiLayout> layout = Shared(std::string(R"(<Data rootElement="main"><Layer name="main">
            <Image name="bg" file="box.tga"/><Image name="title" file="box.tga"/>
            <Action name="show" variables=")") + c.variables + R"("/></Layer>)" + definitions + "</Data>");
        CGuiLayer screen(layout);
        layout->FillLayer("", &screen);
        CLayer* main = screen.FindChild<CLayer>("main");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->HasActions(), c.bgFaded || c.titleFaded) << "run on the layer at once";
        screen.UpdateTree(1.0f);
        EXPECT_EQ(screen.FindChild<CDrawObjectTransform>("bg")->GetOpacity() == 0, c.bgFaded);
        EXPECT_EQ(screen.FindChild<CDrawObjectTransform>("title")->GetOpacity() == 0, c.titleFaded);
        size_t variableReports = 0;
        // Counts this one message by its exact text, because an unbound target adds reports of its
        // own, such as the one for an object that can't be found.
        for (const std::string& b : Boxes()) variableReports += b == "Error: Wrong action variables format in action show";
        EXPECT_EQ(variableReports, c.reports);
    }
}

TEST_F(ActionTest, ALayersActionMayNameTheLayerItselfAndUnknownDefinitionsStartNothing) {
    // The binding me=main works because the layer is known by name before its children are read.
    // The name missing has no definition, so one action runs, not two, and nothing is reported.
    std::shared_ptr<CGuiLayout> layout = Shared(R"(<Data rootElement="main">
        <Layer name="main"><Action name="slide" variables="me=main"/><Action name="missing" variables="x=main"/></Layer>
        <Action name="slide"><Move object="me" to="50,0" time="1"/></Action>
    </Data>)");
    CGuiLayer screen(layout);
    layout->FillLayer("", &screen);
    CLayer* main = screen.FindChild<CLayer>("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetActionCount(), 1);
    screen.UpdateTree(1.0f);
    EXPECT_EQ(main->GetPos(), vec2(50, 0));
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
