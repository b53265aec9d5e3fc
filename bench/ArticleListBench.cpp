// The article master's list on 100,000 articles beside the same statements run through the raw
// SQLite C API with the program's collation, in the same run: opening the window and painting
// its first page, one keystroke of a quick filter, a menu filter, a flag filter, the filter
// reset and a quick find whose only match is the last article by name.

#include "ArticleData.h"
#include "ArticleWindows.h"

#include "BenchSeam.h"
#include "recordset/Recordset.h"
#include "sql/DialectFunctions.h"
#include "RawConnection.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using vantor::bench::timed;

// How many rows the raw side reads in full after collecting the ids; a shorter result is read to
// its end.
constexpr int kPageRows = 30;
using vantor::bench::ArticleFacts;

// A raw connection with the program's collation and pattern function.
struct Raw : vantor::bench::RawConnection {
    using RawConnection::RawConnection;
    // Runs a keyset query to its end and reads the first page of rows by their ids, as the
    // grid does.
    size_t keysetAndPage(const char* sql,
                         const std::function<void(sqlite3_stmt*)>& bind = {}) const {
        // The query is stepped to its end although just 30 rows are read afterwards, so the cost
        // of building the complete, ordered list of ids is part of the raw time.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        // The default argument is an empty function, and calling one would throw, so statements
        // without parameters skip this step.
        if (bind)
            bind(stmt);
        std::vector<long long> ids;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM \"Cikkszám\" WHERE rowid = ?", -1, &row, nullptr);
        size_t bytes = 0;
        for (size_t i = 0; i < ids.size() && i < kPageRows; ++i) {
            sqlite3_bind_int64(row, 1, ids[i]);
            // Asking for the size of a column makes SQLite produce the value, converting numbers
            // to text, so the page is really read and not just located.
            if (sqlite3_step(row) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(row); ++c)
                    bytes += static_cast<size_t>(sqlite3_column_bytes(row, c));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        // The sum has no meaning of its own. It depends on both passes, so a caller that hands it
        // to DoNotOptimize() keeps the work from being dropped.
        return ids.size() + bytes;
    }
};

using vantor::bench::report;

// The same with a second raw statement that narrows the rows through the column's NOCASE index
// before the Hungarian comparison, as the layer does.
void report(benchmark::State& state, double ours, double raw, double rawIndexed) {
    // The three-argument overload records the main comparison; the two counters are added to it.
    // Times are in seconds, so 0.004 becomes 4 ms, and with ours at 0.006 the ratio is 1.5: above
    // 1 the window is slower than the indexed statement.
    report(state, ours, raw);
    state.counters["raw_indexed_ms"] = rawIndexed * 1000;
    state.counters["ratio_indexed"] = ours / rawIndexed;
}

// The end of a NOCASE range holding every text that begins with the prefix.
std::string prefixEnd(const std::string& prefix) {
    // Appends U+10FFFF, the highest code point, in UTF-8. NOCASE folds only ASCII letters and
    // otherwise compares bytes, so "Fékbetét" lies between "Fék" and this end. The queries use the
    // end with <, as an excluded bound.
    return prefix + "\xF4\x8F\xBF\xBF";
}

// The article master shown on a data folder of `rows` articles.
class ArticleWindow {
public:
    // The old directory is remembered before the body switches to the new one. The switch, the
    // seam and the registration are all done before open() can ask for a window.
    explicit ArticleWindow(int rows)
        : m_folder(vantor::bench::freshArticleFolder(rows)), m_previous(QDir::currentPath()),
          m_seam(vantor::ui::NoticeAnswer::Yes, true) {
        QDir::setCurrent(m_folder->path());
        vantor::ui::Seam::setCurrent(&m_seam);
        vantor::articles::registerArticleWindows();
    }
    // The order matters: the window is unloaded while the registry, the seam and the folder still
    // exist, then the registry is reset and the pointer to m_seam withdrawn. The members are
    // destroyed after this body, so the temporary folder is removed once the process has left it.
    ~ArticleWindow() {
        close();
        vantor::ui::WindowRegistry::instance().reset();
        vantor::ui::Seam::setCurrent(nullptr);
        QDir::setCurrent(m_previous);
    }
    QString file(const char* name) const { return m_folder->filePath(QString::fromUtf8(name)); }

