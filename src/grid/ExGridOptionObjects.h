#pragma once
// The grid's small option objects: sizing while typing, saved column
// sizes and the marker of modified rows.

#include "grid/ExGridTypes.h"

// While the user types in the text editor the column, or the row, grows to fit the text.
class TSizeWhileTyping : public TPersistent {
public:
    bool Height() const { return FHeight; }
    void SetHeight(bool Value) { FHeight = Value; }
    bool Width() const { return FWidth; }
    void SetWidth(bool Value) { FWidth = Value; }

private:
    bool FHeight = false;
    bool FWidth = false;
};

enum TColumnSizeLocation { clRegistry, clIniFile };
enum TAutoSizeRows { arAll, arNormal, arFixed };

// One column of the grid filling the rest of its client width.
class TColumnSize {
public:
    explicit TColumnSize(TExStringGrid* AGrid) : FGrid(AGrid) {}
    // The settings only; no stretch is applied.
    void Assign(const TColumnSize& Source);
    bool Stretch() const { return FStretch; }
    // Applies the stretch at once when the grid has a parent.
    void SetStretch(bool Value);
    // -1: the last column.
    int StretchColumn() const { return FStretchColumn; }
    void SetStretchColumn(int Value) { FStretchColumn = Value; }
    // Where the column widths are saved: the registry key or ini file, and the section.
    bool Save() const { return FSave; }
    void SetSave(bool Value) { FSave = Value; }
    const String& Key() const { return FKey; }
    void SetKey(const String& Value) { FKey = Value; }
    const String& Section() const { return FSection; }
    void SetSection(const String& Value) { FSection = Value; }
    TColumnSizeLocation Location() const { return FLocation; }
    void SetLocation(TColumnSizeLocation Value) { FLocation = Value; }
    // The columns follow the control's width in proportion to their widths
    // when the grid was loaded (the fixed columns kept with SynchNormalCellsOnly).
    bool SynchWithGrid() const { return FSynchWithGrid; }
    void SetSynchWithGrid(bool Value) { FSynchWithGrid = Value; }
    bool SynchNormalCellsOnly() const { return FSynchNormalCellsOnly; }
    void SetSynchNormalCellsOnly(bool Value) { FSynchNormalCellsOnly = Value; }
    // The rows a column's auto-size measures.
    TAutoSizeRows Rows() const { return FRows; }
    void SetRows(TAutoSizeRows Value) { FRows = Value; }

private:
    TExStringGrid* FGrid;
    bool FStretch = false;
    int FStretchColumn = -1;
    bool FSave = false;
    String FKey;
    String FSection;
    TColumnSizeLocation FLocation = clRegistry;
    bool FSynchWithGrid = false;
    bool FSynchNormalCellsOnly = false;
    TAutoSizeRows FRows = arAll;
};

// The marker of modified rows: a bar at the right of column 0.
class TShowModified : public TPersistent {
public:
    // Copies everything but OnChange.
    void Assign(const TPersistent* Source) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The grid repaints column 0 through it.
    TNotifyEvent OnChange;

private:
    bool FEnabled = false;
    TColor FColor = TColor(0x00FFFF);
};
