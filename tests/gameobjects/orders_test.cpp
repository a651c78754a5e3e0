/*
 * Follows orders from TryOrder through payment, the walk, the taking up of goods and the way home,
 * and reads the purse at each stage so that a double payment, credit or refund would show. With
 * queue mode on, an order that finds the worker busy is paid at once and waits in the shared
 * CWorkerTaskQueue until a worker takes it. Several tests call the queue directly to pin down
 * which task a worker is offered and at what price. In those tests AddTask charges the purse
 * itself, while the busy mark is left to the caller or to the later assignment.
 */
#include "tests/gameobjects/worker_fixture.h"

namespace workers_test {
namespace {

// A home at point 0, a mill at 2 and a well at 3, one man, 50 gold.
class OrdersTest : public WorkerTest {
protected:
    // The prices differ so that the purse tells which orders were paid: 40 gold means the mill
    // alone, 45 the well alone and 35 both.
    void SetUp() override {
        WorkerTest::SetUp();
        home = AddHome();
        mill = AddObject("building", "Mill", 2, "<Workers Man=\"1\"/><Pay Gold=\"10\"/><Profit Flour=\"3\"/>");
        well = AddObject("building", "Well", 3, "<Workers Man=\"1\"/><Pay Gold=\"5\"/><Profit Water=\"2\"/>");
        level->InitMoney(Goods("Gold", 50));
        man = level->AddWorker(0, false);
    }
    bool ManHome() { return man->IsAtHome() && man->IsArrived(); }
    // The mode belongs to the shared queue. Tests that don't call this count on it being off.
    void SetQueueMode(bool on) { CWorkerTaskQueue::Get()->SetQueueMode(on); }
    CWorkerTaskQueue* Queue() { return CWorkerTaskQueue::Get(); }

