/*
 * Builds the PROFINET GSDML XML document for the converter models listed in GSDML_Models and saves
 * it through Save_Desc_Lines. Each writer picks its model's row, runs the size reader that fills
 * the GSDML_* globals, checks those values, and then Build_Lines copies them into a TGSDML_Facts
 * and emits the document section by section into a TLines. TLines indents each line from a depth
 * counter that only Open and Close move, so every section writer must pair them in order. The
 * exported functions that take no path look up Model_Code and use the globals as they stand, so a
 * size reader must already have set them. Attribute values and element text pass through
 * GSDML_Escape, while Line and Comment write their text as given.
 */
#include "descfiles/UGSDML_Template.h"

#include "descfiles/DescFile_Text.h"
#include "descfiles/Maker_Identity.h"
#include "descfiles/UGSDML.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"

#include <functional>
#include <utility>

namespace {

// The texts that differ between the templates; X, Y1 and Y2 fill the
// patterns of the text table.
struct TModel_Texts {
    // Name_DAP1 and Info_DAP1 become the values of IDT_NAME_DAP1 and IDT_INFO_DAP1 in
    // External_Texts. Each value is written as given, trailing spaces included.
    const char16_t* Name_DAP1;
    const char16_t* Info_DAP1;
    // Info_M1 is the text of IDT_INFO_M1, the first module's description.
    const char16_t* Info_M1;
    // X is appended to the two FAP texts, for example "FAP for CAN" for CAN_Texts.
    const char16_t* X;
    // Name_M_PB1 is used whole as the IDT_NAME_M_PB1 text; only Y1 and Y2 are built into longer
    // phrases.
    const char16_t* Name_M_PB1;
    // Y1 ends the IDT_INFO_M_PB1 and IDT_NAME_S_PB1 texts. Y2 ends IDT_INFO_S_PB1 and the two
    // IDT_PB_Input texts.
    const char16_t* Y1;
    const char16_t* Y2;
};

// Each text set is shared by every GSDML_Models row that points at it. For example, CAN_Texts
// serves codes 0 and 27 and DMX_Texts serves 22 and 29, so editing one set changes the documents
// of all those models.
const TModel_Texts CANopen_Texts = {u"CANOPEN", u"Profinet CANOPEN Adapter", u"CANOPEN Device", u"CANOPEN",
                                    u"CANOPEN Master ", u"CANOPEN", u"CANOPEN module"};
const TModel_Texts Serial_Texts = {u"Serial", u"Profinet SerialPort  Adapter", u"device SerialPort ", u"SerialPort ",
                                   u"SerialPort  Slave ", u"SerialPort ", u"SerialPort "};
const TModel_Texts SNMP_Agent_Texts = {u"SNMPAgent", u"SNMP Agent Adapter", u"device SNMPAgent", u"SNMPAgent",
                                       u"SNMPAgent ", u"SNMPAgent", u"SNMPAgent"};
const TModel_Texts DMX_Texts = {u"DMXSlave", u"DMX Adapter", u"device DMXSlave", u"DMXSlave", u"DMXSlave ",
                                u"DMXSlave", u"DMXSlave"};
const TModel_Texts J1939_Texts = {u"J1939Device", u"Profinet J1939 Adapter", u"device J1939", u"J1939",
                                  u"J1939 Slave ", u"J1939", u"J1939"};
// The two NMEA2000 sets share Name_DAP1 and differ only in whether "NMEA2000" is written with a
// space. Code 7 uses the first set and code 28 the second.
const TModel_Texts NMEA2000_7_Texts = {u"NMEA2000Device", u"Profinet NMEA2000 Adapter", u"device NMEA2000",
                                       u"NMEA2000", u"NMEA2000 Slave ", u"NMEA2000", u"NMEA2000"};
const TModel_Texts NMEA2000_28_Texts = {u"NMEA2000Device", u"Profinet NMEA 2000 Adapter", u"device NMEA 2000",
                                        u"NMEA 2000", u"NMEA 2000 Slave ", u"NMEA 2000", u"NMEA 2000"};
const TModel_Texts CAN_Texts = {u"CAN", u"Profinet CAN Adapter", u"device CAN", u"CAN", u"CAN", u"CAN", u"CAN"};
const TModel_Texts DeviceNet_Master_Texts = {u"DEVICENET", u"Profinet DEVICENET Master Adapter", u"device DEVICENET",
                                             u"DEVICENET", u"DEVICENET ", u"DEVICENET", u"DEVICENET"};
const TModel_Texts DeviceNet_Slave_Texts = {u"DEVICENET", u"Profinet DEVICENET Slave Adapter", u"device DEVICENET",
                                            u"DEVICENET", u"DEVICENET ", u"DEVICENET", u"DEVICENET"};
const TModel_Texts Modbus_Slave_Texts = {u"Serial", u"Profinet MODBUS Slave Adapter", u"dispositivo MODBUS",
                                         u"MODBUS", u"PROFIBUS slave", u"MODBUS Slave", u"MODBUS Slave"};
const TModel_Texts PROFIBUS_Slave_Texts = {u"PROFIBUSslave", u"PROFIBUS Adapter", u"device PROFIBUSSlave",
                                           u"PROFIBUSSlave", u"PROFIBUSSlave ", u"PROFIBUSSlave", u"PROFIBUSSlave"};
const TModel_Texts MBus_Texts = {u"MBmaster", u"Profinet MBUS master Adapter", u"dispositivo MBUS", u"MBUS",
                                 u"MBUS master ", u"MBUS master", u"MBUS master"};
const TModel_Texts Modbus_Master_Texts = {u"Serial", u"Profinet MODBUS Master Adapter", u"dispositivo MODBUS",
                                          u"MODBUS", u"PROFIBUS slave", u"MODBUS master", u"MODBUS master"};
const TModel_Texts Modbus_TCP_Master_Texts = {u"TCPmaster", u"Modbus TCP Master Adapter", u"Modbus TCP Device",
                                              u"Modbus TCP", u"Modbus TCP Master ", u"Modbus TCP", u"Modbus TCP Master"};
const TModel_Texts Modbus_TCP_Slave_Texts = {u"TCPSlave", u"Modbus TCP Slave Adapter", u"device ModBusTCPSlave",
                                             u"ModBusTCPSlave", u"ModBusTCPSlave ", u"ModBusTCPSlave", u"ModBusTCPSlave"};
const TModel_Texts EtherNetIP_Texts = {u"EtherNet/IP", u"Profinet EtherNet/IP Adapter", u"device EtherNet/IP",
                                       u"EtherNet/IP", u"EtherNet/IP", u"EtherNet/IP", u"EtherNet/IP"};
const TModel_Texts Ethernet_Texts = {u"ETHERNETDevice", u"Profinet ETHERNET Adapter", u"device ETHERNET", u"ETHERNET",
                                     u"ETHERNET Device ", u"ETHERNET", u"ETHERNET"};

// Family A writes subslot 1, NumberOfAR="2" and module ident 0x00000002 for IDM_1. Family B writes
// subslot 0, no NumberOfAR and ident 0x00000001.
enum class TFamily { A, B };
// PROFIBUS narrows IOConfigData to 250 and the accepted lengths to 244. Modbus_RTU switches to the
// IDT_Input/IDT_Output text ids, AllowedInSlots and the shorter reduction-ratio list. Two_Modules
// splits data above 1024 bytes into a second module.
enum class TVariant { Plain, PROFIBUS, Modbus_RTU, Two_Modules };

// One row per model code, holding every per-model choice the document depends on.
struct TGSDML_Model {
    // Matched against Model_Code by Find_Model, and also passed to Profinet_Device_ID to form the
    // DeviceID attribute.
    int Model;
    const TModel_Texts* Texts;
    TFamily Family;
    // When false, ImplementationType and DNS_CompatibleName are built from "SERIAL" and the
    // station name is neither read nor checked.
    bool Station_Name;  // false: the fixed text "SERIAL"
    // Product_Family becomes the ProductFamily attribute of Family. Order_Number becomes the DAP's
    // OrderNumber value.
    const char16_t* Product_Family;
    const char16_t* Order_Number;
    // When true, the file is declared UTF-8, saved as Utf8Bom, and skips the Latin-1 station
    // check.
    bool Bom;           // false: no byte-order mark, declared iso-8859-1
    TVariant Variant;
};

// Find_Model returns the first row whose code matches, so each code must appear only once. Rows
// sharing a text set can still differ, for example J1939 code 6 is family B with a station name,
// while code 14 is family A without one.
const TGSDML_Model GSDML_Models[] = {
    {0, &CAN_Texts, TFamily::A, true, u"GX52829", u"GX52829-A1", false, TVariant::Plain},
    {27, &CAN_Texts, TFamily::A, true, u"GX52814", u"GX52814", false, TVariant::Plain},
    {1, &DeviceNet_Master_Texts, TFamily::A, false, u"GX52831", u"GX52831-A1", true, TVariant::Plain},
    {2, &DeviceNet_Slave_Texts, TFamily::A, false, u"GX52832", u"GX52832-A1", true, TVariant::Plain},
    {3, &PROFIBUS_Slave_Texts, TFamily::A, false, u"GX52828", u"GX52828-A1", true, TVariant::PROFIBUS},
    {4, &Modbus_Master_Texts, TFamily::A, true, u"GX52825", u"GX52825-A1", true, TVariant::Modbus_RTU},
    {25, &Modbus_Master_Texts, TFamily::A, true, u"GX529-K311", u"GX529-K311", true, TVariant::Modbus_RTU},
    {5, &Modbus_Slave_Texts, TFamily::B, true, u"GX52826", u"GX52826-A1", false, TVariant::Modbus_RTU},
    {26, &Modbus_Slave_Texts, TFamily::B, true, u"GX529-K312", u"GX529-K312", false, TVariant::Modbus_RTU},
    {6, &J1939_Texts, TFamily::B, true, u"GX52833", u"GX52833", true, TVariant::Plain},
    {7, &NMEA2000_7_Texts, TFamily::B, true, u"GX52823", u"GX52823", true, TVariant::Plain},
    {8, &CANopen_Texts, TFamily::A, false, u"GX52830", u"GX52830", true, TVariant::Plain},
    {9, &Serial_Texts, TFamily::B, true, u"GX52824", u"GX52824", true, TVariant::Plain},
    {10, &MBus_Texts, TFamily::A, true, u"GX52802", u"GX52802-B2", true, TVariant::Plain},
    {11, &Modbus_TCP_Master_Texts, TFamily::A, false, u"GX52834", u"GX52834", true, TVariant::Two_Modules},
    {12, &Modbus_TCP_Slave_Texts, TFamily::A, true, u"GX52835", u"GX52835-A1", true, TVariant::Plain},
    {13, &EtherNetIP_Texts, TFamily::A, false, u"GX52839", u"GX52839-A1", true, TVariant::Plain},
    {14, &J1939_Texts, TFamily::A, false, u"GX52819", u"GX52819", true, TVariant::Plain},
    {20, &SNMP_Agent_Texts, TFamily::A, true, u"GX52836", u"GX52836-A1", true, TVariant::Plain},
    {22, &DMX_Texts, TFamily::A, false, u"GX52837", u"GX52837-A1", true, TVariant::Plain},
    {29, &DMX_Texts, TFamily::A, false, u"GX529-K314", u"GX529-K314", true, TVariant::Plain},
    {24, &CANopen_Texts, TFamily::A, true, u"GX52817", u"GX52817", true, TVariant::Plain},
    {28, &NMEA2000_28_Texts, TFamily::B, true, u"GX52820", u"GX52820", false, TVariant::Plain},
    {31, &Ethernet_Texts, TFamily::B, true, u"GX52838", u"GX52838", true, TVariant::Plain},
};

// A linear search that returns null for a code without a template. GSDML_Has_Template and the
// exported functions depend on that null.
const TGSDML_Model* Find_Model(int model) {
    for (const TGSDML_Model& m : GSDML_Models)
        if (m.Model == model) return &m;
    return nullptr;
}

// The row of a writer that serves first (and second): the second code's
// values only when the program is built for it.
const TGSDML_Model& Writer_Model(int first, int second = -1) {
    // Example: Write_GSDML_CAN passes 0 and 27. With Model_Code 27 this picks row 27, and with any
    // other code, including 0, it picks row 0. The default of -1 fails the `second >= 0` test, so
    // it never matches. Every code the writers below pass has a row here.
    return *Find_Model(second >= 0 && Model_Code == second ? second : first);
}

using TAttrs = std::vector<std::pair<const char16_t*, String>>;

// The lines of one document, indented by nesting depth.
class TLines {
public:
    // Indents two spaces per open element and writes the text unescaped, so callers must escape
    // anything taken from the project.
    void Line(const String& text) { lines_.push_back(StringOfChar(u' ', 2 * depth_) + text); }
    // Open writes its tag and then deepens, and Close undoes the depth before writing. That keeps
    // an end tag aligned with its start tag, but an unmatched Open shifts every later line.
    void Open(const char16_t* tag, const TAttrs& attrs = {}) {
        Line(u"<" + String(tag) + Attrs(attrs) + u">");
        ++depth_;
    }
    void Close(const char16_t* tag) {
        --depth_;
        Line(u"</" + String(tag) + u">");
    }
    // Writes a self-closing element. Its attributes are escaped, but the tag name is not.
    void Leaf(const char16_t* tag, const TAttrs& attrs) { Line(u"<" + String(tag) + Attrs(attrs) + u"/>"); }
    // Escapes only the element content; the tag is written as given, in both the opening and the
    // closing form.
    void Text(const char16_t* tag, const String& text) {
        Line(u"<" + String(tag) + u">" + GSDML_Escape(text) + u"</" + tag + u">");
    }
    // The text goes in unescaped; only fixed texts of this file are passed here.
    void Comment(const String& text) { Line(u"<!--" + text + u"-->"); }
    // Keeps the attributes in the order given and escapes only the values. An empty list yields an
    // empty string, so Open then writes a bare `<tag>`.
    static String Attrs(const TAttrs& attrs) {
        String s;
        for (const auto& [name, value] : attrs) s += u" " + String(name) + u"=\"" + GSDML_Escape(value) + u"\"";
        return s;
    }
    // Public so that Build_Lines can move the finished lines out without copying them.
    std::vector<String> lines_;

private:
    int depth_ = 0;
};

// Used both as the default namespace and as the first part of xsi:schemaLocation, so the two
// always agree.
const char16_t* const Namespace = u"http://www.profibus.com/GSDML/2003/11/DeviceProfile";

// The module's IOData. The plain templates always write both items, with
// whatever lengths were read; the split module writes an item only when its
// share is positive, and no child at all when neither is.
void Module_IOData(TLines& d, int in, int out, const String& in_text, const String& out_text, bool positive_only) {
    // Example for the split module: in 0, out 8 writes only the Output item. In 0, out 0 writes a
    // bare IOData leaf that still carries the IOPS/IOCS lengths. Without positive_only, even zero
    // lengths are written.
    const bool with_in = !positive_only || in > 0;
    const bool with_out = !positive_only || out > 0;
    const TAttrs lengths = {{u"IOPS_Length", u"1"}, {u"IOCS_Length", u"1"}};
    if (!with_in && !with_out) {
        d.Leaf(u"IOData", lengths);
        return;
    }
    // Builds the whole DataItem on one line, so each Input or Output element stays on a single
    // line instead of nesting through Open and Close.
    auto item = [](int length, const String& text_id) {
        return u"<DataItem" +
               TLines::Attrs({{u"DataType", u"OctetString"}, {u"Length", IntToStr(length)}, {u"TextId", text_id}}) + u"/>";
    };
    d.Open(u"IOData", lengths);
    if (with_in) d.Line(u"<Input>" + item(in, in_text) + u"</Input>");
    if (with_out) d.Line(u"<Output>" + item(out, out_text) + u"</Output>");
    d.Close(u"IOData");
}

// One ModuleItem; M is "M1" or "M2".
void Module_Item(TLines& d, const String& id, const String& ident, const String& sub_ident, const String& M,
                 const std::function<void()>& io_data) {
    // Writes the same structure for "M1" and "M2". Every TextId built from M must have a matching
    // text in External_Texts, which defines the M2 texts only when second_module is true. io_data
    // runs between the submodule's opening tag and RecordDataList, so IOData comes first inside
    // VirtualSubmoduleItem.
    d.Open(u"ModuleItem", {{u"ID", id}, {u"ModuleIdentNumber", ident}});
    d.Open(u"ModuleInfo");
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_" + M}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_" + M}});
    d.Leaf(u"OrderNumber", {{u"Value", u"12345-0040-M"}});
    d.Close(u"ModuleInfo");
    d.Open(u"VirtualSubmoduleList");
    d.Open(u"VirtualSubmoduleItem", {{u"ID", id}, {u"SubmoduleIdentNumber", sub_ident}});
    io_data();
    d.Open(u"RecordDataList");
    // A two-byte parameter record at index 128, preset to zero by Const. Ref describes a 2-bit
    // field with default 2 and range 0..2, matching the three Assign contents 0, 1 and 2 in
    // Value_List. ValueItemTarget must equal the ValueItem ID written there.
    d.Open(u"ParameterRecordDataItem", {{u"Index", u"128"}, {u"Length", u"2"}});
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_" + M + u"_IDT_REF_channel"}});
    d.Leaf(u"Const", {{u"ByteOffset", u"0"}, {u"Data", u"0x00,0x00"}});
    d.Leaf(u"Ref", {{u"TextId", u"IDT_REF_reaction_to_cpu_stop"},
                    {u"Visible", u"true"},
                    {u"DataType", u"BitArea"},
                    {u"ByteOffset", u"0"},
                    {u"BitOffset", u"0"},
                    {u"BitLength", u"2"},
                    {u"DefaultValue", u"2"},
                    {u"AllowedValues", u"0..2"},
                    {u"ValueItemTarget", u"IDV_reaction_to_cpu_stop"},
                    {u"ID", u"IDT_REF_reaction_to_cpu_stop"}});
    // The channel menu item points to the Base_Parameters item, which points to the parameter Ref.
    // Because both IDs contain M, the two modules get separate menus.
    d.Open(u"MenuList");
    d.Open(u"MenuItem", {{u"ID", u"IDT_NAME_" + M + u"_IDT_REF_channel"}});
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_" + M + u"_IDT_REF_channel"}});
    d.Leaf(u"MenuRef", {{u"MenuTarget", u"IDT_NAME_" + M + u"_Base_Parameters"}});
    d.Close(u"MenuItem");
    d.Open(u"MenuItem", {{u"ID", u"IDT_NAME_" + M + u"_Base_Parameters"}});
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_" + M + u"_Base_Parameters"}});
    d.Leaf(u"ParameterRef", {{u"ParameterTarget", u"IDT_REF_reaction_to_cpu_stop"}});
    d.Close(u"MenuItem");
    d.Close(u"MenuList");
    d.Close(u"ParameterRecordDataItem");
    d.Close(u"RecordDataList");
    // The submodule repeats its module's name and info text ids.
    d.Open(u"ModuleInfo");
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_" + M}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_" + M}});
    d.Close(u"ModuleInfo");
    d.Close(u"VirtualSubmoduleItem");
    d.Close(u"VirtualSubmoduleList");
    d.Close(u"ModuleItem");
}

