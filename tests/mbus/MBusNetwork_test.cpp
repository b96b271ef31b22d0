// The M-Bus network file as the editor writes and reads it, the keys of the
// general parameters it works with, and the process-image byte count.
#include "mbus/MBusNetwork.h"

#include "framework/SysUtils.h"
#include "shell/ULanguage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Turns the UTF-8 path of a file inside the temporary directory into the String that the network
// and parameter readers and writers take.
String Path(const TempDir& dir, const char* name) { return Utf8ToString(dir.file(name)); }

// Builds a two-node network: an enabled node with every written field set away from its default,
// and a disabled node left at defaults. A field read back wrong therefore cannot pass by matching
// a default.
TNodi_List Sample_Network() {
    TNodi_List list;
    auto n = std::make_unique<TNodo>();
    n->Enable = true;
    // Holds both XML-special characters. The goldens expect '<' and '&' escaped as &lt; and &amp;,
    // and '>' left as it is.
    n->Description = u"Heat <A&B>";
    n->Node_ID_Primary = 3;
    n->Node_ID_Secondary = 12345678;
    n->Send_SNK = 1;
    n->Node_State = 1;
    n->Ident_Num = 1;
    n->Swap_Ident = 1;
    n->Node_ID_Type = 1;
    // 249 is also the value the reader gives a node with no Cut_After (see the "only a
    // description" case), so this node also shows an explicit 249 surviving the round trip.
    n->Cut_After = 249;
    n->NS_CommName = u"public";
    n->NS_OnTimer = true;
    n->NS_Timer = 5000;
    n->IN_Desc = u"ident";
    auto v = std::make_unique<TVariabile>();
    v->Enable = true;
    // The superscript three must reach the file as the UTF-8 bytes C2 B3, as both goldens expect.
    v->Description = u"Volume m³";
    v->Type_Of_Data = 2;
    v->Function_Field = 2;
    v->Dimension = 7;
    v->Length = 5;
    v->Unita = 10;
    v->Scale = true;
    // This is the largest 32-bit unsigned value, and it must come back without sign or truncation.
    // 0xFFFFF on the next line is written as 1048575.
    v->Storage_Number = 4294967295u;
    v->Tariff = 0xFFFFF;
    v->VIFE = 125;
    v->SWAP = 1;
    v->VIF_ASCII = u"kWh";
    v->Position = 100;
    v->Post_Operation = 12;
    // Set in both models. Model 10's golden has no Conv_Float attribute, so Expect_Same expects it
    // to read back false there.
    v->Conv_Float = true;
    v->Var_CommName = u"c";
    v->Var_OnChange = true;
    v->Var_IP_Add = u"10.0.0.1";
    v->Var_Mnemonic = u"m";
    n->Var_List.push_back(std::move(v));
    list.push_back(std::move(n));
    auto d = std::make_unique<TNodo>();  // disabled nodes are written too
    d->Description = u"off";
    d->Node_ID_Primary = 7;
    d->Node_ID_Secondary = 1;
    list.push_back(std::move(d));
    return list;
}

// The exact bytes model 10 writes: a fixed attribute order per node and per variable, no SNMP
// attributes, and a CRLF plus a trailing comment after the root. The disabled node is written as
// an empty element because it has no variables.
const char* const Golden_10 =
    "<M-Bus_Network>"
    "<Nodo Enable_Node=\"1\" ID_Primary=\"3\" ID_Secondary=\"12345678\" Descrizione=\"Heat &lt;A&amp;B>\" "
    "Send_SND_NKE=\"1\" Reset_App=\"0\" Node_State=\"1\" Ident_Num=\"1\" BCDtoINT_IN=\"0\" Swap_IN=\"1\" "
    "Node_ID_Type=\"1\" Var_List_Type=\"0\" Cut_After=\"249\">"
    "<Variabile Enable=\"1\" Desc=\"Volume m\xC2\xB3\" Type=\"2\" Fun_Field=\"2\" Dim=\"7\" Unit=\"10\" Scale=\"1\" "
    "StoNumber=\"4294967295\" Tariff=\"1048575\" VIFE=\"125\" BCDtoINT=\"0\" SWAP=\"1\" VIF_ASCII=\"kWh\" "
    "Length=\"5\" TP_Mod_Regs=\"0\" ForceInteger32=\"0\" Position=\"100\" Post_Operation=\"12\"/>"
    "</Nodo>"
    "<Nodo Enable_Node=\"0\" ID_Primary=\"7\" ID_Secondary=\"1\" Descrizione=\"off\" Send_SND_NKE=\"0\" "
    "Reset_App=\"0\" Node_State=\"0\" Ident_Num=\"0\" BCDtoINT_IN=\"0\" Swap_IN=\"0\" Node_ID_Type=\"0\" "
    "Var_List_Type=\"0\" Cut_After=\"0\"/>"
    "</M-Bus_Network>\r\n<!--SW_VERSION = 1.308-->\r\n";

