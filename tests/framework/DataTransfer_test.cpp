/*
 * Checks clipboard format registration, data objects with their COM-style calls, the byte layout
 * of text and dropped-file blocks, round trips through the memory and desktop clipboards, and
 * OLE-style drag and drop. BytesOf reads one format's bytes and fails the test when the format is
 * missing, and Fmt builds a FORMATETC. TLazyData counts GetData calls to show when formats get
 * rendered. In the drag tests, SimulateDrag queues a pointer script that DoDragDrop plays back,
 * while recording sources and targets write every query, feedback and answer to a shared Log.
 */
#include "framework/DataTransfer.h"

#include "framework/Clipboard.h"
#include "framework/Encoding.h"
#include "framework/Forms.h"
#include "framework/Simulate.h"
#include "support/Place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// EXPECT rather than ASSERT, so a missing format fails the test but returns an empty string and
// lets the caller go on. The format number is printed on failure.
ByteString BytesOf(IDataObject& d, CLIPFORMAT f) {
    ByteString b;
    EXPECT_TRUE(GetFormatBytes(d, f, b)) << f;
    return b;
}

// The medium defaults to a global memory block, the one the text formats use.
FORMATETC Fmt(CLIPFORMAT f, Cardinal tymed = TYMED_HGLOBAL) {
    FORMATETC e;
    e.cfFormat = f;
    e.tymed = tymed;
    return e;
}

// A data object that renders its formats only when they are read, and
// counts the readings.
class TLazyData : public TDataObject {
public:
    int Rendered = 0;
    // Every read counts, whether or not it succeeds.
    HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override {
        ++Rendered;
        return TDataObject::GetData(Format, Medium);
    }
};

// Switches to the in-memory clipboard for one scope and restores the desktop one in the
// destructor, even when the test fails.
struct MemoryClipboard {
    MemoryClipboard() { UseMemoryClipboard(true); }
    ~MemoryClipboard() { UseMemoryClipboard(false); }
};

}  // namespace

TEST(DataTransfer, RegisteredFormatsIgnoreCaseAndKeepTheirName) {
    const CLIPFORMAT cells = RegisterClipboardFormat(u"TExStringGrid Cells");
    // Registered format numbers start at 0xC000, the same name in any case gives the same number,
    // and an empty name gives 0.
    EXPECT_GE(cells, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat(u"texstringgrid CELLS"), cells);
    const CLIPFORMAT col = RegisterClipboardFormat(u"Grid Column");
    EXPECT_NE(col, cells);
    EXPECT_EQ(RegisterClipboardFormat(u""), 0);
    String name;
    // The returned value is the name's length: "TExStringGrid Cells" has 19 characters. Predefined
    // formats and unknown numbers have no name and give 0.
    EXPECT_EQ(GetClipboardFormatName(cells, name), 19);
    EXPECT_EQ(name, u"TExStringGrid Cells");
    EXPECT_EQ(GetClipboardFormatName(CF_UNICODETEXT, name), 0);
    EXPECT_EQ(GetClipboardFormatName(0xFFFF, name), 0);
    EXPECT_EQ(FormatOfMimeType(MimeTypesOfFormat(cells).at(0)), cells);
    EXPECT_EQ(MimeTypesOfFormat(RegisterClipboardFormat(u"html format")).back(), u"text/html");
    // A file list is known by its URI list type; a type with no mapping gives 0.
    EXPECT_EQ(FormatOfMimeType(u"text/uri-list"), CF_HDROP);
    EXPECT_EQ(FormatOfMimeType(u"image/x-unknown"), 0);
}

