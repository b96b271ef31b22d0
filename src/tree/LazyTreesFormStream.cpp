// The tree in form images: its own published settings with their option,
// scroll-bar and colour objects, its header with the header's settings, the
// columns as the collection "Columns" (each column's settings, its caption as
// "WideText" and its hint as "WideHint"), the string tree's default text as
// "WideDefaultText", and the option names of old forms read from "Options"
// and "StringOptions".

#include "tree/LazyTrees_p.h"
#include "tree/LazyTreesString.h"

#include "framework/Streaming.h"
#include "tree/LazyTrees.ClipboardFormats.h"

#include <vector>

namespace {

using T = TBaseLazyTree;
using C = TLazyTreeColumn;
using H = TLTHeader;
using F = TLTFixedAreaConstraints;

const std::vector<String> AlignmentNames{u"taLeftJustify", u"taRightJustify", u"taCenter"};
// Shared by the column's DefaultSortDirection and the header's SortDirection, so both write the
// same identifiers for the same ordinal.
const std::vector<String> SortDirectionNames{u"sdAscending", u"sdDescending"};

// Names by ordinal, in the enumerations' order.
const std::vector<String> ColumnOptionNames{
    u"coAllowClick",  u"coDraggable", u"coEnabled",   u"coParentBidiMode",        u"coParentColor", u"coResizable",
    u"coShowDropMark", u"coVisible",  u"coAutoSpring", u"coFixed",                u"coSmartResize", u"coAllowFocus",
    u"coDisableAnimatedResize", u"coWrapCaption", u"coUseCaptionAlignment", u"coEditable"};
// Besides naming the bits, the list's size limits how many bits the header's Options setter turns
// into options. With these 18 names, only bits 0 to 17 are read back, and any higher bit is
// dropped.
const std::vector<String> HeaderOptionNames{
    u"hoAutoResize",   u"hoColumnResize", u"hoDblClickResize",        u"hoDrag",         u"hoHotTrack",
    u"hoOwnerDraw",    u"hoRestrictDrag", u"hoShowHint",              u"hoShowImages",   u"hoShowSortGlyphs",
    u"hoVisible",      u"hoAutoSpring",   u"hoFullRepaintOnResize",   u"hoDisableAnimatedResize",
    u"hoHeightResize", u"hoHeightDblClickResize", u"hoHeaderClickAutoSort", u"hoAutoColumnPopupMenu"};

// Fixes the object type O for OrdinalProperty and passes everything else through. Integer, colour
// and boolean properties leave Idents empty, and a property made without a default passes
// std::nullopt.
template <class O, class G, class S>
TPropertyInfo Ordinal(const String& Name, TPropertyKind Kind, G Get, S Set, std::vector<String> Idents = {},
                      std::optional<Int64> Default = std::nullopt) {
    // Idents is moved, since each property keeps its own copy of the names.
    return OrdinalProperty<O>(Name, Kind, Get, Set, std::move(Idents), Default);
}

// An integer property has no identifiers; only the getter, setter and optional default differ from
// case to case.
template <class O, class G, class S>
TPropertyInfo Integer(const String& Name, G Get, S Set, std::optional<Int64> Default = std::nullopt) {
    // The kind pkInteger is what separates these from the colour and boolean properties, which
    // call Ordinal directly.
    return Ordinal<O>(Name, pkInteger, Get, Set, {}, Default);
}

// Lets callers give getters and setters typed in the enumeration E while the property itself deals
// only in Int64. The getter's result and the default are converted with Int64(...), and a value
// being set is cast back with E(v). For AlignmentNames, if taCenter is ordinal 2, it is written as
// "taCenter" and read back as E(2).
template <class E, class O, class G, class S>
TPropertyInfo Enumeration(const String& Name, const std::vector<String>& Idents, G Get, S Set, E Default) {
    // The lambdas capture Get and Set by value, so each property holds its own copies and does not
    // depend on the caller's temporaries.
    return Ordinal<O>(
        Name, pkEnumeration, [Get](O& o) { return Int64(Get(o)); }, [Set](O& o, Int64 v) { Set(o, E(v)); }, Idents,
        Int64(Default));
}

template <class E>
TSet<E> SetOfBits(Int64 Bits, int Count) {
    // Starts empty, so the result holds only the bits found set and never anything from the
    // object's current value.
    TSet<E> Result;
    // Int64(1) keeps the shift in 64 bits, so ordinals above 31 can be tested too.
    for (int I = 0; I < Count; ++I)
        if (Bits & (Int64(1) << I)) Result.Include(E(I));
    return Result;
}

// A property read and set but kept out of the image.
TPropertyInfo NotStored(TPropertyInfo Info) {
    // The stored test answers false for every object, so the filer is never asked to write this
    // property.
    Info.Stored = [](TPersistent&) { return false; };
    return Info;
}

// Swaps the property's stored test for one on the column's own state. The object is cast to the
// column type, so this is only used for column properties.
TPropertyInfo StoredWhile(TPropertyInfo Info, std::function<bool(C&)> While) {
    // While is captured by value, so the test stays valid after StoredWhile returns.
    Info.Stored = [While](TPersistent& o) { return While(static_cast<C&>(o)); };
    return Info;
}

// Describes a column for the filer: the typed property list, plus WideText and WideHint, which
// carry the caption and hint in place of the Text and Hint properties.
TStreamClass ColumnClass() {
    TStreamClass c;
    c.ClassName = u"TLazyTreeColumn";
    // The BiDi, check-type and check-state names are kept local because only columns use them; as
    // with the shared lists, each name's position is the ordinal it stands for.
    const std::vector<String> BiDiNames{u"bdLeftToRight", u"bdRightToLeft", u"bdRightToLeftNoAlign",
                                        u"bdRightToLeftReadingOnly"};
    const std::vector<String> CheckTypeNames{u"ctNone", u"ctTriStateCheckBox", u"ctCheckBox", u"ctRadioButton",
                                             u"ctButton"};
    const std::vector<String> CheckStateNames{u"csUncheckedNormal", u"csUncheckedPressed", u"csCheckedNormal",
                                              u"csCheckedPressed",  u"csMixedNormal",      u"csMixedPressed",
                                              u"csUncheckedDisabled", u"csCheckedDisabled", u"csMixedDisabled"};
    // Three properties are stored only under a condition. BiDiMode is stored only when
    // coParentBidiMode is off, CaptionAlignment only when coUseCaptionAlignment is on, and Color
    // only when coParentColor is off. A column that takes its colour from its parent therefore
    // writes no Color.
    c.Properties = {
        Enumeration<TAlignment, C>(u"Alignment", AlignmentNames, [](C& o) { return o.Alignment(); },
                                   [](C& o, TAlignment v) { o.SetAlignment(v); }, taLeftJustify),
        StoredWhile(Enumeration<C::TColumnBiDiMode, C>(u"BiDiMode", BiDiNames, [](C& o) { return o.BiDiMode(); },
                                                       [](C& o, C::TColumnBiDiMode v) { o.SetBiDiMode(v); },
                                                       C::bdLeftToRight),
                    [](C& o) { return !o.Options().Contains(coParentBidiMode); }),
        StoredWhile(Ordinal<C>(u"CaptionAlignment", pkEnumeration, [](C& o) { return Int64(o.CaptionAlignment()); },
                               [](C& o, Int64 v) { o.SetCaptionAlignment(TAlignment(v)); }, AlignmentNames),
                    [](C& o) { return o.Options().Contains(coUseCaptionAlignment); }),
        Enumeration<TCheckType, C>(u"CheckType", CheckTypeNames, [](C& o) { return o.CheckType(); },
                                   [](C& o, TCheckType v) { o.SetCheckType(v); }, ctCheckBox),
        Enumeration<TCheckState, C>(u"CheckState", CheckStateNames, [](C& o) { return o.CheckState(); },
                                    [](C& o, TCheckState v) { o.SetCheckState(v); }, csUncheckedNormal),
        Ordinal<C>(u"CheckBox", pkBoolean, [](C& o) { return Int64(o.CheckBox()); },
                   [](C& o, Int64 v) { o.SetCheckBox(v != 0); }, {}, 0),
        StoredWhile(Ordinal<C>(u"Color", pkColor, [](C& o) { return Int64(o.Color()); },
                               [](C& o, Int64 v) { o.SetColor(TColor(v)); }, {}, clWindow),
                    [](C& o) { return !o.Options().Contains(coParentColor); }),
        Enumeration<TSortDirection, C>(u"DefaultSortDirection", SortDirectionNames,
                                       [](C& o) { return o.DefaultSortDirection(); },
                                       [](C& o, TSortDirection v) { o.SetDefaultSortDirection(v); }, sdAscending),
        // Caption and hint travel as WideText and WideHint.
        NotStored(StringProperty<C>(u"Hint", [](C& o) { return o.Hint(); }, [](C& o, const String& v) { o.SetHint(v); })),
        Integer<C>(u"ImageIndex", [](C& o) { return o.ImageIndex(); }, [](C& o, Int64 v) { o.SetImageIndex(int(v)); }, -1),
        Enumeration<C::TLTHeaderColumnLayout, C>(
            u"Layout", {u"blGlyphLeft", u"blGlyphRight", u"blGlyphTop", u"blGlyphBottom"},
            [](C& o) { return o.Layout(); }, [](C& o, C::TLTHeaderColumnLayout v) { o.SetLayout(v); }, C::blGlyphLeft),
        Integer<C>(u"Margin", [](C& o) { return o.Margin(); }, [](C& o, Int64 v) { o.SetMargin(int(v)); }, 4),
        Integer<C>(u"MaxWidth", [](C& o) { return o.MaxWidth(); }, [](C& o, Int64 v) { o.SetMaxWidth(int(v)); }, 10000),
        Integer<C>(u"MinWidth", [](C& o) { return o.MinWidth(); }, [](C& o, Int64 v) { o.SetMinWidth(int(v)); }, 10),
        Ordinal<C>(u"Options", pkSet, [](C& o) { return Int64(o.Options().Bits()); },
                   [](C& o, Int64 v) { o.SetOptions(SetOfBits<TLTColumnOption>(v, int(ColumnOptionNames.size()))); }, ColumnOptionNames,
                   Int64(DefaultColumnOptions.Bits())),
        Integer<C>(u"Position", [](C& o) { return o.Position(); }, [](C& o, Int64 v) { o.SetPosition(Cardinal(v)); }),
        Integer<C>(u"Spacing", [](C& o) { return o.Spacing(); }, [](C& o, Int64 v) { o.SetSpacing(int(v)); }, 3),
        Enumeration<C::TLazyTreeColumnStyle, C>(u"Style", {u"vsText", u"vsOwnerDraw"}, [](C& o) { return o.Style(); },
                                                [](C& o, C::TLazyTreeColumnStyle v) { o.SetStyle(v); }, C::vsText),
        Integer<C>(u"Tag", [](C& o) { return Int64(o.Tag()); }, [](C& o, Int64 v) { o.SetTag(std::intptr_t(v)); }, 0),
        NotStored(StringProperty<C>(u"Text", [](C& o) { return o.GetText(); }, [](C& o, const String& v) { o.SetText(v); })),
        Integer<C>(u"Width", [](C& o) { return o.Width(); }, [](C& o, Int64 v) { o.SetWidth(int(v)); }, 50),
    };
    // Written only when not empty; a narrow or a wide string is read alike.
    c.DefineProperties = [](TPersistent& p, TFiler& Filer) {
        // The cast assumes this DefineProperties belongs to the column class registered under
        // "TLazyTreeColumn".
        auto& o = static_cast<C&>(p);
        // The last argument is the write condition. A column whose caption is empty writes no
        // WideText, and when such an image is loaded SetText is not called, so the column keeps
        // whatever text it was built with.
        Filer.DefineProperty(
            u"WideText", [&o](TReader& R) { o.SetText(R.ReadString()); }, [&o](TWriter& W) { W.WriteString(o.GetText()); },
            !o.GetText().empty());
        // The hint follows the same rule as the caption: it is written only when not empty, and
        // read with the same ReadString.
        Filer.DefineProperty(
            u"WideHint", [&o](TReader& R) { o.SetHint(R.ReadString()); }, [&o](TWriter& W) { W.WriteString(o.Hint()); },
            !o.Hint().empty());
    };
    // The description is returned by value and handed to the registry by the caller.
    return c;
}

// Describes the header's fixed-area limits: four byte-sized percentages, each with default 0.
TStreamClass ConstraintsClass() {
    TStreamClass c;
    c.ClassName = u"TLTFixedAreaConstraints";
    // Turns one getter/setter pair of member-function pointers into an integer property. The value
    // read is narrowed to Byte, so 300 would arrive as 44 (300 − 256).
    auto Percent = [](const String& Name, Byte (F::*Get)() const, void (F::*Set)(Byte)) {
        return Integer<F>(Name, [Get](F& o) { return (o.*Get)(); }, [Set](F& o, Int64 v) { (o.*Set)(Byte(v)); }, 0);
    };
    // One call per limit, so each property carries its own pair of member pointers.
    c.Properties = {Percent(u"MaxHeightPercent", &F::MaxHeightPercent, &F::SetMaxHeightPercent),
                    Percent(u"MaxWidthPercent", &F::MaxWidthPercent, &F::SetMaxWidthPercent),
                    Percent(u"MinHeightPercent", &F::MinHeightPercent, &F::SetMinHeightPercent),
                    Percent(u"MinWidthPercent", &F::MinWidthPercent, &F::SetMinWidthPercent)};
    // Registered separately, because the header's FixedAreaConstraints property names this class
    // by "TLTFixedAreaConstraints".
    return c;
}

// The limits come before the height, so that a height read is held by the limits read.
TStreamClass HeaderClass() {
    // Built once, from the static initialiser in TBaseLazyTree::RegisterStreamClass.
    TStreamClass c;
    c.ClassName = u"TLTHeader";
    // Font is an object property whose stored test is replaced on the next line.
    TPropertyInfo Font = ObjectProperty<H>(u"Font", u"TFont", [](H& o) { return &o.Font(); });
    // A header that takes its parent's font writes no Font object; the font is stored only when
    // ParentFont is false.
    Font.Stored = [](TPersistent& o) { return !static_cast<H&>(o).ParentFont(); };
    c.Properties = {
        Integer<H>(u"AutoSizeIndex", [](H& o) { return o.AutoSizeIndex(); },
                   [](H& o, Int64 v) { o.SetAutoSizeIndex(TColumnIndex(v)); }),
        Ordinal<H>(u"Background", pkColor, [](H& o) { return Int64(o.Background()); },
                   [](H& o, Int64 v) { o.SetBackground(TColor(v)); }, {}, clBtnFace),
        Integer<H>(u"MaxHeight", [](H& o) { return o.MaxHeight(); }, [](H& o, Int64 v) { o.SetMaxHeight(int(v)); }, 10000),
        Integer<H>(u"MinHeight", [](H& o) { return o.MinHeight(); }, [](H& o, Int64 v) { o.SetMinHeight(int(v)); }, 10),
        Integer<H>(u"DefaultHeight", [](H& o) { return o.DefaultHeight(); },
                   [](H& o, Int64 v) { o.SetDefaultHeight(int(v)); }, 19),
        ObjectProperty<H>(u"FixedAreaConstraints", u"TLTFixedAreaConstraints",
                          [](H& o) { return &o.FixedAreaConstraints(); }),
        Ordinal<H>(u"ParentFont", pkBoolean, [](H& o) { return Int64(o.ParentFont()); },
                   [](H& o, Int64 v) { o.SetParentFont(v != 0); }, {}, 0),
        Font,
        Integer<H>(u"Height", [](H& o) { return o.Height(); }, [](H& o, Int64 v) { o.SetHeight(int(v)); }, 19),
        Integer<H>(u"MainColumn", [](H& o) { return o.GetMainColumn(); },
                   [](H& o, Int64 v) { o.SetMainColumn(TColumnIndex(v)); }, -1),
        Ordinal<H>(u"Options", pkSet, [](H& o) { return Int64(o.Options.Bits()); },
                   [](H& o, Int64 v) { o.SetOptions(SetOfBits<THeaderOption>(v, int(HeaderOptionNames.size()))); }, HeaderOptionNames,
                   Int64(THeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs}.Bits())),
        Integer<H>(u"SortColumn", [](H& o) { return o.SortColumn; }, [](H& o, Int64 v) { o.SetSortColumn(TColumnIndex(v)); },
                   -1),
        Enumeration<TSortDirection, H>(u"SortDirection", SortDirectionNames, [](H& o) { return o.SortDirection; },
                                       [](H& o, TSortDirection v) { o.SetSortDirection(v); }, sdAscending),
        Integer<H>(u"SplitterHitTolerance", [](H& o) { return o.SplitterHitTolerance; },
                   [](H& o, Int64 v) { o.SplitterHitTolerance = int(v); }, 8),
        Enumeration<TLTHeaderStyle, H>(u"Style", {u"hsThickButtons", u"hsFlatButtons", u"hsPlates"},
                                       [](H& o) { return o.Style(); }, [](H& o, TLTHeaderStyle v) { o.SetStyle(v); },
                                       hsThickButtons),
    };
    // The header's nested objects, Font and FixedAreaConstraints, are written under the class
    // names given in their ObjectProperty calls.
    return c;
}

