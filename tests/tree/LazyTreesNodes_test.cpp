/*
 * Tests of a lazy tree's node bookkeeping. They cover parent totals after structural edits, node
 * data areas and the reuse of freed memory, free and init callbacks, structure events that are
 * batched or delayed, references cleared on deletion, expanding and collapsing, and sorting. Most
 * tests build a small tree, change it, and then call ExpectConsistent from TreeCheck.h to check
 * links and totals. They also compare callback logs, and some compare node dumps against a
 * reference run. Several tests set up the same tree twice, once through the library's own class
 * and once through a descendant that overrides a virtual, and require both runs to give identical
 * results.
 */
#include "tree/TreeCheck.h"

#include "framework/System.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using treetest::ExpectConsistent;

namespace {

// Three top-level nodes; the first has two children (expanded), the second
// three (collapsed), each first child one grandchild.
struct Fixture {
    // Built with a null argument. The handlers set in the constructor capture this, so a Fixture
    // must not be copied or moved after it is built.
    TBaseLazyTree Tree{nullptr};
    std::vector<std::string> Log;
    // Bumped by OnInitNode and OnFreeNode, so a test can measure how many nodes a step initialised
    // or freed.
    int Inits = 0, Frees = 0;
    Fixture() {
        // One int of data per node. The size has to be set before any node exists.
        Tree.SetNodeDataSize(int(sizeof(int)));
        Tree.OnInitNode = [this](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { ++Inits; };
        Tree.OnFreeNode = [this](TBaseLazyTree*, PLazyNode) { ++Frees; };
        Tree.OnStructureChange = [this](TBaseLazyTree*, PLazyNode, TChangeReason R) {
            Log.push_back("structure " + std::to_string(int(R)));
        };
        Tree.BeginUpdate();
        Tree.SetRootNodeCount(3);
        // Gets the first top-level node without running OnInitNode. A and B are the first two of
        // the three top-level nodes.
        PLazyNode A = Tree.GetFirstChildNoInit(nullptr);
        PLazyNode B = A->NextSibling;
        Tree.SetChildCount(A, 2);
        Tree.SetChildCount(B, 3);
        // The first child of A and the first child of B each get one grandchild, which gives 11
        // nodes counting the root.
        Tree.SetChildCount(A->FirstChild, 1);
        Tree.SetChildCount(B->FirstChild, 1);
        Tree.EndUpdate();
        // Only A is expanded, after the update. B keeps its children collapsed and the third
        // top-level node is a leaf.
        Tree.SetExpanded(A, true);
        // Drops everything logged while building, so each test sees only the events of its own
        // steps.
        Log.clear();
    }
    PLazyNode Top(int I) {
        PLazyNode N = Tree.RootNode()->FirstChild;
        while (I-- > 0) N = N->NextSibling;
        return N;
    }
};

// Each structural step runs on a fresh Fixture. The tree must be consistent both before and after
// the step, and the root's TotalCount must equal the expected total.
TEST(LazyTreeNodes, StructuralOperationsKeepEveryTotalAndCount) {
    struct Case {
        const char* Name;
        std::function<void(Fixture&)> Step;
        // The fixture starts at 11 (root, 3 top, 2 + 3 children, 2 grandchildren). Adding or
        // inserting gives 12, growing A to 5 gives 14, and cutting B to 1 gives 9. Deleting A or
        // B's children gives 7, dropping the grandchild gives 10, and Clear gives 1. Reset removes
        // A's three descendants, giving 8. A data size change leaves 4: the root and the three
        // top-level nodes. Hiding, filtering, heights and expansion leave 11.
        Cardinal RootTotal;  // TotalCount of the root afterwards
    };
    const Case Cases[] = {
        {"add to root", [](Fixture& F) { F.Tree.AddChild(nullptr); }, 12},
        {"add to expanded", [](Fixture& F) { F.Tree.AddChild(F.Top(0)); }, 12},
        {"add to collapsed", [](Fixture& F) { F.Tree.AddChild(F.Top(1)); }, 12},
        {"insert before", [](Fixture& F) { F.Tree.InsertNode(F.Top(0)->LastChild, amInsertBefore); }, 12},
        {"insert after", [](Fixture& F) { F.Tree.InsertNode(F.Top(0)->FirstChild, amInsertAfter); }, 12},
        {"insert first child", [](Fixture& F) { F.Tree.InsertNode(F.Top(2), amAddChildFirst); }, 12},
        {"insert last child", [](Fixture& F) { F.Tree.InsertNode(F.Top(0), amAddChildLast); }, 12},
        {"insert before root", [](Fixture& F) { F.Tree.InsertNode(nullptr, amInsertBefore); }, 12},
        {"grow children", [](Fixture& F) { F.Tree.SetChildCount(F.Top(0), 5); }, 14},
        {"shrink children", [](Fixture& F) { F.Tree.SetChildCount(F.Top(1), 1); }, 9},
        {"delete expanded subtree", [](Fixture& F) { F.Tree.DeleteNode(F.Top(0)); }, 7},
        {"delete only grandchild", [](Fixture& F) { F.Tree.DeleteNode(F.Top(0)->FirstChild->FirstChild); }, 10},
        {"delete children", [](Fixture& F) { F.Tree.DeleteChildren(F.Top(1), true); }, 7},
        {"clear", [](Fixture& F) { F.Tree.Clear(); }, 1},
        {"data size change", [](Fixture& F) { F.Tree.SetNodeDataSize(32); }, 4},
        {"hide expanded", [](Fixture& F) { F.Tree.SetVisible(F.Top(0), false); }, 11},
        {"hide child", [](Fixture& F) { F.Tree.SetVisible(F.Top(0)->FirstChild, false); }, 11},
        {"filter parent", [](Fixture& F) { F.Tree.SetFiltered(F.Top(0), true); }, 11},
        {"height", [](Fixture& F) { F.Tree.SetNodeHeight(F.Top(0)->LastChild, 40); }, 11},
        {"height above 16 bits", [](Fixture& F) { F.Tree.SetNodeHeight(F.Top(0)->LastChild, 70000); }, 11},
        {"full expand", [](Fixture& F) { F.Tree.FullExpand(); }, 11},
        {"full collapse", [](Fixture& F) { F.Tree.FullExpand(); F.Tree.FullCollapse(); }, 11},
        {"reset", [](Fixture& F) { F.Tree.ResetNode(F.Top(0)); }, 8},
        {"default height", [](Fixture& F) { F.Tree.SetDefaultNodeHeight(0); F.Tree.AddChild(nullptr); }, 12},
    };
    // A new Fixture per case keeps one case's changes out of the next. SCOPED_TRACE names the
    // failing case.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fixture F;
        ExpectConsistent(F.Tree);
        C.Step(F);
        ExpectConsistent(F.Tree);
        EXPECT_EQ(F.Tree.RootNode()->TotalCount, C.RootTotal);
    }
}

TEST(LazyTreeNodes, NewNodesAndTheirData) {
    // No data size is set, so the first AddChild has to settle the size itself.
    TBaseLazyTree Tree(nullptr);
    PLazyNode Node = Tree.AddChild(nullptr);
    EXPECT_EQ(Tree.NodeDataSize(), int(sizeof(void*)));  // asked once, one pointer
    EXPECT_EQ(Node->Index, 0u);
    EXPECT_EQ(Node->TotalCount, 1u);
    // The automatic sort of the default options initialises the parent's children.
    EXPECT_EQ(Node->States, (TLazyNodeStates{vsInitialized, vsVisible}));
    EXPECT_EQ(Tree.RootNode()->TotalCount, 2u);
    // Neither a null node nor the root has a data area, so both return null.
    EXPECT_EQ(Tree.GetNodeData(nullptr), nullptr);
    EXPECT_EQ(Tree.GetNodeData(Tree.RootNode()), nullptr);
    // The data area must be aligned for any fundamental type, not only for the pointer-sized data.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Tree.GetNodeData(Node)) % alignof(std::max_align_t), 0u);
    Tree.SetNodeHeight(Node, 70000);  // the largest row, not a wrapped one
    EXPECT_EQ(Node->NodeHeight, 65535);
    Tree.SetChildCount(Node, 2);
    Tree.SetChildCount(Node, 0);  // as DeleteChildren(Node, false)
    EXPECT_TRUE(Node->States.Contains(vsHasChildren));
    // Checked after the children were made and removed again, so the totals must be back to 2.
    ExpectConsistent(Tree);

    // A tree whose data size is zero has no data area. Reading data, attaching user data in
    // AddChild and reserving internal data all raise EAssertionFailed.
    TBaseLazyTree Zero(nullptr);
    Zero.SetNodeDataSize(0);
    PLazyNode Z = Zero.AddChild(nullptr);
    EXPECT_THROW(Zero.GetNodeData(Z), EAssertionFailed);
    EXPECT_THROW(Zero.AddChild(nullptr, &Zero), EAssertionFailed);
    EXPECT_THROW(Zero.ReserveInternalData(4), EAssertionFailed);
}

// Thousands of nodes span several pool chunks; blocks freed and made again
// come from the free list. Every data area stays aligned for any type, comes
// zeroed, and filling it whole leaves every neighbouring record intact.
TEST(LazyTreeNodes, DataAreasAlignedZeroedAndApartInEveryBlock) {
    // Sizes below, at and above typical alignment, so the padding between records is exercised in
    // several ways.
    for (int DataSize : {1, 8, 24, 40}) {
        SCOPED_TRACE(DataSize);
        TBaseLazyTree Tree(nullptr);
        Tree.SetNodeDataSize(DataSize);
        // 3000 nodes are enough to span several pool chunks.
        Tree.SetRootNodeCount(3000);
        // Checks the node's data area for alignment and all-zero bytes, then fills it with 0xFF. A
        // later fresh node that overlaps a dirtied area, or a record overwritten by the fill,
        // shows up as non-zero bytes or as an inconsistency.
        auto CheckFresh = [&](PLazyNode N) {
            auto* Data = static_cast<unsigned char*>(Tree.GetNodeData(N));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Data) % alignof(std::max_align_t), 0u);
            EXPECT_EQ(std::count(Data, Data + DataSize, 0), DataSize);
            std::fill(Data, Data + DataSize, 0xFF);
        };
        for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N)) CheckFresh(N);
        ExpectConsistent(Tree);
        // Deletes every other top-level node, stepping two siblings at a time and reading the step
        // before the delete. With 3000 nodes this removes 0, 2, …, 2998 and leaves 1500.
        for (PLazyNode N = Tree.RootNode()->FirstChild; N && N->NextSibling;) {
            PLazyNode Next = N->NextSibling->NextSibling;
            Tree.DeleteNode(N);
            N = Next;
        }
        PLazyNode OldLast = Tree.RootNode()->LastChild;
        // Growing back to 3000 appends 1500 nodes after OldLast. Their blocks should come from the
        // freed ones, and they must still arrive aligned and zeroed.
        Tree.SetRootNodeCount(3000);
        for (PLazyNode N = OldLast->NextSibling; N; N = N->NextSibling) CheckFresh(N);
        ExpectConsistent(Tree);
        // 1500 survivors plus 1500 new nodes, plus the root, gives 3001.
        EXPECT_EQ(Tree.RootNode()->TotalCount, 3001u);
    }
}

