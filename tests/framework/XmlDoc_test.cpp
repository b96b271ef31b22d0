/*
 * Exercises TXmlDocument and TXmlNode through their public calls: loading from UTF-8 bytes,
 * decoded strings and files, walking elements, text and attributes, editing a tree built with
 * CreateRoot and AddChild, and saving it back. Each test either loads or builds a document, then
 * checks the node tree or the exact bytes SaveToUtf8 returns. That pins the saved form byte for
 * byte: no declaration, no indentation, and CR LF after each top-level node. Error tests check the
 * EXmlError message, line and code, and that a failed load leaves no root behind. File tests write
 * and read through a TempDir.
 */
#include "framework/XmlDoc.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
// Converts a UTF-8 literal, a TempDir path or a std::to_string result into the String type the
// document calls take.
String P(const std::string& utf8) { return Utf8ToString(utf8); }
}  // namespace

TEST(XmlDoc, RootIsTheFirstElementWhateverComesBefore) {
    // Each case puts a different node kind ahead of the root. topLevel counts every node at
    // document level but not the whitespace between them. For example, the comment case has the
    // leading comment, the root and the trailing comment, which makes three. DocumentElement still
    // finds the root, so callers need not skip prologue nodes.
    struct Case { const char* name; std::string xml; size_t topLevel; TXmlNodeKind first; } cases[] = {
        {"plain", "<Conf_Settings><a>1</a></Conf_Settings>", 1, TXmlNodeKind::Element},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Conf_Settings><a>1</a></Conf_Settings>", 2,
         TXmlNodeKind::Declaration},
        {"comment", "<!-- saved by hand -->\n<Conf_Settings><a>1</a></Conf_Settings>\n<!--v-->", 3,
         TXmlNodeKind::Comment},
        {"instruction", "<?style x?><Conf_Settings><a>1</a></Conf_Settings>", 2,
         TXmlNodeKind::ProcessingInstruction},
    };
    for (const auto& c : cases) {
        TXmlDocument doc;
        doc.LoadFromUtf8(c.xml);
        const auto top = doc.TopLevelNodes();
        // ASSERT rather than EXPECT, because top[0] is read next and an empty vector would be
        // indexed out of range.
        ASSERT_EQ(top.size(), c.topLevel) << c.name;
        EXPECT_EQ(top[0].Kind(), c.first) << c.name;
        const TXmlNode root = doc.DocumentElement();
        EXPECT_EQ(root.NodeName(), u"Conf_Settings") << c.name;
        EXPECT_EQ(root.ChildNode(u"a").Text(), u"1") << c.name;
    }
}

TEST(XmlDoc, TextIsTakenOnlyFromASingleTextPart) {
    TXmlDocument doc;
    doc.LoadFromUtf8(
        "<r><a>1</a><b/><c></c><d>x<y/></d><e>t<!--c-->u</e><f>t<![CDATA[u]]></f>"
        "<g><![CDATA[<z>]]></g><h> 1 </h><i>  <x/>  </i><j> </j><k>&lt;&amp;&#x20AC;</k><l><!--only--></l></r>");
    // takeable says whether TryText succeeds. An element with no parts, or with a single text or
    // CDATA part, yields text. Mixed content does not: text beside an element, a comment or CDATA.
    // Case l shows that a lone comment reads as empty text. Case k shows that entity and character
    // references are expanded before the comparison.
    struct Case { const char16_t* name; bool takeable; String text; } cases[] = {
        {u"a", true, u"1"},      {u"b", true, u""},        {u"c", true, u""},
        {u"d", false, u""},      {u"e", false, u""},       {u"f", false, u""},
        {u"g", true, u"<z>"},    {u"h", true, u" 1 "},     {u"i", false, u""},
        {u"j", true, u" "},  // a blank value survives; blanks between elements are dropped
        {u"k", true, u"<&\u20AC"}, {u"l", true, u""},
    };
    const TXmlNode root = doc.DocumentElement();
    for (const auto& c : cases) {
        const TXmlNode n = root.ChildNode(c.name);
        ASSERT_FALSE(n.IsNull()) << StringToUtf8(c.name);
        String text = u"unchanged";
        EXPECT_EQ(n.TryText(text), c.takeable) << StringToUtf8(c.name);
        // Text with a default returns the default exactly when TryText fails, so a mixed-content
        // element never reads as a partial text.
        EXPECT_EQ(n.Text(u"default"), c.takeable ? c.text : String(u"default")) << StringToUtf8(c.name);
    }
    // ChildNode with an unknown name gives a null node. Calls on a null node keep giving null or
    // empty results instead of throwing, so lookups can be chained.
    EXPECT_EQ(root.ChildNode(u"missing").Text(u"default"), u"default");
    EXPECT_EQ(root.ChildNode(u"missing").ChildNode(u"a").ChildCount(), 0);
}

