/*
 * Turns a typed search into SQL lines for a query source, or into a byte comparison for records
 * that are filtered one by one. CostruisciRicerca writes the condition and order for one field,
 * RigheRicercaTuttiICampi a block of conditions over several, and FiltroRicerca keeps a prepared
 * search text for repeated tests. Upper-casing on both paths goes through the same Windows-1252
 * table, so the two treat accented letters alike. Nothing here runs a query: the caller adds the
 * lines to its base SQL.
 */
#include "grid/RicercaGriglia.h"

#include <QVarLengthArray>

#include <string_view>
#include "context/utilities/TextRoutines.h"

#include "context/utilities/DataSQL.h"
#include "platform/text/Win1252.h"

namespace korvaf {

ClasseCampoRicerca ClasseDelCampo(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return ClasseCampoRicerca::Numero;
    case ftDate:
        return ClasseCampoRicerca::Data;
    case ftDateTime:
    case ftTimeStamp:
        return ClasseCampoRicerca::DataOra;
    case ftBlob:
        return ClasseCampoRicerca::Blob;
    // Types not listed are searched as text, and so may be upper-cased.
    default:
        return ClasseCampoRicerca::Testo;
    }
}

namespace {

// The code page's capital of each byte, as the database's UPPER gives it.
struct TabellaMaiuscole
{
    unsigned char byte[256];
    // Starts with each byte mapped to itself, so whatever the later steps do not touch stays
    // unchanged.
    constexpr TabellaMaiuscole() : byte()
    {
        for (int b = 0; b < 256; ++b)
            byte[b] = static_cast<unsigned char>(b);
        for (int b = 'a'; b <= 'z'; ++b)
            byte[b] = static_cast<unsigned char>(b - 0x20);
        // In this range a capital lies 0x20 below its small letter: à 0xE0 gives À 0xC0. 0xF7 is
        // the division sign, not a letter, and would turn into the multiplication sign 0xD7.
        for (int b = 0xE0; b <= 0xFE; ++b) {
            if (b != 0xF7)
                byte[b] = static_cast<unsigned char>(b - 0x20);
        }
        // These four do not follow the 0x20 distance, so they are set one by one.
        byte[0x9A] = 0x8A; // š
        byte[0x9C] = 0x8C; // œ
        byte[0x9E] = 0x8E; // ž
        byte[0xFF] = 0x9F; // ÿ
    }
};

constexpr TabellaMaiuscole kMaiuscole;

void maiuscoloBytes(QByteArray &bytes)
{
    // The cast to unsigned matters where char is signed: byte 0xE0 would otherwise index the table
    // at -32.
    for (char &c : bytes)
        c = static_cast<char>(kMaiuscole.byte[static_cast<unsigned char>(c)]);
}

} // namespace

QString MaiuscoloWin1252(QStringView testo)
{
    // Each character yields exactly one, so the result has the input's length and the loop fills
    // all of the uninitialised buffer.
    QString risultato(testo.size(), Qt::Uninitialized);
    QChar *out = risultato.data();
    for (QChar c : testo) {
        char byte;
        if (win1252Byte(c, &byte))
            c = win1252Char(kMaiuscole.byte[static_cast<unsigned char>(byte)]);
        *out++ = c;
    }
    return risultato;
}

bool SQLHaWhere(const QStringList &sql)
{
    for (const QString &riga : sql) {
        if (riga.toUpper().contains(QLatin1String("WHERE")))
            return true;
    }
    return false;
}

ValoreRicercaNonValido::ValoreRicercaNonValido(const QString &messaggio)
    : std::runtime_error(messaggio.toStdString())
{
}

