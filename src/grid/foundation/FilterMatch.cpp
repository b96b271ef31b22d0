#include "grid/foundation/FilterMatch.h"

#include "framework/SysUtils.h"
#include "grid/foundation/GridText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr size_t OperandLimit = 255;

const std::vector<Char> Combiners = {u'(', u';', u'^', u'&', u'|'};

String TrimBlanks(const String& S) {
    size_t B = 0, E = S.size();
    while (B < E && S[B] == u' ') ++B;
    while (E > B && S[E - 1] == u' ') --E;
    return S.substr(B, E - B);
}

// Decimal floating point: leading blanks, sign, digits, "." digits, exponent; nothing else.
bool ReadNumber(const String& S, double& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == u' ') ++i;
    std::string A;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) A += char(S[i++]);
    size_t Digits = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') A += char(S[i++]), ++Digits;
    if (i < S.size() && S[i] == u'.') {
        A += char(S[i++]);
        while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') A += char(S[i++]), ++Digits;
    }
    if (Digits == 0) return false;
    if (i < S.size() && (S[i] == u'E' || S[i] == u'e')) {
        A += 'e';
        ++i;
        if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) A += char(S[i++]);
        size_t Exp = 0;
        while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') A += char(S[i++]), ++Exp;
        if (Exp == 0) return false;
    }
    if (i != S.size()) return false;
    return ReadPlainFloat(A, Value);
}

bool ReadInt(const String& S, int& Value) {
    if (S.empty() || S.size() > 9) return false;
    size_t i = (S[0] == u'-' || S[0] == u'+') ? 1 : 0;
    if (i == S.size()) return false;
    int V = 0;
    for (size_t k = i; k < S.size(); ++k) {
        if (S[k] < u'0' || S[k] > u'9') return false;
        V = V * 10 + (S[k] - u'0');
    }
    Value = S[0] == u'-' ? -V : V;
    return true;
}

// The operand after a comparison operator, from S0; its quotes are not part of it.
String ScanOperand(const String& C, size_t S0, bool BlankInQuotes) {
    auto At = [&](size_t i) -> Char { return i < C.size() ? C[i] : Char(0); };
    size_t P = S0;
    size_t Count = 0;
    int Quotes = 0;
    Char Last = 0;
    while (true) {
        const Char Ch = At(P);
        if (Ch == u' ' || Ch == 0) break;
        if (Quotes % 2 == 0 && (Ch == u'&' || Ch == u'|')) break;
        if (Ch == u'"') ++Quotes;
        if (Count == 0 && Ch == u'"')
            S0 = P + 1;
        else
            ++Count;
        Last = Ch;
        ++P;
        if (BlankInQuotes && At(P) == u' ' && Quotes % 2 == 1) {
            ++Count;
            Last = u' ';
            ++P;
        }
    }
    if (Count > 0 && Last == u'"') --Count;
    return C.substr(std::min(S0, C.size()), std::min(Count, OperandLimit));
}

// Where the operand of the operator at Op starts: past an "=" and blanks.
size_t OperandStart(const String& C, size_t Op, bool& OrEqual) {
    size_t P = Op + 1;
    OrEqual = P < C.size() && C[P] == u'=';
    if (OrEqual) ++P;
    while (P < C.size() && C[P] == u' ') ++P;
    return P;
}

enum TCompare { cmpLess = -1, cmpEqual = 0, cmpGreater = 1 };

// What a text of a comparison reads as: a date, else a number, else text.
struct TReading {
    bool IsDate = false, IsNum = false;
    TDateTime Date = 0;
    double Num = 0;
};

// A date's day and month (in the short format's order) take one to nine
// digits each before their separator, as ReadInt reads them: a text whose
// first twenty characters hold no such start is no date, however long it is.
bool MayBeDate(std::u16string_view S) {
    const Char Sep = GetDateSeparatorChar();
    size_t From = 0;
    for (int k = 0; k < 2; ++k) {
        const size_t P = S.substr(std::min(From, S.size()), 10).find(Sep);
        if (P == std::u16string_view::npos || P == 0) return false;
        From += P + 1;
    }
    return true;
}