// A large tree's memory, left dirty by its nodes, serves the next large
// trees (of other block sizes too) once it is freed; their nodes still start
// as new: zeroed data, no check box, no children, consistent totals.
TEST(LazyTreeNodes, MemoryOfAFreedTreeServesTheNextAsNew) {
    constexpr Cardinal Count = 60000;
    // Chunk is 2 MiB (2 << 20). Masking a node address with ~(Chunk - 1) gives the 2 MiB-aligned
    // region that holds the node, which is used to spot memory shared between trees.
    constexpr std::uintptr_t Chunk = std::uintptr_t(2) << 20;
    std::set<std::uintptr_t> OldChunks;
    {
        // This tree is destroyed at the closing brace. It first leaves every data byte, check box,
        // check state and Dummy field set, so a reused block would keep that dirt unless it is
        // reset.
        TBaseLazyTree Old(nullptr);
        Old.SetNodeDataSize(40);
        Old.SetRootNodeCount(Count);
        for (PLazyNode N = Old.GetFirstNoInit(); N; N = Old.GetNextNoInit(N)) {
            auto* Data = static_cast<unsigned char*>(Old.GetNodeData(N));
            std::fill(Data, Data + 40, 0xFF);
            N->CheckType = ctCheckBox;
            N->CheckState = csCheckedNormal;
            N->Dummy = 0xFF;
            OldChunks.insert(reinterpret_cast<std::uintptr_t>(N) & ~(Chunk - 1));
        }
    }
    // Data sizes smaller than, equal to and larger than the old tree's 40 bytes, so memory is
    // reused across different record sizes.
    for (int DataSize : {8, 40, 100}) {
        SCOPED_TRACE(DataSize);
        TBaseLazyTree Tree(nullptr);
        Tree.SetNodeDataSize(DataSize);
        Tree.SetRootNodeCount(Count);
        int Reused = 0;
        for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N)) {
            Reused += OldChunks.count(reinterpret_cast<std::uintptr_t>(N) & ~(Chunk - 1)) ? 1 : 0;
            auto* Data = static_cast<unsigned char*>(Tree.GetNodeData(N));
            // ASSERT stops the loop at the first wrong node instead of reporting up to 60000
            // failures.
            ASSERT_EQ(std::count(Data, Data + DataSize, 0), DataSize);
            ASSERT_EQ(N->CheckType, ctNone);
            ASSERT_EQ(N->CheckState, csUncheckedNormal);
            ASSERT_EQ(N->Dummy, 0);
            ASSERT_EQ(N->ChildCount, 0u);
            ASSERT_EQ(N->FirstChild, nullptr);
            ASSERT_EQ(N->TotalCount, 1u);
            ASSERT_EQ(N->NodeHeight, Tree.DefaultNodeHeight());
        }
        EXPECT_GT(Reused, 0);
        ExpectConsistent(Tree);
        // 60000 top-level nodes plus the root.
        EXPECT_EQ(Tree.RootNode()->TotalCount, Count + 1);
    }
}

