/*
 * Tests the binary component streaming format end to end: writing a component's registered
 * properties as an image, reading it back, and rejecting malformed images. Each test class gets a
 * property table through RegisterStreamClass under the name its ClassName returns, and registering
 * that name again governs later reads. Expected images are built by hand from length-prefixed
 * names (Str) and raw value tags (B), so exact bytes can be compared. Reads from a memory stream
 * are compared with reads through wrapper streams that take the general path, including under
 * random damage and under huge declared counts. A failed read is expected to leave the target's
 * checked fields, and in the cases checked the stream position, as they were.
 */
#include "framework/Streaming.h"

#include "framework/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// The order matches the name list registered for the Alignment property below, which the image
// uses in place of the number.
enum TAlign { taLeftJustify, taRightJustify, taCenter };

// A nested object as a cell's look would carry it.
class TLook : public TPersistent {
public:
    // Each field below is reached by the streaming code only through the lambdas registered for
    // TLook in RegisterCarriers, never by name.
    TColor BrushColor = clWindow;
    TColor FontColor = clBlack;
    TAlign Alignment = taLeftJustify;
    int FontStyle = 0;  // bits over fsBold..fsStrikeOut
    String FontName;
    double Value = 0;
    // Nested object; its strings appear in images under the dotted name Look.Items.Strings as a
    // list.
    TStringList Items;
    ByteString Picture;  // written through a defined binary property
    // Bitmap and Image are streamed as nested objects of the registered classes TBitmap and
    // TPicture; the round-trip test checks their pixels.
    TBitmap Bitmap;
    TPicture Image;
};

// ClassName must return the name the carrier table is registered under: the image starts with it,
// and a read of an image naming another class raises (the "other class" and "the wrong class"
// cases).
class TCarrier : public TComponent {
public:
    TCarrier() : TComponent(nullptr) {}
    String ClassName() const override { return u"TCarrierIO"; }
    // The integer fields are read from whatever integer width the image holds; 200 needs Int16 and
    // 70000 needs a wider tag.
    int Col = 0;
    int Row = 0;
    String Cell;
    bool HasProp = false;
    // Its properties appear in the image flattened under the prefix "Look.", for example
    // Look.BrushColor.
    TLook Look;
};

// The static's initializer runs on the first call only, so every test can call this first and the
// tables are registered once per process.
void RegisterCarriers() {
    static const bool done = [] {
        TStreamClass look;
        look.ClassName = u"TLook";
        // Ordinals with no default argument are written even at zero, as the first test's bytes
        // show for HasProp, Alignment and FontStyle; FontColor, given clBlack as default, is left
        // out while it is clBlack.
        look.Properties = {
            OrdinalProperty<TLook>(u"BrushColor", pkColor, [](TLook& o) { return o.BrushColor; },
                                   [](TLook& o, Int64 v) { o.BrushColor = TColor(v); }),
            OrdinalProperty<TLook>(u"FontColor", pkColor, [](TLook& o) { return o.FontColor; },
                                   [](TLook& o, Int64 v) { o.FontColor = TColor(v); }, {}, clBlack),
            OrdinalProperty<TLook>(u"Alignment", pkEnumeration, [](TLook& o) { return o.Alignment; },
                                   [](TLook& o, Int64 v) { o.Alignment = TAlign(v); },
                                   {u"taLeftJustify", u"taRightJustify", u"taCenter"}),
            OrdinalProperty<TLook>(u"FontStyle", pkSet, [](TLook& o) { return o.FontStyle; },
                                   [](TLook& o, Int64 v) { o.FontStyle = int(v); },
                                   {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}),
            StringProperty<TLook>(u"FontName", [](TLook& o) { return o.FontName; },
                                  [](TLook& o, const String& v) { o.FontName = v; }),
            FloatProperty<TLook>(u"Value", [](TLook& o) { return o.Value; }, [](TLook& o, double v) { o.Value = v; }),
            ObjectProperty<TLook>(u"Items", u"TStringList", [](TLook& o) { return &o.Items; }),
            ObjectProperty<TLook>(u"Bitmap", u"TBitmap", [](TLook& o) { return &o.Bitmap; }),
            ObjectProperty<TLook>(u"Image", u"TPicture", [](TLook& o) { return &o.Image; }),
        };
        // Picture has no table entry; it travels as the defined binary property Data, which the
        // image names Look.Data.
        look.DefineProperties = [](TPersistent& p, TFiler& filer) {
            auto& o = static_cast<TLook&>(p);
            // The last argument decides whether Data is written, so an empty Picture leaves it
            // out; on reading, the stream handed over holds only the data, so its whole size is
            // the length to take.
            filer.DefineBinaryProperty(
                u"Data", [&o](TStream& s) { o.Picture = s.ReadBytes(int(s.Size())); },
                [&o](TStream& s) { s.WriteBytes(o.Picture); }, !o.Picture.empty());
        };
        RegisterStreamClass(look);

        TStreamClass carrier;
        carrier.ClassName = u"TCarrierIO";
        // These names are matched without case on reading, as NamesMatchWithoutCase shows.
        carrier.Properties = {
            OrdinalProperty<TCarrier>(u"Col", pkInteger, [](TCarrier& o) { return o.Col; },
                                      [](TCarrier& o, Int64 v) { o.Col = int(v); }),
            OrdinalProperty<TCarrier>(u"Row", pkInteger, [](TCarrier& o) { return o.Row; },
                                      [](TCarrier& o, Int64 v) { o.Row = int(v); }),
            StringProperty<TCarrier>(u"Cell", [](TCarrier& o) { return o.Cell; },
                                     [](TCarrier& o, const String& v) { o.Cell = v; }),
            OrdinalProperty<TCarrier>(u"HasProp", pkBoolean, [](TCarrier& o) { return o.HasProp; },
                                      [](TCarrier& o, Int64 v) { o.HasProp = v != 0; }),
            ObjectProperty<TCarrier>(u"Look", u"TLook", [](TCarrier& o) { return &o.Look; }),
        };
        RegisterStreamClass(carrier);
        return true;
    }();
    (void)done;
}