// Whether C may stand in a number as ReadNumber reads it after NormalizeNumberText.
bool NumberChar(Char C, Char Dec, Char Thousand) {
    return (C >= u'0' && C <= u'9') || C == u' ' || C == u'+' || C == u'-' || C == u'.' || C == u'e' || C == u'E' ||
           C == Dec || C == Thousand;
}

// Reads S as a date, and (unless it is one) as a number when Number; a
// number is tried only where MayBeNumber says S holds nothing but a
// number's characters.
TReading ReadOperand(std::u16string_view S, bool Number, bool MayBeNumber) {
    TReading R;
    R.IsDate = MayBeDate(S) && ParseDateByFormat(String(S), R.Date);
    R.IsNum = Number && !R.IsDate && MayBeNumber && ReadNumber(NormalizeNumberText(String(S)), R.Num);
    return R;
}

// The numbers every later part of one value reads as (ReadNumber of
// NormalizeNumberText of the value from a position on), worked out from
// the value's end once: a "*" before a comparison asks about every later
// part, and reading each anew made a long value's answer cost the square
// of its length. A part's number is told by its sign, where its first
// significant digit stands, the point, the exponent and its first 800
// significant digits with whether a digit other than 0 follows them: no
// two decimal numbers that differ only after those round to different
// doubles (the halfway points between doubles have fewer digits), so the
// number made of them reads as the whole part would.
class TValueNumbers {
public:
    explicit TValueNumbers(std::u16string_view V);
    // False where the part from Vo is no number.
    bool Read(size_t Vo, double& Value) const;

private:
    static constexpr size_t None = size_t(-1);
    static constexpr size_t SignificantDigits = 800;
    static bool Digit(Char C) { return C >= u'0' && C <= u'9'; }
    size_t BodyEnd(size_t J) const { return J <= FExp ? FExp : FT.size(); }
    std::u16string FT;              // the value as NormalizeNumberText makes it
    std::vector<size_t> FAt;        // per position of the value: where its part starts in FT
    size_t FExp = 0;                // the last "e" or "E" of FT, its length when none
    bool FExpValid = false;         // the text after it is a sign and digits, at least one
    bool FExpNegative = false;
    long long FExpValue = 0;        // its value, held at 10^15
    long long FExpCapped = 0;       // as ReadPlainFloat reads it for a number out of range
    std::vector<size_t> FNonBlank;  // per position of FT: the first one at or after it that is no blank
    std::vector<char> FBody;        // the text from here to the exponent (or the end) is digits and a point, a digit at least
    std::vector<size_t> FFirstSig;  // the first digit 1 to 9 from here to the body's end
    std::vector<size_t> FPoint;     // the point from here to the body's end
    std::vector<long long> FDigitsBefore;
    size_t FLastSig[2] = {None, None};  // the last digit 1 to 9 before the exponent, and after it
};

TValueNumbers::TValueNumbers(std::u16string_view V) {
    const Char Dec = GetDecimalSeparatorChar(), Thousand = GetThousandSeparatorChar();
    FAt.resize(V.size() + 1);
    FT.reserve(V.size());
    for (size_t i = 0; i < V.size(); ++i) {
        FAt[i] = FT.size();
        if (V[i] == Dec) FT += u'.';
        else if (V[i] != Thousand) FT += V[i];
    }
    FAt[V.size()] = FT.size();
    const size_t n = FT.size();
    FExp = FT.find_last_of(u"eE");
    if (FExp == std::u16string::npos) FExp = n;
    if (FExp < n) {
        size_t k = FExp + 1;
        if (k < n && (FT[k] == u'+' || FT[k] == u'-')) FExpNegative = FT[k++] == u'-';
        FExpValid = k < n;
        for (; k < n; ++k) {
            if (!Digit(FT[k])) {
                FExpValid = false;
                break;
            }
            const int d = FT[k] - u'0';
            FExpValue = std::min(FExpValue * 10 + d, 1000000000000000LL);
            if (FExpCapped < 100000000) FExpCapped = FExpCapped * 10 + d;
        }
    }
    FNonBlank.assign(n + 1, n);
    FBody.assign(n + 1, 0);
    FFirstSig.assign(n + 1, None);
    FPoint.assign(n + 1, None);
    FDigitsBefore.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) FDigitsBefore[i + 1] = FDigitsBefore[i] + (Digit(FT[i]) ? 1 : 0);
    // Backward, the body's counts start again at the exponent.
    bool bad = false;
    int points = 0;
    long long digits = 0;
    for (size_t i = n; i-- > 0;) {
        FNonBlank[i] = FT[i] == u' ' ? FNonBlank[i + 1] : i;
        if (i + 1 == FExp || (FExp == n && i + 1 == n)) {
            bad = false;
            points = 0;
            digits = 0;
        }
        const bool atEnd = i + 1 == BodyEnd(i);
        FFirstSig[i] = atEnd ? None : FFirstSig[i + 1];
        FPoint[i] = atEnd ? None : FPoint[i + 1];
        if (i == FExp) continue;
        const Char c = FT[i];
        if (Digit(c)) {
            ++digits;
            if (c != u'0') {
                FFirstSig[i] = i;
                size_t& last = FLastSig[i > FExp ? 1 : 0];
                if (last == None) last = i;
            }
        } else if (c == u'.') {
            ++points;
            FPoint[i] = i;
        } else {
            bad = true;
        }
        FBody[i] = !bad && points <= 1 && digits > 0;
    }
}

