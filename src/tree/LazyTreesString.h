#pragma once
// The string tree: texts come from the owner through events, nothing is
// kept. With it come its text and export types and its events; it
// exports its content as text, HTML and rich text.

#include "tree/LazyTreesBase.h"

#include <functional>
#include <memory>
#include <set>

enum TLSTTextType { ttNormal, ttStatic };
enum TLTStringOption { toSaveCaptions, toShowStaticText, toAutoAcceptEditChange };
using TLTStringOptions = TSet<TLTStringOption>;
enum TLTExportType { etNone, etRTF, etHTML, etText, etExcel, etWord, etCustom };

class TCustomLazyStringTree;
// Which nodes an export walks.
enum TLSTTextSourceType { tstAll, tstInitialized, tstSelected, tstCutCopySet, tstVisible, tstChecked };
using TLTTreeExportEvent = std::function<void(TBaseLazyTree* Sender, TLTExportType aExportType)>;
using TLTNodeExportEvent = std::function<bool(TBaseLazyTree* Sender, TLTExportType aExportType, PLazyNode Node)>;
using TLTColumnExportEvent =
    std::function<void(TBaseLazyTree* Sender, TLTExportType aExportType, TLazyTreeColumn* Column)>;
struct TLSTGetCellTextEventArgs {
    PLazyNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    String CellText;
    String StaticText;
    TLTExportType ExportType = etNone;
    TLSTGetCellTextEventArgs(PLazyNode ANode, TColumnIndex AColumn, TLTExportType AExportType = etNone)
        : Node(ANode), Column(AColumn), ExportType(AExportType) {}
};
using TLSTGetTextEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column,
                                            TLSTTextType TextType, String& CellText)>;
using TLSTGetCellTextEvent = std::function<void(TCustomLazyStringTree* Sender, TLSTGetCellTextEventArgs& E)>;
using TLSTNewTextEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, String NewText)>;
using TLTPaintText = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                        TColumnIndex Column, TLSTTextType TextType)>;
// Shortening a text to TextSpace pixels: Done true takes Result instead of the tree's own "..." rule.
using TLSTShortenStringEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, TColumnIndex Column,
                       const String& S, int TextSpace, String& Result, bool& Done)>;
// A measured width or height of a cell text that the owner may replace.
using TLTMeasureTextEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                               TColumnIndex Column, const String& Text, int& Extent)>;
// Drawing a cell's text into CellRect; DefaultDraw false leaves it to the handler.
using TLTDrawTextEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                            TColumnIndex Column, const String& Text, const TRect& CellRect,
                                            bool& DefaultDraw)>;

class TCustomLazyStringTree : public TBaseLazyTree {
public:
    explicit TCustomLazyStringTree(TComponent* AOwner);
    String GetText(PLazyNode Node, TColumnIndex Column);
    using TBaseLazyTree::SetText;  // the window's own, beside a cell's
    void SetText(PLazyNode Node, TColumnIndex Column, const String& Value);
    String GetStaticText(PLazyNode Node, TColumnIndex Column);
    // The owner's text for a node's image, empty without one.
    String GetImageText(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column);
    const String& DefaultText() const { return FDefaultText; }
    void SetDefaultText(const String& Value);
    TLTStringOptions StringOptions() const { return FStringOptions; }
    void SetStringOptions(TLTStringOptions Value);
    // The texts from the node up to the top level, each followed by Delimiter.
    String Path(PLazyNode Node, TColumnIndex Column, Char Delimiter);
    // One quoted line per top-level node (every column; empty without columns).
    bool SaveToCSVFile(const String& FileNameWithPath, bool IncludeHeading);
    int DoIncrementalSearch(PLazyNode Node, const String& Text) override;
    // A cell with a text is never empty.
    bool DoGetCellIsEmpty(PLazyNode Node, TColumnIndex Column) override;
    // With toAutoSpanColumns a cell reaches over the empty cells after it.
    TColumnIndex SpanCellOverEmptyColumns(TLTPaintInfo& PaintInfo) override;
    // A column's text with its margins (the main column's kept per node); a multiline node fills its column.
    int QueryCellTextWidth(PLazyNode Node, TColumnIndex Column, TCanvas* Canvas = nullptr) override;
    // The static text's width with its margin, with toShowStaticText.
    int QueryExtraCellWidth(PLazyNode Node, TColumnIndex Column, TCanvas* Canvas = nullptr) override;
    // The height S (the cell's text when empty) takes laid out in the cell: word-wrapped for a multiline
    // node, one line otherwise. Without a column the client width is the line's width.
    virtual int ComputeNodeHeight(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, String S = String());