// Writes the full image (signature, class, name, properties, ends) into a memory stream and
// returns its bytes for comparison.
ByteString ImageOf(TCarrier& c) {
    TMemoryStream s;
    WriteComponentImage(s, c);
    return ByteString(s.Bytes());
}

// Each int is cut to a char, so 0xFF and -1 both give the byte 0xFF; value tags such as vaInt8 are
// passed as their ordinal.
ByteString B(std::initializer_list<int> bytes) {
    ByteString s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}
// A short string as the format stores names: one length byte, then the characters; Str("Col")
// gives 3,'C','o','l'. Str("") is the single byte 0.
ByteString Str(const char* name) { return static_cast<char>(std::strlen(name)) + ByteString(name); }

}  // namespace

TEST(Streaming, ASmallImageHasTheExactBytesOfTheFormat) {
    // Registration must come before any read or write of a TCarrier.
    RegisterCarriers();
    TCarrier c;
    c.Col = 200;   // past Int8
    c.Row = -1;
    c.Cell = u"ab";
    c.Look.BrushColor = 0x123456;  // no name: an integer
    c.Look.Value = 1.0;
    // Traced: Col 200 is past Int8, so vaInt16 little-endian 200,0; Row -1 fits Int8 as 0xFF;
    // BrushColor 0x123456 has no colour name, so vaInt32 low byte first. B({0}) after the class is
    // the empty component name; the final two zeros close the property list and the list of
    // children. FontColor at its clBlack default and the empty FontName, Items, Bitmap and Image
    // write nothing.
    const ByteString expected =
        "TPF0" + Str("TCarrierIO") + B({0}) +                       //
        Str("Col") + B({vaInt16, 200, 0}) + Str("Row") + B({vaInt8, 0xFF}) + Str("Cell") + B({vaString, 2}) + "ab" +
        Str("HasProp") + B({vaFalse}) +                                               //
        Str("Look.BrushColor") + B({vaInt32, 0x56, 0x34, 0x12, 0}) +                    //
        Str("Look.Alignment") + B({vaIdent}) + Str("taLeftJustify") +                 //
        Str("Look.FontStyle") + B({vaSet, 0}) +                                        //
        Str("Look.Value") + B({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}) + B({0, 0});
    EXPECT_EQ(ImageOf(c), expected);
}

// A writer that appends straight to the bytes of its stream writes what one
// going through the stream writes, value for value.
TEST(Streaming, AWriterAppendingDirectlyWritesTheBytesOfOneThroughItsStream) {
    // Integers on either side of the Int8, Int16 and Int32 limits, so both writers must choose the
    // same tag and width at each boundary.
    const auto writeAll = [](TWriter& w) {
        for (Int64 v : {0LL, 127LL, -128LL, 128LL, -129LL, 32767LL, -32768LL, 32768LL, -32769LL, 2147483647LL,
                        -2147483648LL, 2147483648LL, -2147483649LL, 0x123456789ALL})
            w.WriteInteger(v);
        // Strings: empty, 255 and 256 characters, Latin-1, CJK, and one character outside the
        // Basic Multilingual Plane (a surrogate pair in UTF-16).
        for (const String& t : {String(), String(u"ab"), String(255, u'x'), String(256, u'y'), String(u"K\u00FCche"),
                                String(u"\u4E2D\u6587"), String(u"\U0001F600")})
            w.WriteString(t);
        w.WriteShortStr(u"Name");
        w.WriteShortStr(String(300, u'z'));
        w.WriteShortStr(u"\u00E4");
        w.WriteIdent(u"taCenter");
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteFloat(-1234.5625);
        w.WriteSet({u"fsBold", u"fsItalic"});
        w.WriteBinary(std::string_view("\0\1\xFF", 3));
        w.WriteListBegin();
        w.WriteListEnd();
    };
    TStringStream through;
    TWriter plain(through);
    writeAll(plain);
    TStringStream unused;
    ByteString direct;
    // This writer is given a byte string to append to; it must produce the same bytes as the plain
    // one and leave its stream untouched, which the last check confirms.
    TWriter appending(unused, direct);
    writeAll(appending);
    EXPECT_EQ(direct, through.DataString());
    EXPECT_EQ(unused.Size(), 0);
}

