// The grid's column layout and print settings kept between runs.

#include "grid/ExGrid.h"
#include "grid/ExGridTools.h"
#include "grid/foundation/CellCodecs.h"

#include "framework/Files.h"
#include "framework/IniFiles.h"
#include "framework/Streaming.h"
#include "framework/SysUtils.h"
#include "framework/TextFiles.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <map>

namespace {

// Font styles as bits: bold 1, italic 2, underline 4, strike-out 8.
int StyleBits(TFontStyles S) {
    // Each style in the set sets bit int(f), so a bold, underlined font stores 1 | 4 = 5 under the
    // bit values given above.
    int b = 0;
    for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (S.Contains(f)) b |= 1 << int(f);
    return b;
}

// The inverse of StyleBits: bits above the four style bits are ignored, so 21 (16 + 4 + 1) reads
// as bold and underline.
TFontStyles BitsStyle(int B) {
    TFontStyles s;
    for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (B & (1 << int(f))) s.Include(f);
    return s;
}

// Booleans are stored as "Y" or "N"; on load only an exact "Y" reads as true, so "y" or "1" read
// as false.
String YN(bool V) { return V ? u"Y" : u"N"; }

// The boolean values, in the order written.
struct TPrintFlag {
    const char16_t* Name;
    bool TPrintSettings::*Field;
    bool Default;
};
// The order here is the order the flags are written in; Default is used only by LoadPrintSettings,
// when a key is absent.
constexpr TPrintFlag PrintFlags[] = {
    {u"Centered", &TPrintSettings::Centered, true},
    {u"NoAutoSize", &TPrintSettings::NoAutoSize, false},
    {u"UseFixedHeight", &TPrintSettings::UseFixedHeight, false},
    {u"UseFixedWidth", &TPrintSettings::UseFixedWidth, false},
    {u"RepeatFixedRows", &TPrintSettings::RepeatFixedRows, false},
    {u"RepeatFixedCols", &TPrintSettings::RepeatFixedCols, false},
    {u"UseDisplFont", &TPrintSettings::UseDisplayFont, false},
    {u"UseDefOrientation", &TPrintSettings::UseDefaultOrientation, false},
};

struct TPrintInt {
    const char16_t* Name;
    int TPrintSettings::*Field;
    int Default;
};
// The member pointers let one loop in each of SavePrintSettings and LoadPrintSettings write or
// read every entry; the defaults apply on load when a key is absent.
constexpr TPrintInt Spacings[] = {
    {u"ColumnSpacing", &TPrintSettings::ColumnSpacing, 20},
    {u"RowSpacing", &TPrintSettings::RowSpacing, 20},
    {u"TitleSpacing", &TPrintSettings::TitleSpacing, 20},
    {u"FixedHeight", &TPrintSettings::FixedHeight, 0},
    {u"FixedWidth", &TPrintSettings::FixedWidth, 0},
};
constexpr TPrintInt Margins[] = {
    {u"FooterSize", &TPrintSettings::FooterSize, 100},
    {u"HeaderSize", &TPrintSettings::HeaderSize, 100},
    {u"LeftSize", &TPrintSettings::LeftSize, 100},
    {u"RightSize", &TPrintSettings::RightSize, 100},
};

struct TPrintPos {
    const char16_t* Name;
    TPrintPosition TPrintSettings::*Field;
};
// Positions are stored as ordinals; on load a value from 1 to 6 is taken and any other value reads
// as ppNone.
constexpr TPrintPos Positions[] = {
    {u"Date", &TPrintSettings::Date},
    {u"PageNr", &TPrintSettings::PageNr},
    {u"Title", &TPrintSettings::Title},
    {u"Time", &TPrintSettings::Time},
};

struct TPrintText {
    const char16_t* Name;
    String TPrintSettings::*Field;
};

struct TPrintFont {
    const char16_t* Prefix;
    // Get returns the font by reference, so the save and load loops read and change each font in
    // place.
    TFont& (TPrintSettings::*Get)();
};
constexpr TPrintFont Fonts[] = {
    {u"Font", &TPrintSettings::Font},
    {u"HeaderFont", &TPrintSettings::HeaderFont},
    {u"FooterFont", &TPrintSettings::FooterFont},
};

}  // namespace

// Writes every print setting under Section in the INI file named by Key; the key names must match
// those LoadPrintSettings reads, and UpdateFile puts the buffered values on disk.
void TExGridTools::SavePrintSettings(const String& Key, const String& Section) {
    TPrintSettings& P = FPrintSettings;
    TIniFile ini(Key);
    for (const TPrintInt& s : Spacings) ini.WriteInteger(Section, s.Name, P.*s.Field);
    for (const TPrintFlag& f : PrintFlags) ini.WriteString(Section, f.Name, YN(P.*f.Field));
    ini.WriteInteger(Section, u"Borders", int(P.Borders));
    ini.WriteInteger(Section, u"BorderColor", int(P.BorderColor));
    ini.WriteInteger(Section, u"BorderStyle", int(P.BorderStyle));
    for (const TPrintPos& p : Positions) ini.WriteInteger(Section, p.Name, int(P.*p.Field));
    ini.WriteString(Section, u"DateFormat", P.DateFormat);
    ini.WriteString(Section, u"TitleText", P.TitleText);
    for (const TPrintInt& m : Margins) ini.WriteInteger(Section, m.Name, P.*m.Field);
    ini.WriteInteger(Section, u"FitToPage", int(P.FitToPage));
    for (const TPrintFont& f : Fonts) {
        TFont& font = (P.*f.Get)();
        const String k = f.Prefix;
        ini.WriteString(Section, k + u"Name", font.Name());
        ini.WriteInteger(Section, k + u"Size", font.Size());
        ini.WriteInteger(Section, k + u"Style", StyleBits(font.Style()));
        ini.WriteInteger(Section, k + u"Color", int(font.Color()));
    }
    ini.WriteString(Section, u"PageNumSep", P.PageNumSep);
    ini.WriteString(Section, u"PageSuffix", P.PageSuffix);
    ini.WriteString(Section, u"PagePrefix", P.PagePrefix);
    ini.WriteInteger(Section, u"Orientation", int(P.Orientation));
    // The title lines are kept as one INI value with their line breaks escaped; LoadPrintSettings
    // unescapes them before splitting them back into lines.
    ini.WriteString(Section, u"TitleLines", EscapeLineBreaks(P.TitleLines().Text()));
    ini.WriteString(Section, u"PrintGraphics", YN(P.PrintGraphics));
    ini.UpdateFile();
}

