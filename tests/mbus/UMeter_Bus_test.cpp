// The M-Bus network editor driven headless: show, the pages, the tree and its
// menu, OK with the byte limits and "ParGen.xml", Cancel, the address map,
// the SNMP rows and the network import.
#include "mbus/UMeter_Bus.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Graphics.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "mbus/UNewIDNode.h"
#include "shell/Globals.h"
#include "shell/ShellState.h"
#include "shell/UComon.h"
#include "shell/ULanguage.h"
#include "support/FileChange.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<TNodo> Node(int id, const char16_t* desc, Byte ns = 0, Byte in = 0) {
    auto n = std::make_unique<TNodo>();
    n->Enable = true;
    n->Description = desc;
    n->Node_ID_Primary = id;
    n->Node_ID_Secondary = 1;
    n->Node_State = ns;
    n->Ident_Num = in;
    return n;
}

std::unique_ptr<TVariabile> Var(const char16_t* desc, int dim, int length = 0, bool scale = false) {
    auto v = std::make_unique<TVariabile>();
    v->Enable = true;
    v->Description = desc;
    v->Dimension = dim;
    v->Length = length;
    v->Scale = scale;
    v->Position = 1;
    return v;
}

class MeterBus : public testing::Test {
protected:
    void SetUp() override {
        Load_Default_Texts();
        Model_Code = 10;
        Project_Dir = Utf8ToString(dir.path());
        Path_M_Bus = Utf8ToString(dir.file("M_Bus.xml"));
        Path_ParGen = Utf8ToString(dir.file("ParGen.xml"));
        ed = std::make_unique<TFMeter_Bus>(nullptr);
        ed->AfterConstruction();
        id = std::make_unique<TFNewIDNode>(nullptr);
        id->AfterConstruction();
        FNewIDNode = id.get();
    }
    void TearDown() override { FNewIDNode = nullptr; }
    // A network file of one node whose variable-length values (of at most
    // the 191 bytes the editor takes each) take Bytes bytes.
    void Network_Of(int bytes) {
        TNodi_List net;
        net.push_back(Node(1, u"big"));
        for (int left = bytes; left > 0; left -= 191) net[0]->Var_List.push_back(Var(u"v", 7, std::min(left, 191)));
        Write_MBus_Network(Path_M_Bus, Model_Code, net);
    }
    void Show() { ed->FormShow(nullptr); }
    TTreeNode* Item(int node, int var = -1) {
        TTreeNode* n = ed->NODE_ORIG->Item(node);
        return var < 0 ? n : n->Item(var);
    }
    void Select(TTreeNode* item) { ed->TW->SetSelected(item); }
    std::vector<String> Texts() const {
        std::vector<String> t;
        for (const auto& r : dialogs.Shown) t.push_back(r.Text);
        return t;
    }
    ShellState state;
    TempDir dir;
    TScriptedDialogService dialogs;
    std::unique_ptr<TFMeter_Bus> ed;
    std::unique_ptr<TFNewIDNode> id;
};

const char* const ParGen_Auto =
    "<Par_Gen><PROFINET_NB_IN>8</PROFINET_NB_IN><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
    "<Meter_Baud>2</Meter_Baud></Par_Gen>\r\n<!--SW_VERSION = 1.308-->\r\n";

}  // namespace

TEST_F(MeterBus, ANewProjectShowsTheRootAndOneByte) {
    Show();
    ASSERT_EQ(ed->TW->Items().Count(), 1);
    EXPECT_EQ(ed->NODE_ORIG->Text(), u"M-Bus Network");
    EXPECT_EQ(ed->L_MBus_NumByte->Caption(), u"Bytes Used : 1");
    EXPECT_EQ(ed->Caption(), u"M-Bus Network");
}

TEST_F(MeterBus, OkInModel10WithAutomaticCalculationWritesTheCountUpTo1439) {
    dir.write("ParGen.xml", ParGen_Auto);
    Network_Of(1440);
    const std::string before = dir.read("M_Bus.xml");
    Show();
    EXPECT_EQ(ed->L_MBus_NumByte->Caption(), u"Bytes Used : 1440");
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrNone);
    // Said at the show, refused at OK.
    EXPECT_EQ(Texts(), (std::vector<String>{Lang_Table[809], Lang_Table[809]}));
    EXPECT_EQ(dir.read("ParGen.xml"), ParGen_Auto);
    EXPECT_EQ(dir.read("M_Bus.xml"), before);

    Network_Of(1439);
    Show();
    dialogs.Shown.clear();
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(dir.read("ParGen.xml"),
              "<Par_Gen><PROFINET_NB_IN>8</PROFINET_NB_IN><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
              "<Meter_Baud>2</Meter_Baud><PROFINET_NB_OUT>1439</PROFINET_NB_OUT></Par_Gen>\r\n"
              "<!--SW_VERSION = 1.308-->\r\n");
    EXPECT_TRUE(ed->Nodi_List.empty()) << "OK empties the network after writing";
}

TEST_F(MeterBus, OkWarnsOverTheConfiguredCountOrRefusesOverTheModelsLimit) {
    // The count the converter holds, as the image builder reads it: a
    // number with a leading blank is that number.
    const struct {
        const char* Stored;
        int Network;
        const char16_t* Held;
    } counts[] = {{"100", 150, u"100"}, {" 100", 150, u"100"}, {"1000", 1439, u"1000"}, {"+700", 701, u"700"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.Stored);
        dir.write("ParGen.xml", std::string("<Par_Gen><Working_mode>0</Working_mode><PROFINET_NB_OUT>") + c.Stored +
                                    "</PROFINET_NB_OUT></Par_Gen>\r\n");
        Network_Of(c.Network);
        Show();
        dialogs.Shown.clear();
        ed->SetModalResult(mrNone);
        ed->Btn_OK->Click();
        EXPECT_EQ(ed->ModalResult(), mrOk);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text, Lang_Table[860] + u" (" + c.Held + u")");
        EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
    }
    // Beyond the 1439 bytes the image holds OK refuses in every mode, as
    // Update Device does, with counting off too.
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        dir.write("ParGen.xml", std::string("<Par_Gen><Working_mode>") + mode +
                                    "</Working_mode><PROFINET_NB_OUT>2000</PROFINET_NB_OUT></Par_Gen>\r\n");
        Network_Of(1440);
        const std::string before = dir.read("M_Bus.xml");
        Show();
        dialogs.Shown.clear();
        ed->SetModalResult(mrNone);
        ed->Btn_OK->Click();
        EXPECT_EQ(ed->ModalResult(), mrNone);
        EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[809]});
        EXPECT_EQ(dir.read("M_Bus.xml"), before);
    }

    // Model 21 holds 1024 bytes: with the variable map the values' own
    // sizes, with the fixed map 20 bytes a value (52 one-byte values take 1040).
    Model_Code = 21;
    for (const char* map : {"VARIABLE", "FIXED"}) {
        SCOPED_TRACE(map);
        dir.write("ParGen.xml", std::string("<Par_Gen><SNMP_MAP>") + map + "</SNMP_MAP></Par_Gen>\r\n");
        if (std::string(map) == "VARIABLE") {
            Network_Of(1025);
        } else {
            TNodi_List net;
            net.push_back(Node(1, u"many"));
            for (int i = 0; i < 52; ++i) net[0]->Var_List.push_back(Var(u"v", 0));
            Write_MBus_Network(Path_M_Bus, Model_Code, net);
        }
        const std::string before = dir.read("M_Bus.xml");
        Show();
        dialogs.Shown.clear();
        ed->SetModalResult(mrNone);
        ed->Btn_OK->Click();
        EXPECT_EQ(ed->ModalResult(), mrNone);
        EXPECT_EQ(Texts(), std::vector<String>{u"Error!! Bytes Used for the configuration are more of 1024"});
        EXPECT_EQ(dir.read("M_Bus.xml"), before);
    }
}