TEST(DataTransfer, DataObjectsAnswerTheClassicCalls) {
    auto data = std::make_shared<TDataObject>();
    data->SetText(u"caf\u00E9");
    STGMEDIUM stream;
    stream.tymed = TYMED_ISTREAM;
    stream.pstm = std::make_shared<TStringStream>("streamed");
    const CLIPFORMAT custom = RegisterClipboardFormat(u"Grid Column");
    // With release set to true, the object takes the stream, and the caller's medium is emptied.
    data->SetData(Fmt(custom, TYMED_ISTREAM), stream, true);
    EXPECT_EQ(stream.tymed, TYMED_NULL);  // released: the object holds it now

    EXPECT_EQ(data->QueryGetData(Fmt(CF_UNICODETEXT)), S_OK);
    // Each check fails in its own way: a missing format gives DV_E_FORMATETC, a present format
    // asked for in another medium gives DV_E_TYMED, and an aspect other than content gives
    // DV_E_DVASPECT.
    EXPECT_EQ(data->QueryGetData(Fmt(CF_HDROP)), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(Fmt(custom, TYMED_HGLOBAL)), DV_E_TYMED);
    FORMATETC thumbnail = Fmt(CF_TEXT);
    thumbnail.dwAspect = 2;
    EXPECT_EQ(data->QueryGetData(thumbnail), DV_E_DVASPECT);
    // CF_TEXT is derived from the Unicode text: é becomes the single byte 0xE9, plus the
    // terminating zero, five bytes in all.
    EXPECT_EQ(BytesOf(*data, CF_TEXT), ByteString("caf\xE9\0", 5));
    EXPECT_EQ(BytesOf(*data, custom), "streamed");
    String text;
    ASSERT_TRUE(GetTextData(*data, text));
    EXPECT_EQ(text, u"caf\u00E9");

    // The receiver's block is its own.
    STGMEDIUM m;
    // The receiver writes into its block, and a fresh read still starts with 'c', so each GetData
    // hands out a separate copy.
    ASSERT_EQ(data->GetData(Fmt(CF_TEXT), m), S_OK);
    static_cast<char*>(GlobalLock(m.hGlobal))[0] = 'X';
    GlobalUnlock(m.hGlobal);
    EXPECT_EQ(BytesOf(*data, CF_TEXT)[0], 'c');

    std::shared_ptr<IEnumFORMATETC> e;
    // Enumeration is offered only for reading formats.
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, e), S_OK);
    FORMATETC got[4];
    Cardinal n = 0;
    // Three formats are listed, the custom one last. Taking two leaves the cursor on the third,
    // and the clone starts from that same position.
    EXPECT_EQ(e->Next(2, got, &n), S_OK);
    EXPECT_EQ(n, 2u);
    std::shared_ptr<IEnumFORMATETC> clone;
    e->Clone(clone);
    EXPECT_EQ(clone->Next(4, got, &n), S_FALSE);  // the clone goes on with the third
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0].cfFormat, custom);
    // Skipping past the end reports S_FALSE and leaves nothing to read until Reset.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->Next(1, got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    e->Reset();
    EXPECT_EQ(e->Next(1, got, &n), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_UNICODETEXT);

    // Advise: every change is told; once-only sinks hear it once.
    struct Sink : IAdviseSink {
        std::vector<std::pair<CLIPFORMAT, ByteString>> heard;
        void OnDataChange(const FORMATETC& f, const STGMEDIUM& m) override { heard.emplace_back(f.cfFormat, MediumBytes(m)); }
    };
    // Both sinks ask for CF_TEXT, so every notice carries the CF_TEXT bytes as they stand at that
    // moment. SetText gives two notices, one per text format, and SetBytes gives one.
    auto always = std::make_shared<Sink>(), once = std::make_shared<Sink>();
    Cardinal c1 = 0, c2 = 0;
    EXPECT_EQ(data->DAdvise(Fmt(CF_TEXT), 0, always, c1), S_OK);
    // ADVF_NODATA sends an empty medium, and ADVF_ONLYONCE drops the sink after its first notice.
    // That is why unadvising it afterwards finds no connection.
    EXPECT_EQ(data->DAdvise(Fmt(CF_TEXT), ADVF_ONLYONCE | ADVF_NODATA, once, c2), S_OK);
    data->SetText(u"one");
    data->SetBytes(custom, "x");
    EXPECT_EQ(always->heard.size(), 3u);  // CF_UNICODETEXT and CF_TEXT, then the column
    EXPECT_EQ(always->heard[0].second, ByteString("caf\xE9\0", 5));  // before CF_TEXT changed
    EXPECT_EQ(always->heard[1].second, ByteString("one\0", 4));
    ASSERT_EQ(once->heard.size(), 1u);
    EXPECT_EQ(once->heard[0].second, "");
    EXPECT_EQ(data->DUnadvise(c2), OLE_E_NOCONNECTION);
    EXPECT_EQ(data->DUnadvise(c1), S_OK);
    std::vector<STATDATA> left;
    data->EnumDAdvise(left);
    EXPECT_TRUE(left.empty());
    // A 300 MiB allocation is refused with null.
    EXPECT_EQ(GlobalAlloc(GHND, std::size_t(300) * 1024 * 1024), nullptr);
}

