// The mouse on a shown tree: the parts of a row a point lies on, left to
// right, and what a press, a release and a double click of each button do
// there (checks, expanding, selecting, the edit that follows a click); the
// shared pictures after a change of the system colours.

#include "tree/LazyTrees.h"

#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"
#include "framework/Themes.h"
#include "framework/Threads.h"
#include "tree/LazyTrees.Utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using T = TBaseLazyTree;

// Two expanded top-level nodes with two children each; every node has a check
// box, a state image and a normal image in the main column and content 40
// pixels wide. Rows are 18 high, the indent 18, the margin 4.
struct RowParts {
    // Every tree part the tests measure depends on what the constructor sets up: the classic
    // renderer, no border or scroll bars, one 16-pixel picture and a content width read through a
    // callback. With Columns left at 0 there is no header column, so the tree reports column -1
    // wherever a column index is passed.
    explicit RowParts(int Columns = 0) {
        // The renderer is switched before the tree is created, so the tree takes the classic
        // button and check pictures. The destructor sets trStyled back, so after each fixture the
        // global renderer is trStyled, whatever it was before.
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 400, 260);
        tree = new TLazyDrawTree(&form);
        tree->SetParent(&form);
        // With no border and no scroll bars the client area is exactly the 300 by 200 bounds, so x
        // = 299 is the last pixel inside and x = 301 lies outside.
        tree->SetBorderStyle(T::bsNone);
        tree->ScrollBarOptions().SetScrollBars(ssNone);
        tree->SetBounds(0, 0, 300, 200);
        // SetPaintOptions replaces the whole set, so every paint option other than these two is
        // off; the misc options below are extended instead.
        tree->TreeOptions().SetPaintOptions({toShowRoot, toShowButtons});
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + TLTMiscOptions{toCheckSupport});
        tree->SetCheckImageKind(T::ckSystemDefault);
        // Each column is 150 wide, so two columns cover the 300-pixel window exactly and x = 300
        // lies right of the last column.
        for (int I = 0; I < Columns; ++I) tree->Header().Columns().Add()->SetWidth(150);
        // The picture is 16 by 16 and is the list's only entry, so 0 is the only valid index. The
        // same list serves as both the normal and the state images, so both icons are 16 wide.
        TBitmap Picture;
        Picture.SetSize(16, 16);
        Images.Add(&Picture, nullptr);
        tree->SetImages(&Images);
        tree->SetStateImages(&Images);
        // Only nodes without a parent get children and start expanded. The children have no
        // children of their own, so their rows show indentation where a top-level row shows its
        // button.
        tree->OnInitNode = [](T*, PLazyNode Parent, PLazyNode, TLazyNodeInitStates& States) {
            if (!Parent) States += TLazyNodeInitStates{ivsHasChildren, ivsExpanded};
        };
        tree->OnInitChildren = [](T*, PLazyNode, Cardinal& Count) { Count = 2; };
        // Column <= 0 covers both -1 (no header columns) and column 0, the main column. Every
        // other column answers -1, so it shows no images.
        tree->OnGetImageIndex = [](T*, PLazyNode, T::TLTImageKind, TColumnIndex Column, bool&, int& Index) {
            Index = Column <= 0 ? 0 : -1;
        };
        // The lambda captures the fixture, so a later change to ContentWidth applies to the next
        // hit test without registering a new handler.
        tree->OnGetNodeWidth = [this](T*, TCanvas*, PLazyNode, TColumnIndex, int& Width) { Width = ContentWidth; };
        tree->SetRootNodeCount(2);
        // GetNext walks into the children as well, because the top-level nodes expanded during
        // their initialisation, so all six nodes get a check box.
        for (PLazyNode Node = tree->GetFirst(); Node; Node = tree->GetNext(Node)) tree->SetCheckType(Node, ctCheckBox);
        // Showing the form gives the tree a window, which the hit tests and the messages sent
        // below run against.
        form.Show();
        // Rows are 18 high, so top spans y 0 to 17 and child spans y 18 to 35. The tests use y = 9
        // and y = 27 to hit the middle of each.
        top = tree->GetFirst();
        child = tree->GetFirstChild(top);
    }
    ~RowParts() { SetThemeRenderer(trStyled); }
    // Members are destroyed in reverse order, so the form, which is the tree's owner, goes before
    // Images, the list the tree points to.
    TImageList Images{16, 16};
    TForm form{nullptr};
    TLazyDrawTree* tree;
    int ContentWidth = 40;
    PLazyNode top, child;
};

// The set is turned into names in enum order, from 0 up to hiLowerSplitter, separated by single
// spaces. For this to work, All must list the names in exactly the enum's order. An empty set
// gives "". For example, a set of hiOnItem and hiOnItemButton gives "OnItem Button".
std::string Names(T::THitPositions Set) {
    static const char* const All[] = {"Above", "Below", "Nowhere", "OnItem", "Button", "ButtonExact", "Checkbox",
                                      "Indent", "Label", "Left", "Right", "NormalIcon", "StateIcon", "ToLeft",
                                      "ToRight", "UpperSplitter", "LowerSplitter"};
    std::string Out;
    for (int I = 0; I <= T::hiLowerSplitter; ++I)
        if (Set.Contains(T::THitPosition(I))) Out += std::string(Out.empty() ? "" : " ") + All[I];
    return Out;
}

struct HitCase {
    int X, Y;
    const char* Expected;
};

// Each case is hit-tested at its own point. What and the coordinates label any failure, so a wrong
// row of a table is easy to find.
void CheckTable(RowParts& f, std::initializer_list<HitCase> Cases, const char* What) {
    for (const HitCase& c : Cases) {
        T::THitInfo Hit;
        f.tree->GetHitTestInfoAt(c.X, c.Y, true, Hit);
        EXPECT_EQ(Names(Hit.HitPositions), c.Expected) << What << " at " << c.X << "," << c.Y;
    }
}

}  // namespace