// A missing key gives the default in its table, or 0, "Y"/"N", Arial or 10 where written here. An
// enum value out of range leaves Borders, BorderStyle, FitToPage or Orientation as it was, but a
// missing one reads as 0, which is in range.
void TExGridTools::LoadPrintSettings(const String& Key, const String& Section) {
    TPrintSettings& P = FPrintSettings;
    TIniFile ini(Key);
    // The default is turned into "Y" or "N" first, so a missing key goes through the same
    // comparison as a stored one.
    auto flag = [&](const char16_t* Name, bool Default) { return ini.ReadString(Section, Name, YN(Default)) == u"Y"; };
    for (const TPrintInt& s : Spacings) P.*s.Field = ini.ReadInteger(Section, s.Name, s.Default);
    for (const TPrintFlag& f : PrintFlags) P.*f.Field = flag(f.Name, f.Default);
    int v = ini.ReadInteger(Section, u"Borders", 0);
    // Only the ordinals 0 through pbCustom are taken: for example 99 keeps the current borders.
    if (v >= 0 && v <= int(pbCustom)) P.Borders = TPrintBorders(v);
    P.BorderColor = TColor(ini.ReadInteger(Section, u"BorderColor", 0));
    v = ini.ReadInteger(Section, u"BorderStyle", 0);
    if (v >= 0 && v <= int(psInsideFrame)) P.BorderStyle = TPenStyle(v);
    for (const TPrintPos& p : Positions) {
        v = ini.ReadInteger(Section, p.Name, 0);
        // A stored 3 becomes TPrintPosition(3); a stored 0, 7 or -1 becomes ppNone.
        P.*p.Field = v >= 1 && v <= 6 ? TPrintPosition(v) : ppNone;
    }
    P.DateFormat = ini.ReadString(Section, u"DateFormat", String());
    P.TitleText = ini.ReadString(Section, u"TitleText", String());
    for (const TPrintInt& m : Margins) P.*m.Field = ini.ReadInteger(Section, m.Name, m.Default);
    v = ini.ReadInteger(Section, u"FitToPage", 0);
    if (v >= 0 && v <= int(fpCustom)) P.FitToPage = TFitToPage(v);
    for (const TPrintFont& f : Fonts) {
        TFont& font = (P.*f.Get)();
        const String k = f.Prefix;
        font.SetName(ini.ReadString(Section, k + u"Name", u"Arial"));
        font.SetSize(ini.ReadInteger(Section, k + u"Size", 10));
        // The stored style bits add to the font's own: a bold font stays bold.
        font.SetStyle(font.Style() + BitsStyle(ini.ReadInteger(Section, k + u"Style", 0)));
        font.SetColor(TColor(ini.ReadInteger(Section, k + u"Color", 0)));
    }
    P.PageNumSep = ini.ReadString(Section, u"PageNumSep", String());
    P.PageSuffix = ini.ReadString(Section, u"PageSuffix", String());
    P.PagePrefix = ini.ReadString(Section, u"PagePrefix", String());
    v = ini.ReadInteger(Section, u"Orientation", 0);
    // Only 0 and 1 are taken; any other stored value leaves the orientation unchanged.
    if (v == 0 || v == 1) P.Orientation = TPrinterOrientation(v);
    TStringList lines;
    // SetText splits the unescaped text at its line breaks, so the lines SavePrintSettings wrote
    // come back as they were.
    lines.SetText(UnescapeLineBreaks(ini.ReadString(Section, u"TitleLines", String())));
    P.SetTitleLines(lines);
    P.PrintGraphics = flag(u"PrintGraphics", false);
    ini.UpdateFile();
}

// ===== column layout

