// The grid's binary cell stream: a rectangle of cells with their property
// objects and graphics as a run of component images, the payload of binary
// cell files, the private clipboard format and grid-to-grid drags.

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"
#include "grid/foundation/GridUndoRedo.h"

#include "framework/Classes.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/Streaming.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The carriers exist only to be streamed: one image each, read or written
// through the class tables registered below.
template <const char16_t* ClassId>
class TCarrier : public TComponent {
public:
    TCarrier() : TComponent(nullptr) {}
    String ClassName() const override { return ClassId; }
};

constexpr char16_t kPropIO[] = u"TGridPropIO";
constexpr char16_t kCellIO[] = u"TGridCellIO";
constexpr char16_t kCellPropIO[] = u"TGridCellPropIO";
constexpr char16_t kGraphicIO[] = u"TGridGraphicIO";
constexpr char16_t kBMPIO[] = u"TGridBMPIO";
constexpr char16_t kIconIO[] = u"TGridIconIO";
constexpr char16_t kPicIO[] = u"TGridPicIO";
constexpr char16_t kFilePicIO[] = u"TGridFilePicIO";
constexpr char16_t kSLIO[] = u"TGridSLIO";

struct TGridPropIO : TCarrier<kPropIO> {
    int ColCount = 0;
    int RowCount = 0;
    String ColWidths;
    String RowHeights;
    bool FullGrid = false;
    int ID = 0;
};

struct TGridCellIO : TCarrier<kCellIO> {
    // Written whole: a position cut to 16 bits would lay the cells past
    // 65535 over the first ones. Up to 65535 the image is the same bytes.
    int Col = 0;
    int Row = 0;
    String Cell;
    bool HasProp = false;
};

struct TGridCellPropIO : TCarrier<kCellPropIO> {
    // The carrier belongs to no grid: setting its values repaints nothing.
    TGridCellPropIO() : Props(nullptr, 0, 0) {}
    TCellProperties Props;
    bool HasGraphic = false;
};

struct TGridGraphicIO : TCarrier<kGraphicIO> {
    TCellGraphic Graphic;
};

struct TGridBMPIO : TCarrier<kBMPIO> {
    TBitmap Bitmap;
};

struct TGridIconIO : TCarrier<kIconIO> {
    TIcon Icon;
};

struct TGridPicIO : TCarrier<kPicIO> {
    TPicture Picture;
};

// A file picture by its name only: reading never opens the file.
class TStreamedFilePicture : public TPersistent {
public:
    String Filename;
};

struct TGridFilePicIO : TCarrier<kFilePicIO> {
    TStreamedFilePicture Picture;
};

struct TGridSLIO : TCarrier<kSLIO> {
    TStringList Strings;
};

const std::vector<String> kAlignments{u"taLeftJustify", u"taRightJustify", u"taCenter"};
const std::vector<String> kVAlignments{u"vtaTop", u"vtaCenter", u"vtaBottom"};
const std::vector<String> kGraphicHAligns{u"haLeft", u"haRight", u"haCenter", u"haBeforeText", u"haAfterText", u"haFull"};
const std::vector<String> kGraphicVAligns{u"vaTop", u"vaBottom", u"vaCenter", u"vaUnderText", u"vaAboveText", u"vaFull"};
const std::vector<String> kBrushStyles{u"bsSolid",     u"bsClear",     u"bsHorizontal", u"bsVertical",
                                       u"bsFDiagonal", u"bsBDiagonal", u"bsCross",      u"bsDiagCross"};
