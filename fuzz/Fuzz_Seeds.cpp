// Writes the seed corpus of every fuzz target from the writers' own output
// and the tests' data, as fuzz/corpus/<target>/seed_*:
//     fuzz_seeds <corpus folder> <tests folder>
// The inputs are laid out as the targets take them apart (Fuzz_Targets.h).
// Reproducers of findings live beside the seeds under their own names.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "framework/Zip.h"
#include "grid/ExGrid.h"
#include "grid/foundation/TestGif.h"
#include "mbus/MBusFixture.h"
#include "mbus/MBusNetwork.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "shell/UModel_Tables.h"
#include "shell/UProject_Files.h"
#include "shell/USettings.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <zlib.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Set once by main from its two arguments before any seed writer runs. Every corpus folder and
// every test file below is reached from these two paths.
fs::path Corpus, Tests;

namespace {

// Reads the whole file as raw bytes through the stream buffer, with no newline translation. A file
// that cannot be opened inserts nothing, so the result is an empty string.
std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// Writes one seed as corpus/<target>/seed_<name>, creating the target's folder first. The seed_
// prefix keeps seeds apart from reproducers kept in the same folder. Opening the stream truncates,
// so a rerun overwrites each seed with the same bytes.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
    const fs::path dir = Corpus / target;
    fs::create_directories(dir);
    std::ofstream(dir / ("seed_" + name), std::ios::binary) << bytes;
}

// A seed that takes seconds under the sanitizers, which the fuzzer takes for
// a hang: beside the corpus, in fuzz/heavy/, which the suite replays.
void Heavy_Seed(const char* target, const std::string& name, const std::string& bytes) {
    // The folder is built as a sibling of the corpus folder and normalised textually, without
    // touching the disk. For example, fuzz/corpus/../heavy/pargen becomes fuzz/heavy/pargen.
    const fs::path dir = (Corpus / ".." / "heavy" / target).lexically_normal();
    fs::create_directories(dir);
    std::ofstream(dir / ("seed_" + name), std::ios::binary) << bytes;
}

namespace {

// One byte of input. The int is narrowed to char, so -1 (an unknown project file from File_Index)
// becomes 0xFF, and 256 becomes 0.
std::string B(int v) { return std::string(1, char(v)); }
// Length-prefixed bytes in the form the targets' pieces are read: two length bytes, low byte
// first, then the bytes. For example, 300 bytes give 0x2C 0x01 followed by the 300 bytes. Anything
// past 0xFFFF bytes is dropped, so the prefix never overflows.
std::string Piece(std::string_view bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 0xFFFF);
    return B(int(n & 0xFF)) + B(int(n >> 8)) + std::string(bytes.substr(0, n));
}
// Copies a TBytes byte for byte into a std::string, so seeds can be joined with +.
std::string Bytes(const TBytes& b) { return std::string(b.begin(), b.end()); }

// The first byte the model-driven targets read. It is taken from Model_Index, so a seed's model is
// found again by the target.
int Model_Selector(int model) { return Model_Index(model); }

// The place of a project file in Project_Files, by its file name.
int File_Index(const std::string& fileName) {
    // Linear search comparing each project file's name in UTF-8. It returns -1 when no file
    // matches.
    const auto& files = Project_Files();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (StringToUtf8(files[i].File_Name) == fileName) return int(i);
    return -1;
}
// A project file as the targets take it: its index byte in Project_Files, then its content as a
// Piece.
std::string Project_File(const std::string& fileName, const std::string& bytes) {
    return B(File_Index(fileName)) + Piece(bytes);
}

// The tests' table files by project file name and model ("" model: any).
struct TTableData {
    // The file's stem with the model suffix removed and ".xml" put back, so it matches a project
    // file name.
    std::string File;  // project file name
    // Parsed from the digits after the stem's last underscore.
    int Model;         // -1: the file has no model suffix
    // The test file's raw content.
    std::string Bytes;
};
// Lists tests/tables/data, rereading the folder on every call, in the order the directory iterator
// gives. A stem splits at its last underscore only when a digit follows. "CAN_Rec_Frames_6.xml"
// gives File "CAN_Rec_Frames.xml" and Model 6. "CAN_Rec_Frames.xml" keeps Model -1 because 'F'
// follows the underscore. Whatever the extension was, ".xml" is appended.
std::vector<TTableData> Table_Data() {
    std::vector<TTableData> all;
    for (const auto& e : fs::directory_iterator(Tests / "tables" / "data")) {
        std::string stem = e.path().stem().string();
        int model = -1;
        const auto us = stem.rfind('_');
        if (us != std::string::npos && std::isdigit(static_cast<unsigned char>(stem[us + 1]))) {
            model = std::stoi(stem.substr(us + 1));
            stem = stem.substr(0, us);
        }
        all.push_back({stem + ".xml", model, Read(e.path())});
    }
    return all;
}
// The test folder's general-parameters file for one model, named ParGen_<model>.xml. A model
// without such a file reads as an empty string.
std::string ParGen_Of(int model) {
    return Read(Tests / "shell" / "data" / "pargen" / ("ParGen_" + std::to_string(model) + ".xml"));
}

// The models that use a project file.
std::vector<int> Users(const std::string& fileName) {
    // Every code in Model_Table that the project file names in its Models list. An empty list
    // counts as used by all models.
    std::vector<int> models;
    for (const TModel_Info& m : Model_Table) {
        const TProject_File& f = Project_Files()[std::size_t(File_Index(fileName))];
        if (f.Models.empty() || std::find(f.Models.begin(), f.Models.end(), m.Code) != f.Models.end())
            models.push_back(m.Code);
    }
    return models;
}

std::string MBus_Network_Of(int model) {
    // Three nodes covering both values of the byte flags: node 1 is disabled, and node n holds 2+n
    // variables (2, 3 and 4, so nine in all). The descriptions carry <, & and > and a non-ASCII
    // superscript, which the XML writer must escape or encode.
    TNodi_List list;
    for (int n = 0; n < 3; ++n) {
        auto node = std::make_unique<TNodo>();
        node->Enable = n != 1;
        node->Description = u"Meter " + IntToStr(n) + u" <&>";
        node->Node_ID_Primary = 3 + n;
        node->Node_ID_Secondary = 12345678 + n;
        node->Node_ID_Type = Byte(n % 2);
        node->Var_List_Type = Byte(n == 2);
        node->Cut_After = Byte(10 * n);
        node->Ident_Num = 1;
        node->Node_State = Byte(n % 2);
        node->NS_CommName = u"public";
        node->NS_Timer = 5000;
        // Each variable's fields are derived from its index v, so the nodes differ. For example,
        // Type_Of_Data runs 0, 7, 14, 21 for v = 0..3. The 12-byte Length (v == 3) only appears in
        // node 2, and the "kWh" text (v == 2) only in nodes 1 and 2.
        for (int v = 0; v < 2 + n; ++v) {
            auto var = std::make_unique<TVariabile>();
            var->Enable = true;
            var->Description = u"Volume m\u00B3 " + IntToStr(v);
            var->Type_Of_Data = (v * 7) % 26;
            var->Function_Field = v % 4;
            var->Dimension = v % 8;
            var->Unita = v % 11;
            var->Storage_Number = Cardinal(v);
            var->Tariff = v;
            var->VIFE = Byte(v * 13);
            var->Length = v == 3 ? 12 : 0;
            var->VIF_ASCII = v == 2 ? u"kWh" : u"";
            var->Position = Byte(v + 1);
            var->Post_Operation = Byte(v % 3);
            var->Var_IP_Add = u"10.0.0." + IntToStr(v);
            node->Var_List.push_back(std::move(var));
        }
        list.push_back(std::move(node));
    }
    // The network is written by the program's own writer for the given model, so the seed has the
    // form the reader expects.
    return MBus_Network_Xml(list, model);
}

