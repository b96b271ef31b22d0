#include "tables/UDNet.h"
#include "tables/UDefOffset.h"
#include "tables/Table_File_Rules.h"

#include "Editor_Windows.h"
#include "framework/Dialogs.h"
#include "framework/Simulate.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const Network =
    "<DNET_Net><row ID='5' NB_IN='2' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='valve'/>"
    "<row ID='7' NB_IN='0' NB_OUT='2' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='drive'/>"
    "<row ID='9' NB_IN='1' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='pump'/></DNET_Net>";
const char* const Offsets =
    "<Define_Offset><Nodo_DNET><ByteIN><row Offset='0' Mnemonic='in0'/><row Offset='1' Mnemonic='in1'/></ByteIN>"
    "<ByteOUT><row Offset='0' Mnemonic='out0'/></ByteOUT></Nodo_DNET>"
    "<Nodo_DNET><ByteIN/><ByteOUT><row Offset='4' Mnemonic='s2o0'/><row Offset='abc' Mnemonic='s2o1'/></ByteOUT>"
    "</Nodo_DNET></Define_Offset>";

class DefOffset : public ::testing::Test {
protected:
    void SetUp() override {
        Load_Default_Texts();
        Model_Code = 1;
        Path_DNETM_Net = S(dir.file("DNETM_Net.xml"));
        Path_DNETM_DefOff = S(dir.file("DNETM_DefOff.xml"));
        Path_ParGen = S(dir.file("ParGen.xml"));
        w = Make_Window<TFDefOffset>();
    }
    void TearDown() override {
        Model_Code = model_;
        Path_DNETM_Net.clear();
        Path_DNETM_DefOff.clear();
        Path_ParGen.clear();
    }
    // Shows the window, runs body inside it and presses OK (Cancel when
    // OK leaves the window open, or when ok is false).
    int Show(const std::function<void()>& body, bool ok = true) {
        dialogs.OnModalForm = [&](TCustomForm*) {
            body();
            if (ok) w->Btn_OK->Click();
            if (w->ModalResult() == mrNone) w->Btn_Cancel->Click();
        };
        return w->ShowModal();
    }
    void Click_Slave(int row) {
        const TRect R = w->ACG_DN_Slaves->CellRect(1, row);
        SimulateClick(w->ACG_DN_Slaves, R.Left + 5, R.Top + 5);
    }
    // "offset:mnemonic" per row of a byte grid.
    static std::vector<std::string> Bytes(TExColumnGrid* g) {
        std::vector<std::string> v;
        for (int r = 1; r < g->RowCount(); ++r) {
            EXPECT_EQ(g->GetCellEx(0, r), IntToStr(r - 1));
            v.push_back(StringToUtf8(g->GetCellEx(1, r) + u":" + g->GetCellEx(2, r)));
        }
        return v;
    }
    using V = std::vector<std::string>;
    TempDir dir;
    TScriptedDialogService dialogs;
    std::unique_ptr<TFDefOffset> w;
    int model_ = Model_Code;
};

std::unique_ptr<TSlave_DN> Slave(int id, std::vector<String> outs, std::vector<String> ins = {}) {
    auto s = std::make_unique<TSlave_DN>();
    s->ID = static_cast<std::uint8_t>(id);
    s->ByteOUT = static_cast<std::uint16_t>(outs.size());
    s->SL_ByteOUT = outs;
    s->SL_ByteOUT_M.resize(outs.size());
    s->ByteIN = static_cast<std::uint16_t>(ins.size());
    s->SL_ByteIN = ins;
    s->SL_ByteIN_M.resize(ins.size());
    return s;
}

}  // namespace

