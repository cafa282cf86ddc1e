// ledgora_bench_csv_generate ROWS FILE: writes a generated report with a UTF-8 mark.

#include <cstdio>
#include <cstdlib>

#include "ReportGenerator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ledgora_bench_csv_generate ROWS FILE\n", stderr);
        return 2;
    }
    const std::string report = ledgora::bench::generateReport(std::atoi(argv[1]));
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    std::fwrite("\xEF\xBB\xBF", 1, 3, file);
    std::fwrite(report.data(), 1, report.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
