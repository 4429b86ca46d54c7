/*
 * Turns the rows of one query part into a SELECT statement, line by line. ComponiSqlParte goes
 * over the same rows for each clause: field names and formulas make the SELECT and GROUP BY lists,
 * table rows with their links make the joins, and the conditions not used by a join make the WHERE
 * terms. Row order matters, because links and join conditions are recognised by following their
 * table row. Linee and Origini grow together, so each line can be traced back to its row.
 */
#include "query/SqlParte.h"

#include "context/utilities/TextRoutines.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/firebird/SqlIdentifier.h"
#include "query/SqlExpressions.h"

namespace korvaf {

namespace {

constexpr int kTipoBlob = 15;
constexpr int kTipoMemo = 16;

bool eUnTesto(int tipo)
{
    return tipo == ftString || tipo == ftFixedChar || tipo == ftWideString;
}

// The search of a text inside any field. A text column is searched as it
// is, so that the server neither pads nor cuts it; any other column is
// searched in its text form, wide enough for every number, date and time
// (an unknown type gets room for the longest text a column may hold).
QString ricercaTesto(const QString &nome, const QString &testo, int tipo)
{
    // A name without a point belongs to the main table, which the FROM clause calls XX.
    const QString field = nome.contains(QLatin1Char('.')) ? nome : QStringLiteral("XX.") + nome;
    const QString valore = eUnTesto(tipo) ? field
                           : QStringLiteral("CAST(") + field
                                 + (tipo == ftUnknown ? QStringLiteral(" AS VARCHAR(8191))")
                                                      : QStringLiteral(" AS VARCHAR(64))"));
    // Both sides go through UPPER, so case does not count, and the two % signs find the text
    // anywhere in the column.
    return QStringLiteral("(UPPER(") + valore + QStringLiteral(") LIKE UPPER('%") + ConAccentoAcuto(testo)
           + QStringLiteral("%'))");
}

QString ricercaMemo(const QString &nome, const QString &testo)
{
    // The column is searched directly here, without the CAST that ricercaTesto puts around columns
    // that are not text.
    const QString field = nome.contains(QLatin1Char('.')) ? nome : QStringLiteral("XX.") + nome;
    return QStringLiteral("(UPPER(") + field + QStringLiteral(") LIKE UPPER('%") + ConAccentoAcuto(testo)
           + QStringLiteral("%'") + QStringLiteral("))");
}

bool isPseudoOrExpression(const QString &condizione)
{
    return EUnCalcolo(condizione) || EUnEstratto(condizione);
}

// A table row the run skips: the first row of a further UNION part.
bool isUnionMarker(const RigaQuery &row)
{
    // The word may stand in either column of the row, in any case and with blanks around it.
    return row.Condizione.trimmed().compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0
           || row.Nome.trimmed().compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0;
}

// The items one a line, each but the last followed by a comma; each line
// keeps the row it comes from.
void addList(SqlParte &part, const QStringList &items, const QList<int> &origins)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        part.Linee << (i + 1 < items.size() ? items[i] + QLatin1Char(',') : items[i]);
        part.Origini << origins[i];
    }
}

void addLine(SqlParte &part, const QString &line, int origin = -1)
{
    part.Linee << line;
    part.Origini << origin;
}

} // namespace