TEST(Streaming, EveryKindOfValueRoundTripsByteForByte) {
    RegisterCarriers();
    TCarrier c;
    c.SetName(u"Carrier1");
    // 70000 does not fit Int16, so a wider integer tag is written and must be read back.
    c.Col = 70000;
    c.Row = 3;
    c.HasProp = true;
    // clNone round-trips as a colour, not lost as an unknown value.
    c.Look.BrushColor = clNone;
    c.Look.FontColor = clRed;
    c.Look.Alignment = taCenter;
    // Bits 1 and 3 over fsBold..fsStrikeOut: fsItalic and fsStrikeOut, written as a set of names.
    c.Look.FontStyle = 0b1010;
    c.Look.FontName = String(300, u'x');  // a long string
    c.Look.Value = -1234.5625;
    c.Look.Items.Add(u"K\u00FCche");     // UTF-8
    // Per the tags checked at the end, one of these strings is written wide, and another as UTF-8.
    c.Look.Items.Add(u"\u4E2D\u6587");   // UTF-16: its UTF-8 form is three times as long
    c.Look.Items.Add(u"");
    // The length form keeps the bytes after the embedded zero; all four must come back.
    c.Look.Picture = ByteString("\0\1\2\xFF", 4);
    // CR and LF inside a string must survive unchanged.
    c.Cell = u"line1\r\nline2";
    c.Look.Bitmap.SetSize(3, 2);
    c.Look.Bitmap.Canvas().SetPixels(1, 1, clRed);
    TBitmap icon(4, 4);
    icon.Canvas().SetPixels(2, 3, clBlue);
    c.Look.Image.SetGraphic(&icon);
    // Kept to compare with the image of the object read back.
    const ByteString first = ImageOf(c);

    TCarrier back;
    TStringStream in(first);
    ReadComponentImage(in, back);
    // The read must consume exactly the image, no more and no less.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(back.Name(), u"Carrier1");
    EXPECT_EQ(back.Col, 70000);
    EXPECT_EQ(back.Look.BrushColor, clNone);
    EXPECT_EQ(back.Look.FontColor, clRed);
    EXPECT_EQ(back.Look.Alignment, taCenter);
    EXPECT_EQ(back.Look.FontStyle, 0b1010);
    EXPECT_EQ(back.Look.Value, -1234.5625);
    ASSERT_EQ(back.Look.Items.Count(), 3);
    EXPECT_EQ(back.Look.Items[1], u"\u4E2D\u6587");
    EXPECT_EQ(back.Look.Picture, c.Look.Picture);
    EXPECT_EQ(back.Look.Bitmap.Width(), 3);
    EXPECT_EQ(back.Look.Bitmap.Canvas().Pixels(1, 1), clRed);
    ASSERT_NE(back.Look.Image.Graphic(), nullptr);
    EXPECT_EQ(back.Look.Image.Bitmap().Canvas().Pixels(2, 3), clBlue);
    // Writing what was read gives the same bytes, so no value changes form on the way through.
    EXPECT_EQ(ImageOf(back), first);
    // The picture's data names its graphic's class, then a bitmap's sized file image.
    const std::size_t data = first.find(Str("Look.Image.Data"));
    ASSERT_NE(data, ByteString::npos);
    // 16 is the length byte plus the 15 characters of Look.Image.Data; the 5 skipped bytes are the
    // vaBinary tag and its four-byte count.
    EXPECT_EQ(first.substr(data + 16 + 5, 8), Str("TBitmap"));
    // After Str("TBitmap") (8 bytes) come 4 more bytes, then the bitmap file image starting with
    // "BM".
    EXPECT_EQ(first.substr(data + 16 + 5 + 8 + 4, 2), "BM");
    for (const char* tag : {"\x0C", "\x14", "\x12"})  // vaLString, vaUTF8String, vaWString all used
        EXPECT_NE(first.find(tag), ByteString::npos);
}

TEST(Streaming, AMalformedImageRaisesAndChangesNothing) {
    RegisterCarriers();
    TCarrier source;
    source.Col = 5;
    source.Cell = u"text";
    source.Look.Items.Add(u"one");
    const ByteString good = ImageOf(source);
    // Replaces the first occurrence only; each search string below occurs in the good image.
    auto replaced = [&](const ByteString& what, const ByteString& with) {
        ByteString s = good;
        s.replace(s.find(what), what.size(), with);
        return s;
    };
    const struct {
        const char* what;
        ByteString image;
    } cases[] = {
        {"signature", "TPF1" + good.substr(4)},
        {"other class", replaced(Str("TCarrierIO"), Str("TOtherIO00"))},
        {"unknown property", replaced(Str("Cell"), Str("Cels"))},
        {"unknown nested property", replaced(Str("Look.Alignment"), Str("Look.Alignmemt"))},
        {"Boolean as integer", replaced(Str("HasProp") + B({vaFalse}), Str("HasProp") + B({vaInt8, 1}))},
        {"unknown enumeration value", replaced(Str("taLeftJustify"), Str("taSideJustify"))},
        {"unknown tag", replaced(Str("Col") + B({vaInt8}), Str("Col") + B({40}))},
        {"list left open", good.substr(0, good.find("one") + 3)},
        {"truncated", good.substr(0, good.size() - 1)},
        {"child component", good.substr(0, good.size() - 1) + "\x01"},
        {"count past the end", replaced(B({vaString, 4}) + "text", B({vaLString, 0xFF, 0xFF, 0xFF, 0x7F}) + "text")},
    };
    for (const auto& c : cases) {
        // The target is filled beforehand so that any partial assignment before the failure would
        // show.
        TCarrier target;
        target.SetName(u"Keep");
        target.Col = 99;
        target.Cell = u"old";
        target.Look.Items.Add(u"old item");
        TStringStream in(c.image);
        EXPECT_THROW(ReadComponentImage(in, target), EReadError) << c.what;
        EXPECT_EQ(target.Name(), u"Keep") << c.what;
        EXPECT_EQ(target.Col, 99) << c.what;
        EXPECT_EQ(target.Cell, u"old") << c.what;
        ASSERT_EQ(target.Look.Items.Count(), 1) << c.what;
        // The stream is left where the read began, not where the failure was found.
        EXPECT_EQ(in.Position(), 0) << c.what;
    }
}

