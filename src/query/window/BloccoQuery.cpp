/*
 * Checks keys and sets, converts, reads and removes the lock that a query carries as a row among
 * its own rows. A key is stored only in scrambled form, so a later check scrambles the typed key
 * again and compares the two texts. An empty condition means a simple lock, which is why an empty
 * scrambled text must never count as a match. Reading takes the first lock row, conversion touches
 * only the last row of the table, and removal walks all the rows.
 */
#include "query/window/BloccoQuery.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/text/Win1252.h"
#include "query/QueryRows.h"
#include "query/window/ModificaRighe.h"

#include <QStringList>

namespace korvaf {

const QString BloccoQuery::kNomeRiga = QStringLiteral("QUERY BLOCCATA");
const QString BloccoQuery::kSemplice = QStringLiteral("Semplice");
const QString BloccoQuery::kConChiave = QStringLiteral("ConChiave");
const QString BloccoQuery::kInserireChiave = QStringLiteral("Inserire una chiave");
const QString BloccoQuery::kSeiCaratteri =
    QStringLiteral("La chiave inserita deve essere composta da sei caratteri!");
const QString BloccoQuery::kCaratteriUguali =
    QStringLiteral("Impossibile inserire una chiave con tutti i caratteri uguali!");
const QString BloccoQuery::kChiaveErrata = QStringLiteral("Chiave Errata");
const QString BloccoQuery::kNuovaChiaveCorretta = QStringLiteral("Nuova chiave corretta");
const QString BloccoQuery::kChiaveNonValida = QStringLiteral("Impossibile proseguire: Chiave non valida");

namespace {

const QString kMostra = QStringLiteral("Mostra");
const QString kCondizione = QStringLiteral("Condizione");

// The first character of the key that has no Windows-1252 code, or a null
// character when every one has.
QChar carattereSenzaCodice(const QString &chiave)
{
    // The loop goes by UTF-16 units, so a character outside the basic plane is reported as half of
    // a surrogate pair.
    for (QChar c : chiave) {
        char byte = 0;
        if (!win1252Byte(c, &byte))
            return c;
    }
    return QChar();
}

int mostra(TMemoryData &righe)
{
    return righe.FieldByName(kMostra)->AsInteger();
}

QString condizione(TMemoryData &righe)
{
    return righe.FieldByName(kCondizione)->AsString();
}

// Deletes, from the last row to the first, the lock rows the test picks.
void eliminaRigheBlocco(TMemoryData &righe, const std::function<bool(const QString &)> &daEliminare)
{
    // Controls stay disabled while the cursor walks the rows, and both the normal and the
    // exception path enable them again. The cursor is not put back where it was.
    righe.DisableControls();
    try {
        // Going backwards keeps the numbers still to be visited valid: deleting row 4 moves only
        // the rows after it, so row 3 is still row 3.
        for (int n = righe.RecordCount(); n >= 1; --n) {
            righe.SetRecNo(n);
            if (mostra(righe) == tiporiga::FineParte && daEliminare(condizione(righe)))
                modificarighe::EliminaRigaCorrente(righe);
        }
    } catch (...) {
        righe.EnableControls();
        throw;
    }
    righe.EnableControls();
}

// The last row, when it is a lock row.
bool ultimaRigaBlocco(TMemoryData &righe)
{
    if (righe.IsEmpty())
        return false;
    // The cursor stays on the last row, and the callers rely on that: they read and change the
    // condition of the current row right after this test.
    righe.Last();
    return mostra(righe) == tiporiga::FineParte;
}

} // namespace

// Traced on "AB" (0x41, 0x42): the first value joins 0x41 from A with 0x02 from B, 0x43, whose
// complement is 188; the second takes 0x40 from B and nothing from A, complement 191. The result
// is "188 191".
QString BloccoQuery::CriptaChiave(const QString &Chiave)
{
    const QByteArray codici = toWin1252(Chiave);
    if (Chiave.isEmpty() || !carattereSenzaCodice(Chiave).isNull())
        return {};
    QStringList numeri;
    const qsizetype n = codici.size();
    for (qsizetype k = 0; k < n; ++k) {
        const auto questo = static_cast<unsigned char>(codici[k]);
        // Adding n before the remainder keeps the index from going below zero: at k = 0 it gives n
        // - 1, the last character.
        const auto precedente = static_cast<unsigned char>(codici[(k + n - 1) % n]);
        // The two masks share no bit and together cover all eight, so each bit of the value comes
        // from exactly one of the two characters. The final mask drops the high bits that the
        // complement sets in the wider unsigned.
        const unsigned valore = ~((questo & 0x71u) | (precedente & 0x8Eu)) & 0xFFu;
        numeri << QString::number(valore);
    }
    return numeri.join(QLatin1Char(' '));
}

bool BloccoQuery::ValidaChiave(const QString &Chiave, const QString &ChiaveCriptata)
{
    const QString criptata = CriptaChiave(Chiave);
    // Without the empty test, a key that cannot be scrambled would match the empty condition of a
    // simple lock.
    return !criptata.isEmpty() && criptata == ChiaveCriptata;
}

QString BloccoQuery::VerificaChiave(const QString &Chiave)
{
    if (Chiave.isEmpty())
        return kInserireChiave;
    // Half of a surrogate pair cannot be shown by itself, so the message puts a question mark in
    // its place.
    const QChar senzaCodice = carattereSenzaCodice(Chiave);
    if (!senzaCodice.isNull())
        return QStringLiteral("Il carattere \"%1\" non si può usare in una chiave: usare lettere, cifre "
                              "e segni della tastiera italiana.")
            .arg(senzaCodice.isSurrogate() ? QStringLiteral("?") : QString(senzaCodice));
    if (Chiave.size() != kLunghezzaChiave)
        return kSeiCaratteri;
    // The length test above must come first, since this loop reads six characters by index.
    bool tuttiUguali = true;
    for (int i = 0; i + 1 < kLunghezzaChiave; ++i)
        tuttiUguali = tuttiUguali && Chiave[i] == Chiave[i + 1];
    if (tuttiUguali)
        return kCaratteriUguali;
    return {};
}

QString BloccoQuery::TipoBlocco(TMemoryData &Righe, QString *ChiaveCriptata)
{
    for (const RigaQuery &riga : LeggiRigheQuery(Righe))
        if (riga.Mostra == tiporiga::FineParte) {
            if (riga.Condizione.isEmpty())
                return kSemplice;
            // The output is written only for a lock with a key; for a simple lock or none the
            // caller's string stays as it was.
            if (ChiaveCriptata)
                *ChiaveCriptata = riga.Condizione;
            return kConChiave;
        }
    return {};
}

void BloccoQuery::MettiBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata)
{
    // The row is appended without looking for a lock already present.
    AggiungiRigaQuery(Righe, {modificarighe::ProssimoNumero(Righe), kNomeRiga, tiporiga::FineParte, QString()});
    QueryBloccata = true;
}