TEST_F(DefOffset, EditsOfEverySlaveSurviveSwitchingAndAreSavedAsTheGoldenFile) {
    EXPECT_EQ(w->ClientWidth(), 482);
    EXPECT_EQ(w->ClientHeight(), 610);
    EXPECT_EQ(w->PageControl1->ActivePage(), w->TabSheet1);
    EXPECT_EQ(w->Label3->Caption(), u"Use \"None\" to not pass the byte from DeviceNet to PROFINET array");
    dir.write("DNETM_Net.xml", Network);
    dir.write("DNETM_DefOff.xml", Offsets);
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>16</PROFINET_NB_IN><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>");
    EXPECT_EQ(Show([&] {
                  TExColumnGrid* s = w->ACG_DN_Slaves;
                  ASSERT_EQ(s->RowCount(), 4);
                  EXPECT_EQ(s->GetCellEx(3, 2), u"drive");
                  EXPECT_EQ(s->GetCellEx(0, 3), u"9");
                  // The first slave is shown at once.
                  EXPECT_EQ(w->Slave_Before_Select, 0);
                  EXPECT_EQ(Bytes(w->ACG_ByteIN), (V{"0:in0", "1:in1"}));
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"0:out0"}));
                  TStringList& outChoices = w->ACG_ByteOUT->Columns().Items(1)->ComboItems();
                  EXPECT_EQ(outChoices.Count(), 9);
                  EXPECT_EQ(outChoices[0], u"None");
                  EXPECT_EQ(outChoices[8], u"7");
                  EXPECT_EQ(w->ACG_ByteIN->Columns().Items(1)->ComboItems().Count(), 17);

                  Click_Slave(2);
                  EXPECT_EQ(w->Slave_Before_Select, 1);
                  EXPECT_EQ(w->ACG_ByteIN->RowCount(), 1);  // no input bytes
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"4:s2o0", "abc:s2o1"}));
                  w->ACG_ByteOUT->SetCellEx(1, 1, u"6");
                  w->ACG_ByteOUT->SetCellEx(2, 2, u"second");
                  Click_Slave(1);
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"0:out0"}));
                  Click_Slave(2);
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"6:s2o0", "abc:second"}));
              }),
              mrOk);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), Golden("DNETM_DefOff.xml"));
}

TEST_F(DefOffset, CancelDiscardsTheEditsOfEverySlave) {
    dir.write("DNETM_Net.xml", Network);
    dir.write("DNETM_DefOff.xml", Offsets);
    EXPECT_EQ(Show(
                  [&] {
                      w->ACG_ByteIN->SetCellEx(2, 1, u"edited");
                      Click_Slave(2);
                      w->ACG_ByteOUT->SetCellEx(1, 1, u"7");
                      Click_Slave(3);
                  },
                  false),
              mrCancel);
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), Offsets);
    Show(
        [&] {
            EXPECT_EQ(Bytes(w->ACG_ByteIN), (V{"0:in0", "1:in1"}));
            Click_Slave(2);
            EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"4:s2o0", "abc:s2o1"}));
        },
        false);
}

TEST_F(DefOffset, OffsetsFollowTheSlavesByPositionAndTheirByteCounts) {
    // A slave inserted at the top: every offset list now belongs to the next
    // slave; the first slave's counts grew (input) and shrank (output).
    dir.write("DNETM_Net.xml",
              "<DNET_Net><row ID='1' NB_IN='3' NB_OUT='0' Mnemonic='new'/>"
              "<row ID='5' NB_IN='0' NB_OUT='3' Mnemonic='valve'/></DNET_Net>");
    dir.write("DNETM_DefOff.xml", Offsets);
    // The first slave's output offset goes, on a Yes.
    dialogs.AnswerBox(IDYES);
    EXPECT_EQ(Show([] {}), mrOk);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1368, {Path_DNETM_DefOff, u"1", u"5"}));
    TXmlDocument doc;
    doc.LoadFromFile(Path_DNETM_DefOff);
    const TXmlNode root = doc.DocumentElement();
    ASSERT_EQ(root.ChildCount(), 2);
    auto rows = [](const TXmlNode& list) {
        std::vector<std::string> v;
        for (const TXmlNode& r : list.Children())
            v.push_back(StringToUtf8(*r.Attribute(u"Offset") + u":" + *r.Attribute(u"Mnemonic")));
        return v;
    };
    EXPECT_EQ(rows(root.Child(0).ChildNode(u"ByteIN")), (V{"0:in0", "1:in1", "None:"}));
    EXPECT_EQ(rows(root.Child(0).ChildNode(u"ByteOUT")), V{});
    EXPECT_EQ(rows(root.Child(1).ChildNode(u"ByteIN")), V{});
    EXPECT_EQ(rows(root.Child(1).ChildNode(u"ByteOUT")), (V{"4:s2o0", "abc:s2o1", "None:"}));
}