TEST(LazyTreeNodes, OnFreeNodeForInitialisedOrTouchedNodesAndSharedDataReleased) {
    // The test holds one reference and the tree holds another while D keeps it, so use_count shows
    // whether Clear released the node's copy.
    auto Shared = std::make_shared<int>(5);
    std::vector<PLazyNode> Freed;
    {
        TBaseLazyTree Tree(nullptr);
        Tree.SetNodeDataSize(32);
        // With no auto options, no sort initialises all children. Only nodes that are touched or
        // initialised below reach OnFreeNode.
        Tree.TreeOptions().SetAutoOptions({});  // no sort that initialises everything
        Tree.OnFreeNode = [&](TBaseLazyTree*, PLazyNode N) { Freed.push_back(N); };
        Tree.SetRootNodeCount(4);
        PLazyNode A = Tree.RootNode()->FirstChild, B = A->NextSibling, C = B->NextSibling, D = C->NextSibling;
        Tree.GetNodeData(A);                 // touched
        Tree.GetFirstChild(nullptr);         // A initialised too
        Tree.GetNextSibling(A);              // B initialised
        // D is neither initialised nor read. Giving it shared data is enough to count it as
        // touched.
        Tree.SetNodeData(D, std::static_pointer_cast<void>(Shared));
        EXPECT_EQ(Shared.use_count(), 2);
        (void)C;
        Tree.Clear();
        // Clear frees from the last top-level node backwards: D, B, A. C is skipped because it was
        // never initialised and its data never touched.
        EXPECT_EQ(Freed, (std::vector<PLazyNode>{D, B, A}));  // C: never initialised nor touched
        EXPECT_EQ(Shared.use_count(), 1);
        EXPECT_TRUE(Tree.IsEmpty());
        Freed.clear();
        // Clear on an empty tree fires no OnFreeNode.
        Tree.Clear();  // empty: nothing happens
        EXPECT_TRUE(Freed.empty());
    }
}

TEST(LazyTreeNodes, InitialisationOnceAndNeverFromNoInitWalks) {
    TBaseLazyTree Tree(nullptr);
    // Without auto options, nothing but the walks below initialises nodes.
    Tree.TreeOptions().SetAutoOptions({});
    std::map<PLazyNode, int> Inits;
    std::vector<TLazyNodeInitStates> Seen;
    Tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode N, TLazyNodeInitStates& S) {
        ++Inits[N];
        Seen.push_back(S);
        // Every initialised node claims children, so GetNext has to ask OnInitChildren for each
        // one.
        S.Include(ivsHasChildren);
    };
    // Levels 0 and 1 get three children each and level 2 gets none. That gives 3 + 9 + 27 nodes at
    // levels 0 to 2.
    Tree.OnInitChildren = [&](TBaseLazyTree* T, PLazyNode N, Cardinal& Count) { Count = T->GetNodeLevel(N) < 2 ? 3 : 0; };
    Tree.SetRootNodeCount(3);
    // The NoInit walks and the visible NoInit lookups must never call OnInitNode. Before the
    // initialising walks only the three top-level nodes exist.
    for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N)) {}
    Tree.GetLastVisibleNoInit();
    Tree.GetFirstVisibleNoInit();
    EXPECT_TRUE(Inits.empty());
    // The first walk initialises each node and creates its children on the way down. The second
    // walk must find everything already initialised and call OnInitNode for nothing.
    for (PLazyNode N = Tree.GetFirst(); N; N = Tree.GetNext(N)) {}
    for (PLazyNode N = Tree.GetFirst(); N; N = Tree.GetNext(N)) {}
    EXPECT_EQ(Inits.size(), 3u + 9u + 27u);  // children made on demand along the walk
    for (auto& [Node, Count] : Inits) EXPECT_EQ(Count, 1);
    ExpectConsistent(Tree);
    // Reinitialising passes ivsReInit in the init states the handler receives, which Seen records.
    Tree.ReinitNode(Tree.GetFirst(), false);
    EXPECT_TRUE(Seen.back().Contains(ivsReInit));
}