bool TValueNumbers::Read(size_t Vo, double& Value) const {
    const size_t i = FAt[std::min(Vo, FAt.size() - 1)];
    const size_t end = BodyEnd(i);
    if (end < FT.size() && !FExpValid) return false;
    size_t j = std::min(FNonBlank[i], end);
    bool negative = false;
    if (j < end && (FT[j] == u'+' || FT[j] == u'-')) negative = FT[j++] == u'-';
    if (j >= end || !FBody[j]) return false;
    const size_t first = FFirstSig[j];
    if (first == None) {
        Value = negative ? -0.0 : 0.0;
        return true;
    }
    const size_t point = FPoint[j] == None ? end : FPoint[j];
    const long long order = first < point ? FDigitsBefore[point] - FDigitsBefore[first]
                                          : -(FDigitsBefore[first] - FDigitsBefore[point]);
    const bool exponent = end < FT.size();
    const long long expValue = exponent ? (FExpNegative ? -FExpValue : FExpValue) : 0;
    if (exponent && FExpValue >= 1000000000000000LL) {
        // Out of any double's range, whatever the digits: its direction as ReadPlainFloat tells it.
        const bool above = order + (FExpNegative ? -FExpCapped : FExpCapped) > 0;
        Value = above ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
        return true;
    }
    std::string text = negative ? "-0." : "0.";
    size_t k = first, taken = 0, lastTaken = first;
    for (; k < end && taken < SignificantDigits; ++k)
        if (Digit(FT[k])) {
            text += char(FT[k]);
            lastTaken = k;
            ++taken;
        }
    const size_t lastSig = FLastSig[end == FT.size() && FExp < FT.size() ? 1 : 0];
    if (lastSig != None && lastSig > lastTaken && lastSig < end) text += '1';
    text += 'e';
    text += std::to_string(order + expValue);
    return ReadPlainFloat(text, Value);
}

// V against O by number, date or text, VR being what V reads as (asked
// for only where the operand reads as a number or a date: a date is never
// read as a number).
int CompareReadings(std::u16string_view V, const TReading& OR, std::u16string_view O,
                    const std::function<TReading()>& VR) {
    if (OR.IsNum || OR.IsDate) {
        const TReading R = VR();
        if (R.IsNum && OR.IsNum) return R.Num > OR.Num ? cmpGreater : R.Num < OR.Num ? cmpLess : cmpEqual;
        if (R.IsDate && OR.IsDate) return R.Date > OR.Date ? cmpGreater : R.Date < OR.Date ? cmpLess : cmpEqual;
    }
    const int R = V.substr(0, OperandLimit).compare(O.substr(0, OperandLimit));
    return R > 0 ? cmpGreater : R < 0 ? cmpLess : cmpEqual;
}