const std::vector<String> kFontStyles{u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
const std::vector<String> kGradients{u"GradientVertical", u"GradientHorizontal"};
const std::vector<String> kCheckStates{u"cbUnchecked", u"cbChecked", u"cbGrayed"};
const std::vector<String> kCellTypes{
    u"ctBitmap",     u"ctIcon",           u"ctNone",          u"ctImageList",     u"ctCheckBox",
    u"ctDataCheckBox", u"ctRotated",      u"ctDataImage",     u"ctNode",          u"ctRadio",
    u"ctEmpty",      u"ctImages",         u"ctPicture",       u"ctFilePicture",   u"ctValue",
    u"ctProgress",   u"ctComment",        u"ctButton",        u"ctBitButton",     u"ctVirtCheckBox",
    u"ctRowCheckBox", u"ctProgressPie",   u"ctSummary",       u"ctRangeIndicator", u"ctXPProgress",
    u"ctInterface",  u"ctScrollbar",      u"ctRadioButton",   u"ctBalloon",       u"ctShape",
    u"ctRating",     u"ctTriStateCheckBox", u"ctExpand"};
const std::vector<String> kEditors{
    u"edNormal",        u"edSpinEdit",          u"edComboEdit",          u"edComboList",
    u"edEditBtn",       u"edCheckBox",          u"edDateEdit",           u"edDateEditUpDown",
    u"edTimeEdit",      u"edButton",            u"edDataCheckBox",       u"edNumeric",
    u"edPositiveNumeric", u"edFloat",           u"edCapital",            u"edMixedCase",
    u"edPassword",      u"edUnitEditBtn",       u"edLowerCase",          u"edUpperCase",
    u"edFloatSpinEdit", u"edTimeSpinEdit",      u"edDateSpinEdit",       u"edNumericEditBtn",
    u"edFloatEditBtn",  u"edCustom",            u"edRichEdit",           u"edNone",
    u"edDateTimeEdit",  u"edValidChars",        u"edTrackbarDropDown",   u"edMemoDropDown",
    u"edCalculatorDropDown", u"edTimePickerDropDown", u"edDetailDropDown", u"edGridDropDown",
    u"edColorPickerDropDown", u"edImagePickerDropDown", u"edExGridDropDown", u"edPositiveFloat",
    u"edNumericUnitEditBtn", u"edFloatUnitEditBtn", u"edMaskEditBtn"};

// Ordinal helpers: the value clamped to the enumeration when read back.
template <class T, class E, class Get, class Set>
TPropertyInfo Enum(const String& Name, const std::vector<String>& Idents, Get G, Set S) {
    return OrdinalProperty<T>(
        Name, pkEnumeration, [G](T& o) { return Int64(G(o)); },
        [S, n = Idents.size()](T& o, Int64 v) {
            if (v >= 0 && std::size_t(v) < n) S(o, E(v));
        },
        Idents);
}

template <class T, class Get, class Set>
TPropertyInfo Int(const String& Name, Get G, Set S) {
    return OrdinalProperty<T>(Name, pkInteger, G, S);
}

template <class T, class Get, class Set>
TPropertyInfo Bool(const String& Name, Get G, Set S) {
    return OrdinalProperty<T>(Name, pkBoolean, G, S);
}

template <class T, class Get, class Set>
TPropertyInfo Color(const String& Name, Get G, Set S) {
    return OrdinalProperty<T>(
        Name, pkColor, [G](T& o) { return Int64(G(o)); }, [S](T& o, Int64 v) { S(o, TColor(v)); });
}

void RegisterCellProperties() {
    using P = TCellProperties;
    TStreamClass c;
    c.ClassName = u"TCellProperties";
    auto& p = c.Properties;
    p.push_back(Bool<P>(u"IsBaseCell", [](P& o) { return o.IsBaseCell(); }, [](P& o, Int64 v) { o.SetIsBaseCell(v); }));
    p.push_back(Int<P>(u"CellSpanX", [](P& o) { return o.CellSpanX(); }, [](P& o, Int64 v) { o.SetCellSpanX(int(v)); }));
    p.push_back(Int<P>(u"CellSpanY", [](P& o) { return o.CellSpanY(); }, [](P& o, Int64 v) { o.SetCellSpanY(int(v)); }));
    p.push_back(Enum<P, TAlignment>(u"Alignment", kAlignments, [](P& o) { return o.Alignment(); },
                                    [](P& o, TAlignment v) { o.SetAlignment(v); }));
    p.push_back(Color<P>(u"BorderColor", [](P& o) { return o.BorderColor(); }, [](P& o, TColor v) { o.SetBorderColor(v); }));
    p.push_back(Int<P>(u"BorderWidth", [](P& o) { return o.BorderWidth(); }, [](P& o, Int64 v) { o.SetBorderWidth(int(v)); }));
    p.push_back(Color<P>(u"BrushColor", [](P& o) { return o.BrushColor(); }, [](P& o, TColor v) { o.SetBrushColor(v); }));
    p.push_back(
        Color<P>(u"BrushColorTo", [](P& o) { return o.BrushColorTo(); }, [](P& o, TColor v) { o.SetBrushColorTo(v); }));
    p.push_back(Enum<P, TBrushStyle>(u"BrushStyle", kBrushStyles, [](P& o) { return o.BrushStyle(); },
                                     [](P& o, TBrushStyle v) { o.SetBrushStyle(v); }));
    // An application value: only its low 32 bits travel.
    p.push_back(Int<P>(
        u"CellObject", [](P& o) { return Int64(std::int32_t(o.CellObject())); },
        [](P& o, Int64 v) { o.SetCellObject(std::uintptr_t(std::uint32_t(v))); }));
    p.push_back(Color<P>(u"FontColor", [](P& o) { return o.FontColor(); }, [](P& o, TColor v) { o.SetFontColor(v); }));
    p.push_back(StringProperty<P>(u"FontName", [](P& o) { return o.FontName(); },
                                  [](P& o, const String& v) { o.SetFontName(v); }));
    p.push_back(Int<P>(u"FontSize", [](P& o) { return o.FontSize(); }, [](P& o, Int64 v) { o.SetFontSize(int(v)); }));
    p.push_back(OrdinalProperty<P>(
        u"FontStyle", pkSet, [](P& o) { return Int64(o.FontStyle().Bits()); },
        [](P& o, Int64 v) {
            TFontStyles st;
            for (int i = 0; i < 4; ++i)
                if (v & (Int64(1) << i)) st.Include(TFontStyle(i));
            o.SetFontStyle(st);
        },
        kFontStyles));
    p.push_back(Enum<P, TEditorType>(u"Editor", kEditors, [](P& o) { return o.Editor(); },
                                     [](P& o, TEditorType v) { o.SetEditor(v); }));
    p.push_back(Enum<P, TCellGradientDirection>(u"GradientDirection", kGradients,
                                                [](P& o) { return o.GradientDirection(); },
                                                [](P& o, TCellGradientDirection v) { o.SetGradientDirection(v); }));
    p.push_back(Bool<P>(u"ReadOnly", [](P& o) { return o.ReadOnly(); }, [](P& o, Int64 v) { o.SetReadOnly(v); }));
    p.push_back(Enum<P, TVAlignment>(u"VAlignment", kVAlignments, [](P& o) { return o.VAlignment(); },
                                     [](P& o, TVAlignment v) { o.SetVAlignment(v); }));
    p.push_back(Bool<P>(u"WordWrap", [](P& o) { return o.WordWrap(); }, [](P& o, Int64 v) { o.SetWordWrap(v); }));
    p.push_back(Int<P>(u"NodeLevel", [](P& o) { return o.NodeLevel(); }, [](P& o, Int64 v) { o.SetNodeLevel(int(v)); }));
    RegisterStreamClass(std::move(c));
}

// The grid's graphic record, every member the stream has for it.
void RegisterCellGraphic() {
    using G = TCellGraphic;
    TStreamClass c;
    c.ClassName = u"TCellGraphic";
    auto& p = c.Properties;
    p.push_back(Enum<G, TCellType>(u"CellType", kCellTypes, [](G& o) { return o.CellType; },
                                   [](G& o, TCellType v) { o.CellType = v; }));
    p.push_back(Enum<G, TCellVAlign>(u"CellVAlign", kGraphicVAligns, [](G& o) { return o.CellVAlign; },
                                     [](G& o, TCellVAlign v) { o.CellVAlign = v; }));
    p.push_back(Enum<G, TCellHAlign>(u"CellHAlign", kGraphicHAligns, [](G& o) { return o.CellHAlign; },
                                     [](G& o, TCellHAlign v) { o.CellHAlign = v; }));
    p.push_back(Int<G>(u"CellIndex", [](G& o) { return o.CellIndex; }, [](G& o, Int64 v) { o.CellIndex = int(v); }));
    p.push_back(Bool<G>(u"CellTransparent", [](G& o) { return o.CellTransparent; },
                        [](G& o, Int64 v) { o.CellTransparent = v; }));
    p.push_back(Bool<G>(u"CellCreated", [](G& o) { return o.CellCreated; }, [](G& o, Int64 v) { o.CellCreated = v; }));
    p.push_back(Bool<G>(u"CellBoolean", [](G& o) { return o.CellBoolean; }, [](G& o, Int64 v) { o.CellBoolean = v; }));
    p.push_back(OrdinalProperty<G>(
        u"CellCheckBoxState", pkEnumeration,
        [](G& o) { return Int64(o.CellType == ctTriStateCheckBox ? o.CellCheckBoxState : o.CellBoolean ? 1 : 0); },
        [](G& o, Int64 v) { o.CellCheckBoxState = TCheckBoxState(std::clamp<Int64>(v, 0, 2)); }, kCheckStates));
    p.push_back(Int<G>(u"CellAngle", [](G& o) { return o.CellAngle; }, [](G& o, Int64 v) { o.CellAngle = int(v); }));
    p.push_back(FloatProperty<G>(u"CellValue", [](G& o) { return o.CellValue; }, [](G& o, double v) { o.CellValue = v; }));
    p.push_back(Int<G>(u"CellErrFrom", [](G& o) { return o.CellErrFrom; }, [](G& o, Int64 v) { o.CellErrFrom = int(v); }));
    p.push_back(Int<G>(u"CellErrLen", [](G& o) { return o.CellErrLen; }, [](G& o, Int64 v) { o.CellErrLen = int(v); }));
    p.push_back(StringProperty<G>(u"CellText", [](G& o) { return o.CellText; },
                                  [](G& o, const String& v) { o.CellText = v; }));
    RegisterStreamClass(std::move(c));
}

// The members of a graphic record that travel, without its objects.
void CopyGraphicRecord(const TCellGraphic& From, TCellGraphic& To) {
    To.CellType = From.CellType;
    To.CellVAlign = From.CellVAlign;
    To.CellHAlign = From.CellHAlign;
    To.CellIndex = From.CellIndex;
    To.CellTransparent = From.CellTransparent;
    To.CellCreated = From.CellCreated;
    To.CellBoolean = From.CellBoolean;
    To.CellCheckBoxState = From.CellCheckBoxState;
    To.CellAngle = From.CellAngle;
    To.CellValue = From.CellValue;
    To.CellErrFrom = From.CellErrFrom;
    To.CellErrLen = From.CellErrLen;
    To.CellText = From.CellText;
}

void RegisterCarriers() {
    {
        using T = TGridPropIO;
        TStreamClass c;
        c.ClassName = kPropIO;
        c.Properties.push_back(Int<T>(u"ColCount", [](T& o) { return o.ColCount; }, [](T& o, Int64 v) { o.ColCount = int(v); }));
        c.Properties.push_back(Int<T>(u"RowCount", [](T& o) { return o.RowCount; }, [](T& o, Int64 v) { o.RowCount = int(v); }));
        c.Properties.push_back(StringProperty<T>(u"ColWidths", [](T& o) { return o.ColWidths; },
                                                 [](T& o, const String& v) { o.ColWidths = v; }));
        c.Properties.push_back(StringProperty<T>(u"RowHeights", [](T& o) { return o.RowHeights; },
                                                 [](T& o, const String& v) { o.RowHeights = v; }));
        c.Properties.push_back(Bool<T>(u"FullGrid", [](T& o) { return o.FullGrid; }, [](T& o, Int64 v) { o.FullGrid = v; }));
        c.Properties.push_back(Int<T>(u"ID", [](T& o) { return o.ID; }, [](T& o, Int64 v) { o.ID = int(v); }));
        RegisterStreamClass(std::move(c));
    }
    {
        using T = TGridCellIO;
        TStreamClass c;
        c.ClassName = kCellIO;
        c.Properties.push_back(Int<T>(u"Col", [](T& o) { return o.Col; }, [](T& o, Int64 v) { o.Col = int(v); }));
        c.Properties.push_back(Int<T>(u"Row", [](T& o) { return o.Row; }, [](T& o, Int64 v) { o.Row = int(v); }));
        c.Properties.push_back(
            StringProperty<T>(u"Cell", [](T& o) { return o.Cell; }, [](T& o, const String& v) { o.Cell = v; }));
        c.Properties.push_back(Bool<T>(u"HasProp", [](T& o) { return o.HasProp; }, [](T& o, Int64 v) { o.HasProp = v; }));
        RegisterStreamClass(std::move(c));
    }
    {
        using T = TGridCellPropIO;
        TStreamClass c;
        c.ClassName = kCellPropIO;
        c.Properties.push_back(ObjectProperty<T>(u"CellProperties", u"TCellProperties", [](T& o) { return &o.Props; }));
        c.Properties.push_back(
            Bool<T>(u"HasGraphic", [](T& o) { return o.HasGraphic; }, [](T& o, Int64 v) { o.HasGraphic = v; }));
        RegisterStreamClass(std::move(c));
    }
    auto single = [](const String& Name, const String& Prop, const String& Class, auto Get) {
        TStreamClass c;
        c.ClassName = Name;
        TPropertyInfo p;
        p.Name = Prop;
        p.Kind = pkObject;
        p.ObjectClass = Class;
        p.GetObject = Get;
        c.Properties.push_back(std::move(p));
        RegisterStreamClass(std::move(c));
    };
    single(kGraphicIO, u"CellGraphic", u"TCellGraphic",
           [](TPersistent& o) -> TPersistent* { return &static_cast<TGridGraphicIO&>(o).Graphic; });
    single(kBMPIO, u"Bitmap", u"TBitmap", [](TPersistent& o) -> TPersistent* { return &static_cast<TGridBMPIO&>(o).Bitmap; });
    single(kIconIO, u"Icon", u"TIcon", [](TPersistent& o) -> TPersistent* { return &static_cast<TGridIconIO&>(o).Icon; });
    single(kPicIO, u"Picture", u"TPicture",
           [](TPersistent& o) -> TPersistent* { return &static_cast<TGridPicIO&>(o).Picture; });
    single(kFilePicIO, u"Picture", u"TStreamedFilePicture",
           [](TPersistent& o) -> TPersistent* { return &static_cast<TGridFilePicIO&>(o).Picture; });
    single(kSLIO, u"Strings", u"TStringList",
           [](TPersistent& o) -> TPersistent* { return &static_cast<TGridSLIO&>(o).Strings; });
    {
        using T = TStreamedFilePicture;
        TStreamClass c;
        c.ClassName = u"TStreamedFilePicture";
        c.Properties.push_back(StringProperty<T>(u"Filename", [](T& o) { return o.Filename; },
                                                 [](T& o, const String& v) { o.Filename = v; }));
        RegisterStreamClass(std::move(c));
    }
}

void EnsureRegistered() {
    static const bool done = (RegisterCellProperties(), RegisterCellGraphic(), RegisterCarriers(), true);
    (void)done;
}

// Reads one image and forgets the name it carried, as after every read.
void ReadImage(TStream& S, TComponent& C) {
    ReadComponentImage(S, C);
    C.SetName(String());
}

// The graphic-data image that follows a graphic of this type, if any.
bool HasGraphicData(TCellType T) {
    switch (T) {
    case ctBitmap:
    case ctBitButton:
    case ctIcon:
    case ctRadio:
    case ctImages:
    case ctPicture:
    case ctFilePicture: return true;
    default: return false;
    }
}

// The graphic-data image of a data type: the cell's object copied into its carrier.
void WriteGraphicData(TStream& S, const TCellGraphic& G) {
    switch (G.CellType) {
    case ctBitmap:
    case ctBitButton: {
        TGridBMPIO d;
        if (TBitmap* b = G.Bitmap()) d.Bitmap.Assign(b);
        WriteComponentImage(S, d);
        break;
    }
    case ctIcon: {
        TGridIconIO d;
        if (TIcon* i = G.Icon()) d.Icon.Assign(i);
        WriteComponentImage(S, d);
        break;
    }
    case ctRadio:
    case ctImages: {
        TGridSLIO d;
        if (auto* l = G.Object<TStringList>(); l && G.CellType == ctRadio) d.Strings.Assign(l);
        if (auto* l = G.Object<TIntList>(); l && G.CellType == ctImages) d.Strings.SetCommaText(l->StrValue());
        WriteComponentImage(S, d);
        break;
    }
    case ctPicture: {
        TGridPicIO d;
        if (auto* p = G.Object<TPicture>()) d.Picture.Assign(p);
        WriteComponentImage(S, d);
        break;
    }
    case ctFilePicture: {
        TGridFilePicIO d;
        if (auto* p = G.Object<TFilePicture>()) d.Picture.Filename = p->Filename();
        WriteComponentImage(S, d);
        break;
    }
    default: break;
    }
}

// Reads the graphic-data image that follows a graphic of G's type and gives
// G new objects made from it, which belong to G.
void ReadGraphicData(TStream& S, TCellGraphic& G, int ACol, int ARow) {
    switch (G.CellType) {
    case ctBitmap:
    case ctBitButton: {
        TGridBMPIO d;
        ReadImage(S, d);
        auto* b = new TBitmap;
        b->Assign(&d.Bitmap);
        G.CellBitmap = b;
        break;
    }
    case ctIcon: {
        TGridIconIO d;
        ReadImage(S, d);
        auto* i = new TIcon;
        i->Assign(&d.Icon);
        G.CellIcon = i;
        break;
    }
    case ctRadio: {
        TGridSLIO d;
        ReadImage(S, d);
        auto* l = new TStringList;
        l->Assign(&d.Strings);
        G.CellBitmap = l;
        break;
    }
    case ctImages: {
        TGridSLIO d;
        ReadImage(S, d);
        auto l = std::make_unique<TIntList>(ACol, ARow);
        l->SetStrValue(d.Strings.CommaText());
        G.CellBitmap = l.release();
        break;
    }
    case ctPicture: {
        TGridPicIO d;
        ReadImage(S, d);
        auto* p = new TPicture;
        p->Assign(&d.Picture);
        G.CellBitmap = p;
        break;
    }
    case ctFilePicture: {
        TGridFilePicIO d;
        ReadImage(S, d);
        auto* p = new TFilePicture;
        G.CellBitmap = p;
        try {
            p->SetFilename(d.Picture.Filename);
        } catch (const Exception&) {
            // A file that is gone keeps its name and is drawn as nothing, as at
            // any other time it cannot be read.
        }
        break;
    }
    default: return;
    }
    G.CellCreated = true;
}

String JoinSizes(int From, int To, const std::function<int(int)>& Size) {
    String s;
    for (int i = From; i <= To; ++i) {
        if (i > From) s += u',';
        s += IntToStr(Size(i));
    }
    return s;
}

// A size list of the header: each item must be a number, and there must be one per index.
std::vector<int> ParseSizes(const String& Text, int Count, const char16_t* What) {
    TStringList l;
    l.SetCommaText(Text);
    if (l.Count() < Count)
        throw EReadError(String(What) + u" list has " + IntToStr(l.Count()) + u" items for " + IntToStr(Count));
    std::vector<int> sizes;
    for (int i = 0; i < Count; ++i) {
        int v = 0;
        if (!TryStrToInt(l.Strings(i), v)) throw EReadError(u"'" + l.Strings(i) + u"' is not a valid integer value");
        sizes.push_back(v);
    }
    return sizes;
}

}  // namespace