TEST(LazyTreeNodes, OneStructureEventPerUpdateAndAtOnceOutside) {
    Fixture F;
    // Outside an update, each change fires its own event at once, with the specific reason.
    F.Tree.AddChild(nullptr);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"structure " + std::to_string(int(crChildAdded))}));
    F.Log.clear();
    // Inside an update nothing fires until EndUpdate, and then exactly one event with reason
    // crAccumulated.
    F.Tree.BeginUpdate();
    F.Tree.AddChild(F.Top(0));
    F.Tree.DeleteNode(F.Top(3));
    EXPECT_TRUE(F.Log.empty());
    F.Tree.EndUpdate();
    EXPECT_EQ(F.Log, (std::vector<std::string>{"structure " + std::to_string(int(crAccumulated))}));
    ExpectConsistent(F.Tree);
    // With a delay the event waits for the change timer.
    F.Log.clear();
    // A change delay with a window handle makes a change start timer 6 instead of firing. The
    // event arrives only when the test fires that timer by hand.
    F.Tree.SetChangeDelay(50);
    F.Tree.HandleNeeded();
    F.Tree.AddChild(nullptr);
    EXPECT_TRUE(F.Log.empty());
    EXPECT_GE(F.Tree.TimerStarts(6), 1u);
    F.Tree.TimerFired(6);
    EXPECT_EQ(F.Log, (std::vector<std::string>{"structure " + std::to_string(int(crAccumulated))}));
    // Ending an operation that was never started raises EAssertionFailed.
    EXPECT_THROW(F.Tree.EndOperation(okSortNode), EAssertionFailed);
}

TEST(LazyTreeNodes, DeletionLeavesNoReferenceToTheFreedNode) {
    Fixture F;
    // Multi-select lets both Child and the third top-level node be selected together.
    F.Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
    PLazyNode Child = F.Top(0)->FirstChild;
    F.Tree.SetFocusedNode(Child);
    F.Tree.AddToSelection(Child);
    F.Tree.AddToSelection(F.Top(2));
    // Deleting the focused, selected node must clear focus and remove its selection entry, leaving
    // only the third top-level node selected.
    F.Tree.DeleteNode(Child);
    EXPECT_EQ(F.Tree.FocusedNode(), nullptr);
    EXPECT_EQ(F.Tree.SelectedCount(), 1);
    ExpectConsistent(F.Tree);
    // Inside an update the entry is only marked, and packed at the end.
    F.Tree.AddToSelection(F.Top(1));
    F.Tree.BeginUpdate();
    // During an update the deleted node's selection entry is only marked, so the count stays 2.
    // EndUpdate packs the list down to 1.
    F.Tree.DeleteNode(F.Top(1));
    EXPECT_EQ(F.Tree.SelectedCount(), 2);
    F.Tree.EndUpdate();
    EXPECT_EQ(F.Tree.SelectedCount(), 1);
    ExpectConsistent(F.Tree);
    // Deleting the node being visited from inside IterateSubtree's callback raises
    // EAssertionFailed.
    EXPECT_THROW(F.Tree.IterateSubtree(nullptr, [&](TBaseLazyTree*, PLazyNode N, void*, bool&) { F.Tree.DeleteNode(N); }, nullptr),
                 EAssertionFailed);
}

TEST(LazyTreeNodes, ExpandCollapseEventsAndFreeingOnCollapse) {
    Fixture F;
    std::vector<std::string> Events;
    int Asked = 0;
    F.Tree.OnExpanding = [&](TBaseLazyTree*, PLazyNode, bool&) { Events.push_back("expanding"); };
    F.Tree.OnExpanded = [&](TBaseLazyTree*, PLazyNode) { Events.push_back("expanded"); };
    F.Tree.OnInitChildren = [&](TBaseLazyTree*, PLazyNode, Cardinal& Count) { ++Asked; Count = 2; };
    // The third top-level node has no children in the fixture. Marking it as having children makes
    // the first expand call OnInitChildren.
    PLazyNode Leaf = F.Top(2);
    F.Tree.SetHasChildren(Leaf, true);
    // Appends toAutoFreeOnCollapse to the current auto options. Collapsing then frees the
    // children, so the next expand has to ask for them again.
    F.Tree.TreeOptions().SetAutoOptions(F.Tree.TreeOptions().AutoOptions() + TLTAutoOptions{toAutoFreeOnCollapse});
    F.Tree.ToggleNode(Leaf);
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Events, (std::vector<std::string>{"expanding", "expanded"}));
    ExpectConsistent(F.Tree);
    int FreedBefore = F.Frees;
    // The collapse frees both children but keeps vsHasChildren, so the node can still be expanded
    // later.
    F.Tree.ToggleNode(Leaf);
    EXPECT_TRUE(Leaf->States.Contains(vsHasChildren));
    EXPECT_EQ(Leaf->ChildCount, 0u);
    F.Tree.ToggleNode(Leaf);
    EXPECT_EQ(Asked, 2);
    // Asked reaches 2 because the second expand asked anew. The two frees are the children
    // released by the collapse.
    EXPECT_EQ(F.Frees - FreedBefore, 2);
    ExpectConsistent(F.Tree);
    // A node whose children answer 0 is not expanded.
    F.Tree.OnInitChildren = [&](TBaseLazyTree*, PLazyNode, Cardinal& Count) { Count = 0; };
    Events.clear();
    // A new top-level node whose handler answers zero children. Expanding it fires OnExpanding but
    // not OnExpanded, leaves it collapsed and clears vsHasChildren.
    PLazyNode Other = F.Tree.AddChild(nullptr);
    F.Tree.SetHasChildren(Other, true);
    F.Tree.ToggleNode(Other);
    EXPECT_EQ(Events, (std::vector<std::string>{"expanding"}));
    EXPECT_FALSE(Other->States.Contains(vsExpanded));
    EXPECT_FALSE(Other->States.Contains(vsHasChildren));
    ExpectConsistent(F.Tree);
}

