// One verdict on a stored value of "ParGen.xml" at every door: the
// general-parameters form says on showing what its OK and "Update Device"
// will refuse, its OK refuses it, and Update Device refuses it quoting the
// file's text; a value the window does not show (model 2004) is put right by
// the showing, which says so, and refused by Update Device as stored. The
// showing's notice names only what changes in what the converter builds.
// And Update Device makes the project's "bin" folder where a copied project
// lacks it.
#include "ImageFixture.h"
#include "framework/SysUtils.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const String& s) { return StringToUtf8(s); }

// The form's OK writes the file of the open model.
class TOpenModel {
public:
    explicit TOpenModel(int model) : saved_(Model_Code) { Model_Code = model; }
    ~TOpenModel() { Model_Code = saved_; }

private:
    int saved_;
};

// The model's new-project file with the elements' texts set.
std::string With_Texts(int model, const TKeys& texts) {
    TOpenModel open(model);
    std::string xml = TParGenFile::New_Project().SaveToUtf8();
    for (const auto& [element, text] : texts) {
        const std::string open_tag = "<" + element + ">", close_tag = "</" + element + ">";
        const std::string empty = "<" + element + "/>";
        if (const std::size_t at = xml.find(empty); at != std::string::npos) {
            xml.replace(at, empty.size(), open_tag + text + close_tag);
            continue;
        }
        const std::size_t at = xml.find(open_tag);
        EXPECT_NE(at, std::string::npos) << element;
        if (at == std::string::npos) continue;
        const std::size_t end = xml.find(close_tag, at);
        xml.replace(at + open_tag.size(), end - at - open_tag.size(), text);
    }
    return xml;
}

// What each door made of the project.
struct TDoors {
    std::vector<String> Notices, Errors;  // the showing's
    std::optional<String> OK_Refusal;     // the form's OK; nullopt: taken
    std::string Update_Device;            // "(no error)" when built
};

// "Update Device": build and write; the bank files' bytes by name.
std::string Update_Device(const TProjectFixture& p) { return Message_Of([&] { Build_And_Write(p); }); }

std::string Banks(const TProjectFixture& p) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(p.Project() + "/bin"))
        if (entry.path().filename().string().starts_with("bank"))
            all += entry.path().filename().string() + ":" + p.Read_Bin(entry.path().filename().string()) + "|";
    return all;
}

TDoors Through_The_Doors(const TProjectFixture& p, int model) {
    TDoors d;
    d.Update_Device = Update_Device(p);
    TOpenModel open(model);
    const TImageSources s = p.Sources();
    TParGenLogic form;
    form.Project = TParGenProject{model, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                  s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form.Show_Error = [&d](const String& m) { d.Errors.push_back(m); };
    form.Show_Info = [&d](const String& m) { d.Notices.push_back(m); };
    form.Ask_Default_No = [](const String&) { return false; };
    form.FormCreate();
    EXPECT_TRUE(form.FormShow());
    std::vector<String> at_ok;
    form.Show_Error = [&at_ok](const String& m) { at_ok.push_back(m); };
    if (!form.Btn_OK_Click()) {
        EXPECT_EQ(at_ok.size(), 1u);
        d.OK_Refusal = at_ok.empty() ? String() : at_ok.front();
    }
    return d;
}

const std::string Refused_At_Show =
    "OK and Update Device refuse what the file holds, which the form shows as it stands: ";
const std::string Put_Right_At_Show = "Update Device refuses what \"ParGen.xml\" holds, so that the converter gets "
                                      "none of it now, and OK will write the form's values in its place: ";
const std::string Hand_Edit_Only = "A field this window does not show can be changed only by editing the file by hand.";

}  // namespace

