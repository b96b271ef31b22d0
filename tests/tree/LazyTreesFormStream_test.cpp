// The tree in form images: the header's settings and the columns come back
// as they were written; broken images change nothing; old forms' option names.

#include "tree/LazyTrees.h"
#include "tree/LazyTrees.ClipboardFormats.h"

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Streaming.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Builds a length-prefixed name: one byte holding the length, then the characters, which is how
// property names appear in a form image. It holds only up to 255 characters; "Width" becomes the
// byte 5 followed by the five letters. Because the length byte is part of the pattern, "Text" does
// not match inside "WideText", since there the byte before "Text" is 'e', not 4.
ByteString ShortString(const std::string& Text) { return ByteString(1, char(Text.size())) + Text; }

// Counts every match of Part in Image, overlapping ones included, because each search resumes one
// byte after the last hit rather than after its end.
int Occurrences(const ByteString& Image, const ByteString& Part) {
    int Count = 0;
    for (auto At = Image.find(Part); At != ByteString::npos; At = Image.find(Part, At + 1)) ++Count;
    return Count;
}

// Writes the component into a fresh memory stream and returns all of the stream's bytes as the
// image.
ByteString ImageOf(TComponent& Component) {
    TMemoryStream Stream;
    WriteComponentImage(Stream, Component);
    return ByteString(Stream.Bytes());
}

// Reads an image into an existing component. Exceptions from ReadComponentImage reach the caller,
// which the EXPECT_THROW checks rely on.
void ReadImage(const ByteString& Image, TComponent& Component) {
    TStringStream Stream(Image);
    ReadComponentImage(Stream, Component);
}

// A descendant class, known to form images only once registered.
class TMeterTree : public TLazyStringTree {
public:
    using TLazyStringTree::TLazyStringTree;
};

}  // namespace