// ---------------------------------------------------------------------------

void ParGen_Seeds() {
    // One seed per model: its selector byte, its general parameters, and the test tables named
    // ModbusM_SetAccess or starting with CAN_ that carry that model's number. Tables without a
    // model suffix are not added here.
    for (const TModel_Info& m : Model_Table) {
        std::string input = B(Model_Selector(m.Code)) + Project_File("ParGen.xml", ParGen_Of(m.Code));
        for (const TTableData& t : Table_Data())
            if (t.Model == m.Code && (t.File == "ModbusM_SetAccess.xml" || t.File.starts_with("CAN_")))
                input += Project_File(t.File, t.Bytes);
        // The heavy form seeds below reuse this same input after its first byte. Their selector is
        // the largest multiple of the model count not above 256, plus the model's selector. For
        // example, with 30 models that is 240 + selector, a value past the last full round of
        // selectors.
        Seed("pargen", "model_" + std::to_string(m.Code), input);
        // Notes of every kind and a document type whose entity a value uses.
        if (m.Code == 4) {
            std::string noted = ParGen_Of(m.Code);
            // 9 is the length of "<Par_Gen>", so the processing instruction and comment go
            // directly inside the root element, before its first child.
            noted.insert(noted.find("<Par_Gen>") + 9, "<?tool keep?><!--plant 3-->");
            noted.insert(noted.find("</PROFINET_IP1>"), "<!--site-->");
            // A document type declaring a general entity and a parameter entity, plus a comment
            // before the root. Neither entity is used in this seed.
            Seed("pargen", "notes_model_4",
                 B(Model_Selector(m.Code)) +
                     Project_File("ParGen.xml", "<!DOCTYPE Par_Gen [<!ENTITY ip \"5\"><!ENTITY % p \"q\">]>\r\n"
                                                "<!--SW_VERSION = 0.1-->" + noted));
            // 14 is the length of "<PROFINET_IP4>", so ip4 is the first character of that
            // element's value. The whole value is replaced by &ip;, which the document type
            // defines as 5. The replace runs on the already annotated text, so this seed keeps the
            // notes as well.
            const std::size_t ip4 = noted.find("<PROFINET_IP4>") + 14;
            noted.replace(ip4, noted.find("</PROFINET_IP4>") - ip4, "&ip;");
            // Only the general entity is declared here, so the value depends on entity expansion
            // alone.
            Seed("pargen", "entity_model_4",
                 B(Model_Selector(m.Code)) +
                     Project_File("ParGen.xml", "<!DOCTYPE Par_Gen [<!ENTITY ip \"5\">]>" + noted));
        }
        // The form itself for the first models (a selector past the models' full rounds):
        // making its window takes seconds under the sanitizers on a busy machine.
        if (Model_Selector(m.Code) < 2)
            Heavy_Seed("pargen", "form_model_" + std::to_string(m.Code),
                 B(int(256 / std::size(Model_Table) * std::size(Model_Table)) + Model_Selector(m.Code)) + input.substr(1));
    }
}

// One seed per table file and model. The model comes from the file's name, or else from every
// model that uses the file.
void Table_Seeds() {
    for (const TTableData& t : Table_Data()) {
        // A test file with no model suffix is tried under every model in its Models list, or every
        // model when that list is empty.
        const std::vector<int> models = t.Model >= 0 ? std::vector<int>{t.Model} : Users(t.File);
        for (int model : models) {
            // Model_Code has to be set before Set_Files, and Set_Files before Project_Files is
            // read. Otherwise the path below would be for the previously selected model.
            Model_Code = model;
            Set_Files();
            const TProject_File& f = Project_Files()[std::size_t(File_Index(t.File))];
            // The target's case byte for this path and model. A negative value means the table
            // loaders have no case for it, and the seed is skipped.
            const int c = Fuzz_Table_Case(f.Path, model);
            if (c < 0) continue;
            // Layout: case byte, general parameters, then the table. The frame and network tables
            // added below follow it as further project files.
            std::string input = B(c) + Project_File("ParGen.xml", ParGen_Of(model)) + Project_File(t.File, t.Bytes);
            // The byte maps read their frames; the offsets read the network.
            for (const TTableData& other : Table_Data())
                if ((t.File == "CAN_Rec_Info.xml" && other.File == "CAN_Rec_Frames.xml") ||
                    (t.File == "CAN_Send_Info.xml" && other.File == "CAN_Send_Frames.xml") ||
                    (t.File == "DNETM_DefOff.xml" && other.File == "DNETM_Net.xml"))
                    input += Project_File(other.File, other.Bytes);
            // The name drops ".xml" (four characters) and appends the model. For example,
            // "CAN_Rec_Info.xml" under model 6 becomes seed_CAN_Rec_Info_6.
            Seed("table_loaders", t.File.substr(0, t.File.size() - 4) + "_" + std::to_string(model), input);
        }
    }
    // What a hand edit puts beside the rows: notes of every kind, an empty
    // table of blanks and a comment, a value from a document type's entity.
    const struct {
        // Seed name, used without a model suffix.
        const char* Name;
        // Project file name, looked up in Project_Files.
        std::string File;
        // Model to select before Set_Files.
        int Model;
        // Table content.
        std::string Bytes;
    } hand_made[] = {
        {"J1939_Rec_Frames_notes", "J1939_Rec_Frames.xml", 6,
         "<?site port?><!--site--><Receive_J1939><row DP='0' PGN='1' SA='0' TP='N' TP_Start='' TP_NByte='' "
         "Delete='N' Mnemonic='m'><!--in row--></row>spare<Notes>pump 3</Notes></Receive_J1939>"},
        {"ModbusM_SetAccess_entity", "ModbusM_SetAccess.xml", 4,
         "<!DOCTYPE EtherNetIP_to_Modbus [<!ENTITY s \"1\">]><EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID='&s;' "
         "Type='Holding Register' Address='0' NPoint='1' PollTime='100' MaxError='3' Position='0' Bit='0' Swap='N' "
         "Swap_Word='N' Mnemonic=''/></Modbus_Read><Modbus_Write>\r\n    </Modbus_Write><Modbus_Write><!-- spare "
         "--></Modbus_Write></EtherNetIP_to_Modbus>"},
    };
    // Handled as in the loop above: select the model, refresh the files, find the case, and skip
    // the seed when no case exists.
    for (const auto& h : hand_made) {
        Model_Code = h.Model;
        Set_Files();
        // Indexes Project_Files with the file's place found under the model just selected.
        const int c = Fuzz_Table_Case(Project_Files()[std::size_t(File_Index(h.File))].Path, h.Model);
        if (c < 0) continue;
        Seed("table_loaders", h.Name,
             B(c) + Project_File("ParGen.xml", ParGen_Of(h.Model)) + Project_File(h.File, h.Bytes));
    }
}

