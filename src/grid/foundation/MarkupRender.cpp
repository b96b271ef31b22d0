/*
 * Draws, measures and hit-tests a small HTML-like markup inside a rectangle on a canvas.
 * DrawHTMLText hands the work to a TRenderer, whose Run decodes entities, turns line breaks into
 * BR tags and then works line by line. Each line is laid out twice: a first pass measures it,
 * decides where it breaks and records plain text and mouse hits; a second pass replays exactly the
 * markup the first pass consumed, to draw it or to hit-test it at its aligned position. Both
 * passes start from the same TFlags copy and each keeps its own font across lines. Tags go to
 * handlers chosen by their first letter, and these change the canvas font, brush and flags. The
 * highlight colours, the theming flag and the saved rotation font are shared between calls.
 */
#include "grid/foundation/MarkupRender.h"

#include "framework/ImgList.h"
#include "framework/ShellApi.h"
#include "framework/SysUtils.h"
#include "grid/foundation/ExStyleIF.h"
#include "grid/foundation/ExXPVS.h"
#include "grid/foundation/GridText.h"
#include "grid/foundation/Markup.h"
#include "grid/foundation/PictureContainer.h"

#include <algorithm>
#include <cmath>

namespace {

// Set by DetectWinXPOrLater; until that is called, theming is assumed possible.
bool WinXPOrLater = true;

// Bottom-aligned single lines with tabs expanded and external leading.
constexpr unsigned MarkupTextFlags = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
// Pixels per list level, and also the room for a bullet.
constexpr int ListIndent = 12;
// The control height used when a control tag gives no HEIGHT; a larger HEIGHT enlarges the face.
constexpr int DefaultControlHeight = 25;
// Frame colour for edit-like controls when themes are in use.
constexpr TColor ThemedFrameColor = 0xB99D7F;

// Set by <P ALIGN> and kept for the following lines until another paragraph changes it.
enum TAlign { alLeftText, alRightText, alCenterText };

// The flags and saved colours that run across lines; both passes of a line
// start from the same copy, so they end the line in the same state.
struct TFlags {
    bool InAnchor = false;
    bool Sub = false, Sup = false, Shadow = false, Hidden = false, ErrorMark = false, ParaBk = false;
    int ListLevel = 0;
    // Anchors opened so far. It is 1-based once incremented, compared with HoverAnchorNumber, and
    // minus one with the 0-based FocusAnchorIndex.
    int AnchorCount = 0;
    int ImageCount = 0;
    String AnchorHref, AnchorTitle;
    // Where the hot anchor began (width, line top and line index); AnchorEnd builds HotAnchorRect
    // from these.
    int AnchorStartX = 0, AnchorStartTop = 0, AnchorStartLine = 0;
    // Set when the mouse lies over the current anchor's text, so AnchorEnd reports its rectangle.
    bool AnchorMarked = false;
    // Colours saved when a tag opens, so its closing tag can put them back.
    TColor HoverSavedBrush = clNone, HoverSavedText = clNone;
    TColor FontSavedBrush = clNone;
    TColor HiSavedText = clNone, HiSavedBrush = clNone;
    TColor ParaSavedBrush = clNone;
    // The focused anchor's rectangle, built up across lines as it is drawn.
    TRect FocusRect;
};

String Upper(const String& S) { return UpperCase(S); }

bool Contains(const String& S, const char16_t* Sub) { return S.find(Sub) != String::npos; }

// "&nbsp;", "&lt;" and "&gt;" inside a run, in one pass.
String DecodeRun(const String& Run) {
    // Runs without '&' are returned unchanged.
    if (Run.find(u'&') == String::npos) return Run;
    String Out;
    for (size_t i = 0; i < Run.size();) {
        // basic_string::compare clamps the length at the string's end, so a short tail simply
        // fails to match. For example "a&lt;b" becomes "a<b".
        if (Run.compare(i, 6, u"&nbsp;") == 0) {
            Out += u' ';
            i += 6;
        } else if (Run.compare(i, 4, u"&lt;") == 0) {
            Out += u'<';
            i += 4;
        } else if (Run.compare(i, 4, u"&gt;") == 0) {
            Out += u'>';
            i += 4;
        } else {
            Out += Run[i++];
        }
    }
    return Out;
}

// The entity sweep before layout: once, never decoding its own output.
// "&amp;" becomes "&&" in text (one shown "&") and "&" inside tags.
String DecodeSweep(const String& Text) {
    static const struct {
        const char16_t* Entity;
        const char16_t* Text;
    } Table[] = {{u"&amp;", u"&&"},   {u"&quot;", u"\""},   {u"&sect;", u"\u00A7"}, {u"&permil;", u"\u2030"},
                 {u"&reg;", u"\u00AE"}, {u"&copy;", u"\u00A9"}, {u"&para;", u"\u00B6"}, {u"&trade;", u"\u2122"},
                 {u"&euro;", u"\u20AC"}};
    String Out;
    bool InTag = false;
    for (size_t i = 0; i < Text.size();) {
        Char C = Text[i];
        if (C == u'<') InTag = true;
        if (C == u'>') InTag = false;
        bool Done = false;
        if (C == u'&')
            for (const auto& E : Table) {
                String Ent(E.Entity);
                // Names are compared in upper case and after a length check, so "&COPY;" matches
                // too.
                if (Text.size() - i >= Ent.size() && Upper(Text.substr(i, Ent.size())) == Upper(Ent)) {
                    // Inside a tag a link such as href="x?a=1&amp;b=2" becomes x?a=1&b=2.
                    Out += (InTag && Ent == u"&amp;") ? String(u"&") : String(E.Text);
                    i += Ent.size();
                    Done = true;
                    break;
                }
            }
        // A '&' that starts no known entity is copied as it is.
        if (!Done) Out += Text[i++];
    }
    return Out;
}

TColor ReadColor(const String& Value) {
    // A value starting with '#' is read as hex; anything else is lowercased in ASCII and looked up
    // as a colour name.
    if (!Value.empty() && Value[0] == u'#') return HTMLHexToColor(Value);
    String Lower = Value;
    for (Char& c : Lower)
        if (c >= u'A' && c <= u'Z') c = Char(c + 32);
    return HTMLColorNameToColor(Lower);
}

// From is 1-based: From 6 starts the search at index 5, just past "<FONT", and 0 or 1 searches
// from the start.
bool HasAttr(const String& Tag, const char16_t* Name, int From) {
    size_t Start = size_t(std::max(From, 1) - 1);
    return Start <= Tag.size() && Tag.find(Name, Start) != String::npos;
}

// The quoted value of a link attribute named in any case ("href" as "HREF");
// the value keeps its own case. Found tells whether the name occurs.
String LinkAttribute(const String& Tag, const char16_t* Name, bool* Found = nullptr) {
    // The search starts at index 2, past "<A". The name is passed on as it appears in the tag,
    // with a 1-based position.
    const size_t P = Upper(Tag).find(Name, 2);
    if (Found) *Found = P != String::npos;
    if (P == String::npos) return String();
    return MarkupTagAttribute(Tag, Tag.substr(P, std::char_traits<char16_t>::length(Name)), int(P) + 1);
}

// The canvas font before the first rotation, shared by all renderers; RotationSaved tells whether
// it holds one.
TFont SavedRotationFont;
bool RotationSaved = false;

// Built for a single DrawHTMLText call; it holds references to the caller's canvas, arguments and
// result.
class TRenderer {
public:
    TRenderer(TCanvas& C, const TRect& R, const TMarkupDrawArgs& A, TMarkupDrawResult& O)
        : Canvas(C), Rect(R), In(A), Out(O) {}

