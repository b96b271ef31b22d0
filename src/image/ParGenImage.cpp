/*
 * Implements the ParGen.xml readers. Every number TParGenImage yields passes through
 * ParGen_Field_Number, which returns either a value or a refusal text; a refusal is raised as
 * EImageError wrapped in message 1114. The free functions combine these per-key reads into the
 * rules several families share: address sets, ports, sizes governed by rules, list choices and
 * stop bits. Missing keys and text that is no number fall back to defaults the caller gives. A
 * number outside its field is refused rather than clipped, except through Read_Option_Number with
 * the option off.
 */
#include "image/ParGenImage.h"

#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "image/ImageError.h"
#include "image/TableFile.h"
#include "shell/Globals.h"
#include "shell/ParGenSchema.h"
#include "shell/ParGenValues.h"
#include "shell/ProfinetName.h"
#include "shell/ULanguage.h"

#include <algorithm>
#include <cstdint>

// Any Exception from parsing becomes an EImageError. It carries message 1144, with the file name
// and the original message, inside message 1114.
std::optional<TParGenImage> TParGenImage::Load(const String& path) {
    // Only a file that is not there at all gives the defaults; a folder or a
    // broken link in its place is reported like an unreadable file.
    if (!PathEntryExists(path)) return std::nullopt;
    try {
        return TParGenImage(TParGenFile::Load(path), ExtractFileName(path));
    } catch (const Exception& e) {
        throw EImageError(Lang_Message(1114, {Lang_Message(1144, {ExtractFileName(path), e.Message()})}));
    }
}

// The 32-bit form reads against Int32_Field, so a number beyond signed 32 bits is refused before
// it is narrowed.
int TParGenImage::Number(const char16_t* key, int missingDefault, int notNumberDefault) const {
    return static_cast<int>(Number(key, missingDefault, notNumberDefault, Int32_Field));
}

Int64 TParGenImage::Number(const char16_t* key, int missingDefault, Int64 notNumberDefault, TField_Range field) const {
    // The raw text, or nullopt for a missing element, is judged together with both defaults and
    // the field's range.
    const TParGen_Field_Number n =
        ParGen_Field_Number(file_name_, key, file_.Raw(key), missingDefault, notNumberDefault, field);
    if (!n.Refusal.empty()) throw EImageError(Lang_Message(1114, {n.Refusal}));
    return n.Value;
}

bool TParGenImage::Flag(const char16_t* key) const { return ParGen_Flag_On(file_.Raw(key)); }

// A key that is present always wins, even with empty text, which zero-fills the field. defaultText
// applies only to a missing element; with no default the field is untouched and false is returned.
bool TParGenImage::Put_Text(const char16_t* key, TLeBytes dst, std::size_t offset, std::size_t fieldSize,
                            std::size_t maxChars, const char16_t* defaultText) const {
    std::optional<String> text = file_.Raw(key);
    if (!text) {
        if (!defaultText) return false;
        text = String(defaultText);
    }
    dst.PutText(offset, fieldSize, maxChars, *text);
    return true;
}

std::array<Byte, 4> TParGenImage::Octets(const String& prefix, const std::array<int, 4>& missingDefault,
                                         const std::array<int, 4>& notNumberDefault) const {
    std::array<Byte, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        // The digit is appended as a character: prefix "PROFINET_IP" gives "PROFINET_IP1" through
        // "PROFINET_IP4".
        String key = prefix + static_cast<Char>(u'1' + i);
        // U8_Field refuses 256 or -1, so the cast to Byte never wraps.
        octets[i] = static_cast<Byte>(Number(key.c_str(), missingDefault[i], notNumberDefault[i], U8_Field));
    }
    return octets;
}

// With the option off nothing is refused. Text StrToInt64Def cannot parse gives defaultValue, and
// so does a number outside [field.Low, field.High]: with U8_Field, a stored 300 becomes the
// default instead of raising.
Int64 Read_Option_Number(const TParGenImage& pg, bool optionOn, const char16_t* key, int defaultValue,
                         TField_Range field) {
    if (optionOn) return pg.Number(key, defaultValue, field);
    const Int64 value = StrToInt64Def(pg.Raw(key).value_or(String()), defaultValue);
    return value < field.Low || value > field.High ? defaultValue : value;
}

std::array<Byte, 4> Read_Gateway(const TParGenImage& pg, const String& prefix, bool used) {
    std::array<Byte, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const String key = prefix + u"GAT" + static_cast<Char>(u'1' + i);
        octets[i] = static_cast<Byte>(Read_Option_Number(pg, used, key.c_str(), Default_Gateway[i], U8_Field));
    }
    return octets;
}

