// The tree as a window: a scan-window-shaped string tree (check boxes, lines,
// buttons, no columns, hidden header) rendered offscreen and driven by the
// simulated mouse and keyboard.

#include "tree/LazyTrees.h"
#include "tree/LazyTrees.Utils.h"
#include "tree/LazyTrees.StyleHooks.h"

#include "framework/Files.h"
#include "framework/ImgList.h"
#include "framework/SysUtils.h"
#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"
#include "framework/Styles.h"
#include "framework/Themes.h"
#include "framework/Windows.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

namespace {

// Two top-level nodes with two children each; every node has a check box.
struct ScanTree {
    // Builds the scan-shaped tree on a 300 x 200 form with the classic renderer, so that pixel
    // positions and colours in the tests match the classic look. The tree is owned by and parented
    // to the form, and the destructor switches back to the styled renderer.
    ScanTree() {
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 300, 200);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 200, 150);
        tree->SetColor(clWhite);
        // Check support is added to the existing misc options rather than replacing them.
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + TLTMiscOptions{toCheckSupport});
        // Every node gets a check box. Only top-level nodes (those with no parent) are marked as
        // having children, and OnInitChildren gives each of them two, so meters never have
        // children.
        tree->OnInitNode = [](TBaseLazyTree*, PLazyNode Parent, PLazyNode Node, TLazyNodeInitStates& States) {
            Node->CheckType = ctCheckBox;
            if (!Parent) States.Include(ivsHasChildren);
        };
        tree->OnInitChildren = [](TBaseLazyTree*, PLazyNode, Cardinal& Count) { Count = 2; };
        // Captions come from level and index: a level-0 node gives "Bus0" or "Bus1", a child
        // "Meter0" or "Meter1". Other text types are left empty.
        tree->OnGetText = [](TBaseLazyTree* T, PLazyNode Node, TColumnIndex, TLSTTextType Type, String& Text) {
            if (Type == ttNormal) Text = S(T->GetNodeLevel(Node) == 0 ? "Bus" : "Meter") + String(1, u'0' + Node->Index);
        };
        // OnChecking appends an entry such as "checking 0->2;" with the node's index and the
        // numeric new state; OnChecked appends "checked 0;" once the change is done.
        tree->OnChecking = [this](TBaseLazyTree*, PLazyNode Node, TCheckState& NewState, bool&) {
            log += "checking " + std::to_string(Node->Index) + "->" + std::to_string(NewState) + ";";
        };
        tree->OnChecked = [this](TBaseLazyTree*, PLazyNode Node) { log += "checked " + std::to_string(Node->Index) + ";"; };
        // Two buses, the first expanded, so the rows from the top are Bus0 (y 0), Meter0 (18),
        // Meter1 (36) and Bus1 (54).
        tree->SetRootNodeCount(2);
        first = tree->GetFirst();
        tree->SetExpanded(first, true);
        // Shown and focused so that simulated keys and mouse input reach the tree.
        form.Show();
        tree->SetFocus();
    }
    ~ScanTree() { SetThemeRenderer(trStyled); }
    TForm form{nullptr};
    TLazyStringTree* tree;
    PLazyNode first;
    std::string log;
};

// Rows are 18 high. A top-level row has its button at x 5..13, y 4..12, its
// check box at x 21..33, y 3..15, and its text area from x 37.
constexpr int CheckX = 27, CheckY = 9, ButtonX = 9, ButtonY = 8;

// A rendered window in client coordinates: the sunken client edge is two pixels wide.
struct Rendered {
    // The whole control is rendered, border included. operator() shifts by the two-pixel edge, so
    // At(0, 0) reads bitmap pixel (2, 2), the client area's corner.
    explicit Rendered(TControl* Control) { RenderControlToBitmap(Control, Bitmap); }
    TColor operator()(int X, int Y) { return Bitmap.Canvas().Pixels(X + 2, Y + 2); }
    TBitmap Bitmap;
};

// Whether the first node's check box, a Size square at x 21 and y Top, shows picture Index of List
// as drawn over white.
bool FirstBoxIs(TLazyStringTree& t, TImageList* List, int Index, int Size, int Top) {
    // The expected square is the list's picture drawn transparently over white, the tree's colour.
    // It is compared pixel by pixel with the rendered tree at x 21 + X, y Top + Y, and the first
    // difference returns false.
    TBitmap Want(Size, Size);
    Want.Canvas().Brush().SetColor(clWhite);
    Want.Canvas().FillRect(TRect{0, 0, Size, Size});
    List->Draw(Want.Canvas(), 0, 0, Index, dsTransparent, itImage);
    // The tree is rendered at the time of the call, so the result reflects whatever state the test
    // has just set.
    Rendered At(&t);
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X)
            if (At(21 + X, Top + Y) != Want.Canvas().Pixels(X, Y)) return false;
    return true;
}

}  // namespace

TEST(LazyTreesWindow, RenderedRowsShowLinesButtonsChecksAndSelection) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // The first bus is checked and the second focused and selected, so the rendered rows show both
    // check states and the selection.
    t.SetCheckState(f.first, csCheckedNormal);
    PLazyNode second = t.GetNextSibling(f.first);
    t.SetFocusedNode(second);
    t.AddToSelection(second);
    Rendered At(&t);
    const TColor Line = ColorToRGB(t.Colors().GetColor(TLTColors::TreeLineColor));
    const TColor Back = ColorToRGB(clWhite);
    // The expanded node's button: frame in the line colour, a minus stroke only.
    EXPECT_EQ(At(5, 4), Line);
    EXPECT_EQ(At(13, 12), Line);
    EXPECT_EQ(At(9, 8), ColorToRGB(t.Colors().NodeFontColor()));
    // Two pixels above the centre, inside the frame, is background: the expanded button has no
    // vertical stroke.
    EXPECT_EQ(At(9, 6), Back);
    // The collapsed second node's button has the plus stroke too.
    EXPECT_EQ(At(9, 54 + 6), ColorToRGB(t.Colors().NodeFontColor()));
    // Dotted lines keep one phase across rows: the children's connector at x 27
    // runs through the first child and stops at the middle of the last one.
    for (int Y = 18; Y < 46; ++Y) {
        // Rows 27 and 45 are the two children's middles, where the horizontal connectors meet the
        // vertical line, so the phase check skips them.
        if (Y == 18 + 9 || Y == 36 + 9) continue;
        // A pixel takes the line colour where X + Y is even: at x 27, y 19 gives 46 and is drawn,
        // while y 20 gives 47 and is not.
        EXPECT_EQ(At(27, Y), ((27 + Y) & 1) == 0 ? Line : Back) << Y;
    }
    // 27 + 47 = 74 is even, so the dotted pattern would draw this pixel. Background here shows
    // that the line ends at the last child's middle.
    EXPECT_EQ(At(27, 47), Back);
    // The top-level line runs past the children from the first button to the second.
    EXPECT_EQ(At(9, 19), Line);
    EXPECT_EQ(At(9, 20), Back);
    // The checked box differs from the unchecked one in its middle.
    EXPECT_NE(At(CheckX, CheckY), At(CheckX, 54 + CheckY));
    // (21, 3) is the box's top left corner, drawn as part of its frame.
    EXPECT_NE(At(21, 3), Back);
    // The selected, focused node: highlight behind its text from x 37.
    EXPECT_EQ(At(38, 54 + 2), ColorToRGB(t.Colors().GetColor(TLTColors::FocusedSelectionColor)));
    EXPECT_EQ(At(38, 2), Back);
    // Some text is painted in the first row.
    bool Ink = false;
    // Any non-background pixel in x 41..79, y 2..15 counts as text; nothing checks which glyphs
    // were drawn.
    for (int X = 41; X < 80; ++X)
        for (int Y = 2; Y < 16; ++Y) Ink |= At(X, Y) != Back;
    EXPECT_TRUE(Ink);
}

TEST(LazyTreesWindow, GridLineEmptyMessageAndOwnerDrawnRow) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // Horizontal grid lines are switched on for the checks at y 35 below.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + TLTPaintOptions{toShowHorzGridLines});
    // The handler paints only the first row: it fills the row's whole rectangle red and sets
    // Custom. Afterwards both the check box's middle and the row's last line, y 17, remain red.
    t.OnBeforeItemPaint = [&](TBaseLazyTree*, TCanvas* C, PLazyNode Node, const TRect& R, bool& Custom) {
        if (Node != f.first) return;
        C->Brush().SetColor(clRed);
        C->FillRect(R);
        Custom = true;
    };
    Rendered At(&t);
    EXPECT_EQ(At(CheckX, CheckY), clRed);  // no check box over the owner's row
    EXPECT_EQ(At(150, 17), clRed);
    // In the second row the grid line lies on its last pixel row, y 35, and is dotted: x 151 is
    // drawn and x 150 is not, and y 34 above it is background.
    EXPECT_EQ(At(151, 35), ColorToRGB(t.Colors().GetColor(TLTColors::GridLineColor)));
    EXPECT_EQ(At(150, 35), ColorToRGB(clWhite)) << "dotted";
    EXPECT_EQ(At(151, 34), ColorToRGB(clWhite));

    // With every node gone, the tree shows EmptyListMessage in black. The loop finds the top left
    // corner of anything that is not white in the first 40 rows and 150 columns.
    t.Clear();
    t.EmptyListMessage = S("Nothing found");
    t.Font().SetColor(clBlack);
    Rendered Empty(&t);
    int Top = 1000, Left = 1000;
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 150; ++X)
            if (Empty(X, Y) != ColorToRGB(clWhite)) {
                Top = std::min(Top, Y);
                Left = std::min(Left, X);
            }
    // The message starts a little inside the client corner: 2 to 9 pixels down and 2 to 5 pixels
    // across.
    EXPECT_GE(Top, 2);
    EXPECT_GE(Left, 2);
    EXPECT_LT(Top, 10);
    EXPECT_LT(Left, 6);
}

TEST(LazyTreesWindow, HitTestFindsTheRowParts) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    PLazyNode child = t.GetFirstChild(f.first);
    // Each point sits in a row's middle (y 9 or 27): on the button, the check box, the text, or
    // right of the text at x 190. In the child row, x 9 lies in the indent and the check box is
    // one indent step (18) further right, at 45. y 140 is below the last row, so it hits no node.
    struct Case {
        int X, Y;
        PLazyNode Node;
        TBaseLazyTree::THitPosition Position;
    } Cases[] = {
        {ButtonX, ButtonY, f.first, TBaseLazyTree::hiOnItemButton},
        {CheckX, CheckY, f.first, TBaseLazyTree::hiOnItemCheckbox},
        {40, 9, f.first, TBaseLazyTree::hiOnItemLabel},
        {190, 9, f.first, TBaseLazyTree::hiOnItemRight},
        {9, 18 + 9, child, TBaseLazyTree::hiOnItemIndent},
        {CheckX + 18, 18 + 9, child, TBaseLazyTree::hiOnItemCheckbox},
        {40, 140, nullptr, TBaseLazyTree::hiNowhere},
    };
    for (const Case& c : Cases) {
        // Each case only requires its own position to be among HitPositions, which may hold others
        // as well.
        auto Hit = t.GetHitTestInfoAt(c.X, c.Y);
        EXPECT_EQ(Hit.HitNode, c.Node) << c.X << "," << c.Y;
        EXPECT_TRUE(Hit.HitPositions.Contains(c.Position)) << c.X << "," << c.Y;
    }
    // A point at x 0 in row 54 belongs to Bus1.
    EXPECT_EQ(t.GetNodeAt(0, 54), t.GetNextSibling(f.first));
    // Bus1 is collapsed, so its first child has no row, and GetDisplayRect returns an empty
    // rectangle for every combination of its two flags.
    PLazyNode Hidden = t.GetFirstChild(t.GetNextSibling(f.first));
    for (bool TextOnly : {false, true})
        for (bool Unclipped : {false, true})
            EXPECT_EQ(t.GetDisplayRect(Hidden, -1, TextOnly, Unclipped), TRect{}) << "under a collapsed parent";
    // A null node and the hidden root node both raise an exception instead of returning a
    // rectangle.
    EXPECT_THROW(t.GetDisplayRect(nullptr, false), std::exception);
    EXPECT_THROW(t.GetDisplayRect(t.RootNode(), false), std::exception);
}

TEST(LazyTreesWindow, FixedIndentPutsEveryTextWhereTheTopLevelOnesStart) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    PLazyNode Child = t.GetFirstChild(f.first);
    // Without the option, a child's text starts one indent (18) to the right of its parent's.
    const int Top = t.GetDisplayRect(f.first, true).Left, Deep = t.GetDisplayRect(Child, true).Left;
    EXPECT_EQ(Deep - Top, int(t.Indent()));
    // With toFixedIndent the child's text moves back to where the top-level texts start, and those
    // stay where they were.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + TLTPaintOptions{toFixedIndent});
    EXPECT_EQ(t.GetDisplayRect(Child, true).Left, Top);
    EXPECT_EQ(t.GetDisplayRect(f.first, true).Left, Top);
}

TEST(LazyTreesWindow, CheckBoxClickCommitsOnlyWhenReleasedOnTheBox) {
    // Each case presses on the first bus's check box and releases somewhere. A release on the same
    // row's label still commits the check. Only a release off every row, at (150, 140), leaves the
    // box unchecked; the log then shows OnChecking was called but OnChecked was not.
    struct Case {
        const char* Name;
        int UpX, UpY;
        TCheckState After;
        std::string Log;
    } Cases[] = {
        {"released on the box", CheckX, CheckY, csCheckedNormal, "checking 0->2;checked 0;"},
        {"released on the label", 45, CheckY, csCheckedNormal, "checking 0->2;checked 0;"},
        {"released elsewhere", 150, 140, csUncheckedNormal, "checking 0->2;"},
    };
    for (const Case& c : Cases) {
        // A fresh tree per case, so neither the check state nor the log carries over.
        ScanTree f;
        SimulateMouseDown(f.tree, mbLeft, CheckX, CheckY);
        // Between press and release the node shows the pressed unchecked state, not yet a checked
        // one.
        EXPECT_EQ(f.first->CheckState, csUncheckedPressed) << c.Name;
        SimulateMouseUp(f.tree, mbLeft, c.UpX, c.UpY);
        EXPECT_EQ(f.first->CheckState, c.After) << c.Name;
        EXPECT_EQ(f.log, c.Log) << c.Name;
    }
}

