// The drop-down edit's text: the value and its normalisation, the edit
// types that decide which typed characters are taken, numbers, the
// re-formatting on focus loss and the clipboard rules.

#include "controls/ExDropDown.h"

#include "framework/Clipboard.h"
#include "framework/Forms.h"
#include "framework/DesktopNumbers.h"
#include "framework/SysUtils.h"

#include "grid/foundation/DropDownUtil.h"
#include "grid/foundation/GridText.h"

#include <algorithm>
#include <cmath>

namespace {
// Both read the desktop number settings through DesktopNumbers() on every call, and every
// separator check in this file goes through them instead of a fixed '.' or ','.
Char Dec() { return DesktopNumbers().DecimalSeparator; }
Char Thou() { return DesktopNumbers().ThousandSeparator; }

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Fixed formats with ffFixed, so no thousand separators. Grouped formats with ffNumber, which
// inserts them. Both use 18 significant digits and the desktop format settings. General gives the
// shortest plain form and is used when FPrecision is negative.
String Fixed(double V, int Decimals) { return FloatToStrF(V, ffFixed, 18, Decimals, DesktopFormatSettings()); }
String Grouped(double V, int Decimals) { return FloatToStrF(V, ffNumber, 18, Decimals, DesktopFormatSettings()); }
String General(double V) { return FloatToStr(V, DesktopFormatSettings()); }

// The part of the value that the selection covers: what the clipboard
// events are told, the prefix and the suffix left out.
String SelectedValue(const TExCustomDropDown& Edit) {
    // Worked example: prefix "$", shown "$12.50", value "12.50", so valueStart 1 and valueEnd 6. A
    // selection from 0 of length 3 clamps to from 1 and to 3, giving "12".
    const String value = Edit.GetText();
    const int valueStart = int(Edit.Prefix().size()), valueEnd = valueStart + int(value.size());
    const int from = std::clamp(Edit.SelStart(), valueStart, valueEnd);
    const int to = std::clamp(Edit.SelStart() + Edit.SelLength(), from, valueEnd);
    return value.substr(size_t(from - valueStart), size_t(to - from));
}
}  // namespace

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------
String TExCustomDropDown::GetText() const {
    String s = TMaskEdit::Text();
    // The prefix is removed only when the shown text starts with it. The suffix's length is always
    // cut from the end, and min keeps a text shorter than the suffix from underflowing, so it
    // becomes empty. With prefix "$" and suffix " kg", "$5 kg" gives "5".
    if (!FPrefix.empty() && s.compare(0, FPrefix.size(), FPrefix) == 0) s.erase(0, FPrefix.size());
    if (!FSuffix.empty()) s.erase(s.size() - std::min(s.size(), FSuffix.size()));
    return s;
}

// Takes a bare value and adds the prefix and suffix. Worked example: with etMoney, FPrecision 2
// and ',' as the thousand separator, "1234.5" is shown as "1,234.50". TextToFloat strips
// separators first, so passing an already grouped value formats it the same way again.
void TExCustomDropDown::SetTextValue(const String& Value) {
    String v = Value;
    if (v.empty()) {
        // An empty value becomes "0" for the number types. For etHex it becomes "0" only when
        // NumberKindOfText reports a kind other than 0 or 5.
        if (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney) v = u"0";
        else if (FEditType == etHex) {
            const int kind = NumberKindOfText(v);
            if (kind != 0 && kind != 5) v = u"0";
        }
    }
    // The literal "Error" is kept as it is and never parsed into 0.
    if (FPrecision > 0 && !v.empty() && v != u"Error") {
        if (FEditType == etMoney) v = Grouped(TextToFloat(v), FPrecision);
        else if (FEditType == etFloat) v = Fixed(TextToFloat(v), FPrecision);
    }
    if (FEditType == etHex) v = UpperCase(v);
    TMaskEdit::SetText(FPrefix + v + FSuffix);
    // FOldText holds the bare value without prefix and suffix. Every programmatic set ends
    // unmodified.
    FOldText = v;
    SetModified(false);
}

