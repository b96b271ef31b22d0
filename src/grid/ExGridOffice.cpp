// Workbooks (.xlsx), word-processing documents (.docx) and database files.
// The office files are zip packages of XML parts, read through the XML
// document and written as text by us. An existing package is changed by
// splicing only the parts concerned; every other part is copied byte for
// byte, and the new package replaces the file whole or not at all.

#include "grid/ExGrid.h"
#include "grid/ExGridLegacyBook.h"
#include "grid/ExGridTools.h"

#include "framework/Database.h"
#include "framework/Files.h"
#include "framework/Forms.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "framework/Zip.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

const char* const NsSheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const NsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const NsPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const NsTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* const NsWord = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char* const RelOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* const RelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const TypeWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The hourglass while an office file is worked on, the old cursor after.
class THourGlass {
public:
    THourGlass() : FOld(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~THourGlass() { Screen->SetCursor(FOld); }

private:
    TCursor FOld;
};

class TUpdateLock {
public:
    explicit TUpdateLock(TExStringGrid& G) : FGrid(G) { FGrid.BeginUpdate(); }
    ~TUpdateLock() { FGrid.EndUpdate(); }

private:
    TExStringGrid& FGrid;
};

// Text for element content and attribute values; characters XML cannot
// hold (controls other than tab, LF and CR) are left out so that the part
// stays readable.
std::string XmlText(const String& S) {
    String t;
    t.reserve(S.size());
    for (Char c : S) {
        switch (c) {
        case u'&': t += u"&amp;"; break;
        case u'<': t += u"&lt;"; break;
        case u'>': t += u"&gt;"; break;
        case u'"': t += u"&quot;"; break;
        default:
            if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') break;
            if (c == 0xFFFE || c == 0xFFFF) break;
            t += c;
        }
    }
    return StringToUtf8(t);
}

// A cell text as the spreadsheet's string type carries it: what XML cannot
// hold (most control characters, U+FFFE, U+FFFF, a surrogate without its
// partner) and a CR, which XML readers make a LF, as "_x" four hex digits
// "_"; a "_" that would read as the start of such an escape is escaped
// itself. Other spreadsheet programs read and write the same form.
// Whether a "_" reads as an escape depends on what is written after it,
// which may be an escape itself ("_x000D" and a character 0 would write
// "_x000D_x0000_"), so the text is escaped from its end: each "_" is
// judged by the written text that follows it.
String EscapeCellText(const String& S) {
    auto IsHex = [](Char c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
    auto Escaped = [](unsigned Code) {
        static const char16_t Digits[] = u"0123456789ABCDEF";
        String e = u"_x";
        for (int shift = 12; shift >= 0; shift -= 4) e += Digits[(Code >> shift) & 0xF];
        return e + u"_";
    };
    auto LooksEscaped = [&](const String& After) {
        return After.size() >= 6 && After[0] == u'x' && IsHex(After[1]) && IsHex(After[2]) && IsHex(After[3]) &&
               IsHex(After[4]) && After[5] == u'_';
    };
    auto Unholdable = [&](std::size_t i) {
        const Char c = S[i];
        const bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
        const bool paired = (high && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) ||
                            (low && i > 0 && S[i - 1] >= 0xD800 && S[i - 1] < 0xDC00);
        return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF || ((high || low) && !paired);
    };
    std::vector<bool> escape(S.size());
    String ahead;  // the first characters written after the one at hand
    for (std::size_t i = S.size(); i-- > 0;) {
        escape[i] = Unholdable(i) || (S[i] == u'_' && LooksEscaped(ahead));
        ahead = ((escape[i] ? Escaped(S[i]) : String(1, S[i])) + ahead).substr(0, 6);
    }
    String t;
    t.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (escape[i]) t += Escaped(S[i]);
        else t += S[i];
    }
    return t;
}

String UnescapeCellText(const String& S) {
    if (S.find(u"_x") == String::npos) return S;
    auto Hex = [](Char c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        return -1;
    };
    String t;
    t.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'_' && i + 6 < S.size() && S[i + 1] == u'x' && S[i + 6] == u'_') {
            int code = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6 && ok; ++k) {
                const int h = Hex(S[k]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                t += Char(code);
                i += 6;
                continue;
            }
        }
        t += S[i];
    }
    return t;
}

String LocalName(const TXmlNode& N) {
    const String n = N.NodeName();
    const auto p = n.find(u':');
    return p == String::npos ? n : n.substr(p + 1);
}

String PrefixOf(const TXmlNode& N) {
    const String n = N.NodeName();
    const auto p = n.find(u':');
    return p == String::npos ? String() : n.substr(0, p + 1);
}

TXmlNode ChildLocal(const TXmlNode& N, std::u16string_view Name) {
    for (const TXmlNode& c : N.Children())
        if (LocalName(c) == Name) return c;
    return {};
}

// An attribute by its local name; Prefixed: only one with a prefix (r:id, not Id).
String AttrLocal(const TXmlNode& N, std::u16string_view Name, bool Prefixed = false) {
    for (const TXmlAttribute& a : N.Attributes()) {
        const auto p = a.Name.find(u':');
        if (Prefixed && p == String::npos) continue;
        if ((p == String::npos ? a.Name : a.Name.substr(p + 1)) == Name) return a.Value;
    }
    return {};
}

// A relationship part's targets by id, resolved against the folder of the
// part it belongs to.
std::map<String, std::pair<String, String>> ReadRels(const TZipReader& Zip, const String& RelsName,
                                                   const String& BaseDir) {
    std::map<String, std::pair<String, String>> rels;
    if (!Zip.Contains(RelsName)) return rels;
    TXmlDocument d;
    d.LoadFromUtf8(Zip.Read(RelsName));
    for (const TXmlNode& r : d.DocumentElement().Children()) {
        if (LocalName(r) != u"Relationship") continue;
        String target = r.AttributeOr(u"Target", u"");
        target = !target.empty() && target[0] == u'/' ? target.substr(1) : BaseDir + target;
        rels[r.AttributeOr(u"Id", u"")] = {r.AttributeOr(u"Type", u""), target};
    }
    return rels;
}

// The package's main part (the workbook or the document).
String MainPart(const TZipReader& Zip, const String& Default) {
    for (const auto& [id, rel] : ReadRels(Zip, u"_rels/.rels", u""))
        if (rel.first == S(RelOfficeDocument)) return rel.second;
    return Default;
}

String FolderOf(const String& Part) {
    const auto p = Part.rfind(u'/');
    return p == String::npos ? String() : Part.substr(0, p + 1);
}

String RelsOf(const String& Part) {
    const auto p = Part.rfind(u'/');
    return FolderOf(Part) + u"_rels/" + (p == String::npos ? Part : Part.substr(p + 1)) + u".rels";
}

// ----- workbooks

struct TSheetRef {
    String Name;
    String Part;
    String RelId;
    int SheetId = 0;
};

struct TBook {
    std::unique_ptr<TZipReader> Zip;
    String Part;  // the workbook part
    std::vector<TSheetRef> Sheets;
    int Active = 0;
    std::vector<String> SharedParts;  // read into Shared when a sheet is (ReadSharedStrings)
    std::vector<String> Shared;
};

// Rich text runs joined; phonetic runs left out.
String InlineText(const TXmlNode& N) {
    String s;
    for (const TXmlNode& c : N.Children()) {
        const String n = LocalName(c);
        if (n == u"t")
            s += c.InnerText();
        else if (n == u"r")
            s += ChildLocal(c, u"t").InnerText();
    }
    return s;
}

