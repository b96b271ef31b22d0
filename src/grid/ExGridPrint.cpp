// Printing: the grid's print settings, the pieces of the page layout
// (rotated text placement, page-number texts, header and footer texts per
// position) and the page engine behind printing, preview and drawing.
#include "grid/ExGrid.h"
#include "grid/ExGridHeldColumns_p.h"
#include "grid/ExGridTools_p.h"
#include "grid/ExRichEdit.h"

#include "grid/foundation/GridText.h"
#include "grid/foundation/MarkupRender.h"

#include "framework/DateUtils.h"
#include "framework/Printers.h"
#include "framework/RichEdit.h"
#include "framework/SysUtils.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

TPrintSettings::TPrintSettings(TExStringGrid* AOwner)
    : FGrid(AOwner), FTitleLines(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()), FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()) {}

TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::SetTitleLines(const TStringList& Value) { FTitleLines->Assign(&Value); }

void TPrintSettings::SetFont(const TFont& Value) { FFont->Assign(&Value); }

void TPrintSettings::SetFixedFont(const TFont& Value) { FFixedFont->Assign(&Value); }

void TPrintSettings::SetHeaderFont(const TFont& Value) { FHeaderFont->Assign(&Value); }

void TPrintSettings::SetFooterFont(const TFont& Value) { FFooterFont->Assign(&Value); }

void TPrintSettings::Assign(const TPersistent* Source) {
    auto* s = dynamic_cast<const TPrintSettings*>(Source);
    if (!s) throw EConvertError(u"Invalid class typecast");
    FooterSize = s->FooterSize;
    HeaderSize = s->HeaderSize;
    Time = s->Time;
    Date = s->Date;
    DateFormat = s->DateFormat;
    PageNr = s->PageNr;
    Title = s->Title;
    TitleText = s->TitleText;
    FTitleLines->Assign(s->FTitleLines.get());
    FFont->Assign(s->FFont.get());
    FFixedFont->Assign(s->FFixedFont.get());
    FHeaderFont->Assign(s->FHeaderFont.get());
    FFooterFont->Assign(s->FFooterFont.get());
    Borders = s->Borders;
    BorderStyle = s->BorderStyle;
    Centered = s->Centered;
    RepeatFixedRows = s->RepeatFixedRows;
    RepeatFixedCols = s->RepeatFixedCols;
    LeftSize = s->LeftSize;
    RightSize = s->RightSize;
    ColumnSpacing = s->ColumnSpacing;
    RowSpacing = s->RowSpacing;
    TitleSpacing = s->TitleSpacing;
    Orientation = s->Orientation;
    PagePrefix = s->PagePrefix;
    PageSuffix = s->PageSuffix;
    PageNumberOffset = s->PageNumberOffset;
    MaxPagesOffset = s->MaxPagesOffset;
    FixedWidth = s->FixedWidth;
    FixedHeight = s->FixedHeight;
    UseFixedHeight = s->UseFixedHeight;
    UseFixedWidth = s->UseFixedWidth;
    FitToPage = s->FitToPage;
    JobName = s->JobName;
    PageNumSep = s->PageNumSep;
    NoAutoSize = s->NoAutoSize;
    NoAutoSizeRow = s->NoAutoSizeRow;
    PrintGraphics = s->PrintGraphics;
    UseDisplayFont = s->UseDisplayFont;
    UseDefaultOrientation = s->UseDefaultOrientation;
    BorderColor = s->BorderColor;
}

// ---------------------------------------------------------------------------
// Pieces of the page layout

namespace {

int Half(int V) { return V / 2; }  // truncates toward zero

}  // namespace

void PlaceRotatedBlock(TRect& R, TAlignment HAlign, TVAlignment VAlign, double Angle, int W, int H) {
    const double rad = Angle * 3.14159265358979323846 / 180;
    const int wc = std::abs(int(std::cos(rad) * W)), ws = std::abs(int(std::sin(rad) * W));
    const int hc = std::abs(int(std::cos(rad) * H)), hs = std::abs(int(std::sin(rad) * H));
    const int x1 = R.Left, y1 = R.Top, x2 = R.Right, y2 = R.Bottom;
    const int q = Angle <= 90 ? 0 : Angle <= 180 ? 1 : Angle <= 270 ? 2 : 3;
    // Per quadrant: left, right and centred x; top, bottom and centred y.
    const int xs[4][3] = {{x1, x2 - wc - hs, x1 + Half(x2 - x1 - hs - wc)},
                          {x1 + wc, x2 - hs, x2 - Half(x2 - x1 + hs - wc)},
                          {x1 + hs + wc, x2, x2 - Half(x2 - x1 - hs - wc)},
                          {x1 + hs, x2 - wc, x1 + Half(x2 - x1 + hs - wc)}};
    const int lift = Half(y1 + hc + ws - y2);
    const int ys[4][3] = {{y1 + ws, y2 - hc, y1 + ws - lift},
                          {y1 + ws + hc, y2, y1 + ws + hc - lift},
                          {y1 + hc, y2 - ws, y1 + hc - lift},
                          {y1, y2 - hc - ws, y1 - lift}};
    R.Left = xs[q][HAlign == taLeftJustify ? 0 : HAlign == taRightJustify ? 1 : 2];
    R.Top = ys[q][VAlign == vtaTop ? 0 : VAlign == vtaBottom ? 1 : 2];
}

String PrintPageNumber(const TPrintSettings& S, int PageIndex, int PageInStrip, int Strip, bool MultiStrip,
                       int Total) {
    if (MultiStrip) return IntToStr(PageInStrip + 1) + u"-" + IntToStr(Strip);
    String n = IntToStr(PageIndex + 1 + S.PageNumberOffset);
    if (!S.PageNumSep.empty() && Total > 1) n += S.PageNumSep + IntToStr(Total + S.MaxPagesOffset);
    return n;
}

std::array<String, 7> PrintPositionTexts(const TPrintSettings& S, const String& Time, const String& Date,
                                         const String& PageNumber, const String& Title) {
    std::array<String, 7> texts;
    auto add = [&](TPrintPosition P, const String& Item) {
        if (P == ppNone) return;
        String& t = texts[size_t(P)];
        t = P == ppTopLeft || P == ppBottomLeft ? Item + u" " + t : t + u" " + Item;
    };
    add(S.Time, Time);
    add(S.Date, Date);
    add(S.PageNr, S.PagePrefix + u" " + PageNumber + u" " + S.PageSuffix);
    add(S.Title, Title);
    return texts;
}

// ---------------------------------------------------------------------------
// The page engine: measures columns and rows, splits the range into pages
// down and strips across, writes header and footer texts and draws rows.
// Lengths are tenths of a millimetre with y growing upwards.

struct TExGridTools::TPrintRun {
    TCanvas* C = nullptr;
    int Mode = 0;  // 0 preview drawing, 1 drawing, 2 counting for the printer, 3 counting for a preview
    int Total = -1;
    bool Drawing() const { return Mode <= 1; }
    double L = 254.0 / 96;  // tenths of a millimetre per grid pixel
    int W = 0, H = 0;       // page size (H negative)
    int s = 0;              // column spacing
    int p = 0;              // row pad
    int g2 = 0;             // half a "g"
    int HeaderLine = 0, FooterLine = 0;
    int E = 0, G = 0;  // header and footer bands
    int Strip = 1;
    bool MultiStrip = false;
    bool RepeatCols = false;
    int LastRowAsked = -1, LastRowHeight = 0;
    int TitleHeight = 0;  // the band of a markup title
    int FontKind = -1;  // the print font on the canvas: 0 normal, 1 fixed, -1 another
    int LineHeight[2] = {-1, -1};  // "gh" in each print font
    long long PageIndex = 0;   // pages so far, counted or drawn
    // Cells that hold nothing in plain columns measure alike (PrintCellsAlike):
    // their height and width in each print font, measured once.
    bool CellsAlike = false;
    int EmptyHeight[2] = {-1, -1}, EmptyWidth[2] = {-1, -1};
    int PlainFrom = 0;
    // Rows that hold no cell print alike (PrintRowsAlike): a walk passes
    // them in steps. Held lists the rows of the range that hold a cell.
    bool RowsAlike = false;
    std::vector<int> Held;
    int AlikeDrawn = -1;  // the drawn height of a row that holds no cell
    std::unordered_map<int, int> Heights;  // rows measured, where no event may change a height
    bool Cancel = false;
    int StripRight = 0;  // the right edge of the strip's last column
};

int TExGridTools::MapFontHeight(int PointSize) const { return -int(PointSize * 254.0 / 72 * FPrint->FontScale); }

void TExGridTools::SetPreviewPage(int Page) { FPrint->PageFrom = FPrint->PageTo = Page; }
int TExGridTools::PrintNrOfPages() const { return FPrint->PageNum; }
TRect TExGridTools::PrintPageRect() const { return FPrint->PageRect; }
int TExGridTools::PrintColStart() const { return FPrint->ColStart; }
int TExGridTools::PrintColEnd() const { return FPrint->ColEnd; }
int TExGridTools::PrintPageWidth() const { return FPrint->PageWidth; }
bool TExGridTools::IsPrintPreview() const { return FPrint->IsPreview; }
const TColumnRuns& TExGridTools::MaxWidths() const { return FPrint->MaxWidths; }
const TColumnRuns& TExGridTools::Indents() const { return FPrint->Indents; }
TRect TExGridTools::PrevRect() const { return FPrint->PrevRect; }
double TExGridTools::Fontscalefactor() const { return FPrint->FontScale; }

// The canvas keeps the print font between cells of the same kind.
const TFont& TExGridTools::PrintBaseFont(bool Fixed) {
    TPrintSettings& ps = FPrintSettings;
    return ps.UseDisplayFont ? (Fixed ? FGrid.FixedFont() : FGrid.Font()) : (Fixed ? ps.FixedFont() : ps.Font());
}