    // Shows the window and paints it with its grid's first page; false without the window.
    bool open() {
        // An unknown name gives a null window, which the benchmarks report as an error. The other
        // members that reach into the window need a successful open() first.
        m_window = vantor::ui::WindowRegistry::instance().window(QStringLiteral("cikkszamform"));
        if (!m_window)
            return false;
        m_window->show();
        // Delivers the events that showing the window has queued, so that this work falls within
        // the time of opening.
        QCoreApplication::processEvents();
        paint();
        return true;
    }
    // May be called again on a closed window, as happens when BM_OpenWindow closes it in its loop
    // and the destructor follows. The events left over from unloading are delivered before
    // returning.
    void close() {
        if (m_window && m_window->isLoaded())
            m_window->unload();
        QCoreApplication::processEvents();
    }
    void paint() {
        auto* grid = child<vantor::ui::DataGrid>("DBGrid1");
        // repaint() draws at once, whereas update() would only queue the drawing, which could then
        // happen after the clock has stopped.
        grid->viewport()->repaint();
    }
    template <class T> T* child(const char* name) const {
        return m_window->child<T>(QString::fromUtf8(name));
    }
    vantor::Recordset* articles() const {
        return m_window->dataControl(QStringLiteral("Cikkszam"))->recordset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previous;
    vantor::bench::BenchSeam m_seam;
    // Obtained from the registry and not deleted here; it is null until open() has run.
    vantor::ui::Window* m_window = nullptr;
};

// Used by the two benchmarks whose result is the whole list by name: opening the window and
// resetting the filter.
const char* const kAllByName = "SELECT rowid FROM \"Cikkszám\" ORDER BY \"megnevezés\" COLLATE HU";

// Opening the window and painting its first page, against the ordered keyset and one page.
void BM_OpenWindow(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    for (auto _ : state) {
        bool opened = false;
        // Covers the lookup, showing the window, its events and the first painting. Closing comes
        // after the timed call, so the next iteration opens the window again without that cost
        // being counted.
        const double ours = timed([&] { opened = window.open(); });
        if (!opened)
            return state.SkipWithError("the article master is not registered");
        window.close();
        const double rawTime =
            timed([&] { benchmark::DoNotOptimize(raw.keysetAndPage(kAllByName)); });
        report(state, ours, rawTime);
    }
}

// One keystroke of the name quick filter: "Fé" becomes "Fék" (a sixteenth of the articles).
void BM_QuickFilterKeystroke(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    if (!window.open())
        return state.SkipWithError("the article master is not registered");
    auto* box = window.child<QLineEdit>("Text53");
    for (auto _ : state) {
        // Puts the box back to the shorter text outside the clock. Without it the second iteration
        // would type into "Fék" and filter for "Fékk".
        box->setText(QStringLiteral("Fé"));
        QCoreApplication::processEvents();
        const double ours = timed([&] {
            // setText() leaves the cursor at the end, so the key is appended and the text becomes
            // "Fék". Of 100,000 articles 6,250 remain, those with i % 16 == 0.
            QTest::keyClick(box, 'k');
            window.paint();
        });
        // Here jet_like() is the sole condition, with nothing to narrow the rows for it
        // beforehand.
        const double rawTime = timed([&] {
            benchmark::DoNotOptimize(raw.keysetAndPage(
                "SELECT rowid FROM \"Cikkszám\" WHERE jet_like(\"megnevezés\", ?) "
                "ORDER BY \"megnevezés\" COLLATE HU, \"cikkszám\" COLLATE HU",
                [](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, "Fék*", -1, SQLITE_STATIC); }));
        });
        const double rawIndexed = timed([&] {
            // Bound without a copy, so the string has to outlive the query; it lives until the end
            // of this lambda. The range merely narrows the rows, and jet_like() still decides
            // which of them match.
            const std::string end = prefixEnd("Fék");
            benchmark::DoNotOptimize(raw.keysetAndPage(
                "SELECT rowid FROM \"Cikkszám\" WHERE \"megnevezés\" COLLATE NOCASE >= ? AND "
                "\"megnevezés\" COLLATE NOCASE < ? AND jet_like(\"megnevezés\", ?) "
                "ORDER BY \"megnevezés\" COLLATE HU, \"cikkszám\" COLLATE HU",
                [&](sqlite3_stmt* s) {
                    sqlite3_bind_text(s, 1, "Fék", -1, SQLITE_STATIC);
                    sqlite3_bind_text(s, 2, end.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(s, 3, "Fék*", -1, SQLITE_STATIC);
                }));
        });
        report(state, ours, rawTime, rawIndexed);
    }
}

// "Megnevezésre" on the first article, against the same equality query.
void BM_MenuFilter(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    if (!window.open())
        return state.SkipWithError("the article master is not registered");
    auto* item = window.child<QAction>("MegnevSzur");
    auto* reset = window.child<QAction>("Frissit");
    for (auto _ : state) {
        // The previous iteration has left its filter on the list. The reset restores all articles
        // before the name is read, outside the clock.
        reset->trigger();
        QCoreApplication::processEvents();
        vantor::Value name;
        // Takes the name from the recordset's current row, the same one the menu filter works
        // from. The generated names contain the row number, so the value identifies a single
        // article.
        window.articles()->field(QStringLiteral("megnevezés"), &name);
        // Kept for the whole iteration, because both raw queries bind its buffer without copying.
        const std::string value = name.toDisplayText().toStdString();
        const double ours = timed([&] {
            item->trigger();
            window.paint();
        });
        const double rawTime = timed([&] {
            benchmark::DoNotOptimize(raw.keysetAndPage(
                "SELECT rowid FROM \"Cikkszám\" WHERE \"megnevezés\" COLLATE HU = ? "
                "ORDER BY \"megnevezés\" COLLATE HU",
                [&](sqlite3_stmt* s) {
                    sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_STATIC);
                }));
        });
        // The same value is bound twice: the NOCASE comparison narrows the rows, and the HU
        // comparison decides as in the plain statement.
        const double rawIndexed = timed([&] {
            benchmark::DoNotOptimize(raw.keysetAndPage(
                "SELECT rowid FROM \"Cikkszám\" WHERE \"megnevezés\" COLLATE NOCASE = ? AND "
                "\"megnevezés\" COLLATE HU = ? ORDER BY \"megnevezés\" COLLATE HU",
                [&](sqlite3_stmt* s) {
                    sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_STATIC);
                }));
        });
        report(state, ours, rawTime, rawIndexed);
    }
}

