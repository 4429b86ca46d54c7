/*
 * Sums one column over all the rows of an answer and formats the result. Calcola walks the dataset
 * under a guard that restores the current row, feeding each value to an Accumulatore. That keeps
 * two sums side by side: an exact one, as an integer mantissa with a decimal scale, and a
 * floating-point one. The exact sum is used until a value arrives that it cannot hold; from then
 * on m_float stays set and Testo reports the other.
 */
#include "query/window/dialogs/SommaColonna.h"

#include "platform/core/NumberFormat.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>

#include <cstdio>

namespace korvaf {

bool SommaColonna::Sommabile(TFieldType Tipo)
{
    switch (Tipo) {
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint: // COUNT, and SUM of integers, give these
        return true;
    default:
        return false;
    }
}

QStringList SommaColonna::CampiSommabili(const TDataSet &Risposta)
{
    QStringList nomi;
    for (const TField *field : Risposta.Fields())
        if (Sommabile(field->DataType()))
            nomi << field->FieldName();
    return nomi;
}

namespace {

// Controls disabled and the current row kept for the length of a walk.
class PercorsoProtetto
{
public:
    explicit PercorsoProtetto(TDataSet &DataSet) : m_dataSet(DataSet)
    {
        m_dataSet.DisableControls();
        m_segno = m_dataSet.GetBookmark();
    }
    // Runs on exceptions too, so DisableControls is always matched. An exception leaving a
    // destructor would end the program, hence the catch around the repositioning.
    ~PercorsoProtetto()
    {
        try {
            if (!m_segno.isEmpty())
                m_dataSet.GotoBookmark(m_segno);
        } catch (...) {
            // The row may be gone; the sum stands.
        }
        m_dataSet.EnableControls();
    }
    // A copy would enable the controls a second time when destroyed.
    PercorsoProtetto(const PercorsoProtetto &) = delete;
    PercorsoProtetto &operator=(const PercorsoProtetto &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_segno;
};

} // namespace

QString SommaColonna::Calcola(TDataSet &Risposta, const QString &NomeCampo)
{
    // Fetched once: the same field object gives the value of whichever row is current.
    TField *campo = Risposta.FieldByName(NomeCampo);
    Accumulatore somma;
    {
        // The inner scope puts the row back and enables the controls before the text is made.
        PercorsoProtetto percorso(Risposta);
        Risposta.First();
        while (!Risposta.Eof()) {
            somma.Aggiungi(*campo);
            Risposta.Next();
        }
    }
    return somma.Testo();
}

namespace {

struct Decimale
{
    bool negativo = false;
    QString intero;   // digits, no leading zeros
    QString frazione; // digits
};

// Splits a text into sign and digits: "-007,50" gives negative, "7" and "50". Zero leaves the
// integer part empty, and a separator without digits is refused.
bool leggiDecimale(const QString &Testo, Decimale *d)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = forma.match(Testo);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    d->negativo = m.captured(1) == QLatin1String("-");
    d->intero = m.captured(2);
    d->frazione = m.captured(3);
    while (d->intero.startsWith(QLatin1Char('0')))
        d->intero.remove(0, 1);
    return true;
}

// The margin also leaves room for adding: each value stays below 10^36, so well over a hundred of
// the largest fit before the overflow checks act.
constexpr int kCifreSicure = 36; // __int128 holds 38 decimal digits

// The result must fit: callers pass a scale or a difference of scales, which stays within
// kCifreSicure. Zero gives 1.
__int128 potenza10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

void SommaColonna::Accumulatore::Aggiungi(const TField &Campo)
{
    // A null adds nothing and does not end the exact sum.
    if (Campo.IsNull())
        return;
    switch (Campo.DataType()) {
    case ftBCD:
    case ftFMTBcd:
        // Decimals travel as text, since a double would already have rounded their digits.
        AggiungiDecimale(Campo.AsString());
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        AggiungiIntero(Campo.AsLargeInt());
        break;
    default:
        AggiungiFloat(Campo.AsFloat());
        break;
    }
}

void SommaColonna::Accumulatore::AggiungiDecimale(const QString &Testo)
{
    Decimale d;
    // A form the pattern does not know, such as "1E5", is tried as a double and ends the exact
    // sum; text that is no number at all is skipped.
    if (!leggiDecimale(Testo, &d)) {
        bool ok = false;
        const double valore = Testo.toDouble(&ok);
        if (ok)
            AggiungiFloat(valore);
        return;
    }
    QString conPunto = Testo.trimmed();
    conPunto.replace(QLatin1Char(','), QLatin1Char('.'));
    // Kept up to date even while the exact sum is in use, so a later switch needs no second walk
    // over the rows.
    m_sommaFloat += conPunto.toDouble();
    if (m_float)
        return;
    // "1.500" then needs scale 1 instead of 3, which keeps the mantissa short.
    while (d.frazione.endsWith(QLatin1Char('0')))
        d.frazione.chop(1);
    const int scala = int(d.frazione.size());
    // Digits are counted at the scale the sum will have: 30 integer digits with 8 decimals make
    // 38, too many.
    if (d.intero.size() + qMax(scala, m_scala) > kCifreSicure) {
        m_float = true;
        return;
    }
    // The sum moves to the finer scale first: 1.5 is held as 15 at scale 1, and before adding 2.25
    // it becomes 150 at scale 2, giving 375. The scale changes only once the product is known to
    // fit.
    if (scala > m_scala) {
        __int128 riscalata = 0;
        if (__builtin_mul_overflow(m_mantissa, potenza10(scala - m_scala), &riscalata)) {
            m_float = true;
            return;
        }
        m_mantissa = riscalata;
        m_scala = scala;
    }
    __int128 valore = 0;
    // A coarser value is padded to the common scale: "2" at scale 2 is read as 200.
    for (QChar c : d.intero + d.frazione.leftJustified(m_scala, QLatin1Char('0')))
        valore = valore * 10 + (c.unicode() - '0');
    if (d.negativo)
        valore = -valore;
    // After an overflow the mantissa is meaningless, but with m_float set it is not read again.
    if (__builtin_add_overflow(m_mantissa, valore, &m_mantissa))
        m_float = true;
}

void SommaColonna::Accumulatore::AggiungiIntero(qint64 Valore)
{
    m_sommaFloat += Valore;
    if (m_float)
        return;
    __int128 valore = 0;
    // An integer has scale 0, so 3 becomes 300 at scale 2. The addition is tried only if the
    // product fitted.
    if (__builtin_mul_overflow(__int128(Valore), potenza10(m_scala), &valore)
        || __builtin_add_overflow(m_mantissa, valore, &m_mantissa))
        m_float = true;
}

void SommaColonna::Accumulatore::AggiungiFloat(double Valore)
{
    m_sommaFloat += Valore;
    m_float = true;
}

QString SommaColonna::Accumulatore::Testo() const
{
    if (m_float) {
        char testo[128];
        std::snprintf(testo, sizeof testo, "%.6Lf", m_sommaFloat);
        return QString::fromLatin1(testo);
    }
    const bool negativo = m_mantissa < 0;
    // Negated as unsigned, because the smallest __int128 has no positive counterpart.
    unsigned __int128 assoluto = negativo ? -static_cast<unsigned __int128>(m_mantissa)
                                          : static_cast<unsigned __int128>(m_mantissa);
    QString cifre;
    // The body runs at least once, so a zero sum gives "0".
    do {
        cifre.prepend(QChar(char('0' + int(assoluto % 10))));
        assoluto /= 10;
    } while (assoluto != 0);
    // Padding guarantees a digit before the point: mantissa 5 at scale 2 becomes "005", then "0"
    // and "05", hence "0.05".
    cifre = cifre.rightJustified(m_scala + 1, QLatin1Char('0'));
    QString testo = cifre.left(cifre.size() - m_scala);
    QString frazione = cifre.right(m_scala);
    // 1.25 + 0.75 is 200 at scale 2 and comes out as "2", without a point.
    while (frazione.endsWith(QLatin1Char('0')))
        frazione.chop(1);
    if (!frazione.isEmpty())
        testo += QLatin1Char('.') + frazione;
    return negativo ? QLatin1Char('-') + testo : testo;
}

QString SommaColonna::Formatta(const QString &Testo)
{
    std::optional<ExactDecimal> somma = ExactDecimal::parse(Testo.trimmed());
    if (!somma) {
        // A floating-point sum too long for an exact decimal.
        bool ok = false;
        const double valore = Testo.trimmed().toDouble(&ok);
        somma = ok ? ExactDecimal::fromDouble(valore) : std::nullopt;
    }
    // Text that neither reading accepts is formatted as a default ExactDecimal instead of raising
    // an error.
    return formatDecimal(somma.value_or(ExactDecimal{}), {2, true, false});
}

} // namespace korvaf