namespace {

// One slave's node as the editor writes it, each byte "offset:mnemonic".
std::string Node(const std::vector<std::string>& ins, const std::vector<std::string>& outs) {
    auto list = [](const char* name, const std::vector<std::string>& bytes) {
        if (bytes.empty()) return "<" + std::string(name) + "/>";
        std::string s = "<" + std::string(name) + ">";
        for (const std::string& b : bytes) {
            const std::size_t colon = b.find(':');
            s += "<row Offset=\"" + b.substr(0, colon) + "\" Mnemonic=\"" + b.substr(colon + 1) + "\"/>";
        }
        return s + "</" + name + ">";
    };
    return "<Nodo_DNET>" + list("ByteIN", ins) + list("ByteOUT", outs) + "</Nodo_DNET>";
}

std::string Offsets_File(const std::string& nodes, const std::string& tail = "") {
    return (nodes.empty() ? std::string("<Define_Offset/>") : "<Define_Offset>" + nodes + "</Define_Offset>") + tail;
}

}  // namespace

// What the network file does not show of the offsets file (the nodes of
// slaves it no longer has, the bytes beyond a slave's counts) is dropped only
// on a Yes: OK asks, No by default, naming the file and how many of its rows
// would go; No keeps the window open and the file as it was, Yes writes every
// slave with exactly its bytes. An offsets file that holds nothing beyond the
// network is written without a question.
TEST_F(DefOffset, WhatTheNetworkDoesNotShowOfTheOffsetsGoesOnlyOnAYes) {
    // The nodes of Network's three slaves: 5 (2 in, 1 out), 7 (0 in, 2 out), 9 (1 in, 1 out).
    const std::string n0 = Node({"0:in0", "1:in1"}, {"2:out0"}), n1 = Node({}, {"3:a", "4:b"}),
                      n2 = Node({"5:c"}, {"None:"});
    const struct {
        const char* name;
        const char* network;  // nullptr: no network file
        std::string nodes;    // of the offsets file
        std::string written;  // the nodes OK writes
        int lost, held;       // the question's counts; 0 held: no question
    } cases[] = {
        {"a node beyond the slaves", Network, n0 + n1 + n2 + Node({"6:d"}, {}), n0 + n1 + n2, 1, 8},
        {"two nodes beyond the slaves", Network, n0 + n1 + n2 + Node({"6:d"}, {}) + Node({}, {"7:e", "8:f"}),
         n0 + n1 + n2, 3, 10},
        {"no network file", nullptr, n0, "", 3, 3},
        {"a network without slaves", "<DNET_Net/>", n0 + n1, "", 5, 5},
        {"an input byte beyond the count", Network, Node({"0:in0", "1:in1", "9:in2"}, {"2:out0"}) + n1 + n2,
         n0 + n1 + n2, 1, 8},
        {"an output byte beyond the count", Network, n0 + n1 + Node({"5:c"}, {"None:", "10:x"}), n0 + n1 + n2, 1, 8},
        {"the bytes of a slave that has none now", Network, n0 + Node({"11:y"}, {"3:a", "4:b"}) + n2, n0 + n1 + n2, 1,
         8},
        // Nothing beyond the network: no question.
        {"a node per slave with its bytes", Network, n0 + n1 + n2, n0 + n1 + n2, 0, 0},
        {"fewer nodes than slaves", Network, n0, n0 + Node({}, {"None:", "None:"}) + Node({"None:"}, {"None:"}), 0,
         0},
        {"fewer bytes than the counts", Network, Node({"0:in0"}, {}) + n1,
         Node({"0:in0", "None:"}, {"None:"}) + n1 + Node({"None:"}, {"None:"}), 0, 0},
        {"an empty node beyond the slaves, which holds no offset", Network, n0 + n1 + n2 + Node({}, {}),
         n0 + n1 + n2, 0, 0},
        {"no network and no nodes", nullptr, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(dir.file("DNETM_Net.xml").c_str());
        if (c.network) dir.write("DNETM_Net.xml", c.network);
        const std::string file = Offsets_File(c.nodes);
        dir.write("DNETM_DefOff.xml", file);
        dialogs.Shown.clear();
        dialogs.Unanswered = 0;
        EXPECT_EQ(Show([&] {
                      EXPECT_TRUE(dialogs.Shown.empty()) << "the show says nothing";
                      if (!c.held) return;
                      w->Btn_OK->Click();
                      ASSERT_EQ(dialogs.Shown.size(), 1u);
                      EXPECT_EQ(dialogs.Shown[0].Text, Lang_Message(1368, {Path_DNETM_DefOff, IntToStr(c.lost),
                                                                           IntToStr(c.held)}));
                      EXPECT_EQ(dialogs.Unanswered, 1) << "the default answer is No";
                      EXPECT_EQ(w->ModalResult(), mrNone);
                      EXPECT_EQ(dir.read("DNETM_DefOff.xml"), file);
                      dialogs.AnswerBox(IDYES);
                  }),
                  mrOk);
        // One question per OK: the one answered No, then the one answered Yes.
        ASSERT_EQ(dialogs.Shown.size(), c.held ? 2u : 0u);
        if (c.held) {
            EXPECT_EQ(dialogs.Shown[1].Text, dialogs.Shown[0].Text);
        }
        EXPECT_EQ(dir.read("DNETM_DefOff.xml"), Offsets_File(c.written, "\r\n<!--SW_VERSION = 1.102-->\r\n"));
        // The file written holds nothing the network does not show: the next OK asks nothing.
        dialogs.Shown.clear();
        EXPECT_EQ(Show([] {}), mrOk);
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

// The slaves listed are those the network editor holds and the image is
// built from: the rows above the first empty ID, whatever stands below it
// that fills nothing. A filled row below it (a gap, which the network editor
// refuses at its OK) is refused at the show in that editor's words, naming
// the network file; the slaves above it are listed and their offsets read,
// and OK then asks, No by default, before it writes the offsets of those alone.
TEST_F(DefOffset, TheSlavesListedAreThoseTheNetworkEditorHolds) {
    const std::string slave = "<row ID='5' NB_IN='2' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='valve'/>";
    const std::string end_row = "<row ID='' NB_IN='1' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='end'/>";
    const std::string blank = "<row ID='' NB_IN='' NB_OUT='' Reset_DeviceNet='' Reset_PROFINET='' Mnemonic=''/>";
    const std::string filled = "<row ID='7' NB_IN='1' NB_OUT='1' Reset_DeviceNet='N' Reset_PROFINET='N' Mnemonic='below'/>";
    const struct {
        const char* name;
        std::string below;  // what stands below the end row
        bool gap;
    } cases[] = {
        {"an empty ID last", "", false},
        {"rows below it that fill nothing", blank + blank, false},
        {"a filled row below it", blank + filled, true},
    };
    const std::string n0 = Node({"0:in0", "1:in1"}, {"2:out0"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string network = "<DNET_Net>" + slave + end_row + c.below + "</DNET_Net>";
        dir.write("DNETM_Net.xml", network);
        // A node for each row of the network file.
        const std::string offsets = Offsets_File(n0 + Node({"3:e"}, {"4:e"}) + Node({}, {}) + Node({"5:f"}, {"6:f"}));
        dir.write("DNETM_DefOff.xml", c.gap ? offsets : Offsets_File(n0));

        // What the network editor's OK says of the network file.
        auto net = Make_Window<TFDNet>();
        dialogs.Shown.clear();
        dialogs.OnModalForm = [&](TCustomForm*) {
            net->Btn_OK->Click();
            if (net->ModalResult() == mrNone) net->Btn_Cancel->Click();
        };
        net->ShowModal();
        ASSERT_EQ(dialogs.Shown.size(), c.gap ? 1u : 0u);
        const String network_refusal = c.gap ? dialogs.Shown[0].Text : String();
        dir.write("DNETM_Net.xml", network);  // as it was, whatever its editor's OK wrote

        dialogs.Shown.clear();
        dialogs.Unanswered = 0;
        EXPECT_EQ(Show([&] {
                      ASSERT_EQ(w->List_Slaves_DN.size(), 1u);
                      EXPECT_EQ(w->ACG_DN_Slaves->RowCount(), 2);
                      EXPECT_EQ(w->ACG_DN_Slaves->GetCellEx(3, 1), u"valve");
                      if (!c.gap) {
                          EXPECT_TRUE(dialogs.Shown.empty()) << "the show says nothing";
                          EXPECT_EQ(w->Slave_Before_Select, 0);
                          EXPECT_EQ(Bytes(w->ACG_ByteIN), (V{"0:in0", "1:in1"}));
                          return;
                      }
                      ASSERT_EQ(dialogs.Shown.size(), 1u);
                      EXPECT_EQ(dialogs.Shown[0].Icon, diError);
                      EXPECT_EQ(StringToUtf8(dialogs.Shown[0].Text),
                                "\"DNETM_Net.xml\": row 2 of \"DNET_Net\" has \"\" in \"ID\", which its editor refuses: " +
                                    StringToUtf8(network_refusal) + ". Only the slaves above that row are listed.");
                      EXPECT_EQ(w->Slave_Before_Select, -1);
                      Click_Slave(1);
                      EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"2:out0"})) << "the offsets of the slave listed are read";
                      // The offsets of the slaves below the gap go only on a Yes.
                      const int unanswered = dialogs.Unanswered;
                      w->Btn_OK->Click();
                      ASSERT_EQ(dialogs.Shown.size(), 2u);
                      EXPECT_EQ(dialogs.Shown[1].Text.rfind(u"The file \"" + Path_DNETM_DefOff +
                                                                u"\" could not be read completely.",
                                                            0),
                                0u);
                      EXPECT_EQ(dialogs.Unanswered, unanswered + 1) << "the default answer is No";
                      EXPECT_EQ(w->ModalResult(), mrNone);
                      EXPECT_EQ(dir.read("DNETM_DefOff.xml"), offsets);
                      dialogs.AnswerBox(IDYES);
                  }),
                  mrOk);
        EXPECT_EQ(dialogs.Shown.size(), c.gap ? 3u : 0u);
        EXPECT_EQ(dir.read("DNETM_DefOff.xml"), Offsets_File(n0, "\r\n<!--SW_VERSION = 1.102-->\r\n"));
    }
}

TEST_F(DefOffset, WithoutANetworkOkWritesTheRootAndTheCommentOnly) {
    EXPECT_EQ(Show([&] {
                  EXPECT_EQ(w->ACG_DN_Slaves->RowCount(), 1);
                  EXPECT_EQ(w->ACG_ByteIN->RowCount(), 1);
                  EXPECT_EQ(w->ACG_ByteOUT->RowCount(), 1);
                  EXPECT_EQ(w->Slave_Before_Select, -1);
                  Click_Slave(0);  // the header: no slave
                  EXPECT_EQ(w->Slave_Before_Select, -1);
              }),
              mrOk);
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), "<Define_Offset/>\r\n<!--SW_VERSION = 1.102-->\r\n");
}