// One image-builder seed per model: its selector, its general parameters, and every test table the
// model uses that has the model's own number, no model number, or belongs to the listed families.
void Image_Seeds() {
    for (const TModel_Info& m : Model_Table) {
        std::string input = B(Model_Selector(m.Code)) + Project_File("ParGen.xml", ParGen_Of(m.Code));
        for (const TTableData& t : Table_Data()) {
            const std::vector<int> users = Users(t.File);
            // The model uses the file when it is in the file's Models list, or when that list is
            // empty.
            const bool used = std::find(users.begin(), users.end(), m.Code) != users.end();
            // A file of another model of the same family is the nearest thing to the model's own.
            if (used && (t.Model == m.Code || t.Model == -1 || t.File.starts_with("CAN_") ||
                         t.File.ends_with("CANopen.xml") || t.File == "NodeGuard.xml"))
                input += Project_File(t.File, t.Bytes);
        }
        // The M-Bus network is only added for models 10 and 21, the same pair the mbus_network
        // seeds use.
        if (m.Code == 10 || m.Code == 21) input += Project_File("M_Bus.xml", MBus_Network_Of(m.Code));
        // The desc_files seeds below put a writer byte (0 to 3) in front of this same input.
        Seed("image_builder", "model_" + std::to_string(m.Code), input);
        // The description-file writers read the same project: GSDML, GSD, EDS, MIB.
        for (int writer = 0; writer < 4; ++writer)
            Seed("desc_files", "writer_" + std::to_string(writer) + "_model_" + std::to_string(m.Code), B(writer) + input);
    }
}

// The largest PDO tables the editors take, beside SDO objects at the edges of
// the SDO editor's free area, and one PDO more: the data sheet places them all
// or refuses the one past.
void PDO_Layout_Seeds() {
    // Eight byte addresses, 0 to 7, shared by every PDO row in both directions.
    const std::string addresses = R"( Address_B1="0" Address_B2="1" Address_B3="2" Address_B4="3")"
                                  R"( Address_B5="4" Address_B6="5" Address_B7="6" Address_B8="7")";
    std::string sdo;
    // Six SDO indexes at the edges of the SDO editor's free area. Each appears once in Read and
    // once in Write.
    for (const char* index : {"0x2000", "0x6FFF", "0x701E", "0x704F", "0x706E", "0x7FFF"})
        sdo += std::string(R"(<row Index=")") + index + R"(" SubIndex="1" NByte="1")" +
               R"( Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Mnemonic=""/>)";
    // The same rows serve as both the read list and the write list.
    const std::string sdo_file = "<EtherNetIP_to_SDO_CANopen><SDO_Read>" + sdo + "</SDO_Read><SDO_Write>" + sdo +
                                 "</SDO_Write></EtherNetIP_to_SDO_CANopen>";
    // 128 rows, and 129: one past that.
    for (int rows : {128, 129}) {
        std::string rx, tx;
        for (int i = 0; i < rows; ++i) {
            // The dimension cycles through 1 to 8 with the row number.
            const std::string dimension = std::to_string(i % 8 + 1);
            // Receive COB-IDs count up from 0.
            rx += R"(<row COB-ID=")" + std::to_string(i) + R"(" Dimension=")" + dimension + "\"" + addresses +
                  R"( TimeOut="0" Mnemonic=""/>)";
            // Transmit COB-IDs count down from 0x7FF, so 128 rows run from 0x7FF down to 0x780 and
            // never meet the receive IDs.
            tx += R"(<row COB-ID=")" + std::to_string(0x7FF - i) + R"(" Dimension=")" + dimension + "\"" +
                  addresses + R"( Send_Time="100" On_Change="N" Mnemonic=""/>)";
        }
        const std::string pdo_file = "<EtherNetIP_to_SDO_CANopen><Receive_PDO>" + rx + "</Receive_PDO><Transmit_PDO>" +
                                     tx + "</Transmit_PDO></EtherNetIP_to_SDO_CANopen>";
        // Layout: writer 2, then model 24's selector, then the two CANopen tables. No
        // general-parameters file is included.
        Seed("desc_files", "writer_2_model_24_pdos_" + std::to_string(rows),
             B(2) + B(Model_Selector(24)) + Project_File("PDO_CANopen.xml", pdo_file) +
                 Project_File("SDO_Server_CANopen.xml", sdo_file));
    }
}

// One seed each for models 10 and 21.
void MBus_Network_Seeds() {
    for (int model : {10, 21}) {
        // The first byte is 0 for model 10 and 1 for model 21, since the comparison converts to
        // int.
        Seed("mbus_network", "model_" + std::to_string(model),
             B(model == 21) + Project_File("ParGen.xml", ParGen_Of(model)) +
                 Project_File("M_Bus.xml", MBus_Network_Of(model)));
    }
}

void Long_Frame_Seeds() {
    // The example frame as one Piece.
    Seed("mbus_long_frame", "example", Piece(Bytes(Example_Frame)));
    // Records of every kind: integers of each size, BCD, real, variable
    // length, dates and times, VIF extensions, a manufacturer's part, fillers.
    const TBytes records = {
        0x01, 0xFD, 0x17, 0x05,                          // 1 byte, VIF extension
        0x02, 0x5A, 0x10, 0x01,                          // 2 bytes flow temperature
        0x03, 0x13, 0x15, 0x31, 0x00,                    // 3 bytes volume
        0x04, 0x6D, 0x32, 0x37, 0x1F, 0x15,              // date and time
        0x05, 0x2B, 0x00, 0x00, 0x80, 0x3F,              // real power
        0x06, 0x06, 1, 2, 3, 4, 5, 6,                    // 6 bytes energy
        0x07, 0xFB, 0x0D, 1, 2, 3, 4, 5, 6, 7, 8,        // 8 bytes, second extension table
        0x09, 0x74, 0x12,                                // 2 digit BCD
        0x0A, 0x65, 0x34, 0x12,                          // 4 digit BCD
        0x0B, 0x3B, 0x56, 0x34, 0x12,                    // 6 digit BCD
        0x0C, 0x78, 0x78, 0x56, 0x34, 0x12,              // 8 digit BCD fabrication number
        0x0E, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,  // 12 digit BCD
        0x0D, 0xFD, 0x0E, 0x04, 'A', 'B', 'C', 'D',      // variable length text
        0x42, 0x6C, 0x5F, 0x2C,                          // storage 1 date
        0x84, 0x10, 0x13, 0x39, 0x30, 0x00, 0x00,        // tariff 1 volume
        0xC4, 0x40, 0x13, 0x39, 0x30, 0x00, 0x00,        // DIFE chain
        0x04, 0x93, 0x3C, 0x39, 0x30, 0x00, 0x00,        // VIFE after a VIF
        0x04, 0xFF, 0x80, 0x01, 0x39, 0x30, 0x00, 0x00,  // manufacturer VIF with extension
        0x2F, 0x2F,                                      // fillers
        0x0F, 0x01, 0x02, 0x03,                          // manufacturer data to the end
    };
    // The records above packed into one long frame, sent as a single Piece.
    Seed("mbus_long_frame", "records", Piece(Bytes(Long_Frame(1, records))));
    // A short volume record followed by one filler byte.
    const TBytes more = {0x04, 0x13, 0x39, 0x30, 0x00, 0x00, 0x1F};
    // Several whole frames, each in its own Piece, read one after the other from the same input.
    Seed("mbus_long_frame", "two_frames",
         Piece(Bytes(Long_Frame(5, more))) + Piece(Bytes(Long_Frame(5, {0x02, 0x5A, 0x10, 0x01}))) +
             Piece(Bytes(Long_Frame(9, {0x2F}))));
}