namespace {

// The bytes of one image written alone.
long long ImageBytes(TComponent& Image) {
    TMemoryStream s;
    WriteComponentImage(s, Image);
    return s.Size();
}

// The head of rectangle R's stream of G, but for its lists of sizes.
void BinHead(TExStringGrid& G, bool SaveFixedCells, const TGridRect& R, TGridPropIO& Head) {
    Head.RowCount = R.Bottom - R.Top + 1;
    Head.ColCount = R.Right - R.Left + 1;
    // Without the fixed cells the whole grid is its normal cells, which the
    // footer rows and right fixed columns do not belong to either.
    if (SaveFixedCells)
        Head.FullGrid = Head.RowCount == G.RowCount() && Head.ColCount == G.ColCount();
    else
        Head.FullGrid = Head.RowCount == G.RowCount() - G.FixedRows() - G.FixedFooters() &&
                        Head.ColCount == G.ColCount() - G.FixedCols() - G.FixedRightCols();
    Head.ID = int(std::uint32_t(G.Handle()));
}

// The characters of V in decimal.
int DecimalChars(long long V) {
    int n = V < 0 ? 2 : 1;
    for (V = V < 0 ? -V : V; V >= 10; V /= 10) ++n;
    return n;
}

// The characters of a list of sizes as the head writes it.
long long SizeListChars(int From, int To, const std::function<int(int)>& Size) {
    long long n = 0;
    for (int i = From; i <= To; ++i) n += DecimalChars(Size(i)) + (i > From ? 1 : 0);
    return n;
}

}  // namespace