TEST_F(MeterBus, NodeAndVariablePagesValidateAddAndModify) {
    Show();
    ed->E_New_Node_Desc->SetText(u"N");
    ed->RB_ID_Secondary->SetChecked(true);
    ed->E_New_Node_ID_Sec->SetText(u"5");
    ed->E_New_Node_ID_Pri->SetText(u"junk");  // the kind not chosen keeps the earlier value
    ed->CB_Node_State->SetChecked(true);
    ed->btn_Add_Node->Click();
    ASSERT_EQ(ed->Nodi_List.size(), 1u);
    EXPECT_EQ(ed->Nodi_List[0]->Node_ID_Secondary, 5);
    EXPECT_EQ(ed->Nodi_List[0]->Node_ID_Primary, 1);
    EXPECT_EQ(Item(0)->Text(), u"ID 5 - N");
    EXPECT_TRUE(ed->Is_Change);

    const struct {
        bool secondary;
        const char16_t* id;
        int error;
    } nodes[] = {{false, u"256", 787}, {false, u"5", 789}, {true, u"100000000", 788}, {false, u"x", 787}};
    for (const auto& c : nodes) {
        dialogs.Shown.clear();
        (c.secondary ? ed->RB_ID_Secondary : ed->RB_ID_Primary)->SetChecked(true);
        (c.secondary ? ed->E_New_Node_ID_Sec : ed->E_New_Node_ID_Pri)->SetText(c.id);
        ed->btn_Add_Node->Click();
        EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[c.error]}) << StringToUtf8(c.id);
    }
    EXPECT_EQ(ed->Nodi_List.size(), 1u);

    // Modifying the selected node without changing its address is accepted.
    Select(Item(0));
    EXPECT_EQ(ed->btn_Add_Node->Caption(), u"MODIFY NODE");
    EXPECT_TRUE(ed->RB_ID_Secondary->Checked());
    ed->E_New_Node_Desc->SetText(u"M");
    ed->btn_Add_Node->Click();
    EXPECT_EQ(ed->Nodi_List[0]->Description, u"M");
    EXPECT_EQ(Item(0)->Text(), u"ID 5 - M");

    ed->E_New_Var_Desc->SetText(u"V");
    ed->CB_Var_Dim->SetItemIndex(1);
    // Each number is judged where the page shows it: storage number and
    // tariff for a meter read by type, the position for one read by position.
    auto read_by = [&](int list_type) {
        ed->CB_Var_Type->SetItemIndex(list_type);
        ed->btn_Add_Node->Click();
    };
    const struct {
        int list_type;
        const char16_t *sto, *tariff, *pos;
        int error;
    } vars[] = {{0, u"4294967296", u"0", u"1", 783}, {0, u"-1", u"0", u"1", 783}, {0, u"0", u"1048576", u"1", 784},
                {1, u"0", u"0", u"101", 786},         {1, u"0", u"0", u"0", 786}};
    for (const auto& c : vars) {
        read_by(c.list_type);
        dialogs.Shown.clear();
        ed->E_Sto_Num->SetText(c.sto);
        ed->E_Tariff->SetText(c.tariff);
        ed->E_Position->SetText(c.pos);
        ed->btn_Add_Var->Click();
        EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[c.error]}) << StringToUtf8(c.sto);
    }
    read_by(0);
    ed->CB_Var_Dim->SetItemIndex(7);
    ed->E_Length->SetText(u"192");
    ed->E_Position->SetText(u"1");
    dialogs.Shown.clear();
    ed->btn_Add_Var->Click();
    EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[785]});
    ed->E_Length->SetText(u"191");
    ed->E_Sto_Num->SetText(u"4294967295");
    ed->btn_Add_Var->Click();
    ASSERT_EQ(ed->Nodi_List[0]->Var_List.size(), 1u);
    EXPECT_EQ(ed->Nodi_List[0]->Var_List[0]->Storage_Number, 4294967295u);
    EXPECT_EQ(Item(0, 0)->Text(), u"VAR - V");
    EXPECT_EQ(ed->L_MBus_NumByte->Caption(), u"Bytes Used : 192");

    Select(Item(0, 0));
    EXPECT_EQ(ed->btn_Add_Var->Caption(), u"MODIFY VARIABLE");
    EXPECT_EQ(ed->E_Sto_Num->Text(), u"4294967295");
    EXPECT_EQ(ed->PC_Edit->ActivePage(), ed->TS_Variables);
}

// With nothing selected the pages offer a new node: selecting the root
// clears the node's flags and keeps the other fields; an imported network
// leaves nothing of the one it replaced on the pages.
TEST_F(MeterBus, WithNothingSelectedThePagesOfferANewNode) {
    TNodi_List net;
    net.push_back(Node(7, u"first", 1, 1));
    net[0]->Var_List.push_back(Var(u"v", 3));
    Write_MBus_Network(Path_M_Bus, 10, net);
    dir.write("other.xml", "<M-Bus_Network><Nodo Descrizione=\"g\" ID_Primary=\"9\"/></M-Bus_Network>");
    Show();
    auto pages = [&] {
        return StringToUtf8(ed->btn_Add_Node->Caption() + u"|" + ed->E_New_Node_Desc->Text() + u"|" +
                            ed->E_New_Node_ID_Pri->Text() + u"|" + (ed->CB_Node_State->Checked() ? u"Y" : u"N") +
                            u"|" + ed->btn_Add_Var->Caption() + u"|" + ed->E_New_Var_Desc->Text() + u"|" +
                            IntToStr(ed->CB_Var_Dim->ItemIndex()));
    };
    EXPECT_EQ(pages(), "ADD NODE||1|N|ADD VARIABLE||0");
    Select(Item(0, 0));
    EXPECT_EQ(pages(), "ADD NODE|first|7|Y|MODIFY VARIABLE|v|3");
    Select(ed->NODE_ORIG);
    EXPECT_EQ(pages(), "ADD NODE|first|7|N|ADD VARIABLE|v|3");
    EXPECT_TRUE(ed->CB_Enable_Node->Checked());
    Select(Item(0));
    EXPECT_EQ(pages(), "MODIFY NODE|first|7|Y|ADD VARIABLE||0");
    dialogs.AnswerFile(Utf8ToString(dir.file("other.xml")));
    dialogs.AnswerBox(IDYES);
    ed->Btn_ImportNet->Click();
    ASSERT_EQ(ed->Nodi_List.size(), 1u);
    EXPECT_EQ(pages(), "ADD NODE||1|N|ADD VARIABLE||0");
    // So the button adds a node, as it says.
    ed->E_New_Node_Desc->SetText(u"new");
    ed->E_New_Node_ID_Pri->SetText(u"8");
    ed->btn_Add_Node->Click();
    ASSERT_EQ(ed->Nodi_List.size(), 2u);
    EXPECT_EQ(ed->Nodi_List[0]->Description, u"g");
}

