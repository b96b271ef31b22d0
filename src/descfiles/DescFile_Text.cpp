/*
 * Helpers that the description-file writers share: they turn table-check refusals into
 * EDescFileError with a language sentence, read whole numbers, and encode lines in one of four
 * encodings. Encode_Desc_Lines checks every line before its bytes count, so a refused character
 * stops the work with nothing written. Save_Desc_Lines hands the finished bytes to
 * WriteFileAtomic, and Show_Desc_Error shows any such error in a box.
 */
#include "descfiles/DescFile_Text.h"

#include "framework/Dialogs.h"
#include "framework/Encoding.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "shell/Globals.h"
#include "shell/ULanguage.h"
#include "tables/Table_File_Rules.h"

#include <climits>

void Refuse_Unshown_Elements(const String& path, const TXmlNode& root,
                             std::initializer_list<const char16_t*> tables, int sentence) {
    // Only the first unshown element goes into the message, even when several are found.
    const std::vector<TUnshown_Element> unshown = Unshown_Elements(root, tables);
    if (!unshown.empty())
        throw EDescFileError(Lang_Message(sentence, {Unshown_Element_Words(path, unshown.front())}));
}

void Refuse_Table_Gap(const String& path, const TXmlNode& root, const TKey_Table& table, int sentence) {
    TRow_Check gap;
    // A row missing a key surfaces as EMissing_Key rather than a returned refusal, so both cases
    // are reported under the same sentence.
    try {
        gap = Key_Gap_Refusal(root, table);
    } catch (const EMissing_Key& e) {
        throw EDescFileError(Lang_Message(sentence, {Missing_Key_Words(path, e.Missing())}));
    }
    if (gap) throw EDescFileError(Lang_Message(sentence, {Row_Refusal_Words(path, *gap)}));
}

namespace {

TRow_Check Judge_Table_File(TJudged_File file, const String& path) {
    switch (file) {
    case TJudged_File::SNMP_Trap: return SNMP_Trap_Refusal(path, Model_Code, Path_ParGen);
    case TJudged_File::PDO_CANopen: return PDO_Refusal(path, Path_ParGen);
    case TJudged_File::SDO_Server_CANopen: return SDO_Server_Refusal(path, Path_ParGen);
    case TJudged_File::J1939_Rec_Frames: return J1939_Rec_Frames_Refusal(path);
    case TJudged_File::J1939_Send_Frames: return J1939_Send_Frames_Refusal(path);
    case TJudged_File::NMEA_Rec_Frames: return NMEA_Rec_Frames_Refusal(path);
    case TJudged_File::NMEA_Send_Frames: return NMEA_Send_Frames_Refusal(path);
    }
    // Reached only for a value outside the listed ones; such a file gets no refusal.
    return std::nullopt;
}

}  // namespace

void Refuse_Judged_Rows(TJudged_File file, const String& path, int sentence) {
    if (TRow_Check refused = Judge_Table_File(file, path))
        throw EDescFileError(Lang_Message(sentence, {Row_Refusal_Words(path, *refused)}));
}

bool Read_Number(const String& text, int& value) {
    // Two different defaults agree only when the text itself read.
    const int low = StrToIntDef(text, INT_MIN);
    const int high = StrToIntDef(text, INT_MAX);
    // For example, "12" reads as 12 under both defaults and is accepted, while "x" gives INT_MIN
    // and INT_MAX and is refused.
    if (low != high) return false;
    value = low;
    return true;
}

int Number_Or(const std::optional<String>& text, int Default) {
    int value;
    // The text is read only when present; a missing text never reaches Read_Number.
    if (text && Read_Number(*text, value)) return value;
    return Default;
}