// Three columns get captions, widths and one changed property each. The image is checked for which
// property names it holds, then read into a tree that already has a column, so a count of 3 shows
// that the read replaced the columns rather than adding to them.
TEST(LazyTreesFormStream, TheHeaderAndItsColumnsComeBackFromTheFormImage) {
    TForm Form(nullptr);
    auto* Source = new TLazyStringTree(&Form);
    TLazyTreeColumns& Columns = Source->Header().Columns();
    // Captions outside ASCII, so they can only survive as wide text.
    const char16_t* Texts[] = {u"Z\u00E4hler", u"\u4E2D\u6587", u"Wert"};
    for (int I = 0; I < 3; ++I) {
        TLazyTreeColumn* Column = Columns.Add();
        Column->SetText(Texts[I]);
        // Widths 60, 70 and 80, checked again after the read.
        Column->SetWidth(60 + 10 * I);
    }
    Columns[0]->SetHint(u"the meter's number");
    Columns[0]->SetAlignment(taRightJustify);
    Columns[0]->SetMinWidth(40);
    Columns[1]->SetColor(clYellow);  // no longer the tree's colour
    Columns[1]->SetTag(4711);
    Columns[2]->SetCaptionAlignment(taCenter);
    // Sets one option and clears another, so the read must restore both a set bit and a cleared
    // bit.
    Columns[2]->SetOptions(Columns[2]->Options() + TLTColumnOptions{coUseCaptionAlignment} -
                           TLTColumnOptions{coDraggable});
    // Moving column 2 to position 0 gives the position order {2, 0, 1}, checked after the read.
    Columns[2]->SetPosition(0);
    TLTHeader& Header = Source->Header();
    Header.SetOptions(Header.Options + THeaderOptions{hoVisible, hoHotTrack});
    Header.SetHeight(25);
    Header.SetMainColumn(1);
    Header.SetSortColumn(2);
    Header.SetSortDirection(sdDescending);
    Header.SetStyle(hsPlates);
    Header.Font().SetName(u"DejaVu Sans");
    Header.Font().SetStyle({fsBold});
    Header.FixedAreaConstraints().SetMaxWidthPercent(40);
    const ByteString Image = ImageOf(*Source);

    EXPECT_EQ(Occurrences(Image, ShortString("WideText")), 3) << "every caption, as WideText";
    EXPECT_EQ(Occurrences(Image, ShortString("WideHint")), 1) << "only the hint that is there";
    // The zero holds because the length byte keeps these names from matching inside WideText and
    // WideHint.
    EXPECT_EQ(Occurrences(Image, ShortString("Text")) + Occurrences(Image, ShortString("Hint")), 0)
        << "the caption and hint are not written twice";
    // Only column 1 was given a colour, so exactly one Color property is expected.
    EXPECT_EQ(Occurrences(Image, ShortString("Color")), 1) << "only the column that left the tree's colour";
    EXPECT_EQ(Occurrences(Image, ShortString("CaptionAlignment")), 1);

    // Read into a tree that had a column of its own.
    TLazyStringTree Back(nullptr);
    // This column must be gone after the read; the count of 3 below proves it.
    Back.Header().Columns().Add()->SetText(u"old");
    ReadImage(Image, Back);
    TLazyTreeColumns& Read = Back.Header().Columns();
    ASSERT_EQ(Read.Count(), 3);
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Read[I]->GetText(), Texts[I]);
        EXPECT_EQ(Read[I]->Width(), 60 + 10 * I);
        // Options are compared with the source column at the same index, after the source's change
        // to column 2.
        EXPECT_EQ(Read[I]->Options(), Columns[I]->Options()) << I;
    }
    EXPECT_EQ(Read[0]->Hint(), u"the meter's number");
    EXPECT_EQ(Read[0]->Alignment(), taRightJustify);
    EXPECT_EQ(Read[0]->MinWidth(), 40);
    EXPECT_EQ(Read[1]->Color(), clYellow);
    EXPECT_EQ(Read[1]->Tag(), 4711);
    EXPECT_EQ(Read[2]->CaptionAlignment(), taCenter);
    EXPECT_EQ(Read.PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1}));
    TLTHeader& BackHeader = Back.Header();
    EXPECT_EQ(BackHeader.Options, Header.Options);
    EXPECT_EQ(BackHeader.Height(), 25);
    EXPECT_EQ(BackHeader.GetMainColumn(), 1);
    EXPECT_EQ(BackHeader.SortColumn, 2);
    EXPECT_EQ(BackHeader.SortDirection, sdDescending);
    EXPECT_EQ(BackHeader.Style(), hsPlates);
    EXPECT_EQ(BackHeader.Font().Name(), u"DejaVu Sans");
    EXPECT_EQ(BackHeader.Font().Style(), TFontStyles{fsBold});
    EXPECT_EQ(BackHeader.FixedAreaConstraints().MaxWidthPercent(), 40);

    // A header that takes the tree's font keeps none of its own in the image; the columns are written
    // even when there are none.
    Header.SetParentFont(true);
    // The columns are cleared and the header takes the tree's font, so the next image has neither
    // columns nor a header font.
    Columns.Clear();
    const ByteString Plain = ImageOf(*Source);
    // No "Font." path at all means that none of the header font's sub-properties were written.
    EXPECT_EQ(Plain.find("Font."), ByteString::npos);
    // Back still holds the three columns from the first read, so a count of 0 shows that an empty
    // column list in the image still replaces existing columns.
    ReadImage(Plain, Back);
    EXPECT_EQ(Back.Header().Columns().Count(), 0);
    EXPECT_TRUE(Back.Header().ParentFont());

    // A descendant class is written and read once its name is registered.
    TMeterTree Meter(nullptr);
    Meter.Header().Columns().Add()->SetText(u"Meter");
    // Before its name is registered, writing the descendant fails with EWriteError.
    EXPECT_THROW(ImageOf(Meter), EWriteError);
    // The class is registered by name; after this, the same tree writes, and its image reads back.
    TBaseLazyTree::RegisterStreamClass(u"TMeterTree");
    TMeterTree MeterBack(nullptr);
    ReadImage(ImageOf(Meter), MeterBack);
    ASSERT_EQ(MeterBack.Header().Columns().Count(), 1);
    EXPECT_EQ(MeterBack.Header().Columns()[0]->GetText(), u"Meter");
}