TEST_F(MeterBus, ModifyKeepsAScanCodeThatTheListsDoNotHold) {
    TNodi_List net;
    net.push_back(Node(2, u"scan"));
    net[0]->Var_List.push_back(Var(u"v", 255));
    net[0]->Var_List[0]->Type_Of_Data = 65535;
    net[0]->Var_List[0]->VIFE = 140;
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    Select(Item(0, 0));
    EXPECT_EQ(ed->CB_Var_ToD->ItemIndex(), -1);
    EXPECT_EQ(ed->CB_Var_Dim->ItemIndex(), -1);
    EXPECT_EQ(ed->CB_VIFE->ItemIndex(), -1);
    ed->E_New_Var_Desc->SetText(u"w");
    ed->btn_Add_Var->Click();
    const TVariabile& v = *ed->Nodi_List[0]->Var_List[0];
    EXPECT_EQ(v.Description, u"w");
    EXPECT_EQ(v.Type_Of_Data, 65535);
    EXPECT_EQ(v.Dimension, 255);
    EXPECT_EQ(v.VIFE, 140);
}

// The node page likewise: a swap, list type or "Cut after" code that its
// list does not hold (lists of 2, 2 and 250 entries) survives a modify of
// the node, rather than becoming the first entry.
TEST_F(MeterBus, ModifyKeepsANodeCodeThatTheListsDoNotHold) {
    const struct {
        int swap, list, cut;
    } cases[] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 250}, {0, 0, 255}, {1, 1, 249}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.swap) + " " + std::to_string(c.list) + " " + std::to_string(c.cut));
        TNodi_List net;
        net.push_back(Node(2, u"scan"));
        net[0]->Swap_Ident = c.swap;
        net[0]->Var_List_Type = static_cast<Byte>(c.list);
        net[0]->Cut_After = static_cast<Byte>(c.cut);
        Write_MBus_Network(Path_M_Bus, 10, net);
        Show();
        Select(Item(0));
        ed->E_New_Node_Desc->SetText(u"m");
        ed->btn_Add_Node->Click();
        const TNodo& n = *ed->Nodi_List[0];
        EXPECT_EQ(n.Description, u"m");
        EXPECT_EQ(n.Swap_Ident, c.swap);
        EXPECT_EQ(n.Var_List_Type, c.list);
        EXPECT_EQ(n.Cut_After, c.cut);
    }
}

TEST_F(MeterBus, CopyAndPasteANodeThroughTheNodeIdDialog) {
    TNodi_List net;
    net.push_back(Node(5, u"A"));
    net[0]->Var_List.push_back(Var(u"x", 2));
    net[0]->Var_List[0]->Post_Operation = 3;
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    EXPECT_FALSE(ed->PasteNode1->Enabled);
    Select(Item(0));
    ed->CopyNode1->OnClick(nullptr);
    EXPECT_TRUE(ed->PasteNode1->Enabled);
    int shown = 0;
    dialogs.OnModalForm = [&](TCustomForm* f) {
        ASSERT_EQ(f, id.get());
        EXPECT_EQ(id->E_New_Node_ID_Pri->Text(), u"5") << "preset from the copy";
        if (shown++ == 0) {  // the copy's own address is taken
            id->Btn_OK->Click();
            EXPECT_EQ(id->ModalResult(), mrNone);
            id->E_New_Node_ID_Pri->SetText(u"6");
            id->Btn_OK->Click();
        }
    };
    ed->PasteNode1->OnClick(nullptr);
    EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[789]});
    ASSERT_EQ(ed->Nodi_List.size(), 2u);
    EXPECT_EQ(ed->Nodi_List[1]->Node_ID_Primary, 6);
    ASSERT_EQ(ed->Nodi_List[1]->Var_List.size(), 1u);
    EXPECT_EQ(ed->Nodi_List[1]->Var_List[0]->Post_Operation, 0) << "not part of the copy";
    EXPECT_EQ(Item(1)->Text(), u"ID 6 - A");
    EXPECT_EQ(Item(1, 0)->Text(), u"VAR - x");

    dialogs.Shown.clear();
    Select(ed->NODE_ORIG);
    ed->PasteVariable1->OnClick(nullptr);
    EXPECT_EQ(Texts(), std::vector<String>{Lang_Table[796]});
}

TEST_F(MeterBus, DeleteAsksAndCancelAsksOnlyAfterChanges) {
    TNodi_List net;
    net.push_back(Node(1, u"A"));
    net.push_back(Node(2, u"B"));
    net[1]->Var_List.push_back(Var(u"x", 2));
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    ed->Btn_Cancel->Click();
    EXPECT_EQ(ed->ModalResult(), mrCancel) << "no change, no question";
    EXPECT_TRUE(dialogs.Shown.empty());
    ed->SetModalResult(mrNone);

    Select(Item(1, 0));
    dialogs.AnswerBox(IDNO);
    ed->DeleteItems1->OnClick(nullptr);
    EXPECT_EQ(ed->Nodi_List[1]->Var_List.size(), 1u);
    dialogs.AnswerBox(IDYES);
    ed->DeleteItems1->OnClick(nullptr);
    EXPECT_TRUE(ed->Nodi_List[1]->Var_List.empty());
    EXPECT_EQ(Item(1)->Count(), 0);
    Select(Item(0));
    dialogs.AnswerBox(IDYES);
    ed->DeleteItems1->OnClick(nullptr);
    ASSERT_EQ(ed->Nodi_List.size(), 1u);
    EXPECT_EQ(Item(0)->Text(), u"ID 2 - B");
    EXPECT_EQ(Texts(), (std::vector<String>{Lang_Table[792], Lang_Table[792], Lang_Table[791]}));

    dialogs.AnswerBox(IDNO);
    ed->Btn_Cancel->Click();
    EXPECT_EQ(ed->ModalResult(), mrNone);
    dialogs.AnswerBox(IDYES);
    ed->Btn_Cancel->Click();
    EXPECT_EQ(ed->ModalResult(), mrCancel);
    Show();
    EXPECT_EQ(ed->Nodi_List.size(), 2u) << "Cancel wrote nothing";
}

