// The tree's side of the clipboard target (Fuzz_Clipboard.cpp).

#include "Fuzz_Clipboard.h"
#include "Fuzz_Support.h"
#include "tree/LazyTrees.h"

void Fuzz_Tree_Receives(const std::shared_ptr<IDataObject>& Data, bool Drop) {
    // Made once, as the grids that receive: emptied, it takes the next input.
    static TLazyStringTree* made = [] {
        auto* t = new TLazyStringTree(nullptr);
        t->SetBounds(0, 0, 300, 200);
        return t;
    }();
    TLazyStringTree& tree = *made;
    tree.Clear();
    for (int i = 0; i < 3; ++i) tree.AddChild(i == 2 ? tree.GetFirst() : nullptr);
    tree.SetFocusedNode(tree.GetFirst());
    Fuzz_Guarded([&] {
        if (!Drop) {
            tree.PasteFromClipboard();
            return;
        }
        Cardinal effect = DROPEFFECT_COPY;
        tree.ProcessDrop(Data, tree.GetFirst(), effect, amAddChildLast);
    });
    // What was inserted is walked and written, as the tree shows and saves it.
    Fuzz_Guarded([&] {
        for (PLazyNode n = tree.GetFirst(); n; n = tree.GetNext(n)) tree.GetNodeLevel(n);
    });
}
