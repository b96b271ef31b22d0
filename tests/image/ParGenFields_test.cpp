// How single "ParGen.xml" values land in the main block: octets, flags,
// numbers typed with "$" and blanks, texts cut to their field, and the SNMP
// agent settings with their conditions.
#include "ImageFixture.h"
#include "image/ImageBuild.h"

#include <gtest/gtest.h>

namespace {

// Copies width bytes starting at offset from the main parameter block, or from CPU2's block when
// cpu2 is set; offset plus width must lie within the chosen block.
std::vector<Byte> Field(const TDeviceImage& image, std::size_t offset, std::size_t width, bool cpu2 = false) {
    const Byte* data = cpu2 ? image.CPU2_Param_Block.Data() : image.Main_Param_Block.Data();
    return std::vector<Byte>(data + offset, data + offset + width);
}

// Zero-filled field of width bytes with s copied to its start, so s must be no longer than width;
// e.g. Text("snmpname1", 16) gives 9 letters then 7 zero bytes.
std::vector<Byte> Text(const std::string& s, std::size_t width) {
    std::vector<Byte> v(width, 0);
    std::copy(s.begin(), s.end(), v.begin());
    return v;
}

// Little-endian, lowest byte first: U32(496) is {0xF0, 0x01, 0x00, 0x00}, since 496 is 0x1F0.
std::vector<Byte> U32(Cardinal v) { return {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)}; }

// One field check: Expected's size sets how many bytes from Offset in the main block are compared;
// a refusal case leaves Expected empty and names the element in Form_Refuses instead.
struct TFieldCase {
    const char* What;
    int Model;
    TKeys Keys;
    std::size_t Offset;
    std::vector<Byte> Expected;
    // The element whose value (the case's first key) the form refuses, and the builder with it.
    const char* Form_Refuses = nullptr;
};

// The SNMP agent's byte counts as a file the form wrote holds them (the form
// refuses more than 1023).
TKeys With_Agent_Counts(int model, TKeys keys) {
    // Only model 20 gets the counts; a key the case already gives wins, so the case setting
    // PROFINET_NB_OUT to 200 keeps it and only PROFINET_NB_IN is added as 1023.
    if (model != 20) return keys;
    for (const char* key : {"PROFINET_NB_IN", "PROFINET_NB_OUT"}) {
        bool given = false;
        // Scans every given key; once a match is found, given stays true.
        for (const auto& [k, v] : keys) given = given || k == key;
        if (!given) keys.push_back({key, "1023"});
    }
    return keys;
}

}  // namespace

