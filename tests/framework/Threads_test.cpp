/*
 * Tests a thread class whose workers run Execute and hand calls to the main thread through
 * Synchronize, which blocks, or Queue, which does not. Those calls run only while the main thread
 * serves them, in WaitFor or in CheckSynchronize, so many tests depend on that serving to avoid a
 * deadlock. The helper subclasses each override Execute; those that outlive a test terminate and
 * wait in their destructors so no worker runs past the members it touches. Other tests cover
 * exceptions kept as FatalException, counted suspension, events that reset manually or by
 * themselves, and tick arithmetic across the 32-bit wrap.
 */
#include "framework/Threads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>
#include <thread>

namespace {

// Created suspended; the destructor stops and joins the worker before synced and ranOnMain are
// destroyed, since the worker's calls write them.
class SyncingThread : public TThread {
public:
    SyncingThread() : TThread(true) {}
    ~SyncingThread() override {
        Terminate();
        WaitFor();
    }
    std::atomic<int> synced{0};
    bool ranOnMain = false;

protected:
    // Each Synchronize waits until the main thread has run the call. The test's main thread sits
    // in WaitFor meanwhile, so WaitFor must serve these calls or both threads would hang.
    void Execute() override {
        for (int i = 0; i < 5; ++i) {
            Synchronize([this] {
                ranOnMain = IsMainThread();
                ++synced;
            });
        }
        // This value is what WaitFor returns to the main thread.
        SetReturnValue(42);
    }
};

class FailingThread : public TThread {
public:
    FailingThread() : TThread(true) {}

protected:
    void Execute() override { throw EConvertError(u"'x' is not a valid integer value"); }
};

class CountingThread : public TThread {
public:
    // Created running; the gate is not owned, so it must outlive the thread, as the test ensures
    // by declaring it first.
    explicit CountingThread(TEvent* gate) : TThread(false), gate_(gate) {}
    ~CountingThread() override {
        Terminate();
        WaitFor();
    }
    std::atomic<int> ticks{0};

protected:
    // Each tick signals the gate so the main thread can see the worker running, and Sleep(2) is
    // the point where a requested suspension takes hold.
    void Execute() override {
        while (!CheckTerminated()) {
            ++ticks;
            gate_->SetEvent();
            Sleep(2);
        }
    }

private:
    TEvent* gate_;
};

class RunningThread : public TThread {
public:
    RunningThread() : TThread(false) {}
    std::atomic<bool> ran{false};

protected:
    void Execute() override {
        ran = true;
        SetReturnValue(7);
    }
};

}  // namespace

TEST(Threads, SynchronizeWhileTheMainThreadWaitsDoesNotDeadlock) {
    SyncingThread t;
    EXPECT_TRUE(t.Suspended());
    t.Start();
    EXPECT_EQ(t.WaitFor(), 42);
    EXPECT_EQ(t.synced.load(), 5);
    EXPECT_TRUE(t.ranOnMain);
    EXPECT_TRUE(t.Finished());
}

// An exception leaving Execute ends the worker, is kept with its message, and OnTerminate is still
// called on the main thread.
TEST(Threads, AnExceptionInExecuteEndsTheThreadAndIsKept) {
    FailingThread t;
    bool terminatedOnMain = false;
    t.OnTerminate = [&](TObject*) { terminatedOnMain = IsMainThread(); };
    t.Start();
    t.WaitFor();
    ASSERT_NE(t.FatalException(), nullptr);
    EXPECT_EQ(t.FatalException()->Message(), u"'x' is not a valid integer value");
    EXPECT_TRUE(terminatedOnMain);
}