// Names by ordinal of the tree's option sets.
const std::vector<String> PaintOptionNames{
    u"toHideFocusRect",     u"toHideSelection",      u"toHotTrack",          u"toPopupMode",
    u"toShowBackground",    u"toShowButtons",        u"toShowDropmark",      u"toShowHorzGridLines",
    u"toShowRoot",          u"toShowTreeLines",      u"toShowVertGridLines", u"toThemeAware",
    u"toUseBlendedImages",  u"toGhostedIfUnfocused", u"toFullVertGridLines", u"toAlwaysHideSelection",
    u"toUseBlendedSelection", u"toStaticBackground", u"toChildrenAbove",     u"toFixedIndent",
    u"toUseExplorerTheme",  u"toHideTreeLinesIfThemed", u"toShowFilteredNodes"};
// Only two names, so only bits 0 and 1 of a stored AnimationOptions value are turned back into
// options.
const std::vector<String> AnimationOptionNames{u"toAnimatedToggle", u"toAdvancedAnimatedToggle"};
// Fourteen names; a position here is an option's ordinal and its bit in the stored mask.
const std::vector<String> AutoOptionNames{
    u"toAutoDropExpand",     u"toAutoExpand",           u"toAutoScroll",          u"toAutoScrollOnExpand",
    u"toAutoSort",           u"toAutoSpanColumns",      u"toAutoTristateTracking", u"toAutoHideButtons",
    u"toAutoDeleteMovedNodes", u"toDisableAutoscrollOnFocus", u"toAutoChangeScale", u"toAutoFreeOnCollapse",
    u"toDisableAutoscrollOnEdit", u"toAutoBidiColumnOrdering"};
