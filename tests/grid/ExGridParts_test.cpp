// The parts a grid needs only when the person does something (its editors,
// search panel, cell scroll bars, hint window) are made on first use, with
// whatever was set before they existed, and in the places among the grid's
// children they had when every grid made them at once.
#include "grid/ExCGrid.h"
#include "grid/ExGridEditors.h"
#include "grid/ExGridPanels.h"
#include "grid/ExGridTools.h"
#include "grid/foundation/ExCheckBox.h"
#include "grid/foundation/ExGridButton.h"
#include "grid/foundation/GridOptions.h"

#include "GridOnForm.h"

#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/Simulate.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "framework/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A shown form with a column grid of 500 rows whose column 1 uses the
// editor kind Kind; row 1 is 40 pixels high.
struct PartsForm : GridOnForm<TExColumnGrid> {
    explicit PartsForm(TEditorType Kind = edNormal) : GridOnForm(500, 300, false) {
        g->SetRowCount(500);
        g->SetRowHeights(1, 40);
        g->Columns().Items(1)->SetEditor(Kind);
        form.Show();
    }
    // The person opens the editor of cell (1, 2).
    void OpenEditor() {
        g->SetFocus();
        const TRect R = g->CellRect(1, 2);
        SimulateClick(g, R.Left + 5, R.Top + 5);
        SimulateKey(VK_F2);
    }
    // Cell (1, 1) gets more lines than it shows, under a scroll bar, and the mouse comes over it.
    void HoverScrollingCell() {
        String lines = u"line 1";
        for (int i = 2; i <= 30; ++i) lines += u"\nline " + IntToStr(i);
        g->SetWordWrap(true);
        g->SetCellEx(1, 1, lines);
        g->AddScrollBar(1, 1, true);
        const TRect R = g->CellRect(1, 1);
        SimulateMouseMove(g, R.Left + 5, (R.Top + R.Bottom) / 2);
    }
    // The person drags the vertical thumb with scroll hints on.
    void DragThumb() {
        g->SetScrollHints(shVertical);
        g->Perform(WM_VSCROLL, WPARAM(SB_THUMBTRACK) | (WPARAM(40) << 16), 0);
    }
};

template <class Part>
Part* MadePart(TComponent& Owner) {
    for (int i = 0; i < Owner.ComponentCount(); ++i)
        if (auto* p = dynamic_cast<Part*>(Owner.Components(i))) return p;
    return nullptr;
}

int ChildIndex(TWinControl& Parent, TControl* Child) {
    for (int i = 0; i < Parent.ControlCount(); ++i)
        if (Parent.Controls(i) == Child) return i;
    return -1;
}

TEST(ExGridParts, AShownGridMakesEachPartOnlyWhenFirstUsed) {
    struct Case {
        const char* part;
        TEditorType kind;
        std::function<bool(TComponent&)> made;
        std::function<void(PartsForm&)> use;
    };
    const auto openEditor = [](PartsForm& f) { f.OpenEditor(); };
    const Case cases[] = {
        {"combo editor", edComboList, MadePart<TGridCombo>, openEditor},
        {"edit-button editor", edEditBtn, MadePart<TGridEditBtn>, openEditor},
        {"unit editor", edUnitEditBtn, MadePart<TGridUnitEditBtn>, openEditor},
        {"check-box editor", edCheckBox, MadePart<TGridCheckBox>, openEditor},
        {"button editor", edButton, MadePart<TGridButton>, openEditor},
        {"search panel", edNormal, MadePart<TSearchPanel>,
         [](PartsForm& f) { f.g->SearchFooter().SetVisible(true); }},
        {"cell scroll bars", edNormal, MadePart<TScrollBar>, [](PartsForm& f) { f.HoverScrollingCell(); }},
        {"hint window", edNormal, MadePart<THTMLHintWindow>, [](PartsForm& f) { f.DragThumb(); }},
    };
    for (const Case& c : cases) {
        PartsForm f(c.kind);
        EXPECT_FALSE(c.made(*f.g)) << c.part << " made with the grid";
        c.use(f);
        EXPECT_TRUE(c.made(*f.g)) << c.part << " not made by its use";
    }
}