constexpr int Module_Max = 1024;  // bytes each way that one Modbus TCP master module carries

// What every part of the document takes from the model.
struct TGSDML_Facts {
    // Members are initialised in their declaration order at the field lines below. second_module
    // needs in and out, and dns_name needs station, so reordering the fields would make them read
    // uninitialised values. Example: with Two_Modules, in 1500 and out 200 sets second_module,
    // while 1024 and 1024 does not.
    explicit TGSDML_Facts(const TGSDML_Model& m)
        : m(m),
          t(*m.Texts),
          family_a(m.Family == TFamily::A),
          rtu(m.Variant == TVariant::Modbus_RTU),
          in(GSDML_Input_Len),
          out(GSDML_Output_Len),
          second_module(m.Variant == TVariant::Two_Modules && (in > Module_Max || out > Module_Max)),
          station(m.Station_Name ? GSDML_Station_Name : String(u"SERIAL")),
          // A PROFINET name of station is lower case; the implementation type is free text.
          dns_name(LowerCase(station)),
          vendor(Maker.Vendor_Name),
          in_text(rtu ? u"IDT_Input" : u"IDT_Input_1"),
          out_text(rtu ? u"IDT_Output" : u"IDT_Output_1") {}
    // m and t refer to the static tables above, so they outlive every Facts object.
    const TGSDML_Model& m;
    const TModel_Texts& t;
    // rtu decides the text ids in in_text and out_text, and External_Texts defines exactly the
    // pair that matches.
    const bool family_a, rtu;
    const int in, out;
    const bool second_module;
    // dns_name is the station lower-cased, for example "SERIAL" becomes "serial".
    const String station, dns_name, vendor, in_text, out_text;
};

