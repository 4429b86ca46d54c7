#include "copypaste/copia/ValoriCopia.h"

#include "copypaste/documents/XMLBinding.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/text/Win1252.h"

#include <QRegularExpression>

#include <cstring>
#include <stdexcept>

namespace korvaf {

namespace {

constexpr int OctetsCharset = 1;

QString senzaZeriFinali(QString Testo)
{
    if (!Testo.contains(QLatin1Char('.')))
        return Testo;
    while (Testo.endsWith(QLatin1Char('0')))
        Testo.chop(1);
    if (Testo.endsWith(QLatin1Char('.')))
        Testo.chop(1);
    return Testo == QLatin1String("-0") ? QStringLiteral("0") : Testo;
}

quint32 frazioniOra(const SqlColumn &Colonna, const unsigned char *Riga, int Scarto)
{
    quint32 valore;
    std::memcpy(&valore, Riga + Colonna.offset + Scarto, sizeof valore);
    return valore;
}

// "hh:mm:ss", then "." and the ten-thousandths of a second without the
// zeros that end them, when there are any.
QString testoOra(quint32 Frazioni)
{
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
    return QString::number(Valore, 'g', 15);
}

[[noreturn]] void nonValido(const SqlColumn &Colonna, const QString &Testo)
{
    throw std::invalid_argument(QStringLiteral("il valore \"%1\" non è valido per il campo %2")
                                    .arg(Testo, Colonna.name)
                                    .toStdString());
}

// A decimal text with "," or "." as the separator, as "-123.45"; when both
// occur, the last one is the separator and the other groups thousands.
QString decimaleNormalizzato(const SqlColumn &Colonna, const QString &Testo)
{
    QString t = Testo.trimmed();
    const int virgola = int(t.lastIndexOf(QLatin1Char(',')));
    const int punto = int(t.lastIndexOf(QLatin1Char('.')));
    if (virgola >= 0 && punto >= 0) {
        const QChar migliaia = virgola > punto ? QLatin1Char('.') : QLatin1Char(',');
        t.remove(migliaia);
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression numero(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!numero.match(t).hasMatch())
        nonValido(Colonna, Testo);
    return t;
}

QDate dataDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
    static const QRegularExpression italiana(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate data;
    if (const auto m = italiana.match(Testo); m.hasMatch())
        data = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto m = iso.match(Testo); m.hasMatch())
        data = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!data.isValid())
        nonValido(Colonna, Testo);
    return data;
}

// "hh:mm:ss.ffff" of a time "h:m[:s[.f]]" (fractions with "." or ",").
QString oraDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
    static const QRegularExpression ora(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,4}))?)?$"));
    const auto m = ora.match(Testo);
    if (!m.hasMatch())
        nonValido(Colonna, Testo);
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59)
        nonValido(Colonna, Testo);
    const QString frazione = m.captured(4).leftJustified(4, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(frazione);
}

} // namespace

QString TipoCampoCopia(const SqlColumn &Colonna)
{
    switch (Colonna.type) {
    case SqlType::Char:
    case SqlType::VarChar:
        return QStringLiteral("TIBStringField");
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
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
    if (Colonna.type == SqlType::Blob)
        return Colonna.subType != 1 || Colonna.charset == OctetsCharset;
    return Colonna.isText() && Colonna.charset == OctetsCharset;
}

QString TestoValoreCopia(TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
    if (campo.IsNull())
        return {};
    const SqlColumn &colonna = campo.Column();
    const unsigned char *riga = Query.RowBuffer();
    switch (colonna.type) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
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
        const quint32 frazioni = frazioniOra(colonna, riga, 4);
        return frazioni == 0 ? data : data + QLatin1Char(' ') + testoOra(frazioni);
    }
    case SqlType::Boolean:
        return campo.AsVariant().toBool() ? QStringLiteral("True") : QStringLiteral("False");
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

void ScriviValoreCopia(TXMLCampoTipizzato &Campo, TIBSQL &Query, int Indice)
{
    TIBSQLField &campo = Query.Fields(Indice);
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
    if (colonna.isScaled())
        return sqlvalue::formatScaled(sqlvalue::rawInteger(colonna, Query.RowBuffer()),
                                      colonna.scale, QLatin1Char('.'));
    if (colonna.type == SqlType::Time || colonna.type == SqlType::Timestamp) {
        // As text, so that the ten-thousandths of a second go too.
        const int scarto = colonna.type == SqlType::Time ? 0 : 4;
        QString ora = testoOra(frazioniOra(colonna, Query.RowBuffer(), scarto));
        if (colonna.type == SqlType::Time)
            return ora;
        return campo.AsVariant().toDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ')
               + ora;
    }
    return campo.AsVariant();
}

QVariant ParametroDaTesto(const SqlColumn &Colonna, const QString &Testo)
{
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
        if (Colonna.scale < 0)
            return decimaleNormalizzato(Colonna, t);
        {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            if (!ok)
                nonValido(Colonna, Testo);
            return n;
        }
    case SqlType::Float:
    case SqlType::Double:
        return decimaleNormalizzato(Colonna, t).toDouble();
    case SqlType::Date:
        return dataDaTesto(Colonna, t);
    case SqlType::Time:
        return oraDaTesto(Colonna, t);
    case SqlType::Timestamp: {
        const int spazio = int(t.indexOf(QLatin1Char(' ')));
        const QDate data = dataDaTesto(Colonna, spazio < 0 ? t : t.left(spazio));
        const QString ora = spazio < 0 ? QStringLiteral("00:00:00.0000")
                                       : oraDaTesto(Colonna, t.mid(spazio + 1).trimmed());
        return data.toString(Qt::ISODate) + QLatin1Char(' ') + ora;
    }
    case SqlType::Boolean: {
        const QString u = t.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("1") || u == QLatin1String("S"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("0") || u == QLatin1String("N"))
            return false;
        nonValido(Colonna, Testo);
    }
    case SqlType::Blob:
        if (ColonnaBinaria(Colonna))
            return toWin1252(Testo);
        return Testo;
    default:
        nonValido(Colonna, Testo);
    }
}

} // namespace korvaf
