/*
 * Carries one copy from the request in the buffer to the clipboard. The request is parsed into a
 * Copia document, CopiaRecordDati fills that same document from the archive, and its text is
 * published only once the filling has ended without an exception. Failures of the parsing and of
 * the filling become messages and a result of 0 here.
 */
#include "copypaste/copia/TCopiaForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/exports/BufferHost.h"
#include "copypaste/copia/CopiaRecordDati.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/XmlDocumento.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiService.h"

#include <stdexcept>

namespace korvaf {

namespace {

// The first cast that succeeds gives the name, so a derived class has to be tested ahead of its
// base. An exception that matches none of the three is shown as plain "Exception".
QString classeErrore(const std::exception &Errore)
{
    if (dynamic_cast<const EIBError *>(&Errore))
        return QStringLiteral("EIBError");
    if (dynamic_cast<const EDatabaseError *>(&Errore))
        return QStringLiteral("EDatabaseError");
    if (dynamic_cast<const std::invalid_argument *>(&Errore))
        return QStringLiteral("EInvalidArgument");
    return QStringLiteral("Exception");
}

// A Copia left by an earlier copy must not stand for this one.
void togliCopiaDagliAppunti()
{
    // Blanks ahead of the root are tolerated, and text that does not begin with "<Copia" stays on
    // the clipboard.
    if (ui::clipboardText().trimmed().startsWith(QLatin1String("<Copia")))
        ui::setClipboardText(QString());
}

} // namespace

TCopiaForm::TCopiaForm(QObject *Owner, TDataModuleKorvaF *&DataModule)
    : QObject(Owner),
      Transazione2(new TIBTransaction(this)),
      m_dataModule(DataModule),
      m_tabX(DataModule->TabX())
{
    // Runs last because it uses both Transazione2 and m_tabX, which the initialiser list has just
    // set.
    Inizializzazione();
}

TCopiaForm::~TCopiaForm() = default;

void TCopiaForm::Inizializzazione()
{
    Transazione2->SetDefaultDatabase(m_tabX->IBDatabase1);
    // The parameters are replaced before the start, since a transaction takes its isolation and
    // lock mode when it starts.
    Transazione2->Params().clear();
    Transazione2->Params() << QStringLiteral("isc_tpb_concurrency")
                           << QStringLiteral("isc_tpb_nowait");
    // With the database closed the transaction stays inactive; CopiaRecordDati starts it when it
    // needs it.
    if (m_tabX->IBDatabase1->Connected())
        Transazione2->StartTransaction();
}

int TCopiaForm::Copia(BufferHost &Buffer)
{
    TXMLCopiaType copia;
    try {
        copia = LeggiCopia(Buffer.Richiesta());
    } catch (const EXmlNonValido &errore) {
        ui::messageDlg(QStringLiteral("Attenzione: la richiesta di copia non è un documento "
                                      "valido (%1); nessun record è stato copiato.")
                           .arg(errore.Motivo()),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return 0;
    }

    // Declared outside the try so that the handlers can still ask it for the text of the master
    // statement.
    CopiaRecordDati dati(m_tabX->IBDatabase1, m_tabX->IBTransaction1, Transazione2);
    try {
        dati.Esegui(copia);
    } catch (const ENessunRecordDaCopiare &errore) {
        // This handler has to precede the one for std::exception, from which
        // ENessunRecordDaCopiare derives; otherwise a key without a row would be told as a generic
        // error in three messages.
        ui::messageDlg(errore.Messaggio(), ui::MessageKind::Warning, ui::Buttons::Ok);
        togliCopiaDagliAppunti();
        return 0;
    } catch (const std::exception &errore) {
        ui::showMessage(QStringLiteral("Exception class name = ") + classeErrore(errore));
        ui::showMessage(QStringLiteral("Exception message = ") + QString::fromUtf8(errore.what()));
        ui::showMessage(dati.TestoQueryMaster());
        togliCopiaDagliAppunti();
        return 0;
    }

    ui::setClipboardText(copia.XML());
    return Buffer.Scrivi(QStringLiteral("Copiato"));
}

} // namespace korvaf
