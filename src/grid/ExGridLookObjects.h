#pragma once
// The grid's look objects: node rows and the background, and its own glyph
// pictures.

#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Printers.h"
#include "framework/StdCtrls.h"

#include <array>
#include <functional>

class TExStringGrid;

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

// Accessors of a look setting: a changed value repaints the owner grid.
#define GRID_LOOK_SETTING(Type, Name, Default)     \
public:                                            \
    Type Name() const { return F##Name; }          \
    void Set##Name(Type Value) {                   \
        if (F##Name == Value) return;              \
        F##Name = Value;                           \
        Changed();                                 \
    }                                              \
                                                   \
private:                                           \
    Type F##Name = Default;

// A look object of the grid: a changed setting repaints its grid.
class TGridLookObject : public TPersistent {
public:
    explicit TGridLookObject(TExStringGrid* AOwner) : FOwner(AOwner) {}

protected:
    void Changed();

private:
    TExStringGrid* FOwner;
};

// The look of node rows: glyph kind, indent per level, tree lines, and
// whether expanding one node contracts the others.
class TCellNode : public TGridLookObject {
public:
    using TGridLookObject::TGridLookObject;
    // Every setting, from another TCellNode only.
    void Assign(const TPersistent* Source) override;
    TBitmap& ExpandGlyph() { return FExpandGlyph; }
    void SetExpandGlyph(const TBitmap& Value) { FExpandGlyph.Assign(&Value); }
    TBitmap& ContractGlyph() { return FContractGlyph; }
    void SetContractGlyph(const TBitmap& Value) { FContractGlyph.Assign(&Value); }
    GRID_LOOK_SETTING(TColor, Color, clSilver)
    GRID_LOOK_SETTING(TColor, NodeColor, clBlack)
    GRID_LOOK_SETTING(TNodeType, NodeType, cnXP)
    GRID_LOOK_SETTING(int, NodeIndent, 12)
    GRID_LOOK_SETTING(bool, ShowTree, true)
    GRID_LOOK_SETTING(bool, ShowTreeFull, true)
    GRID_LOOK_SETTING(TColor, TreeColor, clGray)
    GRID_LOOK_SETTING(bool, ExpandOne, false)

private:
    TBitmap FExpandGlyph;
    TBitmap FContractGlyph;
};

enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
enum TBackGroundCells { bcNormal, bcFixed, bcAll };

// What the grid paints behind its cells and in the client area they leave empty.
class TBackGround : public TGridLookObject {
public:
    using TGridLookObject::TGridLookObject;
    TBitmap& Bitmap() { return FBitmap; }
    void SetBitmap(const TBitmap& Value) {
        FBitmap.Assign(&Value);
        Changed();
    }
    GRID_LOOK_SETTING(int, Left, 0)
    GRID_LOOK_SETTING(int, Top, 0)
    GRID_LOOK_SETTING(TBackGroundDisplay, Display, bdTile)
    GRID_LOOK_SETTING(TBackGroundCells, Cells, bcNormal)
    GRID_LOOK_SETTING(TColor, Color, clWindow)
    GRID_LOOK_SETTING(TColor, ColorTo, clBtnFace)

private:
    TBitmap FBitmap;
};

#undef GRID_LOOK_SETTING

// The grid's own glyph pictures: a W x H bitmap cleared to the see-through
// colour, whose canvas is returned for drawing.
constexpr TColor GlyphSeeThrough = clFuchsia;
TCanvas& GlyphCanvas(TBitmap& B, int W, int H);
