#pragma once
// The project's M-Bus network: nodes (one per meter), each owning its
// variables (the data records picked out of the meter's answer), the file
// "M_Bus.xml" that holds it, the keys of "ParGen.xml" its editor works with,
// and the number of process-image bytes the network takes.

#include "framework/System.h"
#include "shell/MBusFieldRules.h"
#include "shell/MBus_Layout.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The texts "M_Bus.xml" held for a node's or variable's numbers and flags,
// each with the value it gave the editor's field. While a field keeps that
// value the text is written back as the file held it ("x7", "0300", a frame
// count past the list's items, a flag "2"), and a text the converter cannot
// take ("abc", "257" for a flag) stays for OK to refuse, never turned into
// the field's default without a word. A value the user sets drops its text.
class TMBus_Stored_Texts {
public:
    // The reading of attribute (MBus_Stored) gave Value; Taken: every door takes the text.
    void Keep(std::u16string_view attribute, const String& text, Int64 value, bool taken);
    // The text the field's value is written as: the stored one while the value is the one it gave.
    String Text(std::u16string_view attribute, Int64 value) const;
    // The user set the field to value on a page that cannot show the stored
    // text (a check box, a list): the text stays only when it gave that
    // value and every door takes it.
    void Applied(std::u16string_view attribute, Int64 value);
    void Drop(std::u16string_view attribute);
    // Only the texts of the attributes named (those a copy takes).
    TMBus_Stored_Texts Only(std::initializer_list<std::u16string_view> attributes) const;

private:
    struct TEntry {
        String Text;
        Int64 Value = 0;
        bool Taken = true;
    };
    std::map<String, TEntry, std::less<>> entries_;
};

// One data record of a meter.
class TVariabile : public TObject {
public:
    bool Enable = false;
    String Description;
    int Type_Of_Data = 0;     // type-of-data code; a scan may give 65535 (none)
    int Function_Field = 0;   // 0 instantaneous, 1 minimum, 2 maximum, 3 during error state
    int Dimension = 0;        // data size code 0..7; a scan may give 255 (no data)
    int Unita = 0;            // 0..10
    bool Scale = false;       // a scale byte follows the value
    // The numbers as the file holds them, out-of-range ones too: a value the
    // page refuses is kept until the user mends it, never turned into another.
    Int64 Storage_Number = 0; // the page takes 0..0xFFFFFFFF
    Int64 Tariff = 0;         // the page takes 0..0xFFFFF
    Byte VIFE = 0;
    bool BCDtoINT = false;
    Byte SWAP = 0;
    Int64 Length = 0;         // bytes of a variable-length value; the page takes 0..191
    String VIF_ASCII;         // the VIF text of type 21
    bool TP_Mod_Regs = false; // a time point in six bytes
    Int64 Position = 0;       // the record's place in the answer; the page takes 1..100 ("By Position" nodes)
    bool ForceInteger32 = false;
    Byte Post_Operation = 0;
    bool Conv_Float = false;  // model 21
    // SNMP settings of the value (model 21).
    String Var_CommName;
    bool Var_OnChange = false;
    bool Var_OnTimer = false;
    Int64 Var_Timer = 0;      // the converter's period is 32 bits unsigned
    String Var_Desc;
    String Var_IP_Add;
    String Var_Mnemonic;
    TMBus_Stored_Texts Stored;
};

using TVar_Lista = std::vector<std::unique_ptr<TVariabile>>;

// One meter of the network; it owns its variables.
class TNodo : public TObject {
public:
    bool Enable = false;
    String Description;
    // The addresses as the file holds them, out-of-range ones too (see TVariabile).
    Int64 Node_ID_Primary = 0;    // the page takes 0..255
    Int64 Node_ID_Secondary = 0;  // the page takes 0..99999999
    Byte Send_SNK = 0;
    Byte Reset_App = 0;
    TVar_Lista Var_List;
    Byte Node_State = 0;        // 1: node-state byte in the image
    Byte Ident_Num = 0;         // 1: identification number (4 bytes) in the image
    Byte BCDtoINT_IN = 0;
    int Swap_Ident = 0;         // 0 "None", 1 "Type 1"
    Byte Node_ID_Type = 0;      // 0 primary, anything else secondary
    Byte Var_List_Type = 0;     // 0 "By Type", 1 "By Position"
    Byte Cut_After = 0;         // index of the frame count 1..250: the low byte of any number stored
    // SNMP settings of the node-state value and of the identification number (model 21).
    String NS_CommName;
    bool NS_OnChange = false;
    bool NS_OnTimer = false;
    Int64 NS_Timer = 0;
    String NS_Desc;
    String NS_IP_Add;
    String NS_Mnemonic;
    String IN_CommName;
    bool IN_OnChange = false;
    bool IN_OnTimer = false;
    Int64 IN_Timer = 0;
    String IN_Desc;
    String IN_IP_Add;
    String IN_Mnemonic;
    TMBus_Stored_Texts Stored;
};