// Draw runs on the canvas switched to device units, its font Font at Size
// points, and gets R in device units; mapping mode and font come back after.
void TExGridTools::PrintInDeviceUnits(TPrintRun& Run, TRect R, const TFont& Font, int Size,
                                      const std::function<void(TRect)>& Draw) {
    TCanvas& c = *Run.C;
    TPoint corners[2] = {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Bottom}};
    c.LPtoDP(corners, 2);
    const TPoint org = c.ViewportOrg();
    const int saved = c.SaveDC();
    const int mode = c.SetMapMode(MM_TEXT);
    TFont kept;
    kept.Assign(&c.Font());
    c.Font().Assign(&Font);
    c.Font().SetPixelsPerInch(c.PixelsPerInch());
    c.Font().SetSize(Size);
    Draw(Rect(corners[0].X - org.X, corners[0].Y - org.Y, corners[1].X - org.X, corners[1].Y - org.Y));
    c.Font().Assign(&kept);
    c.SetMapMode(mode);
    c.RestoreDC(saved);
    Run.FontKind = -1;
}

// The application's own drawing of a printed cell, in device units, the
// canvas font at the print font's size.
void TExGridTools::PrintCustomCellDraw(TPrintRun& Run, int ACol, int ARow, bool Fixed, TRect Cell) {
    PrintInDeviceUnits(Run, Cell, FPrintSettings.Font(), FPrintSettings.Font().Size(), [&](TRect R) {
        FGrid.OnCustomCellDraw(&FGrid, *Run.C, ACol, ARow, Fixed ? TGridDrawState{gdFixed} : TGridDrawState{}, R, true);
    });
}

void TExGridTools::PrintFont(TPrintRun& Run, int ACol, int ARow) {
    int kind = ACol < FGrid.FixedCols() || ARow < FGrid.FixedRows() ? 1 : 0;
    if (Run.FontKind == kind) return;
    const TFont& f = PrintBaseFont(kind != 0);
    Run.C->Font().Assign(&f);
    Run.C->Font().SetHeight(MapFontHeight(f.Size()));
    Run.FontKind = kind;
    if (Run.LineHeight[kind] < 0) Run.LineHeight[kind] = std::abs(Run.C->TextHeight(u"gh"));
}

namespace {

std::vector<String> CellLines(const String& S) {
    std::vector<String> lines;
    size_t start = 0;
    for (;;) {
        size_t cr = S.find(u'\r', start);
        String line = S.substr(start, cr == String::npos ? String::npos : cr - start);
        if (!line.empty() && line[0] == u'\n') line.erase(0, 1);
        lines.push_back(line);
        if (cr == String::npos) break;
        start = cr + 1;
    }
    return lines;
}

}  // namespace

// The cell's printed height; its width into Width when asked. A cell that
// holds nothing in a plain column is measured once for all such cells of
// its print font.
int TExGridTools::PrintCellHeight(TPrintRun& Run, int ACol, int ARow, int* Width) {
    if (Run.CellsAlike) {
        const int real = FGrid.RealColIndex(ACol);
        if (real >= Run.PlainFrom && FGrid.Data().TextView(real, ARow).empty() && !FGrid.Data().Object(real, ARow)) {
            const int kind = ACol < FGrid.FixedCols() || ARow < FGrid.FixedRows() ? 1 : 0;
            int& h = Run.EmptyHeight[kind];
            int& w = Run.EmptyWidth[kind];
            if (h < 0 || (Width && w < 0)) h = PrintCellMeasure(Run, ACol, ARow, Width ? &w : nullptr);
            if (Width) *Width = w;
            return h;
        }
    }
    if (!FGrid.OnCustomCellSize) return PrintCellMeasure(Run, ACol, ARow, Width);
    TPoint size;
    size.Y = PrintCellMeasure(Run, ACol, ARow, &size.X);
    FGrid.OnCustomCellSize(&FGrid, *Run.C, FGrid.RealColIndex(ACol), ARow, size, true);
    if (Width) *Width = size.X;
    return size.Y;
}

int TExGridTools::PrintCellMeasure(TPrintRun& Run, int ACol, int ARow, int* Width) {
    PrintFont(Run, ACol, ARow);
    const int real = FGrid.RealColIndex(ACol);
    const TPoint graphic = PrintGraphicSize(Run, real, ARow);
    String text = PrintText(real, ARow);
    if (FGrid.GridTextKind(text) == MarkupTextKind) {
        const int limit = FPrintSettings.NoAutoSize ? int(std::lround((FGrid.ColWidths(ACol) + 12) * Run.L)) : 65535;
        int w = 0;
        const int h = PrintMarkup(Run, real, ARow, text, Rect(0, 0, limit, -65535), false, &w);
        if (Width) *Width = w + graphic.X;
        return std::max(h - int(std::lround(Run.p * Run.L)), graphic.Y);
    }
    if (text.empty()) text = u"gh";
    int lines = 1 + int(std::count(text.begin(), text.end(), u'\r'));
    int angle = 0;
    const bool rotated = FGrid.IsRotated(real, ARow, angle) && angle != 0;
    if (!Width && !rotated) return std::max(Run.LineHeight[Run.FontKind] * lines, graphic.Y);
    if (rotated) {
        Run.C->Font().SetEscapement(angle * 10);
        Run.FontKind = -1;  // the next cell takes its own font again
    }
    int w = 0;
    if (lines == 1) w = Run.C->TextWidth(text);
    else
        for (const String& l : CellLines(text)) w = std::max(w, Run.C->TextWidth(l));
    int h = std::abs(Run.C->TextHeight(u"gh")) * lines;
    if (rotated) {
        const double a = angle * 3.14159265358979323846 / 180;
        const int widest = w;
        w = std::abs(int(std::lround(std::cos(a) * w))) + std::abs(int(std::lround(std::sin(a) * h)));
        h = std::abs(int(std::lround(std::sin(a) * widest))) + std::abs(int(std::lround(std::cos(a) * h)));
    }
    if (Width) *Width = std::max(w + graphic.X, graphic.X);
    return std::max(h, graphic.Y);
}

int TExGridTools::PrintMarkup(TPrintRun& Run, int ACol, int ARow, const String& Text, TRect R, bool Draw, int* Width) {
    TPrintSettings& ps = FPrintSettings;
    const bool fixed = ACol < FGrid.FixedCols() || ARow < FGrid.FixedRows();
    TFont& source = ps.UseDisplayFont ? (fixed ? FGrid.FixedFont() : FGrid.Font()) : (fixed ? ps.FixedFont() : ps.Font());
    return PrintMarkupText(Run, source, Text, R, Draw, Width);
}

String TExGridTools::PrintMarkupTitle() {
    TStringList& lines = FPrintSettings.TitleLines();
    String joined;
    for (int i = 0; i < lines.Count(); ++i) joined += lines[i];
    return FGrid.GridTextKind(joined) == MarkupTextKind ? joined : String();
}

int TExGridTools::PrintMarkupText(TPrintRun& Run, TFont& source, const String& Text, TRect R, bool Draw, int* Width) {
    TCanvas& c = *Run.C;
    TMarkupDrawArgs in;
    in.Images = FGrid.FGridImages;
    in.Pictures = FGrid.FPictureContainer;
    in.PictureCache = &FGrid.FImageCache;
    in.MeasureOnly = !Draw;
    in.ImageScale = double(c.PixelsPerInch()) / ScreenPixelsPerInch;
    TMarkupDrawResult out;
    PrintInDeviceUnits(Run, R, source, std::max(1, int(source.Size() * FPrint->FontScale)),
                       [&](TRect D) {
                           THiLightColorsScope hi(FGrid.HighlightColor(), FGrid.HighlightTextColor());
                           DrawHTMLText(c, Text, D, in, out);
                       });
    const TPoint org = c.ViewportOrg();
    TPoint extent[2] = {org, TPoint{org.X + out.ExtentX, org.Y + out.ExtentY}};
    c.DPtoLP(extent, 2);
    if (Width) *Width = std::abs(extent[1].X - extent[0].X);
    return std::abs(extent[1].Y - extent[0].Y);
}

String TExGridTools::PrintText(int ACol, int ARow) {
    const TCellType kind = FGrid.GetCellType(ACol, ARow);
    if (FGrid.HasCheckBox(ACol, ARow) || kind == ctRadio || kind == ctDataImage) return {};
    String text = FGrid.GetFormattedCell(ACol, ARow);
    switch (FGrid.GridTextKind(text)) {
    case 2: {
        // The cell keeps its RTF source one byte per character.
        ByteString source;
        source.reserve(text.size());
        for (Char ch : text) source.push_back(char(ch & 0xFF));
        String plain = ReadRTF(source).PlainText();
        while (!plain.empty() && (plain.back() == u'\n' || plain.back() == u'\r')) plain.pop_back();
        return plain;
    }
    case 3: return FGrid.GetCalcCell(ACol, ARow);
    default: return text;
    }
}

// The rich edit draws the cell with its fonts and colours, scaled from the
// screen's 96 pixels per inch to the page, line breaks as on screen.
void TExGridTools::PrintRich(TPrintRun& Run, int ACol, int ARow, TRect R) {
    TCanvas& c = *Run.C;
    TPoint p[3] = {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Bottom}, TPoint{R.Left + 1000, R.Top}};
    c.LPtoDP(p, 3);
    const double zoom = std::abs(p[2].X - p[0].X) / 1000.0 * Run.L * FPrint->FontScale;
    if (zoom <= 0) return;
    auto twips = [&](int Device) { return int(std::lround(Device / zoom * 1440 / 96)); };
    TExRichEdit* re = FGrid.RichEdit();
    FGrid.CellToRich(ACol, ARow, re);
    re->DrawInto(c,
                 Rect(twips(std::min(p[0].X, p[1].X)), twips(std::min(p[0].Y, p[1].Y)), twips(std::max(p[0].X, p[1].X)),
                      twips(std::max(p[0].Y, p[1].Y))),
                 zoom);
}

int TExGridTools::PrintEscapement(int ACol, int ARow) {
    int angle = 0;
    if (!FGrid.IsRotated(ACol, ARow, angle) || angle == 0) return 0;
    return angle * 10;
}