TEST_F(DefOffset, NetworkRowsAreCutToTheFieldsAndABadCountStopsTheShow) {
    dir.write("DNETM_Net.xml",
              "<DNET_Net><row ID='300' NB_IN='65537' NB_OUT='x2' Mnemonic='a'/>"
              "<row ID='2' NB_IN='abc' NB_OUT='1' Mnemonic='b'/><row ID='3' NB_IN='1' NB_OUT='1' Mnemonic='c'/>"
              "</DNET_Net>");
    // The offsets of the second slave, which the show never reaches.
    const std::string offsets =
        "<Define_Offset><Nodo_DNET><ByteIN/><ByteOUT/></Nodo_DNET>"
        "<Nodo_DNET><ByteIN><row Offset='3' Mnemonic='x'/></ByteIN><ByteOUT/></Nodo_DNET></Define_Offset>";
    dir.write("DNETM_DefOff.xml", offsets);
    EXPECT_EQ(Show([&] {
                  ASSERT_EQ(dialogs.Shown.size(), 1u);
                  dialogs.AnswerBox(IDNO);
                  EXPECT_EQ(dialogs.Shown[0].Text, u"'abc' is not a valid integer value");
                  ASSERT_EQ(w->List_Slaves_DN.size(), 1u);
                  const TSlave_DN& s = *w->List_Slaves_DN[0];
                  EXPECT_EQ(s.ID, 44);  // 300 in 8 bits
                  EXPECT_EQ(s.ByteIN, 1);
                  EXPECT_EQ(s.ByteOUT, 2);
                  EXPECT_EQ(w->ACG_DN_Slaves->RowCount(), 2);  // only the slave made
                  EXPECT_EQ(w->ACG_DN_Slaves->GetCellEx(0, 1), u"300");
                  // The rest of the show was skipped: nothing selected yet.
                  EXPECT_EQ(w->Slave_Before_Select, -1);
                  EXPECT_EQ(w->ACG_ByteOUT->RowCount(), 1);
                  Click_Slave(1);
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"None:", "None:"}));
              }),
              mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 2u);  // OK asked before replacing the file
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), offsets);

    // An offsets element without its ByteOUT list stops the show the same way.
    dir.write("DNETM_Net.xml", Network);
    dir.write("DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteIN/></Nodo_DNET></Define_Offset>");
    dialogs.Shown.clear();
    Show([&] { EXPECT_EQ(w->List_Slaves_DN.size(), 3u); }, false);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, u"The table element \"ByteOUT\" is missing.");
}

