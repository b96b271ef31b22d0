// The header stream: the bytes of a header without columns, a round trip
// of a column layout, every older version, and damaged streams.

#include "tree/LazyTrees.h"

#include "framework/Forms.h"
#include "framework/Themes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Little-endian bytes written by hand, as another program would.
struct Bytes {
    std::string Data;
    // Writes the four bytes low byte first, so -1 gives four 0xFF bytes and 0x20A gives 0A 02 00
    // 00.
    Bytes& I32(int V) {
        for (int I = 0; I < 4; ++I) Data.push_back(char((Cardinal(V) >> (8 * I)) & 0xFF));
        return *this;
    }
    // The length is counted in UTF-16 units, and each unit is then written low byte first.
    Bytes& Wide(std::u16string_view Text) {
        I32(int(Text.size()));
        for (char16_t U : Text) Data.push_back(char(U & 0xFF)), Data.push_back(char(U >> 8));
        return *this;
    }
    // The length is a byte count, followed by the raw bytes.
    Bytes& Utf8(std::string_view Text) {
        I32(int(Text.size()));
        Data += Text;
        return *this;
    }
    // One column record of a version: Text "A", no hint, width 70 (limits 0..500).
    Bytes& Column(int Version, Cardinal Options, bool CaptionAlignment = false) {
        // In order: the text, the hint, the width, minimum and maximum, style 0, a field holding
        // -1, layout 0, margin 4, spacing 3, bidi mode 0 and the options. Version 1 adds tag 42
        // and an alignment, version 2 a colour, and a caption alignment follows only when asked
        // for.
        Wide(u"A").Wide(u"").I32(70).I32(0).I32(500).I32(0).I32(-1).I32(0).I32(4).I32(3).I32(0).I32(int(Options));
        if (Version >= 1) I32(42).I32(taCenter);
        if (Version >= 2) I32(clRed);
        if (CaptionAlignment) I32(taRightJustify);
        return *this;
    }
    // The header fields that follow the columns block, up to the font.
    Bytes& HeaderFields() {
        // Auto-size column 0, background yellow, height 24, options 0x20A and the flat-button
        // style. Then the font: colour blue, height -13, name Arial, default pitch, and style bits
        // 1, which read back as bold.
        I32(0).I32(clYellow).I32(24).I32(0x20A).I32(hsFlatButtons);
        return I32(clBlue).I32(-13).Utf8("Arial").I32(fpDefault).I32(1);
    }
};

// Switches to the classic theme renderer while the fixture lives and to the styled one when it
// ends. The tree is owned by the form and sized inside it, and the shown form lets the tests paint
// what was read.
struct StreamTree {
    StreamTree() {
        SetThemeRenderer(trClassic);
        form.SetBounds(50, 50, 400, 300);
        tree = new TLazyStringTree(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 300, 200);
        form.Show();
    }
    ~StreamTree() { SetThemeRenderer(trStyled); }
    TLTHeader& H() { return tree->Header(); }
    TLazyTreeColumn& Col(int I) { return *H().Columns()[I]; }
    // Writing leaves the stream at its end, so it is rewound to 0 before the header reads from it.
    void Load(const std::string& Data) {
        TMemoryStream Stream;
        Stream.WriteBytes(Data);
        Stream.SetPosition(0);
        H().LoadFromStream(Stream);
    }
    std::string Save() {
        TMemoryStream Stream;
        H().SaveToStream(Stream);
        return std::string(Stream.Bytes());
    }
    // The form is declared before the tree pointer, so it exists when the constructor creates the
    // tree with the form as owner.
    TForm form{nullptr};
    TLazyStringTree* tree;
};

}  // namespace

