/*
 * Builds the statements and conditions of a table search as text, without touching the database.
 * SQLRicerca starts from WHERE 1=1, so that the typed conditions from PrepareFilterString and the
 * fixed one from CondizioneFiltro can be appended with their own leading AND. An empty text from
 * either means that there is no line to add. Typed dates that cannot be read come back in this way
 * too, rather than as exceptions.
 */
#include "tableforms/SQLRicerca.h"
#include "context/utilities/TextRoutines.h"

#include "grid/RicercaGriglia.h"

#include "platform/text/Win1252.h"

#include <QDate>
#include <QRegularExpression>

namespace korvaf {

namespace {
const QChar Accento(0x00B4);
const QChar Apostrofo(QLatin1Char('\''));

bool tipoNumerico(const QString &Tipo)
{
    // These are kind names that QueryCampiTabella produces; a kind outside the list is filtered as
    // text.
    static const QStringList numerici = {"D_FLOAT", "DOUBLE", "FLOAT", "INT64",
                                         "INTEGER", "QUAD",   "SMALLINT"};
    return numerici.contains(Tipo);
}

// Blanks and control characters at both ends go (Trim of the run-time
// library).
QString trimControllo(const QString &Testo)
{
    qsizetype inizio = 0;
    qsizetype fine = Testo.size();
    while (inizio < fine && Testo.at(inizio).unicode() <= 0x20)
        ++inizio;
    while (fine > inizio && Testo.at(fine - 1).unicode() <= 0x20)
        --fine;
    return Testo.mid(inizio, fine - inizio);
}
} // namespace

QString PrepareSQLString(const QString &Testo)
{
    QString t = Testo;
    return t.replace(Accento, Apostrofo);
}

QString LetteraleSQL(const QString &Testo)
{
    // Works on a copy: "L'AQUILA" becomes "L''AQUILA", which SQL reads as one apostrophe inside
    // the literal.
    QString t = Testo;
    return t.replace(Apostrofo, QLatin1String("''"));
}

QString ReturnDateSQL(const QString &Data)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = forma.match(Data);
    if (!m.hasMatch())
        return {};
    int anno = m.captured(3).toInt();
    // Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950. Four digits are taken as typed.
    if (m.captured(3).size() == 2)
        anno += anno < 50 ? 2000 : 1900;
    // The pattern checks the digits alone; QDate rejects impossible days such as 31/02. A valid
    // "5/3/24" ends as "03-05-2024", month first.
    const QDate data(anno, m.captured(2).toInt(), m.captured(1).toInt());
    if (!data.isValid())
        return {};
    return data.toString(QStringLiteral("MM-dd-yyyy"));
}

QStringList QueryCampiTabella(const QString &Tabella, const QString &Campo)
{
    QStringList righe = {
        "SELECT r.RDB$FIELD_NAME AS NOMECAMPO, ",
        "CASE f.RDB$FIELD_TYPE ",
        "WHEN 261 THEN 'BLOB' ",
        "WHEN 14 THEN 'CHAR' ",
        "WHEN 40 THEN 'CSTRING' ",
        "WHEN 11 THEN 'D_FLOAT' ",
        "WHEN 27 THEN 'DOUBLE' ",
        "WHEN 10 THEN 'FLOAT' ",
        "WHEN 16 THEN 'INT64' ",
        "WHEN 8 THEN 'INTEGER' ",
        "WHEN 9 THEN 'QUAD' ",
        "WHEN 7 THEN 'SMALLINT' ",
        "WHEN 12 THEN 'DATE' ",
        "WHEN 13 THEN 'TIME' ",
        "WHEN 35 THEN 'TIMESTAMP' ",
        "WHEN 37 THEN 'VARCHAR' ",
        "ELSE 'UNKNOWN' ",
        "END AS TIPOCAMPO ",
        "FROM RDB$RELATION_FIELDS r  ",
        "LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME  ",
        "WHERE r.RDB$RELATION_NAME='" + LetteraleSQL(Tabella) + "'  ",
    };
    // The test is for a null string, which the default argument is. An empty but non-null Campo
    // still adds the condition and so matches no column.
    if (!Campo.isNull())
        righe.append(" AND TRIM(r.RDB$FIELD_NAME)='" + LetteraleSQL(Campo) + "'");
    righe.append("ORDER BY r.RDB$FIELD_POSITION ");
    return righe;
}

