// The seeds of the readers of outside bytes: old workbooks, rich text, the
// grid's clipboard, the diagnostics replies, the version service's reply,
// echo replies and the M-Bus scans' answers (Fuzz_Seeds.cpp writes the rest).

#include "Fuzz_Clipboard.h"
#include "Fuzz_Network.h"
#include "Fuzz_Support.h"
#include "framework/DataTransfer.h"
#include "framework/RichEdit.h"
#include "grid/ExGrid.h"
#include "grid/ExGridLegacyBook.h"
#include "grid/ExgDD.h"
#include "mbus/MBusFixture.h"
#include "mbus/MBusScanWireless.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Builds seed inputs for the reader targets and hands each one to Seed under a target and a name.
// Some seeds come from running real code paths and recording the bytes those paths consume: the
// grid's legacy-book helper runs, the RTF writer, the grid's clipboard copy, and the wired and
// wireless scans. The rest are replies written by hand. Reader_Seeds stores the caller's two
// encoders in B and Piece before it calls any seed function, and every seed function builds its
// input only through them, so the seed functions must not run before that.
extern fs::path Tests;
void Seed(const char* target, const std::string& name, const std::string& bytes);

namespace {

// Null until Reader_Seeds sets it; every seed function below calls both pointers.
std::string (*B)(int);
std::string (*Piece)(std::string_view);

// Reads the whole file in binary mode so line ends and zero bytes reach the seed unchanged.
std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Copies the bytes one for one, including any zero bytes.
std::string Bytes(const TBytes& b) { return std::string(b.begin(), b.end()); }

// Gives the position of Format in the target's format list. A format missing from the list gives
// the list's size, one past the last index.
int Format_Index(CLIPFORMAT Format) {
    const std::vector<CLIPFORMAT> formats = Fuzz_Clipboard_Formats();
    return int(std::find(formats.begin(), formats.end(), Format) - formats.begin());
}
// Writes one clipboard entry in the target's layout: a byte naming the format by its list index,
// then the data as a piece.
std::string Clip(CLIPFORMAT Format, std::string_view Bytes) { return B(Format_Index(Format)) + Piece(Bytes); }

// The helper's own answers to the grid's runs over the tests' workbook, as
// the target replays them, whole and with the last one cut short; and the
// workbook itself for the real helper.
void Xls_Seeds() {
    const fs::path file = Tests / "grid" / "data" / "legacy.xls";
    std::vector<std::string> answers;
    TExStringGrid grid(nullptr);
    // The hook still runs the real helper and returns its result unchanged. It also records B(0)
    // plus the output as one answer, so the answers keep the order in which the grid asked.
    grid.Tools().SetLegacyBookRunForTest([&](const std::vector<String>& Arguments, int TimeoutMs,
                                             std::size_t MaxOutput) {
        TProgramOutput run = RunForOutput(LegacyBookReader(), Arguments, TimeoutMs, MaxOutput);
        answers.push_back(B(0) + Piece(run.Output));
        return run;
    });
    const String path = Utf8ToString(file.string());
    const std::unique_ptr<TStringList> sheets = grid.GetXLSSheets(path);
    grid.LoadFromXLS(path);
    // Loads at most the first four sheets. The answers are then the sheet listing, the full load
    // and up to four sheet loads.
    for (int i = 0; i < sheets->Count() && i < 4; ++i) grid.LoadFromXLSSheet(path, sheets->Strings(i));
    std::string whole;
    for (const std::string& a : answers) whole += a;
    Seed("legacy_xls", "helper_answers", B(0) + whole);
    std::string cut;
    // Takes every answer except the last. The last answer is rebuilt below with only the first
    // half of its output.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i) cut += answers[i];
    // Drops the first three bytes of the last answer's encoding before the rest is halved and
    // rewrapped as a new piece.
    const std::string last = answers.back().substr(3);
    Seed("legacy_xls", "helper_cut_short", B(0) + cut + B(0) + Piece(last.substr(0, last.size() / 2)));
    const std::string book = Read(file);
    // The same workbook bytes go out under two different leading choices, 0xFE and 0xFF.
    Seed("legacy_xls", "tests_dat", B(0xFE) + book);
    Seed("legacy_xls", "tests_xls", B(0xFF) + book);
}

void Rtf_Seeds() {
    TRichDocument doc;
    const TAlignment alignments[] = {taLeftJustify, taCenter, taRightJustify};
    // Builds three paragraphs with three runs each, so every alignment meets every font, size,
    // style and colour variant.
    for (int p = 0; p < 3; ++p) {
        TRichParagraph para;
        para.Alignment = alignments[p];
        // Only the third, right-aligned paragraph is also marked justified.
        para.Justified = p == 2;
        for (int r = 0; r < 3; ++r) {
            TRichRun run;
            // Run 1 adds a tab, an accented letter, a euro sign, a line separator, braces and a
            // backslash, which the writer must escape.
            run.Text = u"Run " + IntToStr(r) + (r == 1 ? u"\t\u00E9\u20AC\u2028{\\}" : u"");
            run.Format.Name = r == 2 ? u"Courier New" : u"Tahoma";
            // Gives sizes 8, 10 and 12; the offsets below come to -60, 0 and 60.
            run.Format.Size = 8 + 2 * r;
            if (r == 1) run.Format.Style = TFontStyles{fsBold, fsUnderline};
            if (r == 2) run.Format.Style = TFontStyles{fsItalic, fsStrikeOut};
            run.Format.Color = r == 0 ? clWindowText : r == 1 ? clRed : TColor(0x123456);
            run.Format.Offset = (r - 1) * 60;
            para.Runs.push_back(run);
        }
        doc.Paragraphs.push_back(para);
    }
    Seed("rtf", "written", B(8) + WriteRTF(doc));
    Seed("rtf", "by_hand",
         B(10) + std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier;}}"
                             "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}{\\*\\generator x;}"
                             "\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 centred \\cf1\\b red\\b0\\cf0  \\'e9\\u8364? \\par"
                             "\\pard\\qj\\f1\\fs16\\i justified\\i0\\tab\\line{\\ul under}\\ulnone\\strike s\\strike0 "
                             "\\up6 up\\up0\\dn4 dn\\dn0\\sub x\\nosupersub\\par}"));
    Seed("rtf", "plain", B(0) + std::string("not rich\r\nsecond line"));
}

