// The dispatch by model code and the writing of the bank files: all files of
// a build or none, and never an image of an earlier or failed build.
#include "ImageFixture.h"
#include "MBusImageFixture.h"
#include "TableFixture.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Model code 99 has no family, so the build is refused with a message that names the code, and no
// bank.bin exists in the bin folder afterwards.
TEST(ImageBuild, AnUnknownModelCodeWritesNothing) {
    TProjectFixture p(10);
    TImageSources unknown = p.Sources();
    unknown.Model_Code = 99;
    EXPECT_TRUE(Contains(Message_Of([&] { Build_Device_Image(unknown); }), "no converter model with the code 99"));
    EXPECT_FALSE(std::filesystem::exists(p.Bin("bank.bin")));
}

// A project's missing "bin" folder is made (see ParGenVerdict); one whose
// project folder is gone too is an error, and nothing is made in its place.
TEST(ImageBuild, AMissingBinFolderIsAnError) {
    TProjectFixture p(35);
    // The image is built while the project still exists, so the failure checked below can only
    // come from the write.
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    // Removing the whole project folder, not only bin, is what makes the write fail; the check
    // after the write shows the writer did not create the project path again.
    std::filesystem::remove_all(p.Project());
    // The message quotes the missing bin path, which ends in "/proj/bin".
    EXPECT_TRUE(Contains(Message_Of([&] { Write_Device_Image(*image, p.Sources().Project_Dir); }), "/proj/bin\" does not exist"));
    EXPECT_FALSE(std::filesystem::exists(p.Project()));
}

// What stands at the project's "bin" in place of its folder is said, so that
// the user knows what to move away; nothing there is touched. A link to a
// folder is the folder: the images are written there.
TEST(ImageBuild, WhatStandsAtBinIsNamedAndALinkToAFolderTakesTheImages) {
    Load_Default_Texts();
    // Each enumerator is one kind of entry placed at the bin path before writing; SCOPED_TRACE
    // prints its integer value, so a failure names the case by its place in this enum.
    enum TStanding { File, Link_To_File, Dangling_Link, Link_To_Folder };
    const struct {
        TStanding Standing;
        const char* Why;  // after "\"<project>/bin\" "; empty: built
    } cases[] = {
        {File, "is a file, where the project's folder for them belongs."},
        {Link_To_File, "is a link to the file \"<other>\", where the project's folder for them belongs."},
        {Dangling_Link, "is a link to \"<other>\", where nothing stands."},
        {Link_To_Folder, ""},
    };
    // Each case gets its own fixture, so one case's file or link cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Standing);
        TProjectFixture p(35);
        // The fixture's own bin folder is removed first, so the case's file or link can take its
        // path.
        std::filesystem::remove_all(p.Project() + "/bin");
        // other lies in the fixture's temporary folder outside the project, so a link to it points
        // out of the project, and what happens at its target can be checked on its own.
        const std::string bin = p.Project() + "/bin", other = p.Dir().file("other");
        switch (c.Standing) {
            case File: p.Raw_File("bin", "kept"); break;
            case Link_To_File:
                p.Dir().write("other", "kept");
                std::filesystem::create_symlink(other, bin);
                break;
            case Dangling_Link: std::filesystem::create_symlink(other, bin); break;
            case Link_To_Folder:
                std::filesystem::create_directory(other);
                std::filesystem::create_directory_symlink(other, bin);
                break;
        }
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        const std::string said = Message_Of([&] { Write_Device_Image(*image, p.Sources().Project_Dir); });
        // A link to a folder counts as the folder: no error, model 35's three bank files land in
        // the link's target, and the link itself is still a link, not a real folder made in its
        // place.
        if (c.Standing == Link_To_Folder) {
            EXPECT_EQ(said, "(no error)");
            for (const char* bank : {"bank.bin", "bank1.bin", "bank2.bin"})
                EXPECT_TRUE(std::filesystem::is_regular_file(other + "/" + bank)) << bank;
            EXPECT_TRUE(std::filesystem::is_symlink(bin));
            continue;
        }
        std::string why = c.Why;
        // The expected text names the link target by its full path. 7 is the length of "<other>",
        // so the whole placeholder is replaced. The File case has no placeholder, and why stays as
        // written.
        if (const std::size_t at = why.find("<other>"); at != std::string::npos) why.replace(at, 7, other);
        // The message is compared in full: the fixed prefix, the quoted bin path, then the case's
        // reason.
        EXPECT_EQ(said, "The images cannot be written: \"" + bin + "\" " + why);
        // Nothing was made or replaced, there or where a link points.
        if (c.Standing == File) EXPECT_EQ(p.Dir().read("proj/bin"), "kept");
        // Only the File case is a plain file; every other case must still be a link after the
        // refused write, with no folder made in its place.
        EXPECT_EQ(std::filesystem::is_symlink(bin), c.Standing != File);
        if (c.Standing == Link_To_File) EXPECT_EQ(p.Dir().read("other"), "kept");
        // A dangling link's target must still be absent, so the writer created nothing through the
        // link.
        if (c.Standing == Dangling_Link) EXPECT_FALSE(std::filesystem::exists(other));
    }
}

// Each old bank file holds its own name, so after the failed write each can be shown to be its own
// old file and not another one moved there.
TEST(ImageBuild, AFailedWriteLeavesEveryOldFile) {
    TProjectFixture p(35);
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin"}) p.Dir().write(std::string("proj/bin/") + name, name);
    // The second file cannot be written: its temporary's place is taken by a folder.
    std::filesystem::create_directory(p.Bin(".bank1.bin.new"));
    // Model 35's family writes bank.bin, bank1.bin and bank2.bin in that order, so the blocked
    // temporary stops the set at its second file.
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    std::string message = Message_Of([&] { Write_Device_Image(*image, p.Sources().Project_Dir); });
    EXPECT_TRUE(Contains(message, "The images cannot be written")) << message;
    for (const char* name : {"bank.bin", "bank1.bin", "bank2.bin"}) EXPECT_EQ(p.Read_Bin(name), name);
    // The first file's temporary, named by the same pattern, must be gone as well: a failed write
    // removes what it had already written, besides keeping the old files.
    EXPECT_FALSE(std::filesystem::exists(p.Bin(".bank.bin.new")));
}

// A replacement refused part way (here a folder stands at one bank file's
// name) puts back the files of the set already replaced: the converter is
// never offered a mix of two builds. "" marks a file the old set lacked.
TEST(ImageBuild, ARefusedReplacementPutsBackTheFilesAlreadyReplaced) {
    // These four names are model 8's bank files in the layout table, so the folder can block the
    // first, a middle or the last replacement.
    const std::vector<std::string> names = {"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin"};
    struct TCase {
        std::size_t Folder;
        std::vector<std::string> Old;
    } cases[] = {
        {0, {"", "old2", "old3", "old4"}},
        {1, {"old1", "", "old3", "old4"}},
        {2, {"old1", "old2", "", "old4"}},
        {3, {"old1", "old2", "old3", ""}},
        {3, {"", "old2", "", ""}},
    };
    // Each case writes the old contents from Old, puts a non-empty folder at names[Folder], then
    // builds and writes. In the last case only bank2.bin had an old file, so bank1.bin and
    // bank3.bin, replaced before the folder at bank4.bin stops the set, must vanish again.
    for (const TCase& c : cases) {
        SCOPED_TRACE("folder at " + names[c.Folder]);
        TProjectFixture p(8);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!c.Old[i].empty()) p.Dir().write("proj/bin/" + names[i], c.Old[i]);
        std::filesystem::create_directory(p.Bin(names[c.Folder]));
        // The folder holds a file, so it is not empty; reading that file back below shows the
        // folder was neither replaced nor removed.
        p.Dir().write("proj/bin/" + names[c.Folder] + "/kept", "x");
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        std::string message = Message_Of([&] { Write_Device_Image(*image, p.Sources().Project_Dir); });
        // The refusal names the blocked file and says it "cannot be replaced".
        EXPECT_TRUE(Contains(message, names[c.Folder] + "\" cannot be replaced")) << message;
        // Afterwards the folder and its file are untouched, each name that had no old file does
        // not exist (a new file already written there was taken back), and each other name holds
        // its old content.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i == c.Folder) EXPECT_EQ(p.Dir().read("proj/bin/" + names[i] + "/kept"), "x");
            else if (c.Old[i].empty()) EXPECT_FALSE(std::filesystem::exists(p.Bin(names[i]))) << names[i];
            else EXPECT_EQ(p.Read_Bin(names[i]), c.Old[i]);
        }
        // Listing the whole bin folder catches what the checks above cannot: temporaries or second
        // names left under any other name. Only .keep, the folder and the old names may remain.
        std::set<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(p.Project() + "/bin"))
            left.insert(e.path().filename().string());
        std::set<std::string> expected = {".keep", names[c.Folder]};
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!c.Old[i].empty()) expected.insert(names[i]);
        EXPECT_EQ(left, expected);
    }
}

