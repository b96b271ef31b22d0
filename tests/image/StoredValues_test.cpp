// Stored general parameters build as the converter takes them. Every model
// starts from the file a new project gets; then one element at a time takes a
// stored text that the converter reads by a rule of its own (a reserved port
// replaced, a size clamped, a size fixed whatever the file says, a missing
// element's default), and the image must hold, byte for byte, what that rule
// gives. Values that have no image are refused, quoting what the file holds.
#include "ImageFixture.h"
#include "MBusImageFixture.h"
#include "framework/SysUtils.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"
#include "shell/ParGenValues.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The model whose file TParGenFile writes, for the test's lifetime.
class TModelScope {
public:
    explicit TModelScope(int model) : saved_(Model_Code) { Model_Code = model; }
    ~TModelScope() { Model_Code = saved_; }

private:
    int saved_;
};

// A new project's "ParGen.xml" of the model, as the program writes it.
std::string New_Project_File(int model) {
    TModelScope scope(model);
    return TParGenFile::New_Project().SaveToUtf8();
}

// The file with element's text replaced (or added before the root's end), or
// the element removed when text is null.
std::string With_Element(std::string file, const std::string& element, const char* text) {
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const std::size_t at = file.find(open);
    if (at != std::string::npos) {
        const std::size_t end = file.find(close, at) + close.size();
        file.replace(at, end - at, text ? open + text + close : std::string());
    } else if (text) {
        file.insert(file.find("</Par_Gen>"), open + text + close);
    }
    return file;
}

// Where a model's parameter block starts in its bank buffer.
std::size_t Block_Start(int model) {
    if (model == 1) return 0x3800;  // behind the DeviceNet master tables
    if (model == 18 || model == 19 || model == 30 || model == 1018) return 0x6000;  // behind the trap section
    return 0;
}

const Byte* Block(const TDeviceImage& image) {
    const int m = image.Model_Code;
    if (m == 10 || m == 21) return image.MBus_Image_Bank.Data();
    return image.Bank_Image_A.Data() + Block_Start(m);
}

Int64 At(const Byte* d, std::size_t offset, int width) {
    Int64 v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | d[offset + i];
    return v;
}

// Where the rule's value shows in the image.
enum class TPlace { Block, Stream_Mode, Map_Type, Profibus_Block };

struct TSample {
    const char* Stored;  // null: the element is missing
    Int64 Image;
};

struct TRuleCase {
    std::vector<int> Models;
    const char* Element;
    TKeys Also;  // other elements the value needs
    std::vector<TSample> Samples;
    TPlace Place;
    std::vector<std::size_t> Offsets;  // in the block
    int Width;
};

const std::vector<int> Reserved = {34962, 34963, 34964, 10000};

std::vector<TSample> Port_Samples(Int64 replacement) {
    std::vector<TSample> s = {{nullptr, replacement}, {"502", 502}};
    for (const char* p : {"34962", "34963", "34964", "10000"}) s.push_back({p, replacement});
    return s;
}

const std::vector<TSample> Sizes_Forced = {{"1439", 1024}, {"0", 1024}, {"5000", 1024}, {"abc", 1024}, {nullptr, 1024}};