TEST_F(DefOffset, OnlyOutputBytesMayNotShareAnOffset) {
    const String lead = u"Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes DeviceNet\n\r";
    struct Case {
        std::function<TSlave_List()> slaves;
        const char16_t* clash;  // nullptr passes
    };
    auto list = [](auto... s) {
        TSlave_List l;
        (l.push_back(std::move(s)), ...);
        return l;
    };
    const Case cases[] = {
        {[&] { return list(Slave(5, {u"3", u"None", u"3"})); }, u"(First ID = 5 Byte = 0, Second ID = 5 Byte = 2)"},
        {[&] { return list(Slave(5, {u"None", u"7"}), Slave(9, {u"1", u"7"})); },
         u"(First ID = 5 Byte = 1, Second ID = 9 Byte = 1)"},
        {[&] { return list(Slave(5, {u"x10"}), Slave(6, {u"16"})); }, u"(First ID = 5 Byte = 0, Second ID = 6 Byte = 0)"},
        {[&] { return list(Slave(5, {u"100000"}), Slave(6, {u"100000"})); },
         u"(First ID = 5 Byte = 0, Second ID = 6 Byte = 0)"},
        {[&] { return list(Slave(5, {u"None", u"abc", u"-1"}), Slave(6, {u"None", u"abc", u"-1"})); }, nullptr},
        {[&] { return list(Slave(5, {u"1"}, {u"2", u"2"}), Slave(6, {u"2"}, {u"1"})); }, nullptr},
    };
    for (const Case& c : cases) {
        dialogs.Shown.clear();
        std::map<int, TOffsetOwner> owners;
        EXPECT_EQ(Check_Data(c.slaves(), owners), c.clash == nullptr);
        if (c.clash) {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Text, lead + c.clash);
        }
    }
    // A clash found at OK keeps the window open and the file untouched.
    dir.write("DNETM_Net.xml", Network);
    dir.write("DNETM_DefOff.xml", Offsets);
    dialogs.Shown.clear();
    EXPECT_EQ(Show([&] {
                  Click_Slave(2);
                  w->ACG_ByteOUT->SetCellEx(1, 2, u"0");  // slave 5 byte 0 has it
                  w->Btn_OK->Click();
                  EXPECT_EQ(w->ModalResult(), mrNone);
              },
                   false),
              mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, lead + u"(First ID = 5 Byte = 0, Second ID = 7 Byte = 1)");
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), Offsets);
}

