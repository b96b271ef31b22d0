// The string tree's content as plain text, HTML and RTF, and the text
// formats it renders for the clipboard and for drags. A tree with columns
// exports its visible columns in display order under a heading; one without
// is exported as its one main column.

#include "tree/LazyTrees_p.h"
#include "tree/LazyTreesString.h"

#include "framework/Encoding.h"
#include "framework/SysUtils.h"

#include <map>

namespace {

// Every text export ends its lines with this, whatever the platform.
const String CRLF = u"\r\n";

String Num(Int64 Value) { return S(std::to_string(Value)); }

// ColorToRGB keeps red in the low byte, so the bytes are printed low to high: pure red, 0x0000FF,
// becomes "#FF0000". The buffer fits '#', six digits and the terminator.
String HexColor(TColor Color) {
    const auto RGB = Cardinal(ColorToRGB(Color));
    char Buffer[8];
    std::snprintf(Buffer, sizeof Buffer, "#%02X%02X%02X", RGB & 0xFF, (RGB >> 8) & 0xFF, (RGB >> 16) & 0xFF);
    return S(Buffer);
}

// Markup in a text must not break the table (or the clipboard's HTML).
String EscapeHTML(const String& Text) {
    String R;
    R.reserve(Text.size());
    // One pass, so an ampersand already in the text is escaped once more, not skipped.
    for (Char C : Text) {
        switch (C) {
        case u'&': R += u"&amp;"; break;
        case u'<': R += u"&lt;"; break;
        case u'>': R += u"&gt;"; break;
        case u'"': R += u"&quot;"; break;
        default: R += C;
        }
    }
    return R;
}

// The CSS properties of a font, without the closing ";}".
String FontStyleProperties(const TFont& Font) {
    String R = u"font-family: '" + Font.Name() + u"'; ";
    // A negative size is written as the font's height in pixels, any other size in points.
    if (Font.Size() < 0) R += u"font-size: " + Num(Font.Height()) + u"px; ";
    else R += u"font-size: " + Num(Font.Size()) + u"pt; ";
    R += Font.Style().Contains(fsItalic) ? u"font-style: italic; " : u"font-style: normal; ";
    R += Font.Style().Contains(fsBold) ? u"font-weight: bold; " : u"font-weight: normal; ";
    R += Font.Style().Contains(fsUnderline) ? u"text-decoration: underline; " : u"text-decoration: none; ";
    R += u"color: " + HexColor(Font.Color());
    return R;
}

// Font and colour tables of an RTF document and what is switched on.
struct TRTFWriter {
    // Table order gives each font's \f index.
    std::vector<String> Fonts;
    // Entry i is written as \cf(i + 1), because the colour table's first entry is left empty.
    std::vector<TColor> Colors;
    // Starting at -1, the first text always switches font and colour.
    int CurrentFont = -1;
    int CurrentColor = -1;
    int CurrentSize = -1;
    std::string Body;