// The second name an old file takes while the set is replaced is gone after
// a good write, and the files are new.
TEST(ImageBuild, AGoodWriteLeavesOnlyTheNewBankFiles) {
    // All four of model 8's files exist as "old", so every file of the set is replaced rather than
    // newly made.
    TProjectFixture p(8);
    for (const char* name : {"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin"})
        p.Dir().write(std::string("proj/bin/") + name, "old");
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    Write_Device_Image(*image, p.Sources().Project_Dir);
    // The listing must hold exactly .keep and the four bank names: no second name of an old file
    // is left.
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(p.Project() + "/bin")) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".keep", "bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin"}));
    // A size of 0xE200, instead of the three bytes of "old", shows that bank4.bin holds the new
    // build.
    EXPECT_EQ(p.Read_Bin("bank4.bin").size(), 0xE200u);
}

// A new build replaces the bank files but keeps the permissions the user
// gave them, also where a bank file was a link (to a shared copy, which
// itself stays as it was).
TEST(ImageBuild, ANewBuildKeepsThePermissionsOfTheBankFiles) {
    TProjectFixture p(35);
    // A second temporary folder outside the project holds the shared copy that a bank file links
    // to.
    TempDir shared;
    shared.write("bank1.bin", "shared");
    ::chmod(shared.file("bank1.bin").c_str(), 0640);
    p.Dir().write("proj/bin/bank.bin", "old");
    ::chmod(p.Bin("bank.bin").c_str(), 0600);
    // bank1.bin becomes a link into the shared folder; bank2.bin does not exist before the build.
    std::filesystem::create_symlink(shared.file("bank1.bin"), p.Bin("bank1.bin"));
    std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
    Write_Device_Image(*image, p.Sources().Project_Dir);
    // stat follows links, and & 07777 keeps the permission, setuid, setgid and sticky bits while
    // dropping the file-type bits; a failed stat is reported with its path.
    auto modeOf = [](const std::string& f) {
        struct stat st {};
        EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
        return st.st_mode & 07777;
    };
    // bank.bin was replaced, since its content is no longer "old", and it still has mode 0600.
    EXPECT_NE(p.Read_Bin("bank.bin"), "old");
    EXPECT_EQ(modeOf(p.Bin("bank.bin")), 0600u);
    // The link was replaced by a real file that took the mode of the file the link pointed to
    // (0640), while the shared file still reads "shared".
    EXPECT_FALSE(std::filesystem::is_symlink(p.Bin("bank1.bin")));
    EXPECT_EQ(modeOf(p.Bin("bank1.bin")), 0640u);
    EXPECT_EQ(shared.read("bank1.bin"), "shared");
}

// Runs the shell's no-argument calls, which take the model code and paths from the globals. They
// are set from the fixture here and restored at the end.
TEST(ImageBuild, TheShellRoadWritesOnlyTheImageOfASuccessfulBuild) {
    TProjectFixture p(35);
    const int savedModel = Model_Code;
    const String savedDir = Project_Dir, savedParGen = Path_ParGen, savedTrap = Path_SNMP_Trap;
    TImageSources s = p.Sources();
    Model_Code = 35;
    Project_Dir = s.Project_Dir;
    Path_ParGen = s.Path_ParGen;
    Path_SNMP_Trap = s.Path_SNMP_Trap;

    // First a good build and write: bank2.bin gets the new build's 0x6000 bytes.
    Build_Device_Image();
    Write_Device_Image();
    EXPECT_EQ(p.Read_Bin("bank2.bin").size(), 0x6000u);

    // An unclosed SNMP trap file makes the next build fail with a read error that names that file.
    p.Raw_File("SNMP_Trap.xml", "<SNMP_Trap>");
    EXPECT_TRUE(Contains(Message_Of([] { Build_Device_Image(); }), "SNMP maps \"SNMP_Trap.xml\" cannot be read"));
    // The write after the failed build finds no built image: the failure dropped the earlier good
    // build's image instead of leaving it for the write.
    EXPECT_TRUE(Contains(Message_Of([] { Write_Device_Image(); }), "no built image"));

    // Restores the globals so the values taken from this fixture do not reach other tests.
    Model_Code = savedModel;
    Project_Dir = savedDir;
    Path_ParGen = savedParGen;
    Path_SNMP_Trap = savedTrap;
}