// Each text block ends with its zero: two bytes wide, one narrow; what
// the narrow code page lacks is one '?', a pair of surrogates too.
TEST(DataTransfer, TextBlocksEndWithTheirZero) {
    struct Case {
        String text;
        ByteString wide, narrow;
    };
    // What the narrow code page lacks becomes '?': Ж here, and the emoji, whose wide form is the
    // surrogate pair D83D DE00 stored little-endian. Seventeen z's give 34 wide bytes plus a
    // 2-byte zero, and 17 narrow bytes plus one zero.
    const Case cases[] = {
        {u"", ByteString(2, '\0'), ByteString(1, '\0')},
        {u"a\tb\r\n", ByteString("a\0\t\0b\0\r\0\n\0\0\0", 12), ByteString("a\tb\r\n\0", 6)},
        {u"\u00E9\u20AC\u0416", ByteString("\xE9\0\xAC\x20\x16\x04\0\0", 8), ByteString("\xE9\x80?\0", 4)},
        {u"x\U0001F600", ByteString("x\0\x3D\xD8\x00\xDE\0\0", 8), ByteString("x?\0", 3)},
        {String(17, u'z'), [] {
             ByteString b;
             for (int i = 0; i < 17; ++i) b += ByteString("z\0", 2);
             return b + ByteString(2, '\0');
         }(), ByteString(17, 'z') + ByteString(1, '\0')},
    };
    for (const Case& c : cases) {
        auto data = std::make_shared<TDataObject>();
        data->SetText(c.text);
        EXPECT_EQ(BytesOf(*data, CF_UNICODETEXT), c.wide);
        EXPECT_EQ(BytesOf(*data, CF_TEXT), c.narrow);
    }
}

// A text longer than the wide block takes is refused, and the object
// keeps both blocks of what it held: never a wide slot left empty, or only
// the lossy 8-bit text, under a copy that seemed to have worked. At the
// longest, both blocks hold the text.
TEST(DataTransfer, ATextLongerThanTheWideBlockTakesIsRefusedAndTheObjectKeepsItsText) {
    // The wide block's 256 MiB hold 2^27 - 1 characters and the zero.
    EXPECT_EQ(ClipboardTextLimit, (std::size_t(1) << 27) - 1);
    // The limit is lowered to 6 below, so the boundary can be tried without a 256 MiB text.
    const String longest = u"a\tb\r\n\u00E9";  // 6 characters
    auto data = std::make_shared<TDataObject>();
    data->SetTextLimitForTest(6);
    data->SetText(u"before");
    data->SetText(longest);
    // Six characters and a zero give 7 narrow bytes. The wide block is the UTF-16LE text plus a
    // two-byte zero.
    const ByteString wide = StringToUtf16LE(longest) + ByteString(2, '\0'), narrow = ByteString("a\tb\r\n\xE9\0", 7);
    EXPECT_EQ(BytesOf(*data, CF_UNICODETEXT), wide);
    EXPECT_EQ(BytesOf(*data, CF_TEXT), narrow);
    String message;
    try {
        // Seven characters, one over the limit, so this call must throw and leave both blocks
        // unchanged.
        data->SetText(longest + u"z");
    } catch (const EClipboardError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, u"Text too large for the clipboard: 7 characters, more than the 6 it may hold");
    EXPECT_EQ(BytesOf(*data, CF_UNICODETEXT), wide);
    EXPECT_EQ(BytesOf(*data, CF_TEXT), narrow);
    String text;
    EXPECT_TRUE(GetTextData(*data, text));
    EXPECT_EQ(text, longest);
}