TEST(LazyTreesWindow, SpaceChecksTheFocusedNodeUnlessAnotherKeyComesBetween) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetFocusedNode(f.first);
    // Space down on the focused node shows the press; space up then commits the check.
    SimulateKeyDown(VK_SPACE);
    EXPECT_EQ(f.first->CheckState, csUncheckedPressed);
    SimulateKeyUp(VK_SPACE);
    EXPECT_EQ(f.first->CheckState, csCheckedNormal);
    SimulateKeyDown(VK_SPACE);
    // A Down key between space down and space up moves focus to Meter0, and Bus0 stays checked.
    // The log's last entry shows OnChecking called for node 0 with state 0 and no OnChecked after
    // it.
    SimulateKeyDown(VK_DOWN);
    SimulateKeyUp(VK_SPACE);
    EXPECT_EQ(f.first->CheckState, csCheckedNormal);
    EXPECT_EQ(t.FocusedNode(), t.GetFirstChild(f.first));
    EXPECT_EQ(f.log, "checking 0->2;checked 0;checking 0->0;");
}

TEST(LazyTreesWindow, ButtonsClicksAndKeysMoveFocusAndExpand) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    PLazyNode second = t.GetNextSibling(f.first);
    // y 62 is Bus1's button (row 54 plus ButtonY 8); clicking it expands Bus1.
    SimulateClick(&t, ButtonX, 54 + ButtonY);
    EXPECT_TRUE(t.GetExpanded(second));
    // Collapsing Bus0 moves Bus1 up to row 18, with its meters at 36 and 54, which the click below
    // relies on.
    SimulateClick(&t, ButtonX, ButtonY);
    EXPECT_FALSE(t.GetExpanded(f.first));
    SimulateClick(&t, 45, 18 + 9);  // now the second top-level row
    EXPECT_EQ(t.FocusedNode(), second);
    EXPECT_TRUE(t.GetSelected(second));
    // Down moves focus to Bus1's first meter, and the selection follows the focus, so Bus1 is no
    // longer selected.
    SimulateKey(VK_DOWN);
    EXPECT_EQ(t.FocusedNode(), t.GetFirstChild(second));
    EXPECT_FALSE(t.GetSelected(second));
    // Left on a meter, which has no children, moves focus to its parent.
    SimulateKey(VK_LEFT);
    EXPECT_EQ(t.FocusedNode(), second);
    // The keypad minus collapses the focused node.
    SimulateKey(VK_SUBTRACT);
    EXPECT_FALSE(t.GetExpanded(second));
    // Home focuses the first row, and Right then expands it.
    SimulateKey(VK_HOME);
    EXPECT_EQ(t.FocusedNode(), f.first);
    SimulateKey(VK_RIGHT);
    EXPECT_TRUE(t.GetExpanded(f.first));
}

TEST(LazyTreesWindow, ScrollBarsShowWhenTheContentPassesTheWindowAndTellTheOwner) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    std::string Log;
    // Each UpdateScrollBars call reports the vertical bar first and then the horizontal one, as
    // "v+" or "v-" followed by "h+" or "h-".
    t.OnShowScrollBar = [&](TBaseLazyTree*, int Bar, bool Show) {
        Log += std::string(Bar == SB_VERT ? "v" : "h") + (Show ? "+" : "-");
    };
    // Two buses fill four rows, well inside the window. Twenty buses give 22 rows of 18, 396
    // pixels, more than the window, so the vertical bar shows. With ssHorizontal no vertical bar
    // shows however tall the content is, and AlwaysVisible shows both bars even when nothing needs
    // scrolling.
    struct Case {
        Cardinal Nodes;
        TScrollStyle Style;
        bool Always;
        const char* Expected;
        bool VerticalShown;
    } Cases[] = {
        {2, ssBoth, false, "v-h-", false},
        {20, ssBoth, false, "v+h-", true},
        {20, ssHorizontal, false, "v-h-", false},
        {2, ssBoth, true, "v+h+", true},
    };
    for (const Case& c : Cases) {
        t.SetRootNodeCount(c.Nodes);
        t.ScrollBarOptions().SetScrollBars(c.Style);
        t.ScrollBarOptions().SetAlwaysVisible(c.Always);
        Log.clear();
        t.UpdateScrollBars(false);
        EXPECT_EQ(Log, c.Expected) << c.Nodes << " " << c.Style << " " << c.Always;
        // The WS_VSCROLL bit of the window style must agree with what the handler was told.
        EXPECT_EQ((WindowStyle(&t) & WS_VSCROLL) != 0, c.VerticalShown) << c.Nodes;
    }
    t.ScrollBarOptions().SetAlwaysVisible(false);
    t.SetRootNodeCount(20);
    // ApplyOffsets takes the new offset, not a step. -18 moves the view and returns true; the same
    // -18 again changes nothing and returns false.
    EXPECT_TRUE(t.ApplyOffsets(TPoint{0, -18}));
    EXPECT_FALSE(t.ApplyOffsets(TPoint{0, -18}));
    // A positive offset is clamped to 0, which is a change from -18, so the call returns true. 5
    // clamps to 0 again, with no change, so it returns false.
    EXPECT_TRUE(t.ApplyOffsets(TPoint{0, 40}));
    EXPECT_EQ(t.OffsetY(), 0) << "clamped to the top";
    EXPECT_FALSE(t.ApplyOffsets(TPoint{0, 5})) << "clamped to where it is";
}

TEST(LazyTreesWindow, ScrollingClampsAndBringsNodesIntoView) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);
    // Twenty buses plus Bus0's two expanded meters: 22 rows of 18, 396 pixels.
    EXPECT_EQ(t.RangeY(), 22 * 18);  // 20 top-level rows and two children
    // Offsets are clamped. The lowest allowed is ClientHeight - RangeY, which puts the last row at
    // the bottom; the highest is 0.
    t.SetOffsetXY(0, -10000);
    EXPECT_EQ(t.OffsetY(), t.ClientHeight() - t.RangeY());
    t.SetOffsetXY(0, 50);
    EXPECT_EQ(t.OffsetY(), 0);
    PLazyNode last = t.GetLast();
    // ScrollIntoView returns true when it moved, and the last row ends with its bottom at the
    // client's bottom.
    EXPECT_TRUE(t.ScrollIntoView(last, false));
    TRect R = t.GetDisplayRect(last, false);
    EXPECT_EQ(R.Bottom, t.ClientHeight());
    // With centring requested, the first meter would need an offset above 0 to reach the middle,
    // so the offset stays at 0.
    t.ScrollIntoView(t.GetFirstChild(f.first), true);
    R = t.GetDisplayRect(t.GetFirstChild(f.first), false);
    EXPECT_EQ(t.OffsetY(), 0);  // the centred row cannot pull the top below 0
    // One wheel notch down (-120) scrolls three rows, 3 * 18 = 54 pixels.
    SimulateWheel(&t, 20, 20, -120);
    EXPECT_EQ(t.OffsetY(), -3 * 18);
    // A scroll bar line step moves 20 pixels, the vertical increment, not one row.
    t.Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(t.OffsetY(), -3 * 18 - 20);
    // Each wheel case starts from -100 so neither direction reaches a clamp. Half a notch gives
    // 1.5 rows (-27), a notch up +54, and with Ctrl a notch scrolls a page of ClientHeight.
    struct Wheel {
        int Delta;
        TShiftState Shift;
        int Moved;
    } Wheels[] = {
        {-60, {}, -27},                     // half a notch: 1.5 rows
        {120, {}, 54},
        {-120, {ssCtrl}, -t.ClientHeight()},  // a page
    };
    for (const Wheel& w : Wheels) {
        t.SetOffsetXY(0, -100);
        SimulateWheel(&t, 20, 20, w.Delta, w.Shift);
        EXPECT_EQ(t.OffsetY(), -100 + w.Moved) << w.Delta;
    }
}

TEST(LazyTreesString, TextsPathSearchAndCsv) {
    TLazyStringTree t(nullptr);
    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirst();
    // Without OnGetText each node's caption is "Node", and its static text is empty.
    EXPECT_EQ(t.GetText(first, NoColumn), S("Node"));
    EXPECT_EQ(t.GetStaticText(first, NoColumn), S(""));
    // Path joins the captions from the top down, each followed by the separator: the root alone
    // gives just the separator, and the first node gives "Node" plus it.
    EXPECT_EQ(t.Path(t.RootNode(), NoColumn, u'\\'), S("\\"));
    EXPECT_EQ(t.Path(first, NoColumn, u'\\'), S("Node\\"));
    // DoIncrementalSearch returns 0 for "No", a prefix of "Node", and 1 for "no", so the
    // comparison is case sensitive.
    EXPECT_EQ(t.DoIncrementalSearch(first, S("No")), 0);
    EXPECT_EQ(t.DoIncrementalSearch(first, S("no")), 1);
    t.SetChildCount(first, 1);
    t.OnGetText = [](TBaseLazyTree* T, PLazyNode Node, TColumnIndex, TLSTTextType Type, String& Text) {
        if (Type == ttNormal) Text = S(T->GetNodeLevel(Node) == 0 ? "A" : "B");
    };
    // With the new handler, the child's path is its parent's caption followed by its own: "A/B/".
    EXPECT_EQ(t.Path(t.GetFirstChild(first), NoColumn, u'/'), S("A/B/"));
    std::vector<String> Told;
    // SetText passes the new text to OnNewText, which records it.
    t.OnNewText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, String Text) { Told.push_back(Text); };
    t.SetText(first, NoColumn, S("X"));
    EXPECT_EQ(Told, std::vector<String>{S("X")});

    // TempDir supplies the directory for the CSV file.
    TempDir Dir;
    String File = Utf8ToString(Dir.file("tree.csv"));
    // An empty file name makes SaveToCSVFile return false.
    EXPECT_FALSE(t.SaveToCSVFile(S(""), true));
    ASSERT_TRUE(t.SaveToCSVFile(File, true));
    EXPECT_EQ(ReadFileBytes(File), "\r\n\r\n\r\n");  // heading and two top-level nodes, no columns
}

TEST(LazyTreesWindow, LineImagesFollowTheVisibleSiblingsAndTheOptions) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    using L = TBaseLazyTree::TLineImage;
    PLazyNode Bus0 = f.first, Bus1 = t.GetNextSibling(Bus0);
    // Both buses are expanded, so each has meters to draw lines for.
    t.SetExpanded(Bus1, true);
    PLazyNode Meter00 = t.GetFirstChild(Bus0), Meter01 = t.GetNextSibling(Meter00), Meter10 = t.GetFirstChild(Bus1);
    const TLTPaintOptions Default = t.TreeOptions().PaintOptions();
    // Each expected value holds one line piece per level, left to right. For Meter00, Bus0's line
    // passes down because Bus1 follows it, and then comes Meter00's own connector, with Meter01
    // below. Meter10's parent, Bus1, is last, so nothing passes at level 0.
    struct Case {
        TLTPaintOptions Options;
        bool HideBus1;
        PLazyNode Node;
        // Without toShowRoot the level-0 entry disappears. With toChildrenAbove the meters stand
        // above their bus: Bus1's meters sit between Bus0 and Bus1, so Bus0's line passes them,
        // while Bus0's meters are above the first row, where nothing passes at level 0. Without
        // tree lines every level is ltNone, but there is still one entry per level.
        L Expected;
    } Cases[] = {
        {Default, false, Bus0, {TBaseLazyTree::ltBottomRight}},
        {Default, false, Bus1, {TBaseLazyTree::ltTopRight}},
        {Default, false, Meter00, {TBaseLazyTree::ltTopDown, TBaseLazyTree::ltTopDownRight}},
        {Default, false, Meter01, {TBaseLazyTree::ltTopDown, TBaseLazyTree::ltTopRight}},
        {Default, false, Meter10, {TBaseLazyTree::ltNone, TBaseLazyTree::ltTopDownRight}},
        // A hidden sibling does not count.
        {Default, true, Bus0, {TBaseLazyTree::ltRight}},
        {Default, true, Meter01, {TBaseLazyTree::ltNone, TBaseLazyTree::ltTopRight}},
        {Default - TLTPaintOptions{toShowRoot}, false, Bus0, {}},
        {Default - TLTPaintOptions{toShowRoot}, false, Meter00, {TBaseLazyTree::ltTopDownRight}},
        {Default + TLTPaintOptions{toChildrenAbove}, false, Bus0, {TBaseLazyTree::ltBottomRight}},
        {Default + TLTPaintOptions{toChildrenAbove}, false, Bus1, {TBaseLazyTree::ltTopRight}},
        {Default + TLTPaintOptions{toChildrenAbove}, false, Meter00, {TBaseLazyTree::ltNone, TBaseLazyTree::ltBottomRight}},
        {Default + TLTPaintOptions{toChildrenAbove}, false, Meter01, {TBaseLazyTree::ltNone, TBaseLazyTree::ltTopDownRight}},
        {Default + TLTPaintOptions{toChildrenAbove}, false, Meter10, {TBaseLazyTree::ltTopDown, TBaseLazyTree::ltBottomRight}},
        {Default - TLTPaintOptions{toShowTreeLines}, false, Meter00, {TBaseLazyTree::ltNone, TBaseLazyTree::ltNone}},
    };
    for (const Case& c : Cases) {
        t.TreeOptions().SetPaintOptions(c.Options);
        // Visibility is set in every case, so the one case that hides Bus1 does not leak into the
        // next.
        t.SetVisible(Bus1, !c.HideBus1);
        L Got;
        t.BuildLineImage(c.Node, Got);
        EXPECT_EQ(Got, c.Expected) << t.GetNodeLevel(c.Node) << " " << c.Node->Index << " " << c.HideBus1;
    }
    t.TreeOptions().SetPaintOptions(Default);
    // BuildLineImage also returns a count of selected ancestors. With Bus0 selected, Meter00 has
    // one and Bus0 itself has none, so a node's own selection is not counted.
    t.AddToSelection(Bus0);
    L Got;
    EXPECT_EQ(t.BuildLineImage(Meter00, Got), 1) << "one selected ancestor";
    EXPECT_EQ(t.BuildLineImage(Bus0, Got), 0);
}

