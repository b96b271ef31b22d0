// A CSV load fills the cells the records of its text make and refuses what
// passes the load limit before the grid changes: the records as the loader
// has always read them (a quoted field still open joins the next line, a
// LF alone inside it becomes CR LF), their fields as a record's fields are
// split, over generated texts with quotes, line ends inside quotes, empty
// fields, wide rows and byte order marks, loaded from a stream, a file and
// inserted.
#include "grid/ExGrid.h"
#include "grid/ExGridCSVFields_p.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr Char CR = u'\r', LF = u'\n';

// The records of Text: lines end at CR LF, LF or CR; a line whose quotes so
// far are odd in number goes on into the next, its break kept (a CR as CR,
// the others as CR LF); a record still open at the end of the text ends
// there, without a line break that ends the text.
std::vector<String> ModelRecords(std::u16string_view Text) {
    std::vector<String> records;
    String record;
    bool open = false, any = false;
    std::size_t lastBreak = 0;  // the length of the break the record ends in, 0 for none
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const Char c = Text[i];
        any = true;
        if (c != CR && c != LF) {
            if (c == u'"') open = !open;
            record += c;
            lastBreak = 0;
            continue;
        }
        const bool crlf = c == CR && i + 1 < Text.size() && Text[i + 1] == LF;
        if (crlf) ++i;
        if (!open) {
            records.push_back(record);
            record.clear();
            any = false;
            lastBreak = 0;
            continue;
        }
        const String brk = c == CR && !crlf ? String(u"\r") : String(u"\r\n");
        record += brk;
        lastBreak = brk.size();
    }
    if (any) {
        if (open) record.resize(record.size() - lastBreak);
        records.push_back(record);
    }
    return records;
}

std::vector<String> Fields(const String& Record, Char D) {
    std::vector<String> fields;
    String buffer;
    CSVFields::Split(Record, D, buffer, [&](std::u16string_view F) { fields.emplace_back(F); });
    return fields;
}

// A generated CSV text: short fields of letters, blanks, delimiters,
// quotes (some doubled, some left open) and line ends of each kind, empty
// fields, and now and then a row far wider than the others.
String Generated(std::mt19937& Random) {
    static const char16_t* const pieces[] = {u"a", u"bc", u"\u00e9", u",", u",", u",,", u"\"", u"\"\"", u" ",
                                             u"\r\n", u"\n", u"\r", u"\"x,\ny\"", u"\"q\"\"r\""};
    String text;
    const int n = int(Random() % 80);
    for (int i = 0; i < n; ++i) {
        if (Random() % 40 == 0) {
            text += String(std::size_t(200 + Random() % 400), u',') + u"far";
            continue;
        }
        text += pieces[Random() % std::size(pieces)];
    }
    return text;
}

std::string Utf8(const String& S) { return StringToUtf8(S); }

// The text as a file's bytes: with a byte order mark of UTF-8 or UTF-16,
// or without one (the text then ASCII alone, which every guess reads alike).
std::string Bytes(const String& Text, int Mark) {
    if (Mark == 1) return "\xEF\xBB\xBF" + Utf8(Text);
    if (Mark == 2) {
        std::string b = "\xFF\xFE";
        for (Char c : Text) {
            b += char(c & 0xFF);
            b += char(c >> 8);
        }
        return b;
    }
    return Utf8(Text);
}

// Where each loaded cell must stand, and what the load limit must count:
// the rows that hold a cell, each as wide as its last one.
struct TExpected {
    std::map<std::pair<int, int>, String> Cells;
    int Rows = 0;  // the rows the records fill
    long long HeldRows = 0, Slots = 0, Widest = 0;
};

TExpected Expect(const std::vector<String>& Records, Char D, int FirstRow, int StartCol, bool FirstToo, int MaxRows) {
    TExpected e;
    for (std::size_t i = FirstToo ? 0 : 1; i < Records.size(); ++i) {
        if (MaxRows > 0 && e.Rows == MaxRows) break;
        const std::vector<String> fields = Fields(Records[i], D);
        for (std::size_t k = 0; k < fields.size(); ++k)
            if (!fields[k].empty()) e.Cells[{StartCol + int(k), FirstRow + e.Rows}] = fields[k];
        if (!fields.empty()) {
            ++e.HeldRows;
            e.Slots += StartCol + (long long)fields.size();
            e.Widest = std::max(e.Widest, StartCol + (long long)fields.size());
        }
        ++e.Rows;
    }
    return e;
}

