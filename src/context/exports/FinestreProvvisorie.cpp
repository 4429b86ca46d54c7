/*
 * Supplies a complete set of routines in which nearly every window is replaced by a notice that it
 * is not available. Host windows go through apri, which starts the call, checks the archive if
 * asked and passes both window and call to MostraFinestraDaHost. Pastes go through incolla, which
 * runs the notice modally and frees the call itself. The query builder has no call, so its notice
 * runs on a null data module. In each case the window is built on the data module pointer of its
 * call, so that pointer has to exist before the window does.
 */
#include "context/exports/FinestreProvvisorie.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/exports/BufferHost.h"
#include "context/gridtables/CheckDEZTables.h"
#include "context/opzchest/ApriOpzChEstForm.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/UiService.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

// The stand-ins keep their position apart from the windows of the
// library's own projects.
constexpr int progettoProvvisorio = 0;

// By default a window needs no archive and names no directory parameter.
OpzioniApertura opzioni(bool modale, bool soloConArchivio = false, const QString &binDir = {})
{
    OpzioniApertura o;
    o.Modale = modale;
    o.SoloConArchivio = soloConArchivio;
    o.ParametroBinDir = binDir;
    return o;
}

void apri(const QString &Titolo, int UserNum, int IdFinestra, const OpzioniApertura &o)
{
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
    // Leaving here shows no window, and celle frees the call just started.
    if (o.SoloConArchivio && !ArchivioConnesso(*celle))
        return;
    auto *finestra = new TFinestraNonDisponibile(Titolo, celle->DataModuleHolder());
    // Ownership of the call passes on here, so celle must not be used afterwards.
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(celle), IdFinestra,
                         o.Modale);
}

std::function<void(int, int)> finestra(const QString &Titolo, const OpzioniApertura &o)
{
    // Title and options are captured by value because the routine runs long after this function
    // has returned.
    return [Titolo, o](int UserNum, int IdFinestra) { apri(Titolo, UserNum, IdFinestra, o); };
}

// A paste builds its call but writes no handle: its dialog is modal and
// the call ends with it.
int incolla(const QString &Titolo, int UserNum, const QString &Parametro)
{
    OpzioniAvvio o;
    o.ParametroArchivio = Parametro;
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
    // The QPointer turns null if the dialog is destroyed while it runs, which keeps the delete
    // below from happening twice. That delete comes before celle goes out of scope, so the dialog
    // never outlives its call.
    QPointer<TFinestraNonDisponibile> dialogo =
        new TFinestraNonDisponibile(Titolo, celle->DataModuleHolder());
    ui::current().runModal(*dialogo);
    if (dialogo)
        delete dialogo.data();
    return 0;
}

} // namespace

TFinestraNonDisponibile::TFinestraNonDisponibile(const QString &Titolo,
                                                 TDataModuleKorvaF *&DataModule)
    : m_chiamata(DataModule)
{
    setWindowTitle(Didascalia(Titolo));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("La finestra \"%1\" non è ancora disponibile in questa versione.")
            .arg(Titolo)));
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"));
    layout->addWidget(chiudi, 0, Qt::AlignRight);
    // Closing through QWidget::close passes by closeEvent, so the button and the title bar end the
    // window the same way.
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    // Where its position is kept, as the real windows make sure.
    if (TTabXForm *tabX = m_chiamata.TabX(); tabX && tabX->IBDatabase1->Connected()) {
        // Reached only with a connected database; the transaction needs that database set before
        // the check uses it.
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(tabX->IBDatabase1);
        CheckDEZTables(*tabX->IBDatabase1, transazione);
    }
}

QString TFinestraNonDisponibile::Didascalia(const QString &Titolo)
{
    return Titolo + QStringLiteral(" - non ancora disponibile");
}

void TFinestraNonDisponibile::closeEvent(QCloseEvent *event)
{
    // Without a data module there is no CodiceSituazione to file the position under, so the
    // closing step is skipped.
    if (TDataModuleKorvaF *dm = m_chiamata.DataModule())
        m_chiamata.AllaChiusura(*this, dm->CodiceSituazione, progettoProvvisorio);
    event->accept();
}

// Fills each member, since calling an empty std::function raises. The set is only returned: it
// takes effect once the caller puts it in place.
ApritoriFinestre apritoriIniziali()
{
    const QString programmi = QStringLiteral("Percorsi programmi");
    ApritoriFinestre a;
    a.ApriPercorsiProgrammiArcForm =
        finestra(programmi, opzioni(true, true, QStringLiteral("Directorybin")));
    a.ApriPercorsiProgrammiForm =
        finestra(programmi, opzioni(false, true, QStringLiteral("Directory bin")));
    a.ApriKorvaForm = finestra(QStringLiteral("Dati ditta"), opzioni(false, true));
    // This window and the next open even when no archive is connected.
    a.ApriSalvaPDFForm = finestra(QStringLiteral("Archiviazione PDF"), opzioni(false));
    a.ApriPercorsiBaseForm = finestra(QStringLiteral("Percorsi base archivi"), opzioni(false));
    a.ApriDEZForm = [](int UserNum, int IdFinestra, const QString &) {
        apri(QStringLiteral("Tabella"), UserNum, IdFinestra, opzioni(true));
    };
    a.ApriDEZFormStatico = [](const QString &PercorsoArchivio, int IdFinestra, const QString &) {
        OpzioniApertura o = opzioni(true);
        // The path replaces the choice of user, which is fixed to 1 below.
        o.PercorsoArchivio = PercorsoArchivio;
        apri(QStringLiteral("Tabella"), 1, IdFinestra, o);
    };
    a.ApriDEZRicercheForm = [](int UserNum, int IdFinestra, const QString &) {
        apri(QStringLiteral("Ricerca"), UserNum, IdFinestra, opzioni(true));
        // An empty text is how a search says that no row was chosen.
        return QString();
    };
    a.CopiaRecord = [](int UserNum, BufferHost &, const QString &Parametro) {
        OpzioniAvvio o;
        o.ParametroArchivio = Parametro;
        // Not used further, but it keeps the call alive until the message is closed.
        const std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
        ui::messageDlg(QStringLiteral("La copia dei record non è ancora disponibile."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return 0;
    };
    a.IncollaRecord = [](int UserNum, const QString &, const QString &Parametro) {
        return incolla(QStringLiteral("Incolla record"), UserNum, Parametro);
    };
    // No parameter name reaches this routine, so "Archivio" is fixed here.
    a.IncollaDocumentoDaFatture = [](int UserNum, const QString &) {
        return incolla(QStringLiteral("Incolla documento da fatture"), UserNum,
                       QStringLiteral("Archivio"));
    };
    a.IncollaDocumentoDaOrdiniClienti = [](int UserNum, const QString &) {
        return incolla(QStringLiteral("Incolla documento da ordini clienti"), UserNum,
                       QStringLiteral("Archivio"));
    };
    a.ApriOpzChEstForm = &ApriOpzChEstForm;
    // The query builder is opened from inside the library, on no call of
    // its own.
    a.ShowIBLQueryFormUtente = [](TIBTable *, TIBDatabase *, const QString &, const QString &,
                                  const QString &, bool, const QString &, int) {
        // The window takes this pointer by reference, so it has to stay in scope until the window
        // has been deleted.
        TDataModuleKorvaF *nessuno = nullptr;
        QPointer<TFinestraNonDisponibile> finestra =
            new TFinestraNonDisponibile(QStringLiteral("Query"), nessuno);
        ui::current().runModal(*finestra);
        if (finestra)
            delete finestra.data();
    };
    return a;
}

} // namespace korvaf