TEST(LazyTreesFormStream, ABrokenColumnChangesNothingAndOldFormsOptionNamesAreRead) {
    TLazyStringTree Source(nullptr);
    Source.Header().Columns().Add()->SetText(u"Bus");
    const ByteString Image = ImageOf(Source);
    // A column property that does not exist, and a width that is no number.
    const ByteString Width = ShortString("Width");
    // Two bad items: a misspelt property name with an int8 value, and the real Width name with a
    // string value instead of a number. Each is inserted just before the caption, inside the
    // column's record.
    for (const ByteString& Bad : {ByteString(ShortString("Widht") + ByteString(1, char(vaInt8)) + '\x05'),
                                  ByteString(Width + ByteString(1, char(vaString)) + ShortString("wide"))}) {
        ByteString Damaged = Image;
        // The source has one column, so the first WideText is that column's caption.
        const auto At = Damaged.find(ShortString("WideText"));
        ASSERT_NE(At, ByteString::npos);
        Damaged.insert(At, Bad);
        TLazyStringTree Target(nullptr);
        Target.Header().Columns().Add()->SetText(u"kept");
        Target.Header().Columns().Add()->SetText(u"too");
        // The read fails, and the target's two columns must stay exactly as they were, so a failed
        // read never leaves the columns half replaced.
        EXPECT_THROW(ReadImage(Damaged, Target), EReadError);
        ASSERT_EQ(Target.Header().Columns().Count(), 2);
        EXPECT_EQ(Target.Header().Columns()[0]->GetText(), u"kept");
    }

    // Old forms: one set of names with "vo" for "to"; the option sets are emptied first, unknown names skipped.
    const ByteString Old = "TPF0" + ShortString("TLazyStringTree") + ShortString("") + ShortString("Options") +
                           ByteString(1, char(vaSet)) + ShortString("voShowRoot") + ShortString("voMultiSelect") +
                           ShortString("voAutoSort") + ShortString("voCheckSupport") + ShortString("voNoSuchOption") +
                           ByteString(3, '\0');
    TLazyStringTree Target(nullptr);
    // The target starts with paint options of its own; the expected result holds only toShowRoot,
    // so the old set empties each group before applying its names.
    Target.TreeOptions().SetPaintOptions({toShowButtons, toShowTreeLines});
    ReadImage(Old, Target);
    // Each "vo" name lands in the group that owns the matching "to" option: ShowRoot in paint,
    // MultiSelect in selection, AutoSort in auto, CheckSupport in misc. voNoSuchOption is skipped
    // without an error.
    EXPECT_EQ(Target.TreeOptions().PaintOptions(), TLTPaintOptions{toShowRoot});
    EXPECT_EQ(Target.TreeOptions().SelectionOptions(), TLTSelectionOptions{toMultiSelect});
    EXPECT_EQ(Target.TreeOptions().AutoOptions(), TLTAutoOptions{toAutoSort});
    EXPECT_EQ(Target.TreeOptions().MiscOptions(), TLTMiscOptions{toCheckSupport});
    // No animation name was listed, so that group is left empty.
    EXPECT_EQ(Target.TreeOptions().AnimationOptions(), TLTAnimationOptions{});
    // After reading the old property, the tree writes no "Options" name of its own.
    EXPECT_EQ(Occurrences(ImageOf(Target), ShortString("Options")), 0) << "never written; the options go under TreeOptions";
}

