// The article master's heavy commands on a generated article table beside raw SQLite statements
// doing the same writes in the same run.

#include "ArticleData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Making the generated table itself: every other article benchmark starts from it.
void BM_GenerateArticles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QDir templates(QStringLiteral(VANTOR_TEMPLATE_DIR));
        for (const QString& name : templates.entryList(QDir::Files)) {
            QFile::copy(templates.filePath(name), dir.filePath(name));
            QFile(dir.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        state.ResumeTiming();
        vantor::bench::fillArticleFolder(dir.path(), static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_GenerateArticles)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