    // Style switches open and close around each run. Font, colour and size are written only when
    // they change. A first run in one font at size 10 adds "\f0\cf1\fs20 " before its characters.
    void Text(const String& Text, const TFont& Font) {
        if (Text.empty()) return;
        const TFontStyles Style = Font.Style();
        if (Style.Contains(fsUnderline)) Body += "\\ul";
        if (Style.Contains(fsItalic)) Body += "\\i";
        if (Style.Contains(fsBold)) Body += "\\b";
        auto FontIt = std::find(Fonts.begin(), Fonts.end(), Font.Name());
        // Taken before push_back, the end position is exactly the new font's index.
        const int FontIndex = int(FontIt - Fonts.begin());
        if (FontIt == Fonts.end()) Fonts.push_back(Font.Name());
        if (FontIt == Fonts.end() || FontIndex != CurrentFont) {
            CurrentFont = FontIndex;
            Body += "\\f" + std::to_string(FontIndex);
        }
        const TColor Color = ColorToRGB(Font.Color());
        auto ColorIt = std::find(Colors.begin(), Colors.end(), Color);
        const int ColorIndex = int(ColorIt - Colors.begin());
        if (ColorIt == Colors.end()) Colors.push_back(Color);
        if (ColorIt == Colors.end() || ColorIndex != CurrentColor) {
            CurrentColor = ColorIndex;
            Body += "\\cf" + std::to_string(ColorIndex + 1);
        }
        if (Font.Size() != CurrentSize) {
            CurrentSize = Font.Size();
            // RTF sizes are half points: size 10 is written as \fs20.
            Body += "\\fs" + std::to_string(2 * Font.Size());
        }
        Body += ' ';
        for (Char C : Text) {
            if (C == u'\n') Body += "{\\par}";
            else if (C != u'\r') Body += "\\u" + std::to_string(std::int16_t(C)) + "\\'3f";
        }
        if (Style.Contains(fsUnderline)) Body += "\\ul0";
        if (Style.Contains(fsItalic)) Body += "\\i0";
        if (Style.Contains(fsBold)) Body += "\\b0";
    }
};

// The columns an export writes: the visible ones in display order, or the
// one main column (nullptr) of a tree without columns.
std::vector<TLazyTreeColumn*> ExportColumns(TLTHeader& Header) {
    // A single null entry stands for the main column of a tree without columns.
    if (!Header.UseColumns()) return {nullptr};
    return Header.Columns().GetVisibleColumns();
}

// The null main column maps to NoColumn.
TColumnIndex IndexOf(const TLazyTreeColumn* Column) { return Column ? Column->Index() : NoColumn; }

bool RightToLeft(const TLazyTreeColumn* Column) {
    return Column && Column->BiDiMode() != TLazyTreeColumn::bdLeftToRight;
}

// A right-to-left column shows its texts mirrored.
TAlignment Mirrored(TAlignment Alignment, bool RightToLeft) {
    // Centred text stays centred; left and right swap only in a right-to-left column.
    if (!RightToLeft || Alignment == taCenter) return Alignment;
    return Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

TAlignment CellAlignment(const TLazyTreeColumn* Column) {
    return Column ? Mirrored(Column->Alignment(), RightToLeft(Column)) : taLeftJustify;
}

TAlignment HeadingAlignment(const TLazyTreeColumn& Column) {
    // With coUseCaptionAlignment the heading follows its caption's alignment, otherwise the
    // column's.
    const TAlignment A = Column.Options().Contains(coUseCaptionAlignment) ? Column.CaptionAlignment() : Column.Alignment();
    return Mirrored(A, RightToLeft(&Column));
}

String HTMLAlign(TAlignment A) {
    return A == taRightJustify ? u" align=right" : A == taCenter ? u" align=center" : u" align=left";
}

HGLOBAL BlockOf(std::string_view Bytes) {
    // A movable, zero-filled block of exactly these bytes, or null when the allocation fails.
    // Callers append the terminator themselves.
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, Bytes.size());
    if (Block) std::copy(Bytes.begin(), Bytes.end(), Block->Bytes.begin());
    return Block;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sources
// ---------------------------------------------------------------------------

PLazyNode TCustomLazyStringTree::FirstOfSource(TLSTTextSourceType Source) {
    // A walk must pair this with NextOfSource for the same source. Any other source walks every
    // node.
    switch (Source) {
    case tstInitialized: return GetFirstInitialized();
    case tstSelected: return GetFirstSelected();
    case tstCutCopySet: return GetFirstCutCopy();
    case tstVisible: return GetFirstVisible(nullptr, true);
    case tstChecked: return GetFirstChecked(csCheckedNormal);
    default: return GetFirst();
    }
}

PLazyNode TCustomLazyStringTree::NextOfSource(TLSTTextSourceType Source, PLazyNode Node) {
    switch (Source) {
    case tstInitialized: return GetNextInitialized(Node);
    case tstSelected: return GetNextSelected(Node);
    case tstCutCopySet: return GetNextCutCopy(Node);
    case tstVisible: return GetNextVisible(Node, false);
    case tstChecked: return GetNextChecked(Node, csCheckedNormal);
    default: return GetNext(Node);
    }
}

bool TCustomLazyStringTree::NodePassesExportMode(PLazyNode Node) {
    switch (TreeOptions().ExportMode()) {
    case emChecked: return Node->CheckState == csCheckedNormal;
    case emUnchecked: return Node->CheckState == csUncheckedNormal;
    // Checks only the direct parent's expansion; top-level nodes always pass.
    case emVisibleDueToExpansion: return Node->Parent == FRoot || Node->Parent->States.Contains(vsExpanded);
    case emSelected: return Node->States.Contains(vsSelected);
    default: return true;
    }
}

bool TCustomLazyStringTree::ExportsNode(TLTExportType Kind, PLazyNode Node) {
    if (!NodePassesExportMode(Node)) return false;
    // A node must pass the export mode, and the handler too when one is set.
    return !OnBeforeNodeExport || OnBeforeNodeExport(this, Kind, Node);
}

// ---------------------------------------------------------------------------
// Plain text
// ---------------------------------------------------------------------------

String TCustomLazyStringTree::ContentToText(TLSTTextSourceType Source, const String& Separator) {
    // TFinally ends the operation even when an exception leaves. OperationCanceled stops the node
    // loops early.
    StartOperation(okExport);
    TFinally End{[this] { EndOperation(okExport); }};
    String Buffer;
    if (!Header().UseColumns()) {
        for (PLazyNode Run = FirstOfSource(Source); Run && !OperationCanceled(); Run = NextOfSource(Source, Run)) {
            TLSTGetCellTextEventArgs E(Run, NoColumn, etText);
            DoGetText(E);
            // Without columns, one separator per level indents each line: a level-2 node with a
            // tab separator starts with two tabs.
            for (Cardinal Level = GetNodeLevel(Run); Level > 0; --Level) Buffer += Separator;
            Buffer += E.CellText;
            Buffer += CRLF;
        }
        return Buffer;
    }
    // The main column is padded to the deepest level, so that the next column lines up.
    const std::vector<TLazyTreeColumn*> Columns = ExportColumns(Header());
    const TColumnIndex Main = Header().GetMainColumn();
    Cardinal MaxLevel = 0;
    // This walk takes every node of the source, without checking for cancel.
    for (PLazyNode Run = FirstOfSource(Source); Run; Run = NextOfSource(Source, Run))
        MaxLevel = std::max(MaxLevel, GetNodeLevel(Run));
    String LevelSpacer;
    for (Cardinal I = 0; I < MaxLevel; ++I) LevelSpacer += Separator;
    for (std::size_t I = 0; I < Columns.size(); ++I) {
        Buffer += Columns[I]->GetText();
        if (I + 1 < Columns.size()) {
            // With a tab separator, MaxLevel 2, and the main column first of two, the heading is
            // "Name", three tabs, then the second heading. A level-1 row gets one tab, its text,
            // one more tab, the separator, then the next cell, so columns line up.
            if (Columns[I]->Index() == Main) Buffer += LevelSpacer;
            Buffer += Separator;
        }
    }
    Buffer += CRLF;
    for (PLazyNode Run = FirstOfSource(Source); Run && !OperationCanceled(); Run = NextOfSource(Source, Run)) {
        const Cardinal Level = GetNodeLevel(Run);
        for (std::size_t I = 0; I < Columns.size(); ++I) {
            const bool IsMain = Columns[I]->Index() == Main;
            TLSTGetCellTextEventArgs E(Run, Columns[I]->Index(), etText);
            DoGetText(E);
            // Substrings are sized in whole separators, so separators of more than one character
            // work too.
            if (IsMain) Buffer += LevelSpacer.substr(0, Level * Separator.size());
            String Text = E.CellText;
            if (StringOptions().Contains(toShowStaticText) && !E.StaticText.empty()) Text += u" " + E.StaticText;
            // A text that contains the separator is quoted with its inner quotes doubled. With a
            // comma separator, a,"b" becomes "a,""b""".
            if (!Separator.empty() && Text.find(Separator) != String::npos) {
                String Quoted = u"\"";
                for (Char C : Text) Quoted += C == u'"' ? String(u"\"\"") : String(1, C);
                Text = Quoted + u"\"";
            }
            Buffer += Text;
            if (IsMain) Buffer += LevelSpacer.substr(0, (MaxLevel - Level) * Separator.size());
            if (I + 1 < Columns.size()) Buffer += Separator;
        }
        Buffer += CRLF;
    }
    return Buffer;
}

// ---------------------------------------------------------------------------
// HTML
// ---------------------------------------------------------------------------

// The cells' padding, by the tree's margin.
String TCustomLazyStringTree::HTMLCellPadding() const {
    // The tree's margin pads each cell, left and right.
    return u"padding-left: " + Num(FMargin) + u"px; padding-right: " + Num(FMargin) + u"px;";
}

// The style block: the tree's and the header's fonts, and the grid lines the
// tree paints as the cells' borders.
String TCustomLazyStringTree::HTMLStyleSheet() {
    // Four classes: default carries the tree's font and header the header's. noborder styles the
    // indent cells, and normalborder draws the grid lines the tree paints.
    const TLTPaintOptions Paint = TreeOptions().PaintOptions();
    const String Pad = HTMLCellPadding();
    const String LineStyle = u"dotted;";
    String B;
    B += u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    B += u"<style type=\"text/css\">" + CRLF;
    B += u".default{" + FontStyleProperties(Font()) + u";}" + CRLF;
    B += u".header{" + FontStyleProperties(Header().Font()) + u";}" + CRLF;
    if (Paint.Contains(toShowHorzGridLines))
        B += u".noborder{ border-bottom:1px; border-left: 0px; border-right: 0px; border-top: 1px;border-style:" + LineStyle;
    else
        B += u".noborder{border-style: none;";
    B += Pad + u"}" + CRLF;
    B += u".normalborder {vertical-align: top; ";
    B += Paint.Contains(toShowVertGridLines) ? u"border-right: 1px; border-left: 1px; " : u"border-right: none; border-left:none; ";
    B += Paint.Contains(toShowHorzGridLines) ? u"border-top: 1px; border-bottom: 1px; " : u"border-top:none; border-bottom: none;";
    B += u"border-width: thin; border-style: " + LineStyle + Pad + u"}" + u"</style>" + CRLF;
    return B;
}

String TCustomLazyStringTree::HTMLTableStart(const String& Caption) {
    // The caption is written as an attribute, escaped. A border is added only when the tree has
    // one.
    String B = u"<table class=\"default\" style=\"border-collapse: collapse;\" bgcolor=" + HexColor(Color()) + u" ";
    if (!Caption.empty()) B += u"caption=\"" + EscapeHTML(Caption) + u"\"";
    if (FBorderStyle != bsNone) B += u" border=\"1\" frame=box";
    B += u" cellspacing=\"0\">" + CRLF;
    return B;
}

// The deepest level among the nodes exported: the main column spans the
// levels below it.
Cardinal TCustomLazyStringTree::ExportMaxLevel(TLSTTextSourceType Source) {
    Cardinal MaxLevel = 0;
    // Only the export mode filters here; OnBeforeNodeExport is not asked.
    for (PLazyNode Run = FirstOfSource(Source); Run; Run = NextOfSource(Source, Run))
        if (NodePassesExportMode(Run)) MaxLevel = std::max(MaxLevel, GetNodeLevel(Run));
    return MaxLevel;
}

String TCustomLazyStringTree::HTMLHeaderRow(const std::vector<TLazyTreeColumn*>& Columns, Cardinal MaxLevel) {
    const TColumnIndex Main = Header().GetMainColumn();
    // The events come in order: before the header, before and after each column, after the header.
    if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etHTML);
    String B = u"<tr class=\"header\" style=\"" + HTMLCellPadding() + u"\">" + CRLF;
    for (TLazyTreeColumn* Column : Columns) {
        if (OnBeforeColumnExport) OnBeforeColumnExport(this, etHTML, Column);
        B += u"<th height=\"" + Num(Header().Height()) + u"px\"";
        if (RightToLeft(Column)) B += u" dir=\"rtl\"";
        B += HTMLAlign(HeadingAlignment(*Column));
        // The main heading spans the indent cells as well as its own: MaxLevel 2 gives colspan 3.
        if (MaxLevel > 0 && Column->Index() == Main) B += u" colspan=\"" + Num(MaxLevel + 1) + u"\"";
        B += u" bgcolor=" + HexColor(clBtnFace) + u" width=\"" + Num(Column->Width()) + u"px\">";
        B += EscapeHTML(Column->GetText());
        B += u"</th>";
        if (OnAfterColumnExport) OnAfterColumnExport(this, etHTML, Column);
    }
    B += u"</tr>" + CRLF;
    if (OnAfterHeaderExport) OnAfterHeaderExport(this, etHTML);
    return B;
}

// The main column's indentation: a cell per level, in the column's colour
// where it has one of its own.
String TCustomLazyStringTree::HTMLIndentCells(TLazyTreeColumn* Column, Cardinal Level, const String& Height) {
    const bool OwnColor = Column && !Column->Options().Contains(coParentColor);
    String B;
    // One cell per level. A column with its own colour paints all of them. Otherwise only the
    // first has a bordered cell of the row's height, and the rest are bare.
    for (Cardinal I = 0; I < Level; ++I) {
        if (OwnColor)
            B += u"<td class=\"noborder\" width=\"" + Num(FIndent) + u"\" height=\"" + Height + u"px\" bgcolor=" +
                 HexColor(Column->Color()) + u">&nbsp;</td>";
        else if (I == 0)
            B += u" <td height=\"" + Height + u"px\" class=\"normalborder\">&nbsp;</td>";
        else
            B += u" <td>&nbsp;</td>";
    }
    return B;
}

// One cell: the font the owner paints it in, its alignment, its span over
// the levels below it, its colour and its text.
String TCustomLazyStringTree::HTMLCell(PLazyNode Run, const String& Height, TLazyTreeColumn* Column, bool IsMain,
                                       Cardinal Level, Cardinal MaxLevel) {
    // The font's revision shows whether DoPaintText changed it; only a changed font is written
    // inline. Every row spans MaxLevel + 1 table columns in the main column. With MaxLevel 2, a
    // level-1 node gets one indent cell and colspan 2. A node at level 2 gets two indent cells and
    // no span.
    const TColumnIndex Index = IndexOf(Column);
    // A column with a colour of its own paints its cells, indentation included.
    const bool OwnColor = Column && !Column->Options().Contains(coParentColor);
    TCanvas& C = Canvas();
    C.Font().Assign(&Font());
    const unsigned Revision = C.Font().Revision();
    DoPaintText(Run, C, Index, ttNormal);
    const bool FontChanged = C.Font().Revision() != Revision;
    String B;
    if (IsMain) B += HTMLIndentCells(Column, Level, Height);
    if (FontChanged)
        B += u" <td class=\"normalborder\" " + (u" style=\"{" + FontStyleProperties(C.Font()) + u";}\"") +
             u" height=\"" + Height;
    else
        B += u" <td class=\"normalborder\"  height=\"" + Height;
    B += u"px\"";
    if (RightToLeft(Column)) B += u" dir=\"rtl\"";
    B += HTMLAlign(CellAlignment(Column));
    if (IsMain && MaxLevel > 0 && Level < MaxLevel) B += u" colspan=\"" + Num(MaxLevel - Level + 1) + u"\"";
    if (OwnColor) B += u" bgcolor=" + HexColor(Column->Color());
    B += u">";
    TLSTGetCellTextEventArgs E(Run, Index, etHTML);
    DoGetText(E);
    B += EscapeHTML(E.CellText);
    if (StringOptions().Contains(toShowStaticText) && !E.StaticText.empty()) B += u" " + EscapeHTML(E.StaticText);
    B += u"</td>";
    return B;
}

// In a tree without columns the only column is null and Main is NoColumn. Their indexes match, so
// that column is treated as main and indented.
String TCustomLazyStringTree::ContentToHTML(TLSTTextSourceType Source, const String& Caption) {
    StartOperation(okExport);
    TFinally End{[this] { EndOperation(okExport); }};
    String B = HTMLStyleSheet() + HTMLTableStart(Caption);
    const Cardinal MaxLevel = ExportMaxLevel(Source);
    const bool UseColumns = Header().UseColumns();
    const std::vector<TLazyTreeColumn*> Columns = ExportColumns(Header());
    const TColumnIndex Main = UseColumns ? Header().GetMainColumn() : NoColumn;
    if (UseColumns) B += HTMLHeaderRow(Columns, MaxLevel);
    for (PLazyNode Run = FirstOfSource(Source); Run && !OperationCanceled(); Run = NextOfSource(Source, Run)) {
        if (!ExportsNode(etHTML, Run)) continue;
        const Cardinal Level = GetNodeLevel(Run);
        const String Height = Num(GetNodeHeight(Run));
        B += u" <tr class=\"default\">" + CRLF;
        for (TLazyTreeColumn* Column : Columns)
            B += HTMLCell(Run, Height, Column, IndexOf(Column) == Main, Level, MaxLevel);
        if (OnAfterNodeExport) OnAfterNodeExport(this, etHTML, Run);
        B += u" </tr>" + CRLF;
    }
    B += u"</table>";
    return B;
}

// ---------------------------------------------------------------------------
// RTF
// ---------------------------------------------------------------------------

ByteString TCustomLazyStringTree::ContentToRTF(TLSTTextSourceType Source) {
    // The body is built first, because the font and colour tables are known only after all text is
    // written. The document head goes before it at the end.
    StartOperation(okExport);
    TFinally End{[this] { EndOperation(okExport); }};
    TRTFWriter W;
    W.Body = "\\uc1\\trowd\\trgaph70";
    // At 96 pixels per inch, 100 pixels become 1500 twips.
    auto Twips = [](int Pixels) { return std::to_string(Round(double(Pixels) * 1440 / ScreenPixelsPerInch)); };
    const bool UseColumns = Header().UseColumns();
    const std::vector<TLazyTreeColumn*> Columns = ExportColumns(Header());
    const TColumnIndex Main = UseColumns ? Header().GetMainColumn() : NoColumn;
    if (UseColumns) {
        int Right = 0;
        // \cellx takes right edges: widths 100 and 50 give 1500 and 2250 at 96 pixels per inch.
        for (TLazyTreeColumn* Column : Columns) W.Body += "\\cellx" + Twips(Right += Column->Width());
    } else {
        W.Body += "\\cellx" + Twips(ClientWidth());
    }
    // Cells skip \ql, since \pard resets to left; headings always write their alignment.
    auto Align = [&W](TAlignment A, bool LeftToo) {
        if (A == taRightJustify) W.Body += "\\qr";
        else if (A == taCenter) W.Body += "\\qc";
        else if (LeftToo) W.Body += "\\ql";
    };
    if (UseColumns) {
        if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etRTF);
        W.Body += "\\pard\\intbl";
        for (TLazyTreeColumn* Column : Columns) {
            if (OnBeforeColumnExport) OnBeforeColumnExport(this, etRTF, Column);
            Align(HeadingAlignment(*Column), true);
            W.Text(Column->GetText(), Header().Font());
            W.Body += "\\cell";
            if (OnAfterColumnExport) OnAfterColumnExport(this, etRTF, Column);
        }
        W.Body += "\\row";
        if (OnAfterHeaderExport) OnAfterHeaderExport(this, etRTF);
    }
    TCanvas& C = Canvas();
    for (PLazyNode Run = FirstOfSource(Source); Run && !OperationCanceled(); Run = NextOfSource(Source, Run)) {
        if (!ExportsNode(etRTF, Run)) continue;
        const Cardinal Level = GetNodeLevel(Run);
        for (TLazyTreeColumn* Column : Columns) {
            const TColumnIndex Index = IndexOf(Column);
            TLSTGetCellTextEventArgs E(Run, Index, etRTF);
            DoGetText(E);
            W.Body += "\\pard\\intbl";
            Align(CellAlignment(Column), false);
            // Reset before each cell so that one cell's painted font does not carry into the next.
            C.Font().Assign(&Font());
            DoPaintText(Run, C, Index, ttNormal);
            // The main column is indented one tab per level.
            if (Index == Main && Level >= 1) {
                for (Cardinal I = 0; I < Level; ++I) W.Body += "\\tab";
                W.Body += ' ';
            }
            W.Text(E.CellText, C.Font());
            if (StringOptions().Contains(toShowStaticText) && !E.StaticText.empty()) {
                // Static text goes out in the font DoPaintText gives for static text.
                DoPaintText(Run, C, Index, ttStatic);
                W.Text(u" " + E.StaticText, C.Font());
            }
            W.Body += "\\cell";
        }
        W.Body += "\\row\r\n";
        if (OnAfterNodeExport) OnAfterNodeExport(this, etRTF, Run);
    }
    W.Body += "\\pard\\par";