// A full expansion against the plain walk it stands for: every node not yet
// expanded toggled in tree order inside one update. Seeded shapes mix nodes
// with children, nodes that claim children and get none, hidden and filtered
// nodes; each tree is expanded with nobody listening, with OnExpanding and
// OnStateChange handlers, and in a descendant that overrides DoExpanding. The
// nodes, totals, visible counts and every event come out alike.
class TExpandingProbe : public TBaseLazyTree {
public:
    using TBaseLazyTree::TBaseLazyTree;
    std::vector<Cardinal>* Log = nullptr;
    // Logs the index of every node asked to expand, then returns the inherited answer unchanged.
    // Log must be set before the tree expands anything.
    bool DoExpanding(PLazyNode Node) override {
        Log->push_back(Node->Index);
        return TBaseLazyTree::DoExpanding(Node);
    }
};

TEST(LazyTreeNodes, FullExpandEqualsTogglingEveryNodeInTreeOrder) {
    enum TListen { lNobody, lHandlers, lOverride };
    struct TRun {
        std::vector<std::string> Nodes;
        std::vector<std::string> Events;
        Cardinal Visible = 0, RootHeight = 0;
    };
    // Builds and expands one seeded tree, either by FullExpand or by the reference walk. It
    // returns the node dump, the ordered events, the visible count and the root's total height.
    // The unique_ptr owns the tree, and Overridden collects the probe's indices so they can be
    // appended to the events at the end.
    auto Build = [](unsigned Seed, TListen Listen, bool Reference) {
        std::mt19937 Random(Seed);
        const Cardinal Roots = 1 + Random() % 6;
        TRun Run;
        std::unique_ptr<TBaseLazyTree> Owned;
        std::vector<Cardinal> Overridden;
        if (Listen == lOverride) {
            auto* Probe = new TExpandingProbe(nullptr);
            Probe->Log = &Overridden;
            Owned.reset(Probe);
        } else {
            Owned = std::make_unique<TBaseLazyTree>(nullptr);
        }
        TBaseLazyTree& Tree = *Owned;
        // The answers depend on the node's place only, so every run sees the same tree.
        auto Key = [](PLazyNode N) {
            unsigned K = 17;
            for (; N->NextSibling != N; N = N->Parent) K = K * 31 + N->Index;  // up to the root
            return K;
        };
        Tree.OnInitNode = [&, Seed](TBaseLazyTree*, PLazyNode, PLazyNode Node, TLazyNodeInitStates& States) {
            // Mixing in the seed, then multiplying and shifting, spreads the bits so the modulo
            // tests below differ from node to node. For example K % 3 == 0 claims children, K % 11
            // == 1 filters the node, and K % 13 == 2 pre-expands it.
            const unsigned K = (Key(Node) ^ Seed) * 2654435761u >> 8;
            if (K % 3 == 0) States.Include(ivsHasChildren);
            if (K % 11 == 1) States.Include(ivsFiltered);
            if (K % 13 == 2) States.Include(ivsExpanded);
            Run.Events.push_back("init " + std::to_string(Node->Index));
        };
        Tree.OnInitChildren = [&, Seed](TBaseLazyTree*, PLazyNode Node, Cardinal& Count) {
            Count = (Key(Node) ^ Seed) % 4;  // 0: claimed children that are not there
            Run.Events.push_back("children " + std::to_string(Count));
        };
        if (Listen == lHandlers) {
            Tree.OnExpanding = [&](TBaseLazyTree*, PLazyNode Node, bool&) {
                Run.Events.push_back("expanding " + std::to_string(Node->Index));
            };
            Tree.OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates Enter, TLazyTreeStates Leave) {
                Run.Events.push_back("state " + std::to_string(Enter.Bits()) + " " + std::to_string(Leave.Bits()));
            };
        }
        Tree.OnExpanded = [&](TBaseLazyTree*, PLazyNode Node) {
            Run.Events.push_back("expanded " + std::to_string(Node->Index));
        };
        Tree.SetRootNodeCount(Roots);
        // Half the seeds hide the first top-level node, so hidden nodes take part in the
        // expansion.
        if (Random() % 2) Tree.SetVisible(Tree.RootNode()->FirstChild, false);
        if (Reference) {
            Tree.BeginUpdate();
            // The reference: inside one update, walk every node in tree order with GetNext and
            // toggle each one that is not yet expanded, leaves included. Children created by a
            // toggle are reached later in the same walk.
            for (PLazyNode N = Tree.GetFirst(); N; N = Tree.GetNext(N))
                if (!N->States.Contains(vsExpanded)) Tree.ToggleNode(N);
            Tree.EndUpdate();
        } else {
            Tree.FullExpand();
        }
        ExpectConsistent(Tree);
        // Dumps each node's index, child count, state bits, total count and total height. The dump
        // is read without initialising anything.
        for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N))
            Run.Nodes.push_back(std::to_string(N->Index) + " " + std::to_string(N->ChildCount) + " " +
                                std::to_string(N->States.Bits()) + " " + std::to_string(N->TotalCount) + " " +
                                std::to_string(N->TotalHeight));
        for (Cardinal I : Overridden) Run.Events.push_back("override " + std::to_string(I));
        Run.Visible = Tree.VisibleCount();
        Run.RootHeight = Tree.RootNode()->TotalHeight;
        return Run;
    };
    // Returns the rest of each event that starts with Kind. For example "expanding 3" with Kind
    // "expanding " gives "3".
    auto Asked = [](const TRun& Run, const std::string& Kind) {
        std::vector<std::string> Nodes;
        for (const std::string& E : Run.Events)
            if (E.rfind(Kind, 0) == 0) Nodes.push_back(E.substr(Kind.size()));
        return Nodes;
    };
    for (unsigned Seed = 1; Seed <= 40; ++Seed) {
        SCOPED_TRACE(testing::Message() << "seed " << Seed);
        // Every node toggled, leaves included, is asked: the handler and the override alike.
        const std::vector<std::string> Expanding = Asked(Build(Seed, lHandlers, false), "expanding ");
        EXPECT_FALSE(Expanding.empty());
        EXPECT_EQ(Asked(Build(Seed, lOverride, false), "override "), Expanding);
        for (TListen Listen : {lNobody, lHandlers, lOverride}) {
            SCOPED_TRACE(testing::Message() << "listener " << int(Listen));
            const TRun Expected = Build(Seed, Listen, true);
            const TRun Got = Build(Seed, Listen, false);
            EXPECT_EQ(Got.Nodes, Expected.Nodes);
            // The reference walk has no okExpand operation around it: only tsExpanding differs.
            std::vector<std::string> GotEvents, ExpectedEvents;
            const std::string Expanding = std::to_string(TLazyTreeStates{tsExpanding}.Bits());
            for (const std::string& E : Got.Events)
                if (E != "state " + Expanding + " 0" && E != "state 0 " + Expanding) GotEvents.push_back(E);
            EXPECT_EQ(GotEvents, Expected.Events);
            EXPECT_EQ(Got.Visible, Expected.Visible);
            EXPECT_EQ(Got.RootHeight, Expected.RootHeight);
        }
    }
}