TEST(LazyTreesMouse, EveryPartOfARowLeftToRight) {
    RowParts f;
    // The button picture comes from the classic renderer, and its width fixes where the exact
    // button area begins: 18 - 9 = 9. A point from 0 to 8 is only Button; from 9 to 21 it is
    // Button and ButtonExact.
    const int Plus = f.tree->ButtonBitmap(T::bpPlus).Width();
    // Tracing the top row from x = 22 (18 + 4): box 22..36 (15), state image 37..54 (18), normal
    // image 55..72 (18), label 73..112 (40), then Right up to 299. The child's indent is 2 × 18 +
    // 4 = 40, so its box starts at 40 and its label at 40 + 15 + 36 = 91. The six rows end at y =
    // 108, so y = 150 is inside the window with nothing there.
    ASSERT_EQ(Plus, 9);
    // Top level: indent 18 holding the button, margin 4, box 13 + 2, two images of 16 + 2, content 40.
    CheckTable(f,
               {{0, 9, "OnItem Button"},        {17 - Plus, 9, "OnItem Button"},
                {18 - Plus, 9, "OnItem Button ButtonExact"}, {21, 9, "OnItem Button ButtonExact"},
                {22, 9, "OnItem Checkbox"},     {36, 9, "OnItem Checkbox"},
                {37, 9, "OnItem StateIcon"},    {54, 9, "OnItem StateIcon"},
                {55, 9, "OnItem NormalIcon"},   {72, 9, "OnItem NormalIcon"},
                {73, 9, "OnItem Label"},        {112, 9, "OnItem Label"},
                {113, 9, "OnItem Right"},       {299, 9, "OnItem Right"},
                // A child without children: its two indent steps and the margin are indentation.
                {0, 27, "OnItem Indent"},       {39, 27, "OnItem Indent"},
                {40, 27, "OnItem Checkbox"},    {91, 27, "OnItem Label"},
                // Outside the window only the side is named; below the rows nothing is hit.
                {-1, 9, "ToLeft"},              {301, 9, "ToRight"},
                {10, -1, "Above"},              {-1, -1, "Above ToLeft"},
                {10, 201, "Below"},             {10, 150, "Nowhere"}},
               "plain");
    // A point outside the window hits no node. On the child's label, the node is the child and
    // HitPoint is the query point unchanged.
    T::THitInfo Hit;
    f.tree->GetHitTestInfoAt(-1, 9, true, Hit);
    EXPECT_EQ(Hit.HitNode, nullptr);
    f.tree->GetHitTestInfoAt(80, 27, true, Hit);
    EXPECT_EQ(Hit.HitNode, f.child);
    EXPECT_EQ(Hit.HitPoint, (TPoint{80, 27}));

    // Every level indents by one step only.
    f.tree->TreeOptions().SetPaintOptions(f.tree->TreeOptions().PaintOptions() + TLTPaintOptions{toFixedIndent});
    // With one step for every level, the child's indent is 18 + 4 = 22 pixels (0..21). Its box
    // then starts at 22 and its label at 22 + 15 + 36 = 73, the same place as on the top row.
    CheckTable(f, {{21, 27, "OnItem Indent"}, {22, 27, "OnItem Checkbox"}, {73, 27, "OnItem Label"}}, "fixed indent");
    // The option is taken back off so the following checks see the plain layout again.
    f.tree->TreeOptions().SetPaintOptions(f.tree->TreeOptions().PaintOptions() - TLTPaintOptions{toFixedIndent});

    // Row edges: two pixels at the top, three at the bottom; the box still replaces what was found.
    f.tree->TreeOptions().SetMiscOptions(f.tree->TreeOptions().MiscOptions() + TLTMiscOptions{toNodeHeightResize});
    // With toNodeHeightResize, y 0 and 1 add UpperSplitter, and y 15, 16 and 17 of the 18-pixel
    // row add LowerSplitter. On the button the splitter is added at (5,16), but on the box at
    // (30,16) only Checkbox is reported.
    CheckTable(f,
               {{80, 0, "OnItem Label UpperSplitter"}, {80, 1, "OnItem Label UpperSplitter"},
                {80, 2, "OnItem Label"}, {80, 14, "OnItem Label"}, {80, 15, "OnItem Label LowerSplitter"},
                {80, 17, "OnItem Label LowerSplitter"}, {5, 16, "OnItem Button LowerSplitter"},
                {30, 16, "OnItem Checkbox"}},
               "row edges");
    f.tree->TreeOptions().SetMiscOptions(f.tree->TreeOptions().MiscOptions() - TLTMiscOptions{toNodeHeightResize});

    // Content wider than what is left of the row is label wherever it is.
    f.ContentWidth = 400;
    CheckTable(f, {{73, 9, "OnItem Label"}, {299, 9, "OnItem Label"}}, "too wide");
}

TEST(LazyTreesMouse, AlignmentDecidesWhatLiesLeftAndRightOfTheContent) {
    RowParts f(2);  // two columns of 150, the first the main one
    TLazyTreeColumn* Main = f.tree->Header().Columns()[0];
    // The images end at 73 in the main column; the content is 40 wide in a cell 150 wide.
    Main->SetAlignment(taRightJustify);
    // Right-justified content of 40 ends at the cell's last pixel, 149, and so starts at 110. The
    // gap from the images' end at 73 up to 109 is Left.
    CheckTable(f, {{73, 9, "OnItem Left"}, {109, 9, "OnItem Left"}, {110, 9, "OnItem Label"}, {149, 9, "OnItem Label"}},
               "right");
    Main->SetAlignment(taCenter);  // the content starts at (73 + 150 - 40) / 2 = 91
    // Centred content runs from 91 to 91 + 39 = 130, so 131 is the first Right pixel.
    CheckTable(f,
               {{73, 9, "OnItem Left"}, {90, 9, "OnItem Left"}, {91, 9, "OnItem Label"}, {130, 9, "OnItem Label"},
                {131, 9, "OnItem Right"}},
               "centre");
    Main->SetAlignment(taLeftJustify);
    // Left alignment gives the plain layout: label 73..112, Right from 113.
    CheckTable(f, {{112, 9, "OnItem Label"}, {113, 9, "OnItem Right"}}, "left");
    // Another column has neither indent nor box (its content, answered for column 1 too, runs from
    // 154 to 194); in report mode nothing of it is classified.
    T::THitInfo Hit;
    // Column 1 spans 150..299. The point 160 lies inside its content, which runs from 154 to 194,
    // so the hit is Label with HitColumn 1.
    f.tree->GetHitTestInfoAt(160, 9, true, Hit);
    EXPECT_EQ(Hit.HitColumn, 1);
    EXPECT_EQ(Names(Hit.HitPositions), "OnItem Label");
    f.tree->GetHitTestInfoAt(195, 9, true, Hit);
    EXPECT_EQ(Names(Hit.HitPositions), "OnItem Right");
    // In report mode the secondary column reports only OnItem, while the main column at x = 80 is
    // still split into parts.
    f.tree->TreeOptions().SetMiscOptions(f.tree->TreeOptions().MiscOptions() + TLTMiscOptions{toReportMode});
    CheckTable(f, {{160, 9, "OnItem"}, {80, 9, "OnItem Label"}}, "report mode");
    // Right of the last column: no column, nothing hit.
    f.tree->GetHitTestInfoAt(299 + 1, 9, true, Hit);
    // x = 300 is one past the last column's end (2 × 150) and one past the window's width. Here
    // the result is Nowhere, with no valid column.
    EXPECT_EQ(Names(Hit.HitPositions), "Nowhere");
    EXPECT_EQ(Hit.HitColumn, InvalidColumn);
}