// ---------------------------------------------------------------------------
// Cell graphics on the page

TPoint TExStringGrid::CalcPrintGraphicSize(int ACol, int ARow, TRect Area, double Scale) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GetCellGraphic(ACol, ARow) : nullptr;
    if (!g) return {0, 0};
    const TImageList* list = GetCellImageList(ACol, ARow);
    const int listW = list ? list->Width() : 0, listH = list ? list->Height() : 0;
    switch (g->CellType) {
        case ctBitmap: {
            const TBitmap* b = g->Bitmap();
            return b ? TPoint{b->Width(), b->Height()} : TPoint{0, 0};
        }
        case ctIcon: {
            const TIcon* i = g->Icon();
            return i ? TPoint{i->Width(), i->Height()} : TPoint{0, 0};
        }
        case ctImageList: return {GetCellEx(ACol, ARow).empty() ? listW : 0, listH};
        case ctDataImage: return {listW, listH};
        case ctPicture:
        case ctFilePicture: {
            // Fitted to the area taken back to grid pixels: a picture that
            // keeps its own size prints as large as the screen shows it.
            if (Scale <= 0) return {0, 0};
            return g->GetPictureSize(int(std::lround(std::abs(Area.Right - Area.Left) / Scale)),
                                     int(std::lround(std::abs(Area.Bottom - Area.Top) / Scale)));
        }
        case ctProgress:
        case ctXPProgress: return {ColWidths(DisplColIndex(ACol)), RowHeights(ARow)};
        case ctButton:
        case ctBitButton: return {g->CellIndex & 65535, g->CellIndex >> 16};
        case ctNode:
        case ctProgressPie: return {20, 20};
        case ctRadioButton: return {FControlLook.RadioSize, FControlLook.RadioSize};
        case ctRadio: {
            TBitmap measure(1, 1);
            measure.Canvas().Font().Assign(&Font());
            const int th = measure.Canvas().TextHeight(u"gh");
            const TStringList* items = g->Object<TStringList>();
            const int n = items ? items->Count() : 0;
            return {CalcCellGraphicSize(ACol, ARow, 0).X, g->CellBoolean ? th : th * n};
        }
        case ctImages: return CalcCellGraphicSize(ACol, ARow, 0);
        case ctInterface: {
            IGridCellGraphic* o = g->Object<IGridCellGraphic>();
            const int w = o ? o->GetWidth() : 0, h = o ? o->GetHeight() : 0;
            return {w ? w : ColWidths(DisplColIndex(ACol)), h ? h : RowHeights(ARow)};
        }
        case ctShape: {
            const int s = RowHeights(ARow) - 2 * FXYOffset.Y;
            return {s, s};
        }
        default: return IsCheckBoxKind(g->CellType) ? TPoint{FControlLook.CheckSize, FControlLook.CheckSize} : TPoint{0, 0};
    }
}

TPoint TExGridTools::PrintGraphicSize(TPrintRun& Run, int ACol, int ARow, TRect Area) {
    if (!FPrintSettings.PrintGraphics) return {0, 0};
    if (Area.Right == Area.Left)
        Area = Rect(0, 0, int(std::lround(FGrid.ColWidths(FGrid.DisplColIndex(ACol)) * Run.L)),
                    -int(std::lround(FGrid.RowHeights(ARow) * Run.L)));
    const TPoint size = FGrid.CalcPrintGraphicSize(ACol, ARow, Area, Run.L);
    if (size.X <= 0 && size.Y <= 0) return {0, 0};
    return {int(std::lround(size.X * Run.L)), int(std::lround(size.Y * Run.L))};
}

void TExGridTools::PrintScreenGraphic(TPrintRun& Run, int ACol, int ARow, TCellGraphic& G, TRect Box, int W, int H) {
    if (W <= 0 || H <= 0) return;
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(W, H);
    TCanvas& c = b.Canvas();
    const TColor back = FGrid.CellPropsAssigned(ACol, ARow) ? FGrid.Colors(ACol, ARow) : clNone;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(back == clNone ? clWhite : back);
    c.FillRect(Rect(0, 0, W, H));
    c.Font().Assign(&FGrid.Font());
    if (G.CellType == ctImageList) {
        TImageList* list = FGrid.GetCellImageList(ACol, ARow);
        if (list && G.CellIndex >= 0 && G.CellIndex < list->Count()) list->Draw(c, 0, 0, G.CellIndex);
    } else {
        // The painter first takes the cell's offsets off all but the bars.
        TRect r = Rect(0, 0, W, H);
        if (G.CellType != ctProgress && G.CellType != ctXPProgress)
            InflateRect(r, FGrid.FXYOffset.X - 1, FGrid.FXYOffset.Y - 1);
        FGrid.DrawCellGraphic(c, ACol, ARow, r, G);
    }
    Run.C->StretchDraw(Box, b);
}

namespace {

// One side of a printed graphic's place: where it starts and how far it reaches.
struct TGraphicSpan {
    int Start, Length;
};

// Across the cell: at the right (Text ends before it), centred, the cell's
// full width, or at the left after a margin of L (Text starts after it).
TGraphicSpan PlaceAcross(const TRect& Cell, int W, TCellHAlign HA, int L, TRect& Text) {
    if (HA == haRight || HA == haAfterText) {
        Text.Right = Cell.Right - W;
        return {Cell.Right - W, W};
    }
    if (HA == haCenter) return {Cell.Left + (Cell.Right - Cell.Left - W) / 2, W};
    if (HA == haFull) return {Cell.Left, Cell.Right - Cell.Left};
    Text.Left = L + W;
    return {L, W};
}

// Down the cell (y grows upwards): at the top, the bottom, centred, the
// cell's full height, or under or above the text, which then keeps the rest.
TGraphicSpan PlaceDown(const TRect& Cell, int H, TCellVAlign VA, TRect& Text) {
    switch (VA) {
        case vaBottom: return {Cell.Bottom + H, H};
        case vaCenter: return {Cell.Top - (Cell.Top - Cell.Bottom - H) / 2, H};
        case vaUnderText: Text.Bottom = Cell.Bottom + H; return {Cell.Bottom + H, H};
        case vaAboveText: Text.Top = Cell.Top - H; return {Cell.Top, H};
        case vaFull: return {Cell.Top, Cell.Top - Cell.Bottom};
        default: return {Cell.Top, H};
    }
}

// The printed graphic's rectangle of Size in Cell, Text narrowed beside it.
TRect PlacePrintedGraphic(const TRect& Cell, TPoint Size, TCellHAlign HA, TCellVAlign VA, TCellType Type, double L,
                          TRect& Text) {
    const TGraphicSpan x = PlaceAcross(Cell, Size.X, HA, Cell.Left + int(std::lround(L)), Text);
    const TGraphicSpan y = PlaceDown(Cell, Size.Y, VA, Text);
    TRect at = Rect(x.Start, y.Start, x.Start + x.Length, y.Start - y.Length);
    if (Type == ctProgress || Type == ctXPProgress) {
        // A bar takes the cell's height and then some: 2 L above, 4 L below.
        at.Top += int(std::lround(2 * L));
        at.Bottom -= int(std::lround(4 * L));
    }
    return at;
}

TCellHAlign GraphicAlignOf(TAlignment A) { return A == taRightJustify ? haRight : A == taCenter ? haCenter : haLeft; }

// A node box with its minus, made a plus while the node is closed; Q is a
// quarter of the box.
void DrawNodeBox(TCanvas& C, const TRect& At, int Q, TColor Color, bool Closed) {
    C.Brush().SetColor(Color);
    C.Rectangle(At.Left, At.Top, At.Right, At.Bottom);
    const int mx = (At.Left + At.Right) / 2, my = (At.Top + At.Bottom) / 2;
    C.MoveTo(At.Left + Q, my);
    C.LineTo(At.Right - Q, my);
    if (!Closed) return;
    C.MoveTo(mx, At.Top - Q);
    C.LineTo(mx, At.Bottom + Q);
}

void DrawRadioButton(TCanvas& C, const TRect& At, int Q, bool Checked) {
    C.Brush().SetColor(clWhite);
    C.Ellipse(At.Left, At.Top, At.Right, At.Bottom);
    if (!Checked) return;
    C.Brush().SetColor(clBlack);
    C.Ellipse(At.Left + Q, At.Top - Q, At.Right - Q, At.Bottom + Q);
}

// A box with its tick, grey for the third state.
void DrawCheckBox(TCanvas& C, const TRect& At, int Q, TCheckBoxState State) {
    C.Brush().SetColor(clWhite);
    C.Rectangle(At.Left, At.Top, At.Right, At.Bottom);
    if (State == cbUnchecked) return;
    if (State == cbGrayed) C.Pen().SetColor(clGray);
    C.MoveTo(At.Left + Q, At.Top - 2 * Q);
    C.LineTo(At.Left + 2 * Q, At.Bottom + Q);
    C.LineTo(At.Right - Q, At.Top - Q);
}

// The picture a bitmap, icon or picture cell prints, with the cell's
// transparency; none when it is empty.
TGraphic* PrintedPicture(TCellGraphic& G) {
    if (G.CellType == ctBitmap || G.CellType == ctIcon) {
        TGraphic* pic = G.CellType == ctBitmap ? static_cast<TGraphic*>(G.Bitmap()) : G.Icon();
        if (!pic || pic->Empty()) return nullptr;
        if (G.CellType == ctBitmap) pic->SetTransparent(G.CellTransparent);
        return pic;
    }
    TPicture* p = G.Object<TPicture>();
    if (!p || !p->Graphic() || p->Graphic()->Empty()) return nullptr;
    p->Graphic()->SetTransparent(G.CellTransparent);
    return p->Graphic();
}

}  // namespace