// The library's own classes take expanding, the counts of an expansion and
// the sort that ends an update by shorter roads than a descendant, whose
// overrides must be heard. A descendant that overrides Sort, DoInitNode and
// CountShownChildren only to pass them on walks the general roads: on the
// same seeded trees (nodes with children, claimed children that are not
// there, filtered, hidden and pre-expanded nodes, uninitialised nodes left
// for the closing sort, a comparison that a handler switches on midway,
// collapsing and expanding again) both kinds of tree fire the same events in
// the same order and end with the same nodes, totals and visible counts.
class TPassingOnTree : public TBaseLazyTree {
public:
    using TBaseLazyTree::TBaseLazyTree;
    // Passes straight on to the inherited Sort. Having any override is what sends the tree down
    // the general path.
    void Sort(PLazyNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) override {
        TBaseLazyTree::Sort(Node, Column, Direction, DoInit);
    }
    // Passes on unchanged, so the shown-children count goes through the virtual call.
    Cardinal CountShownChildren(PLazyNode Node) const override { return TBaseLazyTree::CountShownChildren(Node); }

protected:
    // Passes on unchanged, so node initialisation is dispatched virtually and not taken by a
    // shorter road.
    void DoInitNode(PLazyNode Parent, PLazyNode Node, TLazyNodeInitStates& States) override {
        TBaseLazyTree::DoInitNode(Parent, Node, States);
    }
};

TEST(LazyTreeNodes, LibraryTreesExpandCountAndSortAsADescendantThatPassesEverythingOn) {
    struct TRun {
        std::vector<std::string> Nodes, Events;
        Cardinal Visible = 0, RootHeight = 0;
    };
    // Builds and changes one seeded tree, either as the pass-through descendant or as the
    // library's own class. It logs init, children, expanded and collapsed events, and dumps the
    // nodes at the end.
    auto Build = [](unsigned Seed, bool Descendant) {
        std::mt19937 Random(Seed);
        TRun Run;
        std::unique_ptr<TBaseLazyTree> Owned;
        if (Descendant) Owned = std::make_unique<TPassingOnTree>(nullptr);
        else Owned = std::make_unique<TBaseLazyTree>(nullptr);
        TBaseLazyTree& Tree = *Owned;
        // Odd seeds show filtered nodes, so both ways of counting shown children are compared.
        if (Seed % 2) {
            TLTPaintOptions Paint = Tree.TreeOptions().PaintOptions();
            Paint.Include(toShowFilteredNodes);
            Tree.TreeOptions().SetPaintOptions(Paint);
        }
        // Builds the index path as text, such as "0.2." for the third child of the first top-level
        // node. The path is used both in event texts and as hash input.
        auto Path = [](PLazyNode N) {
            std::string P;
            for (; N->NextSibling != N; N = N->Parent) P = std::to_string(N->Index) + "." + P;  // up to the root
            return P;
        };
        auto Key = [&Path, Seed](PLazyNode N) {
            unsigned K = Seed;
            for (char C : Path(N)) K = K * 31 + unsigned(C);
            return K * 2654435761u >> 8;
        };
        Tree.OnInitNode = [&](TBaseLazyTree* T, PLazyNode, PLazyNode Node, TLazyNodeInitStates& States) {
            const unsigned K = Key(Node);
            if (K % 3 == 0) States.Include(ivsHasChildren);
            if (K % 7 == 1) States.Include(ivsFiltered);
            if (K % 13 == 2) States.Include(ivsExpanded);
            Run.Events.push_back("init " + Path(Node));
            // Midway a comparison comes in: later groups are sorted.
            if (K % 29 == 5 && !T->OnCompareNodes)
                T->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode A, PLazyNode B, TColumnIndex, int& Result) {
                    Result = int(Key(A) % 5) - int(Key(B) % 5);
                };
        };
        Tree.OnInitChildren = [&](TBaseLazyTree*, PLazyNode Node, Cardinal& Count) {
            Count = Key(Node) % 5;  // 0: claimed children that are not there
            Run.Events.push_back("children " + Path(Node) + " " + std::to_string(Count));
        };
        Tree.OnExpanded = [&](TBaseLazyTree*, PLazyNode Node) { Run.Events.push_back("expanded " + Path(Node)); };
        Tree.OnCollapsed = [&](TBaseLazyTree*, PLazyNode Node) { Run.Events.push_back("collapsed " + Path(Node)); };
        // Two to six top-level nodes, chosen from the seed.
        Tree.SetRootNodeCount(2 + Random() % 5);
        Tree.BeginUpdate();
        // A part expanded, some rows hidden, nodes added that only the closing sort will initialise.
        Tree.FullExpand(Tree.RootNode()->FirstChild);
        for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N))
            if (Random() % 9 == 0) Tree.SetVisible(N, false);
        for (PLazyNode N = Tree.RootNode()->FirstChild; N; N = N->NextSibling)
            if (Random() % 2) Tree.SetChildCount(N, N->ChildCount + 1 + Random() % 3);
        Tree.EndUpdate();
        ExpectConsistent(Tree);
        // Collapsed and expanded again: the children counted anew, grandchildren expanded or not.
        Tree.FullExpand();
        ExpectConsistent(Tree);
        PLazyNode First = Tree.RootNode()->FirstChild;
        // Collapse, then expand again inside an update, so the children are counted anew and the
        // update's closing work runs around the expansion.
        Tree.ToggleNode(First);
        Tree.BeginUpdate();
        Tree.ToggleNode(First);
        Tree.EndUpdate();
        ExpectConsistent(Tree);
        // Sorting a whole tree without automatic sorting descends into every initialised node.
        TLTAutoOptions Auto = Tree.TreeOptions().AutoOptions();
        Auto.Exclude(toAutoSort);
        Tree.TreeOptions().SetAutoOptions(Auto);
        // With auto-sort off, two more children are added to the last top-level node. SortTree
        // with init on then has to initialise them and descend into every initialised node.
        Tree.SetChildCount(Tree.RootNode()->LastChild, Tree.RootNode()->LastChild->ChildCount + 2);
        Tree.SortTree(NoColumn, sdDescending, true);
        ExpectConsistent(Tree);
        for (PLazyNode N = Tree.GetFirstNoInit(); N; N = Tree.GetNextNoInit(N))
            Run.Nodes.push_back(Path(N) + " " + std::to_string(N->ChildCount) + " " + std::to_string(N->States.Bits()) +
                                " " + std::to_string(N->TotalCount) + " " + std::to_string(N->TotalHeight));
        Run.Visible = Tree.VisibleCount();
        Run.RootHeight = Tree.RootNode()->TotalHeight;
        return Run;
    };
    for (unsigned Seed = 1; Seed <= 40; ++Seed) {
        SCOPED_TRACE(testing::Message() << "seed " << Seed);
        // The descendant is the expected run and the library class must match it in every event,
        // node dump and count.
        const TRun Expected = Build(Seed, true);
        const TRun Got = Build(Seed, false);
        EXPECT_EQ(Got.Events, Expected.Events);
        EXPECT_EQ(Got.Nodes, Expected.Nodes);
        EXPECT_EQ(Got.Visible, Expected.Visible);
        EXPECT_EQ(Got.RootHeight, Expected.RootHeight);
    }
}

