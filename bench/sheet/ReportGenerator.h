#pragma once

// A collections report as the processor exports it, made up: a header line and rows of ten
// columns with ids, dates with times, amounts, words and a quoted description that holds doubled
// quotes and, now and then, a line break. Fixed seed, so every run reads the same text.

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ledgora::bench {

inline std::string generateReport(int rows) {
    std::string out;
    out.reserve(std::size_t(rows) * 130);
    out += "Nr,Comerciant,Id,Data platii,Suma,Procesat,Comision,Stare,Descriere,Moneda\r\n";
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    static const char* const merchants[] = {"Magazin Alfa", "Beta Shop SRL", "Gama Market",
                                            "Delta Online"};
    static const char* const states[] = {"Aprobat", "Respins", "Rambursat"};
    char line[512];
    for (int r = 1; r <= rows; ++r) {
        const std::uint64_t x = next();
        const unsigned cents = unsigned(x % 500000);
        const char* description = (x >> 20) % 7 == 0   ? "\"Comanda \"\"web\"\"\nlivrare\""
                                  : (x >> 20) % 7 == 1 ? "\"Plata, rata 2\""
                                                       : "Plata card";
        const int n = std::snprintf(
            line, sizeof line,
            "%d,%s,KSV%010llu,%u/%u/2024 %02u:%02u:%02u,%u.%02u,%u.%02u,%u.%02u,%s,%s,RON\r\n", r,
            merchants[x % 4], static_cast<unsigned long long>((x >> 8) % 10000000000ull),
            unsigned(x >> 40) % 12 + 1, unsigned(x >> 44) % 28 + 1, unsigned(x >> 24) % 24,
            unsigned(x >> 30) % 60, unsigned(x >> 36) % 60, cents / 100, cents % 100, cents / 100,
            cents % 100, cents / 10000, cents % 100, states[(x >> 50) % 3], description);
        out.append(line, std::size_t(n));
    }
    return out;
}

}  // namespace ledgora::bench