TEST(LazyTreesWindow, LineStylesPatternsAndTheOwnersPlaceOfALevel) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    const TColor Line = ColorToRGB(t.Colors().GetColor(TLTColors::TreeLineColor));
    const TColor Back = ColorToRGB(clWhite);
    // The top-level line between the two buttons, dotted by default.
    {
        Rendered At(&t);
        EXPECT_EQ(At(9, 19), Line);
        EXPECT_EQ(At(9, 20), Back);
    }
    // Solid lines draw every pixel of column 9 from y 19 to 49.
    t.SetLineStyle(TBaseLazyTree::lsSolid);
    {
        Rendered At(&t);
        for (int Y = 19; Y < 50; ++Y) EXPECT_EQ(At(9, Y), Line) << Y;
    }
    // An owner's pattern: the left half of every row a line, the right half a gap.
    static const Byte HalfAndHalf[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
    // Asked counts OnGetLineStyle calls; one call serves a whole render.
    int Asked = 0;
    t.OnGetLineStyle = [&](TBaseLazyTree*, const void*& Bits) {
        ++Asked;
        Bits = HalfAndHalf;
    };
    // The custom style is set only after the handler is in place.
    t.SetLineStyle(TBaseLazyTree::lsCustomStyle);
    {
        Rendered At(&t);
        EXPECT_EQ(Asked, 1) << "the pattern is made once";
        // The first child's connector at y 26 runs from x 27 to 36.
        EXPECT_EQ(At(27, 26), Line);
        for (int X = 28; X < 32; ++X) EXPECT_EQ(At(X, 26), Back) << X;
        for (int X = 32; X < 36; ++X) EXPECT_EQ(At(X, 26), Line) << X;
    }
    // Without a handler, the custom style falls back to the dotted one.
    t.OnGetLineStyle = nullptr;
    t.SetLineStyle(TBaseLazyTree::lsDotted);
    t.SetLineStyle(TBaseLazyTree::lsCustomStyle);  // without a handler: dotted
    std::vector<int> Levels;
    t.OnBeforeDrawTreeLine = [&](TBaseLazyTree*, PLazyNode Node, int Level, int& PosX) {
        if (Node == t.GetFirstChild(f.first)) Levels.push_back(Level);
        if (Level == 1) PosX += 3;
    };
    Rendered At(&t);
    EXPECT_EQ(Levels, (std::vector<int>{0, 1}));
    // At x 9 the level-0 line keeps its dotted gap at y 20, since 9 + 20 is odd.
    EXPECT_EQ(At(9, 20), Back);
    // The connector that stood at x 27 now starts at x 30.
    EXPECT_EQ(At(27, 19), Back) << "the children's connector moved right";
    EXPECT_EQ(At(30, 20), Line);
}

TEST(LazyTreesWindow, ContentWidthCoversTheRowsInTheWindowOnly) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // Twelve buses plus Bus0's meters. Only the last bus has a long caption, and at first it lies
    // far below the window.
    t.SetRootNodeCount(12);
    PLazyNode Last = t.GetLastChild(t.RootNode());
    t.OnGetText = [Last](TBaseLazyTree* T, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
        Text = Node == Last ? S("A bus far below with a long name") : S(T->GetNodeLevel(Node) ? "Meter" : "Bus");
    };
    // Expected walks from the row at the top of the window down to the first row whose top passes
    // the tree's height. For each it takes (level + 1) * 18 + ImageRoom + 15 + text width, and it
    // returns the widest plus 4. A top-level row with a 30-pixel text and no images gives 18 + 15
    // + 30 = 63, so 67 if it is the widest.
    auto Expected = [&](int ImageRoom) {
        int Width = 0;
        int Top = 0;
        for (PLazyNode N = t.GetNodeAt(0, 0, &Top); N && Top <= t.Height(); Top += 18, N = t.GetNextVisible(N)) {
            const TRect Text = t.GetDisplayRect(N, true);
            Width = std::max(Width, int(t.GetNodeLevel(N) + 1) * 18 + ImageRoom + 15 + Text.Right - Text.Left);
        }
        return Width + 4;
    };
    const int Near = Expected(0);
    EXPECT_EQ(t.GetVisibleContentWidth(), Near);
    // RangeX takes this visible width as the horizontal range.
    EXPECT_EQ(t.RangeX(), Near);
    // Scrolled to the end, the long name is in the window.
    t.SetOffsetXY(0, -1000);
    EXPECT_GT(t.GetVisibleContentWidth(), Near);
    EXPECT_EQ(t.GetVisibleContentWidth(), Expected(0));
    // An image list keeps room for its pictures on every row, shown or not.
    TImageList Images(16, 16);
    // Setting an image list adds 18 pixels to every row, even though no node returns an image
    // index.
    t.SetImages(&Images);
    EXPECT_EQ(t.GetVisibleContentWidth(), Expected(18));
    t.SetImages(nullptr);
}

TEST(LazyTreesWindow, BandsMarkEachLevelsEdgeAndCloseBelowALastOrLeafNode) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetLineStyle(TBaseLazyTree::lsSolid);
    t.SetLineMode(TBaseLazyTree::lmBands);
    const TColor Grid = ColorToRGB(t.Colors().GetColor(TLTColors::GridLineColor));
    // The checks below tell a band from the ground only if the grid colour differs from white.
    ASSERT_NE(Grid, ColorToRGB(clWhite));
    // x 0 and x 18 are the left edges of levels 0 and 1, and x 5 and x 25 lie inside their bands.
    // y 17, 35, 53 and 71 are the rows' last lines, where a band is closed.
    Rendered At(&t);
    // Rows: the open bus (0), its two meters (18, 36), the closed bus (54).
    EXPECT_EQ(At(0, 10), Grid) << "the open bus keeps its level's edge";
    EXPECT_NE(At(5, 17), Grid) << "and does not close it";
    EXPECT_EQ(At(0, 25), Grid);
    EXPECT_EQ(At(18, 25), Grid) << "the first meter's own level";
    EXPECT_EQ(At(25, 35), Grid) << "closed below the leaf";
    EXPECT_NE(At(5, 35), Grid) << "the bus level runs on";
    EXPECT_EQ(At(5, 53), Grid) << "below the last meter both levels close";
    EXPECT_EQ(At(25, 53), Grid);
    EXPECT_EQ(At(5, 71), Grid) << "the closed bus closes its band";
}

TEST(LazyTreesWindow, ButtonsAreFramedAndFilledByTheFillModeOrTriangles) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // Yellow makes the button's fill visible at (6, 5), a pixel inside its frame.
    t.SetColor(clYellow);
    const TColor Black = ColorToRGB(clBlack);
    {
        Rendered At(&t);
        EXPECT_EQ(At(6, 5), ColorToRGB(clYellow)) << "filled in the tree's colour";
    }
    // fmWindowColor fills the button with the system window colour instead of the tree's colour.
    t.SetButtonFillMode(TBaseLazyTree::fmWindowColor);
    {
        Rendered At(&t);
        EXPECT_EQ(At(6, 5), ColorToRGB(clWindow));
        EXPECT_EQ(At(9, 8), ColorToRGB(t.Colors().NodeFontColor())) << "the minus stroke stays";
    }
    // With triangle buttons, Bus0's points down and Bus1's points right, both drawn in black.
    t.SetButtonStyle(TBaseLazyTree::bsTriangle);
    Rendered At(&t);
    // The open bus points down (x 5..13, y 6..10), the closed one right (x 7..11, y 54 + 4..12).
    EXPECT_EQ(At(9, 7), Black);
    EXPECT_NE(At(9, 4), Black);
    EXPECT_EQ(At(8, 54 + 8), Black);
    EXPECT_NE(At(12, 54 + 5), Black);
}

TEST(LazyTreesWindow, CheckPicturesComeFromTheKindsListOrTheOwners) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // The first node's unchecked box (picture 9) stands at x 21..33, y 3..15.
    auto BoxIs = [&](TImageList* List, int Index) { return FirstBoxIs(t, List, Index, 13, 3); };
    // The default kind draws the platform's check pictures; picture 9 is the unchecked box.
    EXPECT_TRUE(BoxIs(SystemCheckList(), 9));
    t.SetCheckImageKind(TBaseLazyTree::ckSystemFlat);
    EXPECT_TRUE(BoxIs(SystemFlatCheckList(), 9));
    EXPECT_FALSE(BoxIs(SystemCheckList(), 9)) << "the flat look differs";
    // The owner's pictures, also while a theme is active.
    auto* Own = new TImageList(13, 13);
    // 25 pictures of 13 x 13: number 9 red and the rest blue, so a match at index 9 shows exactly
    // which picture was drawn.
    for (int I = 0; I < 25; ++I) {
        TBitmap Picture(13, 13);
        Picture.Canvas().Brush().SetColor(I == 9 ? clRed : clBlue);
        Picture.Canvas().FillRect(TRect{0, 0, 13, 13});
        Own->Add(&Picture, nullptr);
    }
    t.SetCustomCheckImages(Own);
    t.SetCheckImageKind(TBaseLazyTree::ckCustom);
    EXPECT_TRUE(BoxIs(Own, 9));
    // Under the styled renderer the owner's list is still the one drawn.
    SetThemeRenderer(trStyled);
    EXPECT_TRUE(BoxIs(Own, 9));
    SetThemeRenderer(trClassic);
    delete Own;  // freed elsewhere: the tree lets go and returns to the platform's pictures
    EXPECT_EQ(t.CustomCheckImages(), nullptr);
    EXPECT_EQ(t.CheckImageKind(), TBaseLazyTree::ckSystemDefault);
    EXPECT_TRUE(BoxIs(SystemCheckList(), 9));
}

// The drawn kinds take 16-pixel pictures from their shared strips, the box centred on the row.
TEST(LazyTreesWindow, DrawnCheckKindsPaintTheirStripsPictures) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // The 16-pixel box starts at y 1, centred in the 18-pixel row: (18 - 16) / 2 = 1.
    auto BoxIs = [&](TImageList* List, int Index) { return FirstBoxIs(t, List, Index, 16, 1); };
    // Each kind is paired with the look index DrawnCheckList takes for it.
    const struct {
        TBaseLazyTree::TCheckImageKind Kind;
        int Look;
    } Kinds[] = {{TBaseLazyTree::ckLightCheck, 0}, {TBaseLazyTree::ckDarkCheck, 1}, {TBaseLazyTree::ckLightTick, 2},
                 {TBaseLazyTree::ckDarkTick, 3},   {TBaseLazyTree::ckFlat, 4},      {TBaseLazyTree::ckXP, 5}};
    for (const auto& k : Kinds) {
        t.SetCheckImageKind(k.Kind);
        EXPECT_EQ(t.CheckImageListForKind(k.Kind), DrawnCheckList(k.Look));
        // Unchecked shows picture 9 of the kind's strip, and checked shows picture 13.
        t.SetCheckState(f.first, csUncheckedNormal);
        EXPECT_TRUE(BoxIs(DrawnCheckList(k.Look), 9)) << k.Look;
        t.SetCheckState(f.first, csCheckedNormal);
        EXPECT_TRUE(BoxIs(DrawnCheckList(k.Look), 13)) << k.Look;
        EXPECT_FALSE(BoxIs(DrawnCheckList(k.Look), 9)) << k.Look << ": checked and unchecked differ";
        // The text moves right by the wider picture: the hit test finds the box at its new width.
        EXPECT_TRUE(t.GetHitTestInfoAt(21 + 15, 9).HitPositions.Contains(TBaseLazyTree::hiOnItemCheckbox)) << k.Look;
    }
}

TEST(LazyTreesWindow, SelectionIsARoundedRectangleInItsColoursOrBlendedOverTheRow) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.Colors().SetColor(TLTColors::FocusedSelectionColor, clNavy);
    t.Colors().SetColor(TLTColors::FocusedSelectionBorderColor, clRed);
    // The focus rectangle is hidden so it cannot cover the corner and edge pixels checked below.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + TLTPaintOptions{toHideFocusRect});
    t.AddToSelection(f.first);
    // R is the selected first row's text area. The pixels read are its top left corner, the middle
    // of its top edge, and a point two pixels inside its bottom left.
    const TRect R = t.GetDisplayRect(f.first, true);
    const TColor Navy = ColorToRGB(clNavy), Red = ColorToRGB(clRed), White = ColorToRGB(clWhite);
    // Radius 0 draws a square rectangle, so the corner pixel is red border. Radius 8 rounds the
    // corner off, leaving the white ground there while the top edge stays red. Blended selection
    // mixes navy into the white row; navy has no red or green, so red and green stay equal while
    // blue comes out higher.
    struct Case {
        int Radius;
        bool Blended;
        TColor Corner, Edge, Middle;  // clNone: a mix of white and navy
    } Cases[] = {
        {0, false, Red, Red, Navy},
        {8, false, White, Red, Navy},
        {0, true, clNone, clNone, clNone},
    };
    for (const Case& c : Cases) {
        // Both the radius and the blending option are set in every case, so no case keeps the
        // previous one's look.
        t.SelectionCurveRadius = c.Radius;
        TLTPaintOptions Paint = t.TreeOptions().PaintOptions();
        if (c.Blended) Paint.Include(toUseBlendedSelection);
        else Paint.Exclude(toUseBlendedSelection);
        t.TreeOptions().SetPaintOptions(Paint);
        Rendered At(&t);
        const int MidX = (R.Left + R.Right) / 2;
        if (c.Corner != clNone) {
            EXPECT_EQ(At(R.Left, R.Top), c.Corner) << c.Radius;
            EXPECT_EQ(At(MidX, R.Top), c.Edge) << c.Radius;
            EXPECT_EQ(At(R.Left + 2, R.Bottom - 2), c.Middle) << c.Radius;
        } else {
            const TColor Mix = At(R.Left + 2, R.Bottom - 2);
            EXPECT_NE(Mix, White);
            EXPECT_NE(Mix, Navy);
            EXPECT_EQ(GetRValue(Mix), GetGValue(Mix)) << "white and navy blended half and half";
            EXPECT_GT(GetBValue(Mix), GetRValue(Mix));
        }
    }
}