TEST(Streaming, ColourNamesAndNumbers) {
    const struct {
        TColor color;
        const char16_t* text;
    } cases[] = {
        {clBlack, u"clBlack"}, {clWhite, u"clWhite"}, {clNone, u"clNone"}, {clDefault, u"clDefault"},
        {clBtnFace, u"clBtnFace"}, {clMoneyGreen, u"clMoneyGreen"}, {clSilver, u"clSilver"},
        {0x00123456, u"$00123456"}, {SystemColor(25), u"$FF000019"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << StringToUtf8(c.text);
    }
    // Names match without case.
    EXPECT_EQ(StringToColor(u"CLRED"), clRed);
    // Plain numbers are accepted: decimal 255 fills the lowest byte, which is red, while 0xFF0000
    // fills the third byte, blue.
    EXPECT_EQ(StringToColor(u"255"), clRed);
    EXPECT_EQ(StringToColor(u"0xFF0000"), clBlue);
    String ident;
    // An unnamed colour gives false rather than a hex text.
    EXPECT_FALSE(ColorToIdent(0x010203, ident));
    TColor color = clAqua;
    EXPECT_FALSE(IdentToColor(u"clNothing", color));
    // On failure the colour passed in keeps its old value.
    EXPECT_EQ(color, clAqua);
    EXPECT_THROW(StringToColor(u"clNothing"), EConvertError);
    EXPECT_THROW(StringToColor(u"12x"), EConvertError);
}

TEST(Streaming, NamesMatchWithoutCase) {
    RegisterCarriers();
    TCarrier source;
    source.Look.Alignment = taCenter;
    // Bit 1 is fsItalic, so the set written is just fsItalic, the name swapped below.
    source.Look.FontStyle = 2;
    source.Look.BrushColor = clRed;
    ByteString image = ImageOf(source);
    const std::pair<ByteString, ByteString> swaps[] = {
        {Str("Look.Alignment"), Str("LOOK.alignment")},
        {Str("taCenter"), Str("TACENTER")},
        {Str("fsItalic"), Str("FSitalic")},
        {Str("clRed"), Str("CLred")},
    };
    // Each swap keeps the length, so the length bytes before it stay valid.
    for (const auto& [what, with] : swaps) image.replace(image.find(what), what.size(), with);
    TCarrier target;
    TStringStream in(image);
    ReadComponentImage(in, target);
    EXPECT_EQ(target.Look.Alignment, taCenter);
    EXPECT_EQ(target.Look.FontStyle, 2);
    EXPECT_EQ(target.Look.BrushColor, clRed);
}

namespace {

// A component whose table is re-registered with different contents between reads.
class TSwap : public TComponent {
public:
    TSwap() : TComponent(nullptr) {}
    String ClassName() const override { return u"TSwapIO"; }
    int A = 0;
    int B = 0;
    TLook Inner;
};

// A table naming "Value" as the field given, and a nested object of the class given.
void RegisterSwap(int TSwap::*Field, const String& InnerClass) {
    TStreamClass c;
    c.ClassName = u"TSwapIO";
    // Value is read and written through the member pointer Field, so the same property name can be
    // bound to A or to B.
    c.Properties = {
        OrdinalProperty<TSwap>(u"Value", pkInteger, [Field](TSwap& o) { return o.*Field; },
                               [Field](TSwap& o, Int64 v) { o.*Field = int(v); }),
        ObjectProperty<TSwap>(u"Inner", InnerClass, [](TSwap& o) { return &o.Inner; }),
    };
    RegisterStreamClass(c);
}

// Class, empty name, one property as Int8 7, then the two ends of the property and child lists.
ByteString SwapImage(const char* property) {
    return "TPF0" + Str("TSwapIO") + Str("") + Str(property) + B({vaInt8, 7}) + B({0, 0});
}

}  // namespace

TEST(Streaming, AReplacedTableGovernsTheNextRead) {
    RegisterCarriers();
    struct Step {
        int TSwap::*field;
        const char16_t* innerClass;
        const char* property;
        bool readable;
        int a, b;
    };
    // Inner's class TSwapLaterIO is never registered, so a nested property through it cannot be
    // read; TLook is registered by RegisterCarriers above.
    const Step steps[] = {
        {&TSwap::A, u"TSwapLaterIO", "Value", true, 7, 0},
        {&TSwap::A, u"TSwapLaterIO", "Inner.Value", false, 0, 0},  // the nested class is unknown
        {&TSwap::B, u"TSwapLaterIO", "Value", true, 0, 7},
        {&TSwap::B, u"TLook", "Inner.Value", true, 0, 0},
    };
    for (const Step& s : steps) {
        // Registering under the same class name replaces the table; the read that follows must use
        // this step's Field and InnerClass.
        RegisterSwap(s.field, s.innerClass);
        TSwap target;
        TStringStream in(SwapImage(s.property));
        if (!s.readable) {
            EXPECT_THROW(ReadComponentImage(in, target), EReadError) << s.property;
            continue;
        }
        ReadComponentImage(in, target);
        EXPECT_EQ(target.A, s.a) << s.property;
        EXPECT_EQ(target.B, s.b) << s.property;
        // TLook's Value is a float; reading it from Int8 7 gives 7.0, as "an integer for a float"
        // also shows.
        if (String(s.innerClass) == u"TLook") { EXPECT_EQ(target.Inner.Value, 7.0); }
    }
}

namespace {

// A component with a collection of items (a caption, and a number kept only
// when positive) and a font.
class TEntry : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // Streamed as Caption; also set by the read-only Note property.
    String Caption;
    // Written only when positive, through the Stored rule registered below.
    int Number = 0;
};

class TListCarrier : public TComponent {
public:
    TListCarrier() : TComponent(nullptr) {}
    String ClassName() const override { return u"TListCarrierIO"; }
    // The factory makes every Add create a TEntry, which lets AddEntry and ItemsAs cast items to
    // TEntry.
    TCollection Entries{[](TCollection* c) { return new TEntry(c); }};
    TFont Font;
};

// Registered once per process, like RegisterCarriers.
void RegisterListCarrier() {
    static const bool done = [] {
        TStreamClass entry;
        entry.ClassName = u"TEntry";
        TPropertyInfo number = OrdinalProperty<TEntry>(u"Number", pkInteger, [](TEntry& o) { return o.Number; },
                                                       [](TEntry& o, Int64 v) { o.Number = int(v); });
        // With Stored false for zero, the second entry below writes no Number.
        number.Stored = [](TPersistent& o) { return static_cast<TEntry&>(o).Number > 0; };
        entry.Properties = {StringProperty<TEntry>(u"Caption", [](TEntry& o) { return o.Caption; },
                                                   [](TEntry& o, const String& v) { o.Caption = v; }),
                            number};
        // Only read: a note replaces the caption.
        entry.DefineProperties = [](TPersistent& o, TFiler& filer) {
            auto& e = static_cast<TEntry&>(o);
            // The writer writes nothing and the last argument is false, so Note is never written;
            // a Note in an image sets Caption only if it holds a string.
            filer.DefineProperty(u"Note", [&e](TReader& r) { e.Caption = r.ReadString(); }, [](TWriter&) {}, false);
        };
        RegisterStreamClass(entry);
        TStreamClass carrier;
        carrier.ClassName = u"TListCarrierIO";
        carrier.Properties = {ObjectProperty<TListCarrier>(u"Font", u"TFont", [](TListCarrier& o) { return &o.Font; })};
        // Entries is written through a defined property, so its reader must check the value tag
        // itself.
        carrier.DefineProperties = [](TPersistent& p, TFiler& filer) {
            auto& o = static_cast<TListCarrier&>(p);
            filer.DefineProperty(
                u"Entries",
                [&o](TReader& r) {
                    // Any other tag, such as a list or integer, is refused before the collection
                    // is touched.
                    if (r.ReadValue() != vaCollection) throw EReadError(u"Invalid property value");
                    r.ReadCollection(o.Entries, u"TEntry");
                },
                [&o](TWriter& w) { w.WriteCollection(o.Entries, u"TEntry"); }, true);
        };
        RegisterStreamClass(carrier);
        return true;
    }();
    (void)done;
}

// Add returns the base item type; the factory guarantees it is a TEntry.
TEntry* AddEntry(TListCarrier& c, const char16_t* Caption, int Number) {
    auto* e = static_cast<TEntry*>(c.Entries.Add());
    e->Caption = Caption;
    e->Number = Number;
    return e;
}

}  // namespace