// What the stream of rectangle R takes with its cells empty: the head with
// its lists of widths and heights, and every cell's image, whose position
// takes more bytes as it grows. A text or properties add their own.
long long TExGridTools::BinSaveBytes(const TGridRect& R) {
    // The images are measured by their class tables.
    EnsureRegistered();
    const long long cols = (long long)R.Right - R.Left + 1, rows = (long long)R.Bottom - R.Top + 1;
    if (cols <= 0 || rows <= 0) return 0;
    // A list takes its characters and a length, which is the same for every
    // list past 255 characters: the head is measured with lists cut there.
    constexpr long long Cut = 300;
    const long long widths = SizeListChars(R.Left, R.Right, [this](int c) { return FGrid.ColWidths(c); });
    const long long heights = SizeListChars(R.Top, R.Bottom, [this](int r) { return FGrid.RowHeights(r); });
    TGridPropIO head;
    BinHead(FGrid, SaveFixedCells, R, head);
    head.ColWidths = String(std::size_t(std::min(widths, Cut)), u'0');
    head.RowHeights = String(std::size_t(std::min(heights, Cut)), u'0');
    const long long headBytes = ImageBytes(head) + std::max(0LL, widths - Cut) + std::max(0LL, heights - Cut);
    TGridCellIO cell;
    const auto at = [&](long long c, long long r) {
        cell.Col = int(c);
        cell.Row = int(r);
        return ImageBytes(cell);
    };
    // The column and the row are written apart: an image's size is the one
    // at its column plus what its row adds.
    const long long base = at(0, 0);
    const long long perRow = SumOfSteps(R.Left, R.Right, [&](long long c) { return at(c, 0); });
    const long long perCol = SumOfSteps(R.Top, R.Bottom, [&](long long r) { return at(0, r) - base; });
    const long double total = (long double)headBytes + (long double)rows * perRow + (long double)cols * perCol;
    return total >= (long double)LLONG_MAX ? LLONG_MAX : (long long)total;
}

