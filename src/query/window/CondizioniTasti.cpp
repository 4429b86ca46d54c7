/*
 * Builds the text of a query row's condition from typed values, bounds, formulas and editor text.
 * The field's type is first reduced to a kind, which decides how a value is checked, rewritten and
 * quoted. Most builders end in Limitata, so the caller gets either a text that fits or a message,
 * and the old condition need not be touched on refusal.
 */
#include "query/window/CondizioniTasti.h"

#include "context/utilities/TextRoutines.h"
#include "platform/dataset/DataSetTypes.h"
#include "query/QueryRows.h"

#include <QDate>
#include <QRegularExpression>

namespace korvaf::condizioni {

// Types not listed count as text, so their values are quoted and not checked for form.
Genere GenereDiTipo(int Tipo)
{
    switch (Tipo) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
        return Genere::Numero;
    case ftDate:
        return Genere::Data;
    case ftDateTime: case ftTimeStamp:
        return Genere::DataOra;
    case ftTime:
        return Genere::Ora;
    default:
        return Genere::Testo;
    }
}

bool TipoData(int Tipo)
{
    const Genere genere = GenereDiTipo(Tipo);
    return genere == Genere::Data || genere == Genere::DataOra;
}

QString MessaggioTroppoLunga()
{
    return QStringLiteral("Attenzione: la condizione supererebbe i %1 caratteri ammessi; non è stata cambiata.")
        .arg(kLunghezzaCondizione);
}

Esito Limitata(const QString &Condizione)
{
    // A condition of exactly the maximum length is still accepted.
    if (Condizione.size() > kLunghezzaCondizione)
        return Esito::Rifiutato(MessaggioTroppoLunga());
    return Esito::Riuscito(Condizione);
}

// The leading character decides between opening and closing: "A=1" becomes "(A=1", and a second
// call gives "(A=1)".
QString MettiParentesi(const QString &Condizione, bool *Aperta)
{
    const bool apri = !Condizione.startsWith(QLatin1Char('('));
    if (Aperta)
        *Aperta = apri;
    if (Condizione.isEmpty())
        return QStringLiteral("(");
    return apri ? QLatin1Char('(') + Condizione : Condizione + QLatin1Char(')');
}

Esito InserisciNomeCampo(const QString &Condizione, const QString &Nome)
{
    return Limitata(Condizione + Nome);
}

// "+12,50" becomes "12.50" and "5," becomes "5". Only one separator is allowed, and it is always
// the decimal one: "1.234,5" is refused, while "1.234" stays a number with three decimals.
QString NumeroSQL(const QString &Testo, QString *Errore)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString pulito = Testo.trimmed();
    if (!numero.match(pulito).hasMatch()) {
        if (Errore)
            *Errore = QStringLiteral("Attenzione: \"%1\" non è un numero; scrivere le cifre, con la virgola "
                                     "per i decimali.")
                          .arg(Testo);
        return {};
    }
    QString sql = pulito;
    sql.replace(QLatin1Char(','), QLatin1Char('.'));
    if (sql.startsWith(QLatin1Char('+')))
        sql.remove(0, 1);
    if (sql.endsWith(QLatin1Char('.')))
        sql.chop(1);
    return sql;
}