TEST(Streaming, CollectionsAndFontsRoundTripAndABadItemChangesNothing) {
    RegisterListCarrier();
    TListCarrier c;
    c.Font.SetName(u"DejaVu Sans");
    c.Font.SetHeight(-13);
    c.Font.SetColor(clRed);
    c.Font.SetStyle({fsBold});
    AddEntry(c, u"first", 5);
    AddEntry(c, u"second", 0);  // its number is not stored
    TMemoryStream s;
    WriteComponentImage(s, c);
    const ByteString image(s.Bytes());
    // Traced: vaCollection, then each item as vaList, its stored properties, vaNull; the second
    // item has no Number since 0 is not positive, and the last vaNull closes the collection.
    const ByteString entries = Str("Entries") + B({vaCollection, vaList}) + Str("Caption") + B({vaString, 5}) + "first" +
                               Str("Number") + B({vaInt8, 5, vaNull, vaList}) + Str("Caption") + B({vaString, 6}) +
                               "second" + B({vaNull, vaNull});
    EXPECT_NE(image.find(entries), ByteString::npos) << "one list of stored properties per item";
    // Orientation is left at its default, so it is absent from the image.
    EXPECT_EQ(image.find("Font.Orientation"), ByteString::npos) << "a default is not written";

    TListCarrier back;
    // The pre-existing item must be replaced, not kept: the count after reading is 2.
    AddEntry(back, u"old", 1);
    TStringStream in(image);
    ReadComponentImage(in, back);
    ASSERT_EQ(back.Entries.Count(), 2);
    EXPECT_EQ(back.Entries.ItemsAs<TEntry>(0)->Caption, u"first");
    EXPECT_EQ(back.Entries.ItemsAs<TEntry>(0)->Number, 5);
    EXPECT_EQ(back.Entries.ItemsAs<TEntry>(1)->Caption, u"second");
    EXPECT_EQ(back.Font.Name(), u"DejaVu Sans");
    EXPECT_EQ(back.Font.Height(), -13);
    EXPECT_EQ(back.Font.Color(), clRed);
    EXPECT_EQ(back.Font.Style(), TFontStyles{fsBold});

    // An unknown item property, or a value of the wrong kind (also one that only setting finds
    // wrong), leaves the collection as it was.
    for (const ByteString& bad : {ByteString(Str("Colour") + B({vaInt8, 1})), ByteString(Str("Number") + B({vaString, 1}) + "x"),
                                  ByteString(Str("Note") + B({vaInt8, 1}))}) {
        // The bad property is inserted right after the second item's caption, inside its item
        // list.
        ByteString damaged = image;
        const ByteString second = Str("Caption") + B({vaString, 6}) + "second";
        damaged.insert(damaged.find(second) + second.size(), bad);
        TListCarrier target;
        AddEntry(target, u"kept", 1);
        TStringStream bin(damaged);
        EXPECT_THROW(ReadComponentImage(bin, target), EReadError);
        // Any failure inside an item leaves the collection with only its old item.
        ASSERT_EQ(target.Entries.Count(), 1);
        EXPECT_EQ(target.Entries.ItemsAs<TEntry>(0)->Caption, u"kept");
    }
}

