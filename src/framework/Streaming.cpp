/*
 * Reads and writes component images: four signature bytes, the class name, the component name,
 * then name/value pairs (nested properties spelled as dotted paths) and an empty child list, each
 * value tagged by a TValueType byte. Classes are described by TStreamClass tables kept in a locked
 * registry; each thread caches its lookups and per-class indexes and drops them when a
 * registration bumps the generation counter. Writing builds the whole image in a per-thread buffer
 * before copying it to the stream. Reading captures each value's raw bytes and checks them all
 * into actions before any is applied: defined properties first, then the name, then published
 * values, with the stream rewound on a read error. Images in a memory stream made only of
 * published values take a faster path with the same checks and effect, and collections, colours,
 * fonts, string lists and graphics follow the same model.
 */
#include "framework/Streaming.h"

#include "framework/Classes.h"
#include "framework/Encoding.h"
#include "framework/SysUtils.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// The four bytes every image starts with; both reading paths refuse an image whose first four
// bytes differ.
const char kSignature[4] = {'T', 'P', 'F', '0'};

// For a wrong structure: a bad type byte, signature or class name, or nesting past 64 levels. Like
// InvalidValue it throws EReadError, the type the reading paths catch to rewind the stream.
[[noreturn]] void InvalidFormat() { throw EReadError(u"Invalid stream format"); }
// For a value whose type tag or content does not suit its property.
[[noreturn]] void InvalidValue() { throw EReadError(u"Invalid property value"); }

// Names compare as SameText does (ASCII letters without case), so tables of
// them can be looked up by hash instead of compared one by one.
constexpr char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
// Folds a-z to A-Z before mixing each unit in the FNV-1a manner, so names that differ only in
// ASCII case hash alike, as TextEqual needs; is_transparent lets find take a u16string_view
// without building a String.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const {
        std::size_t h = 14695981039346656037ull;
        for (char16_t c : s) h = (h ^ static_cast<std::size_t>(Upper(c))) * 1099511628211ull;
        return h;
    }
};
// Sizes first, then units with only ASCII letters folded: u"clred" equals u"clRed", but a
// non-ASCII letter must match exactly.
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Upper(a[i]) != Upper(b[i])) return false;
        return true;
    }
};
// The first position of each name; later repeats are never found.
using TNameIndex = std::unordered_map<String, std::size_t, TextHash, TextEqual>;

// emplace leaves the first position of a repeated name in place: {u"A", u"a"} gives one entry, A
// to 0, for two names, which is how callers tell that a list has repeats.
TNameIndex IndexNames(const std::vector<String>& names) {
    TNameIndex index;
    for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], i);
    return index;
}

// ---- 10-byte extended floats, independent of the compiler's long double ----

void DoubleToExtended(double v, unsigned char out[10]) {
    // The 80-bit extended layout: bytes 0-7 hold the 64-bit mantissa with its integer bit
    // explicit, lowest byte first, then 15 bits of exponent biased by 16383, with the sign in the
    // top bit of byte 9. Zero leaves all ten bytes zero apart from the sign, which -0.0 sets.
    std::memset(out, 0, 10);
    const bool negative = std::signbit(v);
    int exponent = 0;
    std::uint64_t mantissa = 0;
    // A NaN gets the largest exponent and the top two mantissa bits; its payload is not kept.
    if (std::isnan(v)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0) {
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e);  // 0.5 <= m < 1
        mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));  // exact: 53 bits of 64
        // frexp gives v = m * 2^e with m in [0.5, 1); m * 2^64 puts the leading 1 in bit 63, so v
        // = mantissa / 2^63 * 2^(e-1) and the stored exponent is e-1+16383. For 1.0: m = 0.5, e =
        // 1, mantissa 0x8000000000000000, exponent 0x3FFF, so the last two bytes are FF 3F.
        exponent = e - 1 + 16383;
    }
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    out[8] = static_cast<unsigned char>(exponent & 0xFF);
    out[9] = static_cast<unsigned char>(((exponent >> 8) & 0x7F) | (negative ? 0x80 : 0));
}

// Inverts DoubleToExtended as mantissa * 2^(exponent-16383-63): 2^63 with exponent 0x3FFF gives
// 1.0. Converting the 64-bit mantissa to double rounds it to 53 bits, and ldexp takes values
// beyond the double range to infinity, a subnormal or zero.
double ExtendedToDouble(const unsigned char in[10]) {
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    const int exponent = in[8] | ((in[9] & 0x7F) << 8);
    const bool negative = (in[9] & 0x80) != 0;
    double v;
    // With the largest exponent, any mantissa bit besides the integer bit (shifted out here) makes
    // a NaN; otherwise it is infinity.
    if (exponent == 0x7FFF)
        v = (mantissa << 1) ? std::nan("") : HUGE_VAL;
    else
        v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

// Texts of names and values are nearly always ASCII, whose UTF-8 form is
// the text itself: written byte by byte without a conversion.
bool IsAscii(std::u16string_view s) {
    for (char16_t c : s)
        if (c >= 0x80) return false;
    return true;
}

// One object per thread, kept from use to use for its room; a use that starts
// while it is busy (an image written or read inside another's) gets one of
// its own.
template <class T>
class TPerThread {
public:
    // The first use on a thread takes the thread_local spare and marks it busy; a use begun while
    // the spare is busy, on the same thread inside another use, builds its own object, freed with
    // this wrapper. The spare keeps the capacity earlier uses grew, so users clear its contents
    // but not its room.
    TPerThread() {
        bool& busy = SpareBusy();
        if (busy) {
            FOwn = std::make_unique<T>();
            FObject = FOwn.get();
        } else {
            busy = true;
            FBusy = &busy;
            FObject = &Spare();
        }
    }
    // Only the wrapper that took the spare frees it; FBusy stays null for an owned object.
    ~TPerThread() {
        if (FBusy) *FBusy = false;
    }
    TPerThread(const TPerThread&) = delete;
    TPerThread& operator=(const TPerThread&) = delete;
    T& operator*() { return *FObject; }

private:
    // One spare per thread and per T, built on its first use on that thread and destroyed when the
    // thread ends.
    static T& Spare() {
        thread_local T spare;
        return spare;
    }
    static bool& SpareBusy() {
        thread_local bool busy = false;
        return busy;
    }
    bool* FBusy = nullptr;
    std::unique_ptr<T> FOwn;  // only for a nested use, which is rare
    T* FObject = nullptr;
};

// Where an image is put together before it goes out whole: appending is
// all it does.
class TImageSink : public TStream {
public:
    // Nothing is ever read back from an image being built.
    int Read(void*, int) override { return 0; }
    // Appends to Bytes; the TWriter built over this sink appends to the same string directly, so
    // both kinds of write land in the order made.
    int Write(const void* buffer, int count) override {
        if (count <= 0) return 0;
        Bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
        return count;
    }
    Int64 Seek(Int64 offset, TSeekOrigin origin) override {
        // Only where it stands and how long it is are ever asked.
        if (offset == 0 && origin != soBeginning) return static_cast<Int64>(Bytes.size());
        throw EWriteError(u"Stream write error");
    }
    Int64 Size() override { return static_cast<Int64>(Bytes.size()); }
    ByteString Bytes;
};

// A stream that keeps a copy of every byte read through it: the raw form of
// a value, checked now and decoded once the whole image is known to be sound.
class TCaptureStream : public TStream {
public:
    explicit TCaptureStream(TStream& source) : FSource(source) {}
    int Read(void* buffer, int count) override {
        const int n = FSource.Read(buffer, count);
        // Only the bytes actually delivered are kept, so a short read captures no more than it
        // returned.
        if (n > 0) Captured.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
        return n;
    }
    int Write(const void*, int) override { return 0; }
    // Only the step back after a peek at the next value.
    Int64 Seek(Int64 offset, TSeekOrigin origin) override {
        // A step back also drops the last bytes from Captured, so a byte NextValue peeks at is
        // kept once: one byte read, then -1, and Captured is as before. A zero step passes and
        // answers the source's position; forward steps, other origins and steps back past what was
        // captured throw EReadError.
        if (origin != soCurrent || offset > 0 || -offset > static_cast<Int64>(Captured.size()))
            throw EReadError(u"Stream read error");
        Captured.resize(Captured.size() - static_cast<std::size_t>(-offset));
        return FSource.Seek(offset, soCurrent);
    }
    // The source's size, so ReadCount measures what is left in the real stream.
    Int64 Size() override { return FSource.Size(); }
    ByteString Captured;

private:
    TStream& FSource;
};

// A count of Width-byte units (bytes, UTF-16 characters). A count beyond
// what the stream holds is damage, not a reason to allocate.
Cardinal ReadCount(TReader& r, int Width = 1) {
    const Cardinal n = r.Stream().ReadDWord();
    const Int64 left = r.Stream().Size() - r.Stream().Position();
    // Two limits: n times Width must fit an int, as the counts passed to ReadBytes are ints, and
    // must not exceed the bytes left. Width 2 with n = 0x40000000 passes INT_MAX/2 = 0x3FFFFFFF
    // and is refused before any allocation; n = 10 with 15 bytes left and Width 2 is refused too.
    // A negative left skips the second test.
    if (n > Cardinal(std::numeric_limits<int>::max() / Width) || (left >= 0 && Int64(n) * Width > left))
        throw EReadError(u"Stream read error");
    return n;
}

// Consumes one value of any type, payload included, so a TCaptureStream around the reader records
// exactly that value's bytes. Lists and collection items recurse one level deeper each, and past
// 64 levels the image is refused rather than the stack grown; a type not listed ends in
// InvalidFormat.
void SkipValue(TReader& r, int depth = 0) {
    if (depth > 64) InvalidFormat();
    TStream& s = r.Stream();
    const TValueType t = r.ReadValue();
    switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return;
    case vaList:
        while (!r.EndOfList()) SkipValue(r, depth + 1);
        r.ReadListEnd();
        return;
    // Fixed payloads follow the type byte: 1, 2, 4, 10 or 8 bytes.
    case vaInt8: s.ReadBytes(1); return;
    case vaInt16: s.ReadBytes(2); return;
    case vaInt32:
    case vaSingle: s.ReadBytes(4); return;
    case vaExtended: s.ReadBytes(10); return;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble: s.ReadBytes(8); return;
    case vaString:
    case vaIdent: r.ReadShortStr(); return;
    case vaBinary:
    case vaLString:
    // Counted forms: a 4-byte count, then that many bytes, or for vaWString that many UTF-16
    // units, twice as many bytes.
    case vaUTF8String: s.ReadBytes(static_cast<int>(ReadCount(r))); return;
    case vaWString: s.ReadBytes(static_cast<int>(ReadCount(r, 2) * 2)); return;
    case vaSet:
        // A set is a run of short names ended by an empty one.
        while (!r.ReadShortStr().empty()) {
        }
        return;
    case vaCollection:
        // A run of items, each optionally led by an integer order value and holding name/value
        // pairs in a list; a vaNull ends the items.
        while (!r.EndOfList()) {
            const TValueType n = r.NextValue();
            if (n == vaInt8 || n == vaInt16 || n == vaInt32) r.ReadInteger();  // the item's order value
            r.ReadListBegin();
            while (!r.EndOfList()) {
                r.ReadShortStr();
                SkipValue(r, depth + 1);
            }
            r.ReadListEnd();
        }
        r.ReadListEnd();
        return;
    }
    InvalidFormat();
}