TEST(LazyTreesMouse, ACheckPressedWithTheMouseChangesOnReleaseAnywhereOnItsRow) {
    RowParts f;
    TLazyDrawTree& t = *f.tree;
    int Checking = 0, Checked = 0;
    // The counters record how often each event fires during one press and release. Checking is
    // expected once in every case; Checked fires only when the state actually changed.
    t.OnChecking = [&](T*, PLazyNode, TCheckState&, bool&) { ++Checking; };
    t.OnChecked = [&](T*, PLazyNode) { ++Checked; };
    struct Case {
        int ReleaseX, ReleaseY;
        TCheckState After;
        const char* Where;
    } Cases[] = {
        {30, 9, csCheckedNormal, "on the box"},
        {200, 9, csCheckedNormal, "right of the content, same row"},
        {5, 9, csCheckedNormal, "on the button, same row"},
        {80, 27, csUncheckedNormal, "another row"},
        {80, 150, csUncheckedNormal, "below the rows"},
    };
    for (const Case& c : Cases) {
        // Each case starts from an unchecked box with zeroed counters, so the cases do not depend
        // on one another.
        t.SetCheckState(f.top, csUncheckedNormal);
        Checking = Checked = 0;
        // The press at (30,9) lies on the box (22..36) of the top row. It shows the pressed state
        // and sets the pending flag without changing the check yet.
        SimulateMouseDown(&t, mbLeft, 30, 9);
        EXPECT_EQ(f.top->CheckState, csUncheckedPressed) << c.Where;
        EXPECT_TRUE(t.TreeStates().Contains(tsMouseCheckPending)) << c.Where;
        // A release anywhere on the same row (y 0..17) checks the box. A release on another row,
        // or below all rows, drops the press and leaves the box unchecked.
        SimulateMouseUp(&t, mbLeft, c.ReleaseX, c.ReleaseY);
        EXPECT_EQ(f.top->CheckState, c.After) << c.Where;
        EXPECT_EQ(Checking, 1) << c.Where;
        EXPECT_EQ(Checked, c.After == csCheckedNormal ? 1 : 0) << c.Where;
        EXPECT_FALSE(t.TreeStates().Contains(tsMouseCheckPending)) << c.Where;
    }
    // The right button neither presses nor toggles a box, even when it selects.
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toRightClickSelect});
    t.SetCheckState(f.top, csUncheckedNormal);
    SimulateMouseDown(&t, mbRight, 30, 9);
    SimulateMouseUp(&t, mbRight, 30, 9);
    EXPECT_EQ(f.top->CheckState, csUncheckedNormal);
}

// The column event and the node event are logged in the order they fire. The node entry carries
// the part names, so the log shows where each double click landed.
TEST(LazyTreesMouse, DoubleClicksToggleOnButtonsAndByOptionElsewhere) {
    RowParts f;
    TLazyDrawTree& t = *f.tree;
    std::vector<std::string> Log;
    t.OnNodeDblClick = [&](T*, const T::THitInfo& Hit) { Log.push_back("node " + Names(Hit.HitPositions)); };
    t.OnColumnDblClick = [&](T*, TColumnIndex Column, TShiftState) { Log.push_back("column " + std::to_string(Column)); };
    struct Case {
        int X;
        bool ToggleOption;
        bool Toggles;
    } Cases[] = {
        {15, false, true},   // the button toggles with or without the option
        {80, false, false},  // the content only with the option
        {80, true, true},    {60, true, true},  {45, true, true},  // content, normal and state image
        {200, true, false},                     // right of the content: not even with the option
    };
    for (const Case& c : Cases) {
        // The option is set or cleared on every pass, so each case sees only its own setting and
        // none from the case before.
        t.TreeOptions().SetMiscOptions(c.ToggleOption ? t.TreeOptions().MiscOptions() + TLTMiscOptions{toToggleOnDblClick}
                                                      : t.TreeOptions().MiscOptions() - TLTMiscOptions{toToggleOnDblClick});
        // Re-expanding first means every case starts from an expanded node, whatever the previous
        // case toggled.
        t.SetExpanded(f.top, true);
        Log.clear();
        // The first click of a double click on the button toggles too: count only the double click's part.
        SimulateMouseDown(&t, mbLeft, c.X, 9);
        SimulateMouseUp(&t, mbLeft, c.X, 9);
        // Before is read after the single click, so a toggle caused by that first click on the
        // button does not count as the double click's toggle.
        const bool Before = t.GetExpanded(f.top);
        // The double click is sent as a raw message with MK_LBUTTON, its x and y packed into the
        // lParam. The release after it ends the press, and the last check confirms that the
        // double-click state has been cleared again.
        t.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(c.X, 9));
        SimulateMouseUp(&t, mbLeft, c.X, 9);
        EXPECT_EQ(t.GetExpanded(f.top) != Before, c.Toggles) << c.X << " option " << c.ToggleOption;
        // Both events fire on every double click, whether or not anything toggles.
        ASSERT_EQ(Log.size(), 2u) << c.X;
        EXPECT_EQ(Log[0], "column -1") << "without columns the click index and the hit column are both -1";
        EXPECT_EQ(Log[1].substr(0, 4), "node");
        EXPECT_FALSE(t.TreeStates().Contains(tsLeftDblClick));
    }
}

TEST(LazyTreesMouse, APressOnASelectedNodeThatMayBeDraggedClearsTheOthersOnlyOnRelease) {
    RowParts f;
    TLazyDrawTree& t = *f.tree;
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toMultiSelect});
    bool MayDrag = true;
    // The handler reads MayDrag by reference, so changing the flag later in the test changes the
    // answer without a new handler.
    t.OnDragAllowed = [&](T*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = MayDrag; };
    // One click on the top row's label, then a Ctrl click on the child's label, leaves exactly
    // these two nodes selected. Each scenario below starts from that state.
    auto SelectBoth = [&] {
        t.ClearSelection();
        SimulateClick(&t, 80, 9);
        SimulateMouseDown(&t, mbLeft, 80, 27, {ssCtrl});
        SimulateMouseUp(&t, mbLeft, 80, 27, {ssCtrl});
        ASSERT_EQ(t.SelectedCount(), 2);
    };
    SelectBoth();
    // The press falls on the label of the already selected top node while a drag is allowed.
    // Clearing the other selected node is therefore deferred until the release, so that a drag
    // could still carry both.
    SimulateMouseDown(&t, mbLeft, 80, 9);
    EXPECT_TRUE(t.TreeStates().Contains(tsClearPending));
    EXPECT_TRUE(t.TreeStates().Contains(tsOLEDragPending)) << "the drag waits for the mouse to move";
    EXPECT_EQ(t.SelectedCount(), 2) << "both stay selected while a drag may follow";
    EXPECT_EQ(t.FocusedNode(), f.top);
    // On release, with no drag started, the deferred clear leaves only the pressed node selected
    // and drops both pending states.
    SimulateMouseUp(&t, mbLeft, 80, 9);
    EXPECT_EQ(t.SelectedCount(), 1);
    EXPECT_TRUE(t.GetSelected(f.top));
    EXPECT_FALSE(t.TreeStates().Contains(tsClearPending));
    EXPECT_FALSE(t.TreeStates().Contains(tsOLEDragPending));

    // Without a drag the press itself leaves the clicked node alone in the selection.
    MayDrag = false;
    SelectBoth();
    // When the drag is refused, nothing waits: the press itself reduces the selection to the
    // pressed node.
    SimulateMouseDown(&t, mbLeft, 80, 9);
    EXPECT_FALSE(t.TreeStates().Contains(tsClearPending));
    EXPECT_EQ(t.SelectedCount(), 1);
    EXPECT_TRUE(t.GetSelected(f.top));
    SimulateMouseUp(&t, mbLeft, 80, 9);

    // Beside the content the press waits for a band and clears the selection at once.
    SelectBoth();
    // x = 250 lies right of the 40-pixel content (73..112). The press empties the selection at
    // once and waits for a selection band.
    SimulateMouseDown(&t, mbLeft, 250, 9);
    EXPECT_TRUE(t.TreeStates().Contains(tsDrawSelPending));
    EXPECT_EQ(t.SelectedCount(), 0);
    // A release without any movement ends the band without selecting anything.
    SimulateMouseUp(&t, mbLeft, 250, 9);
    EXPECT_FALSE(t.IsMouseSelecting());
}