// Identical for every model; nothing here depends on the project.
void Profile_Header(TLines& d) {
    d.Open(u"ProfileHeader");
    d.Text(u"ProfileIdentification", u"PROFINET Device Profile");
    d.Text(u"ProfileRevision", u"1.00");
    d.Text(u"ProfileName", u"Device Profile for PROFINET Devices");
    d.Text(u"ProfileSource", u"PROFIBUS Nutzerorganisation e. V. (PNO)");
    d.Text(u"ProfileClassID", u"Device");
    d.Open(u"ISO15745Reference");
    d.Text(u"ISO15745Part", u"4");
    d.Text(u"ISO15745Edition", u"1");
    d.Text(u"ProfileTechnology", u"GSDML");
    d.Close(u"ISO15745Reference");
    d.Close(u"ProfileHeader");
}

// VendorID and DeviceID are written as "0x" followed by IntToHex with four digits.
void Device_Identity(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"DeviceIdentity", {{u"VendorID", u"0x" + IntToHex(Maker.Profinet_Vendor_ID, 4)},
                               {u"DeviceID", u"0x" + IntToHex(Profinet_Device_ID(f.m.Model), 4)}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_Device"}});
    d.Leaf(u"VendorName", {{u"Value", f.vendor}});
    d.Close(u"DeviceIdentity");
    d.Open(u"DeviceFunction");
    d.Leaf(u"Family", {{u"MainFamily", u"Gateway"}, {u"ProductFamily", f.m.Product_Family}});
    d.Close(u"DeviceFunction");
}

// The DAP's own name and info use the DAP1 text ids, and its order number comes from the model
// row.
void DAP_Module_Info(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"ModuleInfo");
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_DAP1"}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_DAP1"}});
    d.Leaf(u"VendorName", {{u"Value", f.vendor}});
    d.Leaf(u"OrderNumber", {{u"Value", f.m.Order_Number}});
    d.Close(u"ModuleInfo");
}