void Clipboard_Seeds() {
    // The memory clipboard keeps the copy off the system clipboard. It is cleared and switched
    // back off before the seeds are written.
    UseMemoryClipboard(true);
    TExStringGrid g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.SetCellEx(c, r, IntToStr(c) + u"," + IntToStr(r) + (c == 2 ? u"\r\n\"x\"" : u""));
    g.GetCellProperties(1, 1)->SetBrushColor(clYellow);
    g.SelectRange(1, 2, 1, 3);
    g.CopySelectionToClipboard();
    std::shared_ptr<IDataObject> data;
    std::string grid;
    // Records every known format the copy offers, in list order. If the clipboard cannot be read,
    // the grid seeds carry only their two-byte head.
    if (OleGetClipboard(data) == S_OK && data)
        for (CLIPFORMAT f : Fuzz_Clipboard_Formats()) {
            ByteString bytes;
            if (GetFormatBytes(*data, f, bytes)) grid += Clip(f, bytes);
        }
    OleSetClipboard(nullptr);
    UseMemoryClipboard(false);
    // Writes eight combinations, each with a head of desktop then receiver bytes and a name such
    // as "2_desktop".
    for (int receiver = 0; receiver < 4; ++receiver)
        for (int desktop = 0; desktop < 2; ++desktop) {
            const std::string head = B(desktop) + B(receiver);
            const std::string name = std::to_string(receiver) + (desktop ? "_desktop" : "_own");
            Seed("clipboard", "grid_cells_" + name, head + grid);
            Seed("clipboard", "files_" + name,
                 head + Clip(CF_HDROP, MakeDropFiles({u"/nonexistent/a.csv", u"/nonexistent/\u00E9t\u00E9 b.xls"})));
            std::u16string text = u"a\tb\tc\r\n1\t\"2\r\n3\"\t\u20AC";
            Seed("clipboard", "text_" + name,
                 head + Clip(CF_UNICODETEXT, std::string(reinterpret_cast<const char*>(text.c_str()), 2 * text.size() + 2)) +
                     Clip(CF_TEXT, std::string("a\tb\tc\r\n1\t2\t3", 14)));
            Seed("clipboard", "link_" + name,
                 head + Clip(CF_URL(), std::string("http://example.invalid/x?y=1", 29)) +
                     Clip(CF_TEXT, std::string("http://example.invalid/x?y=1", 29)));
            Seed("clipboard", "rtf_html_" + name,
                 head + Clip(CF_RTF(), std::string("{\\rtf1 {\\b bold} text}", 23)) +
                     Clip(RegisterClipboardFormat(u"HTML Format"),
                          "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000170\r\nStartFragment:00000131\r\n"
                          "EndFragment:00000134\r\n<html><body><!--StartFragment-->x<!--EndFragment--></body></html>"));
        }
}