TEST(LazyTreesWindow, NodeImagesCarryOverlaysAndAreBlendedGhostedOrGreyed) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // Image 0 red, 1..15 blue, 16 a lime corner (overlay numbers 0 and 1).
    TImageList Images(16, 16);
    // Every picture is masked with fuchsia: picture 0 is all red, 1 to 15 are all blue, and 16 is
    // only a 6 x 6 lime square in its top left corner.
    for (int I = 0; I < 17; ++I) {
        TBitmap Picture;
        Picture.SetSize(16, 16);
        Picture.Canvas().Brush().SetColor(clFuchsia);
        Picture.Canvas().FillRect(TRect{0, 0, 16, 16});
        Picture.Canvas().Brush().SetColor(I == 16 ? clLime : I == 0 ? clRed : clBlue);
        Picture.Canvas().FillRect(I == 16 ? TRect{0, 0, 6, 6} : TRect{0, 0, 16, 16});
        Images.AddMasked(Picture, clFuchsia);
    }
    // Picture 16 becomes both overlay mask 0 and overlay mask 1.
    ASSERT_TRUE(Images.Overlay(16, 0));
    ASSERT_TRUE(Images.Overlay(16, 1));
    t.SetImages(&Images);
    enum TLook { Red, Tinted, Grey };
    // Overlay is the index the handler returns for ikOverlay, with -1 for none. Mask 1 and the
    // direct index 16 both put the lime corner over the red image, while 0 leaves the corner red.
    // Without toUseBlendedImages neither ghosting nor selection changes the picture; with it both
    // tint it. A disabled node is greyed.
    struct Case {
        const char* Name;
        int Overlay;
        bool Ghosted, Blended, Disabled, Selected;
        TLook Middle;
        TColor Corner;
    } Cases[] = {
        {"plain", -1, false, false, false, false, Red, clRed},
        {"overlay mask", 1, false, false, false, false, Red, clLime},
        {"overlay past the masks", 16, false, false, false, false, Red, clLime},
        {"overlay naming the image itself", 0, false, false, false, false, Red, clRed},
        {"ghosted without blending", -1, true, false, false, false, Red, clRed},
        {"ghosted and blended", -1, true, true, false, false, Tinted, clNone},
        {"selected and blended", -1, false, true, false, true, Tinted, clNone},
        {"selected without blending", -1, false, false, false, true, Red, clRed},
        {"disabled", -1, false, false, true, false, Grey, clNone},
    };
    for (const Case& c : Cases) {
        // The handler answers only for the first bus. It gives image 0 for the normal and selected
        // kinds, along with the case's overlay and ghosting; other nodes are left unanswered.
        t.OnGetImageIndexEx = [&](TBaseLazyTree* T, PLazyNode Node, TBaseLazyTree::TLTImageKind Kind, TColumnIndex,
                                  bool& Ghosted, int& Index, TImageList*&) {
            if (T->GetNodeLevel(Node) != 0 || Node->Index != 0) return;
            if (Kind == TBaseLazyTree::ikOverlay) Index = c.Overlay;
            else if (Kind == TBaseLazyTree::ikNormal || Kind == TBaseLazyTree::ikSelected) {
                Index = 0;
                Ghosted = c.Ghosted;
            }
        };
        TLTPaintOptions Paint = t.TreeOptions().PaintOptions();
        if (c.Blended) Paint.Include(toUseBlendedImages);
        else Paint.Exclude(toUseBlendedImages);
        t.TreeOptions().SetPaintOptions(Paint);
        // Disabling and selection are reset in every case, so one case's state does not carry into
        // the next.
        t.SetDisabled(f.first, c.Disabled);
        t.ClearSelection();
        if (c.Selected) t.AddToSelection(f.first);
        Rendered At(&t);
        // (44, 9) lies inside the image, which stands at x 36..51. (37, 2), near its top left
        // corner, is where the lime overlay shows.
        const TColor Middle = At(44, 9);
        switch (c.Middle) {
        case Red: EXPECT_EQ(Middle, clRed) << c.Name; break;
        case Tinted:
            EXPECT_NE(Middle, clRed) << c.Name;
            EXPECT_GT(GetRValue(Middle), 128) << c.Name << " three quarters of the image stay";
            break;
        case Grey:
            EXPECT_EQ(GetRValue(Middle), GetGValue(Middle)) << c.Name;
            EXPECT_EQ(GetGValue(Middle), GetBValue(Middle)) << c.Name;
            EXPECT_NE(Middle, ColorToRGB(clWhite)) << c.Name;
            break;
        }
        if (c.Corner != clNone) { EXPECT_EQ(At(37, 2), c.Corner) << c.Name; }
    }
}

TEST(LazyTreesWindow, OneImagePerLevelStandsAfterTheCheckBox) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    TImageList Images(16, 16);
    // Two opaque pictures: 0 red and 1 blue.
    for (TColor Color : {clRed, clBlue}) {
        TBitmap Picture;
        Picture.SetSize(16, 16);
        Picture.Canvas().Brush().SetColor(Color);
        Picture.Canvas().FillRect(TRect{0, 0, 16, 16});
        Images.Add(&Picture, nullptr);
    }
    t.SetImages(&Images);
    std::vector<TBaseLazyTree::TLTImageKind> Kinds;
    // The handler records every kind the tree asks for, and answers the normal and selected kinds
    // with the node's level, so a bus shows red and a meter blue.
    t.OnGetImageIndexEx = [&](TBaseLazyTree* T, PLazyNode Node, TBaseLazyTree::TLTImageKind Kind, TColumnIndex,
                              bool&, int& Index, TImageList*&) {
        Kinds.push_back(Kind);
        if (Kind == TBaseLazyTree::ikNormal || Kind == TBaseLazyTree::ikSelected) Index = int(T->GetNodeLevel(Node));
    };
    Rendered At(&t);
    EXPECT_EQ(At(36, 1), clRed);  // top level: x 36..51, y 1..16
    EXPECT_EQ(At(51, 16), clRed);
    EXPECT_NE(At(52, 8), clRed);
    EXPECT_EQ(At(36 + 18, 18 + 8), clBlue);  // the children one indent step further
    EXPECT_FALSE(Kinds.empty());
    // The text and its hit area move behind the image.
    EXPECT_TRUE(t.GetHitTestInfoAt(40, 8).HitPositions.Contains(TBaseLazyTree::hiOnNormalIcon));
    EXPECT_TRUE(t.GetHitTestInfoAt(57, 8).HitPositions.Contains(TBaseLazyTree::hiOnItemLabel));
    // The text area starts at 55, three pixels past x 52, the first column after the image.
    EXPECT_EQ(t.GetDisplayRect(f.first, true).Left, 55);
}

TEST(LazyTreesWindow, BorderIsASunkenEdgeUnlessNone) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // 200 pixels wide, less a two-pixel sunken edge on each side, gives 196.
    EXPECT_EQ(t.ClientWidth(), 196);
    TBitmap Bitmap;
    RenderControlToBitmap(&t, Bitmap);
    // The corner pixel belongs to the edge, so it is not the tree's white.
    EXPECT_NE(Bitmap.Canvas().Pixels(0, 0), ColorToRGB(clWhite));
    t.SetBorderStyle(TBaseLazyTree::bsNone);
    EXPECT_EQ(t.ClientWidth(), 200);
    // A single border without the 3-D look leaves one pixel per side: 198.
    t.SetBorderStyle(TBaseLazyTree::bsSingle);
    t.SetCtl3D(false);
    EXPECT_EQ(t.ClientWidth(), 198);
}

TEST(LazyTreesDraw, OwnerPaintsTheContentAndTellsItsWidth) {
    SetThemeRenderer(trClassic);
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* t = new TLazyDrawTree(&form);
    t->SetParent(&form);
    t->SetBounds(0, 0, 200, 150);
    t->SetColor(clWhite);
    t->SetRootNodeCount(3);
    form.Show();
    PLazyNode first = t->GetFirst();
    // Without OnGetNodeWidth, a draw tree's content is 8 pixels wide.
    EXPECT_EQ(t->GetDisplayRect(first, true).Right - t->GetDisplayRect(first, true).Left, 8);
    // x 31 lies past those 8 pixels, so it counts as right of the item.
    EXPECT_TRUE(t->GetHitTestInfoAt(22 + 9, 9).HitPositions.Contains(TBaseLazyTree::hiOnItemRight));
    // The owner gets the rest of the cell and the width it told; it paints that much.
    std::vector<TRect> Drawn;
    std::vector<int> Widths;
    t->OnDrawNode = [&](TBaseLazyTree*, const TLTPaintInfo& Info) {
        Drawn.push_back(Info.ContentRect);
        Widths.push_back(Info.NodeWidth);
        Info.Canvas->Brush().SetColor(clLime);
        Info.Canvas->FillRect(TRect{Info.ContentRect.Left, Info.ContentRect.Top,
                                    Info.ContentRect.Left + Info.NodeWidth, Info.ContentRect.Bottom});
    };
    // Once the width is reported as 40, the hit area widens: x 52 is now on the label.
    t->OnGetNodeWidth = [](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, int& Width) { Width = 40; };
    EXPECT_TRUE(t->GetHitTestInfoAt(22 + 30, 9).HitPositions.Contains(TBaseLazyTree::hiOnItemLabel));
    Rendered At(t);
    ASSERT_EQ(Drawn.size(), 3u);
    // The second row's content rectangle runs from x 22 to the client's right edge, 196, over the
    // row's full height 18..36, even though the owner reported only 40.
    EXPECT_EQ(Drawn[1], (TRect{22, 18, 196, 36}));
    EXPECT_EQ(Widths[1], 40);
    // The owner filled 40 pixels from x 22, up to x 61, so x 30 is lime and x 70 is white.
    EXPECT_EQ(At(30, 20), clLime);
    EXPECT_EQ(At(70, 20), ColorToRGB(clWhite));
    SetThemeRenderer(trStyled);
}

namespace {
// The content margins come from the descendant: 7 pixels across, 3 down, per side type.
class MarginDrawTree : public TLazyDrawTree {
public:
    // The descendant installs the margin handler itself. It records each request (column, side
    // type, and whether a canvas came with it) and answers 7 across and 3 down for all sides, or 4
    // and 2 for any other type.
    explicit MarginDrawTree(TComponent* AOwner) : TLazyDrawTree(AOwner) {
        OnGetCellContentMargin = [this](TBaseLazyTree*, TCanvas* Canvas, PLazyNode, TColumnIndex Column,
                                        TLTCellContentMarginType Type, TPoint& Margin) {
            Asked.push_back({Column, Type, Canvas != nullptr});
            Margin = Type == ccmtAllSides ? TPoint{7, 3} : TPoint{4, 2};
        };
    }
    struct Ask {
        TColumnIndex Column;
        TLTCellContentMarginType Type;
        bool HasCanvas;
    };
    // Requests in the order they arrived.
    std::vector<Ask> Asked;
};
}  // namespace