QDate DataDigitata(const QString &testo)
{
    return QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

namespace {

QDate dataOErrore(const QString &testo)
{
    const QDate data = DataDigitata(testo);
    if (!data.isValid())
        throw ValoreRicercaNonValido(
            QStringLiteral("'%1' non è una data valida").arg(testo.trimmed()));
    return data;
}

// A date as the literal's text, month first, without its apostrophes.
QString testoData(QDate data)
{
    return DataSQL(data).remove(QLatin1Char('\''));
}

// Puts a decimal comma into SQL form: "12,5" becomes "12.5". Only a search from a value needs a
// whole number, so "1.234,5", which becomes "1.234.5", is refused there; the other types match a
// piece of the number's text and take it unchecked.
QString numero(const QString &testo, int tipo)
{
    QString valore = testo.trimmed();
    valore.replace(QLatin1Char(','), QLatin1Char('.'));
    if (tipo == RicercaDaValore) {
        bool ok = false;
        valore.toDouble(&ok);
        if (!ok)
            throw ValoreRicercaNonValido(
                QStringLiteral("Attenzione: \"%1\" non è un numero valido").arg(testo));
    }
    return valore;
}

} // namespace

RigheRicerca CostruisciRicerca(const RichiestaRicerca &richiesta, bool sqlHaWhere)
{
    RigheRicerca righe;
    const ClasseCampoRicerca classe = richiesta.Classe;
    const bool data = classe == ClasseCampoRicerca::Data || classe == ClasseCampoRicerca::DataOra;
    if (classe == ClasseCampoRicerca::DataOra) {
        // A date-and-time is searched only once a whole date is typed.
        const QDate inizio = DataDigitata(richiesta.Data1);
        // An incomplete or invalid start date, or one not after 30/12/1899, turns the search off
        // without an error, so a half-typed date raises no message.
        if (richiesta.Data1.size() != 10 || !inizio.isValid() || inizio <= QDate(1899, 12, 30)) {
            righe.Esegui = false;
            return righe;
        }
    }
    // Differs from the exit above: Esegui stays true with no condition and no order.
    if (data ? richiesta.Data1.isEmpty() : richiesta.Testo.isEmpty())
        return righe;

    const QString connettivo = sqlHaWhere ? QStringLiteral("AND") : QStringLiteral("WHERE");
    const QString &espressione = richiesta.Espressione;
    const bool maiuscolo = classe == ClasseCampoRicerca::Testo && richiesta.Upper;
    if (data) {
        const QDate inizio = dataOErrore(richiesta.Data1);
        righe.Condizione = connettivo + QStringLiteral("(") + espressione + QStringLiteral(" >= '")
            + testoData(inizio) + QStringLiteral("')");
        // A blank end leaves the range open. From 01/03/2024 to 05/03/2024, a Data field gets <= 5
        // March, while a DataOra field gets < 6 March and so keeps 5 March at 23:59.
        if (!richiesta.Data2.trimmed().isEmpty()) {
            const QDate fine = dataOErrore(richiesta.Data2);
            if (classe == ClasseCampoRicerca::DataOra)
                // Every moment of the last day, up to the next midnight.
                righe.Condizione += QStringLiteral("AND(") + espressione + QStringLiteral(" < '")
                    + testoData(fine.addDays(1)) + QStringLiteral("')");
            else
                righe.Condizione += QStringLiteral("AND(") + espressione
                    + QStringLiteral(" <= '") + testoData(fine) + QStringLiteral("')");
        }
    } else {
        QString valore = richiesta.Testo;
        QString campo = espressione;
        if (classe == ClasseCampoRicerca::Numero)
            valore = numero(valore, richiesta.Tipo);
        // Value and field are raised together, since raising one alone would miss rows that differ
        // in case. "rossi" with RicercaContiene and no WHERE gives WHERE(UPPER(field) LIKE
        // '%ROSSI%').
        if (maiuscolo) {
            valore = MaiuscoloWin1252(valore);
            campo = QStringLiteral("UPPER(") + espressione + QStringLiteral(")");
        }
        valore = ConAccentoAcuto(valore);
        switch (richiesta.Tipo) {
        case RicercaContiene:
            righe.Condizione = connettivo + QStringLiteral("(") + campo + QStringLiteral(" LIKE '%")
                + valore + QStringLiteral("%')");
            break;
        case RicercaIniziaCon:
            righe.Condizione = connettivo + QStringLiteral("(") + campo + QStringLiteral(" LIKE '")
                + valore + QStringLiteral("%')");
            break;
        // RicercaDaValore arrives here: the rows from the typed value onwards, not just those
        // equal to it.
        default:
            righe.Condizione = connettivo + QStringLiteral("(") + campo + QStringLiteral(" >= '")
                + valore + QStringLiteral("')");
        }
    }
    // Sorts by the same expression the condition compares, so a search from a value lists its rows
    // in the order it was tested by.
    const QString ordinato = maiuscolo ? QStringLiteral("UPPER(") + espressione + QStringLiteral(")")
                                       : espressione;
    if (richiesta.Ordinamento == OrdinamentoCrescente)
        righe.Ordine = QStringLiteral("ORDER BY ") + ordinato;
    else if (richiesta.Ordinamento == OrdinamentoDecrescente)
        righe.Ordine = QStringLiteral("ORDER BY ") + ordinato + QStringLiteral(" DESC");
    return righe;
}

// The arguments are kept as given because PerTesto compares against them to tell whether this
// filter can be used again; just m_cercato is converted and raised.
FiltroRicerca::FiltroRicerca(const QString &testo, bool upper, int tipo)
    : m_pronto(true), m_testo(testo), m_upper(upper), m_tipo(tipo),
      m_cercato(toWin1252(testo))
{
    if (upper)
        maiuscoloBytes(m_cercato);
}

bool FiltroRicerca::Accetta(const QString &valore) const
{
    // Compared as the archive's bytes, so that the order is the code
    // page's.
    return AccettaByte(toWin1252(valore));
}

bool FiltroRicerca::AccettaByte(QByteArrayView valore) const
{
    // Holds the raised copy, as the caller's bytes must not change. It is declared outside the if
    // because v points into it until the end of the function.
    QVarLengthArray<char, 256> maiuscolo;
    std::string_view v(valore.data(), size_t(valore.size()));
    if (m_upper) {
        maiuscolo.resize(valore.size());
        for (qsizetype i = 0; i < valore.size(); ++i)
            maiuscolo[i] = static_cast<char>(
                kMaiuscole.byte[static_cast<unsigned char>(valore[i])]);
        v = std::string_view(maiuscolo.data(), size_t(maiuscolo.size()));
    }
    // Bytes compare unsigned, as the code page orders them.
    const std::string_view cercato(m_cercato.constData(), size_t(m_cercato.size()));
    // An empty search text accepts no record under RicercaContiene, but all of them under the
    // other two types. The unsigned order puts È (0xC8) after Z (0x5A).
    switch (m_tipo) {
    case RicercaDaValore:
        return !(v < cercato);
    case RicercaContiene:
        return !cercato.empty() && v.find(cercato) != std::string_view::npos;
    case RicercaIniziaCon:
        return v.starts_with(cercato);
    default:
        return false;
    }
}

bool AccettaValore(const QString &valore, const QString &testo, bool upper, int tipo)
{
    // Converts the search text at each call; for many records, keep one FiltroRicerca instead.
    return FiltroRicerca(testo, upper, tipo).Accetta(valore);
}

QStringList RigheRicercaTuttiICampi(const QStringList &sqlIniziale, const QStringList &origini,
                                    const QString &testo)
{
    QStringList righe;
    const QString valore = ConAccentoAcuto(MaiuscoloWin1252(testo));
    for (const QString &origine : origini) {
        if (origine.isEmpty())
            continue;
        // The first condition is told by the list still being empty, so the opening line can be
        // put in front only after the loop. Origins A and B with "abc" and no WHERE give WHERE(,
        // (A CONTAINING 'ABC'), OR(B CONTAINING 'ABC') and ).
        righe << (righe.isEmpty() ? QStringLiteral("(") : QStringLiteral("OR("))
                + origine + QStringLiteral(" CONTAINING '") + valore + QStringLiteral("')");
    }
    if (righe.isEmpty())
        return righe;
    // The outer bracket holds the ORs together; without it, rows failing the base SQL's own WHERE
    // could come in through the second condition.
    righe.prepend(SQLHaWhere(sqlIniziale) ? QStringLiteral("AND(") : QStringLiteral("WHERE("));
    righe << QStringLiteral(")");
    return righe;
}

} // namespace korvaf
