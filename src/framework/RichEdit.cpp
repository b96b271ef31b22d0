/*
 * Converts between a document model of paragraphs made of formatted runs and RTF bytes, and shows
 * that model in a Qt text edit control. WriteRTF normalizes the runs, builds font and colour
 * tables in order of first use, and then writes control words only where a run's format differs
 * from the one before it. ReadRTF either splits non-RTF bytes into plain paragraphs or runs
 * RtfReader, which keeps a stack of reading states: each '{' pushes a copy and each '}' pops it,
 * so a format set inside a group ends with that group. TRichEdit moves documents in and out of the
 * QTextEdit through character formats that also carry the model's own values in user properties,
 * and it sets FLoading while filling the widget so that its change handlers stay quiet until
 * SetDocument reports the change once.
 */
#include "framework/RichEdit.h"

#include "framework/Controls_p.h"
#include "framework/Encoding.h"
#include "framework/Graphics_p.h"
#include "framework/SysUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------
// The document model
// ---------------------------------------------------------------------------
namespace {
// The character that stands for a line break inside a paragraph: PlainText turns it into CR LF,
// WriteRTF into \line, and the reader makes it from \line.
constexpr Char kLineBreak = 0x2028;

// Adjacent runs of one format become one; empty runs go.
void Normalize(TRichParagraph& p) {
    // Built into a new list, which replaces p.Runs at the end, so the runs moved out of p are
    // discarded. For example, "ab" bold, "" plain, "c" bold becomes one bold "abc", because the
    // empty run is dropped before the formats are compared.
    std::vector<TRichRun> runs;
    for (TRichRun& r : p.Runs) {
        if (r.Text.empty()) continue;
        if (!runs.empty() && runs.back().Format == r.Format) runs.back().Text += r.Text;
        else runs.push_back(std::move(r));
    }
    p.Runs = std::move(runs);
}
}  // namespace

