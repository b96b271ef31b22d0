/*
 * Checks in-place editing of a lazy string tree: when an edit is allowed, where the edit box lies
 * and how big it is, and how keys and leaving the box end it. EditFixture shows a focused,
 * editable tree with three top-level nodes, whose texts live in a map keyed by node index. Its
 * handlers log each stored text and each cancellation. A test starts an edit with EditNode, drives
 * the box with simulated keys, typed text or an exit message, then checks texts, log, IsEditing
 * and the bounds EditLink reports. Column tests call GiveTwoColumns first.
 */
#include "tree/LazyTreesEdit.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// An editable tree of three top-level nodes on a shown form; texts live in a map.
struct EditFixture {
    EditFixture() {
        form.SetBounds(50, 50, 300, 200);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 200, 150);
        // Without toEditable no node or column can be edited, as the column test shows.
        tree->TreeOptions().SetMiscOptions({toEditable});
        // Only the normal text comes from the map; other text types keep what the tree passed in.
        tree->OnGetText = [this](TBaseLazyTree*, PLazyNode Node, TColumnIndex, TLSTTextType Type, String& Text) {
            if (Type == ttNormal) Text = texts[Node->Index];
        };
        // A stored edit writes the map and logs "new <index>;", so a test can tell a stored edit
        // from a cancelled one.
        tree->OnNewText = [this](TBaseLazyTree*, PLazyNode Node, TColumnIndex, String Text) {
            texts[Node->Index] = Text;
            log += "new " + std::to_string(Node->Index) + ";";
        };
        tree->OnEditCancelled = [this](TBaseLazyTree*, TColumnIndex) { log += "cancelled;"; };
        // Three root nodes, with indexes 0 to 2 matching the map's keys.
        tree->SetRootNodeCount(3);
        form.Show();
        tree->SetFocus();
    }
    TLTEdit* Edit() {
        // nullptr when no edit is open or its link is not a string edit link.
        auto Link = std::dynamic_pointer_cast<TStringEditLink>(tree->EditLink());
        return Link ? Link->Edit() : nullptr;
    }
    PLazyNode Node(int Index) {
        // Walks Index siblings on from the first root node.
        PLazyNode N = tree->GetFirst();
        while (Index-- > 0) N = tree->GetNextSibling(N);
        return N;
    }
    // Returns the stored text as UTF-8, for comparing with plain strings.
    std::string Text(int Index) { return StringToUtf8(texts[Cardinal(Index)]); }
    std::map<Cardinal, String> texts{{0, u"alpha"}, {1, u"b"}, {2, u"gamma"}};
    std::string log;
    // Last, so that the tree goes before what its handlers write to.
    TForm form{nullptr};
    TLazyStringTree* tree;
};

// Destroying a tree while it edits must not call OnEditCancelled.
TEST(LazyTreeEditor, ATreeDestroyedWhileEditingTellsNoCancellation) {
    int Cancelled = 0;
    {
        EditFixture F;
        F.tree->OnEditCancelled = [&](TBaseLazyTree*, TColumnIndex) { ++Cancelled; };
        ASSERT_TRUE(F.tree->EditNode(F.Node(0), NoColumn));
    }
    EXPECT_EQ(Cancelled, 0);
}

TEST(LazyTreeEditor, BoxFitsItsTextAndKeepsTheMinimumWidth) {
    EditFixture F;
    ASSERT_TRUE(F.tree->EditNode(F.Node(0), NoColumn));
    TLTEdit* Edit = F.Edit();
    ASSERT_TRUE(Edit);
    EXPECT_TRUE(Edit->Visible());
    EXPECT_EQ(StringToUtf8(Edit->Text()), "alpha");
    // "alpha" is five characters, and all of them start selected.
    EXPECT_EQ(Edit->SelLength(), 5) << "all text selected";
    auto Expected = [&] {
        TCanvas& C = F.tree->Canvas();
        C.Font().Assign(&Edit->Font());
        // The width expected: the text plus "yG", measured in the box's font, plus a text margin
        // on each side.
        return C.TextWidth(Edit->Text() + u"yG") + 2 * F.tree->TextMargin();
    };
    EXPECT_EQ(Edit->Width(), Expected());
    const int Narrow = Edit->Width();
    // The box widens as its text grows, and stays at the same measure.
    Edit->SetText(u"alpha with a longer text");  // tells EN_UPDATE: the box grows
    EXPECT_EQ(Edit->Width(), Expected());
    EXPECT_GT(Edit->Width(), Narrow);

    auto Link = F.tree->EditLink();
    struct Case {
        TRect In;
        TRect Out;
    };
    const int Client = F.tree->ClientWidth();
    // SetBounds changes what it is given: a box 10 wide at left 10 is widened to end at 40, a left
    // edge past the client's left is moved to 0, and a right edge past the client's width is cut
    // back to it.
    for (const Case& C : {Case{{10, 5, 20, 20}, {10, 5, 40, 20}}, Case{{-5, 5, 100, 20}, {0, 5, 100, 20}},
                          Case{{150, 5, Client + 40, 20}, {150, 5, Client, 20}}}) {
        Link->SetBounds(C.In);
        EXPECT_EQ(Link->GetBounds(), C.Out) << C.In.Left << "," << C.In.Right;
    }

    F.tree->CancelEditNode();
    // With grid extensions the box keeps the bounds the tree gave it, however long its text
    // becomes.
    F.tree->TreeOptions().SetMiscOptions({toEditable, toGridExtensions});
    ASSERT_TRUE(F.tree->EditNode(F.Node(1), NoColumn));
    const TRect Given = F.tree->EditLink()->GetBounds();
    F.Edit()->SetText(u"a much longer text than before");
    EXPECT_EQ(F.tree->EditLink()->GetBounds(), Given) << "grid extensions keep the size the tree gave";
}

