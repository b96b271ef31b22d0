#pragma once
// "ParGen.xml" as the image readers read it: each key by itself, a number by
// the framework's number rule with the key's own default for a missing
// element and for a text that is no number, a flag only by the number 1, a
// text one byte per character into its fixed field.

#include "image/LeWriter.h"
#include "shell/ParGenFile.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

class TParGenImage {
public:
    // An empty file: every key is missing.
    TParGenImage() = default;
    explicit TParGenImage(TParGenFile file, String fileName = u"ParGen.xml")
        : file_(std::move(file)), file_name_(std::move(fileName)) {}

    // Reads path; nullopt when nothing stands at the name (the readers then
    // keep the block defaults). Anything else that cannot be read as a
    // well-formed document (a folder, a broken link, an unreadable or empty
    // file) raises EImageError naming it.
    static std::optional<TParGenImage> Load(const String& path);

    std::optional<String> Raw(const char16_t* key) const { return file_.Raw(key); }
    int Number(const char16_t* key, int defaultValue) const { return Number(key, defaultValue, defaultValue); }
    // A text that is no number gives notNumberDefault, but a whole number
    // beyond the 32-bit range (Beyond_32_Bits) raises EImageError naming the
    // file, the key and the value.
    int Number(const char16_t* key, int missingDefault, int notNumberDefault) const;
    // The same for a field of the image: a number outside it raises
    // EImageError naming the file, the key and the value. A field wider than
    // 32 signed bits (an unsigned 32-bit one) takes its numbers up to its top.
    Int64 Number(const char16_t* key, int defaultValue, TField_Range field) const {
        return Number(key, defaultValue, defaultValue, field);
    }
    // notNumberDefault ParGen_No_Number_Refused: a text that is no number
    // raises EImageError quoting it.
    Int64 Number(const char16_t* key, int missingDefault, Int64 notNumberDefault, TField_Range field) const;
    bool Flag(const char16_t* key) const;

    // The key's text into a field of fieldSize bytes, cut to maxChars; a
    // missing key writes defaultText, or leaves the field as it is when there
    // is none. Returns whether the field was written.
    bool Put_Text(const char16_t* key, TLeBytes dst, std::size_t offset, std::size_t fieldSize,
                  std::size_t maxChars, const char16_t* defaultText = nullptr) const;

    // Four octet keys prefix + "1".."4", each a byte (one outside 0 to 255
    // is refused as Number does), with per-octet defaults for missing and
    // non-numeric text.
    std::array<Byte, 4> Octets(const String& prefix, const std::array<int, 4>& missingDefault,
                               const std::array<int, 4>& notNumberDefault) const;
    std::array<Byte, 4> Octets(const String& prefix, const std::array<int, 4>& defaults) const {
        return Octets(prefix, defaults, defaults);
    }

private:
    TParGenFile file_;
    String file_name_;
};

// The defaults every reader of a network port uses for its address set.
constexpr std::array<int, 4> Default_IP_Address{192, 168, 0, 5};
constexpr std::array<int, 4> Default_Subnet_Mask{255, 255, 255, 0};
constexpr std::array<int, 4> Default_Gateway{192, 168, 0, 1};

// ---------------------------------------------------------------------------
// Rules that several families read alike.
// ---------------------------------------------------------------------------

// A list choice stored as its position in the form's list: the table's
// entry at that position; the entry at defaultPosition (which may lie past
// the table, giving otherValue) for a missing key or a text that is no
// number; otherValue for any other number.
Cardinal Read_List_Choice(const TParGenImage& pg, const char16_t* key, std::span<const Cardinal> table,
                          int defaultPosition, Cardinal otherValue);

// A stop-bits choice (position 0 "1 Stop Bit", 1 "2 Stop Bits"; default 0)
// as the converter counts it: position 1 becomes 2, any other number stays.
int Read_Stop_Bits(const TParGenImage& pg, const char16_t* key);

// A number the converter uses only while its option is on. With the option
// off the form does not check it, so whatever it holds builds: a value the
// field cannot hold, or no number, gives defaultValue. With the option on it
// is read as Number reads it.
Int64 Read_Option_Number(const TParGenImage& pg, bool optionOn, const char16_t* key, int defaultValue,
                         TField_Range field);

// A name of station into its 16-byte field as every reader of the file reads
// it (Name_Of_Station: lower case, as the form shows it); missingName when
// the element is missing. Build_Device_Image has refused a name that the
// form refuses, a longer one included, before any family reads the file: a
// reader run alone only keeps the text within the field.
void Put_Station_Name(const TParGenImage& pg, TLeBytes dst, std::size_t offset,
                      const char16_t* key = u"PROFINET_NAME_STA", const char16_t* missingName = u"devicename1");

// One network port's address, subnet mask and gateway, first octet first.
struct TAddressSet {
    std::array<Byte, 4> Address, Mask, Gateway;
};

// prefix + "GAT1".."GAT4" with their defaults. The gateway is used only
// while its box is ticked, and only then does the form check it: unused, an
// octet outside 0 to 255 takes its default (see Read_Option_Number).
std::array<Byte, 4> Read_Gateway(const TParGenImage& pg, const String& prefix, bool used);

// prefix + "IP1".."IP4", "SM1".."SM4", "GAT1".."GAT4": the address takes
// missingAddress for a missing octet and Default_IP_Address for one that is
// no number; mask and gateway their defaults. The gateway is 255.255.255.255
// unless prefix + "EN_GAT" is "1". Example: Read_Address_Set(pg, u"PROFINET_").
TAddressSet Read_Address_Set(const TParGenImage& pg, const String& prefix,
                             const std::array<int, 4>& missingAddress = Default_IP_Address);

// The three parts at their offsets in dst.
void Put_Address_Set(TLeBytes dst, std::size_t address, std::size_t mask, std::size_t gateway, const TAddressSet& set);

// "PROFINET_PORT" of a model that offers a tunnelling port: the user's port,
// the model's default when missing or no number (10001 for the Modbus RTU
// master, 2000 for CAN, 10002 for CANopen). The PROFINET ports 34962 to
// 34964 and the converter's own 10000 are taken by the converter, so they
// too become that default; model 2004, which hides the port, gets what its
// form writes for one the form refuses (ParGen_Value_By_Rule). A number
// outside 0 to 65535 is refused (EImageError).
Word Read_Profinet_Port(const TParGenImage& pg, int model);

// A data size of the PROFINET side as the model's converter takes it: by the
// rule of ParGen_Value_By_Rule's table where one reads it (a size the model
// fixes, a missing element's default), else the stored number, where a text
// that is no number gives the missing element's default too.
Int64 Read_Number_By_Rule(const TParGenImage& pg, int model, const char16_t* key, TField_Range field);

// An "enable flag, then address" pair such as "PROFINET_ENABLE_DIAGNOSTIC" /
// "PROFINET_DIAGNOSTIC_ADDRESS": nullopt when enableKey is not "1" (the field
// keeps what it holds); otherwise the address + 1, where a missing address
// element gives 0 and a text that is no number raises EImageError quoting it.
std::optional<Cardinal> Read_Enabled_Address(const TParGenImage& pg, const char16_t* enableKey,
                                             const char16_t* addressKey);
