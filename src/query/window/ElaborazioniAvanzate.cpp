/*
 * Decides whether an advanced command may be chosen in the present state of the query, and holds
 * the keywords, questions and captions that go with these commands. The decision reads only its
 * two arguments: it shows no message and changes nothing, so it can be asked for at any time. An
 * empty answer lets the command go on, and any other answer is the text of the refusal.
 */
#include "query/window/ElaborazioniAvanzate.h"

namespace korvaf {

const QString ElaborazioniAvanzate::kCampiVisibili = QStringLiteral("CampiVisibili");
const QString ElaborazioniAvanzate::kBloccaQuery = QStringLiteral("BloccaQuery");
const QString ElaborazioniAvanzate::kQueryAffiancata = QStringLiteral("QueryAffiancata");
const QString ElaborazioniAvanzate::kTogliQueryAffiancata = QStringLiteral("TogliQueryAffiancata");
const QString ElaborazioniAvanzate::kPassaPrecedente = QStringLiteral("PassaPrecedente");
const QString ElaborazioniAvanzate::kPassaSuccessiva = QStringLiteral("PassaSuccessiva");
const QString ElaborazioniAvanzate::kEliminaSuccessiva = QStringLiteral("EliminaSuccessiva");
const QString ElaborazioniAvanzate::kSoloStorico =
    QStringLiteral("Operazione possibile solo in modalità Archivio Storico");
const QString ElaborazioniAvanzate::kDomandaTogliAffiancata = QStringLiteral("Elimino l'ultima query affiancata?");
const QString ElaborazioniAvanzate::kDomandaEliminaSuccessiva = QStringLiteral("Elimino la query successiva?");
const QString ElaborazioniAvanzate::kCaptionUnion = QStringLiteral("Affiancamento tramite UNION");

namespace {

QString nonPossibile(const char *motivo)
{
    return QStringLiteral("Attenzione: operazione non possibile, ") + QString::fromUtf8(motivo);
}

} // namespace

// The tests of a keyword run in order and the first that holds gives the message: with
// CampiVisibili, a query that is both locked and chained is told of the lock. QueryAffiancata is
// the one keyword that needs the lock.
QString ElaborazioniAvanzate::Rifiuto(const QString &Parola, const Stato &s)
{
    if (Parola == kCampiVisibili) {
        if (s.QueryBloccata)
            return nonPossibile("la Query è bloccata!");
        if (s.ConCatena)
            return nonPossibile("la Query è successiva!");
    } else if (Parola == kBloccaQuery) {
        if (s.ConParti)
            return nonPossibile("la Query è affiancata!");
    } else if (Parola == kQueryAffiancata) {
        if (!s.QueryBloccata)
            return nonPossibile("la Query deve essere bloccata!");
    } else if (Parola == kTogliQueryAffiancata) {
        if (!s.ConParti)
            return nonPossibile("la Query deve avere almeno un affiancamento!");
    } else if (Parola == kPassaPrecedente) {
        // A chain alone is not enough: with ConCatena true and LivelloQuery 0 the window stands on
        // the first query, and nothing comes before it.
        if (!s.ConCatena)
            return nonPossibile("la Query non è successiva!");
        if (s.LivelloQuery == 0)
            return nonPossibile("nessuna query precedente!");
    } else if (Parola == kEliminaSuccessiva) {
        if (!s.ConCatena)
            return nonPossibile("nessuna query successiva presente!");
        if (s.LivelloQuery == 0)
            return nonPossibile("query iniziale!");
        if (s.QueryBloccata)
            return nonPossibile("query bloccata!");
    }
    // A keyword without a branch above, such as PassaSuccessiva, ends here too and so counts as
    // allowed.
    return {};
}

} // namespace korvaf
