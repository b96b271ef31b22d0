/*
 * Reads the public members of one class out of a header's text without parsing types, working on
 * characters and tokens alone. PublicMembers first runs Clean, which empties comments, literals
 * and preprocessor lines, then BodyOf to find the class's body. It walks that body character by
 * character and cuts a statement at each top-level ';' or after a brace body, tracking access
 * labels and skipping nested types with SkipBraces. Each public statement goes to Declared.
 * Declared tokenizes it, strips attributes and template heads, and names either one function with
 * its parameter types (ParameterType, SplitTop, Joined) or the data members it declares.
 */
#include "GridHeaderReader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// The cast to unsigned char keeps negative chars out of std::isalnum, where they would be
// undefined.
bool IsWordChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }
// A word begins like an identifier, so a number such as "20" is no word.
bool IsWord(const std::string& t) { return !t.empty() && (std::isalpha((unsigned char)t[0]) || t[0] == '_'); }

// Comments and string literals become a space and an empty literal, and
// preprocessor lines (with their continuations) an empty line: what the
// compiler reads of the declarations is left, with its line breaks.
std::string Clean(const std::string& S) {
    std::string out;
    const size_t n = S.size();
    // lineStart holds from each newline until the first non-space. directive holds from a '#' seen
    // at a line's start until a newline without a backslash before it.
    bool lineStart = true, directive = false;
    for (size_t i = 0; i < n;) {
        const char c = S[i];
        if (directive) {
            // A continued directive keeps its newline, so the cleaned text has the same line
            // breaks.
            if (c == '\\' && i + 1 < n && S[i + 1] == '\n') {
                out += '\n';
                i += 2;
            } else if (c == '\n') {
                directive = false;
                lineStart = true;
                out += '\n';
                ++i;
            } else {
                ++i;
            }
            continue;
        }
        if (c == '\n') {
            lineStart = true;
            out += c;
            ++i;
            continue;
        }
        // The '#' is not consumed here: the next pass enters the directive branch and drops it.
        if (lineStart && c == '#') {
            directive = true;
            continue;
        }
        // Any visible character ends lineStart, so a '#' later in the line is kept as text.
        if (!std::isspace((unsigned char)c)) lineStart = false;
        // The newline that ends a line comment is left for the newline branch.
        if (c == '/' && i + 1 < n && S[i + 1] == '/') {
            while (i < n && S[i] != '\n') ++i;
            continue;
        }
        // The newlines inside a block comment are kept, and one space takes its place so the
        // tokens on either side do not join. An unclosed comment runs to the end.
        if (c == '/' && i + 1 < n && S[i + 1] == '*') {
            const size_t end = S.find("*/", i + 2);
            for (size_t k = i; k < (end == std::string::npos ? n : end); ++k)
                if (S[k] == '\n') out += '\n';
            out += ' ';
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        // R" is a raw literal when nothing of a word comes before it, or when a u, U, L or 8
        // prefix does.
        if (c == 'R' && i + 1 < n && S[i + 1] == '"' && (i == 0 || !IsWordChar(S[i - 1]) || S[i - 1] == 'u' ||
                                                         S[i - 1] == 'U' || S[i - 1] == 'L' || S[i - 1] == '8')) {
            // A raw literal: R"delim( ... )delim".
            const size_t open = S.find('(', i + 2);
            if (open != std::string::npos) {
                // The closing sequence is ')', the delimiter, and '"': for R"x(a)x" it is )x".
                // Without a '(' the text falls through and is read as an ordinary literal.
                const std::string close = ")" + S.substr(i + 2, open - i - 2) + "\"";
                const size_t end = S.find(close, open);
                out += "\"\"";
                i = end == std::string::npos ? n : end + close.size();
                continue;
            }
        }
        // An apostrophe between two hex digits, as in 1'000, is a digit separator and opens no
        // literal.
        if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit((unsigned char)S[i - 1]) && i + 1 < n &&
                                        std::isxdigit((unsigned char)S[i + 1])))) {
            // (A quote between two digits is a digit separator, no literal.)
            size_t k = i + 1;
            while (k < n && S[k] != c && S[k] != '\n') k += S[k] == '\\' ? 2 : 1;
            // The literal becomes two of its own quote characters: an empty string or character
            // literal.
            out += c;
            out += c;
            i = k + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Words, "::", and every other character alone.
std::vector<std::string> Tokens(const std::string& S) {
    // A word is a run of identifier characters, digits included. "::" is one token, but ">>"
    // becomes two '>' tokens, so nested template arguments close one level at a time.
    std::vector<std::string> t;
    for (size_t i = 0; i < S.size();) {
        if (std::isspace((unsigned char)S[i])) {
            ++i;
        } else if (IsWordChar(S[i])) {
            size_t k = i;
            while (k < S.size() && IsWordChar(S[k])) ++k;
            t.push_back(S.substr(i, k - i));
            i = k;
        } else if (S.compare(i, 2, "::") == 0) {
            t.push_back("::");
            i += 2;
        } else {
            t.push_back(std::string(1, S[i++]));
        }
    }
    return t;
}

std::string Joined(const std::vector<std::string>& T, size_t From = 0, size_t To = std::string::npos) {
    std::string s;
    for (size_t k = From; k < std::min(To, T.size()); ++k) {
        // A space goes only between two word tokens: "const String &" joins as "const String&",
        // "unsigned int" keeps its space. To is clamped to the token count.
        if (!s.empty() && IsWordChar(s.back()) && IsWordChar(T[k][0])) s += ' ';
        s += T[k];
    }
    return s;
}

// Angle brackets count as brackets, so the commas inside template arguments do not split.
bool Opens(const std::string& t) { return t == "(" || t == "<" || t == "[" || t == "{"; }
bool Closes(const std::string& t) { return t == ")" || t == ">" || t == "]" || t == "}"; }

// The tokens split at the top-level Sep (brackets of every kind nest).
std::vector<std::vector<std::string>> SplitTop(const std::vector<std::string>& T, const std::string& Sep) {
    // The vector starts with one empty part. A separator at depth 0 opens a new part, and the
    // separator itself is dropped. An opening bracket raises the depth before the test, so
    // SplitTop never splits at '(', '<', '[' or '{'.
    std::vector<std::vector<std::string>> parts(1);
    int depth = 0;
    for (const std::string& t : T) {
        if (Opens(t)) ++depth;
        if (Closes(t)) --depth;
        if (t == Sep && depth == 0)
            parts.emplace_back();
        else
            parts.back().push_back(t);
    }
    // A trailing empty part is dropped, so an empty input gives no parts. Example: "int a,
    // std::map<int,int> b" split at ',' gives "int a" and "std::map<int,int> b".
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

// The words that are part of a type, never a parameter's name.
bool TypeWord(const std::string& t) {
    // Type keywords: a trailing one belongs to the type, so "unsigned int" keeps its "int".
    static const char* const words[] = {"const", "volatile", "unsigned", "signed", "long",  "short", "int",
                                        "char",  "bool",     "double",   "float",  "void",  "auto",  "struct",
                                        "class", "enum",     "typename", "wchar_t", "char16_t", "char32_t", "char8_t"};
    for (const char* w : words)
        if (t == w) return true;
    return false;
}

std::string ParameterType(std::vector<std::string> P) {
    // Only the part before a top-level "=" counts, so a default value goes away.
    P = SplitTop(P, "=").empty() ? P : SplitTop(P, "=")[0];
    // A pointer to a function names its parameter inside "(*Name)".
    for (size_t k = 0; k + 3 < P.size(); ++k)
        if (P[k] == "(" && P[k + 1] == "*" && IsWord(P[k + 2]) && P[k + 3] == ")") {
            // The name inside "(*Name)" is erased: "void (*cb)(int)" gives "void(*)(int)".
            P.erase(P.begin() + long(k) + 2);
            return Joined(P);
        }
    // A last word is taken as the parameter's name unless it is a type keyword, follows "::" (as
    // in "std::string"), or stands alone. "const String& Name" becomes "const String&".
    if (P.size() >= 2 && IsWord(P.back()) && !TypeWord(P.back()) && P[P.size() - 2] != "::") P.pop_back();
    return Joined(P);
}

// The statement's tokens from which an attribute ("[[nodiscard]]") and a
// template head ("template <class T>") are gone.
std::vector<std::string> WithoutPrefixes(std::vector<std::string> T) {
    // The loop repeats until neither prefix leads, so attributes and template heads may come in
    // any order and number.
    for (bool again = true; again;) {
        again = false;
        if (T.size() >= 2 && T[0] == "[" && T[1] == "[") {
            size_t k = 2;
            while (k + 1 < T.size() && !(T[k] == "]" && T[k + 1] == "]")) ++k;
            // The attribute is erased through its closing "]]", or to the end if it has none.
            T.erase(T.begin(), T.begin() + std::min(T.size(), k + 2));
            again = true;
        } else if (!T.empty() && T[0] == "template" && T.size() > 1 && T[1] == "<") {
            int depth = 0;
            size_t k = 1;
            for (; k < T.size(); ++k) {
                // Angle brackets and parentheses are counted together to find the '>' that ends
                // the head.
                if (T[k] == "<" || T[k] == "(") ++depth;
                if (T[k] == ">" || T[k] == ")") --depth;
                if (depth == 0) break;
            }
            T.erase(T.begin(), T.begin() + std::min(T.size(), k + 1));
            again = true;
        }
    }
    return T;
}

// What one declaration at the class's top level declares (nothing, one
// function, or one or more data members).
void Declared(const std::string& Class, const std::string& Statement, std::vector<THeaderMember>& Out) {
    // Prefixes are removed before the first word is tested, so "template <...> friend" is also
    // skipped.
    const std::vector<std::string> t = WithoutPrefixes(Tokens(Statement));
    if (t.empty()) return;
    static const char* const none[] = {"using", "typedef", "friend", "static_assert", "public", "protected",
                                       "private"};
    for (const char* w : none)
        if (t[0] == w) return;
    bool hasParen = false;
    for (const std::string& x : t) hasParen |= x == "(";
    // A statement that begins with a type keyword and has no '(' declares a type, not a member.
    if ((t[0] == "class" || t[0] == "struct" || t[0] == "union" || t[0] == "enum") && !hasParen) return;

    // The function's name: the word before the first "(" outside template
    // arguments and before any "=" (a data member's initialiser).
    int angle = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        const std::string& x = t[k];
        // An operator's name is "operator" plus the tokens up to its parameter list; a leading
        // "()" belongs to "operator()". Example: "bool operator==(const T&) const" gives
        // "operator==".
        if (x == "operator") {
            size_t open = k + 1;
            if (open + 1 < t.size() && t[open] == "(" && t[open + 1] == ")") open += 2;
            while (open < t.size() && t[open] != "(") ++open;
            std::string name = "operator" + Joined(t, k + 1, open);
            // push_back returns void, so returning it ends Declared with the one function.
            return Out.push_back({Class + "::" + name + "(" + [&] {
                                      int depth = 0;
                                      size_t close = open;
                                      for (; close < t.size(); ++close) {
                                          if (t[close] == "(") ++depth;
                                          if (t[close] == ")" && --depth == 0) break;
                                      }
                                      std::string params;
                                      const std::vector<std::string> inner(t.begin() + std::min(t.size(), open + 1),
                                                                           t.begin() + std::min(t.size(), close));
                                      for (const auto& p : SplitTop(inner, ","))
                                          if (!(p.size() == 1 && p[0] == "void"))
                                              params += (params.empty() ? "" : ", ") + ParameterType(p);
                                      return params + ")" +
                                             (close + 1 < t.size() && t[close + 1] == "const" ? " const" : "");
                                  }(),
                                  true});
        }
        if (x == "<") ++angle;
        if (x == ">") --angle;
        // An '=' outside template arguments before any '(' makes the statement a data member, as
        // in "std::function<void(int)> OnX = nullptr".
        if (x == "=" && angle == 0) break;
        if (x != "(" || angle != 0) continue;
        // A '(' that no word precedes cannot name a function, so the statement goes to the
        // data-member path.
        if (k == 0 || !IsWord(t[k - 1])) break;
        const std::string& name = t[k - 1];
        if (name == "decltype" || name == "alignas" || name == "sizeof" || name == "noexcept" ||
            name == "__attribute__") {
            // Part of a type: the declaration goes on after its parentheses.
            for (int depth = 0; k < t.size(); ++k) {
                if (t[k] == "(") ++depth;
                if (t[k] == ")" && --depth == 0) break;
            }
            continue;
        }
        int depth = 0;
        size_t close = k;
        for (; close < t.size(); ++close) {
            if (t[close] == "(") ++depth;
            if (t[close] == ")" && --depth == 0) break;
        }
        const std::vector<std::string> inner(t.begin() + k + 1, t.begin() + std::min(close, t.size()));
        std::string params;
        for (const auto& p : SplitTop(inner, ","))
            if (!(p.size() == 1 && p[0] == "void")) params += (params.empty() ? "" : ", ") + ParameterType(p);
        const bool isConst = close + 1 < t.size() && t[close + 1] == "const";
        // "~" two tokens before '(' marks a destructor: "~TExStringGrid()" gives
        // "TExStringGrid::~TExStringGrid()".
        const std::string tilde = k >= 2 && t[k - 2] == "~" ? "~" : "";
        // Example: "int Ints(int ACol, int ARow) const;" gives "Class::Ints(int, int) const".
        Out.push_back({Class + "::" + tilde + name + "(" + params + ")" + (isConst ? " const" : ""), true});
        return;
    }
    // Data members: "int a = 0, b{1};" declares a and b.
    bool first = true;
    for (std::vector<std::string> part : SplitTop(t, ",")) {
        for (const char* cut : {"=", "{", "[", ":"}) {
            const auto pieces = SplitTop(part, cut);
            // For ':', only an actual split replaces the part. That is a bit-field's width; "::"
            // is a single token and never matches.
            if (!pieces.empty() && cut != std::string(":")) part = pieces[0];
            if (cut == std::string(":") && pieces.size() > 1) part = pieces[0];  // a bit-field's width
            if (cut == std::string("{") || cut == std::string("[")) {
                // Brackets open their part: the name is the word before the first.
                for (size_t k = 0; k < part.size(); ++k)
                    if (part[k] == cut) part.resize(k);
            }
        }
        // The first declarator comes after its type, the others alone.
        if (!part.empty() && IsWord(part.back()) && !TypeWord(part.back()) && (part.size() >= 2 || !first))
            Out.push_back({Class + "::" + part.back(), false});
        first = false;
    }
}

// The position after the brace that closes the one before From.
size_t SkipBraces(const std::string& S, size_t From) {
    // From is just past an opening '{'. The result is just past its matching '}', or the end of
    // the text. Braces inside literals and comments are already gone.
    int depth = 1;
    size_t i = From;
    for (; i < S.size() && depth > 0; ++i) {
        if (S[i] == '{') ++depth;
        if (S[i] == '}') --depth;
    }
    return i;
}

size_t NextVisible(const std::string& S, size_t From) {
    while (From < S.size() && std::isspace((unsigned char)S[From])) ++From;
    return From;
}

// The position after the "{" that opens class Class's body, or npos.
size_t BodyOf(const std::string& S, const std::string& Class) {
    // Only whole-word occurrences of the name count; after a miss, the search continues past it.
    for (size_t at = 0; (at = S.find(Class, at)) != std::string::npos; at += Class.size()) {
        if (at > 0 && IsWordChar(S[at - 1])) continue;
        if (at + Class.size() < S.size() && IsWordChar(S[at + Class.size()])) continue;
        // "class" or "struct" before the name, with nothing but space between.
        size_t k = at;
        while (k > 0 && std::isspace((unsigned char)S[k - 1])) --k;
        const auto endsWith = [&](const char* Word) {
            const size_t w = std::char_traits<char>::length(Word);
            // The keyword has to end right before the name's spaces and start at a word boundary,
            // so "subclass" does not match "class".
            return k >= w && S.compare(k - w, w, Word) == 0 && (k == w || !IsWordChar(S[k - w - 1]));
        };
        if (!endsWith("class") && !endsWith("struct")) continue;
        // "friend class X;" and "class X;" declare it only.
        const size_t w = endsWith("class") ? 5 : 6;
        size_t f = k - w;
        while (f > 0 && std::isspace((unsigned char)S[f - 1])) --f;
        // A declaration preceded by "friend" is skipped.
        if (f >= 6 && S.compare(f - 6, 6, "friend") == 0) continue;
        // The first '{', ';' or '(' after the name decides: '{' opens the body (after any base
        // list), and the others make this occurrence no definition.
        const size_t brace = S.find_first_of("{;(", at + Class.size());
        if (brace != std::string::npos && S[brace] == '{') return brace + 1;
    }
    return std::string::npos;
}

}  // namespace