// The footer's settings wait in it: the panel, made when the footer first
// shows or when asked for while hidden, has them.
TEST(ExGridParts, TheSearchPanelHasTheFootersSettingsMadeBeforeIt) {
    for (bool shown : {true, false}) {
        PartsForm f;
        TSearchFooter& sf = f.g->SearchFooter();
        sf.SetFindNextCaption(u"Weiter");
        sf.SetFindPrevCaption(u"Zurück");
        sf.SetMatchCaseCaption(u"Groß/klein");
        sf.SetHintFindNext(u"the next match");
        sf.SetShowHighLight(false);
        sf.SetShowClose(false);
        sf.SetColor(clYellow);
        sf.Font().SetSize(13);
        if (shown) sf.SetVisible(true);
        TSearchPanel* p = f.g->SearchPanel();
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(shown ? "shown" : "asked for while hidden");
        EXPECT_EQ(p->Visible(), shown);
        EXPECT_EQ(p->Height(), shown ? 32 : 0);
        EXPECT_EQ(p->ForwardButton->Caption(), u"Weiter");
        EXPECT_EQ(p->BackwardButton->Caption(), u"Zurück");
        EXPECT_EQ(p->MatchCase->Caption(), u"Groß/klein");
        EXPECT_EQ(p->ForwardButton->Hint(), u"the next match");
        EXPECT_TRUE(p->ForwardButton->ShowHint());
        EXPECT_FALSE(p->HiliteButton->Visible());
        EXPECT_FALSE(p->ExitButton->Visible());
        // Without the highlight button the match-case box takes its place.
        EXPECT_EQ(p->MatchCase->Left(), 330);
        EXPECT_EQ(p->Color(), clYellow);
        EXPECT_EQ(p->Font().Size(), 13);
    }
}

// OnCreatedSearchFooter tells once, when the footer first shows, of a panel
// that has the footer's settings and shows: the handler's changes to it stay.
TEST(ExGridParts, TheSearchPanelsMakingIsToldOnceWhenTheFooterFirstShows) {
    PartsForm f;
    TExColumnGrid* g = f.g;
    g->SearchFooter().SetFindNextCaption(u"Next");
    int told = 0;
    g->Tools().OnCreatedSearchFooter = [&](TObject* Sender) {
        EXPECT_EQ(Sender, g);
        ++told;
        TSearchPanel* p = g->SearchPanel();
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(p->ForwardButton->Caption(), u"Next");
        p->EditControl->SetText(u"preset");
    };
    g->SearchPanel();  // asked for while hidden: its window is made, nothing shows
    EXPECT_EQ(told, 0);
    g->SearchFooter().SetVisible(true);
    EXPECT_EQ(told, 1);
    g->SearchFooter().SetVisible(false);
    g->SearchFooter().SetVisible(true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(g->SearchPanel()->EditControl->Text(), u"preset");
}

// The cell scroll bars came first among the grid's children, then the search
// panel, then the footer panel, before any control placed on the grid: the
// two panels at the bottom align in that order (the search panel lowest),
// whichever shows first, and the tab goes through them in it.
TEST(ExGridParts, PartsMadeLateTakeTheirPlacesAmongTheGridsChildren) {
    for (bool scrollBarsFirst : {true, false}) {
        SCOPED_TRACE(scrollBarsFirst ? "scroll bars made first" : "search panel made first");
        PartsForm f;
        TExColumnGrid& g = *f.g;
        auto* placed = new TButton(&f.form);
        placed->SetParent(&g);
        g.FloatingFooter().SetVisible(true);
        if (scrollBarsFirst) f.HoverScrollingCell();
        g.SearchFooter().SetVisible(true);
        if (!scrollBarsFirst) f.HoverScrollingCell();
        TSearchPanel* search = g.SearchPanel();
        TFooterPanel* footer = g.Tools().FooterPanel();
        TScrollBar* bar = g.CellScrollBar();
        ASSERT_TRUE(search && footer && bar);
        EXPECT_TRUE(search->Visible());
        EXPECT_TRUE(footer->Visible());
        EXPECT_EQ(search->Top() + search->Height(), g.ClientHeight());
        EXPECT_EQ(footer->Top() + footer->Height(), search->Top());
        const std::vector<TControl*> order = {bar, search, footer, placed};
        std::vector<int> indexes, tabs;
        for (TControl* c : order) indexes.push_back(ChildIndex(g, c));
        for (TControl* c : order) tabs.push_back(static_cast<TWinControl*>(c)->TabOrder());
        EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end())) << indexes[0] << " " << indexes[1] << " "
                                                                    << indexes[2] << " " << indexes[3];
        EXPECT_TRUE(std::is_sorted(tabs.begin(), tabs.end())) << tabs[0] << " " << tabs[1] << " " << tabs[2]
                                                              << " " << tabs[3];
    }
}

}  // namespace
