#pragma once
// The merged areas and the hidden rows' cells of a grid as text, written
// the same way by the tests that compare a grid with its twin.

#include "grid/ExGrid.h"

#include "framework/SysUtils.h"

#include <sstream>

// A line for each cell that is merged or part of an area (its base and
// span), then one for each hidden row with its cells.
inline void WriteAreasAndHiddenRows(std::ostringstream& S, TExStringGrid& G) {
    for (int d = 0; d < G.ColCount(); ++d)
        for (int r = 0; r < G.RowCount(); ++r)
            if (G.CellSpan(d, r) != TPoint{0, 0} || G.BaseCell(d, r) != TPoint{d, r})
                S << " merged " << d << "," << r << ": base " << G.BaseCell(d, r).X << "," << G.BaseCell(d, r).Y
                  << " span " << G.CellSpan(d, r).X << "," << G.CellSpan(d, r).Y << "\n";
    for (int q = 0; q < G.TotalRowCount() + 1; ++q)
        if (const TStringList* cells = G.GetHiddenRowCells(q)) {
            S << " hidden row " << q << ":";
            for (int c = 0; c < cells->Count(); ++c) S << " [" << StringToUtf8((*cells)[c]) << "]";
            S << "\n";
        }
}
