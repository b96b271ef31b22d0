#pragma once
// The graphics cells carry: the record of a cell's graphic with its
// alignment and stretching, objects that paint a cell themselves, and the
// look of the styled progress bar.

#include "grid/ExGridTypes.h"

enum TProgressStyle { psXP, psClassic };

// The look of styled progress cells: level colours by the share done, the
// percentage and the frame. Every change is told through OnChange (the grid
// repaints); the completed and uncompleted colours are kept with the look.
class TGridProgressAppearance : public TPersistent {
public:
    explicit TGridProgressAppearance(TNotifyEvent AOnChange = nullptr) : OnChange(std::move(AOnChange)) {}
    // Copies every setting of another appearance, then tells the change.
    void Assign(const TPersistent* Source) override;
#define GRID_PROGRESS_SETTING(Type, Name)        \
    Type Name() const { return FValues.Name; }  \
    void Set##Name(Type Value) {                 \
        if (FValues.Name == Value) return;       \
        FValues.Name = Value;                    \
        Changed();                               \
    }
    GRID_PROGRESS_SETTING(TColor, CompleteColor)
    GRID_PROGRESS_SETTING(TColor, CompleteFontColor)
    GRID_PROGRESS_SETTING(TColor, UnCompleteColor)
    GRID_PROGRESS_SETTING(TColor, UnCompleteFontColor)
    GRID_PROGRESS_SETTING(TColor, Level0Color)
    GRID_PROGRESS_SETTING(TColor, Level0ColorTo)
    GRID_PROGRESS_SETTING(TColor, Level1Color)
    GRID_PROGRESS_SETTING(TColor, Level1ColorTo)
    GRID_PROGRESS_SETTING(TColor, Level2Color)
    GRID_PROGRESS_SETTING(TColor, Level2ColorTo)
    GRID_PROGRESS_SETTING(TColor, Level3Color)
    GRID_PROGRESS_SETTING(TColor, Level3ColorTo)
    GRID_PROGRESS_SETTING(int, Level1Perc)
    GRID_PROGRESS_SETTING(int, Level2Perc)
    GRID_PROGRESS_SETTING(TColor, BorderColor)
    GRID_PROGRESS_SETTING(bool, ShowBorder)
    GRID_PROGRESS_SETTING(bool, Stacked)
    GRID_PROGRESS_SETTING(bool, ShowPercentage)
    GRID_PROGRESS_SETTING(bool, CompletionSmooth)
    GRID_PROGRESS_SETTING(bool, ShowGradient)
    GRID_PROGRESS_SETTING(int, Steps)
    GRID_PROGRESS_SETTING(TProgressStyle, Style)
#undef GRID_PROGRESS_SETTING
    // What the styled progress painter draws with (font and vertical bar left to the caller).
    TProgressDrawInfo DrawInfo() const;
    TNotifyEvent OnChange;

private:
    struct TValues {
        TColor CompleteColor = TColor(0x0000FF);
        TColor CompleteFontColor = TColor(0xFF0000);
        TColor UnCompleteColor = clNone;  // the cell's brush
        TColor UnCompleteFontColor = clWindowText;
        TColor Level0Color = TColor(0x00FF00), Level0ColorTo = TColor(0xE1FFE1);
        TColor Level1Color = TColor(0x00FFFF), Level1ColorTo = TColor(0xCAFFFF);
        TColor Level2Color = TColor(0x53A9FF), Level2ColorTo = TColor(0xA8D3FF);
        TColor Level3Color = TColor(0x0000FF), Level3ColorTo = TColor(0xCACAFF);
        int Level1Perc = 70;
        int Level2Perc = 90;
        TColor BorderColor = clBlack;
        bool ShowBorder = false;
        bool Stacked = false;
        bool ShowPercentage = true;
        bool CompletionSmooth = true;
        bool ShowGradient = true;
        int Steps = 11;
        TProgressStyle Style = psXP;
    };
    void Changed() {
        if (OnChange) OnChange(this);
    }
    TValues FValues;
};

// An object that paints a cell itself; the grid keeps only a reference.
class IGridCellGraphic {
public:
    virtual ~IGridCellGraphic() = default;
    virtual void Draw(TCanvas& Canvas, const TRect& R, int ACol, int ARow, bool Selected, TExStringGrid* Grid) = 0;
    // The size it wants; 0 takes the whole cell.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
};

// How a cell's picture is fitted to the cell.
enum TStretchMode { noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio };
// Where a cell's graphic stands: at an edge, in the middle, before or after
// the text (which moves aside), or over the whole width or height.
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };

// The one graphic object a cell may carry. Only the kinds whose painting
// and state this grid knows get data here; the shared graphic of a column
// grid's data check boxes is one of these.
class TCellGraphic : public TCellGraphicBase {
public:
    TCellType CellType = ctEmpty;
    bool CellBoolean = false;
    bool CellTransparent = false;
    // 1: a check box or radio button that also carries a balloon.
    int CellAngle = 0;
    // ctImageList: the image of the grid's list; a balloon: its icon.
    int CellIndex = -1;
    // Where the graphic stands in the cell.
    TCellHAlign CellHAlign = haLeft;
    TCellVAlign CellVAlign = vaTop;
    // The balloon's title and text.
    std::vector<String> CellBalloon;
    // A comment: its text; a button: its caption; a progress bar: its format.
    String CellText;
    // By kind: a bitmap (owned when CellCreated) or a colour; progress bars
    // keep their bar colour here and the remaining colour in CellIcon.
    // Other kinds keep their object here: a picture, a radio group's options,
    // the image indexes of several images, an object that paints itself.
    std::variant<std::monostate, TColor, TBitmap*, TPicture*, TFilePicture*, TStringList*, TIntList*, IGridCellGraphic*>
        CellBitmap;
    std::variant<std::monostate, TColor, TIcon*> CellIcon;
    bool CellCreated = false;
    // Progress bars: minimum and maximum.
    int CellErrFrom = 0, CellErrLen = 0;
    // Buttons: where painting put the button in the cell, y * 65536 + x.
    double CellValue = 0;
    // An expand button: the cell shows its expanded height.
    bool CellExpanded = false;
    // A three-state box: its state.
    TCheckBoxState CellCheckBoxState = cbUnchecked;
    // A radio group: the option the keyboard chose last.
    int CellVar = 0;
    // The bitmap of CellBitmap, nil for a colour or nothing.
    TBitmap* Bitmap() const;
    // The object of that type in CellBitmap or CellIcon, nil when it holds another.
    template <class T> T* Object() const {
        if (const auto* b = std::get_if<T*>(&CellBitmap)) return *b;
        return nullptr;
    }
    TIcon* Icon() const;
    // The colour in CellBitmap or CellIcon, clNone when it holds none.
    TColor BitmapColor() const;
    TColor IconColor() const;
    // A picture's size fitted to an area of CW x RH (the padding taken once).
    TPoint GetPictureSize(int CW, int RH) const;
    // The size of a picture or file picture as it is.
    TPoint NaturalSize() const;
    // Frees a created bitmap and forgets the objects.
    void ReleaseObjects();
    ~TCellGraphic() override { ReleaseObjects(); }
};

// What painting reads of a cell's graphic: where it stands, its size, and
// whether the cell's text is drawn beside it.
struct TCellGraphicLayout {
    TCellGraphic* Graphic = nullptr;
    TCellHAlign HAlign = haLeft;
    TCellVAlign VAlign = vaTop;
    bool TextBeside = true;
    int Width = 0;
    int Height = 0;
};