// ---- colour names ----

struct ColorName {
    TColor Color;
    const char16_t* Name;
};

// One entry per named colour. ColorToIdent takes the first entry whose colour matches, and both
// name look-ups keep the first entry of a name.
const ColorName kColorNames[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"}, {clGreen, u"clGreen"}, {clOlive, u"clOlive"},
    {clNavy, u"clNavy"}, {clPurple, u"clPurple"}, {clTeal, u"clTeal"}, {clGray, u"clGray"},
    {clSilver, u"clSilver"}, {clRed, u"clRed"}, {clLime, u"clLime"}, {clYellow, u"clYellow"},
    {clBlue, u"clBlue"}, {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"}, {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"}, {clSkyBlue, u"clSkyBlue"}, {clCream, u"clCream"}, {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"}, {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"}, {clBackground, u"clBackground"}, {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"}, {clBtnShadow, u"clBtnShadow"}, {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"}, {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"}, {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"}, {clHighlight, u"clHighlight"}, {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"}, {clInactiveBorder, u"clInactiveBorder"}, {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"}, {clInfoBk, u"clInfoBk"}, {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"}, {clMenuBar, u"clMenuBar"}, {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"}, {clNone, u"clNone"}, {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"}, {cl3DLight, u"cl3DLight"}, {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"}, {clWindowText, u"clWindowText"},
};

// The colour a name spelled exactly as in the table above gives, found by
// its bytes as an image has them; other spellings go through IdentToColor.
bool ColorOfRawName(std::string_view raw, TColor& color) {
    struct TNames {
        std::vector<std::string> Spelled;
        std::unordered_map<std::string_view, TColor> Colors;  // views of Spelled
        TNames() {
            // Reserved to its final size first: Colors' keys are views into these strings, and a
            // reallocation would move them, short strings keeping their characters inside the
            // string object, so the views would no longer point at them.
            Spelled.reserve(std::size(kColorNames));
            for (const ColorName& c : kColorNames) {
                const std::u16string_view name = c.Name;
                // Each UTF-16 unit is narrowed to one byte; the table's names are ASCII, so the
                // bytes equal the name as an image spells it.
                Colors.emplace(Spelled.emplace_back(name.begin(), name.end()), c.Color);
            }
        }
    };
    // Built on first use; the language runs this initialisation once even when several threads
    // reach it together.
    static const TNames names;
    // Exact bytes only: "clred" is not found here and goes on to IdentToColor's case-insensitive
    // look-up.
    const auto it = names.Colors.find(raw);
    if (it == names.Colors.end()) return false;
    color = it->second;
    return true;
}

// ---- graphics: their pixels as the "Data" property ----

// The graphic kinds a picture can hold, by the class name its data names.
struct GraphicKind {
    const char16_t* Name;
    bool Sized;  // its data starts with the 4-byte size of the file image
    // Make builds an empty graphic of the kind for reading; Is tells by dynamic_cast whether a
    // graphic is of the kind or derived from it, for writing.
    std::function<TGraphic*()> Make;
    std::function<bool(const TGraphic*)> Is;
};
template <class T>
GraphicKind Kind(const char16_t* name, bool sized) {
    return {name, sized, [] { return new T; }, [](const TGraphic* g) { return dynamic_cast<const T*>(g) != nullptr; }};
}
const std::vector<GraphicKind>& GraphicKinds() {
    // The order counts when writing a picture: the first kind whose Is accepts the graphic gives
    // the name written.
    static const std::vector<GraphicKind> kinds = {
        Kind<TBitmap>(u"TBitmap", true),       Kind<TIcon>(u"TIcon", false),     Kind<TJPEGImage>(u"TJPEGImage", true),
        Kind<TPngImage>(u"TPngImage", false), Kind<TGIFImage>(u"TGIFImage", false),
    };
    return kinds;
}

// A graphic's data is its file image as SaveToBytes gives it, led by its 4-byte length for the
// sized kinds.
void WriteGraphicData(TStream& s, const TGraphic& g, bool sized) {
    const ByteString image = g.SaveToBytes();
    if (sized) s.WriteDWord(static_cast<Cardinal>(image.size()));
    s.WriteBytes(image);
}

void ReadGraphicData(TStream& s, TGraphic& g, bool sized) {
    // Without a size, the graphic takes every byte left in s, which here holds only the property's
    // data; with one, it takes that many. 1004 bytes whose size field reads 1000 load 1000 bytes;
    // a size of 1001 exceeds the 1000 after the field and is refused.
    Int64 n = s.Size() - s.Position();
    if (sized) {
        const Cardinal size = s.ReadDWord();
        if (size > n - 4) throw EReadError(u"Stream read error");
        n = size;
    }
    try {
        g.LoadFromBytes(s.ReadBytes(static_cast<int>(n)));
    } catch (const EInvalidGraphic& e) {
        throw EReadError(e.Message());
    }
}