// Paragraphs are joined by CR LF with none after the last, and line breaks also become CR LF, so
// in this text a paragraph end and a line break look the same.
String TRichDocument::PlainText() const {
    String out;
    for (size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i) out += u"\r\n";
        for (const TRichRun& r : Paragraphs[i].Runs)
            for (Char c : r.Text) {
                if (c == kLineBreak) out += u"\r\n";
                else out += c;
            }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
namespace {
std::string Num(long long v) { return std::to_string(v); }

void WriteText(std::string& out, const String& text) {
    for (Char c : text) {
        switch (c) {
        case u'\\': out += "\\\\"; break;
        case u'{': out += "\\{"; break;
        case u'}': out += "\\}"; break;
        case u'\t': out += "\\tab "; break;
        case kLineBreak: out += "\\line "; break;
        default:
            if (c >= 0x20 && c < 0x80) out += char(c);
            // Everything else as a signed 16-bit \u with one '?' for readers without Unicode.
            else out += "\\u" + Num(c > 0x7FFF ? int(c) - 0x10000 : int(c)) + "?";
        }
    }
}
}  // namespace

// Works on a copy so that normalizing does not touch the caller's document. An empty document gets
// one empty paragraph, so the output always holds at least one \pard.
ByteString WriteRTF(const TRichDocument& Document) {
    TRichDocument doc = Document;
    if (doc.Paragraphs.empty()) doc.Paragraphs.emplace_back();
    for (TRichParagraph& p : doc.Paragraphs) Normalize(p);
    // The font and colour tables, in order of first use.
    std::vector<String> fonts;
    std::vector<TColor> colors;
    // The first non-empty run's font becomes entry 0, which \deff0 makes the reader's default.
    // With no runs at all, a default TRichFormat's name is used.
    const TRichFormat first = [&] {
        for (const TRichParagraph& p : doc.Paragraphs)
            if (!p.Runs.empty()) return p.Runs.front().Format;
        return TRichFormat();
    }();
    fonts.push_back(first.Name);
    for (const TRichParagraph& p : doc.Paragraphs)
        for (const TRichRun& r : p.Runs) {
            // clWindowText is left out of the table because it is written as the automatic entry
            // 0, the empty entry after "\colortbl ;". Colours are compared by their RGB value, so
            // two TColor values with the same RGB share one entry.
            if (std::find(fonts.begin(), fonts.end(), r.Format.Name) == fonts.end()) fonts.push_back(r.Format.Name);
            if (r.Format.Color != clWindowText &&
                std::find(colors.begin(), colors.end(), ColorToRGB(r.Format.Color)) == colors.end())
                colors.push_back(ColorToRGB(r.Format.Color));
        }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + Num(long(i)) + "\\fnil ";
        WriteText(out, fonts[i]);
        out += ";}";
    }
    out += "}{\\colortbl ;";
    for (TColor c : colors)
        out += "\\red" + Num(c & 0xFF) + "\\green" + Num((c >> 8) & 0xFF) + "\\blue" + Num((c >> 16) & 0xFF) + ";";
    out += "}\r\n";

    // Every run's name was added to fonts above, so this lookup always finds its entry.
    auto fontIndex = [&](const String& n) { return long(std::find(fonts.begin(), fonts.end(), n) - fonts.begin()); };
    auto colorIndex = [&](TColor c) {
        if (c == clWindowText) return 0L;
        // Plus one, because table entry 0 is the automatic colour.
        return long(std::find(colors.begin(), colors.end(), ColorToRGB(c)) - colors.begin()) + 1;
    };
    // The state the reader starts in: font 0, 12 points, automatic colour, plain.
    TRichFormat state;
    state.Name = fonts[0];
    state.Size = 12;
    state.Color = clWindowText;
    // Until the first run is written, \f and \fs are written even when they match the starting
    // state.
    bool started = false;
    for (size_t pi = 0; pi < doc.Paragraphs.size(); ++pi) {
        const TRichParagraph& p = doc.Paragraphs[pi];
        out += "\\pard";
        if (p.Justified) out += "\\qj";
        else if (p.Alignment == taCenter) out += "\\qc";
        else if (p.Alignment == taRightJustify) out += "\\qr";
        // Text right after a control word needs the blank that ends the word.
        bool afterWord = true;
        for (const TRichRun& r : p.Runs) {
            const TRichFormat& f = r.Format;
            std::string words;
            if (!started || f.Name != state.Name) words += "\\f" + Num(fontIndex(f.Name));
            // \fs counts half-points, so 12 points is written as \fs24.
            if (!started || f.Size != state.Size) words += "\\fs" + Num(long(f.Size) * 2);
            if (colorIndex(f.Color) != colorIndex(state.Color)) words += "\\cf" + Num(colorIndex(f.Color));
            const struct {
                TFontStyle style;
                const char* on;
                const char* off;
            } styles[] = {{fsBold, "\\b", "\\b0"}, {fsItalic, "\\i", "\\i0"}, {fsUnderline, "\\ul", "\\ulnone"},
                          {fsStrikeOut, "\\strike", "\\strike0"}};
            for (const auto& s : styles)
                if (f.Style.Contains(s.style) != state.Style.Contains(s.style))
                    words += f.Style.Contains(s.style) ? s.on : s.off;
            if (f.Offset != state.Offset) {
                // Half-points: 10 twips each.
                if (f.Offset > 0) words += "\\up" + Num(f.Offset / 10);
                else if (f.Offset < 0) words += "\\dn" + Num(-f.Offset / 10);
                else words += "\\up0";
            }
            // From here on the whole format of this run is the state that the next run is compared
            // with.
            state = f;
            started = true;
            // The words share one ending blank. When there are no words, a blank is needed only
            // right after the paragraph's \pard or alignment word. Escapes from WriteText end in a
            // blank or '?', so text that follows them needs no blank.
            if (!words.empty()) out += words + " ";
            else if (afterWord) out += " ";
            afterWord = false;
            WriteText(out, r.Text);
        }
        // \par goes only between paragraphs. The reader starts with one paragraph and adds one for
        // each \par, so the paragraph count comes back the same.
        if (pi + 1 < doc.Paragraphs.size()) out += "\\par\r\n";
    }
    out += "}";
    return out;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
namespace {
// Where the characters being read go: into the document, nowhere, into the font name being
// collected, or into the colour table.
enum class Dest { Text, Skip, FontTable, ColorTable };

// Control words are ASCII letters; a desktop's single-byte locale would take
// accented bytes for letters too.
bool IsWordLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Copied on every '{' and dropped on the matching '}', so anything set in a group lasts only until
// that group closes.
struct ReadState {
    TRichFormat Format;
    TAlignment Alignment = taLeftJustify;
    bool Justified = false;
    Dest Destination = Dest::Text;
    int SkipCount = 1;  // \uc
    // The number given by the last \f in the font table; the name text that follows is filed under
    // it.
    int FontNumber = 0;  // inside the font table
};

// Reads RTF byte by byte in one pass. s_ is a reference, so the source must outlive the reader, as
// the temporary in ReadRTF does.
class RtfReader {
public:
    RtfReader(const ByteString& src, const TRichFormat& def) : s_(src), default_(def) {}

    // The bottom state is never popped, so an extra '}' is ignored, and groups left open simply
    // stay in effect to the end. Raw CR and LF bytes carry no meaning; any other byte outside a
    // control word is read as one Windows-1252 character.
    TRichDocument Read() {
        ReadState st;
        st.Format = Initial();
        stack_.push_back(st);
        doc_.Paragraphs.emplace_back();
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '{') {
                ++i_;
                stack_.push_back(stack_.back());
                continue;
            }
            if (c == '}') {
                ++i_;
                EndGroup();
                continue;
            }
            if (c == '\\') {
                ControlWord();
                continue;
            }
            ++i_;
            if (c == '\r' || c == '\n') continue;
            Character(Windows1252ToString(std::string_view(&c, 1))[0]);
        }
        // Resolved only after the whole source is read, because a run's "#n" may refer to a font
        // table entry that comes later.
        for (TRichParagraph& p : doc_.Paragraphs) Normalize(p);
        // Fonts named by number become their names.
        for (TRichParagraph& p : doc_.Paragraphs)
            for (TRichRun& r : p.Runs) r.Format.Name = FontName(r.Format.Name);
        return doc_;
    }

private:
    ReadState& St() { return stack_.back(); }

    // The character format RTF starts from: the default font, 12 points,
    // the automatic colour, nothing else.
    static TRichFormat Initial() {
        TRichFormat f;
        // A font number, not a name, like the names \f sets. FontName resolves it at the end.
        f.Name = u"#0";
        f.Size = 12;
        f.Color = clWindowText;
        return f;
    }

    // A paragraph that has no text yet takes the alignment at once, so "\par\qc text" centres the
    // new paragraph. After that, each character written copies the state's alignment again, so the
    // alignment in force at a paragraph's last character is the one it keeps.
    void SetAlignment(TAlignment a, bool justified) {
        St().Alignment = a;
        St().Justified = justified;
        if (St().Destination == Dest::Text && doc_.Paragraphs.back().Runs.empty()) {
            doc_.Paragraphs.back().Alignment = a;
            doc_.Paragraphs.back().Justified = justified;
        }
    }

    // Names that are not "#<n>" are returned unchanged, and an unknown or unreadable number gives
    // default_'s name. For example, with the table (0, "Sans"), (2, "Mono"), "#2" gives "Mono" and
    // "#5" gives default_.Name. For a number listed twice, the first entry wins.
    String FontName(const String& numberText) const {
        // Runs keep "#<n>" until the end, as the font table may come late.
        if (numberText.size() < 2 || numberText[0] != u'#') return numberText;
        const int n = StrToIntDef(numberText.substr(1), -1);
        for (const auto& [num, name] : fonts_)
            if (num == n) return name;
        return default_.Name;
    }

    // A font entry that closes its group without a ';', as in "{\f1\fnil Mono}", is filed here. An
    // entry ending in ';' has already been filed by Character, which leaves fontText_ empty.
    void EndGroup() {
        if (stack_.size() <= 1) return;
        const ReadState inner = stack_.back();
        stack_.pop_back();
        if (inner.Destination == Dest::FontTable && !fontText_.empty()) {
            AddFont(inner.FontNumber);
        }
    }

    // Trailing ';' and blanks are trimmed and an empty name is dropped. fontText_ is cleared in
    // every case, so the next entry starts fresh.
    void AddFont(int number) {
        String name = fontText_;
        while (!name.empty() && (name.back() == u';' || name.back() == u' ')) name.pop_back();
        if (!name.empty()) fonts_.emplace_back(number, name);
        fontText_.clear();
    }

    void Character(Char c) {
        ReadState& st = St();
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        switch (st.Destination) {
        case Dest::Skip: return;
        case Dest::FontTable:
            if (c == u';') AddFont(st.FontNumber);
            else fontText_ += c;
            return;
        case Dest::ColorTable:
            if (c == u';') {
                // An entry that gave no red, green or blue word, like the empty entry 0 in
                // ";\red255...", becomes the automatic colour.
                colors_.push_back(colorParts_ ? RGB(red_, green_, blue_) : clWindowText);
                red_ = green_ = blue_ = 0;
                colorParts_ = false;
            }
            return;
        case Dest::Text: break;
        }
        TRichParagraph& p = doc_.Paragraphs.back();
        p.Alignment = st.Alignment;
        p.Justified = st.Justified;
        // A new run is started only when the format differs from the last run's, so plain text in
        // one format stays one run.
        if (p.Runs.empty() || !(p.Runs.back().Format == st.Format)) p.Runs.push_back({String(), st.Format});
        p.Runs.back().Text += c;
    }

    void ControlWord() {
        ++i_;  // the backslash
        if (i_ >= s_.size()) return;
        const char c = s_[i_];
        // A backslash followed by a non-letter is a control symbol: one character, no parameter
        // and no delimiter.
        if (!IsWordLetter(c)) {
            ++i_;
            switch (c) {
            case '\\': case '{': case '}': Character(Char(c)); break;
            case '~': Character(0x00A0); break;
            case '_': Character(0x2011); break;
            case '-': break;  // optional hyphen
            // Marks the current group as skipped, so "{\*\anything ...}" is ignored up to its
            // closing '}'.
            case '*': St().Destination = Dest::Skip; break;
            case '\'': {
                // The two bytes after \' are taken even when they are not both hex digits; in that
                // case they are dropped. For example, "\'e9" gives byte 0xE9, read as
                // Windows-1252.
                if (i_ + 2 <= s_.size()) {
                    const std::string hex = s_.substr(i_, 2);
                    i_ += 2;
                    char* end = nullptr;
                    const long v = std::strtol(hex.c_str(), &end, 16);
                    if (end == hex.c_str() + 2) {
                        const char b = char(v);
                        Character(Windows1252ToString(std::string_view(&b, 1))[0]);
                    }
                }
                break;
            }
            case '\r': case '\n': NewParagraph(); break;  // "\" before a line end is \par
            default: break;
            }
            return;
        }
        // A control word is its letters, then an optional '-' and digits as its parameter.
        size_t start = i_;
        while (i_ < s_.size() && IsWordLetter(s_[i_])) ++i_;
        const std::string word = s_.substr(start, i_ - start);
        bool hasParam = false;
        long param = 0;
        if (i_ < s_.size() && (s_[i_] == '-' || std::isdigit(static_cast<unsigned char>(s_[i_])))) {
            size_t ps = i_;
            if (s_[i_] == '-') ++i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            const long v = std::strtol(s_.substr(ps, i_ - ps).c_str(), nullptr, 10);
            // RTF's parameters are signed 16-bit: a larger one is clamped
            // before any word scales it. A character code beyond 32767 is
            // written unsigned by some writers: it is the same character.
            param = word == "u" ? long(Char(v)) : std::clamp(v, -32768L, 32767L);
            // A lone '-' is not a parameter. For example, "\b-" has none and so turns bold on.
            hasParam = i_ > ps + (s_[ps] == '-' ? 1 : 0);
        }
        // Only a blank is taken as the delimiter; any other character after the word stays text.
        if (i_ < s_.size() && s_[i_] == ' ') ++i_;  // the delimiter
        Apply(word, hasParam, param);
    }

    // A \par inside a table or a skipped group makes no paragraph. The new paragraph starts with
    // the alignment in force.
    void NewParagraph() {
        if (St().Destination != Dest::Text) return;
        doc_.Paragraphs.emplace_back();
        doc_.Paragraphs.back().Alignment = St().Alignment;
        doc_.Paragraphs.back().Justified = St().Justified;
    }

    void Apply(const std::string& w, bool hasParam, long n) {
        ReadState& st = St();
        // Words other than \u end the characters a \u skips.
        if (w != "u") pendingSkip_ = 0;
        static const char* const skipped[] = {"stylesheet", "info", "pict", "object", "header", "footer",
                                              "headerl", "headerr", "headerf", "footerl", "footerr", "footerf",
                                              "fldinst", "listtable", "listoverridetable", "rsidtbl", "xmlnstbl",
                                              "generator", "themedata", "colorschememapping", "latentstyles"};
        for (const char* d : skipped)
            if (w == d) {
                // Only the current group is skipped; the skip ends at that group's '}'.
                st.Destination = Dest::Skip;
                return;
            }
        if (w == "fonttbl") { st.Destination = Dest::FontTable; return; }
        if (w == "colortbl") { st.Destination = Dest::ColorTable; return; }
        // Inside the font table only \f matters. It first files a pending name of an entry that
        // lacked its ';'.
        if (st.Destination == Dest::FontTable) {
            if (w == "f") {
                if (!fontText_.empty()) AddFont(st.FontNumber);
                st.FontNumber = int(n);
            }
            return;
        }
        if (st.Destination == Dest::ColorTable) {
            if (w == "red") red_ = int(n), colorParts_ = true;
            else if (w == "green") green_ = int(n), colorParts_ = true;
            else if (w == "blue") blue_ = int(n), colorParts_ = true;
            return;
        }
        if (w == "par") { NewParagraph(); return; }
        if (w == "line") { Character(kLineBreak); return; }
        if (w == "tab") { Character(u'\t'); return; }
        if (w == "emdash") { Character(0x2014); return; }
        if (w == "endash") { Character(0x2013); return; }
        if (w == "bullet") { Character(0x2022); return; }
        if (w == "lquote") { Character(0x2018); return; }
        if (w == "rquote") { Character(0x2019); return; }
        if (w == "ldblquote") { Character(0x201C); return; }
        if (w == "rdblquote") { Character(0x201D); return; }
        // A negative count is taken as 0.
        if (w == "uc") { st.SkipCount = std::max(0, int(n)); return; }
        if (w == "u") {
            Character(Char(n < 0 ? n + 0x10000 : n));
            pendingSkip_ = st.SkipCount;
            return;
        }
        // \pard resets only the alignment; the character format stays as it was.
        if (w == "pard" || w == "ql") { SetAlignment(taLeftJustify, false); return; }
        if (w == "qc") { SetAlignment(taCenter, false); return; }
        if (w == "qr") { SetAlignment(taRightJustify, false); return; }
        if (w == "qj") { SetAlignment(taLeftJustify, true); return; }
        if (w == "plain") {
            st.Format = Initial();
            return;
        }
        // Kept as "#n" for FontName to resolve at the end; \f with no parameter gives "#0".
        if (w == "f") { st.Format.Name = u"#" + IntToStr(n); return; }
        // Half-points to points, rounded down: \fs24 gives 12 and \fs25 gives 12. With no
        // parameter the size is 12.
        if (w == "fs") { st.Format.Size = hasParam ? int(n / 2) : 12; return; }
        if (w == "cf") {
            // Entry 0 is usually the automatic colour (an empty entry).
            st.Format.Color = n >= 0 && size_t(n) < colors_.size() ? colors_[size_t(n)] : clWindowText;
            return;
        }
        auto style = [&](TFontStyle s, bool on) {
            if (on) st.Format.Style.Include(s);
            else st.Format.Style.Exclude(s);
        };
        if (w == "b") { style(fsBold, !hasParam || n != 0); return; }
        if (w == "i") { style(fsItalic, !hasParam || n != 0); return; }
        if (w == "ul") { style(fsUnderline, !hasParam || n != 0); return; }
        if (w == "ulnone") { style(fsUnderline, false); return; }
        if (w == "strike") { style(fsStrikeOut, !hasParam || n != 0); return; }
        // Half-points to twips, 10 to each half-point. With no parameter the shift is 6
        // half-points, so 60 twips, the same as \super.
        if (w == "up") { st.Format.Offset = int(hasParam ? n : 6) * 10; return; }
        if (w == "dn") { st.Format.Offset = -int(hasParam ? n : 6) * 10; return; }
        if (w == "super") { st.Format.Offset = 60; return; }
        if (w == "sub") { st.Format.Offset = -60; return; }
        if (w == "nosupersub") { st.Format.Offset = 0; return; }
        // Any other word: passed over; the text around it stays.
    }

    const ByteString& s_;
    TRichFormat default_;
    size_t i_ = 0;
    std::vector<ReadState> stack_;
    TRichDocument doc_;
    std::vector<std::pair<int, String>> fonts_;
    std::vector<TColor> colors_;
    String fontText_;
    // Parts of the colour table entry being read; Character stores them and resets them at each
    // ';'.
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorParts_ = false;
    int pendingSkip_ = 0;
};
}  // namespace

