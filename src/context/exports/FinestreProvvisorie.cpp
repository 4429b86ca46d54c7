#include "context/exports/FinestreProvvisorie.h"

#include "context/exports/BufferHost.h"
#include "platform/ui/UiService.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

enum class Modo { NonModale, Modale };

void mostra(const QString &Titolo, Modo modo)
{
    auto *finestra = new TFinestraNonDisponibile(Titolo);
    if (modo == Modo::NonModale) {
        finestra->show();
        return;
    }
    QPointer<QWidget> aperta(finestra);
    ui::current().runModal(*finestra);
    // A modal run that ended with the window still open (a scripted run)
    // closes it, so that it is freed as after the user's close.
    if (aperta)
        aperta->close();
}

std::function<void(int, int)> finestra(const QString &Titolo, Modo modo)
{
    return [Titolo, modo](int, int) { mostra(Titolo, modo); };
}

std::function<int(int, const QString &)> incolla(const QString &Titolo)
{
    return [Titolo](int, const QString &) {
        mostra(Titolo, Modo::Modale);
        return 0;
    };
}

} // namespace

TFinestraNonDisponibile::TFinestraNonDisponibile(const QString &Titolo)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Didascalia(Titolo));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("La finestra \"%1\" non è ancora disponibile in questa versione.")
            .arg(Titolo)));
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"));
    layout->addWidget(chiudi, 0, Qt::AlignRight);
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
}

QString TFinestraNonDisponibile::Didascalia(const QString &Titolo)
{
    return Titolo + QStringLiteral(" - non ancora disponibile");
}

ApritoriFinestre apritoriProvvisori()
{
    ApritoriFinestre a;
    a.ApriPercorsiProgrammiArcForm = finestra(QStringLiteral("Percorsi programmi"), Modo::Modale);
    a.ApriPercorsiProgrammiForm = finestra(QStringLiteral("Percorsi programmi"), Modo::NonModale);
    a.ApriKorvaForm = finestra(QStringLiteral("Dati ditta"), Modo::NonModale);
    a.ApriSalvaPDFForm = finestra(QStringLiteral("Archiviazione PDF"), Modo::NonModale);
    a.ApriPercorsiBaseForm = finestra(QStringLiteral("Percorsi base archivi"), Modo::NonModale);
    a.ApriDEZForm = [](int, int, const QString &) {
        mostra(QStringLiteral("Tabella"), Modo::Modale);
    };
    a.ApriDEZFormStatico = [](const QString &, int, const QString &) {
        mostra(QStringLiteral("Tabella"), Modo::Modale);
    };
    a.ApriDEZRicercheForm = [](int, int, const QString &) {
        mostra(QStringLiteral("Ricerca"), Modo::Modale);
        return QString();
    };
    a.CopiaRecord = [](int, BufferHost &, const QString &) {
        ui::messageDlg(QStringLiteral("La copia dei record non è ancora disponibile."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return 0;
    };
    a.IncollaRecord = [](int, const QString &, const QString &) {
        mostra(QStringLiteral("Incolla record"), Modo::Modale);
        return 0;
    };
    a.IncollaDocumentoDaFatture = incolla(QStringLiteral("Incolla documento da fatture"));
    a.IncollaDocumentoDaOrdiniClienti =
        incolla(QStringLiteral("Incolla documento da ordini clienti"));
    a.ApriOpzChEstForm = finestra(QStringLiteral("Opzioni chiamate esterne"), Modo::NonModale);
    return a;
}

} // namespace korvaf