void Diag_Seeds() {
    // Explicit lengths keep embedded zero bytes, which a plain literal passed on its own would cut
    // off.
    Seed("diag_udp", "status", B(1) + Piece("\xB0\x05\xFF\x00\x80"));
    Seed("diag_udp", "errors", B(2) + Piece(std::string("\xB2\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x07", 10)));
    // Two replies follow under the same choice, 3.
    Seed("diag_udp", "transparent", B(3) + Piece("\xB4\x01") + B(3) + Piece(std::string("\xB4\x00", 2)));
    Seed("diag_udp", "other", B(0) + Piece("\xB0\x01") + B(4) + Piece("\xB5\x01") + B(5) + Piece("\xB6"));
}

void Version_Seeds() {
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    // Covers four body framings. The Content-Length of 12 covers "Ver. 9.999" (10 bytes) plus CR
    // LF. The chunked body is two 5-byte chunks, the first with an extension. The HTTP/1.0 reply
    // uses bare LF and no length, so its body runs until the close. The 404 body is 9 bytes.
    Seed("version_http", "length", B(4) + ok + "Content-Length: 12\r\n\r\nVer. 9.999\r\n");
    Seed("version_http", "chunked",
         B(10) + ok + "Transfer-Encoding: chunked\r\n\r\n5;ext=1\r\nVer. \r\n5\r\n9.999\r\n0\r\n\r\n");
    Seed("version_http", "until_close", B(0) + "HTTP/1.0 200 OK\n\nVER. 0.000");
    Seed("version_http", "not_found", B(21) + "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
}

// Builds an echo reply: type 0 and code 0, a checksum, then the id and sequence big-endian, then
// the data. The checksum is the ones'-complement sum of the 16-bit words, summed while bytes 2 and
// 3 are still zero. For example, id 0x1234, sequence 7 and no data sum to 0x123B and store 0xEDC4.
std::string Echo_Reply(std::uint16_t id, std::uint16_t seq, const std::string& data) {
    std::string m = std::string{0, 0, 0, 0, char(id >> 8), char(id & 0xFF), char(seq >> 8), char(seq & 0xFF)} + data;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < m.size(); i += 2) sum += (Byte(m[i]) << 8) | Byte(m[i + 1]);
    // An odd last byte counts as the high half of a word whose low byte is zero.
    if (m.size() & 1) sum += Byte(m.back()) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    m[2] = char(~sum >> 8);
    m[3] = char(~sum & 0xFF);
    return m;
}

void Icmp_Seeds() {
    const std::string data = std::string("\x10\x20\x30\x40\x50\x60\x70\x01", 8) + "10.0.0.5";
    // The head holds the id 0x1234 and sequence 7 that the matching reply below uses, then the
    // data as a piece.
    const std::string head = std::string("\x12\x34\x00\x07", 4) + Piece(data);
    const std::string reply = Echo_Reply(0x1234, 7, data);
    // A reply with the wrong id and one extra data byte comes before the matching reply.
    Seed("icmp_reply", "datagram", B(0) + head + Piece(Echo_Reply(0x9999, 7, data + "x")) + Piece(reply));
    // Builds a 20-byte IPv4 header: 0x45 means version 4 with a five-word header, and byte 9, the
    // protocol, is 1 for ICMP. Here a reply with sequence 6 precedes the matching one.
    std::string ip(20, '\0');
    ip[0] = 0x45;
    ip[9] = 1;
    Seed("icmp_reply", "raw", B(1) + head + Piece(ip + Echo_Reply(0x1234, 6, data)) + Piece(ip + reply));
}

