#include "image/ImageBuild.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "image/ImageCAN.h"
#include "image/ImageCANopen.h"
#include "image/ImageDMX.h"
#include "image/ImageDeviceNetMaster.h"
#include "image/ImageEtherNetIP.h"
#include "image/ImageEthernet.h"
#include "image/ImageJ1939.h"
#include "image/ImageMBus.h"
#include "image/ImageModbusMaster.h"
#include "image/ImageModbusSlave.h"
#include "image/ImageModbusTCP.h"
#include "image/ImageProfibus.h"
#include "image/ParGenImage.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"
#include "shell/ProfinetName.h"
#include "shell/ULanguage.h"

#include <cstdio>
#include <string>

namespace {

// A model's bank files, in the order they are written.
constexpr TBankFile A_Len{u"bank.bin", TBank::A, false};
constexpr TBankFile A_2048{u"bank.bin", TBank::A, true};
constexpr TBankFile A1_Len{u"bank1.bin", TBank::A, false};
constexpr TBankFile A1_2048{u"bank1.bin", TBank::A, true};
constexpr TBankFile B1{u"bank1.bin", TBank::B, false};
constexpr TBankFile B2{u"bank2.bin", TBank::B, false};
constexpr TBankFile C1{u"bank1.bin", TBank::C, false};
constexpr TBankFile C2{u"bank2.bin", TBank::C, false};
constexpr TBankFile C3{u"bank3.bin", TBank::C, false};
constexpr TBankFile D4{u"bank4.bin", TBank::D, false};
constexpr TBankFile C_K64{u"bank_K64.bin", TBank::C, false};
constexpr TBankFile Profibus{u"bank.bin", TBank::Profibus_Block, true};
constexpr TBankFile MBus0{u"bank.bin", TBank::MBus_Bank, false};
constexpr TBankFile MBus1{u"bank1.bin", TBank::MBus_Bank1, false};
constexpr TBankFile MBus2{u"bank2.bin", TBank::MBus_Bank2, false};
constexpr TBankFile MBus3{u"bank3.bin", TBank::MBus_Bank3, false};

// Every model code, its family builder and the files its writer produces.
const TImageFamily Image_Family_Table[] = {
    {0, "Build_Image_CAN", Build_Image_CAN, {A1_Len, B2, C3}},
    {1, "Build_Image_DeviceNet_Master", Build_Image_DeviceNet_Master, {A_Len}},
    {2, "Build_Image_DeviceNet_Slave", Build_Image_DeviceNet_Slave, {A_2048}},
    {3, "Build_Image_Profibus_Block", Build_Image_Profibus_Block, {Profibus}},
    {4, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len, B1, C2}},
    {5, "Build_Image_Modbus_Slave", Build_Image_Modbus_Slave, {A_Len}},
    {6, "Build_Image_J1939", Build_Image_J1939, {A1_Len, B2, C3}},
    {7, "Build_Image_NMEA2000", Build_Image_NMEA2000, {A1_2048, B2}},
    {8, "Build_Image_CANopen", Build_Image_CANopen, {A1_Len, B2, C3, D4}},
    {9, "Build_Image_Serial", Build_Image_Serial, {A_2048, C_K64}},
    {10, "Build_Image_MBus", Build_Image_MBus, {MBus0, MBus1, MBus2, MBus3}},
    {11, "Build_Image_Modbus_TCP_Master", Build_Image_Modbus_TCP_Master, {A1_2048, B2, C3}},
    {12, "Build_Image_Modbus_TCP_Slave", Build_Image_Modbus_TCP_Slave, {A_Len, C1}},
    {13, "Build_Image_EtherNetIP", Build_Image_EtherNetIP, {A_2048, B1}},
    {14, "Build_Image_J1939", Build_Image_J1939, {A1_Len, B2}},
    {15, "Build_Image_CAN", Build_Image_CAN, {A1_Len, B2}},
    {16, "Build_Image_Modbus_Slave", Build_Image_Modbus_Slave, {A_Len}},
    {17, "Build_Image_Modbus_TCP_Slave", Build_Image_Modbus_TCP_Slave, {A_Len, C1}},
    {18, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len, B1, C2}},
    {19, "Build_Image_Modbus_TCP_Master", Build_Image_Modbus_TCP_Master, {A_Len}},
    {20, "Build_Image_SNMP_Agent", Build_Image_SNMP_Agent, {A_Len}},
    {21, "Build_Image_MBus", Build_Image_MBus, {MBus0, MBus1, MBus2, MBus3}},
    {22, "Build_Image_DMX", Build_Image_DMX, {A_Len}},
    {23, "Build_Image_Profibus_Slave", Build_Image_Profibus_Slave, {A_Len}},
    {24, "Build_Image_CANopen", Build_Image_CANopen, {A1_Len, B2}},
    {25, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len}},
    {26, "Build_Image_Modbus_Slave", Build_Image_Modbus_Slave, {A_Len}},
    {27, "Build_Image_CAN", Build_Image_CAN, {A1_Len, B2}},
    {28, "Build_Image_NMEA2000", Build_Image_NMEA2000, {A1_2048, B2}},
    {29, "Build_Image_DMX", Build_Image_DMX, {A1_Len, B2}},
    {30, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len}},
    {31, "Build_Image_Ethernet", Build_Image_Ethernet, {A_Len}},
    {32, "Build_Image_J1939", Build_Image_J1939, {A1_Len, B2}},
    {33, "Build_Image_CANopen", Build_Image_CANopen, {A1_Len, B2}},
    {34, "Build_Image_CAN", Build_Image_CAN, {A1_Len, B2}},
    {35, "Build_Image_EtherNetIP", Build_Image_EtherNetIP, {A_2048, B1, C2}},
    {1018, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len, B1, C2}},
    {2004, "Build_Image_Modbus_Master", Build_Image_Modbus_Master, {A_Len, B1, C2}},
};

