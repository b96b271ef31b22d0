#pragma once
// The XML document every project, settings and job file goes through.
//
// Reading follows the rules the project files were always read by: the root
// is the first element among the top-level nodes, child elements are looked up
// by exact name (first match), and an element whose text cannot be taken
// (child elements, or more than one text part) makes the caller use its
// default. Writing produces one fixed form: no declaration, no indentation,
// UTF-8, and the file is replaced atomically.

#include "framework/Files.h"
#include "framework/System.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TXmlDocument;

struct TXmlAttribute {
    String Name;
    String Value;
};

enum class TXmlNodeKind { Null, Element, Text, Comment, ProcessingInstruction, Declaration, Other };

// A light handle to a node of a document; valid while the document lives and
// the node is not removed. A null handle answers every query with "nothing".
class TXmlNode {
public:
    TXmlNode() = default;

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    TXmlNodeKind Kind() const;
    String NodeName() const;  // element name, empty for other kinds
    // The text of a comment, text or instruction node; empty for an element.
    String Value() const;
    // The target of a processing instruction (<?target value?>); empty for other kinds.
    String Target() const;

    // Child elements only: text, whitespace and comment nodes never count.
    int ChildCount() const;
    TXmlNode Child(int index) const;  // null when out of range
    std::vector<TXmlNode> Children() const;
    TXmlNode ChildNode(std::u16string_view name) const;  // first child element of that exact name
    // Every child node in document order: elements, text parts (a blank
    // text between elements is not kept), comments, processing instructions.
    std::vector<TXmlNode> ChildNodes() const;
    // The text of the node and of everything beneath it, joined in document
    // order, entities decoded; comments and instructions give nothing.
    String InnerText() const;

    // The element's text. False when it cannot be taken (child elements or
    // more than one text part); an empty element gives true and "".
    bool TryText(String& text) const;
    String Text(const String& defaultText = String()) const;  // default when it cannot be taken or the node is null

    bool HasAttribute(std::u16string_view name) const;
    std::optional<String> Attribute(std::u16string_view name) const;  // nullopt = missing, "" = present but empty
    String AttributeOr(std::u16string_view name, const String& defaultText) const;
    std::vector<TXmlAttribute> Attributes() const;  // in document order

    // Building.
    TXmlNode AddChild(std::u16string_view name);
    TXmlNode AddChild(std::u16string_view name, std::u16string_view text);
    void SetText(std::u16string_view text);  // replaces every text part
    void SetAttribute(std::u16string_view name, std::u16string_view value);
    void RemoveAttribute(std::u16string_view name);  // nothing when it has none of that name
    void RemoveChild(TXmlNode child);
    // A comment as the element's last child.
    void AddComment(std::u16string_view text);
    // A processing instruction as the element's last child.
    void AddInstruction(std::u16string_view target, std::u16string_view text);
    // A text part as the element's last child, after what it holds already.
    void AddText(std::u16string_view text);

    bool operator==(const TXmlNode& other) const { return node_ == other.node_; }

private:
    friend class TXmlDocument;
    friend struct TXmlAccess;
    explicit TXmlNode(void* node) : node_(node) {}
    void* node_ = nullptr;
};

// EXmlError::Code of a document refused for a value taken from an entity of
// its document type.
inline constexpr int XmlEntityInValue = 1000;

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Loading replaces the content. A file that cannot be read (also one
    // that is no regular file or is larger than maxSize, see ReadFileBytes)
    // raises EFOpenError; a malformed document raises EXmlError whose message
    // names the problem and the line, also given as its Line and Code. So
    // does a document with a value taken from an entity its document type
    // declares, which the reader does not expand: the message names the
    // entity and the line of its declaration, the Code is XmlEntityInValue.
    void LoadFromFile(const String& path, Int64 maxSize = MaxReadFileSize);
    // A file's bytes read already, taken as LoadFromFile takes them; source
    // names the file in the message of a malformed document.
    void LoadFromFileBytes(ByteString bytes, const String& source);
    void LoadFromUtf8(std::string_view bytes);
    void LoadFromString(std::u16string_view xml);
    // For a reader of any XML rather than of the project's files (the grid's
    // import): a value taken from an entity of the document type is read as
    // its reference ("&name;") instead of refusing the document.
    void KeepEntityReferences(bool keep) { keepEntityReferences_ = keep; }

    void Clear();
    std::vector<TXmlNode> TopLevelNodes() const;
    TXmlNode DocumentElement() const;  // first element among the top-level nodes; null when none

    // Clears the document and adds the root element.
    TXmlNode CreateRoot(std::u16string_view name);
    // A comment node at document level, after the nodes already there.
    void AddComment(std::u16string_view text);
    // A comment at document level, before the root element (at the end when there is none).
    void AddCommentBeforeRoot(std::u16string_view text);
    // A processing instruction at document level, after the nodes already
    // there or before the root element.
    void AddInstruction(std::u16string_view target, std::u16string_view text, bool beforeRoot = false);

    // The document type declaration as it was read, between "<!DOCTYPE " and
    // its ">"; empty when there is none. The writer never writes one.
    String DocumentType() const;
    // The general entities the document type declares, by name. The reader
    // does not expand them: a reference to one stays in the text as written.
    std::vector<String> DeclaredEntities() const;

    // The fixed output form: no declaration, no indentation, UTF-8, empty
    // elements as <Name/>, each top-level node followed by CR LF (so the
    // file ends with one CR LF), e.g. "<Par_Gen><A>1</A></Par_Gen>\r\n<!--v-->\r\n".
    std::string SaveToUtf8() const;
    // Written whole through a temporary file and a rename: a failed write
    // raises EFCreateError and leaves the old file in place.
    void SaveToFile(const String& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool keepEntityReferences_ = false;
};