TEST(XmlDoc, AttributeMissingDiffersFromEmpty) {
    TXmlDocument doc;
    doc.LoadFromUtf8("<r><row id=\"7\" name=\"\"/></r>");
    const TXmlNode row = doc.DocumentElement().Child(0);
    // Attribute returns std::optional, so an empty value (name) and an absent attribute (size)
    // stay distinguishable. AttributeOr falls back only when the attribute is absent, which is why
    // name yields an empty string rather than x.
    EXPECT_EQ(row.Attribute(u"id"), std::optional<String>(u"7"));
    EXPECT_EQ(row.Attribute(u"name"), std::optional<String>(u""));
    EXPECT_TRUE(row.HasAttribute(u"name"));
    EXPECT_EQ(row.Attribute(u"Name"), std::nullopt);  // exact case
    EXPECT_FALSE(row.HasAttribute(u"size"));
    EXPECT_EQ(row.AttributeOr(u"size", u"8"), u"8");
    EXPECT_EQ(row.AttributeOr(u"name", u"x"), u"");
}

TEST(XmlDoc, OnlyChildElementsCountInAnIndentedFile) {
    TXmlDocument doc;
    // Indentation, a comment and a processing instruction sit between the elements. ChildCount,
    // Children and Child(i) count only elements, so a, b, a give 3, and Child(2) is the second a,
    // with text 3.
    doc.LoadFromUtf8("<r>\r\n  <a>1</a>\r\n  <!-- note -->\r\n  <?pi x?>\r\n  <b>2</b>\r\n  <a>3</a>\r\n</r>\r\n");
    const TXmlNode root = doc.DocumentElement();
    EXPECT_EQ(root.ChildCount(), 3);
    const auto children = root.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1].NodeName(), u"b");
    EXPECT_EQ(root.Child(2).Text(), u"3");
    EXPECT_TRUE(root.Child(3).IsNull());
    // An index out of range on either side gives a null node rather than throwing.
    EXPECT_TRUE(root.Child(-1).IsNull());
    EXPECT_EQ(root.ChildNode(u"a").Text(), u"1");  // first match
    EXPECT_TRUE(root.ChildNode(u"B").IsNull());    // exact case
}

TEST(XmlDoc, PositionalAccessFollowsChanges) {
    TXmlDocument doc;
    // CreateRoot returns the new root. AddChild with a text appends at the end, so indices follow
    // insertion order.
    TXmlNode root = doc.CreateRoot(u"rows");
    for (int i = 0; i < 5; ++i) root.AddChild(u"row", P(std::to_string(i)));
    for (int i = 0; i < root.ChildCount(); ++i) EXPECT_EQ(root.Child(i).Text(), P(std::to_string(i)));
    // Removing index 1 shifts later elements down. The element holding 2 moves to index 1, and the
    // next AddChild lands at index 4.
    root.RemoveChild(root.Child(1));
    EXPECT_EQ(root.ChildCount(), 4);
    EXPECT_EQ(root.Child(1).Text(), u"2");
    root.AddChild(u"row", u"5");
    EXPECT_EQ(root.ChildCount(), 5);
    EXPECT_EQ(root.Child(4).Text(), u"5");
    // Clear drops the root and every top-level node, leaving DocumentElement null.
    doc.Clear();
    EXPECT_TRUE(doc.DocumentElement().IsNull());
    EXPECT_TRUE(doc.TopLevelNodes().empty());
}

TEST(XmlDoc, SavesTheFixedForm) {
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot(u"Conf_Settings");
    // AddChild returns the new child, so calls can nest. An empty text saves as a self-closing
    // element.
    root.AddChild(u"lastproj").AddChild(u"projectname", u"");
    root.AddChild(u"lastipadd").AddChild(u"ipaddress", u"192.168.2.205");
    TXmlNode row = root.AddChild(u"row");
    row.SetAttribute(u"id", u"1");
    row.SetAttribute(u"name", u"");
    // The comment is added at document level after the root, so it is saved after the root's CR
    // LF.
    doc.AddComment(u"v");
    // No declaration, no indentation, empty elements as <Name/>, a CR LF after each top-level node.
    EXPECT_EQ(doc.SaveToUtf8(),
              "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
              "</lastipadd><row id=\"1\" name=\"\"/></Conf_Settings>\r\n<!--v-->\r\n");

    TempDir dir;
    // SaveToFile writes exactly the bytes SaveToUtf8 returns.
    doc.SaveToFile(P(dir.file("Bridgeform.xml")));
    EXPECT_EQ(dir.read("Bridgeform.xml"), doc.SaveToUtf8());
}