SqlParte ComponiSqlParte(const QList<RigaQuery> &Righe, const QString &TabellaPrincipale,
                         const TipoCampoQuery &TipoCampo)
{
    SqlParte part;
    addLine(part, QStringLiteral("SELECT"));

    // SELECT list.
    QStringList items;
    QList<int> itemRows;
    QStringList groupItems;
    QList<int> groupRows;
    int shown = 0;
    bool groupBy = false;
    for (qsizetype r = 0; r < Righe.size(); ++r) {
        const RigaQuery &row = Righe[r];
        // One row can write two SELECT items: its name here, when it is shown, and further down
        // the formula in its condition. A hidden row (kind 0) can still contribute its formula.
        if (EUnCampoMostrato(row.Mostra)) {
            items << NomeQualificato(row.Nome);
            itemRows << int(r);
            groupItems << NomeQualificato(row.Nome);
            groupRows << int(r);
            ++shown;
        }
        if (!EUnCampo(row.Mostra))
            continue;
        QString expression;
        if (EUnCalcolo(row.Condizione)) {
            expression = EspressioneCalc(row.Condizione);
            // The server does not know these functions. The formula is emptied, so it gives no
            // SELECT item, and the flag tells the caller to compute the column after the query.
            if (EUnaPseudoFunzione(expression)) {
                if (expression.contains(QStringLiteral("SOMMAPROG"), Qt::CaseInsensitive))
                    part.SommaProg = true;
                if (expression.contains(QStringLiteral("INTEROCSD"), Qt::CaseInsensitive))
                    part.InteroCsd = true;
                expression.clear();
            }
        } else if (EUnEstratto(row.Condizione)) {
            expression = EspressioneEstratto(row.Condizione);
            // GROUP BY takes the expression without its alias, while the SELECT item keeps it.
            groupItems << SenzaAlias(expression);
            groupRows << int(r);
            ++shown;
        }
        if (expression.trimmed().isEmpty())
            continue;
        // Grouping is asked for by an aggregate inside a formula; shown fields and extracts alone
        // leave the statement ungrouped.
        if (EUnAggregato(expression))
            groupBy = true;
        items << SostituisciSet(expression, TabellaPrincipale);
        itemRows << int(r);
    }
    addList(part, items, itemRows);

    // FROM and the joins.
    addLine(part, QStringLiteral("FROM "));
    // from and fromRows stay parallel. The main table has -1 because no row wrote it; each join
    // adds two lines, both with the position of its table row.
    QStringList from{quoteIdentifier(TabellaPrincipale) + QStringLiteral(" XX ")};
    QList<int> fromRows{-1};
    int tables = 0;
    // Marks the rows whose conditions belong to a join, so that the WHERE loop leaves them out. In
    // WHERE they would also discard the main rows for which the LEFT JOIN found no match.
    QList<bool> inPBlock(Righe.size(), false);
    for (qsizetype t = 0; t < Righe.size(); ++t) {
        const RigaQuery &table = Righe[t];
        if (!EUnaTabella(table.Mostra) || isUnionMarker(table))
            continue;
        // A LEFT JOIN row with exactly "P" as its condition takes the field rows after it into its
        // ON clause. Any other text in Condizione is a prefix of the table name.
        const bool prima = table.Mostra == tiporiga::TabellaSinistra && table.Condizione == QLatin1String("P");
        const QString prefix = prima ? QString() : table.Condizione;
        // The last four characters of Nome are not part of the table name, and the final two are
        // written after it as its alias. A Nome of four characters or fewer gives an empty table
        // name.
        const QString tableName = table.Nome.left(qMax<qsizetype>(0, table.Nome.size() - 4));
        const QString join = (table.Mostra == tiporiga::TabellaSinistra ? QStringLiteral("LEFT JOIN ")
                                                                         : QStringLiteral("RIGHT JOIN "))
                             + quoteIdentifier(prefix + tableName) + QLatin1Char(' ')
                             + table.Nome.right(2);
        // Terms are joined by closing one parenthesis and opening the next, so links a and b give
        // (a) AND (b) inside the outer ON ( ).
        QString on = QStringLiteral("(");
        bool first = true;
        qsizetype i = t + 1;
        // Links count only while they follow the table row without a break; i stays on the first
        // row of another kind, where the next loop starts.
        for (; i < Righe.size() && Righe[i].Mostra == tiporiga::Collegamento; ++i) {
            const RigaQuery &link = Righe[i];
            if (!first)
                on += QStringLiteral(") AND (");
            first = false;
            // The left side is written as it stands, so it must bring its own alias; a right side
            // without a point is a field of XX.
            on += link.Nome + QLatin1Char('=')
                  + (link.Condizione.contains(QLatin1Char('.')) ? link.Condizione
                                                                : QStringLiteral("XX.") + link.Condizione);
        }
        if (prima) {
            // The block ends at the first row that is not of kind 0 or 1, so shown fields of kinds
            // 5 and 6 end it too.
            for (; i < Righe.size() && (Righe[i].Mostra == 0 || Righe[i].Mostra == 1); ++i) {
                inPBlock[i] = true;
                const RigaQuery &row = Righe[i];
                if (row.Condizione.isEmpty() || isPseudoOrExpression(row.Condizione))
                    continue;
                if (!first)
                    on += QStringLiteral(") AND (");
                first = false;
                // A condition that opens with a parenthesis is SQL already; other text is
                // something to search for in the field. Without a TipoCampo function the type is
                // 0, not known.
                on += row.Condizione.startsWith(QLatin1Char('('))
                          ? ConvertiDateSQL(row.Condizione)
                          : ricercaTesto(row.Nome, row.Condizione, TipoCampo ? TipoCampo(row.Nome) : 0);
            }
        }
        on += QLatin1Char(')');
        from << join << QStringLiteral("ON (") + on + QLatin1Char(')');
        fromRows << int(t) << int(t);
        // Firebird joins are nested to the left by parentheses. At the second table from holds
        // five lines, so from.size() - 3 is index 2, the ON line of the first join: it gets the
        // ")" that matches the "(" put before the main table. A third table makes seven lines and
        // closes at index 4.
        if (++tables >= 2) {
            from[0].prepend(QLatin1Char('('));
            from[from.size() - 3].append(QLatin1Char(')'));
        }
    }
    for (qsizetype i = 0; i < from.size(); ++i)
        addLine(part, from[i], fromRows[i]);

    // WHERE.
    QStringList terms;
    QList<int> termRows;
    for (qsizetype i = 0; i < Righe.size(); ++i) {
        const RigaQuery &row = Righe[i];
        if (!EUnCampo(row.Mostra) || row.Condizione.isEmpty() || isPseudoOrExpression(row.Condizione)
            || inPBlock[i])
            continue;
        if (row.Condizione.startsWith(QLatin1Char('('))) {
            QString condition = row.Condizione;
            // A name with a point already says which table it belongs to, so its condition is
            // taken as written; otherwise bare uses of the name get the XX alias.
            if (!row.Nome.contains(QLatin1Char('.')))
                condition = QualificaCampoInCondizione(condition, row.Nome);
            terms << ConvertiDateSQL(condition);
        } else {
            const int type = TipoCampo ? TipoCampo(row.Nome) : 0;
            terms << (type == kTipoBlob || type == kTipoMemo ? ricercaMemo(row.Nome, row.Condizione)
                                                             : ricercaTesto(row.Nome, row.Condizione, type));
        }
        termRows << int(i);
    }
    if (!terms.isEmpty()) {
        addLine(part, QStringLiteral("WHERE "));
        for (qsizetype i = 0; i < terms.size(); ++i) {
            // Two terms give "(t1) and" and "(t2)". The parentheses keep an OR inside one
            // condition from reaching into its neighbour.
            const QString fine = i + 1 < terms.size() ? QStringLiteral(") and") : QStringLiteral(")");
            addLine(part, QLatin1Char('(') + terms[i] + fine, termRows[i]);
        }
    }

    // GROUP BY.
    if (groupBy && shown > 0 && !groupItems.isEmpty()) {
        // Reached only with an aggregate and at least one shown column or extract; a lone SUM
        // needs no grouping and gives one total row.
        addLine(part, QStringLiteral("GROUP BY"));
        addList(part, groupItems, groupRows);
    }
    return part;
}

} // namespace korvaf
