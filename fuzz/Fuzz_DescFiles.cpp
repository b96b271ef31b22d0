// The description-file writers over a fuzzed project: each reads the
// project's files (its general parameters and tables) and writes its file.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/UProfibus_GSD.h"
#include "descfiles/USNMP_MIB.h"
#include "framework/Files.h"

// The writer (a byte: GSDML, GSD, EDS, MIB), the model (a byte) and the
// project's files, as the image builder takes them.
void Fuzz_DescFiles(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t writer = in.Byte();
    Fuzz_Open_Project(Fuzz_Model(in.Byte()), in);
    const String out = PathJoin(Fuzz_Folder(), u"description");
    Fuzz_Guarded([&] {
        switch (writer % 4) {
        case 0: Write_GSDML_For_Model(out); break;
        case 1:
            if (Read_GSD_Lengths()) Write_GSD_File(out);
            break;
        case 2: Write_EDS_File(out); break;
        default:
            Read_SNMP_Trap_For_MIB();
            Write_MIB_File(out);
            break;
        }
    });
}