// One table per graphic kind with a binary "Data" property, written only when the graphic is not
// empty, and one for TPicture, whose Data names the graphic's class ahead of that graphic's data.
std::vector<TStreamClass> GraphicClasses() {
    std::vector<TStreamClass> list;
    for (const GraphicKind& k : GraphicKinds()) {
        TStreamClass c;
        c.ClassName = k.Name;
        const bool sized = k.Sized;
        // The closures hold references to the object, so the Defined entries they go into are tied
        // to that object's life.
        c.DefineProperties = [sized](TPersistent& o, TFiler& filer) {
            auto& g = static_cast<TGraphic&>(o);
            filer.DefineBinaryProperty(
                u"Data", [&g, sized](TStream& s) { ReadGraphicData(s, g, sized); },
                [&g, sized](TStream& s) { WriteGraphicData(s, g, sized); }, !g.Empty());
        };
        list.push_back(std::move(c));
    }
    TStreamClass picture;
    picture.ClassName = u"TPicture";
    picture.DefineProperties = [](TPersistent& o, TFiler& filer) {
        auto& p = static_cast<TPicture&>(o);
        filer.DefineBinaryProperty(
            u"Data",
            [&p](TStream& s) {
                TReader r(s);
                const String name = r.ReadShortStr();
                // An empty class name means no graphic: the picture is left as it is.
                if (name.empty()) return;
                for (const GraphicKind& k : GraphicKinds())
                    if (name == k.Name) {
                        std::unique_ptr<TGraphic> g(k.Make());
                        ReadGraphicData(s, *g, k.Sized);
                        p.SetGraphic(g.get());
                        return;
                    }
                throw EReadError(u"Class " + name + u" not found");
            },
            [&p](TStream& s) {
                TWriter w(s);
                const TGraphic* g = p.Graphic();
                for (const GraphicKind& k : GraphicKinds())
                    if (g && k.Is(g)) {
                        w.WriteShortStr(k.Name);
                        WriteGraphicData(s, *g, k.Sized);
                        return;
                    }
                // A picture with no graphic, or one of no listed kind, writes just the empty name.
                w.WriteShortStr(String());
            },
            p.Graphic() != nullptr && !p.Graphic()->Empty());
    };
    list.push_back(std::move(picture));
    return list;
}

// ---- fonts: the settings a form keeps of them ----

TStreamClass FontClass() {
    TStreamClass c;
    c.ClassName = u"TFont";
    // Properties with a default are written only when they differ from it; Height has none and is
    // always written, and Name whenever it is not empty, since empty strings are never written.
    c.Properties = {
        OrdinalProperty<TFont>(u"Charset", pkInteger, [](TFont& f) { return f.Charset(); },
                               [](TFont& f, Int64 v) { f.SetCharset(TFontCharset(v)); }, {}, DEFAULT_CHARSET),
        OrdinalProperty<TFont>(u"Color", pkColor, [](TFont& f) { return f.Color(); },
                               [](TFont& f, Int64 v) { f.SetColor(TColor(v)); }, {}, clWindowText),
        OrdinalProperty<TFont>(u"Height", pkInteger, [](TFont& f) { return f.Height(); },
                               [](TFont& f, Int64 v) { f.SetHeight(int(v)); }),
        StringProperty<TFont>(u"Name", [](TFont& f) { return f.Name(); }, [](TFont& f, const String& v) { f.SetName(v); }),
        OrdinalProperty<TFont>(u"Orientation", pkInteger, [](TFont& f) { return f.Orientation(); },
                               [](TFont& f, Int64 v) { f.SetOrientation(int(v)); }, {}, 0),
        OrdinalProperty<TFont>(u"Pitch", pkEnumeration, [](TFont& f) { return f.Pitch(); },
                               [](TFont& f, Int64 v) { f.SetPitch(TFontPitch(v)); },
                               {u"fpDefault", u"fpVariable", u"fpFixed"}, fpDefault),
        OrdinalProperty<TFont>(u"Style", pkSet, [](TFont& f) { return Int64(f.Style().Bits()); },
                               [](TFont& f, Int64 v) {
                                   // Reading turns identifiers into bits by their place in the
                                   // list, fsBold first; here TFontStyle(i) is included for each
                                   // bit i set from fsBold to fsStrikeOut, and other bits are
                                   // ignored.
                                   TFontStyles Styles;
                                   for (int i = fsBold; i <= fsStrikeOut; ++i)
                                       if (v & (Int64(1) << i)) Styles.Include(TFontStyle(i));
                                   f.SetStyle(Styles);
                               },
                               {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}, 0),
    };
    return c;
}

// ---- the class registry ----

std::mutex g_classesMutex;
// The registry, filled on first use with the string list, graphic, picture and font tables. Both
// of its callers, RegisterStreamClass and FindStreamClass, hold g_classesMutex. std::map nodes
// stay put as entries are added, so a pointer from FindStreamClass keeps pointing at the entry of
// its name.
std::map<String, TStreamClass>& Classes() {
    static std::map<String, TStreamClass> classes = [] {
        std::map<String, TStreamClass> m;
        TStreamClass list;
        list.ClassName = u"TStringList";
        list.DefineProperties = [](TPersistent& o, TFiler& filer) {
            auto& sl = static_cast<TStringList&>(o);
            filer.DefineProperty(
                u"Strings",
                [&sl](TReader& r) {
                    // Reading replaces the list's contents instead of adding to them.
                    sl.Clear();
                    r.ReadListBegin();
                    while (!r.EndOfList()) sl.Add(r.ReadString());
                    r.ReadListEnd();
                },
                [&sl](TWriter& w) {
                    w.WriteListBegin();
                    for (int i = 0; i < sl.Count(); ++i) w.WriteString(sl.Strings(i));
                    w.WriteListEnd();
                },
                sl.Count() > 0);
        };
        m[list.ClassName] = std::move(list);
        for (TStreamClass& c : GraphicClasses()) m[c.ClassName] = std::move(c);
        m[u"TFont"] = FontClass();
        return m;
    }();
    return classes;
}

// As FindStreamClass, but an unregistered name throws EReadError naming the class.
const TStreamClass& ClassOf(const String& name) {
    const TStreamClass* c = FindStreamClass(name);
    if (!c) throw EReadError(u"Class " + name + u" not found");
    return *c;
}

// Each registration changes the tables; what readers derived from them
// (name lookups, the classes of nested objects) is then derived anew.
std::atomic<unsigned> g_registryGeneration{0};

// What reading needs of a class table, derived once per table: its
// properties by name (the last of a name wins, as a search through the
// list finds it), the identifier index of each enumeration or set, and the
// table of each nested object (null when not registered).
// A name as the bytes an image spells it with. Only ASCII names are
// compared so: an image's names are read as ASCII or not at all.
struct TRawName {
    std::string Bytes;
    bool Ascii = false;
    // Exact bytes only, and a non-ASCII name never matches, so such names are only found through
    // the widening look-ups.
    bool Is(std::string_view raw) const { return Ascii && Bytes == raw; }
};

TRawName RawNameOf(const String& name) {
    TRawName n;
    n.Ascii = IsAscii(name);
    if (n.Ascii) n.Bytes.assign(name.begin(), name.end());
    return n;
}

struct TClassIndex {
    TNameIndex Properties;
    bool UniqueNames = true;  // no two properties share a name
    // Per property, its identifiers to their positions, the first of a repeated name kept.
    std::vector<TNameIndex> Idents;
    std::vector<char> UniqueIdents;  // per property: no two of its identifiers share a name
    // Looked up when the index is built; a class registered later is seen because registering
    // starts a new generation and the index is built again.
    std::vector<const TStreamClass*> Nested;
    // The names and identifiers as raw bytes, per property, for reading
    // images in memory without widening every name first.
    std::vector<TRawName> RawNames;
    std::vector<std::vector<TRawName>> RawIdents;
};

struct TReadCache {
    unsigned Generation = 0;
    std::unordered_map<String, const TStreamClass*> Classes;
    std::unordered_map<const TStreamClass*, std::unique_ptr<TClassIndex>> Indexes;

    // The acquire load pairs with the release increment in RegisterStreamClass. A changed
    // generation drops every cached pointer and index at once, since a replaced table may have new
    // properties or nested classes.
    void Refresh() {
        const unsigned g = g_registryGeneration.load(std::memory_order_acquire);
        if (g == Generation) return;
        Classes.clear();
        Indexes.clear();
        Generation = g;
    }
};

// Per thread, so that reading takes no lock once the tables are known.
TReadCache& ReadCache() {
    // thread_local: each thread's cache is its own and is read and changed without a lock.
    thread_local TReadCache cache;
    cache.Refresh();
    return cache;
}

// The table of a class, null when none is registered; known tables are
// found without the registry's lock.
const TStreamClass* CachedFindClass(const String& name) {
    // Only found classes are cached, so a name not yet registered is asked of the registry again
    // each time.
    TReadCache& cache = ReadCache();
    const auto it = cache.Classes.find(name);
    if (it != cache.Classes.end() && it->second) return it->second;
    const TStreamClass* c = FindStreamClass(name);
    if (c) cache.Classes[name] = c;
    return c;
}

// As CachedFindClass, but an unregistered name throws EReadError through ClassOf.
const TStreamClass& CachedClassOf(const String& name) {
    TReadCache& cache = ReadCache();
    const auto it = cache.Classes.find(name);
    if (it != cache.Classes.end() && it->second) return *it->second;
    const TStreamClass& c = ClassOf(name);
    cache.Classes[name] = &c;
    return c;
}