// One evaluation of a piece. A "*" hands the rest of the piece to the whole
// of the condition again, against every later part of the value; a piece of
// many "*" would nest as deep as it has runs of them. So the answers are
// worked out from the last run back to the first, each run's table of
// "matches somewhere from here on" per value position from the one after it,
// and nothing recurses.
class TMatcher {
public:
    TMatcher(const String& C, const String& V);
    bool Condition(size_t Co, size_t Vo);

private:
    enum : unsigned char { HasGT = 1, HasLT = 2, HasNot = 4, HasXor = 8, HasAnd = 16 };
    bool Wildcard(size_t Co, size_t Vo);
    // The operands of the comparisons of the condition from Co, read once:
    // a "*" asks the same rest of the condition about every later part of
    // the value.
    struct TOperands {
        size_t Co = size_t(-1);
        String GT, LT;
        bool GTOrEqual = false, LTOrEqual = false;
        TReading GTReading, LTReading;
    };
    const TOperands& OperandsAt(size_t Co);
    // Whether the value from Vo on holds nothing but a number's characters.
    bool MayBeNumberFrom(size_t Vo);
    // What the value from Vo on reads as, a number asked for when Number:
    // as ReadOperand reads it, each part without reading it all.
    TReading ValueReading(size_t Vo, bool Number);
    TOperands FOperands;
    std::vector<char> FNumberFrom;  // per position of V, filled when first asked
    std::unique_ptr<TValueNumbers> FNumbers;  // made when first asked
    std::vector<size_t> FNonBlankFrom;        // per position of V: no blanks from there on, filled when first asked
    size_t FTextEnd = 0;                      // the value without its last blanks
    // Whether the pattern after run J matches the value from any position at or after Vo.
    bool StarFrom(size_t J, size_t Vo);
    void Tabulate();
    const String& FC;
    const String& FV;
    std::vector<unsigned char> FFrom;  // per position of C: the operators from there on
    std::vector<size_t> FRunAfter;     // where the pattern goes on after each run of "*"
    std::vector<size_t> FRunOf;        // per position of C: its run's number (those of a "*")
    bool FTabulated = false;
    size_t FNextRun = size_t(-1);      // the run whose table FNext holds
    std::vector<char> FNext;
};

TMatcher::TMatcher(const String& C, const String& V) : FC(C), FV(V), FFrom(C.size() + 1, 0), FRunOf(C.size(), 0) {
    for (size_t i = C.size(); i-- > 0;) {
        unsigned char f = FFrom[i + 1];
        switch (C[i]) {
            case u'>': f |= HasGT; break;
            case u'<': f |= HasLT; break;
            case u'!': f |= HasNot; break;
            case u'^': f |= HasXor; break;
            case u'&': f |= HasAnd; break;
            default: break;
        }
        FFrom[i] = f;
    }
    for (size_t i = 0; i < C.size();) {
        if (C[i] != u'*') {
            ++i;
            continue;
        }
        const size_t Run = FRunAfter.size();
        while (i < C.size() && C[i] == u'*') FRunOf[i++] = Run;
        FRunAfter.push_back(i);
    }
}

bool TMatcher::Condition(size_t Co, size_t Vo) {
    const unsigned char Ops = FFrom[Co];
    bool GT = true, LT = true, HasGTOp = false, HasLTOp = false;
    const std::u16string_view V = std::u16string_view(FV).substr(std::min(Vo, FV.size()));
    if (Ops & HasGT) {
        const TOperands& O = OperandsAt(Co);
        const int Cmp = CompareReadings(V, O.GTReading, O.GT, [&] { return ValueReading(Vo, O.GTReading.IsNum); });
        GT = O.GTOrEqual ? Cmp >= 0 : Cmp > 0;
        HasGTOp = true;
    }
    if (Ops & HasLT) {
        const TOperands& O = OperandsAt(Co);
        const int Cmp = CompareReadings(V, O.LTReading, O.LT, [&] { return ValueReading(Vo, O.LTReading.IsNum); });
        LT = O.LTOrEqual ? Cmp <= 0 : Cmp < 0;
        HasLTOp = true;
    }
    if (Ops & HasNot) {  // its operand is scanned and not used
        if (!(Ops & HasGT)) HasGTOp = true;
        if (!(Ops & HasLT)) HasLTOp = true;
    }
    if ((Ops & HasXor) && (HasGTOp || HasLTOp)) return LT || GT;
    if ((Ops & HasAnd) && HasGTOp && HasLTOp) return LT && GT;
    if ((Ops & HasGT) && GT) return true;
    if ((Ops & HasLT) && LT) return true;
    return Wildcard(Co, Vo);
}