TEST(LazyTreesFormStream, DamagedImagesAreRefusedOrReadNeverHalfway) {
    TLazyStringTree Source(nullptr);
    for (const char16_t* Text : {u"Bus", u"Meter"}) Source.Header().Columns().Add()->SetText(Text);
    Source.Header().Columns()[1]->SetPosition(0);
    Source.Header().SetOptions(Source.Header().Options + THeaderOptions{hoVisible});
    // Two columns, the second moved to the front, and a visible header, so that the image holds a
    // position order to damage.
    const ByteString Image = ImageOf(Source);
    // Every shortened image, and every byte changed in a few ways: a read either fails with
    // EReadError and leaves the one column in place, or succeeds with a consistent column order.
    auto Try = [](const ByteString& Damaged) {
        TLazyStringTree Target(nullptr);
        Target.Header().Columns().Add()->SetText(u"kept");
        try {
            ReadImage(Damaged, Target);
        } catch (const EReadError&) {
            ASSERT_EQ(Target.Header().Columns().Count(), 1);
            EXPECT_EQ(Target.Header().Columns()[0]->GetText(), u"kept");
            return;
        }
        const auto& Order = Target.Header().Columns().PositionToIndex();
        EXPECT_EQ(int(Order.size()), Target.Header().Columns().Count());
    };
    // Every prefix of the image, from empty to one byte short, is tried.
    for (std::size_t Length = 0; Length < Image.size(); ++Length) Try(Image.substr(0, Length));
    // The first four bytes are left as they are. Each later byte is set in turn to 0, 0x7F and
    // 0xFF; where the byte already has that value, the image is unchanged and has to read in full.
    for (std::size_t At = 4; At < Image.size(); ++At)
        for (char Change : {'\0', '\x7F', '\xFF'}) {
            ByteString Damaged = Image;
            Damaged[At] = Change;
            Try(Damaged);
        }
}

