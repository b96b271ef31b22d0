#pragma once
// The grid's formats as pairs of a writer and the reader that loads what it
// wrote, for the tests that load a file into a grid in every format.

#include "GridTestFiles.h"

#include "grid/ExGrid.h"

#include "framework/Streams.h"
#include "framework/SysUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A grid of Cols x Rows with the fixed rows and columns and footers given, and no cell.
inline void Shape(TExStringGrid& g, int Cols, int Rows, int FixedCols, int FixedRows, int Footers = 0,
                  int RightCols = 0) {
    g.SetFixedFooters(0);
    g.SetFixedRightCols(0);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(Cols);
    g.SetRowCount(Rows);
    g.SetFixedCols(FixedCols);
    g.SetFixedRows(FixedRows);
    g.SetFixedFooters(Footers);
    g.SetFixedRightCols(RightCols);
}

// Every stored text of the grid's first Cols x Rows cells, row by row.
inline std::vector<String> Texts(TExStringGrid& g, int Cols, int Rows) {
    std::vector<String> t;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) t.push_back(g.GetGridCell(c, r));
    return t;
}

inline String LoadDoorFile(const TempDir& T, const std::string& Name) { return Utf8ToString(T.file(Name)); }

// The grid's shown cells as the table t of a database, made by another
// program (the grid only reads databases): the first row names the fields,
// each other row is a record.
inline void WriteDatabaseOf(TExStringGrid& G, const TempDir& T) {
    const auto quoted = [](const String& Text, char Quote) {
        std::string q(1, Quote);
        for (char c : StringToUtf8(Text)) q += c == Quote ? std::string(2, c) : std::string(1, c);
        return q + Quote;
    };
    std::string sql = "CREATE TABLE t (";
    for (int c = 0; c < G.ColCount(); ++c) sql += (c ? ", " : "") + quoted(G.Cells(c, 0), '"') + " TEXT";
    sql += ");";
    for (int r = 1; r < G.RowCount(); ++r) {
        sql += "INSERT INTO t VALUES (";
        for (int c = 0; c < G.ColCount(); ++c) sql += (c ? ", " : "") + quoted(G.Cells(c, r), '\'');
        sql += ");";
    }
    ASSERT_TRUE(MakeDatabase(Utf8ToString(T.path()), u"grid.db", sql));
}

struct TLoadDoor {
    const char* Name;
    // Writes the file from a grid.
    std::function<void(TExStringGrid&, const TempDir&)> Write;
    std::function<void(TExStringGrid&, const TempDir&)> Load;
    bool Appends;      // the records go after the grid's rows, else they replace them
    // The reader fills the shown columns of a grid with hidden columns (the
    // binary stream puts every cell back at its saved place instead).
    bool FillsShownColumns;
    bool HiddenCells;  // a file written with the hidden cells reads back with each in its real column
    bool FixedCells;   // the save range takes the fixed cells (else the data from 1,1)
};

inline const std::vector<TLoadDoor>& LoadDoors() {
    using G = TExStringGrid;
    using T = TempDir;
    static const std::vector<TLoadDoor> doors = {
        {"own text file", [](G& g, const T& t) { g.Tools().SaveToFile(LoadDoorFile(t, "grid.txt")); },
         [](G& g, const T& t) { g.Tools().LoadFromFile(LoadDoorFile(t, "grid.txt")); }, false, true, true, true},
        {"own text stream", [](G& g, const T& t) { SaveStreamFile(g, LoadDoorFile(t, "grid.stream")); },
         [](G& g, const T& t) { LoadStreamFile(g, LoadDoorFile(t, "grid.stream")); }, false, true, true, true},
        {"CSV", [](G& g, const T& t) { g.Tools().SaveToCSV(LoadDoorFile(t, "grid.csv")); },
         [](G& g, const T& t) { g.Tools().LoadFromCSV(LoadDoorFile(t, "grid.csv")); }, false, true, true, true},
        {"CSV stream", [](G& g, const T& t) { g.Tools().SaveToCSV(LoadDoorFile(t, "grid.csv")); },
         [](G& g, const T& t) {
             TMemoryStream s;
             s.LoadFromFile(LoadDoorFile(t, "grid.csv"));
             s.SetPosition(0);
             g.Tools().LoadFromCSVStream(s);
         },
         false, true, true, true},
        {"CSV inserted", [](G& g, const T& t) { g.Tools().SaveToCSV(LoadDoorFile(t, "grid.csv")); },
         [](G& g, const T& t) { g.Tools().InsertFromCSV(LoadDoorFile(t, "grid.csv")); }, true, true, true, false},
        {"fixed width",
         [](G& g, const T& t) {
             TIntList widths(0, 0);
             g.Tools().SaveToFixed(LoadDoorFile(t, "grid.fix"), widths);
             String positions = u"1";
             int at = 1;
             for (int i = 0; i < widths.Count(); ++i) positions += u"," + IntToStr(at += widths.GetInteger(i));
             t.write("grid.pos", StringToUtf8(positions));
         },
         [](G& g, const T& t) {
             TIntList positions(0, 0);
             for (const String& p : SplitString(Utf8ToString(t.read("grid.pos")), u',')) positions.Add(StrToInt(p));
             g.Tools().LoadFromFixed(LoadDoorFile(t, "grid.fix"), positions);
         },
         false, true, true, false},
        {"XML",
         [](G& g, const T& t) { g.Tools().SaveToXML(LoadDoorFile(t, "grid.xml"), u"LIST", u"REC", nullptr, true); },
         [](G& g, const T& t) { g.Tools().LoadFromXML(LoadDoorFile(t, "grid.xml"), false, false); }, false, true, true, true},
        {"workbook", [](G& g, const T& t) { g.Tools().SaveToXLS(LoadDoorFile(t, "grid.xlsx")); },
         [](G& g, const T& t) { g.Tools().LoadFromXLS(LoadDoorFile(t, "grid.xlsx")); }, false, true, true, true},
        {"binary file", [](G& g, const T& t) { g.Tools().SaveToBinFile(LoadDoorFile(t, "grid.bin")); },
         [](G& g, const T& t) { g.Tools().LoadFromBinFile(LoadDoorFile(t, "grid.bin")); }, false, false, false, true},
        {"database", WriteDatabaseOf,
         [](G& g, const T& t) { g.Tools().LoadFromMDBTable(LoadDoorFile(t, "grid.db"), u"t"); }, false, true, false, true},
    };
    return doors;
}

// The grid's cells by real column, row by row: what a load left, hidden
// cells included.
inline std::vector<std::vector<String>> CellsByRealColumn(TExStringGrid& G) {
    std::vector<std::vector<String>> cells;
    for (int r = 0; r < G.RowCount(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < G.TotalColCount(); ++c) cells.back().push_back(G.GetGridCell(c, r));
    }
    return cells;
}