// The subslot numbers 32768 to 32770 must match those given to the interface and port items in
// DAP_System_Submodules. The 1440-byte limits match Check_Lengths, and the PROFIBUS rows get 250.
// IDM_2 is offered in slot 2 only when Module_List writes it.
void DAP_Slots_And_Modules(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"SubslotList");
    d.Leaf(u"SubslotItem", {{u"SubslotNumber", f.family_a ? u"1" : u"0"}, {u"TextId", u"IDT_SUBSLOT_1"}});
    d.Leaf(u"SubslotItem", {{u"SubslotNumber", u"32768"}, {u"TextId", u"IDT_SUBSLOT_Interface"}});
    d.Leaf(u"SubslotItem", {{u"SubslotNumber", u"32769"}, {u"TextId", u"IDT_SUBSLOT_Port1"}});
    d.Leaf(u"SubslotItem", {{u"SubslotNumber", u"32770"}, {u"TextId", u"IDT_SUBSLOT_Port2"}});
    d.Close(u"SubslotList");
    if (f.m.Variant == TVariant::PROFIBUS)
        d.Leaf(u"IOConfigData", {{u"MaxInputLength", u"250"}, {u"MaxOutputLength", u"250"}});
    else
        d.Leaf(u"IOConfigData", {{u"MaxInputLength", u"1440"}, {u"MaxOutputLength", u"1440"}, {u"MaxDataLength", u"2880"}});
    d.Open(u"UseableModules");
    d.Leaf(u"ModuleItemRef", {{u"ModuleItemTarget", u"IDM_1"}, {f.rtu ? u"AllowedInSlots" : u"FixedInSlots", u"1"}});
    if (f.second_module) d.Leaf(u"ModuleItemRef", {{u"ModuleItemTarget", u"IDM_2"}, {u"FixedInSlots", u"2"}});
    d.Close(u"UseableModules");
}