TEST(LazyTreesDraw, EachColumnIsAskedForItsWidthAndOnlyTheDescendantGivesMargins) {
    SetThemeRenderer(trClassic);
    TForm form(nullptr);
    form.SetBounds(50, 50, 320, 200);
    auto* t = new TLazyDrawTree(&form);
    auto* m = new MarginDrawTree(&form);
    // Both trees get the same setup: no border and no scroll bars, so client area and picture
    // coincide, plus two columns of 100 and two rows. The draw tree sits at the top and the margin
    // tree 80 pixels below it.
    for (TLazyDrawTree* Tree : {t, static_cast<TLazyDrawTree*>(m)}) {
        Tree->SetParent(&form);
        Tree->SetBorderStyle(TBaseLazyTree::bsNone);
        Tree->ScrollBarOptions().SetScrollBars(ssNone);
        Tree->SetBounds(0, Tree == t ? 0 : 80, 300, 70);
        Tree->SetColor(clWhite);
        for (int I = 0; I < 2; ++I) Tree->Header().Columns().Add()->SetWidth(100);
        Tree->SetRootNodeCount(2);
    }
    form.Show();
    PLazyNode first = t->GetFirst();
    // Without an answer every column's content is twice the text margin wide.
    for (TColumnIndex Column : {0, 1})
        EXPECT_EQ(t->GetDisplayRect(first, Column, true).Right - t->GetDisplayRect(first, Column, true).Left, 8);
    std::set<TColumnIndex> Asked;
    // Column 0 answers 30 and column 1 answers 50 (30 + 20 * Column).
    t->OnGetNodeWidth = [&](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex Column, int& Width) {
        Asked.insert(Column);
        Width = 30 + 20 * Column;
    };
    std::map<TColumnIndex, TRect> Drawn;
    std::map<TColumnIndex, int> Widths;
    t->OnDrawNode = [&](TBaseLazyTree*, const TLTPaintInfo& Info) {
        // Only the first node's rectangle and width are kept, per column; every cell is filled
        // lime over its whole content rectangle.
        if (Info.Node == first) Drawn[Info.Column] = Info.ContentRect, Widths[Info.Column] = Info.NodeWidth;
        Info.Canvas->Brush().SetColor(clLime);
        Info.Canvas->FillRect(Info.ContentRect);
    };
    // Column 1's content is now the 50 pixels its handler gave.
    EXPECT_EQ(t->GetDisplayRect(first, 1, true).Right - t->GetDisplayRect(first, 1, true).Left, 50);
    TBitmap Picture;  // no border: client and picture coincide
    RenderControlToBitmap(t, Picture);
    ASSERT_TRUE(Drawn.count(0));
    const TRect Main = Drawn[0];
    // The owner draws into the rest of the cell and is told the width it answered for column 0.
    EXPECT_EQ(Widths[0], 30);
    EXPECT_EQ(Widths[1], 50);
    // Column 0's content ends at its column's right edge, 100, so the owner fills the rest of the
    // cell and not just the 30 it answered.
    EXPECT_EQ(Main.Right, 100);
    EXPECT_EQ(Picture.Canvas().Pixels(Main.Right - 1, 9), clLime);
    EXPECT_EQ(Picture.Canvas().Pixels(Main.Left - 1, 9), ColorToRGB(clWhite));
    EXPECT_EQ(Asked, (std::set<TColumnIndex>{0, 1})) << "no width is asked without its column";

    // Margins: none on the plain draw tree, even when OnBeforeCellPaint would give some.
    t->OnBeforeCellPaint = [](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, TBaseLazyTree::TLTCellPaintMode,
                              const TRect&, TRect& Content) { Content.Left += 5; };
    EXPECT_EQ(t->GetCellContentMargin(first, 1), (TPoint{0, 0}));
    // The descendant's answer, asked for the column and side type, with the tree's canvas for none given.
    PLazyNode mfirst = m->GetFirst();
    // ccmtTopLeftOnly gets the {4, 2} answer, and the handler is asked exactly once.
    EXPECT_EQ(m->GetCellContentMargin(mfirst, 1, TBaseLazyTree::ccmtTopLeftOnly), (TPoint{4, 2}));
    ASSERT_EQ(m->Asked.size(), 1u);
    EXPECT_EQ(m->Asked[0].Column, 1);
    EXPECT_EQ(m->Asked[0].Type, TBaseLazyTree::ccmtTopLeftOnly);
    // The call passed no canvas, yet the handler received one.
    EXPECT_TRUE(m->Asked[0].HasCanvas);
    // A column fitted to its content makes room for the margin across.
    m->OnGetNodeWidth = t->OnGetNodeWidth;
    // GetMaxColumnWidth adds 7, the across value of the all-sides answer, to the plain tree's
    // width for column 1.
    const int WithMargin = m->GetMaxColumnWidth(1);
    EXPECT_EQ(WithMargin, t->GetMaxColumnWidth(1) + 7);
    SetThemeRenderer(trStyled);
}

TEST(LazyTreesString, TextWidthIsKeptUntilTheNodeOrTheFontChanges) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // A data size is set before the nodes are recreated, so each node has 8 bytes of owner data,
    // which are written further down.
    t.SetNodeDataSize(8);
    t.Clear();
    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirst();
    int Asked = 0;
    String Text = S("Bus");
    t.OnGetText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType Type, String& Cell) {
        if (Type == ttNormal) {
            ++Asked;
            Cell = Text;
        }
    };
    // The width is read from the text rectangle, whose size follows the kept text width.
    auto Width = [&] { return t.GetDisplayRect(first, true).Right - t.GetDisplayRect(first, true).Left; };
    const int Narrow = Width();
    EXPECT_GT(Narrow, 8);
    Text = S("Bus with a long name");
    Asked = 0;
    // The caption changed but the node was not invalidated, so the old width comes back and
    // OnGetText is not called.
    EXPECT_EQ(Width(), Narrow);  // kept: the text is not asked again
    EXPECT_EQ(Asked, 0);
    // InvalidateNode drops the kept width, so the next measurement asks again and sees the long
    // text.
    t.InvalidateNode(first);
    const int Wide = Width();
    EXPECT_GT(Wide, Narrow);
    const int Height = t.TextHeight();
    EXPECT_GT(Height, 0);
    EXPECT_GT(t.EllipsisWidth(), 0);
    // Doubling the font size makes every kept width stale, not just this node's.
    t.Font().SetSize(t.Font().Size() * 2);
    EXPECT_GT(t.TextHeight(), Height);
    EXPECT_GT(Width(), Wide);  // every width measured anew in the bigger font
    // The owner's data area and the kept width do not overlap.
    *t.GetNodeData<std::int64_t>(first) = -1;
    // InvalidateNode, which drops the kept width, leaves the -1 just written into all eight data
    // bytes untouched.
    t.InvalidateNode(first);
    EXPECT_EQ(*t.GetNodeData<std::int64_t>(first), -1);
}

TEST(LazyTreesWindow, ShrinkingTreeAndDoubleClickKeepTheViewSound) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(40);
    // -10000 clamps to the lowest offset, the end of 40 rows.
    t.SetOffsetXY(0, -10000);
    ASSERT_LT(t.OffsetY(), 0);
    // Three buses leave far fewer rows than the window holds, so the offset returns to 0.
    t.SetRootNodeCount(3);
    EXPECT_EQ(t.OffsetY(), 0);
    PLazyNode second = t.GetNextSibling(f.first);
    SimulateDblClick(&t, 45, 54 + 9);  // on the second top-level row's text
    EXPECT_TRUE(t.GetExpanded(second));
    SimulateDblClick(&t, CheckX, 54 + CheckY);  // a double click on a check box toggles nothing
    EXPECT_TRUE(t.GetExpanded(second));
}

TEST(LazyTreesWindow, ShiftArrowsGrowAndShrinkARangeAndKeypadKeysExpand) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + TLTSelectionOptions{toMultiSelect});
    PLazyNode child1 = t.GetFirstChild(f.first), child2 = t.GetNextSibling(child1);
    PLazyNode second = t.GetNextSibling(f.first);
    // Clicking Bus0's text focuses it and makes it the anchor for Shift ranges.
    SimulateClick(&t, 45, 9);
    ASSERT_EQ(t.FocusedNode(), f.first);
    // Two Shift+Down steps select Bus0, Meter0 and Meter1.
    SimulateKey(VK_DOWN, {ssShift});
    SimulateKey(VK_DOWN, {ssShift});
    EXPECT_EQ(t.SelectedCount(), 3);
    EXPECT_TRUE(t.GetSelected(child2));
    SimulateKey(VK_UP, {ssShift});  // back towards the anchor: the range shrinks
    EXPECT_EQ(t.SelectedCount(), 2);
    EXPECT_FALSE(t.GetSelected(child2));
    // Shift+End extends from the anchor to Bus1, the last row: four nodes.
    SimulateKey(VK_END, {ssShift});
    EXPECT_EQ(t.FocusedNode(), second);
    EXPECT_EQ(t.SelectedCount(), 4);
    // Home without Shift reduces the selection to the newly focused node.
    SimulateKey(VK_HOME);
    EXPECT_EQ(t.SelectedCount(), 1);
    EXPECT_EQ(t.FocusedNode(), f.first);
    // 0x41 is the code of the A key, so Ctrl+A selects all four nodes.
    SimulateKey(0x41, {ssCtrl});
    EXPECT_EQ(t.SelectedCount(), 4);
    // VK_NUMPAD0 + 1 is 0x61, which equals the character code of lowercase a.
    SimulateKey(VK_NUMPAD0 + 1, {ssCtrl});  // the keypad's 1 is not the letter A
    EXPECT_EQ(t.SelectedCount(), 4);

    // The keypad's divide key collapses the focused node, and multiply expands it.
    SimulateKey(VK_DIVIDE);
    EXPECT_FALSE(t.GetExpanded(f.first));
    SimulateKey(VK_MULTIPLY);
    EXPECT_TRUE(t.GetExpanded(f.first));
    SimulateKey(VK_SUBTRACT, {ssCtrl});  // without Shift the header's business
    EXPECT_TRUE(t.GetExpanded(f.first));
    SimulateKey(VK_SUBTRACT, {ssCtrl, ssShift});
    EXPECT_FALSE(t.GetExpanded(f.first));
    // Ctrl+Shift with the keypad plus expands every node, Bus1 included.
    SimulateKey(VK_ADD, {ssCtrl, ssShift});
    EXPECT_TRUE(t.GetExpanded(second));
    SimulateKey(VK_DOWN);
    SimulateKey(VK_BACK);  // back to the parent
    EXPECT_EQ(t.FocusedNode(), f.first);
}

TEST(LazyTreesString, AFontChangedWhilePaintingIsNoticedAndTheCanvasKeepsItsOwnHandler) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    TBitmap B(4, 4);
    TCanvas& C = B.Canvas();
    int Own = 0;
    // The canvas's own handler counts font changes.
    C.Font().OnChange = [&](TObject*) { ++Own; };
    t.HookCanvasFontChange(C);
    t.HookCanvasFontChange(C);  // hooked already: the canvas's handler is not lost under the tree's
    t.ClearFontChanged();
    // One font change is seen by both the tree's flag and the canvas's own handler, which brings
    // Own to 1.
    C.Font().SetSize(20);
    EXPECT_TRUE(t.FontChanged());
    EXPECT_EQ(Own, 1);
    // After unhooking, the tree no longer notices changes, but the canvas's own handler still
    // counts: Own becomes 2.
    t.UnhookCanvasFontChange(C);
    t.ClearFontChanged();
    C.Font().SetSize(12);
    EXPECT_FALSE(t.FontChanged());
    EXPECT_EQ(Own, 2);
    // A paint-text handler that makes the text bold is seen while the rows are painted.
    for (bool Bold : {false, true}) {
        // Each pass installs a handler that either makes the font bold or leaves it. The flag is
        // cleared before rendering, so only that pass's painting can set it.
        t.OnPaintText = [Bold](TBaseLazyTree*, TCanvas* Canvas, PLazyNode, TColumnIndex, TLSTTextType) {
            if (Bold) Canvas->Font().SetStyle(TFontStyles{fsBold});
        };
        t.ClearFontChanged();
        Rendered At(&t);
        EXPECT_EQ(t.FontChanged(), Bold);
    }
}

TEST(LazyTreesString, SelectionComesBackWhenNodesWithTheSameCaptionsAreAdded) {
    TLazyStringTree t(nullptr);
    // Each node stores an int: the index into Names of its caption.
    t.SetNodeDataSize(sizeof(int));
    t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() +
                                        TLTSelectionOptions{toRestoreSelection, toMultiSelect});
    std::vector<String> Names{S("Meter A"), S("Meter B"), S("meter b"), S("Meter C")};
    t.OnGetText = [&](TBaseLazyTree* T, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
        Text = Names[*T->GetNodeData<int>(Node)];
    };
    // The new node's caption is read inside AddChild: its data comes from OnInitNode.
    int Next = 0;
    t.OnInitNode = [&](TBaseLazyTree* T, PLazyNode, PLazyNode Node, TLazyNodeInitStates&) {
        *T->GetNodeData<int>(Node) = Next;
    };
    // Add sets Next before calling AddChild, because OnInitNode runs inside AddChild and copies
    // Next into the new node's data.
    auto Add = [&](int Name) {
        Next = Name;
        return t.AddChild(nullptr);
    };
    Add(0);
    PLazyNode B = Add(1);
    PLazyNode C = Add(3);
    t.AddToSelection(B);
    t.AddToSelection(C);
    t.RemoveFromSelection(C);  // no longer remembered
    // Clear removes the nodes. With toRestoreSelection the caption of the one node still selected,
    // "Meter B", is remembered.
    t.Clear();
    std::vector<PLazyNode> Again;
    // Re-added as "Meter C", "meter b" and "Meter A"; only "meter b" matches the remembered
    // caption.
    for (int Name : {3, 2, 0}) Again.push_back(Add(Name));
    EXPECT_FALSE(t.GetSelected(Again[0]));
    EXPECT_TRUE(t.GetSelected(Again[1]));  // "meter b" is "Meter B" ignoring case
    EXPECT_FALSE(t.GetSelected(Again[2]));
    EXPECT_EQ(t.SelectedCount(), 1);
}

TEST(LazyTreesWindow, RefusedOrDisabledChecksShowNoPress) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    bool Allow = false;
    // The handler refuses whenever Allow is false.
    t.OnChecking = [&](TBaseLazyTree*, PLazyNode, TCheckState&, bool& Allowed) { Allowed = Allow; };
    // A refused check shows no press and sets no pending mouse check, and the release then changes
    // nothing.
    SimulateMouseDown(&t, mbLeft, CheckX, CheckY);
    EXPECT_EQ(f.first->CheckState, csUncheckedNormal);
    EXPECT_FALSE(t.TreeStates().Contains(tsMouseCheckPending));
    SimulateMouseUp(&t, mbLeft, CheckX, CheckY);
    EXPECT_EQ(f.first->CheckState, csUncheckedNormal);
    Allow = true;
    // Checking is allowed again, but the disabled node still ignores a click on its box.
    t.SetDisabled(f.first, true);
    SimulateClick(&t, CheckX, CheckY);
    EXPECT_EQ(f.first->CheckState, csUncheckedNormal);
    SimulateMouseDown(&t, mbRight, CheckX + 18, 18 + CheckY);  // only the left button checks
    EXPECT_EQ(t.GetFirstChild(f.first)->CheckState, csUncheckedNormal);
}

