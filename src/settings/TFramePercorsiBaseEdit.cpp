/*
 * Builds the two pages of the base paths window by hand at fixed positions and moves one row's
 * values in and out of their boxes. The browse page takes its values from the data set given to
 * Mostra and lets the user change none of them. The insert/edit page is first filled by
 * SettaPerInserimento or SettaPerEditazione, then changed by the user, then read back through
 * Dati. Neither page runs a statement: the ID is only displayed, and storing is left to the
 * caller.
 */
#include "settings/TFramePercorsiBaseEdit1.h"
#include "settings/TFramePercorsiBaseEdit2.h"

#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "settings/TSelDirForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace korvaf {

namespace {

// Labels and buttons run from 8 to 108, so boxes at 112 leave a gap of 4.
constexpr int kSinistra = 112;

QLineEdit *casella(QWidget *frame, const char *nome, int y, int larghezza)
{
    return casellaPagina(frame, nome, kSinistra, y, larghezza);
}

void etichetta(QWidget *frame, const QString &testo, int y)
{
    auto *l = new QLabel(testo, frame);
    l->setGeometry(8, y, 100, 24);
}

QCheckBox *spunta(QWidget *frame, const char *nome, const QString &testo, int x, int y)
{
    auto *c = new QCheckBox(testo, frame);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, 200, 22);
    return c;
}

} // namespace

TFramePercorsiBaseEdit1::TFramePercorsiBaseEdit1(QWidget *parent)
    : TPaginaConsultazione(parent, QStringLiteral("FramePercorsiBaseEdit1_1"))
{
    etichetta(this, QStringLiteral("ID"), 10);
    EditID = casella(this, "EditID", 10, 80);
    etichetta(this, QStringLiteral("Descrizione"), 40);
    EditDescrizione = casella(this, "EditDescrizione", 40, 450);
    etichetta(this, QStringLiteral("Percorso"), 70);
    EditPercorso = casella(this, "EditPercorso", 70, 450);
    CheckBoxScanner = spunta(this, "CheckBoxScanner", QStringLiteral("Scanner - foto - ftp"), 112, 102);
    CheckBoxStoImmDoc = spunta(this, "CheckBoxStoImmDoc", QStringLiteral("Sto. imm. doc."), 330, 102);
    // Read-only instead of disabled, so the text can still be selected and copied.
    for (QLineEdit *e : {EditID, EditDescrizione, EditPercorso})
        e->setReadOnly(true);
    for (QCheckBox *c : {CheckBoxScanner, CheckBoxStoImmDoc}) {
        // Shows the row's value; a click changes nothing.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without focus the space key cannot toggle the box either; QCheckBox has no read-only
        // mode of its own.
        c->setFocusPolicy(Qt::NoFocus);
    }
    CreaComandi(QStringLiteral("Ch&iudi"));
    ButtonRefresh = pulsantePagina(this, "ButtonRefresh", QString(), 706, 68, 31);
    ButtonRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ButtonRefresh->setToolTip(QStringLiteral("Aggiorna"));
    SpeedButton1 = pulsantePagina(this, "SpeedButton1", QStringLiteral("&Dettaglio Situazioni"), 600,
                                  98, 206);
}

void TFramePercorsiBaseEdit1::Mostra(TDataSet *Righe)
{
    EditID->setText(testoCampo(Righe, "ID"));
    EditDescrizione->setText(testoCampo(Righe, "DESCRIZIONE"));
    EditPercorso->setText(testoCampo(Righe, "PERCORSO"));
    // Ticked only when the text is exactly 1; with 0 or an empty text the box is cleared, so no
    // tick stays from the row shown before.
    CheckBoxScanner->setChecked(testoCampo(Righe, "SCANNER") == QLatin1String("1"));
    CheckBoxStoImmDoc->setChecked(testoCampo(Righe, "STORICOIMMDOC") == QLatin1String("1"));
}

TFramePercorsiBaseEdit2::TFramePercorsiBaseEdit2(QWidget *parent)
    : TPaginaInserimento(parent, QStringLiteral("FramePercorsiBaseEdit2_1"))
{
    etichetta(this, QStringLiteral("ID"), 10);
    EditID = casella(this, "EditID", 10, 80);
    EditID->setReadOnly(true);
    ButtonDescrizione = pulsantePagina(this, "ButtonDescrizione", QStringLiteral("Descrizione"), 8, 40, 100);
    EditDescrizione = casella(this, "EditDescrizione", 40, 450);
    // QLineEdit applies the limit to text set by code as well as to typing.
    EditDescrizione->setMaxLength(64);
    ButtonPercorso = pulsantePagina(this, "ButtonPercorso", QStringLiteral("&Percorso"), 8, 70, 100);
    EditPercorso = casella(this, "EditPercorso", 70, 450);
    EditPercorso->setMaxLength(200);
    CheckBoxScanner = spunta(this, "CheckBoxScanner", QStringLiteral("Scanner - foto - ftp"), 112, 102);
    CheckBoxStoImmDoc = spunta(this, "CheckBoxStoImmDoc", QStringLiteral("Sto. imm. doc."), 330, 102);
    CreaComandi();
    connect(ButtonDescrizione, &QPushButton::clicked, this, [this] { EditDescrizione->setFocus(); });
    // The picker can raise, and an exception must not leave a Qt slot, hence ui::Protetto; moving
    // the focus above needs no such guard.
    connect(ButtonPercorso, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonPercorsoClick(); }); });
}

void TFramePercorsiBaseEdit2::SettaPerInserimento(const QString &ID)
{
    // Reaches every line edit below the page, EditID included, so the ID must be written after
    // this loop or it would be lost.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    EditID->setText(ID);
}

void TFramePercorsiBaseEdit2::SettaPerEditazione(const QString &ID, const DatiPercorsoBase &Dati)
{
    // Each field is overwritten, so nothing from an earlier insert or edit remains and no clearing
    // is needed first.
    EditID->setText(ID);
    EditDescrizione->setText(Dati.Descrizione);
    EditPercorso->setText(Dati.Percorso);
    CheckBoxScanner->setChecked(Dati.Scanner);
    CheckBoxStoImmDoc->setChecked(Dati.StoricoImmDoc);
}

DatiPercorsoBase TFramePercorsiBaseEdit2::Dati() const
{
    // The ID is not among the values returned; the caller has to know which row they belong to.
    // Texts are passed on as typed, without trimming.
    DatiPercorsoBase d;
    d.Descrizione = EditDescrizione->text();
    d.Percorso = EditPercorso->text();
    d.Scanner = CheckBoxScanner->isChecked();
    d.StoricoImmDoc = CheckBoxStoImmDoc->isChecked();
    return d;
}

void TFramePercorsiBaseEdit2::ButtonPercorsoClick()
{
    EditPercorso->setFocus();
    const QString scritto = EditPercorso->text();
    // A path that is empty, mistyped or names a file gives the picker an empty start instead.
    TSelDirForm selettore(this, !scritto.isEmpty() && QFileInfo(scritto).isDir() ? scritto
                                                                                 : QString());
    // On cancel the path typed before stays as it was.
    if (ui::current().runModal(selettore) == QDialog::Accepted)
        EditPercorso->setText(selettore.PercorsoScelto());
}

} // namespace korvaf