// Built on the first request per table and thread, keyed by the table's address. The slot is made
// before building; if building throws it stays empty and the next call builds again.
const TClassIndex& IndexOf(const TStreamClass& cls) {
    TReadCache& cache = ReadCache();
    std::unique_ptr<TClassIndex>& slot = cache.Indexes[&cls];
    if (slot) return *slot;
    auto index = std::make_unique<TClassIndex>();
    // Assignment makes the last of a repeated name win: properties "Top" and "top" give one entry
    // mapped to 1, so the map is smaller than the list and UniqueNames is false.
    for (std::size_t i = 0; i < cls.Properties.size(); ++i) index->Properties[cls.Properties[i].Name] = i;
    index->UniqueNames = index->Properties.size() == cls.Properties.size();
    // Every per-property vector is filled in the order of cls.Properties, so entry i of each
    // belongs to property i.
    for (const TPropertyInfo& p : cls.Properties) {
        index->Idents.push_back(IndexNames(p.Idents));
        index->UniqueIdents.push_back(index->Idents.back().size() == p.Idents.size());
        index->Nested.push_back(p.Kind == pkObject ? FindStreamClass(p.ObjectClass) : nullptr);
        index->RawNames.push_back(RawNameOf(p.Name));
        auto& idents = index->RawIdents.emplace_back();
        for (const String& id : p.Idents) idents.push_back(RawNameOf(id));
    }
    slot = std::move(index);
    return *slot;
}

// ---- defined properties ----

struct Defined {
    String Name;
    bool Binary = false;
    std::function<void(TReader&)> Read;
    std::function<void(TWriter&)> Write;
    std::function<void(TStream&)> ReadBin;
    std::function<void(TStream&)> WriteBin;
    bool HasData = false;
};

// Records what DefineProperties declares, in the order declared, and does nothing else;
// WriteProperties and Resolve do the reading and writing.
class TCollectFiler : public TFiler {
public:
    void DefineProperty(const String& Name, std::function<void(TReader&)> ReadData,
                        std::function<void(TWriter&)> WriteData, bool HasData) override {
        Defined d;
        d.Name = Name;
        d.Read = std::move(ReadData);
        d.Write = std::move(WriteData);
        d.HasData = HasData;
        List.push_back(std::move(d));
    }
    void DefineBinaryProperty(const String& Name, std::function<void(TStream&)> ReadData,
                              std::function<void(TStream&)> WriteData, bool HasData) override {
        Defined d;
        d.Name = Name;
        d.Binary = true;
        d.ReadBin = std::move(ReadData);
        d.WriteBin = std::move(WriteData);
        d.HasData = HasData;
        List.push_back(std::move(d));
    }
    std::vector<Defined> List;
};

// The entries hold closures bound to o, so they are valid only while o is; a class without
// DefineProperties gives an empty list.
std::vector<Defined> DefinedOf(TPersistent& o, const TStreamClass& cls) {
    TCollectFiler filer;
    if (cls.DefineProperties) cls.DefineProperties(o, filer);
    return std::move(filer.List);
}

// ---- writing ----

void WriteProperties(TWriter& w, TPersistent& o, const TStreamClass& cls, const String& prefix) {
    // Reused to build each prefixed name without a new string per property.
    String name;
    for (const TPropertyInfo& p : cls.Properties) {
        // A property whose Stored says no is left out; one without Stored is always considered.
        if (p.Stored && !p.Stored(o)) continue;
        // The names of a nested object's properties carry its path.
        const String& pname = prefix.empty() ? p.Name : (name.assign(prefix).append(p.Name), name);
        switch (p.Kind) {
        case pkObject:
            // A nested object writes its own properties under its prefix, e.g. Font.Color and
            // Font.Height; a null object writes nothing, and its class must be registered or
            // CachedClassOf throws.
            if (TPersistent* inner = p.GetObject(o)) WriteProperties(w, *inner, CachedClassOf(p.ObjectClass), pname + u".");
            break;
        case pkString: {
            const String v = p.GetStr(o);
            // Empty strings, zero floats and ordinals equal to their default are not written;
            // reading sets only what the image holds, so those properties keep whatever the
            // reading object has.
            if (v.empty()) break;
            w.WriteShortStr(pname);
            w.WriteString(v);
            break;
        }
        case pkFloat: {
            const double v = p.GetFloat(o);
            if (v == 0) break;
            w.WriteShortStr(pname);
            w.WriteFloat(v);
            break;
        }
        default: {
            const Int64 v = p.GetOrd(o);
            // Without a Default every ordinal is written, zero included.
            if (p.Default && *p.Default == v) break;
            w.WriteShortStr(pname);
            String ident;
            if (p.Kind == pkBoolean)
                w.WriteBoolean(v != 0);
            else if (p.Kind == pkEnumeration) {
                // An ordinal outside the identifier list has no name to write and fails the whole
                // write.
                if (v < 0 || v >= static_cast<Int64>(p.Idents.size())) throw EWriteError(u"Invalid property value");
                w.WriteIdent(p.Idents[static_cast<std::size_t>(v)]);
            } else if (p.Kind == pkSet) {
                std::vector<String> members;
                // Bit i names identifier i; bits past the list or past bit 63 are dropped. With
                // the font's four style names, value 6 writes fsItalic and fsUnderline.
                for (std::size_t i = 0; i < p.Idents.size() && i < 64; ++i)
                    if (v & (Int64(1) << i)) members.push_back(p.Idents[i]);
                w.WriteSet(members);
            } else if (p.Kind == pkColor && ColorToIdent(static_cast<TColor>(v), ident))
                w.WriteIdent(ident);
            else
                w.WriteInteger(v);
        }
        }
    }
    if (!cls.DefineProperties) return;
    // Defined properties follow the published ones, each under its prefixed name and only when it
    // has data. Binary ones are gathered in a memory stream first, since vaBinary needs the length
    // before the bytes; the others write their value through this writer themselves.
    for (Defined& d : DefinedOf(o, cls)) {
        if (!d.HasData) continue;
        w.WriteShortStr(prefix + d.Name);
        if (d.Binary) {
            TMemoryStream data;
            d.WriteBin(data);
            w.WriteBinary(data.Bytes());
        } else {
            d.Write(w);
        }
    }
}

// ---- reading: checks every value into an action, then applies them all ----

using Action = std::function<void()>;

// Decodes one captured value into the setter call for p, checking now what a setter would meet
// late: the tag must suit the kind and an identifier must be in the list. A vaInt8 given to a
// pkString property fails in ReadString; a set naming an identifier past the 64th fails too.
Action ResolvePublished(const TPropertyInfo& p, const TNameIndex& idents, TPersistent& o, const ByteString& raw) {
    TStringStream s(raw);
    TReader r(s);
    Action act;
    switch (p.Kind) {
    case pkString: {
        String v = r.ReadString();
        // Each action holds p and o by reference and the value by copy; none runs until every
        // value is checked.
        act = [&p, &o, v] { p.SetStr(o, v); };
        break;
    }
    case pkFloat: {
        const double v = r.ReadFloat();
        act = [&p, &o, v] { p.SetFloat(o, v); };
        break;
    }
    case pkBoolean: {
        const bool v = r.ReadBoolean();
        act = [&p, &o, v] { p.SetOrd(o, v ? 1 : 0); };
        break;
    }
    case pkEnumeration: {
        // Identifiers match without ASCII case, the first of a repeated name winning.
        const auto found = idents.find(r.ReadIdent());
        if (found == idents.end()) InvalidValue();
        const std::size_t i = found->second;
        act = [&p, &o, i] { p.SetOrd(o, static_cast<Int64>(i)); };
        break;
    }
    case pkSet: {
        Int64 mask = 0;
        for (const String& m : r.ReadSet()) {
            const auto found = idents.find(m);
            if (found == idents.end() || found->second >= 64) InvalidValue();
            mask |= Int64(1) << found->second;
        }
        act = [&p, &o, mask] { p.SetOrd(o, mask); };
        break;
    }
    case pkColor: {
        Int64 v;
        // A colour is either a name, looked up without case, or any integer form.
        if (r.NextValue() == vaIdent) {
            TColor c;
            if (!IdentToColor(r.ReadIdent(), c)) InvalidValue();
            v = c;
        } else {
            v = r.ReadInteger();
        }
        act = [&p, &o, v] { p.SetOrd(o, v); };
        break;
    }
    case pkInteger: {
        const Int64 v = r.ReadInteger();
        act = [&p, &o, v] { p.SetOrd(o, v); };
        break;
    }
    case pkObject: InvalidValue();  // an object has no value of its own
    }
    // raw is one value as SkipValue measured it; reading must end exactly at its end.
    if (s.Position() != s.Size()) InvalidValue();
    return act;
}

