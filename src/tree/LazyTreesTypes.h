#pragma once
// The lazy tree's basic types: the node record with its states and check
// states, the tree's states, its option sets and its error. Everything
// else of the tree builds on these, and they change least.

#include "framework/Controls.h"
#include "framework/Sets.h"
#include "framework/System.h"

#include <cstddef>
#include <memory>
#include <vector>

class TBaseLazyTree;
struct TLazyNode;
using PLazyNode = TLazyNode*;
using TNodeArray = std::vector<PLazyNode>;
using TColumnIndex = int;
// The main column of a tree without columns, and no column at all.
constexpr TColumnIndex NoColumn = -1;
constexpr TColumnIndex InvalidColumn = -2;

enum TLazyNodeState {
    vsInitialized, vsChecking, vsCutOrCopy, vsDisabled, vsDeleting, vsExpanded, vsHasChildren,
    vsVisible, vsSelected, vsOnFreeNodeCallRequired, vsAllChildrenHidden,
    vsReleaseCallOnUserDataRequired, vsMultiline, vsHeightMeasured, vsToggling, vsFiltered,
    vsInitializing
};
using TLazyNodeStates = TSet<TLazyNodeState>;

enum TLazyNodeInitState {
    ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected, ivsFiltered, ivsReInit
};
using TLazyNodeInitStates = TSet<TLazyNodeInitState>;