TBook OpenBook(const String& FileName) {
    try {
        TBook b;
        b.Zip = std::make_unique<TZipReader>(FileName);
        b.Part = MainPart(*b.Zip, u"xl/workbook.xml");
        TXmlDocument wb;
        wb.LoadFromUtf8(b.Zip->Read(b.Part));
        const auto rels = ReadRels(*b.Zip, RelsOf(b.Part), FolderOf(b.Part));
        const TXmlNode root = wb.DocumentElement();
        if (LocalName(root) != u"workbook") throw Exception(u"no workbook");
        for (const TXmlNode& s : ChildLocal(root, u"sheets").Children()) {
            if (LocalName(s) != u"sheet") continue;
            TSheetRef r;
            r.Name = s.AttributeOr(u"name", u"");
            r.RelId = AttrLocal(s, u"id", true);
            r.SheetId = StrToIntDef(s.AttributeOr(u"sheetId", u"0"), 0);
            const auto it = rels.find(r.RelId);
            if (it != rels.end()) r.Part = it->second.second;
            b.Sheets.push_back(r);
        }
        if (b.Sheets.empty()) throw Exception(u"no sheets");
        const TXmlNode view = ChildLocal(ChildLocal(root, u"bookViews"), u"workbookView");
        b.Active = std::clamp(StrToIntDef(view.AttributeOr(u"activeTab", u"0"), 0), 0, int(b.Sheets.size()) - 1);
        for (const auto& [id, rel] : rels)
            if (rel.first.ends_with(u"/sharedStrings") && b.Zip->Contains(rel.second)) b.SharedParts.push_back(rel.second);
        return b;
    } catch (const Exception&) {
        throw Exception(u"Incorrect XLS file");
    }
}

// The texts the sheets' cells refer to, read only for a sheet that is read.
void ReadSharedStrings(TBook& B) {
    try {
        for (const String& part : B.SharedParts) {
            TXmlDocument sst;
            sst.LoadFromUtf8(B.Zip->Read(part));
            for (const TXmlNode& si : sst.DocumentElement().Children())
                if (LocalName(si) == u"si") B.Shared.push_back(UnescapeCellText(InlineText(si)));
        }
    } catch (const Exception&) {
        throw Exception(u"Incorrect XLS file");
    }
}

// A cell reference such as "AB12" or "$AB$12": false when it does not read.
bool CellRef(String Ref, int& Col, int& Row) {
    Ref.erase(std::remove(Ref.begin(), Ref.end(), u'$'), Ref.end());
    std::size_t i = 0;
    int c = 0;
    while (i < Ref.size() && ((Ref[i] >= u'A' && Ref[i] <= u'Z') || (Ref[i] >= u'a' && Ref[i] <= u'z'))) {
        c = c * 26 + (Ref[i] >= u'a' ? Ref[i] - u'a' : Ref[i] - u'A') + 1;
        if (c > 16384) return false;
        ++i;
    }
    const int r = i < Ref.size() && i > 0 ? StrToIntDef(Ref.substr(i), -1) : -1;
    if (r < 1) return false;
    Col = c;
    Row = r;
    return true;
}

// The values of a sheet by (row, column), 1-based, and its used range.
// The range a sheet declares is taken no further than the last column and
// row its cells stand in (HeldCol, HeldRow; a cell without a value counts):
// a declared range of the whole sheet over a cell or two would make a grid
// of seventeen thousand million cells that no save could write.
struct TSheetData {
    std::map<std::pair<int, int>, String> Cells;
    String Dimension;
    int HeldCol = 0, HeldRow = 0;

    void Hold(int Row, int Col) {
        HeldRow = std::max(HeldRow, Row);
        HeldCol = std::max(HeldCol, Col);
    }
    // The used range's last column and row, within the cells held and never before its first.
    void Clip(int FromCol, int FromRow, int& ToCol, int& ToRow) const {
        ToCol = std::max(FromCol, std::min(ToCol, HeldCol));
        ToRow = std::max(FromRow, std::min(ToRow, HeldRow));
    }
};

// ----- the old binary workbooks and documents (compound files)

// Whether the file is a compound file, the container of the old binary
// workbooks (.xls) and documents (.doc).
bool IsCompoundFile(const String& FileName) {
    static const char Signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    // A pipe or a device at the name is no compound file, and is not waited on.
    try {
        TFileStream f(FileName, fmOpenRead);
        char head[8] = {};
        return f.Read(head, 8) == 8 && std::equal(head, head + 8, Signature);
    } catch (const EStreamError&) {
        return false;
    }
}

// Whether the file is, or by its name would be, in the old binary format
// (extension Ext, ".xls" or ".doc"), which is never written: a package under
// such a name would pass for what it is not.
bool IsLegacyTarget(const String& FileName, const String& Ext) {
    const String lower = LowerCase(FileName);
    return (lower.size() >= Ext.size() && lower.compare(lower.size() - Ext.size(), Ext.size(), Ext) == 0) ||
           IsCompoundFile(FileName);
}

// The sheet of Names that Name stands for: the last of that name, or, as a
// workbook tells names apart without regard to case, the last that differs
// only in case; -1 when there is none.
int FindSheet(const std::vector<String>& Names, const String& Name) {
    int same = -1, alike = -1;
    for (int i = 0; i < int(Names.size()); ++i) {
        if (Names[i] == Name) same = i;
        else if (AnsiSameText(Names[i], Name)) alike = i;
    }
    return same >= 0 ? same : alike;
}

// A name a workbook can give a sheet: 1 to 31 characters, none of those
// that address a sheet's cells, no apostrophe at either end. Spreadsheet
// programs refuse a workbook whose sheet is named otherwise.
void CheckSheetName(const String& Name) {
    const bool valid = !Name.empty() && Name.size() <= 31 && Name.find_first_of(u":\\/?*[]") == String::npos &&
                       Name.front() != u'\'' && Name.back() != u'\'';
    if (!valid)
        throw EExGridError(u"Invalid worksheet name \"" + Name +
                           u"\": a name has 1 to 31 characters, none of : \\ / ? * [ ], and no apostrophe at its start or end");
}

const char16_t* const LegacyWorkbookNotWritten =
    u"Workbooks in the old binary format (.xls) are read but not written: ";
const char16_t* const LegacyDocumentNotWritten = u"Documents in the old binary format (.doc) are not written: ";

// An old binary workbook, read by the helper (ExGridLegacyBook.h); every
// failure of it is an incorrect file.
class TLegacyBook {
public:
    TLegacyBook(const String& FileName, const TLegacyBookRun& Run)
        : Sheets(ReadLegacyBook(FileName, -1, Run).Sheets), FFileName(FileName), FRun(Run) {}

    const std::vector<String> Sheets;

    // The values of sheet Index by (row, column), 1-based, and the range they span.
    TSheetData Read(int Index) const {
        TLegacyBookData b = ReadLegacyBook(FFileName, Index, FRun);
        // The workbook changed between the runs: not the one whose sheet was picked.
        if (b.Sheets != Sheets) throw Exception(u"Incorrect XLS file");
        TSheetData d;
        d.Cells = std::move(b.Cells);
        int c1 = 1 << 20, c2 = 0, r1 = 1 << 20, r2 = 0;
        for (const auto& [at, text] : d.Cells) {
            d.Hold(at.first, at.second);
            r1 = std::min(r1, at.first), r2 = std::max(r2, at.first);
            c1 = std::min(c1, at.second), c2 = std::max(c2, at.second);
        }
        if (c2) d.Dimension = TExGridTools::XLSColumnLetters(c1) + IntToStr(r1) + u":" +
                              TExGridTools::XLSColumnLetters(c2) + IntToStr(r2);
        return d;
    }

private:
    String FFileName;
    TLegacyBookRun FRun;
};

// The worksheet part's text.
std::string SheetPart(const TBook& B, const TSheetRef& Sheet) {
    try {
        return B.Zip->Read(Sheet.Part);
    } catch (const Exception&) {
        throw Exception(u"Incorrect XLS file");
    }
}