// Finds what a property path names, starting at the root object; the action
// that stores the raw value there, or EReadError. Without a root only the
// names and published values are checked (the action does nothing): a name
// the published tables do not know may then still be one the class defines
// for each object, which is found out when it is set.
Action Resolve(TPersistent* root, const TStreamClass& rootClass, const String& path, const ByteString& raw,
               std::vector<std::vector<Defined>>& keep) {
    static TPersistent unchecked;  // stands in for a missing root; its actions are never run
    TPersistent* o = root;
    const TStreamClass* cls = &rootClass;
    std::u16string_view rest = path;
    for (;;) {
        // One dotted segment per turn: "Font.Style" finds Font in the root's table, steps into its
        // object and its class's table, then finds Style there.
        const TClassIndex& index = IndexOf(*cls);
        const std::size_t dot = rest.find(u'.');
        const auto at = index.Properties.find(rest.substr(0, dot));
        const std::size_t i = at == index.Properties.end() ? 0 : at->second;
        // Case-insensitive, and with repeated names the last declared is found.
        const TPropertyInfo* found = at == index.Properties.end() ? nullptr : &cls->Properties[i];
        if (found && dot != String::npos) {
            // A dotted path through a property that is not an object names nothing.
            if (found->Kind != pkObject) break;
            TPersistent* inner = o ? found->GetObject(*o) : nullptr;
            // With a root, a null nested object names nothing; without one the walk goes on
            // through the tables alone.
            if (o && !inner) break;
            // An unregistered nested class is reported by its name rather than as an unknown
            // property.
            if (!index.Nested[i]) throw EReadError(u"Class " + found->ObjectClass + u" not found");
            o = inner;
            cls = index.Nested[i];
            rest = rest.substr(dot + 1);
            continue;
        }
        if (found && found->Kind != pkObject) return ResolvePublished(*found, index.Idents[i], o ? *o : unchecked, raw);
        // An object named as a whole has no value to take.
        if (found) break;
        if (!o) {
            // Without a root the defined properties cannot be asked for, as DefineProperties needs
            // an object: any name passes for a class that has them, and the real check comes when
            // the items are filled.
            if (cls->DefineProperties) return [] {};
            break;
        }
        // The list goes into keep, which the caller holds until the returned action has run, since
        // that action refers to one of its entries. Moving an inner vector as keep grows leaves
        // its elements where they are, so the reference still holds.
        keep.push_back(DefinedOf(*o, *cls));
        for (Defined& d : keep.back()) {
            // Defined names match without ASCII case, the first declared winning.
            if (!TextEqual()(d.Name, rest)) continue;
            TStringStream s(raw);
            TReader r(s);
            if (d.Binary) {
                // A binary property takes only vaBinary, unwrapped now so that ReadBin gets just
                // the data, as WriteProperties wrote it.
                if (r.NextValue() != vaBinary) InvalidValue();
                const ByteString bytes = r.ReadBinary();
                return [&d, bytes] {
                    TStringStream data(bytes);
                    d.ReadBin(data);
                };
            }
            // Other defined properties read their value themselves from a fresh reader over the
            // same raw bytes.
            return [&d, raw] {
                TStringStream data(raw);
                TReader reader(data);
                d.Read(reader);
            };
        }
        break;
    }
    // Every route that names nothing ends here, the message giving the whole path.
    throw EReadError(u"Property " + path + u" does not exist");
}

}  // namespace

// ---- TWriter ----

void TWriter::Put(const void* Buffer, std::size_t Count) {
    // Counts past INT_MAX are refused, as the stream's WriteBuffer takes an int.
    if (Count > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw EWriteError("Stream write error");
    // With FDirect set the bytes go straight onto that string, with no virtual stream call per
    // value.
    if (FDirect) FDirect->append(static_cast<const char*>(Buffer), Count);
    else FStream.WriteBuffer(Buffer, static_cast<int>(Count));
}

void TWriter::PutBytes(std::string_view Bytes) { Put(Bytes.data(), Bytes.size()); }

void TWriter::PutByte(Byte Value) {
    if (FDirect) FDirect->push_back(static_cast<char>(Value));
    else FStream.WriteByte(Value);
}

// Count bytes of Value, lowest first.
void TWriter::PutLittle(UInt64 Value, int Count) {
    Byte b[8];
    // Count is at most 8: 0x1234 with Count 2 gives 34 12.
    for (int k = 0; k < Count; ++k) b[k] = static_cast<Byte>(Value >> (8 * k));
    Put(b, static_cast<std::size_t>(Count));
}

void TWriter::WriteValue(TValueType value) { PutByte(value); }

void TWriter::WriteShortStr(const String& text) {
    // ASCII names go out as a single Put of length byte and bytes, cut to 255 characters; others
    // as UTF-8 with at most 255 bytes kept. The length byte counts bytes: "Font" writes 04 46 6F
    // 6E 74.
    if (IsAscii(text)) {
        char bytes[256];
        const std::size_t n = std::min<std::size_t>(text.size(), 255);
        bytes[0] = static_cast<char>(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i + 1] = static_cast<char>(text[i]);
        Put(bytes, n + 1);
        return;
    }
    std::string bytes = StringToUtf8(text);
    if (bytes.size() > 255) bytes.resize(255);
    PutByte(static_cast<Byte>(bytes.size()));
    PutBytes(bytes);
}

// The smallest form that holds the value, read back sign-extended: -1 writes vaInt8 FF, 200 writes
// vaInt16 C8 00, 40000 writes vaInt32 40 9C 00 00, and anything past 32 bits vaInt64.
void TWriter::WriteInteger(Int64 value) {
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        PutByte(static_cast<Byte>(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        PutLittle(static_cast<UInt64>(value), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValue(vaInt32);
        PutLittle(static_cast<UInt64>(value), 4);
    } else {
        WriteValue(vaInt64);
        PutLittle(static_cast<UInt64>(value), 8);
    }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteIdent(const String& ident) {
    WriteValue(vaIdent);
    WriteShortStr(ident);
}

namespace {
// UTF-8 has no form for a surrogate without its partner; UTF-16 keeps it.
bool HasLoneSurrogate(const String& text) {
    // A high surrogate (D800-DBFF) followed by a low one (DC00-DFFF) is a pair and both are passed
    // over; any other surrogate unit is alone.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
        else if (c >= 0xD800 && c < 0xE000) return true;
    }
    return false;
}
}  // namespace

// The form follows the content: ASCII under 256 characters as vaString with a length byte; text
// whose UTF-8 is at least twice its UTF-16 length, or that has a lone surrogate, as vaWString;
// other non-ASCII as vaUTF8String; longer ASCII as vaLString. ASCII reads back unchanged under the
// Windows-1252 decoding the reader gives vaString and vaLString.
void TWriter::WriteString(const String& text) {
    if (text.size() < 256 && IsAscii(text)) {
        char bytes[257];
        bytes[0] = static_cast<char>(vaString);
        bytes[1] = static_cast<char>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) bytes[i + 2] = static_cast<char>(text[i]);
        Put(bytes, text.size() + 2);
        return;
    }
    const std::string utf8 = StringToUtf8(text);
    // "é" is 1 unit and 2 UTF-8 bytes, 2 >= 2, so it goes as vaWString with count 1 and bytes E9
    // 00; "aé" is 3 bytes against 2 units, 3 < 4, so vaUTF8String.
    if (!text.empty() && (utf8.size() >= 2 * text.size() || HasLoneSurrogate(text))) {
        WriteValue(vaWString);
        // The count is in UTF-16 units, as ReadString reads it with width 2.
        PutLittle(static_cast<Cardinal>(text.size()), 4);
        PutBytes(StringToUtf16LE(text));
        return;
    }
    bool high = false;
    for (unsigned char c : utf8) high = high || c >= 128;
    if (high)
        WriteValue(vaUTF8String);
    else if (utf8.size() >= 256)
        WriteValue(vaLString);
    else {
        WriteValue(vaString);
        PutByte(static_cast<Byte>(utf8.size()));
        PutBytes(utf8);
        return;
    }
    PutLittle(static_cast<Cardinal>(utf8.size()), 4);
    PutBytes(utf8);
}

// Always the 10-byte extended form, whatever the value.
void TWriter::WriteFloat(double value) {
    unsigned char ext[10];
    DoubleToExtended(value, ext);
    WriteValue(vaExtended);
    Put(ext, 10);
}

// Members as short strings, then a zero length byte, the empty name that ends the set; a set
// without members is just vaSet 00.
void TWriter::WriteSet(const std::vector<String>& members) {
    WriteValue(vaSet);
    for (const String& m : members) WriteShortStr(m);
    PutByte(0);
}

void TWriter::WriteBinary(std::string_view bytes) {
    WriteValue(vaBinary);
    PutLittle(static_cast<Cardinal>(bytes.size()), 4);
    PutBytes(bytes);
}

// ---- TReader ----

TValueType TReader::ReadValue() {
    // Any byte past vaDouble, the last type, is not a value type and the image is refused.
    const Byte b = FStream.ReadByte();
    if (b > vaDouble) InvalidFormat();
    return static_cast<TValueType>(b);
}

// Needs a stream that can step back one byte; TCaptureStream allows just that.
TValueType TReader::NextValue() {
    const TValueType t = ReadValue();
    FStream.Seek(-1, soCurrent);
    return t;
}

String TReader::ReadShortStr() {
    // A length byte is at most 255, the buffer's size, so it needs no check.
    const Byte n = FStream.ReadByte();
    char bytes[255];
    FStream.ReadBuffer(bytes, n);
    // Names are nearly always ASCII, which needs no decoding.
    bool ascii = true;
    for (int i = 0; i < n; ++i) ascii = ascii && static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return String(bytes, bytes + n);
    return Utf8ToString(std::string_view(bytes, n));
}

Int64 TReader::ReadInteger() {
    switch (ReadValue()) {
    // Each width is sign-extended: vaInt8 FF reads as -1, vaInt16 C8 00 as 200.
    case vaInt8: return static_cast<std::int8_t>(FStream.ReadByte());
    case vaInt16: return static_cast<std::int16_t>(FStream.ReadWord());
    case vaInt32: return static_cast<std::int32_t>(FStream.ReadDWord());
    case vaInt64: return FStream.ReadInt64();
    default: InvalidValue();
    }
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: InvalidValue();
    }
}

// vaFalse, vaTrue, vaNil and vaNull stand for the identifiers False, True, nil and Null, so an
// identifier with one of those names reads the same from either form.
String TReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent: return ReadShortStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: InvalidValue();
    }
}

