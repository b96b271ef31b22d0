// A tree shaped like the meter scan's result tree, rendered off screen in the
// classic look and compared pixel for pixel with its reference picture.

#include "tree/LazyTrees.h"

#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "framework/Themes.h"
#include "tree/TreePicture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Two buses; the first holds two meters, the first meter six variables. Each
// row shows one check-box look, each level its own picture.
struct ScanPicture {
    ScanPicture() {
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 260, 240);
        for (TColor Color : {clRed, clGreen, clBlue}) AddSquare(Images, Color);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 220, 200);
        tree->SetColor(clWhite);
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + TLTMiscOptions{toCheckSupport});
        tree->SetImages(&Images);
        tree->OnInitChildren = [](TBaseLazyTree* T, PLazyNode Node, Cardinal& Count) {
            Count = T->GetNodeLevel(Node) == 0 ? 2 : Node->Index == 0 ? 6 : 3;
        };
        tree->OnInitNode = [](TBaseLazyTree* T, PLazyNode Parent, PLazyNode Node, TLazyNodeInitStates& States) {
            const Cardinal Level = Parent ? T->GetNodeLevel(Parent) + 1 : 0;
            Node->CheckType = Level == 1 ? ctTriStateCheckBox : ctCheckBox;
            if (Level < 2) States.Include(ivsHasChildren);
        };
        tree->OnGetText = [](TBaseLazyTree* T, PLazyNode Node, TColumnIndex, TLSTTextType, String& Text) {
            static const char* Names[] = {"Bus", "Meter", "Value"};
            Text = S(Names[T->GetNodeLevel(Node)]) + String(1, u'0' + Node->Index);
        };
        tree->OnGetImageIndexEx = [](TBaseLazyTree* T, PLazyNode Node, TBaseLazyTree::TLTImageKind Kind, TColumnIndex,
                                     bool&, int& Index, TImageList*&) {
            if (Kind == TBaseLazyTree::ikNormal || Kind == TBaseLazyTree::ikSelected) Index = int(T->GetNodeLevel(Node));
        };
        tree->SetRootNodeCount(2);
        PLazyNode Bus0 = tree->GetFirst();
        tree->SetExpanded(Bus0, true);
        PLazyNode Meter0 = tree->GetFirstChild(Bus0);
        tree->SetExpanded(Meter0, true);
        Bus0->CheckState = csCheckedNormal;
        Meter0->CheckState = csMixedNormal;
        tree->GetNextSibling(Meter0)->CheckState = csMixedPressed;
        const TCheckState Looks[] = {csUncheckedNormal, csCheckedNormal, csUncheckedPressed,
                                     csCheckedPressed,  csCheckedNormal, csUncheckedNormal};
        PLazyNode Value = tree->GetFirstChild(Meter0);
        for (TCheckState Look : Looks) {
            Value->CheckState = Look;
            values.push_back(Value);
            Value = tree->GetNextSibling(Value);
        }
        tree->SetDisabled(values[4], true);
        PLazyNode Bus1 = tree->GetNextSibling(Bus0);
        form.Show();
        tree->SetFocus();
        tree->SetFocusedNode(Bus1);
        tree->AddToSelection(Bus1);
        // The pointer over the last value's row makes its check box hot.
        SimulateMouseMove(tree, 120, 7 * 18 + 9);
    }
    ~ScanPicture() { SetThemeRenderer(trStyled); }
    TForm form{nullptr};
    TImageList Images{16, 16};
    TLazyStringTree* tree;
    std::vector<PLazyNode> values;
};

}  // namespace

TEST(LazyTreesPicture, ScanShapedTreeMatchesItsReferencePicture) {
    ScanPicture f;
    EXPECT_EQ(f.tree->HotNode(), f.values[5]);
    TBitmap Got;
    RenderControlToBitmap(f.tree, Got);
    ExpectReferencePicture(Got, "scan_tree_classic.png");
}

// A picture that differs is kept where the failure says, in a folder of the
// test's own: a second failure (a run beside this one, say) does not
// overwrite the first one's evidence.
TEST(LazyTreesPicture, ADifferingPictureIsKeptWhereTheFailureSays) {
    if (const char* Write = std::getenv("CONFIGURATOR_WRITE_PICTURES"); Write && std::string(Write) == "1")
        GTEST_SKIP() << "it would write its picture as the reference";
    TBitmap Got;
    Got.SetSize(20, 10);
    Got.Canvas().Brush().SetColor(clRed);
    Got.Canvas().FillRect(TRect{0, 0, 20, 10});
    testing::TestPartResultArray Failures;
    {
        testing::ScopedFakeTestPartResultReporter Catch(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Failures);
        ExpectReferencePicture(Got, "scan_tree_classic.png");
        ExpectReferencePicture(Got, "scan_tree_classic.png");
    }
    ASSERT_EQ(Failures.size(), 2);
    std::vector<std::filesystem::path> Kept;
    for (int i = 0; i < 2; ++i) {
        const std::string Message = Failures.GetTestPartResult(i).message();
        const std::string Mark = "the rendered picture is at ";
        const std::size_t At = Message.find(Mark);
        ASSERT_NE(At, std::string::npos) << Message;
        Kept.push_back(Message.substr(At + Mark.size()));
    }
    EXPECT_NE(Kept[0], Kept[1]);
    for (const std::filesystem::path& P : Kept) {
        const std::string Folder = P.parent_path().filename().string();
        EXPECT_EQ(Folder.rfind("cfgtest-LazyTreesPicture.ADifferingPictureIsKeptWhereTheFailureSays-", 0), 0u) << P;
        ASSERT_TRUE(std::filesystem::exists(P)) << P;
        TPngImage Png;
        Png.LoadFromFile(S(P.string()));
        EXPECT_EQ(Png.Width(), 20);
        EXPECT_EQ(Png.Height(), 10);
        // Only a folder of the test's own goes, never the shared one.
        if (Folder.rfind("cfgtest-", 0) == 0) std::filesystem::remove_all(P.parent_path());
    }
}