void Wireless_Seeds() {
    // The mode 5 key as raw bytes, placed right after the first byte.
    const std::string key5(Key5.begin(), Key5.end());
    // First byte 0, the key, then the same telegram twice, so the reader sees it a second time.
    Seed("mbus_wireless", "mode5_at", B(0) + key5 + Piece(Bytes(Telegram5_At)) + Piece(Bytes(Telegram5_At)));
    // The telegram without its last byte. Its first byte is set to the new size less two, so a
    // 40-byte telegram becomes 39 bytes with 37 in front.
    TBytes byteModule(Telegram5_At.begin(), Telegram5_At.end() - 1);
    byteModule[0] = Byte(byteModule.size() - 2);
    // The same shape as the mode 5 seed above, with first byte 1.
    Seed("mbus_wireless", "mode5_byte", B(1) + key5 + Piece(Bytes(byteModule)) + Piece(Bytes(byteModule)));
    // A fixed telegram used with key7 below.
    const TBytes telegram7 = {0x43, 0x44, 0x93, 0x15, 0x78, 0x56, 0x34, 0x12, 0x33, 0x03, 0x8C, 0x20, 0x2A, 0x90, 0x0F,
                              0x00, 0x2C, 0x25, 0x01, 0x00, 0x00, 0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                              0x7A, 0x2A, 0x00, 0x20, 0x07, 0x10, 0x65, 0x40, 0xC9, 0x50, 0x6F, 0x71, 0xE1, 0xAE, 0xFA,
                              0x09, 0x04, 0x74, 0xA9, 0x80, 0xCF, 0xF4, 0x9F, 0x8B, 0xAF, 0x45, 0x9A, 0xBC, 0x4A, 0xA2,
                              0x47, 0x7E, 0xDF, 0xB0, 0x97, 0x73, 0x82, 0x9F, 0x00, 0x5A};
    std::string key7;
    // key7 is the sixteen bytes 0 to 15.
    for (int i = 0; i < 16; ++i) key7 += B(i);
    Seed("mbus_wireless", "mode7_at", B(0) + key7 + Piece(Bytes(telegram7)) + Piece(Bytes(telegram7)));
    // A plain telegram with the example's records, short application header.
    TBytes plain = {0x00, 0x44, 0x93, 0x15, 0x78, 0x56, 0x34, 0x12, 0x33, 0x03, 0x7A, 0x2A, 0x00, 0x00, 0x00};
    // The example's records come after the header, and two more bytes follow them.
    for (Byte b : Wireless_Example_Data()) plain.push_back(b);
    plain.push_back(0x00);
    plain.push_back(0x5A);
    // The first byte becomes the total size less three. With 20 record bytes that is 15 + 20 + 2 =
    // 37 bytes, so the first byte is 34.
    plain[0] = Byte(plain.size() - 3);
    // Sixteen zero bytes fill the key's place, and the telegram is given only once.
    Seed("mbus_wireless", "plain_at", B(0) + std::string(16, '\0') + Piece(Bytes(plain)));
}

void Settings_Seeds() {
    // Exe_Dir is set before the settings file name is taken, so the settings are written into the
    // fuzz folder.
    Exe_Dir = Fuzz_Folder();
    const String file = Settings_File_Name();
    // A project name with characters XML must escape, plus non-ASCII letters.
    Project_Name = u"Plant <1> & \u00E9t\u00E9";
    Last_IP_Address = u"10.0.0.254";
    Language_Name = u"Deutsch";
    Opt_Enable_Internet = true;
    Opt_Enable_Update = false;
    Opt_Jump_Field_Tables = true;
    Opt_Double_Click_Auto_Size = true;
    // Writes every global set above. The seed is the file as the program wrote it.
    Save_Setting();
    Seed("settings", "written", ReadFileBytes(file));
    // The same file behind an XML declaration and a comment.
    Seed("settings", "declaration_first",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- edited by hand -->\r\n" + ReadFileBytes(file));
}

void Language_Seeds() {
    std::string utf8 = "\xEF\xBB\xBF";
    const std::vector<String> lines = Default_Lang_Lines();
    for (std::size_t i = 0; i < lines.size(); i += 37) utf8 += StringToUtf8(lines[i]) + "\r\n";
    // Lines at the parser's edges: a pilcrow in a value, a /#/ part, a line without '=', and a key
    // with an empty value.
    utf8 += "STR57 = \xC2\xB6 / \xC2\xB6\r\nSTR20 = Update Device /#/ wizard button\r\nnot a line\r\nSTR1999 =\r\n";
    Seed("language", "utf8", utf8);
    // UTF-16 little-endian: the byte-order mark, then each character followed by a zero byte. 0xB6
    // therefore becomes U+00B6.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("STR17 = Neue Konfiguration\r\nSTR9 = \xB6Keine\xB6\r\n")) utf16 += B(c) + B(0);
    Seed("language", "utf16", utf16);
    // Single-byte text with LF endings and keys at the edges: negative, 2000, and a key with
    // trailing letters.
    Seed("language", "ansi", "STR9 = \xB6Keine Konfiguration \xB6\nSTR10 = Caf\xE9\nSTR-1 = x\nSTR2000 = y\nSTR12x= z\n");
}

// A 5 by 6 grid with one fixed row and one fixed column. Each cell reads "col/row", and a few
// cells are overwritten with line breaks, quotes, markup, a number, a merge, styled properties and
// a check box.
void Fill_Grid(TExStringGrid& g) {
    g.SetColCount(5);
    g.SetRowCount(6);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) g.SetCellEx(c, r, IntToStr(c) + u"/" + IntToStr(r));
    g.SetCellEx(1, 1, u"first\r\nsecond");
    g.SetCellEx(2, 1, u"\u03A9mega, \"quoted\"; <b>bold</b> & more");
    g.SetCellEx(3, 1, u"-1.5e3");
    g.MergeCells(2, 3, 2, 2);
    TCellProperties* p = g.GetCellProperties(1, 2);
    p->SetBrushColor(clYellow);
    p->SetFontStyle(TFontStyles{fsBold, fsItalic});
    p->SetAlignment(taRightJustify);
    g.AddCheckBox(4, 2, true);
    g.SetColWidths(2, 81);
    g.SetRowHeights(3, 30);
}