TEST(LazyTreesMouse, OtherButtonsSelectOnlyWithTheirOptions) {
    struct Case {
        TMouseButton Button;
        TLTSelectionOption Option;
    } Cases[] = {{mbRight, toRightClickSelect}, {mbMiddle, toMiddleClickSelect}};
    for (const Case& c : Cases) {
        // Each button gets a fresh fixture, so the option added for the right button is not set
        // when the middle button is tested.
        RowParts f;
        TLazyDrawTree& t = *f.tree;
        // Without its selection option, a press and release on the child's label focuses nothing.
        SimulateMouseDown(&t, c.Button, 80, 27);
        SimulateMouseUp(&t, c.Button, 80, 27);
        EXPECT_EQ(t.FocusedNode(), nullptr) << c.Button;
        t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{c.Option});
        // With the option, the press alone focuses and selects the child; the release then clears
        // both button-down states.
        SimulateMouseDown(&t, c.Button, 80, 27);
        EXPECT_EQ(t.FocusedNode(), f.child) << c.Button;
        EXPECT_TRUE(t.GetSelected(f.child)) << c.Button;
        SimulateMouseUp(&t, c.Button, 80, 27);
        EXPECT_FALSE(t.TreeStates().Contains(tsRightButtonDown));
        EXPECT_FALSE(t.TreeStates().Contains(tsMiddleButtonDown));
        // Their expand buttons work like the left one's.
        SimulateMouseDown(&t, c.Button, 15, 9);
        SimulateMouseUp(&t, c.Button, 15, 9);
        EXPECT_FALSE(t.GetExpanded(f.top)) << c.Button;
    }
}

TEST(LazyTreesMouse, AnEditFollowsAClickOnTheFocusedSelectedNodeOrADoubleClick) {
    RowParts f;
    TLazyDrawTree& t = *f.tree;
    // Both options are added to the existing misc options, so the check support from the fixture
    // stays on.
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + TLTMiscOptions{toEditable, toEditOnClick});
    // The first click focuses the top node, but the node was not selected when pressed, so no edit
    // waits.
    SimulateClick(&t, 80, 9);
    EXPECT_EQ(t.FocusedNode(), f.top);
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending)) << "the node was not selected when pressed";
    // The second click lands on a node that was already focused and selected when pressed, so the
    // edit is scheduled rather than started at once.
    SimulateClick(&t, 80, 9);
    EXPECT_TRUE(t.TreeStates().Contains(tsEditPending)) << "the edit waits for the edit delay";
    // This press is on the child's row. It also calls off the edit that was waiting on the top
    // node.
    SimulateClick(&t, 80, 27);
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending)) << "a press calls the waiting edit off";
    SimulateClick(&t, 200, 27);
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending)) << "beside the content no edit waits";
    bool Refuse = true;
    // Refuse is read by reference, so setting it to false below lets the same handler allow the
    // edit.
    t.OnEditing = [&](T*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = !Refuse; };
    SimulateClick(&t, 80, 27);
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending)) << "the owner refused";

    // A double click on the focused node starts the edit without a delay, unless it toggles the node;
    // on the button it only toggles.
    Refuse = false;
    // Edit on click is swapped for edit on double click, and toggling on double click is added.
    // The double click at (80,27) falls on the child's label.
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() - TLTMiscOptions{toEditOnClick} +
                                   TLTMiscOptions{toEditOnDblClick, toToggleOnDblClick});
    // With toggling on double click enabled, this double click on the child leaves no edit
    // pending.
    t.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(80, 27));
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending));
    SimulateMouseUp(&t, mbLeft, 80, 27);
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() - TLTMiscOptions{toToggleOnDblClick});
    // Once the toggle option is removed, the same double click leaves the edit pending.
    t.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(80, 27));
    EXPECT_TRUE(t.TreeStates().Contains(tsEditPending));
    SimulateMouseUp(&t, mbLeft, 80, 27);
    // The click on the top node's label focuses it before the double click on its button at
    // (15,9). That double click collapses the node and leaves no edit pending.
    SimulateClick(&t, 80, 9);
    t.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(15, 9));
    EXPECT_FALSE(t.TreeStates().Contains(tsEditPending));
    EXPECT_FALSE(t.GetExpanded(f.top));
    SimulateMouseUp(&t, mbLeft, 15, 9);
}

TEST(LazyTreesMessages, ASystemColourChangeReloadsTheRemappedSharedPictures) {
    RowParts f;
    // Three shared lists are taken, plus the count of the utility list, so the test can check
    // whether each list is refilled after being emptied.
    TImageList* Light = DrawnCheckList(0);
    TImageList* Utilities = UtilityImageList();
    TImageList* XP = DrawnCheckList(5);
    ASSERT_EQ(Light->Count(), 25);
    const int UtilityCount = Utilities->Count();
    ASSERT_GT(UtilityCount, 0);
    // All three lists are emptied in place. Since the pointers stay valid, the counts afterwards
    // show which lists the colour change loaded again.
    Light->Clear();
    Utilities->Clear();
    XP->Clear();
    // The message goes to a single tree, yet the lists it refills are shared by all trees.
    f.tree->Perform(CM_SYSCOLORCHANGE);
    // The list is refilled in place; DrawnCheckList returns the same object as before.
    EXPECT_EQ(DrawnCheckList(0), Light) << "the lists stay where the trees find them";
    EXPECT_EQ(Light->Count(), 25);
    EXPECT_EQ(Utilities->Count(), UtilityCount);
    EXPECT_EQ(XP->Count(), 0) << "the XP pictures keep their own colours and are not loaded again";
    // Loading the pictures back by hand leaves the shared list full again for whatever uses it
    // afterwards.
    LoadSharedImageList(*XP, u"LT_XP", false);
    EXPECT_EQ(XP->Count(), 25);
}