// A fixed virtual submodule with identifier 0x00000000 and no data items, the same for every
// model.
void DAP_Virtual_Submodules(TLines& d) {
    d.Open(u"VirtualSubmoduleList");
    d.Open(u"VirtualSubmoduleItem", {{u"ID", u"IDS_V1"}, {u"SubmoduleIdentNumber", u"0x00000000"}});
    d.Leaf(u"IOData", {{u"IOPS_Length", u"1"}, {u"IOCS_Length", u"1"}});
    d.Open(u"ModuleInfo");
    d.Leaf(u"Name", {{u"TextId", u"IDT_NAME_VS1"}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_VS1"}});
    d.Close(u"ModuleInfo");
    d.Close(u"VirtualSubmoduleItem");
    d.Close(u"VirtualSubmoduleList");
}

// NumberOfAR is written only for family A. RTU models get the reduction ratios up to 32, and the
// others up to 512.
void DAP_System_Submodules(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"SystemDefinedSubmoduleList");
    d.Open(u"InterfaceSubmoduleItem", {{u"ID", u"IDS_I"},
                                       {u"SubmoduleIdentNumber", u"0x00000001"},
                                       {u"SubslotNumber", u"32768"},
                                       {u"TextId", u"IDT_NAME_IS"},
                                       {u"SupportedRT_Classes", u"RT_CLASS_1"},
                                       {u"SupportedProtocols", u"SNMP;LLDP"},
                                       {u"SupportedMibs", u"MIB2"}});
    if (f.family_a) d.Open(u"ApplicationRelations", {{u"NumberOfAR", u"2"}});
    else d.Open(u"ApplicationRelations");
    d.Leaf(u"TimingProperties",
           {{u"SendClock", u"32"}, {u"ReductionRatio", f.rtu ? u"1 2 4 8 16 32" : u"1 2 4 8 16 32 64 128 256 512"}});
    d.Close(u"ApplicationRelations");
    d.Close(u"InterfaceSubmoduleItem");
    // p is compared as a String, because comparing the two char16_t pointers would compare
    // addresses rather than text.
    for (const char16_t* p : {u"1", u"2"})
        d.Leaf(u"PortSubmoduleItem", {{u"ID", u"IDS_P" + String(p)},
                                      {u"SubmoduleIdentNumber", u"0x00000002"},
                                      {u"SubslotNumber", p == String(u"1") ? u"32769" : u"32770"},
                                      {u"TextId", u"IDT_NAME_PS" + String(p)},
                                      {u"MaxPortRxDelay", u"350"},
                                      {u"MaxPortTxDelay", u"160"}});
    d.Close(u"SystemDefinedSubmoduleList");
}

// ImplementationType and DNS_CompatibleName are the only project-dependent attributes here. The
// sections below follow in the order the DAP item lists them.
void Device_Access_Points(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"DeviceAccessPointList");
    d.Open(u"DeviceAccessPointItem", {{u"PNIO_Version", u"V2.3"},
                                      {u"RequiredSchemaVersion", u"V2.25"},
                                      {u"ID", u"IDD_1"},
                                      {u"PhysicalSlots", u"0..4"},
                                      {u"ModuleIdentNumber", u"0x00000001"},
                                      {u"MinDeviceInterval", u"64"},
                                      {u"ImplementationType", f.station},
                                      {u"DNS_CompatibleName", f.dns_name},
                                      {u"FixedInSlots", u"0"},
                                      {u"ObjectUUID_LocalIndex", u"1"},
                                      {u"MultipleWriteSupported", u"true"},
                                      {u"MaxSupportedRecordSize", u"8192"},
                                      {u"ParameterizationSpeedupSupported", u"true"},
                                      {u"PowerOnToCommReady", u"350"},
                                      {u"DeviceAccessSupported", u"true"},
                                      {u"SharedDeviceSupported", u"true"},
                                      {u"CheckDeviceID_Allowed", u"false"},
                                      {u"NameOfStationNotTransferable", u"true"}});
    DAP_Module_Info(d, f);
    DAP_Slots_And_Modules(d, f);
    DAP_Virtual_Submodules(d);
    DAP_System_Submodules(d, f);
    // These two lines go into the document as XML comments, so the FieldbusIntegrationSlots
    // element stays commented out.
    d.Comment(u"This element tells the engineering tool that the DAP supports fieldbus integration (slot clusters).");
    d.Comment(u"FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/");
    d.Close(u"DeviceAccessPointItem");
    d.Close(u"DeviceAccessPointList");
}

