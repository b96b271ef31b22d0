// The node stream (writing, reading, hostile input) and moving and copying nodes.

#include "tree/LazyTrees_p.h"

#include "framework/SysUtils.h"

namespace {
// The number written into each header's fourth unit. From version 2 on, the reader expects a
// top-level record count after the header, 32-bit state bits, and a reserved trailing dword in the
// base chunk.
constexpr Word StreamVersion = 2;
// Six 16-bit units written at the head of every stream. The fourth is the version; ReadHeader
// compares units 0, 1, 2 and 5 and accepts any value in unit 4.
constexpr Word Magic[6] = {0x2045, 0x0056, 0x0054, StreamVersion, 0x0020, 0x2046};
// Each chunk is a type dword, a size dword and a body of that many bytes. An anchor chunk wraps
// one node record, a base chunk holds the node's fields and its children's records, and a user
// chunk holds what OnSaveNode wrote.
constexpr Cardinal AnchorChunk = 1, BaseChunk = 2, UserChunk = 4;
// States stripped before writing: work in progress, or a measured height that the reader
// recomputes.
constexpr TLazyNodeStates TransientStates{vsChecking, vsCutOrCopy, vsDeleting, vsOnFreeNodeCallRequired, vsHeightMeasured};

// Every read error carries a context: 2002 for a wrong format, 2003 for an unknown version, 2004
// for a short header, 2005 for a missing anchor, and 2006 for sizes that do not add up.
[[noreturn]] void Fail(const char* Text, int Context) { throw ELazyTreeError(S(Text), Context); }

Cardinal StateBits(TLazyNodeStates States) { return Cardinal(States.Bits()); }
// Turns stored bits back into states by bit position. This is the inverse of StateBits.
TLazyNodeStates StatesFromBits(Cardinal Bits) {
    TLazyNodeStates Result;
    // Only bits up to vsInitializing are taken, so higher bits from a stream never become
    // out-of-range enum values. For example, the bits 0x5 give the states with ordinals 0 and 2.
    for (unsigned Bit = 0; Bit <= unsigned(vsInitializing); ++Bit)
        if (Bits & (1u << Bit)) Result.Include(TLazyNodeState(Bit));
    return Result;
}

// Reads a header; answers the version. Short: error 2004 (or the stream's own
// read error when ShortIsReadError).
int ReadHeader(TStream& Stream, bool ShortIsReadError) {
    Byte Raw[12];
    // AddFromStream reads with ReadBuffer, so a short stream raises the stream's own error;
    // LoadFromStream counts the bytes and reports 2004 instead.
    if (ShortIsReadError) Stream.ReadBuffer(Raw, 12);
    else if (Stream.Read(Raw, 12) < 12) Fail("Unable to load tree structure, not enough data available.", 2004);
    Word Units[6];
    // The units are little-endian. For example, bytes 0x02 and 0x00 at offsets 6 and 7 give
    // version 2.
    for (int I = 0; I < 6; ++I) Units[I] = Word(Raw[2 * I] | (Raw[2 * I + 1] << 8));
    if (Units[0] != Magic[0] || Units[1] != Magic[1] || Units[2] != Magic[2] || Units[5] != Magic[5])
        Fail("Unable to load tree structure, the format is wrong.", 2002);
    // Newer versions are refused. An accepted version is returned so that the chunk reader can
    // pick its field layout.
    if (Units[3] > StreamVersion) Fail("Unable to load tree structure, the version is unknown.", 2003);
    return Units[3];
}
}  // namespace

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void TBaseLazyTree::DoSaveNode(PLazyNode Node, TStream& Stream) {
    // The root is reported as null, so handlers never receive the internal root node.
    if (OnSaveNode) OnSaveNode(this, Node == FRoot ? nullptr : Node, Stream);
}

void TBaseLazyTree::DoLoadNode(PLazyNode Node, TStream& Stream) {
    if (OnLoadNode) OnLoadNode(this, Node == FRoot ? nullptr : Node, Stream);
}