TEST(LazyTreeEditor, KeysEndCancelAndMoveTheEdit) {
    EditFixture F;
    // Enter stores a modified text; an unmodified one is not written back.
    ASSERT_TRUE(F.tree->EditNode(F.Node(0), NoColumn));
    // Enter on unchanged text ends the edit without calling OnNewText.
    SimulateKey(VK_RETURN);
    EXPECT_FALSE(F.tree->IsEditing());
    EXPECT_EQ(F.log, "");
    ASSERT_TRUE(F.tree->EditNode(F.Node(0), NoColumn));
    // All text starts selected, so typing replaces "alpha" with "new".
    SimulateText(u"new");
    SimulateKey(VK_RETURN);
    EXPECT_FALSE(F.tree->IsEditing());
    EXPECT_EQ(F.Text(0), "new");
    EXPECT_EQ(F.log, "new 0;");
    // Focus returns to the tree once the edit ends.
    EXPECT_TRUE(F.tree->Focused());

    // Escape cancels.
    F.log.clear();
    ASSERT_TRUE(F.tree->EditNode(F.Node(1), NoColumn));
    SimulateText(u"zzz");
    // Escape drops the typed "zzz": the text stays "b" and only the cancellation is logged.
    SimulateKey(VK_ESCAPE);
    EXPECT_FALSE(F.tree->IsEditing());
    EXPECT_EQ(F.Text(1), "b");
    EXPECT_EQ(F.log, "cancelled;");

    // Tab ends the edit and starts one on the next node.
    F.log.clear();
    ASSERT_TRUE(F.tree->EditNode(F.Node(1), NoColumn));
    SimulateText(u"x");
    // Tab stores "x" and opens an edit on the next node, with its text "gamma" in the box.
    SimulateKey(VK_TAB);
    EXPECT_EQ(F.Text(1), "x");
    EXPECT_TRUE(F.tree->IsEditing());
    EXPECT_EQ(F.tree->FocusedNode(), F.Node(2));
    ASSERT_TRUE(F.Edit());
    EXPECT_EQ(StringToUtf8(F.Edit()->Text()), "gamma");
    F.tree->CancelEditNode();
}

TEST(LazyTreeEditor, MultiLineNodesBreakLinesAndEndWithCtrlEnter) {
    EditFixture F;
    F.tree->SetMultiline(F.Node(2), true);
    ASSERT_TRUE(F.tree->EditNode(F.Node(2), NoColumn));
    ASSERT_TRUE(F.Edit()->MultiLine());
    // End moves the caret after "gamma", so the line break comes at the end.
    SimulateKey(VK_END);
    SimulateKey(VK_RETURN);
    SimulateText(u"z");
    EXPECT_TRUE(F.tree->IsEditing()) << "Enter breaks the line";
    // Only Ctrl+Enter ends an edit on a multi-line node; the break is stored as CR LF.
    SimulateKey(VK_RETURN, {ssCtrl});
    EXPECT_FALSE(F.tree->IsEditing());
    EXPECT_EQ(F.Text(2), "gamma\r\nz");
}