    std::string Doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
    // Font names are written in the 1252 code page the header declares.
    for (std::size_t I = 0; I < W.Fonts.size(); ++I)
        Doc += "{\\f" + std::to_string(I) + " " + StringToWindows1252(W.Fonts[I]) + ";}";
    // The leading ';' is the empty first entry, hence the +1 in \cf.
    Doc += "}{\\colortbl;";
    for (TColor Color : W.Colors) {
        const auto RGB = Cardinal(Color);
        Doc += "\\red" + std::to_string(RGB & 0xFF) + "\\green" + std::to_string((RGB >> 8) & 0xFF) + "\\blue" +
               std::to_string((RGB >> 16) & 0xFF) + ";";
    }
    Doc += "}";
    // A measurement system of 0 picks the first paper size, any other the second, both in twips.
    // Margins of 720 twips are half an inch.
    Doc += LocaleMeasurementSystem() == 0 ? "\\paperw16840\\paperh11907" : "\\paperw15840\\paperh12240";
    Doc += "\\margl720\\margr720\\margt720\\margb720";
    Doc += W.Body;
    Doc += "}";
    return Doc;
}

// ---------------------------------------------------------------------------
// Custom export and the clipboard
// ---------------------------------------------------------------------------

void TCustomLazyStringTree::ContentToCustom(TLSTTextSourceType Source) {
    // Only a tree with columns and a visible header raises the header events. Nodes are filtered
    // by the export mode alone, and each raises its before, export and after events in that order.
    StartOperation(okExport);
    TFinally End{[this] { EndOperation(okExport); }};
    if (OnBeforeTreeExport) OnBeforeTreeExport(this, etCustom);
    if (Header().UseColumns() && Header().Options.Contains(hoVisible)) {
        if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etCustom);
        for (TLazyTreeColumn* Column : ExportColumns(Header())) {
            if (OnBeforeColumnExport) OnBeforeColumnExport(this, etCustom, Column);
            if (OnColumnExport) OnColumnExport(this, etCustom, Column);
            if (OnAfterColumnExport) OnAfterColumnExport(this, etCustom, Column);
        }
        if (OnAfterHeaderExport) OnAfterHeaderExport(this, etCustom);
    }
    for (PLazyNode Run = FirstOfSource(Source); Run && !OperationCanceled(); Run = NextOfSource(Source, Run)) {
        if (!NodePassesExportMode(Run)) continue;
        if (OnBeforeNodeExport) OnBeforeNodeExport(this, etCustom, Run);
        if (OnNodeExport) OnNodeExport(this, etCustom, Run);
        if (OnAfterNodeExport) OnAfterNodeExport(this, etCustom, Run);
    }
    if (OnAfterTreeExport) OnAfterTreeExport(this, etCustom);
}

