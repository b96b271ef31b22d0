// The bytes an M-Bus network uses in the converter's process image go through
// three doors: the network editor (its count, written to "PROFINET_NB_OUT"
// when automatic counting is on), the general-parameters form (its count of
// "M_Bus.xml" with automatic counting on) and "Update Device" (the image
// places every value). Each door's count must be where the image actually
// places the last value: read back from the network image in "bank2.bin",
// never from the code's own count.
#include "MBusImageFixture.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "mbus/MBusNetwork.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The open project as the editor and the form find it in the globals.
class TOpenProject {
public:
    explicit TOpenProject(const TProjectFixture& p) {
        const TImageSources s = p.Sources();
        saved_ = {Model_Code, Project_Dir, Path_M_Bus, Path_ParGen};
        Model_Code = s.Model_Code;
        Project_Dir = s.Project_Dir;
        Path_M_Bus = s.Path_M_Bus;
        Path_ParGen = s.Path_ParGen;
    }
    ~TOpenProject() {
        Model_Code = saved_.Model;
        Project_Dir = saved_.Dir;
        Path_M_Bus = saved_.MBus;
        Path_ParGen = saved_.ParGen;
    }

private:
    struct {
        int Model;
        String Dir, MBus, ParGen;
    } saved_;
};

// The network editor shown on the project; OK pressed when asked. Its count,
// and what OK left in "PROFINET_NB_OUT" (empty when it did not close).
struct TEditorDoor {
    int Count = 0;
    bool Closed = false;
};
TEditorDoor Editor(const TProjectFixture& p, bool ok) {
    TOpenProject open(p);
    TScriptedDialogService dialogs;
    TFMeter_Bus ed(nullptr);
    ed.AfterConstruction();
    ed.FormShow(nullptr);
    TEditorDoor door;
    door.Count = ed.Calcola_Byte_Usati();
    if (ok) {
        ed.Btn_OK->Click();
        door.Closed = ed.ModalResult() == mrOk;
        EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.empty() ? String() : dialogs.Shown[0].Text);
    }
    return door;
}

std::unique_ptr<TParGenLogic> Form(const TProjectFixture& p, std::vector<String>* shown = nullptr) {
    const TImageSources s = p.Sources();
    auto form = std::make_unique<TParGenLogic>();
    form->Project = TParGenProject{s.Model_Code, s.Path_ParGen, s.Path_M_Bus, s.Path_ModbusM_SetAccess,
                                   s.Path_CAN_Rec_Frames, s.Path_CAN_Send_Frames};
    form->Show_Error = [shown](const String& m) {
        if (shown) shown->push_back(m);
    };
    form->FormCreate();
    EXPECT_TRUE(form->FormShow());
    return form;
}

// Where the image places the network: the byte after the last value placed
// in the process image, read from the node and variable entries of
// "bank2.bin" (network image from position 1; node entries of 23 bytes,
// variable entries of 26, 27 for model 21). The node state takes 1 byte and
// the identification number 4, 3 and 8 in model 21's fixed map.
int Placed_End(const std::string& bank2, int model, bool fixedMap) {
    const std::size_t first_node = U32_At(bank2, 1);
    if (U32_At(bank2, 5) == first_node) return 0;  // no node entry
    const std::size_t first_var = U32_At(bank2, first_node + 7);
    const std::size_t nodes = (first_var - first_node) / 23;
    const std::size_t var_size = model == 21 ? 27 : 26;
    std::size_t end = 0;
    for (std::size_t n = 0; n < nodes; ++n) {
        const std::size_t at = first_node + 23 * n;
        if (U8_At(bank2, at + 13) == 1) end = std::max<std::size_t>(end, U16_At(bank2, at + 14) + (fixedMap ? 3 : 1));
        if (U8_At(bank2, at + 16) == 1) end = std::max<std::size_t>(end, U16_At(bank2, at + 17) + (fixedMap ? 8 : 4));
        const std::size_t vars = U16_At(bank2, at + 5), vpos = U32_At(bank2, at + 7);
        for (std::size_t v = 0; v < vars; ++v) {
            const std::size_t e = vpos + var_size * v;
            end = std::max<std::size_t>(end, U16_At(bank2, e + 6) + (U8_At(bank2, e + 5) == 1 ? 1 : 0));
        }
    }
    return static_cast<int>(end);
}

// "Update Device" on the project: where its values end, and the data area it gives them.
struct TImageDoor {
    int Placed_End = 0;
    std::uint32_t Data_Size = 0;
};
TImageDoor Image(const TProjectFixture& p, int model, bool fixedMap) {
    TImageDoor door;
    std::string message = "(no error)";
    try {
        Build_And_Write(p);
    } catch (const Exception& e) {
        message = StringToUtf8(e.Message());
    }
    EXPECT_EQ(message, "(no error)");
    if (message != "(no error)") return door;
    door.Placed_End = Placed_End(p.Read_Bin("bank2.bin"), model, fixedMap);
    door.Data_Size = U32_At(p.Read_Bin("bank.bin"), 120);
    return door;
}