TRichDocument ReadRTF(const ByteString& Source, const TRichFormat& Default) {
    // Only a source that starts exactly with "{\rtf" is read as RTF; anything before it, even a
    // blank, makes the source plain text.
    if (Source.rfind("{\\rtf", 0) != 0) {
        // Not RTF: its text, one character per byte, as plain paragraphs.
        TRichDocument doc;
        doc.Paragraphs.emplace_back();
        // CR is dropped and LF starts a paragraph, so CR LF and LF each give one break, while a
        // lone CR joins its lines. Every run takes Default, and an empty source gives one empty
        // paragraph.
        for (Char c : Windows1252ToString(Source)) {
            if (c == u'\r') continue;
            if (c == u'\n') {
                doc.Paragraphs.emplace_back();
                continue;
            }
            TRichParagraph& p = doc.Paragraphs.back();
            if (p.Runs.empty()) p.Runs.push_back({String(), Default});
            p.Runs.back().Text += c;
        }
        return doc;
    }
    return RtfReader(Source, Default).Read();
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------
namespace {
// Our format rides along in the window's character formats, so that names
// the desktop substitutes and sizes in points come back as they were set.
constexpr int kNameProperty = QTextFormat::UserProperty + 1;
constexpr int kSizeProperty = QTextFormat::UserProperty + 2;
// The TColor itself is stored, not only its resolved RGB, so a colour such as clWindowText comes
// back as that same value.
constexpr int kColorProperty = QTextFormat::UserProperty + 3;
constexpr int kOffsetProperty = QTextFormat::UserProperty + 4;

// The font is built with a size of at least 1, while the size property keeps f.Size as it is.
QTextCharFormat ToCharFormat(const TRichFormat& f) {
    TFont font;
    font.SetName(f.Name);
    font.SetSize(std::max(1, f.Size));
    font.SetStyle(f.Style);
    QTextCharFormat cf;
    cf.setFont(ToQFont(font));
    cf.setFontUnderline(f.Style.Contains(fsUnderline));
    cf.setFontStrikeOut(f.Style.Contains(fsStrikeOut));
    cf.setForeground(QBrush(ToQColor(f.Color)));
    // Raised or lowered by the offset: a share of the font's height.
    cf.setBaselineOffset(f.Size > 0 ? (f.Offset / 20.0) / f.Size * 100.0 : 0);
    cf.setProperty(kNameProperty, QStr(f.Name));
    cf.setProperty(kSizeProperty, f.Size);
    cf.setProperty(kColorProperty, qlonglong(f.Color));
    cf.setProperty(kOffsetProperty, f.Offset);
    return cf;
}

// Name, size, colour and offset come from the properties when they are present and otherwise keep
// TRichFormat's defaults. The style is read from the format's own font fields.
TRichFormat FromCharFormat(const QTextCharFormat& cf) {
    TRichFormat f;
    if (cf.hasProperty(kNameProperty)) f.Name = FromQStr(cf.stringProperty(kNameProperty));
    if (cf.hasProperty(kSizeProperty)) f.Size = cf.intProperty(kSizeProperty);
    if (cf.hasProperty(kColorProperty)) f.Color = TColor(cf.property(kColorProperty).toLongLong());
    if (cf.hasProperty(kOffsetProperty)) f.Offset = cf.intProperty(kOffsetProperty);
    if (cf.fontWeight() >= QFont::Bold) f.Style.Include(fsBold);
    if (cf.fontItalic()) f.Style.Include(fsItalic);
    if (cf.fontUnderline()) f.Style.Include(fsUnderline);
    if (cf.fontStrikeOut()) f.Style.Include(fsStrikeOut);
    return f;
}

// The first paragraph reuses the block that a cleared document already has, and every later one
// inserts a new block. An empty paragraph list leaves the document cleared.
void FillDocument(QTextDocument& d, const TRichDocument& doc) {
    d.clear();
    QTextCursor c(&d);
    for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
        const TRichParagraph& p = doc.Paragraphs[i];
        QTextBlockFormat bf;
        bf.setAlignment(p.Justified ? Qt::AlignJustify
                        : p.Alignment == taCenter ? Qt::AlignHCenter
                        : p.Alignment == taRightJustify ? Qt::AlignRight
                                                        : Qt::AlignLeft);
        if (i == 0) c.setBlockFormat(bf);
        else c.insertBlock(bf);
        for (const TRichRun& r : p.Runs) c.insertText(QStr(r.Text), ToCharFormat(r.Format));
    }
}

TRichDocument ReadDocument(const QTextDocument& d) {
    TRichDocument doc;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        TRichParagraph p;
        const Qt::Alignment a = b.blockFormat().alignment();
        // Justification is tested separately, so a justified paragraph has Alignment left unless
        // its flags also hold centre or right.
        p.Justified = (a & Qt::AlignJustify) != 0;
        p.Alignment = (a & Qt::AlignHCenter) ? taCenter : (a & Qt::AlignRight) ? taRightJustify : taLeftJustify;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid()) p.Runs.push_back({FromQStr(f.text()), FromCharFormat(f.charFormat())});
        }
        Normalize(p);
        doc.Paragraphs.push_back(std::move(p));
    }
    return doc;
}
}  // namespace