// The byte forms decode as Windows-1252, vaUTF8String as UTF-8 and vaWString as UTF-16LE; the
// counted forms are checked against the stream by ReadCount first.
String TReader::ReadString() {
    switch (ReadValue()) {
    case vaString: return Windows1252ToString(FStream.ReadBytes(FStream.ReadByte()));
    case vaLString: return Windows1252ToString(FStream.ReadBytes(static_cast<int>(ReadCount(*this))));
    case vaUTF8String: return Utf8ToString(FStream.ReadBytes(static_cast<int>(ReadCount(*this))));
    case vaWString: return Utf16LEToString(FStream.ReadBytes(static_cast<int>(ReadCount(*this, 2) * 2)));
    default: InvalidValue();
    }
}

double TReader::ReadFloat() {
    // A peek, so an integer form is left whole for ReadInteger and taken as its double, while each
    // float form is read in its own width.
    const TValueType t = NextValue();
    switch (t) {
    case vaExtended: {
        ReadValue();
        unsigned char ext[10];
        FStream.ReadBuffer(ext, 10);
        return ExtendedToDouble(ext);
    }
    case vaDouble: {
        ReadValue();
        const UInt64 bits = static_cast<UInt64>(FStream.ReadInt64());
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    case vaSingle: {
        ReadValue();
        const Cardinal bits = FStream.ReadDWord();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    default: return static_cast<double>(ReadInteger());
    }
}

std::vector<String> TReader::ReadSet() {
    if (ReadValue() != vaSet) InvalidValue();
    std::vector<String> members;
    for (String m = ReadShortStr(); !m.empty(); m = ReadShortStr()) members.push_back(m);
    return members;
}

ByteString TReader::ReadBinary() {
    if (ReadValue() != vaBinary) InvalidValue();
    return FStream.ReadBytes(static_cast<int>(ReadCount(*this)));
}

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) InvalidValue();
}

// A peek: the vaNull that ends the list is left for ReadListEnd.
bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) InvalidValue();
}

// ---- collections ----

void TWriter::WriteCollection(TCollection& Collection, const String& ItemClass) {
    // The item class is checked before anything is written.
    const TStreamClass* cls = FindStreamClass(ItemClass);
    if (!cls) throw EWriteError(u"Class " + ItemClass + u" not found");
    // Items carry no order value: each is a list of its properties, and a vaNull after the last
    // ends the collection.
    WriteValue(vaCollection);
    for (int i = 0; i < Collection.Count(); ++i) {
        WriteListBegin();
        WriteProperties(*this, *Collection.Items(i), *cls, String());
        WriteListEnd();
    }
    WriteListEnd();
}

// Expects the vaCollection tag already read. Captures each item's name/value pairs, checks them
// all against the class without an object, then rebuilds the collection; a value that fails only
// when set brings back a snapshot of the items taken before.
void TReader::ReadCollection(TCollection& Collection, const String& ItemClass) {
    const TStreamClass& cls = ClassOf(ItemClass);
    std::vector<std::vector<std::pair<String, ByteString>>> items;
    while (!EndOfList()) {
        const TValueType n = NextValue();
        if (n == vaInt8 || n == vaInt16 || n == vaInt32) ReadInteger();  // an item's order value: not used
        ReadListBegin();
        auto& item = items.emplace_back();
        while (!EndOfList()) {
            String name = ReadShortStr();
            // The value is skipped through a capture, which keeps its exact bytes for resolving
            // later.
            TCaptureStream capture(FStream);
            TReader cr(capture);
            SkipValue(cr);
            item.emplace_back(std::move(name), std::move(capture.Captured));
        }
        ReadListEnd();
    }
    ReadListEnd();
    std::vector<std::vector<Defined>> unused;
    // Checks every name and published value before the collection is touched; the actions made
    // here do nothing and are dropped.
    for (const auto& item : items)
        for (const auto& [name, raw] : item) Resolve(nullptr, cls, name, raw, unused);
    // What only setting a value finds wrong (a property the items define for
    // themselves) brings the items back as they were written before.
    std::optional<TMemoryStream> before(std::in_place);
    try {
        // A collection that cannot be written, e.g. one holding an ordinal outside its identifier
        // list, gets no snapshot and stays as the failure leaves it.
        TWriter(*before).WriteCollection(Collection, ItemClass);
    } catch (const EWriteError&) {
        before.reset();
    }
    auto fill = [&] {
        // The items are rebuilt with each value applied as soon as it is resolved, in image order;
        // keep holds an item's defined lists until its actions have run.
        Collection.Clear();
        for (const auto& item : items) {
            TCollectionItem* added = Collection.Add();
            std::vector<std::vector<Defined>> keep;
            for (const auto& [name, raw] : item) Resolve(added, cls, name, raw, keep)();
        }
    };
    // BeginUpdate and EndUpdate pair on both paths, the rethrow included.
    Collection.BeginUpdate();
    try {
        fill();
    } catch (...) {
        if (before) {
            TStringStream again(ByteString(before->Bytes()));
            TReader r(again);
            // The snapshot starts with the vaCollection tag, which ReadCollection expects to be
            // read already.
            r.ReadValue();
            try {
                r.ReadCollection(Collection, ItemClass);
            } catch (...) {
                // the first failure is the one reported
            }
        }
        Collection.EndUpdate();
        throw;
    }
    Collection.EndUpdate();
}

// ---- registry ----

void RegisterStreamClass(TStreamClass Class) {
    // Replaces any table of the same name; the generation bump, made after the change with release
    // order, makes each thread's cache drop its pointers and indexes.
    std::lock_guard lock(g_classesMutex);
    Classes()[Class.ClassName] = std::move(Class);
    g_registryGeneration.fetch_add(1, std::memory_order_release);
}

const TStreamClass* FindStreamClass(const String& ClassName) {
    std::lock_guard lock(g_classesMutex);
    auto& m = Classes();
    const auto it = m.find(ClassName);
    return it == m.end() ? nullptr : &it->second;
}

// ---- images ----

void WriteComponentImage(TStream& Stream, TComponent& Component) {
    const String className = Component.ClassName();
    // The component's class must be registered.
    const TStreamClass* cls = CachedFindClass(className);
    if (!cls) throw EWriteError(u"Class " + className + u" not found");
    // Built whole first: a failure leaves the stream as it was.
    TPerThread<TImageSink> sink;
    TImageSink& image = *sink;
    // The spare sink still holds the last image; clearing keeps its capacity.
    image.Bytes.clear();
    // The writer appends to image.Bytes directly and the sink's own writes go onto the same
    // string, so signature, names and properties come out in this order.
    TWriter w(image, image.Bytes);
    image.WriteBytes(std::string_view(kSignature, 4));
    w.WriteShortStr(className);
    w.WriteShortStr(Component.Name());
    WriteProperties(w, Component, *cls, String());
    image.WriteByte(0);  // end of the properties
    image.WriteByte(0);  // end of the (empty) child list
    // The whole image in one write.
    Stream.WriteBytes(image.Bytes);
}

