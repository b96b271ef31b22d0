// The tree's part of the seed corpus: node streams of a plain tree with
// node data and of a string tree with captions, and a header's column layout.

#include "Fuzz_Clipboard.h"
#include "framework/DataTransfer.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "tree/LazyTrees.h"

#include <string>
#include <vector>

// Writes the tree targets' seeds. Tree_Seeds saves the node stream of a plain tree that carries
// int node data, the stream of a string tree, and a header's column layout, each behind a leading
// choice byte from B. Tree_Clipboard_Seeds copies a small string tree to a memory clipboard and
// writes each offered format in the clipboard target's layout. Both functions take the caller's
// encoders as arguments rather than sharing state.
void Seed(const char* target, const std::string& name, const std::string& bytes);

void Tree_Seeds(std::string (*B)(int)) {
    {
        TBaseLazyTree t(nullptr);
        t.SetNodeDataSize(int(sizeof(int)));
        // Each node's data is one int, which the handler writes as a DWord so the stream carries
        // the node data.
        t.OnSaveNode = [](TBaseLazyTree* s, PLazyNode n, TStream& st) { st.WriteDWord(Cardinal(*s->GetNodeData<int>(n))); };
        std::vector<PLazyNode> nodes;
        for (int i = 0; i < 12; ++i) {
            // The first three nodes are roots. Node i from 3 on goes under root i % 3, so root 0
            // gets nodes 3, 6 and 9.
            PLazyNode parent = i < 3 ? nullptr : nodes[std::size_t(i % 3)];
            PLazyNode n = t.AddChild(parent);
            *t.GetNodeData<int>(n) = i;
            // Check types cycle through 0, 1 and 2.
            n->CheckType = TCheckType(i % 3);
            nodes.push_back(n);
        }
        // Sets expanded, filtered and hidden flags so the stream carries states other than the
        // defaults.
        t.SetExpanded(nodes[0], true);
        t.SetFiltered(nodes[4], true);
        t.SetVisible(nodes[5], false);
        TMemoryStream s;
        t.SaveToStream(s);
        // The same stream goes out under choices 0x10 and 0x11.
        Seed("tree_stream", "nodes_with_data", B(0x10) + std::string(s.Bytes()));
        Seed("tree_stream", "nodes_added", B(0x10 + 1) + std::string(s.Bytes()));
    }
    {
        TLazyStringTree t(nullptr);
        t.OnGetText = [](TBaseLazyTree*, PLazyNode n, TColumnIndex c, TLSTTextType, String& text) {
            text = u"node " + IntToStr(int(n->Index)) + u" col " + IntToStr(c) + u" \u00E9";
        };
        // Adds three roots with one child each.
        for (int i = 0; i < 3; ++i) t.AddChild(t.AddChild(nullptr));
        TMemoryStream s;
        t.SaveToStream(s);
        Seed("tree_stream", "string_tree", B(0x20) + std::string(s.Bytes()));
    }
    {
        TBaseLazyTree t(nullptr);
        TLTHeader& h = t.Header();
        for (int i = 0; i < 4; ++i) {
            TLazyTreeColumn* c = h.Columns().Add();
            c->SetText(u"Column " + IntToStr(i));
            c->SetHint(u"hint");
            // Widths run 40 to 70. Layouts are 0 to 3 and alignments 0, 1, 2, 0.
            c->SetWidth(40 + 10 * i);
            c->SetLayout(TLazyTreeColumn::TLTHeaderColumnLayout(i));
            c->SetAlignment(TAlignment(i % 3));
            // Only column 2 uses its caption alignment.
            if (i == 2) c->SetOptions(c->Options() + TLTColumnOptions{coUseCaptionAlignment});
            c->SetCaptionAlignment(taCenter);
        }
        h.SetSortColumn(1);
        h.SetSortDirection(sdDescending);
        h.SetStyle(hsFlatButtons);
        h.Font().SetHeight(-13);
        TMemoryStream s;
        h.SaveToStream(s);
        Seed("tree_stream", "header", B(2) + std::string(s.Bytes()));
    }
}


// What a string tree copies, in the clipboard target's layout: a byte for
// the clipboard, a byte for the receiver (2: the tree pastes, 3: it takes a
// drop), then each format the copy offers as a byte naming it and a piece.
void Tree_Clipboard_Seeds(std::string (*B)(int), std::string (*Piece)(std::string_view)) {
    UseMemoryClipboard(true);
    TLazyStringTree t(nullptr);
    t.SetBounds(0, 0, 200, 100);
    t.OnGetText = [](TBaseLazyTree*, PLazyNode n, TColumnIndex, TLSTTextType, String& Text) {
        Text = u"node " + IntToStr(int(n->Index));
    };
    PLazyNode first = t.AddChild(nullptr);
    t.AddChild(first);
    t.AddChild(nullptr);
    t.SelectAll(false);
    t.CopyToClipboard();
    std::shared_ptr<IDataObject> data;
    std::string formats;
    const std::vector<CLIPFORMAT> known = Fuzz_Clipboard_Formats();
    if (OleGetClipboard(data) == S_OK && data)
        for (std::size_t i = 0; i < known.size(); ++i) {
            ByteString bytes;
            // Each format is named by its index in the target's list, followed by its bytes as a
            // piece.
            if (GetFormatBytes(*data, known[i], bytes)) formats += B(int(i)) + Piece(bytes);
        }
    OleSetClipboard(nullptr);
    UseMemoryClipboard(false);
    // Writes four seeds, one for each receiver (2 or 3) and each desktop byte.
    for (int receiver : {2, 3})
        for (int desktop : {0, 1})
            Seed("clipboard", "tree_nodes_" + std::to_string(receiver) + (desktop ? "_desktop" : "_own"),
                 B(desktop) + B(receiver) + formats);
}