// Each case builds its own project of its model with only its keys written, so cases do not see
// one another's values.
TEST(ParGenFields, ValuesLandInTheirFields) {
    const std::string long16 = "0123456789ABCDEFGHIJ";
    const std::string longName = "plant-1.line-23.boiler";
    const TFieldCase cases[] = {
        {"octets as typed", 20, {{"PROFINET_IP1", "10"}, {"PROFINET_IP2", " 20"}, {"PROFINET_IP3", "$1F"}, {"PROFINET_IP4", "255"}}, 40, {10, 20, 31, 255}},
        {"octets not numbers", 20, {{"PROFINET_IP1", "1.5"}, {"PROFINET_IP2", "20 "}, {"PROFINET_IP3", ""}}, 40, {}, "PROFINET_IP1"},
        {"second port: last octet 10 when missing", 20, {}, 304, {192, 168, 0, 10}},
        {"second port: last octet no number", 20, {{"SNMP_IP4", "x"}}, 304, {}, "SNMP_IP4"},
        {"gateway kept only with the flag the number 1", 20,
         {{"PROFINET_GAT4", "9"}, {"PROFINET_EN_GAT", "1"}}, 48, {192, 168, 0, 9}},
        {"gateway flag \" 1\" is on", 20, {{"PROFINET_GAT4", "9"}, {"PROFINET_EN_GAT", " 1"}}, 48, {192, 168, 0, 9}},
        {"gateway flag \"01\" is on", 20, {{"PROFINET_EN_GAT", "01"}}, 48, {192, 168, 0, 1}},
        {"gateway flag \"+1\" is on", 20, {{"PROFINET_EN_GAT", "+1"}}, 48, {192, 168, 0, 1}},
        {"gateway flag \"2\" is off", 20, {{"PROFINET_EN_GAT", "2"}}, 48, {255, 255, 255, 255}},
        {"gateway flag \"yes\" is off", 20, {{"PROFINET_EN_GAT", "yes"}}, 48, {255, 255, 255, 255}},
        {"data area typed in hexadecimal", 13, {{"PROFINET_NB_IN", "$1f0"}}, 120, U32(496)},
        {"data area with a leading blank", 35, {{"EtherNetIP_Num_Byte_In", "  64"}}, 120, U32(64)},
        {"data area that is no number", 35, {{"EtherNetIP_Num_Byte_In", "64 bytes"}}, 120, {}, "EtherNetIP_Num_Byte_In"},
        {"station name longer than 15 characters", 13, {{"PROFINET_NAME_STA", longName}}, 80, {}, "PROFINET_NAME_STA"},
        {"empty station name", 13, {{"PROFINET_NAME_STA", ""}}, 80, {}, "PROFINET_NAME_STA"},
        {"missing station name takes the default", 20, {}, 80, Text("devicename1", 16)},
        {"missing SNMP station name takes the default", 20, {}, 440, Text("snmpname1", 16)},
        {"contact fills its 16 bytes", 20, {{"SNMP_Contact", long16}}, 456, Text(long16.substr(0, 16), 16)},
        {"the agent's data areas are fixed", 20, {{"PROFINET_NB_OUT", "200"}}, 116, U32(1024)},
    };
    // Model 20 cases pass through With_Agent_Counts first, so their files carry byte counts the
    // form accepts.
    for (const TFieldCase& c : cases) {
        TProjectFixture p(c.Model);
        p.ParGen(With_Agent_Counts(c.Model, c.Keys));
        // Refusal cases never reach the byte comparison: the build must throw, and the message is
        // checked instead.
        if (c.Form_Refuses) {
            // A name of station is refused by its own reading, which quotes the file.
            const std::string& value = c.Keys[0].second;
            const std::string refusal = std::string(c.Form_Refuses) == "PROFINET_NAME_STA"
                                            ? Station_Refusal(value)
                                            : Form_Refusal(value, c.Form_Refuses);
            // rfind(refusal, 0) returns 0 only when the message begins with the refusal text, so
            // this is a prefix test; the message may say more after it.
            EXPECT_EQ(Message_Of([&] { Build_Device_Image(p.Sources()); }).rfind(refusal, 0), 0u) << c.What;
            continue;
        }
        // On success the bytes at Offset are compared; e.g. "octets as typed" reads 4 bytes at 40
        // and expects {10, 20, 31, 255}, with "$1F" read as hexadecimal 31.
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        EXPECT_EQ(Field(*image, c.Offset, c.Expected.size()), c.Expected) << c.What;
    }
}