// Twelve names, read and written by position like the other option lists.
const std::vector<String> SelectionOptionNames{
    u"toDisableDrawSelection", u"toExtendedFocus", u"toFullRowSelect", u"toLevelSelectConstraint",
    u"toMiddleClickSelect",    u"toMultiSelect",   u"toRightClickSelect", u"toSiblingSelectConstraint",
    u"toCenterScrollIntoView", u"toSimpleDrawSelection", u"toAlwaysSelectNode", u"toRestoreSelection"};
// Seventeen names; an entry's position must match the option's ordinal, because the old-name table
// below and SetOfBits both go by ordinal.
const std::vector<String> MiscOptionNames{
    u"toAcceptOLEDrop",   u"toCheckSupport",   u"toEditable",     u"toFullRepaintOnResize", u"toGridExtensions",
    u"toInitOnSave",      u"toReportMode",     u"toToggleOnDblClick", u"toWheelPanning",    u"toReadOnly",
    u"toVariableNodeHeight", u"toFullRowDrag", u"toNodeHeightResize", u"toNodeHeightDblClickResize",
    u"toEditOnClick",     u"toEditOnDblClick", u"toReverseFullExpandHotKey"};
// Three names. The StringOptions default, toSaveCaptions and toAutoAcceptEditChange, sits at
// positions 0 and 2.
const std::vector<String> StringOptionNames{u"toSaveCaptions", u"toShowStaticText", u"toAutoAcceptEditChange"};