// Model 4 checks the master's time-out (0 to 100000 ms) and its byte counts
// (1 to 1439), model 11 shows its diagnostic address unchecked although its
// converter reads it as a signed 32-bit number while the box is on, model
// 2004 hides the byte counts and the timing and checks none of them, while
// its converter reads them as unsigned 32-bit numbers. Each stored value
// gets one verdict at the form's showing, its OK and Update Device.
TEST(ParGenVerdict, EveryDoorGivesAStoredValueOneVerdict) {
    Load_Default_Texts();
    enum TVerdict { Taken, Refused, Put_Right };
    struct TCase {
        int Model;
        TKeys Stored;
        TVerdict Verdict;
        std::string Words;    // Refused: Update Device's words after "The image cannot be built: "
        std::string OK_Says;  // Refused: the form's OK
        std::string Field, Written;  // Put_Right: the element and what OK writes there
    };
    std::vector<TCase> cases = {
        {4, {{"MODBUS_MASTER_TIMEOUT", "abc"}}, Refused,
         "the general parameters \"ParGen.xml\" have \"abc\" in \"MODBUS_MASTER_TIMEOUT\", which the "
         "general-parameters form refuses: Error Modbus Master!! TimeOut must be between 0 and 100000ms",
         "Error Modbus Master!! TimeOut must be between 0 and 100000ms"},
        {4, {{"MODBUS_MASTER_TIMEOUT", "100001"}}, Refused,
         "the general parameters \"ParGen.xml\" have \"100001\" in \"MODBUS_MASTER_TIMEOUT\", which the "
         "general-parameters form refuses: Error Modbus Master!! TimeOut must be between 0 and 100000ms",
         "Error Modbus Master!! TimeOut must be between 0 and 100000ms"},
        {4, {{"MODBUS_MASTER_TIMEOUT", "100000"}}, Taken},
        {4, {{"MODBUS_MASTER_NB_IN", "abc"}}, Refused,
         "the general parameters \"ParGen.xml\" have \"abc\" in \"MODBUS_MASTER_NB_IN\", which the "
         "general-parameters form refuses: Error PROFINET!! Number Bytes IN must be between 1 and 1439",
         "Error PROFINET!! Number Bytes IN must be between 1 and 1439"},
        {11, {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "2147483648"}}, Refused,
         "the general parameters \"ParGen.xml\" have 2147483648 in \"PROFINET_DIAGNOSTIC_ADDRESS\", but the "
         "converter's field holds -2147483648 to 2147483647",
         "the general parameters \"ParGen.xml\" have 2147483648 in \"PROFINET_DIAGNOSTIC_ADDRESS\", but the "
         "converter's field holds -2147483648 to 2147483647"},
        {11, {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "2147483647"}}, Taken},
        // The box off: the converter does not read the address.
        {11, {{"PROFINET_ENABLE_DIAGNOSTIC", "0"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "2147483648"}}, Taken},
        {2004, {{"MODBUS_MASTER_TIMEOUT", "abc"}}, Put_Right, "", "", "MODBUS_MASTER_TIMEOUT", "1000"},
        {2004, {{"MODBUS_MASTER_NB_IN", "abc"}}, Put_Right, "", "", "MODBUS_MASTER_NB_IN", "512"},
        {2004, {{"MODBUS_MASTER_NB_OUT", "1x"}}, Put_Right, "", "", "MODBUS_MASTER_NB_OUT", "512"},
        {2004, {{"MODBUS_MASTER_CYCLICDELAY", ""}}, Put_Right, "", "", "MODBUS_MASTER_CYCLICDELAY", "100"},
        {2004, {{"MODBUS_MASTER_TIMEOUT", "4294967296"}}, Put_Right, "", "", "MODBUS_MASTER_TIMEOUT", "1000"},
        // Model 2004 has no range of its own for the time-out: its field's is the limit.
        {2004, {{"MODBUS_MASTER_TIMEOUT", "100001"}}, Taken},
        {2004, {{"MODBUS_MASTER_TIMEOUT", "4294967295"}}, Taken},
    };
    // Model 2004's four hidden master fields, each in the spellings the
    // number rule reads as no number (a decimal point, a tab before the
    // digit, an exponent, blanks around a sign and zeros) and past the
    // unsigned 32-bit field (2^32, 2^32 + 1): the showing names every one,
    // as it names an "abc".
    const std::pair<const char*, const char*> hidden[] = {{"MODBUS_MASTER_NB_IN", "512"},
                                                          {"MODBUS_MASTER_NB_OUT", "512"},
                                                          {"MODBUS_MASTER_TIMEOUT", "1000"},
                                                          {"MODBUS_MASTER_CYCLICDELAY", "100"}};
    for (const auto& [field, written] : hidden)
        for (const char* text : {"1.0", "\t5", "1e3", " +0010 ", "4294967296", "4294967297"})
            cases.push_back({2004, {{field, text}}, Put_Right, "", "", field, written});
    for (const auto& c : cases) {
        std::string trace = "model " + std::to_string(c.Model);
        for (const auto& [e, t] : c.Stored) trace += " " + e + "=\"" + t + "\"";
        SCOPED_TRACE(trace);
        TProjectFixture p(c.Model);
        const std::string stored = With_Texts(c.Model, c.Stored);
        p.Raw_File("ParGen.xml", stored);
        const TDoors d = Through_The_Doors(p, c.Model);
        EXPECT_EQ(d.Errors, std::vector<String>{});
        switch (c.Verdict) {
            case Taken: {
                EXPECT_EQ(d.Notices, std::vector<String>{});
                EXPECT_EQ(d.Update_Device, "(no error)");
                EXPECT_EQ(Utf8(d.OK_Refusal.value_or(u"(taken)")), "(taken)");
                // An OK without a change leaves the file and the banks as they were.
                EXPECT_EQ(p.Dir().read("proj/ParGen.xml"), stored);
                const std::string before = Banks(p);
                EXPECT_EQ(Update_Device(p), "(no error)");
                EXPECT_EQ(Banks(p), before);
                break;
            }
            case Refused:
                EXPECT_EQ(d.Notices, std::vector<String>{Utf8ToString(Refused_At_Show + c.Words + ".")});
                EXPECT_EQ(Utf8(d.OK_Refusal.value_or(u"(taken)")), c.OK_Says);
                EXPECT_EQ(d.Update_Device, "The image cannot be built: " + c.Words + ".");
                EXPECT_EQ(p.Dir().read("proj/ParGen.xml"), stored);
                break;
            case Put_Right: {
                const std::string text = c.Stored.back().second;
                EXPECT_EQ(d.Update_Device,
                          "The image cannot be built: the general parameters \"ParGen.xml\" have " +
                              (text.empty() || text.find_first_not_of("0123456789") != std::string::npos
                                   ? "\"" + text + "\" in \"" + c.Field + "\", which is no number."
                                   : text + " in \"" + c.Field +
                                         "\", but the converter's field holds 0 to 4294967295."));
                ASSERT_EQ(d.Notices.size(), 1u);
                const std::string said = Utf8(d.Notices[0]);
                EXPECT_EQ(said.rfind(Put_Right_At_Show, 0), 0u) << said;
                EXPECT_NE(said.find("(" + c.Field + "), which this window does not show, from \"" + text + "\" to \"" +
                                    c.Written + "\""),
                          std::string::npos)
                    << said;
                EXPECT_NE(said.find(Hand_Edit_Only), std::string::npos) << said;
                EXPECT_EQ(said.find("OK will change what the converter gets"), std::string::npos) << said;
                EXPECT_EQ(Utf8(d.OK_Refusal.value_or(u"(taken)")), "(taken)");
                EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<" + c.Field + ">" + c.Written + "</"),
                          std::string::npos);
                EXPECT_EQ(Update_Device(p), "(no error)");
                break;
            }
        }
    }
}