// Every model code's builder and bank files, as the converter family's
// layout table gives them: file name, source buffer, and "2048" where the
// writer takes exactly the first 2048 bytes whatever the length.
TEST(ImageBuild, EveryModelHasItsBuilderAndBankFiles) {
    using B = TBank;
    // One expected bank file of a family: its name, the buffer it is taken from, and whether the
    // writer takes exactly the first 2048 bytes.
    struct TFile {
        std::string Name;
        TBank Buffer;
        bool First_2048;
    };
    // Shorthands for the entries the layout table repeats. The _len and _2048 variants differ only
    // in First_2048, and a digit after the letter is the bank number in the file name.
    const TFile a_len{"bank.bin", B::A, false}, a_2048{"bank.bin", B::A, true}, a1_len{"bank1.bin", B::A, false},
        a1_2048{"bank1.bin", B::A, true}, b1{"bank1.bin", B::B, false}, b2{"bank2.bin", B::B, false},
        c1{"bank1.bin", B::C, false}, c2{"bank2.bin", B::C, false}, c3{"bank3.bin", B::C, false},
        d4{"bank4.bin", B::D, false}, k64{"bank_K64.bin", B::C, false};
    const std::vector<TFile> mbus = {{"bank.bin", B::MBus_Bank, false}, {"bank1.bin", B::MBus_Bank1, false},
                                     {"bank2.bin", B::MBus_Bank2, false}, {"bank3.bin", B::MBus_Bank3, false}};
    // One model code, the name of the builder it dispatches to, and its files in order. Codes 2004
    // and 1018 expect the same builder and files as codes 4 and 18.
    struct TCase {
        int Model;
        std::string Builder;
        std::vector<TFile> Files;
    } cases[] = {
        {0, "Build_Image_CAN", {a1_len, b2, c3}},
        {27, "Build_Image_CAN", {a1_len, b2}},
        {15, "Build_Image_CAN", {a1_len, b2}},
        {34, "Build_Image_CAN", {a1_len, b2}},
        {1, "Build_Image_DeviceNet_Master", {a_len}},
        {2, "Build_Image_DeviceNet_Slave", {a_2048}},
        {3, "Build_Image_Profibus_Block", {{"bank.bin", B::Profibus_Block, true}}},
        {4, "Build_Image_Modbus_Master", {a_len, b1, c2}},
        {2004, "Build_Image_Modbus_Master", {a_len, b1, c2}},
        {18, "Build_Image_Modbus_Master", {a_len, b1, c2}},
        {1018, "Build_Image_Modbus_Master", {a_len, b1, c2}},
        {25, "Build_Image_Modbus_Master", {a_len}},
        {30, "Build_Image_Modbus_Master", {a_len}},
        {5, "Build_Image_Modbus_Slave", {a_len}},
        {16, "Build_Image_Modbus_Slave", {a_len}},
        {26, "Build_Image_Modbus_Slave", {a_len}},
        {6, "Build_Image_J1939", {a1_len, b2, c3}},
        {14, "Build_Image_J1939", {a1_len, b2}},
        {32, "Build_Image_J1939", {a1_len, b2}},
        {7, "Build_Image_NMEA2000", {a1_2048, b2}},
        {28, "Build_Image_NMEA2000", {a1_2048, b2}},
        {8, "Build_Image_CANopen", {a1_len, b2, c3, d4}},
        {24, "Build_Image_CANopen", {a1_len, b2}},
        {33, "Build_Image_CANopen", {a1_len, b2}},
        {9, "Build_Image_Serial", {a_2048, k64}},
        {10, "Build_Image_MBus", mbus},
        {21, "Build_Image_MBus", mbus},
        {11, "Build_Image_Modbus_TCP_Master", {a1_2048, b2, c3}},
        {19, "Build_Image_Modbus_TCP_Master", {a_len}},
        {12, "Build_Image_Modbus_TCP_Slave", {a_len, c1}},
        {17, "Build_Image_Modbus_TCP_Slave", {a_len, c1}},
        {13, "Build_Image_EtherNetIP", {a_2048, b1}},
        {35, "Build_Image_EtherNetIP", {a_2048, b1, c2}},
        {20, "Build_Image_SNMP_Agent", {a_len}},
        {22, "Build_Image_DMX", {a_len}},
        {29, "Build_Image_DMX", {a1_len, b2}},
        {23, "Build_Image_Profibus_Slave", {a_len}},
        {31, "Build_Image_Ethernet", {a_len}},
    };
    // Every listed code must have a family, a non-null builder, and exactly the listed files in
    // that order.
    for (const TCase& c : cases) {
        const TImageFamily* family = Find_Image_Family(c.Model);
        // ASSERT ends the test before the dereference below when a code has no family.
        ASSERT_NE(family, nullptr) << c.Model;
        EXPECT_EQ(family->Builder_Name, c.Builder) << c.Model;
        EXPECT_NE(family->Build, nullptr) << c.Model;
        ASSERT_EQ(family->Files.size(), c.Files.size()) << c.Model;
        for (std::size_t i = 0; i < c.Files.size(); ++i) {
            EXPECT_EQ(StringToUtf8(family->Files[i].Name), c.Files[i].Name) << c.Model << " file " << i;
            EXPECT_EQ(family->Files[i].Buffer, c.Files[i].Buffer) << c.Model << " file " << i;
            EXPECT_EQ(family->Files[i].First_2048, c.Files[i].First_2048) << c.Model << " file " << i;
        }
    }
    // The first code after 35, and a negative code, have no family.
    EXPECT_EQ(Find_Image_Family(36), nullptr);
    EXPECT_EQ(Find_Image_Family(-1), nullptr);

    // The capacities of the buffers: what the largest image of every family needs.
    TDeviceImage image;
    // The capacities are read from a freshly constructed image, so they are fixed per buffer and
    // do not depend on a project. A failure is reported with the buffer's own name.
    const std::pair<TBank, std::size_t> capacities[] = {
        {B::A, 59392},          {B::B, 131073},          {B::C, 131073},          {B::D, 131073},
        {B::Profibus_Block, 2048}, {B::MBus_Bank, 200004}, {B::MBus_Bank1, 2048}, {B::MBus_Bank2, 200004},
        {B::MBus_Bank3, 400004}};
    for (const auto& [bank, capacity] : capacities) EXPECT_EQ(image.Buffer(bank).Capacity(), capacity) << image.Buffer(bank).Name();
}

namespace {

// Positions repeat so that every request of a full table fits the SNMP models' 1024-byte areas.
int Rtu_Position(int i) { return 2 * (i % 511); }
// A holding-register request with two points at address i. Its position follows Rtu_Position, so
// rows 0 to 510 take positions 0 to 1020 and row 511 starts again at 0; two registers at 1020 end
// at byte 1024.
std::string Rtu_Row(int i) {
    return "Slave_ID=\"1\" Type=\"Holding Register\" Address=\"" + std::to_string(i) +
           "\" NPoint=\"2\" PollTime=\"100\" MaxError=\"3\" Position=\"" + std::to_string(Rtu_Position(i)) +
           "\" Bit=\"0\"";
}
// The same row with a fixed IP address and port 502 in front, as the TCP request tables need.
std::string Tcp_Row(int i) { return "IP_Address=\"10.0.0.2\" Port=\"502\" " + Rtu_Row(i); }
// Builds count rows with row, from index first upward. Rows(1, Rtu_Row, 2) gives the single row
// for address 2, so it does not repeat the reads at addresses 0 and 1.
std::vector<std::string> Rows(int count, std::string (*row)(int), int first = 0) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(row(first + i));
    return rows;
}

// A project with every file the families of these models read.
void Full_Project(const TProjectFixture& p) {
    // Together these calls give the general parameters a station name, an SNMP map type and a
    // Modbus master input size, one row in each SNMP table, three RTU and three TCP requests, and
    // one DeviceNet slave with its offsets.
    p.ParGen({{"PROFINET_NAME_STA", "full"}, {"SNMP_MapType", "1"}, {"MODBUS_MASTER_NB_IN", "10"}});
    p.SNMP_Trap({R"(Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" Description="r" IP_Address="1.2.3.4")"},
                {R"(Enable="Y" Community_Name="w" Type="Int" Position="1" Bit="0" NumBits="8" Description="w")"});
    p.ModbusM_SetAccess(Rows(2, Rtu_Row), Rows(1, Rtu_Row, 2));
    p.ModbusTCPM_SetAccess(Rows(2, Tcp_Row), Rows(1, Tcp_Row, 2));
    // One slave at address 3 with two input bytes and one output byte. The single offsets entry
    // gives inputs 0 and 1 and output 5, in the same {inputs, outputs} shape that the limit tests
    // use.
    p.DNETM_Net({R"(ID="3" NB_IN="2" NB_OUT="1")"});
    p.DNETM_DefOff({{{"0", "1"}, {"5"}}});
}