TEST(LazyTreeEditor, LeavingTheBoxAcceptsOrCancelsByTheOption) {
    for (bool Accept : {true, false}) {
        EditFixture F;
        // With toSaveCaptions set, leaving the box cancels the edit; without it, leaving stores
        // the text.
        if (!Accept) F.tree->SetStringOptions({toSaveCaptions});
        ASSERT_TRUE(F.tree->EditNode(F.Node(0), NoColumn));
        SimulateText(u"left");
        // CM_EXIT is sent to the box directly, as when focus leaves it.
        F.Edit()->Perform(CM_EXIT);
        EXPECT_FALSE(F.tree->IsEditing());
        EXPECT_EQ(F.Text(0), Accept ? "left" : "alpha");
        EXPECT_EQ(F.log, Accept ? "new 0;" : "cancelled;");
    }
}

// The fixture's tree with a visible header of two columns, 150 pixels each.
void GiveTwoColumns(EditFixture& F) {
    // The form is widened so the 400-pixel tree fits.
    F.form.SetBounds(50, 50, 450, 200);
    F.tree->SetBounds(0, 0, 400, 150);
    for (int I = 0; I < 2; ++I) F.tree->Header().Columns().Add()->SetWidth(150);
    F.tree->Header().SetOptions(F.tree->Header().Options + THeaderOptions{hoVisible});
}

TEST(LazyTreeEditor, ACellOfAColumnIsEditableByTheColumnsOwnOption) {
    EditFixture F;
    GiveTwoColumns(F);
    PLazyNode Node = F.Node(0);
    // A new column is editable before any option is changed.
    EXPECT_TRUE(F.tree->CanEdit(Node, 1)) << "columns are editable from the start";
    EXPECT_TRUE(F.tree->CanEdit(Node, NoColumn));
    TLazyTreeColumn& Second = *F.tree->Header().Columns()[1];
    // Clearing coEditable on column 1 forbids editing there, and EditNode then fails without
    // starting an edit.
    Second.SetOptions(Second.Options() - TLTColumnOptions{coEditable});
    EXPECT_FALSE(F.tree->CanEdit(Node, 1));
    EXPECT_TRUE(F.tree->CanEdit(Node, 0));
    EXPECT_FALSE(F.tree->EditNode(Node, 1));
    EXPECT_FALSE(F.tree->IsEditing());

    // The owner has the last word, both ways; the tree's own answer comes first.
    std::vector<bool> Asked;
    // Allowed comes in holding the tree's own answer: false for column 1, which lost coEditable,
    // and true for column 0. The handler's value then decides.
    F.tree->OnEditing = [&](TBaseLazyTree*, PLazyNode, TColumnIndex Column, bool& Allowed) {
        Asked.push_back(Allowed);
        Allowed = Column == 1;
    };
    EXPECT_TRUE(F.tree->CanEdit(Node, 1));
    EXPECT_FALSE(F.tree->CanEdit(Node, 0));
    EXPECT_EQ(Asked, (std::vector<bool>{false, true}));
    F.tree->OnEditing = nullptr;

    // Without the tree's editable option no column is editable.
    F.tree->TreeOptions().SetMiscOptions({});
    EXPECT_FALSE(F.tree->CanEdit(Node, 0));
}

TEST(LazyTreeEditor, TheBoxLiesOverTheEditedColumnsCell) {
    EditFixture F;
    GiveTwoColumns(F);
    TLazyTreeColumn& Second = *F.tree->Header().Columns()[1];
    const int Margin = F.tree->Margin();
    struct Case {
        const char* Name;
        TAlignment Alignment;
        bool GridExtensions;
        int Left;   // -1: the text's own rectangle decides
        int Right;  // likewise
    };
    // Column 1 runs from x 150 to x 300. A fitted box is as wide as its edit, starting at the text
    // or ending at 299. With grid extensions a left-justified box reaches 300, and a
    // right-justified one starts at 150.
    const Case Cases[] = {
        {"left-justified, fitted to its text", taLeftJustify, false, 150 + Margin, -1},
        {"right-justified, fitted to its text", taRightJustify, false, -1, 299},
        {"left-justified, reaching the column's right edge", taLeftJustify, true, 150 + Margin, 300},
        {"right-justified, reaching the column's left edge", taRightJustify, true, 150, 299},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Second.SetAlignment(C.Alignment);
        F.tree->TreeOptions().SetMiscOptions(C.GridExtensions ? TLTMiscOptions{toEditable, toGridExtensions}
                                                              : TLTMiscOptions{toEditable});
        PLazyNode Node = F.Node(1);
        ASSERT_TRUE(F.tree->EditNode(Node, 1));
        const TRect Box = F.tree->EditLink()->GetBounds();
        const TRect Text = F.tree->GetDisplayRect(Node, 1, true, true);
        // A side given as -1 is worked out from the other side and the edit's width.
        EXPECT_EQ(Box.Left, C.Left < 0 ? Box.Right - F.Edit()->Width() : C.Left);
        EXPECT_EQ(Box.Right, C.Right < 0 ? Box.Left + F.Edit()->Width() : C.Right);
        EXPECT_GE(Box.Left, 150) << "never over the first column";
        EXPECT_LE(Box.Right, 300);
        // The box starts where the text starts when left-justified, and ends where the text ends
        // when right-justified.
        if (C.Alignment == taLeftJustify) EXPECT_EQ(Box.Left, Text.Left);
        else EXPECT_EQ(Box.Right, Text.Right);
        EXPECT_EQ(Box.Top, Text.Top);
        // A fitted box may grow taller to its text; the tree gives it the row's height.
        if (C.GridExtensions) EXPECT_EQ(Box.Bottom - Box.Top, int(Node->NodeHeight));
        else EXPECT_GE(Box.Bottom - Box.Top, int(Node->NodeHeight));
        F.tree->CancelEditNode();
    }
}