namespace {

// The store ColumnSize names: an INI file held in memory and written on
// Flush, or a registry key with Section as its subkey.
class TColumnStore {
public:
    // With an INI location, Key is the file name and Section its section. Otherwise, leading
    // slashes and backslashes are stripped from Key, and the registry path is built as backslash,
    // key, backslash, section. For example, "//App" and "Cols" give "\App\Cols".
    explicit TColumnStore(const TColumnSize& CS) : FSection(CS.Section()) {
        if (CS.Location() == clIniFile) {
            FIni = std::make_unique<TIniFile>(CS.Key());
            return;
        }
        String key = CS.Key();
        while (!key.empty() && (key[0] == u'\\' || key[0] == u'/')) key.erase(0, 1);
        FPath = u"\\" + key + u"\\" + CS.Section();
        FReg = std::make_unique<TRegistryStore>();
    }
    // The registry key is opened on the first read and never created. While it cannot be opened,
    // every read returns Default and the open is tried again on the next read. A missing value, or
    // one that does not read as an integer, also gives Default.
    int Read(const String& Name, int Default) {
        if (FIni) return FIni->ReadInteger(FSection, Name, Default);
        if (!FOpen && !FReg->OpenKey(FPath, false)) return Default;
        FOpen = true;
        if (!FReg->ValueExists(Name)) return Default;
        try {
            return FReg->ReadInteger(Name);
        } catch (const EConvertError&) {
            return Default;
        }
    }
    // On the first write the registry key is opened with creation allowed, so saving into a new
    // path makes the key.
    void Write(const String& Name, int Value) {
        if (FIni) {
            FIni->WriteInteger(FSection, Name, Value);
            return;
        }
        if (!FOpen) FReg->OpenKey(FPath, true);
        FOpen = true;
        FReg->WriteInteger(Name, Value);
    }
    // Only the INI file buffers its writes; for the registry store this does nothing.
    void Flush() {
        if (FIni) FIni->UpdateFile();
    }

private:
    String FSection;
    String FPath;
    std::unique_ptr<TIniFile> FIni;
    std::unique_ptr<TRegistryStore> FReg;
    // Whether the registry key has been opened, so that OpenKey runs only until it first succeeds
    // for reads, or once for writes.
    bool FOpen = false;
};

// Column sizes and positions are stored and loaded only at run time, and only when both Key and
// Section are set; otherwise the four callers return at once.
bool StoreNamed(TExStringGrid& G) {
    const TColumnSize& cs = G.ColumnSize();
    return !G.ComponentState().Contains(csDesigning) && !cs.Key().empty() && !cs.Section().empty();
}

// Puts the columns, all shown for the move, in the order Stored (position ->
// column) and leaves it as the grid's column order; hidden columns stay hidden.
void ApplyColumnOrder(TExStringGrid& G, const std::vector<int>& Stored) {
    // The place of the first entry naming each column: one pass, as a
    // state of millions of columns would take hours searched for each.
    std::vector<int> inverse(Stored.size(), -1);
    // inverse maps column to place. Walking from the last entry to the first lets the earliest
    // entry naming a column win; for Stored {2,0,2} this gives inverse {1,-1,0}. Entries outside 0
    // to size - 1 are skipped.
    for (int i = int(Stored.size()) - 1; i >= 0; --i)
        if (Stored[i] >= 0 && Stored[i] < int(Stored.size())) inverse[Stored[i]] = i;
    std::vector<int> hidden;
    for (int c = 0; c < G.TotalColCount(); ++c)
        if (G.IsHiddenColumn(c)) hidden.push_back(c);
    // The hidden columns are noted by their total index and shown before the move, so that the
    // move works on every column; they are hidden again once it is done.
    G.UnHideColumnsAll();
    // ResetColumnOrder moves the columns to match FColumnOrder; the order is then replaced by
    // Stored, so the grid reports Stored as its order.
    G.SetColumnOrder(inverse);
    if (!inverse.empty()) G.ResetColumnOrder();
    for (int c : hidden) G.HideColumn(c);
    G.SetColumnOrder(Stored);
}

// Counts the places still open before a place, and closes places, each in
// log n steps.
class TOpenPlaces {
public:
    // A binary indexed tree over N places, all open at first, with place p kept at index p + 1.
    // Each node adds its count to its parent i + (i & -i), which builds the tree in one pass; for
    // N = 4 it holds {1, 2, 1, 4}.
    explicit TOpenPlaces(int N) : FTree(size_t(N) + 1, 0) {
        for (int i = 1; i <= N; ++i) {
            FTree[size_t(i)] += 1;
            if (const int up = i + (i & -i); up <= N) FTree[size_t(up)] += FTree[size_t(i)];
        }
    }
    // Open places below Place.
    int Below(int Place) const {
        int n = 0;
        for (int i = Place; i > 0; i -= i & -i) n += FTree[size_t(i)];
        return n;
    }
    // Takes one from index Place + 1 and every node above it; each place is to be closed at most
    // once, or its count drops below zero.
    void Close(int Place) {
        for (int i = Place + 1; i < int(FTree.size()); i += i & -i) --FTree[size_t(i)];
    }

private:
    std::vector<int> FTree;
};

}  // namespace

// ACol counts every column, hidden ones included: a hidden column's width is kept by FHiddenCols,
// and a shown one's is read at its display index.
int TExStringGrid::RealColWidth(int ACol) {
    if (IsHiddenColumn(ACol)) return FHiddenCols.Width(ACol);
    return ColWidths(DisplColIndex(ACol));
}

// Fills place k, lowest first, with the first column left that names k,
// moved there from wherever the moves before left it; a place no column
// left names keeps the one that stands there. The places are counted and
// found in log n steps each, so that only the moves themselves take time.
void TExStringGrid::ResetColumnOrder() {
    // Copied, so that the plan below reads the order as it stood when the call began.
    const std::vector<int> order = FColumnOrder;
    // Only the first n entries count, and an entry naming a place outside 0 to n - 1 names none.
    const int n = std::min(int(order.size()), TotalColCount());
    // The entries naming each place, in their order, and whether each is still left.
    std::vector<int> first(size_t(n) + 1, 0), naming(static_cast<size_t>(n));
    // A counting sort of the entries by the place they name: first[k] is where place k's entries
    // start in naming, and they stay in entry order. For order {1,0,1}, first becomes {0,1,3,3}
    // and naming becomes {1,0,2}, so place 0 has entry 1, place 1 has entries 0 and 2, and place 2
    // has none.
    for (int i = 0; i < n; ++i)
        if (order[i] >= 0 && order[i] < n) ++first[size_t(order[i]) + 1];
    for (int k = 0; k < n; ++k) first[size_t(k) + 1] += first[size_t(k)];
    std::vector<int> next(first.begin(), first.end() - 1);
    for (int i = 0; i < n; ++i)
        if (order[i] >= 0 && order[i] < n) naming[size_t(next[size_t(order[i])]++)] = i;
    std::vector<char> left(size_t(n), 1);
    TOpenPlaces open(n);
    int front = 0;  // the first entry left
    // Each place's column, and the moves that bring it there one at a time.
    std::vector<int> from;
    std::vector<std::pair<int, int>> moves;
    from.reserve(size_t(n));
    // Columns already placed fill places 0 to k - 1, and the others keep their first order after
    // them. For order {1,0,1}, place 0 takes entry 1 from position 1, giving the move (1, 0);
    // place 1 takes entry 0, which is already at 1; and place 2 takes entry 2, the front, where it
    // stands.
    for (int k = 0; k < n; ++k) {
        while (front < n && !left[size_t(front)]) ++front;
        int entry = -1;
        // f advances first[k] itself, which is harmless because each place is visited once. An
        // entry is passed over only when an earlier place took it as the front.
        for (int& f = first[size_t(k)]; f < first[size_t(k) + 1]; ++f)
            if (left[size_t(naming[size_t(f)])]) {
                entry = naming[size_t(f)];
                break;
            }
        if (entry < 0) entry = front;  // none left names k: the one at k stays
        // The current position of the entry's column is the k places already filled plus the open
        // entries before it.
        const int j = k + open.Below(entry);
        left[size_t(entry)] = 0;
        open.Close(entry);
        from.push_back(entry);
        if (j != k) moves.emplace_back(j, k);
    }
    // Both flags are saved and put back after the moves, so the caller's settings hold whichever
    // way the columns are placed.
    const bool enh = FEnhRowColMove, flag = FColMoveFlg;
    FEnhRowColMove = true;  // widths go with their columns
    // In one step where nothing follows each move: each move passes over
    // every column, so a new order of many columns took hours.
    if (!PlaceColumns(from))
        for (const auto& [j, k] : moves) MoveColumn(DisplColIndex(j), DisplColIndex(k));
    FEnhRowColMove = enh;
    FColMoveFlg = flag;
}