// With automatic byte counting OK writes the count the network uses to
// "ParGen.xml", but only once the network itself is written: a save that
// fails at the network changes neither file. A count that cannot be written
// after the network was is said, and OK again writes it without asking
// about the network just written.
TEST_F(MeterBus, TheByteCountIsWrittenOnlyWithTheNetworkThatUsesIt) {
    const std::string par_gen =
        "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE><PROFINET_NB_OUT>100</PROFINET_NB_OUT></Par_Gen>\r\n";
    dir.write("ParGen.xml", par_gen);
    const std::string path = dir.file("M_Bus.xml");
    std::filesystem::create_directory(path);
    Show();
    ASSERT_EQ(dialogs.Shown.size(), 1u) << "the folder is said at the show";
    ed->E_New_Node_Desc->SetText(u"new");
    ed->E_New_Node_ID_Pri->SetText(u"9");
    ed->btn_Add_Node->Click();
    dialogs.AnswerBox(IDYES);
    ed->Btn_OK->Click();
    ASSERT_EQ(dialogs.Shown.size(), 3u);
    EXPECT_EQ(dialogs.Shown[1].Text.rfind(u"The file \"" + Path_M_Bus + u"\" could not be read completely", 0), 0u);
    EXPECT_EQ(dialogs.Shown[2].Icon, diError) << "the save says why it failed";
    EXPECT_EQ(ed->ModalResult(), mrNone);
    EXPECT_EQ(dir.read("ParGen.xml"), par_gen) << "the stored count stays";
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // The network can be written, the general parameters cannot be read any more.
    std::filesystem::remove(path);
    std::filesystem::rename(dir.file("ParGen.xml"), dir.file("kept.xml"));
    std::filesystem::create_symlink(dir.file("share/ParGen.xml"), dir.file("ParGen.xml"));
    dialogs.Shown.clear();
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrNone);
    ASSERT_EQ(dialogs.Shown.size(), 1u) << "no question: nothing stood at the network's name";
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    TNodi_List back;
    EXPECT_EQ(Read_MBus_Network(Path_M_Bus, 10, back), u"");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("ParGen.xml")));

    std::filesystem::remove(dir.file("ParGen.xml"));
    std::filesystem::rename(dir.file("kept.xml"), dir.file("ParGen.xml"));
    dialogs.Shown.clear();
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty()) << "the network written is the one shown";
    EXPECT_NE(dir.read("ParGen.xml").find("<PROFINET_NB_OUT>" + std::to_string(Calcola_Byte_Usati(back, TMBus_Layout_Rules{10, 1, 0})) + "<"),
              std::string::npos)
        << dir.read("ParGen.xml");
}

TEST_F(MeterBus, AnIncompleteFileIsShownAndReplacedOnlyWhenConfirmed) {
    dir.write("M_Bus.xml", "<M-Bus_Network><Nodo Descrizione=\"a\"/><Nodo Descrizione=\"b\"><Variabile Desc=\"v\"/></Nodo></M-Bus_Network>");
    Show();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, diError);
    EXPECT_EQ(ed->Nodi_List.size(), 2u);
    // The question names the file, and its default keeps it: an answer not
    // given is No.
    const int unanswered = dialogs.Unanswered;
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrNone);
    EXPECT_EQ(dialogs.Unanswered, unanswered + 1);
    EXPECT_NE(dialogs.Shown.back().Text.find(Path_M_Bus), String::npos);
    EXPECT_EQ(dir.read("M_Bus.xml"), "<M-Bus_Network><Nodo Descrizione=\"a\"/><Nodo Descrizione=\"b\"><Variabile Desc=\"v\"/></Nodo></M-Bus_Network>");
    dialogs.AnswerBox(IDNO);
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrNone);
    EXPECT_EQ(dir.read("M_Bus.xml"), "<M-Bus_Network><Nodo Descrizione=\"a\"/><Nodo Descrizione=\"b\"><Variabile Desc=\"v\"/></Nodo></M-Bus_Network>");
    dialogs.AnswerBox(IDYES);
    ed->Btn_OK->Click();
    EXPECT_EQ(ed->ModalResult(), mrOk);
    TNodi_List back;
    EXPECT_EQ(Read_MBus_Network(Path_M_Bus, 10, back), u"");
    EXPECT_EQ(back.size(), 2u);
}

TEST_F(MeterBus, TheAddressMapIsExportedAsCsv) {
    TNodi_List net;
    net.push_back(Node(3, u"A", 1, 1));
    net[0]->Var_List.push_back(Var(u"T", 1, 0, true));
    net.push_back(Node(4, u"off", 1, 1));
    net[1]->Enable = false;
    net[1]->Var_List.push_back(Var(u"U", 1));
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    dialogs.AnswerFile(Utf8ToString(dir.file("map")));
    ed->Btn_Export_Map->Click();
    EXPECT_EQ(dir.read("map.csv"),
              "ID Node; Node Description; Variable Description; Position; Length;\r\n"
              "3; A; Node State; 0; 1;\r\n"
              "3; A; Identification Number; 1; 4;\r\n"
              "3; A; T; 5; 2;\r\n"
              "3; A; Scale - T; 7; 1;\r\n");
    EXPECT_EQ(Address_Map_File_Name(u"a.CsV.txt"), u"a.CsV.txt");
    EXPECT_EQ(Address_Map_File_Name(u"a.txt"), u"a.txt.csv");
}