TEST(XmlDoc, LoadedNodesAreWrittenBackUnchanged) {
    TXmlDocument doc;
    // The input mixes a declaration, a multi-line instruction, a multi-line comment, an escaped
    // attribute, CDATA and a character reference for CR. Prologue nodes and references are written
    // back as read. CR LF inside the comment and the CDATA comes back as LF, while the CR LF
    // inside the instruction stays. Indentation between elements is dropped.
    doc.LoadFromUtf8("<?xml version=\"1.0\"?>\r\n<?app a\r\nb?>\r\n<!--c\r\nd-->\r\n"
                     "<r a=\"1&amp;2\">\r\n  <x><![CDATA[p\r\nq]]></x>\r\n  <y>&#13;</y>\r\n</r>\r\n");
    EXPECT_EQ(doc.SaveToUtf8(),
              "<?xml version=\"1.0\"?>\r\n<?app a\r\nb?>\r\n<!--c\nd-->\r\n"
              "<r a=\"1&amp;2\"><x><![CDATA[p\nq]]></x><y>&#13;</y></r>\r\n");
}

TEST(XmlDoc, SetTextReplacesEveryTextPart) {
    TXmlDocument doc;
    doc.LoadFromUtf8("<r><a>x<b/>y</a></r>");
    TXmlNode a = doc.DocumentElement().ChildNode(u"a");
    // SetText replaces both text parts, x and y, with one text where the first part stood, leaving
    // b in place. Once b is removed, Text sees a single part again. Setting an empty text leaves
    // no text part, so a saves as <a/>.
    a.SetText(u"z");
    EXPECT_EQ(doc.SaveToUtf8(), "<r><a>z<b/></a></r>\r\n");
    a.RemoveChild(a.ChildNode(u"b"));
    EXPECT_EQ(a.Text(), u"z");
    a.SetText(u"");
    EXPECT_EQ(doc.SaveToUtf8(), "<r><a/></r>\r\n");
}

TEST(XmlDoc, RoundTripsNonAsciiAndEscapedCharacters) {
    // The text holds characters XML treats specially, non-ASCII letters, a character outside the
    // BMP, CR LF and a tab. The attribute adds both quote kinds and line breaks. XML normalizes
    // line breaks in text, and whitespace in attribute values, on reading. So the round trip holds
    // only if the writer escapes them.
    const String text = u"<&>\"' \u00E4\u00F6\u00DF \u20AC \U0001F600 a\r\nb\tc";
    const String attr = u"a\"b'<&>\r\n\tc \u00B6";
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot(u"Daten");
    TXmlNode v = root.AddChild(u"Wert", text);
    v.SetAttribute(u"Name", attr);

    TempDir dir;
    const String path = P(dir.file("x.xml"));
    doc.SaveToFile(path);
    const std::string bytes = dir.read("x.xml");
    EXPECT_NE(bytes.find("&lt;&amp;&gt;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\xE2\x82\xAC"), std::string::npos) << bytes;  // UTF-8, not a character reference

    TXmlDocument back;
    back.LoadFromFile(path);
    // Saving the reloaded document gives byte-identical output, and the text and attribute come
    // back equal to the originals.
    EXPECT_EQ(back.SaveToUtf8(), bytes);
    const TXmlNode w = back.DocumentElement().ChildNode(u"Wert");
    EXPECT_EQ(w.Text(), text);
    EXPECT_EQ(w.Attribute(u"Name"), std::optional<String>(attr));
}