// Model 21 writes everything model 10 does in the same order, then the NS_ and IN_ attributes per
// node and Conv_Float and the Var_ attributes per variable. Fields Sample_Network leaves unset
// appear as "" or "0".
const char* const Golden_21 =
    "<M-Bus_Network>"
    "<Nodo Enable_Node=\"1\" ID_Primary=\"3\" ID_Secondary=\"12345678\" Descrizione=\"Heat &lt;A&amp;B>\" "
    "Send_SND_NKE=\"1\" Reset_App=\"0\" Node_State=\"1\" Ident_Num=\"1\" BCDtoINT_IN=\"0\" Swap_IN=\"1\" "
    "Node_ID_Type=\"1\" Var_List_Type=\"0\" Cut_After=\"249\" "
    "NS_Community_Name=\"public\" NS_OnChange=\"0\" NS_OnTimer=\"1\" NS_Timer=\"5000\" NS_Desc=\"\" "
    "NS_IP_Add=\"\" NS_Mnemonic=\"\" "
    "IN_Community_Name=\"\" IN_OnChange=\"0\" IN_OnTimer=\"0\" IN_Timer=\"0\" IN_Desc=\"ident\" IN_IP_Add=\"\" "
    "IN_Mnemonic=\"\">"
    "<Variabile Enable=\"1\" Desc=\"Volume m\xC2\xB3\" Type=\"2\" Fun_Field=\"2\" Dim=\"7\" Unit=\"10\" Scale=\"1\" "
    "StoNumber=\"4294967295\" Tariff=\"1048575\" VIFE=\"125\" BCDtoINT=\"0\" SWAP=\"1\" VIF_ASCII=\"kWh\" "
    "Length=\"5\" TP_Mod_Regs=\"0\" ForceInteger32=\"0\" Position=\"100\" Post_Operation=\"12\" "
    "Conv_Float=\"1\" Var_Community_Name=\"c\" Var_OnChange=\"1\" Var_OnTimer=\"0\" Var_Timer=\"0\" Var_Desc=\"\" "
    "Var_IP_Add=\"10.0.0.1\" Var_Mnemonic=\"m\"/>"
    "</Nodo>"
    "<Nodo Enable_Node=\"0\" ID_Primary=\"7\" ID_Secondary=\"1\" Descrizione=\"off\" Send_SND_NKE=\"0\" "
    "Reset_App=\"0\" Node_State=\"0\" Ident_Num=\"0\" BCDtoINT_IN=\"0\" Swap_IN=\"0\" Node_ID_Type=\"0\" "
    "Var_List_Type=\"0\" Cut_After=\"0\" "
    "NS_Community_Name=\"\" NS_OnChange=\"0\" NS_OnTimer=\"0\" NS_Timer=\"0\" NS_Desc=\"\" NS_IP_Add=\"\" "
    "NS_Mnemonic=\"\" IN_Community_Name=\"\" IN_OnChange=\"0\" IN_OnTimer=\"0\" IN_Timer=\"0\" IN_Desc=\"\" "
    "IN_IP_Add=\"\" IN_Mnemonic=\"\"/>"
    "</M-Bus_Network>\r\n<!--SW_VERSION = 1.308-->\r\n";