// split follows the variant alone, while second_module also needs a length above 1024. Example: in
// 1500, out 300 gives IDM_1 1024 in and 300 out, and IDM_2 476 in with no Output. In 0, out 0
// gives IDM_1 a bare IOData.
void Module_List(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"ModuleList");
    d.Comment(u"The \"normal\" module carrying the FAP.");
    const bool split = f.m.Variant == TVariant::Two_Modules;
    Module_Item(d, u"IDM_1", f.family_a ? u"0x00000002" : u"0x00000001", u"0x00000001", u"M1", [&] {
        // The Modbus TCP master's first module carries at most 1024 bytes each way.
        if (split)
            Module_IOData(d, f.in > Module_Max ? Module_Max : f.in, f.out > Module_Max ? Module_Max : f.out, f.in_text, f.out_text,
                          true);
        else
            Module_IOData(d, f.in, f.out, f.in_text, f.out_text, false);
    });
    if (f.second_module)
        Module_Item(d, u"IDM_2", u"0x00000002", u"0x00000002", u"M2", [&] {
            // The second module always uses the "_1" text ids; the one Two_Modules row is not RTU,
            // so those texts are defined.
            Module_IOData(d, f.in > Module_Max ? f.in - Module_Max : 0, f.out > Module_Max ? f.out - Module_Max : 0,
                          u"IDT_Input_1", u"IDT_Output_1", true);
        });
    d.Close(u"ModuleList");
}

// The ID must equal the Ref's ValueItemTarget, and the Content values 0 to 2 cover its
// AllowedValues.
void Value_List(TLines& d) {
    d.Open(u"ValueList");
    d.Open(u"ValueItem", {{u"ID", u"IDV_reaction_to_cpu_stop"}});
    d.Open(u"Assignments");
    d.Leaf(u"Assign", {{u"TextId", u"IDT_ASSIGN_do_set_substitude_values"}, {u"Content", u"0"}});
    d.Leaf(u"Assign", {{u"TextId", u"IDT_ASSIGN_do_values_will_hold"}, {u"Content", u"1"}});
    d.Leaf(u"Assign", {{u"TextId", u"IDT_ASSIGN_do_continue_counting"}, {u"Content", u"2"}});
    d.Close(u"Assignments");
    d.Close(u"ValueItem");
    d.Close(u"ValueList");
}