TEST(Threads, SuspendCountAndStartOfARunningThread) {
    // Automatic reset and initially unsignaled, so each wait consumes one tick's signal.
    TEvent gate(false, false);
    CountingThread t(&gate);
    // Created running: it starts once the main thread serves its calls.
    EXPECT_FALSE(t.Suspended());
    while (gate.WaitFor(5) != wrSignaled) CheckSynchronize(5);
    // Suspensions are counted: two Suspend calls need two Resume calls before the worker runs
    // again.
    t.Suspend();
    t.Suspend();
    EXPECT_TRUE(t.Suspended());
    // The thread stops at its next sleep, a tick later at the most, however
    // late the machine lets it get there.
    const int frozen = t.ticks.load();
    Sleep(50);  // the chance of the ticks it must not take
    EXPECT_LE(t.ticks.load(), frozen + 1);
    t.Resume();
    EXPECT_TRUE(t.Suspended());  // still one suspension left
    t.Resume();
    EXPECT_FALSE(t.Suspended());
    // The one tick allowed after the freeze may have set the gate, so it is cleared and only a
    // tick after the final Resume can satisfy the wait.
    gate.ResetEvent();
    EXPECT_EQ(gate.WaitFor(60000), wrSignaled);  // 60 s: a hang
}

TEST(Threads, EventsResetManuallyOrByThemselves) {
    // TEvent takes manual reset first and the initial state second; a manual event stays signaled
    // across any number of waits until ResetEvent.
    TEvent manual(true, false);
    EXPECT_EQ(manual.WaitFor(10), wrTimeout);
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrTimeout);

    // Signaled at creation; an automatic event lets the first wait through and resets itself.
    TEvent automatic(false, true);
    EXPECT_EQ(automatic.WaitFor(0), wrSignaled);
    EXPECT_EQ(automatic.WaitFor(0), wrTimeout);
}

TEST(Threads, TickCountDifferencesSurviveTheWrap) {
    Cardinal start = 0xFFFFFFF0u, now = 0x00000010u;
    // Cardinal subtraction is modulo 2^32: 0x10 minus 0xFFFFFFF0 gives 0x20, so elapsed time stays
    // right across the wrap.
    EXPECT_EQ(Cardinal(now - start), 0x20u);
    Cardinal t0 = GetTickCount();
    Sleep(15);
    EXPECT_GE(Cardinal(GetTickCount() - t0), 14u);
}

// A thread created running and awaited at once must still start, so WaitFor has to let it begin
// rather than waiting on a worker that never runs.
TEST(Threads, AThreadCreatedRunningThatIsAwaitedAtOnceStillRuns) {
    RunningThread t;
    EXPECT_EQ(t.WaitFor(), 7);
    EXPECT_TRUE(t.ran.load());
}

TEST(Threads, AnAutomaticEventLetsOneOfTwoWaitersThrough) {
    TEvent ev(false, false);
    std::atomic<int> through{0};
    auto waiter = [&] {
        if (ev.WaitFor(60000) == wrSignaled) ++through;  // 60 s: a hang
    };
    std::thread a(waiter), b(waiter);
    ev.SetEvent();
    // Only one waiter may pass per SetEvent; the main thread's own short wait competes for the
    // same signal and must time out.
    ASSERT_TRUE(WaitUntil([&] { return through >= 1; }));
    // The other waiter's chance to pass on the same signal, which it must not take.
    EXPECT_EQ(ev.WaitFor(50), wrTimeout);
    EXPECT_EQ(through.load(), 1);
    ev.SetEvent();  // now the other one goes
    a.join();
    b.join();
    EXPECT_EQ(through.load(), 2);
}

namespace {

class LambdaThread : public TThread {
public:
    // The body receives the thread itself, and the using declarations make the protected
    // Synchronize and Queue callable from it.
    LambdaThread(bool suspended, std::function<void(LambdaThread*)> body) : TThread(suspended), body_(std::move(body)) {}
    using TThread::Synchronize;
    using TThread::Queue;

protected:
    void Execute() override { body_(this); }

private:
    std::function<void(LambdaThread*)> body_;
};

}  // namespace