String Num(int n) { return S(std::to_string(n)); }

std::unique_ptr<TDeviceImage> Last_Device_Image;

struct TPendingFile {
    String Final, Temporary, Previous;
    std::string_view Bytes;
    bool Kept = false;  // the old file stands at Previous
};

void Delete_Temporaries(const std::vector<TPendingFile>& files, std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i) DeleteFile(files[i].Temporary);
}

void Delete_Previous(const std::vector<TPendingFile>& files, std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i)
        if (files[i].Kept) DeleteFile(files[i].Previous);
}

// Each old bank file gets a second name before the first replacement, so
// that the old set can be put back whole. A folder at a bank file's name is
// not kept: its replacement fails and the set goes back to the old files.
void Keep_Old_Files(std::vector<TPendingFile>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        TPendingFile& f = files[i];
        if (!PathEntryExists(f.Final) || DirectoryExists(f.Final)) continue;
        DeleteFile(f.Previous);  // left by a run that ended on the way
        // A file system without hard links gets a copy.
        f.Kept = LinkFile(f.Final, f.Previous) || CopyFile(f.Final, f.Previous, true);
        if (f.Kept) continue;
        Delete_Previous(files, 0);
        Delete_Temporaries(files, 0);
        throw EImageError(Lang_Message(1166, {f.Final}));
    }
}

// The files before failed are new already: each goes back to its old file,
// or away where there was none.
void Put_Back_Old_Files(const std::vector<TPendingFile>& files, std::size_t failed) {
    for (std::size_t i = 0; i < failed; ++i) {
        if (files[i].Kept) ReplaceFile(files[i].Previous, files[i].Final);
        else DeleteFile(files[i].Final);
    }
    Delete_Previous(files, failed);
    Delete_Temporaries(files, failed);
}

// The name of station the device will carry, read as the form reads it
// where it names the PROFINET side: a controller cannot find a device by a
// name outside the rules. The refusal quotes the file's own text, so that the
// user finds it there. A missing name builds as the default name.
void Check_Station_Name(const TImageSources& sources) {
    if (Station_Side(sources.Model_Code, u"PROFINET_NAME_STA") != TStation_Side::PROFINET) return;
    const std::optional<TParGenImage> pg = TParGenImage::Load(sources.Path_ParGen);
    if (!pg) return;
    const std::optional<String> stored = pg->Raw(u"PROFINET_NAME_STA");
    if (!stored) return;
    if (const int fault = Read_Name_Of_Station(*stored, TStation_Side::PROFINET).Fault)
        throw EImageError(Lang_Message(1114, {Lang_Message(1296, {*stored, ExtractFileName(sources.Path_ParGen), Lang_Table[fault]})}));
}

// What the general-parameters form says of the project: the refusal of its
// checks, or the message of a file it cannot open the project with (a table
// file whose rows it counts).
struct TForm_Verdict {
    std::optional<String> Refusal;  // the builder's message
    bool Opened = true;
};

// Whatever the general-parameters form refuses in the file, the converter
// cannot do either: the form's own checks judge the file as the form would
// show it, without a window (so a value whose box is off goes unchecked, as
// it builds with its default). A value the converter takes by a rule of its
// own (a reserved port replaced, a size clamped or fixed, a missing element's
// default) builds by that rule, though the form's OK would refuse it: stored
// projects keep building. A missing file is not judged: the builders keep
// their defaults.
TForm_Verdict What_The_Form_Refuses(const TImageSources& sources) {
    if (!TParGenImage::Load(sources.Path_ParGen)) return {};
    TParGenLogic form;
    form.Project = TParGenProject{sources.Model_Code, sources.Path_ParGen, sources.Path_M_Bus,
                                  sources.Path_ModbusM_SetAccess, sources.Path_CAN_Rec_Frames, sources.Path_CAN_Send_Frames};
    // What the form shows while it opens are notices of values it mends; only
    // a file it cannot open stops it.
    String shown;
    form.Show_Error = [&shown](const String& message) { shown = message; };
    form.FormCreate();
    if (!form.FormShow()) return {Lang_Message(1114, {shown}), false};
    const TParGenFile stored = TParGenFile::Load(sources.Path_ParGen);
    const std::optional<TParGenRefusal> refusal = form.First_Refusal(&stored);
    if (!refusal) return {};
    return {Lang_Message(1114, {ParGen_Refusal_Words(ExtractFileName(sources.Path_ParGen), *refusal)})};
}