TEST(LazyTreesHeaderStream, HeaderWithoutColumnsByteForByteAndBack) {
    StreamTree f;
    // The header version-6 writes for a fresh tree: the marker -1, version 6, the column count 0,
    // the header fields, the font, then the fields from -1, -1 and the sort direction to the end,
    // which include the maximum height of 10000.
    const std::string Expected = Bytes{}
                                     .I32(-1)
                                     .I32(6)
                                     .I32(0)    // no columns, so no position array
                                     .I32(50)   // default width
                                     .I32(0)    // auto-size column
                                     .I32(clBtnFace)
                                     .I32(19)
                                     .I32(0x20A)  // column resize, dragging, sort glyphs
                                     .I32(hsThickButtons)
                                     .I32(clWindowText)
                                     .I32(-11)
                                     .Utf8("Tahoma")
                                     .I32(fpDefault)
                                     .I32(0)
                                     .I32(-1)
                                     .I32(-1)
                                     .I32(sdAscending)
                                     .I32(0)
                                     .I32(10000)
                                     .I32(10)
                                     .I32(19)
                                     .I32(0)
                                     .I32(0)
                                     .I32(0)
                                     .I32(0)
                                     .Data;
    // A fresh header's save must match these bytes exactly.
    EXPECT_EQ(f.Save(), Expected);

    // g starts with a column, a red background, height 30, an Arial font and maximum height 60, so
    // every check below proves that the read overwrote a value.
    StreamTree g;
    g.H().Columns().Add();
    g.H().SetBackground(clRed);
    g.H().SetHeight(30);
    g.H().Font().SetName(S("Arial"));
    g.H().SetMaxHeight(60);
    g.Load(Expected);
    EXPECT_EQ(g.H().ColumnCount(), 0);
    EXPECT_EQ(g.H().Background(), clBtnFace);
    EXPECT_EQ(g.H().Height(), 19);
    EXPECT_EQ(g.H().MaxHeight(), 10000);
    EXPECT_EQ(g.H().Font().Name(), S("Tahoma"));
    // Saving what was read gives the same bytes again.
    EXPECT_EQ(g.Save(), Expected);
}

TEST(LazyTreesHeaderStream, ColumnLayoutComesBackAsSaved) {
    StreamTree f;
    TLazyTreeColumns& C = f.H().Columns();
    for (int I = 0; I < 3; ++I) C.Add()->SetText(S("Col") + String(1, char16_t(u'0' + I)));
    f.Col(0).SetMinWidth(0);
    // The minimum width is set to 0 first, so that the width of 5 is kept.
    f.Col(0).SetWidth(5);  // below a new column's minimum of 10
    f.Col(1).SetHint(S("second"));
    f.Col(1).SetWidth(120);
    f.Col(1).SetColor(clAqua);
    f.Col(1).SetOptions(f.Col(1).Options() + TLTColumnOptions{coUseCaptionAlignment, coFixed});
    f.Col(1).SetCaptionAlignment(taCenter);
    f.Col(2).SetLayout(TLazyTreeColumn::blGlyphBottom);
    f.Col(2).SetTag(77);
    f.Col(2).SetAlignment(taRightJustify);
    // Moving column 2 to the front gives the order {2, 0, 1}.
    f.Col(2).SetPosition(0);
    f.H().SetMainColumn(2);
    f.H().SetSortColumn(1);
    f.H().SetSortDirection(sdDescending);
    f.H().Font().SetStyle({fsBold, fsItalic});
    f.H().FixedAreaConstraints().SetMaxWidthPercent(40);
    const std::string Saved = f.Save();

    StreamTree g;
    g.Load(Saved);
    ASSERT_EQ(g.H().ColumnCount(), 3);
    EXPECT_EQ(g.Col(0).Width(), 5);
    EXPECT_EQ(g.Col(0).MinWidth(), 0);
    EXPECT_EQ(g.Col(1).Hint(), S("second"));
    EXPECT_EQ(g.Col(1).Color(), clAqua);
    EXPECT_EQ(g.Col(1).CaptionAlignment(), taCenter);
    EXPECT_EQ(g.Col(1).Options(), f.Col(1).Options());
    // Column 0 never got a colour, so it still carries coParentColor after the round trip.
    EXPECT_TRUE(g.Col(0).Options().Contains(coParentColor));  // still follows the tree's colour
    EXPECT_EQ(g.Col(2).Layout(), TLazyTreeColumn::blGlyphBottom);
    EXPECT_EQ(g.Col(2).Tag(), 77);
    EXPECT_EQ(g.Col(2).Alignment(), taRightJustify);
    EXPECT_EQ(g.H().Columns().PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1}));
    // Column 2 comes first, so column 0 starts where column 2 ends.
    EXPECT_EQ(g.Col(0).Left(), 0 + g.Col(2).Width());
    EXPECT_EQ(g.H().GetMainColumn(), 2);
    EXPECT_EQ(g.H().SortColumn, 1);
    EXPECT_EQ(g.H().SortDirection, sdDescending);
    EXPECT_EQ(g.H().Font().Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(g.H().FixedAreaConstraints().MaxWidthPercent(), 40);
    EXPECT_EQ(g.Save(), Saved);

    // The caption alignment travels only with its option.
    f.Col(1).SetOptions(f.Col(1).Options() - TLTColumnOptions{coUseCaptionAlignment});
    // Clearing the option drops exactly one 4-byte field, the caption alignment.
    EXPECT_EQ(f.Save().size() + 4, Saved.size());
}