namespace {

// An image held in memory whose properties are all published ones, each
// with a value of its kind, is read straight from the bytes: the common
// image, read to the same effect as below (every value checked before any
// is set, the name set before the values). Anything else, faults included,
// is left to the general reading, which says what is wrong.
class TMemoryImage {
public:
    // Ready for the image at the start of Bytes; what an earlier image left
    // behind keeps only its room.
    void Reset(std::string_view Bytes) {
        // FB is a view: the bytes must stay as they are until Parse returns.
        FB = Bytes;
        FP = 0;
        FLevels.clear();
        FSettings.clear();
    }
    // Bytes consumed from the start of the view, the image's length once Parse succeeds.
    std::size_t Used() const { return FP; }

    // Checks the whole image and takes its values; nothing is set yet.
    bool Parse(TComponent& Component, const String& ClassName, const TStreamClass& Class) {
        // Any false leaves the stream's position untouched, so the general reader starts the same
        // image from the beginning and reports what is wrong.
        if (!Has(4) || std::memcmp(FB.data(), kSignature, 4) != 0) return false;
        FP = 4;
        std::string_view className;
        // The class name must be ASCII and spelled exactly, and the component's name must be ASCII
        // too.
        if (!Short(className) || !SameAscii(className, ClassName)) return false;
        std::u16string_view name;
        if (!Ascii(name)) return false;
        // Copied out now: the view points into FText, which the next Widen overwrites.
        FName.assign(name);
        for (;;) {
            std::string_view path;
            if (!Short(path)) return false;
            if (path.empty()) break;
            // The setting is added before it is filled; after a failure the partial one goes with
            // the rest at the next Reset.
            if (!Resolve(Component, Class, path, FSettings.emplace_back())) return false;
        }
        return Byte() == 0;  // child components are not part of these images
    }

    // The name, then the values in the order of the image.
    void Apply(TComponent& Component) {
        // Called only after Parse succeeded; the setters run here for the first time.
        Component.SetName(FName);
        for (TSetting& set : FSettings) {
            switch (set.Property->Kind) {
            case pkString: set.Property->SetStr(*set.Object, set.Text); break;
            case pkFloat: set.Property->SetFloat(*set.Object, set.Float); break;
            default: set.Property->SetOrd(*set.Object, set.Ord); break;
            }
        }
    }

private:
    struct TSetting {
        // One checked value with its property and target object; only the field for the property's
        // kind is used.
        const TPropertyInfo* Property = nullptr;
        TPersistent* Object = nullptr;
        Int64 Ord = 0;
        double Float = 0;
        String Text;
    };

    bool Has(std::size_t N) const { return FP + N <= FB.size(); }
    // -1 at the end, which no type or length equals, so callers fail on it.
    int Byte() { return Has(1) ? static_cast<unsigned char>(FB[FP++]) : -1; }
    bool Bytes(std::size_t N, std::string_view& Out) {
        if (!Has(N)) return false;
        Out = FB.substr(FP, N);
        FP += N;
        return true;
    }
    // N bytes, lowest first, as TWriter::PutLittle writes them.
    bool Unsigned(int N, UInt64& V) {
        std::string_view b;
        if (!Bytes(std::size_t(N), b)) return false;
        V = 0;
        for (int i = N - 1; i >= 0; --i) V = (V << 8) | static_cast<unsigned char>(b[std::size_t(i)]);
        return true;
    }
    // A short string's bytes as they stand.
    bool Short(std::string_view& Out) {
        const int n = Byte();
        return n >= 0 && Bytes(std::size_t(n), Out);
    }
    // Bytes of ASCII only, as a view of a buffer of this reader.
    bool Widen(std::string_view Raw, std::u16string_view& Out) {
        // The view is into FText and holds only until the next Widen or Ascii call. Raw is a short
        // string's bytes or a literal here, at most 255, within FText's 256 units.
        for (std::size_t i = 0; i < Raw.size(); ++i) {
            if (static_cast<unsigned char>(Raw[i]) >= 0x80) return false;
            FText[i] = char16_t(Raw[i]);
        }
        Out = std::u16string_view(FText, Raw.size());
        return true;
    }
    // A short string of ASCII only, as a view of a buffer of this reader.
    bool Ascii(std::u16string_view& Out) {
        std::string_view b;
        return Short(b) && Widen(b, Out);
    }
    // Exact case, ASCII only.
    static bool SameAscii(std::string_view Raw, std::u16string_view Text) {
        if (Raw.size() != Text.size()) return false;
        for (std::size_t i = 0; i < Raw.size(); ++i)
            if (static_cast<unsigned char>(Raw[i]) >= 0x80 || char16_t(Raw[i]) != Text[i]) return false;
        return true;
    }
    // Sign-extends per width; any non-integer type gives false.
    bool Integer(int Type, Int64& V) {
        UInt64 u = 0;
        switch (Type) {
        case vaInt8: if (!Unsigned(1, u)) return false; V = static_cast<std::int8_t>(u); return true;
        case vaInt16: if (!Unsigned(2, u)) return false; V = static_cast<std::int16_t>(u); return true;
        case vaInt32: if (!Unsigned(4, u)) return false; V = static_cast<std::int32_t>(u); return true;
        case vaInt64: if (!Unsigned(8, u)) return false; V = static_cast<Int64>(u); return true;
        default: return false;
        }
    }
    // Gives the identifier's position in the property's list. With no repeated identifiers, an
    // exact-byte hit along RawIdents is the position the case-insensitive index would give;
    // otherwise, or when the case differs, the index decides, keeping the first of a repeated name
    // as the general reader does.
    bool Ident(int Type, const TNameIndex& Idents, std::size_t& Index) {
        std::string_view raw;
        switch (Type) {
        case vaIdent: if (!Short(raw)) return false; break;
        case vaFalse: raw = "False"; break;
        case vaTrue: raw = "True"; break;
        case vaNil: raw = "nil"; break;
        case vaNull: raw = "Null"; break;
        default: return false;
        }
        // Written as the table spells them: found by a plain look along it.
        if (FUniqueIdents)
            for (std::size_t k = 0; k < FRawIdents->size(); ++k)
                if ((*FRawIdents)[k].Is(raw)) {
                    Index = k;
                    return true;
                }
        std::u16string_view id;
        if (!Widen(raw, id)) return false;
        const auto found = Idents.find(id);
        if (found == Idents.end()) return false;
        Index = found->second;
        return true;
    }
    // The property a path segment names in a class. Images list the
    // properties in the order of the table, and a nested object's ones one
    // after the other under its name: the one after the last found, then the
    // last found itself, are tried first.
    bool Find(const TClassIndex& Index, std::size_t Next, std::string_view Segment, std::size_t& At) {
        // With unique names an exact-byte hit is the position the index would give. After
        // "Font.Color" set the root's Next past Font, "Font.Height" misses at Next and hits at
        // Next-1. Other cases widen the segment and ask the index, where the last of a repeated
        // name wins as in the general reader.
        if (Index.UniqueNames) {
            const std::size_t n = Index.RawNames.size();
            if (Next < n && Index.RawNames[Next].Is(Segment)) {
                At = Next;
                return true;
            }
            if (Next > 0 && Next <= n && Index.RawNames[Next - 1].Is(Segment)) {
                At = Next - 1;
                return true;
            }
        }
        std::u16string_view name;
        if (!Widen(Segment, name)) return false;
        const auto at = Index.Properties.find(name);
        if (at == Index.Properties.end()) return false;
        At = at->second;
        return true;
    }
    // Follows the general Resolve for published properties only: a defined property, a null or
    // unregistered nested object, or a non-ASCII name gives false and leaves the image to the
    // general reader.
    bool Resolve(TPersistent& Root, const TStreamClass& RootClass, std::string_view Path, TSetting& Set) {
        TPersistent* o = &Root;
        const TStreamClass* cls = &RootClass;
        for (;;) {
            TLevel& level = Level(*cls);
            const TClassIndex& index = *level.Index;
            const std::size_t dot = Path.find('.');
            std::size_t i = 0;
            if (!Find(index, level.Next, Path.substr(0, dot), i)) return false;
            // The next segment in this class is expected just after this one.
            level.Next = i + 1;
            const TPropertyInfo& p = cls->Properties[i];
            if (dot != std::string_view::npos) {
                if (p.Kind != pkObject || !index.Nested[i]) return false;
                o = p.GetObject(*o);
                if (!o) return false;
                cls = index.Nested[i];
                Path = Path.substr(dot + 1);
                continue;
            }
            Set.Property = &p;
            Set.Object = o;
            // Ident reads these for the property whose value comes next.
            FUniqueIdents = index.UniqueIdents[i];
            FRawIdents = &index.RawIdents[i];
            return Value(p, index.Idents[i], Set);
        }
    }
    // Reads the type byte and the value it tags, taking per kind the same forms as
    // ResolvePublished. The value ends where the next name begins, so no end check is needed.
    bool Value(const TPropertyInfo& P, const TNameIndex& Idents, TSetting& Set) {
        const int type = Byte();
        std::string_view b;
        UInt64 n = 0;
        switch (P.Kind) {
        case pkString:
            switch (type) {
            case vaString: {
                const int len = Byte();
                if (len < 0 || !Bytes(std::size_t(len), b)) return false;
                Set.Text = Windows1252ToString(b);
                return true;
            }
            case vaLString:
            case vaUTF8String:
                // Lengths beyond the bytes left are refused by Bytes.
                if (!Unsigned(4, n) || !Bytes(n, b)) return false;
                Set.Text = type == vaLString ? Windows1252ToString(b) : Utf8ToString(b);
                return true;
            case vaWString:
                // The unit count is held to 0x3FFFFFFF, INT_MAX/2, the most ReadCount lets the
                // general reader take.
                if (!Unsigned(4, n) || n > 0x3FFFFFFF || !Bytes(n * 2, b)) return false;
                Set.Text = Utf16LEToString(b);
                return true;
            default: return false;
            }
        case pkFloat: {
            unsigned char ext[10];
            switch (type) {
            case vaExtended:
                if (!Bytes(10, b)) return false;
                std::memcpy(ext, b.data(), 10);
                Set.Float = ExtendedToDouble(ext);
                return true;
            case vaDouble: {
                if (!Unsigned(8, n)) return false;
                std::memcpy(&Set.Float, &n, 8);
                return true;
            }
            case vaSingle: {
                if (!Unsigned(4, n)) return false;
                const Cardinal bits = Cardinal(n);
                float f;
                std::memcpy(&f, &bits, 4);
                Set.Float = f;
                return true;
            }
            default: {
                Int64 v = 0;
                if (!Integer(type, v)) return false;
                Set.Float = static_cast<double>(v);
                return true;
            }
            }
        }
        case pkBoolean:
            if (type != vaTrue && type != vaFalse) return false;
            Set.Ord = type == vaTrue ? 1 : 0;
            return true;
        case pkEnumeration: {
            std::size_t i = 0;
            if (!Ident(type, Idents, i)) return false;
            Set.Ord = static_cast<Int64>(i);
            return true;
        }
        case pkSet: {
            if (type != vaSet) return false;
            Int64 mask = 0;
            for (;;) {
                std::u16string_view m;
                // Set members must be ASCII; others give false and go to the general reader.
                if (!Ascii(m)) return false;
                if (m.empty()) break;
                const auto found = Idents.find(m);
                if (found == Idents.end() || found->second >= 64) return false;
                mask |= Int64(1) << found->second;
            }
            Set.Ord = mask;
            return true;
        }
        case pkColor: {
            if (type == vaIdent) {
                std::string_view raw;
                if (!Short(raw)) return false;
                TColor c;
                // Exact table spellings first, then the case-insensitive look-up.
                if (!ColorOfRawName(raw, c)) {
                    std::u16string_view id;
                    if (!Widen(raw, id) || !IdentToColor(String(id), c)) return false;
                }
                Set.Ord = c;
                return true;
            }
            return Integer(type, Set.Ord);
        }
        case pkInteger: return Integer(type, Set.Ord);
        // An object property has no value of its own.
        case pkObject: return false;
        }
        return false;
    }