void BloccoQuery::MettiBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata, const QString &Chiave)
{
    // The key must have passed VerificaChiave: one that scrambles to an empty text would be stored
    // as a simple lock.
    AggiungiRigaQuery(Righe,
                      {modificarighe::ProssimoNumero(Righe), kNomeRiga, tiporiga::FineParte, CriptaChiave(Chiave)});
    QueryBloccata = true;
}

void BloccoQuery::TogliBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata)
{
    // The test accepts any condition, so rows holding a key are deleted as well.
    eliminaRigheBlocco(Righe, [](const QString &) { return true; });
    QueryBloccata = false;
}

void BloccoQuery::TogliBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata)
{
    eliminaRigheBlocco(Righe, [](const QString &testo) { return !testo.isEmpty(); });
    QueryBloccata = false;
}

void BloccoQuery::TraformaBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata, const QString &Chiave)
{
    // The order of the two tests matters: the first moves to the last row, the second reads that
    // row's condition. If either fails, the rows stay unchanged.
    if (ultimaRigaBlocco(Righe) && condizione(Righe).isEmpty())
        modificarighe::ImpostaCondizione(Righe, CriptaChiave(Chiave));
    QueryBloccata = true;
}

void BloccoQuery::TraformaBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata)
{
    // The inverse change: emptying the condition in place turns the row into a simple lock without
    // deleting it or adding another.
    if (ultimaRigaBlocco(Righe) && !condizione(Righe).isEmpty())
        modificarighe::ImpostaCondizione(Righe, QString());
    QueryBloccata = true;
}

} // namespace korvaf