TEST_F(DefOffset, TypedTextStillInTheEditorGoesWithTheSlave) {
    dir.write("DNETM_Net.xml", Network);
    dir.write("DNETM_DefOff.xml", Offsets);
    auto type_into = [&](TExColumnGrid* g, int col, int row, const char16_t* text) {
        const TRect R = g->CellRect(col, row);
        SimulateClick(g, R.Left + 5, R.Top + 5);
        SimulateText(text);
    };
    EXPECT_EQ(Show([&] {
                  Click_Slave(2);
                  w->PageControl1->SetActivePage(w->TabSheet2);
                  type_into(w->ACG_ByteOUT, 2, 1, u"x");
                  Click_Slave(1);  // the editor is still open
                  Click_Slave(2);
                  EXPECT_EQ(Bytes(w->ACG_ByteOUT), (V{"4:x", "abc:s2o1"}));
                  type_into(w->ACG_ByteOUT, 2, 2, u"y");
              }),
              mrOk);
    TXmlDocument doc;
    doc.LoadFromFile(Path_DNETM_DefOff);
    const TXmlNode out = doc.DocumentElement().Child(1).ChildNode(u"ByteOUT");
    EXPECT_EQ(*out.Child(0).Attribute(u"Mnemonic"), u"x");
    EXPECT_EQ(*out.Child(1).Attribute(u"Mnemonic"), u"y");
}