    TLSTGetTextEvent OnGetText;
    TLSTGetCellTextEvent OnGetCellText;
    using TLSTGetHintEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column,
                                                TLTTooltipLineBreakStyle& LineBreakStyle, String& HintText)>;
    TLSTGetHintEvent OnGetHint;
    String QueryCellHint(PLazyNode Node, TColumnIndex Column, TLTTooltipLineBreakStyle& LineBreakStyle) override;
    String QueryCellTooltip(PLazyNode Node, TColumnIndex Column, TLTTooltipLineBreakStyle& LineBreakStyle) override;
    TLSTNewTextEvent OnNewText;
    TLTPaintText OnPaintText;
    TLSTShortenStringEvent OnShortenString;
    TLTMeasureTextEvent OnMeasureTextWidth, OnMeasureTextHeight;
    TLTDrawTextEvent OnDrawText;

protected:
    virtual void DoGetText(TLSTGetCellTextEventArgs& E);
    virtual void DoNewText(PLazyNode Node, TColumnIndex Column, const String& Text);
    virtual void DoPaintText(PLazyNode Node, TCanvas& Canvas, TColumnIndex Column, TLSTTextType TextType);
    // S cut to Width pixels with "..." (EllipsisWidth 0: "..." measured now), unless OnShortenString does it.
    virtual String DoShortenString(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const String& S, int Width,
                                   int EllipsisWidth = 0);
    // The text in CellRect with the DT_* Format, unless OnDrawText draws it.
    virtual void DoDrawText(TLTPaintInfo& PaintInfo, const String& Text, const TRect& CellRect, unsigned Format);
    // The text's extent in the canvas font (a multiline node's width as its lines lay out), as the owner
    // may correct it.
    virtual TSize MeasureCellText(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const String& Text);
    // In the tree's font after OnPaintText: the text with twice the text margin.
    virtual int MeasureCellTextWidth(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const String& Text);
    // The static text with its margin; 0 when it is not shown (centred tree, multiline node, no text).
    virtual int MeasureStaticTextWidth(TCanvas& Canvas, PLazyNode Node, TColumnIndex Column, const String& Text);
    // The caption in the content rectangle: word-wrapped for a multiline node, else on one line, shortened
    // with "..." when a column is too narrow.
    virtual void DrawCellText(TLTPaintInfo& PaintInfo, const String& Text);
    // The static text after the caption (before it for a right-justified cell).
    virtual void DrawStaticText(TLTPaintInfo& PaintInfo, const String& Text);
    void PaintCellContent(TLTPaintInfo& PaintInfo) override;
    void MainColumnSwitched() override;

public:
    // With toRestoreSelection, the captions of the selected nodes are kept, and a
    // node added later whose caption is among them comes back selected.
    using TBaseLazyTree::AddChild;
    using TBaseLazyTree::AddToSelection;
    using TBaseLazyTree::RemoveFromSelection;
    PLazyNode AddChild(PLazyNode Parent, void* UserData = nullptr) override;
    bool AddToSelection(PLazyNode Node) override;
    void RemoveFromSelection(PLazyNode Node) override;
    void InvalidateNode(PLazyNode Node) override;
    void ReinitNode(PLazyNode Node, bool Recursive) override;
    void SetChildCount(PLazyNode Node, Cardinal NewChildCount) override;
    // Height of the font and width of "..." in it, taken at every font change.
    int TextHeight() const { return FTextHeight; }
    int EllipsisWidth() const { return FEllipsisWidth; }