// A set property over an option set of the tree's.
template <class E, class O, class G, class S>
TPropertyInfo OptionSet(const String& Name, const std::vector<String>& Idents, G Get, S Set, TSet<E> Default) {
    // Like Enumeration, but for a set: the getter writes the set's bit mask and the setter
    // rebuilds the set with SetOfBits. Count is fixed from the size of Idents when the property is
    // built, so the names and the bits read always agree. Example: AnimationOptions with a stored
    // 7 gives both animation options, and bit 2 is ignored.
    return Ordinal<O>(
        Name, pkSet, [Get](O& o) { return Int64(Get(o).Bits()); },
        [Set, Count = int(Idents.size())](O& o, Int64 v) { Set(o, SetOfBits<E>(v, Count)); }, Idents,
        Int64(Default.Bits()));
}

// dynamic_cast yields null for a tree that is not a string tree, such as a draw tree, and for a
// null pointer. This makes the string-only properties quietly do nothing on other trees.
TCustomLazyStringTree* StringTreeOf(TBaseLazyTree* Tree) { return dynamic_cast<TCustomLazyStringTree*>(Tree); }

using TO = TCustomLazyTreeOptions;

// The string options belong to the string tree; a tree without text has none to store.
TStreamClass OptionsClass() {
    // One description serves every tree kind; the string options are told apart by the owner at
    // each call.
    TStreamClass c;
    c.ClassName = u"TCustomLazyTreeOptions";
    // An options object built with a null owner. Its getters supply the defaults of the option
    // sets below, so those defaults follow whatever the constructor sets.
    const TO Defaults(nullptr);
    // Getting from a tree without text yields an empty set, and setting on such a tree drops the
    // value, so one list works for both string and draw trees.
    TPropertyInfo Strings = OptionSet<TLTStringOption, TO>(
        u"StringOptions", StringOptionNames,
        [](TO& o) { return StringTreeOf(o.Owner()) ? StringTreeOf(o.Owner())->StringOptions() : TLTStringOptions{}; },
        [](TO& o, TLTStringOptions v) {
            // StringTreeOf is called again here instead of being cached, since the owner is only
            // known at the call.
            if (auto* Tree = StringTreeOf(o.Owner())) Tree->SetStringOptions(v);
        },
        TLTStringOptions{toSaveCaptions, toAutoAcceptEditChange});
    // A draw tree's TreeOptions write no StringOptions entry at all, rather than an empty set.
    Strings.Stored = [](TPersistent& o) { return StringTreeOf(static_cast<TO&>(o).Owner()) != nullptr; };
    // Each option set is stored as a set property over its own names list. ExportMode is a plain
    // enumeration with default emAll.
    c.Properties = {
        OptionSet<TLTAnimationOption, TO>(u"AnimationOptions", AnimationOptionNames,
                                          [](TO& o) { return o.AnimationOptions(); },
                                          [](TO& o, TLTAnimationOptions v) { o.SetAnimationOptions(v); },
                                          Defaults.AnimationOptions()),
        OptionSet<TLTAutoOption, TO>(u"AutoOptions", AutoOptionNames, [](TO& o) { return o.AutoOptions(); },
                                     [](TO& o, TLTAutoOptions v) { o.SetAutoOptions(v); }, Defaults.AutoOptions()),
        Enumeration<TLTExportMode, TO>(
            u"ExportMode", {u"emAll", u"emChecked", u"emUnchecked", u"emVisibleDueToExpansion", u"emSelected"},
            [](TO& o) { return o.ExportMode(); }, [](TO& o, TLTExportMode v) { o.SetExportMode(v); }, emAll),
        OptionSet<TLTMiscOption, TO>(u"MiscOptions", MiscOptionNames, [](TO& o) { return o.MiscOptions(); },
                                     [](TO& o, TLTMiscOptions v) { o.SetMiscOptions(v); }, Defaults.MiscOptions()),
        OptionSet<TLTPaintOption, TO>(u"PaintOptions", PaintOptionNames, [](TO& o) { return o.PaintOptions(); },
                                      [](TO& o, TLTPaintOptions v) { o.SetPaintOptions(v); }, Defaults.PaintOptions()),
        OptionSet<TLTSelectionOption, TO>(u"SelectionOptions", SelectionOptionNames,
                                          [](TO& o) { return o.SelectionOptions(); },
                                          [](TO& o, TLTSelectionOptions v) { o.SetSelectionOptions(v); },
                                          Defaults.SelectionOptions()),
        Strings,
    };
    // Registered under "TCustomLazyTreeOptions", the class name the tree's TreeOptions property
    // uses.
    return c;
}

