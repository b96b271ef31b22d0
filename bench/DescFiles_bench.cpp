// The description files of the largest projects the table editors allow:
// an EDS from 128 + 128 PDOs (beside 30 + 30, the most of a grid) and
// 500 + 500 SDO objects, a MIB from 256 + 256 enabled map rows, and a GSDML
// document. Each writer judges its tables by their editors' checks first.
// Each runs within one click of the wizard, so each must stay well below
// 100 ms.
#include "descfiles/UEds.h"
#include "descfiles/UGSDML.h"
#include "descfiles/USNMP_MIB.h"
#include "shell/Globals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The constructor makes a fresh temporary directory, writes four XML table files into it and
// points the path variables at them. The destructor removes the directory with everything in it.
class TLargestProject {
public:
    explicit TLargestProject(int pdos = 128) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "descbench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. If it fails, the process aborts rather than run
        // with no files.
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        std::string pdo = "<EtherNetIP_to_SDO_CANopen>";
        // Both PDO tables get pdos rows. The COB-IDs are written in decimal, so i = 0 gives 385
        // and 128 PDOs run from 385 to 512.
        for (const char* table : {"Receive_PDO", "Transmit_PDO"}) {
            pdo += std::string("<") + table + ">";
            for (int i = 0; i < pdos; ++i)
                pdo += "<row COB-ID=\"" + std::to_string(0x181 + i) +
                       "\" Dimension=\"8\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\""
                       " Address_B5=\"4\" Address_B6=\"5\" Address_B7=\"6\" Address_B8=\"7\" TimeOut=\"0\""
                       " Send_Time=\"100\" On_Change=\"N\" Mnemonic=\"\"/>";
            pdo += std::string("</") + table + ">";
        }
        Write("PDO_CANopen.xml", pdo + "</EtherNetIP_to_SDO_CANopen>");
        std::string sdo = "<EtherNetIP_to_SDO_CANopen>";
        for (const char* table : {"SDO_Read", "SDO_Write"}) {
            sdo += std::string("<") + table + ">";
            // Four subindices share each index. For example, i = 5 gives index 0x2001 (8193) with
            // subindex 2. table[4] is 'W' only for "SDO_Write", whose indices are 0x100 higher
            // (8449 for the same i), so the two tables never share an index.
            for (int i = 0; i < 500; ++i)
                sdo += "<row Index=\"" + std::to_string(0x2000 + i / 4 + (table[4] == 'W' ? 0x100 : 0)) +
                       "\" SubIndex=\"" + std::to_string(i % 4 + 1) +
                       "\" NByte=\"2\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
            sdo += std::string("</") + table + ">";
        }
        Write("SDO_Server_CANopen.xml", sdo + "</EtherNetIP_to_SDO_CANopen>");
        std::string snmp = "<SNMP_Trap>";
        for (const char* table : {"SNMP_Trap_Read", "SNMP_Trap_Write"}) {
            snmp += std::string("<") + table + ">";
            // table[10] is 'R' for "SNMP_Trap_Read" and 'W' for the write table. This gives each
            // of the 256 enabled rows a description from "rvalue0" or "wvalue0" up to "...255".
            for (int i = 0; i < 256; ++i)
                snmp += "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" On_Change=\"N\" On_Command=\"N\""
                        " On_Timer=\"N\" Time=\"100\" Position=\"0\" Bit=\"0\" NumBits=\"8\" IP_Address=\"1.2.3.4\""
                        " Conversion=\"None\" Mnemonic=\"\" Description=\"" +
                        std::string(table[10] == 'R' ? "r" : "w") + "value" + std::to_string(i) + "\"/>";
            snmp += std::string("</") + table + ">";
        }
        Write("SNMP_Trap.xml", snmp + "</SNMP_Trap>");
        Write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>1440</PROFINET_NB_IN><PROFINET_NB_OUT>1440</PROFINET_NB_OUT>"
                            "<PROFINET_NAME_STA>station</PROFINET_NAME_STA></Par_Gen>");
        // The path variables are not declared here; after these lines they name the four files
        // just written.
        Path_PDO_CANopen = Path("PDO_CANopen.xml");
        Path_SDO_Server_CANopen = Path("SDO_Server_CANopen.xml");
        Path_SNMP_Trap = Path("SNMP_Trap.xml");
        Path_ParGen = Path("ParGen.xml");
    }
    ~TLargestProject() {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing from the
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    String Path(const std::string& name) const { return Utf8ToString(dir_ + "/" + name); }

private:
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anything reads it.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    std::string dir_;
};

// Argument: the PDOs of each direction.
void BM_EDS_Largest(benchmark::State& state) {
    // The project is built once, outside the timed loop. Each iteration overwrites the same
    // out.eds.
    TLargestProject project(int(state.range(0)));
    // Model_Code is a global set before the loop: 24 for the EDS and GSDML runs, 15 for the MIB
    // run.
    Model_Code = 24;
    for (auto _ : state) Write_EDS_File(project.Path("out.eds"));
}
BENCHMARK(BM_EDS_Largest)->Arg(30)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_MIB_Largest(benchmark::State& state) {
    TLargestProject project;
    Model_Code = 15;
    for (auto _ : state) {
        // Reading the trap table is timed together with writing the MIB, once per iteration.
        Read_SNMP_Trap_For_MIB();
        Write_MIB_File(project.Path("out.mib"));
    }
}
BENCHMARK(BM_MIB_Largest)->Unit(benchmark::kMillisecond);

void BM_GSDML(benchmark::State& state) {
    TLargestProject project;
    Model_Code = 24;
    for (auto _ : state) Write_GSDML_For_Model(project.Path("out.xml"));
}
BENCHMARK(BM_GSDML)->Unit(benchmark::kMillisecond);

}  // namespace