// What the converter gets, family by family, as the image readers say.
const TRuleCase Rule_Cases[] = {
    {{0, 15, 27, 34}, "PROFINET_PORT", {}, Port_Samples(2000), TPlace::Block, {104}, 2},
    {{8, 24}, "PROFINET_PORT", {}, Port_Samples(10002), TPlace::Block, {104}, 2},
    {{33}, "PROFINET_PORT", {}, {{nullptr, 10002}, {"502", 10002}, {"34964", 10002}}, TPlace::Block, {104}, 2},
    {{31}, "Ethernet_TCP_Port", {}, {{nullptr, 10001}, {"502", 502}}, TPlace::Block, {54}, 2},
    {{31}, "Ethernet_UDP_Port", {}, {{nullptr, 10001}, {"503", 503}}, TPlace::Block, {104}, 2},
    {{4, 25, 2004}, "PROFINET_PORT", {}, Port_Samples(10001), TPlace::Block, {104}, 2},
    // Model 2004 hides its port: one its form refuses gets what the form writes, never the application port 5000.
    {{2004}, "PROFINET_PORT", {}, {{"5000", 2000}, {"0", 2000}, {"70000", 2000}, {"10001", 2000}, {"x", 2000}},
     TPlace::Block, {104}, 2},
    {{20}, "PROFINET_NB_IN", {}, Sizes_Forced, TPlace::Block, {116, 120}, 4},
    {{20}, "PROFINET_NB_OUT", {}, Sizes_Forced, TPlace::Block, {116, 120}, 4},
    {{15, 34, 16, 17, 18, 19, 30, 1018}, "PROFINET_NB_IN", {}, {{"200", 1024}}, TPlace::Block, {116, 120}, 4},
    {{15, 34, 16, 17, 18, 19, 30, 1018}, "PROFINET_NB_OUT", {}, {{"200", 1024}}, TPlace::Block, {116, 120}, 4},
    {{10}, "PROFINET_NB_OUT", {},
     {{"1440", 1439}, {"2000", 1439}, {"65537", 1}, {"0", 1}, {"-1", 1439}, {nullptr, 1439}, {"700", 700}},
     TPlace::Block, {120}, 4},
    {{21}, "PROFINET_NB_OUT", {}, {{"12", 1024}, {"5000", 1024}, {nullptr, 1024}}, TPlace::Block, {120}, 4},
    {{21}, "Working_mode", {}, {{"1", 0}}, TPlace::Stream_Mode, {}, 1},
    {{30, 1018}, "SNMP_MapType", {}, {{"0", 1}}, TPlace::Map_Type, {}, 4},
    {{0, 27, 8, 24, 33}, "PROFINET_NB_IN", {}, {{nullptr, 1440}}, TPlace::Block, {116}, 4},
    {{0, 27, 8, 24, 33}, "PROFINET_NB_OUT", {}, {{nullptr, 1440}}, TPlace::Block, {120}, 4},
    {{1}, "PROFINET_NB_IN", {}, {{nullptr, 1438}}, TPlace::Block, {116}, 4},
    {{1}, "PROFINET_NB_OUT", {}, {{nullptr, 1438}}, TPlace::Block, {120}, 4},
    {{31}, "PROFINET_NB_IN", {}, {{nullptr, 1438}}, TPlace::Block, {120}, 4},
    {{31}, "PROFINET_NB_OUT", {}, {{nullptr, 1438}}, TPlace::Block, {116}, 4},
    {{13}, "PROFINET_NB_IN", {}, {{nullptr, 496}}, TPlace::Block, {120}, 4},
    {{13}, "PROFINET_NB_OUT", {}, {{nullptr, 496}}, TPlace::Block, {116}, 4},
    {{9}, "PROFINET_NB_IN", {}, {{nullptr, 500}}, TPlace::Block, {116}, 4},
    {{9}, "PROFINET_NB_OUT", {}, {{nullptr, 500}}, TPlace::Block, {120}, 4},
    {{35}, "EtherNetIP_Num_Byte_In", {}, {{nullptr, 496}}, TPlace::Block, {120}, 4},
    {{35}, "EtherNetIP_Num_Byte_Out", {}, {{nullptr, 496}}, TPlace::Block, {116}, 4},
    {{3}, "PROFIBUS_SLAVE_ID_DEV", {}, {{nullptr, 0}, {"007", 7}}, TPlace::Profibus_Block, {58}, 1},
    {{3}, "PROFIBUS_SLAVE_NB_IN", {}, {{nullptr, 0}}, TPlace::Profibus_Block, {368}, 4},
    {{3}, "PROFIBUS_SLAVE_NB_OUT", {}, {{nullptr, 0}}, TPlace::Profibus_Block, {372}, 4},
    {{13, 35}, "EtherNetIP_IP4", {}, {{nullptr, 10}, {"7", 7}}, TPlace::Block, {307}, 1},
    {{20}, "SNMP_IP4", {}, {{nullptr, 10}, {"+7", 7}}, TPlace::Block, {307}, 1},
    {{5, 16, 26}, "MODBUS_SLAVE_IDDEVICE", {}, {{nullptr, 1}, {" 12", 12}}, TPlace::Block, {24}, 4},
    // DMX: the channel count of the chosen direction; the other side keeps one byte.
    {{22, 29}, "PROFINET_NB_IN", {{"DMX_TYPE", "1"}}, {{nullptr, 512}, {"300", 300}}, TPlace::Block, {116}, 4},
    {{22, 29}, "PROFINET_NB_OUT", {{"DMX_TYPE", " 0"}}, {{nullptr, 1}, {"24", 24}}, TPlace::Block, {120}, 4},
    // An enabled address goes to the converter + 1: missing gives 0 (a text
    // that is no number is refused, see AnEnabledAddressThatIsNoNumberIsRefusedQuotingIt).
    {{0, 1, 4, 8, 11, 25, 27, 2004}, "PROFINET_DIAGNOSTIC_ADDRESS", {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}},
     {{nullptr, 0}, {"7", 8}}, TPlace::Block, {300}, 4},
    {{0}, "PROFINET_MODBUS_POLLS_ADDRESS", {{"PROFINET_ENABLE_MODBUS_POLLS", "1"}},
     {{nullptr, 0}, {"7", 8}}, TPlace::Block, {672}, 4},
    {{4, 25, 2004}, "PROFINET_MODBUS_POLLS_ADDRESS", {{"PROFINET_ENABLE_MODBUS_POLLS", "1"}},
     {{nullptr, 0}, {"7", 8}}, TPlace::Block, {436}, 4},
    {{8}, "PROFINET_CANOPEN_CMD_INDEX", {{"PROFINET_ENABLE_CANOPEN_CMD", "1"}},
     {{nullptr, 0}, {"7", 8}}, TPlace::Block, {436}, 4},
};