// Describes the scroll-bar settings object that the tree's ScrollBarOptions property points to.
TStreamClass ScrollBarOptionsClass() {
    using S = TScrollBarOptions;
    TStreamClass c;
    c.ClassName = u"TScrollBarOptions";
    // The two increments are fields set directly and narrowed to Word, so 70000 would arrive as
    // 4464 (70000 − 65536). Both default to 20.
    c.Properties = {
        Ordinal<S>(u"AlwaysVisible", pkBoolean, [](S& o) { return Int64(o.AlwaysVisible()); },
                   [](S& o, Int64 v) { o.SetAlwaysVisible(v != 0); }, {}, 0),
        Integer<S>(u"HorizontalIncrement", [](S& o) { return o.HorizontalIncrement; },
                   [](S& o, Int64 v) { o.HorizontalIncrement = Word(v); }, 20),
        Enumeration<TScrollStyle, S>(u"ScrollBars", {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"},
                                     [](S& o) { return o.ScrollBars(); },
                                     [](S& o, TScrollStyle v) { o.SetScrollBars(v); }, ssBoth),
        Enumeration<TScrollBarStyle, S>(u"ScrollBarStyle", {u"sbmRegular", u"sbm3D"},
                                        [](S& o) { return o.ScrollBarStyle(); },
                                        [](S& o, TScrollBarStyle v) { o.SetScrollBarStyle(v); }, sbmRegular),
        Integer<S>(u"VerticalIncrement", [](S& o) { return o.VerticalIncrement; },
                   [](S& o, Int64 v) { o.VerticalIncrement = Word(v); }, 20),
    };
    // Registered under "TScrollBarOptions", matching the tree's ScrollBarOptions property.
    return c;
}

// The colour table, one property per index, in index order.
TStreamClass ColorsClass() {
    TStreamClass c;
    c.ClassName = u"TLTColors";
    const char16_t* Names[TLTColors::Count] = {
        u"DisabledColor",  u"DropMarkColor", u"DropTargetColor", u"FocusedSelectionColor", u"GridLineColor",
        u"TreeLineColor",  u"UnfocusedSelectionColor", u"BorderColor", u"HotColor", u"FocusedSelectionBorderColor",
        u"UnfocusedSelectionBorderColor", u"DropTargetBorderColor", u"SelectionRectangleBlendColor",
        u"SelectionRectangleBorderColor", u"HeaderHotColor", u"SelectionTextColor", u"UnfocusedColor"};
    // Each colour's default is what a colours object built with a null owner reports for that
    // index, so defaults follow the constructor.
    const TLTColors Defaults(nullptr);
    // Builds one colour property per index in a loop instead of listing them.
    for (int I = 0; I < TLTColors::Count; ++I) {
        // The index is captured by value in both lambdas, so each property reads and writes its
        // own slot and not the loop's final index.
        const auto Index = TLTColors::Index(I);
        c.Properties.push_back(Ordinal<TLTColors>(
            Names[I], pkColor, [Index](TLTColors& o) { return Int64(o.GetColor(Index)); },
            [Index](TLTColors& o, Int64 v) { o.SetColor(Index, TColor(v)); }, {}, Int64(Defaults.GetColor(Index))));
    }
    // Registered under "TLTColors", the class the tree's Colors property names.
    return c;
}

// The tree's own published settings, by name; general control settings are the framework's.
std::vector<TPropertyInfo> TreeProperties() {
    using NA = T::TLTNodeAlignment;
    using LS = T::TLTLineStyle;
    using LM = T::TLTLineMode;
    using BS = T::TLTButtonStyle;
    using BF = T::TLTButtonFillMode;
    using CK = T::TCheckImageKind;
    using DS = T::TLTDrawSelectionMode;
    // Generic wrapper for integer settings. The getter's result is widened to Int64, and the
    // setter gets the Int64 unchanged; each setter does its own narrowing, such as Cardinal, int
    // or Byte.
    auto Count = [](const String& Name, auto Get, auto Set, Int64 Default) {
        // Get and Set are captured by value, so the returned property keeps working after the
        // Count lambda's call ends.
        return Integer<T>(Name, [Get](T& o) { return Int64(Get(o)); }, [Set](T& o, Int64 v) { Set(o, v); }, Default);
    };
    // On a tree without text the getter gives an empty string and the setter does nothing, so the
    // property is harmless on draw and base trees.
    TPropertyInfo DefaultText = StringProperty<T>(
        u"DefaultText", [](T& o) { return StringTreeOf(&o) ? StringTreeOf(&o)->DefaultText() : String(); },
        [](T& o, const String& v) {
            // Only a string tree takes the value.
            if (auto* Tree = StringTreeOf(&o)) Tree->SetDefaultText(v);
        });
    // The entries are kept in name order. The object-valued entries (Background, Colors, Header,
    // ScrollBarOptions, TreeOptions) are written as nested objects under the class names given,
    // which RegisterStreamClass registers before any tree class.
    return {
        Enumeration<TAlignment, T>(u"Alignment", AlignmentNames, [](T& o) { return o.Alignment(); },
                                   [](T& o, TAlignment v) { o.SetAlignment(v); }, taLeftJustify),
        Count(u"AnimationDuration", [](T& o) { return o.AnimationDuration(); },
              [](T& o, Int64 v) { o.SetAnimationDuration(Cardinal(v)); }, 200),
        Count(u"AutoExpandDelay", [](T& o) { return o.AutoExpandDelay; },
              [](T& o, Int64 v) { o.AutoExpandDelay = Cardinal(v); }, 1000),
        Count(u"AutoScrollDelay", [](T& o) { return o.AutoScrollDelay; },
              [](T& o, Int64 v) { o.AutoScrollDelay = Cardinal(v); }, 1000),
        Count(u"AutoScrollInterval", [](T& o) { return o.AutoScrollInterval; },
              [](T& o, Int64 v) { o.AutoScrollInterval = Cardinal(v); }, 1),
        ObjectProperty<T>(u"Background", u"TPicture", [](T& o) { return &o.Background(); }),
        Count(u"BackgroundOffsetX", [](T& o) { return o.BackgroundOffsetX(); },
              [](T& o, Int64 v) { o.SetBackgroundOffsetX(int(v)); }, 0),
        Count(u"BackgroundOffsetY", [](T& o) { return o.BackgroundOffsetY(); },
              [](T& o, Int64 v) { o.SetBackgroundOffsetY(int(v)); }, 0),
        Count(u"BottomSpace", [](T& o) { return o.BottomSpace(); },
              [](T& o, Int64 v) { o.SetBottomSpace(Cardinal(v)); }, 0),
        Enumeration<BF, T>(u"ButtonFillMode", {u"fmTreeColor", u"fmWindowColor", u"fmShaded", u"fmTransparent"},
                           [](T& o) { return o.ButtonFillMode(); }, [](T& o, BF v) { o.SetButtonFillMode(v); },
                           T::fmTreeColor),
        Enumeration<BS, T>(u"ButtonStyle", {u"bsRectangle", u"bsTriangle"}, [](T& o) { return o.ButtonStyle(); },
                           [](T& o, BS v) { o.SetButtonStyle(v); }, T::bsRectangle),
        Count(u"ChangeDelay", [](T& o) { return o.ChangeDelay(); }, [](T& o, Int64 v) { o.SetChangeDelay(Cardinal(v)); },
              0),
        Enumeration<CK, T>(u"CheckImageKind",
                           {u"ckLightCheck", u"ckDarkCheck", u"ckLightTick", u"ckDarkTick", u"ckFlat", u"ckXP",
                            u"ckCustom", u"ckSystemFlat", u"ckSystemDefault"},
                           [](T& o) { return o.CheckImageKind(); }, [](T& o, CK v) { o.SetCheckImageKind(v); },
                           T::ckSystemDefault),
        ObjectProperty<T>(u"Colors", u"TLTColors", [](T& o) { return &o.Colors(); }),
        Count(u"DefaultNodeHeight", [](T& o) { return o.DefaultNodeHeight(); },
              [](T& o, Int64 v) { o.SetDefaultNodeHeight(Cardinal(v)); }, 18),
        Enumeration<TLTNodeAttachMode, T>(
            u"DefaultPasteMode", {u"amNoWhere", u"amInsertBefore", u"amInsertAfter", u"amAddChildFirst", u"amAddChildLast"},
            [](T& o) { return o.DefaultPasteMode; }, [](T& o, TLTNodeAttachMode v) { o.DefaultPasteMode = v; },
            amAddChildLast),
        // Travels as WideDefaultText.
        NotStored(DefaultText),
        Count(u"DragHeight", [](T& o) { return o.DragHeight; }, [](T& o, Int64 v) { o.DragHeight = int(v); }, 350),
        Enumeration<TLTDragImageKind, T>(u"DragImageKind", {u"diComplete", u"diMainColumnOnly", u"diNoImage"},
                                         [](T& o) { return o.DragImageKind; },
                                         [](T& o, TLTDragImageKind v) { o.DragImageKind = v; }, diComplete),
        OptionSet<TDragOperation, T>(u"DragOperations", {u"doCopy", u"doMove", u"doLink"},
                                     [](T& o) { return o.DragOperations; },
                                     [](T& o, TDragOperations v) { o.DragOperations = v; },
                                     TDragOperations{doCopy, doMove}),
        Enumeration<TLTDragType, T>(u"DragType", {u"dtOLE", u"dtFw"}, [](T& o) { return o.DragType; },
                                    [](T& o, TLTDragType v) { o.DragType = v; }, dtOLE),
        Count(u"DragWidth", [](T& o) { return o.DragWidth; }, [](T& o, Int64 v) { o.DragWidth = int(v); }, 200),
        Enumeration<DS, T>(u"DrawSelectionMode", {u"smDottedRectangle", u"smBlendedRectangle"},
                           [](T& o) { return o.DrawSelectionMode; }, [](T& o, DS v) { o.DrawSelectionMode = v; },
                           T::smDottedRectangle),
        Count(u"EditDelay", [](T& o) { return o.EditDelay; }, [](T& o, Int64 v) { o.EditDelay = Cardinal(v); }, 1000),
        StringProperty<T>(u"EmptyListMessage", [](T& o) { return o.EmptyListMessage; },
                          [](T& o, const String& v) { o.EmptyListMessage = v; }),
        ObjectProperty<T>(u"Header", u"TLTHeader", [](T& o) { return &o.Header(); }),
        Enumeration<THintAnimationType, T>(u"HintAnimation", {u"hatNone", u"hatFade", u"hatSlide", u"hatSystemDefault"},
                                           [](T& o) { return o.HintAnimation; },
                                           [](T& o, THintAnimationType v) { o.HintAnimation = v; }, hatSystemDefault),
        Enumeration<TLTHintMode, T>(u"HintMode", {u"hmDefault", u"hmHint", u"hmHintAndDefault", u"hmTooltip"},
                                    [](T& o) { return o.HintMode; }, [](T& o, TLTHintMode v) { o.HintMode = v; },
                                    hmDefault),
        Count(u"HotCursor", [](T& o) { return o.HotCursor; }, [](T& o, Int64 v) { o.HotCursor = TCursor(v); }, crDefault),
        Enumeration<TLTIncrementalSearch, T>(
            u"IncrementalSearch", {u"isAll", u"isNone", u"isInitializedOnly", u"isVisibleOnly"},
            [](T& o) { return o.IncrementalSearch(); }, [](T& o, TLTIncrementalSearch v) { o.SetIncrementalSearch(v); },
            isNone),
        Enumeration<TLTSearchDirection, T>(u"IncrementalSearchDirection", {u"sdForward", u"sdBackward"},
                                           [](T& o) { return o.IncrementalSearchDirection; },
                                           [](T& o, TLTSearchDirection v) { o.IncrementalSearchDirection = v; },
                                           sdForward),
        Enumeration<TLTSearchStart, T>(u"IncrementalSearchStart", {u"ssAlwaysStartOver", u"ssLastHit", u"ssFocusedNode"},
                                       [](T& o) { return o.IncrementalSearchStart; },
                                       [](T& o, TLTSearchStart v) { o.IncrementalSearchStart = v; }, ssFocusedNode),
        Count(u"IncrementalSearchTimeout", [](T& o) { return o.IncrementalSearchTimeout; },
              [](T& o, Int64 v) { o.IncrementalSearchTimeout = Cardinal(v); }, 1000),
        Count(u"Indent", [](T& o) { return o.Indent(); }, [](T& o, Int64 v) { o.SetIndent(Cardinal(v)); }, 18),
        Enumeration<LM, T>(u"LineMode", {u"lmNormal", u"lmBands"}, [](T& o) { return o.LineMode(); },
                           [](T& o, LM v) { o.SetLineMode(v); }, T::lmNormal),
        Enumeration<LS, T>(u"LineStyle", {u"lsCustomStyle", u"lsDotted", u"lsSolid"}, [](T& o) { return o.LineStyle(); },
                           [](T& o, LS v) { o.SetLineStyle(v); }, T::lsDotted),
        Count(u"Margin", [](T& o) { return o.Margin(); }, [](T& o, Int64 v) { o.SetMargin(int(v)); }, 4),
        Enumeration<NA, T>(u"NodeAlignment", {u"naFromBottom", u"naFromTop", u"naProportional"},
                           [](T& o) { return o.NodeAlignment(); }, [](T& o, NA v) { o.SetNodeAlignment(v); },
                           T::naProportional),
        Count(u"NodeDataSize", [](T& o) { return o.NodeDataSize(); }, [](T& o, Int64 v) { o.SetNodeDataSize(int(v)); },
              -1),
        Count(u"RootNodeCount", [](T& o) { return o.RootNodeCount(); },
              [](T& o, Int64 v) { o.SetRootNodeCount(Cardinal(v)); }, 0),
        ObjectProperty<T>(u"ScrollBarOptions", u"TScrollBarOptions", [](T& o) { return &o.ScrollBarOptions(); }),
        Count(u"SelectionBlendFactor", [](T& o) { return o.SelectionBlendFactor; },
              [](T& o, Int64 v) { o.SelectionBlendFactor = Byte(v); }, 128),
        Count(u"SelectionCurveRadius", [](T& o) { return o.SelectionCurveRadius; },
              [](T& o, Int64 v) { o.SelectionCurveRadius = int(v); }, 0),
        Count(u"TextMargin", [](T& o) { return o.TextMargin(); }, [](T& o, Int64 v) { o.SetTextMargin(int(v)); }, 4),
        ObjectProperty<T>(u"TreeOptions", u"TCustomLazyTreeOptions", [](T& o) { return &o.TreeOptions(); }),
        Ordinal<T>(u"WantTabs", pkBoolean, [](T& o) { return Int64(o.WantTabs); },
                   [](T& o, Int64 v) { o.WantTabs = v != 0; }, {}, 0),
    };
}

// The string options of old forms: "so" where the current names have "to".
void ReadOldStringOptions(TCustomLazyStringTree& Tree, const std::vector<String>& Names) {
    // Built from an empty set and then put in place of the tree's string options. Any option not
    // named in the list ends up off, toAutoAcceptEditChange included.
    TLTStringOptions Options;
    // Names are matched exactly; a repeated name adds nothing new.
    for (const String& Name : Names) {
        // Only the two "so" names are known. Example: {"soSaveCaptions", "soOther"} yields just
        // toSaveCaptions.
        if (Name == u"soSaveCaptions") Options.Include(toSaveCaptions);
        else if (Name == u"soShowStaticText") Options.Include(toShowStaticText);
    }
    // The set is applied once, after every name is seen.
    Tree.SetStringOptions(Options);
}

// The option names of old forms: each the name of a current option with "vo" for "to".
enum TOldLTOptionSet { osAnimation, osAuto, osSelection, osPaint, osMisc };
// One entry in the table of "vo" names: the name, which of the five current sets it belongs to,
// and the option's ordinal in that set.
struct TOldLTOption {
    // Compared against each name read, as in Name != Old.Name.
    const char16_t* Name;
    // Chooses the switch branch, and so which enum type Option is cast to.
    TOldLTOptionSet Set;
    int Option;  // the current option's ordinal in its set
};
// Thirty-two names, each mapped to a set and an ordinal. A name that is not in the table is
// ignored.
constexpr TOldLTOption OldLTOptions[] = {
    {u"voAcceptOLEDrop", osMisc, toAcceptOLEDrop},
    {u"voAnimatedToggle", osAnimation, toAnimatedToggle},
    {u"voAutoDropExpand", osAuto, toAutoDropExpand},
    {u"voAutoExpand", osAuto, toAutoExpand},
    {u"voAutoScroll", osAuto, toAutoScroll},
    {u"voAutoSort", osAuto, toAutoSort},
    {u"voAutoSpanColumns", osAuto, toAutoSpanColumns},
    {u"voAutoTristateTracking", osAuto, toAutoTristateTracking},
    {u"voCheckSupport", osMisc, toCheckSupport},
    {u"voDisableDrawSelection", osSelection, toDisableDrawSelection},
    {u"voEditable", osMisc, toEditable},
    {u"voExtendedFocus", osSelection, toExtendedFocus},
    {u"voFullRowSelect", osSelection, toFullRowSelect},
    {u"voGridExtensions", osMisc, toGridExtensions},
    {u"voHideFocusRect", osPaint, toHideFocusRect},
    {u"voHideSelection", osPaint, toHideSelection},
    {u"voHotTrack", osPaint, toHotTrack},
    {u"voInitOnSave", osMisc, toInitOnSave},
    {u"voLevelSelectConstraint", osSelection, toLevelSelectConstraint},
    {u"voMiddleClickSelect", osSelection, toMiddleClickSelect},
    {u"voMultiSelect", osSelection, toMultiSelect},
    {u"voPopupMode", osPaint, toPopupMode},
    {u"voRightClickSelect", osSelection, toRightClickSelect},
    {u"voShowBackground", osPaint, toShowBackground},
    {u"voShowButtons", osPaint, toShowButtons},
    {u"voShowDropmark", osPaint, toShowDropmark},
    {u"voShowHorzGridLines", osPaint, toShowHorzGridLines},
    {u"voShowRoot", osPaint, toShowRoot},
    {u"voShowTreeLines", osPaint, toShowTreeLines},
    {u"voShowVertGridLines", osPaint, toShowVertGridLines},
    {u"voSiblingSelectConstraint", osSelection, toSiblingSelectConstraint},
    {u"voToggleOnDblClick", osMisc, toToggleOnDblClick},
};

// Turns a single list of "vo" names into the tree's five option sets.
void ReadOldOptions(TCustomLazyTreeOptions& Options, const std::vector<String>& Names) {
    // All five sets start empty and are all applied at the end. A set with no name in the list is
    // therefore cleared: an old list holding only voHotTrack leaves the auto, selection, misc and
    // animation options empty.
    TLTAnimationOptions Animation;
    TLTAutoOptions Auto;
    TLTSelectionOptions Selection;
    TLTPaintOptions Paint;
    TLTMiscOptions Misc;
    // For each name the whole table is scanned, with no early break. Names missing from the table
    // fall through without effect.
    for (const String& Name : Names)
        for (const TOldLTOption& Old : OldLTOptions) {
            // An exact match is required; there is no matching by case or prefix.
            if (Name != Old.Name) continue;
            // The stored int is cast back to the enum of the set named by Set. Example: voHotTrack
            // is osPaint with toHotTrack, so it goes into Paint.
            switch (Old.Set) {
            // Including the same option twice leaves the set as it was, so duplicate names are
            // harmless.
            case osAnimation: Animation.Include(TLTAnimationOption(Old.Option)); break;
            case osAuto: Auto.Include(TLTAutoOption(Old.Option)); break;
            case osSelection: Selection.Include(TLTSelectionOption(Old.Option)); break;
            case osPaint: Paint.Include(TLTPaintOption(Old.Option)); break;
            case osMisc: Misc.Include(TLTMiscOption(Old.Option)); break;
            }
        }
    // Each setter is called even for an empty set.
    Options.SetAnimationOptions(Animation);
    Options.SetAutoOptions(Auto);
    Options.SetSelectionOptions(Selection);
    Options.SetPaintOptions(Paint);
    Options.SetMiscOptions(Misc);
}

}  // namespace