TEST(DataTransfer, DroppedFileListsHaveTheClassicLayout) {
    // A DROPFILES header of 20 bytes: the first field, 0x14, is the offset of the names, and the
    // last, 1, marks them as wide. Each name follows with its own zero, and a second zero ends the
    // list, hence the 4 zero bytes after the last name.
    const ByteString block = MakeDropFiles({u"/tmp/a.csv", u"/tmp/\u00FC.txt"});
    const ByteString expected = ByteString("\x14\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\x01\0\0\0", 20) +
                                StringToUtf16LE(u"/tmp/a.csv") + ByteString(2, '\0') +
                                StringToUtf16LE(u"/tmp/\u00FC.txt") + ByteString(4, '\0');
    EXPECT_EQ(block, expected);
    EXPECT_EQ(DragQueryFiles(block), (std::vector<String>{u"/tmp/a.csv", u"/tmp/\u00FC.txt"}));
    // A narrow list, since its wide flag is 0. The offset 21 is read as 20, which falls on the
    // header's last zero byte.
    const ByteString ansi = ByteString("\x15\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0\0\0\0" "a.txt\0b\xE9.txt\0\0", 35);
    EXPECT_EQ(DragQueryFiles(ansi), (std::vector<String>{u"a.txt", u"b\u00E9.txt"}));  // odd offset: rounded down
    // A block cut short gives the names that are whole, and reads nothing beyond.
    EXPECT_EQ(DragQueryFiles(block.substr(0, 20 + 22 + 6)), (std::vector<String>{u"/tmp/a.csv"}));
    // A block shorter than the header gives no names.
    EXPECT_TRUE(DragQueryFiles("short").empty());
}

namespace {

// Four formats of different kinds: Unicode text, HTML, RTF and a binary one.
std::shared_ptr<TLazyData> FourFormats() {
    auto d = std::make_shared<TLazyData>();
    d->SetBytes(CF_UNICODETEXT, StringToUtf16LE(u"a\tb\r\n\u00E4") + ByteString(2, '\0'));
    d->SetBytes(RegisterClipboardFormat(u"HTML Format"),
                "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000130\r\nStartFragment:0000000105\r\n"
                "EndFragment:0000000130\r\n<table><tr><td>a</td></tr>" + ByteString(1, '\0'));
    d->SetBytes(RegisterClipboardFormat(u"Rich Text Format"), ByteString("{\\rtf1 a}") + ByteString(1, '\0'));
    d->SetBytes(RegisterClipboardFormat(u"TExStringGrid Cells"), ByteString("\x03\0\0\0\0\0\0\0TPF", 11));
    // Reset after setup, so the count shows only the reads that come later.
    d->Rendered = 0;
    return d;
}

}  // namespace