    // The index of each class met in this image, and where its next property is expected.
    struct TLevel {
        const TStreamClass* Class = nullptr;
        const TClassIndex* Index = nullptr;
        // The position after the property last found in this class.
        std::size_t Next = 0;
    };
    // A short linear search over the classes met in this image; two nested objects of the same
    // class share one entry, so Next is only a hint there.
    TLevel& Level(const TStreamClass& Class) {
        for (TLevel& l : FLevels)
            if (l.Class == &Class) return l;
        FLevels.push_back({&Class, &IndexOf(Class), 0});
        return FLevels.back();
    }

    std::string_view FB;
    std::size_t FP = 0;
    // Room for the longest short string, 255 units.
    char16_t FText[256];
    std::vector<TLevel> FLevels;
    bool FUniqueIdents = false;
    const std::vector<TRawName>* FRawIdents = nullptr;  // those of the property whose value is read
    String FName;
    std::vector<TSetting> FSettings;
};

}  // namespace

void ReadComponentImage(TStream& Stream, TComponent& Component) {
    const String className = Component.ClassName();
    const TStreamClass& cls = CachedClassOf(className);
    // Only a memory stream takes the fast path, read straight from its bytes at the current
    // position.
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) {
        const Int64 at = memory->Position();
        const std::string_view bytes = memory->Bytes();
        if (at >= 0 && static_cast<std::size_t>(at) <= bytes.size()) {
            TPerThread<TMemoryImage> reader;
            TMemoryImage& image = *reader;
            image.Reset(bytes.substr(static_cast<std::size_t>(at)));
            if (image.Parse(Component, className, cls)) {
                // The position moves past the image before any setter runs.
                memory->SetPosition(at + static_cast<Int64>(image.Used()));
                image.Apply(Component);
                return;
            }
        }
    }
    // Kept to rewind to on an EReadError, so a failed read leaves the stream where it was.
    const Int64 start = Stream.Position();
    try {
        TReader r(Stream);
        char sig[4];
        Stream.ReadBuffer(sig, 4);
        if (std::memcmp(sig, kSignature, 4) != 0) InvalidFormat();
        // The class name must match exactly.
        if (r.ReadShortStr() != className) InvalidFormat();
        const String name = r.ReadShortStr();
        std::vector<std::pair<String, ByteString>> values;
        // Names until the empty one that ends the properties; each value is captured whole so it
        // can be checked before any is set.
        for (String prop = r.ReadShortStr(); !prop.empty(); prop = r.ReadShortStr()) {
            TCaptureStream capture(Stream);
            TReader cr(capture);
            SkipValue(cr);
            values.emplace_back(prop, std::move(capture.Captured));
        }
        if (Stream.ReadByte() != 0) InvalidFormat();  // child components are not part of these images

        std::vector<std::vector<Defined>> keep;
        // Each value adds at most one list to keep.
        keep.reserve(values.size());
        // Defined properties read their own data (a picture's file image) and
        // may still refuse it: they go first, before any plain setting changes.
        std::vector<Action> defined, published;
        for (const auto& [path, raw] : values) {
            const std::size_t before = keep.size();
            // Resolve grows keep only for a defined property, so the growth tells which list the
            // action joins.
            Action a = Resolve(&Component, cls, path, raw, keep);
            (keep.size() > before ? defined : published).push_back(std::move(a));
        }
        // Defined ones first, since they can still refuse their data, e.g. a graphic that will not
        // load; then the name, then the published values in image order.
        for (Action& a : defined) a();
        Component.SetName(name);
        for (Action& a : published) a();
    } catch (const EReadError&) {
        Stream.SetPosition(start);
        throw;
    }
}

// ---- colours ----

bool ColorToIdent(TColor Color, String& Ident) {
    // The first entry with the colour gives the name.
    for (const ColorName& c : kColorNames)
        if (c.Color == Color) {
            Ident = c.Name;
            return true;
        }
    return false;
}

bool IdentToColor(const String& Ident, TColor& Color) {
    // Views of the table's literal names, which last for the whole run; found without ASCII case,
    // the first of a name kept.
    static const auto names = [] {
        std::unordered_map<std::u16string_view, TColor, TextHash, TextEqual> m;
        for (const ColorName& c : kColorNames) m.emplace(c.Name, c.Color);
        return m;
    }();
    const auto it = names.find(std::u16string_view(Ident));
    if (it == names.end()) return false;
    Color = it->second;
    return true;
}

String ColorToString(TColor Color) {
    String ident;
    if (ColorToIdent(Color, ident)) return ident;
    static const char16_t kHex[] = u"0123456789ABCDEF";
    String s = u"$";
    // Eight hex digits, top nibble first: an unnamed colour of value 0x1234 gives $00001234.
    for (int shift = 28; shift >= 0; shift -= 4) s += kHex[(static_cast<Cardinal>(Color) >> shift) & 0xF];
    return s;
}

TColor StringToColor(const String& Text) {
    TColor c;
    if (IdentToColor(Text, c)) return c;
    Int64 v;
    // Accepts INT32_MIN to UINT32_MAX, so both the signed and the unsigned 32-bit reading of a
    // colour value are taken.
    if (TryStrToInt64(Text, v) && v >= INT32_MIN && v <= static_cast<Int64>(UINT32_MAX)) return static_cast<TColor>(v);
    throw EConvertError(u"'" + Text + u"' is not a valid colour");
}