    CGameObject* home = nullptr;
    CGameObject* mill = nullptr;
    CGameObject* well = nullptr;
    CWorker* man = nullptr;
};

// The purse is charged when the order is placed and the flour is credited when the man leaves the
// mill. He still carries 3 flour after that, so the second look at home makes sure that his cargo
// is not credited again.
TEST_F(OrdersTest, AnOrderIsPaidOnceAndItsGoodsOnceWhenTakenUp) {
    const SMoney cost = mill->GetCost();
    // Zero means the order could go out; the first false makes the call a mere question.
    EXPECT_EQ(0, level->PlaceOrder(mill, &cost, false, false));    // asking changes nothing
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(man->IsWalking());

    ASSERT_TRUE(mill->TryOrder(true));
    EXPECT_EQ(40, Gold());
    EXPECT_TRUE(mill->IsBusy());
    EXPECT_TRUE(mill->HasTick());
    EXPECT_TRUE(man->IsWalking());
    EXPECT_EQ(Text(cost), Text(man->GetCargo()));    // the price goes with the worker

    // The man's target changes when he is done at the mill and turns for home, so this is the
    // moment the goods are taken up.
    StepUntil([&] { return man->GetTarget() != mill; });
    EXPECT_EQ(40, Gold());
    EXPECT_EQ(3, Count("Flour"));    // credited when taken up
    EXPECT_FALSE(mill->HasTick());
    EXPECT_EQ("Flour:3", Text(man->GetCargo()));
    StepUntil([&] { return ManHome(); });
    ASSERT_TRUE(ManHome());
    EXPECT_EQ(40, Gold());
    EXPECT_EQ(3, Count("Flour"));
    EXPECT_TRUE(man->GetCargo().IsEmpty());
    StepUntil([&] { return !mill->IsBusy(); }, 40);
    EXPECT_FALSE(mill->IsBusy());
}

// The same trip with the credit moved to its end: the purse shows no flour while the man carries
// it and 3 once he is home. The payment is not affected.
TEST_F(OrdersTest, WithTakeItemAtHomeTheGoodsCountWhenTheyArrive) {
    SetTakeItemAtHome(true);
    ASSERT_TRUE(mill->TryOrder(true));
    StepUntil([&] { return man->GetTarget() != mill; });
    EXPECT_EQ(0, Count("Flour"));
    StepUntil([&] { return ManHome(); });
    EXPECT_EQ(3, Count("Flour"));
    EXPECT_EQ(40, Gold());
}

// A refused order leaves no trace: the well is neither paid for, marked busy or ticked, nor put
// into the queue.
TEST_F(OrdersTest, WithoutQueueModeABusyWorkerRefusesTheSecondOrder) {
    ASSERT_TRUE(mill->TryOrder(true));
    EXPECT_FALSE(well->TryOrder(true));
    EXPECT_EQ(40, Gold());
    EXPECT_FALSE(well->IsBusy());
    EXPECT_FALSE(well->HasTick());
    EXPECT_FALSE(Queue()->Contains(well));
    // A busy object refuses before anything else.
    EXPECT_FALSE(mill->TryOrder(true));
    EXPECT_EQ(40, Gold());
}

// Both prices are taken before any frame runs, 50 - 10 - 5 = 35. The mill gives flour, so the man
// brings that home before he sets out for the well.
TEST_F(OrdersTest, QueueModePaysAtOnceAndTheWorkerServesTheOrderAfterHome) {
    SetQueueMode(true);
    ASSERT_TRUE(mill->TryOrder(true));
    ASSERT_TRUE(well->TryOrder(true));
    EXPECT_EQ(35, Gold());    // before anyone moves
    EXPECT_TRUE(Queue()->Contains(well));
    EXPECT_TRUE(well->IsBusy());
    EXPECT_FALSE(well->TryOrder(true));    // no second payment
    EXPECT_EQ(35, Gold());

    StepUntil([&] { return man->GetTarget() == well; });
    ASSERT_EQ(well, man->GetTarget());
    // A task leaves the queue when the worker sets out for it, not when he arrives, and its price
    // moves into his cargo.
    EXPECT_FALSE(Queue()->Contains(well));
    EXPECT_EQ("Gold:5", Text(man->GetCargo()));
    StepUntil([&] { return man->GetTarget() != well; });
    StepUntil([&] { return ManHome(); });
    EXPECT_EQ(35, Gold());
    EXPECT_EQ(3, Count("Flour"));
    EXPECT_EQ(2, Count("Water"));
}

TEST_F(OrdersTest, CancellingAWalkingOrderRefundsOnceAndTheWorkerTurnsHome) {
    ASSERT_TRUE(mill->TryOrder(true));
    // The order can be cancelled only after a frame has passed, so a cancel in the same update as
    // the order changes nothing. Button 2 is the cancelling one.
    mill->CancelOrderAt(2, vec2(-101, -101));    // placed in this update: not armed yet
    EXPECT_EQ(40, Gold());
    EXPECT_TRUE(mill->IsBusy());

    Frame(0.05f);
    mill->CancelOrderAt(2, vec2(-101, -101));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(mill->IsBusy());
    EXPECT_FALSE(mill->HasTick());
    EXPECT_TRUE(man->IsCancelled());
    EXPECT_EQ(home, man->GetTarget());
    // There is no order left to cancel, so the 10 gold must not come back a second time.
    mill->CancelOrderAt(2, vec2(-101, -101));
    EXPECT_EQ(50, Gold());

    StepUntil([&] { return ManHome(); });
    ASSERT_TRUE(ManHome());
    // The man set out with the price as his cargo and it was refunded at the cancel. Crediting it
    // again on arrival would give 60.
    EXPECT_EQ(50, Gold());
    EXPECT_EQ(0, Count("Flour"));
    // A worker that walks to another object is not turned back.
    EXPECT_FALSE(man->CancelTask(well));
}

TEST_F(OrdersTest, CancellingAQueuedOrderRefundsOnce) {
    SetQueueMode(true);
    ASSERT_TRUE(mill->TryOrder(true));
    ASSERT_TRUE(well->TryOrder(true));
    Frame(0.05f);
    // Only the waiting order is undone: 35 + 5 = 40, while the mill's 10 gold stay paid and the
    // man carries on with the mill.
    well->CancelOrderAt(2, vec2(-101, -101));
    EXPECT_EQ(40, Gold());
    EXPECT_FALSE(Queue()->Contains(well));
    EXPECT_FALSE(well->IsBusy());
    well->CancelOrderAt(2, vec2(-101, -101));
    EXPECT_EQ(40, Gold());
    StepUntil([&] { return ManHome() && man->GetTarget() == home && !man->IsWalking(); });
    // Gives a task left in the queue by mistake time to be handed to the idle man before the
    // counts are read.
    Frame(1.0f);
    EXPECT_EQ(40, Gold());
    EXPECT_EQ(0, Count("Water"));
}

// AddTask takes the price out of the purse and refuses a duplicate before charging it. RemoveTask
// gives the price back once, whereas Clear drops the tasks without giving anything back.
TEST_F(OrdersTest, QueueRefusesADuplicateAndRefundsWhatItDrops) {
    ASSERT_TRUE(Queue()->AddTask(mill, Goods("Gold", 10)));
    EXPECT_EQ(40, Gold());
    EXPECT_FALSE(Queue()->AddTask(mill, Goods("Gold", 10)));
    EXPECT_EQ(40, Gold());
    EXPECT_TRUE(Queue()->RemoveTask(mill));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(Queue()->RemoveTask(mill));
    EXPECT_EQ(50, Gold());
    ASSERT_TRUE(Queue()->AddTask(mill, Goods("Gold", 10)));
    Queue()->Clear();    // a level's end: no refund
    EXPECT_EQ(40, Gold());
    EXPECT_FALSE(Queue()->Contains(mill));
}

// OnWorkerGoHome looks at the first waiting task alone, so the dairy in front hides the mill from
// the man. TakeMatchingTask searches past tasks of another kind and takes the match out, which is
// why the man's second call finds nothing.
TEST_F(OrdersTest, TasksGoByWorkerKindAndOnlyTheFirstWaitingOneIsOfferedOnTheWay) {
    CGameObject* dairy = AddObject("building", "Dairy", 3, "<Workers Woman=\"1\"/>");
    CWorker* woman = level->AddWorker(1, false);
    ASSERT_TRUE(Queue()->AddTask(dairy, SMoney()));
    ASSERT_TRUE(Queue()->AddTask(mill, SMoney()));

    // The first waiting order needs a woman: the man goes home.
    EXPECT_EQ(nullptr, Queue()->OnWorkerGoHome(man, well));
    EXPECT_TRUE(Queue()->Contains(mill));
    // The 99 gold are there to be overwritten; if they remained, the price of the task would not
    // have been handed over.
    SMoney price = Goods("Gold", 99);
    EXPECT_EQ(mill, Queue()->TakeMatchingTask(man, &price));
    EXPECT_TRUE(price.IsEmpty());
    EXPECT_EQ(nullptr, Queue()->TakeMatchingTask(man, &price));
    EXPECT_EQ(dairy, Queue()->TakeMatchingTask(woman, &price));
    EXPECT_EQ(50, Gold());
}

// The fence has neither price nor profit, so a free order after it can be walked to directly. A
// paid order or flour in hand sends the man home first, and the task is then bound to him.
TEST_F(OrdersTest, GoodsInHandOrAPaidOrderMeanHomeFirstOtherwiseStraightThere) {
    CGameObject* fence = AddObject("building", "Fence", 1, "<Workers Man=\"1\"/>");
    struct Case {
        CGameObject* from;
        SMoney price;
        bool direct;
    } cases[] = {
        {fence, SMoney(), true},
        {fence, Goods("Gold", 5), false},
        {mill, SMoney(), false},    // the mill's flour goes home first
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Queue()->AddTask(well, c.price));
        SMoney price = Goods("Gold", 99);
        CGameObject* next = Queue()->OnWorkerGoHome(man, c.from, &price);
        if (c.direct) {
            EXPECT_EQ(well, next);
            EXPECT_EQ(Text(c.price), Text(price));
        } else {
            EXPECT_EQ(nullptr, next);
            ASSERT_EQ(1u, Queue()->GetHomeTasks().size());
            EXPECT_EQ(man, Queue()->GetHomeTasks().front().m_worker);
            // At home the bound task comes back first, with what it paid.
            ASSERT_TRUE(Queue()->AddTask(fence, SMoney()));
            EXPECT_EQ(well, Queue()->TakeMatchingTask(man, &price));
            EXPECT_EQ(Text(c.price), Text(price));
            EXPECT_TRUE(Queue()->RemoveTask(fence));
        }
        EXPECT_FALSE(Queue()->Contains(well));
    }
}

TEST_F(OrdersTest, AWorkerGoingStraightToAQueuedOrderCarriesWhatItPaid) {
    SetQueueMode(true);
    CGameObject* fence = AddObject("building", "Fence", 1, "<Workers Man=\"1\"/>");
    ASSERT_TRUE(fence->TryOrder(true));
    // Goes past TryOrder on purpose: the task's own price is empty while the well's cost is 5
    // gold, so the cargo shows which of the two is used.
    ASSERT_TRUE(Queue()->AddTask(well, SMoney()));    // an order that paid nothing
    StepUntil([&] { return man->GetTarget() == well; });
    ASSERT_EQ(well, man->GetTarget());
    EXPECT_TRUE(man->GetCargo().IsEmpty());    // not the well's price of 5 gold
    EXPECT_TRUE(well->IsBusy());
    StepUntil([&] { return ManHome(); });
    EXPECT_EQ(50, Gold());
    EXPECT_EQ(2, Count("Water"));
}

TEST_F(OrdersTest, AQueuedOrderWithoutAWayIsDroppedAndRefunded) {
    // The new point has no connections, so no route can reach the hut.
    const int island = CGraf::Get(level)->AddPoint(vec2(900, 700));
    CGameObject* hut = AddObject("building", "Hut", island, "<Workers Man=\"1\"/><Pay Gold=\"7\"/>");
    SetQueueMode(true);
    ASSERT_TRUE(Queue()->AddTask(hut, Goods("Gold", 7)));
    // AddTask was called directly, so the busy mark is set by hand. Without it the check that
    // dropping the order clears the mark would prove nothing.
    hut->SetBusy(true);
    EXPECT_EQ(43, Gold());
    SMoney price;
    ASSERT_EQ(hut, Queue()->TakeMatchingTask(man, &price));
    // The task has already left the queue, so the refund must come from the price passed in: 43 +
    // 7 = 50.
    EXPECT_NE(0, level->AssignTask(hut, man, &price));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(hut->IsBusy());
    EXPECT_FALSE(man->IsWalking());
}

// The level has only a man, so a queued order for a woman would have nobody to serve it. It is
// refused before anything is paid.
TEST_F(OrdersTest, QueueModeWithoutAnyWorkerOfTheKindRefuses) {
    SetQueueMode(true);
    CGameObject* dairy = AddObject("building", "Dairy", 3, "<Workers Woman=\"1\"/><Pay Gold=\"5\"/>");
    EXPECT_FALSE(dairy->TryOrder(true));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(Queue()->Contains(dairy));
}

// Gold is short by 30 and stone by 2. The gold at hand must not be taken as a part payment.
TEST_F(OrdersTest, AnOrderThePurseCannotPayIsRefusedWithNothingPaid) {
    CGameObject* tower = AddObject("building", "Tower", 3, "<Workers Man=\"1\"/><Pay Gold=\"80\" Stone=\"2\"/>");
    EXPECT_FALSE(tower->TryOrder(true));
    EXPECT_EQ(50, Gold());
    EXPECT_FALSE(man->IsWalking());
    EXPECT_FALSE(tower->IsBusy());
}

}  // namespace
}  // namespace workers_test