TEST_F(DefOffset, TheSplitterSizesTheSlavePanelAndThePanelsPaintTheWindowColour) {
    Show(
        [&] {
            EXPECT_EQ(w->Panel1->Top(), 69);
            EXPECT_EQ(w->Panel1->Height(), 162);
            EXPECT_EQ(w->Splitter1->Top(), 69 + 162);
            EXPECT_EQ(w->Splitter1->ResizeControl(), w->Panel1);
            SimulateMouseDown(w->Splitter1, mbLeft, 100, 1);
            SimulateMouseMove(w->Splitter1, 100, 41, TShiftState{ssLeft});
            SimulateMouseUp(w->Splitter1, mbLeft, 100, 41);
            EXPECT_EQ(w->Panel1->Height(), 202);
            EXPECT_EQ(w->Panel3->Top(), 69 + 202 + w->Splitter1->Height());
            EXPECT_EQ(w->Panel3->Top() + w->Panel3->Height(), 610 - 40);
            // The slave grid grows with its panel.
            EXPECT_EQ(w->ACG_DN_Slaves->Height(), 136 + 40);
            for (TPanel* p : {w->P_Button, w->Panel1, w->Panel3}) {
                EXPECT_FALSE(p->ParentColor());
                EXPECT_EQ(p->Color(), 0xEDF7F8);  // #F8F7ED
            }
        },
        false);
}

TEST_F(DefOffset, TheOffsetChoicesFollowTheAreaSizesWithinTheLargestImage) {
    const struct {
        const char* parGen;  // nullptr: no file
        int in, out;
    } cases[] = {
        {nullptr, 1438, 1438},
        {"<P><PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>0x20</PROFINET_NB_OUT></P>", 100, 32},
        {"<P><PROFINET_NB_IN>5000</PROFINET_NB_IN><PROFINET_NB_OUT>-3</PROFINET_NB_OUT></P>", 1440, 0},
        {"<P><PROFINET_NB_IN>abc</PROFINET_NB_IN></P>", 1438, 1438},
    };
    for (const auto& c : cases) {
        if (c.parGen) dir.write("ParGen.xml", c.parGen);
        Show(
            [&] {
                EXPECT_EQ(w->MAX_BYTE_IN, c.in);
                EXPECT_EQ(w->MAX_BYTE_OUT, c.out);
                TStringList& in = w->ACG_ByteIN->Columns().Items(1)->ComboItems();
                ASSERT_EQ(in.Count(), c.in + 1);
                EXPECT_EQ(in[0], u"None");
                if (c.in > 0) {
                    EXPECT_EQ(in[c.in], IntToStr(c.in - 1));
                }
                EXPECT_EQ(w->ACG_ByteOUT->Columns().Items(1)->ComboItems().Count(), c.out + 1);
            },
            false);
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

// OK judges the offsets as the builder does: an offset beyond the input area
// that the general parameters give is refused with the builder's message, its
// slave and byte brought into view with the keyboard, and nothing written.
TEST_F(DefOffset, OkRefusesAnOffsetBeyondTheAreaAsTheBuilderDoes) {
    dir.write("ParGen.xml", "<Par_Gen><PROFINET_NB_IN>10</PROFINET_NB_IN><PROFINET_NB_OUT>10</PROFINET_NB_OUT></Par_Gen>");
    dir.write("DNETM_Net.xml", Network);
    const std::string far =
        "<Define_Offset><Nodo_DNET><ByteIN><row Offset='0' Mnemonic='in0'/><row Offset='1' Mnemonic='in1'/></ByteIN>"
        "<ByteOUT><row Offset='0' Mnemonic='out0'/></ByteOUT></Nodo_DNET>"
        "<Nodo_DNET><ByteIN/><ByteOUT><row Offset='4' Mnemonic='s2o0'/><row Offset='10' Mnemonic='s2o1'/></ByteOUT>"
        "</Nodo_DNET></Define_Offset>";
    dir.write("DNETM_DefOff.xml", far);
    const TRow_Check built = DNETM_DefOff_Refusal(Path_DNETM_Net, Path_DNETM_DefOff, Path_ParGen);
    ASSERT_TRUE(built.has_value());
    bool focused = false;
    EXPECT_EQ(Show([&] {
                  w->Btn_OK->Click();
                  focused = w->ACG_ByteOUT->Focused();
              }, false),
              mrCancel);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, built->Message);
    EXPECT_EQ(StringToUtf8(built->Message),
              "Byte 1 of the slave with ID 7 has the offset 10, but the offsets are \"None\" and 0 to 9");
    EXPECT_EQ(w->ACG_DN_Slaves->Row(), 2);
    EXPECT_EQ(w->PageControl1->ActivePage(), w->TabSheet2);
    EXPECT_EQ(w->ACG_ByteOUT->Row(), 2);
    EXPECT_TRUE(focused);
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), far);
}

