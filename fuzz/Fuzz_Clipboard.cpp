// The clipboard and drop parsers of the grid and the tree: what another
// program (or another grid or tree) put on the clipboard or dropped, in the
// formats they read: text, file lists, links, rich text, HTML, the grid's
// cells and the tree's nodes.

#include "Fuzz_Clipboard.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/DataTransfer.h"
#include "grid/ExGrid.h"
#include "grid/ExgDD.h"

#include <memory>
#include <vector>

std::vector<CLIPFORMAT> Fuzz_Clipboard_Formats() {
    return {CF_UNICODETEXT,
            CF_TEXT,
            CF_HDROP,
            CF_URL(),
            CF_RTF(),
            RegisterClipboardFormat(u"HTML Format"),
            GridCellsClipboardFormat(),
            RegisterClipboardFormat(u"Lazy Tree Data"),
            RegisterClipboardFormat(u"Lazy Tree Reference"),
            RegisterClipboardFormat(u"CSV")};
}

namespace {

// The grid that receives: 6 x 6 cells.
struct TFuzzGridReceiver {
    TExStringGrid Grid{nullptr};
    explicit TFuzzGridReceiver(bool Drop) {
        Grid.SetBounds(0, 0, 300, 200);
        // A dropped file is named, never opened: the name could be any file here.
        Grid.Tools().OnOleDropFile = [](TObject*, int, int, const String&, bool& Allow) { Allow = false; };
        if (Drop) Grid.DragDropSettings().SetOleDropTarget(true);
    }
    // Empty again, 6 x 6: what an input pasted goes with the rows and
    // columns it filled or added.
    TExStringGrid& Empty() {
        Grid.SetColCount(1);
        Grid.SetRowCount(1);
        Grid.ClearAll();
        Grid.SetColCount(6);
        Grid.SetRowCount(6);
        return Grid;
    }
};

// The receivers are made once: a grid costs many times what the parsers
// spend on most inputs, and was most of this target's time.
TExStringGrid& Grid_Receiver(bool Drop) {
    static TFuzzGridReceiver* paste = new TFuzzGridReceiver(false);
    static TFuzzGridReceiver* drop = new TFuzzGridReceiver(true);
    return (Drop ? drop : paste)->Empty();
}

}  // namespace

// A byte (bit 0: through the desktop's clipboard, whose MIME types the
// formats become and are read back from; else the program's own), a byte
// for the receiver (modulo 4: the grid pastes, the grid takes a drop, the
// tree pastes, the tree takes a drop), then the formats: a byte naming one
// and a piece, its bytes.
void Fuzz_Clipboard(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const bool desktop = in.Byte() & 1;
    const std::uint8_t receiver = in.Byte();
    static const std::vector<CLIPFORMAT> formats = Fuzz_Clipboard_Formats();
    auto offered = std::make_shared<TDataObject>();
    while (!in.Empty()) {
        const CLIPFORMAT f = formats[in.Byte() % formats.size()];
        offered->SetBytes(f, in.Piece());
    }
    UseMemoryClipboard(!desktop);
    std::shared_ptr<IDataObject> data;
    if (OleSetClipboard(offered) != S_OK || OleFlushClipboard() != S_OK || OleGetClipboard(data) != S_OK || !data) {
        UseMemoryClipboard(false);
        return;
    }
    switch (receiver % 4) {
    case 0: {
        TExStringGrid& g = Grid_Receiver(false);
        Fuzz_Guarded([&] { g.PasteFromClipboard(); });
        Fuzz_Guarded([&] { g.PasteSelectionFromClipboard(); });
        break;
    }
    case 1: {
        TExStringGrid& g = Grid_Receiver(true);
        if (IDropTarget* target = g.Tools().GridDropTarget()) {
            const TPoint at = g.ClientToScreen(TPoint{100, 60});
            Fuzz_Guarded([&] {
                Cardinal effect = DROPEFFECT_COPY;
                target->DragEnter(data, 0, at, effect);
                effect = DROPEFFECT_COPY;
                target->DragOver(0, at, effect);
                effect = DROPEFFECT_COPY;
                target->Drop(data, 0, at, effect);
            });
        }
        break;
    }
    case 2: Fuzz_Tree_Receives(data, false); break;
    default: Fuzz_Tree_Receives(data, true); break;
    }
    OleSetClipboard(nullptr);
    UseMemoryClipboard(false);
}