TEST(XmlDoc, MalformedDocumentNamesProblemAndLine) {
    TempDir dir;
    dir.write("bad.xml", "<Conf_Settings>\r\n<lastproj>\r\n</lastprj>\r\n</Conf_Settings>\r\n");
    TXmlDocument doc;
    doc.LoadFromUtf8("<a/>");
    try {
        doc.LoadFromFile(P(dir.file("bad.xml")));
        FAIL() << "no exception";
    } catch (const EXmlError& e) {
        const std::string m = StringToUtf8(e.Message());
        // rfind at position 0 acts as a starts-with check: the message begins with the quoted
        // path.
        EXPECT_EQ(m.rfind("Error in XML document \"" + dir.file("bad.xml") + "\": ", 0), 0u) << m;
        EXPECT_NE(m.find("mismatch at line 3"), std::string::npos) << m;
        EXPECT_EQ(e.Line(), 3);
        EXPECT_NE(e.Code(), 0);
    }
    EXPECT_TRUE(doc.DocumentElement().IsNull());  // nothing half-loaded

    struct Case { std::string xml; const char* line; int lineNumber; } cases[] = {
        {"", "line 1", 1}, {"<!-- only -->", "line 1", 1}, {"<a>\n<b attr=x/>\n</a>", "line 2", 2}, {"<a>\n<b>\n</a>\n", "line 3", 3},
    };
    for (const auto& c : cases) {
        try {
            doc.LoadFromUtf8(c.xml);
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const EXmlError& e) {
            EXPECT_NE(StringToUtf8(e.Message()).find(c.line), std::string::npos) << StringToUtf8(e.Message());
            EXPECT_EQ(e.Line(), c.lineNumber) << c.xml;
            EXPECT_NE(e.Code(), 0) << c.xml;
        }
    }
}