// Returns the name and size of each file in bin except .keep, sorted by name, so a listing equals
// a case's vector written in name order whatever order the folder lists them in.
std::vector<std::pair<std::string, std::size_t>> Written(const TProjectFixture& p) {
    std::vector<std::pair<std::string, std::size_t>> files;
    for (const auto& e : std::filesystem::directory_iterator(p.Project() + "/bin"))
        if (e.path().filename() != ".keep") files.push_back({e.path().filename().string(), std::size_t(e.file_size())});
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(ImageBuild, FileSetsAndSizesOfTheModbusAndDeviceNetModels) {
    using F = std::vector<std::pair<std::string, std::size_t>>;
    // Each RTU request takes 32 bytes; the 1024-request test below confirms this, since 0xE800 −
    // 0x6800 = 0x8000 = 1024 × 32. Full_Project's two reads and one write therefore add 96 bytes.
    const std::size_t n = 3 * 32;  // three requests
    struct TCase {
        int Model;
        F Empty, Full;
    };
    const TCase cases[] = {
        {4, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 0}}, {{"bank.bin", 2048 + n}, {"bank1.bin", 2048}, {"bank2.bin", n}}},
        {2004, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 0}}, {{"bank.bin", 2048 + n}, {"bank1.bin", 2048}, {"bank2.bin", n}}},
        {25, {{"bank.bin", 2048}}, {{"bank.bin", 2048 + n}}},
        {18, {{"bank.bin", 0x6800}, {"bank1.bin", 2048}, {"bank2.bin", 0x6000}},
         {{"bank.bin", 0x6800 + n}, {"bank1.bin", 2048}, {"bank2.bin", 0x6000 + n}}},
        {1018, {{"bank.bin", 0x6800}, {"bank1.bin", 2048}, {"bank2.bin", 0x6000}},
         {{"bank.bin", 0x6800 + n}, {"bank1.bin", 2048}, {"bank2.bin", 0x6000 + n}}},
        {30, {{"bank.bin", 0x6800}}, {{"bank.bin", 0x6800 + n}}},
        {5, {{"bank.bin", 2048}}, {{"bank.bin", 2048}}},
        {26, {{"bank.bin", 2048}}, {{"bank.bin", 2048}}},
        {16, {{"bank.bin", 0x6800}}, {{"bank.bin", 0x6800}}},
        {2, {{"bank.bin", 2048}}, {{"bank.bin", 2048}}},
        {11, {{"bank1.bin", 2048}, {"bank2.bin", 0x7800}, {"bank3.bin", 2048}},
         {{"bank1.bin", 2048}, {"bank2.bin", 0x7800}, {"bank3.bin", 2048}}},
        {19, {{"bank.bin", 0xE000}}, {{"bank.bin", 0xE000}}},
        {12, {{"bank.bin", 2048}, {"bank1.bin", 2048}}, {{"bank.bin", 2048}, {"bank1.bin", 2048}}},
        {17, {{"bank.bin", 0x6800}, {"bank1.bin", 2048}}, {{"bank.bin", 0x6800}, {"bank1.bin", 2048}}},
        {1, {{"bank.bin", 16384}}, {{"bank.bin", 16384}}},
    };
    // Each model is built from an empty project and from Full_Project. For the RTU master codes
    // (4, 2004, 25, 18, 1018, 30), the requests grow bank.bin, and bank2.bin where there is one,
    // by n; every other code keeps the same sizes.
    for (const TCase& c : cases) {
        TProjectFixture empty(c.Model), full(c.Model);
        Full_Project(full);
        for (const TProjectFixture* p : {&empty, &full}) {
            // The built image goes straight to the writer, so each listing shows what one build of
            // that project writes.
            Write_Device_Image(*Build_Device_Image(p->Sources()), p->Sources().Project_Dir);
            EXPECT_EQ(Written(*p), p == &empty ? c.Empty : c.Full) << c.Model << (p == &empty ? " empty" : " full");
        }
    }

    // Model 4 with a request file without rows still sends an empty second bank.
    TProjectFixture none(4);
    none.ModbusM_SetAccess({}, {});
    Write_Device_Image(*Build_Device_Image(none.Sources()), none.Sources().Project_Dir);
    EXPECT_EQ(Written(none), (F{{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 0}}));
}

TEST(ImageBuild, Model18WithTheMostRequestsFillsTheFirstBank) {
    TProjectFixture p(18);
    // 512 reads and 512 writes make 1024 requests, the most allowed; the table-file test below
    // shows that 1025 are refused.
    p.ModbusM_SetAccess(Rows(512, Rtu_Row), Rows(512, Rtu_Row, 512));
    Write_Device_Image(*Build_Device_Image(p.Sources()), p.Sources().Project_Dir);

    std::string requests;
    // The expected bytes use Modbus function 3 for the reads and 16 for the writes. Each request
    // has two points of two bytes (Byte_Count 4) at its repeating position, in table order with
    // the reads first.
    for (int i = 0; i < 1024; ++i)
        requests += TExpectedRequest{.Position = std::uint16_t(Rtu_Position(i)), .Poll = 100, .Slave = 1,
                                     .Function = std::uint8_t(i < 512 ? 3 : 16), .Address = std::uint16_t(i), .Points = 2,
                                     .Max_Error = 3, .Byte_Count = 4}
                        .Bytes();
    const std::string bank = p.Read_Bin("bank.bin");
    // The size is asserted first, so the substr calls below never start past the end. 0x6800 plus
    // 1024 × 32 bytes gives exactly 0xE800.
    ASSERT_EQ(bank.size(), 0xE800u);
    EXPECT_TRUE(Same_Bytes(bank.substr(0x6800), requests));
    // bank2.bin carries the same request bytes after its first 0x6000 bytes.
    EXPECT_TRUE(Same_Bytes(p.Read_Bin("bank2.bin").substr(0x6000), requests));
}