namespace {

// Three top-level nodes "Bus0".."Bus2" with two children each and two
// grandchildren under each child, collapsed, in a string tree that has the focus.
struct KeyTree {
    // KeyTree builds a string tree 200 wide whose nodes start collapsed. Levels 0 and 1 have two
    // children each and level 2 has none, so there are three levels under every top-level node.
    explicit KeyTree(int Columns = 0) {
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 400, 260);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBorderStyle(T::bsNone);
        tree->ScrollBarOptions().SetScrollBars(ssNone);
        tree->SetBounds(0, 0, 200, 200);
        // No node gets ivsExpanded, so every node starts collapsed.
        tree->OnInitNode = [](T* Tree, PLazyNode, PLazyNode Node, TLazyNodeInitStates& States) {
            if (Tree->GetNodeLevel(Node) < 2) States += TLazyNodeInitStates{ivsHasChildren};
        };
        tree->OnInitChildren = [](T*, PLazyNode, Cardinal& Count) { Count = 2; };
        // The text is the level's word followed by the node's index as one digit. For example, the
        // second top-level node reads "Bus1", and any node below the top level reads "Meter0" or
        // "Meter1".
        tree->OnGetText = [](T* Tree, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
            Text = S(Tree->GetNodeLevel(Node) == 0 ? "Bus" : "Meter") + String(1, u'0' + Node->Index);
        };
        for (int I = 0; I < Columns; ++I) tree->Header().Columns().Add()->SetWidth(90);
        tree->SetRootNodeCount(3);
        form.Show();
        // Activating the form and focusing the tree lets the simulated keys and characters below
        // reach the tree.
        SimulateActivate(&form);
        tree->SetFocus();
        bus0 = tree->GetFirst();
        bus1 = tree->GetNextSibling(bus0);
        bus2 = tree->GetNextSibling(bus1);
    }
    ~KeyTree() { SetThemeRenderer(trStyled); }
    TForm form{nullptr};
    TLazyStringTree* tree;
    PLazyNode bus0, bus1, bus2;
};

}  // namespace

TEST(LazyTreesKeys, OperatorCharactersActAsTheKeypadKeysWhereverTyped) {
    struct Case {
        Word Key;
        TShiftState Shift;
        const char* Typed;
        bool Expanded, ChildExpanded;
    } Cases[] = {
        {VK_OEM_PLUS, {ssShift}, "+ beside Backspace", true, false},
        {VK_ADD, {}, "keypad +", true, false},
        {u'8', {ssShift}, "* over the 8", true, true},
        {VK_OEM_MINUS, {}, "- beside 0 (the children keep their own state)", false, true},
        {VK_OEM_2, {}, "/ beside the right Shift", false, false},
        {VK_OEM_PLUS, {}, "= (the same key without Shift)", false, false},
    };
    for (const Case& c : Cases) {
        // Each key gets a fresh tree, so the expansion one key leaves does not affect the next.
        KeyTree f;
        T& t = *f.tree;
        t.SetFocusedNode(f.bus1);
        // Minus and slash are tested from a fully expanded bus1, since collapsing only shows on
        // something expanded. The child's expected state then tells whether the key left the
        // subtree expanded.
        const bool Collapses = c.Key == VK_OEM_MINUS || c.Key == VK_OEM_2;
        if (Collapses) t.FullExpand(f.bus1);
        SimulateKey(c.Key, c.Shift);
        EXPECT_EQ(t.GetExpanded(f.bus1), c.Expanded) << c.Typed;
        EXPECT_EQ(t.GetExpanded(t.GetFirstChild(f.bus1)), c.ChildExpanded) << c.Typed;
    }
}

TEST(LazyTreesKeys, TypedCharactersSearchIncrementallyAndEscapeEndsABand) {
    KeyTree f;
    T& t = *f.tree;
    // isAll lets the search match any node, and it starts from the focused first node.
    t.SetIncrementalSearch(isAll);
    t.SetFocusedNode(f.bus0);
    // Once all four characters are typed, the text matches only the third top-level node.
    SimulateText(u"Bus2");
    EXPECT_EQ(t.FocusedNode(), f.bus2);
    EXPECT_FALSE(t.TreeStates().Contains(tsIncrementalSearchPending)) << "the character took the pending search";
    EXPECT_TRUE(t.TreeStates().Contains(tsIncrementalSearching));
    // With Ctrl alone a key types nothing for the search.
    SimulateKeyDown(u'B', {ssCtrl});
    EXPECT_FALSE(t.TreeStates().Contains(tsIncrementalSearchPending));
    SimulateKeyUp(u'B', {ssCtrl});
    // The timer is fired by hand, so the test does not wait for it to run out.
    t.TimerFired(7);

    // A band waiting for the mouse is given up with Escape.
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toMultiSelect});
    SimulateMouseDown(&t, mbLeft, 150, 9);
    ASSERT_TRUE(t.IsMouseSelecting());
    SimulateKey(VK_ESCAPE);
    EXPECT_FALSE(t.IsMouseSelecting());
    SimulateMouseUp(&t, mbLeft, 150, 9);
}

TEST(LazyTreesKeys, F2StartsTheEditAtOnceAndTabMovesThroughTheCells) {
    KeyTree f(2);
    T& t = *f.tree;
    int Created = 0;
    // The handler leaves the link empty and only counts the request, so a count of 1 shows that F2
    // asked for an editor exactly once.
    t.OnCreateEditor = [&](T*, PLazyNode, TColumnIndex, std::shared_ptr<ILTEditLink>&) { ++Created; };
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + TLTMiscOptions{toEditable});
    // Allowing every edit leaves the modifier keys as the only thing that decides whether F2
    // starts one.
    t.OnEditing = [](T*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    t.SetFocusedNode(f.bus2);
    SimulateKey(VK_F2, {ssShift});
    EXPECT_EQ(Created, 0) << "only without Shift, Ctrl or Alt";
    SimulateKey(VK_F2);
    EXPECT_EQ(Created, 1);
    EXPECT_TRUE(t.IsEditing()) << "the string tree's own editor took over";
    // Cancelling the edit and focusing the tree again leaves it ready to receive the Tab keys
    // below.
    t.CancelEditNode();
    t.SetFocus();

    // Tab: only with extended focus; forward through the columns and on to the next row, not round.
    EXPECT_EQ(t.Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
    t.WantTabs = true;
    EXPECT_NE(t.Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toExtendedFocus});
    t.SetFocusedNode(f.bus1);
    t.SetFocusedColumn(0);
    struct Step {
        TShiftState Shift;
        PLazyNode Node;
        TColumnIndex Column;
    } Steps[] = {{{}, f.bus1, 1}, {{}, f.bus2, 0}, {{}, f.bus2, 1}, {{}, f.bus2, 1}, {{ssShift}, f.bus2, 0},
                 {{ssShift}, f.bus1, 1}};
    int I = 0;
    for (const Step& s : Steps) {
        SimulateKey(VK_TAB, s.Shift);
        EXPECT_EQ(t.FocusedNode(), s.Node) << "step " << I;
        EXPECT_EQ(t.FocusedColumn(), s.Column) << "step " << I;
        // Each move also selects the node it reaches.
        EXPECT_TRUE(t.GetSelected(s.Node)) << "step " << I;
        ++I;
    }
}