// Each line of the address map stands where the image places its value, on
// every model and mode, and a meter without an enabled value (which the
// converter does not poll) has no line, its node state and identification
// number included.
TEST_F(MeterBus, TheAddressMapPutsEachValueWhereTheImagePlacesIt) {
    auto net = [](bool conv, bool scale) {
        TNodi_List n;
        n.push_back(Node(1, u"A", 1, 0));  // its only value disabled: not polled
        n[0]->Var_List.push_back(Var(u"off", 1));
        n[0]->Var_List[0]->Enable = false;
        n.push_back(Node(2, u"B", 0, 1));
        n[1]->Var_List.push_back(Var(u"W", 1, 0, scale));  // 16 bits
        n[1]->Var_List[0]->Conv_Float = conv;
        n[1]->Var_List.push_back(Var(u"T", 5));  // 48 bits
        n[1]->Var_List[1]->Type_Of_Data = 20;
        n[1]->Var_List[1]->TP_Mod_Regs = true;
        return n;
    };
    const struct {
        const char* what;
        TMBus_Layout_Rules rules;
        bool conv, scale;
        std::vector<String> lines;
    } cases[] = {
        {"model 10", {10, 0, 0}, false, false, {u"2; B; Identification Number; 0; 4;", u"2; B; W; 4; 2;", u"2; B; T; 6; 6;"}},
        {"model 10, scaled", {10, 0, 0}, false, true,
         {u"2; B; Identification Number; 0; 4;", u"2; B; W; 4; 2;", u"2; B; Scale - W; 6; 1;", u"2; B; T; 7; 6;"}},
        {"model 10, single slave", {10, 0, 1}, false, false,
         {u"2; B; Identification Number; 4; 4;", u"2; B; W; 8; 2;", u"2; B; T; 10; 6;"}},
        {"model 10 converts no float", {10, 0, 0}, true, false,
         {u"2; B; Identification Number; 0; 4;", u"2; B; W; 4; 2;", u"2; B; T; 6; 6;"}},
        {"model 21, variable map, float, no scale byte", {21, 1, 0}, true, true,
         {u"2; B; Identification Number; 0; 4;", u"2; B; W; 4; 4;", u"2; B; T; 8; 6;"}},
        {"model 21, fixed map", {21, 0, 0}, true, true,
         {u"2; B; Identification Number; 0; 8;", u"2; B; W; 8; 20;", u"2; B; T; 28; 20;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<String> want{u"ID Node; Node Description; Variable Description; Position; Length;"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        const TNodi_List n = net(c.conv, c.scale);
        EXPECT_EQ(Address_Map_Lines(n, c.rules), want);
    }
    // The same meter gives no row in the SNMP map either.
    Model_Code = 21;
    const auto rows = Network_SNMP_Rows(net(false, false));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][4], u"Identification Number");
    EXPECT_EQ(rows[0][1], u"1");
}

TEST_F(MeterBus, SnmpRowsListTheValuesAndCopyBack) {
    Model_Code = 21;
    TNodi_List net;
    net.push_back(Node(3, u"A", 1, 1));
    net[0]->Var_List.push_back(Var(u"T", 1));
    net[0]->Var_List.push_back(Var(u"off", 1));
    net[0]->Var_List[1]->Enable = false;
    net[0]->Var_List.push_back(Var(u"U", 1));
    net[0]->Var_List[2]->Var_Desc = u"mine";
    auto rows = Network_SNMP_Rows(net);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (TSNMP_Row{u"1", u"0", u"-1", u"ID Pri : 3 - A", u"Node State", u"", u"String", u"N", u"N",
                                  u"0", u"3", u"aNodeState", u"", u""}));
    EXPECT_EQ(rows[1][2], u"-2");
    EXPECT_EQ(rows[1][10], u"8");
    EXPECT_EQ(rows[1][11], u"aIdentNum");
    EXPECT_EQ(rows[2][11], u"aT");
    EXPECT_EQ(rows[3][2], u"2");
    EXPECT_EQ(rows[3][11], u"mine");
    rows[0][5] = u"pub";
    rows[0][8] = u"Y";
    rows[0][9] = u"250";
    rows[2][7] = u"y";  // only an upper-case Y counts
    rows[2][13] = u"mn";
    rows[3][1] = u"";   // an emptied node index skips the row
    rows[3][11] = u"changed";
    Copy_SNMP_Values(net, rows);
    EXPECT_EQ(net[0]->NS_CommName, u"pub");
    EXPECT_TRUE(net[0]->NS_OnTimer);
    EXPECT_EQ(net[0]->NS_Timer, 250);
    EXPECT_EQ(net[0]->NS_Desc, u"aNodeState") << "the default is stored";
    EXPECT_EQ(net[0]->IN_Desc, u"aIdentNum");
    EXPECT_FALSE(net[0]->Var_List[0]->Var_OnChange);
    EXPECT_EQ(net[0]->Var_List[0]->Var_Mnemonic, u"mn");
    EXPECT_EQ(net[0]->Var_List[2]->Var_Desc, u"mine");
}

// The descriptions the map fills in pass the map's own rule for object names
// (letters and digits, a lower-case letter first), so OK takes them as they are.
TEST_F(MeterBus, TheSnmpMapsDefaultDescriptionsPassItsRule) {
    Model_Code = 21;
    const struct {
        const char16_t *node, *var, *state, *ident, *value;
    } cases[] = {
        {u"Heat Meter", u"Energy kWh", u"heatMeterNodeState", u"heatMeterIdentNum", u"heatMeterEnergykWh"},
        {u"3rd floor", u"T_in", u"rdfloorNodeState", u"rdfloorIdentNum", u"rdfloorTin"},
        {u"m", u"v", u"mNodeState", u"mIdentNum", u"mv"},
        {u"42", u"", u"nodeState", u"identNum", u""},
        {u"Z\u00e4hler 7", u"W\u00e4rme", u"zhler7NodeState", u"zhler7IdentNum", u"zhler7Wrme"},
    };
    for (const auto& c : cases) {
        TNodi_List net;
        net.push_back(Node(3, c.node, 1, 1));
        net[0]->Var_List.push_back(Var(c.var, 1));
        const auto rows = Network_SNMP_Rows(net);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][11], c.state);
        EXPECT_EQ(rows[1][11], c.ident);
        EXPECT_EQ(rows[2][11], c.value);
        for (const auto& r : rows) EXPECT_EQ(Check_Name_Chars(r[11], 1), 0) << StringToUtf8(r[11]);
    }
}