namespace {

// The pieces of a cell's image that are the same for every cell, as the
// class table writes them: the signature, the class and its (empty) name,
// and each property's name.
struct TCellImagePieces {
    ByteString Head, Row, Cell, HasProp;
    TCellImagePieces() {
        TGridCellIO carrier;
        TMemoryStream unused;
        const auto shortStr = [&](ByteString& To, const String& Text) { TWriter(unused, To).WriteShortStr(Text); };
        Head = "TPF0";
        shortStr(Head, carrier.ClassName());
        shortStr(Head, carrier.Name());
        shortStr(Head, u"Col");
        shortStr(Row, u"Row");
        shortStr(Cell, u"Cell");
        shortStr(HasProp, u"HasProp");
    }
};

}  // namespace

void TExGridTools::WriteBinRect(const TGridRect& R, TStream& Out) {
    EnsureRegistered();
    const long long cols = (long long)R.Right - R.Left + 1, rows = (long long)R.Bottom - R.Top + 1;
    const long long least = BinSaveBytes(R);
    CheckSaveBytes(cols, rows, least);
    // What the stream held before is not the save's: it counts from here.
    const Int64 start = Out.Position();
    // A memory stream makes room at once for the images of the empty cells
    // and a sixteenth more for texts and properties, not grown (and moved)
    // again and again as the images come.
    if (auto* m = dynamic_cast<TMemoryStream*>(&Out)) m->Reserve(start + least + least / 16 + 65536);
    TGridPropIO head;
    BinHead(FGrid, SaveFixedCells, R, head);
    head.ColWidths = JoinSizes(R.Left, R.Right, [this](int c) { return FGrid.ColWidths(c); });
    head.RowHeights = JoinSizes(R.Top, R.Bottom, [this](int r) { return FGrid.RowHeights(r); });
    WriteComponentImage(Out, head);
    FGrid.ExportNotification(0, R.Top);
    int last = -1;
    // The images of cells without properties, the most, are put together
    // here, as the class table would write them; all go out in runs.
    static const TCellImagePieces pieces;
    ByteString run;
    TMemoryStream unused;
    TWriter w(unused, run);
    long long written = Out.Position() - start;
    const auto check = [&] { CheckSaveBytes(cols, rows, written + (long long)run.size()); };
    const auto flush = [&] {
        check();
        written += (long long)run.size();
        Out.WriteBytes(run);
        run.clear();
    };
    for (int r = R.Top; r <= R.Bottom; ++r) {
        FGrid.ExportNotification(5, r);
        for (int c = R.Left; c <= R.Right; ++c) {
            // The rectangle is in displayed columns and so are the positions
            // written, which keeps them side by side for the reader; the
            // cells themselves are kept by real column, past any hidden one.
            const int rc = FGrid.RealColIndex(c);
            const String text = FGrid.GetCellEx(rc, r);
            const bool hasProp = FGrid.CellPropsAssigned(rc, r);
            if (FCellImagesByTable) {
                TGridCellIO cell;
                cell.Col = c;
                cell.Row = r;
                cell.Cell = text;
                cell.HasProp = hasProp;
                TMemoryStream image;
                WriteComponentImage(image, cell);
                run += image.Bytes();
            } else {
                run += pieces.Head;
                w.WriteInteger(c);
                run += pieces.Row;
                w.WriteInteger(r);
                if (!text.empty()) {
                    run += pieces.Cell;
                    w.WriteString(text);
                }
                run += pieces.HasProp;
                w.WriteBoolean(hasProp);
                run += '\0';  // end of the properties
                run += '\0';  // end of the (empty) child list
            }
            if (run.size() >= 65536) flush();
            if (!hasProp) continue;
            TCellProperties* props = FGrid.GetCellProperties(rc, r);
            TGridCellPropIO pio;
            pio.Props.Assign(props);
            pio.Props.SetBrushColorTo(props->BrushColorTo());
            pio.Props.SetGradientDirection(props->GradientDirection());
            auto* g = dynamic_cast<TCellGraphic*>(props->GraphicObject());
            // The data types travel only with the objects the cell made itself.
            pio.HasGraphic = g && g->CellType != ctEmpty && (!HasGraphicData(g->CellType) || g->CellCreated);
            TMemoryStream images;
            WriteComponentImage(images, pio);
            if (pio.HasGraphic) {
                TGridGraphicIO gio;
                CopyGraphicRecord(*g, gio.Graphic);
                // Its own CellBitmap and CellIcon stay empty: freeing the carrier frees nothing of the cell's.
                WriteComponentImage(images, gio);
                WriteGraphicData(images, *g);
            }
            run += images.Bytes();
        }
        // Held to the limit a row at a time, written in runs of 64 KiB.
        check();
        if (OnFileProgress)
            FileProgress(int(std::nearbyint(double(r) / std::max(1, R.Bottom - R.Top) * 100.0)), last);
    }
    flush();
    FGrid.ExportNotification(2);
}

