/*
 * Turns typed texts into SQL literals and splits lists of values. Dates are first matched against
 * a day-first pattern, which fixes the shape only, and then checked by the Qt date and time types.
 * PrepareString picks the literal's form from the column type, and a type it does not list is
 * treated as text.
 */
#include "tableforms/LiteraliSQL.h"
#include "context/utilities/TextRoutines.h"

#include <QRegularExpression>

namespace korvaf {

namespace {


// Two digits below 50 fall in the 2000s, the rest in the 1900s: 49 gives 2049 and 50 gives 1950.
// Four digits are taken as they are.
int annoCompleto(const QString &anno)
{
    const int valore = anno.toInt();
    if (anno.size() > 2)
        return valore;
    return valore < 50 ? 2000 + valore : 1900 + valore;
}

bool tipoNumerico(const QString &Tipo)
{
    static const QStringList numerici{QStringLiteral("D_FLOAT"), QStringLiteral("DOUBLE"),
                                      QStringLiteral("FLOAT"),   QStringLiteral("INT64"),
                                      QStringLiteral("INTEGER"), QStringLiteral("QUAD"),
                                      QStringLiteral("SMALLINT")};
    return numerici.contains(Tipo);
}

QString traApostrofi(const QString &testo)
{
    return QLatin1Char('\'') + testo + QLatin1Char('\'');
}

} // namespace

QDate DataDaTesto(const QString &Testo)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch parti = forma.match(Testo.trimmed());
    if (!parti.hasMatch())
        return {};
    // The pattern lets 31/02/2024 through, and it is QDate that makes it invalid. 5/3/24 gives 5
    // March 2024.
    return QDate(annoCompleto(parti.captured(3)), parti.captured(2).toInt(),
                 parti.captured(1).toInt());
}

QDateTime DataOraDaTesto(const QString &Testo)
{
    static const QRegularExpression forma(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})"
        "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,4}))?)?)?$"));
    const QRegularExpressionMatch parti = forma.match(Testo.trimmed());
    if (!parti.hasMatch())
        return {};
    const QDate data(annoCompleto(parti.captured(3)), parti.captured(2).toInt(),
                     parti.captured(1).toInt());
    if (!data.isValid())
        return {};
    QTime ora(0, 0);
    if (!parti.captured(4).isEmpty()) {
        // The fraction is brought to exactly three digits to be read as milliseconds: 5 becomes
        // 500, 1234 becomes 123, and a missing one 000.
        const QString frazione = parti.captured(7).leftJustified(3, QLatin1Char('0')).left(3);
        ora = QTime(parti.captured(4).toInt(), parti.captured(5).toInt(),
                    parti.captured(6).toInt(), frazione.toInt());
        // An hour such as 25:00 fits the pattern but makes the whole value invalid, rather than
        // falling back to midnight.
        if (!ora.isValid())
            return {};
    }
    return QDateTime(data, ora);
}

QString PrepareString(const QString &Valore, const QString &Tipo)
{
    if (Valore.isEmpty())
        return QStringLiteral("NULL");
    if (Tipo == QLatin1String("DATE"))
        return traApostrofi(ReturnDateSQL(Valore));
    if (Tipo == QLatin1String("TIMESTAMP")) {
        // Month first, as the dates: the server reads a day-first text
        // month first and would swap day and month.
        const QDateTime valore = DataOraDaTesto(Valore);
        if (!valore.isValid())
            return traApostrofi(QString());
        // Milliseconds are written only when there are some: 31/12/2024 10:30 gives '12-31-2024
        // 10:30:00'.
        const QString forma = valore.time().msec() != 0
                                  ? QStringLiteral("MM-dd-yyyy hh:mm:ss.zzz")
                                  : QStringLiteral("MM-dd-yyyy hh:mm:ss");
        return traApostrofi(valore.toString(forma));
    }
    QString testo = Valore;
    if (tipoNumerico(Tipo))
        return traApostrofi(testo.replace(QLatin1Char(','), QLatin1Char('.')));
    return traApostrofi(ConAccentoAcuto(testo));
}

QStringList DividiValori(const QString &Separatore, const QString &Testo)
{
    QStringList valori;
    // The added separator closes the last value as well, so the loop needs no special case for it:
    // a;b is read as a;b; and an empty text as one empty value. Separatore must not be empty,
    // because each turn moves on by its length.
    QString resto = Testo + Separatore;
    while (!resto.isEmpty()) {
        const int posizione = resto.indexOf(Separatore);
        valori << resto.left(posizione);
        resto.remove(0, posizione + Separatore.size());
    }
    return valori;
}

} // namespace korvaf
