#pragma once
// Files the grid's tests (and the fuzz target that shares the twin grids)
// read and write the same way in several places.

#include "grid/ExGrid.h"

#include "framework/Files.h"
#include "framework/Process.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/Zip.h"

#include <string>

// The grid's own text stream kept in a file, so that it goes with the
// formats that are written to files.
inline void SaveStreamFile(TExStringGrid& G, const String& FileName) {
    TMemoryStream s;
    G.Tools().SaveToStream(s);
    s.SaveToFile(FileName);
}

inline void LoadStreamFile(TExStringGrid& G, const String& FileName) {
    TMemoryStream s;
    s.LoadFromFile(FileName);
    s.SetPosition(0);
    G.Tools().LoadFromStream(s);
}

// A workbook of one sheet "S" whose worksheet part holds Inner.
inline void WriteOneSheetBook(const String& FileName, const std::string& Inner) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    TZipWriter w(FileName);
    w.Add(u"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                  "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>");
    w.Add(u"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"a\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/s.xml\"/></Relationships>");
    w.Add(u"xl/worksheets/s.xml", "<worksheet xmlns=\"" + ns + "\">" + Inner + "</worksheet>");
    w.Commit();
}

// Makes the database Name in Folder with another program, so that the grid
// only ever reads it. False when that program failed.
inline bool MakeDatabase(const String& Folder, const String& Name, const std::string& Sql) {
    const String script = PathJoin(Folder, u"make.py");
    WriteFileAtomic(script,
                    "import sqlite3, sys\n"
                    "c = sqlite3.connect(sys.argv[1])\n"
                    "c.executescript(sys.argv[2])\n"
                    "c.commit()\n");
    TProcess p;
    p.Start(u"/usr/bin/python3", {script, PathJoin(Folder, Name), Utf8ToString(Sql)});
    return p.WaitFor(20000) && p.ExitCode() == 0;
}