TEST(LazyTreesKeys, ColumnsByHomeEndPagingAndTheArrowsWithGridExtensions) {
    KeyTree f(5);  // five columns of 90 in a window 200 wide
    T& t = *f.tree;
    // Extended focus gives every cell its own focus, and grid extensions let Home, End and the
    // arrows move it between columns. Five columns of 90 make 450 pixels in a window 200 wide.
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toExtendedFocus});
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + TLTMiscOptions{toGridExtensions});
    t.SetFocusedNode(f.bus1);
    t.SetFocusedColumn(0);
    struct Step {
        Word Key;
        TShiftState Shift;
        PLazyNode Node;
        TColumnIndex Column;
        const char* What;
    } Steps[] = {
        {VK_RIGHT, {}, f.bus1, 1, "the next column"},
        {VK_END, {}, f.bus1, 4, "the last column of the same row"},
        {VK_RIGHT, {}, f.bus1, 4, "no column after the last"},
        {VK_HOME, {}, f.bus1, 0, "the first column"},
        {VK_NEXT, {ssShift, ssAlt}, f.bus1, 2, "a page of columns: two of 90 fit in 200"},
        {VK_NEXT, {ssShift, ssAlt}, f.bus1, 4, "and the next page"},
        {VK_PRIOR, {ssShift, ssAlt}, f.bus1, 2, "back a page"},
        {VK_LEFT, {}, f.bus1, 1, "the previous column"},
        {VK_END, {ssCtrl}, f.bus2, 4, "with Ctrl the last row too"},
    };
    for (const Step& s : Steps) {
        SimulateKey(s.Key, s.Shift);
        EXPECT_EQ(t.FocusedNode(), s.Node) << s.What;
        EXPECT_EQ(t.FocusedColumn(), s.Column) << s.What;
    }

    // Without grid extensions Ctrl+Home and Ctrl+End move only the view, to the far ends.
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() - TLTMiscOptions{toGridExtensions});
    SimulateKey(VK_END, {ssCtrl});
    // The last offset shows the right end: 200 - 450 = -250.
    EXPECT_EQ(t.OffsetX(), 200 - 450);
    EXPECT_EQ(t.FocusedNode(), f.bus2);
    SimulateKey(VK_HOME, {ssCtrl});
    EXPECT_EQ(t.OffsetX(), 0);
    EXPECT_EQ(t.FocusedNode(), f.bus2);
    // Ctrl+Shift+Page Down pages sideways by the window; Ctrl+Right by the average scrolling column.
    SimulateKey(VK_NEXT, {ssShift, ssCtrl});
    // Ctrl+Shift+Page Down moves by a full window width, from 0 to -200.
    EXPECT_EQ(t.OffsetX(), -200);
    SimulateKey(VK_LEFT, {ssCtrl});
    // Ctrl+Left moves back by one average column, 450 / 5 = 90, so -200 + 90 = -110.
    EXPECT_EQ(t.OffsetX(), -110);
    SimulateKey(VK_PRIOR, {ssShift, ssCtrl});
    // Ctrl+Shift+Page Up from -110 would go to +90, but the offset cannot pass 0, so it stops
    // there.
    EXPECT_EQ(t.OffsetX(), 0);
    // Releasing Tab with nothing focused focuses the first selected node, else the first one.
    t.SetFocusedNode(nullptr);
    // With no focused node, releasing Tab focuses bus2 because it is still selected from the steps
    // above. Once the selection is cleared, the same release focuses the first node.
    SimulateKeyUp(VK_TAB);
    EXPECT_EQ(t.FocusedNode(), f.bus2);
    t.SetFocusedNode(nullptr);
    t.ClearSelection();
    SimulateKeyUp(VK_TAB);
    EXPECT_EQ(t.FocusedNode(), f.bus0);
}

TEST(LazyTreesKeys, CtrlViewKeysScrollWithTheFocusKeptAndTheFocusMovingKeysFollowIt) {
    // Forty rows of 18 in a window 200 high: the view ends 720 - 200 = 520 down.
    KeyTree f;
    T& t = *f.tree;
    // The root count grows from 3 to 40 on the same tree. At 18 pixels a row this makes 720
    // pixels, so the offset can range from 0 to -520.
    t.SetRootNodeCount(40);
    const PLazyNode First = t.GetFirst();
    struct Case {
        Word Key;
        TShiftState Shift;
        int StartOffset;
        int Offset;
        int FocusedIndex;
        const char* What;
    } Cases[] = {
        {VK_DOWN, {ssCtrl}, 0, -18, 0, "Ctrl+Down scrolls one row"},
        {VK_UP, {ssCtrl}, -100, -82, 0, "Ctrl+Up scrolls one row back, the focus out of sight"},
        {VK_NEXT, {ssCtrl}, 0, -200, 0, "Ctrl+Page Down scrolls a window height"},
        {VK_PRIOR, {ssCtrl}, -400, -200, 0, "Ctrl+Page Up a window height back"},
        {VK_END, {ssCtrl}, 0, -520, 0, "Ctrl+End shows the last row"},
        {VK_HOME, {ssCtrl}, -520, 0, 0, "Ctrl+Home shows the first row"},
        {VK_DOWN, {}, -300, -18, 1, "a key that moves the focus brings it into view"},
        {VK_END, {}, 0, -520, 39, "End focuses the last row and shows it"},
    };
    for (const Case& c : Cases) {
        // Every case starts with the first node focused, nothing selected and its own offset. The
        // ASSERT confirms the start offset lies within 0..-520 and was actually applied.
        t.SetFocusedNode(First);
        t.ClearSelection();
        t.SetOffsetXY(0, c.StartOffset);
        ASSERT_EQ(t.OffsetY(), c.StartOffset) << c.What;
        SimulateKey(c.Key, c.Shift);
        // Ctrl with Up, Down, Page Up, Page Down, Home or End only scrolls and leaves the focus on
        // node 0. Down moves the focus to node 1 at y 18..35 and scrolls until that row is at the
        // top (-18). End focuses node 39 and shows the bottom (-520).
        EXPECT_EQ(t.OffsetY(), c.Offset) << c.What;
        ASSERT_NE(t.FocusedNode(), nullptr) << c.What;
        EXPECT_EQ(int(t.FocusedNode()->Index), c.FocusedIndex) << c.What;
    }
}

