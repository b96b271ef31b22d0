// Every public operation of the grid and its tools, priced by what the grid
// holds (GridPriceTable.h): the headers' public members each have a row,
// and each row, run on each of the three few-byte heads, completes with
// its result within its memory, or is refused in the grid's own words with
// nothing changed. How long a call takes is the benchmark's to say.
#include "GridHeaderReader.h"
#include "GridPriceTable.h"

#include "framework/Clipboard.h"
#include "framework/Encoding.h"
#include "framework/RichEdit.h"

#include "support/Measure.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace {

std::vector<std::string> Names(const std::vector<THeaderMember>& Members) {
    std::vector<std::string> n;
    for (const THeaderMember& m : Members) n.push_back(m.Name + (m.Function ? "" : " [data]"));
    return n;
}

}  // namespace

// The reader takes a header as the compiler does: what a comment, a string,
// a preprocessor line, a nested class or a function's body holds declares
// nothing of the class, and every access section counts as it says.
TEST(GridHeaderReader, ListsThePublicMembersAsTheCompilerSeesThem) {
    struct TCase {
        const char* Name;
        const char* Text;
        std::vector<std::string> Members;
    };
    const TCase cases[] = {
        {"overloads, each apart, const ones by their const",
         "class G {\npublic:\n  void Set(int ACol, int ARow, const String& Value);\n  void Set(int Index);\n"
         "  int Get() const;\n  int Get();\n};",
         {"G::Set(int, int, const String&)", "G::Set(int)", "G::Get() const", "G::Get()"}},
        {"virtual, override, static, pure, defaulted and deleted",
         "class G : public B {\npublic:\n  virtual int A(bool) = 0;\n  void B2() override;\n"
         "  static TForm* Find(TControl* C);\n  ~G() override = default;\n  G(const G&) = delete;\n};",
         {"G::A(bool)", "G::B2()", "G::Find(TControl*)", "G::~G()", "G::G(const G&)"}},
        {"access sections, a struct's members public until a label",
         "struct G {\n  int A();\nprivate:\n  int B();\nprotected:\n  int C();\npublic:\n  int D();\n"
         "private: int E(); public: int F();\n};",
         {"G::A()", "G::D()", "G::F()"}},
        {"nested types keep their members, friends and aliases declare none",
         "class G {\npublic:\n  class Inner {\n  public:\n    void Hidden();\n  };\n  struct K;\n"
         "  enum E { a, b };\n  friend class F;\n  using T = int;\n  typedef int U;\n"
         "  static_assert(sizeof(int) == 4);\n  void Shown();\n};",
         {"G::Shown()"}},
        {"comments, strings and macros declare nothing",
         "class G {\npublic:\n  // void Commented();\n  /* void Block(); } */\n#define M(x) void x();\n"
         "#define DECLARE(x) \\\n  void x();\n#if 0\n#endif\n  void Text(String S = u\"};(\");\n"
         "  void Raw(const char* S = R\"x(;})x\");\n};",
         {"G::Text(String)", "G::Raw(const char*)"}},
        {"bodies, initialiser lists and brace initialisers",
         "class G {\npublic:\n  G() : a(1), b{2} { if (x) { y(); } }\n  int Get() const { return a; }\n"
         "  std::function<void(int)> OnCall;\n  TAppearance Look{[this](TObject*) { Paint(); }};\n"
         "  int a = 0, b{0};\n  static constexpr int Size = int(sizeof(String));\n"
         "  void Rect(TRect R = {0, 0, 1, 1}, int N = f(2, 3));\n};",
         {"G::G()", "G::Get() const", "G::OnCall [data]", "G::Look [data]", "G::a [data]", "G::b [data]",
          "G::Size [data]", "G::Rect(TRect, int)"}},
        {"templates, operators, attributes and parameters without names",
         "class G {\npublic:\n  template <class T>\n  T* As(std::vector<std::pair<int, T>>& Items);\n"
         "  bool operator==(const G&) const;\n  G& operator=(const G& O);\n  int operator()(int) const;\n"
         "  [[nodiscard]] unsigned long Count(unsigned int, long long N) const;\n"
         "  void Ptr(void (*Fn)(int), std::function<bool(const String&)> F);\n  void Empty(void);\n};",
         {"G::As(std::vector<std::pair<int,T>>&)", "G::operator==(const G&) const", "G::operator=(const G&)",
          "G::operator()(int) const", "G::Count(unsigned int, long long) const",
          "G::Ptr(void(*)(int), std::function<bool(const String&)>)", "G::Empty()"}},
        {"another class of the same header, a friend declaration and a forward one are not it",
         "class G;\nclass H { public: void NotG(); friend class G; };\nclass G : public H {\npublic:\n"
         "  void Mine();\n};",
         {"G::Mine()"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Names(PublicMembers(c.Text, "G")), c.Members);
    }
}

// Every public member of the grid's classes, as their headers say today,
// has its row, and every row names one of them: a public operation added
// later without a row fails here, named.
TEST(ExGridPrice, EveryPublicOperationOfTheGridsHeadersHasItsRow) {
    std::map<std::string, int> rows;
    for (const TPriceRow& r : PriceRows()) {
        ++rows[r.Op];
        if (r.NotADoor)
            EXPECT_FALSE(r.Call) << r.Op << ": a member that is no door has no call";
        else
            EXPECT_TRUE(r.Call) << r.Op << ": an operation's row calls it";
    }
    for (const auto& [op, count] : rows) EXPECT_EQ(count, 1) << op << ": more than one row";
    std::set<std::string> listed;
    for (const TPricedClass& c : PricedClasses()) {
        const std::string text = ReadHeaderFile(std::string(GRID_SOURCE_ROOT) + "/" + c.Header);
        ASSERT_FALSE(text.empty()) << "cannot read " << c.Header;
        const std::vector<THeaderMember> members = PublicMembers(text, c.Class);
        EXPECT_FALSE(members.empty()) << c.Header << " declares no public member of " << c.Class;
        for (const THeaderMember& m : members) {
            listed.insert(m.Name);
            EXPECT_TRUE(rows.count(m.Name)) << "no row prices the public " << (m.Function ? "operation " : "member ")
                                            << m.Name << " (" << c.Header << ")";
        }
    }
    for (const auto& [op, count] : rows)
        EXPECT_TRUE(listed.count(op)) << op << ": its row names no public member of the headers read";
}

// Each row starts from the head alone, whatever the rows before it in
// its shard did to the objects a run lends its calls: a row that reads the
// run's stream reads the head, wherever the shards' bounds fall.
TEST(ExGridPrice, EachRowStartsFromTheHeadAloneWhateverTheRowBeforeItWrote) {
    const TPriceHead& head = PriceHeads()[2];
    struct TCase {
        const char* Object;
        void (*Write)(TPriceRun&);
        bool (*Fresh)(TPriceRun&);
    };
    const TCase cases[] = {
        {"stream, a column save over the head's bytes",
         [](TPriceRun& R) { R.CG().SaveColumnsToStream(R.Stream()); },
         [](TPriceRun& R) { return R.Stream().Bytes() == StringToUtf16LE(Utf8ToString(R.Head().Bytes())); }},
        {"editor", [](TPriceRun& R) { R.Rich().SetText(u"written"); },
         [](TPriceRun& R) { return R.Rich().Text().empty(); }},
        {"other grid", [](TPriceRun& R) { R.Other().SetCells(1, 1, u"written"); },
         [](TPriceRun& R) { return R.Other().Cells(1, 1).empty(); }},
        {"canvas", [](TPriceRun& R) { R.Canvas().SetPixels(3, 3, clRed); },
         [](TPriceRun& R) { return R.Canvas().Pixels(3, 3) != clRed; }},
        {"clipboard", [](TPriceRun&) { Clipboard().SetAsText(u"written"); },
         [](TPriceRun&) { return Clipboard().AsText().empty(); }},
    };
    TempDir folder;
    TPriceRun run(head, true, folder.path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Object);
        run.Load();
        ASSERT_TRUE(c.Fresh(run)) << "not fresh after a load alone";
        c.Write(run);
        ASSERT_FALSE(c.Fresh(run)) << "the write left no trace";
        run.Load();
        EXPECT_TRUE(c.Fresh(run));
    }
}