    bool Run(const String& Text);

private:
    TCanvas& Canvas;
    TRect Rect;
    const TMarkupDrawArgs& In;
    TMarkupDrawResult& Out;

    // The canvas font on entry. Closing tags take their colour, name and size from it, and Run
    // restores it at the end.
    TFont BaseFont;
    // The entry brush colour, or clNone if the brush was clear; used to hide blinking text and to
    // clear animated picture areas.
    TColor EntryBrush = clNone;
    bool Themed = false;
    unsigned TextFlags = 0;
    TFlags F;
    TAlign Align = alLeftText;
    int Indent = 0;
    // The number of the image the mouse was last found over inside a link; when that image is laid
    // out again, its ALT source is shown instead.
    int HotImage = -1;
    int LineIndex = 0;

    // Per line.
    int LineHeight = 0, SubExtra = 0, SupExtra = 0, TextOffset = 0;
    // Per pass.
    bool Measuring = false, Drawing = false, FirstPass = false;
    TRect LR;
    // LineWidth is the width laid out so far, measured from LR.Left; CurX is the absolute x where
    // the next item goes.
    int LineWidth = 0;
    int CurX = 0;
    // Right-to-left runs stand right-justified before the ones drawn already:
    // the right edge of the room left on the line.
    int RunRight = 0;
    bool RightToLeftRuns() const { return (TextFlags & DT_RTLREADING) && (TextFlags & DT_RIGHT); }
    // LineEnd comes from a break tag or a run that does not fit; LineFull comes from an item that
    // does not fit and is left unconsumed; ListSeen marks an item already on this line.
    bool LineEnd = false, LineFull = false, ListSeen = false;
    // The width of a blank ending the last run; Layout takes it off the line's width, so alignment
    // ignores it.
    int TrailingWidth = 0;
    String LineVisible;
    bool AnchorHit = false, ControlHit = false;

    // Height of a line holding both an ascender and a descender, used as the base line height.
    int GhHeight() { return Canvas.TextHeight(u"gh"); }
    int Avail() const { return LR.Right - LR.Left; }
    void SetBrush(TColor C) { Canvas.Brush().SetColor(C); }
    TColor BrushOrNone() const { return Canvas.Brush().Style() == bsClear ? clNone : Canvas.Brush().Color(); }
    // Measured in a huge rectangle and without end ellipsis, so the ellipsis cannot shorten the
    // result.
    int RunWidth(const String& S) {
        TRect R = {0, 0, 0x3FFFFFFF, 0x3FFFFFFF};
        Canvas.DrawText(S, R, (TextFlags & ~DT_END_ELLIPSIS) | DT_CALCRECT);
        return R.Width();
    }