// The settings copied back from the map are no change of the network: Cancel
// then closes without asking.
TEST_F(MeterBus, TheSnmpMapsSettingsCopiedBackAreNoChange) {
    Model_Code = 21;
    TNodi_List net;
    net.push_back(Node(3, u"A", 1, 0));
    net[0]->Var_List.push_back(Var(u"v", 1));  // polled, so its node state has a row
    Write_MBus_Network(Path_M_Bus, 21, net);
    Show();
    ed->Edit_SNMP_Map = [](std::vector<TSNMP_Row>& rows) {
        rows[0][5] = u"pub";
        return true;
    };
    ed->Btn_SNMPClick(nullptr);
    EXPECT_EQ(ed->Nodi_List[0]->NS_CommName, u"pub");
    EXPECT_FALSE(ed->Is_Change);
    ed->Btn_Cancel->Click();
    EXPECT_EQ(ed->ModalResult(), mrCancel);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(MeterBus, ImportReplacesTheNetworkOnlyWithAReadableFile) {
    Network_Of(4);
    const std::string own = dir.read("M_Bus.xml");
    dir.write("bad.xml", "<M-Bus_Network><Nodo><Variabile Desc=\"v\"/></Nodo></M-Bus_Network>");
    dir.write("good.xml", "<M-Bus_Network><Nodo Descrizione=\"g\"/><Nodo Descrizione=\"h\"/></M-Bus_Network>");
    Show();
    dialogs.AnswerFile(Utf8ToString(dir.file("bad.xml")));
    ed->Btn_ImportNet->Click();
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Icon, diError);
    EXPECT_EQ(dir.read("M_Bus.xml"), own);

    dialogs.Shown.clear();
    dialogs.AnswerFile(Path_M_Bus);
    ed->Btn_ImportNet->Click();
    EXPECT_EQ(dialogs.Shown.size(), 1u) << "only the file dialog";
    EXPECT_EQ(dir.read("M_Bus.xml"), own);

    dialogs.Shown.clear();
    dialogs.AnswerFile(Utf8ToString(dir.file("good.xml")));
    dialogs.AnswerBox(IDNO);
    ed->Btn_ImportNet->Click();
    EXPECT_EQ(dir.read("M_Bus.xml"), own);
    dialogs.AnswerFile(Utf8ToString(dir.file("good.xml")));
    dialogs.AnswerBox(IDYES);
    ed->Btn_ImportNet->Click();
    EXPECT_EQ(dir.read("M_Bus.xml"), dir.read("good.xml"));
    EXPECT_EQ(ed->Nodi_List.size(), 2u);
    EXPECT_EQ(ed->TW->Items().Count(), 3);

    DeleteFile(Path_M_Bus);
    dialogs.Shown.clear();
    dialogs.AnswerFile(Utf8ToString(dir.file("good.xml")));
    ed->Btn_ImportNet->Click();
    EXPECT_EQ(dialogs.Shown.size(), 1u) << "no question without a network";
    EXPECT_TRUE(FileExists(Path_M_Bus));
}

TEST_F(MeterBus, TheVariablePageShowsTheRowsOfTheNodesListType) {
    TNodi_List net;
    net.push_back(Node(1, u"type"));
    net.push_back(Node(2, u"position"));
    net[1]->Var_List_Type = 1;
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    Select(Item(1));
    EXPECT_FALSE(ed->CB_Var_ToD->Visible());
    EXPECT_FALSE(ed->CB_VIFE->Visible());
    EXPECT_TRUE(ed->E_Position->Visible());
    // Dimension, length, scale, the four boxes, post operation, position: 24 pixels apart.
    EXPECT_EQ(ed->E_Length->Top() - ed->CB_Var_Dim->Top(), 24);
    EXPECT_EQ(ed->E_Position->Top() - ed->CB_Var_Dim->Top(), 8 * 24);
    Select(Item(0));
    EXPECT_TRUE(ed->CB_Var_ToD->Visible());
    EXPECT_FALSE(ed->E_Position->Visible());
    EXPECT_TRUE(ed->CB_Scale->Visible());
    EXPECT_FALSE(ed->CB_Float->Visible()) << "model 10";

    // Model 21 with the fixed SNMP map hides the optional boxes and the scale.
    Model_Code = 21;
    dir.write("ParGen.xml", "<Par_Gen><SNMP_MAP>Fixed</SNMP_MAP></Par_Gen>\r\n");
    Show();
    Select(Item(0));
    for (TControl* c : {(TControl*)ed->CB_Scale, (TControl*)ed->CB_BCDtoINT, (TControl*)ed->CB_SWAP,
                        (TControl*)ed->CB_TP_MR, (TControl*)ed->CB_ForceInt32, (TControl*)ed->CB_Float})
        EXPECT_FALSE(c->Visible()) << StringToUtf8(c->Name());
    EXPECT_TRUE(ed->Btn_SNMP->Visible());
    dir.write("ParGen.xml", "<Par_Gen><SNMP_MAP>Variable</SNMP_MAP></Par_Gen>\r\n");
    Show();
    Select(Item(0));
    EXPECT_TRUE(ed->CB_Float->Visible());
    EXPECT_FALSE(ed->Btn_SNMP->Visible());
}

TEST_F(MeterBus, TheLongListsOpenWideEnoughForTheirTextsAlignedRight) {
    // Each list is as wide as its widest text with the room the rule adds.
    EXPECT_TRUE(ed->CB_Var_ToD->DropDownAlignRight());
    EXPECT_TRUE(ed->CB_VIFE->DropDownAlignRight());
    TBitmap measure;
    measure.Canvas().SetFont(ed->Font());
    int widest_type = 0;
    for (int i = 0; i < ed->CB_Var_ToD->Items().Count(); ++i)
        widest_type = std::max(widest_type, measure.Canvas().TextWidth(ed->CB_Var_ToD->Items()[i]));
    EXPECT_GE(ed->CB_Var_ToD->DroppedWidth(), std::max(ed->CB_Var_ToD->Width(), widest_type + 12 + 30));
    const int text = measure.Canvas().TextWidth(u"Date(/time) of begin/end of first/last lower/upper limit exceed");
    EXPECT_GE(ed->CB_VIFE->DroppedWidth(), text + 12 + 65);
}

TEST_F(MeterBus, TheMouseSelectsInTheTreeAndItsMenuActs) {
    TNodi_List net;
    net.push_back(Node(1, u"A"));
    net.push_back(Node(2, u"B"));
    Write_MBus_Network(Path_M_Bus, 10, net);
    Show();
    ed->Show();
    TTreeNode* target = Item(1);
    int y = 0;
    while (y < ed->TW->Height() && ed->TW->GetNodeAt(60, y) != target) ++y;
    ASSERT_LT(y, ed->TW->Height());
    SimulateClick(ed->TW, 200, y + 3);  // whole-row selection: far right of the caption
    EXPECT_EQ(ed->IND_NODO, 1);
    EXPECT_EQ(ed->E_New_Node_Desc->Text(), u"B");
    dialogs.AnswerMenu(u"Delete Items");
    dialogs.AnswerBox(IDYES);
    SimulateMouseDown(ed->TW, mbRight, 200, y + 3);
    SimulateMouseUp(ed->TW, mbRight, 200, y + 3);
    ASSERT_EQ(ed->Nodi_List.size(), 1u);
    EXPECT_EQ(ed->Nodi_List[0]->Description, u"A");
    EXPECT_EQ(ed->L_MBus_NumByte->Caption(), u"Bytes Used : 1");
    ed->Hide();
}

namespace {

// The box of the dark (text) pixels of a bitmap inside R.
TRect Ink_Box(TBitmap& b, const TRect& r) {
    TRect box{r.Right, r.Bottom, r.Left - 1, r.Top - 1};
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor c = ColorToRGB(b.Canvas().Pixels(x, y));
            if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) >= 384) continue;
            box.Left = std::min(box.Left, x);
            box.Top = std::min(box.Top, y);
            box.Right = std::max(box.Right, x + 1);
            box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box;
}

