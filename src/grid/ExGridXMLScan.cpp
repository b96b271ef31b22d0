// Sizing an XML document from its text: a document of millions of fields
// takes the parser seconds and gigabytes to build, and one the grid cannot
// hold is refused before that. The scan takes the document as the parser
// does (the same nodes, the same blank texts kept and dropped) and places
// the fields by the reader's own layout.

#include "grid/ExGridXMLLayout_p.h"

#include "framework/Encoding.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// The parser's character classes: a blank, and the characters that start
// and continue a name (every character above ASCII does both).
template <class TChar>
bool Blank(TChar C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

template <class TChar>
bool NameStart(TChar C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C == ':' ||
           std::make_unsigned_t<TChar>(C) >= 0x80;
}

template <class TChar>
bool NameChar(TChar C) {
    return NameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.';
}

// UTF-16 text read in place from its bytes, as the document reader decodes
// it (an odd last byte is U+FFFD): a document of hundreds of megabytes is
// scanned without a copy of it. A view of the text, as a string view is.
template <bool BigEndian>
class TUtf16Bytes {
public:
    using value_type = char16_t;
    static constexpr std::size_t npos = std::string_view::npos;
    TUtf16Bytes(std::string_view Bytes) : B(Bytes.data()), N((Bytes.size() + 1) / 2), Odd(Bytes.size() % 2 != 0) {}

    std::size_t size() const { return N; }
    char16_t operator[](std::size_t K) const {
        if (Odd && K + 1 == N) return u'\uFFFD';
        const auto b0 = static_cast<unsigned char>(B[2 * K]), b1 = static_cast<unsigned char>(B[2 * K + 1]);
        return BigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
    }
    std::size_t find(char16_t C, std::size_t From = 0) const {
        for (std::size_t k = From; k < N; ++k)
            if ((*this)[k] == C) return k;
        return npos;
    }
    TUtf16Bytes substr(std::size_t Pos, std::size_t Count = npos) const {
        TUtf16Bytes v = *this;
        v.B += 2 * Pos;
        v.N = std::min(Count, N - Pos);
        v.Odd = Odd && Pos + v.N == N;
        return v;
    }

private:
    const char* B;
    std::size_t N;
    bool Odd;
};

// What the tokens of a document say to a pass over them.
enum class TToken { Open, Close, Node };

// The document's elements, the ends of those and its other nodes (texts,
// comments, instructions, character data) in order. Each pass gives the
// element's attribute count with Open; it returns false to stop. TView is
// a view of the text: of bytes, or of UTF-16 units.
template <class TView>
class TXMLTokens {
public:
    using TChar = typename TView::value_type;
    explicit TXMLTokens(TView Text) : T(Text) {}

    // False when the text is no document the parser takes, or holds what
    // the scan does not follow; true at its end, or when the pass stopped.
    template <class TPass>
    bool Run(TPass&& Pass);

private:
    struct TOpen {
        TView Name;
        bool HasChild = false;
    };
    TView T;
    std::size_t i = 0;
    std::vector<TOpen> FOpen;
    bool FRoot = false;

    bool At(std::size_t k, TChar C) const { return k < T.size() && T[k] == C; }
    bool StartsWith(std::size_t k, std::string_view S) const {
        if (k + S.size() > T.size()) return false;
        for (std::size_t n = 0; n < S.size(); ++n)
            if (T[k + n] != TChar(S[n])) return false;
        return true;
    }
    // The position just past S from k on, npos when there is none.
    std::size_t After(std::size_t k, std::string_view S) const {
        for (;; ++k) {
            k = T.find(TChar(S[0]), k);
            if (k == TView::npos) return k;
            if (StartsWith(k, S)) return k + S.size();
        }
    }
    std::size_t NameEnd(std::size_t k) const {
        while (k < T.size() && NameChar(T[k])) ++k;
        return k;
    }
    // The next "<" from k on, or the end. Most texts between tags are a
    // few characters, which a loop finds sooner than a library search.
    std::size_t Markup(std::size_t k) const {
        for (const std::size_t near = std::min(T.size(), k + 32); k < near; ++k)
            if (T[k] == '<') return k;
        k = T.find(TChar('<'), k);
        return k == TView::npos ? T.size() : k;
    }
    std::size_t SkipBlanks(std::size_t k) const {
        while (k < T.size() && Blank(T[k])) ++k;
        return k;
    }
    // A node inside an element: it is its parent's child.
    bool Child() {
        if (FOpen.empty()) return false;
        FOpen.back().HasChild = true;
        return true;
    }
    bool Text(bool& Node);
    bool AttributeList(std::size_t& K, std::size_t& Count) const;
    bool StartTag(std::size_t& Attributes, bool& Empty);
    bool EndTag();
    bool Instruction(bool& Node);
    bool Declaration(bool& Node);
    bool DocumentType();
    std::size_t IgnoredSection(std::size_t K) const;
};

// A text up to the next markup. A blank one is a node only as the first and
// last child of its element, as in "<a> </a>"; the parser drops the others.
template <class TView>
bool TXMLTokens<TView>::Text(bool& Node) {
    const std::size_t from = SkipBlanks(i);
    std::size_t end = Markup(from);
    Node = from < end || (At(end, '<') && At(end + 1, '/') && !FOpen.empty() && !FOpen.back().HasChild);
    if (Node) Node = Child();
    i = end;
    return true;
}

// The attributes from K on, each after a blank: name="value" or
// name='value', the value holding anything but its quote. K ends after
// them and the blanks that follow; false when one is malformed.
template <class TView>
bool TXMLTokens<TView>::AttributeList(std::size_t& K, std::size_t& Count) const {
    Count = 0;
    while (K < T.size() && Blank(T[K])) {
        K = SkipBlanks(K);
        if (K >= T.size() || !NameStart(T[K])) break;
        K = SkipBlanks(NameEnd(K));
        if (!At(K, '=')) return false;
        K = SkipBlanks(K + 1);
        if (!At(K, '"') && !At(K, '\'')) return false;
        const std::size_t close = T.find(T[K], K + 1);
        if (close == TView::npos) return false;
        K = close + 1;
        ++Count;
        if (K < T.size() && NameStart(T[K])) return false;
    }
    return true;
}

// "<name attributes>" or "<name attributes/>".
template <class TView>
bool TXMLTokens<TView>::StartTag(std::size_t& Attributes, bool& Empty) {
    const std::size_t name = i + 1;
    std::size_t k = NameEnd(name);
    const TView tag = T.substr(name, k - name);
    Empty = false;
    if (!AttributeList(k, Attributes)) return false;
    if (At(k, '/')) {
        Empty = true;
        ++k;
    }
    if (!At(k, '>')) return false;
    i = k + 1;
    if (FOpen.empty()) FRoot = true;
    Child();
    if (!Empty) FOpen.push_back({tag, false});
    return true;
}

// "</name>", closing the element last opened.
template <class TView>
bool TXMLTokens<TView>::EndTag() {
    if (FOpen.empty()) return false;
    const TView open = FOpen.back().Name;
    std::size_t k = i + 2, n = 0;
    while (n < open.size() && k < T.size() && T[k] == open[n]) ++k, ++n;
    if (n < open.size() || (k < T.size() && NameChar(T[k]))) return false;
    const std::size_t end = SkipBlanks(k);
    if (!At(end, '>')) return false;
    FOpen.pop_back();
    i = end + 1;
    return true;
}

// "<?target?>" or "<?target text?>"; the declaration "<?xml attributes?>"
// only outside the elements, where it is no node.
template <class TView>
bool TXMLTokens<TView>::Instruction(bool& Node) {
    const std::size_t target = i + 2;
    if (target >= T.size() || !NameStart(T[target])) return false;
    std::size_t k = NameEnd(target);
    const bool xml = k - target == 3 && (T[target] | 0x20) == 'x' && (T[target + 1] | 0x20) == 'm' &&
                     (T[target + 2] | 0x20) == 'l';
    if (xml) {
        std::size_t attributes = 0;
        if (!FOpen.empty() || !AttributeList(k, attributes) || !StartsWith(k, "?>")) return false;
        i = k + 2;
        Node = false;
        return true;
    }
    if (!StartsWith(k, "?>") && !(k < T.size() && Blank(T[k]))) return false;
    const std::size_t end = After(k, "?>");
    if (end == TView::npos) return false;
    Node = Child();
    i = end;
    return true;
}

// "<!-- -->" and "<![CDATA[ ]]>" are nodes; a document type is taken only
// outside the elements.
template <class TView>
bool TXMLTokens<TView>::Declaration(bool& Node) {
    std::size_t end = TView::npos;
    if (StartsWith(i, "<!--")) end = After(i + 4, "-->");
    else if (StartsWith(i, "<![CDATA[")) end = After(i + 9, "]]>");
    else if (StartsWith(i, "<!DOCTYPE")) return FOpen.empty() && DocumentType();
    if (end == TView::npos) return false;
    Node = Child();
    i = end;
    return true;
}

// A document type, with or without declarations of its own, skipped as the
// reader skips it: quoted texts, instructions and comments whole (a ">"
// or "[" inside them counts for nothing), a conditional section up to its
// "]]>" (nested ones counted), and each further "<!" opening a declaration
// that a ">" closes; the ">" outside them all ends it. Any other "<", or
// one of those left open, is no document the reader takes.
template <class TView>
bool TXMLTokens<TView>::DocumentType() {
    std::size_t depth = 0;
    for (std::size_t k = i + 9; k < T.size();) {
        const TChar c = T[k];
        if (c == '"' || c == '\'') {
            k = T.find(c, k + 1);
            if (k == TView::npos) return false;
            ++k;
        } else if (c == '>') {
            if (depth == 0) {
                i = k + 1;
                return true;
            }
            --depth;
            ++k;
        } else if (c != '<') {
            ++k;
        } else if (StartsWith(k, "<!--")) {
            if ((k = After(k + 4, "-->")) == TView::npos) return false;
        } else if (StartsWith(k, "<![")) {
            if ((k = IgnoredSection(k + 3)) == TView::npos) return false;
        } else if (StartsWith(k, "<!")) {
            ++depth;
            k += 2;
        } else if (StartsWith(k, "<?")) {
            if ((k = After(k + 2, "?>")) == TView::npos) return false;
        } else {
            return false;
        }
    }
    return false;
}

// Past the "]]>" that closes a conditional section opened just before K.
template <class TView>
std::size_t TXMLTokens<TView>::IgnoredSection(std::size_t K) const {
    for (std::size_t open = 1; K < T.size();) {
        if (StartsWith(K, "<![")) {
            ++open;
            K += 3;
        } else if (StartsWith(K, "]]>")) {
            K += 3;
            if (--open == 0) return K;
        } else {
            ++K;
        }
    }
    return TView::npos;
}

template <class TView>
template <class TPass>
bool TXMLTokens<TView>::Run(TPass&& Pass) {
    while (i < T.size()) {
        bool node = false;
        std::size_t attributes = 0;
        bool empty = false;
        if (T[i] != '<') {
            if (!Text(node)) return false;
            if (node && !Pass(TToken::Node, 0)) return true;
        } else if (At(i + 1, '/')) {
            if (!EndTag()) return false;
            if (!Pass(TToken::Close, 0)) return true;
        } else if (At(i + 1, '?')) {
            if (!Instruction(node)) return false;
            if (node && !Pass(TToken::Node, 0)) return true;
        } else if (At(i + 1, '!')) {
            if (!Declaration(node)) return false;
            if (node && !Pass(TToken::Node, 0)) return true;
        } else if (i + 1 < T.size() && NameStart(T[i + 1])) {
            if (!StartTag(attributes, empty)) return false;
            if (!Pass(TToken::Open, attributes)) return true;
            if (empty && !Pass(TToken::Close, 0)) return true;
        } else {
            return false;
        }
    }
    return FRoot && FOpen.empty();
}

// The tokens as one byte each, in the order they come: the kind in the low
// two bits and, for an element, how many children it has (none, one or
// several) in the next two, filled in when it ends, and its attribute
// count in the high four (15: the count follows in the next bytes). The
// layout needs the children before it meets them; a second reading of the
// text would cost as much as the first. An element of one child inside
// the document element is a field, whose inside the layout passes over:
// it ends as one token.
class TTokenList {
public:
    static constexpr unsigned char Open = 0, Close = 1, Node = 2, Field = 3;
    static constexpr unsigned char ManyAttributes = 15;

    template <class TView>
    bool Read(TView Text);

    // Gives Token each token in turn (its kind, children and attributes) while it says to go on.
    template <class TToken>
    void Each(TToken&& Token) const;

private:
    // Every token takes a character of the text at least, so the text's
    // length bounds the list; only what is written is touched.
    std::unique_ptr<unsigned char[]> FBytes;
    std::size_t FSize = 0;
    void Put(unsigned char B) { FBytes[FSize++] = B; }
};

template <class TView>
bool TTokenList::Read(TView Text) {
    std::vector<std::size_t> open;  // where the open elements' tokens are
    FBytes.reset(new unsigned char[Text.size() + 1]);
    FSize = 0;
    const bool whole = TXMLTokens<TView>(Text).Run([&](TToken Kind, std::size_t Attributes) {
        if (Kind == TToken::Close) {
            const std::size_t at = open.back();
            open.pop_back();
            // The document element's children are records, however many it has.
            if (open.empty() || (FBytes[at] & 0x0C) != 0x04) {
                Put(Close);
            } else {
                FBytes[at] |= Field;
                FSize = at + 1 + ((FBytes[at] >> 4) == ManyAttributes ? sizeof(std::size_t) : 0);
            }
            return true;
        }
        // One more child for the element around it, up to "several".
        if (!open.empty() && (FBytes[open.back()] & 0x0C) != 0x08) FBytes[open.back()] += 4;
        if (Kind == TToken::Node) {
            Put(Node);
            return true;
        }
        open.push_back(FSize);
        Put(static_cast<unsigned char>(std::min<std::size_t>(Attributes, ManyAttributes) << 4));
        if (Attributes >= ManyAttributes) {
            std::memcpy(FBytes.get() + FSize, &Attributes, sizeof Attributes);
            FSize += sizeof Attributes;
        }
        return true;
    });
    // Where the text is no whole document, the tokens before it broke off
    // stay, up to the first element still open inside the document element
    // whose children may yet change how it is placed (none or one so far):
    // what is left is placed as in any document that goes on from there.
    if (!whole)
        for (std::size_t k = 1; k < open.size(); ++k)
            if ((FBytes[open[k]] & 0x0C) != 0x08) {
                FSize = open[k];
                break;
            }
    return whole;
}

template <class TToken>
void TTokenList::Each(TToken&& Token) const {
    for (std::size_t i = 0; i < FSize; ++i) {
        const unsigned char b = FBytes[i];
        std::size_t attributes = b >> 4;
        if (attributes == ManyAttributes) {
            std::memcpy(&attributes, FBytes.get() + i + 1, sizeof attributes);
            i += sizeof attributes;
        }
        if (!Token(b & 3, (b >> 2) & 3, attributes)) return;
    }
}

// The reader's walk over the document element's children, as the tokens
// come: a node of one child is a field, and what is inside it is passed over.
// False when the document element did not end and no field passed the limits.
bool PlaceFields(const TTokenList& Tokens, TXMLLayout& Layout, long long MaxCols, long long MaxRows) {
    std::size_t records = 0;
    int depth = 0;      // of the token's parent: 0 outside the document element
    int leaf = 0;       // the depth of the field whose inside is passed over, 0 for none
    bool done = false;  // the document element has ended
    auto visit = [&](std::size_t Attributes, unsigned Children) {
        if (depth == 1) Layout.BeginRecord(records++ == 0, Attributes > 0);
        for (std::size_t a = 0; a < Attributes; ++a) Layout.Field();
        const bool startedRow = Layout.AttributesDone(Attributes);
        if (Children > 1) Layout.Branch(startedRow);
        else if (Children == 1) Layout.Field();
        else Layout.Empty();
        return Children == 1;
    };
    auto step = [&](unsigned Kind, unsigned Children, std::size_t Attributes) {
        if (Kind == TTokenList::Close) {
            if (leaf == depth) leaf = 0;
            if (--depth == 1 && !leaf) Layout.EndRecord();
            done = depth == 0;
            return !done;
        }
        if (leaf || depth == 0) {
            if (Kind == TTokenList::Open) ++depth;
            return true;
        }
        const bool isLeaf = visit(Attributes, Children);
        if (Kind == TTokenList::Open) {
            ++depth;
            if (isLeaf) leaf = depth;
        } else if (depth == 1) {
            Layout.EndRecord();
        }
        return !Layout.Passes(MaxCols, MaxRows);
    };
    Tokens.Each([&](unsigned Kind, unsigned Children, std::size_t Attributes) {
        if (Kind != TTokenList::Field) return step(Kind, Children, Attributes);
        return step(TTokenList::Open, 1, Attributes) && step(TTokenList::Close, 0, 0);
    });
    return done || Layout.Passes(MaxCols, MaxRows);
}

// A character 0 ends the parser's reading, wherever it stands: the text
// before it is the document, whole or cut short. A text that is no whole
// document (cut short, a wrong end tag, something the scan does not
// follow) still tells a grid too small for the fields placed before it
// broke off, which the parser would build whole before it ends or fails.
template <class TView>
bool Scan(TView Text, TXMLLayout& Layout, long long MaxCols, long long MaxRows) {
    Text = Text.substr(0, Text.find(typename TView::value_type(0)));
    TTokenList tokens;
    const bool whole = tokens.Read(Text);
    const bool placed = PlaceFields(tokens, Layout, MaxCols, MaxRows);
    return whole ? placed : Layout.Passes(MaxCols, MaxRows);
}

// The encodings as the document reader tells them: a byte-order mark or
// the UTF-16 form of "<" means UTF-16, read in place, else the text is read
// byte by byte, where every character of the markup is ASCII. Text gets
// the text as a view, and how many bytes come before it.
template <class TText>
auto WithText(std::string_view B, TText&& Text) {
    if (B.starts_with("\xFF\xFE")) return Text(TUtf16Bytes<false>(B.substr(2)), 2);
    if (B.starts_with("\xFE\xFF")) return Text(TUtf16Bytes<true>(B.substr(2)), 2);
    if (B.size() >= 2 && B[0] == '<' && B[1] == '\0') return Text(TUtf16Bytes<false>(B), 0);
    if (B.size() >= 2 && B[0] == '\0' && B[1] == '<') return Text(TUtf16Bytes<true>(B), 0);
    return B.starts_with("\xEF\xBB\xBF") ? Text(B.substr(3), 3) : Text(B, 0);
}

}  // namespace

bool ScanXMLLayout(const ByteString& Bytes, TXMLLayout& Layout, long long MaxCols, long long MaxRows) {
    return WithText(Bytes, [&](auto Text, std::size_t) { return Scan(Text, Layout, MaxCols, MaxRows); });
}

std::size_t XMLDocumentBytes(const ByteString& Bytes) {
    return WithText(Bytes, [&](auto Text, std::size_t Before) {
        const std::size_t end = Text.find(typename decltype(Text)::value_type(0));
        const std::size_t unit = sizeof(typename decltype(Text)::value_type);
        return end == decltype(Text)::npos ? Bytes.size() : Before + end * unit;
    });
}