TSheetData ReadSheet(const TBook& B, const std::string& Part) {
    try {
        TSheetData d;
        TXmlDocument doc;
        doc.LoadFromUtf8(Part);
        const TXmlNode root = doc.DocumentElement();
        d.Dimension = ChildLocal(root, u"dimension").AttributeOr(u"ref", u"");
        int row = 0;
        for (const TXmlNode& r : ChildLocal(root, u"sheetData").Children()) {
            if (LocalName(r) != u"row") continue;
            row = StrToIntDef(r.AttributeOr(u"r", u""), row + 1);
            int col = 0;
            for (const TXmlNode& c : r.Children()) {
                if (LocalName(c) != u"c") continue;
                int cc = col + 1, rr = row;
                const String ref = c.AttributeOr(u"r", u"");
                if (!ref.empty() && !CellRef(ref, cc, rr)) throw Exception(u"bad cell");
                col = cc;
                d.Hold(rr, cc);
                const String t = c.AttributeOr(u"t", u"n");
                const String v = ChildLocal(c, u"v").InnerText();
                String s;
                if (t == u"s") {
                    const int i = StrToIntDef(v, -1);
                    if (i < 0 || i >= int(B.Shared.size())) throw Exception(u"bad string");
                    s = B.Shared[i];
                } else if (t == u"inlineStr") {
                    s = UnescapeCellText(InlineText(ChildLocal(c, u"is")));
                } else if (t == u"b") {
                    s = v == u"1" ? u"TRUE" : u"FALSE";
                } else if (t == u"e") {
                    continue;  // error values are not loaded
                } else {
                    s = v;
                }
                if (!s.empty()) d.Cells[{rr, cc}] = s;
            }
        }
        if (d.Dimension.empty()) {
            if (d.Cells.empty()) return d;
            int c1 = 1 << 20, c2 = 0;
            for (const auto& [k, v] : d.Cells) c1 = std::min(c1, k.second), c2 = std::max(c2, k.second);
            d.Dimension = TExGridTools::XLSColumnLetters(c1) + IntToStr(d.Cells.begin()->first.first) + u":" +
                          TExGridTools::XLSColumnLetters(c2) + IntToStr(d.Cells.rbegin()->first.first);
        }
        return d;
    } catch (const Exception&) {
        throw Exception(u"Incorrect XLS file");
    }
}

// ----- a sheet's cells counted from its text

// The cells of a worksheet part as ReadSheet will find them, counted from
// its text without parsing it into a document or reading a value: the range
// the sheet declares, the last column and row a cell stands in, and the
// places of the cells that surely hold a value (a truth value, or a value
// in plain characters that is no shared or inline text). Each cell counted
// is one ReadSheet loads, so that what the count refuses the load would
// refuse too, in a fraction of the time. False when the text holds what
// the count does not follow (a document type, an entity in a reference,
// tags that do not nest): then nothing is known and the sheet is read.
class TSheetCount {
public:
    explicit TSheetCount(std::string_view Text) : X(Text) {}

    bool Count(TSheetData& D, std::vector<std::pair<int, int>>& Valued) {
        FData = &D;
        FValued = &Valued;
        for (std::size_t i = X.find('<'); i != std::string_view::npos; i = X.find('<', i))
            if (!Markup(i)) return false;
        return FOpen.empty() && !FBad;
    }

private:
    // What ReadSheet reads of a start tag: its local name and the attributes
    // it takes by their exact names.
    struct TTag {
        std::string_view Local, R, T, Ref;
        bool Empty = false;  // <x/>
    };

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static std::string_view LocalOf(std::string_view Name) {
        const std::size_t colon = Name.find(':');
        return colon == std::string_view::npos ? Name : Name.substr(colon + 1);
    }

    // One piece of markup at I; I moves past it.
    bool Markup(std::size_t& I) {
        if (I + 1 >= X.size()) return false;
        switch (X[I + 1]) {
        case '!':
            if (X.compare(I, 4, "<!--") == 0) return Skip(I, "-->");
            if (X.compare(I, 9, "<![CDATA[") == 0) return Skip(I, "]]>");
            return false;  // a document type may declare entities
        case '?': return Skip(I, "?>");
        case '/': return End(I);
        default: break;
        }
        TTag t;
        if (!Start(I, t)) return false;
        Element(t, I);
        if (!t.Empty) FOpen.push_back(t.Local);
        else if (FOpen.size() == CellDepth) CellEnd();
        return true;
    }
    bool Skip(std::size_t& I, std::string_view Close) {
        const std::size_t e = X.find(Close, I + 2);
        if (e == std::string_view::npos) return false;
        I = e + Close.size();
        return true;
    }
    bool End(std::size_t& I) {
        const std::size_t gt = X.find('>', I);
        if (gt == std::string_view::npos || FOpen.empty()) return false;
        std::string_view name = X.substr(I + 2, gt - I - 2);
        while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
        if (LocalOf(name) != FOpen.back()) return false;
        FOpen.pop_back();
        if (FOpen.size() == CellDepth) CellEnd();
        if (FOpen.size() == SheetDataDepth && FInSheetData) FInSheetData = false, FSheetDataDone = true;
        I = gt + 1;
        return true;
    }
    bool Start(std::size_t& I, TTag& T) {
        std::size_t p = I + 1;
        const std::size_t n0 = p;
        while (p < X.size() && !IsSpace(X[p]) && X[p] != '>' && X[p] != '/') ++p;
        if (p == n0 || p >= X.size()) return false;
        T.Local = LocalOf(X.substr(n0, p - n0));
        for (;;) {
            while (p < X.size() && IsSpace(X[p])) ++p;
            if (p >= X.size()) return false;
            if (X[p] == '>') break;
            if (X[p] == '/') {
                if (p + 1 >= X.size() || X[p + 1] != '>') return false;
                T.Empty = true;
                ++p;
                break;
            }
            const std::size_t a0 = p;
            while (p < X.size() && !IsSpace(X[p]) && X[p] != '=' && X[p] != '>' && X[p] != '/') ++p;
            const std::string_view name = X.substr(a0, p - a0);
            while (p < X.size() && IsSpace(X[p])) ++p;
            if (name.empty() || p >= X.size() || X[p] != '=') return false;
            ++p;
            while (p < X.size() && IsSpace(X[p])) ++p;
            if (p >= X.size() || (X[p] != '"' && X[p] != '\'')) return false;
            const std::size_t e = X.find(X[p], p + 1);
            if (e == std::string_view::npos) return false;
            const std::string_view value = X.substr(p + 1, e - p - 1);
            std::string_view* kept = name == "r" ? &T.R : name == "t" ? &T.T : name == "ref" ? &T.Ref : nullptr;
            if (kept) {
                // A value with an entity is not followed; the parser refuses a name twice.
                if (kept->data() || value.find('&') != std::string_view::npos) FBad = true;
                *kept = value;
            }
            p = e + 1;
        }
        I = p + 1;
        return true;
    }
    // What ReadSheet takes of the element T, whose content starts at I.
    void Element(const TTag& T, std::size_t I) {
        const std::size_t depth = FOpen.size();
        if (FInSheetData && depth == CellDepth && T.Local == "c" && FOpen.back() == "row") {
            StartCell(T);  // an empty tag ends it at once (Markup)
        } else if (FInCell && depth == CellDepth + 1 && T.Local == "v" && !FValueSeen) {
            FValueSeen = true;
            if (!FTextType && !T.Empty && I < X.size() && !IsSpace(X[I]) && X[I] != '<' && X[I] != '&')
                FCellValued = true;
        } else if (FInSheetData && depth == SheetDataDepth + 1 && T.Local == "row") {
            FRow = Number(T.R, FRow + 1);
            FCol = 0;
        } else if (depth == SheetDataDepth && T.Local == "dimension" && !FDimensionSeen) {
            FDimensionSeen = true;
            FData->Dimension = Utf8ToString(std::string(T.Ref));
        } else if (depth == SheetDataDepth && T.Local == "sheetData" && !FSheetDataDone && !FInSheetData) {
            FInSheetData = !T.Empty;
            FSheetDataDone = T.Empty;
        }
    }
    // A cell takes the column after the last one without a reference; a
    // truth value is never empty.
    void StartCell(const TTag& T) {
        int cc = FCol + 1, rr = FRow;
        if (!T.R.empty() && !Reference(T.R, cc, rr)) FBad = true;
        FCol = cc;
        FData->Hold(rr, cc);
        FCell = {rr, cc};
        const std::string_view type = T.T.empty() ? std::string_view("n") : T.T;
        FTextType = type == "s" || type == "inlineStr" || type == "e" || type == "b";
        FCellValued = type == "b";
        FValueSeen = false;
        FInCell = true;
    }
    void CellEnd() {
        if (FInCell && FCellValued && !FBad) FValued->push_back(FCell);
        FInCell = FCellValued = false;
    }
    // A row number as StrToIntDef reads it; plain digits without the detour.
    static int Number(std::string_view V, int Default) {
        if (V.empty() || V.size() > 9) return StrToIntDef(Utf8ToString(std::string(V)), Default);
        int n = 0;
        for (char c : V) {
            if (c < '0' || c > '9') return StrToIntDef(Utf8ToString(std::string(V)), Default);
            n = n * 10 + (c - '0');
        }
        return n;
    }
    // A cell reference as CellRef reads it; capital letters and plain
    // digits without the detour.
    static bool Reference(std::string_view V, int& Col, int& Row) {
        std::size_t i = 0;
        int c = 0;
        while (i < V.size() && i < 3 && V[i] >= 'A' && V[i] <= 'Z') c = c * 26 + (V[i++] - 'A' + 1);
        const std::string_view digits = V.substr(i);
        const bool plain = i > 0 && c <= 16384 && !digits.empty() && digits.size() <= 9 && digits[0] != '0' &&
                           digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!plain) return CellRef(Utf8ToString(std::string(V)), Col, Row);
        int r = 0;
        for (char d : digits) r = r * 10 + (d - '0');
        Col = c;
        Row = r;
        return true;
    }

    static constexpr std::size_t SheetDataDepth = 1;  // under the worksheet
    static constexpr std::size_t CellDepth = 3;        // worksheet, sheetData, row

    std::string_view X;
    TSheetData* FData = nullptr;
    std::vector<std::pair<int, int>>* FValued = nullptr;
    std::vector<std::string_view> FOpen;
    bool FDimensionSeen = false, FInSheetData = false, FSheetDataDone = false;
    int FRow = 0, FCol = 0;
    std::pair<int, int> FCell{};
    bool FInCell = false, FTextType = false, FCellValued = false, FValueSeen = false, FBad = false;
};