namespace {

// One published setting: its name in the image, how a form gives it a value
// other than the default, and what it reads back as.
struct SettingCase {
    // The property path as it appears in the image, searched for with its length byte.
    const char* Name;
    // Gives the tree a value other than the default; the test checks this with an ASSERT.
    std::function<void(TLazyStringTree&)> Set;
    // Renders the setting as text so that values of every type can be compared.
    std::function<std::string(TLazyStringTree&)> Get;
};

// Shown turns a value into comparable text. Anything convertible to String goes through UTF-8,
// anything with Bits() (the option sets) becomes its bit pattern, and everything else goes through
// Int64. The string branch comes first, so a string is never taken as a number.
template <class V>
std::string Shown(V Value) {
    if constexpr (std::is_convertible_v<V, String>) return StringToUtf8(Value);
    else if constexpr (requires { Value.Bits(); }) return std::to_string(Value.Bits());
    else return std::to_string(Int64(Value));
}

// A case for a setting with a getter and a setter.
#define SETTING(NAME, GET, SET_VALUE) \
    SettingCase { NAME, [](TLazyStringTree& t) { SET_VALUE; }, [](TLazyStringTree& t) { return Shown(GET); } }

// One case per published setting. Each case sets a value other than the default, so that a round
// trip which loses the value cannot pass.
std::vector<SettingCase> SettingCases() {
    using T = TLazyStringTree;
    std::vector<SettingCase> Cases{
        SETTING("Alignment", t.Alignment(), t.SetAlignment(taCenter)),
        SETTING("AnimationDuration", t.AnimationDuration(), t.SetAnimationDuration(350)),
        SETTING("AutoExpandDelay", t.AutoExpandDelay, t.AutoExpandDelay = 700),
        SETTING("AutoScrollDelay", t.AutoScrollDelay, t.AutoScrollDelay = 600),
        SETTING("AutoScrollInterval", t.AutoScrollInterval, t.AutoScrollInterval = 5),
        SETTING("BackgroundOffsetX", t.BackgroundOffsetX(), t.SetBackgroundOffsetX(7)),
        SETTING("BackgroundOffsetY", t.BackgroundOffsetY(), t.SetBackgroundOffsetY(-9)),
        SETTING("BottomSpace", t.BottomSpace(), t.SetBottomSpace(12)),
        SETTING("ButtonFillMode", t.ButtonFillMode(), t.SetButtonFillMode(T::fmShaded)),
        SETTING("ButtonStyle", t.ButtonStyle(), t.SetButtonStyle(T::bsTriangle)),
        SETTING("ChangeDelay", t.ChangeDelay(), t.SetChangeDelay(40)),
        SETTING("CheckImageKind", t.CheckImageKind(), t.SetCheckImageKind(T::ckFlat)),
        SETTING("DefaultNodeHeight", t.DefaultNodeHeight(), t.SetDefaultNodeHeight(24)),
        SETTING("DefaultPasteMode", t.DefaultPasteMode, t.DefaultPasteMode = amInsertAfter),
        SETTING("WideDefaultText", t.DefaultText(), t.SetDefaultText(u"Meter")),
        SETTING("DragHeight", t.DragHeight, t.DragHeight = 123),
        SETTING("DragImageKind", t.DragImageKind, t.DragImageKind = diNoImage),
        SETTING("DragOperations", t.DragOperations, t.DragOperations = TDragOperations{doLink}),
        SETTING("DragType", t.DragType, t.DragType = dtFw),
        SETTING("DragWidth", t.DragWidth, t.DragWidth = 321),
        SETTING("DrawSelectionMode", t.DrawSelectionMode, t.DrawSelectionMode = T::smBlendedRectangle),
        SETTING("EditDelay", t.EditDelay, t.EditDelay = 250),
        SETTING("EmptyListMessage", t.EmptyListMessage, t.EmptyListMessage = u"No meter found \u2013 scan again"),
        SETTING("HintAnimation", t.HintAnimation, t.HintAnimation = hatFade),
        SETTING("HintMode", t.HintMode, t.HintMode = hmTooltip),
        SETTING("HotCursor", t.HotCursor, t.HotCursor = crCross),
        SETTING("IncrementalSearch", t.IncrementalSearch(), t.SetIncrementalSearch(isAll)),
        SETTING("IncrementalSearchDirection", t.IncrementalSearchDirection, t.IncrementalSearchDirection = sdBackward),
        SETTING("IncrementalSearchStart", t.IncrementalSearchStart, t.IncrementalSearchStart = ssLastHit),
        SETTING("IncrementalSearchTimeout", t.IncrementalSearchTimeout, t.IncrementalSearchTimeout = 2500),
        SETTING("Indent", t.Indent(), t.SetIndent(30)),
        SETTING("LineMode", t.LineMode(), t.SetLineMode(T::lmBands)),
        SETTING("LineStyle", t.LineStyle(), t.SetLineStyle(T::lsSolid)),
        SETTING("Margin", t.Margin(), t.SetMargin(6)),
        SETTING("NodeAlignment", t.NodeAlignment(), t.SetNodeAlignment(T::naFromTop)),
        SETTING("NodeDataSize", t.NodeDataSize(), t.SetNodeDataSize(8)),
        SETTING("RootNodeCount", t.RootNodeCount(), t.SetRootNodeCount(5)),
        SETTING("SelectionBlendFactor", t.SelectionBlendFactor, t.SelectionBlendFactor = 90),
        SETTING("SelectionCurveRadius", t.SelectionCurveRadius, t.SelectionCurveRadius = 3),
        SETTING("TextMargin", t.TextMargin(), t.SetTextMargin(2)),
        SETTING("WantTabs", t.WantTabs, t.WantTabs = true),
        SETTING("TreeOptions.AnimationOptions", t.TreeOptions().AnimationOptions(),
                t.TreeOptions().SetAnimationOptions({toAnimatedToggle})),
        SETTING("TreeOptions.AutoOptions", t.TreeOptions().AutoOptions(),
                t.TreeOptions().SetAutoOptions({toAutoExpand, toAutoSpanColumns})),
        SETTING("TreeOptions.ExportMode", t.TreeOptions().ExportMode(), t.TreeOptions().SetExportMode(emChecked)),
        SETTING("TreeOptions.MiscOptions", t.TreeOptions().MiscOptions(),
                t.TreeOptions().SetMiscOptions({toCheckSupport, toEditable, toGridExtensions})),
        SETTING("TreeOptions.PaintOptions", t.TreeOptions().PaintOptions(),
                t.TreeOptions().SetPaintOptions({toShowButtons, toShowHorzGridLines, toShowFilteredNodes})),
        SETTING("TreeOptions.SelectionOptions", t.TreeOptions().SelectionOptions(),
                t.TreeOptions().SetSelectionOptions({toMultiSelect, toRestoreSelection})),
        SETTING("TreeOptions.StringOptions", t.StringOptions(), t.SetStringOptions({toShowStaticText})),
        SETTING("ScrollBarOptions.AlwaysVisible", t.ScrollBarOptions().AlwaysVisible(),
                t.ScrollBarOptions().SetAlwaysVisible(true)),
        SETTING("ScrollBarOptions.HorizontalIncrement", t.ScrollBarOptions().HorizontalIncrement,
                t.ScrollBarOptions().HorizontalIncrement = 7),
        SETTING("ScrollBarOptions.ScrollBars", t.ScrollBarOptions().ScrollBars(),
                t.ScrollBarOptions().SetScrollBars(ssVertical)),
        SETTING("ScrollBarOptions.ScrollBarStyle", t.ScrollBarOptions().ScrollBarStyle(),
                t.ScrollBarOptions().SetScrollBarStyle(sbm3D)),
        SETTING("ScrollBarOptions.VerticalIncrement", t.ScrollBarOptions().VerticalIncrement,
                t.ScrollBarOptions().VerticalIncrement = 3),
        SETTING("ClipboardFormats.Strings", t.ClipboardFormats().Count() ? t.ClipboardFormats().Strings(0) : String(),
                t.ClipboardFormats().Add(u"Unicode text")),
        SettingCase{"Background.Data",
                    [](TLazyStringTree& t) {
                        // A 3 by 2 bitmap with one red pixel becomes the background. The getter
                        // reports "3x2", and a tree without a background graphic reports an empty
                        // string, so the two differ.
                        TBitmap Picture;
                        Picture.SetSize(3, 2);
                        Picture.Canvas().SetPixels(1, 1, clRed);
                        t.Background().Assign(&Picture);
                    },
                    [](TLazyStringTree& t) {
                        TGraphic* G = t.Background().Graphic();
                        // Only the graphic's size is compared, not its pixels.
                        return G ? std::to_string(G->Width()) + "x" + std::to_string(G->Height()) : std::string();
                    }},
    };
    const char* ColorNames[TLTColors::Count] = {
        "DisabledColor", "DropMarkColor", "DropTargetColor", "FocusedSelectionColor", "GridLineColor",
        "TreeLineColor", "UnfocusedSelectionColor", "BorderColor", "HotColor", "FocusedSelectionBorderColor",
        "UnfocusedSelectionBorderColor", "DropTargetBorderColor", "SelectionRectangleBlendColor",
        "SelectionRectangleBorderColor", "HeaderHotColor", "SelectionTextColor", "UnfocusedColor"};
    // The cases keep c_str pointers into this static vector, so the names stay valid after the
    // function returns, until the next call clears and rebuilds it.
    static std::vector<std::string> ColorPaths;
    ColorPaths.clear();
    for (int I = 0; I < TLTColors::Count; ++I) ColorPaths.push_back(std::string("Colors.") + ColorNames[I]);
    for (int I = 0; I < TLTColors::Count; ++I) {
        const auto Index = TLTColors::Index(I);
        // An own colour for each, so that no two can be mixed up.
        const TColor Own = TColor(0x102030 + I);
        Cases.push_back({ColorPaths[std::size_t(I)].c_str(),
                         [Index, Own](TLazyStringTree& t) { t.Colors().SetColor(Index, Own); },
                         [Index](TLazyStringTree& t) { return Shown(t.Colors().GetColor(Index)); }});
    }
    return Cases;
}

}  // namespace

