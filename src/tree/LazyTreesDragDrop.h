#pragma once
// The tree's drag and drop: drag kinds, drop modes and operations, the
// translucent drag picture, the drop source and target, and the tree's
// own clipboard formats. It needs the tree only by name.

#include "tree/LazyTreesTypes.h"

#include "framework/DataTransfer.h"
#include "framework/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TLTDragType { dtOLE, dtFw };
// Where a drop would go relative to the drop target node.
enum TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TDragOperation { doCopy, doMove, doLink };
using TDragOperations = TSet<TDragOperation>;

// ---------------------------------------------------------------------------
// The drag picture: a translucent picture over a copy of the screen under
// it, shown in a window that takes no input and follows the mouse. With a
// data object the platform's drag shows the picture instead (the system
// path); the object then only keeps it for the drag.
// ---------------------------------------------------------------------------
enum TLTDragImageKind { diComplete, diMainColumnOnly, diNoImage };
enum TLTDragMoveRestriction { dmrNone, dmrHorizontalOnly, dmrVerticalOnly };
enum TLTDragImageState { disHidden, disInDrag, disPrepared, disSystemSupport };
using TLTDragImageStates = TSet<TLTDragImageState>;
class TLTDragOverlay;

class TLTDragImage {
public:
    explicit TLTDragImage(TBaseLazyTree* AOwner);
    ~TLTDragImage();
    TLTDragImage(const TLTDragImage&) = delete;
    TLTDragImage& operator=(const TLTDragImage&) = delete;

    // ImagePosition and HotSpot are screen points.
    void PrepareDrag(const TBitmap& DragImage, TPoint ImagePosition, TPoint HotSpot,
                     const std::shared_ptr<IDataObject>& DataObject);
    void ShowDragImage();
    void HideDragImage();
    // Follows the mouse to P; true when the picture moved or was repainted.
    bool DragTo(TPoint P, bool ForceRepaint);
    void EndDrag();
    // The tree repainted R (client coordinates) under the picture: the background is taken anew.
    void RecaptureBackground(TRect R, bool ReshowDragImage);
    TRect GetDragImageRect() const;
    bool WillMove(TPoint P) const;
    bool Visible() const;
    TLTDragImageStates States() const { return FStates; }
    // The picture the platform's drag shows on the system path (empty otherwise), its hot spot at its centre.
    const TBitmap& SystemPicture() const { return FSystemPicture; }

    Byte Transparency = 128;
    std::int8_t PreBlendBias = 0, PostBlendBias = 0;
    bool Fade = false;
    TLTDragMoveRestriction MoveRestriction = dmrNone;
    TColor ColorKey = clNone;

private:
    void InternalShowDragImage();
    void Capture();
    TBaseLazyTree* FOwner;
    TBitmap FBackImage, FAlphaImage, FDragImage, FSystemPicture;
    std::vector<Byte> FAlpha;  // the picture's alpha channel, row by row
    TPoint FImagePosition, FLastPosition;
    TLTDragImageStates FStates;
    std::unique_ptr<TLTDragOverlay> FOverlay;
};

// The tree's drop source and drop target in one. It holds its tree weakly:
// a registration or drag loop that outlives the tree reaches nothing.
class TLTDragManager : public IDropSource, public IDropTarget {
public:
    explicit TLTDragManager(TBaseLazyTree* Owner);
    HRESULT QueryContinueDrag(bool EscapePressed, Cardinal KeyState) override;
    HRESULT GiveFeedback(Cardinal Effect) override;
    HRESULT DragEnter(const std::shared_ptr<IDataObject>& Data, Cardinal KeyState, TPoint Point, Cardinal& Effect) override;
    HRESULT DragOver(Cardinal KeyState, TPoint Point, Cardinal& Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(const std::shared_ptr<IDataObject>& Data, Cardinal KeyState, TPoint Point, Cardinal& Effect) override;
    // The incoming drag's data, or a new data object of the tree's selection.
    std::shared_ptr<IDataObject> DragDataObject();
    // The tree of this process the incoming drag comes from.
    TBaseLazyTree* SourceTree() const { return FDragSource; }
    bool DropTargetActive() const { return FIsDropTarget; }

private:
    TBaseLazyTree* Owner() const;
    std::weak_ptr<TBaseLazyTree*> FOwner;
    TBaseLazyTree* FDragSource = nullptr;
    bool FIsDropTarget = false;
    std::shared_ptr<IDataObject> FDataObject;
};

// The tree's own formats: its node records, and the identity of the tree
// that offers them.
CLIPFORMAT TreeDataFormat();
CLIPFORMAT TreeReferenceFormat();