// HandleNeeded is called here, before any method below reaches the widget through WidgetAs.
TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 185;
    FHeight = 89;
    FColor = clWindow;
    FTabStop = true;
    HandleNeeded();
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::CreateWnd() {
    auto* w = new THostWidget<QTextEdit>(this);
    AttachWidget(this, w, false);
    // With rich paste off, new text takes the current format, which is set to a default
    // TRichFormat just below.
    w->setAcceptRichText(false);  // pasted text takes the current format
    w->setReadOnly(FReadOnly);
    w->setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    w->setCurrentCharFormat(ToCharFormat(TRichFormat()));
    QObject::connect(w, &QTextEdit::textChanged, ContextOf(this), [this] {
        if (FLoading) return;
        Guarded([this] {
            if (OnChange) OnChange(this);
            const TSize s = RequestedSize();
            // A resize request is sent only when the wanted size differs from the last one sent.
            if ((s.cx != FLastRequest.cx || s.cy != FLastRequest.cy) && OnResizeRequest) {
                FLastRequest = s;
                OnResizeRequest(this, s);
            }
        });
    });
    QObject::connect(w, &QTextEdit::cursorPositionChanged, ContextOf(this), [this] {
        if (!FLoading && OnSelectionChange) Guarded([this] { OnSelectionChange(this); });
    });
}