TEST(LazyTreesMessages, TheHeaderBandIsFrameAndLeavingForgetsTheHotNodeAndTheScrolling) {
    KeyTree f(2);
    T& t = *f.tree;
    // The header is added to the existing header options. Its band lies above the client origin,
    // so points inside it have negative client y.
    t.Header().SetOptions(t.Header().Options + THeaderOptions{hoVisible});
    const int Band = t.Header().Height();
    ASSERT_GT(Band, 0);
    // WM_NCHITTEST takes screen coordinates, so the client point is converted before sending. The
    // middle of the band answers HTBORDER, and a point in the rows answers HTCLIENT.
    auto CodeAt = [&](int X, int Y) {
        const TPoint S = t.ClientToScreen(TPoint{X, Y});
        return t.Perform(WM_NCHITTEST, 0, MakeLParam(S.X, S.Y));
    };
    EXPECT_EQ(CodeAt(50, -Band / 2), HTBORDER);
    EXPECT_EQ(CodeAt(50, 10), HTCLIENT);
    t.Header().SetOptions(t.Header().Options - THeaderOptions{hoVisible});
    // With the header hidden, y = -1 no longer lies in a band, and the tree's own answer does not
    // give HTBORDER.
    EXPECT_NE(CodeAt(50, -1), HTBORDER) << "without the band the frame is the framework's";

    // A press on the frame focuses the tree.
    auto* Other = new TLazyDrawTree(&f.form);
    Other->SetParent(&f.form);
    Other->SetBounds(210, 0, 50, 50);
    for (Cardinal Press : {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN}) {
        Other->SetFocus();
        ASSERT_FALSE(t.Focused());
        const TPoint S = t.ClientToScreen(TPoint{50, -1});
        // Each non-client press is sent with HTBORDER and a point in screen coordinates, just
        // above the client area.
        t.Perform(Press, HTBORDER, MakeLParam(S.X, S.Y));
        EXPECT_TRUE(t.Focused()) << Press;
    }

    // Leaving: no hot node, no automatic scrolling waiting.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + TLTPaintOptions{toHotTrack});
    // With hot tracking on, moving over the first row's text makes bus0 the hot node.
    SimulateMouseMove(&t, 30, 9);
    ASSERT_EQ(t.HotNode(), f.bus0);
    // The scroll state is set directly, so the test can check that leaving the window clears it.
    t.DoStateChange({tsScrollPending});
    SimulateMouseLeave();
    EXPECT_EQ(t.HotNode(), nullptr);
    EXPECT_FALSE(t.TreeStates().Contains(tsScrollPending));
}

TEST(LazyTreesKeys, F1AsksTheFocusedNodeItsParentsAndThenTheControlsForAHelpTopic) {
    KeyTree f;
    T& t = *f.tree;
    std::vector<std::pair<Word, std::intptr_t>> Help;
    // The handler records every help request and reports it handled. It is global, so the guard
    // object below sets it back to nullptr when the test leaves, even after a failed ASSERT.
    Application->OnHelp = [&](Word Command, std::intptr_t Data, bool&) {
        Help.emplace_back(Command, Data);
        return true;
    };
    struct ForgetHelp {
        ~ForgetHelp() { Application->OnHelp = nullptr; }
    } Forget;
    // Expanding bus1 makes its children reachable. Meter1, the last child, gets the focus, and the
    // tree has a help context of its own.
    t.ToggleNode(f.bus1);
    PLazyNode Meter1 = t.GetLastChild(f.bus1);
    t.SetFocusedNode(Meter1);
    t.SetHelpContext(40);
    SimulateKey(VK_F1);
    EXPECT_TRUE(Help.empty()) << "without OnGetHelpContext F1 hands nothing on";
    EXPECT_FALSE(t.TreeStates().Contains(tsIncrementalSearchPending)) << "F1 types nothing";

    // The node first, then its parents up to the top level, until one names a topic; without a
    // focused column they are asked for column 0.
    using TAsked = std::vector<std::pair<PLazyNode, TColumnIndex>>;
    TAsked Asked;
    int BusTopic = 77;
    // Every node asked is recorded. Only bus1 names a topic, and only while BusTopic is nonzero,
    // so in the first run the asking stops at bus1 with topic 77.
    t.OnGetHelpContext = [&](T*, PLazyNode Node, TColumnIndex Column, int& Context) {
        Asked.emplace_back(Node, Column);
        if (Node == f.bus1) Context = BusTopic;
    };
    SimulateKey(VK_F1);
    EXPECT_EQ(Asked, (TAsked{{Meter1, 0}, {f.bus1, 0}}));
    EXPECT_EQ(Help, (std::vector<std::pair<Word, std::intptr_t>>{{HELP_CONTEXT, 77}}));

    // No node names one: the tree's own topic, else its parents'; nothing at all hands nothing on.
    struct Case {
        int TreeTopic, FormTopic;
        std::intptr_t Expected;  // 0: no request
    } Cases[] = {{40, 55, 40}, {0, 55, 55}, {0, 0, 0}};
    // With BusTopic at 0 no node names a topic, so all three cases ask Meter1 and then bus1 before
    // falling back to the controls. The tree's topic wins over the form's, and when both are 0 no
    // request is made.
    BusTopic = 0;
    for (const Case& c : Cases) {
        Help.clear();
        Asked.clear();
        t.SetHelpContext(c.TreeTopic);
        f.form.SetHelpContext(c.FormTopic);
        SimulateKey(VK_F1);
        EXPECT_EQ(Asked.size(), 2u);
        if (c.Expected) EXPECT_EQ(Help, (std::vector<std::pair<Word, std::intptr_t>>{{HELP_CONTEXT, c.Expected}}));
        else EXPECT_TRUE(Help.empty());
    }
    // Without a focused node only the controls are asked.
    Help.clear();
    Asked.clear();
    // With no focused node no node is asked, and the tree's topic 12 goes out directly.
    t.SetFocusedNode(nullptr);
    t.SetHelpContext(12);
    SimulateKey(VK_F1);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Help, (std::vector<std::pair<Word, std::intptr_t>>{{HELP_CONTEXT, 12}}));

    // With columns the focused column is asked for.
    KeyTree g(2);
    g.tree->SetFocusedNode(g.bus2);
    g.tree->SetFocusedColumn(1);
    g.tree->OnGetHelpContext = [&](T*, PLazyNode Node, TColumnIndex Column, int& Context) {
        Asked.emplace_back(Node, Column);
        Context = 5;
    };
    SimulateKey(VK_F1);
    EXPECT_EQ(Asked, (TAsked{{g.bus2, 1}}));
}

TEST(LazyTreesMessages, TheTreeViewQueriesAnswerWithNodeReferences) {
    KeyTree f;
    T& t = *f.tree;
    t.ToggleNode(f.bus1);
    const PLazyNode Meter0 = t.GetFirstChild(f.bus1), Meter1 = t.GetLastChild(f.bus1);
    t.SetFocusedNode(Meter1);
    // Next sends TVM_GETNEXTITEM with the relation as wParam and the start node as lParam. The
    // result is cast back to a node, and null means there is none.
    auto Next = [&](WPARAM Relation, PLazyNode From) {
        return reinterpret_cast<PLazyNode>(t.Perform(TVM_GETNEXTITEM, Relation, reinterpret_cast<LPARAM>(From)));
    };
    const struct {
        WPARAM Relation;
        PLazyNode From, Expected;
    } Steps[] = {
        {TVGN_ROOT, nullptr, f.bus0},          {TVGN_NEXT, f.bus0, f.bus1},
        {TVGN_PREVIOUS, f.bus1, f.bus0},       {TVGN_PREVIOUS, f.bus0, nullptr},
        {TVGN_PARENT, Meter0, f.bus1},         {TVGN_PARENT, f.bus1, nullptr},
        {TVGN_CHILD, f.bus1, Meter0},          {TVGN_FIRSTVISIBLE, nullptr, f.bus0},
        {TVGN_NEXTVISIBLE, f.bus1, Meter0},    {TVGN_PREVIOUSVISIBLE, Meter0, f.bus1},
        {TVGN_DROPHILITE, nullptr, nullptr},   {TVGN_CARET, nullptr, Meter1},
        {TVGN_LASTVISIBLE, nullptr, f.bus2},   {TVGN_NEXT, nullptr, nullptr},
        {TVGN_CHILD, nullptr, nullptr},        {11, f.bus0, nullptr},
    };
    for (const auto& s : Steps) EXPECT_EQ(Next(s.Relation, s.From), s.Expected) << s.Relation;

    // The item rectangle: the node's reference in, its display rectangle out.
    for (WPARAM TextOnly : {WPARAM(0), WPARAM(1)}) {
        // As the message expects, the node reference goes into the first bytes of the rectangle
        // before the call. TRect is large enough to hold a pointer.
        TRect R{};
        std::memcpy(static_cast<void*>(&R), &Meter0, sizeof Meter0);
        EXPECT_EQ(t.Perform(TVM_GETITEMRECT, TextOnly, reinterpret_cast<LPARAM>(&R)), 1);
        // The reply overwrites the record with the node's display rectangle for no particular
        // column. A nonzero wParam selects the text-only rectangle.
        EXPECT_EQ(R, t.GetDisplayRect(Meter0, NoColumn, TextOnly != 0));
    }
    // Once hidden, bus2 has no display rectangle. The call answers 0, and the record keeps the
    // reference copied into it.
    t.SetVisible(f.bus2, false);
    TRect Hidden{};
    std::memcpy(static_cast<void*>(&Hidden), &f.bus2, sizeof f.bus2);
    const TRect Before = Hidden;
    EXPECT_EQ(t.Perform(TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Hidden)), 0);
    EXPECT_EQ(Hidden, Before) << "a hidden node leaves the record as it was";
}