using TNodi_List = std::vector<std::unique_ptr<TNodo>>;

// The address in use: the secondary when Node_ID_Type is not 0.
Int64 Active_ID(const TNodo& Node);

// The texts of the editor's combo boxes; a code is the index of its text.
extern const std::vector<String> Type_Of_Data_Texts;  // 26
extern const std::vector<String> VIFE_Texts;          // 126
extern const std::vector<String> Function_Field_Texts;
extern const std::vector<String> Dimension_Texts;
extern const std::vector<String> Post_Operation_Texts;

constexpr int Type_Time_Point = 20;
constexpr int Type_VIF_ASCII = 21;
constexpr int Dim_Variable_Length = 7;

// Reads "M_Bus.xml" into List, appending the nodes in file order. Only a
// name at which nothing stands at all gives nothing: a folder, a link to
// nothing or to itself, a pipe or a file that cannot be read there is a file
// that cannot be read. The SNMP attributes are read for model 21 only.
// Returns "" when the whole file was read; otherwise the message of what
// stopped the reading, List holding the nodes read until then.
String Read_MBus_Network(const String& Path, int Model, TNodi_List& List);

// Each node as the editor writes it, attributes and variables: two nodes with
// the same key are the same to the file and to the converter.
std::vector<std::string> MBus_Node_Keys(const TNodi_List& List, int Model);
// How many of the nodes in the file now (On_Disk) a save of Written would
// drop or change, counting only those written there since the editor read
// the file (Shown): what the save takes from whoever changed the file.
int MBus_Nodes_Replaced(const std::vector<std::string>& Shown, const std::vector<std::string>& On_Disk,
                        const std::vector<std::string>& Written);

// The document the editor writes, as bytes; and written whole to Path
// (EFCreateError on failure, the old file kept).
std::string MBus_Network_Xml(const TNodi_List& List, int Model);
void Write_MBus_Network(const String& Path, int Model, const TNodi_List& List);

// The keys of "ParGen.xml" the editor reads when shown.
struct TMBus_ParGen {
    bool Auto_Calc_Byte_Used = false;
    int Working_Mode = 0;
    int Num_Byte_Par_Gen = 1439;
    int Map_Type_808 = 1;
};
TMBus_ParGen Read_MBus_ParGen(const String& Path, int Model);
// Why "ParGen.xml" cannot be read, when anything stands at its name that
// cannot be (a folder, a link to nothing or to itself, a pipe, a file that
// is not XML): the editor's readers above then take their defaults, and the
// image builder refuses the project. Empty otherwise.
String MBus_ParGen_Unreadable(const String& Path);

// The SNMP map type of the project: 1 for "VARIABLE", else 0 (also when the
// file or the key is missing).
int Read_Map_Type(const String& Path);

// Sets PROFINET_NB_OUT of an existing "ParGen.xml" to Count, appending the
// element when missing; nothing else of the file changes. EFCreateError (or
// the loading error) when it cannot be done.
void Write_NB_OUT(const String& Path, int Count);

// The network as the process image places it: its enabled nodes with their
// enabled variables.
TMBus_Value_Shape MBus_Value_Shape(const TVariabile& Var);
std::vector<TMBus_Meter_Shape> MBus_Network_Shapes(const TNodi_List& List);
// The bytes of the process image the network uses: the byte after the last
// value the image places (MBus_Data_Bytes), 1 when it places none.
int Calcola_Byte_Usati(const TNodi_List& List, const TMBus_Layout_Rules& Rules);

// Copies of the parts "Copy Variable" and "Copy Node" take: neither the post
// operation, the float conversion nor any SNMP setting.
std::unique_ptr<TVariabile> Copy_Of_Var(const TVariabile& Var);
std::unique_ptr<TNodo> Copy_Of_Node(const TNodo& Node);

// The node-ID dialog's duplicate check: false when a node of List has Number
// as its address in use and that address is of the same kind (Secondary).
bool Check_Node_ID2(const TNodi_List& List, Int64 Number, bool Secondary);