const TMatcher::TOperands& TMatcher::OperandsAt(size_t Co) {
    if (FOperands.Co == Co) return FOperands;
    const unsigned char Ops = FFrom[Co];
    const String C = FC.substr(Co);
    // An operand reads as a number wherever it holds one: the value is read to match.
    const auto Read = [](const String& O) { return ReadOperand(O, true, true); };
    FOperands = TOperands();
    FOperands.Co = Co;
    if (Ops & HasGT) {
        FOperands.GT = ScanOperand(C, OperandStart(C, C.find(u'>'), FOperands.GTOrEqual), true);
        FOperands.GTReading = Read(FOperands.GT);
    }
    if (Ops & HasLT) {
        FOperands.LT = ScanOperand(C, OperandStart(C, C.find(u'<'), FOperands.LTOrEqual), false);
        FOperands.LTReading = Read(FOperands.LT);
    }
    return FOperands;
}

// Worked out from the value's end once: a long value's every later part is
// then asked in constant time.
bool TMatcher::MayBeNumberFrom(size_t Vo) {
    if (FNumberFrom.empty()) {
        const Char Dec = GetDecimalSeparatorChar(), Thousand = GetThousandSeparatorChar();
        FNumberFrom.assign(FV.size() + 1, 1);
        for (size_t i = FV.size(); i-- > 0;) FNumberFrom[i] = FNumberFrom[i + 1] && NumberChar(FV[i], Dec, Thousand);
    }
    return FNumberFrom[std::min(Vo, FV.size())];
}

// A date takes a few characters besides blanks (three fields, a time of
// three, each of at most nine characters, and their separators): a part
// with more is none, and a part's last blanks change nothing of it, so
// that no part is read whole to find that out.
TReading TMatcher::ValueReading(size_t Vo, bool Number) {
    constexpr size_t DateCharacters = 64;
    const size_t n = FV.size();
    Vo = std::min(Vo, n);
    if (FNonBlankFrom.empty()) {
        FNonBlankFrom.assign(n + 1, 0);
        for (size_t i = n; i-- > 0;) FNonBlankFrom[i] = FNonBlankFrom[i + 1] + (FV[i] != u' ' ? 1 : 0);
        const bool blankSeparator = GetDateSeparatorChar() == u' ' || GetTimeSeparatorChar() == u' ';
        FTextEnd = n;
        while (!blankSeparator && FTextEnd > 0 && FV[FTextEnd - 1] == u' ') --FTextEnd;
    }
    const std::u16string_view S = std::u16string_view(FV).substr(Vo, std::max(FTextEnd, Vo) - Vo);
    TReading R;
    R.IsDate = FNonBlankFrom[Vo] <= DateCharacters && MayBeDate(S) && ParseDateByFormat(String(S), R.Date);
    if (Number && !R.IsDate && MayBeNumberFrom(Vo)) {
        if (!FNumbers) FNumbers = std::make_unique<TValueNumbers>(FV);
        R.IsNum = FNumbers->Read(Vo, R.Num);
    }
    return R;
}

bool TMatcher::Wildcard(size_t Pc, size_t Pv) {
    bool Res = true, Negate = false;
    const size_t Ec = FC.size(), Ev = FV.size();
    while (Res && !(Pc >= Ec && Pv >= Ev)) {
        const Char Ch = Pc < Ec ? FC[Pc] : Char(0);
        if (Pc < Ec && Ch == u'!') {
            Negate = true;
            ++Pc;
        } else if (Pc < Ec && Ch == u'"') {
            ++Pc;
        } else if (Pc < Ec && Ch == u'*') {
            Res = StarFrom(FRunOf[Pc], Pv);
            if (Res) Pc = Ec, Pv = Ev;
        } else if (Pc < Ec && Ch == u'?') {
            Res = Pv < Ev;
            if (Res) ++Pc, ++Pv;
        } else {
            Res = Pc < Ec && Pv < Ev && FC[Pc] == FV[Pv];
            if (Res) ++Pc, ++Pv;
        }
    }
    return Negate ? !Res : Res;
}

// The condition meets the runs in order: the whole piece the first, and the
// rest after run J only run J + 1, which is what the table then holds.
bool TMatcher::StarFrom(size_t J, size_t Vo) {
    if (J != FNextRun) Tabulate();
    return FNext[Vo];
}