TEST(LazyTreesHeaderStream, OlderVersionsReadWhatTheyHold) {
    struct Case {
        int Version;
        Cardinal Options;  // as written
        Cardinal Expected;
        bool CaptionAlignmentWritten;
    };
    // Version -1 stands for a stream with no marker and no version. 0x7F (bits 0 to 6) becomes
    // 0xEF: bits 0 to 3 stay and bits 4 to 6 move up to 5 to 7. Version 2 keeps only the low byte
    // of 0x1FF, and version 3 keeps all of it.
    const Case Cases[] = {
        {-1, 0x7F, 0xEF, false},       // no parent colour bit yet: the later ones sat one place lower
        {1, 0x7F, 0xEF, false},
        {2, 0x1FF, 0xFF, false},       // one byte of options
        {3, 0x1FF, 0x1FF, false},
        {5, 0x40EF, 0x40EF, true},     // a caption alignment in the options is not read before version 6
        {6, 0x40EF, 0x40EF, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Version);
        Bytes B;
        // For version -1 the stream starts directly with the column count.
        if (C.Version >= 0) B.I32(-1).I32(C.Version);
        // One column is followed by its position array, the single entry 0.
        B.I32(1).Column(C.Version, C.Options, C.CaptionAlignmentWritten && C.Version >= 6).I32(0);
        if (C.Version >= 5) B.I32(66);  // older writers had no default width
        B.HeaderFields();
        // From version 1, two fields come before the sort direction.
        if (C.Version >= 1) B.I32(0).I32(0).I32(sdDescending);
        // From version 5, the trailing block follows, with maximum height 80 in its second field.
        if (C.Version >= 5) B.I32(0).I32(80).I32(12).I32(20).I32(0).I32(0).I32(0).I32(0);
        StreamTree f;
        ASSERT_NO_THROW(f.Load(B.Data));
        ASSERT_EQ(f.H().ColumnCount(), 1);
        EXPECT_EQ(f.Col(0).Options().Bits(), C.Expected);
        EXPECT_EQ(f.Col(0).Width(), 70);
        EXPECT_EQ(f.Col(0).Tag(), C.Version >= 1 ? 42 : 0);
        EXPECT_EQ(f.Col(0).Alignment(), C.Version >= 1 ? taCenter : taLeftJustify);
        // Before version 2 no colour was written, so the column follows the tree. Otherwise it
        // follows the tree only if the parent-colour bit is set, and else it takes clRed from the
        // stream.
        const bool FollowsTree = C.Version < 2 || (C.Expected & (1u << coParentColor));
        EXPECT_EQ(f.Col(0).Color(), FollowsTree ? f.tree->Color() : clRed);
        EXPECT_EQ(f.Col(0).CaptionAlignment(), C.Version >= 6 ? taRightJustify : taLeftJustify);
        EXPECT_EQ(f.H().Columns().DefaultWidth(), C.Version >= 5 ? 66 : 50);
        // The header fields are found where they are whatever came before.
        EXPECT_EQ(f.H().Background(), clYellow);
        EXPECT_EQ(f.H().Height(), 24);
        EXPECT_EQ(f.H().Style(), hsFlatButtons);
        EXPECT_EQ(f.H().Font().Name(), S("Arial"));
        EXPECT_EQ(f.H().Font().Style(), TFontStyles{fsBold});
        EXPECT_EQ(f.H().SortDirection, C.Version >= 1 ? sdDescending : sdAscending);
        EXPECT_EQ(f.H().MaxHeight(), C.Version >= 5 ? 80 : 10000);
    }
}

