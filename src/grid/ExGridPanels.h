#pragma once
// The windows of the grid's data tools: the floating snapshot's form, the
// header buttons' filter lists, the floating footer and the search panel.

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
class TExGridButton;
class TExCheckBox;

// A form that never becomes active (the floating snapshot of cells).
class TNoActiveForm : public TForm {
public:
    explicit TNoActiveForm(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
};

using TDropSelectEvent = std::function<void(TObject* Sender, int ItemIndex)>;

// The single-choice filter list: Enter or a click chooses and closes it.
class TDropList : public TListBox {
public:
    explicit TDropList(TComponent* AOwner) : TListBox(AOwner) {}
    TDropSelectEvent OnSelect;
    TNotifyEvent OnCancel;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMCancelMode(TMessage& Message) override;

private:
    void Choose();
};

// The check list: every toggled mark applies the filter; it stays open.
class TDropCheckList : public TCheckListBox {
public:
    explicit TDropCheckList(TComponent* AOwner);
    TDropSelectEvent OnSelect;
    TNotifyEvent OnCancel;

protected:
    void WMCancelMode(TMessage& Message) override;
};

enum TFilterDropDownColumns { fdNormal, fdAll };
using TFilterSelectEvent =
    std::function<void(TObject* Sender, int Column, int ItemIndex, const String& FriendlyName, String& FilterCondition)>;
using TFilterCheckEvent = std::function<void(TObject* Sender, int Column, int ItemIndex, const String& FriendlyName,
                                             String& FilterCondition, TCheckListBox* CheckList)>;

using TFooterPaintEvent = std::function<void(TObject* Sender, int AColumn, TCanvas& Canvas, TRect ARect)>;

enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };
using TSearchEditChangeEvent = std::function<void(TObject* Sender, const String& Value, bool& DefaultSearch)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, const String& Value, int ACol, int ARow, TSearchAction SearchAction)>;

// The floating footer's strip under the grid: the grid's last row as a
// calculated footer row, or a preview of the current row.
class TFooterPanel : public TPanel {
public:
    explicit TFooterPanel(TExStringGrid* AGrid);
    // The grid column under client x (fixed ones included), -1 past the last.
    int ColumnAt(int X);
    // The footer's own part: the fixed columns and those from the left column on.
    int FooterWidth();

    // Tells the grid's OnCreatedFloatingFooter once that the window exists: when it is made,
    // or, made while the grid was still building its tools, when it first shows.
    void ReportCreated();

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool FCreatedReported = false;
    TExStringGrid* FGrid;
    int FLastHintX = -1;
};

// An edit that takes Enter: Enter fires OnReturn, Control+Enter OnCtrlReturn.
class TRetEdit : public TEdit {
public:
    explicit TRetEdit(TComponent* AOwner) : TEdit(AOwner) {}
    TNotifyEvent OnReturn;
    TNotifyEvent OnCtrlReturn;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMGetDlgCode(TMessage& Message) override;
};

// The strip at the grid's bottom with the search edit, the next, previous
// and highlight buttons, the match-case box and the close button.
class TSearchPanel : public TPanel {
public:
    explicit TSearchPanel(TExStringGrid* AGrid);
    TRetEdit* EditControl;
    TExGridButton* ForwardButton;
    TExGridButton* BackwardButton;
    TExGridButton* ExitButton;
    TExGridButton* HiliteButton;
    TExCheckBox* MatchCase;
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value);
    TNotifyEvent OnForwardClick;
    TNotifyEvent OnBackwardClick;
    TNotifyEvent OnEditChange;
    TNotifyEvent OnExitClick;
    TNotifyEvent OnHighlightClick;

    // Tells the grid's OnCreatedSearchFooter once that the window exists: when the
    // footer first shows, or when the window is made again after the panel's making.
    void ReportCreated();

protected:
    void CreateWnd() override;
    void Paint() override;

private:
    bool FCreatedReported = false;
    void EditChanged();
    TExStringGrid* FGrid;
    TColor FColorTo = clNone;
};