// Each case gives the flag word the keys produce and the user, authentication and privacy texts
// expected in the SNMP version 3 fields.
TEST(ParGenFields, SNMPAgentSettingsFollowTheirConditions) {
    struct TCase {
        const char* What;
        TKeys Keys;
        Cardinal Flags;
        std::string User, Auth;
        std::vector<Byte> Priv;
    } cases[] = {
        {"version 3 off: nothing of it is read",
         {{"SNMP_VERSION1", "1"}, {"SNMP_VERSION3", "0"}, {"SNMP_VER3_USER", "u"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_AUTHORITY", "a"}, {"SNMP_VER3_PRIVACY", "p"}},
         0x001, "", "", {}},
        {"no authentication: no modes, no passwords",
         {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_USER", "user3"}, {"SNMP_VER3_SECURITY_LEVEL", "NoAuth NoPriv"},
          {"SNMP_VER3_AUTHORITY", "a"}, {"SNMP_VER3_AUTHORITY_MODE", "SHA"}, {"SNMP_VER3_PRIVACY", "p"}},
         0x004, "user3", "", {}},
        {"authentication without privacy; a missing mode is MD5",
         {{"SNMP_VERSION2", "1"}, {"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", " auth nopriv "},
          {"SNMP_VER3_AUTHORITY", "secret-authentication"}, {"SNMP_VER3_PRIVACY_MODE", "AES"}, {"SNMP_VER3_PRIVACY", "p"}},
         0x056, "", "secret-authenti", {}},
        {"privacy with DES keeps the password as text even with the hexadecimal flag",
         {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}, {"SNMP_VER3_AUTHORITY_MODE", "sha"},
          {"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_PRIVACY_MODE", "DES"}, {"SNMP_VER3_PRIVACY_HEX", "1"},
          {"SNMP_VER3_PRIVACY", "0A0B"}},
         0x1B4, "", "authpass1", {'0', 'A', '0', 'B'}},
        {"AES with the hexadecimal form: one byte per pair",
         {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}, {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
          {"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_PRIVACY_MODE", "AES"}, {"SNMP_VER3_PRIVACY_HEX", "1"},
          {"SNMP_VER3_PRIVACY", "ff0A00"}},
         0x2B4, "", "authpass1", {0xFF, 0x0A, 0x00}},
        {"AES without the hexadecimal form",
         {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}, {"SNMP_VER3_AUTHORITY", "authpass1"},
          {"SNMP_VER3_PRIVACY_MODE", "AES"}, {"SNMP_VER3_PRIVACY", "privacy-password"}},
         0x274, "", "authpass1", Text("privacy-password", 16)},
    };
    // What the form refuses of them: a short authority, an odd or bad
    // hexadecimal privacy password, a privacy password over 16 characters.
    const TKeys priv = {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}, {"SNMP_VER3_PRIVACY_MODE", "AES"}};
    // Refusal cases: each adds its keys to priv, and the build must begin with the form's refusal
    // quoting Value in Element.
    const struct {
        TKeys Keys;
        const char* Value;
        const char* Element;
    } refused[] = {
        {{{"SNMP_VER3_AUTHORITY", "authpas"}}, "authpas", "SNMP_VER3_AUTHORITY"},
        {{{"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_PRIVACY_HEX", "1"}, {"SNMP_VER3_PRIVACY", "ff0A0"}}, "ff0A0", "SNMP_VER3_PRIVACY"},
        {{{"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_PRIVACY_HEX", "1"}, {"SNMP_VER3_PRIVACY", "ff0Ag1"}}, "ff0Ag1", "SNMP_VER3_PRIVACY"},
        {{{"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_PRIVACY", "privacy-password-"}}, "privacy-password-", "SNMP_VER3_PRIVACY"},
    };
    // The priv base keys come first and the case's keys are appended, so each case adds the
    // authority and privacy settings the base lacks.
    for (const auto& r : refused) {
        TProjectFixture p(35);
        TKeys keys = priv;
        keys.insert(keys.end(), r.Keys.begin(), r.Keys.end());
        p.ParGen(keys);
        EXPECT_EQ(Message_Of([&] { Build_Device_Image(p.Sources()); }).rfind(Form_Refusal(r.Value, r.Element), 0), 0u) << r.Value;
    }
    // All cases use model 35, whose image carries the SNMP fields in both the main and the CPU2
    // block.
    for (const TCase& c : cases) {
        TProjectFixture p(35);
        p.ParGen(c.Keys);
        std::unique_ptr<TDeviceImage> image = Build_Device_Image(p.Sources());
        // The privacy field is 16 bytes, so the expected bytes are padded with zeros; {0xFF, 0x0A,
        // 0x00} becomes those three bytes followed by 13 zeros.
        std::vector<Byte> priv = c.Priv;
        priv.resize(16, 0);
        // The same four fields are checked in both blocks; in CPU2 they follow one another (1452 +
        // 4 = 1456, + 20 = 1476, + 16 = 1492), while in the main block the user at 488 does not
        // directly follow the flags at 432.
        for (bool cpu2 : {false, true}) {
            EXPECT_EQ(Field(*image, cpu2 ? 1452 : 432, 4, cpu2), U32(c.Flags)) << c.What;
            EXPECT_EQ(Field(*image, cpu2 ? 1456 : 488, 20, cpu2), Text(c.User, 20)) << c.What;
            EXPECT_EQ(Field(*image, cpu2 ? 1476 : 508, 16, cpu2), Text(c.Auth, 16)) << c.What;
            EXPECT_EQ(Field(*image, cpu2 ? 1492 : 524, 16, cpu2), priv) << c.What;
        }
    }
}

