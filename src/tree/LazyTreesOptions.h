/*
 * Declares what a lazy tree is configured with. An option holder keeps its five option sets and
 * export mode, beside scroll bar options and an indexed colour table, each with a pointer to the
 * owning tree. Also here are the position cache entry, the node enumeration behind range-for loops
 * over the tree, the abstract edit link an in-place editor implements, and the incremental search
 * enumerations. A range-for works because begin() primes its enumerator with one MoveNext, and the
 * loop ends once the current node becomes null.
 */
#pragma once
// What the tree is set up with: its option sets, scroll bars and
// colours; the position cache entries, the node enumerations for loops,
// the edit link an in-place editor implements and the search settings.

#include "tree/LazyTreesTypes.h"

#include "framework/Graphics.h"
#include "framework/Grids.h"  // TScrollStyle, shared with the grid

#include <vector>

// Keeps the owner pointer given to the constructor and one value per option set; the animation
// options and export mode setters are plain inline stores, while the four others are defined out
// of line.
class TCustomLazyTreeOptions : public TPersistent {
public:
    explicit TCustomLazyTreeOptions(TBaseLazyTree* AOwner);
    virtual ~TCustomLazyTreeOptions() = default;
    TBaseLazyTree* Owner() const { return FOwner; }
    TLTPaintOptions PaintOptions() const { return FPaintOptions; }
    TLTAnimationOptions AnimationOptions() const { return FAnimationOptions; }
    TLTAutoOptions AutoOptions() const { return FAutoOptions; }
    TLTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
    TLTMiscOptions MiscOptions() const { return FMiscOptions; }
    TLTExportMode ExportMode() const { return FExportMode; }
    void SetPaintOptions(TLTPaintOptions Value);
    void SetAnimationOptions(TLTAnimationOptions Value) { FAnimationOptions = Value; }
    void SetAutoOptions(TLTAutoOptions Value);
    void SetSelectionOptions(TLTSelectionOptions Value);
    void SetMiscOptions(TLTMiscOptions Value);
    void SetExportMode(TLTExportMode Value) { FExportMode = Value; }
    // Copies the five sets through Dest's setters; ExportMode stays.
    virtual void AssignTo(TCustomLazyTreeOptions& Dest) const;

protected:
    using TPersistent::AssignTo;

private:
    TBaseLazyTree* FOwner;
    TLTPaintOptions FPaintOptions;
    TLTAnimationOptions FAnimationOptions;
    TLTAutoOptions FAutoOptions;
    TLTSelectionOptions FSelectionOptions;
    TLTMiscOptions FMiscOptions;
    // The only option value here with an in-class default, emAll.
    TLTExportMode FExportMode = emAll;
};

enum TScrollBarStyle { sbmRegular, sbm3D };
// Holds the scroll bar settings with their defaults: not always visible, both bars, the regular
// style and both increments at 20.
class TScrollBarOptions : public TPersistent {
public:
    explicit TScrollBarOptions(TBaseLazyTree* AOwner) : FOwner(AOwner) {}
    bool AlwaysVisible() const { return FAlwaysVisible; }
    void SetAlwaysVisible(bool Value) { FAlwaysVisible = Value; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }
    TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
    void SetScrollBarStyle(TScrollBarStyle Value) { FScrollBarStyle = Value; }
    // The increments are public fields with no setter, so changing them triggers nothing by
    // itself.
    Word HorizontalIncrement = 20;
    Word VerticalIncrement = 20;
    using TPersistent::Assign;
    void Assign(const TScrollBarOptions& Source);
private:
    bool FAlwaysVisible = false;
    TBaseLazyTree* FOwner;
    TScrollStyle FScrollBars = ssBoth;
    TScrollBarStyle FScrollBarStyle = sbmRegular;
};