void Grid_Seeds() {
    // Created with no owner. Every grid seed below comes from this one filled grid.
    TExStringGrid g(nullptr);
    Fill_Grid(g);
    {
        TMemoryStream s;
        g.Tools().SaveToBinStream(s);
        // Selector 0: the whole grid in the binary stream form.
        Seed("grid_bin_stream", "whole", B(0) + std::string(s.Bytes()));
        TMemoryStream r;
        TGridRect area;
        // The rectangle spans columns 1 to 3 of rows 1 and 2.
        area.Left = 1;
        area.Top = 1;
        area.Right = 3;
        area.Bottom = 2;
        g.Tools().SaveRectToBinStream(area, r);
        // Selector 1: only that rectangle.
        Seed("grid_bin_stream", "rect_at_point", B(1) + std::string(r.Bytes()));
    }
    // Selector 1 again, for the tests' saved rectangle.
    Seed("grid_bin_stream", "tests_rect", B(1) + Read(Tests / "grid" / "data" / "bin_rect.bin"));

    // Scratch folder for files the grid writes and that are then read back.
    const String dir = Fuzz_Folder();
    // Writes a file through the given saver and returns its bytes, so each seed is exactly what
    // the saver produced.
    auto written = [&](const char16_t* name, auto&& write) {
        const String file = PathJoin(dir, name);
        write(file);
        return ReadFileBytes(file);
    };
    // Loader 0: the grid's own text file.
    Seed("grid_loaders", "own_text", B(0) + written(u"g.txt", [&](const String& f) { g.SaveToFile(f, true); }));
    {
        TMemoryStream s;
        g.Tools().SaveToStream(s);
        // Loader 1: the grid's own stream.
        Seed("grid_loaders", "own_stream", B(1) + std::string(s.Bytes()));
    }
    // Loader 2: CSV with the default delimiter.
    Seed("grid_loaders", "csv", B(2) + written(u"g.csv", [&](const String& f) { g.Tools().SaveToCSV(f); }));
    // The semicolon only applies to the next save. It is set back to 0 afterwards, so the later
    // saves use the default delimiter.
    g.Tools().Delimiter = u';';
    Seed("grid_loaders", "csv_stream", B(3 + 9) + written(u"g2.csv", [&](const String& f) { g.Tools().SaveToCSV(f, true); }));
    g.Tools().Delimiter = 0;
    {
        // Starts empty and is filled by SaveToFixed with the column widths it used.
        TIntList widths(0, 0);
        const std::string fixed = written(u"g.fix", [&](const String& f) { g.Tools().SaveToFixed(f, widths); });
        std::string positions;
        int at = 1;
        // Four cumulative positions starting at 1, with 5 for any missing width. For example,
        // widths 3 and 4 give positions 4, 8, 13 and 18.
        for (int i = 0; i < 4; ++i) positions += B(at += (i < widths.Count() ? widths.GetInteger(i) : 5));
        // Loader 4: the four position bytes, then the fixed-width file.
        Seed("grid_loaders", "fixed", B(4) + positions + fixed);
    }
    Seed("grid_loaders", "xml",
         B(5 + 0x40) + written(u"g.xml", [&](const String& f) { g.Tools().SaveToXML(f, u"list", u"record", nullptr, true); }));
    {
        // The written document behind a document type with declarations of
        // its own, and with a character 0 after it: the size scan follows both.
        const std::string xml =
            written(u"g.xml", [&](const String& f) { g.Tools().SaveToXML(f, u"list", u"record", nullptr, true); });
        // The start of the root element, so the document type goes between the XML declaration and
        // <list>.
        const std::size_t body = xml.find("<list>");
        // The internal subset hides "]>" in a comment and "<x>" in an IGNORE section. A scan that
        // stopped at the first "]>" would end the subset too early.
        Seed("grid_loaders", "xml_doctype",
             B(5 + 0x40) + xml.substr(0, body) + "<!DOCTYPE list [<!ENTITY e \"x\"><!-- ]> --><![IGNORE[ <x> ]]>]>" +
                 xml.substr(body));
        // Bytes after a zero character and a second element.
        Seed("grid_loaders", "xml_nul", B(5) + xml + std::string(1, '\0') + "<after/>");
        // Cut short inside its last record: the scan still places the fields before the cut.
        Seed("grid_loaders", "xml_cut_short", B(5) + xml.substr(0, xml.rfind("</record>")));
    }
    // Loader 6: print settings saved under the section "Print".
    Seed("grid_loaders", "print_ini",
         B(6) + written(u"g.ini", [&](const String& f) { g.Tools().SavePrintSettings(f, u"Print"); }));
    // Loader 7: visual properties.
    Seed("grid_loaders", "visual_props", B(7) + written(u"g.props", [&](const String& f) { g.Tools().SaveVisualProps(f); }));
    // Loader 8: the column states string, encoded as UTF-8.
    Seed("grid_loaders", "column_states", B(8) + StringToUtf8(g.Tools().ColumnStatesToString()));
    // Test files from tests/grid/data and the loader byte each one is seeded with.
    const struct {
        const char* File;
        int Loader;
    } data[] = {{"own_ansi.txt", 0},   {"own_unicode.txt", 0}, {"own_stream.bin", 1}, {"csv_ansi.csv", 2},
                {"csv_java.csv", 2},   {"csv_quotes.csv", 3},  {"csv_utf8.csv", 2},   {"grid.xml", 5 + 0x80},
                {"print.ini", 6},      {"visual_props.txt", 7}};
    // Each test file behind its loader byte.
    for (const auto& d : data) Seed("grid_loaders", d.File, B(d.Loader) + Read(Tests / "grid" / "data" / d.File));
    // Loader 4 with four position bytes (1, 6, 12, 20) in front of the tests' fixed-width file.
    Seed("grid_loaders", "fixed_tests", B(4) + B(1) + B(6) + B(12) + B(20) + Read(Tests / "grid" / "data" / "fixed.txt"));

    // Workbooks: the grid's own, taken apart into its parts, and variants of
    // what other programs write.
    const String book = PathJoin(dir, u"g.xlsx");
    // The grid is saved as a workbook, and a second sheet whose name needs escaping is added to
    // the same file.
    g.Tools().SaveToXLS(book);
    g.Tools().SaveToXLSSheet(book, u"Second & <last>");
    // Each zip entry's bytes, keyed by entry name. The variants below start from these.
    std::map<std::string, std::string> parts;
    // Mode 0: the workbook given as parts, each as a name Piece followed by a content Piece.
    std::string input = B(0);
    {
        TZipReader zip(book);
        for (const TZipEntry& e : zip.Entries()) {
            // Stored in the map so the variants can reuse the same parts.
            parts[StringToUtf8(e.Name)] = zip.Read(e.Name);
            input += Piece(StringToUtf8(e.Name)) + Piece(parts[StringToUtf8(e.Name)]);
        }
    }
    // Mode 0: the parts as they are.
    Seed("grid_workbook", "own_parts", input);
    // Mode 2: the same parts after its first byte.
    Seed("grid_workbook", "own_parts_deflated", B(2) + input.substr(1));
    // Mode 1: the whole .xlsx file.
    Seed("grid_workbook", "own_file", B(1) + ReadFileBytes(book));
    // Builds a mode 0 book from the grid's parts, with the named parts replaced. Parts named in
    // changed but missing from the book are added at the end. The map's order puts the parts in
    // name order.
    auto variant = [&](const char* name, std::map<std::string, std::string> changed) {
        std::string in = B(0);
        // Each part is copied, so replacing one in a variant leaves parts unchanged for the next
        // variant.
        for (auto [n, p] : parts) {
            if (changed.count(n)) p = changed[n];
            in += Piece(n) + Piece(p);
        }
        for (const auto& [n, p] : changed)
            if (!parts.count(n)) in += Piece(n) + Piece(p);
        Seed("grid_workbook", name, in);
    };
    // Opening of a worksheet in the default namespace, with the relationships namespace on the r
    // prefix.
    const std::string sheetHead =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // Shared, inline rich, boolean, error, formula, styled number and absolute-reference cells,
    // along with a row with no row number and a merge. It comes with a two-entry shared-strings
    // part.
    variant("kinds_of_cells",
            {{"xl/worksheets/sheet1.xml",
              sheetHead + "<dimension ref=\"B2:E5\"/><sheetData>"
                          "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><t>rich</t></r>"
                          "<r><rPr><b/></rPr><t xml:space=\"preserve\"> text</t></r></is></c><c r=\"D2\" t=\"b\"><v>1</v></c>"
                          "<c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c></row>"
                          "<row><c><v>3.25</v></c><c t=\"str\"><f>A1&amp;\"x\"</f><v>1x</v></c><c s=\"1\"><v>44561</v></c></row>"
                          "<row r=\"5\"><c r=\"$E$5\"><v>-7</v></c></row></sheetData>"
                          "<mergeCells count=\"1\"><mergeCell ref=\"B2:C2\"/></mergeCells></worksheet>"},
             {"xl/sharedStrings.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "count=\"2\" uniqueCount=\"2\"><si><t>shared &amp; \xC3\xA9t\xC3\xA9</t></si><si><r><t>a</t></r><r><t>b</t></r></si></sst>"}});
    // Cells out to column AA and a gap between rows 3 and 7, with no dimension element to give the
    // size.
    variant("no_dimension", {{"xl/worksheets/sheet1.xml",
                              sheetHead + "<sheetData><row r=\"3\"><c r=\"C3\"><v>1</v></c><c r=\"AA3\"><v>2</v></c></row>"
                                          "<row r=\"7\"><c r=\"B7\"><v>3</v></c></row></sheetData></worksheet>"}});
    // A sheet that declares itself whole over one cell: it loads as that cell.
    variant("whole_sheet_declared", {{"xl/worksheets/sheet1.xml",
                                      sheetHead + "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\">"
                                                  "<c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"}});
    // Cells the count before the read must judge as the read does: one in a
    // comment, an empty shared text, a truth value without its value, a
    // value behind a character reference, cells and rows without references.
    variant("counted_cells",
            {{"xl/worksheets/sheet1.xml",
              sheetHead + "<dimension ref=\"A1:XFD4\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                          "<!-- <c r=\"XFD1\"><v>2</v></c> --><c r=\"XFD1\" t=\"s\"><v>1</v></c></row>"
                          "<row><c t=\"b\"/><c><v>&#50;</v></c><c t=\"e\"><v>#N/A</v></c></row>"
                          "<row r=\"4\"><c r=\"C4\"><v></v></c><c><v><![CDATA[7]]></v></c></row></sheetData></worksheet>"},
             {"xl/sharedStrings.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<si><t>x</t></si><si><t></t></si></sst>"}});
    // Mode 0 with no parts at all.
    Seed("grid_workbook", "empty", B(0));

    // Books laid out otherwise than ours: their own part names, a prefix on
    // every element, several sheets, the active one not the first.
    const std::string xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    // Main spreadsheet namespace.
    const std::string nsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Namespace of relationship ids used in workbooks.
    const std::string nsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Namespace of the package relationship parts themselves.
    const std::string nsPackage = "http://schemas.openxmlformats.org/package/2006/relationships";
    // A relationship part whose ids run rId1, rId2, ... in the order given. The workbooks below
    // refer to sheets by these ids, so order decides which sheet is which.
    auto rels = [&](const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
        std::string r = xmlHead + "<Relationships xmlns=\"" + nsPackage + "\">";
        int id = 0;
        for (const auto& [type, target] : typeAndTarget)
            r += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" + nsRel + "/" + type + "\" Target=\"" +
                 target + "\"/>";
        return r + "</Relationships>";
    };
    // Mode 0 from parts in the order given, unlike variant, which uses the map's name order.
    auto otherBook = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& parts) {
        std::string in = B(0);
        for (const auto& [n, p] : parts) in += Piece(n) + Piece(p);
        Seed("grid_workbook", name, in);
    };
    // A worksheet with every element on an x: prefix rather than the default namespace.
    const std::string prefixedSheet = xmlHead + "<x:worksheet xmlns:x=\"" + nsMain + "\"><x:sheetData>";
    // The package relationship uses an absolute target, while the workbook's own relationships are
    // relative. The sheet ids (4, then 2) do not follow the order of the sheets, and the active
    // tab is the second sheet.
    otherBook("prefixed_parts",
         {{"_rels/.rels", rels({{"officeDocument", "/book/main.xml"}})},
          {"book/main.xml",
           xmlHead + "<x:workbook xmlns:x=\"" + nsMain + "\" xmlns:r=\"" + nsRel +
               "\"><x:bookViews><x:workbookView activeTab=\"1\"/></x:bookViews><x:sheets>"
               "<x:sheet name=\"A &amp; B\" sheetId=\"4\" r:id=\"rId1\"/><x:sheet name=\"Zwei\" sheetId=\"2\" r:id=\"rId2\"/>"
               "</x:sheets></x:workbook>"},
          {"book/_rels/main.xml.rels",
           rels({{"worksheet", "sheets/one.xml"}, {"worksheet", "sheets/two.xml"}, {"sharedStrings", "text.xml"}})},
          {"book/sheets/one.xml", prefixedSheet + "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
                                                   "</x:sheetData></x:worksheet>"},
          {"book/sheets/two.xml",
           prefixedSheet + "<x:row><x:c><x:v>1</x:v></x:c><x:c t=\"s\"><x:v>0</x:v></x:c></x:row><x:row>"
                           "<x:c r=\"c2\" t=\"str\"><x:f>SUM(A1:A1)</x:f><x:v>1</x:v></x:c><x:c r=\"$D$2\" t=\"d\">"
                           "<x:v>2024-02-29T12:00:00</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
          {"book/text.xml", xmlHead + "<x:sst xmlns:x=\"" + nsMain + "\"><x:si><x:t>plain</x:t></x:si><x:si><x:r><x:rPr><x:b/>"
                                      "</x:rPr><x:t>ri</x:t></x:r><x:r><x:t>ch</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>"
                                      "\xE3\x83\x95</x:t></x:rPh></x:si></x:sst>"}});
    // Opening of a worksheet with no relationships namespace. No sheet passed to oneSheet uses r:
    // ids.
    const std::string sheetStart = xmlHead + "<worksheet xmlns=\"" + nsMain + "\">";
    // A one-sheet book from a workbook tail and a sheet body. The sheet always sits behind rId1.
    auto oneSheet = [&](const char* name, const std::string& workbookTail, const std::string& sheet) {
        otherBook(name, {{"_rels/.rels", rels({{"officeDocument", "xl/workbook.xml"}})},
                    {"xl/workbook.xml", xmlHead + "<workbook xmlns=\"" + nsMain + "\" xmlns:r=\"" + nsRel + "\">" + workbookTail},
                    {"xl/_rels/workbook.xml.rels", rels({{"worksheet", "worksheets/sheet1.xml"}})},
                    {"xl/worksheets/sheet1.xml", sheetStart + sheet + "</worksheet>"}});
    };
    // One sheet named Sheet1, pointing to rId1.
    const std::string sheetOne = "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Cells at the far edges of a sheet, one beyond them, and a single-cell range.
    oneSheet("edges", sheetOne,
             "<dimension ref=\"XFD1\"/><sheetData><row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>"
             "<row r=\"1048576\"><c r=\"A1048576\" t=\"b\"><v>0</v></c></row></sheetData>");
    // XFE is one column past XFD, the last column referenced in the edges seed.
    oneSheet("beyond_edge", sheetOne, "<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>");
    // The full declared range with no cells in it.
    oneSheet("wide_range", sheetOne, "<dimension ref=\"A1:XFD1048576\"/><sheetData/>");
    // A sheet whose relationship is missing, an active tab beyond the sheets.
    oneSheet("sheet_without_part",
             "<bookViews><workbookView activeTab=\"9\"/></bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
             "r:id=\"rId1\"/><sheet name=\"Lost\" sheetId=\"2\" r:id=\"rId7\"/></sheets></workbook>",
             "<sheetData><row><c t=\"inlineStr\"><is><t>only</t></is></c></row></sheetData>");
    // Shared string index 3, but the book has no shared-strings part.
    oneSheet("shared_string_missing", sheetOne, "<sheetData><row><c t=\"s\"><v>3</v></c></row></sheetData>");
    // An empty list of sheets.
    oneSheet("no_sheets", "<sheets/></workbook>", "<sheetData/>");
    // Not a workbook: the package's main part is a document.
    otherBook("document_instead",
         {{"_rels/.rels", rels({{"officeDocument", "word/document.xml"}})},
          {"word/document.xml", xmlHead + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                          "<w:body/></w:document>"}});
    // The file as a whole, its entries stored rather than deflated.
    {
        // Written in the scratch folder next to g.xlsx.
        const String stored = PathJoin(dir, u"stored.xlsx");
        {
            TZipWriter zip(stored);
            // Entries go in the map's name order, each with the zcStored method.
            for (const auto& [n, p] : parts) zip.Add(Utf8ToString(n), p, zcStored);
            // Committed and closed before the file is read back, when the block ends.
            zip.Commit();
        }
        // Mode 1, so the file is read as one whole.
        Seed("grid_workbook", "stored_file", B(1) + ReadFileBytes(stored));
    }
}