TEST(LazyTreesHeaderStream, DamagedStreamsKeepTheHeaderSound) {
    // A position array that is not a permutation becomes the plain order.
    {
        StreamTree f;
        Bytes B;
        // Two columns, then the position array {1, 7}. Entry 7 is out of range, so the array is
        // not a permutation.
        B.I32(-1).I32(6).I32(2).Column(6, 0xFF).Column(6, 0xFF).I32(1).I32(7).I32(50).HeaderFields();
        B.I32(0).I32(-1).I32(0).I32(0).I32(10000).I32(10).I32(19).I32(0).I32(0).I32(0).I32(0);
        f.Load(B.Data);
        ASSERT_EQ(f.H().ColumnCount(), 2);
        EXPECT_EQ(f.H().Columns().PositionToIndex(), (std::vector<TColumnIndex>{0, 1}));
        // With the plain order, column 1 starts after column 0's width of 70.
        EXPECT_EQ(f.Col(1).Left(), 70);
    }
    // A stream refused anywhere, its last field included, leaves the header
    // as it was: its columns, its options and every other field.
    const std::string Sound = [] {
        StreamTree Saved;
        for (int I = 0; I < 3; ++I) Saved.H().Columns().Add()->SetText(u"read");
        Saved.H().SetSortColumn(1);
        return Saved.Save();
    }();
    // The sort direction is the ninth 4-byte field from the end: it and the eight fields after it.
    // Of the other cases, the font-name one keeps 44 bytes, eleven fields, and then claims 1000
    // bytes of name that never come.
    const std::size_t SortDirectionAt = Sound.size() - 9 * 4;
    const struct {
        const char* What;
        std::string Data;
    } Cases[] = {
        {"more columns than bytes", Bytes{}.I32(-1).I32(6).I32(100000).Column(6, 0xFF).Data},
        {"a text longer than the stream", Bytes{}.I32(-1).I32(6).I32(1).I32(0x7FFFFFFF).Data},
        {"cut before the options", Bytes{}.I32(-1).I32(6).I32(0).I32(50).I32(0).I32(clRed).Data},
        // marker, version, empty columns block and the seven fields before the font name
        {"a font name longer than the stream",
         Bytes{}.I32(-1).I32(6).I32(0).I32(50).HeaderFields().Data.substr(0, 44) + Bytes{}.I32(1000).Data},
        {"three columns read, then a sort direction beyond the last",
         Sound.substr(0, SortDirectionAt) + Bytes{}.I32(2).Data + Sound.substr(SortDirectionAt + 4)},
        {"three columns read, then cut short at the last field", Sound.substr(0, Sound.size() - 2)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        StreamTree f;
        // The target gets options, one column 77 wide and a red background, so that any partial
        // change would show in the saved bytes.
        f.H().SetOptions(THeaderOptions{hoVisible, hoColumnResize, hoDrag});
        f.H().Columns().Add()->SetWidth(77);
        f.H().SetBackground(clRed);
        const std::string Before = f.Save();
        EXPECT_THROW(f.Load(C.Data), EReadError);
        // The loading state is cleared even when the read throws.
        EXPECT_FALSE(f.H().States.Contains(hsLoading));
        EXPECT_EQ(f.H().ColumnCount(), 1);
        // The header saves the same bytes as before the failed load, so no field changed.
        EXPECT_EQ(f.Save(), Before);
    }
    // The sound stream those were made from is read.
    StreamTree g;
    g.Load(Sound);
    EXPECT_EQ(g.H().ColumnCount(), 3);
    EXPECT_EQ(g.H().SortColumn, 1);
}

TEST(LazyTreesHeaderStream, ValuesNoWriterWritesAreStreamErrors) {
    // A version-6 stream of one column, every enumeration at its last value;
    // each case puts one field out of its range.
    struct Fields {
        int ColumnStyle = 1, Layout = 3, Margin = 4, Spacing = 3, BiDi = 3, Alignment = taCenter;
        int Width = 70, MinWidth = 0, MaxWidth = 500;
        int HeaderStyle = hsPlates, FontHeight = -13, Pitch = fpFixed, SortDirection = sdDescending;
    };
    // Builds a one-column version-6 stream in the same layout as Column and HeaderFields, with the
    // chosen fields taken from F.
    auto Stream = [](const Fields& F) {
        Bytes B;
        B.I32(-1).I32(6).I32(1);
        B.Wide(u"A").Wide(u"").I32(F.Width).I32(F.MinWidth).I32(F.MaxWidth).I32(F.ColumnStyle).I32(-1).I32(F.Layout).I32(F.Margin);
        B.I32(F.Spacing).I32(F.BiDi).I32(0xFF).I32(0).I32(F.Alignment).I32(clRed);
        B.I32(0).I32(50);  // the position array, the default width
        B.I32(0).I32(clYellow).I32(24).I32(0x20A).I32(F.HeaderStyle);
        B.I32(clBlue).I32(F.FontHeight).Utf8("Arial").I32(F.Pitch).I32(1);
        B.I32(0).I32(0).I32(F.SortDirection);
        B.I32(0).I32(10000).I32(10).I32(19).I32(0).I32(0).I32(0).I32(0);
        return B.Data;
    };
    {
        StreamTree f;
        // Each case below uses the same tree options, so only the stream differs between this read
        // and theirs.
        f.tree->TreeOptions().SetAutoOptions(f.tree->TreeOptions().AutoOptions() + TLTAutoOptions{toAutoChangeScale});
        // With every field at its default (the last valid value), the stream reads, and the last
        // values are checked.
        f.Load(Stream({}));
        EXPECT_EQ(f.Col(0).Layout(), TLazyTreeColumn::blGlyphBottom);
        EXPECT_EQ(f.H().Style(), hsPlates);
        EXPECT_EQ(f.H().Font().Pitch(), fpFixed);
    }
    const struct {
        const char* What;
        void (*Spoil)(Fields&);
    } Cases[] = {
        {"column style", [](Fields& F) { F.ColumnStyle = 2; }},
        {"column layout", [](Fields& F) { F.Layout = 4; }},
        {"column bidi mode", [](Fields& F) { F.BiDi = 4; }},
        {"column alignment", [](Fields& F) { F.Alignment = 3; }},
        {"header style", [](Fields& F) { F.HeaderStyle = 3; }},
        {"font pitch", [](Fields& F) { F.Pitch = 0xFF; }},
        {"sort direction", [](Fields& F) { F.SortDirection = 2; }},
        // The limit and margin setters make a negative value 0 (or 4).
        {"negative column minimum width", [](Fields& F) { F.MinWidth = -1; }},
        {"negative column maximum width", [](Fields& F) { F.MaxWidth = int(0x80000000u); }},
        {"negative column margin", [](Fields& F) { F.Margin = -1; }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        StreamTree f;
        f.tree->TreeOptions().SetAutoOptions(f.tree->TreeOptions().AutoOptions() + TLTAutoOptions{toAutoChangeScale});
        Fields F;
        C.Spoil(F);
        // Each value out of range must be refused with EReadError.
        EXPECT_THROW(f.Load(Stream(F)), EReadError);
        EXPECT_FALSE(f.H().States.Contains(hsLoading));
        f.form.Repaint();  // what was read is painted without harm
    }
}

// What the program writes it reads back: every value the setters hold, at
// their ends, comes back as saved, and the tree shows it without harm.
TEST(LazyTreesHeaderStream, EveryValueTheSettersHoldComesBack) {
    constexpr int Big = INT_MAX, Small = INT_MIN;
    const struct {
        const char* What;
        void (*Set)(TLTHeader&);
    } Cases[] = {
        {"a maximum width of 40000", [](TLTHeader& H) { H.Columns()[1]->SetMaxWidth(40000); }},
        {"a width of 40000", [](TLTHeader& H) { H.Columns()[1]->SetMaxWidth(40000), H.Columns()[1]->SetWidth(40000); }},
        {"every width the largest int",
         [](TLTHeader& H) {
             // Three widths of INT_MAX add up to far more than an int holds. The Left and
             // TotalWidth checks below demand positions that stay in order all the same.
             for (int I = 0; I < 3; ++I) H.Columns()[I]->SetMaxWidth(Big), H.Columns()[I]->SetWidth(Big);
         }},
        {"a minimum width the largest int", [](TLTHeader& H) { H.Columns()[0]->SetMaxWidth(Big), H.Columns()[0]->SetMinWidth(Big); }},
        {"a fixed column the largest int wide",
         [](TLTHeader& H) {
             H.Columns()[0]->SetOptions(H.Columns()[0]->Options() + TLTColumnOptions{coFixed});
             H.Columns()[0]->SetMaxWidth(Big), H.Columns()[0]->SetWidth(Big);
         }},
        {"margins of 0 and the largest int", [](TLTHeader& H) { H.Columns()[0]->SetMargin(0), H.Columns()[1]->SetMargin(Big); }},
        {"spacings of both ends of int",
         [](TLTHeader& H) { H.Columns()[0]->SetSpacing(Small), H.Columns()[1]->SetSpacing(Big), H.Columns()[2]->SetSpacing(-1); }},
        {"a font height of the smallest int", [](TLTHeader& H) { H.Font().SetHeight(Small); }},
        {"a font height of the largest int", [](TLTHeader& H) { H.Font().SetHeight(Big); }},
    };
    // Each case starts from three columns with wrapped captions, sort column 1 and a visible
    // header with sort glyphs, then changes its own values.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        StreamTree f;
        for (int I = 0; I < 3; ++I) {
            f.H().Columns().Add()->SetText(u"Caption");
            f.Col(I).SetOptions(f.Col(I).Options() + TLTColumnOptions{coWrapCaption});
        }
        f.H().SetSortColumn(1);
        f.H().SetOptions(f.H().Options + THeaderOptions{hoVisible, hoShowSortGlyphs});
        C.Set(f.H());
        const std::string Saved = f.Save();

        StreamTree g;
        // The reading tree differs from the writer in its auto options and header options, yet
        // saving what it read must give the writer's bytes.
        g.tree->TreeOptions().SetAutoOptions(g.tree->TreeOptions().AutoOptions() + TLTAutoOptions{toAutoChangeScale});
        g.H().SetOptions(g.H().Options + THeaderOptions{hoVisible});
        ASSERT_NO_THROW(g.Load(Saved));
        EXPECT_EQ(g.Save(), Saved);
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(g.Col(I).Width(), f.Col(I).Width()) << I;
            EXPECT_EQ(g.Col(I).Spacing(), f.Col(I).Spacing()) << I;
        }
        // Positions held within int, and the header painted and scrolled.
        EXPECT_GE(g.Col(2).Left(), g.Col(1).Left());
        EXPECT_GE(g.H().Columns().TotalWidth(), g.Col(2).Left());
        g.form.Repaint();
        // Scrolls to an offset far outside the columns and paints again.
        g.tree->SetOffsetXY(-100000, 0);
        g.form.Repaint();
    }
}