namespace {

// What a refused operation must leave as it was.
struct TPriceState {
    int Cols = 0, Rows = 0, FixedCols = 0, FixedRows = 0, Footers = 0, RightCols = 0, Col = 0, Row = 0;
    int HiddenCols = 0, HiddenRows = 0;
    bool Editing = false;
    TGridRect Selection{};
    long long Slots = 0;
    // Each held row with its extents, and the texts of the rows narrow
    // enough to read whole (a row as wide as 2^24 columns is compared by
    // its extents and the head's cells).
    std::vector<std::tuple<int, int, int>> Extents;
    std::vector<std::tuple<int, int, String>> Texts;
    bool operator==(const TPriceState& O) const {
        return std::tie(Cols, Rows, FixedCols, FixedRows, Footers, RightCols, Col, Row, HiddenCols, HiddenRows, Editing,
                        Selection.Left, Selection.Top, Selection.Right, Selection.Bottom, Slots, Extents, Texts) ==
               std::tie(O.Cols, O.Rows, O.FixedCols, O.FixedRows, O.Footers, O.RightCols, O.Col, O.Row,
                        O.HiddenCols, O.HiddenRows, O.Editing, O.Selection.Left, O.Selection.Top, O.Selection.Right,
                        O.Selection.Bottom, O.Slots, O.Extents, O.Texts);
    }
};

constexpr int WholeRowRead = 65536;

TPriceState StateOf(TPriceRun& Run) {
    TExStringGrid& g = Run.G();
    TPriceState s;
    s.Cols = g.ColCount();
    s.Rows = g.RowCount();
    s.FixedCols = g.FixedCols();
    s.FixedRows = g.FixedRows();
    s.Footers = g.FixedFooters();
    s.RightCols = g.FixedRightCols();
    s.Col = g.Col();
    s.Row = g.Row();
    s.HiddenCols = g.NumHiddenColumns();
    s.HiddenRows = g.NumHiddenRows();
    s.Editing = g.EditorMode();
    s.Selection = g.Selection();
    const TGridCells& store = g.Data();
    s.Slots = store.SlotsInUse();
    for (int r = store.NextHeldRow(0); r != INT_MAX && r < store.RowExtent(); r = store.NextHeldRow(r + 1)) {
        const int width = store.TextExtent(r);
        s.Extents.emplace_back(r, width, store.CellExtent(r));
        if (width <= WholeRowRead) {
            for (int c = 0; c < width; ++c)
                if (!store.TextView(c, r).empty()) s.Texts.emplace_back(c, r, String(store.TextView(c, r)));
        } else {
            for (const TPriceCell& cell : Run.Head().Cells)
                if (cell.Row == r) s.Texts.emplace_back(cell.Col, r, String(store.TextView(cell.Col, r)));
        }
    }
    return s;
}

// The files of the run's folder, by name and size.
std::map<std::string, std::uintmax_t> FilesIn(const std::string& Folder) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& e : std::filesystem::directory_iterator(Folder))
        files[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
    return files;
}