// The cells the grid's store holds, by real column and row.
std::map<std::pair<int, int>, String> Held(TExStringGrid& G) {
    std::map<std::pair<int, int>, String> cells;
    TGridCells& s = G.Data();
    for (int r = s.NextHeldRow(0); r < s.RowExtent(); r = s.NextHeldRow(r + 1))
        for (int c = s.NextHeldColumn(r, 0); c != INT_MAX; c = s.NextHeldColumn(r, c + 1))
            if (!s.TextView(c, r).empty()) cells[{c, r}] = String(s.TextView(c, r));
    return cells;
}

std::string Show(const std::map<std::pair<int, int>, String>& Cells) {
    std::ostringstream s;
    for (const auto& [at, text] : Cells) s << " " << at.first << "," << at.second << "[" << Utf8(text) << "]";
    return s.str();
}

std::string Escaped(const String& Text) {
    std::string s;
    for (char c : Utf8(Text)) s += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return s;
}

TEST(ExGridCSVScan, LoadsFillTheRecordsCellsAndRefuseWhatPassesTheLimit) {
    TempDir folder;
    const std::string file = folder.file("load.csv");
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        String text = Generated(random);
        const int mark = int(random() % 3);
        if (mark == 0) std::replace(text.begin(), text.end(), u'\u00e9', u'e');
        const bool firstToo = random() % 3 != 0;
        const int maxRows = random() % 3 == 0 ? 1 + int(random() % 4) : 0;
        const int door = int(random() % 3);  // a stream, a file, an insert from a file
        const std::vector<String> records = ModelRecords(text);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", door " + std::to_string(door) + ", text \"" +
                     Escaped(text) + "\"");
        folder.write("load.csv", Bytes(text, mark));

        // Three shapes: the limit untouched, lowered to what the load
        // holds, and one byte below it.
        for (int shape = 0; shape < 3; ++shape) {
            TExStringGrid g(nullptr);
            g.SetColCount(3);
            g.SetRowCount(2);
            TExGridTools& t = g.Tools();
            t.Delimiter = u',';
            t.LoadFirstRow = firstToo;
            const int firstRow = door == 2 ? g.RowCount() : t.SaveStartRow();
            const TExpected e = Expect(records, u',', firstRow, t.SaveStartCol(), firstToo, maxRows);
            const long long bytes = e.HeldRows * TExGridTools::LoadRowBytes + e.Slots * TExGridTools::LoadSlotBytes;
            if (shape > 0 && bytes == 0) continue;
            if (shape > 0) t.SetLoadSizeLimitForTest(shape == 1 ? bytes : bytes - 1);
            String refusal;
            try {
                if (door == 0) {
                    TStringStream s(Bytes(text, mark));
                    t.LoadFromCSVStream(s, maxRows);
                } else if (door == 1) {
                    t.LoadFromCSV(Utf8ToString(file), maxRows);
                } else {
                    t.InsertFromCSV(Utf8ToString(file), maxRows);
                }
            } catch (const Exception& x) {
                refusal = x.Message();
            }
            if (records.empty()) {
                // No record: a file of no bytes is passed over, any other text is refused.
                const bool passedOver = door != 0 && Bytes(text, mark).empty();
                EXPECT_EQ(Utf8(refusal), passedOver ? "" : "File is empty");
                EXPECT_TRUE(Held(g).empty());
                continue;
            }
            if (shape == 2) {
                EXPECT_EQ(Utf8(refusal), "Grid too large for operation: loading " + std::to_string(e.HeldRows) +
                                             " rows as wide as their last cells (" + std::to_string(e.Slots) +
                                             " cells, " + std::to_string(e.Widest) + " in the widest row) takes more than the " +
                                             std::to_string(bytes - 1) + " bytes a load may hold");
                EXPECT_TRUE(Held(g).empty()) << "the refused load changed the grid";
                EXPECT_EQ(g.RowCount(), 2);
                continue;
            }
            ASSERT_EQ(Utf8(refusal), "");
            EXPECT_EQ(Show(Held(g)), Show(e.Cells));
            EXPECT_EQ(g.RowCount(), std::max(1, firstRow + e.Rows));
        }
    }
}

}  // namespace