// Fixed for every model; its text ids are defined in External_Texts.
void Category_List(TLines& d) {
    d.Open(u"CategoryList");
    d.Open(u"CategoryItem", {{u"ID", u"IDC_DI"}, {u"TextId", u"IDT_CATEGORY_DI"}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_DI"}});
    d.Close(u"CategoryItem");
    d.Open(u"CategoryItem", {{u"ID", u"IDC_DO"}, {u"TextId", u"IDT_CATEGORY_DO"}});
    d.Leaf(u"InfoText", {{u"TextId", u"IDT_INFO_DO"}});
    d.Close(u"CategoryItem");
    d.Close(u"CategoryList");
}

// Defines every TextId the sections reference. Conditional entries mirror their use: the M2 texts
// follow second_module, and IDT_Input/IDT_Output versus the "_1" ids follow rtu. text_vf writes
// the same data with Value before TextId.
void External_Texts(TLines& d, const TGSDML_Facts& f) {
    d.Open(u"ExternalTextList");
    d.Open(u"PrimaryLanguage");
    auto text = [&d](const char16_t* id, const String& value) { d.Leaf(u"Text", {{u"TextId", id}, {u"Value", value}}); };
    auto text_vf = [&d](const char16_t* id, const String& value) { d.Leaf(u"Text", {{u"Value", value}, {u"TextId", id}}); };
    // Converted to String once so that each text below can be built with +, for example
    // "Description of CAN" for CAN_Texts.
    const String X = f.t.X, Y1 = f.t.Y1, Y2 = f.t.Y2;
    text(u"IDT_INFO_Device", f.vendor + u" Gateways");
    text(u"IDT_NAME_DAP1", f.t.Name_DAP1);
    text(u"IDT_INFO_DAP1", f.t.Info_DAP1);
    text(u"IDT_SUBSLOT_1", u"Subslot 1");
    text(u"IDT_SUBSLOT_Interface", u"Interface");
    text(u"IDT_SUBSLOT_Port1", u"Port 1");
    text(u"IDT_SUBSLOT_Port2", u"Port 2");
    text(u"IDT_RECORD_NAME_Head", u"Parameters of head module");
    text(u"IDT_REF_Power", u"Percent power");
    text(u"IDT_NAME_VS1", u"Submodule V1");
    text(u"IDT_INFO_VS1", u"Description of submodule V1");
    text(u"IDT_NAME_IS", u"I");
    text(u"IDT_NAME_PS1", u"P1");
    text(u"IDT_NAME_PS2", u"P2");
    text(u"IDT_NAME_M1", u"Module");
    text(u"IDT_INFO_M1", f.t.Info_M1);
    if (f.second_module) {
        text(u"IDT_NAME_M2", u"Module2");
        text(u"IDT_INFO_M2", u"Modbus TCP Device 2");
    }
    text(u"IDT_NAME_FAP", u"FAP for " + X);
    text(u"IDT_INFO_FAP", u"Description of FAP for " + X);
    text(u"IDT_RECORD_NAME_SlotCluster", u"Parameters of the FAP");
    text(u"IDT_REF_SlotClusterBegin", u"Beginning of slot cluster");
    text(u"IDT_NAME_M_PB1", f.t.Name_M_PB1);
    text(u"IDT_INFO_M_PB1", u"Description of " + Y1);
    text(u"IDT_NAME_S_PB1", u"Module of a " + Y1);
    text(u"IDT_INFO_S_PB1", u"Description of module of a " + Y2);
    text(u"IDT_PB_Input", u"Digital input " + Y2);
    text(u"IDT_PB_InputBit0", u"Digital input bit " + Y2);
    text(u"IDT_NAME_S1", u"Submodule 1");
    text(u"IDT_INFO_S1", u"Description of submodule 1");
    if (f.rtu) {
        text(u"IDT_Input", u"Input byte");
        text(u"IDT_NAME_S2", u"Submodule 2");
        text(u"IDT_INFO_S2", u"Description of submodule 2");
        text(u"IDT_Output", u"Output byte");
    } else {
        text(u"IDT_Input_1", u"Input byte");
        text(u"IDT_Output_1", u"Output word");
    }
    text(u"IDT_CATEGORY_DI", u"Digital Input");
    text(u"IDT_INFO_DI", u"Description of digital input");
    text(u"IDT_CATEGORY_DO", u"Digital output");
    text(u"IDT_INFO_DO", u"Description of digital output");
    text(u"IDT_NAME_M1_IDT_REF_channel", u"Canale x");
    if (f.second_module) text(u"IDT_NAME_M2_IDT_REF_channel", u"Canale x 2");
    text(u"IDT_REF_reaction_to_cpu_stop", u"Reaction to CPU STOP");
    text(u"IDT_NAME_M1_Base_Parameters", u"Base Parameters");
    if (f.second_module) text(u"IDT_NAME_M2_Base_Parameters", u"Base Parameters 2");
    text_vf(u"IDT_ASSIGN_do_set_substitude_values", u"Output substitute value");
    text_vf(u"IDT_ASSIGN_do_values_will_hold", u"Keep last value");
    text_vf(u"IDT_ASSIGN_do_continue_counting", u"Continue operation");
    d.Close(u"PrimaryLanguage");
    d.Close(u"ExternalTextList");
}

// Facts are taken once, so every section sees the same lengths and station. The declared encoding
// follows Bom, as Encoding_Of does, so the declaration and the saved bytes agree. GSDML_Escape may
// throw while the lines are built.
std::vector<String> Build_Lines(const TGSDML_Model& m) {
    const TGSDML_Facts f(m);
    TLines d;
    d.Line(String(u"<?xml version=\"1.0\" encoding=\"") + (m.Bom ? u"UTF-8" : u"iso-8859-1") + u"\"?>");
    d.Comment(u"A fieldbus integration example.");
    d.Open(u"ISO15745Profile", {{u"xmlns", Namespace},
                                {u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance"},
                                {u"xsi:schemaLocation", String(Namespace) + u" ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"}});
    Profile_Header(d);
    d.Open(u"ProfileBody");
    Device_Identity(d, f);
    d.Open(u"ApplicationProcess");
    Device_Access_Points(d, f);
    Module_List(d, f);
    Value_List(d);
    Category_List(d);
    External_Texts(d, f);
    d.Close(u"ApplicationProcess");
    d.Close(u"ProfileBody");
    d.Close(u"ISO15745Profile");
    return std::move(d.lines_);
}

// Bom rows are saved with a byte-order mark, and the others in Latin-1, as the XML declaration
// states.
TDescEncoding Encoding_Of(const TGSDML_Model& m) { return m.Bom ? TDescEncoding::Utf8Bom : TDescEncoding::Latin1; }

// The station name is the only text of the project in the document; a
// character that the file's declared encoding cannot hold is named to the
// user rather than written as something else.
void Check_Station_Latin1(const TGSDML_Model& m) {
    // UTF-8 rows can hold any character, and rows using "SERIAL" never write the project's name,
    // so both return early.
    if (m.Bom || !m.Station_Name) return;
    const String& name = GSDML_Station_Name;
    // Stops at the first character above 0xFF, so "Ü" (0xDC) passes. Example: the pair D83D DE00
    // becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 before it is named. A lone high surrogate
    // is named as itself.
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (c <= 0xFF) continue;
        // A character beyond U+FFFF is named as itself, not by its first surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
        throw EDescFileError(Lang_Message(1189, {name, Describe_Char(c)}));
    }
}

// PROFINET carries at most 1440 bytes each way; the PROFIBUS slave model's
// data come from PROFIBUS, which carries at most 244.
void Check_Lengths(const TGSDML_Model& m) {
    // Input is checked before output, so it is reported first. Example: a PROFIBUS row with input
    // 300 raises message 1104 with the field, 300, 0 and 244. A negative length is refused the
    // same way.
    const int most = m.Variant == TVariant::PROFIBUS ? 244 : 1440;
    const std::pair<int, const String*> lengths[] = {{GSDML_Input_Len, &GSDML_Input_Field},
                                                     {GSDML_Output_Len, &GSDML_Output_Field}};
    for (const auto& [length, field] : lengths)
        if (length < 0 || length > most)
            throw EDescFileError(Lang_Message(1104, {*field, IntToStr(length), u"0", IntToStr(most)}));
}

// Lengths are checked before the station name, so a bad length is reported even when the name is
// also refused.
void Check_Values(const TGSDML_Model& m) {
    Check_Lengths(m);
    Check_Station_Latin1(m);
}

// Order: the row is picked, the reader sets the globals, the values are checked, and then the
// lines are built and saved. Save_Desc_Lines runs only after Build_Lines has finished, so a throw
// from the reader, a check or GSDML_Escape leaves no file written.
void Write_Template(const String& Path, void (*size_reader)(), int first, int second = -1) {
    const TGSDML_Model& m = Writer_Model(first, second);
    size_reader();
    Check_Values(m);
    Save_Desc_Lines(Path, Build_Lines(m), Encoding_Of(m));
}

}  // namespace

// The five XML specials and tab, LF and CR become references, so the latter survive
// attribute-value normalisation. Other characters below 0x20, U+FFFE, U+FFFF and unpaired
// surrogates raise message 1190. `continue` inside the switch moves on to the next character.
// Example: "A&B" becomes "A&amp;B".
String GSDML_Escape(const String& text) {
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        switch (c) {
        case u'&': out += u"&amp;"; continue;
        case u'<': out += u"&lt;"; continue;
        case u'>': out += u"&gt;"; continue;
        case u'"': out += u"&quot;"; continue;
        case u'\'': out += u"&apos;"; continue;
        case u'\t': out += u"&#9;"; continue;
        case u'\n': out += u"&#10;"; continue;
        case u'\r': out += u"&#13;"; continue;
        default: break;
        }
        // A valid pair is copied whole, and the `++i` skips its low half so it is not checked
        // again as a lone surrogate.
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const bool lone = (high && !paired) || (c >= 0xDC00 && c <= 0xDFFF);
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || lone)
            throw EDescFileError(Lang_Message(1190, {Describe_Char(c)}));
        out += c;
        if (paired) out += text[++i];
    }
    return out;
}