TEST(DataTransfer, FourFormatsThroughTheMemoryClipboard) {
    MemoryClipboard memory;
    std::shared_ptr<TLazyData> source = FourFormats();
    ASSERT_EQ(OleSetClipboard(source), S_OK);
    // Setting the clipboard does not read the object. The one read comes when the text is asked
    // for.
    EXPECT_EQ(source->Rendered, 0);  // nothing rendered before it is read
    EXPECT_EQ(OleIsCurrentClipboard(source), S_OK);
    std::shared_ptr<IDataObject> got;
    ASSERT_EQ(OleGetClipboard(got), S_OK);
    EXPECT_EQ(Clipboard().AsText(), u"a\tb\r\n\u00E4");
    EXPECT_EQ(source->Rendered, 1);

    // Flushing copies every format out of the source. The expired weak pointer then shows that the
    // clipboard holds no reference to it.
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(source), S_FALSE);
    std::weak_ptr<TLazyData> gone = source;
    std::shared_ptr<TLazyData> reference = FourFormats();
    source.reset();
    got.reset();
    EXPECT_TRUE(gone.expired());  // the clipboard let go of it
    ASSERT_EQ(OleGetClipboard(got), S_OK);
    // Each format must match, byte for byte, a freshly built object with the same contents.
    for (CLIPFORMAT f : {CF_UNICODETEXT, RegisterClipboardFormat(u"HTML Format"), RegisterClipboardFormat(u"Rich Text Format"),
                         RegisterClipboardFormat(u"TExStringGrid Cells")})
        EXPECT_EQ(BytesOf(*got, f), BytesOf(*reference, f)) << f;

    Clipboard().SetAsText(u"plain");
    EXPECT_TRUE(Clipboard().HasText());
    // Setting a null object empties the clipboard.
    OleSetClipboard(nullptr);
    EXPECT_FALSE(Clipboard().HasText());
}

TEST(DataTransfer, FourFormatsAndAFileListThroughTheDesktopClipboard) {
    std::shared_ptr<TLazyData> source = FourFormats();
    const CLIPFORMAT html = RegisterClipboardFormat(u"HTML Format");
    source->SetBytes(CF_HDROP, MakeDropFiles({u"/tmp/one file.txt", u"/tmp/\u00E9t\u00E9"}));
    ASSERT_EQ(OleSetClipboard(source), S_OK);
    std::shared_ptr<IDataObject> got;
    OleGetClipboard(got);
    // While the source is current, the clipboard hands back the very same object.
    EXPECT_EQ(got, source);  // ours while it is current
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    source.reset();
    // Now read as another program's content: through the MIME types.
    ASSERT_EQ(OleGetClipboard(got), S_OK);
    std::shared_ptr<TLazyData> reference = FourFormats();
    for (CLIPFORMAT f : {CF_UNICODETEXT, RegisterClipboardFormat(u"Rich Text Format"), RegisterClipboardFormat(u"TExStringGrid Cells")})
        EXPECT_EQ(BytesOf(*got, f), BytesOf(*reference, f)) << f;
    // HTML is checked only for its header key and its fragment, not byte for byte.
    const ByteString h = BytesOf(*got, html);
    EXPECT_NE(h.find("StartHTML:"), ByteString::npos);
    EXPECT_NE(h.find("<table><tr><td>a</td></tr>"), ByteString::npos);
    EXPECT_EQ(DragQueryFiles(BytesOf(*got, CF_HDROP)), (std::vector<String>{u"/tmp/one file.txt", u"/tmp/\u00E9t\u00E9"}));
    // CF_TEXT is derived from the Unicode text, with ä as the byte 0xE4.
    EXPECT_EQ(BytesOf(*got, CF_TEXT), ByteString("a\tb\r\n\xE4\0", 7));
    EXPECT_EQ(Clipboard().AsText(), u"a\tb\r\n\u00E4");
}

// ---- drag and drop ----