// A byte list of a slave's node beside its two lists: one that holds rows is
// named by the show in the words Update Device refuses the file in, and OK
// asks before it drops it; an empty one holds nothing to drop, and OK writes
// the file without a word.
TEST_F(DefOffset, AByteListTheWindowDoesNotShowIsNamedOnShowAndAnEmptyOneIsTaken) {
    const std::string node2 = "<Nodo_DNET><ByteIN/><ByteOUT><row Offset='4' Mnemonic=''/><row Offset='5' Mnemonic=''/>"
                              "</ByteOUT></Nodo_DNET>";
    const std::string node3 = "<Nodo_DNET><ByteIN><row Offset='2' Mnemonic=''/></ByteIN>"
                              "<ByteOUT><row Offset='6' Mnemonic=''/></ByteOUT></Nodo_DNET>";
    auto offsets = [&](const std::string& extra) {
        return "<Define_Offset><Nodo_DNET><ByteIN><row Offset='0' Mnemonic=''/><row Offset='1' Mnemonic=''/></ByteIN>"
               "<ByteOUT><row Offset='0' Mnemonic=''/></ByteOUT>" +
               extra + "</Nodo_DNET>" + node2 + node3 + "</Define_Offset>";
    };
    const String words =
        u"\"DNETM_DefOff.xml\": row 1 of \"Define_Offset\" has a second \"ByteIN\" element, whose rows its editor does not show";
    dir.write("DNETM_Net.xml", Network);

    dir.write("DNETM_DefOff.xml", offsets("<ByteIN><row Offset='3' Mnemonic=''/></ByteIN>"));
    const std::string file = dir.read("DNETM_DefOff.xml");
    std::vector<String> on_show;
    EXPECT_EQ(Show([&] {
                  for (const auto& d : dialogs.Shown) on_show.push_back(d.Text);
              }),
              mrCancel);
    EXPECT_EQ(on_show, std::vector<String>{Lang_Message(1960, {words})});
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Text.substr(0, words.size()), words);
    EXPECT_EQ(dialogs.Shown[1].Answer, IDNO);
    EXPECT_EQ(dir.read("DNETM_DefOff.xml"), file);

    dialogs.Shown.clear();
    dir.write("DNETM_DefOff.xml", offsets("<ByteIN/>"));
    EXPECT_EQ(Show([] {}), mrOk);
    EXPECT_TRUE(dialogs.Shown.empty()) << StringToUtf8(dialogs.Shown.front().Text);
}