// Each case writes "earlier <name>" into every bank file of its family, breaks one table file, and
// expects the exact build refusal, with every bank file keeping its earlier content.
TEST(ImageBuild, TableFilesTheConverterCannotTakeRefuseTheBuildAndChangeNothing) {
    struct TCase {
        const char* What;
        int Model;
        std::function<void(const TProjectFixture&)> Write;
        std::string Message;
    };
    // r leaves out PollTime and the other fields that cases add, so each case varies only the
    // field under test.
    const std::string r = R"(Slave_ID="1" Address="0" NPoint="2" MaxError="0" Position="0")";
    const TCase cases[] = {
        {"RTU poll time no number", 4, [&](auto& p) { p.ModbusM_SetAccess({r + R"( PollTime="0")", r + R"( PollTime="1s")"}, {}); },
         "\"ModbusM_SetAccess.xml\": row 2 of \"Modbus_Read\" has no number in \"PollTime\" (\"1s\")."},
        {"RTU write without a slave", 25,
         [](auto& p) { p.ModbusM_SetAccess({}, {R"(Address="0" NPoint="1" PollTime="0" MaxError="0" Position="0")"}); },
         "\"ModbusM_SetAccess.xml\": row 1 of \"Modbus_Write\" has no \"Slave_ID\"."},
        // A row without its key is no end of the table: its editor cannot load it.
        {"PDO without a COB-ID", 24,
         [](auto& p) {
             // The second row is the first one without its COB-ID, so the refusal names row 2.
             const std::string pdo = R"(Dimension="1" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="" TimeOut="0" Mnemonic="")";
             p.Raw_File("PDO_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" " + pdo +
                                               "/><row " + pdo + "/></Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>");
         },
         "\"PDO_CANopen.xml\": row 2 of \"Receive_PDO\" has no \"COB-ID\"."},
        {"SDO request without a device", 8,
         [](auto& p) {
             // The only SDO_Write row lacks Device_ID; SDO_Read is present but empty.
             p.Raw_File("SDO_Client_CANopen.xml",
                        R"(<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write><row Index="8192" SubIndex="0" NByte="1" Poll_Time="100" Address_B1="0" Address_B2="" Address_B3="" Address_B4="" On_Change="N" Mnemonic=""/></SDO_Write></EtherNetIP_to_SDO_CANopen>)");
         },
         "\"SDO_Client_CANopen.xml\": row 1 of \"SDO_Write\" has no \"Device_ID\"."},
        {"CAN frame without a Cob_Id", 0,
         [](auto& p) {
             // The frame row has every field except Cob_Id.
             p.Raw_File("CAN_Rec_Frames.xml",
                        R"x(<PROFINET_to_Receive_CAN><Receive_Frames><row Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic=""/></Receive_Frames></PROFINET_to_Receive_CAN>)x");
         },
         "\"CAN_Rec_Frames.xml\": row 1 of \"Receive_Frames\" has no \"Cob_Id\"."},
        {"slave without an ID", 1, [](auto& p) { p.DNETM_Net({R"(ID="1" NB_IN="1" NB_OUT="1")", R"(NB_IN="1" NB_OUT="1")"}); },
         "\"DNETM_Net.xml\": row 2 of \"DNET_Net\" has no \"ID\"."},
        {"TCP request without an address", 11,
         [&](auto& p) { p.ModbusTCPM_SetAccess({}, {r + R"( PollTime="0" Bit="0")"}); },
         "\"ModbusTCPM_SetAccess.xml\": row 1 of \"Modbus_Write\" has no \"IP_Address\"."},
        {"RTU bit request without a bit", 18,
         [&](auto& p) { p.ModbusM_SetAccess({r + R"( PollTime="0" Type="Coil Status")"}, {}); },
         "\"ModbusM_SetAccess.xml\": row 1 of \"Modbus_Read\" has no \"Bit\"."},
        {"TCP address with two dots", 11,
         [&](auto& p) { p.ModbusTCPM_SetAccess({r + R"( PollTime="0" Bit="0" IP_Address="10.1.2")"}, {}); },
         "\"ModbusTCPM_SetAccess.xml\": row 1 of \"Modbus_Read\" has no IPv4 address in \"IP_Address\" (\"10.1.2\")."},
        // A register request without a bit builds start bit 0; a bit request needs one.
        {"TCP coil request without a bit", 19,
         [&](auto& p) { p.ModbusTCPM_SetAccess({}, {r + R"( PollTime="0" IP_Address="1.2.3.4" Type="COIL STATUS")"}); },
         "\"ModbusTCPM_SetAccess.xml\": row 1 of \"Modbus_Write\" has no \"Bit\"."},
        {"slave output size no number", 1, [](auto& p) { p.DNETM_Net({R"(ID="1" NB_IN="1" NB_OUT="many")"}); },
         "\"DNETM_Net.xml\": row 1 of \"DNET_Net\" has no number in \"NB_OUT\" (\"many\")."},
        {"offsets without ByteOUT", 1,
         [](auto& p) {
             // The slave exists in DNETM_Net, but its offsets entry has a ByteIN element and no
             // ByteOUT element.
             p.DNETM_Net({R"(ID="1" NB_IN="1" NB_OUT="1")"});
             p.Raw_File("DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteIN/></Nodo_DNET></Define_Offset>");
         },
         "\"DNETM_DefOff.xml\": row 1 of \"Define_Offset\" has no \"ByteOUT\" element."},
        {"request file without Modbus_Read", 4,
         [](auto& p) { p.Raw_File("ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><Modbus_Write/></EtherNetIP_to_Modbus>"); },
         "\"ModbusM_SetAccess.xml\" has no \"Modbus_Read\" element."},
        {"1025 RTU requests", 30, [](auto& p) { p.ModbusM_SetAccess(Rows(513, Rtu_Row), Rows(512, Rtu_Row)); },
         "\"ModbusM_SetAccess.xml\" holds more than 1024 requests (\"Modbus_Read\" and \"Modbus_Write\" together), the "
         "most the converter holds."},
        {"961 TCP requests", 19, [](auto& p) { p.ModbusTCPM_SetAccess(Rows(481, Tcp_Row), Rows(480, Tcp_Row)); },
         "\"ModbusTCPM_SetAccess.xml\" holds more than 960 requests (\"Modbus_Read\" and \"Modbus_Write\" together), "
         "the most the converter holds."},
        {"65 slaves", 1,
         [](auto& p) { p.DNETM_Net(std::vector<std::string>(65, R"(ID="1" NB_IN="1" NB_OUT="1")")); },
         "\"DNETM_Net.xml\" holds more than 64 slaves, the most the converter holds."},
        {"slave address 64", 1, [](auto& p) { p.DNETM_Net({R"(ID="2" NB_IN="1" NB_OUT="1")", R"(ID="64" NB_IN="1" NB_OUT="1")"}); },
         "\"DNETM_Net.xml\": row 2 of \"DNET_Net\" has the slave address 64 in \"ID\", but DeviceNet slaves have 0 to 63."},
        {"an offset for byte 1024", 1,
         [](auto& p) {
             // The slave declares 1030 input bytes, so only the converter's 1024-byte map refuses
             // the offset. The last of the 1025 entries (index 1024, row 1025) is the only one
             // that is not empty.
             p.DNETM_Net({R"(ID="0" NB_IN="1030" NB_OUT="0")"});
             std::vector<std::string> in(1025, "");
             in[1024] = "3";
             p.DNETM_DefOff({{in, {}}});
         },
         "\"DNETM_DefOff.xml\": row 1025 of \"ByteIN\" of row 1 of \"Define_Offset\" gives an offset to byte 1024 of its "
         "slave, but the converter maps bytes 0 to 1023 of each slave."},
        {"1537 mapped output bytes", 1,
         [](auto& p) {
             // Two slaves of 1000 output bytes each. 1000 + 537 = 1537 mapped outputs, one more
             // than the 1536 the converter holds, while neither slave maps more than its own size.
             p.DNETM_Net({R"(ID="0" NB_IN="0" NB_OUT="1000")", R"(ID="1" NB_IN="0" NB_OUT="1000")"});
             p.DNETM_DefOff({{{}, std::vector<std::string>(1000, "1")}, {{}, std::vector<std::string>(537, "2")}});
         },
         "\"DNETM_DefOff.xml\" holds more than 1536 mapped output bytes, the most the converter holds."},
    };
    // Only the build runs, not the write, so the refusal must come before any bank file is
    // touched.
    for (const TCase& c : cases) {
        TProjectFixture p(c.Model);
        // The file names come from the family itself, so each case checks exactly that model's
        // bank files.
        for (const auto& file : Find_Image_Family(c.Model)->Files)
            p.Dir().write("proj/bin/" + StringToUtf8(file.Name), "earlier " + StringToUtf8(file.Name));
        c.Write(p);
        const std::string message = Message_Of([&] { Build_Device_Image(p.Sources()); });
        EXPECT_EQ(message, "The image cannot be built: " + c.Message) << c.What;
        for (const auto& file : Find_Image_Family(c.Model)->Files)
            EXPECT_EQ(p.Read_Bin(StringToUtf8(file.Name)), "earlier " + StringToUtf8(file.Name)) << c.What;
    }
}

TEST(ImageBuild, EveryBuildOfTheModbusModelsStartsClean) {
    // Model 18 is built twice from one project and compared. Then ParGen.xml is removed, and the
    // result must equal a fresh project's build without it, so no general parameter of an earlier
    // build carries over. It must also differ from the first build, so ParGen.xml does change the
    // bytes.
    TProjectFixture p(18);
    Full_Project(p);
    // ParGen is written again with keys other than Full_Project's, among them a Modbus time-out,
    // so the first build depends on values that a later build must not keep.
    p.ParGen({{"PROFINET_NAME_STA", "full"}, {"SNMP_MapType", "0"}, {"MODBUS_MASTER_TIMEOUT", "5"}});
    // Writes one build of q and returns the contents of its three bank files for comparison.
    auto build = [](const TProjectFixture& q) {
        Write_Device_Image(*Build_Device_Image(q.Sources()), q.Sources().Project_Dir);
        return std::vector<std::string>{q.Read_Bin("bank.bin"), q.Read_Bin("bank1.bin"), q.Read_Bin("bank2.bin")};
    };
    const std::vector<std::string> first = build(p);
    // A second build of the unchanged project gives the same bytes.
    EXPECT_EQ(build(p), first);

    std::filesystem::remove(p.Project() + "/ParGen.xml");
    const std::vector<std::string> withoutParGen = build(p);
    // A fresh fixture with the same files but no ParGen.xml gives the bytes of a builder that has
    // built nothing before.
    TProjectFixture fresh(18);
    Full_Project(fresh);
    std::filesystem::remove(fresh.Project() + "/ParGen.xml");
    EXPECT_EQ(withoutParGen, build(fresh));
    EXPECT_NE(withoutParGen, first);
}