// The showing names what OK changes in what the converter gets, judged by
// what each file builds: model 10 with automatic counting builds the
// network's count whatever count the file holds, so a stale count is no
// change; turned off, the stored count is what the converter gets.
TEST(ParGenVerdict, TheNoticeNamesOnlyWhatTheConverterGetsOtherwise) {
    Load_Default_Texts();
    // One meter, one enabled variable of 2 bytes: the network's count is
    // the form's own (shown), whatever the stored count.
    const std::string network = "<M-Bus_Network><M Node_State=\"1\" Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"1\" "
                                "Dim=\"2\" Type=\"0\"/></M></M-Bus_Network>";
    const struct {
        TKeys Stored;
        bool Notice;
    } cases[] = {
        {{{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "2"}}, false},
        {{{"PROFINET_AUTO_CALC_BYTE", "1"}, {"PROFINET_NB_OUT", "1439"}}, false},
        {{{"PROFINET_AUTO_CALC_BYTE", "0"}, {"PROFINET_NB_OUT", "2"}}, false},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& [e, t] : c.Stored) trace += " " + e + "=\"" + t + "\"";
        SCOPED_TRACE(trace);
        TProjectFixture p(10);
        p.Raw_File("M_Bus.xml", network);
        const std::string stored = With_Texts(10, c.Stored);
        p.Raw_File("ParGen.xml", stored);
        EXPECT_EQ(Update_Device(p), "(no error)");
        const std::string built = Banks(p);
        const TDoors d = Through_The_Doors(p, 10);
        EXPECT_EQ(d.Errors, std::vector<String>{});
        EXPECT_EQ(d.Notices, std::vector<String>{});
        EXPECT_EQ(Utf8(d.OK_Refusal.value_or(u"(taken)")), "(taken)");
        // What OK wrote builds what the stored file built.
        EXPECT_EQ(Update_Device(p), "(no error)");
        EXPECT_EQ(Banks(p), built);
    }
}