// The rows of one head that one CTest case runs: a few dozen, so that each
// case stays short; the rows whose goals are the heaviest each alone.
struct TPriceShard {
    int Head;
    size_t First, Last;
};

void PrintTo(const TPriceShard& S, std::ostream* Out) {
    *Out << PriceHeads()[S.Head].Name << " rows " << S.First << " to " << S.Last - 1;
}

constexpr size_t RowsPerShard = 20;

std::vector<TPriceShard> PriceShards() {
    std::vector<TPriceShard> shards;
    const size_t n = PriceRows().size();
    for (int h = 0; h < int(PriceHeads().size()); ++h)
        for (size_t first = 0; first < n; first += RowsPerShard)
            shards.push_back({h, first, std::min(n, first + RowsPerShard)});
    return shards;
}

std::string ShardName(const testing::TestParamInfo<TPriceShard>& Info) {
    return std::string(PriceHeads()[Info.param.Head].Name) + "_rows_" + std::to_string(Info.param.First) + "_to_" +
           std::to_string(Info.param.Last - 1);
}

class ExGridPriceRows : public testing::TestWithParam<TPriceShard> {
protected:
    void SetUp() override { OleSetClipboard(nullptr); }
    void TearDown() override { OleSetClipboard(nullptr); }
};

}  // namespace