TEST(LazyTreesMessages, TheTreeViewItemQueryFillsWhatItsMaskAsksFor) {
    KeyTree f;
    T& t = *f.tree;
    t.OnGetImageIndex = [](T*, PLazyNode, T::TLTImageKind Kind, TColumnIndex, bool&, int& Index) {
        // Index is read by Kind, so this array must follow the enum's order of kinds.
        const int Indexes[] = {3, 4, 1, -1};  // normal, selected, state, overlay
        Index = Indexes[Kind];
    };
    t.ToggleNode(f.bus1);
    t.SetFocusedNode(f.bus1);
    t.SetSelected(f.bus1, true);
    Char Buffer[8];
    // The buffer is filled with '#' so the checks below can see which characters were written.
    std::fill(std::begin(Buffer), std::end(Buffer), u'#');
    TVITEMW Item;
    Item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_CHILDREN;
    Item.hItem = f.bus1;
    Item.pszText = Buffer;
    // Four characters leave room for three letters and the terminator, so "Bus1" arrives as "Bus"
    // and Buffer[4] is not written.
    Item.cchTextMax = 4;
    // Without a record, and then without the handle flag, the query answers 0 and writes nothing
    // into the buffer.
    EXPECT_EQ(t.Perform(TVM_GETITEMW, 0, 0), 0) << "no record";
    EXPECT_EQ(t.Perform(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 0) << "no handle flag";
    EXPECT_EQ(Buffer[0], u'#');
    Item.mask |= TVIF_HANDLE;
    EXPECT_EQ(t.Perform(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 1);
    EXPECT_EQ(String(Buffer), u"Bus") << "cut to the buffer, always terminated";
    EXPECT_EQ(Buffer[4], u'#');
    // bus1 was expanded by ToggleNode, so it reports its two children, its normal and selected
    // image indexes and the expanded state. It also reports the focused and selected states set
    // above.
    EXPECT_EQ(Item.cChildren, 2);
    EXPECT_EQ(Item.iImage, 3);
    EXPECT_EQ(Item.iSelectedImage, 4);
    EXPECT_EQ(Item.stateMask, 0xFF2Fu);
    EXPECT_EQ(Item.state, TVIS_FOCUSED | TVIS_SELECTED | TVIS_EXPANDED | (2u << 12));
    // A buffer of no characters is left alone; a node neither focused nor selected has no such state.
    std::fill(std::begin(Buffer), std::end(Buffer), u'#');
    Item.hItem = f.bus2;
    Item.cchTextMax = 0;
    // The mask now asks only for text and state. bus2 is collapsed, not focused and not selected,
    // so of these states only the last part is set.
    Item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE;
    EXPECT_EQ(t.Perform(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 1);
    EXPECT_EQ(Buffer[0], u'#');
    EXPECT_EQ(Item.state, 2u << 12);
    // With room for eight characters the full "Bus2" and its terminator fit.
    Item.cchTextMax = 8;
    t.Perform(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
    EXPECT_EQ(String(Buffer), u"Bus2");
}

namespace {
// Counts what the style-changed message asks of the tree.
class StyleTree : public TLazyStringTree {
public:
    using TLazyStringTree::TLazyStringTree;
    int StyleChecks = 0, Recreations = 0;
    // Both overrides count the call and then run the base implementation, so the tree behaves as
    // an ordinary string tree.
    void UpdateStyleEnabled() override {
        ++StyleChecks;
        TLazyStringTree::UpdateStyleEnabled();
    }
    void RecreateWnd() override {
        ++Recreations;
        TLazyStringTree::RecreateWnd();
    }
};
}  // namespace

TEST(LazyTreesMessages, ComponentMessagesAndTheWindowsEnd) {
    TForm Form{nullptr};
    Form.SetBounds(50, 50, 300, 200);
    // The tree is created with the form, which lives on the stack, as its owner.
    auto* Tree = new StyleTree(&Form);
    Tree->SetParent(&Form);
    Tree->SetBounds(0, 0, 200, 150);
    Form.Show();
    ASSERT_TRUE(Tree->HandleAllocated());
    // The tree answers the tree query with 1.
    EXPECT_EQ(Tree->Perform(CM_TREEQUERY, 0, 0), 1);
    // A style change looks at the style again and builds the window anew.
    const int Checks = Tree->StyleChecks, Recreations = Tree->Recreations;
    Tree->Perform(CM_STYLECHANGED, 0, 0);
    EXPECT_EQ(Tree->StyleChecks, Checks + 1);
    EXPECT_EQ(Tree->Recreations, Recreations + 1);
    // The window's end stops the cache's validation and gives up the drop target.
    Tree->TreeOptions().SetAutoOptions({});
    Tree->TreeOptions().SetMiscOptions(Tree->TreeOptions().MiscOptions() + TLTMiscOptions{toAcceptOLEDrop});
    Tree->SetRootNodeCount(30000);
    // WM_NCDESTROY is sent directly to the tree, outside the usual destruction of the window.
    Tree->Perform(WM_NCDESTROY, 0, 0);
    EXPECT_EQ(RevokeDragDrop(Tree), DRAGDROP_E_NOTREGISTERED) << "revoked already";
    // No cache comes afterwards: the walk was stopped, or never began.
    const Cardinal Start = GetTickCount();
    while (GetTickCount() - Start < 200) CheckSynchronize(1);
    for (TLazyTreeState S : {tsUseCache, tsValidating}) EXPECT_FALSE(Tree->TreeStates().Contains(S)) << int(S);
}