// The "VANTOR" entry of the flag combo (a fifth of the articles).
void BM_FlagFilter(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    if (!window.open())
        return state.SkipWithError("the article master is not registered");
    auto* combo = window.child<QComboBox>("Combo2");
    const int entry = combo->findText(QStringLiteral("VANTOR"));
    for (auto _ : state) {
        const double ours = timed([&] {
            combo->setCurrentIndex(entry);
            // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so
            // the signal is sent by hand. It also goes out in later iterations, when the index no
            // longer changes.
            emit combo->activated(entry);
            window.paint();
        });
        // With the flags going round by i % 5, VANTOR is set where the remainder is 2, which makes
        // 20,000 of 100,000 articles.
        const double rawTime = timed([&] {
            benchmark::DoNotOptimize(
                raw.keysetAndPage("SELECT rowid FROM \"Cikkszám\" WHERE VANTOR <> 0 ORDER BY "
                                  "\"megnevezés\" COLLATE HU"));
        });
        report(state, ours, rawTime);
    }
}

// "&Frissít (szűrés ki)" after a menu filter: every article by name again.
void BM_Frissit(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    if (!window.open())
        return state.SkipWithError("the article master is not registered");
    auto* reset = window.child<QAction>("Frissit");
    auto* filter = window.child<QAction>("CikkSzur");
    for (auto _ : state) {
        // Applies a filter outside the clock, so that the timed reset has one to remove in each
        // iteration.
        filter->trigger();
        QCoreApplication::processEvents();
        const double ours = timed([&] {
            reset->trigger();
            window.paint();
        });
        const double rawTime =
            timed([&] { benchmark::DoNotOptimize(raw.keysetAndPage(kAllByName)); });
        report(state, ours, rawTime);
    }
}