String Describe_Char(char32_t c) {
    // The hex text is taken before c is changed below, so it names the original code point.
    String hex = HexOf(c, 4);
    String shown;
    // Control characters, DEL and lone surrogates are named by code only, since they cannot be
    // shown in quotes.
    if (c >= 0x20 && c != 0x7F && !(c >= 0xD800 && c <= 0xDFFF)) {
        if (c > 0xFFFF) {
            c -= 0x10000;
            // Beyond U+FFFF the character is shown as a UTF-16 pair: U+1F600 gives 0xF600 after
            // subtracting, then D83D and DE00.
            shown += Char(0xD800 + (c >> 10));
            shown += Char(0xDC00 + (c & 0x3FF));
        } else {
            shown += Char(c);
        }
        return u"\"" + shown + u"\" (U+" + hex + u")";
    }
    return u"U+" + hex;
}

namespace {

const char16_t* Encoding_Name(TDescEncoding encoding) {
    switch (encoding) {
    case TDescEncoding::Latin1: return u"ISO-8859-1";
    case TDescEncoding::Ansi: return u"Windows-1252";
    // Covers both Utf8 and Utf8Bom.
    default: return u"UTF-8";
    }
}

// The code point at i (a surrogate pair read as one), advancing i.
char32_t Next_Code_Point(const String& s, size_t& i) {
    char32_t c = s[i++];
    // A high surrogate without a following low one is returned alone, which is how the UTF-8 check
    // finds lone surrogates.
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    return c;
}

[[noreturn]] void Refuse(char32_t c, TDescEncoding encoding, int line) {
    // The line is given 1-based, as the callers pass n + 1.
    throw EDescFileError(Lang_Message(1191, {Describe_Char(c), IntToStr(line), Encoding_Name(encoding)}));
}

}  // namespace

ByteString Encode_Desc_Lines(const std::vector<String>& lines, TDescEncoding encoding) {
    ByteString out;
    // The mark is written once, before the first line.
    if (encoding == TDescEncoding::Utf8Bom) out = "\xEF\xBB\xBF";
    for (size_t n = 0; n < lines.size(); ++n) {
        const String& line = lines[n];
        switch (encoding) {
        case TDescEncoding::Utf8:
        case TDescEncoding::Utf8Bom:
            for (size_t i = 0; i < line.size();) {
                char32_t c = Next_Code_Point(line, i);
                // A lone surrogate has no UTF-8 form; it would turn into U+FFFD silently.
                if (c >= 0xD800 && c <= 0xDFFF) Refuse(c, encoding, int(n) + 1);
            }
            out += StringToUtf8(line);
            break;
        case TDescEncoding::Latin1: {
            ByteString bytes;
            size_t bad = 0;
            if (!TryStringToLatin1(line, bytes, &bad)) {
                size_t i = bad;
                // bad is where the conversion stopped; reading a whole code point there names a
                // pair as one character.
                Refuse(Next_Code_Point(line, i), encoding, int(n) + 1);
            }
            out += bytes;
            break;
        }
        case TDescEncoding::Ansi: {
            ByteString bytes = StringToWindows1252(line);
            // The character-by-character search runs only when the whole line fails the round
            // trip.
            if (Windows1252ToString(bytes) != line) {
                // Find the first character that did not survive the round trip.
                for (size_t i = 0; i < line.size();) {
                    size_t at = i;
                    char32_t c = Next_Code_Point(line, i);
                    String one = line.substr(at, i - at);
                    if (Windows1252ToString(StringToWindows1252(one)) != one) Refuse(c, encoding, int(n) + 1);
                }
            }
            out += bytes;
            break;
        }
        }
        // Every line ends with CR LF, the last one included.
        out += "\r\n";
    }
    return out;
}

void Save_Desc_Lines(const String& path, const std::vector<String>& lines, TDescEncoding encoding) {
    // All lines are encoded before anything is written, so a refused character leaves the old file
    // untouched.
    WriteFileAtomic(path, Encode_Desc_Lines(lines, encoding));
}

void Show_Desc_Error(const Exception& e) {
    String msg = e.Message();
    // A period is added only when the last character's code is above '.'; "failed" becomes
    // "failed.", while a text ending in "." or ")" stays as it is.
    if (!msg.empty() && msg.back() > u'.') msg += u'.';
    MessageDlg(msg, mtError, TMsgDlgButtons{mbOK});
}