// A tag's attribute value as written (no entities decoded).
std::string TagAttr(const std::string& Tag, const std::string& Name) {
    for (std::size_t p = Tag.find(Name + "="); p != std::string::npos; p = Tag.find(Name + "=", p + 1)) {
        if (p == 0 || !std::isspace(static_cast<unsigned char>(Tag[p - 1]))) continue;
        const std::size_t q = p + Name.size() + 1;
        if (q >= Tag.size()) break;
        const char quote = Tag[q];
        const std::size_t e = Tag.find(quote, q + 1);
        if (e == std::string::npos) break;
        return Tag.substr(q + 1, e - q - 1);
    }
    return {};
}

std::string DropAttr(std::string Tag, const std::string& Name) {
    const std::string v = TagAttr(Tag, Name);
    if (v.empty()) return Tag;
    const std::size_t p = Tag.find(" " + Name + "=");
    if (p != std::string::npos) Tag.erase(p, Name.size() + v.size() + 4);
    return Tag;
}

// The extent of an element named Name (prefix included) that starts at
// From: up to and with its end tag, or its own "/>".
std::size_t ElementEnd(const std::string& X, std::size_t From, const std::string& Name) {
    const std::size_t gt = X.find('>', From);
    if (gt == std::string::npos) return std::string::npos;
    if (X[gt - 1] == '/') return gt + 1;
    const std::size_t e = X.find("</" + Name + ">", gt);
    return e == std::string::npos ? std::string::npos : e + Name.size() + 3;
}

// The first start tag of an element whose local name is Local: its
// position and full name, or npos.
std::size_t FindStart(const std::string& X, const std::string& Local, std::string& Name, std::size_t From = 0) {
    for (std::size_t p = X.find('<', From); p != std::string::npos; p = X.find('<', p + 1)) {
        std::size_t e = p + 1;
        while (e < X.size() && !std::isspace(static_cast<unsigned char>(X[e])) && X[e] != '>' && X[e] != '/') ++e;
        const std::string n = X.substr(p + 1, e - p - 1);
        const std::size_t colon = n.find(':');
        if ((colon == std::string::npos ? n : n.substr(colon + 1)) == Local) {
            Name = n;
            return p;
        }
    }
    return std::string::npos;
}

// A sheet's rows and cells as written, each cell's XML kept whole, so that
// cells outside a written block come back unchanged.
struct TRawSheet {
    std::map<int, std::string> RowTags;                  // the start tag of each row, without "spans"
    std::map<std::pair<int, int>, std::string> Cells;    // (row, column) -> the cell element
};

// A start tag of exactly this name at P.
bool IsTagAt(const std::string& X, std::size_t P, const std::string& Name) {
    if (X.compare(P, Name.size() + 1, "<" + Name) != 0) return false;
    const std::size_t e = P + Name.size() + 1;
    return e < X.size() && (X[e] == '>' || X[e] == '/' || std::isspace(static_cast<unsigned char>(X[e])));
}

TRawSheet ParseRawSheet(const std::string& Data, const std::string& P) {
    TRawSheet s;
    int row = 0, col = 0;
    std::size_t p = 0;
    while ((p = Data.find('<', p)) != std::string::npos) {
        if (IsTagAt(Data, p, P + "row")) {
            const std::size_t gt = Data.find('>', p);
            if (gt == std::string::npos) throw Exception(u"bad row");
            std::string tag = Data.substr(p, gt - p + 1);
            row = StrToIntDef(Utf8ToString(TagAttr(tag, "r")), row + 1);
            col = 0;
            if (tag.ends_with("/>")) tag = tag.substr(0, tag.size() - 2) + ">";
            s.RowTags[row] = DropAttr(tag, "spans");
            p = gt + 1;
        } else if (IsTagAt(Data, p, P + "c")) {
            const std::size_t e = ElementEnd(Data, p, P + "c");
            if (e == std::string::npos) throw Exception(u"bad cell");
            const std::string cell = Data.substr(p, e - p);
            int cc = col + 1, rr = row;
            const std::string ref = TagAttr(cell.substr(0, cell.find('>') + 1), "r");
            if (!ref.empty() && !CellRef(Utf8ToString(ref), cc, rr)) throw Exception(u"bad cell");
            col = cc;
            if (!s.RowTags.count(rr)) s.RowTags[rr] = "<" + P + "row r=\"" + std::to_string(rr) + "\">";
            s.Cells[{rr, cc}] = cell;
            p = e;
        } else {
            ++p;
        }
    }
    return s;
}

std::string RangeText(int C1, int R1, int C2, int R2) {
    return StringToUtf8(TExGridTools::XLSColumnLetters(C1) + IntToStr(R1) + u":" + TExGridTools::XLSColumnLetters(C2) +
                        IntToStr(R2));
}