// PNG files written here for each colour type and bit depth the decoder
// takes, rows with each of the five filter bytes, a palette with alpha.
std::string Png_Chunk(const char* type, const std::string& data) {
    // The CRC covers the type and the data. The length field counts only the data.
    std::string c = std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.data()), uInt(c.size()));
    // 32-bit big-endian value.
    auto be = [](uLong v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // Length, type plus data, then CRC.
    return be(data.size()) + c + be(crc);
}
std::string Png(int colourType, int depth, int width, int height) {
    // Samples per pixel. Greyscale (0) and palette (3) fall to 1.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Bits per row rounded up to whole bytes. Width 5 gives 30 bytes for RGB at depth 16 (240
    // bits) and 1 byte for greyscale at depth 1 (5 bits).
    const int rowBytes = (width * channels * depth + 7) / 8;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Row y begins with filter byte y % 5. The sample bytes after it are a fixed pattern, not
        // a picture.
        raw += char(y % 5);
        for (int x = 0; x < rowBytes; ++x) raw += char((x * 37 + y * 11) & 0xFF);
    }
    // compressBound is the most compress can need. The string is shrunk to the size compress
    // reports.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(size);
    std::string ihdr;
    // Width and height, big-endian.
    for (int v : {width, height}) ihdr += std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    // Depth and colour type, followed by compression, filter and interlace methods, all 0.
    ihdr += std::string{char(depth), char(colourType), 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n" + Png_Chunk("IHDR", ihdr);
    if (colourType == 3) {
        std::string plte, trns;
        // One palette entry and one alpha byte for each of the 2^depth indices, so depth 8 gives
        // 256 of each. The values wrap in char.
        for (int i = 0; i < (1 << depth); ++i) plte += std::string{char(i * 40), char(255 - i * 20), char(i * 7)}, trns += char(i * 16);
        png += Png_Chunk("PLTE", plte) + Png_Chunk("tRNS", trns);
    }
    // A transparent colour as three 16-bit samples.
    if (colourType == 2) png += Png_Chunk("tRNS", std::string("\0\x10\0\x20\0\x30", 6));
    // A text chunk before the image data, then an empty IEND.
    png += Png_Chunk("tEXt", std::string("Comment\0seed", 12)) + Png_Chunk("IDAT", packed) + Png_Chunk("IEND", "");
    return png;
}

