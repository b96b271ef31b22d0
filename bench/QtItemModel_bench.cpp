// The peer our grid and tree are measured against: Qt's standard item model
// doing the same work as ColumnGrid_bench (fill 100,000 x 20, 1,000 removals
// in the middle), ExGridTools_bench (numeric sort of 100,000 rows of 10
// columns) and LazyTrees_bench (a tree of 1,000 nodes with 999 children
// each), so that the ratios come from one run on one machine.
#include <QGuiApplication>
#include <QStandardItemModel>
#include <QString>

#include <benchmark/benchmark.h>

#include "BenchRuns.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFillRows = 100000;
constexpr int kFillCols = 20;
constexpr int kRemovals = 1000;
constexpr int kSortRows = 100000;
constexpr int kSortCols = 10;

// The model needs no display, but its item data are GUI types.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "QtItemModel_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// The same texts as ColumnGrid_bench, made before the clock.
const std::vector<QString>& Texts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(size_t(kFillRows) * kFillCols);
        for (int r = 0; r < kFillRows; ++r)
            for (int c = 0; c < kFillCols; ++c)
                t.push_back(QString::fromStdString(std::to_string(r) + ":" + std::to_string(c)));
        return t;
    }();
    return texts;
}

void Fill(QStandardItemModel& m) {
    const std::vector<QString>& t = Texts();
    for (int r = 0; r < kFillRows; ++r)
        for (int c = 0; c < kFillCols; ++c) m.setItem(r, c, new QStandardItem(t[size_t(r) * kFillCols + c]));
}

void BM_QtModel_Fill(benchmark::State& state) {
    App();
    Texts();
    TBenchRuns& runs = BenchRunsOf("Fill");
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<QStandardItemModel>(kFillRows, kFillCols);
        state.ResumeTiming();
        runs.Start();
        Fill(*m);
        runs.Stop();
        benchmark::DoNotOptimize(m->item(kFillRows - 1, kFillCols - 1));
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}
BENCHMARK(BM_QtModel_Fill)->Name("BM_QtModel_Fill_100000x20")->Unit(benchmark::kMillisecond);

// Qt's fastest way to fill a table model: each row's items made first and
// added as one row, instead of one setItem per cell of a sized model.
void BM_QtModel_FillByRows(benchmark::State& state) {
    App();
    const std::vector<QString>& t = Texts();
    TBenchRuns& runs = BenchRunsOf("FillByRows");
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<QStandardItemModel>(0, kFillCols);
        state.ResumeTiming();
        runs.Start();
        QList<QStandardItem*> row;
        for (int r = 0; r < kFillRows; ++r) {
            row.clear();
            row.reserve(kFillCols);
            for (int c = 0; c < kFillCols; ++c) row.append(new QStandardItem(t[size_t(r) * kFillCols + c]));
            m->appendRow(row);
        }
        runs.Stop();
        benchmark::DoNotOptimize(m->item(kFillRows - 1, kFillCols - 1));
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}
BENCHMARK(BM_QtModel_FillByRows)->Name("BM_QtModel_FillByRows_100000x20")->Unit(benchmark::kMillisecond);

void BM_QtModel_RemoveRows(benchmark::State& state) {
    App();
    TBenchRuns& runs = BenchRunsOf("RemoveRows");
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<QStandardItemModel>(kFillRows, kFillCols);
        Fill(*m);
        state.ResumeTiming();
        runs.Start();
        for (int i = 0; i < kRemovals; ++i) m->removeRow(kFillRows / 2);
        runs.Stop();
        benchmark::DoNotOptimize(m->rowCount());
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}
BENCHMARK(BM_QtModel_RemoveRows)->Name("BM_QtModel_RemoveRows_1000")->Unit(benchmark::kMillisecond);