// The sheet data holding Block (rows of texts from column A of row Top on)
// over the sheet's other cells, and the range it spans.
std::string SheetDataText(TRawSheet& Raw, const std::vector<std::vector<String>>& Block, const std::string& P,
                          std::string& Range, int Top = 1) {
    const int rows = int(Block.size()), cols = rows ? int(Block[0].size()) : 0;
    for (int r = Top; r < Top + rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const auto it = Raw.Cells.find({r, c});
            const std::string style = it == Raw.Cells.end() ? std::string() : TagAttr(it->second.substr(0, it->second.find('>') + 1), "s");
            const String& v = Block[r - Top][c - 1];
            // The block's last cell is written empty when it is: the reader
            // takes a sheet no further than its cells, and the block comes
            // back in its own shape.
            const bool corner = r == Top + rows - 1 && c == cols;
            if (v.empty() && !corner) {
                if (it != Raw.Cells.end()) Raw.Cells.erase(it);
                continue;
            }
            if (!Raw.RowTags.count(r)) Raw.RowTags[r] = "<" + P + "row r=\"" + std::to_string(r) + "\">";
            const std::string ref = StringToUtf8(TExGridTools::XLSColumnLetters(c) + IntToStr(r));
            const std::string head = "<" + P + "c r=\"" + ref + "\"" + (style.empty() ? "" : " s=\"" + style + "\"");
            Raw.Cells[{r, c}] = v.empty() ? head + "/>"
                                          : head + " t=\"inlineStr\"><" + P + "is><" + P + "t xml:space=\"preserve\">" +
                                                XmlText(EscapeCellText(v)) + "</" + P + "t></" + P + "is></" + P + "c>";
        }
    std::string out = "<" + P + "sheetData>";
    // The written block counts as used, empty cells at its edges too, so
    // that it reads back in its own shape.
    int c1 = 1 << 20, c2 = 0, r1 = 1 << 20, r2 = 0;
    if (rows && cols) c1 = 1, r1 = Top, c2 = cols, r2 = Top + rows - 1;
    for (const auto& [row, tag] : Raw.RowTags) {
        out += tag;
        for (auto it = Raw.Cells.lower_bound({row, 0}); it != Raw.Cells.end() && it->first.first == row; ++it) {
            out += it->second;
            c1 = std::min(c1, it->first.second), c2 = std::max(c2, it->first.second);
            r1 = std::min(r1, row), r2 = std::max(r2, row);
        }
        out += "</" + P + "row>";
    }
    out += "</" + P + "sheetData>";
    Range = c2 ? RangeText(c1, r1, c2, r2) : "A1";
    return out;
}

// The sheet part with its data replaced by Block (from row Top on) over its other cells.
std::string SpliceSheet(const std::string& Sheet, const std::vector<std::vector<String>>& Block, int Top = 1) {
    std::string name;
    const std::size_t p = FindStart(Sheet, "sheetData", name);
    if (p == std::string::npos) throw Exception(u"no sheet data");
    const std::size_t e = ElementEnd(Sheet, p, name);
    if (e == std::string::npos) throw Exception(u"no sheet data");
    const std::string prefix = name.substr(0, name.find(':') == std::string::npos ? 0 : name.find(':') + 1);
    const std::size_t inner = Sheet.find('>', p) + 1;
    TRawSheet raw = ParseRawSheet(inner < e ? Sheet.substr(inner, e - inner) : std::string(), prefix);
    std::string range;
    std::string out = Sheet.substr(0, p) + SheetDataText(raw, Block, prefix, range, Top) + Sheet.substr(e);
    std::string dim;
    const std::size_t d = FindStart(out, "dimension", dim);
    if (d != std::string::npos && d < p) {
        const std::size_t de = out.find('>', d);
        out.replace(d, de - d + 1, "<" + dim + " ref=\"" + range + "\"/>");
    }
    return out;
}

// The row of the sheet's active cell (its first view's selection), 1 without one.
int ActiveCellRow(const std::string& Sheet) {
    std::string name;
    const std::size_t p = FindStart(Sheet, "selection", name);
    if (p == std::string::npos) return 1;
    const std::size_t gt = Sheet.find('>', p);
    if (gt == std::string::npos) return 1;
    int col = 0, row = 0;
    const std::string ref = TagAttr(Sheet.substr(p, gt - p + 1), "activeCell");
    return !ref.empty() && CellRef(Utf8ToString(ref), col, row) && row <= 1048576 ? row : 1;
}

std::string NewSheetPart(const std::vector<std::vector<String>>& Block) {
    TRawSheet raw;
    std::string range;
    const std::string data = SheetDataText(raw, Block, "", range);
    return std::string(XmlHead) + "<worksheet xmlns=\"" + NsSheet + "\" xmlns:r=\"" + NsRel + "\"><dimension ref=\"" +
           range + "\"/>" + data + "</worksheet>";
}

// A new package's first parts: the content types, Overrides after the two
// defaults, and the package's relationship to its main part at Main.
std::map<String, std::string> NewPackage(const std::string& Overrides, const std::string& Main) {
    std::map<String, std::string> parts;
    parts[u"[Content_Types].xml"] =
        std::string(XmlHead) + "<Types xmlns=\"" + NsTypes +
        "\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" + Overrides + "</Types>";
    parts[u"_rels/.rels"] = std::string(XmlHead) + "<Relationships xmlns=\"" + NsPackageRel +
                            "\"><Relationship Id=\"rId1\" Type=\"" + RelOfficeDocument + "\" Target=\"" + Main +
                            "\"/></Relationships>";
    return parts;
}

// A workbook of one sheet.
std::map<String, std::string> NewBook(const String& SheetName, const std::vector<std::vector<String>>& Block) {
    std::map<String, std::string> parts = NewPackage(
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + std::string(TypeWorksheet) + "\"/>",
        "xl/workbook.xml");
    parts[u"xl/_rels/workbook.xml.rels"] =
        std::string(XmlHead) + "<Relationships xmlns=\"" + NsPackageRel + "\"><Relationship Id=\"rId1\" Type=\"" +
        RelWorksheet + "\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + NsRel +
        "/styles\" Target=\"styles.xml\"/></Relationships>";
    parts[u"xl/workbook.xml"] = std::string(XmlHead) + "<workbook xmlns=\"" + NsSheet + "\" xmlns:r=\"" + NsRel +
                                "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets><sheet name=\"" +
                                XmlText(SheetName) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts[u"xl/styles.xml"] =
        std::string(XmlHead) + "<styleSheet xmlns=\"" + NsSheet +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    parts[u"xl/worksheets/sheet1.xml"] = NewSheetPart(Block);
    return parts;
}

// Inserts Text before the closing tag of the element whose local name is Local.
void InsertBeforeEnd(std::string& X, const std::string& Local, const std::string& Text) {
    std::string name;
    const std::size_t p = FindStart(X, Local, name);
    if (p == std::string::npos) throw Exception(u"missing " + Utf8ToString(Local));
    const std::size_t gt = X.find('>', p);
    if (X[gt - 1] == '/') {
        X.replace(gt - 1, 2, ">" + Text + "</" + name + ">");
        return;
    }
    const std::size_t e = X.find("</" + name + ">", gt);
    if (e == std::string::npos) throw Exception(u"missing end of " + Utf8ToString(Local));
    X.insert(e, Text);
}

std::string PrefixOfName(const std::string& Name) {
    const std::size_t c = Name.find(':');
    return c == std::string::npos ? std::string() : Name.substr(0, c + 1);
}

void WritePackage(const String& FileName, const std::map<String, std::string>& Parts,
                  const std::vector<String>& Order) {
    try {
        TZipWriter w(FileName);
        for (const String& n : Order) w.Add(n, Parts.at(n));
        for (const auto& [n, bytes] : Parts)
            if (std::find(Order.begin(), Order.end(), n) == Order.end()) w.Add(n, bytes);
        w.Commit();
    } catch (const Exception& E) {
        throw EExGridError(u"Cannot Create file " + FileName + u": " + E.Message());
    }
}

// Every part of a package in archive order.
std::vector<String> ReadPackage(const TZipReader& Zip, std::map<String, std::string>& Parts) {
    std::vector<String> order;
    for (const TZipEntry& e : Zip.Entries()) {
        if (e.Name.ends_with(u"/")) continue;
        Parts[e.Name] = Zip.Read(e.Name);
        order.push_back(e.Name);
    }
    return order;
}

// ----- documents

std::string RunsText(const String& S, const std::string& P) {
    std::string out;
    String line;
    bool first = true;
    auto flush = [&] {
        if (!first) out += "<" + P + "br/>";
        first = false;
        if (!line.empty()) out += "<" + P + "t xml:space=\"preserve\">" + XmlText(line) + "</" + P + "t>";
        line.clear();
    };
    for (Char c : S) {
        if (c == u'\r') continue;
        if (c == u'\n')
            flush();
        else
            line += c;
    }
    flush();
    return "<" + P + "r>" + out + "</" + P + "r>";
}