std::unique_ptr<TNodo> Meter(int id, Byte nodeState, Byte ident, Byte listType = 0) {
    auto n = std::make_unique<TNodo>();
    n->Enable = true;
    n->Description = u"meter " + IntToStr(id);
    n->Node_ID_Primary = id;
    n->Node_ID_Secondary = 1;
    n->Node_State = nodeState;
    n->Ident_Num = ident;
    n->Var_List_Type = listType;
    return n;
}

std::unique_ptr<TVariabile> Value(int type, int dim) {
    auto v = std::make_unique<TVariabile>();
    v->Enable = true;
    v->Description = u"value";
    v->Type_Of_Data = type;
    v->Dimension = dim;
    v->Position = 1;
    return v;
}

// A network of every value kind: the data sizes of the editor and of a scan
// (255, and one no list offers), the time point and other types, every
// option, disabled meters and values, meters without values.
TNodi_List Generated_Network(std::mt19937& rng) {
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const int types[] = {0, 5, 12, 20, 20, 21, 65535};
    static const int dims[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 255, 9};
    TNodi_List net;
    const int meters = 1 + pick(5);
    for (int m = 0; m < meters; ++m) {
        auto n = Meter(m + 1, static_cast<Byte>(pick(2)), static_cast<Byte>(pick(2)), static_cast<Byte>(pick(2)));
        n->Enable = pick(8) != 0;
        const int values = pick(7);
        for (int i = 0; i < values; ++i) {
            auto v = Value(types[pick(static_cast<int>(std::size(types)))], dims[pick(static_cast<int>(std::size(dims)))]);
            v->Enable = pick(6) != 0;
            v->Length = pick(31);
            v->Scale = pick(2);
            v->TP_Mod_Regs = pick(2);
            v->ForceInteger32 = pick(3) == 0;
            v->Conv_Float = pick(3) == 0;
            v->Function_Field = pick(4);
            if (v->Type_Of_Data == 21) v->VIF_ASCII = u"kWh";
            n->Var_List.push_back(std::move(v));
        }
        net.push_back(std::move(n));
    }
    return net;
}

struct TSetting {
    int Model;
    const char* Working_Mode;  // model 10
    const char* Map;           // model 21: SNMP_MAP
};

TKeys Settings_Keys(const TSetting& s) {
    if (s.Model == 21) return MBus_ParGen({{"SNMP_MAP", s.Map}});
    return MBus_ParGen({{"PROFINET_NB_OUT", "1439"},
                        {"PROFINET_AUTO_CALC_BYTE", std::string(s.Working_Mode) == "0" ? "1" : "0"},
                        {"Working_mode", s.Working_Mode}});
}

}  // namespace

// Every door counts where the image places the last value, over generated
// networks of every value kind, for both M-Bus models and their settings.
TEST(MBusByteCount, EveryDoorCountsWhereTheImagePlacesTheLastValue) {
    Load_Default_Texts();
    const TSetting settings[] = {
        {10, "0", ""}, {10, "1", ""}, {21, "", "FIXED"}, {21, "", "VARIABLE"},
    };
    std::mt19937 rng(20261213);
    for (const TSetting& s : settings) {
        const bool fixedMap = s.Model == 21 && std::string(s.Map) == "FIXED";
        const bool counting = s.Model == 10 && std::string(s.Working_Mode) == "0";
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("model " + std::to_string(s.Model) + " mode " + s.Working_Mode + " map " + s.Map +
                         " round " + std::to_string(round));
            TProjectFixture p(s.Model);
            const TNodi_List net = Generated_Network(rng);
            Write_MBus_Network(p.Sources().Path_M_Bus, s.Model, net);
            p.ParGen(Settings_Keys(s));

            // The editor, then (with automatic counting) its OK writing the count.
            const TEditorDoor editor = Editor(p, counting);
            // The form: with automatic counting the count it shows and writes.
            auto form = Form(p);
            const int formCount = form->Calcolate_Byte_Used_in_MBus_Configuration();
            // "Update Device" on the files as the editor left them.
            const TImageDoor image = Image(p, s.Model, fixedMap);

            const int expected = std::max(image.Placed_End, 1);
            EXPECT_EQ(editor.Count, expected);
            EXPECT_EQ(formCount, expected);
            if (counting) {
                ASSERT_TRUE(editor.Closed);
                EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<PROFINET_NB_OUT>" + std::to_string(expected) + "<"),
                          std::string::npos);
                EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, IntToStr(expected));
                EXPECT_EQ(image.Data_Size, static_cast<std::uint32_t>(expected)) << "the data area holds every value";
            }
        }
    }
}