// A memory stream takes the images in place: built apart and copied in,
// they would hold the stream's size twice over. A refusal on the way puts
// back what it held from its position on, and the position. Any other
// stream takes the stream built whole, within the limit, before it takes
// any of it.
void TExGridTools::SaveRectToBinStream(TGridRect R, TStream& Stream) {
    if (auto* m = dynamic_cast<TMemoryStream*>(&Stream)) {
        const Int64 at = m->Position(), size = m->Size(), from = std::min(at, size);
        const std::string kept(m->Bytes().substr(std::size_t(from)));
        try {
            WriteBinRect(R, *m);
        } catch (...) {
            m->SetSize(from);
            m->SetPosition(from);
            m->WriteBytes(kept);
            m->SetPosition(at);
            throw;
        }
        return;
    }
    TMemoryStream built;
    WriteBinRect(R, built);
    Stream.CopyFrom(&built, 0);
}

void TExGridTools::SaveToBinStream(TStream& Stream) { SaveRectToBinStream(SaveRange(), Stream); }

namespace {

// A file's bytes as a stream: they go into a temporary file made at the
// first write, which replaces the file at Commit, once the whole stream is
// written; destroyed before, it leaves the old file as it was.
class TFileReplacingStream : public TStream {
public:
    explicit TFileReplacingStream(const String& FileName) : FFileName(FileName) {}
    int Read(void*, int) override { return 0; }
    int Write(const void* Buffer, int Count) override {
        if (Count <= 0) return 0;
        if (!FFile) FFile = std::make_unique<TAtomicFileWriter>(FFileName);
        FFile->Write(std::string_view(static_cast<const char*>(Buffer), std::size_t(Count)));
        FSize += Count;
        return Count;
    }
    // Only where it stands and how long it is are ever asked.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
        if (Offset == 0 && Origin != soBeginning) return FSize;
        throw EWriteError(u"Stream write error");
    }
    Int64 Size() override { return FSize; }
    void Commit() {
        if (!FFile) FFile = std::make_unique<TAtomicFileWriter>(FFileName);
        FFile->Commit();
    }

private:
    String FFileName;
    std::unique_ptr<TAtomicFileWriter> FFile;
    Int64 FSize = 0;
};

}  // namespace

// The stream goes to the file as it is built, not held whole: the file is
// replaced only once all of it is written.
void TExGridTools::SaveToBinFile(const String& FileName) {
    TFileReplacingStream s(FileName);
    WriteBinRect(SaveRange(), s);
    s.Commit();
}