Int64 Image_Value(const TDeviceImage& image, const TRuleCase& c, std::size_t offset) {
    switch (c.Place) {
        case TPlace::Block: return At(Block(image), offset, c.Width);
        case TPlace::Stream_Mode: return image.MBus_Image_Bank2.Data()[image.MBus_Image_Bank2.Len - 2];
        case TPlace::Map_Type: return image.SNMP_Map_Type;
        case TPlace::Profibus_Block: return At(image.Profibus_Block_Image.Data(), offset, c.Width);
    }
    return -1;
}

std::string Name(const char* stored) { return stored ? "\"" + std::string(stored) + "\"" : "(missing)"; }

}  // namespace

// A file with every element at the default the file's definition gives for
// it (model 20's byte counts 1439 among them), as projects were written.
std::string Defaults_File(int model) {
    TModelScope scope(model);
    TParGenFile file;
    for (const TParGenItem& item : ParGen_Model_Items(model)) file.Set(String(item.Element->Name), item.Missing);
    return file.SaveToUtf8();
}

TEST(StoredValues, EveryModelsProjectOfDefaultsBuilds) {
    Load_Default_Texts();
    for (int model : ParGen_Model_Codes) {
        // A new project's file, a file of the defaults, and a file without
        // any element, which reads every element as missing.
        const std::string files[] = {New_Project_File(model), Defaults_File(model),
                                     "<Par_Gen></Par_Gen>\r\n<!--SW_VERSION = 1.000-->\r\n"};
        for (const std::string& file : files) {
            TProjectFixture p(model);
            p.Raw_File("ParGen.xml", file);
            EXPECT_EQ(Message_Of([&] { Build_And_Write(p); }), "(no error)") << "model " << model << "\n" << file;
        }
    }
}

TEST(StoredValues, EachValueARuleReadsBuildsAsTheRuleSays) {
    Load_Default_Texts();
    for (const TRuleCase& c : Rule_Cases) {
        for (int model : c.Models) {
            std::string base = New_Project_File(model);
            for (const auto& [key, value] : c.Also) base = With_Element(base, key, value.c_str());
            for (const TSample& s : c.Samples) {
                SCOPED_TRACE("model " + std::to_string(model) + " " + c.Element + " " + Name(s.Stored));
                TProjectFixture p(model);
                p.Raw_File("ParGen.xml", With_Element(base, c.Element, s.Stored));
                std::unique_ptr<TDeviceImage> image;
                ASSERT_EQ(Message_Of([&] { image = Build_Device_Image(p.Sources()); }), "(no error)");
                const std::vector<std::size_t> offsets = c.Offsets.empty() ? std::vector<std::size_t>{0} : c.Offsets;
                for (std::size_t offset : offsets) EXPECT_EQ(Image_Value(*image, c, offset), s.Image) << "offset " << offset;
            }
        }
    }
}