// Registers the description of one tree class under ClassName, and on the first call also
// registers the six part classes that tree properties refer to by name.
void TBaseLazyTree::RegisterStreamClass(const String& ClassName) {
    // A function-local static runs its initialiser only once, so later calls for other class names
    // do not register the parts again.
    static const bool Parts = [] {
        ::RegisterStreamClass(ColumnClass());
        ::RegisterStreamClass(ConstraintsClass());
        ::RegisterStreamClass(HeaderClass());
        ::RegisterStreamClass(OptionsClass());
        ::RegisterStreamClass(ScrollBarOptionsClass());
        ::RegisterStreamClass(ColorsClass());
        // The value itself is unused; it exists only so the registrations run once.
        return true;
    }();
    (void)Parts;
    // A fresh description is built for every class name, each with its own property list.
    TStreamClass c;
    c.ClassName = ClassName;
    // TreeProperties builds a new vector per call, so the registered classes share no property
    // objects.
    c.Properties = TreeProperties();
    // Which properties are defined is decided per object at filing time. Columns, Options and
    // ClipboardFormats.Strings apply to every tree; WideDefaultText and StringOptions apply only
    // to string trees.
    c.DefineProperties = [](TPersistent& p, TFiler& Filer) {
        // The cast assumes this description is only registered for tree classes, as
        // RegisterTreeStreamClasses does.
        auto& Tree = static_cast<T&>(p);
        // Columns are written as a collection of "TLazyTreeColumn" items, and only when the
        // header's ColumnsStored says so.
        Filer.DefineProperty(
            u"Columns",
            [&Tree](TReader& R) {
                // Anything other than a collection marker aborts the read with EReadError.
                if (R.ReadValue() != vaCollection) throw EReadError(u"Invalid property value");
                // The columns' positions are read as they are and put in order when loading ends, as
                // after the whole form; the clearing keeps main, sort and auto-size column.
                TLTHeader& Header = *Tree.FHeader;
                // BeginLoading and hsLoading are set before the first column is read, so the
                // columns arrive while both the tree and the header are marked as loading.
                Tree.BeginLoading();
                Header.States.Include(hsLoading);
                // The lambda given to Done undoes the two steps in reverse order: hsLoading is
                // cleared before EndLoading.
                TFinally Done{[&] {
                    // Cleared before the tree leaves loading, so the header is out of its loading
                    // state when EndLoading runs.
                    Header.States.Exclude(hsLoading);
                    Tree.EndLoading();
                }};
                // Each item is created as a "TLazyTreeColumn" and filled through ColumnClass's
                // properties, including WideText and WideHint.
                R.ReadCollection(Header.Columns(), u"TLazyTreeColumn");
            },
            [&Tree](TWriter& W) { W.WriteCollection(Tree.FHeader->Columns(), u"TLazyTreeColumn"); },
            Tree.FHeader->ColumnsStored());
        // Only read: forms of old keep the options as one set of names.
        Filer.DefineProperty(
            u"Options",
            [&Tree](TReader& R) {
                // Runs for every Options entry read, even when the value turns out not to be a
                // set.
                Tree.NotifyDesigner();
                // Only a set value is handed to ReadOldOptions. With a write callback that does
                // nothing and a stored flag of false, this entry is never written.
                if (R.NextValue() == vaSet) ReadOldOptions(*Tree.FOptions, R.ReadSet());
            },
            [](TWriter&) {}, false);
        // The list of clipboard formats the tree offers, as a list of their names.
        Filer.DefineProperty(
            u"ClipboardFormats.Strings",
            [&Tree](TReader& R) {
                // All names are read before the formats are touched, so an error partway through
                // the list leaves the existing formats as they were.
                std::vector<String> Names;
                // The list is bracketed by the begin and end markers, and EndOfList decides when
                // to stop.
                R.ReadListBegin();
                while (!R.EndOfList()) Names.push_back(R.ReadString());
                R.ReadListEnd();
                // Clearing first means the loaded list replaces the formats rather than adding to
                // them.
                TClipboardFormats& Formats = Tree.ClipboardFormats();
                Formats.Clear();
                // Names are added in the order read.
                for (const String& Name : Names) Formats.Add(Name);
            },
            [&Tree](TWriter& W) {
                // Written as a plain list of strings, the same form the reader above expects.
                W.WriteListBegin();
                // Formats are written by index, from 0 to Count − 1.
                for (int I = 0; I < Tree.ClipboardFormats().Count(); ++I) W.WriteString(Tree.ClipboardFormats().Strings(I));
                W.WriteListEnd();
            },
            Tree.ClipboardFormats().Count() > 0);
        // Base and draw trees stop here, so their images never carry WideDefaultText or
        // StringOptions.
        auto* StringTree = StringTreeOf(&Tree);
        // The lambdas below capture the string-tree pointer, which is valid only for this filing
        // of this object.
        if (!StringTree) return;
        // Written only when it is not the usual "Node"; a narrow or a wide string is read alike.
        Filer.DefineProperty(
            u"WideDefaultText", [StringTree](TReader& R) { StringTree->SetDefaultText(R.ReadString()); },
            [StringTree](TWriter& W) { W.WriteString(StringTree->DefaultText()); },
            StringTree->DefaultText() != u"Node");
        // Only read: forms of old keep the string options as a set of their own names.
        Filer.DefineProperty(
            u"StringOptions",
            [StringTree](TReader& R) {
                // A value that is not a set is not read.
                if (R.NextValue() == vaSet) ReadOldStringOptions(*StringTree, R.ReadSet());
            },
            [](TWriter&) {}, false);
    };
    ::RegisterStreamClass(std::move(c));
}

// Registers the same tree description under five class names, so base, string and draw trees share
// one property list. The part classes are registered during the first of these calls.
void RegisterTreeStreamClasses() {
    // Each name gets its own description through TBaseLazyTree::RegisterStreamClass; the order
    // matters only in that the first call also registers the parts.
    for (const char16_t* Name :
         {u"TBaseLazyTree", u"TCustomLazyStringTree", u"TLazyStringTree", u"TCustomLazyDrawTree", u"TLazyDrawTree"})
        TBaseLazyTree::RegisterStreamClass(Name);
}
