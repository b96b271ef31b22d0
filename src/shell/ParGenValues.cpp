#include "shell/ParGenValues.h"

#include "framework/SysUtils.h"
#include "shell/ParGenSchema.h"
#include "shell/ProfinetName.h"
#include "shell/Table_Key_Rows.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <cstdint>

const int ParGen_Reserved_Ports[4] = {34962, 34963, 34964, 10000};

namespace {

using R = TParGenRule;

// How a rule reads the stored text; Value is the row's value.
enum class TReading {
    Port,          // missing: Value; a reserved port: Value; model 2004 mends what the form refuses
    Forced,        // any text, a missing element included: Value
    Data_Size,     // missing: Value; a number: its low 16 bits, 0 as 1, above Value as Value
    Missing,       // missing: Value
    Address_Plus,  // an enabled address stored + 1: missing gives -1 (a text that is no number is refused)
};

struct TRow {
    std::initializer_list<int> Models;
    std::u16string_view Element;
    TReading Reading;
    int Value;
};

// The stored values the image readers do not take as they stand, family by family.
const TRow Rows[] = {
    // CAN: a tunnelling port the converter keeps for itself becomes 2000.
    {{0, 15, 27, 34}, u"PROFINET_PORT", TReading::Port, 2000},
    {{0, 27}, u"PROFINET_NB_IN", TReading::Missing, 1440},
    {{0, 27}, u"PROFINET_NB_OUT", TReading::Missing, 1440},
    {{0, 27}, u"PROFINET_DIAGNOSTIC_ADDRESS", TReading::Address_Plus, 0},
    {{0}, u"PROFINET_MODBUS_POLLS_ADDRESS", TReading::Address_Plus, 0},
    {{15, 34}, u"PROFINET_NB_IN", TReading::Forced, 1024},
    {{15, 34}, u"PROFINET_NB_OUT", TReading::Forced, 1024},
    // CANopen: the port becomes 10002.
    {{8, 24}, u"PROFINET_PORT", TReading::Port, 10002},
    // Model 33's form keeps no tunnelling port: the converter gets 10002 whatever the file says.
    {{33}, u"PROFINET_PORT", TReading::Forced, 10002},
    {{8, 24, 33}, u"PROFINET_NB_IN", TReading::Missing, 1440},
    {{8, 24, 33}, u"PROFINET_NB_OUT", TReading::Missing, 1440},
    {{8}, u"PROFINET_DIAGNOSTIC_ADDRESS", TReading::Address_Plus, 0},
    {{8}, u"PROFINET_CANOPEN_CMD_INDEX", TReading::Address_Plus, 0},
    // Modbus RTU master: the port becomes 10001; the SNMP models fix their sizes and map.
    {{4, 25, 2004}, u"PROFINET_PORT", TReading::Port, 10001},
    {{4, 25, 2004}, u"PROFINET_DIAGNOSTIC_ADDRESS", TReading::Address_Plus, 0},
    {{4, 25, 2004}, u"PROFINET_MODBUS_POLLS_ADDRESS", TReading::Address_Plus, 0},
    {{18, 30, 1018}, u"PROFINET_NB_IN", TReading::Forced, 1024},
    {{18, 30, 1018}, u"PROFINET_NB_OUT", TReading::Forced, 1024},
    {{30, 1018}, u"SNMP_MapType", TReading::Forced, 1},
    // Modbus RTU slave, Modbus TCP master and slave: the SNMP models fix their sizes.
    {{16, 17, 19}, u"PROFINET_NB_IN", TReading::Forced, 1024},
    {{16, 17, 19}, u"PROFINET_NB_OUT", TReading::Forced, 1024},
    {{11}, u"PROFINET_DIAGNOSTIC_ADDRESS", TReading::Address_Plus, 0},
    // DeviceNet master.
    {{1}, u"PROFINET_NB_IN", TReading::Missing, 1438},
    {{1}, u"PROFINET_NB_OUT", TReading::Missing, 1438},
    {{1}, u"PROFINET_DIAGNOSTIC_ADDRESS", TReading::Address_Plus, 0},
    // EtherNet/IP and the SNMP agent: model 20 exchanges 1024 bytes each way whatever the file says.
    {{13}, u"PROFINET_NB_IN", TReading::Missing, 496},
    {{13}, u"PROFINET_NB_OUT", TReading::Missing, 496},
    {{35}, u"EtherNetIP_Num_Byte_In", TReading::Missing, 496},
    {{20}, u"PROFINET_NB_IN", TReading::Forced, 1024},
    {{20}, u"PROFINET_NB_OUT", TReading::Forced, 1024},
    // M-Bus: the process image holds at most 1439 bytes; model 21 always 1024, and never single-slave mode.
    {{10}, u"PROFINET_NB_OUT", TReading::Data_Size, 1439},
    {{21}, u"PROFINET_NB_OUT", TReading::Forced, 1024},
    {{21}, u"Working_mode", TReading::Forced, 0},
    // Ethernet and serial.
    {{31}, u"PROFINET_NB_IN", TReading::Missing, 1438},
    {{31}, u"PROFINET_NB_OUT", TReading::Missing, 1438},
    {{9}, u"PROFINET_NB_IN", TReading::Missing, 500},
    {{9}, u"PROFINET_NB_OUT", TReading::Missing, 500},
    // PROFIBUS slave model 3: a missing address or size is 0.
    {{3}, u"PROFIBUS_SLAVE_ID_DEV", TReading::Missing, 0},
    {{3}, u"PROFIBUS_SLAVE_NB_IN", TReading::Missing, 0},
    {{3}, u"PROFIBUS_SLAVE_NB_OUT", TReading::Missing, 0},
    // Modbus RTU slaves: a missing device address is 1.
    {{5, 16, 26}, u"MODBUS_SLAVE_IDDEVICE", TReading::Missing, 1},
    // The second port of the EtherNet/IP models and of the SNMP agent: a missing last octet is 10.
    {{13, 35}, u"EtherNetIP_IP4", TReading::Missing, 10},
    {{20}, u"SNMP_IP4", TReading::Missing, 10},
    // Ethernet: a missing port of the Ethernet side is 10001.
    {{31}, u"Ethernet_TCP_Port", TReading::Missing, 10001},
    {{31}, u"Ethernet_UDP_Port", TReading::Missing, 10001},
    // EtherNet/IP with the SNMP agent: both counts of its own side.
    {{35}, u"EtherNetIP_Num_Byte_Out", TReading::Missing, 496},
    // DMX: the direction's channel count (OUT in PROFINET_NB_IN, IN in PROFINET_NB_OUT).
    {{22, 29}, u"PROFINET_NB_IN", TReading::Missing, 512},
    {{22, 29}, u"PROFINET_NB_OUT", TReading::Missing, 1},
};

bool In(int model, std::initializer_list<int> models) {
    return std::find(models.begin(), models.end(), model) != models.end();
}

// A whole number by the framework's rule over 32 signed bits.
std::optional<Int64> Whole(const String& text) {
    const Int64 n = StrToInt64Def(text, INT64_MIN);
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return n;
}


constexpr int Form_Default_Tunnel_Port = 2000;  // what the form puts into a port it mends

std::optional<TParGenValue> Read_Port(int model, int replacement, const std::optional<String>& stored) {
    if (!stored) return TParGenValue{R::Defaulted, replacement};
    const std::optional<Int64> port = Whole(*stored);
    if (port && std::find(std::begin(ParGen_Reserved_Ports), std::end(ParGen_Reserved_Ports), *port) !=
                    std::end(ParGen_Reserved_Ports))
        return TParGenValue{R::Replaced, replacement};
    // Model 2004 hides the port: the form writes its own default in place
    // of one it refuses, and the converter gets what the form would write
    // (its application port 5000 would otherwise be its tunnelling port too).
    if (model == 2004 && !ParGen_Tunnel_Port_Ok(*stored)) return TParGenValue{R::Mended, Form_Default_Tunnel_Port};
    return std::nullopt;
}

std::optional<TParGenValue> Read_Number_By_Rule(int largest, const std::optional<String>& stored) {
    if (!stored) return TParGenValue{R::Defaulted, largest};
    const std::optional<Int64> n = Whole(*stored);
    if (!n) return std::nullopt;
    Int64 size = *n & 0xFFFF;  // the converter's field is 16 bits wide
    if (size == 0) size = 1;
    size = std::min<Int64>(size, largest);
    if (size == *n) return std::nullopt;
    return TParGenValue{R::Clamped, size};
}

std::optional<TParGenValue> Read(const TRow& row, int model, const std::optional<String>& stored) {
    switch (row.Reading) {
        case TReading::Port: return Read_Port(model, row.Value, stored);
        case TReading::Forced: return TParGenValue{R::Forced, row.Value};
        case TReading::Data_Size: return Read_Number_By_Rule(row.Value, stored);
        case TReading::Missing:
            if (!stored) return TParGenValue{R::Defaulted, row.Value};
            return std::nullopt;
        case TReading::Address_Plus:
            // The converter gets the address + 1: a missing element gives 0
            // there. A text that is no number is judged as it stands: refused.
            if (!stored) return TParGenValue{R::Defaulted, -1};
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool ParGen_Tunnel_Port_Ok(const String& text) {
    const int p = StrToIntDef(text, -1);
    constexpr int Taken[] = {5000, 10000, 10001, 34962, 34963, 34964};
    return p >= 1 && p <= 65535 && std::find(std::begin(Taken), std::end(Taken), p) == std::end(Taken);
}

std::optional<TParGenValue> ParGen_Value_By_Rule(int model, std::u16string_view element,
                                                 const std::optional<String>& stored) {
    for (const TRow& row : Rows)
        if (row.Element == element && In(model, row.Models)) return Read(row, model, stored);
    return std::nullopt;
}

std::span<const TParGenValueRule> ParGen_Value_Rules() {
    static const std::vector<TParGenValueRule> rules = [] {
        static const std::vector<std::vector<int>> models = [] {
            std::vector<std::vector<int>> m;
            for (const TRow& row : Rows) m.emplace_back(row.Models);
            return m;
        }();
        std::vector<TParGenValueRule> r;
        for (std::size_t i = 0; i < std::size(Rows); ++i) {
            const TRow& row = Rows[i];
            const TParGenRule rule = row.Reading == TReading::Port        ? R::Replaced
                                     : row.Reading == TReading::Forced    ? R::Forced
                                     : row.Reading == TReading::Data_Size ? R::Clamped
                                                                          : R::Defaulted;
            r.push_back({models[i], row.Element, rule, row.Value});
        }
        return r;
    }();
    return rules;
}

bool ParGen_Flag_On(const std::optional<String>& stored) { return stored && StrToInt64Def(*stored, 0) == 1; }

namespace {

// Flags that a model's converter takes as a whole number: the M-Bus
// converter drops the gateway only for 0 and keeps the number it was given,
// and model 10 keeps its working mode's number (only 1 is single-slave mode).
struct TNumbered_Flag {
    std::initializer_list<int> Models;
    std::u16string_view Element;
};
const TNumbered_Flag Numbered_Flags[] = {
    {{10, 21}, u"PROFINET_EN_GAT"},
    {{10}, u"Working_mode"},
};

bool Numbered_Flag(int model, std::u16string_view element) {
    for (const TNumbered_Flag& f : Numbered_Flags)
        if (f.Element == element && In(model, f.Models)) return true;
    return false;
}

}  // namespace

int ParGen_Choice(int model, std::u16string_view element, const std::optional<String>& stored) {
    if (const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, element, stored))
        return static_cast<int>(v->Number);
    const TParGenItem* item = ParGen_Model_Item(model, element);
    const TParGenElement* e = item ? item->Element : ParGen_Find_Element(element);
    const int missing = StrToIntDef(item ? item->Missing : String(e ? e->Missing : u"0"), 0);
    if (!stored) return missing;
    if (item ? item->Reading == TParGenReading::ZeroOrOther : element == u"DMX_TYPE")
        return StrToInt64Def(*stored, 1) == 0 ? 0 : 1;
    if (Numbered_Flag(model, element)) return StrToIntDef(*stored, 0);
    if (!e || e->Encoding == TParGenEncoding::Flag) return ParGen_Flag_On(stored) ? 1 : 0;
    return StrToIntDef(*stored, missing);
}

String ParGen_Converter_Value(int model, std::u16string_view element, const std::optional<String>& stored) {
    const TParGenItem* item = ParGen_Model_Item(model, element);
    if (!item) return stored.value_or(String());
    if (const std::optional<TParGenValue> v = ParGen_Value_By_Rule(model, element, stored)) return IntToStr(v->Number);
    switch (item->Encoding) {
        case TParGenEncoding::Flag:
        case TParGenEncoding::Position: return IntToStr(ParGen_Choice(model, element, stored));
        case TParGenEncoding::ListText: return IntToStr(ParGen_List_Text_Code(stored.value_or(item->Missing), item->Element->List));
        case TParGenEncoding::Fixed: return item->Missing;
        case TParGenEncoding::Text: break;
    }
    if (!stored) return item->Missing;
    if (element == u"PROFINET_NAME_STA" || element == u"SNMP_Name_of_Station") return Name_Of_Station(*stored);
    return *stored;
}

TParGen_Field_Number ParGen_Field_Number(const String& file, std::u16string_view element,
                                         const std::optional<String>& stored, Int64 missingDefault,
                                         Int64 notNumberDefault, TField_Range field) {
    TParGen_Field_Number n;
    auto refuse = [&](const String& value) {
        n.Refusal = Lang_Message(1089, {file, String(element), value, IntToStr(field.Low), IntToStr(field.High)});
        return n;
    };
    if (!stored) {
        n.Value = missingDefault;
        return n;
    }
    // The same rule as the form that wrote it, over 32 signed bits; an
    // unsigned 32-bit field also takes the numbers above them.
    constexpr Int64 No_Number = INT64_MIN;
    Int64 read = StrToInt64Def(*stored, No_Number);
    if (field.High <= INT32_MAX && (read < INT32_MIN || read > INT32_MAX)) read = No_Number;
    // A number too large for any field is refused, not read as no number:
    // that would put the default in its place without a word. A choice of a
    // list or a button is not typed as a number: the form shows its default
    // for any text that is no position, and so does the converter.
    const TParGenElement* e = ParGen_Find_Element(element);
    const bool typed = !e || e->Encoding == TParGenEncoding::Text;
    if (read == No_Number && Beyond_32_Bits(*stored) && typed) return refuse(Trim(*stored));
    if (read == No_Number && notNumberDefault == ParGen_No_Number_Refused) {
        n.Refusal = Lang_Message(1994, {file, String(element), *stored});
        return n;
    }
    n.Value = read == No_Number ? notNumberDefault : read;
    if (n.Value < field.Low || n.Value > field.High) return refuse(read == No_Number ? IntToStr(n.Value) : Trim(*stored));
    return n;
}

namespace {

// Model 2004 hides the byte counts, the master's timing and the diagnostic
// and poll rows, and its checks have none of them; its converter reads them
// all the same. Model 11 shows its diagnostic address but does not check it.
const int Partner_Master[] = {2004};
const int Modbus_TCP_Master[] = {11};
const TParGen_Image_Field Image_Fields[] = {
    {Modbus_TCP_Master, u"PROFINET_DIAGNOSTIC_ADDRESS", Int32_Field, u"PROFINET_ENABLE_DIAGNOSTIC"},
    {Partner_Master, u"MODBUS_MASTER_NB_IN", U32_Field, u""},
    {Partner_Master, u"MODBUS_MASTER_NB_OUT", U32_Field, u""},
    {Partner_Master, u"MODBUS_MASTER_TIMEOUT", U32_Field, u""},
    {Partner_Master, u"MODBUS_MASTER_CYCLICDELAY", U32_Field, u""},
    {Partner_Master, u"PROFINET_DIAGNOSTIC_ADDRESS", Int32_Field, u"PROFINET_ENABLE_DIAGNOSTIC"},
    {Partner_Master, u"PROFINET_MODBUS_POLLS_ADDRESS", Int32_Field, u"PROFINET_ENABLE_MODBUS_POLLS"},
};

}  // namespace

std::span<const TParGen_Image_Field> ParGen_Image_Fields() { return Image_Fields; }

String ParGen_Image_Field_Refusal(const String& file, const TParGen_Image_Field& f, const String& text) {
    // A text that is no number has no image either: the converter's reader
    // would put its own default there (1000 for a time-out, 512 for a byte
    // count) while the form wrote the text back unseen. Model 4 refuses the
    // same text in the same field, so every model refuses it quoting it.
    return ParGen_Field_Number(file, f.Element, text, 0, ParGen_No_Number_Refused, f.Field).Refusal;
}