// JPEG files written through the library in the forms other programs
// write: progressive, greyscale, with restart markers, chroma subsampled.
std::string Jpeg(bool progressive, bool grey, int restart, int sampling) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    // A 19 by 13 image.
    c.image_width = 19;
    c.image_height = 13;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 60, TRUE);
    // Set after jpeg_set_defaults, which resets the component settings. A factor of 2 on the first
    // component gives 2x2 subsampling of the others against it.
    if (!grey) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = sampling;
    // Counted in MCUs, so 1 puts a restart marker after every MCU and 0 writes none.
    c.restart_interval = unsigned(restart);
    // Also has to come after jpeg_set_defaults, since it sets up the scans from the current
    // components.
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // Sized for three components. A greyscale scanline uses only its first 19 bytes.
    std::vector<unsigned char> row(19 * 3);
    while (c.next_scanline < c.image_height) {
        // The pattern changes with the scanline, and its values wrap to bytes.
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = (unsigned char)(i * 13 + c.next_scanline * 17);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated the buffer. It is copied out before free.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

void Markup_Seeds() {
    std::vector<std::pair<std::string, std::string>> pictures;
    // The tests' pictures, sorted by name. The directory order is unspecified, and picking by
    // index below needs a fixed order.
    for (const auto& e : fs::directory_iterator(Tests / "framework" / "data" / "pictures"))
        pictures.push_back({e.path().filename().string(), Read(e.path())});
    std::sort(pictures.begin(), pictures.end());
    TBitmap bmp(7, 5);
    bmp.Canvas().Brush().SetColor(clRed);
    // The left four of the seven columns red, so every pixel format below has two colours to keep.
    bmp.Canvas().FillRect(TRect{0, 0, 4, 5});
    // The same bitmap saved in each pixel format. It is left at pf32bit afterwards.
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        bmp.SetPixelFormat(f);
        pictures.push_back({"bmp_" + std::to_string(int(f)), bmp.SaveToBytes()});
    }
    // Colour type and depth pairs. Each is written as a 5 by 4 PNG.
    for (auto [type, depth] : {std::pair{0, 1}, {0, 2}, {0, 4}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2}, {3, 8}, {4, 8},
                               {4, 16}, {6, 8}, {6, 16}})
        pictures.push_back({"png_" + std::to_string(type) + "_" + std::to_string(depth), Png(type, depth, 5, 4)});
    pictures.push_back({"jpeg_progressive", Jpeg(true, false, 0, 1)});
    pictures.push_back({"jpeg_grey", Jpeg(false, true, 0, 1)});
    pictures.push_back({"jpeg_restarts_420", Jpeg(false, false, 1, 2)});
    // Made from the bitmap, which is pf32bit at this point, at quality 30.
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(30);
    jpeg.Assign(&bmp);
    pictures.push_back({"jpeg_written", jpeg.SaveToBytes()});
    // Icons: one holding a PNG, one holding the bitmap's DIB (its file less
    // the file header, the height doubled for the mask).
    auto ico = [](const std::string& image, int w, int h) {
        // Icon directory with one entry: the given width and height, one plane and 32 bits per
        // pixel.
        std::string d = std::string("\0\0\1\0\1\0", 6) + char(w) + char(h) + std::string("\0\0\1\0\x20\0", 6);
        // The image's size, then its offset 22 (the 6-byte header plus the 16-byte entry), both
        // little-endian.
        for (std::size_t v : {image.size(), std::size_t(22)}) d += std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return d + image;
    };
    pictures.push_back({"ico_png", ico(Png(6, 8, 5, 4), 5, 4)});
    bmp.SetPixelFormat(pf32bit);
    // Removing the 14-byte file header leaves the DIB.
    std::string dib = bmp.SaveToBytes().substr(14);
    // Offset 8 is the low byte of the DIB header's height.
    dib[8] = char(10);  // height 5 doubled
    // Seven 1-bit pixels round up to a 4-byte row, and there are five rows.
    dib += std::string(4 * 5, '\0');  // the AND mask, rows of four bytes
    pictures.push_back({"ico_dib", ico(dib, 7, 5)});
    // An animated and a still GIF from the test GIF builder.
    pictures.push_back({"gif_animated", testgif::Gif(6, 6, {{0, 0, 6, 6, 5, 0}, {1, 1, 3, 3, 0, 1}, {0, 0, 2, 2, 5, 2}})});
    pictures.push_back({"gif_still", testgif::Gif(3, 2, {{0, 0, 3, 2, 0, 3}})});

    const char* const texts[] = {
        "<IMG SRC=\"p0\"> and <A HREF=\"go\"><IMG SRC=\"p1\" ALT=\"p0\" WIDTH=\"20\" HEIGHT=\"9\"></A>",
        "<B>bold</B> <I>it</I> <U>u</U> <S>s</S> <FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#FF0000\" BGCOLOR=\"clYellow\">f</FONT>"
        "<BR><SUB>2</SUB><SUP>3</SUP> &amp; &lt; &gt; &quot; &nbsp;&euro;&#65;",
        "<P ALIGN=\"right\">right</P><P align=\"center\">c</P><UL><LI>one<LI>two<UL><LI>deep</UL></UL><HR>"
        "<IND x=\"20\">indented <SHAD>shadow</SHAD> <HI>high</HI> <E>error</E> <Z>hidden</Z>",
        "Name <CONTROL TYPE=\"EDIT\" ID=\"e1\" WIDTH=\"40\" VALUE=\"v\"> <CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\">"
        " <CONTROL TYPE=\"RADIO\" ID=\"r\" VALUE=\"FALSE\"> <CONTROL TYPE=\"COMBO\" ID=\"cb\" WIDTH=\"50\"> "
        "<CONTROL TYPE=\"BUTTON\" ID=\"b\" WIDTH=\"30\" VALUE=\"Go\">",
        "<BODY BGCOLOR=\"#E0E0FF\" BGTOP=\"clRed\" BACKGROUND=\"p2\"><R a=\"90\">turned</R> <IMG SRC=\"IDX:0\"> "
        "<IMG SRC=\"FILE://none.png\"> <IMG SRC=\"p3\" ALIGN=\"middle\"> a long run of words that wraps and ends "
        "in an ellipsis when the rectangle is too narrow for it",
    };
    for (std::size_t t = 0; t < std::size(texts); ++t) {
        // A differing first byte per text: 0, 37, 74, 111 and 148. The text then follows as a
        // Piece.
        std::string input = B(int(t * 37 % 256)) + Piece(texts[t]);
        // Four pictures per text, taken in turn, so text t gets pictures 4t to 4t+3, wrapping
        // around the list.
        for (std::size_t k = 0; k < 4; ++k) input += Piece(pictures[(t * 4 + k) % pictures.size()].second);
        Seed("markup", "text_" + std::to_string(t), input);
    }
    // Every picture alone behind first byte 0 and a single image tag.
    for (const auto& [name, bytes] : pictures) Seed("markup", "picture_" + name, B(0) + Piece("<IMG SRC=\"p0\">") + Piece(bytes));
    // Each picture to its own decoder (the selector of the pictures target),
    // and to the decoder that tells the kinds apart by their content.
    for (const auto& [name, bytes] : pictures) {
        // Checked in this order, so "ico_png" goes to icons, "jp" catches both jpg and jpeg, and a
        // name matching none falls to gif.
        const std::string kind = name.find("bmp") != std::string::npos   ? "bmp"
                                 : name.find("ico") != std::string::npos ? "ico"
                                 : name.find("png") != std::string::npos ? "png"
                                 : name.find("jp") != std::string::npos  ? "jpeg"
                                                                         : "gif";
        // The first four choices match Decoder_Of's cases 0 to 3. Everything else gets 4, the GIF
        // decoder.
        const int selector = kind == "bmp" ? 0 : kind == "ico" ? 1 : kind == "png" ? 2 : kind == "jpeg" ? 3 : 4;
        Seed("pictures", name, B(selector) + bytes);
        // Selector 5 gives Decoder_Of's null case, so the picture is loaded by content instead.
        Seed("pictures", "by_content_" + name, B(5) + bytes);
    }
    // Small frames on a large screen, which is decoded at the cost of the frame shown.
    const std::string smallFrame = testgif::Gif(2048, 2048, {{1000, 1500, 3, 2, 0, 2}});
    Seed("pictures", "gif_small_frame_large_screen", B(4) + smallFrame);
    Seed("pictures", "by_content_gif_small_frame_large_screen", B(5) + smallFrame);
    // Two frames on a large screen, one reaching past its right and bottom edges.
    Seed("markup", "picture_gif_frames_large_screen",
         B(0) + Piece("<IMG SRC=\"p0\">") +
             Piece(testgif::Gif(2048, 2048, {{1000, 1500, 3, 2, 5, 2}, {2040, 2040, 16, 16, 5, 1}})));
}

}  // namespace