// Every rule of the one reading is tried above, for every model it names.
TEST(StoredValues, EveryRuleOfTheReadingIsBuiltByTheTest) {
    std::set<std::pair<int, std::string>> tried;
    for (const TRuleCase& c : Rule_Cases)
        for (int model : c.Models) tried.insert({model, c.Element});
    for (const TParGenValueRule& rule : ParGen_Value_Rules())
        for (int model : rule.Models)
            EXPECT_TRUE(tried.count({model, StringToUtf8(String(rule.Element))}))
                << "model " << model << " " << StringToUtf8(String(rule.Element));
}

// Model 2004's tunnelling port never equals its application port (+52, 5000).
TEST(StoredValues, Model2004NeverTunnelsOnItsApplicationPort) {
    Load_Default_Texts();
    TProjectFixture p(2004);
    p.Raw_File("ParGen.xml", With_Element(New_Project_File(2004), "PROFINET_PORT", "5000"));
    Build_And_Write(p);
    const std::string main = p.Read_Bin("bank.bin"), cpu2 = p.Read_Bin("bank1.bin");
    EXPECT_EQ(U16_At(main, 52), 5000u);
    EXPECT_EQ(U16_At(main, 104), 2000u);
    EXPECT_EQ(U16_At(cpu2, 104), 2000u);
}

// Refused values: the message quotes what "ParGen.xml" holds or says that it
// holds nothing; a network the converter refuses is named in its own words.
TEST(StoredValues, ARefusalQuotesTheFilesOwnText) {
    Load_Default_Texts();
    struct TCase {
        int Model;
        TKeys Set;
        std::vector<std::string> Removed;
        std::string Network;  // "M_Bus.xml"
        std::string Message;
    };
    const std::string head = "The image cannot be built: the general parameters \"ParGen.xml\" ";
    const std::string port_164 =
        "Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or 34964 or 10000 or 10001 or 5000.";
    // 1600 bytes of one meter's values (8 of 191 bytes and one of 72), worked
    // out by the form from "M_Bus.xml".
    TMBus_Node meter{R"(Enable_Node="1")", {}};
    for (int i = 0; i < 8; ++i) meter.Variables.push_back(R"(Enable="1" Type="0" Fun_Field="0" Dim="7" Length="191")");
    meter.Variables.push_back(R"(Enable="1" Type="0" Fun_Field="0" Dim="7" Length="72")");
    const std::string big_network = MBus_Network_Xml({meter});
    const std::string over_1440 = "The image cannot be built: Error!! Bytes Used for the configuration are more of 1440.";
    const TCase cases[] = {
        {4, {{"PROFINET_PORT", "5000"}}, {}, "", head + "have \"5000\" in \"PROFINET_PORT\", which the general-parameters form refuses: " + port_164},
        {0, {{"PROFINET_PORT", "70000"}}, {}, "", head + "have \"70000\" in \"PROFINET_PORT\", which the general-parameters form refuses: " + port_164},
        {0, {{"PROFINET_NB_IN", "1440"}}, {}, "",
         head + "have \"1440\" in \"PROFINET_NB_IN\", which the general-parameters form refuses: "
                "Error PROFINET!! Number Bytes IN must be between 1 and 1439."},
        {10, {{"PROFINET_NB_OUT", "x"}}, {}, "",
         head + "have \"x\" in \"PROFINET_NB_OUT\", which the general-parameters form refuses: "
                "Error PROFINET!! Number Bytes OUT must be between 1 and 1439."},
        {9, {{"SERIAL_DATABITS", "1"}}, {"SERIAL_PARITY"}, "",
         head + "have no \"SERIAL_PARITY\", and the general-parameters form refuses \"0\", which it takes in its place: "
                "Error Serial!! 7 DataBits cannot be used this None Parity."},
        // With counting the count is the network's, whatever count the file
        // holds or none: a network beyond the converter's data area is
        // refused in the network editor's words, as every door says it.
        {10, {{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "100"}}, {}, big_network, over_1440},
        {10, {{"PROFINET_AUTO_CALC_BYTE", "1"}}, {"PROFINET_NB_OUT"}, big_network, over_1440},
        {10, {{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "2000"}}, {}, big_network, over_1440},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model));
        std::string file = New_Project_File(c.Model);
        for (const auto& [key, value] : c.Set) file = With_Element(file, key, value.c_str());
        for (const std::string& key : c.Removed) file = With_Element(file, key, nullptr);
        TProjectFixture p(c.Model);
        p.Raw_File("ParGen.xml", file);
        if (!c.Network.empty()) p.Raw_File("M_Bus.xml", c.Network);
        EXPECT_EQ(Message_Of([&] { Build_Device_Image(p.Sources()); }), c.Message);
    }
}

