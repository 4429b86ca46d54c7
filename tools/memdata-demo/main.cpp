// A few Italian customers in a TMemoryData: listed, sorted by city and
// name, searched by the beginning of a name and filtered by province.
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

using namespace korvaf;

namespace {

// One sample row. The pointers refer to string literals, so nothing is owned here. There is no
// code member, because CODICE is an ftAutoInc field that the loop in main() leaves unset.
struct Customer
{
    const char *name;
    const char *city;
    const char *province;
    double credit;
    QDate lastOrder;
};

// Prints the record the cursor stands on and does not move it, which is why it serves both the
// full listing and the single row found by Locate.
void printRow(QTextStream &out, TDataSet &table)
{
    // leftJustified pads short text but does not cut long text: "Milano" gets 11 spaces to fill 17
    // places, while a name over 28 characters would push the later columns right.
    auto text = [&](const char *field, int width) {
        return table.FieldByName(QString::fromLatin1(field))->DisplayText().leftJustified(width);
    };
    out << text("CODICE", 4) << text("RAGIONESOCIALE", 28) << text("CITTA", 17)
        << text("PROVINCIA", 4) << table.FieldByName(QStringLiteral("FIDO"))->DisplayText()
               .rightJustified(12)
        << "  " << text("ULTIMOORDINE", 10) << '\n';
}

// Walks the whole table from the first record and leaves the cursor at the end, so a caller that
// needs a current record must position it again.
void printTable(QTextStream &out, TDataSet &table, const QString &title)
{
    out << '\n' << title << '\n';
    for (table.First(); !table.Eof(); table.Next())
        printRow(out, table);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    forceLibraryFormats();
    QTextStream out(stdout);

    TMemoryData table;
    table.FieldDefs().Add(QStringLiteral("CODICE"), ftAutoInc);
    table.FieldDefs().Add(QStringLiteral("RAGIONESOCIALE"), ftString, 40);
    table.FieldDefs().Add(QStringLiteral("CITTA"), ftString, 30);
    table.FieldDefs().Add(QStringLiteral("PROVINCIA"), ftString, 2);
    table.FieldDefs().Add(QStringLiteral("FIDO"), ftCurrency);
    table.FieldDefs().Add(QStringLiteral("ULTIMOORDINE"), ftDate);
    table.Open();

    // The names hold accented letters, so the loop decodes them as UTF-8; the provinces are plain
    // ASCII, for which Latin-1 gives the same result.
    const Customer customers[] = {
        {"Rossi Mario S.r.l.", "Milano", "MI", 15000.0, QDate(2024, 11, 4)},
        {"Bianchi & Figli S.n.c.", "Torino", "TO", 7500.5, QDate(2024, 10, 28)},
        {"Ferramenta Città Alta", "Bergamo", "BG", 2300.0, QDate(2024, 9, 15)},
        {"Esposito Gennaro", "Napoli", "NA", 980.25, QDate(2024, 12, 2)},
        {"Lavanderia Perché No", "Milano", "MI", 450.0, QDate(2024, 8, 30)},
        {"Società Agricola Lucà", "Reggio Calabria", "RC", 12000.0, QDate(2024, 7, 19)},
    };
    for (const Customer &c : customers) {
        // Append opens a new record, the setters fill it and Post stores it; the values must be
        // set between the two.
        table.Append();
        table.FieldByName(QStringLiteral("RAGIONESOCIALE"))->SetAsString(QString::fromUtf8(c.name));
        table.FieldByName(QStringLiteral("CITTA"))->SetAsString(QString::fromUtf8(c.city));
        table.FieldByName(QStringLiteral("PROVINCIA"))
            ->SetAsString(QString::fromLatin1(c.province));
        table.FieldByName(QStringLiteral("FIDO"))->SetAsFloat(c.credit);
        table.FieldByName(QStringLiteral("ULTIMOORDINE"))->SetValue(c.lastOrder);
        table.Post();
    }
    printTable(out, table, QStringLiteral("Clienti in ordine di inserimento:"));

    // The city decides first and the name breaks ties: the two Milano customers come out as
    // Lavanderia, then Rossi, although Rossi was inserted first.
    table.SortOnFields(QStringLiteral("CITTA;RAGIONESOCIALE"));
    printTable(out, table, QStringLiteral("Ordinati per città e ragione sociale:"));

    out << '\n';
    // With both options "rossi" matches "Rossi Mario S.r.l.": the case is ignored and the key need
    // only be the beginning of the value. On success the cursor stands on the match, ready for
    // printRow.
    if (table.Locate(QStringLiteral("RAGIONESOCIALE"), QStringLiteral("rossi"),
                     TLocateOptions(loCaseInsensitive) | loPartialKey)) {
        out << "Trovato \"rossi\": ";
        printRow(out, table);
    } else {
        out << "Nessun cliente comincia con \"rossi\"\n";
    }

    table.SetOnFilterRecord([](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("PROVINCIA"))->AsString() == QLatin1String("MI");
    });
    table.SetFiltered(true);
    // The title needs the count before the rows are printed, so the filtered table is walked
    // twice. Only the Rossi and Lavanderia rows pass the filter, giving 2; printTable then starts
    // again from the first record.
    int shown = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++shown;
    printTable(out, table, QStringLiteral("Filtro provincia MI: %1 clienti").arg(shown));
    return 0;
}
