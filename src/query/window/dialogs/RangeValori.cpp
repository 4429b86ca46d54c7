/*
 * Validates the two bounds of a range and tidies typed dates. Verifica takes the field type, uses
 * Numerico to choose between comparing numbers and comparing text, and has LeggiNumero vet each
 * number first. NormalizzaData stands apart: it rewrites a date it can read and hands back
 * anything else untouched, reporting no error.
 */
#include "query/window/dialogs/RangeValori.h"

#include "platform/core/FormatSettings.h"
#include "query/DecimalText.h"

#include <QDate>
#include <QRegularExpression>

namespace korvaf {

const QString RangeValori::kRangeErrato =
    QStringLiteral("Impostare correttamente i valori del range");

QString RangeValori::TipoPer(int TipoCampo)
{
    return TipoCampo == ftDate || TipoCampo == ftDateTime ? QStringLiteral("Data")
                                                          : QStringLiteral("Valore");
}

bool RangeValori::Numerico(int TipoCampo)
{
    switch (TipoCampo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool RangeValori::LeggiNumero(const QString &Testo, QString *Decimale)
{
    // One separator at most, with digits on at least one side: "12,", ",5" and "-3.7" pass, while
    // "1.234,5", "1E3" and a lone sign do not.
    static const QRegularExpression forma(
        QStringLiteral("^[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)$"));
    const QString testo = Testo.trimmed();
    if (!forma.match(testo).hasMatch())
        return false;
    // Written only on success: " 1234,5 " gives "1234.5".
    if (Decimale) {
        *Decimale = testo;
        Decimale->replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return true;
}

QString RangeValori::NormalizzaData(const QString &Testo)
{
    // Day comes first, then month; the year has two or four digits, never three.
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch parti = forma.match(Testo.trimmed());
    if (!parti.hasMatch())
        return Testo;
    int anno = parti.captured(3).toInt();
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    if (parti.captured(3).size() == 2)
        anno += anno < 50 ? 2000 : 1900;
    const QDate data(anno, parti.captured(2).toInt(), parti.captured(1).toInt());
    // The pattern admits impossible days such as 31/02/2020; those return as typed.
    if (!data.isValid())
        return Testo;
    return data.toString(formatSettings().shortDateFormat);
}

QString RangeValori::Verifica(int TipoCampo, const QString &Da, const QString &A)
{
    if (Da.isEmpty() || A.isEmpty()) {
        // One bound alone is a correct range, provided it is a number
        // where a number is wanted.
        const QString &limite = Da.isEmpty() ? A : Da;
        if (!limite.isEmpty() && Numerico(TipoCampo) && !LeggiNumero(limite))
            return QStringLiteral("Attenzione: il valore \"%1\" non è un numero.").arg(limite);
        return {};
    }
    if (Numerico(TipoCampo)) {
        for (const QString &limite : {Da, A})
            if (!LeggiNumero(limite))
                return QStringLiteral("Attenzione: il valore \"%1\" non è un numero.").arg(limite);
        // Compared as numbers, 9 to 10 is in order, where a text comparison would put "9" after
        // "10". Equal bounds are accepted.
        return ConfrontaDecimali(Da.trimmed(), A.trimmed()) > 0 ? kRangeErrato : QString();
    }
    // Upper-case letters sort before lower-case ones here, so a range from "a" to "B" is refused.
    return QString::compare(Da, A, Qt::CaseSensitive) > 0 ? kRangeErrato : QString();
}

} // namespace korvaf