// The element PROFINET_IP1 is never closed, so the file is not well-formed XML and cannot be read.
TEST(ParGenFields, AnUnreadableParGenRefusesTheBuild) {
    TProjectFixture p(35);
    p.Raw_File("ParGen.xml", "<Par_Gen><PROFINET_IP1>10</Par_Gen>");
    // FAIL() marks a build that returns instead of throwing; an exception other than EImageError
    // is not caught here and fails the test from outside.
    try {
        Build_Device_Image(p.Sources());
        FAIL();
    } catch (const EImageError& e) {
        EXPECT_NE(std::string(e.what()).find("general parameters \"ParGen.xml\" cannot be read"), std::string::npos) << e.what();
    }
}

// The builder takes the name of station as the form does: a name that no
// PROFINET controller can find a device by (a hand-edited file) refuses the
// build, quoting the file's text whole; an SNMP agent's name builds as
// before, and capitals read as small letters, as the form reads them.
TEST(ParGenFields, StationNamesNoPROFINETDeviceCanCarryRefuseTheBuild) {
    // Model, the name written as PROFINET_NAME_STA, and words of the rule the refusal must quote.
    const struct {
        int Model;
        const char* Name;
        const char* Rule;  // null: built
    } cases[] = {
        {4, "boiler_1", "only the letters a to z"},  {8, "-lead", "begin or end with \"-\""},
        {24, "trail-", "begin or end with \"-\""},   {0, "port-001", "\"port-xyz\""},
        {9, "192.168.0.5", "n.n.n.n"},               {13, "a..b", "may be empty"},
        {5, "Device", nullptr},                      {10, "a/b", "only the letters a to z"},
        {22, "x.", "may be empty"},                  {4, "plant-7.line2", nullptr},
        {35, "boiler_1", nullptr},
        {18, "192.168.0.5", nullptr},
        // Not cut to the field's 15 characters and then judged: refused whole.
        {4, "abcdefghijklmn-x", "at most 15 characters"},
        {4, "", "may be empty"},
    };
    // SCOPED_TRACE labels any failure inside the loop with the name and model, since the case
    // table carries no description.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " model " + std::to_string(c.Model));
        TProjectFixture p(c.Model);
        p.ParGen({{"PROFINET_NAME_STA", c.Name}});
        // A null Rule means the name must build without any exception, as for model 35's
        // "boiler_1".
        if (!c.Rule) {
            EXPECT_NO_THROW(Build_Device_Image(p.Sources()));
            continue;
        }
        // Message_Of runs the build and returns the text it throws.
        const std::string message = Message_Of([&] { Build_Device_Image(p.Sources()); });
        // The message must start with the refusal for the whole name as written and also contain
        // the rule's words, e.g. "abcdefghijklmn-x" (16 characters) quoted whole with "at most 15
        // characters".
        EXPECT_EQ(message.rfind(Station_Refusal(c.Name), 0), 0u) << message;
        EXPECT_NE(message.find(c.Rule), std::string::npos) << message;
    }
}