TEST(LazyTreeEditor, TheBoxFollowsItsColumnAndKeepsTheRowsHeight) {
    EditFixture F;
    GiveTwoColumns(F);
    F.tree->TreeOptions().SetMiscOptions({toEditable, toGridExtensions});
    F.tree->TreeOptions().SetPaintOptions(F.tree->TreeOptions().PaintOptions() + TLTPaintOptions{toShowHorzGridLines});
    PLazyNode Node = F.Node(2);
    // A 30-pixel row, so the check on the box's height can't pass by chance.
    F.tree->SetNodeHeight(Node, 30);
    ASSERT_TRUE(F.tree->EditNode(Node, 1));
    TRect Box = F.tree->EditLink()->GetBounds();
    EXPECT_EQ(Box.Left, 150 + F.tree->Margin());
    EXPECT_EQ(Box.Right, 300);
    EXPECT_EQ(Box.Top, F.tree->GetDisplayRect(Node, 1, false).Top);
    // Even with horizontal grid lines shown, the box is exactly as tall as its row.
    EXPECT_EQ(Box.Bottom - Box.Top, 30) << "the grid line does not make the box lower than its row";

    // The first column narrows: the edited cell moves left, and the box with it.
    F.tree->Header().Columns()[0]->SetWidth(100);
    Box = F.tree->EditLink()->GetBounds();
    EXPECT_EQ(Box.Left, 100 + F.tree->Margin());
    EXPECT_EQ(Box.Right, 250);
    F.tree->CancelEditNode();

    // A multi-line cell keeps the box inside its column.
    F.tree->TreeOptions().SetMiscOptions({toEditable});
    F.tree->SetMultiline(Node, true);
    ASSERT_TRUE(F.tree->EditNode(Node, 1));
    Box = F.tree->EditLink()->GetBounds();
    EXPECT_EQ(Box.Left, 100 + F.tree->Margin());
    // Without grid extensions, a multi-line box ends at 249, one pixel inside the column's right
    // edge at 250.
    EXPECT_EQ(Box.Right, 249);
    F.tree->CancelEditNode();
}

TEST(LazyTreeEditor, ALinkWithoutAStringTreeIsRefused) {
    TBaseLazyTree Plain(nullptr);
    auto Link = std::make_shared<TStringEditLink>();
    // A TBaseLazyTree is not a string tree, so PrepareEdit refuses it.
    EXPECT_FALSE(Link->PrepareEdit(&Plain, Plain.AddChild(nullptr), NoColumn));
    // Its box never got a window: it goes with the link.
}

}  // namespace

// Editing a node inside a collapsed parent expands the parent on the way to
// the node, which ends any edit in progress: the edit being begun must
// survive that and begin on the node.
TEST(LazyTreeEditor, ANodeInACollapsedParentIsShownAndEdited) {
    EditFixture F;
    // Focusing does not scroll here: only the edit brings the node into view.
    F.tree->TreeOptions().SetAutoOptions(F.tree->TreeOptions().AutoOptions() + TLTAutoOptions{toDisableAutoscrollOnFocus});
    PLazyNode Parent = F.Node(0);
    F.tree->SetChildCount(Parent, 2);
    // The two children lie hidden under a collapsed parent when the edit is asked for.
    F.tree->SetExpanded(Parent, false);
    PLazyNode Child = F.tree->GetFirstChild(Parent);
    ASSERT_NE(Child, nullptr);
    // EditNode has to open the parent and still leave an edit running on the child, with the child
    // focused.
    ASSERT_TRUE(F.tree->EditNode(Child, NoColumn));
    EXPECT_TRUE(F.tree->GetExpanded(Parent));
    ASSERT_NE(F.Edit(), nullptr);
    EXPECT_EQ(F.tree->FocusedNode(), Child);
    F.tree->CancelEditNode();
}