void TExGridTools::PrintGraphic(TPrintRun& Run, int ACol, int ARow, TRect Cell, TRect& Text) {
    const TPoint size = PrintGraphicSize(Run, ACol, ARow, Cell);
    if (size.X == 0 && size.Y == 0) return;
    TCellGraphic* g = FGrid.GetCellGraphic(ACol, ARow);
    if (!g) return;
    // Placed by the graphic's alignment; a check box or radio button alone in
    // its cell by the cell's own alignment, a node's box centred down.
    const bool box = (IsCheckBoxKind(g->CellType) || g->CellType == ctRadioButton) && FGrid.GetCellEx(ACol, ARow).empty();
    const TCellHAlign ha = box ? GraphicAlignOf(FGrid.DoGetAlignment(ACol, ARow)) : g->CellHAlign;
    const TCellVAlign va = g->CellType == ctNode ? vaCenter : g->CellVAlign;
    const TRect at = PlacePrintedGraphic(Cell, size, ha, va, g->CellType, Run.L, Text);
    TCanvas& c = *Run.C;
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(int(std::lround(Run.L)));
    c.Pen().SetColor(clBlack);
    c.Brush().SetStyle(bsSolid);
    const int q = size.X / 4;
    switch (g->CellType) {
        case ctNode: DrawNodeBox(c, at, q, FCellNode.Color(), GetNodeState(ARow)); return;
        case ctRadioButton: DrawRadioButton(c, at, q, g->CellBoolean); return;
        case ctBitmap:
        case ctIcon:
        case ctPicture:
        case ctFilePicture:
            if (TGraphic* pic = PrintedPicture(*g)) c.StretchDraw(at, *pic);
            return;
        case ctImageList:
        case ctDataImage:
        case ctImages:
        case ctRadio:
        case ctProgress:
        case ctXPProgress:
        case ctProgressPie:
        case ctInterface: {
            const TPoint px = FGrid.CalcPrintGraphicSize(ACol, ARow, Cell, Run.L);
            PrintScreenGraphic(Run, ACol, ARow, *g, at, px.X, px.Y);
            return;
        }
        default: break;
    }
    if (!IsCheckBoxKind(g->CellType)) return;  // buttons, shapes and the like print no graphic
    TCheckBoxState state = cbUnchecked;
    FGrid.GetCheckBoxState(ACol, FGrid.RealRowIndex(ARow), state);
    DrawCheckBox(c, at, q, state);
}

void TExGridTools::PrintColumnWidths(TPrintRun& Run) {
    TPrintSettings& ps = FPrintSettings;
    TColumnRuns& widths = FPrint->MaxWidths;
    // The layout reaches the range's last column and the fixed ones repeated
    // beside it, not every column the grid declares.
    widths.assign(size_t(std::max({FPrint->Rect.Right + 1, FGrid.FixedCols(), 0})), 0);
    const TGridRect& pr = FPrint->Rect;
    // Where cells that hold nothing measure alike, a column's rows are its
    // fixed rows, the rows that hold a cell in it and one that does not
    // (all such rows give the same); each column where no row holds a cell
    // is measured by those alone.
    const bool alike = Run.CellsAlike && pr.Bottom >= pr.Top;
    const std::vector<int> holds = alike ? HeldColumnsOf(FGrid.Data(), Run.Held, FGrid.TotalColCount()) : std::vector<int>();
    const auto held = [&](int Real) { return std::binary_search(holds.begin(), holds.end(), Real); };
    const int fixedRows = FGrid.FixedRows();
    // The width of a plain column where no row holds a cell: every such
    // column measures the same rows, each a cell that holds nothing, so the
    // first of them measured stands for the rest, and the columns up to the
    // next that holds a cell take it in one step.
    int emptyColumnWidth = -1;
    for (int c = pr.Left; c <= pr.Right; ++c) {
        if (ps.NoAutoSize) {
            widths.Set(size_t(c), int(std::lround(FGrid.ColWidths(c) * Run.L)));
            continue;
        }
        // A text merged across columns has the area's width: it would widen its first column alone.
        const int real = FGrid.RealColIndex(c);
        const bool emptyColumn = alike && c >= FGrid.FixedCols() && real >= Run.PlainFrom && real >= 0 && !held(real);
        if (emptyColumn && emptyColumnWidth >= 0) {
            const int last = PrintEmptyColumnsEnd(c, real, holds);
            widths.Fill(size_t(c), size_t(last), emptyColumnWidth);
            c = last;
            continue;
        }
        int width = 0;
        auto measure = [&](int r) {
            if (FGrid.IsXMergedCell(real, r)) return;
            int w = ps.FixedWidth;
            if (!ps.UseFixedWidth) PrintCellHeight(Run, c, r, &w);
            width = std::max(width, w);
        };
        if (ps.RepeatFixedRows)
            for (int r = 0; r < fixedRows; ++r) measure(r);
        if (!alike) {
            for (int r = pr.Top; r <= pr.Bottom; ++r) measure(r);
            widths.Set(size_t(c), width);
            continue;
        }
        for (int r = pr.Top; r <= std::min(pr.Bottom, fixedRows - 1); ++r) measure(r);
        const int dataTop = std::max(pr.Top, fixedRows);
        if (dataTop <= pr.Bottom) {
            // The data rows that hold a cell in the column, and the first that does not.
            long long holding = 0;
            int empty = -1;
            auto r = std::lower_bound(Run.Held.begin(), Run.Held.end(), dataTop);
            int next = dataTop;
            for (; held(real) && r != Run.Held.end() && *r <= pr.Bottom; ++r) {
                if (FGrid.Data().TextView(real, *r).empty() && !FGrid.Data().Object(real, *r)) continue;
                measure(*r);
                ++holding;
                if (empty < 0 && *r > next) empty = next;
                if (*r == next) ++next;
            }
            if (empty < 0 && next <= pr.Bottom && holding < (long long)pr.Bottom - dataTop + 1) empty = next;
            if (empty >= 0) measure(empty);
            if (emptyColumn) emptyColumnWidth = width;
        }
        widths.Set(size_t(c), width);
    }
}

// The last shown column of the range from ACol (real column Real, where no
// row holds a cell) before the next real column that holds one: the
// columns between hold nothing either. A hidden column that holds a cell
// ends the run where it would stand; the column after is looked at anew.
int TExGridTools::PrintEmptyColumnsEnd(int ACol, int Real, const std::vector<int>& Holds) {
    const auto next = std::upper_bound(Holds.begin(), Holds.end(), Real);
    if (next == Holds.end()) return FPrint->Rect.Right;
    return std::max(ACol, std::min(FPrint->Rect.Right, FGrid.DisplColIndex(*next) - 1));
}

int TExGridTools::PrintRowHeight(TPrintRun& Run, int ARow) {
    if (ARow == Run.LastRowAsked) return Run.LastRowHeight;
    if (const auto kept = Run.Heights.find(ARow); kept != Run.Heights.end()) return kept->second;
    TPrintSettings& ps = FPrintSettings;
    int h = 0;
    if (ps.NoAutoSizeRow) {
        h = int(std::lround(FGrid.RowHeights(ARow) * Run.L)) - 4;
    } else if (ps.UseFixedHeight) {
        h = ps.FixedHeight;
    } else {
        // A cell merged down from a row above is measured with that row; when no
        // cell of the row counts, the row keeps the last height measured.
        int last = 0;
        for (int c = FPrint->Rect.Left; c <= FPrint->Rect.Right; ++c) {
            last = PrintCellHeight(Run, c, ARow, nullptr);
            if (FGrid.BaseCell(FGrid.RealColIndex(c), ARow).Y == ARow) h = std::max(h, last);
            // Past the row's last cell and the fixed columns, the plain columns
            // hold nothing: the first of them measured stands for the rest.
            if (Run.CellsAlike && c >= FGrid.FixedCols()) {
                const int real = FGrid.RealColIndex(c);
                if (real >= Run.PlainFrom && real >= FGrid.Data().CellExtent(ARow)) break;
            }
        }
        if (h == 0) h = last;
        h += h / 8;
        if (OnPrintSetRowHeight) OnPrintSetRowHeight(&FGrid, ARow, h);
        // Kept for the run where no event may answer otherwise the next time:
        // the fixed rows head every page.
        else if (Run.CellsAlike) Run.Heights.emplace(ARow, h);
    }
    Run.LastRowAsked = ARow;
    Run.LastRowHeight = h;
    return h;
}

int TExGridTools::PrintRowDrawn(TPrintRun& Run, int ARow) {
    return 2 * Run.p + PrintRowHeight(Run, ARow) + FPrintSettings.RowSpacing;
}

namespace {

// The borders the print settings draw, in the vocabulary of the screen's (TCellBorder).
TSet<int> PrintedSides(TPrintBorders Borders) {
    switch (Borders) {
        case pbSingle:
        case pbDouble: return {cbLeft, cbTop, cbRight, cbBottom};
        case pbHorizontal:
        case pbAroundHorizontal: return {cbTop, cbBottom};
        case pbVertical:
        case pbAroundVertical: return {cbLeft, cbRight};
        default: return {};
    }
}

void DrawSides(TCanvas& C, const TSet<int>& Sides, int Left, int Top, int Right, int Bottom) {
    const struct {
        int Side;
        TPoint From, To;
    } lines[] = {{cbLeft, {Left, Top}, {Left, Bottom}},
                 {cbRight, {Right, Top}, {Right, Bottom}},
                 {cbTop, {Left, Top}, {Right, Top}},
                 {cbBottom, {Left, Bottom}, {Right, Bottom}}};
    for (const auto& l : lines) {
        if (!Sides.Contains(l.Side)) continue;
        C.MoveTo(l.From.X, l.From.Y);
        C.LineTo(l.To.X, l.To.Y);
    }
}

}  // namespace