TEST(LazyTreesFormStream, EveryPublishedSettingComesBackUnderItsOwnName) {
    TLazyStringTree Defaults(nullptr);
    // The image of an untouched tree, used to show that no default value is written.
    const ByteString Plain = ImageOf(Defaults);
    for (const SettingCase& Case : SettingCases()) {
        SCOPED_TRACE(Case.Name);
        TLazyStringTree Source(nullptr);
        Case.Set(Source);
        const std::string Wanted = Case.Get(Source);
        // A case whose value equals the default would prove nothing, so this stops the case.
        ASSERT_NE(Wanted, Case.Get(Defaults)) << "the case gives a value of its own";
        const ByteString Image = ImageOf(Source);
        EXPECT_EQ(Occurrences(Image, ShortString(Case.Name)), 1);
        // This searches the plain name without its length byte, so the default image may not
        // contain it even inside another name.
        EXPECT_EQ(Plain.find(Case.Name), ByteString::npos) << "a default is not written";
        TLazyStringTree Back(nullptr);
        ReadImage(Image, Back);
        EXPECT_EQ(Case.Get(Back), Wanted);
    }

    // All at once, into a tree that had settings of its own.
    TLazyStringTree Source(nullptr);
    for (const SettingCase& Case : SettingCases()) Case.Set(Source);
    TLazyStringTree Back(nullptr);
    // Indent and DefaultText both have cases above, so the read must overwrite these values of the
    // target's own.
    Back.SetIndent(40);
    Back.SetDefaultText(u"other");
    ReadImage(ImageOf(Source), Back);
    // Each setting is compared with the source tree after all cases were applied together, which
    // shows that no two settings overwrite each other in the image.
    for (const SettingCase& Case : SettingCases()) EXPECT_EQ(Case.Get(Back), Case.Get(Source)) << Case.Name;
}

