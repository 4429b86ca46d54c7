#include "platform/core/NumberFormat.h"

#include "platform/core/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace korvaf {

namespace {

// An __int128 has at most 39 decimal digits.
constexpr int kMaxDigits = 39;
constexpr int kParsedDigits = 38;

int decimalsOf(const ExactDecimal &value, const NumberFormat &format)
{
    const int decimals = format.decimals == NumberFormat::kAllDecimals ? std::max(value.scale, 0) : format.decimals;
    return std::clamp(decimals, 0, NumberFormat::kMaxDecimals);
}

} // namespace

// The digits of v written backwards so that they end at End; where they
// start ("0" for zero). The 64-bit part runs without 128-bit divisions.
char16_t *digitsBackwards(unsigned __int128 v, char16_t *End)
{
    char16_t *p = End;
    while (v > 0xFFFFFFFFFFFFFFFFull) {
        *--p = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    quint64 small = quint64(v);
    do {
        *--p = char16_t(u'0' + int(small % 10));
        small /= 10;
    } while (small > 0);
    return p;
}


std::optional<ExactDecimal> ExactDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return ExactDecimal{};
    // "d.dddddddddddddde+X": fifteen significant digits and the exponent.
    const QString text = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    __int128 units = 0;
    for (qsizetype i = 0; i < e; ++i)
        if (text.at(i).isDigit())
            units = units * 10 + (text.at(i).unicode() - u'0');
    int scale = 14 - text.mid(e + 1).toInt();
    while (units != 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    return ExactDecimal{value < 0 ? -units : units, scale};
}

std::optional<ExactDecimal> ExactDecimal::parse(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    ExactDecimal d;
    bool separator = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u',' || c == u'.') {
            if (separator)
                return std::nullopt;
            separator = true;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > kParsedDigits)
            return std::nullopt;
        d.units = d.units * 10 + (c - u'0');
        if (separator)
            ++d.scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (negative)
        d.units = -d.units;
    return d;
}

int maxDecimalLength(const ExactDecimal &value, const NumberFormat &format)
{
    // The digits above the point (trailing zeros of a negative scale
    // included) and one more for a carry of the rounding.
    const int integerDigits = kMaxDigits + std::max(-value.scale, 0) + 1;
    return 1 + integerDigits + (format.grouping ? integerDigits / 3 : 0) + 1 + decimalsOf(value, format);
}

int formatDecimal(const ExactDecimal &value, const NumberFormat &format, char16_t *out)
{
    if (format.emptyZero && value.units == 0)
        return 0;
    const bool negative = value.units < 0;
    const unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value.units) : static_cast<unsigned __int128>(value.units);
    // One place in front for the carry of the rounding.
    char16_t buffer[kMaxDigits + 1];
    char16_t *end = buffer + kMaxDigits + 1;
    char16_t *digits = digitsBackwards(magnitude, end);
    int count = int(end - digits);
    int scale = value.scale;
    const int decimals = decimalsOf(value, format);

    if (scale > decimals) {
        // Half away from zero: the first digit dropped decides.
        const int drop = scale - decimals;
        const bool up = drop <= count && digits[count - drop] >= u'5';
        count = std::max(0, count - drop);
        scale = decimals;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == u'9')
                digits[i--] = u'0';
            if (i >= 0) {
                ++digits[i];
            } else {
                *--digits = u'1';
                ++count;
            }
        }
    }
    // The value is now digits x 10^-scale with scale <= decimals: written
    // with its decimals it is those digits followed by (decimals - scale)
    // zeros, the last `decimals` of them after the point.
    const int integerCount = count - scale;
    bool zero = true;
    for (int i = 0; i < count && zero; ++i)
        zero = digits[i] == u'0';

    const FormatSettings &settings = formatSettings();
    char16_t *p = out;
    if (negative && !zero)
        *p++ = u'-';
    if (integerCount <= 0 || zero) {
        *p++ = u'0';
    } else {
        const char16_t thousands = settings.thousandSeparator.unicode();
        for (int i = 0; i < integerCount; ++i) {
            if (format.grouping && i > 0 && (integerCount - i) % 3 == 0)
                *p++ = thousands;
            *p++ = i < count ? digits[i] : u'0';
        }
    }
    if (decimals > 0) {
        *p++ = settings.decimalSeparator.unicode();
        // Zeros before the digits (a value below 1), the digits after the
        // point, zeros after them.
        int k = 0;
        for (; k < decimals && integerCount + k < 0; ++k)
            *p++ = u'0';
        for (; k < decimals && integerCount + k < count; ++k)
            *p++ = digits[integerCount + k];
        for (; k < decimals; ++k)
            *p++ = u'0';
    }
    return int(p - out);
}

QString formatDecimal(const std::optional<ExactDecimal> &value, const NumberFormat &format)
{
    if (!value)
        return {};
    QString text(maxDecimalLength(*value, format), Qt::Uninitialized);
    text.resize(formatDecimal(*value, format, reinterpret_cast<char16_t *>(text.data())));
    return text;
}

} // namespace korvaf