namespace {

// Where a stream's cells go: its cell (OriginCol, OriginRow) lands on the
// displayed cell Point, the others beside it as they were saved.
struct TPlacement {
    Int64 OriginCol = 0;
    Int64 OriginRow = 0;
    TPoint Point{0, 0};
};

// Closes the undo sequence of a paste also when a damaged stream ends it.
struct TUndoSequence {
    TExGridUndoRedo* Undo;
    explicit TUndoSequence(TExGridUndoRedo* U) : Undo(U) {
        if (Undo) Undo->StartSequence();
    }
    ~TUndoSequence() {
        if (Undo) Undo->StopSequence();
    }
};

// The target of a cell image: its displayed place worked out wide (a stream
// may place a cell anywhere an int reaches), and the real column of that
// displayed one, so that a hidden column keeps its cells. -1 for a place
// beyond the grid: nothing is written outside the store.
struct TTarget {
    Int64 DisplCol = 0;
    Int64 Row = 0;
    int RCol = -1;
    int R = -1;
    bool Inside() const { return RCol >= 0; }
};

TTarget TargetOf(TExStringGrid& G, const TPlacement& P, const TGridCellIO& Cell) {
    TTarget t;
    t.DisplCol = Int64(Cell.Col) - P.OriginCol + P.Point.X;
    t.Row = Int64(Cell.Row) - P.OriginRow + P.Point.Y;
    if (t.DisplCol >= 0 && t.Row >= 0 && t.DisplCol < G.ColCount() && t.Row < G.RowCount()) {
        t.RCol = G.RealColIndex(int(t.DisplCol));
        t.R = int(t.Row);
    }
    return t;
}

// The property image that follows a cell image with HasProp, with its
// graphic, given to the target cell. It is read whole also for a target
// outside the grid, so that the stream stays in step. A paste that is
// logged for undo keeps the graphic it replaces there (Replaced).
void PlaceCellProperties(TExStringGrid& G, TStream& S, const TTarget& T, TUndoCellProps* Replaced) {
    TGridCellPropIO pio;
    if (T.Inside()) {
        TCellProperties* target = G.GetCellProperties(T.RCol, T.R);
        pio.Props.Assign(target);
        pio.Props.SetBrushColorTo(target->BrushColorTo());
        pio.Props.SetGradientDirection(target->GradientDirection());
    }
    ReadImage(S, pio);
    std::unique_ptr<TCellGraphic> graphic;
    if (pio.HasGraphic) {
        TGridGraphicIO gio;
        ReadImage(S, gio);
        graphic = std::make_unique<TCellGraphic>();
        CopyGraphicRecord(gio.Graphic, *graphic);
        // A data type's objects are made here and always belong to it.
        ReadGraphicData(S, *graphic, T.RCol, T.R);
    }
    if (!T.Inside()) return;
    TCellProperties* target = G.GetCellProperties(T.RCol, T.R);
    pio.Props.SetOwnerCol(T.RCol);
    pio.Props.SetOwnerRow(T.R);
    TObject* old = target->GraphicObject();
    target->Assign(&pio.Props);
    target->SetBrushColorTo(pio.Props.BrushColorTo());
    target->SetGradientDirection(pio.Props.GradientDirection());
    if (graphic) {
        target->SetGraphicObject(graphic.release());
        if (Replaced) Replaced->KeepReplacedGraphic(old);
        else delete old;
    }
}

// A whole grid's stream sets the grid's size first. The counts cover the
// saved area from its first saved cell (C0, R0) on, so that a save without
// the fixed cells keeps every cell it had.
// The fixed cells before (C0, R0) and the ends the stream leaves out (Right
// columns, Footers rows, kept by the caller) are no part of it and stay.
void SizeGridForStream(TExStringGrid& G, const TGridPropIO& Head, int C0, int R0, int Right, int Footers) {
    const std::vector<int> widths = ParseSizes(Head.ColWidths, Head.ColCount, u"Column width");
    const std::vector<int> heights = ParseSizes(Head.RowHeights, Head.RowCount, u"Row height");
    CheckGridExtent((long long)Head.ColCount + C0 + Right, (long long)Head.RowCount + R0 + Footers);
    if (C0 == 0 && R0 == 0) G.Clear();
    else if (G.RowCount() > R0 && G.TotalColCount() > C0) G.ClearRect(C0, R0, G.TotalColCount() - 1, G.RowCount() - 1);
    G.SetRowCount(Head.RowCount + R0 + Footers);
    G.SetColCount(Head.ColCount + C0 + Right);
    for (int i = 0; i < Head.ColCount; ++i) G.SetColWidths(C0 + i, widths[std::size_t(i)]);
    for (int i = 0; i < Head.RowCount; ++i) G.SetRowHeights(R0 + i, heights[std::size_t(i)]);
}

Int64 Remaining(TStream& S) { return S.Size() - S.Position(); }

// The clip's first cell, read after its head, and the placement that puts
// it on Point: false for a clip of no cell.
bool ReadFirstPlacement(TStream& S, TPoint Point, TGridCellIO& First, TPlacement& P) {
    if (Remaining(S) < 2) return false;
    ReadImage(S, First);
    P.OriginCol = First.Col;
    P.OriginRow = First.Row;
    P.Point = Point;
    return true;
}

// Repainting waits for the end of a load: each cell would measure its rectangle.
struct TUpdateLock {
    TExStringGrid& G;
    explicit TUpdateLock(TExStringGrid& AGrid) : G(AGrid) { G.BeginUpdate(); }
    ~TUpdateLock() { G.EndUpdate(); }
};

using TProgress = std::function<void(int Percent, int& Last)>;

// Each cell image with its properties into its target; First, read ahead
// for the placement, is the first. A paste logs each text it replaces, and
// the properties too where the image brings some.
void PlaceCellImages(TExStringGrid& G, TStream& S, const TPlacement& P, TGridCellIO& First, TExGridUndoRedo* Undo,
                     const TProgress& Progress) {
    Int64 lastRow = -1;
    int last = -1;
    TGridCellIO next;
    // The stream gives a merged area's cells their places in it, not the
    // area's number: each base read numbers its area once the cells are in,
    // also those read before a damaged stream's end.
    struct TNumberAreas {
        TExStringGrid& G;
        std::vector<TPoint> Cells;
        ~TNumberAreas() {
            for (const TPoint& c : Cells) G.NumberArea(c.X, c.Y);
        }
    } areas{G, {}};
    for (TGridCellIO* cell = &First;; cell = &next) {
        const TTarget t = TargetOf(G, P, *cell);
        std::shared_ptr<TUndoCellProps> before;
        if (t.Inside()) {
            const String old = G.GetCellEx(t.RCol, t.R);
            if (Undo && cell->HasProp) {
                before = TUndoCellProps::Of(G, t.RCol, t.R);
                Undo->RegisterPropsChange(t.RCol, t.R, old, cell->Cell, before);
            } else if (Undo) {
                Undo->RegisterChange(t.RCol, t.R, old, cell->Cell);
            }
            G.SetCellEx(t.RCol, t.R, cell->Cell);
        }
        if (t.Row != lastRow) {
            lastRow = t.Row;
            // A row beyond the grid counts as done: the percentage stays within 0..100.
            const double percent = double(t.Row) / std::max(1, G.RowCount()) * 100.0;
            Progress(int(std::nearbyint(std::clamp(percent, 0.0, 100.0))), last);
        }
        if (cell->HasProp) PlaceCellProperties(G, S, t, before.get());
        if (cell->HasProp && t.Inside()) areas.Cells.push_back({t.RCol, t.R});
        if (Remaining(S) < 2) break;
        // An empty text and a cell without properties write no value: the
        // carrier is cleared of the last cell's.
        next.Cell.clear();
        next.HasProp = false;
        ReadImage(S, next);
    }
}

// The places the cell images from First on will take in a grid of Cols
// displayed columns and Rows rows, read ahead (their properties and
// graphics too, and dropped) with the stream put back after.
TExGridTools::TLoadRows CellImagePlaces(TExStringGrid& G, TStream& S, const TPlacement& P, const TGridCellIO& First,
                                        Int64 Cols, Int64 Rows) {
    const Int64 at = S.Position();
    TExGridTools::TLoadRows places;
    TGridCellIO next;
    try {
        for (const TGridCellIO* cell = &First;; cell = &next) {
            const Int64 c = Int64(cell->Col) - P.OriginCol + P.Point.X, r = Int64(cell->Row) - P.OriginRow + P.Point.Y;
            if (c >= 0 && r >= 0 && c < Cols && r < Rows) places.Cell(c < G.ColCount() ? G.RealColIndex(int(c)) : c, r);
            if (cell->HasProp) PlaceCellProperties(G, S, TTarget{}, nullptr);
            if (Remaining(S) < 2) break;
            next.Cell.clear();
            next.HasProp = false;
            ReadImage(S, next);
        }
    } catch (const Exception&) {
        // Deliberately not passed on here: the load reads up to the same
        // damaged image and stops there with this error.
    }
    S.SetPosition(at);
    return places;
}

}  // namespace

