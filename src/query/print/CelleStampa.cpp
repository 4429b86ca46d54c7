/*
 * Writes one field's cell for the text print, choosing once, in the constructor, whether the field
 * can be written by hand from its raw buffer. Scrivi then runs for each record: veloce fills the
 * caller's string when it can, and returns false when the value needs Generale, which builds the
 * cell from the field's text. Both ways must give the same characters, so a change to one has to
 * be matched in the other. The field is held by pointer and must outlive the object.
 */
#include "query/print/CelleStampa.h"

#include "context/utilities/TextRoutines.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"
#include "platform/dataset/DateTimeFields.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/StringFields.h"
#include "platform/text/Win1252.h"
#include "query/DecimaleScalato.h"
#include "query/TestoValore.h"
#include "query/TextFormatting.h"

#include <QVarLengthArray>

#include <cstring>
#include <typeinfo>

namespace korvaf {

// Tells by type alone; the floating and currency types fall to the default and count as not exact.
bool TipoEsatto(TFieldType Tipo)
{
    switch (Tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

namespace {

// A text of n characters right-aligned to the width, as AllineaADestra.
void allineaADestra(QString &Cella, const char16_t *Testo, int n, int Larghezza)
{
    // Without room the cell is empty, and the sizes below stay non-negative.
    if (Larghezza <= 0) {
        Cella.resize(0);
        return;
    }
    const int spazi = std::max(0, Larghezza - n);
    // A text longer than the width keeps its first characters: six characters in a width of 4 lose
    // the last two, while in a width of 8 they get two blanks in front.
    const int presi = std::min(n, Larghezza);
    Cella.resize(spazi + presi);
    char16_t *p = reinterpret_cast<char16_t *>(Cella.data());
    std::fill(p, p + spazi, u' ');
    std::memcpy(p + spazi, Testo, size_t(presi) * sizeof(char16_t));
}

// Expects 0 to 99 and writes the leading zero, so 7 gives "07".
void dueCifre(char16_t *p, int v)
{
    p[0] = char16_t(u'0' + v / 10);
    p[1] = char16_t(u'0' + v % 10);
}

} // namespace

// Modo::Generale is the default and stays unless a test below proves that the hand-written form
// fits. Format settings are read here, so the choice of mode does not follow a later change to
// them.
CelleStampa::CelleStampa(const TField &Campo, int Larghezza, int TipoNumero)
    : m_campo(&Campo), m_larghezza(Larghezza), m_tipoNumero(TipoNumero)
{
    const TFieldType tipo = Campo.DataType();
    const QChar separatore = formatSettings().decimalSeparator;
    // Decimals are read back from their text with either separator.
    const bool testoLeggibile = separatore == QLatin1Char(',') || separatore == QLatin1Char('.');
    // The exact class is asked for with typeid, because a derived class could produce its text
    // differently; such a field goes the general way.
    const bool decimale = (tipo == ftBCD || tipo == ftFMTBcd) && typeid(Campo) == typeid(TBCDField) && testoLeggibile;
    if (TipoNumero == 1 || TipoNumero == 2) {
        if (decimale || (tipo == ftLargeint && dynamic_cast<const TWholeNumberField *>(&Campo))) {
            m_modo = Modo::Decimale;
            // With both flags on, the number has thousands separators and a zero prints as
            // nothing.
            m_formato = {TipoNumero == 1 ? 2 : 0, true, true};
        }
        // Number kinds end here whether or not a fast mode was found, so they cannot fall into the
        // plain text modes below.
        return;
    }
    if (decimale && Campo.Size() >= 0 && Campo.Size() <= kScalaDecimaleMassima) {
        // Every digit of its scale, as TestoValore writes it.
        m_modo = Modo::Decimale;
        m_formato = {Campo.Size(), false, false};
    } else if ((tipo == ftString || tipo == ftFixedChar) && typeid(Campo) == typeid(TStringField)) {
        m_modo = Modo::Testo;
        m_dimensione = Campo.DataSize();
    } else if (dynamic_cast<const TWholeNumberField *>(&Campo)
               && (tipo == ftSmallint || tipo == ftWord || tipo == ftInteger || tipo == ftAutoInc
                   || tipo == ftLargeint)) {
        m_modo = Modo::Intero;
    } else if (tipo == ftDate && typeid(Campo) == typeid(TDateField)
               && formatSettings().shortDateFormat == QLatin1String("dd/MM/yyyy")) {
        m_modo = Modo::Data;
    }
}

QString CelleStampa::Generale() const
{
    if (m_tipoNumero == 1 || m_tipoNumero == 2)
        return AllineaADestra(TestoValore(*m_campo, m_tipoNumero), m_larghezza);
    return SostituisciACapo(TestoValore(*m_campo).left(m_larghezza));
}

void CelleStampa::Scrivi(QString &Cella) const
{
    // Whatever veloce may have left in the cell is replaced as a whole when it returns false.
    if (m_modo == Modo::Generale || !veloce(Cella))
        Cella = Generale();
}

// Returns true when the cell is complete, which includes a null field giving an empty cell, and
// false when Generale must write it. The string is resized rather than replaced, so its storage
// can serve the next record.
bool CelleStampa::veloce(QString &Cella) const
{
    switch (m_modo) {
    case Modo::Testo: {
        QVarLengthArray<char, 256> dati(m_dimensione);
        if (!m_campo->GetData(dati.data())) {
            Cella.resize(0);
            return true;
        }
        // The length is bounded by the buffer size, since a value that fills the buffer may have
        // no terminator.
        const int lunghezza = int(::strnlen(dati.data(), size_t(m_dimensione)));
        const int n = std::max(0, std::min(lunghezza, m_larghezza));
        Cella.resize(n);
        char16_t *p = reinterpret_cast<char16_t *>(Cella.data());
        for (int i = 0; i < n; ++i) {
            const char16_t c = win1252Char(static_cast<unsigned char>(dati[i])).unicode();
            // Each CR or LF becomes one blank, so the length set above still holds.
            p[i] = c == u'\r' || c == u'\n' ? u' ' : c;
        }
        return true;
    }
    case Modo::Intero: {
        qint64 valore = 0;
        bool pieno = false;
        // GetData writes as many bytes as the field's type has, so each type needs a variable of
        // its own width before widening to 64 bits.
        switch (m_campo->DataType()) {
        case ftSmallint: {
            qint16 v = 0;
            pieno = m_campo->GetData(&v);
            valore = v;
            break;
        }
        case ftWord: {
            quint16 v = 0;
            pieno = m_campo->GetData(&v);
            valore = v;
            break;
        }
        case ftLargeint: {
            pieno = m_campo->GetData(&valore);
            break;
        }
        default: {
            qint32 v = 0;
            pieno = m_campo->GetData(&v);
            valore = v;
            break;
        }
        }
        if (!pieno) {
            Cella.resize(0);
            return true;
        }
        char16_t testo[24];
        char16_t *fine = testo + 24;
        const bool negativo = valore < 0;
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude
        // 9223372036854775808 does not fit a signed one.
        const unsigned __int128 assoluto = negativo ? quint64(0) - quint64(valore) : quint64(valore);
        // The digits are written from the end of the array towards its start. At most 19 digits
        // and a sign are needed, so 24 places are enough.
        char16_t *inizio = digitsBackwards(assoluto, fine);
        if (negativo)
            *--inizio = u'-';
        const int n = std::max(0, std::min(int(fine - inizio), m_larghezza));
        Cella.resize(n);
        std::memcpy(static_cast<void *>(Cella.data()), inizio, size_t(n) * sizeof(char16_t));
        return true;
    }
    case Modo::Data: {
        qint32 giorno = 0;
        if (!m_campo->GetData(&giorno)) {
            Cella.resize(0);
            return true;
        }
        // The buffer holds a Julian day number: 2451545 becomes 01/01/2000.
        const QDate data = QDate::fromJulianDay(giorno);
        int anno = 0, mese = 0, gg = 0;
        if (!data.isValid())
            return false;
        data.getDate(&anno, &mese, &gg);
        // Only years of up to four digits fit the ten characters; 1987 is written as 19 and then
        // 87.
        if (anno < 1 || anno > 9999)
            return false;
        char16_t testo[10];
        dueCifre(testo, gg);
        testo[2] = u'/';
        dueCifre(testo + 3, mese);
        testo[5] = u'/';
        dueCifre(testo + 6, anno / 100);
        dueCifre(testo + 8, anno % 100);
        const int n = std::max(0, std::min(10, m_larghezza));
        Cella.resize(n);
        std::memcpy(Cella.data(), testo, size_t(n) * sizeof(char16_t));
        return true;
    }
    case Modo::Decimale: {
        __int128 unita = 0;
        int scala = 0;
        if (m_campo->DataType() == ftLargeint) {
            qint64 v = 0;
            if (!m_campo->GetData(&v)) {
                Cella.resize(0);
                return true;
            }
            unita = v;
        } else {
            DecimaleScalato d;
            // Nulls, and values the totals would not read, go the general way.
            if (!LeggiDecimaleScalato(*m_campo, &d) || d.Cifre > kScalaDecimaleMassima)
                return false;
            unita = d.Unita;
            scala = d.Cifre;
        }
        const ExactDecimal valore{unita, scala};
        // The longest possible result is checked before formatting, because formatDecimal writes
        // into an array of fixed size.
        if (maxDecimalLength(valore, m_formato) > kCifreMassime)
            return false;
        char16_t testo[kCifreMassime];
        const int n = formatDecimal(valore, m_formato, testo);
        if (m_tipoNumero == 1 || m_tipoNumero == 2) {
            allineaADestra(Cella, testo, n, m_larghezza);
        } else {
            const int presi = std::max(0, std::min(n, m_larghezza));
            Cella.resize(presi);
            std::memcpy(static_cast<void *>(Cella.data()), testo, size_t(presi) * sizeof(char16_t));
        }
        return true;
    }
    case Modo::Generale:
        break;
    }
    return false;
}

// For example -12345 units at scale 1 are -1234,5, and with two decimals they give "-1.234,50"
// under Italian separators.
int CelleStampa::FormattaScalato(__int128 Unita, int Scala, int Decimali, char16_t *Uscita)
{
    return formatDecimal(ExactDecimal{Unita, Scala}, {Decimali, true, true}, Uscita);
}

} // namespace korvaf