// The ink of Text written level in Font: its length and its thickness.
std::pair<int, int> Level_Ink(const TFont& font, const String& text) {
    TBitmap b;
    b.SetSize(300, 60);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, 300, 60));
    b.Canvas().SetFont(font);
    b.Canvas().TextOut(10, 10, text);
    const TRect ink = Ink_Box(b, Rect(0, 0, 300, 60));
    return {ink.Right - ink.Left, ink.Bottom - ink.Top};
}

}  // namespace

TEST_F(MeterBus, RenderedTabsTakeTheWindowColourAndTheirOwnFont) {
    // The window rendered offscreen: the tab strip runs down the left edge of
    // the page control, the active tab sky blue, the others, the strip below
    // them and the pages in the window's colour; the captions, written
    // upward, in the 13-pixel tab font, not the window's smaller one.
    const TColor page_colour = TColor(0xEDF7F8);
    Show();
    TExPageControl& pc = *ed->PC_Edit;
    const int ox = pc.Left(), oy = pc.Top();
    TFont window_font, tab_font;
    window_font.Assign(&ed->Font());
    tab_font.SetName(u"Verdana");
    tab_font.SetHeight(-13);
    const auto window_ink = Level_Ink(window_font, u"Variables");
    const auto tab_ink = Level_Ink(tab_font, u"Variables");
    ASSERT_GE(tab_ink.first - window_ink.first, 3) << "the two fonts must tell apart";

    for (TExTabSheet* active : {ed->TS_Nodes, ed->TS_Variables}) {
        pc.SetActivePage(active);
        TBitmap bmp;
        RenderControlToBitmap(ed.get(), bmp);
        // Share of the pixels of R (page control coordinates) in colour C.
        auto share = [&](const TRect& r, TColor c) {
            int n = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) n += ColorToRGB(bmp.Canvas().Pixels(ox + x, oy + y)) == c;
            return double(n) / ((r.Right - r.Left) * (r.Bottom - r.Top));
        };
        int strip_top = 0;
        for (TExTabSheet* page : {ed->TS_Nodes, ed->TS_Variables}) {
            const TRect tab = pc.GetPageTabRect(page);
            strip_top = std::max(strip_top, tab.Bottom);
            const String caption = Trim(page->Caption());
            SCOPED_TRACE(StringToUtf8(caption) + (page == active ? " active" : ""));
            const TRect face = Rect(tab.Left + 2, tab.Top + 2, tab.Right - 2, tab.Bottom - 4);
            if (page == active) {
                EXPECT_GT(share(face, ColorToRGB(clSkyBlue)), 0.6);
            } else {
                EXPECT_GT(share(face, page_colour), 0.6);
                EXPECT_EQ(share(face, ColorToRGB(clBtnFace)), 0.0);
            }
            const auto level = Level_Ink(tab_font, caption);
            const TRect ink = Ink_Box(bmp, Rect(ox + face.Left, oy + face.Top, ox + face.Right, oy + face.Bottom));
            EXPECT_NEAR(ink.Bottom - ink.Top, level.first, 2) << "caption length";
            EXPECT_NEAR(ink.Right - ink.Left, level.second, 1) << "caption height";
        }
        const TRect tabs = pc.GetPageTabRect(ed->TS_Nodes);
        EXPECT_EQ(share(Rect(tabs.Left, strip_top + 4, tabs.Right - 1, pc.Height() - 4), page_colour), 1.0)
            << "the strip below the tabs";
        EXPECT_EQ(share(Rect(tabs.Right + 8, pc.Height() - 40, pc.Width() - 8, pc.Height() - 8), page_colour), 1.0)
            << "the foot of the page";
    }
}

namespace {

// A network of the given nodes, each with one 32-bit variable.
TNodi_List Network(std::initializer_list<std::pair<int, const char16_t*>> nodes) {
    TNodi_List net;
    for (const auto& [id, desc] : nodes) {
        net.push_back(Node(id, desc));
        net.back()->Var_List.push_back(Var(u"v", 2));
    }
    return net;
}

}  // namespace