// A document package as read: its parts in archive order, the main part and
// the prefix its elements take ("w:", as a new document writes them).
struct TDocPackage {
    std::map<String, std::string> Parts;
    std::vector<String> Order;
    String Main = u"word/document.xml";
    std::string P = "w:";
};

TDocPackage OpenDocPackage(const String& FileName) {
    TDocPackage doc;
    try {
        TZipReader zip(FileName);
        doc.Order = ReadPackage(zip, doc.Parts);
        doc.Main = MainPart(zip, doc.Main);
        TXmlDocument d;
        d.LoadFromUtf8(doc.Parts.at(doc.Main));
        if (LocalName(d.DocumentElement()) != u"document") throw Exception(u"no document");
        doc.P = StringToUtf8(PrefixOf(d.DocumentElement()));
    } catch (const Exception& E) {
        throw EExGridError(u"Cannot open document " + FileName + u": " + E.Message());
    }
    return doc;
}

// A new package that holds the document alone, its body the table.
std::map<String, std::string> NewDocParts(const String& Main, const std::string& Table) {
    std::map<String, std::string> parts = NewPackage(
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>",
        "word/document.xml");
    parts[Main] = std::string(XmlHead) + "<w:document xmlns:w=\"" + NsWord + "\"><w:body>" + Table +
                  "</w:body></w:document>";
    return parts;
}

// The window text as a paragraph, then the table's frame: single lines all
// round and between the cells, a column per grid column at its width in
// twips (15 to the screen pixel).
std::string DocTableHead(const std::string& P, const String& Title, const std::vector<int>& Widths) {
    std::string t = "<" + P + "p>" + RunsText(Title, P) + "</" + P + "p>";
    t += "<" + P + "tbl><" + P + "tblPr><" + P + "tblW " + P + "w=\"0\" " + P + "type=\"auto\"/><" + P + "tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        t += "<" + P + side + " " + P + "val=\"single\" " + P + "sz=\"4\" " + P + "space=\"0\" " + P +
             "color=\"auto\"/>";
    t += "</" + P + "tblBorders></" + P + "tblPr><" + P + "tblGrid>";
    for (int w : Widths) t += "<" + P + "gridCol " + P + "w=\"" + std::to_string(w * 15) + "\"/>";
    return t + "</" + P + "tblGrid>";
}

// A cell as the document's table takes it.
struct TDocCell {
    TAlignment Align;
    String Text;
};

// A table row; left-aligned paragraphs take the document's default.
std::string DocTableRow(const std::string& P, const std::vector<TDocCell>& Cells) {
    std::string t = "<" + P + "tr>";
    for (const TDocCell& c : Cells) {
        const char* jc = c.Align == taRightJustify ? "right" : c.Align == taCenter ? "center" : nullptr;
        t += "<" + P + "tc><" + P + "p>";
        if (jc) t += "<" + P + "pPr><" + P + "jc " + P + "val=\"" + jc + "\"/></" + P + "pPr>";
        t += RunsText(c.Text, P) + "</" + P + "p></" + P + "tc>";
    }
    return t + "</" + P + "tr>";
}

// The start of the document: right after the body's opening tag; npos for a
// body that is missing or empty-tagged.
std::size_t BodyStart(const std::string& Doc) {
    std::string body;
    const std::size_t b = FindStart(Doc, "body", body);
    const std::size_t gt = b == std::string::npos ? b : Doc.find('>', b);
    if (gt == std::string::npos || Doc[gt - 1] == '/') return std::string::npos;
    return gt + 1;
}

// Right after the paragraph that holds the bookmark's start; npos without one.
std::size_t AfterBookmark(const std::string& Doc, const std::string& P, const String& Bookmark) {
    const std::string bm = "<" + P + "bookmarkStart";
    const std::string pEnd = "</" + P + "p>";
    for (std::size_t p = Doc.find(bm); p != std::string::npos; p = Doc.find(bm, p + 1)) {
        const std::size_t gt = Doc.find('>', p);
        if (gt == std::string::npos) break;
        if (TagAttr(Doc.substr(p, gt - p + 1), P + "name") != XmlText(Bookmark)) continue;
        const std::size_t e = Doc.find(pEnd, gt);
        return e == std::string::npos ? e : e + pEnd.size();
    }
    return std::string::npos;
}

// At the end: before the section settings that close the body, when no
// paragraph or table follows them; npos without the body's end.
std::size_t BodyEnd(const std::string& Doc, const std::string& P) {
    const std::size_t body = Doc.rfind("</" + P + "body>");
    if (body == std::string::npos) return body;
    const std::size_t sect = Doc.rfind("<" + P + "sectPr", body);
    if (sect == std::string::npos) return body;
    const std::size_t lastP = Doc.rfind("</" + P + "p>", body), lastT = Doc.rfind("</" + P + "tbl>", body);
    const bool last = (lastP == std::string::npos || lastP < sect) && (lastT == std::string::npos || lastT < sect);
    return last ? sect : body;
}

// Where the table goes: at the start without a bookmark, else after the
// bookmark's paragraph or, failing that, at the end.
std::size_t TableSpot(const std::string& Doc, const std::string& P, const String* Bookmark) {
    if (!Bookmark) return BodyStart(Doc);
    const std::size_t at = AfterBookmark(Doc, P, *Bookmark);
    return at != std::string::npos ? at : BodyEnd(Doc, P);
}

// The document's table goes into its main part, and a package's part holds
// at most MaxZipEntrySize bytes (the readers refuse a larger one too): a
// table past it is refused at once, before the part is made.
void CheckDocumentPart(long long Cols, long long Rows, long long Bytes) {
    if (Bytes <= (long long)MaxZipEntrySize) return;
    throw EExGridError(u"Grid too large for operation: saving " + IntToStr(Cols) + u" columns by " + IntToStr(Rows) +
                       u" rows takes more than the " + IntToStr((long long)MaxZipEntrySize) +
                       u" bytes a document part may hold");
}

}  // namespace

// ===== A1 addresses

bool TExGridTools::XLSRangeBounds(const String& Address, int& FromCol, int& FromRow, int& ToCol, int& ToRow) {
    FromCol = FromRow = ToCol = ToRow = -1;
    const auto colon = Address.find(u':');
    if (colon == String::npos) {
        // One cell; an address that does not read stands for the first cell.
        if (!CellRef(Address, FromCol, FromRow)) FromCol = FromRow = 1;
        ToCol = FromCol;
        ToRow = FromRow;
        return true;
    }
    String a = Address.substr(0, colon), b = Address.substr(colon + 1);
    if (!a.empty() && a[0] == u'$') a.erase(0, 1);
    if (!b.empty() && b[0] == u'$') b.erase(0, 1);
    if (!a.empty() && a[0] >= u'0' && a[0] <= u'9') {
        // Whole rows.
        FromRow = StrToIntDef(a, -1);
        ToRow = StrToIntDef(b, -1);
        FromCol = 1;
        ToCol = 256;
    } else {
        if (!CellRef(a, FromCol, FromRow)) FromCol = FromRow = -1;
        if (!CellRef(b, ToCol, ToRow)) ToCol = ToRow = -1;
    }
    return FromCol > 0 && FromRow > 0 && ToCol >= FromCol && ToRow >= FromRow;
}

String TExGridTools::XLSColumnLetters(int Col) {
    String s;
    for (; Col > 0; Col = (Col - 1) / 26) s.insert(s.begin(), Char(u'A' + (Col - 1) % 26));
    return s;
}

// ===== workbooks