TEST(LazyTreeNodes, SortIsStableAndARaisingComparisonLeavesTheSiblings) {
    TBaseLazyTree Tree(nullptr);
    Tree.SetNodeDataSize(int(sizeof(int)));
    Tree.SetRootNodeCount(6);
    // Keys 3, 1, 3, 2, 1, 3 contain ties, so stability can be seen. Ascending gives positions 1,
    // 4, 3, 0, 2, 5.
    const int Keys[] = {3, 1, 3, 2, 1, 3};
    int I = 0;
    // Walks only the top-level siblings, which are never initialised here, and writes each node's
    // key into its data.
    for (PLazyNode N = Tree.GetFirstNoInit(); N; N = N->NextSibling) *Tree.GetNodeData<int>(N) = Keys[I++];
    std::vector<PLazyNode> Original;
    for (PLazyNode N = Tree.RootNode()->FirstChild; N; N = N->NextSibling) Original.push_back(N);
    Tree.OnCompareNodes = [&](TBaseLazyTree*, PLazyNode A, PLazyNode B, TColumnIndex, int& R) {
        R = *Tree.GetNodeData<int>(A) - *Tree.GetNodeData<int>(B);
    };
    auto Order = [&] {
        std::vector<PLazyNode> R;
        for (PLazyNode N = Tree.RootNode()->FirstChild; N; N = N->NextSibling) R.push_back(N);
        return R;
    };
    Tree.Sort(nullptr, 0, sdAscending);
    EXPECT_EQ(Order(), (std::vector<PLazyNode>{Original[1], Original[4], Original[3], Original[0], Original[2], Original[5]}));
    ExpectConsistent(Tree);
    // Sorting that order in descending direction keeps equal keys in their current order: the
    // threes 0, 2, 5, then 3, then the ones 1, 4.
    Tree.Sort(nullptr, 0, sdDescending);
    EXPECT_EQ(Order(), (std::vector<PLazyNode>{Original[0], Original[2], Original[5], Original[3], Original[1], Original[4]}));
    ExpectConsistent(Tree);
    auto Before = Order();
    int Calls = 0;
    Tree.OnCompareNodes = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, int& R) {
        // Throws on the fourth comparison, when sorting is part done.
        if (++Calls == 4) throw Exception("compare failed");
        R = -1;
    };
    EXPECT_THROW(Tree.Sort(nullptr, 0, sdAscending), Exception);
    // The raised exception passes out of Sort. The siblings must be left in their earlier order
    // and no operation left open.
    EXPECT_EQ(Order(), Before);
    EXPECT_EQ(Tree.OperationCount(), 0);
    ExpectConsistent(Tree);
}


// A descendant that compares in its own DoCompareNodes is sorted without any
// handler: by a key of its own, equal keys left to the inherited comparison
// (the handler, when there is one). Sorting one node's children, the whole
// tree and the automatic sort that closes an update, in both directions; the
// library's own class without a handler keeps its order on the same nodes.
// Either way every group of siblings sorted runs as one operation.
class TKeyedTree : public TBaseLazyTree {
public:
    using TBaseLazyTree::TBaseLazyTree;
    int Asked = 0;

protected:
    // Compares the node's first int. Only on a tie does it fall back to the inherited comparison,
    // which consults the handler when one is set. Asked shows that this override was reached.
    int DoCompareNodes(PLazyNode Node1, PLazyNode Node2, TColumnIndex Column) override {
        ++Asked;
        const int Result = GetNodeData<int>(Node1)[0] - GetNodeData<int>(Node2)[0];
        return Result != 0 ? Result : TBaseLazyTree::DoCompareNodes(Node1, Node2, Column);
    }
};

