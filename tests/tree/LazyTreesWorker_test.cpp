/*
 * Tests the background worker that builds a lazy tree's position cache. Each test configures a
 * TBaseLazyTree, sets a root count, and then serves the worker's synchronized calls through
 * PumpUntil until tsUseCache appears. The checks cover four things: measuring and init callbacks
 * run only on the main thread, structural changes and destruction during a build leave the tree
 * consistent, WM_CHANGESTATE bit masks map to tree states, and a tree being destroyed reports no
 * state change.
 */
#include "tree/TreeCheck.h"

#include "framework/Threads.h"
#include "tree/LazyTrees.Worker.h"

#include <thread>

using treetest::ExpectConsistent;

namespace {

// Serves the worker's calls until the condition holds (or a generous limit passes).
template <class F>
bool PumpUntil(F Condition, Cardinal Milliseconds = 10000) {
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
    Cardinal Start = GetTickCount();
    while (!Condition() && GetTickCount() - Start < Milliseconds) CheckSynchronize(1);
    // The condition is tested once more so the result reflects the final pump, not just whether
    // the limit ran out.
    return Condition();
}

TEST(LazyTreeWorker, BuildsTheCacheOfLargeTreesOffTheInterfaceThread) {
    TBaseLazyTree Tree(nullptr);
    bool OffThread = false;
    Tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { OffThread |= !IsMainThread(); };
    Tree.OnMeasureItem = [&](TBaseLazyTree*, TCanvas*, PLazyNode N, int& Height) {
        OffThread |= !IsMainThread();
        Height = 10 + int(N->Index % 3);
    };
    Tree.TreeOptions().SetAutoOptions({});
    Tree.SetRootNodeCount(2000);
    // With only 30 ms of pumping, 2000 root nodes of fixed height are expected to produce no
    // cache.
    EXPECT_FALSE(PumpUntil([&] { return Tree.TreeStates().Contains(tsUseCache); }, 30));  // 2000: never
    Tree.TreeOptions().SetMiscOptions(Tree.TreeOptions().MiscOptions() + TLTMiscOptions{toVariableNodeHeight});
    Tree.SetRootNodeCount(5000);
    // Variable heights plus 5000 roots are expected to start a build.
    ASSERT_TRUE(PumpUntil([&] { return Tree.TreeStates().Contains(tsUseCache); }));
    const TCache& Cache = Tree.PositionCache();
    // Entries come every 2000 visible nodes, so 5000 nodes give entries at ordinals 0, 2000 and
    // 4000.
    ASSERT_EQ(Cache.size(), 3u);
    Cardinal Top = 0, Ordinal = 0;
    std::size_t Entry = 0;
    for (PLazyNode N = Tree.GetFirstVisibleNoInit(); N; N = Tree.GetNextVisibleNoInit(N), ++Ordinal) {
        if (Ordinal % 2000 == 0) {
            EXPECT_EQ(Cache[Entry].Node, N);
            EXPECT_EQ(Cache[Entry].AbsoluteTop, Top);
            ++Entry;
        }
        // Top sums the heights of every preceding node, so each entry's AbsoluteTop must equal
        // that sum at its ordinal.
        Top += N->NodeHeight;
    }
    // Set if any callback ran on another thread.
    EXPECT_FALSE(OffThread);
    ExpectConsistent(Tree);
}

TEST(LazyTreeWorker, ChangesAndDestructionWhileABuildRuns) {
    for (int Round = 0; Round < 5; ++Round) {
        auto Tree = std::make_unique<TBaseLazyTree>(nullptr);
        Tree->TreeOptions().SetAutoOptions({});
        Tree->SetRootNodeCount(30000);
        // Structural changes wait for the walk to leave the tree.
        Tree->SetRootNodeCount(20000);
        Tree->AddChild(nullptr);
        Tree->DeleteNode(Tree->GetFirstNoInit());
        ExpectConsistent(*Tree);
        if (Round % 2 == 0) {
            ASSERT_TRUE(PumpUntil([&] { return Tree->TreeStates().Contains(tsUseCache); }));
            // 20000 roots, plus one added and one deleted, still give 20000 nodes, so there are
            // entries at 0, 2000, …, 18000: ten in all.
            EXPECT_EQ(Tree->PositionCache().size(), 10u);
        }
        Tree.reset();  // also in the middle of a build
    }
    // The shared worker is expected to be gone once no tree remains.
    EXPECT_EQ(TLazyTreeWorker::Shared(), nullptr);  // the last tree ended the thread
}

TEST(LazyTreeWorker, AMeasurementThatChangesTheTreeStopsTheWalkAndHandsTheTreeOverAgain) {
    TBaseLazyTree Tree(nullptr);
    Tree.TreeOptions().SetAutoOptions({});
    Tree.TreeOptions().SetMiscOptions(Tree.TreeOptions().MiscOptions() + TLTMiscOptions{toVariableNodeHeight});
    int Added = 0;
    Tree.OnMeasureItem = [&](TBaseLazyTree* T, TCanvas*, PLazyNode N, int&) {
        // The counter limits each measuring pass to one AddChild.
        if (N->Index == 1000 && Added++ == 0) T->AddChild(nullptr);  // the owner changes the tree
    };
    Tree.SetRootNodeCount(4000);  // measured here, on this thread: one node more
    Tree.DeleteNode(Tree.GetFirstNoInit());
    Tree.ReinitChildren(nullptr, false);
    // Resetting the counter lets the worker's own pass add exactly one node.
    Added = 0;  // measured anew by the worker, which has not started: it waits for this thread
    ASSERT_TRUE(PumpUntil([&] { return Tree.TreeStates().Contains(tsUseCache); }));
    EXPECT_EQ(Added, 1);
    // 4000 roots, +1 from the first pass, −1 deleted, +1 from the worker's pass, gives 4001 nodes,
    // which still means three cache entries.
    EXPECT_EQ(Tree.RootNodeCount(), 4001u);
    EXPECT_EQ(Tree.PositionCache().size(), 3u);
    ExpectConsistent(Tree);
}

TEST(LazyTreeWorker, StateChangesArriveAsAMessageTheTreeAppliesAsOneChange) {
    std::vector<std::pair<TLazyTreeStates, TLazyTreeStates>> Seen;
    TBaseLazyTree Tree(nullptr);
    Tree.TreeOptions().SetAutoOptions({});
    Tree.OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates Enter, TLazyTreeStates Leave) {
        Seen.emplace_back(Enter, Leave);
    };
    struct Case {
        WPARAM Enter;
        LPARAM Leave;
        TLazyTreeStates WantEnter, WantLeave;
    } Cases[] = {
        {1, 0, {tsStopValidation}, {}},
        {2 | 4, 1, {tsUseCache, tsValidating}, {tsStopValidation}},
        {8, 2 | 4, {tsValidationNeeded}, {tsUseCache, tsValidating}},
        {0x10 | 0x100, 8 | 0x20, {}, {tsValidationNeeded}},  // unknown bits mean nothing
    };
    for (const Case& c : Cases) {
        Seen.clear();
        // WPARAM carries the states to enter and LPARAM the states to leave. The cases show bit 1
        // is tsStopValidation, 2 is tsUseCache, 4 is tsValidating and 8 is tsValidationNeeded.
        Tree.Perform(WM_CHANGESTATE, c.Enter, c.Leave);
        ASSERT_EQ(Seen.size(), 1u) << c.Enter;
        EXPECT_EQ(Seen[0].first, c.WantEnter) << c.Enter;
        EXPECT_EQ(Seen[0].second, c.WantLeave) << c.Enter;
        // Only states named by the case are checked: entered ones must be set and left ones
        // cleared.
        for (TLazyTreeState S : {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded})
            if (c.WantEnter.Contains(S) || c.WantLeave.Contains(S)) {
                EXPECT_EQ(Tree.TreeStates().Contains(S), c.WantEnter.Contains(S)) << c.Enter << " " << int(S);
            }
    }
    // The worker's own changes come the same way: entering validation, then the cache.
    Tree.Perform(WM_CHANGESTATE, 0, 2 | 4 | 8);
    Seen.clear();
    Tree.SetRootNodeCount(5000);
    ASSERT_TRUE(PumpUntil([&] { return Tree.TreeStates().Contains(tsUseCache); }));
    bool Validating = false, Cached = false;
    for (const auto& [Enter, Leave] : Seen) {
        // The worker is expected to report entering validation, and later the cache, each as a
        // single change.
        Validating |= Enter == TLazyTreeStates{tsValidating} && Leave == TLazyTreeStates{tsUseCache, tsValidationNeeded};
        Cached |= Enter == TLazyTreeStates{tsUseCache} && Leave == TLazyTreeStates{tsStopValidation, tsValidating};
    }
    EXPECT_TRUE(Validating);
    EXPECT_TRUE(Cached);
}

TEST(LazyTreeWorker, ATreeBeingDestroyedTellsItsOwnerNoStateChange) {
    int Changes = 0;
    auto Tree = std::make_unique<TBaseLazyTree>(nullptr);
    Tree->TreeOptions().SetAutoOptions({});
    Tree->SetRootNodeCount(5000);  // a cache the destructor stops validating
    // The handler is installed after SetRootNodeCount so that only changes made during destruction
    // are counted.
    Tree->OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates, TLazyTreeStates) { ++Changes; };
    Tree.reset();
    EXPECT_EQ(Changes, 0);
}

}  // namespace