TEST(LazyTreesString, ImageTextsComeFromTheOwnerForInitialisedNodes) {
    TLazyStringTree Tree(nullptr);
    int Initialised = 0;
    Tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { ++Initialised; };
    Tree.SetRootNodeCount(1);
    // GetFirstNoInit returns the node without initialising it, so Initialised is still 0.
    PLazyNode Node = Tree.GetFirstNoInit();
    // Asking for the image text initialises the node first. Without a handler the text is empty.
    EXPECT_EQ(Tree.GetImageText(Node, TBaseLazyTree::ikNormal, -1), u"");
    EXPECT_EQ(Initialised, 1);
    Tree.OnGetImageText = [](TBaseLazyTree*, PLazyNode, TBaseLazyTree::TLTImageKind Kind, TColumnIndex Column,
                             String& Text) {
        EXPECT_TRUE(Text.empty());
        // The handler receives an empty Text to fill: ikState gets "state " plus the column's
        // digit, and other kinds get "meter".
        Text = Kind == TBaseLazyTree::ikState ? u"state " + String(1, u'0' + Column) : u"meter";
    };
    EXPECT_EQ(Tree.GetImageText(Node, TBaseLazyTree::ikNormal, -1), u"meter");
    EXPECT_EQ(Tree.GetImageText(Node, TBaseLazyTree::ikState, 2), u"state 2");
    // Still 1: a node already initialised is not initialised again.
    EXPECT_EQ(Initialised, 1);
    EXPECT_THROW(Tree.GetImageText(nullptr, TBaseLazyTree::ikNormal, -1), EAssertionFailed);
}

TEST(LazyTreesString, CaptionsTravelInTheNodeStreamToOnNewText) {
    TLazyStringTree Source(nullptr);
    // Node 1 gets an empty caption, and the others get "Zähler 0" and "Zähler 2".
    Source.OnGetText = [](TBaseLazyTree*, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
        Text = Node->Index == 1 ? String{} : S("Zähler ") + String(1, u'0' + Node->Index);
    };
    Source.SetRootNodeCount(3);
    // Walks all nodes with the initialising iterators, so each one is set up before saving.
    for (PLazyNode Run = Source.GetFirst(); Run; Run = Source.GetNext(Run)) {}
    TMemoryStream Stream;
    Source.SaveToStream(Stream);
    TLazyStringTree Target(nullptr);
    std::vector<std::pair<Cardinal, String>> Told;
    // Loading hands each caption to OnNewText together with the header's main column.
    Target.OnNewText = [&](TBaseLazyTree*, PLazyNode Node, TColumnIndex Column, String Text) {
        EXPECT_EQ(Column, Target.Header().MainColumn);
        Told.emplace_back(Node->Index, Text);
    };
    // Rewound so that loading reads from the start.
    Stream.SetPosition(0);
    Target.LoadFromStream(Stream);
    EXPECT_EQ(Target.RootNodeCount(), 3u);
    // The empty caption is not written.
    std::vector<std::pair<Cardinal, String>> Expected{{0, S("Zähler 0")}, {2, S("Zähler 2")}};
    EXPECT_EQ(Told, Expected);

    // The same tree saved with no string options gives a smaller stream than with the options that
    // carried the captions.
    Source.SetStringOptions({});
    TMemoryStream Plain;
    Source.SaveToStream(Plain);
    EXPECT_LT(Plain.Size(), Stream.Size());
}

TEST(LazyTreesWindow, HotNodeFollowsTheMouseUntilItLeaves) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // x 60 on the first row's text makes Bus0 the hot node.
    SimulateMouseMove(&t, 60, CheckY);
    EXPECT_EQ(t.HotNode(), f.first);
    // y 140 lies below the last row, so no node is hot.
    SimulateMouseMove(&t, 60, 140);
    EXPECT_EQ(t.HotNode(), nullptr);
    SimulateMouseMove(&t, 60, 18 + CheckY);
    EXPECT_EQ(t.HotNode(), t.GetFirstChild(f.first));
    // Leaving the window clears the hot node.
    SimulateMouseLeave();
    EXPECT_EQ(t.HotNode(), nullptr);
}

TEST(LazyTreesWindow, CheckPictureIndexByTypeStateAndLook) {
    // ctNone has no picture (-1). For a check box, unchecked is 9 and hot unchecked is 10. A
    // disabled state gives a disabled picture (16) even with Enabled true. Radio buttons land at 4
    // and 6 here, and push buttons at 21 and 24.
    struct Case {
        TCheckType Type;
        TCheckState State;
        bool Enabled, Hot;
        int Index;
    } Cases[] = {
        {ctNone, csCheckedNormal, true, false, -1},
        {ctCheckBox, csUncheckedNormal, true, false, 9},
        {ctCheckBox, csUncheckedNormal, true, true, 10},
        {ctTriStateCheckBox, csCheckedPressed, true, true, 15},
        {ctCheckBox, csCheckedDisabled, true, false, 16},  // a disabled state counts as disabled
        {ctCheckBox, csMixedNormal, false, false, 20},
        {ctRadioButton, csCheckedNormal, true, true, 6},
        {ctRadioButton, csUncheckedNormal, false, false, 4},
        {ctButton, csCheckedNormal, true, false, 21},
        {ctButton, csUncheckedPressed, false, false, 24},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(TBaseLazyTree::GetCheckImageIndex(c.Type, c.State, c.Enabled, c.Hot), c.Index)
            << int(c.Type) << " " << int(c.State);
}

TEST(LazyTreesWindow, ButtonStandsInTheMiddleOfItsIndentRoundingHalvesToEven) {
    // For each indent, the button's frame is found at its left column Left but not at Left - 1,
    // and again at Left + 8, its right column. Left is 5 for an indent of 18, 6 for 19, and 7 for
    // both 20 and 22.
    struct Case {
        Cardinal Indent;
        int Left;
    } Cases[] = {{18, 5}, {19, 6}, {20, 7}, {22, 7}};
    for (const Case& c : Cases) {
        // A fresh tree per indent, rendered after SetIndent.
        ScanTree f;
        f.tree->SetIndent(c.Indent);
        Rendered At(f.tree);
        const TColor Line = ColorToRGB(f.tree->Colors().GetColor(TLTColors::TreeLineColor));
        EXPECT_EQ(At(c.Left, 8), Line) << c.Indent;
        EXPECT_NE(At(c.Left - 1, 8), Line) << c.Indent;
        EXPECT_EQ(At(c.Left + 8, 8), Line) << c.Indent;
    }
}

TEST(LazyTreesWindow, StyledRendererDrawsTheCheckBoxesToo) {
    ScanTree f;
    // The renderer is switched to styled after the fixture has built the tree. The tree then uses
    // themes and still draws distinct checked and unchecked boxes.
    SetThemeRenderer(trStyled);
    f.tree->SetCheckState(f.first, csCheckedNormal);
    Rendered At(f.tree);
    EXPECT_NE(At(CheckX, CheckY), At(CheckX, 54 + CheckY));
    EXPECT_NE(At(21, 54 + 3), ColorToRGB(clWhite));  // the unchecked box's frame
    EXPECT_TRUE(f.tree->TreeStates().Contains(tsUseThemes));
}

TEST(LazyTreesWindow, TopAndBottomNodeReadAndScroll) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);  // rows: Bus0, its two meters, then Bus1 .. Bus19
    // GetFirstLevel(0) is Bus0, and five sibling steps reach Bus5.
    PLazyNode bus5 = t.GetFirstLevel(0);
    for (int I = 0; I < 5; ++I) bus5 = t.GetNextSibling(bus5);
    EXPECT_EQ(t.TopNode(), f.first);
    EXPECT_EQ(t.BottomNode(), t.GetNodeAt(0, t.ClientHeight() - 1));
    t.SetTopNode(bus5);
    // Above Bus5 stand five buses and Bus0's two meters, 7 rows in all, so the offset is -7 * 18 =
    // -126.
    EXPECT_EQ(t.OffsetY(), -(5 + 2) * 18);
    EXPECT_EQ(t.TopNode(), bus5);
    PLazyNode bus10 = bus5;
    for (int I = 0; I < 5; ++I) bus10 = t.GetNextSibling(bus10);
    // SetBottomNode scrolls so that Bus10's row ends at the client's bottom.
    t.SetBottomNode(bus10);
    EXPECT_EQ(t.GetDisplayRect(bus10, false).Bottom, t.ClientHeight());
    EXPECT_EQ(t.BottomNode(), bus10);
    // A node under a collapsed parent: the parent opens, the node comes to the top.
    PLazyNode hidden = t.GetFirstChild(bus5);
    // Bus5 is collapsed, so making its meter the top node expands Bus5 first.
    t.SetTopNode(hidden);
    EXPECT_TRUE(t.GetExpanded(bus5));
    EXPECT_EQ(t.TopNode(), hidden);
    t.SetTopNode(nullptr);  // ignored
    EXPECT_EQ(t.TopNode(), hidden);
    // The last rows cannot come to the top: the offset stays clamped.
    t.SetTopNode(t.GetLast());
    // The last rows cannot reach the top, so the offset stops at the lowest allowed value and the
    // last node becomes the bottom one.
    EXPECT_EQ(t.OffsetY(), t.ClientHeight() - t.RangeY());
    EXPECT_EQ(t.BottomNode(), t.GetLast());
}

TEST(LazyTreesWindow, FreedImageListsLeaveTheTree) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    auto* images = new TImageList(16, 16);
    auto* states = new TImageList(16, 16);
    t.SetImages(images);
    t.SetStateImages(states);
    // Deleting an image list the tree uses clears only that reference; the other list stays set.
    delete images;
    EXPECT_EQ(t.Images(), nullptr);
    EXPECT_EQ(t.StateImages(), states);
    delete states;
    EXPECT_EQ(t.StateImages(), nullptr);
    Rendered At(&t);  // painting after the lists are gone draws no picture
    // With no images left there is no image room, so x 40 is on the label.
    EXPECT_TRUE(t.GetHitTestInfoAt(40, 9).HitPositions.Contains(TBaseLazyTree::hiOnItemLabel));
}

TEST(LazyTreesWindow, ChangeScaleScalesHeightAndIndentWithTheOption) {
    // With the option on, both values become 18 * M / D rounded: 18 * 3 / 2 = 27, 18 * 144 / 96 =
    // 27, and 18 * 96 / 120 = 14.4, which becomes 14, while 5 / 5 leaves 18. With the option off,
    // ChangeScale leaves both at 18.
    struct Case {
        bool AutoChange;
        int M, D;
        Cardinal Height, Indent;
    } Cases[] = {
        {true, 3, 2, 27, 27},
        {true, 144, 96, 27, 27},
        {true, 96, 120, 14, 14},  // 14.4 rounds to 14
        {true, 5, 5, 18, 18},
        {false, 3, 2, 18, 18},
    };
    for (const Case& c : Cases) {
        ScanTree f;
        TLazyStringTree& t = *f.tree;
        TLTAutoOptions Auto = t.TreeOptions().AutoOptions();
        if (c.AutoChange) Auto.Include(toAutoChangeScale);
        else Auto.Exclude(toAutoChangeScale);
        t.TreeOptions().SetAutoOptions(Auto);
        // The height is set to 18 before scaling, so every case starts from the same value.
        t.SetDefaultNodeHeight(18);
        t.ChangeScale(c.M, c.D);
        EXPECT_EQ(t.DefaultNodeHeight(), c.Height) << c.M << "/" << c.D;
        EXPECT_EQ(t.Indent(), c.Indent) << c.M << "/" << c.D;
    }
}

namespace {

// The scan tree with multiple selection: rows Bus0, Meter0, Meter1 (y 0..54), Bus1.
struct BandTree : ScanTree {
    // Adds multiple selection to the scan tree and names the rows: meter0 and meter1 under the
    // first bus, and bus1 the second bus.
    BandTree() {
        tree->TreeOptions().SetSelectionOptions(tree->TreeOptions().SelectionOptions() +
                                                TLTSelectionOptions{toMultiSelect});
        meter0 = tree->GetFirstChild(first);
        meter1 = tree->GetNextSibling(meter0);
        bus1 = tree->GetNextSibling(first);
    }
    // Collects the selected nodes in the order GetFirstSelected and GetNextSelected give them, for
    // comparison with an expected list.
    std::vector<PLazyNode> Selected() {
        std::vector<PLazyNode> Result;
        for (PLazyNode N = tree->GetFirstSelected(); N; N = tree->GetNextSelected(N)) Result.push_back(N);
        return Result;
    }
    PLazyNode meter0, meter1, bus1;
};

}  // namespace