// The size field sits 4 bytes after the chunk's type and counts only the body, without the 8-byte
// header. For example, a chunk from 100 to 131 gets a size of 23. The position ends at ChunkEnd so
// that writing continues after the chunk.
void TBaseLazyTree::PatchChunkSize(TStream& Stream, Int64 ChunkStart, Int64 ChunkEnd) {
    Stream.SetPosition(ChunkStart + 4);
    Stream.WriteDWord(Cardinal(ChunkEnd - ChunkStart - 8));
    Stream.SetPosition(ChunkEnd);
}

// The stream is the header, a dword count of top-level records, those records, and then whatever
// OnSaveTree appends. A given Node is written alone with a count of 1, without its siblings.
void TBaseLazyTree::SaveToStream(TStream& Stream, PLazyNode Node) {
    for (Word Unit : Magic) Stream.WriteWord(Unit);
    if (Node) {
        Stream.WriteDWord(1);
        WriteNodeRecord(Stream, Node);
    } else {
        // The count must match the siblings walked next, because the reader stops after that many
        // records and leaves the rest to OnLoadTree.
        Stream.WriteDWord(FRoot->ChildCount);
        for (PLazyNode Run = FRoot->FirstChild; Run; Run = Run->NextSibling) WriteNodeRecord(Stream, Run);
    }
    if (OnSaveTree) OnSaveTree(this, Stream);
}

void TBaseLazyTree::SaveToFile(const String& FileName) {
    // Built in memory and written whole, so a failure leaves the old file.
    TMemoryStream Bytes;
    SaveToStream(Bytes, nullptr);
    Bytes.SaveToFile(FileName);
}

void TBaseLazyTree::WriteNodeRecord(TStream& Stream, PLazyNode Node) {
    // With toInitOnSave, nodes and their children that were never built are created first so that
    // they get saved. Without it, an uninitialised node is written childless.
    if (FOptions->MiscOptions().Contains(toInitOnSave)) {
        if (!Node->States.Contains(vsInitialized)) InitializeNode(Node);
        if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitializeChildren(Node);
    }
    Int64 Start = Stream.Position();
    // A zero size is written as a placeholder and patched once the body's length is known.
    Stream.WriteDWord(AnchorChunk);
    Stream.WriteDWord(0);
    WriteStreamNode(Stream, Node);
    PatchChunkSize(Stream, Start, Stream.Position());
}