TEST(Threads, ASynchronisedCallsExceptionReachesTheWorkerAndQueuedCallsRunInOrder) {
    std::vector<int> order;
    String caught;
    LambdaThread t(true, [&](LambdaThread* self) {
        for (int i = 0; i < 3; ++i) self->Queue([&order, i] { order.push_back(i); });
        try {
            // The call's exception is raised again inside the worker, where the body catches it,
            // so the thread ends with no FatalException.
            self->Synchronize([] { throw EConvertError(u"bad"); });
        } catch (const Exception& e) {
            caught = e.Message();
        }
    });
    t.Start();
    t.WaitFor();
    // Serves any queued calls still waiting, so all three have run, in the order they were queued,
    // before order is checked.
    CheckSynchronize();
    EXPECT_EQ(caught, u"bad");
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.FatalException(), nullptr);
}

TEST(Threads, ShortThreadsThatFreeThemselvesEndCleanly) {
    constexpr int Threads = 20;
    std::atomic<int> noticed{0};
    for (int i = 0; i < Threads; ++i) {
        // Threads are never deleted here: FreeOnTerminate makes each free itself after its
        // OnTerminate has run on this thread.
        auto* t = new LambdaThread(true, [](LambdaThread*) {});
        t->FreeOnTerminate = true;
        t->OnTerminate = [&](TObject*) { ++noticed; };
        t->Start();
    }
    // Each ends, is noticed on this thread and frees itself.
    const auto end = std::chrono::steady_clock::now() + HangLimit;
    while (noticed < Threads && std::chrono::steady_clock::now() < end) CheckSynchronize(5);
    EXPECT_EQ(noticed.load(), Threads);
}

TEST(Threads, AWorkerWaitsForAnotherAndACreatedRunningThreadFreedUnstartedNeverRuns) {
    std::atomic<bool> innerRan{false}, neverRan{true};
    LambdaThread inner(true, [&](LambdaThread*) { Sleep(20); innerRan = true; });
    // One worker waits on another with no main-thread serving in between; inner's Sleep(20) makes
    // outer actually wait.
    LambdaThread outer(true, [&](LambdaThread*) { inner.WaitFor(); });
    inner.Start();
    outer.Start();
    outer.WaitFor();
    EXPECT_TRUE(innerRan.load());
    {
        // Created running but destroyed before the main thread served any calls, so its body never
        // runs even after the serving that follows.
        LambdaThread unstarted(false, [&](LambdaThread*) { neverRan = false; });
    }
    CheckSynchronize(20);
    EXPECT_TRUE(neverRan.load());
}

TEST(Threads, AFailingQueuedCallDoesNotBreakOffAWaitAndReachesTheLoopAfterwards) {
    std::atomic<bool> finished{false};
    LambdaThread t(true, [&](LambdaThread* self) {
        self->Queue([] { throw EConvertError(u"queued call failed"); });
        Sleep(30);
        finished = true;
    });
    t.Start();
    // The queued call's failure must neither interrupt WaitFor nor be thrown from it; it is kept
    // for the next CheckSynchronize.
    EXPECT_NO_THROW(t.WaitFor());
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(t.Finished());
    // The failure is not lost: the next serving of calls raises it, where the
    // application's loop shows it.
    try {
        CheckSynchronize();
        ADD_FAILURE() << "the queued call's failure was lost";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"queued call failed");
    }
}

TEST(Threads, EveryFailingQueuedCallIsReported) {
    LambdaThread t(true, [](LambdaThread* self) {
        self->Queue([] { throw EConvertError(u"first"); });
        self->Queue([] { throw EConvertError(u"second"); });
    });
    t.Start();
    ASSERT_TRUE(WaitUntil([&] { return t.Finished(); }));
    std::vector<String> reported;
    // Each serving raises at most one kept failure: two are raised in the order queued, and the
    // third serving raises nothing.
    for (int i = 0; i < 3; ++i) {
        try {
            CheckSynchronize();
        } catch (const Exception& e) {
            reported.push_back(e.Message());
        }
    }
    EXPECT_EQ(reported, (std::vector<String>{u"first", u"second"}));
    t.WaitFor();
}