// An ordinary network saved by the editor: an identification number (4
// bytes), a time point of 48 bits read as registers (6) and a 16-bit value
// forced to 32 bits (4) end at byte 14. The editor writes 14, the form shows
// and writes 14 without a word of change, and the image's data area holds
// the 14 bytes its values take.
TEST(MBusByteCount, AForcedValueAndATimePointReadAsRegistersKeepTheirBytes) {
    Load_Default_Texts();
    TProjectFixture p(10);
    TNodi_List net;
    net.push_back(Meter(1, 0, 1));
    auto time = Value(20, 5);
    time->TP_Mod_Regs = true;
    auto forced = Value(0, 1);
    forced->ForceInteger32 = true;
    net[0]->Var_List.push_back(std::move(time));
    net[0]->Var_List.push_back(std::move(forced));
    Write_MBus_Network(p.Sources().Path_M_Bus, 10, net);
    p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "1439"}, {"PROFINET_AUTO_CALC_BYTE", "1"}, {"Working_mode", "0"}}));

    const TEditorDoor editor = Editor(p, true);
    EXPECT_EQ(editor.Count, 14);
    ASSERT_TRUE(editor.Closed);
    EXPECT_NE(p.Dir().read("proj/ParGen.xml").find("<PROFINET_NB_OUT>14<"), std::string::npos);

    TOpenProject open(p);  // the form's OK writes the open model's file
    std::vector<String> shown;
    auto form = Form(p, &shown);
    EXPECT_EQ(shown, std::vector<String>{}) << "the form changes nothing of the count";
    EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, u"14");
    ASSERT_TRUE(form->Btn_OK_Click());
    EXPECT_EQ(TParGenFile::Load(p.Sources().Path_ParGen).Raw(u"PROFINET_NB_OUT"), std::optional<String>(u"14"));

    const TImageDoor image = Image(p, 10, false);
    EXPECT_EQ(image.Placed_End, 14);
    EXPECT_EQ(image.Data_Size, 14u);
}

// The counting flag is read by the number rule at every door: the form
// ticks its box, the editor counts (and checks the count against 1439), and
// "Update Device" takes the count the form works out from the network (here
// 1528 bytes, which the form refuses) in place of the stored 100.
TEST(MBusByteCount, EveryDoorReadsTheCountingFlagByTheNumberRule) {
    Load_Default_Texts();
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"1", true},  {"01", true},  {" 1", true}, {"+1", true}, {"$1", true}, {"0", false},
        {"", false},  {"2", false},  {"x", false}, {"1 ", false}, {"-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        TProjectFixture p(10);
        TNodi_List net;
        net.push_back(Meter(1, 0, 0));
        for (int i = 0; i < 8; ++i) {
            auto v = Value(0, 7);
            v->Length = 191;
            net[0]->Var_List.push_back(std::move(v));
        }
        Write_MBus_Network(p.Sources().Path_M_Bus, 10, net);
        p.ParGen(MBus_ParGen({{"PROFINET_NB_OUT", "100"}, {"PROFINET_AUTO_CALC_BYTE", c.text}}));

        auto form = Form(p);
        EXPECT_EQ(form->C(u"CB_Auto_Calc_Bytes").Checked, c.on);
        EXPECT_EQ(form->C(u"E_NB_OUT_PROFINET").Text, c.on ? u"1528" : u"100");

        {
            TOpenProject open(p);
            EXPECT_EQ(Read_MBus_ParGen(Path_ParGen, 10).Auto_Calc_Byte_Used, c.on);
            TScriptedDialogService dialogs;
            TFMeter_Bus ed(nullptr);
            ed.AfterConstruction();
            ed.FormShow(nullptr);
            ed.Btn_OK->Click();
            // Counting: 1528 is more than the image holds; otherwise a warning, and saved.
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, c.on ? Lang_Table[809] : Lang_Table[860] + u" (100)");
            EXPECT_EQ(ed.ModalResult() == mrOk, !c.on);
        }

        std::string message = "(no error)";
        try {
            Build_Device_Image(p.Sources());
        } catch (const Exception& e) {
            message = StringToUtf8(e.Message());
        }
        if (c.on)
            EXPECT_EQ(message.rfind("The image cannot be built: the general parameters \"ParGen.xml\" have \"100\" in "
                                    "\"PROFINET_NB_OUT\", but the general-parameters form works out \"1528\" from "
                                    "\"M_Bus.xml\"",
                                    0),
                      0u)
                << message;
        else
            EXPECT_EQ(message, "(no error)");
    }
}
