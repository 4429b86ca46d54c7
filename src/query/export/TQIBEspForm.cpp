/*
 * Asks the user how and where to export a query and keeps the answers for the caller. The
 * constructor builds the widgets, loads the saved parameters and then adapts the window to the
 * chosen kind; what each kind shows, proposes or refuses is decided in RegoleEsportazione, and the
 * handlers here apply it to the widgets. The three export buttons share one path: the check of the
 * spreadsheet program, their own checks, then OKButton, which validates the fields and stores the
 * result. Only when all of them pass is the outcome set and the dialog accepted; otherwise it
 * stays open. However the dialog ends, done() saves the parameters.
 */
#include "query/export/TQIBEspForm.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/export/ParametriEsportazione.h"
#include "query/export/RegoleEsportazione.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvaf {

namespace R = RegoleEsportazione;

namespace {

// An empty folder stays empty: adding the slash would turn it into the root.
QString conBarra(const QString &cartella)
{
    return cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

QPushButton *pulsante(QWidget *padre, const char *nome, const QString &testo)
{
    auto *p = new QPushButton(testo, padre);
    p->setObjectName(QString::fromLatin1(nome));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a text field
    // would then press one of them.
    p->setAutoDefault(false);
    return p;
}

QLineEdit *campo(QWidget *padre, const char *nome)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QCheckBox *casella(QWidget *padre, const char *nome, const QString &testo)
{
    auto *c = new QCheckBox(testo, padre);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace

TQIBEspForm::TQIBEspForm(QWidget *Proprietario, QString &NomeFile, QString &Separatore, const QString &Ditta,
                         TTabXForm *Contesto)
    : QDialog(Proprietario), m_nomeFile(NomeFile), m_separatore(Separatore), m_ditta(Ditta), m_contesto(Contesto)
{
    setObjectName(QStringLiteral("QIBEspForm"));
    setWindowTitle(QStringLiteral("Esporta - Ditta: ") + m_ditta);

    m_buttonNomeFile = pulsante(this, "ButtonNomeFile", QStringLiteral("Nome del File"));
    m_editNomeFile = campo(this, "EditNomeFile");
    m_editNomeFile->setMaxLength(64);
    m_buttonPercorso = pulsante(this, "ButtonPercorso", QStringLiteral("&Selez.Percorso"));
    m_editPercorso = campo(this, "EditPercorso");
    m_buttonEsegExcel = pulsante(this, "ButtonEsegExcel", QStringLiteral("&Eseguibile Excel"));
    m_editEseguibileExcel = campo(this, "EditEseguibileExcel");
    m_buttonExcelPreimpostato = pulsante(this, "ButtonExcelPreimpostato", QStringLiteral("Excel preimpostato"));
    m_editExcelPreimpostato = campo(this, "EditExcelPreimpostato");
    m_buttonSeparatore = pulsante(this, "ButtonSeparatore", QStringLiteral("Simbolo di separazione campi"));
    m_editSeparatore = campo(this, "EditSeparatore");
    // A separator is one character, since the text writer takes a single QChar.
    m_editSeparatore->setMaxLength(1);
    m_editSeparatore->setMaximumWidth(40);
    m_buttonLunghezzaFissa = casella(this, "ButtonLunghezzaFissa", QStringLiteral("Imposta i campi a lunghezza fissa"));
    m_checkStampaMemoEstesi = casella(this, "CheckStampaMemoEstesi", QStringLiteral("Esporta campi memo estesi"));
    m_labelTag = new QLabel(QStringLiteral("Tag (opzionale) per sostituzione ritorno a capo nei memo:"), this);
    m_labelTag->setObjectName(QStringLiteral("LabelTagSostRitornoCapo"));
    m_editTag = campo(this, "EditTagSostRitornoCapo");
    m_checkRTF = casella(this, "CheckRTFInChiaro", QStringLiteral("Esporta memo RTF in chiaro"));
    m_checkRTF->setVisible(false);
    m_checkSaltaIntestazioni = casella(this, "CheckSaltaIntestazioni", QStringLiteral("Non riportare le intestazioni colonne"));
    m_checkQualificaCampi = casella(this, "CheckQualificaCampi", QStringLiteral("Riporta intestazioni colonne con qualif. campi"));

    m_editTipoExport = new QGroupBox(QStringLiteral("Tipo di esportazione"), this);
    m_editTipoExport->setObjectName(QStringLiteral("EditTipoExport"));
    m_tipi = new QButtonGroup(this);
    auto *tipiLayout = new QGridLayout(m_editTipoExport);
    // The id given to each radio button is its Tipo value, and TipoScelto returns that id as the
    // kind, so the loop must follow the order of the enum. The grid fills by columns of four: kind
    // 5 goes to row 1, column 1.
    for (int i = 0; i < R::kTipi; ++i) {
        auto *voce = new QRadioButton(R::Didascalia(i), m_editTipoExport);
        voce->setObjectName(QStringLiteral("EditTipoExport_") + R::ParolaChiave(i));
        m_tipi->addButton(voce, i);
        tipiLayout->addWidget(voce, i % 4, i / 4);
    }
    // The group is exclusive, so with one button checked from the start there is always a kind
    // chosen.
    m_tipi->button(0)->setChecked(true);

    m_okBtn = pulsante(this, "OKBtn", QStringLiteral("Esporta semplice"));
    m_apriExcel = pulsante(this, "BitBtnApriExcel", QStringLiteral("Apri foglio calcolo"));
    m_apriUnione = pulsante(this, "ButtonApriExcelUnione", QStringLiteral("Apri foglio calcolo con unione"));
    m_cancelBtn = pulsante(this, "CancelBtn", QStringLiteral("Chiudi"));

    auto *griglia = new QGridLayout;
    int riga = 0;
    griglia->addWidget(m_buttonNomeFile, riga, 0);
    griglia->addWidget(m_editNomeFile, riga++, 1, 1, 2);
    griglia->addWidget(m_buttonPercorso, riga, 0);
    griglia->addWidget(m_editPercorso, riga++, 1, 1, 2);
    griglia->addWidget(m_buttonEsegExcel, riga, 0);
    griglia->addWidget(m_editEseguibileExcel, riga++, 1, 1, 2);
    griglia->addWidget(m_buttonExcelPreimpostato, riga, 0);
    griglia->addWidget(m_editExcelPreimpostato, riga++, 1, 1, 2);
    griglia->addWidget(m_buttonSeparatore, riga, 0);
    griglia->addWidget(m_editSeparatore, riga, 1);
    griglia->addWidget(m_buttonLunghezzaFissa, riga++, 2);
    griglia->addWidget(m_checkStampaMemoEstesi, riga, 0);
    griglia->addWidget(m_checkRTF, riga++, 1, 1, 2);
    griglia->addWidget(m_labelTag, riga, 0, 1, 2);
    griglia->addWidget(m_editTag, riga++, 2);
    griglia->addWidget(m_checkSaltaIntestazioni, riga, 0);
    griglia->addWidget(m_checkQualificaCampi, riga++, 1, 1, 2);
    griglia->setColumnStretch(2, 1);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(m_okBtn);
    pulsanti->addWidget(m_apriExcel);
    pulsanti->addWidget(m_apriUnione);
    pulsanti->addStretch();
    pulsanti->addWidget(m_cancelBtn);

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(griglia);
    principale->addWidget(m_editTipoExport);
    principale->addLayout(pulsanti);
    resize(640, sizeHint().height());

    connect(m_buttonNomeFile, &QPushButton::clicked, this, [this] { m_editNomeFile->setFocus(); });
    connect(m_buttonSeparatore, &QPushButton::clicked, this, [this] { m_editSeparatore->setFocus(); });
    // These signals come from clicks, not from setChecked. Code that sets a box or a kind itself
    // must call the matching handler when it wants the rest of the window to follow, as
    // ApplicaScelta does.
    connect(m_tipi, &QButtonGroup::idClicked, this, [this] { ui::Protetto([this] { EditTipoExportClick(); }); });
    connect(m_buttonLunghezzaFissa, &QCheckBox::clicked, this, [this] { ui::Protetto([this] { ButtonLunghezzaFissaClick(); }); });
    connect(m_buttonPercorso, &QPushButton::clicked, this, [this] { ui::Protetto([this] { ButtonPercorsoClick(); }); });
    connect(m_buttonEsegExcel, &QPushButton::clicked, this, [this] { ui::Protetto([this] { ButtonEsegExcelClick(); }); });
    connect(m_buttonExcelPreimpostato, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonExcelPreimpostatoClick(); }); });
    connect(m_checkStampaMemoEstesi, &QCheckBox::clicked, this, [this] { ui::Protetto([this] { CheckStampaMemoEstesiClick(); }); });
    connect(m_checkSaltaIntestazioni, &QCheckBox::clicked, this, [this] { ui::Protetto([this] { CheckSaltaIntestazioniClick(); }); });
    connect(m_okBtn, &QPushButton::clicked, this, [this] { ui::Protetto([this] { OKBtnClick(); }); });
    connect(m_apriExcel, &QPushButton::clicked, this, [this] { ui::Protetto([this] { BitBtnApriExcelClick(); }); });
    connect(m_apriUnione, &QPushButton::clicked, this, [this] { ui::Protetto([this] { ButtonApriExcelUnioneClick(); }); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { ui::Protetto([this] { CancelBtnClick(); }); });

    m_editNomeFile->setText(m_nomeFile);
    m_editSeparatore->setText(m_separatore);
    ui::Protetto([this] { CaricaImpostazioni(); });
    // The base name must be in place before EditTipoExportClick, which builds the proposed name
    // from it and overwrites the name field; with an empty base the proposal would lose the
    // caller's name.
    m_nomeFileBase = m_nomeFile;
    EditTipoExportClick();
}

QString TQIBEspForm::CaricaParametro(const QString &Nome) const
{
    return CaricaParametroQuery(m_contesto, m_ditta, Nome);
}

void TQIBEspForm::SalvaParametro(const QString &Nome, const QString &Valore)
{
    SalvaParametroQuery(m_contesto, m_ditta, Nome, Valore);
}

// Fills the fields from the saved parameters. The folders fall back in a chain: without an export
// folder the temporary one is used, and without that the "Directory bin" one, so the temporary
// folder has to be settled first.
void TQIBEspForm::CaricaImpostazioni()
{
    m_stampaMemoEstesi = CaricaParametro(QStringLiteral("StampaMemoEstesi"));
    m_stampaMemoEstesiTag = CaricaParametro(QStringLiteral("StampaMemoEstesiTag"));
    m_directoryTemporanea = CaricaParametro(QStringLiteral("Directory tabelle temporanee"));
    if (m_directoryTemporanea.isEmpty())
        m_directoryTemporanea = CaricaParametro(QStringLiteral("Directory bin"));
    m_directoryExport = CaricaParametro(QStringLiteral("Directory export Query"));
    if (m_directoryExport.isEmpty())
        m_directoryExport = m_directoryTemporanea;
    m_programmaExcel = CaricaParametro(QStringLiteral("Programma riferimento Excel"));
    m_editPercorso->setText(m_directoryExport);
    m_editEseguibileExcel->setText(m_programmaExcel);
    // Only the exact text "Si" checks the box; an empty or missing parameter leaves it unchecked.
    m_checkStampaMemoEstesi->setChecked(m_stampaMemoEstesi == QLatin1String("Si"));
    m_editTag->setText(m_stampaMemoEstesiTag);
    m_editExcelPreimpostato->setText(CaricaParametro(QStringLiteral("Excel Preimpostato")));
    // A first setting from the memo box alone. The constructor then calls EditTipoExportClick,
    // which also takes the kind into account.
    m_checkRTF->setVisible(m_checkStampaMemoEstesi->isChecked());
}

// From here on the proposals for the kinds start from the text the field holds when the window
// appears, which may have been set by ApplicaScelta, and no longer from the name given to the
// constructor.
void TQIBEspForm::showEvent(QShowEvent *Evento)
{
    QDialog::showEvent(Evento);
    m_nomeFileBase = m_editNomeFile->text();
}

// checkedId gives -1 when no button is checked, which becomes 0, the text kind.
int TQIBEspForm::TipoScelto() const
{
    return qMax(0, m_tipi->checkedId());
}

// These getters read the widgets directly, so they give the current state at any moment, unlike
// m_nomeFile and m_separatore, which take the user's values when OKButton succeeds.
bool TQIBEspForm::LunghezzaFissa() const { return m_buttonLunghezzaFissa->isChecked(); }
bool TQIBEspForm::RTFInChiaro() const { return m_checkRTF->isChecked(); }
bool TQIBEspForm::SaltaIntestazioni() const { return m_checkSaltaIntestazioni->isChecked(); }
bool TQIBEspForm::QualificaCampi() const { return m_checkQualificaCampi->isChecked(); }
QString TQIBEspForm::Percorso() const { return m_editPercorso->text(); }
QString TQIBEspForm::NomeFileScelto() const { return m_editNomeFile->text(); }
QString TQIBEspForm::ExcelPreimpostato() const { return m_editExcelPreimpostato->text(); }
QString TQIBEspForm::EseguibileExcel() const { return m_editEseguibileExcel->text(); }

// The widgets are read whether visible or not, so an option hidden for the current kind keeps the
// state it had. A checked RTF box, for example, still gives true after the memo box is unchecked,
// and has to be read together with MemoEstesi.
R::SceltaEsportazione TQIBEspForm::Scelta() const
{
    R::SceltaEsportazione scelta;
    scelta.Tipo = TipoScelto();
    scelta.Percorso = m_editPercorso->text();
    scelta.NomeFile = m_editNomeFile->text();
    scelta.Separatore = m_editSeparatore->text();
    scelta.LunghezzaFissa = m_buttonLunghezzaFissa->isChecked();
    scelta.MemoEstesi = m_checkStampaMemoEstesi->isChecked();
    scelta.RTFInChiaro = m_checkRTF->isChecked();
    scelta.TagACapo = m_editTag->text();
    scelta.SaltaIntestazioni = m_checkSaltaIntestazioni->isChecked();
    scelta.QualificaCampi = m_checkQualificaCampi->isChecked();
    return scelta;
}

// Sets the window as an earlier Scelta described it. The kind goes first, because
// EditTipoExportClick replaces the name field with its proposal; called after the name was set, it
// would wipe it out.
void TQIBEspForm::ApplicaScelta(const R::SceltaEsportazione &Scelta)
{
    // A number that matches no button gives null, and the kind already chosen stays.
    if (QAbstractButton *voce = m_tipi->button(Scelta.Tipo))
        voce->setChecked(true);
    EditTipoExportClick();
    m_editPercorso->setText(Scelta.Percorso);
    m_editNomeFile->setText(Scelta.NomeFile);
    m_editSeparatore->setText(Scelta.Separatore);
    m_buttonLunghezzaFissa->setChecked(Scelta.LunghezzaFissa);
    m_checkStampaMemoEstesi->setChecked(Scelta.MemoEstesi);
    m_checkRTF->setChecked(Scelta.RTFInChiaro);
    m_editTag->setText(Scelta.TagACapo);
    m_checkSaltaIntestazioni->setChecked(Scelta.SaltaIntestazioni);
    m_checkQualificaCampi->setChecked(Scelta.QualificaCampi);
    // The values above were set without clicks, so the boxes that depend on them are brought in
    // line here. If the choice asks both to skip the headers and to qualify them, skipping wins
    // and the other box is unchecked.
    CheckStampaMemoEstesiClick();
    CheckSaltaIntestazioniClick();
}

// Adapts the whole window to the chosen kind. It can be called again at any time, but each call
// puts the proposed name back in the field, so a name typed by hand is lost when the kind changes.
void TQIBEspForm::EditTipoExportClick()
{
    const int tipo = TipoScelto();
    const R::Aspetto aspetto = R::AspettoPerTipo(tipo);
    m_checkSaltaIntestazioni->setVisible(aspetto.SaltaIntestazioni);
    m_editNomeFile->setText(R::NomeProposto(tipo, m_nomeFileBase));
    for (QWidget *w : {static_cast<QWidget *>(m_buttonSeparatore), static_cast<QWidget *>(m_editSeparatore),
                       static_cast<QWidget *>(m_buttonLunghezzaFissa),
                       static_cast<QWidget *>(m_checkStampaMemoEstesi)})
        w->setVisible(aspetto.Separatore);
    m_editPercorso->setVisible(aspetto.PercorsoVisibile);
    m_buttonPercorso->setVisible(aspetto.PercorsoVisibile);
    m_editPercorso->setEnabled(aspetto.PercorsoAbilitato);
    m_buttonPercorso->setEnabled(aspetto.PercorsoAbilitato);
    m_buttonNomeFile->setText(aspetto.EtichettaNome);
    m_labelTag->setVisible(aspetto.OpzioniMemo);
    m_editTag->setVisible(aspetto.OpzioniMemo);
    // The RTF box needs both a kind with memo options and the extended memos switched on.
    // CheckStampaMemoEstesiClick applies the same condition, and the two must agree.
    m_checkRTF->setVisible(aspetto.OpzioniMemo && m_checkStampaMemoEstesi->isChecked());
    // Without headers there is nothing to qualify. The skip box counts only for kinds that show
    // it: left checked from another kind and now hidden, it does not hide this one.
    m_checkQualificaCampi->setVisible(aspetto.OpzioniMemo
                                      && !(aspetto.SaltaIntestazioni && m_checkSaltaIntestazioni->isChecked()));
    m_apriUnione->setEnabled(aspetto.ApriConUnione);
    m_apriExcel->setEnabled(aspetto.ApriFoglio);
}

// Runs on clicks alone, so ApplicaScelta can set the fixed length and its separator together
// without the separator being swapped.
void TQIBEspForm::ButtonLunghezzaFissaClick()
{
    m_editSeparatore->setText(
        R::SeparatoreDopoLunghezzaFissa(m_buttonLunghezzaFissa->isChecked(), m_editSeparatore->text()));
}

// Cancelling the choice changes nothing. A chosen folder such as "/home/dati" is shown as
// "/home/dati/" and saved at once, whereas a path typed in the field is used but not saved, since
// done() does not store this parameter.
void TQIBEspForm::ButtonPercorsoClick()
{
    ui::FileRequest richiesta;
    richiesta.mode = ui::FileRequest::Mode::Directory;
    richiesta.caption = QStringLiteral("Selez.Percorso");
    const QString cartella = ui::current().chooseFile(richiesta);
    if (cartella.isEmpty())
        return;
    m_editPercorso->setText(conBarra(cartella));
    SalvaParametro(QStringLiteral("Directory export Query"), m_editPercorso->text());
}

// Offers the LibreOffice program found on the machine before opening the file choice, but only
// when the field is empty or names a file that does not exist; a valid program is never
// questioned. Accepting ends here, while "No" goes on to the free choice.
void TQIBEspForm::ButtonEsegExcelClick()
{
    const QString attuale = m_editEseguibileExcel->text();
    const QString proposto = R::ProgrammaCalcProposto();
    if ((attuale.isEmpty() || !QFileInfo::exists(attuale)) && !proposto.isEmpty()) {
        QStringList righe;
        // The line about the missing program makes sense only if one was set; with an empty field
        // the message starts from the proposal.
        if (!attuale.isEmpty())
            righe << QStringLiteral("\"%1\" non trovato").arg(attuale);
        righe << QStringLiteral("Ho trovato libreoffice calc in questo percorso: %1").arg(proposto)
              << QStringLiteral("Posso impostarlo?") << QStringLiteral("YES - Imposta")
              << QStringLiteral("NO - Scelgo io");
        if (ui::messageDlg(righe.join(QLatin1Char('\r')), ui::MessageKind::Confirmation, ui::Buttons::YesNo)
            == ui::Answer::Yes) {
            m_editEseguibileExcel->setText(proposto);
            return;
        }
    }
    ui::FileRequest richiesta;
    richiesta.mode = ui::FileRequest::Mode::Open;
    richiesta.caption = QStringLiteral("Eseguibile Excel");
    richiesta.filter = QStringLiteral("Programmi (*)");
    const QString scelto = ui::current().chooseFile(richiesta);
    // An empty answer means the user cancelled, and the program already set is kept.
    if (!scelto.isEmpty())
        m_editEseguibileExcel->setText(scelto);
}

void TQIBEspForm::ButtonExcelPreimpostatoClick()
{
    ui::FileRequest richiesta;
    richiesta.mode = ui::FileRequest::Mode::Open;
    richiesta.caption = QStringLiteral("Excel preimpostato");
    const QString scelto = ui::current().chooseFile(richiesta);
    if (!scelto.isEmpty())
        m_editExcelPreimpostato->setText(scelto);
}

void TQIBEspForm::CheckStampaMemoEstesiClick()
{
    // The RTF box is hidden but not unchecked, so its choice comes back when the memo box is
    // checked again.
    m_checkRTF->setVisible(m_checkStampaMemoEstesi->isChecked() && R::AspettoPerTipo(TipoScelto()).OpzioniMemo);
}

// Skipping the headers excludes qualifying them, so that box is unchecked as well as hidden.
// Unchecking the skip box shows it again for the kinds with memo options, but leaves it unchecked.
void TQIBEspForm::CheckSaltaIntestazioniClick()
{
    if (m_checkSaltaIntestazioni->isChecked()) {
        m_checkQualificaCampi->setChecked(false);
        m_checkQualificaCampi->setVisible(false);
    } else {
        m_checkQualificaCampi->setVisible(R::AspettoPerTipo(TipoScelto()).OpzioniMemo);
    }
}

// Passes the field's text through the shared check, which may replace it with the proposed
// program, and writes it back. The buttons call it first, so the later steps already see the
// accepted program.
bool TQIBEspForm::VerificaEseguibileExcel()
{
    QString eseguibile = m_editEseguibileExcel->text();
    const bool passa = R::VerificaEseguibileExcel(TipoScelto(), eseguibile, R::ProgrammaCalcProposto());
    m_editEseguibileExcel->setText(eseguibile);
    return passa;
}

// Validates the fields and, only if everything passes, stores the results in the members. A false
// return comes after a message or a refusal by the user, with the members untouched, and the
// caller must then leave the window open.
bool TQIBEspForm::OKButton(bool ChiediSostituzione)
{
    const int tipo = TipoScelto();
    // The separator is written only by the text kind, so a bad one left in the hidden field does
    // not stop the other kinds.
    if (tipo == R::Testo) {
        const QString motivo = R::MotivoSeparatoreRifiutato(m_editSeparatore->text());
        if (!motivo.isEmpty()) {
            ui::messageDlg(motivo, ui::MessageKind::Warning, ui::Buttons::Ok);
            m_editSeparatore->setFocus();
            m_editSeparatore->selectAll();
            return false;
        }
    }
    QString errore;
    const QString destinazione = R::Destinazione(tipo, m_editPercorso->text(), m_editNomeFile->text(), &errore);
    if (destinazione.isEmpty()) {
        ui::messageDlg(errore, ui::MessageKind::Warning, ui::Buttons::Ok);
        return false;
    }
    // An existing file is replaced only when the user says so; "No" leaves
    // the window open for another name.
    const QString prodotto = R::FileProdotto(tipo, destinazione);
    // The tests go from cheapest to the question, so the user is asked only about a file that is
    // really there. For the "Excel L" kinds that is the ".xls" file, not the name typed; the table
    // copy has an empty path and is never asked about.
    if (ChiediSostituzione && !prodotto.isEmpty() && QFileInfo(prodotto).isFile()
        && ui::messageDlg(QStringLiteral("Il file \"%1\" esiste già.\rSostituirlo con i dati esportati?").arg(prodotto),
                          ui::MessageKind::Confirmation, ui::Buttons::YesNo)
               != ui::Answer::Yes) {
        m_editNomeFile->setFocus();
        return false;
    }
    // From here the name holds folder and file joined, or the bare table name, and no longer the
    // text of the field.
    m_nomeFile = destinazione;
    m_separatore = m_editSeparatore->text();
    m_tipoExport = R::ParolaChiave(tipo);
    // done() saves this member and not the state of the box, so a change to the box is remembered
    // only after an accepted export; after "Chiudi" the loaded value is written back.
    m_stampaMemoEstesi = m_checkStampaMemoEstesi->isChecked() ? QStringLiteral("Si") : QStringLiteral("No");
    m_stampaMemoEstesiTag = m_editTag->text();
    return true;
}

void TQIBEspForm::OKBtnClick()
{
    // The order matters: if the program check fails, OKButton is not reached and no question about
    // replacing a file appears.
    if (!VerificaEseguibileExcel() || !OKButton())
        return;
    m_esito = EsitoSemplice;
    accept();
}

void TQIBEspForm::BitBtnApriExcelClick()
{
    if (!VerificaEseguibileExcel())
        return;
    // The check above lets the kinds that are not LibreOffice pass without a program, but opening
    // the sheet needs one for every kind.
    if (m_editEseguibileExcel->text().isEmpty()) {
        ui::messageDlg(QStringLiteral("Impostare prima l'eseguibile Excel"), ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    if (!OKButton())
        return;
    m_esito = EsitoApriFoglio;
    accept();
}

// The path and name are worked on as copies, because VerificaUnione may move them to its fixed
// target; if it refuses, the fields keep what the user typed.
void TQIBEspForm::ButtonApriExcelUnioneClick()
{
    if (!VerificaEseguibileExcel())
        return;
    QString percorso = m_editPercorso->text();
    QString nome = m_editNomeFile->text();
    if (!R::VerificaUnione(TipoScelto(), m_editExcelPreimpostato->text(), programDir(), percorso, nome))
        return;
    // The fields must be updated before OKButton, which reads the destination from them and not
    // from these variables.
    m_editPercorso->setText(percorso);
    m_editNomeFile->setText(nome);
    // The LibreOffice merge writes its fixed work file, made again each time.
    const int tipo = TipoScelto();
    // For the two LibreOffice kinds the argument is false, so the existing file is replaced
    // without asking; the other kinds still ask.
    if (!OKButton(tipo != R::LibreOfficeXLS && tipo != R::LibreOfficeXLSX))
        return;
    m_esito = EsitoApriUnione;
    accept();
}

void TQIBEspForm::CancelBtnClick()
{
    m_esito = EsitoChiudi;
    reject();
}

// Accepting, "Chiudi", Esc and closing the window all end here, which makes it the one place to
// save the parameters.
void TQIBEspForm::done(int Risultato)
{
    if (!m_parametriSalvati) {
        // Set before saving, so a second call, or one after a failed save, does not write the
        // parameters again.
        m_parametriSalvati = true;
        ui::Protetto([this] {
            SalvaParametro(QStringLiteral("StampaMemoEstesi"), m_stampaMemoEstesi);
            SalvaParametro(QStringLiteral("StampaMemoEstesiTag"), m_editTag->text());
            SalvaParametro(QStringLiteral("Programma riferimento Excel"), m_editEseguibileExcel->text());
            SalvaParametro(QStringLiteral("Excel Preimpostato"), m_editExcelPreimpostato->text());
        });
    }
    // Kept outside the protected block, so the dialog closes even when a parameter could not be
    // saved and the error was handled there.
    QDialog::done(Risultato);
}

} // namespace korvaf