TEST_P(ExGridPriceRows, EachCompletesWithinItsMemoryOrIsRefusedBeforeAnythingChanges) {
    const TPriceShard& shard = GetParam();
    const TPriceHead& head = PriceHeads()[shard.Head];
    // For a reader hunting a slow row: each row's figures on the error
    // stream, and the rows whose operation holds GRID_PRICE_ONLY alone.
    const bool trace = std::getenv("GRID_PRICE_TRACE") != nullptr;
    const char* only = std::getenv("GRID_PRICE_ONLY");
    TempDir folder;
    TPriceRun runs[2] = {TPriceRun(head, false, folder.path()), TPriceRun(head, true, folder.path())};
    for (size_t i = shard.First; i < shard.Last; ++i) {
        const TPriceRow& row = PriceRows()[i];
        if (row.NotADoor || (only && !std::strstr(row.Op, only))) continue;
        if (row.LeftOutOn(head.Name)) {
            std::cout << "[ left out ] " << row.Op << ": " << row.Pending << "\n";
            continue;
        }
        SCOPED_TRACE(std::string(row.Op) + " on " + head.Name);
        TPriceRun& run = runs[row.ColumnGrid ? 1 : 0];
        // Each row runs on the grid as loaded: a load of the largest head
        // takes what the few cells it holds take, whatever it declares.
        try {
            run.Load();
        } catch (const Exception& e) {
            FAIL() << "the head does not load: " << StringToUtf8(e.Message());
        }
        if (const long long limit = row.SaveLimitFor(head.Name)) run.LimitSaves(limit);
        if (const long long limit = row.LoadLimitFor(head.Name)) run.LimitLoads(limit);
        // Each row starts from the head's file alone: what an earlier row wrote is no input of the next.
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename() != "head.txt") std::filesystem::remove_all(e.path());
        const String expected = row.Refusal ? row.Refusal(run) : String();
        TPriceState before;
        std::map<std::string, std::uintmax_t> filesBefore;
        if (!expected.empty()) {
            before = StateOf(run);
            filesBefore = FilesIn(folder.path());
            Clipboard().SetAsText(u"held before");
        }
        // The row's name before its call: a row that does not end is the last named.
        if (trace) std::cerr << head.Name << " " << row.Op << std::flush;
        String refusal;
        long long rise = 0;
        {
            PeakMemory peak;
            try {
                row.Call(run);
            } catch (const Exception& e) {
                refusal = e.Message();
                if (refusal.empty()) refusal = u"(an exception without words)";
            } catch (const std::exception& e) {
                refusal = u"(not the grid's refusal) " + Utf8ToString(e.what());
            }
            rise = peak.Rise();
        }
        if (trace)
            std::cerr << " | " << rise / 1048576 << " MiB | " << StringToUtf8(refusal) << std::endl;
        EXPECT_EQ(StringToUtf8(refusal), StringToUtf8(expected));
        EXPECT_LE(rise, row.MiB * 1048576) << "the peak rose by " << rise / 1048576 << " MiB";
        if (!expected.empty() && refusal == expected) {
            EXPECT_TRUE(StateOf(run) == before) << "the refused call changed the grid";
            EXPECT_EQ(FilesIn(folder.path()), filesBefore) << "the refused call changed the folder";
            EXPECT_EQ(StringToUtf8(Clipboard().AsText()), "held before") << "the refused call changed the clipboard";
        }
        if (refusal.empty() && row.Check && !run.Destroyed()) {
            const String miss = row.Check(run);
            EXPECT_EQ(StringToUtf8(miss), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Heads, ExGridPriceRows, testing::ValuesIn(PriceShards()), ShardName);