namespace {

// The characters of V in decimal, its sign included.
int DecimalLength(long long V) {
    // The magnitude is taken as unsigned, so even the least long long has one. For example, -120
    // gives 4.
    int n = V < 0 ? 2 : 1;
    for (unsigned long long u = V < 0 ? 0ULL - (unsigned long long)V : (unsigned long long)V; u >= 10; u /= 10) ++n;
    return n;
}

// V in decimal at P; past its last character.
Char* PutDecimal(Char* P, long long V) {
    const int n = DecimalLength(V);
    unsigned long long u = V < 0 ? 0ULL - (unsigned long long)V : (unsigned long long)V;
    if (V < 0) *P = u'-';
    Char* end = P + n;
    for (Char* d = end; d-- > P + (V < 0 ? 1 : 0); u /= 10) *d = Char(u'0' + u % 10);
    return end;
}

// The list of Count numbers At(i), apart by commas, at P; past its end.
template <class TAt>
Char* PutList(Char* P, long long Count, TAt At) {
    // No comma after the last number; a Count of 0 writes nothing. P must have room for
    // ListLength(Count, At) characters.
    for (long long i = 0; i < Count; ++i) {
        if (i) *P++ = u',';
        P = PutDecimal(P, At(i));
    }
    return P;
}

template <class TAt>
long long ListLength(long long Count, TAt At) {
    long long n = Count > 0 ? Count - 1 : 0;
    for (long long i = 0; i < Count; ++i) n += DecimalLength(At(i));
    return n;
}

// The least a list of Count numbers takes: a digit each and the commas between.
long long LeastListLength(long long Count) { return Count > 0 ? 2 * Count - 1 : 0; }

}  // namespace

// Length counts characters and is turned into bytes by the size of Char. A state exactly at
// FColumnStateLimit passes; Least only adds "at least" to the message.
void TExGridTools::CheckColumnState(const String& Doing, long long Length, bool Least) const {
    constexpr long long unit = sizeof(Char);
    if (Length * unit <= FColumnStateLimit) return;
    throw EExGridError(u"Grid too large for operation: " + Doing + u" takes " + String(Least ? u"at least " : u"") +
                       IntToStr(Length * unit) + u" bytes of text, more than the " + IntToStr(FColumnStateLimit) +
                       u" bytes a column state may hold");
}

// The state lists a width, a place and a visibility for every column. It is
// counted at the least first (the 2^24 columns a few bytes declare are
// refused at once), then measured, and written once at its length, each
// number in place, so that it costs the text itself and no copies of it.
String TExGridTools::ColumnStatesToString() {
    // The text is the count, then the widths, the places and the visibility, with each part after
    // a '#'. For two columns 64 and 80 wide, with no order and the second hidden, it is
    // "2#64,80#0,1#1,0", which is 4 + 5 + 3 + 3 = 15 characters.
    const int n = FGrid.TotalColCount();
    const std::vector<int>& order = FGrid.ColumnOrder();
    const auto width = [&](long long i) { return FGrid.RealColWidth(int(i)); };
    // Without an order of their own the columns stand where they are.
    const long long places = order.empty() ? n : (long long)order.size();
    const auto place = [&](long long i) { return order.empty() ? i : (long long)order[i]; };
    const auto shown = [&](long long i) { return FGrid.IsHiddenColumn(int(i)) ? 0 : 1; };
    const String doing = u"writing the state of " + IntToStr(n) + u" columns";
    const long long head = DecimalLength(n) + 3;  // the count and the three "#"
    // Checked before any width is read, since measuring the exact length calls RealColWidth for
    // every column.
    CheckColumnState(doing, head + 2 * LeastListLength(n) + LeastListLength(places), true);
    const long long length = head + ListLength(n, width) + ListLength(places, place) + ListLength(n, shown);
    CheckColumnState(doing, length, false);
    // Sized to the measured length, so every character is overwritten and the last list ends
    // exactly at the string's end.
    String s(size_t(length), u'\0');
    Char* p = PutDecimal(s.data(), n);
    *p++ = u'#';
    p = PutList(p, n, width);
    *p++ = u'#';
    p = PutList(p, places, place);
    *p++ = u'#';
    PutList(p, n, shown);
    return s;
}