TEST(LazyTreesFormStream, AnImageWithoutTheTreesSettingsAndOldStringOptionsStillRead) {
    // An image of only the header, as older forms have it: it reads, and what it lacks stays as it was.
    const ByteString HeaderOnly = "TPF0" + ShortString("TLazyStringTree") + ShortString("") +
                                  ShortString("Header.Height") + ByteString(1, char(vaInt8)) + '\x1E' +
                                  ByteString(2, '\0');
    TLazyStringTree Target(nullptr);
    Target.SetIndent(25);
    ReadImage(HeaderOnly, Target);
    EXPECT_EQ(Target.Header().Height(), 30);
    // The indent set before the read is kept, because the image does not mention it.
    EXPECT_EQ(Target.Indent(), 25u);
    EXPECT_EQ(Target.DefaultText(), u"Node");
    // The default text and string options also stay at their defaults.
    EXPECT_EQ(Target.StringOptions(), (TLTStringOptions{toSaveCaptions, toAutoAcceptEditChange}));

    // Old forms keep the string options as one set of "so" names, which replaces the options; another
    // value is passed over. Such a set is never written.
    struct Case {
        ByteString Value;
        TLTStringOptions Expected;
    };
    // A set with one known and one unknown name gives only the known option. A set with one name
    // replaces both defaults with it. An empty set clears them all. An int8 value is not a set, so
    // it is passed over and the defaults remain.
    const Case Cases[] = {
        {ByteString(1, char(vaSet)) + ShortString("soShowStaticText") + ShortString("soNoSuchOption") + '\0',
         {toShowStaticText}},
        {ByteString(1, char(vaSet)) + ShortString("soSaveCaptions") + '\0', {toSaveCaptions}},
        {ByteString(1, char(vaSet)) + '\0', {}},
        {ByteString(1, char(vaInt8)) + '\x03', {toSaveCaptions, toAutoAcceptEditChange}},
    };
    for (const Case& C : Cases) {
        const ByteString Old =
            "TPF0" + ShortString("TLazyStringTree") + ShortString("") + ShortString("StringOptions") + C.Value + ByteString(2, '\0');
        TLazyStringTree Tree(nullptr);
        ReadImage(Old, Tree);
        EXPECT_EQ(Tree.StringOptions(), C.Expected);
        // The old property is read but never written back, and neither is any "so" name.
        EXPECT_EQ(Occurrences(ImageOf(Tree), ShortString("StringOptions")), 0)
            << "written only as the options' own, under TreeOptions";
        EXPECT_EQ(Occurrences(ImageOf(Tree), ShortString("soSaveCaptions")), 0);
    }

    // A tree without text has no string options and no default text to write.
    TBaseLazyTree Plain(nullptr);
    const ByteString Image = ImageOf(Plain);
    EXPECT_EQ(Image.find("StringOptions"), ByteString::npos);
    EXPECT_EQ(Image.find("DefaultText"), ByteString::npos);
}