// One cell of a printed row at Y, H high, drawn in the order the page shows
// it: the cell's colour, its graphic, its text, the owner's drawing and then
// the borders over them.
struct TExGridTools::TPrintCell {
    TPrintCell(TExGridTools& Tools, TPrintRun& R, int ACol, int ARow, int AY, int AH)
        : T(Tools), G(Tools.FGrid), Run(R), C(*R.C), Col(ACol), Row(ARow), Real(G.RealColIndex(ACol)), Y(AY), H(AH),
          Left(T.FPrint->Indents[size_t(ACol)]), Right(Left + T.FPrint->MaxWidths[size_t(ACol)] + R.s),
          Cell(Rect(Left, AY, Right, AY - AH)) {}

    TExGridTools& T;
    TExStringGrid& G;
    TPrintRun& Run;
    TCanvas& C;
    const int Col, Row, Real, Y, H, Left, Right;
    const TRect Cell;
    TSet<int> Sides;
    TPen Pen;
    int Pitch = 0;  // from one text line to the next
    bool Fixed = false;

    void Draw() {
        AskBorders();
        T.PrintFont(Run, Col, Row);
        Pitch = Run.LineHeight[Run.FontKind];
        Fixed = Col < G.FixedCols() || Row < G.FixedRows();
        ApplyPrintColor();
        TRect area = Cell;
        T.PrintGraphic(Run, Real, Row, Cell, area);
        DrawText(area);
        if (G.OnCustomCellDraw) T.PrintCustomCellDraw(Run, Real, Row, Fixed, Cell);
        DrawBorders();
    }

    // The settings' borders and pen, as the border hook leaves them.
    void AskBorders() {
        Sides = PrintedSides(T.FPrintSettings.Borders);
        Pen.SetWidth(1);
        Pen.SetColor(T.FPrintSettings.BorderColor);
        G.DoGetCellPrintBorder(Real, Row, Pen, Sides);
    }

    // The print colour hook sees the cell's colour and its print font at
    // its point size; what it changes is drawn.
    void ApplyPrintColor() {
        TBrush brush;
        brush.SetColor(G.CellPropsAssigned(Real, Row) ? G.Colors(Real, Row) : clNone);
        const TFont& base = T.PrintBaseFont(Fixed);
        TFont font;
        font.Assign(&base);
        G.DoGetCellPrintColor(Real, Row, Fixed ? TGridDrawState{gdFixed} : TGridDrawState{}, brush, font);
        if (brush.Color() != clNone) {
            C.Brush().SetStyle(bsSolid);
            C.Brush().SetColor(brush.Color());
            C.FillRect(Cell);
        }
        if (font.Name() != base.Name() || font.Size() != base.Size() || font.Style() != base.Style() ||
            font.Color() != base.Color()) {
            C.Font().Assign(&font);
            C.Font().SetHeight(T.MapFontHeight(font.Size()));
            Pitch = std::abs(C.TextHeight(u"gh"));
            Run.FontKind = -1;
        }
    }

    // The text in Area, the cell less its graphic: markup, rich text and a
    // turned line draw themselves, any other text line by line.
    void DrawText(const TRect& Area) {
        C.Brush().SetStyle(bsClear);
        const String text = T.PrintText(Real, Row);
        const std::vector<String> lines = CellLines(text);
        const TAlignment align = G.DoGetAlignment(Real, Row);
        if (G.GridTextKind(text) == MarkupTextKind) {
            TRect r = Area;
            r.Right -= Run.g2 + int(std::lround(2 * Run.L));
            r.Bottom -= int(std::lround(Run.p * Run.L));
            T.PrintMarkup(Run, Real, Row, text, r, true, nullptr);
        } else if (!text.empty() && G.GridTextKind(G.GetFormattedCell(Real, Row)) == RichTextKind) {
            T.PrintRich(Run, Real, Row, Rect(Area.Left + Run.g2, Y - Run.p, Area.Right - Run.g2, Y - H));
        } else if (const int esc = T.PrintEscapement(Real, Row); esc != 0 && !lines.empty()) {
            DrawTurnedLine(Area, esc, align, lines.front());
        } else {
            DrawLines(Area, align, lines);
        }
    }

    // The turned line is placed in the cell as the screen places it, worked
    // out with y growing downwards.
    void DrawTurnedLine(const TRect& Area, int Escapement, TAlignment Align, const String& Line) {
        C.Font().SetEscapement(Escapement);
        Run.FontKind = -1;
        int vangle = 0;
        G.IsRotated(Real, Row, vangle);
        TVAlignment va = vtaTop;
        G.CellAlignment(Real, Row, &va);
        TRect down = Rect(Area.Left, -(Area.Top - Run.g2), Area.Right, -(Area.Bottom + Run.g2));
        const int lineHeight = std::abs(C.TextHeight(u"gh")) + T.FPrintSettings.RowSpacing;
        PlaceRotatedBlock(down, Align, va, vangle, C.TextWidth(Line), lineHeight);
        C.TextRect(Cell, down.Left, -down.Top, Line);
    }

    void DrawLines(const TRect& Area, TAlignment Align, const std::vector<String>& Lines) {
        int ty = Y - Run.p;
        for (const String& l : Lines) {
            const int tw = C.TextWidth(l);
            const int x = Align == taRightJustify ? Area.Right - Run.g2 - tw
                          : Align == taCenter     ? Area.Left + (Area.Right - Area.Left - tw) / 2
                                                  : Area.Left + Run.g2;
            C.TextRect(Cell, x, ty, l);
            ty -= Pitch;
        }
    }

    // The pen's width is in grid pixels: the printer's page takes it in its own units.
    void DrawBorders() {
        C.Pen().Assign(&Pen);
        if (T.FPrint->Printer) C.Pen().SetWidth(int(std::lround(Pen.Width() * Run.L)));
        DrawSides(C, Sides, Left, Y, Right, Y - H);
    }
};

void TExGridTools::PrintDrawRow(TPrintRun& Run, int Y, int ARow, bool FixedPart) {
    const int h = PrintRowDrawn(Run, ARow);
    auto drawCell = [&](int col) { TPrintCell(*this, Run, col, ARow, Y, h).Draw(); };
    if (FixedPart)
        for (int col = 0; col < FGrid.FixedCols(); ++col) drawCell(col);
    for (int col = FPrint->ColStart; col <= FPrint->ColEnd; ++col)
        if (PrintColWanted(col)) drawCell(col);
}

void TExGridTools::PrintHeaderFooter(TPrintRun& Run, int PageIndex, int PageInStrip) {
    TPrintSettings& ps = FPrintSettings;
    TCanvas& c = *Run.C;
    String number = PrintPageNumber(ps, PageIndex, PageInStrip, Run.Strip, Run.MultiStrip, Run.Total);
    FGrid.DoPrintGetPageNum(Run.MultiStrip ? PageInStrip + 1 : PageIndex + 1, Run.Strip, number);
    const String markup = PrintMarkupTitle();
    String title = ps.TitleText;
    if (title.empty() && ps.TitleLines().Count() > 0 && markup.empty()) title = ps.TitleLines()[0];
    TDateTime now = Now();
    std::array<String, 7> texts =
        PrintPositionTexts(ps, FormatDateTime(u"hh:nn", now), FormatDateTime(ps.DateFormat, now), number, title);
    c.Brush().SetStyle(bsClear);
    for (int pos = ppTopLeft; pos <= ppBottomCenter; ++pos) {
        const String& t = texts[size_t(pos)];
        if (t.empty()) continue;
        bool header = pos <= ppTopCenter;
        TFont& f = header ? ps.HeaderFont() : ps.FooterFont();
        c.Font().Assign(&f);
        c.Font().SetHeight(MapFontHeight(f.Size()));
        int tw = c.TextWidth(t);
        int x = pos == ppTopLeft || pos == ppBottomLeft    ? ps.LeftSize
                : pos == ppTopRight || pos == ppBottomRight ? Run.W - tw - ps.RightSize - 20
                                                            : (Run.W - tw) / 2;
        int y = header ? -ps.HeaderSize : Run.H + ps.FooterSize + Run.p + Run.FooterLine;
        c.TextOut(x, y, t);
        // The further lines of a plain title, one line lower each.
        if (pos == ps.Title && markup.empty() && ps.TitleText.empty()) {
            const int pitch = header ? Run.HeaderLine : Run.FooterLine;
            for (int i = 1; i < ps.TitleLines().Count(); ++i) {
                const String& l = ps.TitleLines()[i];
                const int lx = pos == ppTopLeft || pos == ppBottomLeft    ? ps.LeftSize
                               : pos == ppTopRight || pos == ppBottomRight ? Run.W - c.TextWidth(l) - ps.RightSize - 20
                                                                           : (Run.W - c.TextWidth(l)) / 2;
                c.TextOut(lx, y - i * pitch, l);
            }
        }
        Run.FontKind = -1;
    }
    if (!markup.empty() && ps.Title != ppNone) {
        const bool header = ps.Title <= ppTopCenter;
        TFont& f = header ? ps.HeaderFont() : ps.FooterFont();
        const int top = header ? -ps.HeaderSize - Run.HeaderLine : Run.H + Run.G - ps.FooterSize;
        PrintMarkupText(Run, f, markup, Rect(ps.LeftSize, top, Run.W - ps.RightSize, top - Run.TitleHeight), true, nullptr);
    }
}