// A choice stored beyond what any list holds: the form shows its default
// entry, and the converter gets that entry's value.
TEST(StoredValues, AChoiceThatIsNoPositionTakesTheEntryTheFormShows) {
    Load_Default_Texts();
    struct TCase {
        int Model;
        const char* Element;
        const char* Stored;  // null: missing
        const char16_t* Control;
        int Shown;  // the form's list position, or the radio button that is on (1: single slave)
        TPlace Place;
        std::size_t Offset;
        int Width;
        Int64 Image;
    };
    const TCase cases[] = {
        {0, "CAN_BAUDRATE", "2147483648", u"CAN_Baud", 9, TPlace::Block, 0, 4, 1000000},
        {15, "CAN_BAUDRATE", "$1FFFFFFFF", u"CAN_Baud", 9, TPlace::Block, 0, 4, 1000000},
        {22, "DMX_TYPE", "2147483648", u"CB_DMX_DMX", 1, TPlace::Block, 116, 4, 512},
        {29, "DMX_TYPE", "4294967296", u"CB_DMX_DMX", 1, TPlace::Block, 120, 4, 1},
        {10, "Working_mode", "2147483649", u"RB_WM_Single_Slave_Mbus", 0, TPlace::Stream_Mode, 0, 1, 0},
        {10, "Meter_Baud", "abc", u"CB_Baud_Mbus", 0, TPlace::Block, 12, 4, 300},
        {21, "Meter_Baud", "2147483648", u"CB_Baud_Mbus", 0, TPlace::Block, 12, 4, 300},
        {10, "Meter_Par", nullptr, u"CB_Parity_Mbus", 2, TPlace::Block, 18, 2, 3},
        {10, "Meter_Baud", nullptr, u"CB_Baud_Mbus", 0, TPlace::Block, 12, 4, 300},
        {10, "Meter_Req_Delay", nullptr, u"E_CD_Mbus", 100, TPlace::Block, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " " + c.Element + " " + Name(c.Stored));
        TProjectFixture p(c.Model);
        p.Raw_File("ParGen.xml", With_Element(New_Project_File(c.Model), c.Element, c.Stored));
        std::unique_ptr<TDeviceImage> image;
        ASSERT_EQ(Message_Of([&] { image = Build_Device_Image(p.Sources()); }), "(no error)");
        if (c.Width > 0) {
            const TRuleCase place{{c.Model}, c.Element, {}, {}, c.Place, {c.Offset}, c.Width};
            EXPECT_EQ(Image_Value(*image, place, c.Offset), c.Image);
        }
        TParGenLogic form;
        const TImageSources s = p.Sources();
        form.Project = TParGenProject{c.Model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                      s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
        form.FormCreate();
        ASSERT_TRUE(form.FormShow());
        const TPGControl& control = form.C(c.Control);
        if (control.Kind == TPGKind::List) EXPECT_EQ(control.ItemIndex, c.Shown);
        else if (control.Kind == TPGKind::Radio) EXPECT_EQ(control.Checked, c.Shown == 1);
        else EXPECT_EQ(control.Text, IntToStr(c.Shown));
        EXPECT_TRUE(form.Controllo_Dati());
    }
}
