// Values recognised per second for a realistic mix of report fields, under Romanian settings and
// under full-stop settings. Heap allocations during the timed loop are counted through malloc
// interposition and reported per value: the hot path should make none.

#include <benchmark/benchmark.h>

#include <QString>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "report/CellValueRecognizer.h"
#include "report/TextToCellValue.h"
#include "support/ExampleFormatSettings.h"

extern "C" {
// The C library's own allocator entry points, so the replacements below can count a call and then
// forward it.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
// Relaxed ordering is enough, because only the totals before and after a benchmark are compared.
std::atomic<long> allocations{0};
}

// Replaces malloc for the whole process, Qt included. free is not replaced, so only allocations
// are counted.
extern "C" void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

namespace {

using ledgora::locale::TFormatSettings;
using ledgora::test::romanianSettings;
using ledgora::test::usSettings;

// One report line's fields, as the tokenizer hands them over (quoted fields never come here).
std::vector<QString> reportFields(bool commaDecimal) {
    // Twelve fields, one of them empty. commaDecimal picks the Romanian shapes of the date and
    // amounts or the full-stop ones.
    std::vector<QString> fields = {
        QStringLiteral("7481923"),
        QStringLiteral("pi_3NqK8eZvKYlo2C1a"),
        commaDecimal ? QStringLiteral("15.01.2024 10:30:15") : QStringLiteral("1/15/2024 10:30:15"),
        QStringLiteral("Aprobat"),
        commaDecimal ? QStringLiteral("150,50") : QStringLiteral("150.50"),
        commaDecimal ? QStringLiteral("1.234,50 RON") : QStringLiteral("$1,234.50"),
        QString(),
        QStringLiteral("RON"),
        QStringLiteral("client@example.ro"),
        QStringLiteral("TRUE"),
        QStringLiteral("0"),
        QStringLiteral("Plata comanda 10293"),
    };
    return fields;
}

// The general rules alone, or through the reader's recognizer with its shortcuts for common shapes.
enum class Path { General, Reader };

void recognise(benchmark::State& state, const TFormatSettings& settings, bool commaDecimal,
               Path path) {
    // The application-wide settings hold for this scope only, so each benchmark sees its own
    // locale.
    ledgora::locale::ScopedApplicationFormatSettings scope(settings);
    const ledgora::locale::TSpreadSheetControlFormatSettings format(settings, settings,
                                                                    ledgora::locale::dts1900);
    const std::vector<QString> fields = reportFields(commaDecimal);
    const ledgora::report::CellValueRecognizer recognizer(format);
    ledgora::sheet::CellValue value;
    long values = 0;
    // Read after setup, so the fields, the format and the recognizer built above are not counted.
    const long before = allocations.load();
    for (auto _ : state) {
        for (const QString& field : fields) {
            // Both paths write into the same `value`, so the comparison differs only in how text
            // is recognised.
            benchmark::DoNotOptimize(path == Path::General
                                         ? ledgora::report::TryTextToCellValue(field, value, format)
                                         : recognizer.recognize(field, value));
            benchmark::DoNotOptimize(value);
        }
        // Adds 12 per iteration, one for each field.
        values += long(fields.size());
    }
    const long allocated = allocations.load() - before;
    state.SetItemsProcessed(values);
    // Guards against division by zero when no iteration ran. For example, 24 allocations over
    // 1,200 values give 0.02.
    state.counters["allocs/value"] = double(allocated) / double(values ? values : 1);
}

void RomanianReportFields(benchmark::State& state) {
    recognise(state, romanianSettings(), true, Path::General);
}
void FullStopReportFields(benchmark::State& state) {
    recognise(state, usSettings(), false, Path::General);
}
void RomanianReportFieldsAsTheReaderDoes(benchmark::State& state) {
    recognise(state, romanianSettings(), true, Path::Reader);
}
void FullStopReportFieldsAsTheReaderDoes(benchmark::State& state) {
    recognise(state, usSettings(), false, Path::Reader);
}

// Four benchmarks: each locale through the general rules alone and through the reader's
// recognizer.
BENCHMARK(RomanianReportFields);
BENCHMARK(FullStopReportFields);
BENCHMARK(RomanianReportFieldsAsTheReaderDoes);
BENCHMARK(FullStopReportFieldsAsTheReaderDoes);

}  // namespace

BENCHMARK_MAIN();