namespace {

// The items of a part of a column state, apart by Sep, read in place and
// in turn: a state of millions of columns takes no string for each.
class TStateItems {
public:
    // The count is the separators plus one, so "1,2" has 2 items and "" has one empty item. Only
    // when EmptyHasNone is set does an empty text have none.
    TStateItems(std::u16string_view Text, Char Sep, bool EmptyHasNone) : FText(Text), FSep(Sep) {
        if (!(EmptyHasNone && Text.empty())) FCount = std::count(Text.begin(), Text.end(), Sep) + 1;
    }
    // Clamped to INT_MAX, since a text can hold more separators than an int counts.
    int Count() const { return int(std::min<long long>(FCount, INT_MAX)); }
    // F(I, Item) for the items From to To - 1, which must be there.
    template <class F>
    void Each(int From, int To, F Fn) const {
        // Asking past the items throws, naming the count as the index.
        if (To > Count()) Missing(Count());
        size_t at = 0;
        for (int i = 0; i < To; ++i) {
            const size_t end = std::min(FText.find(FSep, at), FText.size());
            if (i >= From) Fn(i, FText.substr(at, end - at));
            at = end + 1;
        }
    }
    std::u16string_view View(int I) const {
        std::u16string_view v;
        Each(I, I + 1, [&](int, std::u16string_view Item) { v = Item; });
        return v;
    }
    int Number(int I) const { return StrToInt(String(View(I))); }
    [[noreturn]] static void Missing(int I) { throw EListError(u"List index out of bounds (" + IntToStr(I) + u")"); }

private:
    std::u16string_view FText;
    Char FSep;
    long long FCount = 0;
};

}  // namespace

// The whole state is read and checked before the grid changes: a text past
// the limit a state may take, a count the grid cannot hold, a missing item
// or a number that is none is refused and leaves the grid as it was.
void TExGridTools::StringToColumnStates(const String& Value) {
    // The limit is checked on the raw text before any part is read; a text with no '#' at all is
    // then left alone and the grid stays as it was.
    CheckColumnState(u"reading a column state", (long long)Value.size(), false);
    if (Value.find(u'#') == String::npos) return;
    // Part 0 is the count, 1 the widths, 2 the order and 3 the visibility; a text with fewer than
    // four parts is refused when View(3) throws.
    const TStateItems parts(Value, u'#', false);
    // For "3#64,80,70##1,1,0", n is 3, there are three widths, the order part is empty and holds
    // no items, and column 2 is to be hidden.
    const int n = parts.Number(0);
    const TStateItems widths(parts.View(1), u',', true), shown(parts.View(3), u',', true);
    // A width and a visibility for every column: a count of millions with a
    // few items would otherwise make room for every column first.
    for (const TStateItems* list : {&widths, &shown})
        if (n > list->Count()) TStateItems::Missing(list->Count());
    const TStateItems order(parts.View(2), u',', true);
    // The grid keeps one column at the least.
    const int cols = std::max(n, 1);
    // The new column count is checked against the grid's rows here, before the first change.
    CheckGridGrowth(cols, FGrid.RowCount());
    std::vector<int> width;
    width.reserve(size_t(cols));
    // cols items are needed, so a state of no columns still needs one width: "0###" is refused
    // with Missing(0).
    widths.Each(0, cols, [&](int, std::u16string_view W) { width.push_back(StrToInt(String(W))); });
    std::vector<int> stored;
    // At most n order entries are taken, and -1 entries are dropped, as LoadColPositions does.
    order.Each(0, std::min(n, order.Count()), [&](int, std::u16string_view V) {
        if (const int v = StrToInt(String(V)); v != -1) stored.push_back(v);
    });
    std::vector<int> hide;
    // Only an item of exactly "0" hides its column; any other text shows it.
    shown.Each(0, std::max(n, 0), [&](int C, std::u16string_view S) {
        if (S == u"0") hide.push_back(C);
    });

    // The order is cleared and every column shown before the count changes, so the n columns start
    // in their own order and all shown.
    FGrid.SetColumnOrder({});
    FGrid.UnHideColumnsAll();
    FGrid.SetColCount(n);
    // An empty order part leaves the columns in their own order.
    if (order.Count() > 0) ApplyColumnOrder(FGrid, stored);

    // Widths while every column shows, so that hidden ones keep theirs.
    TColumnSize& cs = FGrid.ColumnSize();
    // Stretching is off while the widths are set. When it was on, the default width becomes that
    // of the stretch column, or of the last column when StretchColumn is out of range, and
    // stretching is turned back on afterwards.
    const bool stretch = cs.Stretch();
    cs.SetStretch(false);
    if (stretch) {
        const int sc = cs.StretchColumn() < 0 || cs.StretchColumn() >= FGrid.ColCount() ? FGrid.ColCount() - 1
                                                                                        : cs.StretchColumn();
        FGrid.SetDefaultColWidth(FGrid.ColWidths(sc));
    }
    // In one change: a change of each width would lay out every column again.
    FGrid.SetColWidthsFrom(0, FGrid.ColCount(),
                           [&](int i, int) { return i < cols ? width[size_t(i)] : widths.Number(i); });
    cs.SetStretch(stretch);

    // In one change: hiding each would lay out every column again.
    FGrid.HideColumnSet(hide);
}

// Each shown column's width is written as "Col" and its display index, for example "Col0" and
// "Col1".
void TExGridTools::SaveColSizes() {
    if (!StoreNamed(FGrid)) return;
    TColumnStore store(FGrid.ColumnSize());
    for (int i = 0; i < FGrid.ColCount(); ++i) store.Write(u"Col" + IntToStr(i), FGrid.ColWidths(i));
    store.Flush();
}

// The current width is the default, so a missing value leaves a column as it is, and only widths
// that differ are set.
void TExGridTools::LoadColSizes() {
    if (!StoreNamed(FGrid)) return;
    TColumnStore store(FGrid.ColumnSize());
    for (int i = 0; i < FGrid.ColCount(); ++i) {
        const int w = store.Read(u"Col" + IntToStr(i), FGrid.ColWidths(i));
        if (w != FGrid.ColWidths(i)) FGrid.SetColWidths(i, w);
    }
}

// "Pos" and its index hold each entry of the column order; an empty order writes nothing.
void TExGridTools::SaveColPositions() {
    if (!StoreNamed(FGrid)) return;
    TColumnStore store(FGrid.ColumnSize());
    const std::vector<int>& order = FGrid.ColumnOrder();
    for (int i = 0; i < int(order.size()); ++i) store.Write(u"Pos" + IntToStr(i), order[i]);
    store.Flush();
}