// The mask takes Default_Subnet_Mask for a missing element and for text that is no number alike.
TAddressSet Read_Address_Set(const TParGenImage& pg, const String& prefix, const std::array<int, 4>& missingAddress) {
    TAddressSet set;
    set.Address = pg.Octets(prefix + u"IP", missingAddress, Default_IP_Address);
    set.Mask = pg.Octets(prefix + u"SM", Default_Subnet_Mask);
    const bool gateway = pg.Flag((prefix + u"EN_GAT").c_str());
    // The GAT keys are read only when EN_GAT is on, and then strictly, with used set to true. With
    // EN_GAT off they are not read at all, so a bad octet there cannot raise.
    set.Gateway = gateway ? Read_Gateway(pg, prefix, true) : std::array<Byte, 4>{255, 255, 255, 255};
    return set;
}

// The three offsets are separate, so the parts need not be adjacent in dst.
void Put_Address_Set(TLeBytes dst, std::size_t address, std::size_t mask, std::size_t gateway, const TAddressSet& set) {
    dst.PutBytes(address, set.Address.data(), 4);
    dst.PutBytes(mask, set.Mask.data(), 4);
    dst.PutBytes(gateway, set.Gateway.data(), 4);
}

// The rule table is asked first with the stored text, and a ruled value is taken as it is.
// Otherwise the rule's value for a missing element becomes Number's default, or 0 when the table
// has none. A stored number outside U16_Field is refused.
Word Read_Profinet_Port(const TParGenImage& pg, int model) {
    const std::optional<TParGenValue> ruled = ParGen_Value_By_Rule(model, u"PROFINET_PORT", pg.Raw(u"PROFINET_PORT"));
    if (ruled) return static_cast<Word>(ruled->Number);
    const std::optional<TParGenValue> missing = ParGen_Value_By_Rule(model, u"PROFINET_PORT", std::nullopt);
    return static_cast<Word>(pg.Number(u"PROFINET_PORT", missing ? static_cast<int>(missing->Number) : 0, U16_Field));
}

// This follows the same two-step rule lookup as Read_Profinet_Port, but with the caller's field
// range.
Int64 Read_Number_By_Rule(const TParGenImage& pg, int model, const char16_t* key, TField_Range field) {
    if (const std::optional<TParGenValue> ruled = ParGen_Value_By_Rule(model, key, pg.Raw(key))) return ruled->Number;
    const std::optional<TParGenValue> missing = ParGen_Value_By_Rule(model, key, std::nullopt);
    return pg.Number(key, missing ? static_cast<int>(missing->Number) : 0, field);
}

std::optional<Cardinal> Read_Enabled_Address(const TParGenImage& pg, const char16_t* enableKey,
                                             const char16_t* addressKey) {
    // A stored address of 5 gives 6.
    if (!pg.Flag(enableKey)) return std::nullopt;
    // Missing: -1 + 1 = 0. A text that is no number is refused quoting it,
    // as the form refuses it: the converter would get 1 for it.
    return static_cast<Cardinal>(pg.Number(addressKey, -1, ParGen_No_Number_Refused, Int32_Field) + 1);
}

void Put_Station_Name(const TParGenImage& pg, TLeBytes dst, std::size_t offset, const char16_t* key,
                      const char16_t* missingName) {
    constexpr std::size_t Station_Field = 16;
    const std::optional<String> stored = pg.Raw(key);
    // Only stored text goes through Name_Of_Station. missingName is written exactly as given, cut
    // to Station_Name_Chars within the 16-byte field.
    dst.PutText(offset, Station_Field, Station_Name_Chars, stored ? Name_Of_Station(*stored) : String(missingName));
}

Cardinal Read_List_Choice(const TParGenImage& pg, const char16_t* key, std::span<const Cardinal> table,
                          int defaultPosition, Cardinal otherValue) {
    // Number refuses a value beyond 32 bits. Example with a 4-entry table: a stored 2 gives
    // table[2], a stored 7 or -1 gives otherValue, and a missing key gives table[defaultPosition].
    int position = pg.Number(key, defaultPosition);
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return otherValue;
    return table[static_cast<std::size_t>(position)];
}

int Read_Stop_Bits(const TParGenImage& pg, const char16_t* key) {
    int stopBits = pg.Number(key, 0);
    // A stored 0 stays 0, 1 becomes 2, and 3 stays 3.
    return stopBits == 1 ? 2 : stopBits;
}
