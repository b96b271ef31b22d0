// The header stream: a user's column layout with the header's settings.
// The writer always writes the newest version; the reader takes every older
// one, down to the oldest form that starts right with the columns.

#include "tree/LazyTrees_p.h"

#include <numeric>
#include <optional>

namespace {

constexpr int HeaderStreamVersion = 6;
// The smallest column record of a version: two empty texts and its integers.
int MinimalColumnRecord(int Version) { return 4 + 4 + 10 * 4 + (Version >= 1 ? 8 : 0) + (Version >= 2 ? 4 : 0); }

void WriteInt(TStream& Stream, int Value) { Stream.WriteDWord(Cardinal(Value)); }
int ReadInt(TStream& Stream) { return int(Stream.ReadDWord()); }

Int64 BytesLeft(TStream& Stream) { return Stream.Size() - Stream.Position(); }

// A stream that ends early or holds what no writer wrote: the platform's read error.
[[noreturn]] void ShortStream() { throw EReadError(S("Stream read error")); }

// An enumeration travels in the low byte of a u32; an ordinal beyond the
// last one would be a value the type cannot hold, and painting switches on it.
template <class E>
E ReadOrdinal(TStream& Stream, E Last) {
    const Cardinal Ordinal = Stream.ReadDWord() & 0xFF;
    if (Ordinal > Cardinal(Last)) ShortStream();
    return E(Ordinal);
}

// A column's limit or margin: its setter makes a negative one 0 (or 4), so
// no writer wrote one; any other value the setters hold comes back, since
// the columns' positions and the cell's layout add them up in 64 bits.
int ReadNonNegative(TStream& Stream) {
    const int Value = ReadInt(Stream);
    if (Value < 0) ShortStream();
    return Value;
}

void WriteWide(TStream& Stream, const String& Text) {
    Stream.WriteDWord(Cardinal(Text.size()));
    for (char16_t Unit : Text) Stream.WriteWord(Word(Unit));
}

// A count beyond the bytes left is a damaged stream, not a reason to allocate.
String ReadWide(TStream& Stream) {
    const Cardinal Count = Stream.ReadDWord();
    if (Int64(Count) * 2 > BytesLeft(Stream)) ShortStream();
    String Text(Count, u'\0');
    for (char16_t& Unit : Text) Unit = char16_t(Stream.ReadWord());
    return Text;
}

// Older streams knew fewer column options: version 2 kept one byte, and
// before it the parent-colour bit did not exist, so the later ones sat one place lower.
Cardinal ColumnOptionBits(Cardinal Value, int Version) {
    if (Version >= 3) return Value & 0xFFFF;
    if (Version == 2) return Value & 0xFF;
    return (Value & 0x0F) | (((Value & ~0x0Fu) << 1) & 0xFF);
}

template <class E>
TSet<E> SetFromBits(std::uint64_t Bits) {
    TSet<E> Result;
    for (unsigned Bit = 0; Bit < 64; ++Bit)
        if (Bits & (std::uint64_t(1) << Bit)) Result.Include(E(Bit));
    return Result;
}

// A stream is read whole before the header takes any of it, so that one
// refused at its last field leaves the header as it was.
struct TColumnRecord {
    String Text, Hint;
    int Width = 0, MinWidth = 0, MaxWidth = 0;
    TLazyTreeColumn::TLazyTreeColumnStyle Style = TLazyTreeColumn::vsText;
    int ImageIndex = -1;
    TLazyTreeColumn::TLTHeaderColumnLayout Layout = TLazyTreeColumn::blGlyphLeft;
    int Margin = 0, Spacing = 0;
    TLazyTreeColumn::TColumnBiDiMode BiDiMode = TLazyTreeColumn::bdLeftToRight;
    TLTColumnOptions Options;
    std::optional<int> Tag;                      // version 1 on
    std::optional<TAlignment> Alignment;         // version 1 on
    std::optional<TColor> Color;                 // version 2 on
    std::optional<TAlignment> CaptionAlignment;  // version 6 on, with its option
};

TColumnRecord ReadColumnRecord(TStream& Stream, int Version) {
    TColumnRecord R;
    R.Text = ReadWide(Stream);
    R.Hint = ReadWide(Stream);
    // A fixed column's width may be cut below zero by the fixed area's share
    // of a narrow tree; the width setter puts it back within the limits.
    R.Width = ReadInt(Stream);
    R.MinWidth = ReadNonNegative(Stream);
    R.MaxWidth = ReadNonNegative(Stream);
    R.Style = ReadOrdinal(Stream, TLazyTreeColumn::vsOwnerDraw);
    R.ImageIndex = ReadInt(Stream);
    R.Layout = ReadOrdinal(Stream, TLazyTreeColumn::blGlyphBottom);
    R.Margin = ReadNonNegative(Stream);
    R.Spacing = ReadInt(Stream);
    R.BiDiMode = ReadOrdinal(Stream, TLazyTreeColumn::bdRightToLeftReadingOnly);
    R.Options = SetFromBits<TLTColumnOption>(ColumnOptionBits(Stream.ReadDWord(), Version));
    if (Version >= 1) {
        R.Tag = ReadInt(Stream);
        R.Alignment = ReadOrdinal(Stream, taCenter);
    }
    if (Version >= 2) R.Color = ReadInt(Stream);
    if (Version >= 6 && R.Options.Contains(coUseCaptionAlignment)) R.CaptionAlignment = ReadOrdinal(Stream, taCenter);
    return R;
}

void TakeColumnRecord(TLazyTreeColumn& Column, const TColumnRecord& R) {
    Column.SetText(R.Text);
    Column.SetHint(R.Hint);
    // The limits first, so that a saved width below a new column's minimum comes back as saved.
    Column.SetMinWidth(0);
    Column.SetMaxWidth(R.MaxWidth);
    Column.SetMinWidth(R.MinWidth);
    Column.SetWidth(R.Width);
    Column.SetStyle(R.Style);
    Column.SetImageIndex(R.ImageIndex);
    Column.SetLayout(R.Layout);
    Column.SetMargin(R.Margin);
    Column.SetSpacing(R.Spacing);
    Column.SetBiDiMode(R.BiDiMode);
    Column.SetOptions(R.Options);
    if (R.Tag) Column.SetTag(*R.Tag);
    if (R.Alignment) Column.SetAlignment(*R.Alignment);
    if (R.Color) {
        // Setting the colour ends following the tree's; a column saved
        // following it takes its option back, and with it the tree's colour.
        Column.SetColor(*R.Color);
        Column.SetOptions(R.Options);
    }
    if (R.CaptionAlignment) Column.SetCaptionAlignment(*R.CaptionAlignment);
}

struct TColumnsBlock {
    std::vector<TColumnRecord> Columns;
    std::vector<TColumnIndex> Positions;  // a permutation of the indices
    std::optional<int> DefaultWidth;      // version 5 on
};

TColumnsBlock ReadColumnsBlock(TStream& Stream, int Version) {
    TColumnsBlock Block;
    const int N = ReadInt(Stream);
    // Each column needs its record and its place in the position array.
    if (N < 0 || Int64(N) * (MinimalColumnRecord(Version) + 4) > BytesLeft(Stream)) ShortStream();
    Block.Columns.reserve(std::size_t(N));
    for (int I = 0; I < N; ++I) Block.Columns.push_back(ReadColumnRecord(Stream, Version));
    if (N > 0) {
        std::vector<TColumnIndex> Positions(std::size_t(N), 0);
        for (TColumnIndex& I : Positions) I = ReadInt(Stream);
        // Anything but a permutation of the indices would index out of range later.
        std::vector<TColumnIndex> Sorted = Positions;
        std::sort(Sorted.begin(), Sorted.end());
        std::vector<TColumnIndex> Identity(static_cast<std::size_t>(N));
        std::iota(Identity.begin(), Identity.end(), 0);
        Block.Positions = Sorted == Identity ? Positions : Identity;
    }
    if (Version >= 5) Block.DefaultWidth = ReadInt(Stream);
    return Block;
}

// The header's own fields, after the columns block.
struct THeaderFields {
    TColumnIndex AutoSizeIndex = 0;
    TColor Background = 0;
    int Height = 0;
    THeaderOptions Options;
    TLTHeaderStyle Style = hsThickButtons;
    TColor FontColor = 0;
    int FontHeight = 0;
    String FontName;
    TFontPitch FontPitch = fpDefault;
    TFontStyles FontStyle;
    struct TSorting {
        TColumnIndex MainColumn, SortColumn;
        TSortDirection SortDirection;
    };
    std::optional<TSorting> Sorting;  // version 1 on
    struct TLimits {
        bool ParentFont;
        int MaxHeight, MinHeight, DefaultHeight;
        Byte MaxHeightPercent, MaxWidthPercent, MinHeightPercent, MinWidthPercent;
    };
    std::optional<TLimits> Limits;  // version 5 on
};

THeaderFields ReadHeaderFields(TStream& Stream, int Version) {
    THeaderFields F;
    F.AutoSizeIndex = ReadInt(Stream);
    F.Background = ReadInt(Stream);
    F.Height = ReadInt(Stream);
    constexpr Cardinal KnownOptions = (1u << (unsigned(hoAutoColumnPopupMenu) + 1)) - 1;
    F.Options = SetFromBits<THeaderOption>(Stream.ReadDWord() & KnownOptions);
    F.Style = ReadOrdinal(Stream, hsPlates);
    F.FontColor = ReadInt(Stream);
    F.FontHeight = ReadInt(Stream);
    const int NameLength = ReadInt(Stream);
    if (NameLength < 0 || NameLength > BytesLeft(Stream)) ShortStream();
    F.FontName = Utf8ToString(Stream.ReadBytes(NameLength));
    F.FontPitch = ReadOrdinal(Stream, fpFixed);
    F.FontStyle = SetFromBits<TFontStyle>(Stream.ReadDWord() & 0x0F);
    if (Version >= 1) {
        THeaderFields::TSorting S;
        S.MainColumn = ReadInt(Stream);
        S.SortColumn = ReadInt(Stream);
        S.SortDirection = ReadOrdinal(Stream, sdDescending);
        F.Sorting = S;
    }
    if (Version >= 5) {
        THeaderFields::TLimits L;
        L.ParentFont = Stream.ReadDWord() != 0;
        L.MaxHeight = ReadInt(Stream);
        L.MinHeight = ReadInt(Stream);
        L.DefaultHeight = ReadInt(Stream);
        L.MaxHeightPercent = Byte(Stream.ReadDWord());
        L.MaxWidthPercent = Byte(Stream.ReadDWord());
        L.MinHeightPercent = Byte(Stream.ReadDWord());
        L.MinWidthPercent = Byte(Stream.ReadDWord());
        F.Limits = L;
    }
    return F;
}

}  // namespace