// With no "Pos0" nothing changes. Values of -1, as missing ones read, are dropped, so the entries
// after a gap move up: Pos0 = 2, no Pos1 and Pos2 = 0 give {2, 0}.
void TExGridTools::LoadColPositions() {
    if (!StoreNamed(FGrid)) return;
    TColumnStore store(FGrid.ColumnSize());
    if (store.Read(u"Pos0", -1) == -1) return;
    std::vector<int> stored;
    for (int i = 0; i < FGrid.TotalColCount(); ++i) {
        const int v = store.Read(u"Pos" + IntToStr(i), -1);
        if (v != -1) stored.push_back(v);
    }
    ApplyColumnOrder(FGrid, stored);
}

// ===== visual properties

namespace {

// Indexed by the enum ordinals, so the file holds names rather than numbers; the reader matches
// them without regard to case.
constexpr const char16_t* FontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
constexpr const char16_t* ControlStyleNames[] = {u"csClassic", u"csFlat",  u"csWinXP", u"csVintage",
                                                 u"csGPK",     u"csGlyph", u"csTheme"};
constexpr const char16_t* DisplayNames[] = {u"bdTile", u"bdFixed", u"bdGradientHorz", u"bdGradientVert"};
constexpr const char16_t* CellsNames[] = {u"bcNormal", u"bcFixed", u"bcAll"};

// The colour's identifier, else "$" and its 8 hexadecimal digits in lower case.
String ColorText(TColor C) {
    const String s = ColorToString(C);
    return s.starts_with(u'$') ? LowerCase(s) : s;
}

class TVisualWriter {
public:
    // Each entry is a "Key=Value" line ending in a carriage return and line feed.
    void Text(const char16_t* Key, const String& Value) { FText += Key + (u"=" + Value) + u"\r\n"; }
    void Color(const char16_t* Key, TColor Value) { Text(Key, ColorText(Value)); }
    void Bool(const char16_t* Key, bool Value) { Text(Key, Value ? u"true" : u"false"); }
    void Int(const char16_t* Key, int Value) { Text(Key, IntToStr(Value)); }
    // The style is written as the names of its styles with commas between, for example
    // "fsBold,fsItalic"; with no style the value is empty.
    void Font(const String& Prefix, TFont& F) {
        Text((Prefix + u".Color").c_str(), ColorText(F.Color()));
        String styles;
        for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (F.Style().Contains(s)) styles += (styles.empty() ? u"" : u",") + String(FontStyleNames[int(s)]);
        Text((Prefix + u".Style").c_str(), styles);
        Text((Prefix + u".Size").c_str(), IntToStr(F.Size()));
        Text((Prefix + u".Name").c_str(), F.Name());
    }
    const String& Result() const { return FText; }

private:
    String FText;
};

// Keys compare without regard to case; the first line holding a key wins.
class TVisualReader {
public:
    // A line without '=' is skipped, and the value is all that follows the first '='. Keys are not
    // trimmed, so "Color =x" is held under "COLOR ", and emplace keeps the first value of a
    // repeated key.
    explicit TVisualReader(const std::vector<String>& Lines) {
        for (const String& line : Lines) {
            const std::size_t eq = line.find(u'=');
            if (eq == String::npos) continue;
            FValues.emplace(UpperCase(line.substr(0, eq)), line.substr(eq + 1));
        }
    }
    bool Find(const String& Key, String& Value) const {
        const auto it = FValues.find(UpperCase(Key));
        if (it == FValues.end()) return false;
        Value = it->second;
        return true;
    }
    template <class F> void Color(const String& Key, F Apply) const {
        String v;
        // An empty value reads as clNone.
        if (Find(Key, v)) Apply(v.empty() ? clNone : StringToColor(v));
    }
    template <class F> void Bool(const String& Key, F Apply) const {
        String v;
        // "true" in any case reads as true; anything else reads as false.
        if (Find(Key, v)) Apply(UpperCase(v) == u"TRUE");
    }
    template <class F> void Int(const String& Key, F Apply) const {
        String v;
        if (Find(Key, v)) Apply(StrToInt(v));
    }
    // An identifier that matches none leaves the property as it is.
    template <class F, std::size_t N> void Ident(const String& Key, const char16_t* const (&Names)[N], F Apply) const {
        String v;
        if (!Find(Key, v)) return;
        for (std::size_t i = 0; i < N; ++i)
            if (SameText(v, Names[i])) return Apply(int(i));
    }
    // Styles are found as substrings of the value, so any separator between names works, and an
    // empty value clears every style. Unlike LoadPrintSettings, the font gets exactly the styles
    // listed.
    void Font(const String& Prefix, TFont& F) const {
        Color(Prefix + u".Color", [&](TColor c) { F.SetColor(c); });
        String v;
        if (Find(Prefix + u".Style", v)) {
            TFontStyles styles;
            for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
                if (v.find(FontStyleNames[int(s)]) != String::npos) styles.Include(s);
            F.SetStyle(styles);
        }
        Int(Prefix + u".Size", [&](int n) { F.SetSize(n); });
        if (Find(Prefix + u".Name", v)) F.SetName(v);
    }

private:
    std::map<String, String> FValues;
};

}  // namespace