// Tried from the value's end backwards: once the rest matches from some
// position, it matches from every earlier one.
void TMatcher::Tabulate() {
    if (FTabulated) return;
    FTabulated = true;
    std::vector<char> Table;
    for (size_t J = FRunAfter.size(); J-- > 0;) {
        Table.assign(FV.size() + 1, 0);
        bool Any = false;
        for (size_t V = FV.size() + 1; V-- > 0;) {
            Any = Any || Condition(FRunAfter[J], V);
            Table[V] = Any;
        }
        FNext.swap(Table);
        FNextRun = J;
    }
}

}  // namespace

Char FindNextDelimiter(const std::vector<Char>& Set, const String& S, int& P) {
    int Quotes = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'"') {
            ++Quotes;
            continue;
        }
        if (Quotes % 2 == 0 && std::find(Set.begin(), Set.end(), S[i]) != Set.end()) {
            P = int(i) + 1;
            return S[i];
        }
    }
    P = -1;
    return 0;
}

String StripUnquotedSpaces(const String& S) {
    String Out;
    int Quotes = 0;
    for (Char C : S) {
        if (C == u'"') ++Quotes;
        if (C == u' ' && Quotes % 2 == 0) continue;
        Out += C;
    }
    return Out;
}

int MatchingParenPos(const String& S) {
    int Open = 0, Close = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'(') ++Open;
        if (S[i] == u')' && ++Close == Open) return int(i) + 1;
    }
    return 0;
}

String NormalizeNumberText(const String& S) {
    const Char Dec = GetDecimalSeparatorChar(), Thousand = GetThousandSeparatorChar();
    String Out;
    for (Char C : S) {
        if (C == Dec)
            Out += u'.';
        else if (C != Thousand)
            Out += C;
    }
    return Out;
}

bool ParseDateByFormat(const String& Text, TDateTime& Date) {
    const String F = UpperCase(GetShortDateFormat());
    const Char DateSep = GetDateSeparatorChar(), TimeSep = GetTimeSeparatorChar();
    auto PosOf = [&](Char L) {
        size_t P = F.find(L);
        return P == String::npos ? F.size() + 1 : P;
    };
    struct TField {
        size_t Pos;
        int* Target;
    };
    int Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
    TField Order[3] = {{PosOf(u'D'), &Day}, {PosOf(u'M'), &Month}, {PosOf(u'Y'), &Year}};
    std::stable_sort(std::begin(Order), std::end(Order), [](const TField& a, const TField& b) { return a.Pos < b.Pos; });
    String S = Text;
    for (int k = 0; k < 2; ++k) {
        size_t P = S.find(DateSep);
        if (P == String::npos || !ReadInt(S.substr(0, P), *Order[k].Target)) return false;
        S.erase(0, P + 1);
    }
    S = TrimBlanks(S);
    String TimePart;
    if (size_t Blank = S.find(u' '); Blank != String::npos) {
        TimePart = S.substr(Blank);
        S = S.substr(0, Blank);
    }
    if (!ReadInt(S, *Order[2].Target)) return false;
    if (Day > 31 || Month > 12) return false;
    if (!TimePart.empty()) {
        TimePart = TrimBlanks(TimePart);
        size_t P = TimePart.find(TimeSep);
        if (P == String::npos || !ReadInt(TimePart.substr(0, P), Hour) || Hour > 23) return false;
        String Rest = TimePart.substr(P + 1);
        size_t Q = Rest.find(TimeSep);
        if (Q != String::npos) {
            if (!ReadInt(Rest.substr(0, Q), Minute) || !ReadInt(Rest.substr(Q + 1), Second) || Second > 60)
                return false;
        } else if (!ReadInt(Rest, Minute)) {
            return false;
        }
        if (Minute > 59) return false;
    }
    TDateTime D, T;
    if (Year <= 0 || Month <= 0 || Day <= 0 || Hour < 0 || Minute < 0 || Second < 0) return false;
    if (!TryEncodeDate(Word(Year), Word(Month), Word(Day), D) || !TryEncodeTime(Word(Hour), Word(Minute), Word(Second), 0, T))
        return false;
    Date = D + T;
    return true;
}

bool MatchCondition(const String& Piece, const String& Value) {
    TMatcher M(Piece, Value);
    return M.Condition(0, 0);
}

