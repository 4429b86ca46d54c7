/*
 * Converts column values in three directions: from a fetched row to document text, from document
 * text to a statement parameter, and from a row straight to a parameter. Scaled numbers and times
 * are taken from the raw row buffer, which keeps all their decimals and ten-thousandths of a
 * second. Text coming in is checked against the column's type, and whatever does not fit ends in
 * nonValido, which raises. The date and time parsers are shared with callers outside and report
 * failure by their result instead.
 */
#include "copypaste/copia/ValoriCopia.h"

#include "copypaste/documents/XMLBinding.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/text/Win1252.h"

#include <QStringView>

#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace korvaf {

namespace {

// The Firebird character set number of OCTETS, whose columns hold bytes and not characters.
constexpr int OctetsCharset = 1;

QString senzaZeriFinali(QString Testo)
{
    // Without a point the zeros at the end are significant: "100" has to stay "100", while
    // "12.500" becomes "12.5" and "3.000" becomes "3".
    if (!Testo.contains(QLatin1Char('.')))
        return Testo;
    while (Testo.endsWith(QLatin1Char('0')))
        Testo.chop(1);
    if (Testo.endsWith(QLatin1Char('.')))
        Testo.chop(1);
    // A small negative can lose all its decimals, as "-0.00" does, and must not keep a sign.
    return Testo == QLatin1String("-0") ? QStringLiteral("0") : Testo;
}

quint32 frazioniOra(const SqlColumn &Colonna, const unsigned char *Riga, int Scarto)
{
    quint32 valore;
    // Copied byte by byte because nothing here guarantees that the offset in the row is aligned
    // for a quint32. Scarto is 0 for a TIME and 4 for a TIMESTAMP, whose first four bytes are the
    // date.
    std::memcpy(&valore, Riga + Colonna.offset + Scarto, sizeof valore);
    return valore;
}

// "hh:mm:ss", then "." and the ten-thousandths of a second without the
// zeros that end them, when there are any.
QString testoOra(quint32 Frazioni)
{
    // The count is in ten-thousandths of a second: 452965000 gives 45296 seconds and a rest of
    // 5000, written "12:34:56.5".
    const quint32 secondi = Frazioni / 10000;
    const quint32 resto = Frazioni % 10000;
    QString testo = QStringLiteral("%1:%2:%3")
                        .arg(secondi / 3600, 2, 10, QLatin1Char('0'))
                        .arg(secondi / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(secondi % 60, 2, 10, QLatin1Char('0'));
    if (resto != 0)
        testo += senzaZeriFinali(QStringLiteral(".%1").arg(resto, 4, 10, QLatin1Char('0')));
    return testo;
}

QString testoData(QDate Data)
{
    return Data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString testoDouble(double Valore)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written "0.3". Very large
    // or small values come out with an exponent, which decimaleNormalizzato accepts on the way
    // back.
    return QString::number(Valore, 'g', 15);
}

[[noreturn]] void nonValido(const SqlColumn &Colonna, const QString &Testo)
{
    // The message is stored as UTF-8, and TCopiaForm::Copia decodes it as such.
    throw std::invalid_argument(QStringLiteral("il valore \"%1\" non è valido per il campo %2")
                                    .arg(Testo, Colonna.name)
                                    .toStdString());
}

// The run of ASCII digits at Posizione, of Minimo to Massimo digits: its
// value, the position moved past it. False when the run is shorter or longer.
bool cifre(QStringView Testo, qsizetype &Posizione, int Minimo, int Massimo, int &Valore)
{
    qsizetype i = Posizione;
    Valore = 0;
    while (i < Testo.size() && Testo[i] >= QLatin1Char('0') && Testo[i] <= QLatin1Char('9')) {
        // Only the first nine digits enter the value, so an int cannot overflow on a long run. The
        // check of decimals passes runs of any length and uses only the result, not the value.
        if (i - Posizione < 9)
            Valore = Valore * 10 + (Testo[i].unicode() - '0');
        ++i;
    }
    const qsizetype n = i - Posizione;
    // Posizione is left alone on failure, so the caller can try another form from the same place,
    // as DataDaTestoCopia does.
    if (n < Minimo || n > Massimo)
        return false;
    Posizione = i;
    return true;
}

bool carattere(QStringView Testo, qsizetype &Posizione, const char *Ammessi)
{
    // The range is tested before the narrowing to char, which could turn another character into an
    // accepted one. Zero is excluded because strchr also finds the terminator of Ammessi.
    if (Posizione >= Testo.size() || Testo[Posizione].unicode() > 127
        || !std::strchr(Ammessi, char(Testo[Posizione].unicode())) || Testo[Posizione].unicode() == 0)
        return false;
    ++Posizione;
    return true;
}

// A decimal text with "," or "." as the separator, as "-123.45"; when both
// occur, the last one is the separator and the other groups thousands.
QString decimaleNormalizzato(const SqlColumn &Colonna, const QString &Testo)
{
    QString t = Testo.trimmed();
    const int virgola = int(t.lastIndexOf(QLatin1Char(',')));
    const int punto = int(t.lastIndexOf(QLatin1Char('.')));
    // In "1.234,56" the comma comes last, so the points are removed and the result is "1234.56";
    // "1,234.56" gives the same. A lone separator is the decimal one, so "1.234" stays a little
    // over one.
    if (virgola >= 0 && punto >= 0) {
        const QChar migliaia = virgola > punto ? QLatin1Char('.') : QLatin1Char(',');
        t.remove(migliaia);
    }
    if (virgola >= 0)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    // [+-] digits [. digits] or [+-] . digits, then an optional exponent.
    qsizetype i = 0;
    int v = 0;
    // The result is ignored because the sign is optional.
    carattere(t, i, "+-");
    const bool intera = cifre(t, i, 1, INT_MAX, v);
    const bool conPunto = carattere(t, i, ".");
    const bool frazione = cifre(t, i, 1, INT_MAX, v);
    // Accepts "5", "5." and ".5" but not a lone point.
    bool valido = intera || (conPunto && frazione);
    if (valido && carattere(t, i, "eE")) {
        carattere(t, i, "+-");
        valido = cifre(t, i, 1, INT_MAX, v);
    }
    // Anything left over is refused, such as the second separator of "1,2,3".
    if (!valido || i != t.size())
        nonValido(Colonna, Testo);
    return t;
}

// A number already checked by decimaleNormalizzato: its digits are ASCII.
double numeroDaTesto(const QString &Testo)
{
    const QByteArray cifre = Testo.toLatin1();
    const char *inizio = cifre.constData();
    const char *fine = inizio + cifre.size();
    // std::from_chars reads a minus sign but not a leading plus.
    if (inizio != fine && *inizio == '+')
        ++inizio;
    double numero = 0;
    const auto [dove, errore] = std::from_chars(inizio, fine, numero);
    if (errore == std::errc() && dove == fine)
        return numero;
    return Testo.toDouble();
}

QDate dataDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
    QDate data;
    if (!DataDaTestoCopia(Testo, data))
        nonValido(Colonna, Testo);
    return data;
}

// Writes exactly Cifre digits from the right, padding with zeros: 7 in two digits is "07". Valore
// must not be negative, Cifre must fit the buffer, and higher digits that do not fit are dropped.
void aggiungiCifre(QString &Testo, int Valore, int Cifre)
{
    char buffer[12];
    for (int k = Cifre - 1; k >= 0; --k) {
        buffer[k] = char('0' + Valore % 10);
        Valore /= 10;
    }
    Testo.append(QLatin1String(buffer, Cifre));
}

// "hh:mm:ss.ffff" of a time "h:m[:s[.f]]".
QString oraDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
    quint32 frazioni = 0;
    if (!OraDaTestoCopia(Testo, frazioni))
        nonValido(Colonna, Testo);
    // The parser has already limited the count to one day, so the hours fit in two digits.
    // "9:5:7,5" arrives as 327075000 and leaves as "09:05:07.5000".
    const int secondi = int(frazioni / 10000);
    QString ora;
    ora.reserve(13);
    aggiungiCifre(ora, secondi / 3600, 2);
    ora.append(QLatin1Char(':'));
    aggiungiCifre(ora, secondi / 60 % 60, 2);
    ora.append(QLatin1Char(':'));
    aggiungiCifre(ora, secondi % 60, 2);
    ora.append(QLatin1Char('.'));
    aggiungiCifre(ora, int(frazioni % 10000), 4);
    return ora;
}

} // namespace