// ---------------------------------------------------------------------------
// Edit type and precision
// ---------------------------------------------------------------------------
void TExCustomDropDown::SetEditType(TDropDownEditType Value) {
    // Setting the same type again does nothing, so the password char and the value are kept.
    if (FEditType == Value) return;
    FEditType = Value;
    if (Value == etPassword) {
        SetPasswordChar(u'*');
        FCanUndo = false;
    } else {
        SetPasswordChar(0);
    }
    // The current value is reset when NumberKindOfText rejects it for the new type. For etNumeric
    // that is any kind but 0; for etFloat and etMoney it is any kind above 1.
    const int kind = NumberKindOfText(GetText());
    if (Value == etNumeric && kind != 0) SetIntValue(0);
    else if ((Value == etFloat || Value == etMoney) && kind > 1) SetFloatValue(0);
    // Only at design time: switching to etFloat while FPrecision is 0 gives two decimals.
    if (ComponentState().Contains(csDesigning) && Value == etFloat && FPrecision == 0) SetPrecision(2);
}

void TExCustomDropDown::SetPrecision(int Value) {
    if (FPrecision == Value) return;
    // Precision applies only to etString, etFloat and etMoney; other types ignore the call and
    // keep FPrecision. The value is then re-formatted through SetFloatValue, which marks the edit
    // modified.
    if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
    FPrecision = Value;
    if (NumberKindOfText(GetText()) > 1) SetFloatValue(0);
    else SetFloatValue(GetFloatValue());
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------
double TExCustomDropDown::TextToFloat(const String& S) const {
    double v = 0;
    // Thousand separators are removed before parsing, so "1,234.50" gives 1234.5. Text that does
    // not parse gives 0.
    if (TryStrToFloat(StripThousandSeparators(S), v, DesktopFormatSettings())) return v;
    return 0;
}

double TExCustomDropDown::GetFloatValue() const {
    const String t = GetText();
    // Plain strings parse with a default-constructed TFormatSettings instead of the desktop ones,
    // and their separators are not stripped.
    if (FEditType == etString) {
        TFormatSettings plain;
        double v = 0;
        return TryStrToFloat(t, v, plain) ? v : 0;
    }
    // An empty text, "Error" or a lone minus, as left while typing a sign, counts as 0.
    if (t.empty() || t == u"Error" || t == u"-") return 0;
    return TextToFloat(t);
}

void TExCustomDropDown::SetFloatValue(double Value) {
    // etNumeric and etMoney get grouped text, etString and etFloat fixed text. Example: etFloat
    // with FPrecision 2 and 3.14159 gives "3.14". Other types leave the text alone but are still
    // marked modified.
    switch (FEditType) {
    case etString:
    case etFloat: SetTextValue(FPrecision < 0 ? General(Value) : Fixed(Value, FPrecision)); break;
    case etNumeric:
    case etMoney: SetTextValue(FPrecision < 0 ? General(Value) : Grouped(Value, FPrecision)); break;
    default: break;
    }
    SetModified(true);
}

void TExCustomDropDown::SetIntValue(int Value) {
    // Only etNumeric and etFloat take an integer; etMoney keeps its text.
    if (FEditType == etNumeric || FEditType == etFloat) SetTextValue(IntToStr(Value));
    SetModified(true);
}

void TExCustomDropDown::SetModified(bool Value) {
    // While loading, with the editor disabled or when read-only, neither the base flag nor
    // FIsModified changes.
    if (ComponentState().Contains(csLoading) || !FEditorEnabled || ReadOnly()) return;
    TMaskEdit::SetModified(Value);
    FIsModified = Value;
}

void TExCustomDropDown::SelectAll() {
    SetSelStart(0);
    // The selection covers the shown text, prefix and suffix included.
    SetSelLength(int(TMaskEdit::Text().size()));
}

void TExCustomDropDown::SelectBeforeDecimal() {
    const String t = TMaskEdit::Text();
    // Positions count on the shown text, prefix included. Without a separator the caret goes to 0.
    const auto p = t.find(Dec());
    SetSelStart(p == String::npos ? 0 : int(p));
    SetSelLength(0);
}

void TExCustomDropDown::SelectAfterDecimal() {
    const String t = TMaskEdit::Text();
    const auto p = t.find(Dec());
    // The caret lands just after the separator. Without one it goes to 0.
    SetSelStart(p == String::npos ? 0 : int(p) + 1);
    SetSelLength(0);
}

// ---------------------------------------------------------------------------
// Typed characters
// ---------------------------------------------------------------------------
bool TExCustomDropDown::ThousandDistanceAllows(const String& Text, int Caret) const {
    // Walks each thousand separator, cutting the text after it and shifting the caret by the same
    // amount, so each distance is measured from the caret. Any separator within 2 refuses; the
    // nearest must be exactly 3 away. Example "1,234" with caret 5: pos 2, d 3, true. With caret
    // 3: d 1, false.
    String s = Text;
    int caret = Caret, best = -1;
    for (auto p = s.find(Thou()); p != String::npos; p = s.find(Thou())) {
        const int pos = int(p) + 1;  // 1-based
        const int d = std::abs(pos - caret);
        if (d < 3) return false;
        if (best < 0 || d < best) best = d;
        if (pos < caret) caret -= pos;
        s.erase(0, p + 1);
    }
    return best == 3;
}

void TExCustomDropDown::TypeFloatChar(TWMKey& Message, Char Ch) {
    const Char d = Dec(), t = Thou();
    // ',' and '.' are accepted only when one of them is the desktop decimal or thousand separator.
    // Otherwise only control keys, minus and digits pass.
    if (Ch == u',' && d != u',' && t != u',') return;
    if (Ch == u'.' && d != u'.' && t != u'.') return;
    if (!(Ch == VK_BACK || Ch == VK_TAB || Ch == VK_RETURN || Ch == u',' || Ch == u'-' || Ch == u'.' || IsDigit(Ch)))
        return;
    const String text = TMaskEdit::Text();
    const String sel = SelText();
    const int caret = SelStart();
    // A decimal separator is not inserted when the text already has one outside the selection, or
    // when no decimals are allowed. With decimals it moves the caret past the existing one: in
    // "12.50" with caret 1, '.' puts the caret at 3.
    if (Ch == d && sel.find(d) == String::npos && (text.find(d) != String::npos || FPrecision == 0)) {
        if (FPrecision > 0) {
            const auto p = text.find(d);
            if (p != String::npos) {
                SetSelStart(int(p) + 1);
                SetSelLength(0);
            }
        }
        return;
    }
    // A comma that is not the thousand separator is refused when the text already has a comma that
    // the selection will not replace.
    if (Ch == u',' && Ch != t) {
        const auto p = text.find(u',');
        if (p != String::npos && !(int(p) >= caret && int(p) < caret + int(sel.size()))) return;
    }
    if ((Ch == t || Ch == d) && text.find(t) != String::npos && !ThousandDistanceAllows(text, caret)) return;
    const auto dp = text.find(d);
    // Overwrite in a full decimal part. Example FPrecision 2, "3.14", caret 3: 4-3=1 and 4-1-1=2
    // meet the limits, so "4" is selected and '9' gives "3.19". At caret 4 the digit is refused,
    // and a separator here is always refused.
    if (FPrecision > 0 && dp != String::npos && caret > int(dp) && int(text.size()) - caret <= FPrecision &&
        int(text.size()) - int(dp) - 1 >= FPrecision && sel.empty() && (IsDigit(Ch) || Ch == d)) {
        if (Ch == d || caret >= int(text.size())) return;
        // The digit overwrites the one after the caret.
        SetSelStart(caret);
        SetSelLength(1);
    }
    // A separator typed into an empty edit becomes "0" plus the separator, with the caret after
    // it.
    if (Ch == d && text.empty() && caret == 0) {
        TMaskEdit::SetText(String(u"0") + d);
        SetSelStart(2);
        SetSelLength(0);
        SetModified(true);
        return;
    }
    PassChar(Message);
}

void TExCustomDropDown::PassChar(TWMKey& Message) {
    // The control codes of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z become messages, so the clipboard
    // handlers below and their events run. Every other character goes to the default handler.
    switch (Message.CharCode()) {
    case 3: Perform(WM_COPY); return;
    case 22: Perform(WM_PASTE); return;
    case 24: Perform(WM_CUT); return;
    case 26: Perform(WM_UNDO); return;
    default: break;
    }
    DefaultHandler(Message.Message);
}

// A character as it reaches the edit type's rule: the text before it, whether it replaces the whole text and
// whether Ctrl is held.
struct TExCustomDropDown::TTypedChar {
    Char Ch;
    String Before;
    bool AllSelected;
    bool Ctrl;
};

// Enter and Esc go to the parent as key presses of its own; a form that previews keys sees the character too.
void TExCustomDropDown::PassKeyToParent(TWMKey& Message, Char Key) {
    TCustomForm* form = GetParentForm(this);
    // The key down is always posted. Without key preview the matching key up is posted too, and
    // the character never reaches the text.
    PostMessage(Parent()->Handle(), WM_KEYDOWN, Key);
    if (form && form->KeyPreview()) {
        Message.SetCharCode(Key);
        DefaultHandler(Message.Message);
    } else {
        PostMessage(Parent()->Handle(), WM_KEYUP, Key);
    }
}

// Backspace never deletes into the prefix; emptying a wholly selected text tells the change at once.
void TExCustomDropDown::TypeBackspace(TWMKey& Message, bool AllSelected) {
    // With a prefix or a suffix, a Backspace with nothing selected at or before the prefix's end
    // is dropped.
    if ((!FPrefix.empty() || !FSuffix.empty()) && SelLength() == 0 && SelStart() <= int(FPrefix.size())) return;
    PassChar(Message);
    // WMChar raised FBlockChange for a whole selection, so CNCommand swallowed this deletion's
    // EN_CHANGE; Change is therefore called here directly.
    if (AllSelected && TMaskEdit::Text().empty()) {
        FBlockChange = false;
        Change();
    }
    if (TMaskEdit::Modified()) FIsModified = true;
}

// The characters every edit type treats alike: Enter, the clipboard keys, Backspace, the minus of a number and
// a whole part at its length limit. True when the character ends there.
bool TExCustomDropDown::TypeCommonChar(TWMKey& Message, Char Ch, bool AllSelected, bool Ctrl) {
    // Char 10 is Ctrl+Enter. Neither it nor Enter is inserted, and a plain char 10 is also dropped
    // further down.
    if (Ch == 10 && Ctrl) return true;  // Ctrl+Enter
    if (Ch == VK_RETURN) return true;
    if (Ctrl && (Ch == 3 || Ch == 22 || Ch == 24)) {
        PassChar(Message);
        return true;
    }
    if (Ch == VK_BACK) {
        TypeBackspace(Message, AllSelected);
        return true;
    }
    const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
    // For etNumeric and etFloat a minus is never inserted as a typed character. In etMoney a minus
    // that ToggleSign does not take goes on to the money rule.
    if (Ch == u'-' && number && FSigned && ToggleSign()) {
        FBlockChange = false;
        return true;
    }
    if (Ch == u'-' && (FEditType == etNumeric || FEditType == etFloat)) {
        FBlockChange = false;
        return true;
    }
    if (Ch == 10) return true;
    // The limit counts digits of the whole part only. Example limit 3, "123.4": at caret 2 any
    // character but the separator is refused, while at caret 4 decimals may still be typed.
    if (FLengthLimit > 0 && number && Ch != Dec() && SelLength() == 0) {
        const String t = TMaskEdit::Text();
        const auto dp = t.find(Dec());
        if ((dp == String::npos || SelStart() <= int(dp)) && WholeDigits(t) >= FLengthLimit) return true;
    }
    return false;
}

void TExCustomDropDown::TypeNumericChar(TWMKey& Message, const TTypedChar& T) {
    // The minus was handled in TypeCommonChar, so only digits, Tab and Ctrl combinations reach the
    // edit.
    if (T.Ch == VK_TAB || IsDigit(T.Ch) || T.Ctrl) PassChar(Message);
}

void TExCustomDropDown::TypeDecimalChar(TWMKey& Message, const TTypedChar& T) { TypeFloatChar(Message, T.Ch); }

void TExCustomDropDown::TypeMoneyChar(TWMKey& Message, const TTypedChar& T) {
    // With FPrecision 2, the separator over a whole selection shows "0.00" through SetTextValue
    // and puts the caret after the separator.
    if (T.Ch == Dec() && FPrecision > 0 && T.AllSelected) {
        // D over the whole text starts a new amount.
        FBlockChange = false;
        SetTextValue(String(u"0") + Dec() + u"0");
        SelectAfterDecimal();
        return;
    }
    TypeFloatChar(Message, T.Ch);
    // Any other change of the text regroups the whole part at once.
    if (T.Ch != Dec() && TMaskEdit::Text() != T.Before) FormatMoney();
}

void TExCustomDropDown::TypeCasedChar(TWMKey& Message, const TTypedChar& T) {
    // The character is converted alone and passed on as the converted one.
    const String c = FEditType == etUppercase ? UpperCase(String(1, T.Ch)) : LowerCase(String(1, T.Ch));
    Message.SetCharCode(Word(c[0]));
    PassChar(Message);
}

void TExCustomDropDown::TypeMixedCaseChar(TWMKey& Message, const TTypedChar&) {
    // The whole shown text is re-cased after the character lands, prefix included, and the caret
    // is put back where typing left it.
    PassChar(Message);
    const int caret = SelStart();
    TMaskEdit::SetText(ToProperCase(TMaskEdit::Text()));
    SetSelStart(caret);
}

// Digits and separators, never two separators side by side nor one inside the prefix.
void TExCustomDropDown::TypeRangeChar(TWMKey& Message, const TTypedChar& T) {
    // The separators are ',', '-' and ';'. The index c runs over the shown text before typing.
    // Example: in "1-5" with caret 2, ',' sees '-' at index 1 and is refused.
    auto isSep = [](Char x) { return x == u',' || x == u'-' || x == u';'; };
    const bool sep = isSep(T.Ch);
    if (!(IsDigit(T.Ch) || sep || T.Ch == VK_TAB)) return;
    if (sep) {
        const int c = SelStart();
        const String& s = T.Before;
        if (c < int(FPrefix.size()) || (c > 0 && isSep(s[size_t(c - 1)])) || (c < int(s.size()) && isSep(s[size_t(c)])))
            return;
    }
    PassChar(Message);
}

void TExCustomDropDown::TypeHexChar(TWMKey& Message, const TTypedChar& T) {
    const Char ch = T.Ch;
    // Case is not changed while typing; SetTextValue upper-cases the value when it is set.
    if (ch == VK_TAB || ch == u'-' || IsDigit(ch) || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f'))
        PassChar(Message);
}

void TExCustomDropDown::TypeAlphaNumericChar(TWMKey& Message, const TTypedChar& T) {
    const Char ch = T.Ch;
    if (ch == VK_TAB || IsDigit(ch) || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) PassChar(Message);
}

void TExCustomDropDown::TypeValidChar(TWMKey& Message, const TTypedChar& T) {
    // Tab passes only when it is in FValidChars. Enter, Backspace and the clipboard keys were
    // handled before this point.
    if (FValidChars.find(T.Ch) != String::npos) PassChar(Message);
}

// Plain text and passwords take every character.
void TExCustomDropDown::TypeFreeChar(TWMKey& Message, const TTypedChar&) {
    // The edit is marked modified even when the default handler does not change the text.
    SetModified(true);
    PassChar(Message);
}

void TExCustomDropDown::TypeByEditType(TWMKey& Message, const TTypedChar& Typed) {
    using THandler = void (TExCustomDropDown::*)(TWMKey&, const TTypedChar&);
    // Types without an entry, such as etString and etPassword, take every character through
    // TypeFreeChar.
    static const struct {
        TDropDownEditType Type;
        THandler Handle;
    } Handlers[] = {
        {etNumeric, &TExCustomDropDown::TypeNumericChar},
        {etFloat, &TExCustomDropDown::TypeDecimalChar},
        {etMoney, &TExCustomDropDown::TypeMoneyChar},
        {etUppercase, &TExCustomDropDown::TypeCasedChar},
        {etLowerCase, &TExCustomDropDown::TypeCasedChar},
        {etMixedCase, &TExCustomDropDown::TypeMixedCaseChar},
        {etRange, &TExCustomDropDown::TypeRangeChar},
        {etHex, &TExCustomDropDown::TypeHexChar},
        {etAlphaNumeric, &TExCustomDropDown::TypeAlphaNumericChar},
        {etValidChars, &TExCustomDropDown::TypeValidChar},
    };
    for (const auto& Entry : Handlers)
        if (Entry.Type == FEditType) return (this->*Entry.Handle)(Message, Typed);
    TypeFreeChar(Message, Typed);
}

void TExCustomDropDown::WMChar(TWMKey& Message) {
    // The key event comes first: it may change or take the character.
    const Char typed = Char(Message.CharCode());
    // Enter and Esc are forwarded even when the key event took them, unless FDefaultHandling is
    // set or there is no parent.
    const bool taken = DoKeyPress(Message);
    if ((typed == VK_RETURN || typed == VK_ESCAPE) && !FDefaultHandling && Parent()) {
        PassKeyToParent(Message, typed);
        return;
    }
    if (taken || !FEditorEnabled) return;
    // The keypad's decimal key (bit 6 of its scan code) types the separator.
    if (FExcelStyleDecimalSeparator && (Message.CharCode() == u'.' || Message.CharCode() == u',') &&
        ((Message.KeyData() >> 16) & 0x40) != 0)
        Message.SetCharCode(Dec());
    const Char ch = Char(Message.CharCode());
    const String whole = TMaskEdit::Text();
    // An empty text never counts as wholly selected. The raised flag makes CNCommand swallow the
    // next EN_CHANGE, and the handlers that finish such a change themselves lower it.
    const bool allSelected = !whole.empty() && SelLength() == int(whole.size());
    if (allSelected) FBlockChange = true;
    // Ctrl comes from the live keyboard state, where a negative value means the key is down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (TypeCommonChar(Message, ch, allSelected, ctrl)) return;
    const String before = TMaskEdit::Text();
    TypeByEditType(Message, TTypedChar{ch, before, allSelected, ctrl});
    // A refused character leaves the text as it was: the swallowed
    // notification would otherwise eat the next real change.
    if (TMaskEdit::Text() == before) FBlockChange = false;
    if (TMaskEdit::Modified()) FIsModified = true;
}

// Keeps only the digits of the whole part and regroups them from the right. The sign, decimal
// part, prefix and suffix are kept. Example "-1234567.8": whole "1234567", separators go in at 4
// then 1, giving "-1,234,567.8".
void TExCustomDropDown::FormatMoney() {
    const String value = GetText();
    if (value.empty() || value == u"-") return;
    const bool negative = value[0] == u'-';
    const auto dp = value.find(Dec());
    String whole;
    for (Char c : value.substr(negative ? 1 : 0, dp == String::npos ? String::npos : dp - (negative ? 1 : 0)))
        if (c >= u'0' && c <= u'9') whole += c;
    if (FAutoThousandSeparator)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(size_t(i), 1, Thou());
    const String shown = FPrefix + (negative ? u"-" : u"") + whole + (dp == String::npos ? String() : value.substr(dp)) + FSuffix;
    const String old = TMaskEdit::Text();
    if (shown == old) return;
    // The caret keeps its distance from the end.
    const int fromEnd = int(old.size()) - SelStart();
    // The flag swallows the EN_CHANGE of this re-format. It is lowered afterwards so it cannot
    // swallow a later change if none arrived.
    FBlockChange = true;
    TMaskEdit::SetText(shown);
    FBlockChange = false;
    SetSelStart(std::max(0, int(shown.size()) - fromEnd));
    SetSelLength(0);
}

int TExCustomDropDown::WholeDigits(const String& Text) const {
    // Signs and thousand separators do not count.
    int n = 0;
    // Counting stops at the first decimal separator: "-1,234.56" gives 4.
    for (Char c : Text) {
        if (c == Dec()) break;
        if (c >= u'0' && c <= u'9') ++n;
    }
    return n;
}

bool TExCustomDropDown::ToggleSign() {
    const String whole = TMaskEdit::Text();
    // With a selection only etNumeric acts, and only when the whole text is selected, which it
    // replaces by "-". Otherwise false lets the caller decide.
    if (SelLength() > 0) {
        if (FEditType == etNumeric && SelLength() == int(whole.size())) {
            TMaskEdit::SetText(u"-");
            SetSelStart(1);
            SetSelLength(0);
            SetModified(true);
            return true;
        }
        return false;
    }
    const int caret = SelStart();
    const String value = GetText();
    // Without a minus one goes in after the prefix: "$12" with caret 3 becomes "$-12" with caret
    // 4. Otherwise the value's first character is removed, and the caret does not move before the
    // prefix's end.
    if (value.find(u'-') == String::npos) {
        TMaskEdit::SetText(FPrefix + u"-" + value + FSuffix);
        SetSelStart(caret + 1);
    } else {
        String v = value;
        v.erase(0, 1);
        TMaskEdit::SetText(FPrefix + v + FSuffix);
        SetSelStart(std::max(int(FPrefix.size()), caret - 1));
    }
    SetSelLength(0);
    SetModified(true);
    return true;
}

// ---------------------------------------------------------------------------
// Change notifications and focus loss
// ---------------------------------------------------------------------------
void TExCustomDropDown::CNCommand(TWMCommand& Message) {
    // Exactly one EN_CHANGE is swallowed per raise, because the flag is lowered as it is consumed.
    if (Message.NotifyCode() == EN_CHANGE && FBlockChange) {
        FBlockChange = false;
        return;
    }
    TMaskEdit::CNCommand(Message);
}

void TExCustomDropDown::Change() { TMaskEdit::Change(); }

void TExCustomDropDown::WMKillFocus(TMessage& Message) {
    if (!ComponentState().Contains(csLoading)) {
        const String t = GetText();
        // Float and money with decimals are re-formatted on leaving, so "3.1" becomes "3.10" with
        // FPrecision 2. The earlier modified state is restored because SetFloatValue always sets
        // it.
        if ((FEditType == etFloat || FEditType == etMoney) && FPrecision > 0) {
            const bool modified = FIsModified;
            SetFloatValue(GetFloatValue());
            SetModified(modified);
        } else if (FEditType == etNumeric && t.empty()) {
            // An empty numeric edit shows 0 once it loses focus.
            SetTextValue(u"0");
        }
    }
    TMaskEdit::Dispatch(Message);
    // With the editor disabled the control is repainted after the base handling.
    if (!FEditorEnabled) Invalidate();
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------
void TExCustomDropDown::WMPaste(TMessage& Message) {
    // The paste event is told the selected part of the value, not the clipboard text, and may
    // veto.
    if (ReadOnly() || !Clipboard().HasText()) return;
    const String clip = Clipboard().AsText();
    bool allow = true;
    if (OnClipboardPaste) OnClipboardPaste(this, SelectedValue(*this), allow);
    if (!allow) return;
    const String text = TMaskEdit::Text();
    const int start = SelStart(), len = SelLength();
    // The replaced selection is taken off the total. Example: MaxLength 5, text "123", selection 1
    // and clip "456" gives 3+3-1=5, which is accepted.
    if (MaxLength() > 0 && int(clip.size() + text.size()) - len > MaxLength()) return;
    String n = text;
    n.replace(size_t(start), size_t(len), clip);
    const bool hadSelection = len > 0;
    switch (FEditType) {
    case etString:
    case etPassword: SetTextValue(n); break;
    case etNumeric:
        // A numeric paste is accepted only when NumberKindOfText gives 0 and there is no minus.
        // Otherwise the text stays as it was.
        if (NumberKindOfText(n) == 0 && n.find(u'-') == String::npos) {
            SetTextValue(n);
            SetModified(true);
        }
        break;
    case etFloat: {
        const int kind = NumberKindOfText(n);
        // A float paste needs kind 0 or 1 and no minus, and with FPrecision 0 the clipboard may
        // not bring a decimal separator. An accepted value is then re-formatted.
        if ((kind == 0 || kind == 1) && (FPrecision != 0 || clip.find(Dec()) == String::npos) &&
            n.find(u'-') == String::npos) {
            SetTextValue(n);
            SetFloatValue(GetFloatValue());
            SetModified(true);
        }
        break;
    }
    // Every other type uses the default paste, and the selection handling below is skipped.
    default: TMaskEdit::Dispatch(Message); return;
    }
    // A replaced selection ends with the pasted text selected; otherwise the caret stands after
    // it.
    SetSelStart(hadSelection ? start : start + int(clip.size()));
    SetSelLength(hadSelection ? int(clip.size()) : 0);
    if (FEditType == etString) SetModified(true);
}

void TExCustomDropDown::WMCut(TMessage& Message) {
    if (!FEditorEnabled || ReadOnly()) return;
    // FBlockCopy stays raised through both the event and the default cut, and is lowered
    // afterwards whether or not the cut was allowed.
    FBlockCopy = true;
    bool allow = true;
    if (OnClipboardCut) OnClipboardCut(this, SelectedValue(*this), allow);
    if (allow) TMaskEdit::Dispatch(Message);
    FBlockCopy = false;
}

void TExCustomDropDown::WMCopy(TMessage& Message) {
    // Copy runs even when read-only or with the editor disabled; only the event can stop it.
    bool allow = true;
    if (OnClipboardCopy) OnClipboardCopy(this, SelectedValue(*this), allow);
    if (allow) TMaskEdit::Dispatch(Message);
}