namespace {

struct Log {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

// A drop target that logs each call with the effect it answers. It reads the dropped text into
// Dropped.
class TRecordingTarget : public IDropTarget {
public:
    TRecordingTarget(Log& log, std::string name, Cardinal answer) : FLog(log), FName(std::move(name)), FAnswer(answer) {}
    String Dropped;
    HRESULT DragEnter(const std::shared_ptr<IDataObject>&, Cardinal keys, TPoint, Cardinal& effect) override {
        effect = Answer(keys, effect);
        FLog.Add(FName + " enter " + std::to_string(effect));
        return S_OK;
    }
    HRESULT DragOver(Cardinal keys, TPoint, Cardinal& effect) override {
        effect = Answer(keys, effect);
        FLog.Add(FName + " over " + std::to_string(effect));
        return S_OK;
    }
    HRESULT DragLeave() override {
        FLog.Add(FName + " leave");
        return S_OK;
    }
    HRESULT Drop(const std::shared_ptr<IDataObject>& data, Cardinal keys, TPoint, Cardinal& effect) override {
        GetTextData(*data, Dropped);
        effect = Answer(keys, effect);
        FLog.Add(FName + " drop " + std::to_string(effect));
        return S_OK;
    }

private:
    // Copy with Ctrl, else move when allowed.
    Cardinal Answer(Cardinal keys, Cardinal allowed) const {
        // A target built with any answer other than move returns that answer as it is, whatever
        // the source allows. A move target falls back to copy under Ctrl, or when the source does
        // not allow a move.
        if (FAnswer != DROPEFFECT_MOVE) return FAnswer;
        return (keys & MK_CONTROL) || !(allowed & DROPEFFECT_MOVE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    Log& FLog;
    std::string FName;
    Cardinal FAnswer;
};

class TRecordingSource : public IDropSource {
public:
    explicit TRecordingSource(Log& log) : FLog(log) {}
    HRESULT QueryContinueDrag(bool escape, Cardinal keys) override {
        // Escape cancels, a released left button drops, and anything else goes on.
        const HRESULT r = escape ? DRAGDROP_S_CANCEL : !(keys & MK_LBUTTON) ? DRAGDROP_S_DROP : S_OK;
        FLog.Add(std::string("query ") + (r == DRAGDROP_S_CANCEL ? "cancel" : r == DRAGDROP_S_DROP ? "drop" : "go on"));
        return r;
    }
    HRESULT GiveFeedback(Cardinal effect) override {
        FLog.Add("feedback " + std::to_string(effect));
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    Log& FLog;
};

}  // namespace

// The form holds left at x 0 to 100, right at x 100 to 200 with an unregistered child inside, and
// a link-only target at x 200 to 300. The effects are the standard values: copy 1, move 2, link 4.
TEST(DataTransfer, ADragBetweenTwoWindowsOfTheProgram) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* left = Place<TWinControl>(&form, 0, 0, 100, 200);
    auto* right = Place<TWinControl>(&form, 100, 0, 100, 200);
    auto* inner = Place<TWinControl>(right, 10, 10, 50, 50);  // not registered: its parent takes the drop
    auto* refuses = Place<TWinControl>(&form, 200, 0, 100, 200);
    Log log;
    auto target = std::make_shared<TRecordingTarget>(log, "right", DROPEFFECT_MOVE);
    ASSERT_EQ(RegisterDragDrop(right, target), S_OK);
    // A second registration for the same window is refused.
    EXPECT_EQ(RegisterDragDrop(right, target), DRAGDROP_E_ALREADYREGISTERED);
    ASSERT_EQ(RegisterDragDrop(refuses, std::make_shared<TRecordingTarget>(log, "link", DROPEFFECT_LINK)), S_OK);

    auto data = std::make_shared<TDataObject>();
    data->SetText(u"dragged");
    auto source = std::make_shared<TRecordingSource>(log);
    SimulateDrag({{TDragInput::Move, left, {5, 5}, {}},
                  {TDragInput::Move, inner, {5, 5}, {}},
                  {TDragInput::Move, right, {50, 80}, TShiftState{ssCtrl}},
                  {TDragInput::Move, refuses, {5, 5}, {}},
                  {TDragInput::Move, right, {20, 20}, {}},
                  {TDragInput::Release, right, {20, 20}, {}}});
    // 99 is only a start value, so the test can see that DoDragDrop overwrites it.
    Cardinal effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(target->Dropped, u"dragged");
    // Over the link target the feedback is 0, because the source allows only copy and move. The
    // final drop answers move, 2.
    const std::vector<std::string> expected = {
        "query go on", "feedback 0",                                  // over the left window: no target
        "query go on", "right enter 2", "feedback 2",                 // into the right one
        "query go on", "right over 1", "feedback 1",                  // Ctrl: copy
        "query go on", "right leave", "link enter 4", "feedback 0",  // a link is not allowed
        "query go on", "link leave", "right enter 2", "feedback 2",  //
        "query drop", "right drop 2",
    };
    EXPECT_EQ(log.lines, expected);

    // Escape cancels and the target hears that the drag left.
    log.lines.clear();
    SimulateDrag({{TDragInput::Move, right, {20, 20}, {}}, {TDragInput::Escape, right, {20, 20}, {}}});
    // Only copy is allowed, so the move target answers 1. Escape sets the result effect to none,
    // and the target hears a leave.
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"query go on", "right enter 1", "feedback 1", "query cancel", "right leave"}));