bool DataDaTestoCopia(QStringView Testo, QDate &Data)
{
    Data = QDate();
    qsizetype i = 0;
    int a = 0, b = 0, c = 0;
    // Two forms are told apart by the length of the first run of digits: one or two mean the day,
    // four the year. A run of three fits neither, and the date stays invalid.
    if (cifre(Testo, i, 1, 2, a)) {
        if (carattere(Testo, i, "/.-") && cifre(Testo, i, 1, 2, b) && carattere(Testo, i, "/.-")
            && cifre(Testo, i, 4, 4, c) && i == Testo.size())
            Data = QDate(c, b, a);
    } else if (cifre(Testo, i, 4, 4, a)) {
        // With the year first only "-" separates, whereas the day-first form also takes "/" and
        // ".".
        if (carattere(Testo, i, "-") && cifre(Testo, i, 1, 2, b) && carattere(Testo, i, "-")
            && cifre(Testo, i, 1, 2, c) && i == Testo.size())
            Data = QDate(a, b, c);
    }
    // QDate refuses impossible days, so "31/2/2024" has the right shape but still gives false.
    return Data.isValid();
}

bool OraDaTestoCopia(QStringView Testo, quint32 &Decimillesimi)
{
    qsizetype i = 0;
    int h = 0, mi = 0, s = 0, f = 0;
    // Hours and minutes are required; the seconds, and the fraction after them, are read only when
    // their separator is there.
    bool valido = cifre(Testo, i, 1, 2, h) && carattere(Testo, i, ":") && cifre(Testo, i, 1, 2, mi);
    if (valido && carattere(Testo, i, ":")) {
        valido = cifre(Testo, i, 1, 2, s);
        if (valido && carattere(Testo, i, ".,")) {
            const qsizetype inizio = i;
            valido = cifre(Testo, i, 1, 4, f);
            // Fewer than four digits are padded with zeros: ",5" is 5000.
            for (qsizetype n = i - inizio; valido && n < 4; ++n)
                f *= 10;
        }
    }
    // Decimillesimi is written only after this test, so a refused text leaves the caller's value
    // as it was. "24:00" is refused.
    if (!valido || i != Testo.size() || h > 23 || mi > 59 || s > 59)
        return false;
    // The largest time, 23:59:59.9999, gives 863999999, which an int holds.
    Decimillesimi = quint32(((h * 60 + mi) * 60 + s) * 10000 + f);
    return true;
}