protected:
    void CMFontChanged(TMessage& Message) override;
    void CreateWnd() override;
    // The caption chunk: the main column's text, read back through OnNewText.
    void WriteStreamNode(TStream& Stream, PLazyNode Node) override;
    bool ReadStreamChunk(TStream& Stream, int Version, PLazyNode Node, Cardinal ChunkType,
                         Cardinal ChunkSize) override;
    // The kept width of the node's text; 0 means not measured.
    int CachedWidth(PLazyNode Node) const;
    void SetCachedWidth(PLazyNode Node, int Width);
    void TakeFontMetrics();

    // --- In-place editor -----------------------------------------------------------------
public:
    // A TStringEditLink unless OnCreateEditor gives a link.
    std::shared_ptr<ILTEditLink> DoCreateEditor(PLazyNode Node, TColumnIndex Column) override;
    // The font (after OnPaintText), the text and its rectangle, centred on one text line.
    void GetTextInfo(PLazyNode Node, TColumnIndex Column, TFont& AFont, TRect& R, String& Text) override;

    // --- Content export ------------------------------------------------------------------
public:
    // One line per node, indented by one separator per level.
    String ContentToText(TLSTTextSourceType Source, const String& Separator);
    String ContentToText(TLSTTextSourceType Source, Char Separator) { return ContentToText(Source, String(1, Separator)); }
    String ContentToUnicode(TLSTTextSourceType Source, Char Separator) { return ContentToText(Source, String(1, Separator)); }
    // A table with a style block; texts are escaped.
    String ContentToHTML(TLSTTextSourceType Source, const String& Caption = String());
    ByteString ContentToRTF(TLSTTextSourceType Source);
    // One clipboard format's rendering, or nullptr for a format the tree does not render.
    HGLOBAL ContentToClipboard(CLIPFORMAT Format, TLSTTextSourceType Source);
    // Only the export events, no output.
    void ContentToCustom(TLSTTextSourceType Source);
    PLazyNode FirstOfSource(TLSTTextSourceType Source);
    PLazyNode NextOfSource(TLSTTextSourceType Source, PLazyNode Node);
    bool NodePassesExportMode(PLazyNode Node);
    // The node format first, then the text formats.
    HRESULT RenderFormatData(const FORMATETC& FormatEtcIn, STGMEDIUM& Medium, bool ForClipboard) override;

    TLTTreeExportEvent OnBeforeTreeExport, OnAfterTreeExport;
    TLTNodeExportEvent OnBeforeNodeExport, OnNodeExport, OnAfterNodeExport;
    TLTTreeExportEvent OnBeforeHeaderExport, OnAfterHeaderExport;
    TLTColumnExportEvent OnBeforeColumnExport, OnColumnExport, OnAfterColumnExport;

private:
    // Whether the export mode passes the node and OnBeforeNodeExport does not refuse it.
    bool ExportsNode(TLTExportType Kind, PLazyNode Node);
    // The parts of the HTML export.
    String HTMLCellPadding() const;
    String HTMLStyleSheet();
    String HTMLTableStart(const String& Caption);
    Cardinal ExportMaxLevel(TLSTTextSourceType Source);
    String HTMLHeaderRow(const std::vector<TLazyTreeColumn*>& Columns, Cardinal MaxLevel);
    String HTMLIndentCells(TLazyTreeColumn* Column, Cardinal Level, const String& Height);
    String HTMLCell(PLazyNode Run, const String& Height, TLazyTreeColumn* Column, bool IsMain, Cardinal Level,
                    Cardinal MaxLevel);

private:
    struct TCaselessLess {
        bool operator()(const String& A, const String& B) const;
    };
    std::unique_ptr<std::set<String, TCaselessLess>> FPreviouslySelected;
    String SelectionCaption(PLazyNode Node);
    // The caption's font: the tree's, in the hot or selection colours where they apply.
    void PrepareTextFont(TLTPaintInfo& PaintInfo);
    // Whether a node's text shows in the selection's text colour in this cell.
    bool ShownSelected(const TLTPaintInfo& PaintInfo) const;
    void ForgetAllWidths();
    std::size_t FInternalDataOffset = 0;
    int FTextHeight = 0;
    int FEllipsisWidth = 0;
    String FDefaultText;
    TLTStringOptions FStringOptions{toSaveCaptions, toAutoAcceptEditChange};
};

class TLazyStringTree : public TCustomLazyStringTree {
public:
    using TCustomLazyStringTree::TCustomLazyStringTree;
};