namespace {

QDate leggiData(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return {};
    int anno = m.captured(3).toInt();
    // Two-digit years pivot at 50: 49 gives 2049 and 50 gives 1950. Years written with four digits
    // are kept as they are.
    if (m.captured(3).size() == 2)
        anno += anno < 50 ? 2000 : 1900;
    // The pattern checks only the shape; a day such as 31/2/2024 matches it and yields an invalid
    // date, which DataSQL then refuses.
    return QDate(anno, m.captured(2).toInt(), m.captured(1).toInt());
}

QString testoData(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// The value of a bound or of F10 as it goes between the apostrophes or
// bare: empty with the error set when it does not fit the type.
QString valoreSQL(Genere genere, const QString &valore, QString *errore)
{
    // Only numbers and dates can set the error. Times share the default branch with text, so their
    // form is not checked.
    switch (genere) {
    case Genere::Numero:
        return NumeroSQL(valore, errore);
    case Genere::Data:
    case Genere::DataOra:
        return DataSQL(valore, errore);
    default:
        return ConAccentoAcuto(valore);
    }
}

QString tra(Genere genere, const QString &valore)
{
    return genere == Genere::Numero ? valore : QLatin1Char('\'') + valore + QLatin1Char('\'');
}

} // namespace

QString DataSQL(const QString &Testo, QString *Errore)
{
    const QDate data = leggiData(Testo);
    if (!data.isValid()) {
        if (Errore)
            *Errore = QStringLiteral("Attenzione: \"%1\" non è una data valida; scriverla come gg/mm/aaaa.")
                          .arg(Testo);
        return {};
    }
    // The date is written back in full form, so "1/2/24" comes out as "01/02/2024".
    return testoData(data);
}

QString GiornoDopo(const QString &Data)
{
    // Works on text that DataSQL has already accepted: "31/12/2024" gives "01/01/2025". An empty
    // text gives an invalid date and so an empty result.
    return testoData(leggiData(Data).addDays(1));
}

Esito Range(const QString &Condizione, const QString &Nome, int Tipo, const QString &Da, const QString &A)
{
    const Genere genere = GenereDiTipo(Tipo);
    const bool conDa = !Da.isEmpty();
    const bool conA = !A.isEmpty();
    // Without bounds the existing condition is returned unchanged; with at least one, the new text
    // replaces it entirely.
    if (!conDa && !conA)
        return Esito::Riuscito(Condizione);
    // One error string serves both bounds and is tested after each, so the lower bound's message
    // comes first. The test looks at the message, not at whether the value is empty.
    QString errore;
    const QString da = conDa ? valoreSQL(genere, Da, &errore) : QString();
    if (!errore.isEmpty())
        return Esito::Rifiutato(errore);
    const QString a = conA ? valoreSQL(genere, A, &errore) : QString();
    if (!errore.isEmpty())
        return Esito::Rifiutato(errore);
    // Both halves are composed even when a bound is missing; the half without a value is simply
    // not used in the result.
    const QString dal = QLatin1Char('(') + Nome + QStringLiteral(">=") + tra(genere, da) + QLatin1Char(')');
    // A day of a date-and-time field lasts until the next day begins.
    const QString al = genere == Genere::DataOra
        ? QLatin1Char('(') + Nome + QStringLiteral("<") + tra(genere, GiornoDopo(a)) + QLatin1Char(')')
        : QLatin1Char('(') + Nome + QStringLiteral("<=") + tra(genere, a) + QLatin1Char(')');
    // For a date-and-time field DATA, "1/3/24" and "31/3/24" give
    // "(DATA>='01/03/2024')AND(DATA<'01/04/2024')", which includes all of 31 March.
    if (conDa && conA)
        return Limitata(dal + QStringLiteral("AND") + al);
    return Limitata(conDa ? dal : al);
}

Esito Formula(const QString &Formula, const QString &NomeRisposta)
{
    // Formula "A*B" with the name X gives "(CALC (A*B) AS X)", and without a name "(CALC (A*B))".
    QString testo = QStringLiteral("(CALC (") + Formula + QLatin1Char(')');
    if (!NomeRisposta.isEmpty())
        testo += QStringLiteral(" AS ") + NomeRisposta;
    return Limitata(testo + QLatin1Char(')'));
}

QString EliminaInvio2(const QString &Testo)
{
    QString testo = Testo;
    // The pair is replaced before the single characters, so a Windows line break becomes one blank
    // instead of two.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    testo.replace(QLatin1Char('\r'), QLatin1Char(' '));
    testo.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return testo;
}

Esito DaEditor(const QString &Testo)
{
    // The length is measured after the replacement, so a CR LF pair counts as one character.
    return Limitata(EliminaInvio2(Testo));
}

Esito Valore(const QString &Nome, int Tipo, const QString &Valore)
{
    const Genere genere = GenereDiTipo(Tipo);
    QString errore;
    const QString valore = valoreSQL(genere, Valore, &errore);
    if (!errore.isEmpty())
        return Esito::Rifiutato(errore);
    // Equality with a day would match only its midnight, so the condition spans from that day up
    // to, but not including, the next. Other kinds use a plain comparison: "12,5" on a number
    // field gives "(Nome=12.5)", with the field's name in place of Nome.
    if (genere == Genere::DataOra)
        return Limitata(QLatin1Char('(') + Nome + QStringLiteral(">=") + tra(genere, valore) + QStringLiteral(")AND(")
                        + Nome + QStringLiteral("<") + tra(genere, GiornoDopo(valore)) + QLatin1Char(')'));
    return Limitata(QLatin1Char('(') + Nome + QLatin1Char('=') + tra(genere, valore) + QLatin1Char(')'));
}

} // namespace korvaf::condizioni
