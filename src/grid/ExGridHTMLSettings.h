#pragma once
// How the grid's HTML export writes the table.

#include "grid/foundation/GridHelpers.h"

#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Printers.h"
#include "framework/StdCtrls.h"

#include <array>
#include <functional>

class TExStringGrid;

// How the HTML export writes the table: its attributes, the text around it,
// colours, picture files and the XHTML wrapping.
class THTMLSettings : public TPersistent {
public:
    THTMLSettings() = default;
    // Every setting but ExportImages; ColWidths stays.
    void Assign(const TPersistent* Source) override;
    bool AutoPreview = false;
    int BorderSize = 1;
    int CellSpacing = 0;
    int CellPadding = 0;
    bool ConvertSpecialChars = false;
    bool ExportImages = true;
    String FooterFile;
    String HeaderFile;
    bool NonBreakingText = false;
    String PrefixTag;
    bool SaveColor = true;
    bool SaveFonts = true;
    String SuffixTag;
    String Summary;
    String TableStyle;
    int Width = 100;
    bool XHTML = false;
    // Optional widths for the cells' WIDTH attributes.
    TIntList ColWidths{0, 0};
};
