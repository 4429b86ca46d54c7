/*
 * Turns a failed query into one Italian sentence that, where possible, names the row at fault.
 * CausaSintassi first looks at the rows themselves, with ErroreNellaCondizione checking the text
 * of conditions without the server. Only then does motivoDelServer read the exception into a
 * Motivo: the words, a statement line and the names the server gave. rigaDellaLinea maps that line
 * to a row, or else rigaDelNome maps the names, and descrizione puts the row in front of the
 * reason. CausaTabellaMancante is a separate entry that asks a callback about the tables of the
 * rows. The checks answer with empty text when they find nothing, and apart from compiled patterns
 * no state is kept between calls.
 */
#include "query/CausaSintassi.h"

#include "platform/firebird/CausaErrore.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/firebird/EIBError.h"
#include "query/SqlExpressions.h"

#include <QDate>
#include <QRegularExpression>

namespace korvaf {

namespace {

// Codes of the server's status vector (iberror.h).
constexpr qint64 kArithExcept = 335544321;
constexpr qint64 kConvertError = 335544334;
constexpr qint64 kColumnUnknown = 335544578;
constexpr qint64 kTableUnknown = 335544580;
constexpr qint64 kCommandEnd = 335544608;
constexpr qint64 kTokenUnknown = 335544634;
constexpr qint64 kCountMismatch = 335544669;
constexpr qint64 kAggregateColumn = 335544824;
constexpr qint64 kAmbiguousName = 336003085;
constexpr qint64 kNotComparable = 336003088;

// The reasons are written in lower case because they normally follow "row: "; this is for the one
// that stands alone.
QString inizialeMaiuscola(QString testo)
{
    // at(0) needs at least one character, so empty text goes back as it is.
    if (!testo.isEmpty())
        testo[0] = testo.at(0).toUpper();
    return testo;
}

// --- the rows on their own

// The text outside literals and quoted names, each quoted character made
// a blank; the literals' contents one by one.
struct Scomposizione
{
    QString fuori;
    QStringList letterali;
};

// Walks the text once, with apertura as the state: null outside quotes, otherwise the quote
// character that must close. Quotes and quoted characters each become one blank, so fuori is as
// long as testo and words on either side of a literal do not run together: A='x;y' gives A= and
// five blanks, with x;y in letterali. A literal still open at the end is not added, which is why
// ErroreNellaCondizione counts the apostrophes first.
Scomposizione scomponi(const QString &testo)
{
    Scomposizione s;
    QChar apertura;
    QString letterale;
    for (const QChar c : testo) {
        if (apertura.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                apertura = c;
                letterale.clear();
                s.fuori += QLatin1Char(' ');
            } else {
                s.fuori += c;
            }
        } else if (c == apertura) {
            // '' inside a literal is one apostrophe: the literal closes and
            // opens again, which leaves its text the same to these checks.
            if (apertura == QLatin1Char('\''))
                s.letterali << letterale;
            // Back to the outside state; the content of a name in double quotes is dropped here,
            // only apostrophe literals having been kept above.
            apertura = QChar();
            s.fuori += QLatin1Char(' ');
        } else {
            letterale += c;
            s.fuori += QLatin1Char(' ');
        }
    }
    return s;
}

int anno(const QString &cifre)
{
    // Two digits are taken in this century, so 24 is 2024 and 99 is 2099. The year only serves to
    // test whether the day exists, where it matters for 29 February: 29/02/24 is valid, 29/02/23
    // is not.
    const int valore = cifre.toInt();
    return cifre.size() <= 2 ? 2000 + valore : valore;
}

// A literal written as a date that no calendar has; empty otherwise.
QString dataInesistente(const QString &letterale)
{
    // Both patterns are anchored, so only a literal that is a date and nothing else is judged; one
    // with a time after it, or a three-digit year, matches neither and passes.
    static const QRegularExpression giornoPrima(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression annoPrima(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString t = letterale.trimmed();
    if (const QRegularExpressionMatch m = giornoPrima.match(t); m.hasMatch()) {
        // QDate takes year, month, day, so the captures go in reverse: 31/02/2024 becomes
        // QDate(2024, 2, 31), which is not valid, and the literal is returned.
        if (!QDate(anno(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
            return t;
    } else if (const QRegularExpressionMatch m = annoPrima.match(t); m.hasMatch()) {
        if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
            return t;
    }
    return {};
}

// A number the server cannot read as the user meant it: one written with
// the thousands point (1.234,56 or 1.234.567), a whole number beyond the
// largest the archive keeps, one whose exponent leaves every limit. Empty
// when there is none.
QString numeroScrittoMale(const QString &fuori)
{
    // Without a decimal comma at least two groups of three are required, because 1.234 alone is a
    // proper decimal number; with the comma one group is enough. The checks on both sides keep the
    // match from starting or ending inside a name or a longer number.
    static const QRegularExpression migliaia(
        QStringLiteral("(?<![\\w.])(\\d{1,3}(?:\\.\\d{3})+,\\d+|\\d{1,3}(?:\\.\\d{3}){2,})(?![\\w.])"));
    if (const QRegularExpressionMatch m = migliaia.match(fuori); m.hasMatch()) {
        QString giusto = m.captured(1);
        // The points must go before the comma becomes one, or the new decimal point would be
        // removed too: 1.234,56 becomes 1234,56 and then 1234.56.
        giusto.remove(QLatin1Char('.'));
        giusto.replace(QLatin1Char(','), QLatin1Char('.'));
        return QStringLiteral("il numero %1 va scritto senza il punto delle migliaia e con il punto decimale: %2.")
            .arg(m.captured(1), giusto);
    }
    // Group 1 is the whole part, group 2 the point with its decimals, group 3 the exponent; which
    // of them took part decides the check below. Digits inside a name such as CAMPO12 are kept out
    // by the character tests at the ends.
    static const QRegularExpression numero(
        QStringLiteral("(?<![\\w.])(\\d+)(\\.\\d*)?(?:[eE]([+-]?\\d+))?(?![\\w.])"));
    for (auto it = numero.globalMatch(fuori); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(3)) {
            // Too small a number is read as zero, by the server as well.
            bool ok = false;
            const double valore = m.captured(0).toDouble(&ok);
            if (qIsInf(valore) || (!ok && m.captured(3).toInt() > 0))
                return QStringLiteral("il numero %1 è fuori dai limiti di un numero dell'archivio.")
                    .arg(m.captured(0));
        } else if (!m.hasCaptured(2)) {
            bool ok = false;
            // The limit tested is that of a signed 64-bit integer, 9223372036854775807. A number
            // with a decimal point does not come here, whatever its length.
            m.captured(1).toLongLong(&ok);
            if (!ok)
                return QStringLiteral("il numero %1 è troppo lungo: un numero intero può avere al massimo 18 "
                                      "cifre.")
                    .arg(m.captured(1));
        }
    }
    return {};
}

QString parentesi(int aperte, int chiuse)
{
    // Picks singular or plural for each count on its own: 2 and 1 give "2 aperte e 1 chiusa".
    auto conta = [](int n, const char *una, const char *piu) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? una : piu));
    };
    return QStringLiteral("le parentesi non si chiudono: %1 e %2.")
        .arg(conta(aperte, "aperta", "aperte"), conta(chiuse, "chiusa", "chiuse"));
}

// --- how a row is named

QString nomeTabella(const RigaQuery &Riga)
{
    // A table row holds name and alias together, as in ORDINI = B, which gives ORDINI here and B
    // in aliasTabella. The sign must come after at least one character: a text that begins with =
    // is taken whole as the name and has no alias.
    const qsizetype uguale = Riga.Nome.indexOf(QLatin1Char('='));
    return (uguale > 0 ? Riga.Nome.left(uguale) : Riga.Nome).trimmed();
}

QString aliasTabella(const RigaQuery &Riga)
{
    const qsizetype uguale = Riga.Nome.indexOf(QLatin1Char('='));
    return uguale > 0 ? Riga.Nome.mid(uguale + 1).trimmed() : QString();
}

// A field name without the main table's letter.
QString senzaXX(const QString &Nome)
{
    // Only the main table's prefix goes, in either case. A field of a joined table keeps its
    // letter, so B.CODICE stays distinct from the main table's CODICE when names are compared.
    return Nome.startsWith(QLatin1String("XX."), Qt::CaseInsensitive) ? Nome.mid(3) : Nome;
}

// Where in the statement the fault lies. It only changes how descrizione words a field row that
// has a plain condition.
enum class Parte { Colonna, Condizione };

// The order of the tests matters: table and link rows use Condizione for other things, and a
// formula is kept in the same member as a condition, so these cases must be settled before the
// text is called a condition. A field row with an empty Condizione is always "Campo", even when
// the fault is in the WHERE part.
QString descrizione(const RigaQuery &Riga, Parte parte)
{
    if (EUnaTabella(Riga.Mostra)) {
        const QString alias = aliasTabella(Riga);
        return alias.isEmpty() ? QStringLiteral("Tabella %1").arg(nomeTabella(Riga))
                               : QStringLiteral("Tabella %1 (%2)").arg(nomeTabella(Riga), alias);
    }
    if (Riga.Mostra == tiporiga::Collegamento)
        return QStringLiteral("Collegamento %1 = %2").arg(Riga.Nome.trimmed(), Riga.Condizione.trimmed());
    if (EUnCalcolo(Riga.Condizione) || EUnEstratto(Riga.Condizione))
        return QStringLiteral("Formula del campo %1").arg(senzaXX(Riga.Nome));
    if (parte == Parte::Condizione && !Riga.Condizione.trimmed().isEmpty())
        return QStringLiteral("Condizione del campo %1").arg(senzaXX(Riga.Nome));
    return QStringLiteral("Campo %1").arg(senzaXX(Riga.Nome));
}

// --- the links

enum class Genere { Altro, Numero, Testo, Data };

// Groups the field types coarsely, so that an integer linked to a currency field counts as the
// same kind. A type not listed is Altro, which collegamentoDiGeneriDiversi does not judge.
Genere genere(int tipo)
{
    switch (TFieldType(tipo)) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
        return Genere::Numero;
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
        return Genere::Testo;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return Genere::Data;
    default:
        return Genere::Altro;
    }
}

// Altro has no word and gives empty text; the caller leaves such links out before asking.
QString parolaGenere(Genere g)
{
    switch (g) {
    case Genere::Numero:
        return QStringLiteral("un numero");
    case Genere::Testo:
        return QStringLiteral("un testo");
    case Genere::Data:
        return QStringLiteral("una data");
    case Genere::Altro:
        break;
    }
    return {};
}

// Looks the type up while another error is already being explained, so an exception raised here
// must not escape and take the place of that explanation.
int tipoSicuro(const TipoCampoQuery &TipoCampo, const QString &Nome)
{
    try {
        return TipoCampo(senzaXX(Nome.trimmed()));
    } catch (...) {
        return 0; // a table that cannot be read: the server says why
    }
}

// The first link whose two fields are of different kinds.
QString collegamentoDiGeneriDiversi(const QList<RigaQuery> &Righe, const TipoCampoQuery &TipoCampo)
{
    for (const RigaQuery &riga : Righe) {
        if (riga.Mostra != tiporiga::Collegamento)
            continue;
        const Genere a = genere(tipoSicuro(TipoCampo, riga.Nome));
        const Genere b = genere(tipoSicuro(TipoCampo, riga.Condizione));
        // Both kinds must be known and differ before the link is blamed; when either is Altro the
        // row is passed over and the server's own reason is used in the end.
        if (a == Genere::Altro || b == Genere::Altro || a == b)
            continue;
        return descrizione(riga, Parte::Condizione)
               + QStringLiteral(": unisce campi di tipo diverso (%1 è %2, %3 è %4).")
                     .arg(riga.Nome.trimmed(), parolaGenere(a), senzaXX(riga.Condizione.trimmed()), parolaGenere(b));
    }
    return {};
}

// --- the server's reason

// The message's lines without their leading dashes.
QStringList righeMessaggio(const QString &Testo)
{
    // The titles are later searched with startsWith, so the dashes have to go first: "-Table
    // unknown" must begin with its T. Lines left empty are dropped, which keeps a title next to
    // the name that follows it.
    QStringList righe;
    for (QString riga : Testo.split(QLatin1Char('\n'))) {
        riga = riga.trimmed();
        while (riga.startsWith(QLatin1Char('-')))
            riga.remove(0, 1);
        if (!riga.isEmpty())
            righe << riga;
    }
    return righe;
}

// The line of the message that follows the one starting with Titolo.
QString dopo(const QStringList &Righe, const QString &Titolo)
{
    for (qsizetype i = 0; i + 1 < Righe.size(); ++i)
        if (Righe[i].startsWith(Titolo, Qt::CaseInsensitive))
            return Righe[i + 1];
    return {};
}

// What motivoDelServer hands to CausaSintassi and rigaDelNome. breve is filled only for an unknown
// table or an unknown field, the two cases that also look for a name.
struct Motivo
{
    QString testo;     // what is wrong, in words
    QString breve;     // the same said of the row that names the table or field
    int linea = 0;     // the statement's line the server points to (1-based), 0 when none
    QString campo;     // a field the server names
    QString tabella;   // a table the server names
    bool aggregato = false; // a column outside the totals
};

// Finds the table behind the letter in a name such as B.CODICE. XX has no row of its own among
// those searched, so it is answered first with Principale. Empty when no table row has that alias.
QString tabellaDellAlias(const QList<RigaQuery> &Righe, const QString &Alias, const QString &Principale)
{
    if (Alias.compare(QLatin1String("XX"), Qt::CaseInsensitive) == 0)
        return Principale;
    for (const RigaQuery &riga : Righe)
        if (EUnaTabella(riga.Mostra) && aliasTabella(riga).compare(Alias, Qt::CaseInsensitive) == 0)
            return nomeTabella(riga);
    return {};
}

Motivo motivoDelServer(const std::exception &Errore, const QList<RigaQuery> &Righe, const QString &Principale)
{
    Motivo m;
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    // An exception that is not from the server, or that carries no server code, has no codes or
    // position to read, so CausaErrore words it and CausaSintassi finds neither line nor name to
    // look for.
    if (!ib || ib->IBErrorCode() == 0) {
        m.testo = CausaErrore(Errore);
        return m;
    }
    const QStringList righe = righeMessaggio(ib->Message());
    static const QRegularExpression posizione(QStringLiteral("line (\\d+), column (\\d+)"));
    if (const QRegularExpressionMatch p = posizione.match(ib->Message()); p.hasMatch())
        m.linea = p.captured(1).toInt();

    // The first code that matches decides the words, so the order of the branches counts when an
    // error carries more than one of them.
    if (ib->HasErrorCode(kTableUnknown)) {
        m.tabella = dopo(righe, QStringLiteral("Table unknown"));
        m.testo = QStringLiteral("la tabella %1 non c'è nell'archivio.").arg(m.tabella);
        m.breve = QStringLiteral("la tabella non c'è nell'archivio.");
    } else if (ib->HasErrorCode(kColumnUnknown)) {
        m.campo = dopo(righe, QStringLiteral("Column unknown"));
        // B.CODICE is split into the alias B, looked up among the rows, and the name CODICE. A
        // name without a letter is taken to be the main table's. m.campo itself keeps the letter,
        // because rigaDelNome needs it to find the right row.
        const qsizetype punto = m.campo.indexOf(QLatin1Char('.'));
        const QString tabella =
            punto > 0 ? tabellaDellAlias(Righe, m.campo.left(punto), Principale) : Principale;
        const QString nome = punto > 0 ? m.campo.mid(punto + 1) : m.campo;
        // tabella is empty when the letter belongs to no row, and then the text speaks of the
        // query's tables in general.
        m.testo = tabella.isEmpty() ? QStringLiteral("il campo %1 non c'è nelle tabelle della query.").arg(nome)
                                    : QStringLiteral("il campo %1 non c'è nella tabella %2.").arg(nome, tabella);
        m.breve = tabella.isEmpty() ? QStringLiteral("il campo non c'è nelle tabelle della query.")
                                    : QStringLiteral("il campo non c'è nella tabella %1.").arg(tabella);
    } else if (ib->HasErrorCode(kTokenUnknown)) {
        // The title line may go on with the position, hence startsWith. Unlike dopo, the loop runs
        // to the end, so the word after the last such title is the one kept.
        QString parola;
        for (qsizetype i = 0; i + 1 < righe.size(); ++i)
            if (righe[i].startsWith(QLatin1String("Token unknown"), Qt::CaseInsensitive))
                parola = righe[i + 1];
        m.testo = parola.isEmpty() ? QStringLiteral("il testo non è scritto come una condizione.")
                                   : QStringLiteral("«%1» non può stare in quel punto.").arg(parola);
    } else if (ib->HasErrorCode(kCommandEnd)) {
        m.testo = QStringLiteral("il testo finisce prima del previsto: manca un termine, una parentesi o un "
                                 "apice di chiusura.");
    } else if (ib->HasErrorCode(kConvertError)) {
        // The group is greedy up to the last quotation mark on the line, so a value that itself
        // holds quotation marks is shown whole. When the message has another form the text says
        // "un valore" instead.
        static const QRegularExpression valore(QStringLiteral("conversion error from string \"(.*)\""));
        const QRegularExpressionMatch v = valore.match(ib->Message());
        m.testo = QStringLiteral("%1 non è del tipo del campo con cui è confrontato o collegato (un testo dove "
                                 "serve un numero o una data, o una data che non esiste).")
                      .arg(v.hasMatch() ? QStringLiteral("il valore «%1»").arg(v.captured(1))
                                        : QStringLiteral("un valore"));
    } else if (ib->HasErrorCode(kArithExcept)) {
        m.testo = QStringLiteral("un calcolo divide per zero o dà un numero fuori dai limiti.");
    } else if (ib->HasErrorCode(kAggregateColumn)) {
        // No name is read from this error, so the flag tells rigaDelNome to look for the row that
        // brings in the total.
        m.aggregato = true;
        m.testo = QStringLiteral("con SUM, COUNT, MIN, MAX o AVG ogni altra colonna mostrata deve essere un "
                                 "campo, che raggruppa le righe.");
    } else if (ib->HasErrorCode(kCountMismatch)) {
        m.testo = QStringLiteral("le parti unite con UNION non mostrano lo stesso numero di colonne.");
    } else if (ib->HasErrorCode(kNotComparable)) {
        m.testo = QStringLiteral("le parti unite con UNION mostrano nello stesso posto colonne di tipo diverso.");
    } else if (ib->HasErrorCode(kAmbiguousName)) {
        m.testo = QStringLiteral("un nome di campo è in più tabelle: va scritto con la lettera della sua tabella "
                                 "(XX. per la tabella principale).");
    } else {
        m.testo = CausaErrore(Errore);
    }
    return m;
}

// The row that wrote the statement's line Linea (1-based, counting the
// line breaks inside an entry), -1 when none; whether it is a WHERE term.
int rigaDellaLinea(const QStringList &Linee, const QList<int> &Origini, int Linea, Parte *parte)
{
    int inizio = 1;
    bool condizioni = false;
    for (qsizetype i = 0; i < Linee.size() && i < Origini.size(); ++i) {
        // The entries are read in order, so the flag stays on from WHERE until GROUP BY or UNION.
        // After a UNION a new SELECT begins and its columns must not be called conditions.
        if (Linee[i].startsWith(QLatin1String("WHERE")))
            condizioni = true;
        else if (Linee[i] == QLatin1String("UNION") || Linee[i].startsWith(QLatin1String("GROUP BY")))
            condizioni = false;
        const int fine = inizio + int(Linee[i].count(QLatin1Char('\n')));
        if (Linea >= inizio && Linea <= fine) {
            *parte = condizioni ? Parte::Condizione : Parte::Colonna;
            // The caller takes a negative origin as no row and goes on to search by name.
            return Origini[i];
        }
        inizio = fine + 1;
    }
    return -1;
}

// The row a name the server gives belongs to: a field row of that name, or
// the table row of that table.
int rigaDelNome(const QList<RigaQuery> &Righe, const Motivo &m, Parte *parte)
{
    // The rows are tried from the top and the first that fits wins, so with the same field on two
    // rows the upper one is blamed. *parte is written only on a match.
    for (qsizetype i = 0; i < Righe.size(); ++i) {
        const RigaQuery &riga = Righe[i];
        if (!m.tabella.isEmpty() && EUnaTabella(riga.Mostra)
            && nomeTabella(riga).compare(m.tabella, Qt::CaseInsensitive) == 0) {
            *parte = Parte::Colonna;
            return int(i);
        }
        // The main table's letter is taken off both sides, so XX.CODICE from the server fits a row
        // named CODICE, while B.CODICE fits only a row that carries the B.
        if (!m.campo.isEmpty() && EUnCampo(riga.Mostra)
            && senzaXX(riga.Nome).compare(senzaXX(m.campo), Qt::CaseInsensitive) == 0) {
            *parte = Parte::Colonna;
            return int(i);
        }
        // The other columns are the ones not grouped, but the row shown is the first whose
        // calculation is a total, since that is what makes the statement need grouping.
        if (m.aggregato && EUnCampo(riga.Mostra) && EUnCalcolo(riga.Condizione)
            && EUnAggregato(EspressioneCalc(riga.Condizione))) {
            *parte = Parte::Colonna;
            return int(i);
        }
    }
    return -1;
}

} // namespace