// Every model code, from an empty project and from one project that holds
// every file a family reads: exactly its bank files, each parameter block at
// its place closed by a valid byte sum, and the sizes of the files of the
// families whose own tests do not give them.
TEST(ImageBuild, EveryModelCodeWritesItsFilesWithValidBlocks) {
    // A 2048-byte parameter block in File that starts at offset At.
    struct TBlock {
        std::string File;
        std::size_t At;
    };
    // The expected size of File when built from the empty project and from the full project.
    struct TSize {
        std::string File;
        std::size_t Empty, Full;
    };
    struct TCase {
        int Model;
        std::vector<TBlock> Blocks;
        std::vector<TSize> Sizes;
    };
    // behindTraps places the block 0x6000 bytes into bank.bin; codes 18, 19, 30 and 1018 use it.
    const TBlock bank{"bank.bin", 0}, bank1{"bank1.bin", 0}, bank3{"bank3.bin", 0}, behindTraps{"bank.bin", 0x6000};
    const std::size_t section = 0x6000;
    // The network: 8 bytes, one node of 23, two variables of 26 (27), a VIF text of 3, the stream of 26.
    const std::vector<TSize> mbus10 = {{"bank.bin", 2057, 2048 + 1 + 112}, {"bank1.bin", 2048, 2048}, {"bank2.bin", 9, 113}, {"bank3.bin", 0, 0}};
    // For both MBus codes bank.bin is 2048 bytes longer than bank2.bin: 2057 = 2048 + 9 empty, and
    // 2163 = 2048 + 115 full for code 21. Code 21's full bank3.bin holds four entries of 48 bytes.
    const std::vector<TSize> mbus21 = {{"bank.bin", 2057, 2048 + 1 + 114}, {"bank1.bin", 2048, 2048}, {"bank2.bin", 9, 115},
                                       {"bank3.bin", 0, 4 * 48}};  // node state, ident and two variables
    const TCase cases[] = {
        {0, {bank1, bank3}, {}},
        {1, {{"bank.bin", 0x3800}}, {}},
        {2, {bank}, {}},
        {3, {bank}, {{"bank.bin", 2048, 2048}}},
        {4, {bank, bank1}, {}},
        {5, {bank}, {}},
        {6, {bank1, bank3}, {}},
        {7, {bank1}, {}},
        {8, {bank1, bank3}, {}},
        {9, {bank, {"bank_K64.bin", 0}}, {{"bank.bin", 2048, 2048}, {"bank_K64.bin", 2048, 2048}}},
        {10, {bank, bank1}, mbus10},
        {11, {bank1, bank3}, {}},
        {12, {bank, bank1}, {}},
        {13, {bank, bank1}, {{"bank.bin", 2048, 2048}, {"bank1.bin", 2048, 2048}}},
        {14, {bank1}, {}},
        {15, {bank1}, {}},
        {16, {bank}, {}},
        {17, {bank, bank1}, {}},
        {18, {behindTraps, bank1}, {}},
        {19, {behindTraps}, {}},
        {20, {bank}, {{"bank.bin", 2048 + section, 2048 + section}}},
        {21, {bank, bank1}, mbus21},
        {22, {bank}, {{"bank.bin", 2560, 2560}}},
        {23, {bank}, {{"bank.bin", 2048, 2048}}},
        {24, {bank1}, {}},
        {25, {bank}, {}},
        {26, {bank}, {}},
        {27, {bank1}, {}},
        {28, {bank1}, {}},
        {29, {bank1}, {{"bank1.bin", 2048, 2048}, {"bank2.bin", 512, 512}}},
        {30, {behindTraps}, {}},
        {31, {bank}, {{"bank.bin", 2048, 2048}}},
        {32, {bank1}, {}},
        {33, {bank1}, {}},
        {34, {bank1}, {}},
        {35, {bank, bank1}, {{"bank.bin", 2048, 2048}, {"bank1.bin", 2048, 2048}, {"bank2.bin", section, section}}},
        {1018, {behindTraps, bank1}, {}},
        {2004, {bank, bank1}, {}},
    };
    // The 38 cases are codes 0 to 35 plus 1018 and 2004, so a code left out of the table fails
    // here.
    ASSERT_EQ(std::size(cases), 38u);
    for (const TCase& c : cases) {
        const TImageFamily* family = Find_Image_Family(c.Model);
        ASSERT_NE(family, nullptr) << c.Model;
        std::set<std::string> expected;
        for (const TBankFile& f : family->Files) expected.insert(StringToUtf8(f.Name));
        for (bool full : {false, true}) {
            // Each pass gets a fresh fixture. The full pass adds general keys, an MBus network and
            // DMX default values on top of Full_Project.
            TProjectFixture p(c.Model);
            if (full) {
                Full_Project(p);
                // The keys repeat Full_Project's general parameters and add an SNMP version and a
                // DMX type; MBus_Parameter files are then written from them.
                TKeys keys = {{"PROFINET_NAME_STA", "full"}, {"SNMP_MapType", "1"}, {"MODBUS_MASTER_NB_IN", "10"},
                              {"SNMP_VERSION1", "1"}, {"DMX_TYPE", "0"}};
                // The SNMP agent's byte counts as the form writes them.
                if (c.Model == 20) keys.insert(keys.end(), {{"PROFINET_NB_IN", "1023"}, {"PROFINET_NB_OUT", "1023"}});
                p.ParGen(MBus_ParGen(keys));
                MBus_Network(p, {{R"(Node_State="1" Ident_Num="1")",
                                  {R"(Enable="1" Type="21" Fun_Field="0" Dim="0" VIF_ASCII="abc")", R"(Enable="1" Type="0" Fun_Field="0" Dim="1")"}}});
                p.Raw_File("DMX_Default_Values.xml", R"(<DMX_Default_Values><Row Default_Value="9"/></DMX_Default_Values>)");
            }
            Build_And_Write(p);
            const std::string what = std::to_string(c.Model) + (full ? " full" : " empty");

            std::set<std::string> written;
            for (const auto& [name, size] : Written(p)) written.insert(name);
            // The written names must equal the family's file names exactly, with none missing and
            // none extra.
            EXPECT_EQ(written, expected) << what;
            for (const TSize& f : c.Sizes) EXPECT_EQ(p.Read_Bin(f.File).size(), full ? f.Full : f.Empty) << what << " " << f.File;
            for (const TBlock& b : c.Blocks) {
                std::string bytes = p.Read_Bin(b.File);
                // The file must hold the whole block before its bytes are summed.
                ASSERT_GE(bytes.size(), b.At + 2048) << what << " " << b.File;
                std::uint32_t sum = 0;
                // The check is the plain sum of the block's first 2044 bytes, each taken as
                // unsigned, kept in 32 bits. The 4 bytes at 2044 to 2047 must hold that sum, and
                // the sum must not be zero, so an all-zero block fails.
                for (std::size_t i = 0; i < 2044; ++i) sum += std::uint8_t(bytes[b.At + i]);
                EXPECT_EQ(U32_At(bytes, b.At + 2044), sum) << what << " " << b.File << " block at " << b.At;
                EXPECT_NE(sum, 0u) << what << " " << b.File << " block at " << b.At;
            }
        }
    }
}

