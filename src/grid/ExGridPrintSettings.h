#pragma once
// What the grid's printing reads about the page, its events, and the
// routines that place its header and footer texts.

#include "grid/foundation/BaseGrid.h"

#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Printers.h"
#include "framework/StdCtrls.h"

#include <array>
#include <functional>

class TExStringGrid;

enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders {
    pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical, pbAroundHorizontal, pbCustom
};
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

// What the grid's printing needs to know about the page: header and footer
// items and their places, fonts, borders, margins and spacing (0.1 mm),
// column and row sizing, fitting and page numbering. Read at each print.
class TPrintSettings : public TPersistent {
public:
    explicit TPrintSettings(TExStringGrid* AOwner);
    ~TPrintSettings() override;
    // Only from another TPrintSettings (EConvertError otherwise); all but FixedCellsAlways.
    void Assign(const TPersistent* Source) override;
    TExStringGrid* Grid() const { return FGrid; }
    int FooterSize = 0;
    int HeaderSize = 0;
    TPrintPosition Time = ppNone;
    TPrintPosition Date = ppNone;
    String DateFormat = u"dd/mm/yyyy";
    TPrintPosition PageNr = ppNone;
    TPrintPosition Title = ppNone;
    String TitleText;
    TStringList& TitleLines() { return *FTitleLines; }
    void SetTitleLines(const TStringList& Value);
    TFont& Font() { return *FFont; }
    void SetFont(const TFont& Value);
    TFont& FixedFont() { return *FFixedFont; }
    void SetFixedFont(const TFont& Value);
    TFont& HeaderFont() { return *FHeaderFont; }
    void SetHeaderFont(const TFont& Value);
    TFont& FooterFont() { return *FFooterFont; }
    void SetFooterFont(const TFont& Value);
    TPrintBorders Borders = pbSingle;
    TPenStyle BorderStyle = psSolid;
    TColor BorderColor = TColor(0);
    bool Centered = true;
    bool RepeatFixedRows = false;
    bool RepeatFixedCols = false;
    int LeftSize = 0;
    int RightSize = 0;
    int ColumnSpacing = 0;
    int RowSpacing = 0;
    int TitleSpacing = 0;
    TPrinterOrientation Orientation = poPortrait;
    String PagePrefix;
    String PageSuffix;
    int PageNumberOffset = 0;
    int MaxPagesOffset = 0;
    int FixedWidth = 0;
    int FixedHeight = 0;
    bool UseFixedHeight = false;
    bool UseFixedWidth = false;
    TFitToPage FitToPage = fpNever;
    String JobName;
    String PageNumSep = u"/";
    bool NoAutoSize = false;
    bool NoAutoSizeRow = false;
    bool PrintGraphics = false;
    bool UseDisplayFont = true;
    bool UseDefaultOrientation = false;
    bool FixedCellsAlways = false;

private:
    TExStringGrid* FGrid;
    std::unique_ptr<TStringList> FTitleLines;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TFont> FFixedFont;
    std::unique_ptr<TFont> FHeaderFont;
    std::unique_ptr<TFont> FFooterFont;
};

using TPrintStartEvent = std::function<void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage)>;
using TPrintPageEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int PageNr, int PageXSize, int PageYSize)>;
using TPrintPageDoneEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int LastRow, int LastRowOffset,
                                               int LastPage, int PageXSize, int PageYSize)>;
using TPrintCancelEvent = std::function<void(TObject* Sender, int PageNr, bool& Cancel)>;
using TPrintNewPageEvent = std::function<void(TObject* Sender, int ARow, bool& NewPage)>;
using TPrintSizeEvent = std::function<void(TObject* Sender, int Index, int& Size)>;
using TPrintPageNumEvent = std::function<void(TObject* Sender, int PageNum, int PageColNum, String& PageNumString)>;
using TFitToPageEvent = std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)>;
using TCellPrintBorderEvent = std::function<void(TObject* Sender, int ARow, int ACol, TPen& APen, TSet<int>& Borders)>;

// Moves R's left and top to where a text block of W x H rotated by Angle
// degrees starts, for the alignments given (y grows downwards in R's terms:
// callers in upward units pass their extents negated).
void PlaceRotatedBlock(TRect& R, TAlignment HAlign, TVAlignment VAlign, double Angle, int W, int H);
// The page-number text: "page-strip" with several strips, else the page
// (with its offset), the separator and the total (with its offset) when
// there are several pages.
String PrintPageNumber(const TPrintSettings& S, int PageIndex, int PageInStrip, int Strip, bool MultiStrip,
                       int Total);
// The header and footer texts by position (index: TPrintPosition): left
// positions put each item in front, the others append it, a blank between.
std::array<String, 7> PrintPositionTexts(const TPrintSettings& S, const String& Time, const String& Date,
                                         const String& PageNumber, const String& Title);
