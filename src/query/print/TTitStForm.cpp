/*
 * Builds the dialog that asks for the options of a query print, fills it from the company's stored
 * options and writes them back on OK. The kind of print chosen in RadioGroup1 drives the rest: it
 * decides which controls show, which font is proposed, which reports can be browsed and whether
 * the lines per page are checked. The caller's title, note and page numbering are held by
 * reference and change only on OK. DirectoryIniziale is public and must be set before the browse
 * button is used, since the choice is checked against it.
 */
#include "query/print/TTitStForm.h"

#include "platform/ini/TIniFile.h"
#include "platform/ui/UiService.h"
#include "query/print/GruppoScelte.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace korvaf {

namespace {

// Returns the pointer it was given with its own type, so that a widget can be created, named and
// assigned in one expression.
template <typename W>
W *nominato(W *widget, const char *nome)
{
    widget->setObjectName(QLatin1String(nome));
    return widget;
}

// Brings a folder to one form so that two spellings compare equal: on Windows C:\Dati\Report and
// c:/dati/report/ both become C:/DATI/REPORT/. An empty folder becomes a single slash.
QString cartellaConBarra(const QString &Cartella)
{
    QString c = QDir::cleanPath(QDir::fromNativeSeparators(Cartella)).toUpper();
    // cleanPath drops a trailing slash except on a root such as C:/, so the slash is added only
    // where it is missing.
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

} // namespace

// Titolo, NumeraPagine and Note are kept as references, so the caller's variables must outlive the
// dialog; Ditta is copied. Of the three only Titolo is shown at the start: the note comes from the
// stored options.
TTitStForm::TTitStForm(QWidget *owner, QString &Titolo, bool &NumeraPagine, const QString &Ditta, QString &Note)
    : QDialog(owner), m_titolo(Titolo), m_numeraPagine(NumeraPagine), m_note(Note), m_ditta(Ditta)
{
    setObjectName(QStringLiteral("TitStForm"));
    setWindowTitle(QStringLiteral("Dialog"));

    // Every widget gets the dialog as parent, so Qt deletes them with it and no destructor is
    // needed.
    Label1 = nominato(new QLabel(QStringLiteral("Seleziona le opzioni di stampa:"), this), "Label1");
    LabelTitolo = nominato(new QLabel(QStringLiteral("Titolo:"), this), "LabelTitolo");
    EditTitolo = nominato(new QLineEdit(this), "EditTitolo");
    LabelNumeroRighe = nominato(new QLabel(QStringLiteral("Numero righe per pagina:"), this), "LabelNumeroRighe");
    EditNumeroRigheStQuery = nominato(new QLineEdit(this), "EditNumeroRigheStQuery");
    LabelNote = nominato(new QLabel(QStringLiteral("Note def.:"), this), "LabelNote");
    EditNoteDefault = nominato(new QLineEdit(this), "EditNoteDefault");
    CheckNumeraPagine = nominato(new QCheckBox(QStringLiteral("Numera pagine"), this), "CheckNumeraPagine");
    // Always starts checked, whatever value NumeraPagine has on entry.
    CheckNumeraPagine->setChecked(true);
    CheckStampaMemoEstesi = nominato(new QCheckBox(QStringLiteral("Stampa campi memo estesi"), this),
                                     "CheckStampaMemoEstesi");
    // The position of each choice is the number stored as TipoStampa and tested in the handlers:
    // 0, 1, 2 in this order. Reordering the texts would change the meaning of options already
    // stored.
    RadioGroup1 = nominato(new GruppoScelte(QStringLiteral("Tipo report:"),
                                            {QStringLiteral("Avanzato personalizzabile (combit List && Label)"),
                                             QStringLiteral("Semplice personalizzabile (combit List && Label)"),
                                             QStringLiteral("Semplice/Veloce (Crystal Reports)")},
                                            this),
                           "RadioGroup1");
    // Here too the position is what is stored: 0 vertical, 1 horizontal.
    RadioGroup2 = nominato(new GruppoScelte(QString(),
                                            {QStringLiteral("Stampa Verticale"), QStringLiteral("Stampa Orizzontale")},
                                            this),
                           "RadioGroup2");
    LabelNomeReport = nominato(new QLabel(QStringLiteral("Nome file report:"), this), "LabelNomeReport");
    EditNomeReport = nominato(new QLineEdit(this), "EditNomeReport");
    ButtonSfoglia = nominato(new QPushButton(QStringLiteral("Sfoglia"), this), "ButtonSfoglia");
    ButtonEditReport = nominato(new QPushButton(QStringLiteral("Edita report"), this), "ButtonEditReport");
    ButtonEditReport->setVisible(false);
    ButtonFontStampa = nominato(new QPushButton(QStringLiteral("Font"), this), "ButtonFontStampa");
    ButtonFontStampa->setVisible(false);
    OKBtn = nominato(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = nominato(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");

    auto *campi = new QGridLayout;
    campi->addWidget(LabelTitolo, 0, 0);
    campi->addWidget(EditTitolo, 0, 1, 1, 3);
    campi->addWidget(LabelNote, 1, 0);
    campi->addWidget(EditNoteDefault, 1, 1, 1, 3);
    campi->addWidget(LabelNumeroRighe, 2, 0);
    campi->addWidget(EditNumeroRigheStQuery, 2, 1);
    campi->addWidget(CheckNumeraPagine, 3, 0, 1, 2);
    campi->addWidget(CheckStampaMemoEstesi, 3, 2, 1, 2);
    campi->addWidget(RadioGroup1, 4, 0, 1, 3);
    campi->addWidget(RadioGroup2, 4, 3);
    campi->addWidget(LabelNomeReport, 5, 0);
    campi->addWidget(EditNomeReport, 5, 1, 1, 2);
    campi->addWidget(ButtonSfoglia, 5, 3);
    campi->setColumnStretch(1, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonEditReport);
    pulsanti->addWidget(ButtonFontStampa);
    pulsanti->addStretch();
    pulsanti->addWidget(OKBtn);
    pulsanti->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(campi);
    layout->addLayout(pulsanti);
    resize(560, 330);

    // Kept whole, because OK starts from this copy and replaces only what the dialog edits.
    m_opzioni = OpzioniStampaQuery::Leggi(Ditta);
    EditTitolo->setText(Titolo);
    EditNumeroRigheStQuery->setText(m_opzioni.RigheStampaQuery);
    EditNoteDefault->setText(m_opzioni.NoteStampaDefault);
    // Only the exact text Si checks the box; an empty or different value leaves it off.
    CheckStampaMemoEstesi->setChecked(m_opzioni.StampaMemoEstesi == QLatin1String("Si"));
    // A value outside the choices (a file edited by hand) takes the first.
    RadioGroup1->SetItemIndex(m_opzioni.TipoStampa >= 0 && m_opzioni.TipoStampa < 3 ? m_opzioni.TipoStampa : 0);
    RadioGroup2->SetItemIndex(m_opzioni.OrientamentoStampa == 1 ? 1 : 0);
    // Only a starting value: RadioGroup1Click replaces it for kinds 0 and 1, and it stays for kind
    // 2. FontStampa must be set before that call, which copies it for kind 0.
    FontDialog1 = QFont(QStringLiteral("Arial"), 10);
    FontStampa = QFont(QStringLiteral("Arial"), 8);
    // Called by hand because the signals are not connected yet. It clears the report name or sets
    // it to TEXT, so the stored name has to be put in afterwards, or it would be lost each time
    // the dialog opens.
    RadioGroup1Click();
    EditNomeReport->setText(m_opzioni.ReportQuery);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(RadioGroup1, &GruppoScelte::Click, this, [this] { RadioGroup1Click(); });
    connect(ButtonSfoglia, &QPushButton::clicked, this, [this] { ButtonSfogliaClick(); });
}

// Focus is set at showing time, so the title is ready for typing each time the dialog appears.
void TTitStForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditTitolo->setFocus();
}

void TTitStForm::OKBtnClick()
{
    // The kinds that page the answer as text read the lines per page: a
    // value they cannot use is refused before anything is kept, and stays
    // in its box to be corrected. The advanced kind hides the box and
    // keeps the stored value rather than one it cannot show.
    const QString errore = ErroreRighePerPagina(EditNumeroRigheStQuery->text());
    if (!errore.isEmpty() && RadioGroup1->ItemIndex() != 0) {
        ui::messageDlg(errore, ui::MessageKind::Warning, ui::Buttons::Ok);
        EditNumeroRigheStQuery->setFocus();
        EditNumeroRigheStQuery->selectAll();
        return;
    }
    // Works on a copy, so m_opzioni keeps the old values until the attempt to write is over.
    OpzioniStampaQuery o = m_opzioni;
    // An error can get this far only with kind 0, and then the stored number of lines stays as it
    // was.
    if (errore.isEmpty())
        o.RigheStampaQuery = EditNumeroRigheStQuery->text();
    o.ReportQuery = EditNomeReport->text();
    o.NoteStampaDefault = EditNoteDefault->text();
    o.StampaMemoEstesi = CheckStampaMemoEstesi->isChecked() ? QStringLiteral("Si") : QStringLiteral("No");
    o.TipoStampa = RadioGroup1->ItemIndex();
    // Taken even when the kind hides the orientation, so a choice made earlier under kind 0 is
    // still stored.
    o.OrientamentoStampa = RadioGroup2->ItemIndex();
    try {
        o.Scrivi(m_ditta);
    } catch (const std::exception &e) {
        // The options stay in the dialog; the print goes on without them kept.
        ui::messageDlg(QStringLiteral("Attenzione: impossibile salvare le opzioni di stampa in %1: %2")
                           .arg(QDir::toNativeSeparators(OpzioniStampaQuery::FileIni()), QString::fromUtf8(e.what())),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
    }
    // From here on the result is handed over, whether or not the write succeeded. The caller's
    // variables and Risultato are set before accept, so they are ready when the dialog closes.
    m_opzioni = o;
    m_note = EditNoteDefault->text();
    m_numeraPagine = CheckNumeraPagine->isChecked();
    m_titolo = EditTitolo->text();
    Risultato = kOk;
    accept();
}

// Leaves the caller's variables alone. Risultato already starts as kCancel, so closing with Esc,
// which does not pass here, gives the same answer. QDialog's own result for a rejection is 0, not
// kCancel, so the two must not be mixed.
void TTitStForm::CancelBtnClick()
{
    Risultato = kCancel;
    reject();
}

// Adapts the dialog to the chosen kind. Kind 0 shows the font, edit and orientation controls and
// hides the lines per page; kind 1 shows the font button and the lines; kind 2 shows the lines
// only. Each change of kind also replaces the report name, so a name chosen for one kind does not
// carry over to another.
void TTitStForm::RadioGroup1Click()
{
    const int tipo = RadioGroup1->ItemIndex();
    if (tipo == 0) {
        ButtonFontStampa->setVisible(true);
        ButtonEditReport->setVisible(true);
        EditNomeReport->clear();
        // Returns the font dialog to the print font after kind 1 has put Courier New there.
        FontDialog1 = FontStampa;
        RadioGroup2->setVisible(true);
        LabelNumeroRighe->setVisible(false);
        EditNumeroRigheStQuery->setVisible(false);
        return;
    }
    ButtonFontStampa->setVisible(false);
    ButtonEditReport->setVisible(false);
    LabelNumeroRighe->setVisible(true);
    EditNumeroRigheStQuery->setVisible(true);
    if (tipo == 1) {
        EditNomeReport->clear();
        ButtonFontStampa->setVisible(true);
        FontDialog1 = QFont(QStringLiteral("Courier New"), 8);
        RadioGroup2->setVisible(false);
    } else if (tipo == 2) {
        EditNomeReport->setText(QStringLiteral("TEXT"));
        RadioGroup2->setVisible(false);
    }
}

// Lets the user pick a report file and keeps only its name, which is why a file outside
// DirectoryIniziale is refused: the folder would be lost.
void TTitStForm::ButtonSfogliaClick()
{
    ui::FileRequest richiesta;
    richiesta.mode = ui::FileRequest::Mode::Open;
    richiesta.directory = DirectoryIniziale;
    richiesta.filter = RadioGroup1->ItemIndex() == 2
                           ? QStringLiteral("File report Crystal Report (*.rpt);;Tutti i file (*)")
                           : QStringLiteral("File report List & Label (*.lst);;Tutti i file (*)");
    const QString scelto = ui::current().chooseFile(richiesta);
    // No file chosen: the name already in the box stays.
    if (scelto.isEmpty())
        return;
    const QFileInfo file(scelto);
    // Both sides go through the same normalising, so case, separators and a final slash make no
    // difference. A subfolder of the allowed folder does not match and is refused.
    if (cartellaConBarra(DirectoryIniziale) != cartellaConBarra(file.absolutePath())) {
        ui::messageDlg(QStringLiteral("Attenzione: Sono ammessi report presenti nella directory ")
                           + QDir::toNativeSeparators(DirectoryIniziale),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    // Drops the folder and the last extension only: vendite.2.lst gives vendite.2.
    EditNomeReport->setText(file.completeBaseName());
}

} // namespace korvaf