// The numbers of ExGridTools_bench's sort column: the same generator and
// draws, held as numbers (Qt then compares them as numbers, its fastest
// numeric sort) or as their decimal texts (compared as texts by Qt).
void QtModelSort(benchmark::State& state, bool AsNumbers) {
    App();
    std::mt19937 gen(1);
    TBenchRuns& runs = BenchRunsOf(AsNumbers ? "SortNumeric" : "SortNumbersAsText");
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<QStandardItemModel>(kSortRows, kSortCols);
        std::uniform_int_distribution<int> pick(0, 999999);
        for (int r = 0; r < kSortRows; ++r)
            for (int c = 1; c < kSortCols; ++c) {
                auto* item = new QStandardItem;
                const int v = pick(gen);
                if (AsNumbers) item->setData(v, Qt::DisplayRole);
                else item->setText(QString::number(v));
                m->setItem(r, c, item);
            }
        state.ResumeTiming();
        runs.Start();
        m->sort(1);
        runs.Stop();
        state.PauseTiming();
        // This Qt frees the items of a sorted model in quadratic time (its
        // child-index hints are stale after the sort): minutes for these rows.
        // The models are left to the end of the process instead; three
        // iterations keep that to a few hundred megabytes.
        (void)m.release();
        state.ResumeTiming();
    }
    runs.Report(state);
}
void BM_QtModel_SortNumeric(benchmark::State& state) { QtModelSort(state, true); }
BENCHMARK(BM_QtModel_SortNumeric)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_QtModel_SortNumbersAsText(benchmark::State& state) { QtModelSort(state, false); }
BENCHMARK(BM_QtModel_SortNumbersAsText)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 top-level items with 999 children each, as LazyTrees_bench's tree:
// added one by one as a model is usually filled, or in bulk, Qt's fastest
// way: each parent's children in one appendRows before the parent joins the
// model, then all parents in one appendRows.
void BuildTree(QStandardItemModel& m, bool Bulk) {
    QStandardItem* root = m.invisibleRootItem();
    if (Bulk) {
        QList<QStandardItem*> parents;
        parents.reserve(1000);
        QList<QStandardItem*> children;
        for (int i = 0; i < 1000; ++i) {
            auto* parent = new QStandardItem;
            children.clear();
            children.reserve(999);
            for (int k = 0; k < 999; ++k) children.append(new QStandardItem);
            parent->appendRows(children);
            parents.append(parent);
        }
        root->appendRows(parents);
    } else {
        for (int i = 0; i < 1000; ++i) {
            auto* parent = new QStandardItem;
            root->appendRow(parent);
            for (int k = 0; k < 999; ++k) parent->appendRow(new QStandardItem);
        }
    }
}

// Warm: one model is built and freed before the clock, so that the timed
// ones reuse memory the allocator holds already, as LazyTrees_bench's warm case.
void QtModelTree(benchmark::State& state, bool Bulk, bool Warm = false) {
    App();
    if (Warm) {
        auto m = std::make_unique<QStandardItemModel>();
        BuildTree(*m, Bulk);
    }
    TBenchRuns& runs = BenchRunsOf(std::string(Bulk ? "TreeBulk" : "Tree") + (Warm ? "Warm" : ""));
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<QStandardItemModel>();
        state.ResumeTiming();
        runs.Start();
        BuildTree(*m, Bulk);
        runs.Stop();
        benchmark::DoNotOptimize(m->rowCount());
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    runs.Report(state);
}
void BM_QtModel_BuildMillionNodeTree(benchmark::State& state) { QtModelTree(state, false); }
BENCHMARK(BM_QtModel_BuildMillionNodeTree)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_QtModel_BuildMillionNodeTreeBulk(benchmark::State& state) { QtModelTree(state, true); }
BENCHMARK(BM_QtModel_BuildMillionNodeTreeBulk)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_QtModel_BuildMillionNodeTreeBulkWarm(benchmark::State& state) { QtModelTree(state, true, true); }
BENCHMARK(BM_QtModel_BuildMillionNodeTreeBulkWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