    void Layout(String& Text, String& Consumed);
    void TextRun(String& Text, String& Consumed);
    void Tag(String& Text, String& Consumed);
    void OpenTag(const String& T);
    // OpenTag's handlers, by the tag's first letter.
    void OpenAnchorTag(const String& T, const String& UT, Char C2);
    void OpenBTag(const String& T, const String& UT, Char C2);
    void BodyBackground(const String& T, const String& UT);
    void BodyColor(const String& UT);
    void OpenControlTag(const String& T, const String& UT, Char C2);
    void OpenErrorTag(const String& T, const String& UT, Char C2);
    void OpenFontTag(const String& T, const String& UT, Char C2);
    void OpenHTag(const String& T, const String& UT, Char C2);
    void OpenITag(const String& T, const String& UT, Char C2);
    void OpenListItemTag(const String& T, const String& UT, Char C2);
    void OpenParagraphTag(const String& T, const String& UT, Char C2);
    void OpenRotateTag(const String& T, const String& UT, Char C2);
    void OpenSTag(const String& T, const String& UT, Char C2);
    void OpenUTag(const String& T, const String& UT, Char C2);
    void OpenHiddenTag(const String& T, const String& UT, Char C2);
    void CloseTag(const String& T);
    void Anchor(const String& T);
    void AnchorEnd();
    void Image(const String& T, const String& UT);
    void Control(const String& T);
    void Place(int W, int H);
    void ControlFace(const TControlTag& C, int W, int FaceHeight, int ControlHeight);
    THTMLPicture* FindPicture(const String& Src);
    void FillBand(int Top, int Height);
    void DrawRun(const String& S, TRect R);
};

THTMLPicture* TRenderer::FindPicture(const String& Src) {
    // A source without a colon is a name in the picture container. A source with "://" goes to the
    // cache. Any other colon form, such as "C:\a.png", finds nothing.
    if (!Contains(Src, u":")) return In.Pictures ? In.Pictures->FindPicture(Src) : nullptr;
    if (!Contains(Src, u"://") || !In.PictureCache) return nullptr;
    THTMLPicture* P = In.PictureCache->FindPicture(Src);
    if (!P) {
        THTMLPicture* New = In.PictureCache->AddPicture();
        New->SetAsynch(false);
        try {
            New->LoadFromURL(Src);
        } catch (const Exception&) {
            // A picture that does not decode takes no space, as a missing one.
        }
        // The ID is set to the URL even when loading failed, so later lookups find this entry and
        // do not load it again.
        if (New->ID().empty()) New->SetID(Src);
        P = In.PictureCache->FindPicture(Src);
    }
    return P;
}

void TRenderer::FillBand(int Top, int Height) {
    // The pen takes the brush colour, so the band has no outline of another colour; it spans the
    // whole rectangle's width.
    Canvas.Pen().SetColor(Canvas.Brush().Color());
    Canvas.Rectangle(Rect.Left, Top, Rect.Right, Top + Height);
}

void TRenderer::DrawRun(const String& S, TRect R) {
    // The shadow is drawn first, offset by ShadowShift with a clear brush so it does not cover
    // neighbours, and the run is drawn over it.
    if (F.Shadow) {
        TColor Saved = Canvas.Font().Color();
        TColor SavedBrush = Canvas.Brush().Color();
        Canvas.Font().SetColor(In.ShadowColor);
        SetBrush(clNone);
        TRect SR = R;
        OffsetRect(SR, In.ShadowShift, In.ShadowShift);
        Canvas.DrawText(S, SR, TextFlags);
        Canvas.Font().SetColor(Saved);
        SetBrush(SavedBrush);
    }
    Canvas.DrawText(S, R, TextFlags);
}

void TRenderer::TextRun(String& Text, String& Consumed) {
    size_t Lt = Text.find(u'<');
    // A run reaches the next '<'. With WrapWords it ends after the next blank, so "ab cd<B>" gives
    // the run "ab " first.
    size_t N = Lt == String::npos ? Text.size() : Lt;
    if (In.WrapWords) {
        size_t Blank = Text.find(u' ');
        if (Blank != String::npos && Blank < N) N = Blank + 1;
    }
    String Raw = Text.substr(0, N);
    String Run = DecodeRun(Raw);
    if (Run.empty()) return;
    // Hidden text still counts toward the line's height and sub/sup room, and toward PlainText.
    int H = Canvas.TextHeight(Run);
    if (F.Sub) SubExtra = std::max(SubExtra, H / 4);
    if (F.Sup) SupExtra = std::max(SupExtra, H / 4);
    LineHeight = std::max(LineHeight, H);
    if (FirstPass) Out.PlainText += Run;
    if (F.Hidden) {
        Consumed += Raw;
        Text.erase(0, N);
        return;
    }
    int W = 0;
    if (Measuring) {
        W = RunWidth(Run);
        LineWidth += W;
        // Right-to-left runs are counted from the line's right edge.
        int Mx = RightToLeftRuns() ? LR.Right - In.MouseX : In.MouseX - LR.Left;
        // The run spans LineWidth - W to LineWidth. With runs 20 and 15 wide and Mx at 30, the
        // second run (20..35) is hit.
        if (Mx >= LineWidth - W && Mx <= LineWidth && F.InAnchor) {
            AnchorHit = true;
            // The link is reported only when the mouse lies below the line's top.
            if (In.MouseY > LR.Top) {
                Out.AnchorHref = F.AnchorHref;
                Out.AnchorTitle = F.AnchorTitle;
                F.AnchorMarked = true;
            }
        }
    }
    if (Drawing) {
        // The run fills CurX to RunRight; with DT_RIGHT, right-to-left text sits at RunRight.
        TRect R = {CurX, LR.Top, RunRight, LR.Bottom};
        if (F.Sup) R.Bottom -= SupExtra;
        if (F.Sub) R.Bottom += SubExtra;
        // TextOffset raises the text for an image aligned TOP or MIDDLE.
        R.Bottom -= TextOffset;
        DrawRun(Run, R);
        W = RunWidth(Run);
        LineWidth += W;
        if (F.InAnchor && F.AnchorCount - 1 == In.FocusAnchorIndex) Out.FocusHref = F.AnchorHref;
        if (F.ErrorMark) {
            // A red zigzag along the line's bottom, two pixels per step.
            const int RunLeft = RightToLeftRuns() ? RunRight - W : CurX;
            // X0 is rounded down to even, and the phase comes from X0 mod 4, so the zigzag follows
            // absolute x and adjoining runs join up. For RunLeft 13, X0 is 12 and the zigzag
            // starts below.
            int X0 = RunLeft - RunLeft % 2;
            int B = LR.Bottom;
            bool Below = X0 % 4 == 0;
            TColor SavedPen = Canvas.Pen().Color();
            int SavedWidth = Canvas.Pen().Width();
            Canvas.Pen().SetColor(0x0000FF);
            Canvas.Pen().SetWidth(1);
            Canvas.MoveTo(X0, Below ? B + 1 : B - 1);
            for (int X = X0; X < RunLeft + W;) {
                X += 2;
                Below = !Below;
                Canvas.LineTo(X, Below ? B + 1 : B - 1);
            }
            Canvas.Pen().SetColor(SavedPen);
            Canvas.Pen().SetWidth(SavedWidth);
        }
    }
    // Drawn right-to-left runs stack leftward from RunRight; every other case moves CurX right.
    if (Drawing && RightToLeftRuns()) RunRight -= W;
    else CurX += W;
    // Line breaking: only the measuring pass decides; the second pass lays
    // out exactly what the first one took.
    bool Fits = true;
    if (FirstPass) {
        Fits = LineWidth < Avail() || W >= Avail();
        // Text that so far ends in no blank means the run continues a word across a tag, as in
        // "ab<B>cd", so the word is not split.
        if (!Fits && !LineVisible.empty() && LineVisible.back() != u' ') Fits = true;
    }
    bool FirstText = LineVisible.empty();
    LineVisible += Run;
    if (Fits || !In.WrapWords) {
        Consumed += Raw;
        Text.erase(0, N);
        // Only when no entity was decoded in the run (equal sizes), so a trailing &nbsp; keeps its
        // width.
        TrailingWidth = (Run.back() == u' ' && Run.size() == Raw.size()) ? RunWidth(u" ") : 0;
        // Without wrapping, a run overflowing a line that already has text is drawn, and all
        // remaining text is dropped, so this line is the last.
        if (!In.WrapWords && FirstPass && !Fits && !FirstText) Text.clear();
    } else {
        // The run is handed back: its width is removed, the line ends, and the text is kept to
        // start the next line.
        LineWidth -= W;
        LineEnd = true;
    }
}

void TRenderer::Place(int W, int H) {
    // An item wider than the whole room is placed anyway; a narrower one that overflows sets
    // LineFull and is not counted, so its tag starts the next line.
    if (FirstPass && LineWidth + W > Avail() && W < Avail()) {
        LineFull = true;
        return;
    }
    LineWidth += W;
    CurX += W;
    LineHeight = std::max(LineHeight, H);
}

void TRenderer::Anchor(const String& T) {
    // The focused anchor's rectangle begins where its tag is met; FocusAnchorIndex is 0-based and
    // AnchorCount has not yet been incremented.
    if (Drawing && F.AnchorCount == In.FocusAnchorIndex) {
        F.FocusRect.Left = CurX;
        F.FocusRect.Top = LR.Top;
    }
    ++F.AnchorCount;
    // Every anchor is underlined and coloured for hover, unless HoverUnderlineOnly limits that to
    // the hovered one.
    bool Styled = !In.HoverUnderlineOnly || F.AnchorCount == In.HoverAnchorNumber;
    bool Hovered = F.AnchorCount == In.HoverAnchorNumber;
    if (Styled && Drawing) {
        Canvas.Font().SetStyle(Canvas.Font().Style() + TFontStyles{fsUnderline});
        if (In.HoverBrushColor != clNone) {
            F.HoverSavedBrush = BrushOrNone();
            SetBrush(In.HoverBrushColor);
        }
        if (In.HoverTextColor != clNone) {
            F.HoverSavedText = Canvas.Font().Color();
            Canvas.Font().SetColor(In.HoverTextColor);
        }
    }
    // The link colour applies unless KeepColors is set, or a hover text colour already marks the
    // hovered link.
    if (!In.KeepColors && !(In.HoverTextColor != clNone && Hovered && In.HoverUnderlineOnly))
        Canvas.Font().SetColor(In.LinkColor);
    // InAnchor becomes true only when the tag has an HREF.
    F.AnchorHref = LinkAttribute(T, u"HREF", &F.InAnchor);
    F.AnchorTitle = LinkAttribute(T, u"TITLE");
    F.AnchorStartX = LineWidth;
    F.AnchorStartTop = LR.Top;
    F.AnchorStartLine = LineIndex;
}

void TRenderer::AnchorEnd() {
    bool Styled = !In.HoverUnderlineOnly || F.AnchorCount == In.HoverAnchorNumber;
    if (Styled && Drawing) {
        Canvas.Font().SetStyle(Canvas.Font().Style() - TFontStyles{fsUnderline});
        if (In.HoverBrushColor != clNone) SetBrush(F.HoverSavedBrush);
        if (In.HoverTextColor != clNone) Canvas.Font().SetColor(F.HoverSavedText);
    }
    // The colour goes back to the base font's, not to the colour before the anchor.
    if (!In.KeepColors) Canvas.Font().SetColor(BaseFont.Color());
    F.InAnchor = false;
    if (F.AnchorMarked) {
        bool SameLine = F.AnchorStartLine == LineIndex;
        // The rectangle starts at the anchor's start when it began on this line, and at the line's
        // left when it wrapped; it ends at the current width.
        Out.HotAnchorRect = {LR.Left + (SameLine ? F.AnchorStartX : 0), SameLine ? F.AnchorStartTop : LR.Top,
                             LR.Left + LineWidth, LR.Bottom};
        Out.HotAnchorNumber = F.AnchorCount;
        F.AnchorMarked = false;
    }
    if (F.AnchorCount - 1 == In.FocusAnchorIndex) {
        F.FocusRect.Right = CurX;
        F.FocusRect.Bottom = LR.Bottom - TextOffset;
        // The focus box is one "gh" high above the bottom, raised by TextOffset, and inflated by
        // one pixel.
        F.FocusRect.Top = F.FocusRect.Bottom - GhHeight();
        TRect R = F.FocusRect;
        InflateRect(R, 1, 1);
        if (Drawing) Canvas.DrawFocusRect(R);
    }
}

void TRenderer::Image(const String& T, const String& UT) {
    ++F.ImageCount;
    // Sources keep their letter case: file paths are case-sensitive here.
    auto Attr = [&](const char16_t* Name) {
        size_t P = UT.find(Name, 2);
        if (P == String::npos) return String();
        size_t Q1 = UT.find(u'"', P);
        if (Q1 == String::npos) return String();
        size_t Q2 = UT.find(u'"', Q1 + 1);
        if (Q2 == String::npos) return String();
        return T.substr(Q1 + 1, Q2 - Q1 - 1);
    };
    String Src = Attr(u"SRC");
    if (F.ImageCount == HotImage && UT.find(u"ALT", 2) != String::npos) Src = Attr(u"ALT");
    const String USrc = Upper(Src);
    const int Ppi = Canvas.PixelsPerInch();
    int W = 0, H = 0;
    if (Contains(USrc, u"IDX:")) {
        // "IDX:3" selects list image 3. Sizes scale from 96 PPI, so a 16-pixel image becomes 24 at
        // 144 PPI.
        int Index = LeadingIntValue(Src.substr(std::min<size_t>(4, Src.size())));
        if (In.Images && Index >= 0 && Index < In.Images->Count()) {
            W = In.Images->Width() * Ppi / 96;
            H = In.Images->Height() * Ppi / 96;
            if (Drawing) {
                if (In.ScaleImages) {
                    TBitmap B;
                    In.Images->GetBitmap(Index, B);
                    TRect R = Bounds(CurX, LR.Top, int(std::lround(In.Images->Width() * In.ImageScale)),
                                     int(std::lround(In.Images->Height() * In.ImageScale)));
                    StretchDrawBitmapDIB(Canvas, R, B);
                } else {
                    In.Images->Draw(Canvas, CurX, LR.Top, Index);
                }
            }
        }
    } else if (Contains(USrc, u"SSYS:") || Contains(USrc, u"LSYS:")) {
        TSize Size;
        DrawSystemIcon(Canvas, CurX, LR.Top, Size, In.ImageScale, In.ScaleImages, Drawing, Contains(USrc, u"LSYS:"),
                       Src.substr(5));
        W = Size.cx * Ppi / 96;
        H = Size.cy * Ppi / 96;
    } else if (THTMLPicture* P = FindPicture(Src); P && !P->Empty()) {
        int AW = LeadingIntValue(Attr(u"WIDTH")), AH = LeadingIntValue(Attr(u"HEIGHT"));
        int DW = P->Width(), DH = P->Height();
        bool Sized = AW > 0 || AH > 0;
        // If only one of WIDTH or HEIGHT is given, the other keeps the picture's aspect: a 200 by
        // 100 picture with WIDTH 50 becomes 50 by 25.
        if (AW > 0 && AH > 0) {
            DW = AW;
            DH = AH;
        } else if (AW > 0) {
            DH = P->Width() > 0 ? int(std::lround(double(AW) * P->Height() / P->Width())) : 0;
            DW = AW;
        } else if (AH > 0) {
            DW = P->Height() > 0 ? int(std::lround(double(AH) * P->Width() / P->Height())) : 0;
            DH = AH;
        }
        if (Drawing) {
            if (Sized) {
                P->SetStretch(true);
                Canvas.StretchDraw(Bounds(CurX, LR.Top, DW, DH), *P);
            } else {
                // An animated picture's largest frame area is cleared with the entry brush before
                // the current frame is drawn at its offset.
                if (P->FrameCount() > 1) {
                    TColor SavedPen = Canvas.Pen().Color(), SavedBrush = Canvas.Brush().Color();
                    Canvas.Pen().SetColor(EntryBrush);
                    SetBrush(EntryBrush);
                    Canvas.Rectangle(Bounds(CurX, LR.Top, P->MaxWidth(), P->MaxHeight()));
                    Canvas.Pen().SetColor(SavedPen);
                    SetBrush(SavedBrush);
                }
                P->SetStretch(false);
                Canvas.Draw(CurX + P->FrameXPos(), LR.Top + P->FrameYPos(), *P);
            }
        }
        if (!Sized) {
            // Without size attributes, the largest frame sets the space taken.
            DW = P->MaxWidth();
            DH = P->MaxHeight();
        }
        W = DW * Ppi / 96;
        H = DH * Ppi / 96;
    }
    int Mx = In.MouseX - LR.Left;
    // The hit test uses the width before Place adds the image, and counts only inside a link.
    if (Mx > LineWidth && Mx < LineWidth + W && In.MouseY > LR.Top && In.MouseY < LR.Top + H && F.InAnchor) {
        ControlHit = true;
        Out.AnchorHref = F.AnchorHref;
        Out.AnchorTitle = F.AnchorTitle;
        HotImage = F.ImageCount;
    }
    Place(W, H);
    // With LineHeight 40 and a "gh" height of 16, ALIGN TOP lifts the text by 24 and MIDDLE by 12.
    if (HasAttr(UT, u"ALIGN", 3)) {
        if (Contains(UT, u"\"TOP"))
            TextOffset = LineHeight - GhHeight();
        else if (Contains(UT, u"\"MIDDLE"))
            TextOffset = (LineHeight - GhHeight()) / 2;
    }
}

void TRenderer::ControlFace(const TControlTag& C, int W, int S, int ControlHeight) {
    const int L = CurX, B = LR.Bottom;
    TColor SavedPen = Canvas.Pen().Color(), SavedBrush = Canvas.Brush().Color();
    const int Mx = In.MouseX, My = In.MouseY;
    // Buttons react over 24 pixels; other controls over a "gh" line plus 10.
    const int HitHeight = C.Type == u"BUTTON" ? 24 : GhHeight() + 10;
    const bool Over = L - 2 < Mx && Mx < L + W - 2 && B - HitHeight - 2 < My && My < B - 2;
    auto Themed3 = [&](const char16_t* Class, int Part, int State, const TRect& R) {
        // Themed3 draws through the theme API when a theme opens, and returns false otherwise, so
        // the caller falls back to DrawFrameControl.
        HTHEME Th = ThemeAPI.OpenThemeData ? ThemeAPI.OpenThemeData(In.WindowHandle, Class) : 0;
        if (!Th) return false;
        ThemeAPI.DrawThemeBackground(Th, Canvas, Part, State, R, nullptr);
        ThemeAPI.CloseThemeData(Th);
        return true;
    };
    const String& T = C.Type;
    if (T == u"EDIT" || T == u"PASSWORD" || T == u"MASK" || T == u"COMBO") {
        Canvas.Pen().SetColor(Themed ? ThemedFrameColor : clGray);
        SetBrush(clWhite);
        Canvas.Rectangle(L, B - S + 4, L + W, B + 2);
        SetBrush(clNone);
        // A combo's text leaves 18 pixels on the right for its button.
        TRect R = T == u"COMBO" ? TRect{L + 4, B - S + 4, L + W - 18, B} : TRect{L + 2, B - S + 4, L + W, B};
        String V = T == u"PASSWORD" ? PasswordMask(C.Value) : C.Value;
        Canvas.DrawText(V, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (T == u"COMBO") {
            TRect Btn = {L + W - 18, B - S + 5, L + W - 1, B + 1};
            if (!(Themed && Themed3(u"combobox", 1, Over ? 2 : 1, Btn)))
                Canvas.DrawFrameControl(Btn, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        }
    } else if (T == u"CHECK" || T == u"RADIO") {
        // A value of TRUE in any letter case shows the box checked.
        bool On = Upper(C.Value) == u"TRUE";
        bool Check = T == u"CHECK";
        TRect R = Check ? TRect{L + 2, B - 15, L + 15, B} : TRect{L + 2, B - 14, L + 14, B};
        if (!(Themed && Themed3(u"button", Check ? 3 : 2, On ? 5 : 1, R)))
            Canvas.DrawFrameControl(R, DFC_BUTTON,
                                    (Check ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | DFCS_FLAT | (On ? DFCS_CHECKED : 0));
    } else if (T == u"BUTTON") {
        TRect R = {L + 2, B - ControlHeight, L + W - 2, B};
        int State = In.MousePressed ? 3 : Over ? 2 : 1;
        if (!(Themed && Themed3(u"button", 1, State, R))) {
            TRect F2 = R;
            Canvas.DrawFrameControl(F2, DFC_BUTTON, DFCS_BUTTONPUSH | (Over && In.MousePressed ? DFCS_PUSHED : 0));
        }
        SetBrush(clNone);
        TRect TR = R;
        InflateRect(TR, -2, -2);
        Canvas.DrawText(C.Value, TR, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    Canvas.Pen().SetColor(SavedPen);
    SetBrush(SavedBrush);
}

void TRenderer::Control(const String& T) {
    // The tag is parsed without its leading '<'.
    TControlTag C = ParseControlTag(T.substr(1));
    int ControlHeight = DefaultControlHeight;
    int V;
    if (MarkupValidInt(C.Height, V)) ControlHeight = V;
    int W;
    if (!MarkupValidInt(C.Width, W)) return;  // no (whole) WIDTH: the tag is ignored
    int FaceHeight = (C.Type == u"CHECK" || C.Type == u"RADIO") ? 16 : 23;
    // The face is 16 high for check and radio and 23 otherwise. A HEIGHT above 25 gives HEIGHT -
    // 2, so HEIGHT 30 gives 28.
    if (ControlHeight > DefaultControlHeight) FaceHeight = ControlHeight - 2;
    LineHeight = std::max(LineHeight, FaceHeight);
    if (Drawing) ControlFace(C, W, FaceHeight, ControlHeight);
    // Edits and other controls are hit over the text height and the frame around it.
    int LW = W, LH = GhHeight() + 10;
    if (C.Type == u"BUTTON" || C.Type == u"COMBO") LH = 25;
    if (C.Type == u"CHECK" || C.Type == u"RADIO") LW = LH = 16;
    int Mx = In.MouseX - LR.Left;
    bool Hit = (Mx > LineWidth && Mx < LineWidth + LW && In.MouseY > LR.Top && In.MouseY < LR.Top + LH) ||
               (In.HitTestOnly && In.ControlID == C.ID);
    if (Hit) {
        ControlHit = true;
        Out.AnchorHref = u"ctrl";
        Out.ControlRect = {LR.Left + LineWidth, LR.Top, LR.Left + LineWidth + LW, LR.Top + LH};
        Out.ControlValue = C.Value;
        Out.ControlID = C.ID;
        Out.ControlType = C.Type;
    }
    Place(LW, LH);
}

// <BODY BACKGROUND="...">: the picture tiles the whole rectangle.
void TRenderer::BodyBackground(const String& T, const String& UT) {
    // The picture is tiled from the rectangle's top-left corner, clipped to the rectangle, and the
    // saved DC is restored afterwards.
    size_t P = UT.find(u"BACKGROUND", 5);
    size_t Q1 = UT.find(u'"', P), Q2 = Q1 == String::npos ? Q1 : UT.find(u'"', Q1 + 1);
    String Src = Q2 == String::npos ? String() : T.substr(Q1 + 1, Q2 - Q1 - 1);
    // Image-list sources are not used as backgrounds.
    THTMLPicture* Pic = Contains(Upper(Src), u"IDX:") ? nullptr : FindPicture(Src);
    if (!Pic || Pic->Empty() || Pic->Width() <= 0 || Pic->Height() <= 0) return;
    int Saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    Pic->SetStretch(false);
    for (int Y = Rect.Top; Y < Rect.Bottom; Y += Pic->Height())
        for (int X = Rect.Left; X < Rect.Right; X += Pic->Width()) Canvas.Draw(X, Y, *Pic);
    Canvas.RestoreDC(Saved);
}

// <BODY BGCOLOR="...">: the whole rectangle in the colour, which the text keeps as its brush.
void TRenderer::BodyColor(const String& UT) {
    String V = MarkupTagAttribute(UT, u"BGCOLOR", 6);
    // A name with "CL" goes through ReadColor; a '#' value is read as hex from the '#' on.
    if (Contains(V, u"CL")) SetBrush(ReadColor(V));
    if (Contains(V, u"#")) SetBrush(HTMLHexToColor(V.substr(V.find(u'#'))));
    // Saved as the font brush, so a later </FONT> returns to the body colour.
    F.FontSavedBrush = Canvas.Brush().Color();
    TColor SavedPen = Canvas.Pen().Color();
    Canvas.Pen().SetColor(Canvas.Brush().Color());
    Canvas.Rectangle(Rect);
    Canvas.Pen().SetColor(SavedPen);
}

void TRenderer::OpenAnchorTag(const String& T, const String&, Char) { Anchor(T); }

// <B>, <BR>, <BLINK> and <BODY>.
void TRenderer::OpenBTag(const String& T, const String& UT, Char C2) {
    TFont& Font = Canvas.Font();
    if (C2 == u'>') {
        Font.SetStyle(Font.Style() + TFontStyles{fsBold});
    } else if (C2 == u'R') {
        LineEnd = true;
        if (FirstPass) Out.PlainText += u'\r';
    } else if (C2 == u'L') {
        // Blinking text in its hidden phase is drawn in the entry brush colour.
        if (!In.BlinkVisible) Font.SetColor(EntryBrush);
    } else if (C2 == u'O') {
        // The body is painted only in drawing passes, and again on every line where the tag is
        // replayed.
        if (Drawing && HasAttr(UT, u"BACKGROUND", 6)) BodyBackground(T, UT);
        if (Drawing && HasAttr(UT, u"BGCOLOR", 6)) BodyColor(UT);
    }
}

void TRenderer::OpenControlTag(const String& T, const String&, Char) { Control(T); }

void TRenderer::OpenErrorTag(const String&, const String&, Char) {
    // Only drawing needs the mark, so measuring passes leave it unset.
    if (Drawing) F.ErrorMark = true;
}

// <FONT FACE COLOR BGCOLOR SIZE>: sizes 1 to 5 are the steps 8 to 16, others points.
void TRenderer::OpenFontTag(const String&, const String& UT, Char) {
    TFont& Font = Canvas.Font();
    if (HasAttr(UT, u"FACE", 6)) Font.SetName(MarkupTagAttribute(UT, u"FACE", 6));
    // The leading blank keeps " COLOR" from matching inside "BGCOLOR".
    if (HasAttr(UT, u" COLOR", 6) && !In.KeepColors) Font.SetColor(ReadColor(MarkupTagAttribute(UT, u" COLOR", 6)));
    if (HasAttr(UT, u"BGCOLOR", 6) && Drawing && !In.KeepColors) {
        F.FontSavedBrush = BrushOrNone();
        SetBrush(ReadColor(MarkupTagAttribute(UT, u"BGCOLOR", 6)));
    }
    size_t P = UT.find(u"SIZE", 5);
    if (P == String::npos) return;
    size_t Eq = UT.find(u'=', P);
    if (Eq == String::npos) return;
    String V = UT.substr(Eq + 1);
    if (!V.empty() && V[0] == u'"') V.erase(0, 1);
    static const int Sizes[] = {8, 10, 12, 14, 16};
    // SIZE="3" gives 12 points; SIZE=20 gives 20 points.
    int N = LeadingIntValue(V);
    Font.SetSize(N >= 1 && N <= 5 ? Sizes[N - 1] : N);
}

// <HI> highlights; <HR> ends the line with a rule under it.
void TRenderer::OpenHTag(const String&, const String&, Char C2) {
    TFont& Font = Canvas.Font();
    if (C2 == u'I') {
        if (Drawing) {
            F.HiSavedText = Font.Color();
            F.HiSavedBrush = BrushOrNone();
            SetBrush(HiLightBkColor);
            Font.SetColor(HiLightTextColor);
        }
    } else if (C2 == u'R') {
        LineEnd = true;
        if (Drawing) {
            TColor SavedPen = Canvas.Pen().Color();
            Canvas.Pen().SetColor(clBlack);
            // The rule runs one pixel below the line's bottom, across the line rectangle.
            Canvas.MoveTo(LR.Left, LR.Bottom + 1);
            Canvas.LineTo(LR.Right, LR.Bottom + 1);
            Canvas.Pen().SetColor(SavedPen);
        }
    }
}

// <I>, <IND x> (the line goes on at x, never back) and <IMG>.
void TRenderer::OpenITag(const String& T, const String& UT, Char C2) {
    if (C2 == u'>') {
        Canvas.Font().SetStyle(Canvas.Font().Style() + TFontStyles{fsItalic});
    } else if (C2 == u'N') {
        int X;
        if (MarkupValidInt(MarkupTagAttribute(T, u"x", 3), X) && LineWidth < X) {
            LineWidth = X;
            CurX = Rect.Left + X;
        }
    } else if (C2 == u'M') {
        Image(T, UT);
    }
}

// <LI>: the bullet of its level, indented; a second item in the first pass
// ends the line.
void TRenderer::OpenListItemTag(const String&, const String&, Char) {
    // At level 2 the item takes 24 pixels of width. A second item met in the first pass takes this
    // back and sets LineFull, so each item starts its own line.
    LineWidth += F.ListLevel * ListIndent;
    if (ListSeen && FirstPass) {
        LineWidth -= F.ListLevel * ListIndent;
        LineFull = true;
        return;
    }
    ListSeen = true;
    CurX += (F.ListLevel - 1) * ListIndent;
    if (Drawing) {
        TRect R = {CurX, LR.Top, CurX + ListIndent + 20, LR.Top + GhHeight()};
        // Odd levels get a bullet and even levels an "o".
        Canvas.DrawText(F.ListLevel % 2 ? u"\u2022" : u"o", R, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    CurX += ListIndent;
}

// <P ALIGN INDENT BGCOLOR>: a coloured paragraph fills the line's band.
void TRenderer::OpenParagraphTag(const String&, const String& UT, Char) {
    if (HasAttr(UT, u"ALIGN", 3)) {
        String V = MarkupTagAttribute(UT, u"ALIGN", 3);
        // The checks run in order, so CENTER wins over LEFT, and LEFT over RIGHT.
        if (Contains(V, u"RIGHT")) Align = alRightText;
        if (Contains(V, u"LEFT")) Align = alLeftText;
        if (Contains(V, u"CENTER")) Align = alCenterText;
    }
    // Indent shifts only the drawing pass's line rectangle, and it stays in force for the
    // following lines.
    if (HasAttr(UT, u"INDENT", 3)) Indent = LeadingIntValue(MarkupTagAttribute(UT, u"INDENT", 3));
    if (HasAttr(UT, u"BGCOLOR", 3) && Drawing) {
        // While ParaBk is set, Layout also fills the band of every following drawn line.
        F.ParaBk = true;
        F.ParaSavedBrush = BrushOrNone();
        TColor Col = ReadColor(MarkupTagAttribute(UT, u"BGCOLOR", 3));
        SetBrush(Col);
        Canvas.Pen().SetColor(Col);
        Canvas.Rectangle(Rect.Left, LR.Top, Rect.Right, LR.Bottom);
    }
}

void TRenderer::OpenRotateTag(const String& T, const String&, Char) {
    SelectAngledFont(Canvas, LeadingIntValue(MarkupTagAttribute(T, u"a", 3)));
}

// <S>, <SHAD>, <SUB> and <SUP>.
void TRenderer::OpenSTag(const String&, const String& UT, Char C2) {
    if (C2 == u'>')
        Canvas.Font().SetStyle(Canvas.Font().Style() + TFontStyles{fsStrikeOut});
    else if (C2 == u'H')
        F.Shadow = true;
    else if (UT.compare(0, 5, u"<SUB>") == 0)
        F.Sub = true;
    else if (UT.compare(0, 5, u"<SUP>") == 0)
        F.Sup = true;
}

// <U>, and <UL>, which starts a list one level deeper on a new line.
void TRenderer::OpenUTag(const String&, const String&, Char C2) {
    if (C2 == u'>') {
        Canvas.Font().SetStyle(Canvas.Font().Style() + TFontStyles{fsUnderline});
    } else {
        ++F.ListLevel;
        LineEnd = true;
    }
}

void TRenderer::OpenHiddenTag(const String&, const String&, Char) { F.Hidden = true; }

void TRenderer::OpenTag(const String& T) {
    // The tag's first letter chooses its handler; a handler tells its tags
    // apart by the second.
    static const struct {
        Char Letter;
        void (TRenderer::*Open)(const String& T, const String& UT, Char C2);
    } Handlers[] = {
        {u'A', &TRenderer::OpenAnchorTag},   {u'B', &TRenderer::OpenBTag},          {u'C', &TRenderer::OpenControlTag},
        {u'E', &TRenderer::OpenErrorTag},    {u'F', &TRenderer::OpenFontTag},       {u'H', &TRenderer::OpenHTag},
        {u'I', &TRenderer::OpenITag},        {u'L', &TRenderer::OpenListItemTag},   {u'P', &TRenderer::OpenParagraphTag},
        {u'R', &TRenderer::OpenRotateTag},   {u'S', &TRenderer::OpenSTag},          {u'U', &TRenderer::OpenUTag},
        {u'Z', &TRenderer::OpenHiddenTag},
    };
    // The tag is upper-cased once here, and every handler gets both forms.
    const String UT = Upper(T);
    const Char C1 = UT.size() > 1 ? UT[1] : 0;
    const Char C2 = UT.size() > 2 ? UT[2] : 0;
    for (const auto& H : Handlers)
        if (H.Letter == C1) return (this->*H.Open)(T, UT, C2);
    // a tag that selects nothing is dropped
}

void TRenderer::CloseTag(const String& T) {
    const String UT = Upper(T);
    // The letters after "</" choose the action.
    const Char C1 = UT.size() > 2 ? UT[2] : 0;
    const Char C2 = UT.size() > 3 ? UT[3] : 0;
    TFont& Font = Canvas.Font();
    switch (C1) {
        case u'A': AnchorEnd(); break;
        case u'B':
            // </B> clears bold; </BLINK> and </BODY> restore the base colour.
            if (C2 == u'>')
                Font.SetStyle(Font.Style() - TFontStyles{fsBold});
            else
                Font.SetColor(BaseFont.Color());
            break;
        case u'E':
            if (Drawing) F.ErrorMark = false;
            break;
        case u'F':
            // Name and size are always restored; colour and brush only in drawing passes.
            Font.SetName(BaseFont.Name());
            Font.SetSize(BaseFont.Size());
            if (Drawing && !In.KeepColors) {
                Font.SetColor(BaseFont.Color());
                SetBrush(F.FontSavedBrush);
            }
            break;
        case u'H':
            if (Drawing) {
                Font.SetColor(F.HiSavedText);
                SetBrush(F.HiSavedBrush);
            }
            break;
        case u'I': Font.SetStyle(Font.Style() - TFontStyles{fsItalic}); break;
        case u'L': LineEnd = true; break;
        case u'P':
            LineEnd = true;
            if (Drawing) {
                SetBrush(F.ParaSavedBrush);
                F.ParaBk = false;
            }
            break;
        case u'R': RestoreCanvasFont(Canvas); break;
        case u'S':
            // </SUB> and </SUP> both clear both flags.
            if (C2 == u'U') {
                F.Sub = F.Sup = false;
            } else if (C2 == u'H') {
                F.Shadow = false;
            } else {
                Font.SetStyle(Font.Style() - TFontStyles{fsStrikeOut});
            }
            break;
        case u'U':
            // </U> clears underline; </UL> goes up one list level, or clears underline when no
            // list is open.
            if (C2 == u'>' || F.ListLevel <= 0)
                Font.SetStyle(Font.Style() - TFontStyles{fsUnderline});
            else
                --F.ListLevel;
            break;
        case u'Z': F.Hidden = false; break;
        default: break;
    }
}

void TRenderer::Tag(String& Text, String& Consumed) {
    // A remainder too short to be a tag, or one with no '>', ends all remaining text.
    if (Text.size() <= 2) {
        Text.clear();
        return;
    }
    size_t Close = Text.find(u'>');
    if (Close == String::npos) {
        Text.clear();
        return;
    }
    const String T = Text.substr(0, Close + 1);
    if (!LineEnd) {
        if (Text[1] == u'/' && Text.size() > 3)
            CloseTag(T);
        else
            OpenTag(T);
    }
    // The tag stays unconsumed, so the second pass, which replays only Consumed, never sees it,
    // and it opens again at the next line's start.
    if (LineFull) return;
    Consumed += T;
    Text.erase(0, Close + 1);
}

void TRenderer::Layout(String& Text, String& Consumed) {
    // SubExtra is 0 in the first pass; in the second it still holds the first pass's value, which
    // lifts the line's base so subscript can drop below it.
    LR.Bottom -= SubExtra;
    LineWidth = 0;
    CurX = LR.Left;
    RunRight = LR.Right;
    AnchorHit = ControlHit = false;
    LineEnd = LineFull = ListSeen = false;
    TrailingWidth = 0;
    LineVisible.clear();
    // The band's height comes from the first pass of this line.
    if (F.ParaBk && Drawing) FillBand(LR.Top, LineHeight);
    while (!Text.empty() && !LineEnd && !LineFull) {
        if (Text[0] != u'<') TextRun(Text, Consumed);
        if (!Text.empty() && Text[0] == u'<' && !LineEnd) Tag(Text, Consumed);
    }
    LineWidth -= TrailingWidth;
    Out.ExtentX = std::max(Out.ExtentX, LineWidth);
    // A focused link running past the line's end has its box drawn up to here and restarted at the
    // next line's left.
    if (Drawing && F.InAnchor && F.AnchorCount - 1 == In.FocusAnchorIndex) {
        F.FocusRect.Right = CurX;
        F.FocusRect.Bottom = LR.Bottom;
        TRect R = F.FocusRect;
        InflateRect(R, 1, 1);
        Canvas.DrawFocusRect(R);
        F.FocusRect.Left = LR.Left + 1;
        F.FocusRect.Top = LR.Bottom;
    }
}

bool TRenderer::Run(const String& Source) {
    const TColor SavedPen = Canvas.Pen().Color();
    const int SavedPenWidth = Canvas.Pen().Width();
    const TColor SavedBrush = Canvas.Brush().Color();
    const TBrushStyle SavedBrushStyle = Canvas.Brush().Style();
    BaseFont.Assign(&Canvas.Font());
    // Recorded before the brush colour is cleared below.
    EntryBrush = SavedBrushStyle == bsClear ? clNone : SavedBrush;
    Canvas.Brush().SetColor(clNone);
    Themed = WinXPOrLater && IsThemedXP();

    Out = TMarkupDrawResult();
    if (In.HitTestOnly) Out.ControlID = In.ControlID;
    // End ellipsis is used only without wrapping and when EndEllipsis is set.
    TextFlags = BiDiDrawTextFlags(MarkupTextFlags | (In.WrapWords || !In.EndEllipsis ? 0 : DT_END_ELLIPSIS),
                                  In.ReadingOrder);

    String Text = Source.find(u'&') != String::npos ? DecodeSweep(Source) : Source;
    Text = LineBreaksToBR(StripTemplateMarkers(Text), true);

    // Each pass keeps its own font from line to line, so font tags spanning lines carry over the
    // same way in both passes.
    TFont MeasureFont, DrawFont;
    MeasureFont.Assign(&BaseFont);
    DrawFont.Assign(&BaseFont);
    bool Result = false;
    int Y = Rect.Top;
    while (!Text.empty()) {
        TRect MR = {Rect.Left + 1, Y, Rect.Right, Rect.Bottom};
        F.Sub = F.Sup = false;
        SubExtra = SupExtra = TextOffset = 0;
        Canvas.Font().Assign(&MeasureFont);
        const int StartHeight = GhHeight();
        LineHeight = StartHeight;
        // Both passes start the line from this copy of the flags.
        const TFlags AtStart = F;
        String Consumed;
        Measuring = true;
        Drawing = false;
        FirstPass = true;
        LR = MR;
        Layout(Text, Consumed);
        MeasureFont.Assign(&Canvas.Font());
        const int Width = LineWidth;

        TRect DR = MR;
        // A right-aligned line ends at Rect.Right, but never starts left of the margin. Centering
        // with Rect 0..200 and width 100 moves the left edge from 1 to 50.
        if (Align == alRightText && Rect.Right - Width > DR.Left) DR.Left = Rect.Right - Width;
        if (Align == alCenterText && Rect.Right - DR.Left - Width > 0) DR.Left += (Rect.Right - DR.Left - Width) / 2;
        DR.Left += Indent;
        DR.Bottom = Y + LineHeight + SubExtra + SupExtra;

        if (!In.MeasureOnly) {
            const TFlags AfterMeasure = F;
            F = AtStart;
            Canvas.Font().Assign(&DrawFont);
            // For HitTestOnly, the second pass hit-tests at the aligned position instead of
            // drawing.
            Measuring = In.HitTestOnly;
            Drawing = !In.HitTestOnly;
            FirstPass = false;
            LR = DR;
            String Line = Consumed;
            Layout(Line, Consumed);
            DrawFont.Assign(&Canvas.Font());
            // The second pass saw the same markup; keep what only the first one records.
            F.AnchorMarked = F.AnchorMarked || AfterMeasure.AnchorMarked;
            const int Gh = GhHeight();
            const int Bottom = LR.Bottom + SubExtra;
            // The result is a control hit, or a link hit with the mouse inside the "gh" band above
            // the line's raised bottom.
            if (ControlHit || (AnchorHit && In.MouseY > Bottom - TextOffset - Gh && In.MouseY < Bottom - TextOffset))
                Result = true;
        }
        const int Advance = LineHeight + SubExtra + SupExtra;
        Y += Advance;
        Out.ExtentY += Advance;
        ++LineIndex;
        // Stops once another base-height line would not fit; MeasureOnly lays out all the text to
        // get the full extent.
        if (Y + StartHeight > Rect.Bottom && !In.MeasureOnly) break;
    }
    // Empty text still reports the height of one line.
    if (Out.ExtentY == 0) Out.ExtentY = GhHeight();
    Out.AnchorCount = F.AnchorCount;
    // Undoes a rotation left open by a missing </R>.
    if (RotationSaved) RestoreCanvasFont(Canvas);
    Canvas.Pen().SetColor(SavedPen);
    Canvas.Pen().SetWidth(SavedPenWidth);
    Canvas.Brush().SetColor(SavedBrush);
    Canvas.Brush().SetStyle(SavedBrushStyle);
    Canvas.Font().Assign(&BaseFont);
    return In.MeasureOnly ? false : Result;
}

}  // namespace

bool DrawHTMLText(TCanvas& Canvas, const String& Text, const TRect& Rect, const TMarkupDrawArgs& In,
                  TMarkupDrawResult& Out) {
    TRenderer R(Canvas, Rect, In, Out);
    return R.Run(Text);
}

void SetHiLightColors(TColor Background, TColor Text) {
    HiLightBkColor = Background;
    HiLightTextColor = Text;
}

THiLightColorsScope::THiLightColorsScope(TColor Background, TColor Text)
    : SavedBackground(HiLightBkColor), SavedText(HiLightTextColor) {
    SetHiLightColors(Background, Text);
}

THiLightColorsScope::~THiLightColorsScope() { SetHiLightColors(SavedBackground, SavedText); }

unsigned BiDiDrawTextFlags(unsigned Flags, int ReadingOrder) {
    // Only Middle East locales are changed. Reading order 1 flips alignment: DT_RIGHT is removed,
    // or added to left-aligned text. Any non-zero order adds right-to-left reading.
    if (!SysLocale().MiddleEast) return Flags;
    if (ReadingOrder == 1) {
        if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
        else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
    }
    if (ReadingOrder != 0) Flags |= DT_RTLREADING;
    return Flags;
}

void DetectWinXPOrLater() { WinXPOrLater = IsWinXPOrLater(); }

void SelectAngledFont(TCanvas& Canvas, int Angle) {
    // Saved only at the first rotation, so nested rotations all restore to the unrotated font.
    if (!RotationSaved) {
        SavedRotationFont.Assign(&Canvas.Font());
        RotationSaved = true;
    }
    // The font's angle is in tenths of a degree; a turn is a turn, and an
    // angle from the text may be any number.
    const int Tenths = Angle % 360 * 10;
    Canvas.Font().SetEscapement(Tenths);
    Canvas.Font().SetOrientation(Tenths);
}

void RestoreCanvasFont(TCanvas& Canvas) {
    if (!RotationSaved) return;
    Canvas.Font().Assign(&SavedRotationFont);
    RotationSaved = false;
}

void StretchDrawBitmapDIB(TCanvas& Canvas, const TRect& R, TBitmap& Bitmap) { Canvas.StretchDraw(R, Bitmap); }

void DrawSystemIcon(TCanvas& Canvas, int X, int Y, TSize& Size, double Scale, bool ScaleImages, bool Draw,
                    bool Large, const String& Source) {
    Size = {};
    int Index;
    // An icon index means nothing on this desktop: no icon, no space.
    if (Source.empty() || MarkupValidInt(Source, Index)) return;
    Index = GetFileIcon(Source, Large);
    TImageList& List = SystemImageList(Large);
    if (Index < 0 || Index >= List.Count()) return;
    Size = {List.Width(), List.Height()};
    if (!Draw) return;
    if (!ScaleImages) {
        List.Draw(Canvas, X, Y, Index);
        return;
    }
    TBitmap B;
    List.GetBitmap(Index, B);
    StretchDrawBitmapDIB(Canvas, Rect(X, Y, X + int(std::lround(List.Width() * Scale)),
                                      Y + int(std::lround(List.Height() * Scale))), B);
}

// One '*' for each UTF-16 unit of the text.
String PasswordMask(const String& Text) { return String(Text.size(), u'*'); }