namespace {

// A stream that is not held in memory as a whole: images read from it take
// the general way, byte by byte.
class TPlainStream : public TStream {
public:
    // Wraps a string stream without being one, so the reader cannot take its bytes directly and
    // must read through Read and Seek.
    explicit TPlainStream(const ByteString& Bytes) : FInner(Bytes) {}
    int Read(void* buffer, int count) override { return FInner.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return FInner.Write(buffer, count); }
    Int64 Seek(Int64 offset, TSeekOrigin origin) override { return FInner.Seek(offset, origin); }

private:
    TStringStream FInner;
};

// Everything a read can change, and where the stream was left.
struct TReadOutcome {
    // True when the read raised EReadError; other exceptions pass through ReadThrough.
    bool Raised = false;
    Int64 Position = 0;
    String Name, Cell, FontName;
    int Col = 0, Row = 0, FontStyle = 0;
    bool HasProp = false;
    TColor BrushColor = 0, FontColor = 0;
    TAlign Alignment = taLeftJustify;
    double Value = 0;
    // A defaulted comparison over every field, so two reads match only when all outcomes agree.
    bool operator==(const TReadOutcome&) const = default;
};

// Fills a target with known values, reads, and records what the read changed and where the stream
// ended, raised or not.
TReadOutcome ReadThrough(TStream& In) {
    TCarrier target;
    // Pre-set values show whether a failed read left partial changes.
    target.SetName(u"Before");
    target.Col = 11;
    target.Cell = u"before";
    target.Look.FontName = u"Before";
    TReadOutcome r;
    try {
        ReadComponentImage(In, target);
    } catch (const EReadError&) {
        r.Raised = true;
    }
    r.Position = In.Position();
    r.Name = target.Name();
    r.Cell = target.Cell;
    r.FontName = target.Look.FontName;
    r.Col = target.Col;
    r.Row = target.Row;
    r.FontStyle = target.Look.FontStyle;
    r.HasProp = target.HasProp;
    r.BrushColor = target.Look.BrushColor;
    r.FontColor = target.Look.FontColor;
    r.Alignment = target.Look.Alignment;
    r.Value = target.Look.Value;
    return r;
}

}  // namespace

