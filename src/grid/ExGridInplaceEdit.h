#pragma once
// The grid's in-place editors of the text and combo kinds.

#include "grid/ExGrid.h"

// The grid's editor for the text kinds: filters typed characters by the
// cell's editor kind, keeps the length limit, and validates before Enter
// or Escape hands the key on.
class TExInplaceEdit : public TInplaceEdit {
public:
    explicit TExInplaceEdit(TExStringGrid* AGrid);
    TExStringGrid* ExGrid() const { return FExGrid; }
    int LengthLimit() const { return FLengthLimit; }
    // Completes the typed text from the grid's lookup items (after every key but Left and Right).
    void DoChange();
    // A key went down since the editor was made or last completed its text.
    bool GotKey() const { return FGotKey; }
    // Completion is on: off after Backspace or Delete went down, on again after any other key.
    bool Workmode() const { return FWorkmode; }
    // Right-aligned text; set from the cell's alignment whenever the editor is placed on a cell.
    bool VAlign() const { return FValign; }
    void SetVAlign(bool Value);

protected:
    void UpdateContents() override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Completes the text from the lookup items after every key but Left and
    // Right, and grows the column to the text when the grid says so.
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMChar(TWMKey& Message) override;
    void CMWantSpecialKey(TCMWantSpecialKey& Message) override;
    // A double click in the editor is one on its cell.
    void WMLButtonDblClk(TWMMouse& Message) override;
    void DoEnter() override;
    void DoExit() override;
    // Placed over its cell, the editor takes the cell's colour, font and alignment.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // A paste is taken whole or not at all: within the length limit and fitting the kind.
    void Dispatch(TMessage& Message) override;

private:
    // false: the character goes no further (with a beep where the kind says so).
    bool FilterChar(Char& Ch);
    // Enter breaks the line in the text kinds while the grid asks for it.
    bool TypesLineBreakOnEnter() const;
    // A refused value: the validated text back, selected or with the caret at the end.
    void RestoreRefused();
    // Validates the text before the caret walks out of it; false restores.
    bool CommitWalk();
    // Ctrl or Shift with Enter in a grid of multi-line cells sized while typing.
    void GrowRowForNewLine();
    // The caret to the same place of the line above or below; false on the first or last line.
    bool StepLine(bool Up, bool Extend);

    TExStringGrid* FExGrid;
    int FLengthLimit = 0;
    int FSelKeyDown = 0;  // the caret at the last key-down
    bool FFilling = false;  // the grid is filling the editor with the cell's text
    bool FGotFocus = false;
    bool FEnterRefused = false;  // the key-down refused: its Enter character goes no further
    HWND FFocusTo = 0;           // the window the focus went to when the editor lost it
    bool FWorkmode = true;       // Backspace and Delete suspend the lookup until the next key
    bool FGotKey = false;
    bool FValign = false;
    bool FAltBack = false;       // Alt+Backspace is held: losing the focus meanwhile ends nothing
    int FColE = -1, FRowE = -1;  // the cell the editor was last filled for (display column, row)
};

// The combo editor of the combo kinds: Enter, Up and Down validate and
// move on, Page Up and Page Down commit and stay, Escape restores.
class TGridCombo : public TExgComboBox {
public:
    explicit TGridCombo(TExStringGrid* AGrid);
    // Widens the list to its widest item, measured with the grid's font.
    void SizeDropDownWidth();
    // Completes the typed text from the items, then from the grid's lookup
    // items (at the end of every key release).
    void DoChange();
    // The item index the last change was reported for.
    int ReportedIndex = -1;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void WndProc(TMessage& Message) override;
    // Enter and Escape always, Tab when the grid validates it: a form's default
    // and cancel buttons never see them.
    void CMWantSpecialKey(TCMWantSpecialKey& Message) override;
    void DropDown() override;
    // With MouseActions.DirectComboClose the picked item is written and editing ends.
    void CloseUp() override;

public:
    // Enter typed in the editor.
    TNotifyEvent OnReturnKey;

private:
    void ReportIndexChange();
    bool FWorkMode = true;
    TExStringGrid* FGrid;
    bool FGotFocus = false;
};