// True exactly when Find_Model has a row for the code.
bool GSDML_Has_Template(int model) { return Find_Model(model) != nullptr; }

// Does nothing for a model without a template. It calls no size reader, so it checks whatever the
// globals already hold.
void Check_GSDML_Values() {
    if (const TGSDML_Model* m = Find_Model(Model_Code)) Check_Values(*m);
}

// Returns an empty vector for a model without a template, and otherwise the lines built from the
// current globals.
std::vector<String> Build_GSDML_Lines() {
    const TGSDML_Model* m = Find_Model(Model_Code);
    if (!m) return {};
    return Build_Lines(*m);
}

// Models without a template fall back to Utf8Bom.
TDescEncoding GSDML_Encoding() {
    const TGSDML_Model* m = Find_Model(Model_Code);
    return m ? Encoding_Of(*m) : TDescEncoding::Utf8Bom;
}

// Each writer pairs a reader with one or two codes. Readers can serve several models: J1939 serves
// 6 and 14, CANopen 8 and 24, and NMEA2000 7 and 28.
void Write_GSDML_CAN(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_CAN, 0, 27); }
void Write_GSDML_DeviceNet_Master(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_DeviceNet_Master, 1); }
void Write_GSDML_DeviceNet_Slave(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_DeviceNet_Slave, 2); }
void Write_GSDML_PROFIBUS_Slave(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_PROFIBUS_Slave, 3); }
void Write_GSDML_Modbus_Master(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Modbus_Master, 4, 25); }
void Write_GSDML_Modbus_Slave(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Modbus_Slave, 5, 26); }
void Write_GSDML_J1939_6(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_J1939, 6); }
void Write_GSDML_NMEA2000_7(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_NMEA2000, 7); }
void Write_GSDML_CANopen_8(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_CANopen, 8); }
void Write_GSDML_Serial(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Serial, 9); }
void Write_GSDML_MBus(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_MBus, 10); }
void Write_GSDML_Modbus_TCP_Master(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Modbus_TCP_Master, 11); }
void Write_GSDML_Modbus_TCP_Slave(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Modbus_TCP_Slave, 12); }
void Write_GSDML_EtherNetIP(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_EtherNetIP, 13); }
void Write_GSDML_J1939_14(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_J1939, 14); }
void Write_GSDML_SNMP_Agent(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_SNMP_Agent, 20); }
void Write_GSDML_DMX(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_DMX, 22, 29); }
void Write_GSDML_CANopen_24(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_CANopen, 24); }
void Write_GSDML_NMEA2000_28(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_NMEA2000, 28); }
void Write_GSDML_Ethernet(const String& Path) { Write_Template(Path, Read_GSDML_Sizes_Ethernet, 31); }