namespace {

// The pen of the page's frame: heavier for double borders.
void SetFramePen(TCanvas& C, const TPrintSettings& ps) {
    C.Pen().SetColor(clBlack);
    C.Pen().SetStyle(ps.BorderStyle);
    C.Pen().SetWidth(ps.Borders == pbDouble ? 10 : 2);
}

int LineHeightIn(TCanvas& C, const TFont& Font, int Height) {
    C.Font().Assign(&Font);
    C.Font().SetHeight(Height);
    return std::abs(C.TextHeight(u"gh"));
}

// The page's width and (negative) height in 0.1 mm. While counting for the
// printer the target is in 0.1 mm already; a preview's target is in pixels of
// its canvas, mapped unless the printer's own canvas is drawn on.
TPoint PageExtent(TCanvas& C, const TRect& Target, bool PrinterCount, bool OnPrinter) {
    if (PrinterCount) return TPoint{Target.Right - Target.Left, -(Target.Bottom - Target.Top)};
    TPoint pts[2] = {TPoint{Target.Left, Target.Top}, TPoint{Target.Right, Target.Bottom}};
    if (!OnPrinter) C.DPtoLP(pts, 2);
    return TPoint{std::abs(pts[1].X - pts[0].X), -std::abs(pts[1].Y - pts[0].Y)};
}

bool IsHeaderPosition(TPrintPosition P) { return P >= ppTopLeft && P <= ppTopCenter; }
bool IsFooterPosition(TPrintPosition P) { return P >= ppBottomLeft; }

bool AnyItemAt(const TPrintSettings& ps, bool (*At)(TPrintPosition)) {
    return At(ps.Time) || At(ps.Date) || At(ps.PageNr) || At(ps.Title);
}

// The factor that brings the columns From..To to Room, their spacing kept as it is.
double FitFactor(const TColumnRuns& Widths, int From, int To, int Spacing, int Room) {
    const long long widths = From <= To ? Widths.Sum(size_t(From), size_t(To)) : 0;
    const long long spacing = ((long long)To - From + 1) * Spacing;
    return widths != 0 ? double(Room - spacing) / double(widths) : 1;
}

bool FitWanted(TFitToPage Fit, double R) {
    return Fit == fpAlways || (Fit == fpShrink && R <= 1) || (Fit == fpGrow && R >= 1);
}

// The last column from From that fits Room after Used, two columns at the
// least so that a strip always moves on; Used grows by the columns taken.
int StripEnd(const TColumnRuns& Widths, int From, int To, int Spacing, int Room, int& Used) {
    int last = From - 1;
    for (int c = From; c <= To; ++c) {
        if (Used + Widths[size_t(c)] + Spacing > Room) break;
        Used += Widths[size_t(c)] + Spacing;
        last = c;
    }
    if (last - From + 1 < 2) last = std::min(From + 1, To);
    return last;
}

void DrawPageFrame(TCanvas& C, const TPrintSettings& ps, int X0, int X1, int Top, int Bottom) {
    SetFramePen(C, ps);
    if (ps.Borders == pbAround || ps.Borders == pbAroundVertical || ps.Borders == pbAroundHorizontal) {
        C.MoveTo(X0, Top);
        C.LineTo(X1, Top);
        C.LineTo(X1, Bottom);
        C.LineTo(X0, Bottom);
        C.LineTo(X0, Top);
    }
    if (ps.Borders == pbDouble || ps.Borders == pbHorizontal || ps.Borders == pbAroundHorizontal) {
        C.MoveTo(X0, Bottom);
        C.LineTo(X1, Bottom);
    }
}

}  // namespace

// The line heights of header, footer and cells, the pad above and below a
// row's text and the gap beside it.
void TExGridTools::PrintMeasureLines(TPrintRun& Run) {
    TPrintSettings& ps = FPrintSettings;
    TCanvas& C = *Run.C;
    SetFramePen(C, ps);
    Run.HeaderLine = LineHeightIn(C, ps.HeaderFont(), MapFontHeight(ps.HeaderFont().Size()));
    Run.FooterLine = LineHeightIn(C, ps.FooterFont(), MapFontHeight(ps.FooterFont().Size()));
    PrintFont(Run, FGrid.FixedCols(), FGrid.FixedRows());
    Run.p = Run.LineHeight[0] / 8;
    Run.g2 = C.TextWidth(u"g") / 2;
}

// The columns' widths: measured, fitted to the page, then offered to the width event.
void TExGridTools::PrintFitWidths(TPrintRun& Run) {
    TPrintSettings& ps = FPrintSettings;
    const TGridRect& pr = FPrint->Rect;
    TColumnRuns& widths = FPrint->MaxWidths;
    Run.s = ps.UseFixedWidth ? 0 : ps.ColumnSpacing + 20;
    // The drawing pass after a count measures nothing new: the cells are the same.
    if (FPrint->ReuseWidths && FPrint->RawWidths.size() == widths.size() && !FPrint->RawWidths.empty()) {
        widths = FPrint->RawWidths;
    } else {
        PrintColumnWidths(Run);
        FPrint->RawWidths = widths;
    }
    FPrint->Indents.assign(widths.size() + 1, 0);
    if (ps.FitToPage != fpNever) {
        double r = FitFactor(widths, pr.Left, pr.Right, Run.s, Run.W - ps.RightSize - ps.LeftSize);
        bool keep = FitWanted(ps.FitToPage, r);
        if (ps.FitToPage == fpCustom && r != 1) {
            keep = true;
            if (OnFitToPage) OnFitToPage(&FGrid, r, keep);
        }
        // The fonts grow or shrink with the columns.
        if (keep && r != 1) {
            if (pr.Left <= pr.Right)
                widths.Transform(size_t(pr.Left), size_t(pr.Right), [r](int W) { return int(W * r); });
            FPrint->FontScale = r;
        }
    }
    if (OnPrintSetColumnWidth)
        for (int c = pr.Left; c <= pr.Right; ++c) {
            int w = widths[size_t(c)];
            OnPrintSetColumnWidth(&FGrid, c, w);
            widths.Set(size_t(c), w);
        }
}

// The header band above the rows and the footer band below them: a line for
// the items, the title's further lines, or the height of a markup title.
void TExGridTools::PrintBands(TPrintRun& Run) {
    TPrintSettings& ps = FPrintSettings;
    int titleLines = std::max(0, ps.TitleLines().Count() - 1);
    const String markupTitle = PrintMarkupTitle();
    if (!markupTitle.empty() && ps.Title != ppNone) {
        titleLines = 0;
        TFont& f = IsHeaderPosition(ps.Title) ? ps.HeaderFont() : ps.FooterFont();
        const int unbounded = -65535;  // measured as tall as it needs
        Run.TitleHeight =
            PrintMarkupText(Run, f, markupTitle, Rect(ps.LeftSize, 0, Run.W - ps.RightSize, unbounded), false, nullptr);
    }
    Run.E = AnyItemAt(ps, IsHeaderPosition) ? Run.p + Run.HeaderLine + ps.HeaderSize : ps.HeaderSize;
    if (IsHeaderPosition(ps.Title))
        Run.E += titleLines * Run.HeaderLine + (Run.TitleHeight ? Run.TitleHeight + ps.HeaderSize : 0);
    Run.G = AnyItemAt(ps, IsFooterPosition) ? 2 * Run.p + 2 * Run.FooterLine + ps.FooterSize
                                            : Run.p + Run.FooterLine + ps.FooterSize;
    if (IsFooterPosition(ps.Title)) Run.G += titleLines * Run.FooterLine + Run.TitleHeight;
}

// The columns from ColStart that fit across the page beside the repeated fixed
// columns, and where each starts; returns the strip's last column.
int TExGridTools::PrintLayoutStrip(TPrintRun& Run, int ColStart) {
    TPrintSettings& ps = FPrintSettings;
    const TColumnRuns& widths = FPrint->MaxWidths;
    const int fixedCols = FGrid.FixedCols();
    // A part that starts with the fixed columns has them in its first strip already.
    Run.RepeatCols = ps.RepeatFixedCols && fixedCols > 0 && (Run.Strip > 1 || FPrint->Rect.Left > fixedCols);
    int used = 0;
    if (Run.RepeatCols)
        for (int c = 0; c < fixedCols; ++c) used += widths[size_t(c)] + Run.s;
    const int colEnd = StripEnd(widths, ColStart, FPrint->Rect.Right, Run.s, Run.W - ps.RightSize, used);
    if (colEnd < FPrint->Rect.Right) Run.MultiStrip = true;
    FPrint->ColStart = ColStart;
    FPrint->ColEnd = colEnd;
    FPrint->PageWidth = used;
    int x = ps.Centered ? 0 : ps.LeftSize;
    if (ps.Centered && used < Run.W) x += (Run.W - used) / 2;
    if (Run.RepeatCols)
        for (int c = 0; c < fixedCols; ++c) {
            FPrint->Indents.Set(size_t(c), x);
            x += widths[size_t(c)] + Run.s;
        }
    // A column left out keeps its indent but takes no room.
    for (int c = ColStart; c <= colEnd; ++c) {
        FPrint->Indents.Set(size_t(c), x);
        if (PrintColWanted(c)) x += widths[size_t(c)] + Run.s;
    }
    Run.StripRight = x;
    return colEnd;
}

int TExGridTools::PrintWantedRow(int ARow) {
    if (ARow > FPrint->Rect.Bottom || PrintRowWanted(ARow)) return ARow;
    // Without the one-by-one selections the rows chosen are the selection's
    // (and the fixed rows, which lie above any row not wanted): the next
    // one is the selection's top, or none.
    if (FPrint->ChosenRows && !FGrid.MouseActions().DisjunctRowSelect()) {
        const TGridRect s = FGrid.Selection();
        const int top = std::min(s.Top, s.Bottom);
        return ARow < top && top <= FPrint->Rect.Bottom ? top : FPrint->Rect.Bottom + 1;
    }
    while (ARow <= FPrint->Rect.Bottom && !PrintRowWanted(ARow)) ++ARow;
    return ARow;
}

// The pages of one strip, each from the row the one before stopped at.
// Pages that are not drawn and hold rows without cells alone are counted
// in one step.
void TExGridTools::PrintStripPages(TPrintRun& Run) {
    int row = PrintWantedRow(FPrint->Rect.Top);
    for (int pageInStrip = 0; row <= FPrint->Rect.Bottom && !Run.Cancel; ++pageInStrip) {
        if (const long long pages = PrintAlikePages(Run, row, pageInStrip); pages > 0) {
            row += int(pages * PrintAlikePageRows(Run, row, pageInStrip));
            pageInStrip += int(std::min<long long>(pages - 1, INT_MAX - 1 - pageInStrip));
            Run.PageIndex += pages;
        } else {
            row = PrintPage(Run, row, pageInStrip);
            ++Run.PageIndex;
        }
        // A fast print stops counting once past the page it draws.
        if (FastPrint && Run.PageIndex > FPrint->PageFrom) break;
    }
}