QString TipoCampoCopia(const SqlColumn &Colonna)
{
    switch (Colonna.type) {
    case SqlType::Char:
    case SqlType::VarChar:
        return QStringLiteral("TIBStringField");
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        // The scale is tested before the storage type, because NUMERIC and DECIMAL are stored as
        // scaled integers: an INTEGER with scale -2 is a TIBBCDField, one with scale -5 a
        // TFloatField.
        if (Colonna.scale < -4)
            return QStringLiteral("TFloatField");
        if (Colonna.scale < 0)
            return QStringLiteral("TIBBCDField");
        if (Colonna.type == SqlType::SmallInt)
            return QStringLiteral("TSmallintField");
        if (Colonna.type == SqlType::Integer)
            return QStringLiteral("TIntegerField");
        return QStringLiteral("TLargeintField");
    case SqlType::Float:
    case SqlType::Double:
        return QStringLiteral("TFloatField");
    case SqlType::Date:
        return QStringLiteral("TDateField");
    case SqlType::Time:
        return QStringLiteral("TTimeField");
    case SqlType::Timestamp:
        return QStringLiteral("TDateTimeField");
    case SqlType::Blob:
        return Colonna.subType == 1 ? QStringLiteral("TMemoField") : QStringLiteral("TBlobField");
    case SqlType::Boolean:
        return QStringLiteral("TBooleanField");
    default:
        return QStringLiteral("TArrayField");
    }
}

bool ColonnaBinaria(const SqlColumn &Colonna)
{
    // A blob counts as text only with subtype 1 and a character set other than OCTETS.
    if (Colonna.type == SqlType::Blob)
        return Colonna.subType != 1 || Colonna.charset == OctetsCharset;
    return Colonna.isText() && Colonna.charset == OctetsCharset;
}

QString TestoValoreCopia(TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
    // NULL and an empty string give the same empty text, so the document text alone does not tell
    // them apart.
    if (campo.IsNull())
        return {};
    const SqlColumn &colonna = campo.Column();
    const unsigned char *riga = Query.RowBuffer();
    switch (colonna.type) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        // Formatted from the stored integer without passing through a double, so long NUMERIC
        // values keep every digit: 1250 with scale -2 gives "12.5".
        return senzaZeriFinali(sqlvalue::formatScaled(sqlvalue::rawInteger(colonna, riga),
                                                      colonna.scale, QLatin1Char('.')));
    case SqlType::Float:
    case SqlType::Double:
        return testoDouble(campo.AsVariant().toDouble());
    case SqlType::Date:
        return testoData(campo.AsVariant().toDate());
    case SqlType::Time:
        return testoOra(frazioniOra(colonna, riga, 0));
    case SqlType::Timestamp: {
        const QString data = testoData(campo.AsVariant().toDateTime().date());
        // The time is read from the buffer and only the date from the variant. Midnight is left
        // out, and ParametroDaTesto restores it for a date that stands alone.
        const quint32 frazioni = frazioniOra(colonna, riga, 4);
        return frazioni == 0 ? data : data + QLatin1Char(' ') + testoOra(frazioni);
    }
    case SqlType::Boolean:
        return campo.AsVariant().toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // The contents of arrays are not carried: the text is empty even when the column is not NULL.
    case SqlType::Array:
    case SqlType::Quad:
        return {};
    default:
        break;
    }
    if (ColonnaBinaria(colonna))
        return QString::fromLatin1(campo.AsVariant().toByteArray().toBase64());
    return campo.AsVariant().toString();
}