    // Without a button down and without a script, the source drops at once.
    log.lines.clear();
    // With no button held, the first query already drops. No target was entered, so the effect is
    // none.
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"query drop"}));

    // A window that goes takes its registration with it.
    EXPECT_EQ(RevokeDragDrop(refuses), S_OK);
    EXPECT_EQ(RevokeDragDrop(refuses), DRAGDROP_E_NOTREGISTERED);
    // Deleting the window removes its registration.
    delete right;
    EXPECT_EQ(RevokeDragDrop(right), DRAGDROP_E_NOTREGISTERED);
}

// The target answers copy with the scroll flag set. The flag shows up in the log and in the
// feedback, but DoDragDrop returns plain copy.
TEST(DataTransfer, AScrollingTargetTellsTheSourceButTheDropEffectLeavesTheFlagOutAndThePictureFollows) {
    TForm form(nullptr);
    auto* list = Place<TWinControl>(&form, 0, 0, 100, 100);
    Log log;
    const Cardinal scrolling = DROPEFFECT_COPY | DROPEFFECT_SCROLL;
    ASSERT_EQ(RegisterDragDrop(list, std::make_shared<TRecordingTarget>(log, "list", scrolling)), S_OK);
    auto data = std::make_shared<TDataObject>();
    data->SetText(u"x");
    SimulateDrag({{TDragInput::Move, list, {1, 95}, {}}, {TDragInput::Release, list, {1, 95}, {}}});
    // The picture follows the pointer while the drag runs, and goes with it.
    struct Watcher : TRecordingSource {
        using TRecordingSource::TRecordingSource;
        std::vector<TRect> seen;
        HRESULT GiveFeedback(Cardinal effect) override {
            seen.push_back(DragPictureBounds());
            return TRecordingSource::GiveFeedback(effect);
        }
    };
    auto source = std::make_shared<Watcher>(log);
    TBitmap picture(30, 20);
    Cardinal effect = 0;
    // A 30x20 picture whose hotspot is at 10,5 inside it.
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect, &picture, {10, 5}), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    const TPoint at = list->ClientToScreen({1, 95});
    ASSERT_EQ(source->seen.size(), 1u);
    // The picture is placed so the hotspot sits under the pointer: left edge x - 10, top y - 5,
    // and it reaches 30 across to x + 20 and 20 down to y + 15.
    EXPECT_EQ(source->seen[0], (TRect{at.X - 10, at.Y - 5, at.X + 20, at.Y + 15}));
    // The picture's bounds are empty once the drag is over.
    EXPECT_EQ(DragPictureBounds(), TRect{});
    const std::string flagged = std::to_string(scrolling);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"query go on", "list enter " + flagged, "feedback " + flagged,
                                                   "query drop", "list drop " + flagged}));
}