std::unique_ptr<TStringList> TExGridTools::GetXLSSheets(const String& FileName) {
    THourGlass wait;
    auto list = std::make_unique<TStringList>();
    if (IsCompoundFile(FileName)) {
        for (const String& s : TLegacyBook(FileName, FLegacyBookRun).Sheets) list->Add(s);
        return list;
    }
    const TBook b = OpenBook(FileName);
    for (const TSheetRef& s : b.Sheets) list->Add(s.Name);
    return list;
}

void TExGridTools::LoadFromXLS(const String& FileName) { LoadXLS(FileName, nullptr); }

void TExGridTools::LoadFromXLSSheet(const String& FileName, const String& SheetName) { LoadXLS(FileName, &SheetName); }

void TExGridTools::LoadXLS(const String& FileName, const String* SheetName) {
    THourGlass wait;
    // The sheet's values: from the newer package, or from an old binary
    // workbook, whose active sheet is its first (the library does not say).
    TSheetData d;
    auto pick = [&](const std::vector<String>& Names, int Active) {
        if (!SheetName) return Active;
        const int sheet = FindSheet(Names, *SheetName);
        if (sheet < 0) throw EExGridError(u"Excel worksheet " + *SheetName + u" not found");
        return sheet;
    };
    const int FC = FGrid.FixedCols(), FR = FGrid.FixedRows();
    const int CO = SaveFixedCells || SaveFixedCols ? 0 : FC;
    const int RO = SaveFixedCells || SaveFixedRows ? 0 : FR;
    // The sheet's used range (within the cells it holds) and the grid's
    // columns and rows it takes; false for a range that does not read.
    int c1, r1, c2, r2, cols, rows;
    const auto range = [&](const TSheetData& s) {
        if (!XLSRangeBounds(s.Dimension.empty() ? String(u"A1") : s.Dimension, c1, r1, c2, r2)) return false;
        s.Clip(c1, r1, c2, r2);
        if (c2 - c1 >= 16384 || r2 - r1 >= 1048576) return false;
        // The sheet's columns are the file's: a hidden column of the grid keeps
        // its cells unless the sheet holds it in its place (SaveHiddenCells).
        cols = c2 - c1 + 1 + CO, rows = r2 - r1 + 1 + RO;
        return true;
    };
    // The store's room for the cells at (row, column) of the sheet, in the
    // order the load writes them (by row, then column); Empty the cells
    // whose text is empty.
    const auto checkRoom = [&](std::vector<std::pair<int, int>> Cells, const std::set<std::pair<int, int>>& Empty) {
        std::sort(Cells.begin(), Cells.end());
        TLoadRows places;
        for (const auto& [row, col] : Cells) {
            const int r = row - r1, c = col - c1;
            if (r >= 0 && c >= 0 && r + RO < rows && c + CO < cols)
                LoadedText(places, LoadColumn(CO + c), RO + r, !Empty.contains({row, col}));
        }
        CheckLoadSize(places, true);
    };
    if (IsCompoundFile(FileName)) {
        const TLegacyBook b(FileName, FLegacyBookRun);
        d = b.Read(pick(b.Sheets, 0));
    } else {
        TBook b = OpenBook(FileName);
        std::vector<String> names;
        for (const TSheetRef& s : b.Sheets) names.push_back(s.Name);
        const std::string part = SheetPart(b, b.Sheets[pick(names, b.Active)]);
        // A sheet past the store's budget is refused from its cells'
        // references, before its texts are read: counting takes a fraction
        // of reading.
        TSheetData counted;
        std::vector<std::pair<int, int>> valued;
        if (TSheetCount(part).Count(counted, valued) && range(counted)) checkRoom(valued, {});
        ReadSharedStrings(b);
        d = ReadSheet(b, part);
    }
    if (!range(d)) throw Exception(u"Incorrect XLS file");
    std::vector<std::pair<int, int>> loaded;
    std::set<std::pair<int, int>> empty;
    loaded.reserve(d.Cells.size());
    for (const auto& [k, v] : d.Cells) {
        loaded.push_back(k);
        if (v.empty()) empty.insert(k);
    }
    checkRoom(std::move(loaded), empty);
    // A sheet saved without the fixed cells leaves room for the grid's
    // footers and right fixed columns, which come back at the new ends.
    const int right = LeftOutRightCols(), footers = LeftOutFooters();
    ReleaseHiddenRows();
    KeepFixedEnds();
    // From here on the grid changes: its rows are replaced however the load ends.
    struct TChanged {
        TExGridTools& T;
        ~TChanged() { T.CellsLoaded(); }
    } changed{*this};
    TUpdateLock lock(FGrid);
    FGrid.SetColCount(int(LoadedColCount(cols)) + right);
    FGrid.SetRowCount(rows + footers);
    if (FC < FGrid.ColCount() && FGrid.FixedCols() != FC) FGrid.SetFixedCols(FC);
    if (FR < rows && FGrid.FixedRows() != FR) FGrid.SetFixedRows(FR);
    // The sheet's empty cells show empty: nothing of an earlier content stays.
    ClearReplacedTexts(CO, RO);
    for (const auto& [k, v] : d.Cells) {
        const int r = k.first - r1, c = k.second - c1;
        if (r < 0 || c < 0 || r + RO >= rows || c + CO >= cols) continue;
        FGrid.LoadCell(LoadColumn(CO + c), RO + r, v);
    }
}

// A workbook file stands for the open workbook: without CreateNewSheet the
// block goes into its active sheet from the row of the active cell on, and
// with it (or without a file) a new workbook replaces the file.
void TExGridTools::SaveToXLS(const String& FileName, bool CreateNewSheet) {
    WriteXLS(FileName, nullptr, CreateNewSheet);
}

void TExGridTools::SaveToXLSSheet(const String& FileName, const String& SheetName) {
    WriteXLS(FileName, &SheetName, false);
}

