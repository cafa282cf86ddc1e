// Bare tokenizer throughput: a counting parser over a generated 1,000,000-row report held as
// UTF-16. Prints MB/s of UTF-16 input and characters per second, best of several runs.

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ReportGenerator.h"
#include "report/TSpreadSheetCSVCustomParser.h"

namespace {

// Counts what the tokenizer delivers. Each override does its own counting, and the EndRow override
// also calls the base first.
class CountingParser : public ledgora::report::TSpreadSheetCSVCustomParser {
public:
    using TSpreadSheetCSVCustomParser::TSpreadSheetCSVCustomParser;
    long long rows = 0;
    long long values = 0;
    long long characters = 0;

protected:
    // The base EndRow runs before the count, so whatever the parser does at the end of a line
    // still happens. The number of calls is what is printed as "lines".
    void EndRow() override {
        TSpreadSheetCSVCustomParser::EndRow();
        ++rows;
    }
    void AddValue(QStringView text, bool) override {
        ++values;
        characters += text.size();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // std::atoi gives 0 for an argument that is not a number, which makes a report with only the
    // header line.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const QString text = QString::fromStdString(ledgora::bench::generateReport(rows));
    // The starting value is far above any real run, so the first run always replaces it.
    double best = 1e9;
    std::unique_ptr<CountingParser> last;
    for (int run = 0; run < 7; ++run) {
        // A new parser on each run starts its counters at zero. Construction stays outside the
        // timed part, and the last parser is kept so its counts can be printed.
        last = std::make_unique<CountingParser>(text.constData(), text.size());
        const auto start = std::chrono::steady_clock::now();
        last->Parse();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    // Each UTF-16 unit is two bytes, so 130,000,000 characters print as 260.0 MB.
    const double chars = double(text.size());
    std::printf("tokenizer: %d report rows, %lld lines, %lld values, %.1f MB UTF-16\n", rows,
                last->rows, last->values, chars * 2 / 1e6);
    std::printf("tokenizer: best %.1f ms, %.0f MB/s, %.0f million UTF-16 chars/s\n", best * 1e3,
                chars * 2 / 1e6 / best, chars / 1e6 / best);
    return 0;
}
