// The tree in drags with other programs on the X display: text and files
// dragged from another program reach its drop event, and nodes dragged out
// of it reach the other program as text. Real X input, two processes.
#include "tree/LazyTrees.h"
#include "tree/LazyTrees.ClipboardFormats.h"

#include "framework/DataTransfer.h"
#include "framework/Forms.h"

#include "support/DesktopDrag.h"
#include "support/RealDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shown string tree of three nodes, "one" to "three", that offers its
// text and takes drops.
struct TreeForm {
    // Declared before t so the form exists when the constructor body builds the tree on it.
    TForm form{nullptr};
    TLazyStringTree* t;
    TreeForm() {
        form.SetBounds(0, 0, 320, 240);
        form.SetCaption(u"tree under test");
        t = new TLazyStringTree(&form);
        t->SetParent(&form);
        t->SetBounds(0, 0, 300, 200);
        // Offering this format is what lets nodes dragged out of the tree reach another program as
        // text.
        t->ClipboardFormats().Add(u"Unicode text");
        // Lets drags that come from other programs reach OnDragOver and OnDragDrop.
        t->TreeOptions().SetMiscOptions({toAcceptOLEDrop});
        t->OnGetText = [](TBaseLazyTree*, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
            // With three root nodes the indices run 0 to 2, so each node gets its own name.
            static const char16_t* const names[] = {u"one", u"two", u"three"};
            Text = names[Node->Index % 3];
        };
        t->SetRootNodeCount(3);
        form.Show();
    }
    // Walks GetNext Index times from the first node, so Node(1) is the node shown as "two".
    PLazyNode Node(int Index) {
        PLazyNode n = t->GetFirst();
        while (Index-- > 0) n = t->GetNext(n);
        return n;
    }
    TPoint Screen(int Index) {
        // Aims 8 pixels into the node's text rectangle at its vertical middle, in screen
        // coordinates, because the X pointer moves in screen space.
        const TRect r = t->GetDisplayRect(Node(Index), true);
        return t->ClientToScreen({r.Left + 8, (r.Top + r.Bottom) / 2});
    }
};

}  // namespace

TEST(LazyTreesRealDisplayDesktopDrag, TextAndFilesFromAnotherProgramReachTheDropEvent) {
    if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir dir;
    dir.write("nodes.csv", "a,b\r\n");
    TreeForm f;
    int overs = 0;
    // Accepting every hover lets the drop happen; the count lets the steps wait until the tree has
    // seen the drag before releasing the button.
    f.t->OnDragOver = [&](TBaseLazyTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Cardinal&,
                          bool& Accept) {
        ++overs;
        Accept = true;
    };
    struct Drop {
        bool done = false;
        bool fromOutside = false;
        bool text = false, files = false;
        String content;
        PLazyNode node = nullptr;
    } got;
    f.t->OnDragDrop = [&](TBaseLazyTree* Sender, TObject* Source, std::shared_ptr<IDataObject> Data,
                          const std::vector<CLIPFORMAT>& Formats, TShiftState, TPoint, Cardinal&, TDropMode) {
        // A null source marks a drag that came from another process rather than from a control in
        // this one.
        got.fromOutside = Source == nullptr;
        got.node = Sender->DropTargetNode();
        for (CLIPFORMAT c : Formats) {
            got.text |= c == CF_UNICODETEXT;
            got.files |= c == CF_HDROP;
        }
        ByteString block;
        // A file drop is read from its CF_HDROP block and the file names are joined; any other
        // drop is read as text.
        if (got.files && GetFormatBytes(*Data, CF_HDROP, block)) {
            for (const String& n : DragQueryFiles(block)) got.content += n;
        } else {
            GetTextData(*Data, got.content);
        }
        got.done = true;
    };
    // The peer window at 400,40 offers two bands: band 0 drags the two-line text and band 1 drags
    // the file.
    TDragPeer peer("source", {400, 40}, {"text:first\nsecond", "file:" + dir.file("nodes.csv")});
    ASSERT_TRUE(peer.Ready());
    ASSERT_TRUE(RunXSteps({XWindowShown("tree under test")}));

    struct Case {
        int band, node;
        bool files;
        String content;
    };
    // Each case names the band, the target node, whether files are expected and the content; the
    // text's line break arrives as CR LF.
    for (const Case& c : {Case{0, 1, false, u"first\r\nsecond"}, Case{1, 2, true, S(dir.file("nodes.csv"))}}) {
        SCOPED_TRACE(c.band);
        // Clears the previous case's drop, hover count and peer log so each case checks only its
        // own drag.
        got = Drop();
        overs = 0;
        peer.Clear();
        const TPoint to = f.Screen(c.node);
        // RunXSteps stores here the index of the step that failed, for the message below.
        int failed = -1;
        // Pressing, moving 40 pixels right and then onto the node starts the peer's drag; the
        // extra nudge of 2,1 gives the tree a motion event over the node.
        ASSERT_TRUE(RunXSteps({{XMoveTo(peer.Band(c.band)), {}},
                               {{"mousedown", "1"}, {}},
                               {XMoveTo(Plus(peer.Band(c.band), 40, 0)), {}},
                               {XMoveTo(to), {}},
                               {XMoveTo(Plus(to, 2, 1)), {}},
                               {{}, [&] { return overs > 0; }},
                               {{"mouseup", "1"}, {}},
                               // The other program's drag may end before the drop reaches the tree.
                               {{}, [&] { return peer.Has("done") && got.done; }}},
                              &failed))
            << "step " << failed;
        EXPECT_TRUE(got.fromOutside);
        EXPECT_EQ(got.node, f.Node(c.node));
        EXPECT_EQ(got.files, c.files);
        EXPECT_EQ(got.text, !c.files);
        EXPECT_EQ(got.content, c.content);
        // From another program the tree suggests a copy.
        EXPECT_EQ(peer.Last("done"), "copy");
    }
}

TEST(LazyTreesRealDisplayDesktopDrag, NodesDraggedOutReachAnotherProgramAsText) {
    if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
    TreeForm f;
    // Any node may start a drag.
    f.t->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    TDragPeer peer("target", {400, 40});
    ASSERT_TRUE(peer.Ready());
    ASSERT_TRUE(RunXSteps({XWindowShown("tree under test")}));
    const TPoint from = f.Screen(1);
    int failed = -1;
    // Moving 12,6 away from the pressed node starts the drag before the pointer crosses to the
    // peer.
    ASSERT_TRUE(RunXSteps({{XMoveTo(from), {}},
                           {{"mousedown", "1"}, {}},
                           {XMoveTo(Plus(from, 12, 6)), {}},
                           {XMoveTo(peer.Middle()), {}},
                           {{}, [&] { return peer.Has("over"); }, true},
                           {{"mouseup", "1"}, {}},
                           // The other program records its drop once it has fetched the data from here.
                           {{}, [&] { return peer.Has("drop") && !f.t->Dragging(); }}},
                          &failed))
        << "step " << failed;
    // The peer logs the node's text with its line break written as an escaped \n.
    EXPECT_EQ(peer.Last("text"), "two\\n");
    EXPECT_EQ(peer.Last("drop"), "move");
    // The other program's move takes the node away (toAutoDeleteMovedNodes).
    EXPECT_EQ(f.t->RootNodeCount(), 2u);
}
