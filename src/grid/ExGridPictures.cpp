// Bitmaps, icons, pictures and the images of the grid's list carried by
// cells: adding, querying and removing them.
#include "grid/ExGridGraphics_p.h"

// ---------------------------------------------------------------------------
// Bitmaps

void TExStringGrid::AddBitmap(int ACol, int ARow, TBitmap* ABmp, bool Transparent, TCellHAlign HAlign,
                              TCellVAlign VAlign) {
    // NewGraphic gives the cell's graphic record of the bitmap kind. The caller's bitmap is stored
    // as passed, and CellCreated is not set here, so a bitmap from AddBitmap stays unmarked,
    // unlike one from CreateBitmap.
    TCellGraphic* g = NewGraphic(ACol, ARow, ctBitmap);
    g->CellBitmap = ABmp;
    g->CellTransparent = Transparent;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

TBitmap* TExStringGrid::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
    auto* b = new TBitmap;
    AddBitmap(ACol, ARow, b, Transparent, HAlign, VAlign);
    // This has to come after AddBitmap, so that OwnGraphic finds the record just made. It marks
    // the bitmap as one the grid created itself.
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return b;
}

TBitmap* TExStringGrid::GetBitmap(int ACol, int ARow) {
    // A negative column or row gives nullptr without asking for the cell's graphic. A graphic of
    // any other type also gives nullptr.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? OwnGraphic(ACol, ARow) : nullptr;
    return g && g->CellType == ctBitmap ? g->Bitmap() : nullptr;
}

void TExStringGrid::RemoveBitmap(int ACol, int ARow) {
    // Negative coordinates are ignored silently, as in every Remove method here.
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctBitmap);
}

// ---------------------------------------------------------------------------
// Icons, pictures and images of the grid's list

void TExStringGrid::AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign) {
    TCellGraphic* g = NewGraphic(ACol, ARow, ctIcon);
    g->CellIcon = AIcon;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

// This follows the same order as CreateBitmap: add first, then mark the record CellCreated.
TIcon* TExStringGrid::CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign) {
    auto* i = new TIcon;
    AddIcon(ACol, ARow, i, HAlign, VAlign);
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return i;
}

void TExStringGrid::RemoveIcon(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctIcon);
}

// A picture or file picture fitted to the cell by StretchMode less Padding.
void TExStringGrid::AddFittedPicture(int ACol, int ARow, TCellType Kind, decltype(TCellGraphic::CellBitmap) Picture,
                                     bool Transparent, TStretchMode StretchMode, int Padding, TCellHAlign HAlign,
                                     TCellVAlign VAlign) {
    // Pictures reuse the record's generic fields. The picture goes in CellBitmap, the stretch mode
    // in CellAngle as its int value, and the padding in CellIndex. For example, Padding 4 is
    // stored as CellIndex 4.
    TCellGraphic* g = NewGraphic(ACol, ARow, Kind);
    g->CellBitmap = Picture;
    g->CellTransparent = Transparent;
    g->CellAngle = int(StretchMode);
    g->CellIndex = Padding;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode,
                               int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    // This differs from AddFilePicture only in the cell type passed to AddFittedPicture.
    AddFittedPicture(ACol, ARow, ctPicture, APicture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

TPicture* TExStringGrid::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                       TCellHAlign HAlign, TCellVAlign VAlign) {
    auto* p = new TPicture;
    AddPicture(ACol, ARow, p, Transparent, StretchMode, Padding, HAlign, VAlign);
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return p;
}

TPicture* TExStringGrid::GetPicture(int ACol, int ARow) {
    // GraphicOf gives the record only when it is of the picture type. Otherwise the result is
    // nullptr.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctPicture) : nullptr;
    return g ? g->Object<TPicture>() : nullptr;
}

void TExStringGrid::RemovePicture(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctPicture);
}

void TExStringGrid::AddFilePicture(int ACol, int ARow, TFilePicture* AFilePicture, bool Transparent,
                                   TStretchMode StretchMode, int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    AddFittedPicture(ACol, ARow, ctFilePicture, AFilePicture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

TFilePicture* TExStringGrid::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                               int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
    auto* p = new TFilePicture;
    AddFilePicture(ACol, ARow, p, Transparent, StretchMode, Padding, HAlign, VAlign);
    OwnGraphic(ACol, ARow)->CellCreated = true;
    return p;
}

TFilePicture* TExStringGrid::GetFilePicture(int ACol, int ARow) {
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctFilePicture) : nullptr;
    return g ? g->Object<TFilePicture>() : nullptr;
}

void TExStringGrid::RemoveFilePicture(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctFilePicture);
}

void TExStringGrid::AddDataImage(int ACol, int ARow, int Idx, TCellHAlign HAlign, TCellVAlign VAlign) {
    // Without the grid's image list, nothing is added and the cell stays as it was.
    if (!FGridImages) return;
    TCellGraphic* g = NewGraphic(ACol, ARow, ctDataImage);
    g->CellIndex = Idx;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    // The index is written as the cell's text only when the cell holds no text. For example, Idx 3
    // on an empty cell sets the text "3", while an existing text is kept.
    if (GetCellEx(ACol, ARow).empty()) SetCellEx(ACol, ARow, IntToStr(Idx));
    RepaintDisplCell(ACol, ARow);
}

void TExStringGrid::RemoveDataImage(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctDataImage);
    // The cell's text is cleared whether it came from AddDataImage or was already there.
    SetCellEx(ACol, ARow, String());
}

void TExStringGrid::AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign) {
    if (!FGridImages) return;
    TCellGraphic* g = NewGraphic(ACol, ARow, ctImages);
    // The list is built with the cell's coordinates, and its OnChange repaints the cell at the
    // column and row it reports. The list is kept in the record's CellBitmap field.
    auto* l = new TIntList(ACol, ARow);
    l->OnChange = [this](TObject*, int C, int R) { RepaintDisplCell(C, R); };
    g->CellBitmap = l;
    // Dir 0 sets CellBoolean, and any other value clears it.
    g->CellBoolean = Dir == 0;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    RepaintDisplCell(ACol, ARow);
}

TIntList* TExStringGrid::GetCellImages(int ACol, int ARow) {
    // The returned list is the one AddMultiImage stored. Its OnChange, set there, repaints the
    // cell.
    TCellGraphic* g = ACol >= 0 && ARow >= 0 ? GraphicOf(OwnGraphic(ACol, ARow), ctImages) : nullptr;
    return g ? g->Object<TIntList>() : nullptr;
}

void TExStringGrid::RemoveMultiImage(int ACol, int ARow) {
    if (ACol < 0 || ARow < 0) return;
    RemoveCellGraphicOfType(ACol, ARow, ctImages);
}
