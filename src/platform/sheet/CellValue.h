#pragma once

#include <cstdint>

namespace ledgora::sheet {

/// What a cell holds. Text lives in the sheet's character pool, so it is not a CellValue.
enum class CellKind : std::uint8_t { Empty, Text, Number, Currency, Boolean, DateTime };

/// A typed cell value (or null): what a cell's AsVariant reads and writes, and what the value
/// recognition hands back. Date-times count days since 30 December 1899, the fraction being the
/// time of day; currency amounts count ten-thousandths.
class CellValue {
public:
    /// The null value: a cell set to it holds nothing.
    CellValue() = default;

    static CellValue number(double value) { return CellValue(CellKind::Number, value); }
    static CellValue currency(std::int64_t tenThousandths) {
        CellValue v;
        v.m_kind = CellKind::Currency;
        v.m_currency = tenThousandths;
        return v;
    }
    static CellValue boolean(bool value) {
        CellValue v;
        v.m_kind = CellKind::Boolean;
        v.m_boolean = value;
        return v;
    }
    static CellValue dateTime(double days) { return CellValue(CellKind::DateTime, days); }

    /// Empty for the null value, never Text.
    CellKind kind() const { return m_kind; }
    bool isNull() const { return m_kind == CellKind::Empty; }
    /// The double of a number or of a date-time.
    double asDouble() const { return m_double; }
    std::int64_t asCurrency() const { return m_currency; }
    bool asBoolean() const { return m_boolean; }

    friend bool operator==(const CellValue& a, const CellValue& b) {
        if (a.m_kind != b.m_kind) return false;
        switch (a.m_kind) {
            case CellKind::Number:
            case CellKind::DateTime:
                return a.m_double == b.m_double;
            case CellKind::Currency:
                return a.m_currency == b.m_currency;
            case CellKind::Boolean:
                return a.m_boolean == b.m_boolean;
            default:
                return true;
        }
    }

private:
    CellValue(CellKind kind, double value) : m_kind(kind), m_double(value) {}

    CellKind m_kind = CellKind::Empty;
    union {
        double m_double = 0;
        std::int64_t m_currency;
        bool m_boolean;
    };
};

}  // namespace ledgora::sheet