TEST(LazyTreesWindow, RubberBandSelectsWhatItCoversAndLetsGoWhatItLeaves) {
    BandTree f;
    TLazyStringTree& t = *f.tree;
    // Bus1 starts selected, to show that the press below clears the selection.
    t.AddToSelection(f.bus1);
    // Pressed right of the first row's text: the selection clears, a band is pending.
    SimulateMouseDown(&t, mbLeft, 150, 5);
    EXPECT_TRUE(t.TreeStates().Contains(tsDrawSelPending));
    EXPECT_TRUE(f.Selected().empty());
    // A two-pixel move stays within the drag distance, so the band is still only pending.
    SimulateMouseMove(&t, 148, 6, {ssLeft});  // within the drag distance: still pending
    EXPECT_TRUE(t.TreeStates().Contains(tsDrawSelPending));
    // The band from (150, 5) to (30, 40) crosses the texts of the first three rows (y 0 to 53), so
    // exactly those are selected.
    SimulateMouseMove(&t, 30, 40, {ssLeft});
    EXPECT_TRUE(t.TreeStates().Contains(tsDrawSelecting));
    EXPECT_EQ(f.Selected(), (std::vector<PLazyNode>{f.first, f.meter0, f.meter1}));
    SimulateMouseMove(&t, 30, 20, {ssLeft});  // back up: Meter1 leaves the band
    EXPECT_EQ(f.Selected(), (std::vector<PLazyNode>{f.first, f.meter0}));
    // A band from x 150 to 170 lies right of every text and selects nothing, although it spans two
    // rows.
    SimulateMouseMove(&t, 170, 20, {ssLeft});  // the band right of the texts covers none of them
    EXPECT_TRUE(f.Selected().empty());
    SimulateMouseMove(&t, 60, 20, {ssLeft});  // reaching into the texts again
    EXPECT_EQ(f.Selected(), (std::vector<PLazyNode>{f.first, f.meter0}));
    SimulateMouseUp(&t, mbLeft, 60, 20);
    EXPECT_FALSE(t.IsMouseSelecting());
    EXPECT_EQ(t.SelectedCount(), 2);

    // With Ctrl the band toggles: the covered selected nodes go, the others come.
    SimulateMouseDown(&t, mbLeft, 150, 25, {ssCtrl});
    // With Ctrl, the band from y 25 to 60 covers Meter0, Meter1 and Bus1. Meter0 was selected and
    // drops out, Meter1 and Bus1 are added, and Bus0, outside the band, stays selected.
    SimulateMouseMove(&t, 30, 60, {ssLeft, ssCtrl});
    EXPECT_EQ(f.Selected(), (std::vector<PLazyNode>{f.first, f.meter1, f.bus1}));
    SimulateMouseUp(&t, mbLeft, 30, 60, {ssCtrl});

    // A press on a text selects it instead of starting a band; Escape-like cancel mode ends a band.
    SimulateMouseDown(&t, mbLeft, 40, 9);
    EXPECT_FALSE(t.IsMouseSelecting());
    SimulateMouseUp(&t, mbLeft, 40, 9);
    SimulateMouseDown(&t, mbLeft, 150, 5);
    SimulateMouseMove(&t, 100, 50, {ssLeft});
    // WM_CANCELMODE ends the band while the button is still held down.
    t.Perform(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(t.IsMouseSelecting());
}

TEST(LazyTreesWindow, RubberBandNeedsMultiSelectionAndMayBeSwitchedOff) {
    // A band needs toMultiSelect, and toDisableDrawSelection turns it off again.
    struct Case {
        TLTSelectionOptions Options;
        bool Band;
    } Cases[] = {
        {{}, false},
        {{toMultiSelect}, true},
        {{toMultiSelect, toDisableDrawSelection}, false},
    };
    for (const Case& c : Cases) {
        ScanTree f;
        f.tree->TreeOptions().SetSelectionOptions(c.Options);
        // Each case presses right of the first row's text and drags far enough to start a band.
        SimulateMouseDown(f.tree, mbLeft, 150, 5);
        SimulateMouseMove(f.tree, 30, 40, {ssLeft});
        EXPECT_EQ(f.tree->TreeStates().Contains(tsDrawSelecting), c.Band);
        SimulateMouseUp(f.tree, mbLeft, 30, 40);
    }
}

TEST(LazyTreesWindow, RubberBandIsDottedOrBlendedWithTheBorderColour) {
    BandTree f;
    TLazyStringTree& t = *f.tree;
    // The band runs from (150, 80) to (100, 120), below the four rows, so only the ground lies
    // behind it.
    SimulateMouseDown(&t, mbLeft, 150, 80);
    SimulateMouseMove(&t, 100, 120, {ssLeft});
    ASSERT_TRUE(t.TreeStates().Contains(tsDrawSelecting));
    const TColor Back = ColorToRGB(clWhite);
    {
        Rendered At(&t);  // classic look: a dotted frame, the inside untouched
        bool Dotted = false;
        // Some pixel along the top edge differs from white, which is the dotted frame; the inside
        // at (125, 100) stays white.
        for (int X = 100; X < 150; ++X) Dotted |= At(X, 80) != Back;
        EXPECT_TRUE(Dotted);
        EXPECT_EQ(At(125, 100), Back);
    }
    t.DrawSelectionMode = TBaseLazyTree::smBlendedRectangle;
    t.SelectionBlendFactor = 128;
    t.Colors().SetColor(TLTColors::SelectionRectangleBlendColor, TColor(0x00FF0000));
    t.Colors().SetColor(TLTColors::SelectionRectangleBorderColor, clRed);
    {
        Rendered At(&t);
        // The border's corners at (100, 80) and (149, 119) are drawn in the border colour, red.
        EXPECT_EQ(At(100, 80), ColorToRGB(clRed));
        EXPECT_EQ(At(149, 119), ColorToRGB(clRed));
        // (255 * 128 + c * 128) div 256 per channel: blue 255, green and red 127.
        EXPECT_EQ(At(125, 100), TColor(0x00FF7F7F));
    }
    MMXAvailable = false;  // without blending the band is the dotted frame whatever the mode
    {
        Rendered At(&t);
        EXPECT_EQ(At(125, 100), Back);
    }
    MMXAvailable = true;
    // After the release the band is gone from the picture.
    SimulateMouseUp(&t, mbLeft, 100, 120);
    Rendered After(&t);
    EXPECT_EQ(After(125, 100), Back);
}

TEST(LazyTreesWindow, MiddleButtonPanningScrollsByTheDistanceFromTheMark) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);
    // Panning is switched off first, to show that the middle button alone does nothing.
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() - TLTMiscOptions{toWheelPanning});
    SimulateMouseDown(&t, mbMiddle, 50, 50);
    EXPECT_FALSE(t.IsPanning());  // only with the option
    SimulateMouseUp(&t, mbMiddle, 50, 50);
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + TLTMiscOptions{toWheelPanning});

    // Click and release without moving: panning stays on until the next click.
    SimulateMouseDown(&t, mbMiddle, 50, 50);
    ASSERT_TRUE(t.IsPanning());
    ASSERT_NE(t.PanningWindow(), nullptr);
    // The mark window is centred on the press point in screen coordinates.
    const TPoint Start = t.ClientToScreen(TPoint{50, 50});
    EXPECT_EQ(t.PanningWindow()->Left() + t.PanningWindow()->Width() / 2, Start.X);
    EXPECT_EQ(t.PanningWindow()->Top() + t.PanningWindow()->Height() / 2, Start.Y);
    {
        // The mark paints its picture: the dot in the middle, arrows up and down, none sideways.
        TBitmap Mark;
        RenderControlToBitmap(t.PanningWindow(), Mark);
        // The mark's picture is 32 pixels wide. The pixels read are its middle, points above and
        // below it, and points to its left and right.
        ASSERT_EQ(Mark.Width(), 32);
        EXPECT_EQ(Mark.Canvas().Pixels(14, 13), ColorToRGB(clBlack));
        EXPECT_EQ(Mark.Canvas().Pixels(14, 6), ColorToRGB(clBlack));
        EXPECT_EQ(Mark.Canvas().Pixels(14, 21), ColorToRGB(clBlack));
        EXPECT_EQ(Mark.Canvas().Pixels(5, 13), TColor(0xE0E0E0));
        EXPECT_EQ(Mark.Canvas().Pixels(24, 13), TColor(0xE0E0E0));
    }
    // After a release without moving, panning stays on and tsWheelPanning is not set.
    SimulateMouseUp(&t, mbMiddle, 50, 50);
    EXPECT_TRUE(t.IsPanning());
    EXPECT_FALSE(t.TreeStates().Contains(tsWheelPanning));
    const TCursor Resting = t.Cursor();
    SimulateMouseMove(&t, 50, 90);
    EXPECT_NE(t.Cursor(), Resting);  // pointing downwards now
    // Firing timer 4 scrolls by the vertical distance from the mark beyond an 8-pixel dead zone:
    // 90 - 50 - 8 = 32 pixels down.
    t.TimerFired(4);
    EXPECT_EQ(t.OffsetY(), -(90 - 50 - 8));  // the distance beyond the dead zone
    // y 53 is 3 pixels below the mark, inside the dead zone, so the next firing leaves the offset
    // at -32.
    SimulateMouseMove(&t, 52, 53);  // within the dead zone: no step
    t.TimerFired(4);
    EXPECT_EQ(t.OffsetY(), -32);
    // A left press ends panning, removes the mark window and restores the default cursor.
    SimulateMouseDown(&t, mbLeft, 52, 53);
    EXPECT_FALSE(t.IsPanning());
    EXPECT_EQ(t.PanningWindow(), nullptr);
    EXPECT_EQ(t.Cursor(), crDefault);
    SimulateMouseUp(&t, mbLeft, 52, 53);

    // Dragged with the button held: the release ends it.
    SimulateMouseDown(&t, mbMiddle, 50, 50);
    // Moving with the middle button held turns the press into a drag, and the release then ends
    // panning.
    SimulateMouseMove(&t, 50, 70, {ssMiddle});
    SimulateMouseUp(&t, mbMiddle, 50, 70);
    EXPECT_FALSE(t.IsPanning());
}

TEST(LazyTreesWindow, RubberBandAtTheBottomEdgeScrollsAfterTheDelay) {
    BandTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);
    t.TreeOptions().SetAutoOptions(t.TreeOptions().AutoOptions() + TLTAutoOptions{toAutoScroll});
    SimulateMouseDown(&t, mbLeft, 150, 5);
    SimulateMouseMove(&t, 100, 60, {ssLeft});
    ASSERT_TRUE(t.TreeStates().Contains(tsDrawSelecting));
    // TimerStarts counts how often timer 4 has been started; reaching the edge should start it
    // exactly once more.
    const Cardinal Before = t.TimerStarts(4);
    // Five pixels above the bottom lies within the auto-scroll zone; scrolling waits for the
    // timer.
    SimulateMouseMove(&t, 100, t.ClientHeight() - 5, {ssLeft});
    EXPECT_TRUE(t.TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(t.TimerStarts(4), Before + 1);
    t.TimerFired(4);  // the delay is over: scrolling by the vertical increment
    EXPECT_TRUE(t.TreeStates().Contains(tsScrolling));
    // One firing scrolls by the vertical increment, 20 pixels.
    EXPECT_EQ(t.OffsetY(), -20);
    // The band's corner followed the pointer into the rows that came up.
    EXPECT_EQ(t.DrawSelectionRect().Bottom, t.ClientHeight() - 5 + 20);
    SimulateMouseMove(&t, 100, 60, {ssLeft});  // away from the edge: scrolling stops
    EXPECT_FALSE(t.TreeStates().Contains(tsScrolling));
    SimulateMouseUp(&t, mbLeft, 100, 60);
}

TEST(LazyTreesWindow, ADragScrollsOnlyAfterThePointerStoodAtTheEdgeForTheDelay) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);
    t.TreeOptions().SetAutoOptions(t.TreeOptions().AutoOptions() + TLTAutoOptions{toAutoScroll});
    // A 60 ms delay; the wait below only needs to outlast it, measured in ticks.
    t.AutoScrollDelay = 60;
    const int Bottom = t.ClientHeight() - 5;
    using Dirs = TBaseLazyTree::TScrollDirections;
    const Dirs Down{TBaseLazyTree::sdDown};
    // ScrollDirectionsAt is asked at x 100, five pixels above the bottom. With neither a drag nor
    // a band, nothing scrolls.
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Dirs()) << "no drag, no band: nothing scrolls";
    // A drag begins by handing the tree's own data object to its drag manager.
    auto Data = t.CreateDataObject(false);
    auto Target = t.DragManager();
    Cardinal Effect = DROPEFFECT_COPY;
    Target->DragEnter(Data, MK_LBUTTON, t.ClientToScreen(TPoint{100, 60}), Effect);
    EXPECT_EQ(t.ScrollDirectionsAt(100, 60), Dirs()) << "away from the edges";
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Dirs()) << "the delay starts now";
    // The delay over by the tick count the tree compares, whenever the machine lets the test go on.
    const Cardinal Started = GetTickCount();
    // Waits until more than AutoScrollDelay ticks have passed since before the first edge query,
    // so the delay has run out.
    ASSERT_TRUE(WaitUntil([&] { return Cardinal(GetTickCount() - Started) > t.AutoScrollDelay; }));
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Down);
    EXPECT_EQ(t.ScrollDirectionsAt(100, 60), Dirs());
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Down) << "the start holds for the whole drag";
    Target->DragLeave();
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Dirs());
    Effect = DROPEFFECT_COPY;
    Target->DragEnter(Data, MK_LBUTTON, t.ClientToScreen(TPoint{100, 60}), Effect);
    EXPECT_EQ(t.ScrollDirectionsAt(100, Bottom), Dirs()) << "a new drag waits again";
    Target->DragLeave();
}

TEST(LazyTreesWindow, DropMarkStandsAboveOrBelowTheTargetRow) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    // The handler accepts every drop, so that a target row and a drop mode are set.
    t.OnDragOver = [](TBaseLazyTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Cardinal&, bool& Accept) {
        Accept = true;
    };
    const TColor Mark = ColorToRGB(t.Colors().GetColor(TLTColors::DropMarkColor));
    auto Data = t.CreateDataObject(false);
    auto Target = t.DragManager();
    // The mark's middle band is two rows at the row's top or bottom edge.
    struct Case {
        int Y;
        TDropMode Mode;
        int BandFrom, BandTo, ClearY;
    } Cases[] = {
        {18 + 2, dmAbove, 18, 21, 23},   // the second row's top edge
        {18 + 16, dmBelow, 32, 35, 29},  // its bottom edge
    };
    for (const Case& c : Cases) {
        // Each call may change Effect, so it is reset to copy before both.
        Cardinal Effect = DROPEFFECT_COPY;
        Target->DragEnter(Data, MK_LBUTTON, t.ClientToScreen(TPoint{150, c.Y}), Effect);
        Effect = DROPEFFECT_COPY;
        Target->DragOver(MK_LBUTTON, t.ClientToScreen(TPoint{150, c.Y}), Effect);
        ASSERT_EQ(t.DropTargetNode(), t.GetFirstChild(f.first));
        ASSERT_EQ(t.LastDropMode(), c.Mode);
        auto Rows = [&](Rendered& At, int X, int From, int To) {
            int Count = 0;
            for (int Y = From; Y <= To; ++Y) Count += At(X, Y) == Mark;
            return Count;
        };
        {
            Rendered At(&t);
            // In the middle, at x 100, exactly two pixel rows carry the mark colour, and none
            // elsewhere in the row.
            EXPECT_EQ(Rows(At, 100, c.BandFrom, c.BandTo), 2) << c.Mode;
            EXPECT_EQ(Rows(At, 100, 18, 35), 2) << c.Mode;
            EXPECT_NE(At(100, c.ClearY), Mark) << c.Mode;
            // The ends reach further into the row.
            EXPECT_GT(Rows(At, 3, 18, 35), 2) << c.Mode;
            EXPECT_GT(Rows(At, 192, 18, 35), 2) << c.Mode;
        }
        Target->DragLeave();
        Rendered At(&t);
        EXPECT_EQ(Rows(At, 100, 18, 35), 0) << "gone with the drag";
    }
}