QString PrepareFilterString(const QString &Valore, const QString &Tipo, const QString &Campo)
{
    // SQLRicerca and CondizioneSelezione skip empty values before calling, so this text does not
    // reach their conditions.
    if (Valore.isEmpty())
        return QStringLiteral("NULL");
    // The kind is compared exactly below, so surrounding blanks would turn a date or number into
    // plain text.
    const QString tipo = trimControllo(Tipo);
    if (tipo == QLatin1String("DATE")) {
        const QString data = ReturnDateSQL(Valore);
        if (data.isEmpty())
            return {};
        return " AND " + Campo + " = '" + data + "' ";
    }
    QString valore = ConAccentoAcuto(Valore);
    if (tipoNumerico(tipo)) {
        // The database writes numbers with a point, so a typed "12,5" is searched as "12.5".
        valore.replace(QLatin1Char(','), QLatin1Char('.'));
        // A number's text is ASCII: such a value finds nothing, and the
        // database could not even compare it (no transliteration).
        for (const QChar c : valore)
            if (c.unicode() >= 0x80)
                return QStringLiteral(" AND 1=0 ");
    }
    // A contains match, with both sides in upper case. For a number it works on the digits: "12.5"
    // also finds 112.55.
    return " AND UPPER(" + Campo + ") LIKE '%" + MaiuscoloWin1252(valore) + "%' ";
}

QString CondizioneFiltro(const FiltroDEZ &Filtro)
{
    if (!Filtro.Presente)
        return {};
    // The first form present wins, so Query and ValoreContenuto are ignored when QueryRaw is
    // filled. The parentheses keep an OR inside the raw text from escaping the other conditions.
    if (!Filtro.QueryRaw.isEmpty())
        return " AND (" + Filtro.QueryRaw + ")";
    if (!Filtro.Query.isEmpty())
        return " AND " + Filtro.CampoFiltro + " IN (" + PrepareSQLString(Filtro.Query) + ") ";
    return " AND " + Filtro.CampoFiltro + " CONTAINING '" + LetteraleSQL(Filtro.ValoreContenuto)
           + "'";
}

QStringList SQLRicerca(const QString &Tabella, const QStringList &Colonne,
                       const QList<FiltroDigitato> &Filtri, const FiltroDEZ &Filtro,
                       QStringList *DateNonValide)
{
    QString colonne = Colonne.join(QLatin1Char(','));
    colonne.remove(QLatin1Char('"'));
    QStringList righe = {"SELECT " + colonne + " FROM " + Tabella + " WHERE 1=1 "};
    for (const FiltroDigitato &f : Filtri) {
        // An empty box means no filter on that field, not a search for empty values.
        if (f.Valore.isEmpty())
            continue;
        const QString riga = PrepareFilterString(f.Valore, f.Tipo, f.Campo);
        if (riga.isEmpty()) {
            if (DateNonValide)
                DateNonValide->append(f.Campo);
            // An unreadable date drops its own filter alone; the remaining filters still apply.
            continue;
        }
        righe.append(riga);
    }
    const QString fisso = CondizioneFiltro(Filtro);
    if (!fisso.isEmpty())
        righe.append(fisso);
    return righe;
}

QString CondizioneSelezione(const QList<FiltroDigitato> &Filtri, const FiltroDEZ &Filtro)
{
    QString condizioni;
    // A date that cannot be read adds an empty text here and so leaves the condition unchanged.
    for (const FiltroDigitato &f : Filtri)
        if (!f.Valore.isEmpty())
            condizioni += PrepareFilterString(f.Valore, f.Tipo, f.Campo);
    if (Filtro.Presente)
        condizioni += " AND " + Filtro.CampoFiltro + " IN (" + PrepareSQLString(Filtro.Query) + ") ";
    if (condizioni.isEmpty())
        return {};
    return " (1=1) " + condizioni;
}

QString SQLDecodifica(const DecodificaDEZ &Decodifica)
{
    // The names are joined in as text, and the value takes the place of the question mark when the
    // statement runs.
    return "SELECT " + Decodifica.CampoDec + " FROM " + Decodifica.TabellaCol + " WHERE "
           + Decodifica.CampoCol + "=?";
}

} // namespace korvaf
