#include "Fuzz_Targets.h"

#include "Fuzz_Dialogs.h"
#include "Fuzz_Support.h"
#include "framework/Forms.h"
#include "shell/ULanguage.h"

#include <cstdlib>
#include <cstring>

namespace {

const TFuzzTarget Targets[] = {
    {"mbus_long_frame", Fuzz_MBus_Long_Frame},
    {"mbus_wireless", Fuzz_MBus_Wireless},
    {"mbus_network", Fuzz_MBus_Network},
    {"pargen", Fuzz_ParGen},
    {"settings", Fuzz_Settings},
    {"language", Fuzz_Language},
    {"table_loaders", Fuzz_Table_Loaders},
    {"image_builder", Fuzz_Image_Builder},
    {"grid_bin_stream", Fuzz_Grid_Bin_Stream},
    {"grid_loaders", Fuzz_Grid_Loaders},
    {"grid_workbook", Fuzz_Grid_Workbook},
    {"tree_stream", Fuzz_Tree_Stream},
    {"markup", Fuzz_Markup},
    {"pictures", Fuzz_Pictures},
    {"legacy_xls", Fuzz_Legacy_Xls},
    {"rtf", Fuzz_RTF},
    {"clipboard", Fuzz_Clipboard},
    {"diag_udp", Fuzz_Diag_UDP},
    {"version_http", Fuzz_Version_HTTP},
    {"icmp_reply", Fuzz_ICMP_Reply},
    {"mbus_scan_wired", Fuzz_MBus_Scan_Wired},
    {"mbus_serial", Fuzz_MBus_Serial},
    {"mbus_scan_wireless", Fuzz_MBus_Scan_Wireless},
    {"desc_files", Fuzz_DescFiles},
    {"colgrid_stream", Fuzz_ColGrid_Stream, 256 * 1024},
    {"sort_settings", Fuzz_Sort_Settings},
    // Values of a few hundred characters reach the same paths as the long
    // ones of fuzz/heavy/grid_cell_ops/, which the suite replays, at hundreds
    // of inputs a second.
    {"grid_cell_ops", Fuzz_Grid_Cell_Ops, 4 * 1024},
    {"grid_round_trip", Fuzz_Grid_Round_Trip, 64 * 1024},
    {"database", Fuzz_Database},
    {"database_beside", Fuzz_Database_Beside},
    {"desktop_database", Fuzz_Desktop_Database},
    {"mbus_conf_append", Fuzz_MBus_Conf_Append},
    // About as many operations as the suite's seeded runs: each one compares
    // the two grids whole, and runs of a hundred and more took a second each
    // under the sanitizers. The corpus's longer runs are replayed whole by the
    // suite; the fuzzer reads their start. Seeds whose start alone takes 50 ms
    // and more (XML round trips of grids past 512 columns and pastes up to the
    // runner's size among them) are in fuzz/heavy/grid_twins/: mutating them,
    // the fuzzer spent much of its time on their like, and it reaches the same
    // operations from the lighter seeds.
    {"grid_twins", Fuzz_Grid_Twins, 48},
    {"number_text", Fuzz_Number_Text},
};

}  // namespace

std::span<const TFuzzTarget> Fuzz_Targets() { return Targets; }

const TFuzzTarget* Find_Fuzz_Target(const char* Name) {
    for (const TFuzzTarget& t : Targets)
        if (std::strcmp(t.Name, Name) == 0) return &t;
    return nullptr;
}

void Fuzz_Run(const TFuzzTarget& Target, const std::uint8_t* Data, std::size_t Size) {
    Target.Run(Data, Size);
    Application->ProcessMessages();
}

void Fuzz_Initialize() {
    static const bool done = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Fuzz_Dialogs();
        // The private copies a database read makes go to the scratch folder,
        // in memory: in the temporary folder on disk, the engine's rolling
        // back of a copy forced it to the disk at every input.
        setenv("TMPDIR", StringToUtf8(Fuzz_Folder()).c_str(), 1);
        Load_Default_Texts();
        // Pictures up to the program's limit cost a fuzz input seconds of
        // making room and drawing; below this the decoders take the same paths.
        SetPicturePixelLimitForTest(1LL << 22);
        return true;
    }();
    (void)done;
}