TEST(LazyTreesWindow, ClickHotAndScrollNotices) {
    ScanTree f;
    TLazyStringTree& t = *f.tree;
    t.SetRootNodeCount(20);
    std::string Log;
    // Nodes are named by absolute index, or "nil" for none.
    auto Name = [&](PLazyNode N) { return N ? std::to_string(t.AbsoluteIndex(N)) : std::string("nil"); };
    t.OnNodeClick = [&](TBaseLazyTree*, const TBaseLazyTree::THitInfo& Hit) {
        // The click notice reads the check state at the moment it is sent.
        Log += "click " + Name(Hit.HitNode) + " check " + std::to_string(t.GetCheckState(Hit.HitNode)) + ";";
    };
    t.OnNodeDblClick = [&](TBaseLazyTree*, const TBaseLazyTree::THitInfo& Hit) { Log += "dbl " + Name(Hit.HitNode) + ";"; };
    t.OnHotChange = [&](TBaseLazyTree*, PLazyNode Old, PLazyNode New) { Log += "hot " + Name(Old) + ">" + Name(New) + ";"; };
    t.OnScroll = [&](TBaseLazyTree*, int DX, int DY) { Log += "scroll " + std::to_string(DX) + "," + std::to_string(DY) + ";"; };
    SimulateMouseMove(&t, 40, 9);
    SimulateMouseDown(&t, mbLeft, CheckX, CheckY);
    SimulateMouseUp(&t, mbLeft, CheckX, CheckY);  // the click notice sees the new check state
    // Moving to the second row changes the hot node from 0 to 1.
    SimulateMouseMove(&t, 40, 18 + 9);
    SimulateMouseUp(&t, mbLeft, 40, 140);  // any release over a node tells it
    t.SetOffsetXY(0, -18);  // the pointer resting over row 7 now stands on node 8
    t.SetOffsetXY(0, -18);  // unchanged: no notice
    // In order: the first move makes node 0 hot, and the click on its box reports the new checked
    // state. The move to row 18 makes node 1 hot. The release at y 140 reports node 7 with check
    // state 0. Scrolling by 18 puts the resting pointer over node 8, and then the scroll of 0, -18
    // is reported. The second, equal offset adds nothing.
    EXPECT_EQ(Log, "hot nil>0;click 0 check " + std::to_string(csCheckedNormal) +
                       ";hot 0>1;click 7 check 0;hot 1>8;scroll 0,-18;");
    Log.clear();
    // After the scroll by 18, the top row shows Meter0, absolute index 1.
    SimulateDblClick(&t, 40, 9);
    EXPECT_NE(Log.find("dbl 1;"), std::string::npos);  // the top row is now the first child
}

namespace {

// Colours no system look uses, so that a pixel tells which part it shows.
TStyleColors SlateColors() {
    // The tests compare pixels against these literal values: Face on the thumb, Track below it,
    // FaceHot under the mouse, FacePressed inside a pressed arrow and FaceBorder on an arrow's
    // frame.
    TStyleColors c;
    c.Track = RGB(10, 20, 30);
    c.Face = RGB(40, 50, 60);
    c.FaceHot = RGB(70, 80, 90);
    c.FacePressed = RGB(100, 110, 120);
    c.FaceBorder = RGB(130, 140, 150);
    c.Glyph = RGB(160, 170, 180);
    c.GlyphDisabled = RGB(190, 200, 210);
    return c;
}

// A string tree of 100 rows, its header (20 high) shown, at (10, 20) on a
// form, wearing the style "Test Slate" while it lives.
struct StyledTree {
    // The style is registered through a function-local static, so only the first fixture in the
    // process registers it, and later ones reuse it.
    StyledTree() {
        static const bool known = TStyleManager::RegisterStyle(std::make_unique<TColorStyle>(u"Test Slate", SlateColors()));
        (void)known;
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 400, 320);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(10, 20, 200, 240);
        tree->Header().SetHeight(20);
        tree->Header().SetOptions(tree->Header().Options + THeaderOptions{hoVisible});
        // 100 rows of 18 need far more than the client height, so the vertical bar shows; nothing
        // here calls for a horizontal bar.
        tree->SetRootNodeCount(100);
        form.Show();
        // The style is applied after the form is shown, and the hook the style engine attached to
        // the tree is then looked up. dynamic_cast gives null if there is no hook of that type,
        // which each test asserts against.
        TStyleManager::TrySetStyle(u"Test Slate");
        hook = dynamic_cast<TFwStyleScrollBarsHook*>(TCustomStyleEngine::HookOf(tree));
    }
    // Back to the system style and the styled renderer, so later tests start from the default
    // look.
    ~StyledTree() {
        TStyleManager::TrySetStyle(u"Windows");
        SetThemeRenderer(trStyled);
    }
    SCROLLBARINFO Bar() {
        SCROLLBARINFO i;
        GetScrollBarInfo(tree->Handle(), OBJID_VSCROLL, i);
        return i;
    }
    // A point of the tree's client area in the vertical bar window's coordinates.
    TPoint OnBarWindow(int X, int Y) { return hook->VertScrollBarWindow()->ScreenToClient(tree->ClientToScreen({X, Y})); }
    // Renders the whole form, because the bar window is a sibling on the form rather than part of
    // the tree, then maps the tree's client point to form coordinates.
    TColor Pixel(int X, int Y) {
        TBitmap b;
        RenderControlToBitmap(&form, b);
        const TPoint p = form.ScreenToClient(tree->ClientToScreen({X, Y}));
        return b.Canvas().Pixels(p.X, p.Y);
    }
    TForm form{nullptr};
    TLazyStringTree* tree;
    TFwStyleScrollBarsHook* hook = nullptr;
};

TEST(StyledScrollBars, AWindowLiesOverTheVerticalBarBelowTheHeaderInTheStylesColours) {
    StyledTree f;
    ASSERT_NE(f.hook, nullptr);
    auto* w = f.hook->VertScrollBarWindow();
    ASSERT_NE(w, nullptr);
    // The bar window is a child of the form, not of the tree.
    EXPECT_EQ(w->Parent(), &f.form);
    EXPECT_TRUE(w->Visible());
    EXPECT_FALSE(f.hook->HorzScrollBarWindow()->Visible()) << "no horizontal bar, no window";
    // Inside the client edge, below the header, to the bottom edge; shortened by the header.
    EXPECT_EQ(w->BoundsRect(), Rect(10 + 200 - 2 - 17, 20 + 2 + 20, 10 + 200 - 2, 20 + 240 - 2));
    // The client area ends where the bar begins, so ClientWidth + 8 falls near the middle of the
    // 17-pixel bar.
    const int x = f.tree->ClientWidth() + 8;
    const SCROLLBARINFO bar = f.Bar();
    // The thumb's middle, taken from the bar's thumb top and bottom.
    const int thumb = (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    const TColor face = RGB(40, 50, 60), track = RGB(10, 20, 30), hot = RGB(70, 80, 90);
    EXPECT_EQ(f.Pixel(x, thumb), face);
    // Twenty pixels below the thumb is the track.
    EXPECT_EQ(f.Pixel(x, bar.xyThumbBottom + 20), track);
    EXPECT_EQ(f.Pixel(f.tree->ClientWidth(), 1), RGB(130, 140, 150)) << "the up arrow's frame";
    // The mouse over the thumb lights it; leaving the tree puts it out.
    SimulateMouseMove(f.tree, x, thumb);
    EXPECT_EQ(f.hook->VertScrollBarSliderState(), tsThumbBtnVertHot);
    EXPECT_EQ(f.Pixel(x, thumb), hot);
    SimulateMouseLeave();
    EXPECT_EQ(f.hook->VertScrollBarSliderState(), tsThumbBtnVertNormal);
    // Back to the system's look: the hook and its windows go.
    TStyleManager::TrySetStyle(u"Windows");
    // Once the hook is removed, the tree is the form's only control again and reports styling as
    // off.
    EXPECT_EQ(TCustomStyleEngine::HookOf(f.tree), nullptr);
    EXPECT_EQ(f.form.ControlCount(), 1);
    EXPECT_FALSE(f.tree->FwStyleEnabled());
}

TEST(StyledScrollBars, DraggingTheThumbMovesByTheTrackKeepingFractionsAndStopsAtTheLastPage) {
    StyledTree f;
    ASSERT_NE(f.hook, nullptr);
    // Fourteen rows of 18 in 216 pixels: a pixel of the track is a little more than one unit.
    f.tree->SetRootNodeCount(14);
    const HWND h = f.tree->Handle();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    // The scroll range is read from the tree's own window.
    GetScrollInfo(h, SB_VERT, si);
    ASSERT_GT(si.nMax, si.nMin);
    const SCROLLBARINFO bar = f.Bar();
    // The track is the bar's height without the two 17-pixel arrow buttons.
    const int track = (bar.rcScrollBar.Bottom - bar.rcScrollBar.Top) - 2 * 17;
    const int x = f.tree->ClientWidth() + 8;
    // The press lands on the window over the bar and passes through to the tree.
    const TPoint start = f.OnBarWindow(x, (bar.xyThumbTop + bar.xyThumbBottom) / 2);
    // The press is given to the bar window, and the tree takes the mouse capture.
    SimulateMouseDown(f.hook->VertScrollBarWindow(), mbLeft, start.X, start.Y);
    EXPECT_EQ(f.hook->VertScrollBarSliderState(), tsThumbBtnVertPressed);
    EXPECT_EQ(GetCapture(), h);
    // One pixel of thumb movement is worth range / track scroll units, which the asserts below
    // hold between 1 and 1.5.
    const float unit = float(si.nMax - si.nMin) / float(track);
    struct Step {
        int dy;
        float pos;
    };
    ASSERT_GT(unit, 1.0f);
    ASSERT_LT(unit, 1.5f);
    // Each step moves by a fraction more than a unit; the fractions add up
    // (three rounded steps would give 3).
    for (const Step& s : {Step{1, unit}, Step{2, 2 * unit}, Step{3, 3 * unit}}) {
        SimulateMouseMove(f.hook->VertScrollBarWindow(), start.X, start.Y + s.dy, {ssLeft});
        // The hook keeps the exact fraction, while the scroll bar's position is its rounded value.
        EXPECT_NEAR(f.hook->ScrollPos(), s.pos, 0.01f) << s.dy;
        EXPECT_EQ(GetScrollPos(h, SB_VERT), std::lround(s.pos));
    }
    // Processing messages lets the tree apply the posted position: offset -4 for position 4.
    Application->ProcessMessages();
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 4);
    EXPECT_EQ(f.tree->OffsetY(), -4) << "the tree follows the posted position";
    // A drag by the whole track ends at the last page.
    SimulateMouseMove(f.hook->VertScrollBarWindow(), start.X, start.Y + track + 40, {ssLeft});
    // The highest position that still shows a full page.
    const int last = si.nMax - int(si.nPage) + 1;
    EXPECT_EQ(GetScrollPos(h, SB_VERT), last);
    SimulateMouseUp(f.hook->VertScrollBarWindow(), mbLeft, start.X, start.Y + track + 40);
    Application->ProcessMessages();
    EXPECT_EQ(f.hook->VertScrollBarSliderState(), tsThumbBtnVertNormal);
    EXPECT_EQ(GetCapture(), HWND(0));
    // The tree's offset follows, but never goes below its own lowest offset, RangeY -
    // ClientHeight.
    EXPECT_EQ(-f.tree->OffsetY(), std::min(last, f.tree->RangeY() - f.tree->ClientHeight()));
}

TEST(StyledScrollBars, AnArrowShowsPressedWhileTheBarBeneathScrolls) {
    StyledTree f;
    ASSERT_NE(f.hook, nullptr);
    // x lies in the bar and y five pixels above the client's bottom: on the down arrow.
    const int x = f.tree->ClientWidth() + 8, y = f.tree->ClientHeight() - 5;  // the down arrow
    SimulateMouseMove(f.tree, x, y);
    EXPECT_EQ(f.hook->VertScrollBarDownButtonState(), tsArrowBtnDownHot);
    SimulateMouseDown(f.tree, mbLeft, x, y);
    EXPECT_EQ(f.hook->VertScrollBarDownButtonState(), tsArrowBtnDownPressed);
    // Inside the pressed arrow the face shows FacePressed.
    EXPECT_EQ(f.Pixel(f.tree->ClientWidth() + 2, f.tree->ClientHeight() - 15), RGB(100, 110, 120));
    SimulateMouseUp(f.tree, mbLeft, x, y);
    // A click on the down arrow scrolls by one vertical increment.
    EXPECT_EQ(f.tree->OffsetY(), -int(f.tree->ScrollBarOptions().VerticalIncrement));
    EXPECT_EQ(f.hook->VertScrollBarDownButtonState(), tsArrowBtnDownNormal);
}

}  // namespace
