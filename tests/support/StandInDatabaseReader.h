#pragma once
// A stand-in for the helper that reads desktop databases (mdb_reader), for
// the ways of it that need a real desktop database file or a faulty helper:
// a shell script in a test's folder that answers the opening of a database
// with a bare end and a query as the test says, and the bytes of an answer
// in the helper's form.

#include "framework/Database.h"
#include "framework/mdb_reader/DesktopDatabaseFormat.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

class TDesktopAnswer {
public:
    TDesktopAnswer& Field(DesktopDatabaseFormat::TKind Kind, const std::string& Name) {
        Bytes += DesktopDatabaseFormat::FieldTag;
        Number(std::uint32_t(Kind));
        return Text(Name);
    }
    TDesktopAnswer& Row() {
        Bytes += DesktopDatabaseFormat::RowTag;
        return *this;
    }
    TDesktopAnswer& Value(std::uint32_t Size, const std::string& Text_) {
        Bytes += DesktopDatabaseFormat::ValueTag;
        Number(Size);
        return Text(Text_);
    }
    TDesktopAnswer& Null() {
        Bytes += DesktopDatabaseFormat::NullTag;
        return *this;
    }
    // A record of a tag and a text ('O', 'Q').
    TDesktopAnswer& Said(char Tag, const std::string& Text_) {
        Bytes += Tag;
        return Text(Text_);
    }
    TDesktopAnswer& Stopped(unsigned Why) {
        Bytes += DesktopDatabaseFormat::StoppedTag;
        return Number(Why);
    }
    TDesktopAnswer& End() {
        Bytes += DesktopDatabaseFormat::EndTag;
        return *this;
    }
    std::string Bytes;

private:
    TDesktopAnswer& Number(std::uint32_t V) {
        for (int i = 0; i < 4; ++i) Bytes += char(V >> (8 * i) & 0xFF);
        return *this;
    }
    TDesktopAnswer& Text(const std::string& S) {
        Number(std::uint32_t(S.size()));
        Bytes += S;
        return *this;
    }
};

// Writes the stand-in into Dir as "reader" and puts it in the helper's
// place until the end of the scope. It notes the arguments of each run, one
// a line, in Dir/args; the opening (one argument) gets an end, a query runs
// QueryScript, a shell script's lines (with AtOpenToo, the opening as well).
class TStandInDatabaseReader {
public:
    TStandInDatabaseReader(const TempDir& Dir, const std::string& QueryScript) : FDir(Dir) {
        Rewrite(QueryScript);
        SetDesktopDatabaseReaderForTest(Utf8ToString(Dir.file("reader")));
    }
    ~TStandInDatabaseReader() { SetDesktopDatabaseReaderForTest(String()); }
    TStandInDatabaseReader(const TStandInDatabaseReader&) = delete;
    TStandInDatabaseReader& operator=(const TStandInDatabaseReader&) = delete;

    void Rewrite(const std::string& QueryScript, bool AtOpenToo = false) const {
        FDir.write("reader", "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > '" + FDir.file("args") + "'\n" +
                                 (AtOpenToo ? "" : "if [ $# -eq 1 ]; then printf E; exit 0; fi\n") + QueryScript +
                                 "\n");
        ::chmod(FDir.file("reader").c_str(), 0755);
    }

private:
    const TempDir& FDir;
};