TEST(LazyTreesHeaderStream, ASortColumnReadSortsAnAutoSortingTree) {
    StreamTree Saved;
    // Three columns with sort column 2 saved in the stream.
    for (int I = 0; I < 3; ++I) Saved.H().Columns().Add();
    Saved.H().SetSortColumn(2);
    StreamTree f;
    // Three root nodes and auto sorting, so reading a sort column should sort them.
    f.tree->SetRootNodeCount(3);
    f.tree->TreeOptions().SetAutoOptions(f.tree->TreeOptions().AutoOptions() + TLTAutoOptions{toAutoSort});
    std::vector<TColumnIndex> Compared;
    // Records each compared column. B's index minus A's index puts the node with the higher index
    // first, so a sort reverses the nodes.
    f.tree->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode A, PLazyNode B, TColumnIndex Column, int& Result) {
        Compared.push_back(Column);
        Result = int(B->Index) - int(A->Index);
    };
    // The last root node, taken before the load, should be first after the sort.
    PLazyNode Last = f.tree->GetLastChild(nullptr);
    f.Load(Saved.Save());
    ASSERT_FALSE(Compared.empty());
    // The last comparison used column 2, the sort column read from the stream.
    EXPECT_EQ(Compared.back(), 2);
    EXPECT_EQ(f.tree->GetFirst(), Last) << "reversed by the sort";
}
