#pragma once

#include <QString>

#include <optional>

namespace korvaf {

// An exact decimal number: units / 10^scale. A negative scale stands for
// whole numbers with trailing zeros (units 12, scale -3 is 12000).
struct ExactDecimal
{
    __int128 units = 0;
    int scale = 0;

    static ExactDecimal fromInteger(qint64 value) { return {value, 0}; }
    // The first 15 significant digits of a double (all it holds for sure),
    // without trailing zeros; nothing for NaN and the infinities.
    static std::optional<ExactDecimal> fromDouble(double value);
    // "1234,56", "-12.5", "+7", ",5": an optional sign, at most 38 digits
    // with a comma or a point before the decimals, no thousands separators
    // and no blanks inside; nothing for any other text.
    static std::optional<ExactDecimal> parse(const QString &text);

    bool isZero() const { return units == 0; }
};

// How a number is written. The separators are those of formatSettings().
struct NumberFormat
{
    static constexpr int kAllDecimals = -1;
    static constexpr int kMaxDecimals = 400;

    // The decimals written, rounded half away from zero; kAllDecimals:
    // those of the value's scale, none dropped nor added (at most
    // kMaxDecimals either way).
    int decimals = kAllDecimals;
    bool grouping = false;  // thousands separated
    bool emptyZero = false; // a value that is exactly zero is written as nothing
};

// The text of a number: an optional minus (never on a value that rounds
// to zero), the integer digits grouped in thousands when asked, the
// decimal separator and the decimals. No value (a NULL) gives empty text.
QString formatDecimal(const std::optional<ExactDecimal> &value, const NumberFormat &format);

// The digits of v written backwards so that they end at End; where they
// start ("0" for zero). End needs 39 characters before it.
char16_t *digitsBackwards(unsigned __int128 v, char16_t *End);

// The same into a buffer, for writers that make no text per value: the
// most characters a value of the scale may take with the format, and the
// writing itself (its length).
int maxDecimalLength(const ExactDecimal &value, const NumberFormat &format);
int formatDecimal(const ExactDecimal &value, const NumberFormat &format, char16_t *out);

} // namespace korvaf