ByteString TRichEdit::RTF() const { return WriteRTF(Document()); }

// The selection's attributes serve as the default: for fonts the RTF names by a number its table
// lacks, and for all of a plain-text source.
void TRichEdit::SetRTF(const ByteString& Value) { SetDocument(ReadRTF(Value, SelAttributes())); }

TRichDocument TRichEdit::Document() const { return ReadDocument(*WidgetAs<QTextEdit>(this)->document()); }

// FLoading keeps the textChanged and cursor handlers silent during the fill. The cursor moves
// after FLoading is cleared, so OnSelectionChange may fire; OnChange is then called once,
// directly, and no resize request is sent from here.
void TRichEdit::SetDocument(const TRichDocument& Value) {
    auto* w = WidgetAs<QTextEdit>(this);
    FLoading = true;
    FillDocument(*w->document(), Value);
    FLoading = false;
    w->moveCursor(QTextCursor::Start);
    if (OnChange) OnChange(this);
}

String TRichEdit::Text() const { return Document().PlainText(); }

// CR LF, a lone CR and a lone LF each end a paragraph, so "\r\r" gives two breaks. All text takes
// a default format.
void TRichEdit::SetText(const String& Value) {
    TRichDocument doc;
    doc.Paragraphs.emplace_back();
    TRichFormat f = TRichFormat();
    for (size_t i = 0; i < Value.size(); ++i) {
        const Char c = Value[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') ++i;
            doc.Paragraphs.emplace_back();
            continue;
        }
        TRichParagraph& p = doc.Paragraphs.back();
        if (p.Runs.empty()) p.Runs.push_back({String(), f});
        p.Runs.back().Text += c;
    }
    SetDocument(doc);
}