// The reader expands no entity a document type declares: a document with a
// value taken from one is refused, naming the entity and its declaration's
// line; a declared entity no value takes, a reference in a comment or a
// section of character data, and the entities of XML itself read as ever.
TEST(XmlDoc, AValueTakenFromAnEntityOfTheDocumentTypeIsRefusedNamingIt) {
    const std::string type = "<!DOCTYPE R [\n<!ENTITY % p \"x\">\n<!ENTITY port \"10001\">\n]>\n";
    const struct {
        const char* what;
        std::string xml;
        const char* refused;  // the entity named; nullptr: read
    } cases[] = {
        {"an attribute", type + "<R><row Port=\"&port;\"/></R>", "port"},
        {"a text", type + "<R><Port>&port;</Port></R>", "port"},
        {"a text among others", type + "<R><Port>1&port;2</Port></R>", "port"},
        {"declared, taken by no value", type + "<R><Port>1</Port></R>", nullptr},
        {"a reference in a comment", type + "<R><!-- &port; --></R>", nullptr},
        {"a reference in character data", type + "<R><![CDATA[&port;]]></R>", nullptr},
        {"the entities of XML and a character reference", type + "<R a=\"&amp;port;&#65;\">&lt;&gt;</R>", nullptr},
        {"no document type", "<R><Port>&amp;port;</Port></R>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXmlDocument doc;
        // Each branch checks the outcome against refused: a load that succeeds needs nullptr, and
        // a throw needs an entity name.
        try {
            doc.LoadFromUtf8(c.xml);
            EXPECT_EQ(c.refused, nullptr);
            EXPECT_FALSE(doc.DocumentElement().IsNull());
        } catch (const EXmlError& e) {
            ASSERT_NE(c.refused, nullptr) << StringToUtf8(e.Message());
            EXPECT_EQ(StringToUtf8(e.Message()),
                      std::string("Error in XML document: a value comes from the entity \"") + c.refused +
                          "\" of the document type, which is not read, declared at line 3");
            EXPECT_EQ(e.Line(), 3);
            // XmlEntityInValue marks this refusal, whereas the syntax errors above only check for
            // a nonzero code.
            EXPECT_EQ(e.Code(), XmlEntityInValue);
            EXPECT_TRUE(doc.DocumentElement().IsNull());  // nothing half-loaded
        }
    }
    // A reader of any XML (the grid's import) reads the reference as it stands.
    TXmlDocument any;
    // With KeepEntityReferences on, the reference to a declared entity is kept literally as text,
    // ampersand and semicolon included, and the document is not refused.
    any.KeepEntityReferences(true);
    any.LoadFromUtf8(type + "<R><Port>&port;</Port></R>");
    EXPECT_EQ(any.DocumentElement().ChildNode(u"Port").Text(), u"&port;");
}

TEST(XmlDoc, ChildNodesTextAndAttributesComeInDocumentOrder) {
    TXmlDocument doc;
    doc.LoadFromUtf8("<list>\r\n"
                     "  <rec z=\"1\" a=\"&lt;2&gt;\" m=\"\"/>\r\n"
                     "  <rec>head<b>bold &amp; <i>deep</i></b><!--note-->tail<![CDATA[<raw>]]></rec>\r\n"
                     "  <rec> </rec>\r\n"
                     "</list>\r\n");
    // ChildNodes returns nodes of every kind in document order, unlike Children, which keeps only
    // elements.
    const std::vector<TXmlNode> recs = doc.DocumentElement().ChildNodes();
    ASSERT_EQ(recs.size(), 3u);  // the blanks between the records are no nodes

    const std::vector<TXmlAttribute> attrs = recs[0].Attributes();
    ASSERT_EQ(attrs.size(), 3u);
    // Attributes keep source order (z before a), not sorted order, and their values come back
    // unescaped.
    const TXmlAttribute expected[] = {{u"z", u"1"}, {u"a", u"<2>"}, {u"m", u""}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(attrs[i].Name, expected[i].Name);
        EXPECT_EQ(attrs[i].Value, expected[i].Value);
    }
    EXPECT_TRUE(recs[1].Attributes().empty());

    const std::vector<TXmlNode> parts = recs[1].ChildNodes();
    // The five parts are head, b, the comment, tail and the CDATA section, which reads as Text
    // kind. InnerText joins the text of all descendants depth-first and skips comments.
    const TXmlNodeKind kinds[] = {TXmlNodeKind::Text, TXmlNodeKind::Element, TXmlNodeKind::Comment,
                                  TXmlNodeKind::Text, TXmlNodeKind::Text};
    ASSERT_EQ(parts.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(parts[i].Kind(), kinds[i]) << i;
    EXPECT_EQ(parts[1].NodeName(), u"b");
    EXPECT_EQ(recs[1].InnerText(), u"headbold & deeptail<raw>");
    EXPECT_EQ(parts[1].InnerText(), u"bold & deep");
    EXPECT_EQ(parts[0].InnerText(), u"head");
    ASSERT_EQ(recs[2].ChildNodes().size(), 1u);  // a lone blank is the element's text
    EXPECT_EQ(recs[2].InnerText(), u" ");
    // A default-constructed node is null and yields an empty list.
    EXPECT_TRUE(TXmlNode().ChildNodes().empty());
}

TEST(XmlDoc, ADocumentNestedDeepReadsWritesAndGoes) {
    // Two hundred thousand levels, a text before each opening and after each
    // closing tag: taken level by level on the stack, the text overflowed it.
    constexpr int Depth = 200000;
    // Builds x<a> Depth times, then deep, then </a>y Depth times, all inside r. The root's
    // InnerText is therefore Depth x's, deep, then Depth y's. ChildNodes()[1] is the outermost a,
    // since index 0 is the first x, so its InnerText has one x and one y fewer.
    std::string xml;
    for (int i = 0; i < Depth; ++i) xml += "x<a>";
    xml += "deep";
    for (int i = 0; i < Depth; ++i) xml += "</a>y";
    xml = "<r>" + xml + "</r>";
    auto doc = std::make_unique<TXmlDocument>();
    doc->LoadFromUtf8(xml);
    const String text = doc->DocumentElement().InnerText();
    EXPECT_EQ(text, String(Depth, u'x') + u"deep" + String(Depth, u'y'));
    EXPECT_EQ(doc->DocumentElement().ChildNodes()[1].InnerText(),
              String(Depth - 1, u'x') + u"deep" + String(Depth - 1, u'y'));
    EXPECT_EQ(doc->SaveToUtf8(), xml + "\r\n");
    // Loading a small document frees the deep tree, and reset then destroys the document itself.
    // The test passes only if neither crashes.
    doc->LoadFromUtf8("<r/>");
    doc.reset();
}

TEST(XmlDoc, ReadsFilesInEveryEncodingItMeets) {
    // Every case encodes the same two characters. The windows-1252 case relies on the encoding
    // named in its declaration. The plain utf-16le case has neither a BOM nor a declaration.
    const String expected = u"\u00E9\u20AC";
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"utf-8", "<r>\xC3\xA9\xE2\x82\xAC</r>"},
        {"utf-8 bom", "\xEF\xBB\xBF<r>\xC3\xA9\xE2\x82\xAC</r>"},
        {"utf-16le bom", std::string("\xFF\xFE<\0r\0>\0\xE9\0\xAC\x20<\0/\0r\0>\0", 20)},
        {"utf-16be bom", std::string("\xFE\xFF\0<\0r\0>\0\xE9\x20\xAC\0<\0/\0r\0>", 20)},
        {"utf-16le", std::string("<\0r\0>\0\xE9\0\xAC\x20<\0/\0r\0>\0", 18)},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9\x80</r>"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("e.xml", c.bytes);
        TXmlDocument doc;
        doc.LoadFromFile(P(dir.file("e.xml")));
        EXPECT_EQ(doc.DocumentElement().Text(), expected) << c.name;
    }
    TXmlDocument doc;
    // LoadFromString takes an already decoded String; the leading U+FEFF does not end up in the
    // root's text.
    doc.LoadFromString(u"\uFEFF<r>\u00E9\u20AC</r>");
    EXPECT_EQ(doc.DocumentElement().Text(), expected);
}

