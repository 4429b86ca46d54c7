#pragma once

#include <QString>

namespace korvaf {

// The condition texts the keys of the query rows write (F4 to F10). A
// typed value reaches the text by the rules of its field's type: numbers
// as numbers (a comma read as the point), dates as dates, texts with their
// apostrophes turned into acute accents. A value that does not fit its
// type is refused with an Italian message and nothing is written.
namespace condizioni {

// How a field's type code (the dataset's numbering) is written.
enum class Genere { Testo, Numero, Data, DataOra, Ora };
Genere GenereDiTipo(int Tipo);
// The date and date-time fields (types 9 and 11): the date boxes of the
// range dialog and the date dialog of F10.
bool TipoData(int Tipo);

// The outcome of a key: the new condition, or the message of a refusal.
struct Esito
{
    bool Ok = false;
    QString Condizione;
    QString Errore;

    static Esito Riuscito(const QString &Condizione) { return {true, Condizione, {}}; }
    static Esito Rifiutato(const QString &Errore) { return {false, {}, Errore}; }
};

// F4: "(" on an empty condition or in front of one not starting with
// "(", else ")" at the end. Aperta tells whether a "(" was added.
QString MettiParentesi(const QString &Condizione, bool *Aperta = nullptr);
// F5: the condition followed by the row's field name.
Esito InserisciNomeCampo(const QString &Condizione, const QString &Nome);
// F6: the range of a field (empty bounds are left out); both bounds empty
// leaves the condition as it was.
Esito Range(const QString &Condizione, const QString &Nome, int Tipo, const QString &Da, const QString &A);
// F7: "(CALC (" formula ")" [" AS " name] ")".
Esito Formula(const QString &Formula, const QString &NomeRisposta);
// F9: line breaks become one blank each (CR LF one blank).
QString EliminaInvio2(const QString &Testo);
Esito DaEditor(const QString &Testo);
// F10: the field equal to the value.
Esito Valore(const QString &Nome, int Tipo, const QString &Valore);

// A condition longer than the rows hold is refused with this message.
Esito Limitata(const QString &Condizione);
QString MessaggioTroppoLunga();

// The value as SQL: a number with the point, a date dd/MM/yyyy, a text
// with its apostrophes as acute accents. Empty with Errore set when the
// value does not fit.
QString NumeroSQL(const QString &Testo, QString *Errore);
QString DataSQL(const QString &Testo, QString *Errore);
// The day after a date written dd/MM/yyyy.
QString GiornoDopo(const QString &Data);

} // namespace condizioni
} // namespace korvaf