QString CausaTabellaMancante(const QList<RigaQuery> &Righe, const std::function<bool(const QString &)> &Esiste)
{
    for (const RigaQuery &riga : Righe) {
        // A row that marks a UNION, in either member, names no table to look for.
        if (!EUnaTabella(riga.Mostra) || riga.Nome.trimmed().compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0
            || riga.Condizione.trimmed().compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0)
            continue;
        // The table as the statement names it: the row's prefix, then its
        // name without " = B".
        const bool prima = riga.Mostra == tiporiga::TabellaSinistra && riga.Condizione == QLatin1String("P");
        // The last four characters are the " = B" ending: ORDINI = B has ten and leaves ORDINI.
        // The qMax is needed because left() with a negative count returns the whole string, so a
        // shorter name gives an empty one instead.
        const QString tabella =
            (prima ? QString() : riga.Condizione) + riga.Nome.left(qMax<qsizetype>(0, riga.Nome.size() - 4));
        if (!Esiste(tabella))
            return descrizione(riga, Parte::Colonna) + QStringLiteral(": la tabella non c'è nell'archivio.");
    }
    return {};
}

// The checks go from the coarse to the fine and the first fault found is the only one told. Apart
// from the apostrophe count they work on the output of scomponi, so a semicolon, dashes or a
// parenthesis inside a literal is accepted.
QString ErroreNellaCondizione(const QString &Condizione)
{
    // An apostrophe within a text is written twice, so a well-formed condition has an even number:
    // 'L''AQUILA' has four, 'L'AQUILA' has three and is refused.
    if (Condizione.count(QLatin1Char('\'')) % 2 != 0)
        return QStringLiteral("un apice (') non è chiuso: un testo va tra due apici, e un apice dentro un testo "
                              "si scrive due volte ('').");
    const Scomposizione s = scomponi(Condizione);
    if (s.fuori.contains(QLatin1Char(';')))
        return QStringLiteral("il punto e virgola (;) non può far parte di una condizione.");
    // A comment hides the rest of the statement or of its line, the
    // parentheses that close the condition among it.
    if (const qsizetype apertura = s.fuori.indexOf(QLatin1String("/*"));
        apertura >= 0 && s.fuori.indexOf(QLatin1String("*/"), apertura + 2) < 0)
        return QStringLiteral("un commento aperto con /* non è chiuso con */: una condizione non può finire "
                              "dentro un commento.");
    // Two dashes next to each other are enough, whatever was meant: 5--3 is refused, 5 - -3
    // passes.
    if (s.fuori.contains(QLatin1String("--")))
        return QStringLiteral("due trattini (--) aprono un commento che nasconde il resto della riga: non "
                              "possono far parte di una condizione.");
    // The counts alone would accept ")(", with one of each, so livello follows the depth and
    // chiusaPrima records that it fell below zero.
    int aperte = 0, chiuse = 0, livello = 0;
    bool chiusaPrima = false;
    for (const QChar c : s.fuori) {
        if (c == QLatin1Char('(')) {
            ++aperte;
            ++livello;
        } else if (c == QLatin1Char(')')) {
            ++chiuse;
            // Once the flag is set livello is no longer lowered; that does no harm, as only the
            // flag and the two counts are read after the loop.
            chiusaPrima = chiusaPrima || --livello < 0;
        }
    }
    // Unequal counts are told as numbers even when a parenthesis also closes too early; the other
    // message is for equal counts in the wrong order.
    if (aperte != chiuse || chiusaPrima)
        return chiusaPrima && aperte == chiuse
                   ? QStringLiteral("una parentesi si chiude prima di essere aperta.")
                   : parentesi(aperte, chiuse);
    if (const QString numero = numeroScrittoMale(s.fuori); !numero.isEmpty())
        return numero;
    // A comma between digits is a fault only where a single value is expected, after a comparison
    // sign, BETWEEN or AND: "= 12,5" is reported with 12.5, while IN (1,2) is a list and passes.
    // The sign stays outside the group, so the number is shown without it.
    static const QRegularExpression virgola(QStringLiteral("(?:[=<>]|\\bBETWEEN|\\bAND)\\s*[+-]?(\\d+,\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = virgola.match(s.fuori); m.hasMatch()) {
        QString conPunto = m.captured(1);
        conPunto.replace(QLatin1Char(','), QLatin1Char('.'));
        return QStringLiteral("il numero %1 va scritto con il punto decimale: %2.").arg(m.captured(1), conPunto);
    }
    for (const QString &letterale : s.letterali)
        if (const QString data = dataInesistente(letterale); !data.isEmpty())
            return QStringLiteral("la data %1 non esiste.").arg(data);
    return {};
}

QString CausaSintassi(const QList<RigaQuery> &Righe, const QStringList &Linee, const QList<int> &Origini,
                      const QString &TabellaPrincipale, const TipoCampoQuery &TipoCampo,
                      const std::exception &Errore)
{
    // A condition or formula badly written, whatever the server said of it.
    for (const RigaQuery &riga : Righe) {
        // Only field rows whose text begins with a parenthesis are checked, so a Condizione in
        // another form, like the rows of tables and links, is left to the server's reason.
        if (!EUnCampo(riga.Mostra) || !riga.Condizione.trimmed().startsWith(QLatin1Char('(')))
            continue;
        if (const QString errore = ErroreNellaCondizione(riga.Condizione); !errore.isEmpty())
            return descrizione(riga, Parte::Condizione) + QStringLiteral(": ") + errore;
    }
    // Nothing to show.
    if (Linee.size() >= 2 && Linee[0] == QLatin1String("SELECT") && Linee[1].startsWith(QLatin1String("FROM")))
        return QStringLiteral("Nessun campo è scelto da mostrare: F3 su una riga la mostra nella risposta.");

    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    // A link between different kinds is blamed only when a value really failed to convert, and
    // before the server's general words on conversion, because it names the two fields. Without
    // TipoCampo the kinds cannot be known and the step is skipped.
    if (ib && ib->HasErrorCode(kConvertError) && TipoCampo)
        if (const QString collegamento = collegamentoDiGeneriDiversi(Righe, TipoCampo); !collegamento.isEmpty())
            return collegamento;

    const Motivo motivo = motivoDelServer(Errore, Righe, TabellaPrincipale);
    Parte parte = Parte::Colonna;
    // The line is the better guide, as it also tells a condition from a column; the name is tried
    // only when there is no line or the line leads to no row. Both searches write to parte, which
    // otherwise stays Colonna.
    int riga = motivo.linea > 0 ? rigaDellaLinea(Linee, Origini, motivo.linea, &parte) : -1;
    if (riga < 0)
        riga = rigaDelNome(Righe, motivo, &parte);
    // The index can come from Origini, which the caller supplies, so it is checked against the
    // rows before use.
    if (riga >= 0 && riga < Righe.size()) {
        const RigaQuery &r = Righe[riga];
        // When the row's description already says the name, breve avoids saying it twice: "Campo
        // CODICE: il campo non c'è nella tabella CLIENTI." If the line led to another row, such as
        // a formula that uses the field, the full text is needed to tell which field is meant.
        const bool stessoNome =
            (!motivo.tabella.isEmpty() && EUnaTabella(r.Mostra)
             && nomeTabella(r).compare(motivo.tabella, Qt::CaseInsensitive) == 0)
            || (!motivo.campo.isEmpty() && EUnCampo(r.Mostra)
                && senzaXX(r.Nome).compare(senzaXX(motivo.campo), Qt::CaseInsensitive) == 0);
        return descrizione(r, parte) + QStringLiteral(": ") + (stessoNome ? motivo.breve : motivo.testo);
    }
    return inizialeMaiuscola(motivo.testo);
}

} // namespace korvaf