// Why the images cannot go to the project's "bin": what stands there in its
// place, so that the user knows what to move away, or that nothing does.
String No_Bin_Folder(const String& bin) {
    constexpr int Missing_Text = 1163, File_Text = 1582, Link_To_File_Text = 1583, Link_To_Nothing_Text = 1584,
                  Other_Text = 1585;
    switch (PathStanding(bin)) {
        case TPathStanding::File: return Lang_Message(File_Text, {bin});
        case TPathStanding::Link_To_File: return Lang_Message(Link_To_File_Text, {bin, LinkTarget(bin)});
        case TPathStanding::Link_To_Nothing: return Lang_Message(Link_To_Nothing_Text, {bin, LinkTarget(bin)});
        case TPathStanding::Nothing: return Lang_Message(Missing_Text, {bin});
        default: return Lang_Message(Other_Text, {bin});
    }
}

}  // namespace

const TImageFamily* Find_Image_Family(int modelCode) {
    for (const TImageFamily& family : Image_Family_Table)
        if (family.Model_Code == modelCode) return &family;
    return nullptr;
}

std::unique_ptr<TDeviceImage> Build_Device_Image(const TImageSources& sources) {
    const TImageFamily* family = Find_Image_Family(sources.Model_Code);
    if (!family) throw EImageError(Lang_Message(1162, {Num(sources.Model_Code)}));
    Check_Station_Name(sources);
    const TForm_Verdict form = What_The_Form_Refuses(sources);
    if (form.Refusal && form.Opened) throw EImageError(*form.Refusal);
    auto image = std::make_unique<TDeviceImage>();
    image->Model_Code = sources.Model_Code;
    // A table file the form cannot open the project with is named in the
    // reader's own words by the family's build; should the build take it,
    // the form's words refuse it.
    family->Build(*image, sources);
    if (form.Refusal) throw EImageError(*form.Refusal);
    return image;
}

void Write_Device_Image(const TDeviceImage& image, const String& projectDir) {
    const TImageFamily* family = Find_Image_Family(image.Model_Code);
    if (!family) throw EImageError(Lang_Message(1162, {Num(image.Model_Code)}));
    String bin = PathJoin(projectDir, u"bin");
    // A project copied or made by hand (model 2004 has no new project of
    // its own) may lack the folder a new project is created with: it is made
    // here. Something else standing at its name is not replaced.
    if (!projectDir.empty() && DirectoryExists(projectDir) && !PathEntryExists(bin)) CreateDir(bin);
    if (projectDir.empty() || !DirectoryExists(bin))
        throw EImageError(No_Bin_Folder(bin));

    std::vector<TPendingFile> files;
    for (const TBankFile& file : family->Files) {
        const TBankBuffer& buffer = image.Buffer(file.Buffer);
        std::size_t length = file.First_2048 ? Param_Block_Size : buffer.Len;
        if (length > buffer.Capacity() || (length > 0 && buffer.Data() == nullptr))
            throw EImageError(Lang_Message(1164, {S(buffer.Name())}));
        files.push_back({PathJoin(bin, file.Name), PathJoin(bin, String(u".") + file.Name + u".new"),
                         PathJoin(bin, String(u".") + file.Name + u".old"),
                         std::string_view(reinterpret_cast<const char*>(buffer.Data()), length)});
    }

    // Every file of the set first goes to its temporary; only a complete set
    // replaces the old files, so a failure never leaves a mixed set to flash.
    std::size_t written = 0;
    try {
        for (; written < files.size(); ++written) WriteFileAtomic(files[written].Temporary, files[written].Bytes);
    } catch (const Exception& e) {
        for (std::size_t i = 0; i < written; ++i) DeleteFile(files[i].Temporary);
        throw EImageError(Lang_Message(1165, {e.Message()}));
    }
    Keep_Old_Files(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The bank file keeps the permissions the user gave it.
        if (!ReplaceFile(files[i].Temporary, files[i].Final)) {
            Put_Back_Old_Files(files, i);
            throw EImageError(Lang_Message(1166, {files[i].Final}));
        }
    }
    Delete_Previous(files, 0);
}

void Build_Device_Image() {
    Last_Device_Image.reset();
    Last_Device_Image = Build_Device_Image(TImageSources::From_Globals());
}

void Write_Device_Image() {
    if (!Last_Device_Image || Last_Device_Image->Model_Code != Model_Code)
        throw EImageError(Lang_Table[1167]);
    Write_Device_Image(*Last_Device_Image, Project_Dir);
}