// One past the last row of the run of rows without cells from ARow on (ARow when it holds a cell).
int TExGridTools::PrintAlikeEnd(TPrintRun& Run, int ARow) {
    if (!Run.RowsAlike || ARow < FGrid.FixedRows()) return ARow;
    const auto held = std::lower_bound(Run.Held.begin(), Run.Held.end(), ARow);
    const int end = held == Run.Held.end() ? FPrint->Rect.Bottom + 1 : std::min(*held, FPrint->Rect.Bottom + 1);
    if (end > ARow && Run.AlikeDrawn < 0) Run.AlikeDrawn = PrintRowDrawn(Run, ARow);
    return end;
}

// The rows a page from ARow holds while they are all rows without cells.
int TExGridTools::PrintAlikePageRows(TPrintRun& Run, int ARow, int PageInStrip) {
    TPrintSettings& ps = FPrintSettings;
    int y = -Run.E - ps.TitleSpacing;
    const int fixedRows = FGrid.FixedRows();
    if (ARow > 0 && ps.RepeatFixedRows && fixedRows > 0 && (PageInStrip > 0 || FPrint->Rect.Top >= fixedRows))
        for (int r = 0; r < fixedRows; ++r) y -= PrintRowDrawn(Run, r);
    // The first row goes on every page; each next one while its bottom
    // stays above the footer band.
    return std::max(1, int(RowsThatFit(y, Run.H + Run.G, Run.AlikeDrawn)));
}

// How many rows of height H placed one below the other from Y keep their bottom above Limit.
long long TExGridTools::RowsThatFit(long long Y, long long Limit, long long H) {
    return Y - Limit > 0 && H > 0 ? (Y - Limit - 1) / H : 0;
}

// The pages from ARow on that may be counted at once: pages not drawn,
// whose rows, and the row after each, are rows without cells. The page
// from ARow alone where the next pages start otherwise (the first of a
// strip may lack the repeated fixed rows).
long long TExGridTools::PrintAlikePages(TPrintRun& Run, int ARow, int PageInStrip) {
    const int end = PrintAlikeEnd(Run, ARow);
    if (end - ARow < 2) return 0;
    const long long perPage = PrintAlikePageRows(Run, ARow, PageInStrip);
    long long pages = (end - ARow - 1) / perPage;
    if (pages > 1 && PrintAlikePageRows(Run, ARow, PageInStrip + 1) != perPage) pages = 1;
    // Up to the first page drawn, or one past the page a fast print stops after.
    const long long next = Run.PageIndex + 1;
    if (Run.Drawing() && next <= FPrint->PageTo) pages = std::min(pages, std::max(0LL, FPrint->PageFrom - next));
    if (FastPrint) pages = std::min(pages, std::max(1LL, FPrint->PageFrom - Run.PageIndex + 1));
    return pages;
}

// One page from ARow: drawn when it is in the range asked for, else only
// counted. Returns the row the next page starts with.
int TExGridTools::PrintPage(TPrintRun& Run, int ARow, int PageInStrip) {
    TPrintSettings& ps = FPrintSettings;
    const int pageNr = int(std::min<long long>(Run.PageIndex + 1, INT_MAX));
    const bool out = Run.Drawing() && pageNr >= FPrint->PageFrom && pageNr <= FPrint->PageTo;
    if (out) PrintStartPage(Run, pageNr, PageInStrip);
    const int top = -Run.E - ps.TitleSpacing;
    int y = top;
    // The fixed rows head every page but the one that starts with them.
    const int fixedRows = FGrid.FixedRows();
    if (ARow > 0 && ps.RepeatFixedRows && fixedRows > 0 && (PageInStrip > 0 || FPrint->Rect.Top >= fixedRows))
        for (int r = 0; r < fixedRows; ++r) {
            if (out) PrintDrawRow(Run, y, r, Run.RepeatCols);
            y -= PrintRowDrawn(Run, r);
        }
    ARow = PrintPageRows(Run, ARow, y, out);
    if (out) PrintEndPage(Run, ARow, top, y, pageNr);
    return ARow;
}

void TExGridTools::PrintStartPage(TPrintRun& Run, int PageNr, int PageInStrip) {
    TCanvas& C = *Run.C;
    // A new page of the printer starts on a cleared canvas, its mapping with it.
    if (FPrint->Printer && FPrint->PageOutput) {
        FPrint->Printer->NewPage();
        C.SetMapMode(MM_LOMETRIC);
    }
    FPrint->PageOutput = true;
    if (OnPrintPage) OnPrintPage(&FGrid, C, PageNr, Run.W, Run.H);
    PrintHeaderFooter(Run, PageNr - 1, PageInStrip);
}

// The rows from ARow down from Y while they fit above the footer band, or
// until the new-page event breaks; Y ends below the last. Returns the next row.
int TExGridTools::PrintPageRows(TPrintRun& Run, int ARow, int& Y, bool Out) {
    const TGridRect& pr = FPrint->Rect;
    const bool wholeGrid =
        pr.Left == 0 && pr.Top == 0 && pr.Right == FGrid.ColCount() - 1 && pr.Bottom == FGrid.RowCount() - 1;
    // A row taller than the page still gets a page of its own.
    bool placed = false;
    for (;;) {
        if (!Out) {
            // Rows without cells that are not drawn are placed in one step,
            // all but the run's last, whose next row decides as before.
            const int end = PrintAlikeEnd(Run, ARow);
            const long long fit = placed ? RowsThatFit(Y, Run.H + Run.G, Run.AlikeDrawn)
                                         : 1 + RowsThatFit((long long)Y - Run.AlikeDrawn, Run.H + Run.G, Run.AlikeDrawn);
            if (const int n = int(std::min<long long>(fit, (long long)end - ARow - 1)); n > 0) {
                Y -= n * Run.AlikeDrawn;
                ARow += n;
                placed = true;
                continue;
            }
        }
        const int h = PrintRowDrawn(Run, ARow);
        if (placed && Y - h <= Run.H + Run.G) break;
        if (Out) {
            FGrid.ExportNotification(wholeGrid ? 1 : 3, ARow);
            PrintDrawRow(Run, Y, ARow, Run.RepeatCols);
        }
        Y -= h;
        placed = true;
        ARow = PrintWantedRow(ARow + 1);
        if (ARow > pr.Bottom) break;
        bool newPage = false;
        if (OnPrintNewPage) OnPrintNewPage(&FGrid, ARow, newPage);
        if (newPage) break;
    }
    return ARow;
}

// The page's last events, then its frame from the rows' top to just below the last row.
void TExGridTools::PrintEndPage(TPrintRun& Run, int NextRow, int Top, int Y, int PageNr) {
    TCanvas& C = *Run.C;
    if (OnPrintPageDone) OnPrintPageDone(&FGrid, C, NextRow, Y, PageNr, Run.W, Run.H);
    if (OnPrintCancel) OnPrintCancel(&FGrid, PageNr, Run.Cancel);
    const int x0 = FPrint->Indents[size_t(Run.RepeatCols ? 0 : FPrint->ColStart)];
    DrawPageFrame(C, FPrintSettings, x0, Run.StripRight, Top, Y + Run.p / 2);
}

// Where nothing answers by cell or by row for a cell or row that holds
// nothing, such cells of plain columns measure alike and such rows print
// alike: a grid far larger than it holds is measured and counted at the
// cost of what it holds.
bool TExGridTools::PrintCellsAlike() {
    return !FGrid.OnCustomCellSize && FGrid.RowsWithoutCellsAlike(TExStringGrid::rlTexts);
}

bool TExGridTools::PrintRowsAlike() {
    return PrintCellsAlike() && !FPrint->ChosenRows && !FPrintSettings.NoAutoSizeRow && !OnPrintSetRowHeight &&
           !OnPrintNewPage;
}

// Mode: 0 draws a preview's pages, 1 the printer's, 2 counts for the printer,
// 3 for a preview. Returns the number of pages; more than a count holds
// is refused.
int TExGridTools::PrintPages(TCanvas& C, int Mode, int Total) {
    TPrintRun run;
    run.C = &C;
    run.Mode = Mode;
    run.Total = Total;
    run.CellsAlike = PrintCellsAlike();
    run.RowsAlike = PrintRowsAlike();
    run.PlainFrom = FGrid.PlainColumnsFrom();
    if (run.CellsAlike)
        for (int r = FGrid.Data().NextHeldRow(0); r <= FPrint->Rect.Bottom; r = FGrid.Data().NextHeldRow(r + 1))
            run.Held.push_back(r);
    FPrint->FontScale = 1.0;  // until the columns are fitted
    PrintMeasureLines(run);
    const TPoint page = PageExtent(C, FPrint->PrevRect, Mode == 2, FPrint->Printer != nullptr);
    run.W = page.X;
    run.H = page.Y;
    FPrint->PageRect = Rect(0, 0, run.W, run.H);
    if (PrintLeastPages(run) > FPrintPageLimit) PrintRefused();
    PrintFitWidths(run);
    PrintBands(run);
    // Strips of columns across, each printed down to its last row.
    for (int colStart = FPrint->Rect.Left; colStart <= FPrint->Rect.Right && !run.Cancel; ++run.Strip) {
        const long long before = run.PageIndex;
        const int colEnd = PrintLayoutStrip(run, colStart);
        PrintStripPages(run);
        if (run.PageIndex > FPrintPageLimit) break;
        colStart = PrintAlikeStrips(run, colStart, colEnd, run.PageIndex - before);
        if (run.PageIndex > FPrintPageLimit) break;
    }
    if (run.PageIndex > FPrintPageLimit) PrintRefused();
    return int(run.PageIndex);
}

