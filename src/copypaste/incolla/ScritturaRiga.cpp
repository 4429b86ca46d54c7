/*
 * Converts copied texts into statement parameters in two ways: as a QVariant for the general way,
 * or as bytes put straight into the input message of a prepared statement. For the second, the
 * constructor chooses one converter per column by comparing the target column with the parameter
 * the server described. Scrivi then fills one column at a time, and Esegui sends the message. A
 * false from Scrivi means the text is outside what the direct way handles, and the column must be
 * set by other means before the row is run. The scratch buffers are shared by the calls, so one
 * object serves one row at a time.
 */
#include "copypaste/incolla/ScritturaRiga.h"

#include "copypaste/copia/ValoriCopia.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/text/Win1252.h"

#include <QStringEncoder>

#include <charconv>
#include <cstring>
#include <limits>

namespace korvaf {

namespace {

constexpr int Win1252Charset = 53;
constexpr int OctetsCharset = 1;
const QChar accentoAcuto(0x00B4);

// memcpy makes no demand on the alignment of Dove, which is just an offset into a byte buffer.
template <typename T>
void scrivi(unsigned char *Dove, T Valore)
{
    std::memcpy(Dove, &Valore, sizeof Valore);
}

// ASCII digits only. QChar::isDigit would also accept digits of other scripts, which the narrowing
// to char and the subtraction of '0' would turn into wrong numbers.
bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number as ParametroDaTesto reads the plain ones: a sign, digits, at
// most one separator ("," or ".") and digits, at least one digit in all;
// no exponent, no grouping. Its digits (at most 18), without the
// separator, go to cifre as ASCII.
struct NumeroSemplice
{
    char cifre[18];
    int quante = 0;
    int decimali = 0; // digits after the separator
    bool separatore = false;
    bool negativo = false;
    bool piu = false; // a "+" sign
};

// N must be fresh, since the counts add up. "-12,50" gives the digits 1250 with decimali 2 and
// negativo set; "5," passes with no decimals, while "," alone fails for lack of a digit.
bool numeroSemplice(QStringView Testo, NumeroSemplice &N)
{
    qsizetype i = 0;
    if (i < Testo.size() && (Testo[i] == QLatin1Char('-') || Testo[i] == QLatin1Char('+'))) {
        N.negativo = Testo[i] == QLatin1Char('-');
        N.piu = !N.negativo;
        ++i;
    }
    for (; i < Testo.size(); ++i) {
        const QChar c = Testo[i];
        if (cifra(c)) {
            // Eighteen digits stay below 10^18, so they fit a qint64 without an overflow check
            // while they are gathered. Leading zeros count towards the limit.
            if (N.quante == 18)
                return false;
            N.cifre[N.quante++] = char(c.unicode());
            N.decimali += N.separatore;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !N.separatore) {
            N.separatore = true;
        } else {
            return false;
        }
    }
    return N.quante > 0;
}

bool entroIntero(qint64 Valore, int Byte)
{
    switch (Byte) {
    case 2:
        return Valore >= std::numeric_limits<qint16>::min()
               && Valore <= std::numeric_limits<qint16>::max();
    case 4:
        return Valore >= std::numeric_limits<qint32>::min()
               && Valore <= std::numeric_limits<qint32>::max();
    default:
        return true;
    }
}

void scriviIntero(unsigned char *Dove, qint64 Valore, int Byte)
{
    switch (Byte) {
    case 2: scrivi<qint16>(Dove, qint16(Valore)); break;
    case 4: scrivi<qint32>(Dove, qint32(Valore)); break;
    default: scrivi<qint64>(Dove, Valore); break;
    }
}

int byteIntero(SqlType Tipo)
{
    switch (Tipo) {
    case SqlType::SmallInt: return 2;
    case SqlType::Integer: return 4;
    default: return 8;
    }
}

} // namespace

// Only a text with no characters is NULL here; one of blanks goes on to ParametroDaTesto. Base64
// is decoded before the column's type is looked at, so its bytes never pass through the apostrophe
// replacement.
QVariant ParametroIncolla(const SqlColumn &Colonna, const QString &Testo, bool Base64)
{
    if (Testo.isEmpty())
        return {};
    if (Base64)
        return QByteArray::fromBase64(Testo.toLatin1());
    if (Colonna.isText() || Colonna.isTextBlob()) {
        QString testo = Testo;
        return ParametroDaTesto(Colonna, testo.replace(QLatin1Char('\''), accentoAcuto));
    }
    return ParametroDaTesto(Colonna, Testo);
}

// The statement must be prepared already, because its message and its described parameters are
// read here. The message pointer is kept, so it has to stay valid as long as this object is used.
ScritturaRiga::ScritturaRiga(TIBSQL &Istruzione, const std::vector<const SqlColumn *> &Colonne)
    : m_istruzione(Istruzione),
      m_messaggio(Istruzione.InputBuffer()),
      m_win1252(Istruzione.Database()->Encoding() == TextEncoding::Win1252)
{
    const QList<SqlColumn> &descritti = Istruzione.InputColumns();
    const int insieme = Istruzione.Database()->ConnectionCharset();
    m_convertitori.resize(Colonne.size());
    // Columns and parameters are paired by position, so Colonne must follow the order of the
    // statement's parameters. A column skipped below keeps the type of a new Convertitore.
    for (size_t i = 0; i < Colonne.size() && i < size_t(descritti.size()); ++i) {
        const SqlColumn &colonna = *Colonne[i];
        const SqlColumn &descritto = descritti.at(qsizetype(i));
        Convertitore &c = m_convertitori[i];
        c.offset = unsigned(descritto.offset);
        c.offsetNull = unsigned(descritto.nullOffset);
        c.lunghezza = descritto.length;
        if (colonna.isText()) {
            if (colonna.charset == OctetsCharset)
                continue;
            // A CHAR is filled with blanks up to its byte length, which equals its character count
            // only with one byte per character. In UTF-8 the byte length is larger than that
            // count, so a CHAR is taken only with Win1252, a VARCHAR with either.
            if (descritto.type == SqlType::VarChar && descritto.charset == insieme)
                c.tipo = Tipo::Testo;
            else if (descritto.type == SqlType::Char && descritto.charset == insieme
                     && insieme == Win1252Charset)
                c.tipo = Tipo::TestoFisso;
            continue;
        }
        // The value is converted by the column's type but stored in the parameter's place. A
        // different width or scale would write the wrong bytes, or a number off by a power of ten.
        if (colonna.type != descritto.type || colonna.scale != descritto.scale)
            continue;
        switch (colonna.type) {
        case SqlType::Blob:
            c.tipo = Tipo::Blob;
            c.binario = ColonnaBinaria(colonna);
            break;
        case SqlType::SmallInt:
        case SqlType::Integer:
        case SqlType::BigInt:
            c.tipo = colonna.scale < 0 ? Tipo::Decimale : Tipo::Intero;
            c.tipoIntero = byteIntero(colonna.type);
            // The catalogue scale is negative: -2 becomes two decimals to keep.
            c.scala = -colonna.scale;
            break;
        case SqlType::Double: c.tipo = Tipo::Doppio; break;
        case SqlType::Date: c.tipo = Tipo::Data; break;
        case SqlType::Time: c.tipo = Tipo::Ora; break;
        case SqlType::Timestamp: c.tipo = Tipo::DataOra; break;
        default: break;
        }
    }
}

bool ScritturaRiga::testo(const Convertitore &C, QStringView Testo, unsigned char *Dove)
{
    // A VARCHAR starts with a two-byte length and its text follows; a CHAR has the text alone.
    unsigned char *inizio = C.tipo == Tipo::Testo ? Dove + 2 : Dove;
    qsizetype byte = 0;
    if (m_win1252) {
        // Each QChar becomes exactly one byte, so the length can be checked before anything is
        // written. A text that is too long is refused, not cut.
        if (Testo.size() > C.lunghezza)
            return false;
        char *p = reinterpret_cast<char *>(inizio);
        for (const QChar c : Testo) {
            if (c == QLatin1Char('\''))
                *p = char(0xB4);
            else if (!win1252Byte(c, p))
                return false;
            ++p;
        }
        byte = Testo.size();
    } else {
        // A lone half of a surrogate pair is left to the general way, which
        // encodes it as it always has.
        for (qsizetype i = 0; i < Testo.size(); ++i) {
            if (Testo[i].isHighSurrogate() && i + 1 < Testo.size() && Testo[i + 1].isLowSurrogate())
                ++i;
            else if (Testo[i].isSurrogate())
                return false;
        }
        m_appoggio.resize(Testo.size());
        std::memcpy(m_appoggio.data(), Testo.data(), size_t(Testo.size()) * sizeof(QChar));
        m_appoggio.replace(QLatin1Char('\''), accentoAcuto);
        // Three bytes for each UTF-16 unit are always enough: a single unit takes at most three,
        // and a surrogate pair takes four for its two units.
        m_byte.resize(3 * m_appoggio.size());
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        char *fine = utf8.appendToBuffer(m_byte.data(), m_appoggio);
        byte = fine - m_byte.constData();
        // The length is known only after encoding, since the acute accent takes two bytes: "l'a"
        // has three characters but needs four bytes.
        if (byte > C.lunghezza)
            return false;
        std::memcpy(inizio, m_byte.constData(), size_t(byte));
    }
    if (C.tipo == Tipo::Testo)
        scrivi<quint16>(Dove, quint16(byte));
    else
        std::memset(inizio + byte, ' ', size_t(C.lunghezza - byte));
    return true;
}

bool ScritturaRiga::blob(int Indice, const Convertitore &C, QStringView Testo, bool Base64)
{
    if (Base64) {
        m_istruzione.WriteInputBlob(Indice, QByteArray::fromBase64(Testo.toLatin1()));
        return true;
    }
    // Plain text for a binary column is left to the general way.
    if (C.binario)
        return false;
    m_appoggio = Testo.toString();
    m_appoggio.replace(QLatin1Char('\''), accentoAcuto);
    QByteArray byte;
    if (m_win1252) {
        // The whole text is converted before WriteInputBlob is called, so a character missing from
        // Win1252 is refused with no blob written.
        byte.resize(m_appoggio.size());
        for (qsizetype i = 0; i < m_appoggio.size(); ++i)
            if (!win1252Byte(m_appoggio.at(i), byte.data() + i))
                return false;
    } else {
        byte = m_appoggio.toUtf8();
    }
    m_istruzione.WriteInputBlob(Indice, byte);
    return true;
}

// On false the null flag still holds what it had before, and a text may already be partly
// overwritten. The message is not cleared between rows, so every column needs a value or a NULL
// for each row.
bool ScritturaRiga::Scrivi(int Indice, QStringView Testo, bool Base64)
{
    const Convertitore &c = m_convertitori[size_t(Indice)];
    unsigned char *messaggio = m_messaggio;
    unsigned char *dove = messaggio + c.offset;
    if (Testo.isEmpty()) {
        // -1 in the indicator marks NULL; the data bytes are left as they are, since the server
        // then ignores them.
        scrivi<qint16>(messaggio + c.offsetNull, -1);
        return true;
    }
    if (Base64 && c.tipo != Tipo::Blob)
        return false;
    bool scritto = false;
    switch (c.tipo) {
    case Tipo::Generale:
        return false;
    case Tipo::Testo:
    case Tipo::TestoFisso:
        scritto = testo(c, Testo, dove);
        break;
    case Tipo::Blob:
        // A blob's text of blanks alone is NULL, as for any column but a
        // text one; base64 is bytes as they are.
        if (!Base64 && Testo.trimmed().isEmpty()) {
            scrivi<qint16>(messaggio + c.offsetNull, -1);
            return true;
        }
        scritto = blob(Indice, c, Testo, Base64);
        break;
    default: {
        // Numbers, dates and times are read without the blanks around them;
        // nothing else is NULL.
        const QStringView t = Testo.trimmed();
        if (t.isEmpty()) {
            scrivi<qint16>(messaggio + c.offsetNull, -1);
            return true;
        }
        switch (c.tipo) {
        case Tipo::Intero:
        case Tipo::Decimale: {
            // An integer column takes digits alone (what QString::toLongLong
            // surely reads); a scaled one no more decimals than it keeps.
            NumeroSemplice n;
            // With two decimals kept, "1,234" is refused instead of rounded. An integer column
            // refuses "+5" and "5,0" as well.
            if (!numeroSemplice(t, n) || n.decimali > c.scala
                || (c.tipo == Tipo::Intero && (n.separatore || n.piu)))
                return false;
            qint64 valore = 0;
            for (int k = 0; k < n.quante; ++k)
                valore = valore * 10 + (n.cifre[k] - '0');
            // Fills up the missing decimals: "12,5" with scala 2 arrives as 125 with one decimal
            // and becomes 1250. The test comes before the multiplication because eighteen digits
            // times ten can exceed a qint64.
            for (int k = n.decimali; k < c.scala; ++k) {
                if (valore > std::numeric_limits<qint64>::max() / 10)
                    return false;
                valore *= 10;
            }
            if (n.negativo)
                valore = -valore;
            // The limit applies to the scaled number: "400,00" with two decimals is 40000, too
            // large for a SmallInt.
            if (!entroIntero(valore, c.tipoIntero))
                return false;
            scriviIntero(dove, valore, c.tipoIntero);
            scritto = true;
            break;
        }
        case Tipo::Doppio: {
            NumeroSemplice n;
            if (!numeroSemplice(t, n))
                return false;
            // The digits again with "." before the decimals: what the
            // general way reads.
            char numero[21];
            // At most a sign, eighteen digits and a point, 20 characters. A "+" is dropped because
            // from_chars does not accept one.
            int lunghezza = 0;
            if (n.negativo)
                numero[lunghezza++] = '-';
            for (int k = 0; k < n.quante; ++k) {
                if (k == n.quante - n.decimali)
                    numero[lunghezza++] = '.';
                numero[lunghezza++] = n.cifre[k];
            }
            double valore = 0;
            // from_chars ignores the locale, so "." is the decimal point everywhere. It must also
            // consume the whole text for the value to count.
            const auto [fine, errore] = std::from_chars(numero, numero + lunghezza, valore);
            if (errore != std::errc() || fine != numero + lunghezza)
                return false;
            scrivi<double>(dove, valore);
            scritto = true;
            break;
        }
        case Tipo::Data: {
            QDate data;
            if (!DataDaTestoCopia(t, data))
                return false;
            scrivi<qint32>(dove, encodeIscDate(data));
            scritto = true;
            break;
        }
        case Tipo::Ora: {
            quint32 ora = 0;
            if (!OraDaTestoCopia(t, ora))
                return false;
            scrivi<quint32>(dove, ora);
            scritto = true;
            break;
        }
        case Tipo::DataOra: {
            // The first blank splits date from time, and further blanks before the time are
            // trimmed. With no blank the whole text is the date and the time stays 0, midnight.
            const qsizetype spazio = t.indexOf(QLatin1Char(' '));
            QDate data;
            quint32 ora = 0;
            if (!DataDaTestoCopia(spazio < 0 ? t : t.left(spazio), data)
                || (spazio >= 0 && !OraDaTestoCopia(t.mid(spazio + 1).trimmed(), ora)))
                return false;
            scrivi<qint32>(dove, encodeIscDate(data));
            // A timestamp is the four-byte day number followed by the four-byte time.
            scrivi<quint32>(dove + 4, ora);
            scritto = true;
            break;
        }
        default:
            return false;
        }
    }
    }
    // The flag must be set back to 0 explicitly, as the row before may have left this column at
    // -1. It is touched only once the value is in place.
    if (scritto)
        scrivi<qint16>(messaggio + c.offsetNull, 0);
    return scritto;
}

// Sends the message as it stands, so it must follow a completed Scrivi, or another way of setting
// the value, for every column of the row.
qint64 ScritturaRiga::Esegui()
{
    m_istruzione.ExecInputBuffer();
    return m_istruzione.RowsAffected();
}

} // namespace korvaf