void TBaseLazyTree::WriteStreamNode(TStream& Stream, PLazyNode Node) {
    Int64 Start = Stream.Position();
    bool Initialized = Node->States.Contains(vsInitialized);
    // The base body is child count, height, states, align, check state, check type and a reserved
    // dword (19 bytes), followed by the children's anchor records nested inside it.
    Stream.WriteDWord(BaseChunk);
    Stream.WriteDWord(0);
    // An uninitialised node's children are not written, so it claims none:
    // every stream the writer makes can be read back.
    Stream.WriteDWord(Initialized ? Node->ChildCount : 0);
    Stream.WriteDWord(Node->NodeHeight);
    Stream.WriteDWord(StateBits(Node->States - TransientStates));
    Stream.WriteByte(Node->Align);
    Stream.WriteByte(Byte(Node->CheckState));
    Stream.WriteByte(Byte(Node->CheckType));
    Stream.WriteDWord(0);
    if (Initialized)
        for (PLazyNode Run = Node->FirstChild; Run; Run = Run->NextSibling) WriteNodeRecord(Stream, Run);
    PatchChunkSize(Stream, Start, Stream.Position());
    Int64 UserStart = Stream.Position();
    Stream.WriteDWord(UserChunk);
    Stream.WriteDWord(0);
    DoSaveNode(Node, Stream);
    Int64 End = Stream.Position();
    // When the handler wrote nothing, the stream is cut at UserStart. This drops the empty chunk's
    // 8 header bytes, along with anything past that point.
    if (End == UserStart + 8) {
        Stream.SetPosition(UserStart);
        Stream.SetSize(UserStart);
    } else {
        PatchChunkSize(Stream, UserStart, End);
    }
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void TBaseLazyTree::LoadFromStream(TStream& Stream) {
    // A read-only tree is left untouched, without an error.
    if (ReadOnly()) return;
    // The header is checked first: a stream that is no tree loses nothing.
    Int64 Start = Stream.Position();
    // The header is validated before Clear, then the stream is rewound and ReadStreamInto reads it
    // again, so the stream must support seeking back.
    int Version = ReadHeader(Stream, false);
    (void)Version;
    Stream.SetPosition(Start);
    Clear();
    ReadStreamInto(Stream, FRoot, true);
}

void TBaseLazyTree::LoadFromFile(const String& FileName) {
    // Other processes may read the file meanwhile but not write it.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(File);
}

// Top-level records are appended as last children of TargetNode. OnLoadTree is not fired here.
void TBaseLazyTree::AddFromStream(TStream& Stream, PLazyNode TargetNode) {
    if (ReadOnly()) return;
    TreeAssert(TargetNode != nullptr, "Node must not be nil.");
    ReadStreamInto(Stream, TargetNode, false);
}

void TBaseLazyTree::ReadStreamInto(TStream& Stream, PLazyNode Target, bool WholeTree) {
    int Version = ReadHeader(Stream, !WholeTree);
    BeginUpdate();
    // The update bracket is closed even when reading throws.
    TFinally End{[this] { EndUpdate(); }};
    // Older streams carry no count, so records are read until the stream ends; this value acts as
    // no limit.
    Int64 Count = 2147483647;
    if (Version >= 2) Count = Stream.ReadDWord();
    // The loop stops at whichever comes first, the count or the end of the stream. Bytes after the
    // counted records stay for OnLoadTree.
    while (Stream.Position() < Stream.Size() && Count > 0) {
        --Count;
        PLazyNode Node = NewNodeBlock();
        // The node is linked before it is read, so a record that fails halfway still sits in the
        // tree and is settled by ReadSubtree.
        LinkNode(Node, Target, amAddChildLast, this);
        ReadSubtree(Stream, Version, Node);
    }
    // A whole-tree load, or a load into the root, is reported with a null node.
    DoNodeCopied(WholeTree || Target == FRoot ? nullptr : Target);
    if (WholeTree && OnLoadTree) OnLoadTree(this, Stream);
}

void TBaseLazyTree::ReadSubtree(TStream& Stream, int Version, PLazyNode Node) {
    TreeAssert(Node != FRoot, "The root node cannot be loaded from stream.");
    // The height and visibility from before the read let the parent's totals be corrected by the
    // difference.
    Cardinal OldHeight = Node->TotalHeight;
    bool WasShown = GetFullyVisible(Node) && !GetEffectivelyFiltered(Node);
    // Whatever was read, also before an error, is made consistent.
    TFinally Settle{[&] {
        // This climbs to the first ancestor, or the node itself, that has a next sibling. That
        // sibling is where the subtree's pre-order walk stops; past the last branch of the root,
        // Stop is null and the walk runs to the end.
        PLazyNode Up = Node;
        while (Up != FRoot && !Up->NextSibling) Up = Up->Parent;
        PLazyNode Stop = Up == FRoot ? nullptr : Up->NextSibling;
        RecountTotals(Node);
        RecomputeTotalHeights(Node);
        for (PLazyNode Run = Node; Run && Run != Stop; Run = GetNextNoInit(Run)) RecheckAllChildrenHidden(Run);
        PLazyNode Parent = Node->Parent;
        // Only the descendants read are added up the parent chain, which is why one is subtracted
        // for the node itself.
        if (Node->TotalCount > 1) AddToTotalCount(Parent, int(Node->TotalCount - 1), true);
        // A height change reaches the ancestors only through an expanded parent, and a node that
        // is not visible counts as height 0.
        if (Parent->States.Contains(vsExpanded))
            AddToTotalHeight(Parent, (Node->States.Contains(vsVisible) ? Int64(Node->TotalHeight) : 0) - OldHeight, true);
        Cardinal Now = GetFullyVisible(Node) ? CountShownChildren(Node) + (GetEffectivelyVisible(Node) ? 1 : 0) : 0;
        // The visible count moves by the difference between what is shown now and the one node
        // shown before the read.
        FVisibleCount = FVisibleCount + Now - (WasShown ? 1 : 0);
        bool Multi = FOptions->SelectionOptions().Contains(toMultiSelect);
        TNodeArray Add;
        // Selection flags read from the stream are cleared. With multi-select, nodes not yet in
        // the selection list are gathered and merged, so the flags and the list agree; without it,
        // every read selection is dropped.
        for (PLazyNode Run = Node; Run && Run != Stop; Run = GetNextNoInit(Run)) {
            if (!Run->States.Contains(vsSelected)) continue;
            int Index;
            if (Multi && LocateInSelection(Run, Index)) continue;
            Run->States.Exclude(vsSelected);
            if (Multi) Add.push_back(Run);
        }
        if (!Add.empty()) MergeIntoSelection(Add, int(Add.size()), true);
    }};
    ReadNodeRecord(Stream, Version, Node);
}

void TBaseLazyTree::ReadNodeRecord(TStream& Stream, int Version, PLazyNode Node) {
    Cardinal Type = Stream.ReadDWord();
    Cardinal Size = Stream.ReadDWord();
    // Each record must begin with an anchor chunk, otherwise error 2005.
    if (Type != AnchorChunk) Fail("Stream data corrupt. A node's anchor chunk is missing.", 2005);
    // Computed in 64 bits, so a size near 4 GB cannot wrap around.
    Int64 End = Stream.Position() + Size;
    // A record passing the stream's end is refused before any of its chunks
    // is made room for: a caption claiming a gigabyte is not allocated.
    if (End > Stream.Size()) Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
    while (Stream.Position() < End) {
        // Fewer than 8 bytes left cannot hold a chunk header.
        if (End - Stream.Position() < 8) Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
        Cardinal ChunkType = Stream.ReadDWord();
        Cardinal ChunkSize = Stream.ReadDWord();
        // A chunk passing its record's end is refused before it is read.
        if (Stream.Position() + ChunkSize > End)
            Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
        ReadStreamChunk(Stream, Version, Node, ChunkType, ChunkSize);
    }
    // The last chunk must end exactly at the record's end.
    if (Stream.Position() != End) Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
}

// Answers true for a base chunk and for a user chunk the handler read from. Answers false for
// unknown types and for user chunks the handler left untouched.
bool TBaseLazyTree::ReadStreamChunk(TStream& Stream, int Version, PLazyNode Node, Cardinal ChunkType, Cardinal ChunkSize) {
    Int64 BodyStart = Stream.Position();
    Int64 BodyEnd = BodyStart + ChunkSize;
    switch (ChunkType) {
    case BaseChunk: {
        // A version 1 base body is 12 bytes: two dwords, one state byte and three more bytes.
        Cardinal FieldSize = Version >= 2 ? 19 : 12;
        if (ChunkSize < FieldSize) Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
        Cardinal ChildCount = Stream.ReadDWord();
        Cardinal Height = Stream.ReadDWord();
        TLazyNodeStates States;
        if (Version >= 2) {
            States = StatesFromBits(Stream.ReadDWord());
        } else {
            // In version 1, the low 7 bits are states and the top bit is the selection. Visibility
            // is always set.
            Byte Old = Stream.ReadByte();
            States = StatesFromBits(Old & 0x7F);
            States.Include(vsVisible);
            if (Old & 0x80) States.Include(vsSelected);
        }
        Byte Align = Stream.ReadByte();
        Byte CheckState = Stream.ReadByte();
        Byte CheckType = Stream.ReadByte();
        if (Version >= 2) Stream.ReadDWord();
        // Only the lasting states are taken; the rest are worked out again.
        Node->States = (States * PersistentNodeStates) + (Node->States * TLazyNodeStates{vsOnFreeNodeCallRequired});
        // The height is clamped to 16 bits: 70000 becomes 65535.
        Node->NodeHeight = Word(std::min<Cardinal>(Height, 65535));
        Node->TotalHeight = Node->NodeHeight;
        Node->Align = Align;
        // Out-of-range check bytes are clamped to the last valid enum value.
        Node->CheckState = TCheckState(std::min<Byte>(CheckState, Byte(csMixedDisabled)));
        Node->CheckType = TCheckType(std::min<Byte>(CheckType, Byte(ctButton)));
        // Children are linked one by one as they are read, so the count is
        // never trusted ahead of the data.
        Node->ChildCount = 0;
        for (Cardinal I = 0; I < ChildCount; ++I) {
            // Each claimed child needs bytes left in the body. A count of a billion with no data
            // fails at the first missing child instead of allocating that many nodes.
            if (Stream.Position() >= BodyEnd)
                Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
            PLazyNode Child = NewNodeBlock();
            Child->Parent = Node;
            Child->PrevSibling = Node->LastChild;
            // Indices continue from the current last child: 0, 1, 2 in reading order.
            Child->Index = Node->LastChild ? Node->LastChild->Index + 1 : 0;
            if (Node->LastChild) Node->LastChild->NextSibling = Child;
            else Node->FirstChild = Child;
            Node->LastChild = Child;
            ++Node->ChildCount;
            ReadNodeRecord(Stream, Version, Child);
        }
        if (Stream.Position() != BodyEnd)
            Fail("Stream data corrupt. Unexpected data after node's end position.", 2006);
        // A node with no children cannot stay expanded.
        if (Node->ChildCount == 0) Node->States.Exclude(vsExpanded);
        return true;
    }
    case UserChunk:
        // An empty user chunk never reaches the handler.
        if (ChunkSize == 0) return true;
        DoLoadNode(Node, Stream);
        // Whatever the handler leaves unread is skipped up to BodyEnd.
        if (Stream.Position() == BodyEnd) return true;
        {
            bool ReadSomething = Stream.Position() != BodyStart;
            Stream.SetPosition(BodyEnd);
            return ReadSomething;
        }
    default:
        // Chunk types this reader does not know are skipped by their size.
        Stream.SetPosition(BodyEnd);
        return false;
    }
}

void TBaseLazyTree::SkipNodeRecord(TStream& Stream) {
    // Passes over one whole record by its size field without building nodes.
    Cardinal Type = Stream.ReadDWord();
    Cardinal Size = Stream.ReadDWord();
    if (Type != AnchorChunk) Fail("Stream data corrupt. A node's anchor chunk is missing.", 2005);
    Stream.SetPosition(Stream.Position() + Size);
}

// ---------------------------------------------------------------------------
// Moving and copying
// ---------------------------------------------------------------------------

bool TBaseLazyTree::DoNodeMoving(PLazyNode Node, PLazyNode Target) {
    bool Allowed = true;
    // The handler may veto by clearing Allowed; without a handler the move is allowed.
    if (OnNodeMoving) OnNodeMoving(this, Node, Target, Allowed);
    return Allowed;
}
void TBaseLazyTree::DoNodeMoved(PLazyNode Node) {
    if (OnNodeMoved) OnNodeMoved(this, Node);
}
bool TBaseLazyTree::DoNodeCopying(PLazyNode Node, PLazyNode Target) {
    bool Allowed = true;
    if (OnNodeCopying) OnNodeCopying(this, Node, Target, Allowed);
    return Allowed;
}
void TBaseLazyTree::DoNodeCopied(PLazyNode Node) {
    if (OnNodeCopied) OnNodeCopied(this, Node);
}

// Lets FillFromStream create and link nodes inside the target tree.
struct TLazyTreeAccess {
    static PLazyNode NewNode(TBaseLazyTree* T) { return T->NewNodeBlock(); }
    static void Link(TBaseLazyTree* T, PLazyNode N, PLazyNode D, TLTNodeAttachMode M) { T->LinkNode(N, D, M, T); }
};

namespace {
// Reads from position 0 to the end, so the stream holds bare anchor records with no header or
// count. Each record becomes a new node attached to Destination by Mode, and Each is called on it.
void FillFromStream(TBaseLazyTree* Source, TBaseLazyTree* Target, TStream& Stream, PLazyNode Destination,
                    TLTNodeAttachMode Mode, const std::function<void(PLazyNode)>& Each) {
    Stream.SetPosition(0);
    while (Stream.Position() < Stream.Size()) {
        PLazyNode Node = TLazyTreeAccess::NewNode(Target);
        TLazyTreeAccess::Link(Target, Node, Destination, Mode);
        // The records were just written in the current layout.
        Target->ReadSubtree(Stream, StreamVersion, Node);
        Each(Node);
    }
    (void)Source;
}
}  // namespace


void TBaseLazyTree::MoveTo(PLazyNode Source, PLazyNode Target, TLTNodeAttachMode Mode, bool ChildrenOnly) {
    TreeAssert(TreeFromNode(Source) == this, "The source tree must contain the source node.");
    // A null target means the first child of this tree's root.
    if (!Target) {
        Target = FRoot;
        Mode = amAddChildFirst;
    }
    TBaseLazyTree* TargetTree = TreeFromNode(Target);
    // Nothing can sit beside the root, so inserting before or after it becomes adding as its first
    // or last child.
    if (Target == TargetTree->FRoot) {
        if (Mode == amInsertBefore) Mode = amAddChildFirst;
        else if (Mode == amInsertAfter) Mode = amAddChildLast;
    }
    // A move is refused when it would place a node onto itself (except children moved beside it),
    // when the mode is amNoWhere, when the source is null or the root, or when the tree is
    // read-only.
    if (!((Target != Source || (ChildrenOnly && (Mode == amInsertBefore || Mode == amInsertAfter))) &&
          Mode != amNoWhere && Source && Source != FRoot && !ReadOnly()))
        return;
    // The target's own children are built first, so the moved nodes are added to them rather than
    // lost when they are built later.
    if (!Target->States.Contains(vsInitialized) && Target != TargetTree->FRoot) TargetTree->InitializeNode(Target);
    if (Target->States.Contains(vsHasChildren) && Target->ChildCount == 0 && Target != TargetTree->FRoot)
        TargetTree->InitializeChildren(Target);
    bool Allowed = DoNodeMoving(Source, Target == TargetTree->FRoot ? nullptr : Target);
    if (Allowed) {
        if (TargetTree == this) {
            // Moving a node under its own descendant would cut the subtree off the tree, so it
            // raises error 2001.
            if (Target != Source && HasAsParent(Target, Source))
                throw ELazyTreeError(u"Target node cannot be a child node of the node to be moved.", 2001);
            StopCacheValidation();
            if (!ChildrenOnly) {
                UnlinkNode(Source, true, true, false);
                LinkNode(Source, Target, Mode, this);
                DoNodeMoved(Source);
            } else {
                TNodeArray Children;
                for (PLazyNode Run = Source->FirstChild; Run; Run = Run->NextSibling) Children.push_back(Run);
                // Each link with amAddChildFirst goes to the front, so linking in reverse keeps
                // the order: A, B, C linked as C, B, A end as A, B, C.
                if (Mode == amAddChildFirst) std::reverse(Children.begin(), Children.end());
                for (PLazyNode Child : Children) {
                    UnlinkNode(Child, true, false, false);
                    LinkNode(Child, Target, Mode, this);
                    DoNodeMoved(Child);
                }
                Cardinal Index = 0;
                for (PLazyNode Run = Source->FirstChild; Run; Run = Run->NextSibling) Run->Index = Index++;
            }
        } else {
            // Across trees, the nodes are serialised, rebuilt in the target, and only then deleted
            // here, so a read failure leaves the source intact.
            TMemoryStream Stream;
            if (!ChildrenOnly) WriteNodeRecord(Stream, Source);
            else
                for (PLazyNode Run = Source->FirstChild; Run; Run = Run->NextSibling) WriteNodeRecord(Stream, Run);
            TargetTree->BeginUpdate();
            {
                TFinally End{[TargetTree] { TargetTree->EndUpdate(); }};
                FillFromStream(this, TargetTree, Stream, Target, Mode, [this](PLazyNode N) { DoNodeMoved(N); });
            }
            BeginUpdate();
            TFinally End{[this] { EndUpdate(); }};
            if (!ChildrenOnly) DeleteNode(Source);
            else DeleteChildren(Source, false);
        }
    }
    // The position cache is marked stale in every case, but it is rebuilt and the tree repainted
    // only outside an update bracket.
    InvalidatePositionCache();
    if (Allowed && FUpdateCount == 0) {
        RevalidatePositionCache();
        UpdateScrollBars(true);
        InvalidateTree();
        if (TargetTree != this) TargetTree->InvalidateTree();
    }
    // A children-only move is reported with a null node.
    StructureChanged(ChildrenOnly ? nullptr : Source, crNodeMoved);
}

void TBaseLazyTree::MoveTo(PLazyNode Node, TBaseLazyTree* Tree, TLTNodeAttachMode Mode, bool ChildrenOnly) {
    // Uses the other tree's root, so the root's mode mapping applies.
    MoveTo(Node, Tree->FRoot, Mode, ChildrenOnly);
}

// Answers the last kept copy, the target for children-only copies, or null when refused.
PLazyNode TBaseLazyTree::CopyTo(PLazyNode Source, PLazyNode Target, TLTNodeAttachMode Mode, bool ChildrenOnly) {
    if (Mode == amNoWhere || !Source || Source == FRoot) return nullptr;
    TreeAssert(TreeFromNode(Source) == this, "The source tree must contain the source node.");
    if (!Target) {
        Target = FRoot;
        Mode = amAddChildFirst;
    }
    TBaseLazyTree* TargetTree = TreeFromNode(Target);
    // Only the target tree's read-only state matters; copying out of a read-only tree is allowed.
    if (TargetTree->ReadOnly()) return nullptr;
    if (Target == TargetTree->FRoot) {
        if (Mode == amInsertBefore) Mode = amAddChildFirst;
        else if (Mode == amInsertAfter) Mode = amAddChildLast;
    }
    TMemoryStream Stream;
    if (!ChildrenOnly) WriteNodeRecord(Stream, Source);
    else
        for (PLazyNode Run = Source->FirstChild; Run; Run = Run->NextSibling) WriteNodeRecord(Stream, Run);
    PLazyNode Last = nullptr;
    TargetTree->BeginUpdate();
    {
        TFinally End{[TargetTree] { TargetTree->EndUpdate(); }};
        FillFromStream(this, TargetTree, Stream, Target, Mode, [&](PLazyNode Copy) {
            // The veto comes after each copy is built; a refused copy is deleted again. Last
            // follows only the final record, so a veto on that record answers null even if earlier
            // copies were kept.
            if (DoNodeCopying(Copy, Target == TargetTree->FRoot ? nullptr : Target)) {
                DoNodeCopied(Copy);
                Last = Copy;
            } else {
                TargetTree->DeleteNode(Copy);
                Last = nullptr;
            }
        });
    }
    TargetTree->InvalidatePositionCache();
    if (TargetTree->FUpdateCount == 0) {
        TargetTree->RevalidatePositionCache();
        TargetTree->UpdateScrollBars(true);
        TargetTree->InvalidateTree();
    }
    // The change is reported on the tree that received the copies.
    TargetTree->StructureChanged(ChildrenOnly ? nullptr : Source, crNodeCopied);
    return ChildrenOnly ? Target : Last;
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode Source, TBaseLazyTree* Tree, TLTNodeAttachMode Mode, bool ChildrenOnly) {
    return CopyTo(Source, Tree->FRoot, Mode, ChildrenOnly);
}