void TRichEdit::SetReadOnly(bool Value) {
    FReadOnly = Value;
    WidgetAs<QTextEdit>(this)->setReadOnly(Value);
}

void TRichEdit::SetWordWrap(bool Value) {
    FWordWrap = Value;
    WidgetAs<QTextEdit>(this)->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

int TRichEdit::SelStart() const { return WidgetAs<QTextEdit>(this)->textCursor().selectionStart(); }

void TRichEdit::SetSelStart(int Value) {
    auto* w = WidgetAs<QTextEdit>(this);
    QTextCursor c = w->textCursor();
    // The upper bound is characterCount() - 1, which leaves out the document's final paragraph
    // separator. Setting the position also collapses any selection.
    c.setPosition(std::clamp(Value, 0, w->document()->characterCount() - 1));
    w->setTextCursor(c);
}

int TRichEdit::SelLength() const {
    const QTextCursor c = WidgetAs<QTextEdit>(this)->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelLength(int Value) {
    auto* w = WidgetAs<QTextEdit>(this);
    QTextCursor c = w->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the selection's start, so a negative Value selects backwards from it.
    // The moving end is clamped to the document.
    c.setPosition(std::clamp(start + Value, 0, w->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    w->setTextCursor(c);
}

void TRichEdit::SelectAll() { WidgetAs<QTextEdit>(this)->selectAll(); }

String TRichEdit::SelText() const {
    QString t = WidgetAs<QTextEdit>(this)->textCursor().selectedText();
    t.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return FromQStr(t);
}

TRichFormat TRichEdit::SelAttributes() const {
    const QTextCursor c = WidgetAs<QTextEdit>(this)->textCursor();
    // With no selection, the result is the format that newly typed text will take.
    if (!c.hasSelection()) return FromCharFormat(WidgetAs<QTextEdit>(this)->currentCharFormat());
    // The first selected character's format.
    QTextCursor first(c);
    // A cursor's format is that of the character before its position, so the position one past the
    // start gives the first selected character.
    first.setPosition(c.selectionStart() + 1);
    return FromCharFormat(first.charFormat());
}

void TRichEdit::SetSelAttributes(const TRichFormat& Value) {
    auto* w = WidgetAs<QTextEdit>(this);
    QTextCursor c = w->textCursor();
    const QTextCharFormat cf = ToCharFormat(Value);
    if (c.hasSelection()) {
        c.setCharFormat(cf);
        w->setTextCursor(c);
    }
    w->setCurrentCharFormat(cf);
}

// With no selection, only the format for text typed next changes. Otherwise each selected
// character is rewritten on its own, so that its other format fields stay as they are.
void TRichEdit::SetSelOffset(int Twips) {
    auto* w = WidgetAs<QTextEdit>(this);
    QTextCursor c = w->textCursor();
    if (!c.hasSelection()) {
        TRichFormat f = SelAttributes();
        f.Offset = Twips;
        w->setCurrentCharFormat(ToCharFormat(f));
        return;
    }
    // Each run keeps its own format but the offset.
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (int pos = start; pos < end; ++pos) {
        QTextCursor one(w->document());
        one.setPosition(pos);
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        TRichFormat f = FromCharFormat(one.charFormat());
        f.Offset = Twips;
        one.setCharFormat(ToCharFormat(f));
    }
}

TSize TRichEdit::RequestedSize() const {
    auto* w = WidgetAs<QTextEdit>(this);
    // Laid out on a copy, so changing the text width does not disturb the widget's own layout.
    std::unique_ptr<QTextDocument> d(w->document()->clone());
    const int frame = w->frameWidth() * 2;
    // With word wrap on, the width is fixed to the control's inside and the height follows from
    // it. With wrap off, the text's natural width is measured. The frame counts on both sides.
    if (FWordWrap) d->setTextWidth(std::max(1, Width() - frame));
    else d->setTextWidth(-1);
    const QSizeF s = d->size();
    return {int(std::ceil(s.width())) + frame, int(std::ceil(s.height())) + frame};
}

void TRichEdit::DrawInto(TCanvas& Canvas, const TRect& Twips, double Zoom) const {
    QImage* image = CanvasImage(Canvas);
    if (!image || Zoom <= 0) return;
    // Twips to the canvas's 96 pixels per inch.
    const TRect r = Rect(MulDiv(Twips.Left, 96, 1440), MulDiv(Twips.Top, 96, 1440), MulDiv(Twips.Right, 96, 1440),
                         MulDiv(Twips.Bottom, 96, 1440));
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    std::unique_ptr<QTextDocument> d(WidgetAs<QTextEdit>(this)->document()->clone());
    // With no margin, the text starts at the rectangle's corner. The zoom is applied by the
    // painter, so the layout is made at 96 pixels per inch and only scaled.
    d->setDocumentMargin(0);
    d->setTextWidth(r.Right - r.Left);
    QPainter p(image);
    p.translate(r.Left * Zoom, r.Top * Zoom);
    p.scale(Zoom, Zoom);
    p.setClipRect(0, 0, r.Right - r.Left, r.Bottom - r.Top);
    d->drawContents(&p, QRectF(0, 0, r.Right - r.Left, r.Bottom - r.Top));
}