// Stores the tree's colours in one array indexed by Index; GetColor reads an entry directly, with
// no range check, so the index must be below Count.
class TLTColors : public TPersistent {
public:
    // The order of the names is the array's layout and Count, kept last, is its size; a new colour
    // goes before Count.
    enum Index {
        DisabledColor, DropMarkColor, DropTargetColor, FocusedSelectionColor, GridLineColor,
        TreeLineColor, UnfocusedSelectionColor, BorderColor, HotColor, FocusedSelectionBorderColor,
        UnfocusedSelectionBorderColor, DropTargetBorderColor, SelectionRectangleBlendColor,
        SelectionRectangleBorderColor, HeaderHotColor, SelectionTextColor, UnfocusedColor, Count
    };
    explicit TLTColors(TBaseLazyTree* AOwner);
    TColor GetColor(Index I) const { return FColors[I]; }
    void SetColor(Index I, TColor Value);
    // All 17 values at once, then one repaint.
    using TPersistent::Assign;
    void Assign(const TLTColors& Source);
    TColor BackGroundColor() const;
    TColor NodeFontColor() const;
private:
    TBaseLazyTree* FOwner;
    TColor FColors[Count];
};

// One position cache slot, a node and its absolute top, null and zero by default; a cache is a
// plain vector of them.
struct TCacheEntry {
    PLazyNode Node = nullptr;
    Cardinal AbsoluteTop = 0;
};
using TCache = std::vector<TCacheEntry>;

// Enumerations over the nodes, for range-for loops and explicit stepping.
enum TLTLazyNodeEnumerationMode {
    vneAll, vneChecked, vneChild, vneCutCopy, vneInitialized, vneLeaf, vneLevel, vneNoInit,
    vneSelected, vneVisible, vneVisibleChild, vneVisibleNoInitChild, vneVisibleNoInit
};
struct TLTLazyNodeEnumeration;
// Steps through the nodes of FEnumeration: FNode starts null, before the first node, MoveNext
// advances it and Current returns it unchanged.
struct TLTLazyNodeEnumerator {
    PLazyNode FNode = nullptr;
    bool FCanModeNext = true;
    const TLTLazyNodeEnumeration* FEnumeration = nullptr;
    bool MoveNext();
    PLazyNode Current() const { return FNode; }
};
// One enumeration: the mode picks which nodes count, the other fields carry the tree and the
// mode's parameters, and GetNext gives the node after a given one.
struct TLTLazyNodeEnumeration {
    TLTLazyNodeEnumerationMode FMode = vneAll;
    TBaseLazyTree* FTree = nullptr;
    bool FConsiderChildrenAbove = false;
    PLazyNode FNode = nullptr;
    Cardinal FNodeLevel = 0;
    TCheckState FState = csCheckedNormal;
    bool FIncludeFiltered = false;
    TLTLazyNodeEnumerator GetEnumerator() const { return TLTLazyNodeEnumerator{nullptr, true, this}; }
    PLazyNode GetNext(PLazyNode Node) const;

    // A minimal iterator around an enumerator: operator!= ignores its argument and is true while
    // the current node is non-null, so end() is only a sentinel and a range-for stops once
    // MoveNext leaves FNode null.
    struct iterator {
        TLTLazyNodeEnumerator E;
        PLazyNode operator*() const { return E.FNode; }
        iterator& operator++() { E.MoveNext(); return *this; }
        bool operator!=(const iterator&) const { return E.FNode != nullptr; }
    };
    // begin() moves once so the mode's first node is current, or null for an empty enumeration,
    // which ends the loop at once.
    iterator begin() const { iterator It{GetEnumerator()}; It.E.MoveNext(); return It; }
    iterator end() const { return iterator{}; }
};

// The edit link of an in-place editor (the editor itself comes with the string tree).
class ILTEditLink {
public:
    virtual ~ILTEditLink() = default;
    virtual bool BeginEdit() = 0;
    virtual bool CancelEdit() = 0;
    virtual bool EndEdit() = 0;
    virtual bool PrepareEdit(TBaseLazyTree* Tree, PLazyNode Node, TColumnIndex Column) = 0;
    virtual TRect GetBounds() = 0;
    virtual void SetBounds(TRect R) = 0;
};

enum TLTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum TLTSearchDirection { sdForward, sdBackward };
enum TLTSearchStart { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