// After the strip From .. To, the strips that would repeat it are counted
// in one step: where they hold columns as wide as its own (the columns
// without cells of a grid far wider than it holds), each takes the same
// columns and, its pages being rows alone, the same Pages. Not where a
// page of them is drawn, a hook may answer by cell (PrintCellsAlike), an
// event by row or page (new page, row height), a fast print counts no
// further, or the columns chosen may differ. The last strip is laid out
// as ever. Returns the next strip's first column.
int TExGridTools::PrintAlikeStrips(TPrintRun& Run, int From, int To, long long Pages) {
    const int right = FPrint->Rect.Right;
    const int cols = To - From + 1;
    if (!Run.CellsAlike || Run.Strip < 2 || To >= right || Run.Cancel || FastPrint || FPrint->ChosenCols ||
        OnPrintNewPage || OnPrintSetRowHeight)
        return To + 1;
    // The run of columns as wide as the strip's first; a strip repeats the
    // one laid out while the column after it lies in the run too.
    const int runEnd = int(FPrint->MaxWidths.SameUntil(size_t(From), size_t(right)));
    if (runEnd <= To) return To + 1;
    long long strips = ((long long)runEnd - To - 1) / cols;
    if (Run.Drawing() && Pages > 0 && Run.PageIndex < FPrint->PageTo)
        strips = std::min(strips, std::max(0LL, (FPrint->PageFrom - 1 - Run.PageIndex) / Pages));
    if (strips <= 0) return To + 1;
    // Each strip's columns start where the strip laid out started its own.
    FPrint->Indents.Repeat(size_t(To) + 1, size_t(To + strips * cols), size_t(cols));
    Run.Strip += int(strips);
    Run.PageIndex += strips * Pages;
    return int(To + 1 + strips * cols);
}

void TExGridTools::PrintRefused() const {
    throw EExGridError(u"Grid too large for operation: printing " +
                       IntToStr((long long)FPrint->Rect.Right - FPrint->Rect.Left + 1) + u" columns by " +
                       IntToStr((long long)FPrint->Rect.Bottom - FPrint->Rect.Top + 1) + u" rows takes more than " +
                       IntToStr(FPrintPageLimit) + u" pages");
}

// The fewest pages the range takes where the settings alone bound them:
// each column takes its spacing across at the least, each row its pads
// and spacing down, and no event or fit may make one smaller. A count past
// the limit is then refused before a column is measured; 0 where they do
// not bound it (a fast print counts no further than the page it draws).
long long TExGridTools::PrintLeastPages(TPrintRun& Run) {
    const TPrintSettings& ps = FPrintSettings;
    if (FastPrint || FPrint->ChosenRows || ps.FitToPage != fpNever || ps.UseFixedWidth || ps.NoAutoSizeRow ||
        (ps.UseFixedHeight && ps.FixedHeight < 0) || OnPrintSetColumnWidth || OnPrintSetRowHeight)
        return 0;
    const long long spacing = ps.ColumnSpacing + 20LL;  // as PrintFitWidths spaces the columns
    const long long rowLeast = 2LL * Run.p + ps.RowSpacing;
    const TGridRect& pr = FPrint->Rect;
    const long long cols = (long long)pr.Right - pr.Left + 1, rows = (long long)pr.Bottom - pr.Top + 1;
    if (spacing <= 0 || rowLeast <= 0 || cols <= 0 || rows <= 0) return 0;
    PrintBands(Run);
    // A strip takes two columns at the least (StripEnd), else those whose spacing fits.
    const long long perStrip = std::max(2LL, ((long long)Run.W - ps.RightSize) / spacing);
    // The first row goes on every page, each next one while it ends above the footer band.
    const long long room = (long long)-Run.E - ps.TitleSpacing - ((long long)Run.H + Run.G);
    const long long perPage = 1 + std::max(0LL, room) / rowLeast;
    return ((cols + perStrip - 1) / perStrip) * ((rows + perPage - 1) / perPage);
}

void TExGridTools::Print() {
    PrintRect(TGridRect{0, 0, FGrid.ColCount() - 1, FGrid.RowCount() - 1});
}

// The page size comes from the printer; the count runs on its canvas first.
void TExGridTools::PrintRect(TGridRect R) {
    TPrintSettings& ps = FPrintSettings;
    FPrint->Rect = R;
    TPrinter* pr = Printer();
    if (!ps.UseDefaultOrientation) pr->SetOrientation(ps.Orientation);
    FPrint->PrevRect = Rect(0, 0, int(std::lround(254.0 / pr->XResolution() * pr->PageWidth())),
                            int(std::lround(254.0 / pr->YResolution() * pr->PageHeight())));
    pr->SetTitle(ps.JobName);
    pr->BeginDoc();
    FPrint->Printer = pr;
    FPrint->PageOutput = false;
    int count = std::numeric_limits<int>::max();
    try {
        if (!FastPrint) {
            pr->Canvas().SetMapMode(MM_LOMETRIC);
            count = PrintPages(pr->Canvas(), 2, -1);
        }
    } catch (...) {
        FPrint->Printer = nullptr;
        pr->Abort();
        throw;
    }
    int from = 1, to = count;
    FPrint->PageNum = count;
    if (OnPrintStart) {
        pr->Abort();
        OnPrintStart(&FGrid, count, from, to);
        if (from == 0 || to == 0 || from > to) {
            FPrint->Printer = nullptr;
            return;
        }
        pr->BeginDoc();
    }
    FPrint->PageFrom = from;
    FPrint->PageTo = to;
    FPrint->PageNum = to;
    FPrint->ReuseWidths = !FastPrint;
    try {
        pr->Canvas().SetMapMode(MM_LOMETRIC);
        PrintPages(pr->Canvas(), 1, count);
    } catch (...) {
        FPrint->ReuseWidths = false;
        FPrint->Printer = nullptr;
        pr->EndDoc();
        throw;
    }
    FPrint->ReuseWidths = false;
    FPrint->Printer = nullptr;
    pr->EndDoc();
}

void TExGridTools::PreviewRun(TCanvas& Canvas, TRect R, TGridRect G, bool DrawOnly) {
    FPrint->Rect = G;
    int saved = Canvas.SaveDC();
    Canvas.SetMapMode(MM_LOMETRIC);
    Canvas.SetViewportOrg(R.Left, R.Top);
    FPrint->PrevRect = R;  // the target itself; the page starts at its top-left corner (the viewport origin)
    try {
        if (DrawOnly) {
            FPrint->PageFrom = FPrint->PageTo = 1;
            FPrint->PageNum = 1;
            PrintPages(Canvas, 1, 1);
        } else {
            int count = FastPrint ? 1 : PrintPages(Canvas, 3, -1);
            FPrint->PageNum = count;
            FPrint->IsPreview = true;
            int from = 1, to = count;
            if (OnPrintStart) OnPrintStart(&FGrid, count, from, to);
            FPrint->ReuseWidths = !FastPrint;
            if (from > 0 && to > 0 && to >= from) PrintPages(Canvas, 0, count);
            FPrint->ReuseWidths = false;
        }
    } catch (...) {
        FPrint->ReuseWidths = false;
        FPrint->IsPreview = false;
        Canvas.RestoreDC(saved);
        throw;
    }
    FPrint->IsPreview = false;
    Canvas.RestoreDC(saved);
}

void TExGridTools::PrintPreview(TCanvas& Canvas, TRect R) {
    PreviewRun(Canvas, R, TGridRect{0, 0, FGrid.ColCount() - 1, FGrid.RowCount() - 1}, false);
}

void TExGridTools::PrintPreviewRect(TCanvas& Canvas, TRect R, TGridRect G) { PreviewRun(Canvas, R, G, false); }

void TExGridTools::PrintDraw(TCanvas& Canvas, TRect R) {
    PreviewRun(Canvas, R, TGridRect{0, 0, FGrid.ColCount() - 1, FGrid.RowCount() - 1}, true);
}

void TExGridTools::PrintDrawRect(TCanvas& Canvas, TRect R, TGridRect G) { PreviewRun(Canvas, R, G, true); }

void TExGridTools::PrintSelection() { PrintRect(FGrid.Selection()); }

void TExGridTools::PrintPreviewSelection(TCanvas& Canvas, TRect R) { PrintPreviewRect(Canvas, R, FGrid.Selection()); }

bool TExGridTools::PrintRowWanted(int ARow) {
    if (!FPrint->ChosenRows) return true;
    if (FPrintSettings.FixedCellsAlways && ARow < FGrid.FixedRows()) return true;
    if (FGrid.MouseActions().DisjunctRowSelect()) return FGrid.RowSelect(FGrid.RowSelectIndex(ARow));
    const TGridRect s = FGrid.Selection();
    return ARow >= std::min(s.Top, s.Bottom) && ARow <= std::max(s.Top, s.Bottom);
}

bool TExGridTools::PrintColWanted(int ACol) {
    if (!FPrint->ChosenCols) return true;
    if (FPrintSettings.FixedCellsAlways && ACol < FGrid.FixedCols()) return true;
    if (FGrid.MouseActions().DisjunctRowSelect()) return true;
    if (FGrid.MouseActions().DisjunctColSelect()) return FGrid.ColSelect(ACol);
    const TGridRect s = FGrid.Selection();
    return ACol >= std::min(s.Left, s.Right) && ACol <= std::max(s.Left, s.Right);
}

void TExGridTools::PrintChosen(bool Rows, TCanvas* Canvas, TRect R) {
    (Rows ? FPrint->ChosenRows : FPrint->ChosenCols) = true;
    try {
        if (Canvas) PrintPreview(*Canvas, R);
        else Print();
    } catch (...) {
        FPrint->ChosenRows = FPrint->ChosenCols = false;
        throw;
    }
    FPrint->ChosenRows = FPrint->ChosenCols = false;
}

void TExGridTools::PrintSelectedRows() { PrintChosen(true, nullptr, {}); }

void TExGridTools::PrintSelectedCols() { PrintChosen(false, nullptr, {}); }

void TExGridTools::PrintPreviewSelectedRows(TCanvas& Canvas, TRect R) { PrintChosen(true, &Canvas, R); }

void TExGridTools::PrintPreviewSelectedCols(TCanvas& Canvas, TRect R) { PrintChosen(false, &Canvas, R); }
