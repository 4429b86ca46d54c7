/*
 * Runs a paste from the clipboard to the end of its transaction. The three public functions differ
 * only in the archive parameter, title and flags they pass to incolla, which parses the copy and
 * the request, opens the user's session, shows the dialog and then commits or rolls back on its
 * result. The functions are registered as window openers by a static initialiser.
 */
#include "copypaste/incolla/IncollaRecord.h"

#include "context/bootstrap/AvvioChiamata.h"
#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "copypaste/documents/LetturaCopia.h"
#include "copypaste/documents/XmlDocumento.h"
#include "copypaste/incolla/TIncollaForm.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiService.h"

#include <QPointer>

namespace korvaf {

namespace {

// Returns 1 only when the dialog is accepted. Texts that are not well-formed are reported here and
// give 0; other exceptions pass to the caller.
int incolla(int UserNum, const QString &Xml, const QString &Parametro, const QString &Titolo,
            bool NascondiInvisibili, bool DaDocumento = false)
{
    // What is pasted is what the clipboard holds now, whatever is copied
    // while the dialog is open.
    CopiaDaIncollare copia;
    try {
        // Undoes the accent that pastes write in place of apostrophes, over the whole text before
        // parsing: D´Angelo is read as D'Angelo.
        copia = LeggiCopiaDaIncollare(ui::clipboardText().replace(QChar(0x00B4), QLatin1Char('\'')));
    } catch (const EXmlNonValido &) {
        ui::messageDlg(QStringLiteral("Attenzione: negli appunti non c'è un record copiato da "
                                      "incollare."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return 0;
    }
    TXMLIncollaType richiesta;
    try {
        richiesta = LeggiIncolla(Xml);
    } catch (const EXmlNonValido &errore) {
        ui::messageDlg(QStringLiteral("Attenzione: la richiesta di incolla non è un documento "
                                      "valido (%1).")
                           .arg(errore.Motivo()),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return 0;
    }

    OpzioniAvvio opzioni;
    opzioni.ParametroArchivio = Parametro;
    opzioni.ScrittureMassive = true;
    // Owns the session's objects, which the dialog uses through its data module, so it must live
    // until the dialog is deleted.
    const std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, opzioni);
    TTabXForm *tabX = celle->TabXHolder();
    // Ends quietly, before a dialog exists.
    if (!tabX->IBDatabase1->Connected())
        return 0;
    // The dialog has no parent, so it is deleted here by hand. The QPointer becomes null if
    // something else destroys it first, which makes that delete harmless.
    QPointer<TIncollaForm> dialogo = new TIncollaForm(nullptr, celle->DataModuleHolder());
    const QString titolo = Titolo.isEmpty()
                               ? QStringLiteral("Incolla record da tabella ")
                                     + richiesta.TabellaMasterI()
                               : Titolo;
    dialogo->DaDocumento = DaDocumento;
    int risultato = 0;
    try {
        // Takes over the parsed copy, which must not be used after this line.
        dialogo->Costruisci(titolo, std::move(copia), richiesta, NascondiInvisibili);
        risultato = ui::current().runModal(*dialogo) == QDialog::Accepted ? 1 : 0;
    } catch (...) {
        delete dialogo.data();
        throw;
    }
    delete dialogo.data();
    // A transaction may not be open here: a failed paste has already rolled its own back. Whatever
    // is open is kept only if the dialog was accepted.
    if (tabX->IBTransaction1->InTransaction()) {
        if (risultato == 1)
            tabX->IBTransaction1->Commit();
        else
            tabX->IBTransaction1->Rollback();
    }
    return risultato;
}

} // namespace

int IncollaRecord(int UserNum, const QString &Xml, const QString &NomeParametroArchivio)
{
    return incolla(UserNum, Xml, NomeParametroArchivio, QString(), true);
}

int IncollaDocumentoDaOrdiniClienti(int UserNum, const QString &Xml)
{
    return incolla(UserNum, Xml, QStringLiteral("Archivio"),
                   QStringLiteral("Incolla documento da ordini clienti"), false);
}

// The only entry that sets DaDocumento on the dialog.
int IncollaDocumentoDaFatture(int UserNum, const QString &Xml)
{
    return incolla(UserNum, Xml, QStringLiteral("Archivio"),
                   QStringLiteral("Incolla documento da fatture"), false, true);
}

void RegistraIncollaRecord()
{
    apritoriFinestre().IncollaDocumentoDaFatture = &IncollaDocumentoDaFatture;
    apritoriFinestre().IncollaRecord = &IncollaRecord;
    apritoriFinestre().IncollaDocumentoDaOrdiniClienti = &IncollaDocumentoDaOrdiniClienti;
}

namespace {

// The comma expression exists to run the registration while the library's statics are initialised;
// the value itself is not used.
[[maybe_unused]] const bool registrato = (RegistraIncollaRecord(), true);

} // namespace

} // namespace korvaf