bool ValoreBinarioCopia(TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
    return !campo.IsNull() && ColonnaBinaria(campo.Column());
}

void ScriviValoreCopia(TXMLCampoTipizzato &Campo, TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
    // The bytes themselves are passed on, not the base64 of TestoValoreCopia, which would be
    // encoded a second time. A NULL in a binary column takes the other branch and is written empty
    // and unmarked.
    if (!campo.IsNull() && ColonnaBinaria(campo.Column()))
        Campo.SetValoreBinario(campo.AsVariant().toByteArray());
    else
        Campo.SetValore(TestoValoreCopia(Query, Indice));
}

QVariant ParametroDaRiga(TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
    if (campo.IsNull())
        return {};
    const SqlColumn &colonna = campo.Column();
    // Sent as decimal text because a double could not hold every 18-digit NUMERIC exactly.
    if (colonna.isScaled())
        return sqlvalue::formatScaled(sqlvalue::rawInteger(colonna, Query.RowBuffer()),
                                      colonna.scale, QLatin1Char('.'));
    if (colonna.type == SqlType::Time || colonna.type == SqlType::Timestamp) {
        // As text, so that the ten-thousandths of a second go too.
        const int scarto = colonna.type == SqlType::Time ? 0 : 4;
        QString ora = testoOra(frazioniOra(colonna, Query.RowBuffer(), scarto));
        if (colonna.type == SqlType::Time)
            return ora;
        // The date goes in ISO order, year first, so day and month cannot be swapped when the text
        // is read.
        return campo.AsVariant().toDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ')
               + ora;
    }
    return campo.AsVariant();
}

QVariant ParametroDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
    // Text columns are handled before the trimming: leading and trailing blanks of a key are kept,
    // and an empty text stays an empty string and does not become NULL.
    if (Colonna.isText()) {
        if (Colonna.charset == OctetsCharset)
            return toWin1252(Testo);
        return Testo;
    }
    const QString t = Testo.trimmed();
    if (t.isEmpty())
        return {};
    switch (Colonna.type) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        // Stays text so that the decimals remain exact: "1.234,50" is sent as "1234.50".
        if (Colonna.scale < 0)
            return decimaleNormalizzato(Colonna, t);
        {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // The whole text must be an integer, so "12,0" is refused for a column without
            // decimals.
            if (!ok)
                nonValido(Colonna, Testo);
            return n;
        }
    case SqlType::Float:
    case SqlType::Double:
        return numeroDaTesto(decimaleNormalizzato(Colonna, t));
    case SqlType::Date:
        return dataDaTesto(Colonna, t);
    case SqlType::Time:
        return oraDaTesto(Colonna, t);
    case SqlType::Timestamp: {
        // The first blank separates date and time, and further blanks are trimmed: "5/3/2024 9:05"
        // becomes "2024-03-05 09:05:00.0000". Without a blank the time is midnight.
        const int spazio = int(t.indexOf(QLatin1Char(' ')));
        const QDate data = dataDaTesto(Colonna, spazio < 0 ? t : t.left(spazio));
        const QString ora = spazio < 0 ? QStringLiteral("00:00:00.0000")
                                       : oraDaTesto(Colonna, t.mid(spazio + 1).trimmed());
        QString testo;
        testo.reserve(24);
        aggiungiCifre(testo, data.year(), 4);
        testo.append(QLatin1Char('-'));
        aggiungiCifre(testo, data.month(), 2);
        testo.append(QLatin1Char('-'));
        aggiungiCifre(testo, data.day(), 2);
        return testo + QLatin1Char(' ') + ora;
    }
    case SqlType::Boolean: {
        // Case does not matter, and besides the words the digits and the Italian initials S and N
        // are taken. Other text raises instead of counting as false.
        const QString u = t.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("1") || u == QLatin1String("S"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("0") || u == QLatin1String("N"))
            return false;
        nonValido(Colonna, Testo);
    }
    case SqlType::Blob:
        // The untrimmed text is used, so blanks around a blob's content survive, although a text
        // of blanks alone has already become NULL above.
        if (ColonnaBinaria(Colonna))
            return toWin1252(Testo);
        return Testo;
    default:
        // Arrays and the remaining types have no text form here, so a key on such a column raises
        // unless its text is blank.
        nonValido(Colonna, Testo);
    }
}

} // namespace korvaf