// Every property is written in a fixed order as Windows-1252 text; if the file cannot be created,
// the error becomes an Exception naming the file.
void TExGridTools::SaveVisualProps(const String& FileName) {
    TExStringGrid& G = FGrid;
    TVisualWriter w;
    w.Color(u"Color", G.Color());
    w.Color(u"HintColor", G.HintColor());
    w.Color(u"SelectionColor", G.SelectionColor());
    w.Color(u"SelectionColorTo", G.SelectionColorTo());
    w.Color(u"SelectionMirrorColor", G.SelectionMirrorColor());
    w.Color(u"SelectionMirrorColorTo", G.SelectionMirrorColorTo());
    w.Color(u"SelectionTextColor", G.SelectionTextColor());
    w.Color(u"URLColor", G.URLColor());
    w.Bool(u"URLShow", G.URLShow());
    w.Bool(u"URLShowInText", G.URLShowInText());
    w.Color(u"ScrollColor", G.ScrollColor());
    w.Color(u"ActiveRowColor", G.ActiveRowColor());
    w.Bool(u"ActiveRowShow", G.ActiveRowShow());
    w.Bool(u"ActiveCellShow", G.ActiveCellShow());
    w.Font(u"Font", G.Font());
    w.Color(u"ActiveCellColor", G.ActiveCellColor());
    w.Color(u"ActiveCellColorTo", G.ActiveCellColorTo());
    w.Font(u"ActiveCellFont", G.ActiveCellFont());
    w.Font(u"FixedFont", G.FixedFont());
    TBalloonSettings& balloon = G.Balloon();
    w.Color(u"Balloon.BackgroundColor", balloon.BackgroundColor());
    w.Color(u"Balloon.TextColor", balloon.TextColor());
    w.Int(u"Balloon.Transparency", balloon.Transparency());
    w.Color(u"Bands.PrimaryColor", G.Bands().PrimaryColor());
    w.Color(u"Bands.SecondaryColor", G.Bands().SecondaryColor());
    w.Bool(u"Bands.Active", G.Bands().Active());
    w.Color(u"SortSettings.IndexColor", G.SortSettings().IndexColor());
    w.Color(u"FloatingFooter.Color", G.FloatingFooter().Color());
    const TControlLook& cl = G.ControlLook();
    w.Int(u"ControlLook.CheckSize", cl.CheckSize);
    w.Color(u"ControlLook.Color", cl.Color);
    w.Color(u"ControlLook.CommentColor", cl.CommentColor);
    w.Text(u"ControlLook.ControlStyle", ControlStyleNames[int(cl.ControlStyle)]);
    w.Color(u"ControlLook.FixedGradientFrom", cl.FixedGradientFrom);
    w.Color(u"ControlLook.FixedGradientTo", cl.FixedGradientTo);
    w.Int(u"ControlLook.RadioSize", cl.RadioSize);
    w.Bool(u"ControlLook.FlatButton", cl.FlatButton);
    w.Color(u"ControlLook.ProgressBorderColor", cl.ProgressBorderColor);
    w.Bool(u"ControlLook.ProgressXP", cl.ProgressXP);
    // LoadVisualProps takes this name back only for the looks before glCustom.
    w.Text(u"Look", TExStringGrid::LookToString(G.Look()));
    w.Color(u"SearchFooter.Color", G.SearchFooter().Color());
    w.Color(u"SearchFooter.ColorTo", G.SearchFooter().ColorTo());
    const TGrouping& gr = G.Grouping();
    w.Color(u"Grouping.HeaderColor", gr.HeaderColor());
    w.Color(u"Grouping.HeaderColorTo", gr.HeaderColorTo());
    w.Color(u"Grouping.HeaderTextColor", gr.HeaderTextColor());
    w.Bool(u"Grouping.HeaderUnderline", gr.HeaderUnderline());
    w.Color(u"Grouping.HeaderLineColor", gr.HeaderLineColor());
    w.Int(u"Grouping.HeaderLineWidth", gr.HeaderLineWidth());
    w.Color(u"Grouping.SummaryColor", gr.SummaryColor());
    w.Color(u"Grouping.SummaryColorTo", gr.SummaryColorTo());
    w.Color(u"Grouping.SummaryTextColor", gr.SummaryTextColor());
    w.Bool(u"Grouping.SummaryLine", gr.SummaryLine());
    w.Color(u"Grouping.SummaryLineColor", gr.SummaryLineColor());
    w.Int(u"Grouping.SummaryLineWidth", gr.SummaryLineWidth());
    w.Color(u"GridLineColor", G.GridLineColor());
    w.Color(u"GridFixedLineColor", G.GridFixedLineColor());
    TBackGround& bg = G.BackGround();
    w.Int(u"BackGround.Top", bg.Top());
    w.Int(u"BackGround.Left", bg.Left());
    w.Text(u"BackGround.Display", DisplayNames[int(bg.Display())]);
    w.Text(u"BackGround.Cells", CellsNames[int(bg.Cells())]);
    w.Color(u"BackGround.Color", bg.Color());
    w.Color(u"BackGround.ColorTo", bg.ColorTo());
    try {
        WriteTextFile(FileName, w.Result(), TTextEncoding::Windows1252);
    } catch (const EFCreateError&) {
        throw Exception(u"Cannot Create " + FileName);
    }
}