TEST(XmlDoc, MissingFileRaisesOpenError) {
    TempDir dir;
    TXmlDocument doc;
    // A missing file raises EFOpenError, not EXmlError.
    EXPECT_THROW(doc.LoadFromFile(P(dir.file("none.xml"))), EFOpenError);
}

TEST(XmlDoc, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    // Both saves fail: one path runs through a regular file used as a folder, the other names an
    // existing directory. Each raises EFCreateError, and the ParGen.xml beside them keeps its
    // content.
    dir.write("ParGen.xml", "<old/>\r\n");
    dir.write("blocker", "a file where a folder should be");
    TXmlDocument doc;
    doc.CreateRoot(u"new");
    EXPECT_THROW(doc.SaveToFile(P(dir.file("blocker/ParGen.xml"))), EFCreateError);
    std::filesystem::create_directory(dir.file("folder.xml"));
    EXPECT_THROW(doc.SaveToFile(P(dir.file("folder.xml"))), EFCreateError);
    EXPECT_EQ(dir.read("ParGen.xml"), "<old/>\r\n");
}

// A document type is kept apart from the nodes, which read as they read
// without it; its general entities are named, a parameter entity is not, and
// the writer writes no document type. Processing instructions are written
// where they are added, with their targets.
TEST(XmlDoc, ADocumentTypeIsReadApartAndNamesItsEntities) {
    const struct {
        const char* Name;
        std::string Xml;
        std::string Type;
        std::vector<String> Entities;
    } cases[] = {
        {"none", "<R><A>1</A></R>", "", {}},
        {"a bare type", "<!DOCTYPE R>\n<R><A>1</A></R>", "R", {}},
        {"entities", "<!DOCTYPE R [<!ENTITY a \"1\">\n<!ENTITY  b_2 SYSTEM \"x\"><!ENTITY % p \"q\">]><R><A>&a;</A></R>",
         "R [<!ENTITY a \"1\">\n<!ENTITY  b_2 SYSTEM \"x\"><!ENTITY % p \"q\">]", {u"a", u"b_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TXmlDocument doc;
        doc.KeepEntityReferences(true);  // a value from an entity is else refused
        doc.LoadFromUtf8(c.Xml);
        // DocumentType returns the declaration's text after DOCTYPE, with inner spacing and
        // newlines kept. DeclaredEntities lists the general entities in order and leaves out the
        // parameter entity p.
        EXPECT_EQ(StringToUtf8(doc.DocumentType()), c.Type);
        EXPECT_EQ(doc.DeclaredEntities(), c.Entities);
        // The document type is no top-level node, so only the root counts.
        ASSERT_EQ(doc.TopLevelNodes().size(), 1u);
        EXPECT_EQ(doc.DocumentElement().NodeName(), u"R");
        EXPECT_EQ(doc.SaveToUtf8().find("DOCTYPE"), std::string::npos);
    }
    // Read again, a document without a type has none left from before.
    TXmlDocument doc;
    doc.KeepEntityReferences(true);
    doc.LoadFromUtf8(cases[2].Xml);
    doc.LoadFromUtf8("<R/>");
    EXPECT_EQ(doc.DocumentType(), u"");

    // CreateRoot on a loaded document replaces its root, which is why the save shows a single R.
    TXmlNode root = doc.CreateRoot(u"R");
    root.AddInstruction(u"tool", u"inside");
    root.AddChild(u"A").AddText(u"1");
    // The third argument places the instruction before the root; without it, the instruction goes
    // after the root. An instruction added to an element becomes that element's child at the point
    // of the call, here before A.
    doc.AddInstruction(u"before", u"root", true);
    doc.AddInstruction(u"after", u"root");
    EXPECT_EQ(doc.SaveToUtf8(), "<?before root?>\r\n<R><?tool inside?><A>1</A></R>\r\n<?after root?>\r\n");
    EXPECT_EQ(doc.DocumentElement().ChildNodes().front().Target(), u"tool");
}