// The five header lines take 97 bytes, each number padded to 8 digits. The fixed text before the
// body ends at byte 269, and the text after it is 32 bytes. A 1000-byte body therefore gives
// EndFragment 1269 and EndHTML 1301.
static std::string ClipboardHTML(const String& HTML) {
    const std::string Body = StringToUtf8(HTML);
    const std::size_t L = Body.size();
    auto Line = [](const char* Label, std::size_t Value) {
        char Buffer[40];
        std::snprintf(Buffer, sizeof Buffer, "%s%.8zu\r\n", Label, Value);
        return std::string(Buffer);
    };
    std::string R = "Version:1.0\r\n";
    R += Line("StartHTML:", 97);
    R += Line("EndHTML:", L + 301);
    R += Line("StartFragment:", 269);
    R += Line("EndFragment:", L + 269);
    R += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
    R += "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body><!--StartFragment-->";
    R += Body;
    R += "<!--EndFragment--></body></html>";
    return R;
}

// Both plain-text formats separate cells with tabs. CF_TEXT ends with one zero byte and
// CF_UNICODETEXT with two. CSV uses the locale's list separator. Both RTF names get the same
// document. An unknown format yields no data and a null block.
HGLOBAL TCustomLazyStringTree::ContentToClipboard(CLIPFORMAT Format, TLSTTextSourceType Source) {
    std::string Data;
    if (Format == CF_TEXT) {
        Data = StringToWindows1252(ContentToText(Source, u"\t"));
        Data += '\0';
    } else if (Format == CF_UNICODETEXT) {
        Data = StringToUtf16LE(ContentToText(Source, u"\t"));
        Data.append(2, '\0');
    } else if (Format == RegisterClipboardFormat(u"CSV")) {
        Data = StringToWindows1252(ContentToText(Source, String(1, FormatSettings().ListSeparator)));
        Data += '\0';
    } else if (Format == RegisterClipboardFormat(u"Rich Text Format") ||
               Format == RegisterClipboardFormat(u"Rich Text Format Without Objects")) {
        Data = ContentToRTF(Source);
        Data += '\0';
    } else if (Format == RegisterClipboardFormat(u"HTML Format")) {
        Data = ClipboardHTML(ContentToHTML(Source));
        Data += '\0';
    }
    if (Data.empty()) return nullptr;
    return BlockOf(Data);
}

HRESULT TCustomLazyStringTree::RenderFormatData(const FORMATETC& FormatEtcIn, STGMEDIUM& Medium, bool ForClipboard) {
    // The base renders the tree's own formats first. Only when it fails are the text formats
    // tried.
    HRESULT Result = TBaseLazyTree::RenderFormatData(FormatEtcIn, Medium, ForClipboard);
    if (SUCCEEDED(Result)) return Result;
    try {
        // The clipboard takes the cut and copy set, a drag takes the selection. With no block, the
        // base's failure stands.
        HGLOBAL Block = ContentToClipboard(FormatEtcIn.cfFormat, ForClipboard ? tstCutCopySet : tstSelected);
        if (Block) {
            Medium = STGMEDIUM{};
            Medium.tymed = TYMED_HGLOBAL;
            Medium.hGlobal = Block;
            Result = S_OK;
        }
    } catch (...) {
        Medium = STGMEDIUM{};
        Result = E_FAIL;
    }
    return Result;
}