void TExGridTools::WriteXLS(const String& FileName, const String* SheetName, bool NewBook) {
    if (IsLegacyTarget(FileName, u".xls")) throw EExGridError(LegacyWorkbookNotWritten + FileName);
    THourGlass wait;
    const int h = SaveHiddenCells ? FGrid.NumHiddenColumns() : 0;
    const int c0 = SaveStartCol(), c1 = SaveEndCol() + h, r0 = SaveStartRow(), r1 = SaveEndRow();
    // The block holds a text for every cell before the sheet is written,
    // and is held to what a load of it may hold, so that it loads back:
    // the block's own slots, and the load's count of the texts it writes
    // where that is more (rows the store keeps by their far cells).
    const long long cols = (long long)c1 - c0 + 1, rows = (long long)r1 - r0 + 1;
    const long long slots = LoadBytes(rows, std::max(0LL, cols) * std::max(0LL, rows));
    CheckSaveBytes(cols, rows, slots);
    std::vector<std::vector<String>> block;
    TLoadRows written;
    // The texts the block holds count besides: two bytes a code unit.
    long long texts = 0;
    FGrid.ExportNotification(0, r0);
    for (int r = r0; r <= r1; ++r) {
        FGrid.ExportNotification(5, r);
        std::vector<String> line;
        // A CR goes as the string type's escape (EscapeCellText): dropped,
        // a lone one would be lost and a CR LF read back as a LF.
        for (int c = c0; c <= c1; ++c) {
            line.push_back(FGrid.SaveCell(SaveColumn(c), r));
            texts += 2 * (long long)line.back().size();
            if (!line.back().empty()) written.Text(SaveColumn(c), r);
        }
        block.push_back(std::move(line));
        CheckSaveBytes(cols, rows, slots + texts);
    }
    CheckSaveBytes(cols, rows, std::max(slots, LoadRoomBytes(written)) + texts);
    FGrid.ExportNotification(2);

    if (NewBook || !FileExists(FileName)) {
        if (SheetName) CheckSheetName(*SheetName);
        const auto parts = ::NewBook(SheetName ? *SheetName : String(u"Sheet1"), block);
        WritePackage(FileName, parts, {u"[Content_Types].xml", u"_rels/.rels", u"xl/workbook.xml"});
        return;
    }
    std::map<String, std::string> parts;
    std::vector<String> order;
    try {
        TBook b = OpenBook(FileName);
        order = ReadPackage(*b.Zip, parts);
        int sheet = b.Active;
        if (SheetName) {
            std::vector<String> names;
            for (const TSheetRef& s : b.Sheets) names.push_back(s.Name);
            sheet = FindSheet(names, *SheetName);
            if (sheet < 0) CheckSheetName(*SheetName);
        }
        if (sheet >= 0) {
            std::string& part = parts.at(b.Sheets[sheet].Part);
            part = SpliceSheet(part, block, SheetName ? 1 : ActiveCellRow(part));
        } else {
            // A new sheet: its part, its relationship, its entry and its type.
            int n = 1, id = 0, rel = 1;
            while (parts.count(FolderOf(b.Part) + u"worksheets/sheet" + IntToStr(n) + u".xml")) ++n;
            for (const TSheetRef& s : b.Sheets) id = std::max(id, s.SheetId);
            const String relsName = RelsOf(b.Part);
            const auto rels = ReadRels(*b.Zip, relsName, FolderOf(b.Part));
            while (rels.count(u"rId" + IntToStr(rel))) ++rel;
            const String part = FolderOf(b.Part) + u"worksheets/sheet" + IntToStr(n) + u".xml";
            parts[part] = NewSheetPart(block);
            order.push_back(part);
            const std::string rid = "rId" + std::to_string(rel);
            if (!parts.count(relsName)) {
                parts[relsName] = std::string(XmlHead) + "<Relationships xmlns=\"" + NsPackageRel + "\"/>";
                order.push_back(relsName);
            }
            InsertBeforeEnd(parts[relsName], "Relationships",
                            "<Relationship Id=\"" + rid + "\" Type=\"" + RelWorksheet + "\" Target=\"worksheets/sheet" +
                                std::to_string(n) + ".xml\"/>");
            std::string sheetsName;
            FindStart(parts[b.Part], "sheets", sheetsName);
            const std::string p = PrefixOfName(sheetsName);
            InsertBeforeEnd(parts[b.Part], "sheets",
                            "<" + p + "sheet xmlns:r=\"" + NsRel + "\" name=\"" + XmlText(*SheetName) +
                                "\" sheetId=\"" + std::to_string(id + 1) + "\" r:id=\"" + rid + "\"/>");
            std::string types;
            FindStart(parts.at(u"[Content_Types].xml"), "Types", types);
            InsertBeforeEnd(parts[u"[Content_Types].xml"], "Types",
                            "<" + PrefixOfName(types) + "Override PartName=\"/" + StringToUtf8(part) +
                                "\" ContentType=\"" + TypeWorksheet + "\"/>");
        }
    } catch (const EExGridError&) {
        throw;
    } catch (const Exception& E) {
        throw EExGridError(u"Cannot open workbook " + FileName + u": " + E.Message());
    }
    WritePackage(FileName, parts, order);
}

// ===== documents

// A document file stands for the open document: without CreateNewDocument
// the grid goes to the start of the document in the file, with it (or
// without a file) a new document replaces the file.
void TExGridTools::SaveToDOC(const String& FileName, bool CreateNewDocument) {
    WriteDOC(FileName, nullptr, CreateNewDocument || !FileExists(FileName));
}

void TExGridTools::AppendToDoc(const String& FileName, const String& Bookmark) {
    WriteDOC(FileName, &Bookmark, false);
}

void TExGridTools::WriteDOC(const String& FileName, const String* Bookmark, bool NewDocument) {
    if (IsLegacyTarget(FileName, u".doc")) throw EExGridError(LegacyDocumentNotWritten + FileName);
    // The table is built whole; an empty cell takes "<w:tc><w:p><w:r></w:r></w:p></w:tc>".
    CheckSaveSize(FGrid.ColCount(), FGrid.RowCount(), 35);
    THourGlass wait;
    TDocPackage doc = NewDocument ? TDocPackage{} : OpenDocPackage(FileName);

    // The window text, then the table of the cells, read a row at a time
    // between the export notifications.
    const int rows = FGrid.RowCount(), cols = FGrid.ColCount();
    const long long partBefore = NewDocument ? 0 : (long long)doc.Parts[doc.Main].size();
    const long long p = (long long)doc.P.size();
    // At the least "<w:tr></w:tr>" a row and "<w:tc><w:p><w:r></w:r></w:p></w:tc>" a cell.
    CheckDocumentPart(cols, rows, partBefore + rows * (9 + 2 * p) + (long long)rows * cols * (23 + 6 * p));
    const String title = FGrid.Text();
    std::vector<int> widths;
    for (int g = 0; g < cols; ++g) widths.push_back(FGrid.ColWidths(g));
    std::string tbl = DocTableHead(doc.P, title, widths);
    FGrid.ExportNotification(0, 0);
    for (int d = 0; d < rows; ++d) {
        FGrid.ExportNotification(5, d + 1);  // table rows count from 1
        std::vector<TDocCell> cells;
        for (int g = 0; g < cols; ++g) {
            const int rc = FGrid.RealColIndex(g);
            const TAlignment a = FGrid.CellAlignment(rc, d);
            cells.push_back({a, FGrid.SaveCell(rc, d)});
        }
        tbl += DocTableRow(doc.P, cells);
        // The table is held whole before it goes out: its texts count.
        CheckSaveBytes(cols, rows, (long long)tbl.size());
        CheckDocumentPart(cols, rows, partBefore + (long long)tbl.size());
    }
    tbl += "</" + doc.P + "tbl><" + doc.P + "p/>";
    FGrid.ExportNotification(2);

    if (NewDocument) {
        WritePackage(FileName, NewDocParts(doc.Main, tbl), {u"[Content_Types].xml", u"_rels/.rels", doc.Main});
        return;
    }
    std::string& main = doc.Parts[doc.Main];
    const std::size_t at = TableSpot(main, doc.P, Bookmark);
    if (at == std::string::npos) throw EExGridError(u"Cannot open document " + FileName);
    main.insert(at, tbl);
    WritePackage(FileName, doc.Parts, doc.Order);
}

// ===== database files

void TExGridTools::LoadFromMDBSQL(const String& FileName, const String& SQL) {
    TDbResult res;
    try {
        TDatabase db(FileName);
        // No more rows than the grid has room for below its fixed ones.
        TDbLimits limits;
        limits.MaxRows = GridExtentLimit - FGrid.FixedRows();
        if (FQueryTimeLimit > 0) limits.MaxMilliseconds = FQueryTimeLimit;
        res = db.Query(SQL, limits);
    } catch (const EDatabaseError& E) {
        throw EExGridError(E.Message());
    }
    TUpdateLock lock(FGrid);
    ReleaseHiddenRows();
    const int FC = FGrid.FixedCols(), FR = FGrid.FixedRows();
    // The field names' row and the records' rows hold the query's answer alone.
    ClearReplacedTexts(FC, std::max(FR - 1, 0), TLoadedColumns::Shown);
    const TReplacingRows replacing(*this, std::max(FR - 1, 0));
    const int n = int(res.Fields.size());
    // The fields go to the shown columns; the hidden ones keep their cells.
    std::vector<int> cols(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cols[std::size_t(i)] = FGrid.RealColIndex(FC + i);
    FGrid.SetColCount(n + FC);
    if (FR > 0)
        for (int i = 0; i < n; ++i) FGrid.SetCells(cols[std::size_t(i)], FR - 1, res.Fields[i].Name);
    if (!res.Rows.empty()) FGrid.SetRowCount(FR + int(res.Rows.size()));
    int r = FR;
    for (const auto& rec : res.Rows) {
        if (r >= FGrid.RowCount()) FGrid.SetRowCount(r + 1);
        for (int i = 0; i < n; ++i)
            FGrid.LoadCell(cols[std::size_t(i)], r, rec[i].ActualSize > 0 ? rec[i].Text : String());
        ++r;
    }
    RowsReplaced(std::max(FR - 1, 0), FGrid.RowCount());
}