// Model 10 never runs in single-slave mode while it counts its data area
// from the network: Update Device builds normal mode and the normal count
// from a file that holds both, as the form opens it (with its error box).
// So the showing announces no change for that file, whatever its spelling
// of the mode, and OK leaves the banks byte for byte as they were. A mode
// other than 1 ("2") is a number the converter keeps, which OK's 0 changes:
// that is announced. Without counting single-slave mode stays.
TEST(ParGenVerdict, SingleSlaveModeUnderCountingIsNoChangeForTheConverter) {
    Load_Default_Texts();
    // One meter: node state 1 byte, identification number 4, a 16-bit
    // value 2: 7 bytes in normal mode, 4 more in single-slave mode.
    const std::string network = "<M-Bus_Network><M Node_State=\"1\" Ident_Num=\"1\"><V Fun_Field=\"0\" Enable=\"1\" "
                                "Dim=\"1\" Type=\"0\"/></M></M-Bus_Network>";
    const std::string single_needs =
        "Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable";
    const struct {
        const char* Counting;
        const char* Mode;
        bool Error_Box;      // the form opens it in normal mode, saying why
        std::string Notice;  // empty: none
        bool Same_Banks;     // OK leaves the banks as Update Device built them
        const char* Written_Mode;
    } cases[] = {
        {"1", "1", true, "", true, "0"},
        {"1", " 1", true, "", true, "0"},
        {"1", "01", true, "", true, "0"},
        {"1", "+1", true, "", true, "0"},
        {"1", "2", false, "\"Single Slave Mode\" (Working_mode) from \"2\" to \"0\"", false, "0"},
        {"0", "1", false, "", true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("counting ") + c.Counting + ", Working_mode \"" + c.Mode + "\"");
        TProjectFixture p(10);
        p.Raw_File("M_Bus.xml", network);
        p.Raw_File("ParGen.xml", With_Texts(10, {{"PROFINET_AUTO_CALC_BYTE", c.Counting},
                                                 {"PROFINET_NB_OUT", "7"},
                                                 {"Working_mode", c.Mode}}));
        EXPECT_EQ(Update_Device(p), "(no error)");
        const std::string built = Banks(p);
        const TDoors d = Through_The_Doors(p, 10);
        EXPECT_EQ(d.Errors, c.Error_Box ? std::vector<String>{Utf8ToString(single_needs)} : std::vector<String>{});
        EXPECT_EQ(d.Notices, c.Notice.empty() ? std::vector<String>{}
                                              : std::vector<String>{Utf8ToString(
                                                    "OK will change what the converter gets from \"ParGen.xml\": " +
                                                    c.Notice + ". The form shows the values that OK will write.")});
        EXPECT_EQ(Utf8(d.OK_Refusal.value_or(u"(taken)")), "(taken)");
        EXPECT_NE(p.Dir().read("proj/ParGen.xml").find(std::string("<Working_mode>") + c.Written_Mode + "</"),
                  std::string::npos);
        EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<PROFINET_NB_OUT>7</"), std::string::npos);
        EXPECT_EQ(Update_Device(p), "(no error)");
        EXPECT_EQ(Banks(p) == built, c.Same_Banks);
    }
}

// A project copied or made by hand has no "bin" folder: Update Device makes
// it and writes the model's bank files there. What it cannot make is said.
TEST(ParGenVerdict, UpdateDeviceMakesTheProjectsBinFolder) {
    Load_Default_Texts();
    enum TPlace { No_Bin, File_At_Bin, No_Project };
    const struct {
        int Model;
        TPlace Place;
        std::vector<std::string> Banks;  // written; empty: refused
    } cases[] = {
        {2004, No_Bin, {"bank.bin", "bank1.bin", "bank2.bin"}},
        {4, No_Bin, {"bank.bin", "bank1.bin", "bank2.bin"}},
        {35, No_Bin, {"bank.bin", "bank1.bin", "bank2.bin"}},
        {2004, File_At_Bin, {}},
        {2004, No_Project, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.Model) + " place " + std::to_string(c.Place));
        TProjectFixture p(c.Model);
        std::filesystem::remove_all(p.Project() + "/bin");
        if (c.Place == File_At_Bin) p.Raw_File("bin", "kept");
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        if (c.Place == No_Project) std::filesystem::remove_all(p.Project());
        const std::string said = Message_Of([&] { Write_Device_Image(*image, p.Sources().Project_Dir); });
        if (c.Banks.empty()) {
            EXPECT_EQ(said, c.Place == File_At_Bin
                                ? "The images cannot be written: \"" + p.Project() +
                                      "/bin\" is a file, where the project's folder for them belongs."
                                : "The images cannot be written: the folder \"" + p.Project() + "/bin\" does not exist.");
            if (c.Place == File_At_Bin) EXPECT_EQ(p.Dir().read("proj/bin"), "kept");
            if (c.Place == No_Project) EXPECT_FALSE(std::filesystem::exists(p.Project()));
            continue;
        }
        EXPECT_EQ(said, "(no error)");
        for (const std::string& bank : c.Banks) EXPECT_TRUE(std::filesystem::is_regular_file(p.Bin(bank))) << bank;
    }
}