// Project folders broken by hand: a number that the converter's field cannot
// hold is refused by file, field and value instead of wrapping into the
// image, and a file that stands there but cannot be opened is an error, not
// an absent file. Either way no bank file changes.
TEST(ImageBuild, HandBrokenProjectFoldersAreRefusedByFileFieldAndValue) {
    struct TCase {
        const char* What;
        int Model;
        std::function<void(const TProjectFixture&)> Write;
        std::string Message;  // the start of the message
    };
    // r and tcp are rows with valid values; each case appends or changes the field under test.
    const std::string r = R"(Slave_ID="1" Address="0" NPoint="2" PollTime="0" MaxError="0" Position="0")";
    const std::string tcp = R"(Slave_ID="1" Address="0" NPoint="2" PollTime="0" MaxError="0" Bit="0" IP_Address="1.2.3.4")";
    // These suffixes give the ranges the messages state for 16-, 8- and 32-bit fields; the CAN
    // byte-map case states its own signed range.
    const std::string field16 = ", but the converter's field holds 0 to 65535.";
    const std::string field8 = ", but the converter's field holds 0 to 255.";
    const std::string field32 = ", but the converter's field holds 0 to 4294967295.";
    const std::string general = "\"ParGen.xml\" have ";
    // The general-parameters form refuses it first, and the builder with it.
    auto form = [](const std::string& value, const std::string& element) {
        // The build prefix is cut from Form_Refusal's text, because the comparison below adds it
        // again.
        return Form_Refusal(value, element).substr(std::string("The image cannot be built: ").size());
    };
    const TCase cases[] = {
        {"negative port", 4, [](auto& p) { p.ParGen({{"PROFINET_PORT", "-70000"}}); },
         form("-70000", "PROFINET_PORT")},
        {"port beyond 16 bits", 27, [](auto& p) { p.ParGen({{"PROFINET_PORT", "65536"}}); },
         form("65536", "PROFINET_PORT")},
        {"address octet 300", 4, [](auto& p) { p.ParGen({{"PROFINET_IP1", "300"}}); },
         form("300", "PROFINET_IP1")},
        {"Modbus TCP slave port", 17, [](auto& p) { p.ParGen({{"Modbus_TCP_Slave_Port", "99999"}}); },
         form("99999", "Modbus_TCP_Slave_Port")},
        {"Ethernet UDP port", 31, [](auto& p) { p.ParGen({{"Ethernet_UDP_Port", "-1"}}); },
         form("-1", "Ethernet_UDP_Port")},
        {"table position 99999", 4,
         [&](auto& p) {
             // The first row is valid, so the refusal names row 2 and a Position of 99999, beyond
             // 16 bits.
             p.ModbusM_SetAccess({r, R"(Slave_ID="1" Address="0" NPoint="2" PollTime="0" MaxError="0" Position="99999")"}, {});
         },
         "\"ModbusM_SetAccess.xml\": row 2 of \"Modbus_Read\" has 99999 in \"Position\"" + field16},
        {"slave 256", 25, [&](auto& p) { p.ModbusM_SetAccess({}, {R"(Slave_ID="256" Address="0" NPoint="1" PollTime="0" MaxError="0" Position="0")"}); },
         "\"ModbusM_SetAccess.xml\": row 1 of \"Modbus_Write\" has 256 in \"Slave_ID\"" + field8},
        {"TCP request port", 11, [&](auto& p) { p.ModbusTCPM_SetAccess({tcp + R"( Position="0" Port="70000")"}, {}); },
         "\"ModbusTCPM_SetAccess.xml\": row 1 of \"Modbus_Read\" has 70000 in \"Port\"" + field16},
        {"channel default 256", 22, [](auto& p) { p.Raw_File("DMX_Default_Values.xml", "<DMX_Default_Values><row Default_Value='1'/><row Default_Value='256'/></DMX_Default_Values>"); },
         "\"DMX_Default_Values.xml\": row 2 of \"DMX_Default_Values\" has 256 in \"Default_Value\"" + field8},
        {"slave input size", 1, [](auto& p) { p.DNETM_Net({R"(ID="1" NB_IN="-2" NB_OUT="1")"}); },
         "\"DNETM_Net.xml\": row 1 of \"DNET_Net\" has -2 in \"NB_IN\"" + field16},
        {"Profibus address 261", 3, [](auto& p) { p.ParGen({{"PROFIBUS_SLAVE_ID_DEV", "261"}}); },
         form("261", "PROFIBUS_SLAVE_ID_DEV")},
        {"CAN byte map 70000", 27,
         [](auto& p) {
             // A frame with two data bytes, whose byte-map row gives B2 a value beyond the range
             // that field takes.
             Table_File(p, "CAN_Rec_Frames.xml", "CAN_Rec_Frames", {{"Receive_Frames", {R"(Cob_Id="1" Type="x" Dimension="2" TimeOut="0")"}}});
             Row_File(p, "CAN_Rec_Info.xml", "CAN_Rec_Info", {R"(B1="1" B2="70000")"});
         },
         "\"CAN_Rec_Info.xml\": row 1 of \"CAN_Rec_Info\" has 70000 in \"B2\", but the converter's field holds -32768 to 65535."},
        {"CANopen 300 data bytes", 24,
         [](auto& p) {
             // An NByte of 300 does not fit a byte; SDO_Write is present and empty.
             Table_File(p, "SDO_Server_CANopen.xml", "SDO_Server",
                        {{"SDO_Read", {R"(Index="1" SubIndex="0" NByte="300" Address_B1="5")"}}, {"SDO_Write", {}}});
         },
         "\"SDO_Server_CANopen.xml\": row 1 of \"SDO_Read\" has 300 in \"NByte\"" + field8},
        {"PDO dimension -1", 24,
         [](auto& p) {
             // A Dimension of -1 is refused as a value outside the 8-bit field, not wrapped.
             Table_File(p, "PDO_CANopen.xml", "PDO_CANopen",
                        {{"Receive_PDO", {R"(COB-ID="513" TimeOut="100" Dimension="-1" Address_B1="1")"}}, {"Transmit_PDO", {}}});
         },
         "\"PDO_CANopen.xml\": row 1 of \"Receive_PDO\" has -1 in \"Dimension\"" + field8},
        {"J1939 transmit of 70000 bytes", 14,
         [](auto& p) {
             // A TP_NByte of 70000 is beyond 16 bits.
             Row_File(p, "J1939_Send_Frames.xml", "J1939_Frames", {R"(Priority="3" DP="0" PGN="2" SA="1" TP_NByte="70000")"});
         },
         "\"J1939_Send_Frames.xml\": row 1 of \"J1939_Frames\" has 70000 in \"TP_NByte\"" + field16},
        {"J1939 receive start -5", 14,
         [](auto& p) {
             // A negative transport start is refused, not wrapped into the 16-bit field.
             Row_File(p, "J1939_Rec_Frames.xml", "J1939_Frames", {R"(DP="0" PGN="65265" SA="0" TP="N" TP_Start="-5" TP_NByte="2")"});
         },
         "\"J1939_Rec_Frames.xml\": row 1 of \"J1939_Frames\" has -5 in \"TP_Start\"" + field16},
        // An unsigned 32-bit field takes no negative number, and no field a
        // number beyond 32 bits (which the number rule would read as none).
        {"data area -1", 4, [](auto& p) { p.ParGen({{"MODBUS_MASTER_NB_OUT", "-1"}}); },
         form("-1", "MODBUS_MASTER_NB_OUT")},
        {"time-out beyond 32 bits", 4, [](auto& p) { p.ParGen({{"MODBUS_MASTER_TIMEOUT", "4294967297"}}); },
         form("4294967297", "MODBUS_MASTER_TIMEOUT")},
        {"TCP master data area -8", 11, [](auto& p) { p.ParGen({{"MODBUS_TCP_MASTER_NB_IN", "-8"}}); },
         form("-8", "MODBUS_TCP_MASTER_NB_IN")},
        // Its application port: the converter would tunnel on the port it serves its own.
        {"tunnelling port 5000", 4, [](auto& p) { p.ParGen({{"PROFINET_PORT", "5000"}}); }, form("5000", "PROFINET_PORT")},
        {"CANopen delay beyond its milliseconds", 24,
         [](auto& p) { p.ParGen({{"CANopen_Network_Start", "1"}, {"CANopen_Delay", "4294968"}}); },
         form("4294968", "CANopen_Delay")},
        {"CANopen heartbeat 70000", 8, [](auto& p) { p.ParGen({{"CANopen_HeartBeat_Time", "70000"}}); },
         form("70000", "CANopen_HeartBeat_Time")},
        {"poll time -5", 4,
         [&](auto& p) { p.ModbusM_SetAccess({R"(Slave_ID="1" Address="0" NPoint="2" PollTime="-5" MaxError="0" Position="0")"}, {}); },
         "\"ModbusM_SetAccess.xml\": row 1 of \"Modbus_Read\" has -5 in \"PollTime\"" + field32},
        {"CAN identifier -1", 27,
         [](auto& p) {
             // A Cob_Id of -1 is refused by the unsigned 32-bit field instead of wrapping to its
             // largest value.
             Table_File(p, "CAN_Rec_Frames.xml", "CAN_Rec_Frames", {{"Receive_Frames", {R"(Cob_Id="-1" Type="x" Dimension="2" TimeOut="0")"}}});
         },
         "\"CAN_Rec_Frames.xml\": row 1 of \"Receive_Frames\" has -1 in \"Cob_Id\"" + field32},
        {"PDO COB-ID beyond 32 bits", 24,
         [](auto& p) {
             // 4294967296 is 2^32, one more than the largest 32-bit value.
             Table_File(p, "PDO_CANopen.xml", "PDO_CANopen",
                        {{"Receive_PDO", {R"(COB-ID="4294967296" TimeOut="100" Dimension="1" Address_B1="1")"}}, {"Transmit_PDO", {}}});
         },
         "\"PDO_CANopen.xml\": row 1 of \"Receive_PDO\" has 4294967296 in \"COB-ID\"" + field32},
        {"J1939 send timer -1", 14,
         [](auto& p) {
             // On_Timer is Y and SendTimer is negative, which the unsigned 32-bit field refuses.
             Row_File(p, "J1939_Send_Frames.xml", "J1939_Frames", {R"(Priority="3" DP="0" PGN="2" SA="1" On_Timer="Y" SendTimer="-1")"});
         },
         "\"J1939_Send_Frames.xml\": row 1 of \"J1939_Frames\" has -1 in \"SendTimer\"" + field32},
        {"ParGen.xml a folder", 4, [](auto& p) { p.Raw_File("ParGen.xml/x", ""); },
         "the general parameters \"ParGen.xml\" cannot be read: "},
        {"ParGen.xml a broken link", 4,
         [](auto& p) { std::filesystem::create_symlink(p.Dir().file("gone.xml"), p.Project() + "/ParGen.xml"); },
         "the general parameters \"ParGen.xml\" cannot be read: "},
        {"ParGen.xml empty", 4, [](auto& p) { p.Raw_File("ParGen.xml", ""); },
         "the general parameters \"ParGen.xml\" cannot be read: "},
        {"request table a broken link", 4,
         [](auto& p) { std::filesystem::create_symlink("nowhere.xml", p.Project() + "/ModbusM_SetAccess.xml"); },
         "\"ModbusM_SetAccess.xml\" cannot be read: "},
        // The general-parameters form counts the rows of these files as it
        // opens; the reader of the file still names what is wrong with it.
        {"request table not well formed", 4,
         [](auto& p) {
             // A readable ParGen.xml is written, so the refusal must come from the broken request
             // table.
             p.ParGen({});
             p.Raw_File("ModbusM_SetAccess.xml", "<broken");
         },
         "\"ModbusM_SetAccess.xml\" cannot be read: "},
        {"CAN frames not well formed", 0,
         [](auto& p) {
             // An empty CAN_Send_Frames.xml is not well-formed either, and the message names it.
             p.ParGen({});
             p.Raw_File("CAN_Send_Frames.xml", "");
         },
         "\"CAN_Send_Frames.xml\" cannot be read: "},
    };
    // Runs through Build_And_Write. The read-error cases cover ParGen.xml as a folder (made by
    // writing a file inside it), as a link to a missing file, as an empty file, and a request
    // table linked to nowhere.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TProjectFixture p(c.Model);
        for (const auto& file : Find_Image_Family(c.Model)->Files)
            p.Dir().write("proj/bin/" + StringToUtf8(file.Name), "earlier " + StringToUtf8(file.Name));
        c.Write(p);
        const std::string message = Message_Of([&] { Build_And_Write(p); });
        // rfind(x, 0) == 0 is a starts-with test: the read errors continue with a reason after the
        // file's name, so only the start of the message is fixed.
        EXPECT_EQ(message.rfind("The image cannot be built: " + c.Message, 0), 0u) << message;
        for (const auto& file : Find_Image_Family(c.Model)->Files)
            EXPECT_EQ(p.Read_Bin(StringToUtf8(file.Name)), "earlier " + StringToUtf8(file.Name));
    }
    // The limits themselves are taken: the form's, where they are narrower than the field's.
    TProjectFixture p(4);
    p.ParGen({{"PROFINET_PORT", "65535"}, {"PROFINET_IP1", "255"}, {"MODBUS_MASTER_TIMEOUT", "100000"},
              {"MODBUS_MASTER_NB_OUT", "1439"}, {"MODBUS_MASTER_CYCLICDELAY", "$2710"}});
    // The request at the limits its editor takes.
    p.ModbusM_SetAccess({}, {R"(Slave_ID="247" Type="Holding Register" Address="65535" NPoint="1" PollTime="100000000" MaxError="100000000" Position="510" Bit="0")"});
    // The limits and the request are both taken, so the build and write report no error.
    EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)");
    // A text that is no number at all is refused where the form checks the
    // field, and takes the default where it does not (a list position).
    TProjectFixture q(4);
    // "1 s" is no number, and the time-out is a field the form checks, so the build stops with the
    // form's refusal.
    q.ParGen({{"MODBUS_MASTER_TIMEOUT", "1 s"}});
    EXPECT_EQ(Message_Of([&] { Build_And_Write(q); }).rfind(Form_Refusal("1 s", "MODBUS_MASTER_TIMEOUT"), 0), 0u);
    TProjectFixture n(4);
    // Parity and stop bits are list positions: "none" and a digit string that ends in a letter are
    // not numbers, so defaults are taken and the build and write succeed.
    n.ParGen({{"MODBUS_MASTER_PARITY", "none"}, {"MODBUS_MASTER_STOPBITS", "12345678901234567890x"}});
    EXPECT_EQ(Message_Of([&] { Build_And_Write(n); }), "(no error)");
}