TEST(LazyTreeNodes, ADescendantsOwnComparisonSortsWithOrWithoutAHandler) {
    enum TOp { opSort, opSortTree, opEndUpdate };
    const struct {
        TOp Op;
        TSortDirection Direction;
        bool Handler;
    } Cases[] = {
        {opSort, sdAscending, false},      {opSort, sdDescending, false},      {opSort, sdAscending, true},
        {opSort, sdDescending, true},      {opSortTree, sdAscending, false},   {opSortTree, sdDescending, false},
        {opSortTree, sdAscending, true},   {opSortTree, sdDescending, true},   {opEndUpdate, sdAscending, false},
        {opEndUpdate, sdDescending, false}, {opEndUpdate, sdDescending, true},
    };
    // Per node: the key the descendant compares, and the one the handler breaks ties with.
    const int Keys[][2] = {{3, 0}, {1, 2}, {3, 1}, {2, 0}, {1, 1}, {3, 2}};
    // Each case runs on both tree kinds. With a handler the library class sorts by the second int
    // alone. Without one it keeps the build order.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "operation " << int(C.Op) << ", direction " << int(C.Direction)
                                        << (C.Handler ? ", with handler" : ", no handler"));
        for (bool Descendant : {true, false}) {
            std::unique_ptr<TBaseLazyTree> Owned;
            if (Descendant) Owned = std::make_unique<TKeyedTree>(nullptr);
            else Owned = std::make_unique<TBaseLazyTree>(nullptr);
            TBaseLazyTree& Tree = *Owned;
            // Two ints per node: the descendant's key and the handler's tie-breaker.
            Tree.SetNodeDataSize(int(2 * sizeof(int)));
            TLTAutoOptions Auto = Tree.TreeOptions().AutoOptions();
            // Only the end-of-update case sorts automatically. The others sort by explicit calls,
            // with auto-sort off.
            if (C.Op == opEndUpdate) Auto.Include(toAutoSort);
            else Auto.Exclude(toAutoSort);
            Tree.TreeOptions().SetAutoOptions(Auto);
            // The header's column and direction are what the automatic sort at EndUpdate uses.
            Tree.Header().SortColumn = 0;
            Tree.Header().SortDirection = C.Direction;
            int HandlerAsked = 0;
            std::vector<std::string> Operations;
            Tree.OnStartOperation = [&](TBaseLazyTree*, TLTOperationKind Kind) {
                Operations.push_back("start " + std::to_string(int(Kind)));
            };
            Tree.OnEndOperation = [&](TBaseLazyTree*, TLTOperationKind Kind) {
                Operations.push_back("end " + std::to_string(int(Kind)));
            };
            if (C.Handler)
                Tree.OnCompareNodes = [&](TBaseLazyTree*, PLazyNode A, PLazyNode B, TColumnIndex, int& R) {
                    ++HandlerAsked;
                    R = Tree.GetNodeData<int>(A)[1] - Tree.GetNodeData<int>(B)[1];
                };
            // Six top-level nodes; the first has the same six keys among its children.
            Tree.BeginUpdate();
            // Data is filled while still inside the update, so for opEndUpdate the closing
            // automatic sort sees the keys.
            Tree.SetRootNodeCount(6);
            PLazyNode First = Tree.RootNode()->FirstChild;
            Tree.SetChildCount(First, 6);
            Tree.SetExpanded(First, true);
            std::vector<PLazyNode> Tops, Children;
            for (PLazyNode N = First; N; N = N->NextSibling) Tops.push_back(N);
            for (PLazyNode N = First->FirstChild; N; N = N->NextSibling) Children.push_back(N);
            for (std::size_t I = 0; I < 6; ++I)
                for (PLazyNode N : {Tops[I], Children[I]}) {
                    Tree.GetNodeData<int>(N)[0] = Keys[I][0];
                    Tree.GetNodeData<int>(N)[1] = Keys[I][1];
                }
            Tree.EndUpdate();
            // For opEndUpdate, Operations keeps what the update's closing sort logged. The other
            // cases drop it and log only their explicit call.
            if (C.Op != opEndUpdate) {
                Operations.clear();
                if (C.Op == opSort) Tree.Sort(nullptr, 0, C.Direction);
                else Tree.SortTree(0, C.Direction);
            }
            ExpectConsistent(Tree);
            // The expected order: stable by the key, ties by the handler's key when there is one.
            auto Sorted = [&](std::vector<PLazyNode> Nodes) {
                if (!Descendant && !C.Handler) return Nodes;
                std::stable_sort(Nodes.begin(), Nodes.end(), [&](PLazyNode A, PLazyNode B) {
                    const int* KA = Tree.GetNodeData<int>(A);
                    const int* KB = Tree.GetNodeData<int>(B);
                    int R = Descendant ? KA[0] - KB[0] : 0;
                    if (R == 0 && C.Handler) R = KA[1] - KB[1];
                    return C.Direction == sdAscending ? R < 0 : R > 0;
                });
                return Nodes;
            };
            auto Order = [](PLazyNode Parent) {
                std::vector<PLazyNode> R;
                for (PLazyNode N = Parent->FirstChild; N; N = N->NextSibling) R.push_back(N);
                return R;
            };
            SCOPED_TRACE(Descendant ? "descendant" : "library class");
            EXPECT_EQ(Order(Tree.RootNode()), Sorted(Tops));
            // Sort(nullptr, ...) orders only the top-level siblings, so First's children stay as
            // built. The whole-tree sorts reorder them too.
            EXPECT_EQ(Order(First), C.Op == opSort ? Children : Sorted(Children)) << "the level below";
            if (Descendant) {
                EXPECT_GT(static_cast<TKeyedTree&>(Tree).Asked, 0);
            }
            // The handler must be called exactly when one was installed, even by the descendant,
            // whose ties fall through to it.
            EXPECT_EQ(HandlerAsked > 0, C.Handler);
            const std::string Node = std::to_string(int(okSortNode)), Whole = std::to_string(int(okSortTree));
            const std::vector<std::string> Group{"start " + Node, "end " + Node};
            std::vector<std::string> Expected = Group;
            // A whole-tree sort wraps one okSortNode group per node with children, here the root
            // and First, inside a single okSortTree operation.
            if (C.Op != opSort) {
                Expected = {"start " + Whole};
                for (int Level = 0; Level < 2; ++Level) Expected.insert(Expected.end(), Group.begin(), Group.end());
                Expected.push_back("end " + Whole);
            }
            EXPECT_EQ(Operations, Expected);
        }
    }
}

}  // namespace