// A converter in analyzer mode with meters at primary addresses 1, 5 and 250,
// which also answer the secondary selections that match them.
std::optional<std::string> Wired_Answer(const ByteString& r, int& answers) {
    // Stops the exchange after 400 requests by returning no answer.
    if (++answers > 400) return std::nullopt;
    if (r.find("Enable_Analyzer") != std::string::npos) return std::string("\n\rAnalyzer_Mode Enabled!\n\r");
    if (r.find("Disable_Analyzer") != std::string::npos) return std::string("\n\rAnalyzer_Mode Disabled!\n\r");
    // Any remaining text command, taken as one whose first byte is a letter, gets "Done!".
    if (!r.empty() && std::isalpha(static_cast<unsigned char>(r[0]))) return std::string("\n\rDone!");
    if (r.size() == 5 && Byte(r[0]) == 0x10) {
        const Byte c = Byte(r[1]), a = Byte(r[2]);
        if ((c & 0x4F) == 0x40) return std::string("\xE5");  // SND_NKE
        // A class 2 data request to address 1, 5, 250 or 0xFD, the address a secondary selection
        // answers to, gets a long frame. The frame for meter 5 differs from the others in its last
        // data byte.
        if ((c & 0x4F) == 0x4B && (a == 1 || a == 5 || a == 250 || a == 0xFD))
            return Bytes(Long_Frame(a, {0x04, 0x13, 0x39, 0x30, 0x00, 0x00, 0x02, 0x5A, 0x10, 0x01, a == 5 ? Byte(0x1F) : Byte(0x2F)}));
        return std::string();
    }
    // Long frames, such as selections, get an acknowledgement on two counts out of three and no
    // answer on the third.
    if (r.size() > 8 && Byte(r[0]) == 0x68) return answers % 3 ? std::string("\xE5") : std::string();
    return std::string();
}

void Wired_Seeds() {
    // Bit 0x10 sends the seed to the serial target. Odd modes pass 0 as the third argument and
    // even modes pass 2, and the input starts with the same three choices the scan receives.
    for (int how : {0x00, 0x06, 0x01, 0x29, 0x10, 0x11}) {
        int answers = 0;
        std::string input = B(how) + B(1) + B(how & 1 ? 0 : 2);
        Fuzz_Wired_Scan(std::uint8_t(how), 1, Byte(how & 1 ? 0 : 2), [&](const ByteString& r) {
            std::optional<std::string> a = Wired_Answer(r, answers);
            // Each answer is appended as a piece in request order, so the target can replay the
            // scan.
            if (a) input += Piece(*a);
            return a;
        });
        Seed(how & 0x10 ? "mbus_serial" : "mbus_scan_wired", "how_" + std::to_string(how), input);
    }
}

// A converter with either radio module that says OK to every set-up command,
// then telegrams heard and a key typed.
void Wireless_Seeds() {
    for (int module = 0; module < 2; ++module) {
        std::string input = B(module * 4) + B(3);
        int step = 0;
        auto before = [&] {
            TFuzzWirelessStep s;
            ++step;
            // Runs steps 1 to 120 and stops at step 121.
            s.Stop = step > 120;
            if (s.Stop) return s;
            int what = 0;
            // Steps 70, 80 and so on up to 120 hear a telegram; step 95 also types the key. Bit 1
            // of the step byte marks a telegram and bit 2 marks a key.
            if (step > 60 && step % 10 == 0) {
                TBytes t = Telegram5_At;
                if (module) {
                    // For the second module, the telegram loses its last byte and its first byte
                    // is reset to the new size minus 2.
                    t.pop_back();
                    t[0] = Byte(t.size() - 2);
                }
                s.Telegram = Bytes(t);
                what |= 1;
            }
            if (step == 95) {
                s.Key = Key5;
                what |= 2;
            }
            input += B(what);
            if (s.Telegram) input += Piece(*s.Telegram);
            if (s.Key) input += std::string(s.Key->begin(), s.Key->end());
            return s;
        };
        auto answer = [&](const ByteString& r) -> std::optional<std::string> {
            std::string a;
            if (r == "Korvia_Enable_Configuration_Mode") a = "\n\rConfiguration_Mode Enabled!\n\r";
            else if (r == "Korvia_Type_Radio_Module") a = module ? "\n\rRADIOCRAFTS\n\r" : "\n\rTELIT\n\r";
            else if (r == "Korvia_Disable_Configuration_Mode") a = "\n\rConfiguration_Mode Disabled!\n\r";
            else if (!module) a = "OK\r";
            else if (r.size() == 1 && Byte(r[0]) == 0xFF) a = std::string(256, '\x01') + ">";
            else a = ">";
            input += Piece(a);
            return a;
        };
        Fuzz_Wireless_Scan(module ? WMBus_Mode_T : WMBus_Mode_S, 3, before, answer);
        Seed("mbus_scan_wireless", module ? "byte_module" : "at_module", input);
    }
}

}  // namespace

void Reader_Seeds(std::string (*AB)(int), std::string (*APiece)(std::string_view)) {
    B = AB;
    Piece = APiece;
    // Stores the encoders first, because every seed function below calls them.
    Xls_Seeds();
    Rtf_Seeds();
    Clipboard_Seeds();
    Diag_Seeds();
    Version_Seeds();
    Icmp_Seeds();
    Wired_Seeds();
    Wireless_Seeds();
}
