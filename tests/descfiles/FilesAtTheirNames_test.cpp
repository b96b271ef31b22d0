// Only a name at which nothing stands is a project without that file. A
// folder, a link to an unmounted share, a link to itself or a pipe at the
// name of a file that a description writer reads is refused, naming the file
// and why, as the image builder refuses it; the writer never describes the
// project as if the file were missing.
#include "CheckedEds.h"
#include "DescFixture.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/UProfibus_GSD.h"
#include "descfiles/USNMP_MIB.h"
#include "support/NotAFile.h"

#include <filesystem>
#include <functional>

namespace {

struct TReadCase {
    const char* What;
    int Model;
    const char* File;
    std::function<void(const String& out)> Read;
};

class FilesAtTheirNames : public DescProject {};

}  // namespace

TEST_F(FilesAtTheirNames, WhatStandsThereAndCannotBeReadIsRefusedByEveryWriter) {
    const TReadCase cases[] = {
        {"the EDS of the PDOs", 24, "PDO_CANopen.xml", [](const String& out) { Write_Checked_EDS(out); }},
        {"the EDS of the SDO objects", 24, "SDO_Server_CANopen.xml", [](const String& out) { Write_Checked_EDS(out); }},
        {"the GSDML's lengths", 24, "ParGen.xml", [](const String&) { Read_GSDML_Sizes_CANopen(); }},
        {"the GSDML's frame sums", 6, "J1939_Rec_Frames.xml", [](const String&) { Read_GSDML_Sizes_J1939(); }},
        {"the GSD's lengths", 3, "ParGen.xml", [](const String&) { Read_GSD_Lengths(); }},
        {"the MIB's objects", 15, "SNMP_Trap.xml", [](const String&) { Read_SNMP_Trap_For_MIB(); }},
    };
    for (const TReadCase& c : cases) {
        for (const TNotAFile& n : Not_A_File_Cases()) {
            SCOPED_TRACE(std::string(c.What) + ": " + n.Name + " at " + c.File);
            Model_Code = c.Model;
            Clear_Name(dir.file(c.File));
            Clear_Name(dir.file("share"));
            ASSERT_TRUE(n.Make(dir.file(c.File)));
            try {
                c.Read(P("out"));
                ADD_FAILURE() << "described as a project without the file";
            } catch (const Exception& e) {
                const std::string said = StringToUtf8(e.Message());
                EXPECT_NE(said.find(dir.file(c.File)), std::string::npos) << said;
                EXPECT_NE(said.find(n.Why()), std::string::npos) << said;
            }
            EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << "nothing written";
            Clear_Name(dir.file(c.File));
        }
    }
}