bool MatchConditionCase(const String& Piece, const String& Value, bool CaseSensitive) {
    if (CaseSensitive) return MatchCondition(Piece, Value);
    return MatchCondition(AnsiUpperCase(Piece), AnsiUpperCase(Value));
}

namespace {

// Joins the answer of a piece or group to the answers before it in its group:
// no combiner yet takes it, "&" ands, "(" (the text after a closing ")")
// ignores it, ";", "^" and "|" or.
void Combine(bool& Result, Char Op, bool Part) {
    switch (Op) {
        case 0: Result = Part; break;
        case u'&': Result = Result && Part; break;
        case u'(': break;
        default: Result = Result || Part; break;
    }
}

// The condition as its pieces and groups, read once and without recursion:
// a condition comes from the user and from stored layouts, and its nesting
// may be as deep as its length.
//
// The evaluator reads a group as a condition of its own: its text is trimmed,
// its blanks outside quotes go and one leading "=" goes. The whole condition
// has lost its unquoted blanks already, so the blanks left are those inside
// quotes; a group whose "(" stands inside quotes by the count from the start
// sees those blanks as unquoted and drops them all, and so do its own groups.
// Quotes themselves are counted from where a level's text is read on, as the
// evaluator erases what it has read.
TFilterSteps PrepareSteps(const String& Condition, bool CaseSensitive) {
    String S = StripUnquotedSpaces(TrimBlanks(Condition));
    if (!S.empty() && S[0] == u'=') S.erase(0, 1);
    const size_t N = S.size();
    constexpr size_t None = size_t(-1);
    // The ")" that closes each "(" (quotes do not count here), and whether
    // an odd number of quotes stands before each position.
    std::vector<size_t> Closing(N, None);
    std::vector<bool> OddQuotes(N + 1, false);
    {
        std::vector<size_t> Open;
        bool Odd = false;
        for (size_t i = 0; i < N; ++i) {
            OddQuotes[i] = Odd;
            if (S[i] == u'"') Odd = !Odd;
            if (S[i] == u'(') Open.push_back(i);
            else if (S[i] == u')' && !Open.empty()) {
                Closing[Open.back()] = i;
                Open.pop_back();
            }
        }
        OddQuotes[N] = Odd;
    }
    struct TLevel {
        size_t Pos, End;  // what is left of the level's text
        bool NoBlanks;    // the level's text has lost all its blanks
        Char Op;          // the combiner before what comes next
        Char JoinOp;      // how the group joins its parent
        size_t Resume;    // where the parent reads on after the group
    };
    auto IsCombiner = [](Char C) { return C == u'(' || C == u';' || C == u'^' || C == u'&' || C == u'|'; };
    TFilterSteps Result;
    Result.Texts.reserve(N);
    String Piece;
    auto AddPiece = [&](const TLevel& L, size_t From, size_t To) {
        if (L.Op == u'(') return;  // its answer would be ignored
        Piece.clear();
        for (size_t i = From; i < To; ++i)
            if (!(L.NoBlanks && S[i] == u' ')) Piece += S[i];
        const size_t Start = Result.Texts.size();
        Result.Texts += CaseSensitive ? Piece : AnsiUpperCase(Piece);
        Result.Steps.push_back({TFilterSteps::Piece, L.Op, unsigned(Start), unsigned(Result.Texts.size() - Start)});
    };
    std::vector<TLevel> Levels{{0, N, false, 0, 0, N}};
    while (!Levels.empty()) {
        TLevel& L = Levels.back();
        size_t D = L.Pos;
        bool Odd = false;
        while (D < L.End && (Odd || !IsCombiner(S[D]))) {
            if (S[D] == u'"') Odd = !Odd;
            ++D;
        }
        if (D == L.End) {
            AddPiece(L, L.Pos, L.End);
            const TLevel Done = L;
            Levels.pop_back();
            if (!Levels.empty()) {
                Result.Steps.push_back({TFilterSteps::Close, Done.JoinOp, 0, 0});
                Levels.back().Pos = Done.Resume;
            }
            continue;
        }
        size_t F = L.Pos;
        if (L.NoBlanks)
            while (F < L.End && S[F] == u' ') ++F;
        if (S[F] != u'(') {
            AddPiece(L, L.Pos, D);
            L.Op = S[D];
            L.Pos = D + 1;
            continue;
        }
        // A group; one never closed runs to the end of the level.
        const bool Closed = Closing[F] != None && Closing[F] < L.End;
        const size_t Resume = Closed ? Closing[F] + 1 : L.End;
        if (L.Op == u'(') {  // its answer would be ignored
            L.Pos = Resume;
            continue;
        }
        TLevel Child{F + 1, Closed ? Closing[F] : L.End, L.NoBlanks || OddQuotes[F], 0, L.Op, Resume};
        Result.Steps.push_back({TFilterSteps::Open, L.Op, 0, 0});
        L.Op = u'(';
        if (Child.NoBlanks) {
            size_t P = Child.Pos;
            while (P < Child.End && S[P] == u' ') ++P;
            if (P < Child.End && S[P] == u'=') Child.Pos = P + 1;
        } else {
            while (Child.Pos < Child.End && S[Child.Pos] == u' ') ++Child.Pos;
            while (Child.End > Child.Pos && S[Child.End - 1] == u' ') --Child.End;
            if (Child.Pos < Child.End && S[Child.Pos] == u'=') ++Child.Pos;
        }
        Levels.push_back(Child);
    }
    return Result;
}

// Goes through the steps with a stack of the open groups' answers so far.
bool RunSteps(const TFilterSteps& Prepared, const String& Value, std::vector<char>& Stack) {
    bool Result = true;
    Stack.clear();
    String Piece;
    for (const TFilterSteps::TStep& Step : Prepared.Steps) {
        switch (Step.Kind) {
            case TFilterSteps::Piece:
                Piece.assign(Prepared.Texts, Step.Start, Step.Length);
                Combine(Result, Step.Op, MatchCondition(Piece, Value));
                break;
            case TFilterSteps::Open:
                Stack.push_back(Result);
                Result = true;
                break;
            case TFilterSteps::Close: {
                const bool Part = Result;
                Result = Stack.back();
                Stack.pop_back();
                Combine(Result, Step.Op, Part);
                break;
            }
        }
    }
    return Result;
}

}  // namespace