// ---------------------------------------------------------------------------
// Column record
// ---------------------------------------------------------------------------

void TLazyTreeColumn::SetLayout(TLTHeaderColumnLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    ReportChange();
}

void TLazyTreeColumn::SetCaptionAlignment(TAlignment Value) {
    if (Value == FCaptionAlignment) return;
    FCaptionAlignment = Value;
    ReportChange();
}

void TLazyTreeColumn::SaveToStream(TStream& Stream) const {
    WriteWide(Stream, FText);
    WriteWide(Stream, FHint);
    WriteInt(Stream, FWidth);
    WriteInt(Stream, FMinWidth);
    WriteInt(Stream, FMaxWidth);
    Stream.WriteDWord(Cardinal(FStyle));
    WriteInt(Stream, FImageIndex);
    Stream.WriteDWord(Cardinal(FLayout));
    WriteInt(Stream, FMargin);
    WriteInt(Stream, FSpacing);
    Stream.WriteDWord(Cardinal(FBiDiMode));
    Stream.WriteDWord(Cardinal(FOptions.Bits() & 0xFFFF));
    WriteInt(Stream, int(FTag));
    Stream.WriteDWord(Cardinal(FAlignment));
    WriteInt(Stream, FColor);
    if (FOptions.Contains(coUseCaptionAlignment)) Stream.WriteDWord(Cardinal(FCaptionAlignment));
}