// Every field the model writes, compared one by one.
void Expect_Same(const TNodi_List& a, const TNodi_List& b, bool snmp) {
    // ASSERT returns from this helper on a size mismatch, so the indexing below never runs past
    // the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TNodo &x = *a[i], &y = *b[i];
        EXPECT_EQ(x.Enable, y.Enable);
        EXPECT_EQ(x.Description, y.Description);
        EXPECT_EQ(x.Node_ID_Primary, y.Node_ID_Primary);
        EXPECT_EQ(x.Node_ID_Secondary, y.Node_ID_Secondary);
        EXPECT_EQ(x.Send_SNK, y.Send_SNK);
        EXPECT_EQ(x.Reset_App, y.Reset_App);
        EXPECT_EQ(x.Node_State, y.Node_State);
        EXPECT_EQ(x.Ident_Num, y.Ident_Num);
        EXPECT_EQ(x.BCDtoINT_IN, y.BCDtoINT_IN);
        EXPECT_EQ(x.Swap_Ident, y.Swap_Ident);
        EXPECT_EQ(x.Node_ID_Type, y.Node_ID_Type);
        EXPECT_EQ(x.Var_List_Type, y.Var_List_Type);
        EXPECT_EQ(x.Cut_After, y.Cut_After);
        // Only the SNMP fields Sample_Network sets are compared. The rest keep their defaults on
        // both sides.
        if (snmp) {
            EXPECT_EQ(x.NS_CommName, y.NS_CommName);
            EXPECT_EQ(x.NS_OnTimer, y.NS_OnTimer);
            EXPECT_EQ(x.NS_Timer, y.NS_Timer);
            EXPECT_EQ(x.IN_Desc, y.IN_Desc);
        }
        ASSERT_EQ(x.Var_List.size(), y.Var_List.size());
        for (std::size_t j = 0; j < x.Var_List.size(); ++j) {
            const TVariabile &v = *x.Var_List[j], &w = *y.Var_List[j];
            EXPECT_EQ(v.Enable, w.Enable);
            EXPECT_EQ(v.Description, w.Description);
            EXPECT_EQ(v.Type_Of_Data, w.Type_Of_Data);
            EXPECT_EQ(v.Function_Field, w.Function_Field);
            EXPECT_EQ(v.Dimension, w.Dimension);
            EXPECT_EQ(v.Unita, w.Unita);
            EXPECT_EQ(v.Scale, w.Scale);
            EXPECT_EQ(v.Storage_Number, w.Storage_Number);
            EXPECT_EQ(v.Tariff, w.Tariff);
            EXPECT_EQ(v.VIFE, w.VIFE);
            EXPECT_EQ(v.BCDtoINT, w.BCDtoINT);
            EXPECT_EQ(v.SWAP, w.SWAP);
            EXPECT_EQ(v.VIF_ASCII, w.VIF_ASCII);
            EXPECT_EQ(v.Length, w.Length);
            EXPECT_EQ(v.TP_Mod_Regs, w.TP_Mod_Regs);
            EXPECT_EQ(v.ForceInteger32, w.ForceInteger32);
            EXPECT_EQ(v.Position, w.Position);
            EXPECT_EQ(v.Post_Operation, w.Post_Operation);
            // The first list is the read-back one and the second the original. In model 10 the
            // file carries no Conv_Float, so the read value must be false even though the sample
            // sets it.
            EXPECT_EQ(v.Conv_Float, snmp && w.Conv_Float);
            if (snmp) {
                EXPECT_EQ(v.Var_CommName, w.Var_CommName);
                EXPECT_EQ(v.Var_OnChange, w.Var_OnChange);
                EXPECT_EQ(v.Var_IP_Add, w.Var_IP_Add);
                EXPECT_EQ(v.Var_Mnemonic, w.Var_Mnemonic);
            }
        }
    }
}

}  // namespace