// Images in memory are read straight from their bytes; whatever the image,
// the result is the one of reading it byte by byte from any other stream.
TEST(Streaming, AnImageInMemoryReadsAsFromAnyStream) {
    RegisterCarriers();
    // Most cases start with this head: signature, class, and the component name Named.
    const ByteString head = "TPF0" + Str("TCarrierIO") + Str("Named");
    const ByteString end = B({0, 0});
    const struct {
        const char* what;
        ByteString image;
        bool raises;
    } cases[] = {
        {"integers of each width",
         head + Str("Col") + B({vaInt8, 0x80}) + Str("Row") + B({vaInt16, 0x34, 0x92}) + Str("Look.BrushColor") +
             B({vaInt32, 1, 2, 3, 0}) + end,
         false},
        {"a 64-bit integer", head + Str("Col") + B({vaInt64, 5, 0, 0, 0, 0, 0, 0, 0}) + end, false},
        {"strings of each kind",
         head + Str("Cell") + B({vaString, 3}) + "a\xE9z" + Str("Look.FontName") +
             B({vaWString, 2, 0, 0, 0, 0x2D, 0x4E, 0x87, 0x65}) + end,
         false},
        {"long and UTF-8 strings",
         head + Str("Cell") + B({vaLString, 2, 0, 0, 0}) + "\x80x" + Str("Look.FontName") +
             B({vaUTF8String, 2, 0, 0, 0}) + "\xC3\xBC" + end,
         false},
        {"a single", head + Str("Look.Value") + B({vaSingle, 0, 0, 0xC0, 0x3F}) + end, false},
        {"a double", head + Str("Look.Value") + B({vaDouble, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}) + end, false},
        {"an integer for a float", head + Str("Look.Value") + B({vaInt8, 0xFE}) + end, false},
        {"idents, sets and colour names",
         head + Str("HasProp") + B({vaTrue}) + Str("Look.Alignment") + B({vaIdent}) + Str("taCenter") +
             Str("Look.FontStyle") + B({vaSet}) + Str("fsItalic") + Str("fsBold") + Str("") + Str("Look.FontColor") +
             B({vaIdent}) + Str("clRed") + end,
         false},
        {"names in other case", head + Str("LOOK.alignment") + B({vaIdent}) + Str("TARIGHTJUSTIFY") + end, false},
        {"a nested object's properties one after another, then the next of the outer one",
         head + Str("Look.BrushColor") + B({vaIdent}) + Str("clWindow") + Str("Look.FontColor") + B({vaInt8, 5}) +
             Str("Look.Alignment") + B({vaIdent}) + Str("taRightJustify") + Str("Col") + B({vaInt8, 6}) +
             Str("Look.Value") + B({vaInt8, 2}) + end,
         false},
        {"a colour name in other case", head + Str("Look.FontColor") + B({vaIdent}) + Str("CLred") + end, false},
        {"an identifier of another property", head + Str("Look.Alignment") + B({vaIdent}) + Str("fsBold") + end, true},
        {"a non-ASCII byte in a nested name", head + Str("Look.F\xC3\xB6ntName") + B({vaString, 1}) + "x" + end, true},
        {"a non-ASCII byte in an identifier", head + Str("Look.Alignment") + B({vaIdent}) + Str("ta\xC3\xA4") + end,
         true},
        {"a non-ASCII class name", "TPF0" + Str("TCarrier\xC3\xA4O") + Str("") + end, true},
        {"out of table order and twice",
         head + Str("Look.Value") + B({vaInt8, 1}) + Str("Col") + B({vaInt8, 2}) + Str("Col") + B({vaInt8, 3}) + end,
         false},
        {"bytes after the image", head + Str("Col") + B({vaInt8, 4}) + end + "trailing", false},
        {"no name", "TPF0" + Str("TCarrierIO") + Str("") + Str("Col") + B({vaInt8, 4}) + end, false},
        {"a non-ASCII name", "TPF0" + Str("TCarrierIO") + Str("N\xC3\xA4me") + end, false},
        {"a nested list", head + Str("Look.Items.Strings") + B({vaList, vaString, 1}) + "x" + B({0}) + end, false},
        {"an unknown property", head + Str("Col") + B({vaInt8, 4}) + Str("Cels") + B({vaInt8, 4}) + end, true},
        {"a float for an integer", head + Str("Col") + B({vaSingle, 0, 0, 0xC0, 0x3F}) + end, true},
        {"an unknown set member", head + Str("Look.FontStyle") + B({vaSet}) + Str("fsHeavy") + Str("") + end, true},
        {"an unknown colour name", head + Str("Look.FontColor") + B({vaIdent}) + Str("clNothing") + end, true},
        {"a string cut short", head + Str("Cell") + B({vaString, 9}) + "abc", true},
        {"a child list", head + Str("Col") + B({vaInt8, 4}) + B({0, 1}), true},
        {"the wrong class", "TPF0" + Str("TOtherIO") + Str("") + end, true},
    };
    // Each image is read once from memory and once through TPlainStream; outcomes and expected
    // raising are compared.
    for (const auto& c : cases) {
        TStringStream memory(c.image);
        TPlainStream plain(c.image);
        const TReadOutcome fromMemory = ReadThrough(memory);
        const TReadOutcome fromPlain = ReadThrough(plain);
        EXPECT_TRUE(fromMemory == fromPlain) << c.what;
        // Repeated field checks name which part differed when the full comparison fails.
        EXPECT_EQ(fromMemory.Raised, fromPlain.Raised) << c.what;
        EXPECT_EQ(fromMemory.Position, fromPlain.Position) << c.what;
        EXPECT_EQ(fromMemory.Name, fromPlain.Name) << c.what;
        EXPECT_EQ(fromMemory.Raised, c.raises) << c.what;
    }
}

// Damaged copies of a full image, one to three bytes changed each: the read
// from memory ends as the read byte by byte does, raised or not.
TEST(Streaming, DamagedImagesInMemoryReadAsFromAnyStream) {
    RegisterCarriers();
    TCarrier source;
    source.SetName(u"Source");
    source.Col = 300;
    source.Row = -2;
    source.Cell = u"text \u00e9";
    source.HasProp = true;
    source.Look.BrushColor = clRed;
    source.Look.FontColor = 0x123456;
    source.Look.Alignment = taCenter;
    source.Look.FontStyle = 5;
    source.Look.FontName = u"Sans";
    source.Look.Value = 2.5;
    const ByteString image = ImageOf(source);
    // Bytes that make a damaged image interesting: value tags, ends, a dot,
    // letters of either case and bytes beyond ASCII.
    const unsigned char kBytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 18, 19, '.', 'a', 'A', 'l', 'L', 0x80, 0xC3, 0xFF};
    // A fixed seed makes the 3000 damaged images the same on every run.
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::size_t> at(0, image.size() - 1);
    std::uniform_int_distribution<int> pick(0, int(std::size(kBytes)) - 1), count(1, 3), any(0, 255);
    int raised = 0;
    for (int i = 0; i < 3000; ++i) {
        ByteString damaged = image;
        for (int n = count(gen); n > 0; --n)
            damaged[at(gen)] = static_cast<char>(i % 4 == 0 ? any(gen) : kBytes[pick(gen)]);
        TStringStream memory(damaged);
        TPlainStream plain(damaged);
        const TReadOutcome fromMemory = ReadThrough(memory);
        const TReadOutcome fromPlain = ReadThrough(plain);
        // Stops at the first case where the two reads differ, naming its index.
        ASSERT_TRUE(fromMemory == fromPlain) << "case " << i;
        raised += fromMemory.Raised;
    }
    // Both kinds of outcome are met.
    EXPECT_GT(raised, 100);
    // Bounds out of 3000 cases: neither outcome may account for nearly all of them.
    EXPECT_LT(raised, 2900);
}