// In a unit of its own: the tree's and the grid's headers share names.
void Tree_Seeds(std::string (*B)(int));
// B and Piece have internal linkage here, so they are passed as pointers. The other unit then
// writes the same byte and piece layout.
void Tree_Clipboard_Seeds(std::string (*B)(int), std::string (*Piece)(std::string_view));
// In a unit of its own too: the readers of outside bytes.
void Reader_Seeds(std::string (*B)(int), std::string (*Piece)(std::string_view));

int main(int argc, char** argv) {
    // Exactly two arguments are required. Otherwise it prints the usage and exits with 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> <tests folder>\n");
        return 2;
    }
    // The paths must be set before any seed writer runs, since all of them build on these two
    // globals.
    Corpus = argv[1];
    Tests = argv[2];
    Fuzz_Initialize();
    // An input with no bytes, given to the project opener.
    TFuzzInput none(nullptr, 0);
    Fuzz_Open_Project(4, none);  // the program's folders and a project for Set_Files
    // The writers run in sequence and share the program's globals. Table_Seeds leaves Model_Code
    // at the last model it selected, and Settings_Seeds changes Exe_Dir and the settings globals.
    ParGen_Seeds();
    Table_Seeds();
    Image_Seeds();
    PDO_Layout_Seeds();
    MBus_Network_Seeds();
    Long_Frame_Seeds();
    Wireless_Seeds();
    Settings_Seeds();
    Language_Seeds();
    Grid_Seeds();
    Tree_Seeds(B);
    Markup_Seeds();
    Tree_Clipboard_Seeds(B, Piece);
    Reader_Seeds(B, Piece);
    // Success whatever was written. The stream writes above report no failure.
    return 0;
}