enum TCheckType : Byte { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
enum TCheckState : Byte {
    csUncheckedNormal, csUncheckedPressed, csCheckedNormal, csCheckedPressed, csMixedNormal,
    csMixedPressed, csUncheckedDisabled, csCheckedDisabled, csMixedDisabled
};
bool CheckStateIsDisabled(TCheckState State);
bool CheckStateIsChecked(TCheckState State);
TCheckState EnabledCheckState(TCheckState State);
TCheckState PressedCheckState(TCheckState State);
TCheckState UnpressedCheckState(TCheckState State);
TCheckState ToggledCheckState(TCheckState State);

enum TLTNodeAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
enum TSortDirection { sdAscending, sdDescending };
enum TChangeReason { crIgnore, crAccumulated, crChildAdded, crChildDeleted, crNodeAdded, crNodeCopied, crNodeMoved };
enum TLTUpdateState { usBegin, usBeginSynch, usSynch, usUpdate, usEnd, usEndSynch };
enum TLTOperationKind { okAutoFitColumns, okGetMaxColumnWidth, okSortNode, okSortTree, okExport, okExpand };

enum TLazyTreeState {
    tsCancelHintAnimation, tsChangePending, tsCheckPropagation, tsCollapsing, tsToggleFocusedSelection,
    tsClearPending, tsClipboardFlushing, tsCopyPending, tsCutPending, tsDrawSelPending, tsDrawSelecting,
    tsEditing, tsEditPending, tsExpanding, tsNodeHeightTracking, tsNodeHeightTrackPending, tsHint,
    tsInAnimation, tsIncrementalSearching, tsIncrementalSearchPending, tsIterating, tsKeyCheckPending,
    tsLeftButtonDown, tsLeftDblClick, tsMouseCheckPending, tsMiddleButtonDown, tsMiddleDblClick,
    tsNeedRootCountUpdate, tsOLEDragging, tsOLEDragPending, tsPainting, tsRightButtonDown,
    tsRightDblClick, tsPopupMenuShown, tsScrolling, tsScrollPending, tsSizing, tsStopValidation,
    tsStructureChangePending, tsSynchMode, tsThumbTracking, tsToggling, tsUpdateHiddenChildrenNeeded,
    tsUpdating, tsUseCache, tsUserDragObject, tsUseThemes, tsValidating, tsPreviouslySelectedLocked,
    tsValidationNeeded, tsFwDragging, tsFwDragPending, tsFwDragFinished, tsWheelPanning,
    tsWheelScrolling, tsWindowCreating, tsUseExplorerTheme
};
using TLazyTreeStates = TSet<TLazyTreeState>;

// The background worker's state changes reach the tree as this message, on the tree's own thread:
// WParam names the states to enter, LParam those to leave (ChangeStateFlags).
constexpr Cardinal WM_CHANGESTATE = 0x8020;
// Asked by the framework; the tree answers 1.
constexpr Cardinal CM_TREEQUERY = 0xB7D0;
// The screen cursors of the header over a column border and over its lower edge.
constexpr TCursor crHeaderSplit = 63, crHeaderVertSplit = 62;
// Sent by the tree after each change of its scroll bars, for styled bars to follow them.
constexpr Cardinal CM_UPDATE_FWSTYLE_SCROLLBARS = 0xB802;
// The flags of WM_CHANGESTATE: 1 tsStopValidation, 2 tsUseCache, 4 tsValidating, 8 tsValidationNeeded.
WPARAM ChangeStateFlags(TLazyTreeStates States);
TLazyTreeStates ChangeStateStates(WPARAM Flags);

// Options (bit = ordinal).
enum TLTPaintOption {
    toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground, toShowButtons,
    toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines,
    toThemeAware, toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines,
    toAlwaysHideSelection, toUseBlendedSelection, toStaticBackground, toChildrenAbove,
    toFixedIndent, toUseExplorerTheme, toHideTreeLinesIfThemed, toShowFilteredNodes
};
using TLTPaintOptions = TSet<TLTPaintOption>;
enum TLTAnimationOption { toAnimatedToggle, toAdvancedAnimatedToggle };
using TLTAnimationOptions = TSet<TLTAnimationOption>;
enum TLTAutoOption {
    toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort,
    toAutoSpanColumns, toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes,
    toDisableAutoscrollOnFocus, toAutoChangeScale, toAutoFreeOnCollapse, toDisableAutoscrollOnEdit,
    toAutoBidiColumnOrdering
};
using TLTAutoOptions = TSet<TLTAutoOption>;
enum TLTSelectionOption {
    toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint,
    toMiddleClickSelect, toMultiSelect, toRightClickSelect, toSiblingSelectConstraint,
    toCenterScrollIntoView, toSimpleDrawSelection, toAlwaysSelectNode, toRestoreSelection
};
using TLTSelectionOptions = TSet<TLTSelectionOption>;
enum TLTMiscOption {
    toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions,
    toInitOnSave, toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly,
    toVariableNodeHeight, toFullRowDrag, toNodeHeightResize, toNodeHeightDblClickResize,
    toEditOnClick, toEditOnDblClick, toReverseFullExpandHotKey
};
using TLTMiscOptions = TSet<TLTMiscOption>;
enum TLTExportMode { emAll, emChecked, emUnchecked, emVisibleDueToExpansion, emSelected };

// The node record. The owner's data area follows it directly; blocks are
// placed so that the area is aligned for any type. The state set sits next
// to the counts so that the record has no gaps.
struct TLazyNode {
    Cardinal Index = 0;
    Cardinal ChildCount = 0;
    TLazyNodeStates States;
    Word NodeHeight = 0;
    Byte Align = 0;
    TCheckState CheckState = csUncheckedNormal;
    TCheckType CheckType = ctNone;
    Byte Dummy = 0;
    Cardinal TotalCount = 0;
    Cardinal TotalHeight = 0;
    PLazyNode Parent = nullptr;
    PLazyNode PrevSibling = nullptr;
    PLazyNode NextSibling = nullptr;
    PLazyNode FirstChild = nullptr;
    PLazyNode LastChild = nullptr;

    static constexpr std::size_t DataOffset = sizeof(void*) * 5 + 32;

    // The owner's data area; marks the node for OnFreeNode.
    void* GetData();
    template <class T> T* GetData() { return static_cast<T*>(GetData()); }
    void SetData(void* UserData);
    void SetData(std::shared_ptr<void> UserData);
    std::byte* RawData() { return reinterpret_cast<std::byte*>(this) + DataOffset; }
};
static_assert(sizeof(TLazyNode) <= TLazyNode::DataOffset && TLazyNode::DataOffset % alignof(TLazyNode) == 0);

// Errors a caller can cause; HelpContext is 2001 to 2007.
class ELazyTreeError : public Exception {
public:
    ELazyTreeError(String Message, int HelpContext) : Exception(std::move(Message)), FHelpContext(HelpContext) {}
    int HelpContext() const { return FHelpContext; }
private:
    int FHelpContext;
};