std::vector<THeaderMember> PublicMembers(const std::string& Text, const std::string& Class) {
    const std::string s = Clean(Text);
    size_t i = BodyOf(s, Class);
    std::vector<THeaderMember> out;
    if (i == std::string::npos) return out;
    std::string access = "private";
    {
        // A struct's members are public until a label says otherwise.
        size_t k = s.rfind(Class, i);
        while (k > 0 && std::isspace((unsigned char)s[k - 1])) --k;
        if (k >= 6 && s.compare(k - 6, 6, "struct") == 0) access = "public";
    }
    std::string statement;
    // Parentheses are counted so that a ';' or '{' inside them does not end the statement.
    int parens = 0;
    const auto finish = [&] {
        // Only public statements go to Declared, but every statement is cleared at its end.
        if (access == "public") Declared(Class, statement, out);
        statement.clear();
        parens = 0;
    };
    while (i < s.size()) {
        const char c = s[i++];
        // Nested bodies are skipped whole, so the first top-level '}' is the class's own.
        if (c == '}' && parens == 0) break;  // the class's end
        if (c == '(') ++parens;
        if (c == ')') --parens;
        if (c == '{' && parens == 0) {
            const std::vector<std::string> head = WithoutPrefixes(Tokens(statement));
            bool hasParen = false;
            for (const std::string& x : head) hasParen |= x == "(";
            // A nested type's body and its declarators up to the next ';' are skipped; "struct {
            // int x; } s;" gives neither x nor s.
            if (!head.empty() && !hasParen &&
                (head[0] == "class" || head[0] == "struct" || head[0] == "union" || head[0] == "enum")) {
                // A nested type: its members are its own; its declarators end at ";".
                i = SkipBraces(s, i);
                const size_t semi = s.find(';', i);
                i = semi == std::string::npos ? s.size() : semi + 1;
                statement.clear();
                continue;
            }
            i = SkipBraces(s, i);
            if (!hasParen) {
                // An empty brace pair stays in the statement, so Declared's brace cut finds the
                // name before it.
                statement += "{}";  // a data member's brace initialiser
                continue;
            }
            // A function's body, or a brace in its constructor's initialiser
            // list when another brace or a comma follows.
            const size_t next = NextVisible(s, i);
            // After a brace in an initialiser list, a ',' or another '{' means the constructor
            // goes on. Example: "X() : a{1}, b{2} {}" keeps going after a{1} and b{2}, and ends
            // after the body.
            if (next < s.size() && (s[next] == ',' || s[next] == '{')) {
                statement += "{}";
                continue;
            }
            finish();
            // A ';' after a function body is taken with it.
            if (next < s.size() && s[next] == ';') i = next + 1;
            continue;
        }
        if (c == ';' && parens == 0) {
            finish();
            continue;
        }
        statement += c;
        // A single ':' outside parentheses, not part of "::", may end an access label.
        if (c == ':' && parens == 0 && (i >= s.size() || s[i] != ':') && (statement.size() < 2 ||
                                                                          statement[statement.size() - 2] != ':')) {
            // An access label ends here when the statement is that word alone.
            const std::vector<std::string> t = Tokens(statement);
            // Only a statement that is exactly the keyword and ':' changes the access. A bit-field
            // or base list keeps its colon.
            if (t.size() == 2 && (t[0] == "public" || t[0] == "protected" || t[0] == "private")) {
                access = t[0];
                statement.clear();
            }
        }
    }
    return out;
}

std::string ReadHeaderFile(const std::string& Path) {
    // Binary mode keeps the bytes as they are in the file; a file that cannot be opened gives the
    // same empty text as an empty file.
    std::ifstream in(Path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
