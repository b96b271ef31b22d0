#pragma once
// The grid's basic types: its error, cell kinds, the enumerations of its
// looks and behaviours, scroll settings and the looks of in-cell controls.

#include "grid/GridDataTools.h"
#include "grid/foundation/BaseGrid.h"
#include "grid/foundation/CellIndicators.h"
#include "grid/foundation/DropDownLooks.h"
#include "grid/foundation/ExStyleIF.h"
#include "grid/foundation/GridHelpers.h"
#include "grid/foundation/GridOptions.h"
#include "grid/foundation/PictureContainer.h"

#include "framework/Classes.h"
#include "framework/DataTransfer.h"
#include "framework/DateUtils.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/StdCtrls.h"
#include "framework/Windows.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

class TExStringGrid;
class TExInplaceEdit;
class TEditLink;
class TGridCombo;
class THTMLHintWindow;
class TPictureContainer;
class TScrollControl;
class THeaderDragButton;
struct TMarkupDrawResult;

// Misuse of the grid's cell access and selection.
class EExGridError : public Exception {
public:
    using Exception::Exception;
};

// The kind of graphic a cell carries beside its text (streamed by ordinal).
enum TCellType {
    ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage, ctNode, ctRadio,
    ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton, ctBitButton,
    ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress, ctInterface,
    ctScrollbar, ctRadioButton, ctBalloon, ctShape, ctRating, ctTriStateCheckBox, ctExpand
};
static_assert(ctExpand == 32, "the cell types are streamed by their ordinal");

// The kinds drawn as a check box, whatever holds their state.
inline bool IsCheckBoxKind(TCellType T) {
    return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox ||
           T == ctTriStateCheckBox;
}

// Where the full text of a cell too small for it is shown as hint.
enum THintShowLargeTextPos { hpCell, hpCursor };
// The icon of a cell's balloon (stored as one byte).
enum TBalloonIcon { biNone, biInfo, biWarning, biError };
// Which fixed cells show the mouse over them.
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
// Directions of panning with the middle mouse button.
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
// The look of the scroll bars: the window's regular bars, flat bars (flat
// or encarta), or the slim bars of the metro look.
enum TScrollType { ssNormal, ssFlat, ssEncarta, ssMetro };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
enum TScrollDirection { sdVertical, sdHorizontal };
// What a press at the mouse position would select.
enum TMouseSelectMode { msNormal, msColumn, msRow, msAll, msURL, msResize };
enum TGridLook { glStandard, glSoft, glClassic, glGPK, glXP, glListView, glVista, glWin7, glOffice2007, glCustom };
// The sides of a cell's border, as members of a TSet<int>.
enum TCellBorder { cbLeft, cbTop, cbRight, cbBottom };
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };
enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
// The shown height and the whole height of a cell's scrolled text.
struct TScrollProp {
    int PageSize = 0;
    int Range = 0;
};
using TScrollCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax)>;
// The colour schemes of SetTheme.
enum TXPColorScheme { xpNone, xpBlue, xpGreen, xpGray, vistaAero };
// The look of check boxes and radio buttons in cells.
enum TGridControlStyle { csClassic, csFlat, csWinXP, csVintage, csGPK, csGlyph, csTheme };

// Settings of the controls drawn in cells.
struct TControlLook {
    TGridControlStyle ControlStyle = csTheme;
    int CheckSize = 15;
    int RadioSize = 10;
    bool CheckAlwaysActive = false;
    bool RadioAlwaysActive = false;
    int DropDownCount = 8;
    // Fixed cells carry a drop-down button at their right.
    bool FixedDropDownButton = false;
    // The widest a hint of the grid may be; 0 leaves the framework's.
    int HintMaxWidth = 0;
    // csGlyph's check-box and radio glyphs, and csVintage's tick colour.
    TBitmap CheckedGlyph, UnCheckedGlyph, RadioOnGlyph, RadioOffGlyph;
    TColor Color = clBlack;
    // The corner mark of comment cells; clNone shows none.
    TColor CommentColor = TColor(0x0000FF);
    // Progress bars: the frame and the inset.
    TColor ProgressBorderColor = clGray;
    int ProgressMarginX = 2;
    int ProgressMarginY = 2;
    // Buttons of cells and the always-visible drop-down and spin buttons.
    bool FlatButton = false;
    // Progress bars take the desktop theme's look where it has one.
    bool ProgressXP = false;
    bool DropDownAlwaysVisible = false;
    bool SpinButtonsAlwaysVisible = false;
    // Buttons in cells look and click as enabled even where the cell cannot be edited.
    bool NoDisabledButtonLook = false;
    // Check boxes and radio buttons never show their disabled look.
    bool NoDisabledCheckRadioLook = false;
    // The header and footer bars the drop-down cell editors take when they open.
    THeaderAppearance DropDownHeader{nullptr};
    TFooterAppearance DropDownFooter{nullptr};
    void SetDropDownHeader(const THeaderAppearance& Value) { DropDownHeader.Assign(&Value); }
    void SetDropDownFooter(const TFooterAppearance& Value) { DropDownFooter.Assign(&Value); }
    // The fixed-cell gradients. Read them here; set them through the setters,
    // which also hand them to the grid's painter.
    TColor FixedGradientFrom = clNone, FixedGradientTo = clNone;
    TColor FixedGradientMirrorFrom = clNone, FixedGradientMirrorTo = clNone;
    TColor FixedGradientHoverFrom = clGray, FixedGradientHoverTo = clWhite;
    TColor FixedGradientHoverMirrorFrom = clNone, FixedGradientHoverMirrorTo = clNone;
    TColor FixedGradientHoverBorder = clSilver;
    TColor FixedGradientDownFrom = clGray, FixedGradientDownTo = clSilver;
    TColor FixedGradientDownMirrorFrom = clNone, FixedGradientDownMirrorTo = clNone;
    TColor FixedGradientDownBorder = clGray;
    // From, To and the hover and down colours reach the grid unless clNone;
    // the mirror colours always.
    void SetFixedGradientFrom(TColor Value);
    void SetFixedGradientTo(TColor Value);
    void SetFixedGradientMirrorFrom(TColor Value);
    void SetFixedGradientMirrorTo(TColor Value);
    void SetFixedGradientHoverFrom(TColor Value);
    void SetFixedGradientHoverTo(TColor Value);
    void SetFixedGradientHoverMirrorFrom(TColor Value);
    void SetFixedGradientHoverMirrorTo(TColor Value);
    void SetFixedGradientHoverBorder(TColor Value);
    void SetFixedGradientDownFrom(TColor Value);
    void SetFixedGradientDownTo(TColor Value);
    void SetFixedGradientDownMirrorFrom(TColor Value);
    void SetFixedGradientDownMirrorTo(TColor Value);
    void SetFixedGradientDownBorder(TColor Value);
    // The grid whose painter takes the gradients; set by the grid.
    TExStringGrid* Grid = nullptr;
};

// The mix of colour A with B at weight W percent (each channel rounded half to even).
TColor MixColors(TColor A, TColor B, int W);