TExGridTools::TPasteCounts TExGridTools::BinPasteRoom(int ACol, int ARow, TStream& Stream, bool ByOptions) {
    EnsureRegistered();
    const Int64 at = Stream.Position();
    TGridPropIO head;
    ReadImage(Stream, head);
    const TNavigation& nav = FGrid.Navigation();
    TPasteNeeds needs;
    needs.Fields = head.ColCount;
    needs.Lines = head.RowCount;
    needs.GrowCols = ByOptions && nav.AllowClipboardColGrow();
    needs.GrowRows = ByOptions && nav.AllowClipboardRowGrow();
    // The rows are inserted at the point after the grid grew.
    needs.InsertedAfter = ByOptions && nav.ClipboardPasteAction() == paInsert ? head.RowCount : 0;
    const TPasteCounts counts = PasteRoom(ACol, ARow, needs);
    TGridCellIO first;
    TPlacement p;
    if (ReadFirstPlacement(Stream, TPoint{ACol, ARow}, first, p))
        CheckLoadSize(CellImagePlaces(FGrid, Stream, p, first, counts.Cols, counts.Rows), true,
                      TInsertedRows{ARow, needs.InsertedAfter});
    Stream.SetPosition(at);
    return counts;
}

// A drop: the cells go at the point, the grid as large as it is.
void TExGridTools::LoadAtPointFromBinStream(TPoint Point, TStream& Stream) {
    BinPasteRoom(Point.X, Point.Y, Stream, false);
    PlaceAtPointFromBinStream(Point, Stream);
}

// A paste or a drop: the cells go at the point, the top-left saved cell on
// it, each at the real column of its displayed place; the grid keeps its
// size, its columns and its other cells, also for a copy of a whole grid.
// The texts replaced are one undo step, and the pasted rows are marked.
void TExGridTools::PlaceAtPointFromBinStream(TPoint Point, TStream& Stream) {
    EnsureRegistered();
    TGridPropIO head;
    ReadImage(Stream, head);
    TUpdateLock lock(FGrid);
    TGridCellIO first;
    TPlacement p;
    if (ReadFirstPlacement(Stream, Point, first, p)) {
        TUndoSequence sequence(FGrid.UndoRedo());
        PlaceCellImages(FGrid, Stream, p, first, FGrid.UndoRedo(), [this](int v, int& l) { FileProgress(v, l); });
    }
    TGridRect pasted;
    pasted.Left = Point.X;
    pasted.Top = Point.Y;
    pasted.Right = Point.X + head.ColCount - 1;
    pasted.Bottom = Point.Y + head.RowCount - 1;
    const bool own = head.ID == int(std::uint32_t(FGrid.Handle()));
    MarkPastedRows(own ? ClipTopLeft() : TPoint{-1, -1}, pasted, ClipLastOp());
}

// A file's or a stream's cells into the grid: a whole grid's stream gives
// the grid its size and its cells at their saved places, a rectangle's
// goes to the top-left corner.
void TExGridTools::LoadFromBinStream(TStream& Stream) {
    EnsureRegistered();
    TGridPropIO head;
    ReadImage(Stream, head);
    TUpdateLock lock(FGrid);
    TGridCellIO first;
    const bool cells = Remaining(Stream) >= 2;
    if (cells) ReadImage(Stream, first);
    TPlacement p;
    if (cells && !head.FullGrid) {
        p.OriginCol = first.Col;
        p.OriginRow = first.Row;
    }
    // A whole grid's stream clears the grid and gives it the stream's size,
    // charged with its cells (a size past the grid's extent is refused as
    // such when the grid is sized).
    const int right = head.FullGrid ? LeftOutRightCols() : 0, footers = head.FullGrid ? LeftOutFooters() : 0;
    const Int64 cols = head.FullGrid ? Int64(head.ColCount) + (cells ? first.Col : 0) + right : FGrid.ColCount();
    const Int64 rows = head.FullGrid ? Int64(head.RowCount) + (cells ? first.Row : 0) + footers : FGrid.RowCount();
    const bool sized = head.FullGrid && cols <= GridExtentLimit && rows <= GridExtentLimit;
    const TLoadRows places = cells ? CellImagePlaces(FGrid, Stream, p, first, cols, rows) : TLoadRows{};
    if (sized) CheckLoadSize(places, false, TDeclaredGrid{cols, rows});
    else if (cells) CheckLoadSize(places, !head.FullGrid);
    struct TPutBack {
        TExGridTools& T;
        ~TPutBack() { T.PutBackFixedEnds(); }
    } putBack{*this};
    if (head.FullGrid) {
        ReleaseHiddenRows();
        const int c0 = cells ? first.Col : 0, r0 = cells ? first.Row : 0;
        KeepFixedEnds();
        SizeGridForStream(FGrid, head, c0, r0, right, footers);
        // Cleared within the counts it had; texts past them would come back with a larger count.
        ClearReplacedTexts(c0, r0, TLoadedColumns::Every);
    }
    // A whole grid's stream replaces every row, a rectangle's the rows from the top.
    const int replaced = head.FullGrid ? FGrid.RowCount() : std::min(FGrid.RowCount(), head.RowCount);
    const TReplacingRows replacing(*this, 0, replaced);
    if (cells) {
        PlaceCellImages(FGrid, Stream, p, first, nullptr, [this](int v, int& l) { FileProgress(v, l); });
    }
    PutBackFixedEnds();
    RowsReplaced(0, replaced);
    int nodes = 0;
    for (int r = FGrid.FixedRows(); r < FGrid.RowCount(); ++r)
        if (FGrid.GetCellType(0, r) == ctNode) ++nodes;
    FNumNodes = nodes;
    if (nodes > 0) FGrid.Invalidate();
}

void TExGridTools::LoadFromBinFile(const String& FileName) {
    TMemoryStream s;
    s.WriteBytes(ReadFileBytes(FileName));
    s.SetPosition(0);
    LoadFromBinStream(s);
}

void TExGridTools::ReadBinHeader(TStream& Stream, int& Cols, int& Rows, int& ID) {
    EnsureRegistered();
    const Int64 at = Stream.Position();
    TGridPropIO head;
    ReadImage(Stream, head);
    // The counts stand for as many sizes in the header, as a whole grid's
    // stream gives them: a few bytes that claim millions of rows are damage.
    ParseSizes(head.ColWidths, head.ColCount, u"Column width");
    ParseSizes(head.RowHeights, head.RowCount, u"Row height");
    Stream.SetPosition(at);
    Cols = head.ColCount;
    Rows = head.RowCount;
    ID = head.ID;
}