// The same keys as SaveVisualProps writes; a key the file lacks leaves its property as it is, and
// an unreadable file is reported by name.
void TExGridTools::LoadVisualProps(const String& FileName) {
    std::vector<String> lines;
    try {
        lines = ReadTextLines(FileName);
    } catch (const EFOpenError&) {
        throw Exception(u"Cannot open file " + FileName);
    }
    const TVisualReader r(lines);
    TExStringGrid& G = FGrid;
    // The preset first: it resets colours and gradients the file holds too.
    String look;
    // Only the looks from glStandard up to glCustom are matched, so a name that matches none of
    // them changes nothing.
    if (r.Find(u"Look", look))
        for (int l = glStandard; l < glCustom; ++l)
            if (SameText(look, TExStringGrid::LookToString(TGridLook(l)))) G.SetLook(TGridLook(l));
    r.Color(u"Color", [&](TColor c) { G.SetColor(c); });
    r.Color(u"HintColor", [&](TColor c) { G.SetHintColor(c); });
    r.Color(u"SelectionColor", [&](TColor c) { G.SetSelectionColor(c); });
    r.Color(u"SelectionColorTo", [&](TColor c) { G.SetSelectionColorTo(c); });
    r.Color(u"SelectionMirrorColor", [&](TColor c) { G.SetSelectionMirrorColor(c); });
    r.Color(u"SelectionMirrorColorTo", [&](TColor c) { G.SetSelectionMirrorColorTo(c); });
    r.Color(u"SelectionTextColor", [&](TColor c) { G.SetSelectionTextColor(c); });
    r.Color(u"URLColor", [&](TColor c) { G.SetURLColor(c); });
    r.Bool(u"URLShow", [&](bool b) { G.SetURLShow(b); });
    r.Bool(u"URLShowInText", [&](bool b) { G.SetURLShowInText(b); });
    r.Color(u"ScrollColor", [&](TColor c) { G.SetScrollColor(c); });
    r.Color(u"ActiveRowColor", [&](TColor c) { G.SetActiveRowColor(c); });
    r.Bool(u"ActiveRowShow", [&](bool b) { G.SetActiveRowShow(b); });
    r.Bool(u"ActiveCellShow", [&](bool b) { G.SetActiveCellShow(b); });
    r.Font(u"Font", G.Font());
    r.Color(u"ActiveCellColor", [&](TColor c) { G.SetActiveCellColor(c); });
    r.Color(u"ActiveCellColorTo", [&](TColor c) { G.SetActiveCellColorTo(c); });
    r.Font(u"ActiveCellFont", G.ActiveCellFont());
    r.Font(u"FixedFont", G.FixedFont());
    TBalloonSettings& balloon = G.Balloon();
    // Keys compare without regard to case, so this matches the "Balloon.BackgroundColor" that
    // SaveVisualProps writes.
    r.Color(u"Balloon.BackGroundColor", [&](TColor c) { balloon.SetBackgroundColor(c); });
    r.Color(u"Balloon.TextColor", [&](TColor c) { balloon.SetTextColor(c); });
    r.Int(u"Balloon.Transparency", [&](int n) { balloon.SetTransparency(Byte(n)); });
    r.Color(u"Bands.PrimaryColor", [&](TColor c) { G.Bands().SetPrimaryColor(c); });
    r.Color(u"Bands.SecondaryColor", [&](TColor c) { G.Bands().SetSecondaryColor(c); });
    r.Bool(u"Bands.Active", [&](bool b) { G.Bands().SetActive(b); });
    r.Color(u"SortSettings.IndexColor", [&](TColor c) { G.SortSettings().SetIndexColor(c); });
    r.Color(u"FloatingFooter.Color", [&](TColor c) { G.FloatingFooter().SetColor(c); });
    TControlLook& cl = G.ControlLook();
    r.Int(u"ControlLook.CheckSize", [&](int n) { cl.CheckSize = n; });
    r.Color(u"ControlLook.Color", [&](TColor c) { cl.Color = c; });
    r.Color(u"ControlLook.CommentColor", [&](TColor c) { cl.CommentColor = c; });
    // An identifier that matches no name in ControlStyleNames leaves the control style as it is.
    r.Ident(u"ControlLook.ControlStyle", ControlStyleNames, [&](int i) { cl.ControlStyle = TGridControlStyle(i); });
    r.Color(u"ControlLook.FixedGradientFrom", [&](TColor c) { cl.SetFixedGradientFrom(c); });
    r.Color(u"ControlLook.FixedGradientTo", [&](TColor c) { cl.SetFixedGradientTo(c); });
    r.Int(u"ControlLook.RadioSize", [&](int n) { cl.RadioSize = n; });
    r.Bool(u"ControlLook.FlatButton", [&](bool b) { cl.FlatButton = b; });
    r.Color(u"ControlLook.ProgressBorderColor", [&](TColor c) { cl.ProgressBorderColor = c; });
    r.Bool(u"ControlLook.ProgressXP", [&](bool b) { cl.ProgressXP = b; });
    r.Color(u"SearchFooter.Color", [&](TColor c) { G.SearchFooter().SetColor(c); });
    r.Color(u"SearchFooter.ColorTo", [&](TColor c) { G.SearchFooter().SetColorTo(c); });
    TGrouping& gr = G.Grouping();
    r.Color(u"Grouping.HeaderColor", [&](TColor c) { gr.SetHeaderColor(c); });
    r.Color(u"Grouping.HeaderColorTo", [&](TColor c) { gr.SetHeaderColorTo(c); });
    r.Color(u"Grouping.HeaderTextColor", [&](TColor c) { gr.SetHeaderTextColor(c); });
    r.Bool(u"Grouping.HeaderUnderline", [&](bool b) { gr.SetHeaderUnderline(b); });
    r.Color(u"Grouping.HeaderLineColor", [&](TColor c) { gr.SetHeaderLineColor(c); });
    r.Int(u"Grouping.HeaderLineWidth", [&](int n) { gr.SetHeaderLineWidth(n); });
    r.Color(u"Grouping.SummaryColor", [&](TColor c) { gr.SetSummaryColor(c); });
    r.Color(u"Grouping.SummaryColorTo", [&](TColor c) { gr.SetSummaryColorTo(c); });
    r.Color(u"Grouping.SummaryTextColor", [&](TColor c) { gr.SetSummaryTextColor(c); });
    r.Bool(u"Grouping.SummaryLine", [&](bool b) { gr.SetSummaryLine(b); });
    r.Color(u"Grouping.SummaryLineColor", [&](TColor c) { gr.SetSummaryLineColor(c); });
    r.Int(u"Grouping.SummaryLineWidth", [&](int n) { gr.SetSummaryLineWidth(n); });
    r.Color(u"GridLineColor", [&](TColor c) { G.SetGridLineColor(c); });
    r.Color(u"GridFixedLineColor", [&](TColor c) { G.SetGridFixedLineColor(c); });
    TBackGround& bg = G.BackGround();
    r.Int(u"BackGround.Top", [&](int n) { bg.SetTop(n); });
    r.Int(u"BackGround.Left", [&](int n) { bg.SetLeft(n); });
    r.Ident(u"BackGround.Display", DisplayNames, [&](int i) { bg.SetDisplay(TBackGroundDisplay(i)); });
    r.Ident(u"BackGround.Cells", CellsNames, [&](int i) { bg.SetCells(TBackGroundCells(i)); });
    r.Color(u"BackGround.Color", [&](TColor c) { bg.SetColor(c); });
    r.Color(u"BackGround.ColorTo", [&](TColor c) { bg.SetColorTo(c); });
    // The control look's plain fields have no setter of their own.
    G.Invalidate();
}