// Another configurator on the project, or a hand edit, writes "M_Bus.xml"
// while the editor is open: OK asks, naming the file and how many of the
// nodes written there would go, and only a Yes replaces it; the question
// left unanswered is a No that keeps the editor open and the file as the
// other hand left it.
TEST_F(MeterBus, AFileChangedOnDiskSinceShownIsReplacedOnlyWhenConfirmed) {
    const std::string path = dir.file("M_Bus.xml");
    const std::string shown = MBus_Network_Xml(Network({{1, u"A"}, {2, u"B"}}), 10);
    const struct {
        const char* name;
        std::string before;  // empty: nothing at the name
        std::function<void()> behind;
        String question;     // empty: none asked
    } cases[] = {
        {"more nodes written behind the editor", shown,
         [&] { Write_MBus_Network(Path_M_Bus, 10, Network({{1, u"A"}, {2, u"B"}, {3, u"C"}, {4, u"D"}})); },
         Lang_Message(1353, {Path_M_Bus, u"2", u"4"})},
        {"fewer nodes, one of them changed", shown,
         [&] { Write_MBus_Network(Path_M_Bus, 10, Network({{1, u"Z"}})); },
         Lang_Message(1353, {Path_M_Bus, u"1", u"1"})},
        {"a node changed to the same size within the same moment", shown,
         [&] {
             std::string edited = shown;
             edited.replace(edited.find("Descrizione=\"B\""), 15, "Descrizione=\"C\"");
             Rewrite_Unseen(path, edited);
         },
         Lang_Message(1353, {Path_M_Bus, u"1", u"2"})},
        {"a network written where there was none", "",
         [&] { Write_MBus_Network(Path_M_Bus, 10, Network({{5, u"E"}, {6, u"F"}, {7, u"G"}})); },
         Lang_Message(1353, {Path_M_Bus, u"3", u"3"})},
        {"the file touched only", shown,
         [&] {
             const struct timespec times[2] = {{1000, 0}, {1000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         Lang_Message(1351, {Path_M_Bus})},
        {"a folder put in its place", shown,
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
             dir.write("M_Bus.xml/kept.txt", "kept");
         },
         u"cannot be read now"},
        {"the file left alone", shown, [] {}, String()},
        {"the file deleted", shown, [&] { std::filesystem::remove(path); }, String()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        if (!c.before.empty()) dir.write("M_Bus.xml", c.before);
        Show();
        ed->SetModalResult(mrNone);
        dialogs.Shown.clear();
        dialogs.Unanswered = 0;
        const std::string to_write = MBus_Network_Xml(ed->Nodi_List, 10);
        const std::size_t held = ed->Nodi_List.size();
        c.behind();
        const bool folder = std::filesystem::is_directory(path);
        const std::string left_behind = std::filesystem::is_regular_file(path) ? dir.read("M_Bus.xml") : "";
        ed->Btn_OK->Click();
        if (!c.question.empty()) {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Unanswered, 1) << "the default answer is No";
            EXPECT_EQ(dialogs.Shown[0].Answer, IDNO);
            EXPECT_NE(dialogs.Shown[0].Text.find(c.question), String::npos) << StringToUtf8(dialogs.Shown[0].Text);
            EXPECT_NE(dialogs.Shown[0].Text.find(Path_M_Bus), String::npos);
            EXPECT_EQ(ed->ModalResult(), mrNone);
            EXPECT_EQ(ed->Nodi_List.size(), held) << "the network stays to be saved";
            if (folder) EXPECT_EQ(dir.read("M_Bus.xml/kept.txt"), "kept");
            else EXPECT_EQ(dir.read("M_Bus.xml"), left_behind);
            if (folder) continue;  // a folder is never replaced; the save's own error says so
            dialogs.AnswerBox(IDYES);
            ed->Btn_OK->Click();
        }
        EXPECT_EQ(ed->ModalResult(), mrOk);
        EXPECT_EQ(dialogs.Shown.size(), c.question.empty() ? 0u : 2u);
        EXPECT_EQ(dir.read("M_Bus.xml"), to_write);
    }
}

// Only a name at which nothing stands is a project without a network yet. A
// folder, a link to an unmounted share, a link to itself or a pipe at the
// name is said on show as the image builder says it, and OK asks before it
// replaces it; a link is replaced by the new file, never written through.
TEST_F(MeterBus, WhatStandsAtTheNetworksNameIsReportedAndReplacedOnlyWhenConfirmed) {
    const std::string path = dir.file("M_Bus.xml");
    const struct {
        const char* name;
        std::function<void()> make;
        int error;          // the system's error quoted, in the desktop's language; 0: the words
        const char* words;
        bool replaced;  // Yes writes the network in its place
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(path); }, EISDIR, nullptr, false},
        {"a link to an unmounted share", [&] { std::filesystem::create_symlink(dir.file("share/M_Bus.xml"), path); },
         ENOENT, nullptr, true},
        {"a link to itself", [&] { std::filesystem::create_symlink(path, path); }, ELOOP, nullptr, true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, 0, "It is a pipe, not a file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(dir.file("share"));
        c.make();
        dialogs.Shown.clear();
        dialogs.Unanswered = 0;
        ed->SetModalResult(mrNone);
        Show();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Icon, diError);
        const String said = dialogs.Shown[0].Text;
        EXPECT_EQ(said.rfind(u"\"M_Bus.xml\" cannot be read: ", 0), 0u) << StringToUtf8(said);
        EXPECT_NE(said.find(Path_M_Bus), String::npos) << StringToUtf8(said);
        const std::string why = c.error ? std::strerror(c.error) : c.words;
        EXPECT_NE(StringToUtf8(said).find(why), std::string::npos) << StringToUtf8(said);
        EXPECT_TRUE(ed->Load_Incomplete);
        EXPECT_EQ(ed->TW->Items().Count(), 1);

        // A node added, then OK: the question names the file and why it was not read.
        ed->E_New_Node_Desc->SetText(u"new");
        ed->E_New_Node_ID_Pri->SetText(u"9");
        ed->btn_Add_Node->Click();
        ASSERT_EQ(ed->Nodi_List.size(), 1u);
        ed->Btn_OK->Click();
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[1].Text, Lang_Message(1109, {Path_M_Bus, said}));
        EXPECT_EQ(dialogs.Shown[1].Answer, IDNO) << "the default answer is No";
        EXPECT_EQ(ed->ModalResult(), mrNone);
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));

        dialogs.AnswerBox(IDYES);
        ed->Btn_OK->Click();
        EXPECT_EQ(ed->ModalResult(), c.replaced ? mrOk : mrNone);
        if (c.replaced) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
            TNodi_List back;
            EXPECT_EQ(Read_MBus_Network(Path_M_Bus, 10, back), u"");
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0]->Description, u"new");
            EXPECT_FALSE(std::filesystem::exists(dir.file("share"))) << "nothing written through the link";
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(path));
            EXPECT_EQ(dialogs.Shown.back().Icon, diError) << "the save says why it failed";
        }
    }

    // The import asks before it replaces a link to nothing, as it asks
    // before it replaces a network.
    std::filesystem::remove_all(path);
    std::filesystem::create_symlink(dir.file("share/M_Bus.xml"), path);
    Show();
    dir.write("good.xml", "<M-Bus_Network><Nodo Descrizione=\"g\"/></M-Bus_Network>");
    dialogs.Shown.clear();
    dialogs.AnswerFile(Utf8ToString(dir.file("good.xml")));
    dialogs.AnswerBox(IDNO);
    ed->Btn_ImportNet->Click();
    EXPECT_EQ(Texts().back(), Lang_Table[799]);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// The editor reads its byte count, working mode and map type from
// "ParGen.xml" at each show: whatever stands there and cannot be read is
// said, as the image builder refuses it, and the network is shown all the
// same. A missing file or a readable one is said nothing of.
TEST_F(MeterBus, GeneralParametersThatCannotBeReadAreSaidAtTheShow) {
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases = {
        {"nothing", [](const std::string&) {}},
        {"a readable file", [&](const std::string&) { dir.write("ParGen.xml", ParGen_Auto); }},
        {"0 bytes", [&](const std::string&) { dir.write("ParGen.xml", ""); }},
        {"not XML", [&](const std::string&) { dir.write("ParGen.xml", "PROFINET_NB_OUT=8\n"); }},
    };
    for (const TNotAFile& n : Not_A_File_Cases())
        cases.emplace_back(n.Name, [&n](const std::string& p) { ASSERT_TRUE(n.Make(p)); });
    dir.write("M_Bus.xml", "<M-Bus_Network><Nodo Descrizione=\"kept\"/></M-Bus_Network>");
    for (int model : {10, 21}) {
        for (const auto& [what, make] : cases) {
            SCOPED_TRACE(what + " at ParGen.xml, model " + std::to_string(model));
            Model_Code = model;
            Clear_Name(dir.file("ParGen.xml"));
            Clear_Name(dir.file("share"));
            make(dir.file("ParGen.xml"));
            dialogs.Shown.clear();
            Show();
            EXPECT_EQ(ed->Nodi_List.size(), 1u) << "the network is shown all the same";
            const bool unreadable = what != "nothing" && what != "a readable file";
            ASSERT_EQ(dialogs.Shown.size(), unreadable ? 1u : 0u);
            if (unreadable) {
                EXPECT_EQ(dialogs.Shown[0].Icon, diWarning);
                EXPECT_EQ(dialogs.Shown[0].Text.rfind(u"The general parameters could not be read (", 0), 0u)
                    << StringToUtf8(dialogs.Shown[0].Text);
            }
        }
    }
    Clear_Name(dir.file("ParGen.xml"));
    Model_Code = 10;
}