namespace {

// Remembers the largest read asked of it: what a reader made room for.
class TReadWatch : public TStream {
public:
    // Passes every call through to a string stream, recording the largest count passed to Read.
    explicit TReadWatch(const ByteString& Bytes) : FInner(Bytes) {}
    int Read(void* buffer, int count) override {
        // A reader that made room for a declared count would ask for it here, so this shows how
        // large a read was attempted.
        Largest = std::max(Largest, count);
        return FInner.Read(buffer, count);
    }
    int Write(const void* buffer, int count) override { return FInner.Write(buffer, count); }
    Int64 Seek(Int64 offset, TSeekOrigin origin) override { return FInner.Seek(offset, origin); }
    int Largest = 0;

private:
    TStringStream FInner;
};

}  // namespace

// A count of characters or bytes beyond the end of the image is damage: the
// read fails as a short stream does, before any room is made for the count.
TEST(Streaming, ACountBeyondTheEndIsRefusedBeforeRoomIsMadeForIt) {
    RegisterCarriers();
    const ByteString head = "TPF0" + Str("TCarrierIO") + Str("Named");
    const struct {
        const char* what;
        ByteString value;
    } cases[] = {
        {"wide string of 2^30-1 characters", Str("Cell") + B({vaWString, 0xFF, 0xFF, 0xFF, 0x3F})},
        {"wide string of 2^32-1 characters", Str("Cell") + B({vaWString, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"long string", Str("Cell") + B({vaLString, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"UTF-8 string", Str("Cell") + B({vaUTF8String, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"binary data", Str("Look.Data") + B({vaBinary, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"wide string in a list", Str("Look.Items.Strings") + B({vaList, vaWString, 0xFF, 0xFF, 0xFF, 0x3F})},
    };
    for (const auto& c : cases) {
        // Only "ab" and the two end bytes follow each huge count, so the image is far shorter than
        // the count.
        const ByteString image = head + c.value + "ab" + B({0, 0});
        TReadWatch in(image);
        TCarrier target;
        target.Cell = u"kept";
        EXPECT_THROW(ReadComponentImage(in, target), EReadError) << c.what;
        EXPECT_EQ(target.Cell, u"kept") << c.what;
        // No single read asked for more than the image holds, so room was not made for the count.
        EXPECT_LE(in.Largest, int(image.size())) << c.what;
        // From memory too, where a failed read is retried through the stream.
        TStringStream memory(image);
        EXPECT_THROW(ReadComponentImage(memory, target), EReadError) << c.what;
        // The memory path also rewinds to where it began.
        EXPECT_EQ(memory.Position(), 0) << c.what;
    }
}

// The other side of that check: counts of any ordinary size that the image
// holds are read whole (a wide string of 3 Mi characters, a long and a UTF-8
// string of a few MiB, 32 MiB of binary data, more than a 4K screen's
// bitmap); one character more than the image holds is refused.
TEST(Streaming, CountsOfAnyOrdinarySizeThatTheImageHoldsAreRead) {
    RegisterCarriers();
    TCarrier source;
    source.Cell = String(3 << 20, u'\u6F22');             // 2 UTF-8 bytes or more a character: wide
    source.Look.FontName = String(4 << 20, u'x');         // a long string
    String mixed;
    for (int i = 0; i < (1 << 20); ++i) mixed += u"a\u00FC";  // 1.5 UTF-8 bytes a character
    source.Look.Items.Add(mixed);
    // 32 MiB of one byte value, written through the binary Data property.
    source.Look.Picture = ByteString(32 << 20, '\x5A');   // binary data
    const ByteString image = ImageOf(source);
    // Both paths, through TReadWatch and from memory, must read every large value whole.
    for (const bool fromMemory : {false, true}) {
        TCarrier target;
        TReadWatch watched(image);
        TStringStream memory(image);
        if (fromMemory)
            ReadComponentImage(memory, target);
        else
            ReadComponentImage(watched, target);
        EXPECT_EQ(target.Cell, source.Cell) << fromMemory;
        EXPECT_EQ(target.Look.FontName, source.Look.FontName) << fromMemory;
        ASSERT_EQ(target.Look.Items.Count(), 1) << fromMemory;
        EXPECT_EQ(target.Look.Items.Strings(0), source.Look.Items.Strings(0)) << fromMemory;
        EXPECT_EQ(target.Look.Picture, source.Look.Picture) << fromMemory;
    }
    // The wide string's count made one character more than the image holds.
    ByteString claimed = image;
    // Str("Cell") is 5 bytes and the tag 1 more, so at is the first byte of the four-byte count
    // and at-1 is the tag.
    const std::size_t at = claimed.find(Str("Cell")) + 5 + 1;
    ASSERT_EQ(static_cast<Byte>(claimed[at - 1]), vaWString);
    // Bytes after the count, halved to characters of two bytes each, plus one: a count one
    // character past what the image holds.
    const std::size_t left = (claimed.size() - at - 4) / 2 + 1;
    // Written low byte first, as the format stores counts.
    for (int i = 0; i < 4; ++i) claimed[at + std::size_t(i)] = char(left >> (8 * i));
    TStringStream in(claimed);
    TCarrier target;
    EXPECT_THROW(ReadComponentImage(in, target), EReadError);
}
