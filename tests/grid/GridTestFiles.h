#pragma once
// Files the grid's tests (and the fuzz target that shares the twin grids)
// read and write the same way in several places.

#include "grid/ExGrid.h"

#include "framework/Files.h"
#include "framework/Process.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"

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
