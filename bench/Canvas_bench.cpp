// One frame of a grid-like paint: a 1000 x 800 canvas of 40 x 30 cells,
// each filled, lined and given a short text. Time per iteration = time per frame.

#include "framework/Graphics.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Integer division makes the cells tile the canvas with no gaps: columns are exactly 25 pixels
// wide (1 * 1000 / 40 = 25), while rows come out 26 or 27 tall (row 1 runs from 26 to 2 * 800 / 30
// = 53).
constexpr int Width = 1000, Height = 800, Cols = 40, Rows = 30;

// The font is set once per frame. Each of the 40 x 30 = 1200 cells then gets a fill, its right and
// bottom edge, and its text.
void PaintFrame(TCanvas& c, const std::vector<String>& texts, int frame) {
    c.Font().SetName(S("Tahoma"));
    c.Font().SetHeight(-11);
    for (int r = 0; r < Rows; ++r) {
        const int top = r * Height / Rows, bottom = (r + 1) * Height / Rows;
        for (int k = 0; k < Cols; ++k) {
            const int left = k * Width / Cols, right = (k + 1) * Width / Cols;
            // The cell's rectangle ends on right - 1 and bottom - 1, the column and row that the
            // two silver lines below are drawn on.
            const TRect cell = Rect(left, top, right - 1, bottom - 1);
            // The colours form a checkerboard that the frame number flips. For r = 0, k = 0 it is
            // clInfoBk in frame 0 and clWindow in frame 1, so no frame repeats the previous one's
            // pixels.
            c.Brush().SetColor(((r + k + frame) & 1) ? clWindow : clInfoBk);
            c.FillRect(cell);
            c.Pen().SetColor(clSilver);
            // The right edge runs down the full cell height, and the bottom edge runs across its
            // full width.
            c.MoveTo(right - 1, top);
            c.LineTo(right - 1, bottom);
            c.MoveTo(left, bottom - 1);
            c.LineTo(right, bottom - 1);
            c.Font().SetColor(r == 0 ? clHighlight : clWindowText);
            // Texts are stored row by row: r = 2, k = 3 reads texts[83], which is "203".
            c.TextRect(cell, left + 2, top + 2, texts[r * Cols + k]);
        }
    }
}

void BM_CanvasGridFrame(benchmark::State& state) {
    // The bitmap and all 1200 texts are made before the timed loop, so only the painting is
    // measured.
    TBitmap bmp(Width, Height);
    std::vector<String> texts;
    for (int r = 0; r < Rows; ++r)
        for (int k = 0; k < Cols; ++k)
            texts.push_back(S(std::to_string(r * 100 + k)));
    int frame = 0;
    for (auto _ : state) {
        PaintFrame(bmp.Canvas(), texts, frame++);
        // This keeps the canvas writes from being treated as unused.
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = Cols * Rows;
}
BENCHMARK(BM_CanvasGridFrame)->Unit(benchmark::kMillisecond);

// Only the fills of the same checkerboard are timed, this time over each cell's full bounds, with
// no lines or text.
void BM_CanvasFillOnly(benchmark::State& state) {
    TBitmap bmp(Width, Height);
    TCanvas& c = bmp.Canvas();
    int frame = 0;
    for (auto _ : state) {
        for (int r = 0; r < Rows; ++r)
            for (int k = 0; k < Cols; ++k) {
                c.Brush().SetColor(((r + k + frame) & 1) ? clWindow : clInfoBk);
                c.FillRect(Rect(k * Width / Cols, r * Height / Rows, (k + 1) * Width / Cols, (r + 1) * Height / Rows));
            }
        ++frame;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasFillOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_CanvasTextOnly(benchmark::State& state) {
    TBitmap bmp(Width, Height);
    TCanvas& c = bmp.Canvas();
    // With a clear brush the text is drawn without a background fill. Every cell gets the same
    // "1234".
    c.Brush().SetStyle(bsClear);
    for (auto _ : state) {
        for (int r = 0; r < Rows; ++r)
            for (int k = 0; k < Cols; ++k)
                c.TextOut(k * Width / Cols + 2, r * Height / Rows + 2, S("1234"));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasTextOnly)->Unit(benchmark::kMillisecond);

// Only the four line calls per cell are timed, which makes 2400 lines per frame.
void BM_CanvasLinesOnly(benchmark::State& state) {
    TBitmap bmp(Width, Height);
    TCanvas& c = bmp.Canvas();
    for (auto _ : state) {
        for (int r = 0; r < Rows; ++r)
            for (int k = 0; k < Cols; ++k) {
                const int left = k * Width / Cols, right = (k + 1) * Width / Cols;
                const int top = r * Height / Rows, bottom = (r + 1) * Height / Rows;
                c.MoveTo(right - 1, top);
                c.LineTo(right - 1, bottom);
                c.MoveTo(left, bottom - 1);
                c.LineTo(right, bottom - 1);
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasLinesOnly)->Unit(benchmark::kMillisecond);
}  // namespace

// A line from one end of the int range to the other across a 50 x 20
// bitmap, beside one from edge to edge of it: only the part near the
// bitmap is walked, so the two should take about as long.
namespace {

// Only the x ends differ between the two cases; y goes from 5 to 7 in both.
void BM_CanvasLineAcross(benchmark::State& state, int From, int To) {
    TBitmap bmp(50, 20);
    for (auto _ : state) {
        bmp.Canvas().MoveTo(From, 5);
        bmp.Canvas().LineTo(To, 7);
        benchmark::ClobberMemory();
    }
}
// This line spans about 4e9 pixels, but only 50 of them fall on the bitmap.
BENCHMARK_CAPTURE(BM_CanvasLineAcross, , -2000000000, 2000000000)->Name("BM_CanvasLineOfHugeCoordinates");
BENCHMARK_CAPTURE(BM_CanvasLineAcross, , 0, 50)->Name("BM_CanvasLineEdgeToEdge");

}  // namespace