bool MatchFilterExpression(const String& Condition, const String& Value, bool CaseSensitive) {
    std::vector<char> Stack;
    return RunSteps(PrepareSteps(Condition, CaseSensitive), CaseSensitive ? Value : AnsiUpperCase(Value), Stack);
}

namespace {

// "*" any run, "?" one character, every other character itself; the whole
// value must match (as the evaluator's wildcard leaf matches).
bool MatchPlainPattern(std::u16string_view P, std::u16string_view V) {
    size_t p = 0, v = 0, star = std::u16string_view::npos, mark = 0;
    while (v < V.size()) {
        if (p < P.size() && P[p] == u'*') {
            star = p++;
            mark = v;
        } else if (p < P.size() && (P[p] == u'?' || P[p] == V[v])) {
            ++p;
            ++v;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            v = ++mark;
        } else {
            return false;
        }
    }
    while (p < P.size() && P[p] == u'*') ++p;
    return p == P.size();
}

}  // namespace

TFilterExpression::TFilterExpression(const String& Condition, bool CaseSensitive)
    : FCondition(Condition), FCaseSensitive(CaseSensitive) {
    // As the evaluator reads a condition: blanks outside quotes go, one leading "=" too.
    String c = StripUnquotedSpaces(TrimBlanks(Condition));
    if (!c.empty() && c[0] == u'=') c.erase(0, 1);
    FPlainPattern = c.find_first_of(u"();^&|<>!\"") == String::npos;
    if (FPlainPattern) FPattern = CaseSensitive ? c : AnsiUpperCase(c);
    else FSteps = PrepareSteps(Condition, CaseSensitive);
}

bool TFilterExpression::Match(std::u16string_view Value) const {
    if (!FPlainPattern) return RunSteps(FSteps, FCaseSensitive ? String(Value) : AnsiUpperCase(String(Value)), FStack);
    if (FCaseSensitive) return MatchPlainPattern(FPattern, Value);
    FUpper.resize(Value.size());
    for (size_t i = 0; i < Value.size(); ++i) FUpper[i] = AnsiUpperChar(Value[i]);
    return MatchPlainPattern(FPattern, FUpper);
}