// A quick find on the article number whose only match is the last article by name.
void BM_QuickFindLastRow(benchmark::State& state) {
    ArticleWindow window(static_cast<int>(state.range(0)));
    Raw raw(window.file("betarol.mdb"));
    if (!window.open())
        return state.SkipWithError("the article master is not registered");
    auto* box = window.child<QLineEdit>("Text32");
    // Gives "ZZ99", the first four characters of the last article's number. The other generated
    // numbers begin with "C", so the prefix is enough to single it out.
    const QString typed = QString::fromLatin1(ArticleFacts::lastNumber).left(4);
    for (auto _ : state) {
        box->setText(typed.left(3));
        // Comes after setText(), because "ZZ9" already matches the last article and may move the
        // list there; the timed search is meant to begin at the first row.
        window.articles()->moveFirst();
        QCoreApplication::processEvents();
        const double ours = timed([&] {
            // Types the fourth character, "9", behind the three already in the box, so that the
            // whole prefix is searched for after a single keystroke.
            QTest::keyClick(box, typed.back().toLatin1());
            window.paint();
        });
        const std::string prefix = typed.toStdString();
        const std::string pattern = prefix + "*";
        const std::string end = prefixEnd(prefix);
        // Runs a statement for its first row. The indexed form takes the range as parameters 1 and
        // 2 and the pattern as 3, while the plain form has the pattern as parameter 1; next keeps
        // the numbering right for both. The strings are bound without copying and live until the
        // end of the iteration.
        const auto firstMatch = [&](const char* sql, bool indexed) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw.db, sql, -1, &stmt, nullptr);
            int next = 1;
            if (indexed) {
                sqlite3_bind_text(stmt, next++, prefix.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(stmt, next++, end.c_str(), -1, SQLITE_STATIC);
            }
            sqlite3_bind_text(stmt, next, pattern.c_str(), -1, SQLITE_STATIC);
            long long found = 0;
            // One step is enough because both statements end in LIMIT 1. Without a match found
            // stays 0.
            if (sqlite3_step(stmt) == SQLITE_ROW)
                found = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
            benchmark::DoNotOptimize(found);
        };
        const double rawTime = timed([&] {
            firstMatch("SELECT rowid FROM \"Cikkszám\" WHERE jet_like(\"cikkszám\", ?) "
                       "ORDER BY \"megnevezés\" COLLATE HU LIMIT 1",
                       false);
        });
        const double rawIndexed = timed([&] {
            firstMatch("SELECT rowid FROM \"Cikkszám\" WHERE \"cikkszám\" COLLATE NOCASE >= ? AND "
                       "\"cikkszám\" COLLATE NOCASE < ? AND jet_like(\"cikkszám\", ?) "
                       "ORDER BY \"megnevezés\" COLLATE HU LIMIT 1",
                       true);
        });
        report(state, ours, rawTime, rawIndexed);
    }
}

} // namespace

// The row count goes to the constructor of ArticleWindow, which runs before the loop, so one
// folder serves all iterations of a benchmark. Manual time leaves out the untimed steps between
// the measurements.
BENCHMARK(BM_OpenWindow)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_QuickFilterKeystroke)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_MenuFilter)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FlagFilter)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Frissit)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickFindLastRow)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    // Qt reads this variable when the QApplication is constructed, so it has to be set before
    // that. Without a value the windows are drawn offscreen and no display is needed; a platform
    // chosen by the user is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Widgets need a QApplication; the QCoreApplication of a program without windows would not do.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