void TLazyTreeColumn::LoadFromStream(TStream& Stream, int Version) {
    TakeColumnRecord(*this, ReadColumnRecord(Stream, Version));
}

// ---------------------------------------------------------------------------
// Columns block
// ---------------------------------------------------------------------------

void TLazyTreeColumns::SaveToStream(TStream& Stream) const {
    Stream.WriteDWord(Cardinal(Count()));
    for (int I = 0; I < Count(); ++I) Items(I)->SaveToStream(Stream);
    if (Count() > 0) {
        for (int P = 0; P < Count(); ++P) WriteInt(Stream, ColumnFromPosition(P));
    }
    WriteInt(Stream, FDefaultWidth);
}

void TLazyTreeColumns::LoadFromStream(TStream& Stream, int Version) {
    const TColumnsBlock Block = ReadColumnsBlock(Stream, Version);
    Clear();
    if (!Block.Columns.empty()) {
        BeginUpdate();
        TFinally Done{[this] { EndUpdate(); }};
        for (const TColumnRecord& R : Block.Columns) TakeColumnRecord(*Add(), R);
        FPositionToIndex = Block.Positions;
        RefreshPositions(true);
    }
    if (Block.DefaultWidth) FDefaultWidth = *Block.DefaultWidth;
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

void TLTHeader::SaveToStream(TStream& Stream) const {
    WriteInt(Stream, -1);
    WriteInt(Stream, HeaderStreamVersion);
    FColumns->SaveToStream(Stream);
    WriteInt(Stream, FAutoSizeIndex);
    WriteInt(Stream, FBackground);
    WriteInt(Stream, FHeight);
    Stream.WriteDWord(Cardinal(Options.Bits()));
    Stream.WriteDWord(Cardinal(FStyle));
    WriteInt(Stream, FFont.Color());
    WriteInt(Stream, FFont.Height());
    const std::string Name = StringToUtf8(FFont.Name());
    WriteInt(Stream, int(Name.size()));
    Stream.WriteBytes(Name);
    Stream.WriteDWord(Cardinal(FFont.Pitch()));
    Stream.WriteDWord(Cardinal(FFont.Style().Bits()));
    WriteInt(Stream, MainColumn);
    WriteInt(Stream, SortColumn);
    Stream.WriteDWord(Cardinal(SortDirection));
    Stream.WriteDWord(FParentFont ? 1 : 0);
    WriteInt(Stream, FMaxHeight);
    WriteInt(Stream, FMinHeight);
    WriteInt(Stream, FDefaultHeight);
    Stream.WriteDWord(FFixedAreaConstraints.FMaxHeightPercent);
    Stream.WriteDWord(FFixedAreaConstraints.FMaxWidthPercent);
    Stream.WriteDWord(FFixedAreaConstraints.FMinHeightPercent);
    Stream.WriteDWord(FFixedAreaConstraints.FMinWidthPercent);
}

void TLTHeader::LoadFromStream(TStream& Stream) {
    int Version = ReadInt(Stream);
    if (Version < 0) {
        Version = ReadInt(Stream);
    } else {
        Stream.Seek(-4, soCurrent);
        Version = -1;
    }
    // All of it is read before any of it is taken; the columns block is
    // then read again by the collection, which takes it whole.
    const Int64 ColumnsAt = Stream.Position();
    (void)ReadColumnsBlock(Stream, Version);
    const THeaderFields F = ReadHeaderFields(Stream, Version);
    const Int64 End = Stream.Position();

    States.Include(hsLoading);
    // No option reacts while widths and heights arrive.
    const THeaderOptions Kept = Options;
    bool OptionsTaken = false;
    Options = {};
    TFinally Done{[&] {
        if (!OptionsTaken) Options = Kept;
        States.Exclude(hsLoading);
        FOwner->DoColumnResize(-1);
    }};
    Stream.SetPosition(ColumnsAt);
    FColumns->LoadFromStream(Stream, Version);
    Stream.SetPosition(End);
    SetAutoSizeIndex(F.AutoSizeIndex);
    SetBackground(F.Background);
    SetHeight(F.Height);
    Options = Kept;
    OptionsTaken = true;
    SetOptions(F.Options);
    SetStyle(F.Style);
    FFont.SetColor(F.FontColor);
    FFont.SetHeight(F.FontHeight);
    FFont.SetName(F.FontName);
    FFont.SetPitch(F.FontPitch);
    FFont.SetStyle(F.FontStyle);
    if (F.Sorting) {
        SetMainColumn(F.Sorting->MainColumn);
        SetSortColumn(F.Sorting->SortColumn);
        SetSortDirection(F.Sorting->SortDirection);
    }
    if (F.Limits) {
        SetParentFont(F.Limits->ParentFont);
        FMaxHeight = F.Limits->MaxHeight;
        FMinHeight = F.Limits->MinHeight;
        FDefaultHeight = F.Limits->DefaultHeight;
        FFixedAreaConstraints.FMaxHeightPercent = F.Limits->MaxHeightPercent;
        FFixedAreaConstraints.FMaxWidthPercent = F.Limits->MaxWidthPercent;
        FFixedAreaConstraints.FMinHeightPercent = F.Limits->MinHeightPercent;
        FFixedAreaConstraints.FMinWidthPercent = F.Limits->MinWidthPercent;
    }
}