TEST(MBusNetwork, IsWrittenAsTheEditorWritesItAndReadsBackFieldForField) {
    // One pass per model with its golden text. SCOPED_TRACE tags any failure with the model
    // number.
    for (const auto& [model, golden] : {std::pair{10, Golden_10}, std::pair{21, Golden_21}}) {
        SCOPED_TRACE(model);
        TempDir dir;
        const TNodi_List net = Sample_Network();
        // The file content must match the golden byte for byte, and the read-back must then equal
        // the model in memory, field for field.
        Write_MBus_Network(Path(dir, "M_Bus.xml"), model, net);
        EXPECT_EQ(dir.read("M_Bus.xml"), golden);
        TNodi_List back;
        // An empty returned message is how the reader reports success throughout these tests.
        EXPECT_EQ(Read_MBus_Network(Path(dir, "M_Bus.xml"), model, back), u"");
        Expect_Same(back, net, model == 21);
    }
}

// Each case is one node inside a bare root, and its check sees only that node. This isolates the
// default the reader gives each missing or odd attribute.
TEST(MBusNetwork, ReaderTakesEachAttributesOwnDefault) {
    struct Case {
        const char* name;
        int model;
        const char* xml;
        std::function<void(const TNodo&)> check;
    };
    const Case cases[] = {
        {"only a description", 10, "<Nodo Descrizione=\"d\"/>",
         [](const TNodo& n) {
             EXPECT_TRUE(n.Enable);
             EXPECT_EQ(n.Node_ID_Primary, 1);
             EXPECT_EQ(n.Node_ID_Secondary, 1);
             EXPECT_EQ(n.Node_ID_Type, 0);
             EXPECT_EQ(n.Var_List_Type, 0);
             EXPECT_EQ(n.Cut_After, 249) << "without a number the converter reads all 250 frames";
             // A single sum checks the six flags together against zero.
             EXPECT_EQ(n.Send_SNK + n.Reset_App + n.Node_State + n.Ident_Num + n.BCDtoINT_IN + n.Swap_Ident, 0);
             EXPECT_TRUE(n.Var_List.empty());
         }},
        {"ID names the secondary address", 10,
         "<Nodo Descrizione=\"d\" ID=\"7\" Node_ID_Type=\"1\" ID_Primary=\"9\" ID_Secondary=\"9\"/>",
         [](const TNodo& n) {
             // When ID is present it wins. With Node_ID_Type 1 it fills the secondary address, and
             // ID_Primary and ID_Secondary are then ignored, so the primary stays at its default 1
             // despite ID_Primary="9".
             EXPECT_EQ(n.Node_ID_Secondary, 7);
             EXPECT_EQ(n.Node_ID_Primary, 1);
         }},
        // An ID that is no number is the address in use all the same: the
        // show names it, OK writes it back as the file held it.
        {"an ID that is no number", 10, "<Nodo Descrizione=\"d\" ID=\"x\" ID_Primary=\"9\" ID_Secondary=\"oops\"/>",
         [](const TNodo& n) {
             // With no Node_ID_Type the ID names the primary address. The non-numeric "x" leaves
             // the number at 1, but its text is kept under the ID_Primary key.
             EXPECT_EQ(n.Node_ID_Primary, 1);
             EXPECT_EQ(n.Stored.Text(u"ID_Primary", n.Node_ID_Primary), u"x");
             EXPECT_EQ(n.Node_ID_Secondary, 1);
         }},
        {"enable 2", 10,
         "<Nodo Descrizione=\"d\" Enable_Node=\"2\"><Variabile Enable=\"2\" Desc=\"v\" Type=\"0\" Fun_Field=\"0\" "
         "Dim=\"2\"/></Nodo>",
         [](const TNodo& n) {
             // Only the number 1 or a missing attribute enables. Here "2" disables both the node
             // and its variable.
             EXPECT_FALSE(n.Enable) << "as the image: the number 1 alone, or no attribute";
             ASSERT_EQ(n.Var_List.size(), 1u);
             EXPECT_FALSE(n.Var_List[0]->Enable);
             EXPECT_EQ(n.Var_List[0]->Position, 1) << "missing position";
         }},
        {"storage numbers", 10,
         "<Nodo Descrizione=\"d\" Enable_Node=\"0\" Cut_After=\"260\">"
         "<Variabile Desc=\"a\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" StoNumber=\"4294967295\"/>"
         "<Variabile Desc=\"b\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" StoNumber=\"4294967296\"/>"
         "<Variabile Desc=\"c\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" StoNumber=\"-1\" VIFE=\"300\"/></Nodo>",
         [](const TNodo& n) {
             EXPECT_FALSE(n.Enable);
             // 260 does not fit a byte, and 260 & 0xFF = 4.
             EXPECT_EQ(n.Cut_After, 4) << "low 8 bits";
             ASSERT_EQ(n.Var_List.size(), 3u);
             // Storage numbers are held wider than 32 bits, so 4294967295, 4294967296 and -1 all
             // come back unchanged.
             EXPECT_EQ(n.Var_List[0]->Storage_Number, 4294967295LL);
             // Kept as the file holds them: OK writes back what was read.
             EXPECT_EQ(n.Var_List[1]->Storage_Number, 4294967296LL);
             EXPECT_EQ(n.Var_List[2]->Storage_Number, -1);
             // Past the converter's byte: the default, the text kept for the show to name.
             EXPECT_EQ(n.Var_List[2]->VIFE, 0);
             EXPECT_EQ(n.Var_List[2]->Stored.Text(u"VIFE", 0), u"300");
         }},
        {"a scan-written node in model 21", 21,
         "<Nodo Descrizione=\"d\" Cut_After=\"2\" NS_Desc=\"x\" IN_OnChange=\"5\"/>",
         [](const TNodo& n) {
             // A scan-written node lacks most SNMP attributes, and each missing one reads as false
             // or 0. Unlike Enable_Node, any non-zero IN_OnChange such as "5" reads as true.
             EXPECT_FALSE(n.NS_OnChange);
             EXPECT_FALSE(n.NS_OnTimer);
             EXPECT_EQ(n.NS_Timer, 0);
             EXPECT_EQ(n.NS_Desc, u"x");
             EXPECT_TRUE(n.IN_OnChange);
         }},
        {"SNMP attributes are not read in model 10", 10, "<Nodo Descrizione=\"d\" NS_Desc=\"x\" NS_OnTimer=\"1\"/>",
         [](const TNodo& n) {
             // Model 10 ignores SNMP attributes even when the file has them.
             EXPECT_EQ(n.NS_Desc, u"");
             EXPECT_FALSE(n.NS_OnTimer);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The wrapper has no trailing CRLF or comment, so the reader must not need them.
        dir.write("M_Bus.xml", std::string("<M-Bus_Network>") + c.xml + "</M-Bus_Network>");
        TNodi_List list;
        EXPECT_EQ(Read_MBus_Network(Path(dir, "M_Bus.xml"), c.model, list), u"");
        ASSERT_EQ(list.size(), 1u);
        c.check(*list[0]);
    }
}

// This test does not use TMBusTest, so it loads the default texts itself before expecting a
// non-empty message.
TEST(MBusNetwork, AnUnreadableFileStopsWithAMessageKeepingWhatWasRead) {
    Load_Default_Texts();
    const struct {
        const char* xml;
        std::size_t nodes, vars_of_last;
    } cases[] = {
        {"<M-Bus_Network><Nodo Descrizione=\"a\"/><Nodo ID=\"2\"><Variabile Desc=\"v\" Fun_Field=\"0\" Dim=\"2\"/>"
         "</Nodo><Nodo Descrizione=\"c\"/></M-Bus_Network>",
         2, 0},
        {"<M-Bus_Network><Nodo Descrizione=\"a\"><Variabile Desc=\"v\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\"/>"
         "<Variabile Enable=\"0\" Type=\"0\" Fun_Field=\"0\"/></Nodo></M-Bus_Network>",
         1, 1},
        {"<M-Bus_Network><Nodo Descrizione=\"a\"><Variabile Desc=\"v\" Type=\"x\" Fun_Field=\"0\" Dim=\"2\"/>"
         "</Nodo></M-Bus_Network>",
         1, 0},
        {"<M-Bus_Network><Nodo Descrizione=\"a\">", 0, 0},
    };
    // Each broken file must give a message. The list keeps the nodes, and the last node's
    // variables, read before the fault; a later node, such as "c" in the first case, is never
    // reached. A file cut off inside its first node leaves the list empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TempDir dir;
        dir.write("M_Bus.xml", c.xml);
        TNodi_List list;
        EXPECT_NE(Read_MBus_Network(Path(dir, "M_Bus.xml"), 10, list), u"");
        ASSERT_EQ(list.size(), c.nodes);
        // back() on an empty list would be undefined, hence the guard.
        if (c.nodes) {
            EXPECT_EQ(list.back()->Var_List.size(), c.vars_of_last);
        }
    }
    TNodi_List none;
    TempDir dir;
    // A missing file, unlike a broken one, is no error.
    EXPECT_EQ(Read_MBus_Network(Path(dir, "M_Bus.xml"), 10, none), u"") << "a missing file is an empty network";
    EXPECT_TRUE(none.empty());
}

// With no file, model 10 reads its defaults: no auto calculation, 1439 output bytes and map type
// 1.
TEST(MBusNetwork, GeneralParametersAreReadPerModelAndOnlyTheByteCountIsWrittenBack) {
    TempDir dir;
    const String pg = Path(dir, "ParGen.xml");
    TMBus_ParGen p = Read_MBus_ParGen(pg, 10);
    EXPECT_FALSE(p.Auto_Calc_Byte_Used);
    EXPECT_EQ(p.Num_Byte_Par_Gen, 1439);
    EXPECT_EQ(p.Map_Type_808, 1);

    dir.write("ParGen.xml", "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE><Working_mode>2</Working_mode>"
                            "<PROFINET_NB_OUT>abc</PROFINET_NB_OUT><SNMP_MAP>Variable</SNMP_MAP></Par_Gen>\r\n");
    // Model 10 takes PROFINET_AUTO_CALC_BYTE and Working_mode. The non-numeric PROFINET_NB_OUT
    // "abc" falls back to 1439.
    p = Read_MBus_ParGen(pg, 10);
    EXPECT_TRUE(p.Auto_Calc_Byte_Used);
    EXPECT_EQ(p.Working_Mode, 2);
    EXPECT_EQ(p.Num_Byte_Par_Gen, 1439);
    // Model 21 reads the same file with auto calculation off, working mode 0 and its own byte
    // default of 1024. The map type is still 1 although SNMP_MAP says "Variable".
    p = Read_MBus_ParGen(pg, 21);
    EXPECT_FALSE(p.Auto_Calc_Byte_Used);
    EXPECT_EQ(p.Working_Mode, 0);
    EXPECT_EQ(p.Num_Byte_Par_Gen, 1024);
    EXPECT_EQ(p.Map_Type_808, 1);
    // Read_Map_Type on a missing file gives 0, not the 1 that Read_MBus_ParGen gives.
    EXPECT_EQ(Read_Map_Type(Path(dir, "none.xml")), 0);

    // Only the PROFINET_NB_OUT text changes, and every other byte of the file stays as it was.
    Write_NB_OUT(pg, 77);
    EXPECT_EQ(dir.read("ParGen.xml"),
              "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE><Working_mode>2</Working_mode>"
              "<PROFINET_NB_OUT>77</PROFINET_NB_OUT><SNMP_MAP>Variable</SNMP_MAP></Par_Gen>\r\n");
    // With no PROFINET_NB_OUT element, the writer adds one as the last child of Par_Gen and keeps
    // the comment after the root.
    dir.write("ParGen.xml", "<Par_Gen><A>1</A></Par_Gen>\r\n<!--v-->\r\n");
    Write_NB_OUT(pg, 5);
    EXPECT_EQ(dir.read("ParGen.xml"), "<Par_Gen><A>1</A><PROFINET_NB_OUT>5</PROFINET_NB_OUT></Par_Gen>\r\n<!--v-->\r\n");
}

// The count is where the image places the last value: by the data size,
// except a time point read as registers (6 bytes, whatever the node's list
// type), a value forced to 32 bits (4) and, on model 21 with the variable
// map, one converted to a float (4); a scale byte after the value; model
// 21's fixed map gives every value 20 bytes and no scale byte.
TEST(MBusNetwork, ByteCountFollowsTheImageRules) {
    // A node builder: enabled, with its list type, Node_State and Ident_Num flags.
    auto node = [](Byte listType, Byte ns, Byte in) {
        auto n = std::make_unique<TNodo>();
        n->Enable = true;
        n->Var_List_Type = listType;
        n->Node_State = ns;
        n->Ident_Num = in;
        return n;
    };
    // Every variable gets Length 9, so the expected counts show which dimensions take their size
    // from Length and which do not.
    auto var = [](int type, int dim, bool tp = false, bool scale = false) {
        auto v = std::make_unique<TVariabile>();
        v->Enable = true;
        v->Type_Of_Data = type;
        v->Dimension = dim;
        v->TP_Mod_Regs = tp;
        v->Scale = scale;
        v->Length = 9;
        return v;
    };
    // The fields are the model, the map type (1 the variable map, 0 model 21's fixed map) and
    // single-slave mode.
    const TMBus_Layout_Rules model10{10, 1, 0};
    TNodi_List net;
    // With nothing to place, the count is 1.
    EXPECT_EQ(Calcola_Byte_Usati(net, model10), 1) << "an empty network";
    net.push_back(node(0, 1, 1));
    EXPECT_EQ(Calcola_Byte_Usati(net, model10), 1) << "a node without values is not polled";
    net[0]->Var_List.push_back(var(0, 2, false, true));
    // This is a node with Node_State and Ident_Num set and one scaled value of dimension 2, which
    // gives 10. Single-slave mode adds 4 (14), and model 21's variable map drops the scale byte
    // (9).
    EXPECT_EQ(Calcola_Byte_Usati(net, model10), 10);
    EXPECT_EQ(Calcola_Byte_Usati(net, TMBus_Layout_Rules{10, 1, 1}), 14) << "single-slave mode starts at 4";
    EXPECT_EQ(Calcola_Byte_Usati(net, TMBus_Layout_Rules{21, 0, 0}), 31) << "the fixed map: 3 + 8 + 20";
    EXPECT_EQ(Calcola_Byte_Usati(net, TMBus_Layout_Rules{21, 1, 0}), 9) << "model 21 has no scale byte";
    // Disabling the node brings the count back to the empty network's 1.
    net[0]->Enable = false;
    EXPECT_EQ(Calcola_Byte_Usati(net, model10), 1) << "a disabled node counts nothing";

    // Each case places one value in a node with no state or ident bytes and no scale byte.
    const struct {
        Byte listType;
        int type, dim;
        bool tp, force, flt;
        int model, map;
        int bytes;
    } cases[] = {
        {1, 0, 0, true, false, false, 10, 1, 1},   {1, 20, 0, true, false, false, 10, 1, 6},
        {0, 0, 0, true, false, false, 10, 1, 1},   {0, 20, 0, true, false, false, 10, 1, 6},
        {0, 276, 0, true, false, false, 10, 1, 6}, {0, 20, 3, true, true, false, 10, 1, 6},
        {0, 0, 0, false, true, false, 10, 1, 4},   {0, 0, 3, false, true, false, 10, 1, 4},
        {0, 0, 3, false, false, true, 10, 1, 8},   {0, 0, 3, false, false, true, 21, 1, 4},
        {0, 0, 3, false, false, true, 21, 0, 20},  {0, 0, 1, false, false, false, 10, 1, 2},
        {0, 0, 3, false, false, false, 10, 1, 8},  {0, 0, 4, false, false, false, 10, 1, 3},
        {0, 0, 5, false, false, false, 10, 1, 6},  {0, 0, 6, false, false, false, 10, 1, 4},
        {0, 0, 7, false, false, false, 10, 1, 9},  {0, 0, 255, false, false, false, 10, 1, 2},
    };
    // Read with registers, types 20 and 276 take 6 bytes in either list type, even when forced to
    // 32 bits, while type 0 keeps its dimension's size. A float conversion leaves model 10 at 8
    // bytes, gives 4 on model 21's variable map and 20 on its fixed map.
    for (const auto& c : cases) {
        TNodi_List one;
        one.push_back(node(c.listType, 0, 0));
        auto v = var(c.type, c.dim, c.tp);
        v->ForceInteger32 = c.force;
        v->Conv_Float = c.flt;
        one[0]->Var_List.push_back(std::move(v));
        EXPECT_EQ(Calcola_Byte_Usati(one, TMBus_Layout_Rules{c.model, c.map, 0}), c.bytes)
            << int(c.listType) << " " << c.type << " " << c.dim << " model " << c.model << " map " << c.map;
    }
}

// What a save takes from whoever changed the file meanwhile: the nodes
// written there since the editor read it that the save does not keep as they
// are; the user's own changes to the nodes he was shown are not counted.
TEST(MBusNetwork, ASaveCountsTheNodesWrittenSinceTheShowThatItWouldDropOrChange) {
    using Keys = std::vector<std::string>;
    // Each case lists node keys: those shown in the editor, those now on disk, and those the save
    // writes.
    const struct {
        const char* name;
        Keys shown, on_disk, written;
        int replaced;
    } cases[] = {
        {"a node added there", {"A", "B"}, {"A", "B", "C"}, {"A", "B"}, 1},
        {"a node added there, another changed here", {"A", "B"}, {"A", "B", "C"}, {"A2", "B"}, 1},
        {"a node changed there and kept here", {"A", "B"}, {"A", "B2"}, {"A", "B"}, 1},
        {"the same change made there and here", {"A"}, {"A2"}, {"A2"}, 0},
        {"a node doubled there", {"A"}, {"A", "A"}, {"A"}, 1},
        {"a node doubled there and here", {"A"}, {"A", "A"}, {"A", "A"}, 0},
        {"a node deleted there", {"A", "B"}, {"A"}, {"A", "B"}, 0},
        {"a network written where there was none", {}, {"X", "Y"}, {}, 2},
        {"nothing changed", {"A", "B"}, {"A", "B"}, {}, 0},
    };
    // Every expected count fits one rule: per key, the copies on disk beyond the larger of its
    // shown and written copies. Take "a node doubled there": A has 2 on disk, 1 shown and 1
    // written, so 2 − max(1, 1) = 1. In "nothing changed", writing nothing drops A and B, but both
    // were shown, so the count is 0.
    for (const auto& c : cases)
        EXPECT_EQ(MBus_Nodes_Replaced(c.shown, c.on_disk, c.written), c.replaced) << c.name;

    // A node is known as the editor writes it: what the scan writes beyond
    // that, and the order of its attributes, do not make it another node.
    TempDir dir;
    // The scan adds Reg_Num and Reg_Scale, which the editor does not write, and puts Enable_Node
    // after Descrizione.
    dir.write("M_Bus.xml", "<M-Bus_Network><Nodo Descrizione=\"a\" Reg_Num=\"7\" Enable_Node=\"1\">"
                           "<Variabile Desc=\"v\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" Reg_Scale=\"1\"/></Nodo>"
                           "</M-Bus_Network>");
    TNodi_List scanned;
    ASSERT_EQ(Read_MBus_Network(Path(dir, "M_Bus.xml"), 10, scanned), u"");
    const Keys keys = MBus_Node_Keys(scanned, 10);
    // The scan's file is replaced with the editor's own text for the same nodes. The keys read
    // back must not change.
    dir.write("M_Bus.xml", MBus_Network_Xml(scanned, 10));
    TNodi_List again;
    ASSERT_EQ(Read_MBus_Network(Path(dir, "M_Bus.xml"), 10, again), u"");
    EXPECT_EQ(MBus_Node_Keys(again, 10), keys);
    // Changing only a variable's dimension must change its node's key.
    scanned[0]->Var_List[0]->Dimension = 3;
    EXPECT_NE(MBus_Node_Keys(scanned, 10), keys) << "a variable is part of its node";
}
