/*
 * Builds one row, a button and its control, for each entry of CampiDitta, loads the stored values
 * into the controls and on Ok hands the typed texts to ScriviImpostazioni. The key of an entry
 * decides both which control the constructor creates and how Inizializzazione fills it. Two keys
 * have a memo and a combo of their own; the rest are line edits kept by key in m_edit. The
 * controls must exist before they are filled, so the constructor calls Inizializzazione last. Ok
 * and Cancel both end in close(), and closeEvent gives the call back.
 */
#include "settings/TKorvaForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "settings/DatiDitta.h"
#include "platform/ui/LimiteDigitazione.h"
#include "settings/RichiesteRicerca.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

const QString kRagSoc = QStringLiteral("Ditta_RagSoc");
const QString kSesso = QStringLiteral("Ditta_Sesso");
const QString kAnno = QStringLiteral("Ditta_AnnoCorrente");
const QString kNaturaGiuridica = QStringLiteral("Ditta_NaturaGiuridica");

} // namespace

TKorvaForm::TKorvaForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(parent), m_chiamata(DataModuleHolder)
{
    setObjectName(QStringLiteral("KorvaForm"));
    setWindowTitle(QStringLiteral("Impostazione ditta"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);

    auto *layout = new QVBoxLayout(this);
    auto *griglia = new QGridLayout;
    layout->addLayout(griglia);
    int riga = 0;
    // The order of the entries is the order of the rows. CampiDitta must contain Ditta_RagSoc and
    // Ditta_Sesso: m_ragSoc and m_sesso are set only in this loop, and the other methods count on
    // them.
    for (const CampoDitta &c : CampiDitta()) {
        auto *bottone = new QPushButton(c.Etichetta);
        bottone->setObjectName(c.Bottone);
        bottone->setFlat(true);
        bottone->setStyleSheet(QStringLiteral("text-align: left"));
        griglia->addWidget(bottone, riga, 0, Qt::AlignTop);
        QWidget *controllo = nullptr;
        if (c.Chiave == kRagSoc) {
            m_ragSoc = new QPlainTextEdit;
            // Tab moves on to the next control, as in the line edits, instead of putting a tab
            // character into the name.
            m_ragSoc->setTabChangesFocus(true);
            m_ragSoc->setFixedHeight(60);
            controllo = m_ragSoc;
        } else if (c.Chiave == kSesso) {
            m_sesso = new QComboBox;
            m_sesso->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
            m_sesso->setFixedWidth(60);
            controllo = m_sesso;
        } else {
            auto *edit = new QLineEdit;
            // A length of 0 sets no typing limit here.
            if (c.Lunghezza > 0)
                LimitaDigitazione(*edit, c.Lunghezza);
            m_edit.insert(c.Chiave, edit);
            controllo = edit;
        }
        controllo->setObjectName(c.Controllo);
        griglia->addWidget(controllo, riga, 1);
        // This button opens a search. In the other rows the button acts as a label that puts the
        // focus in its control.
        if (c.Chiave == kNaturaGiuridica) {
            connect(bottone, &QPushButton::clicked, this, [this] {
                ui::Protetto([this] { ButtonNaturaGiuridicaClick(); });
            });
        } else {
            connect(bottone, &QPushButton::clicked, controllo,
                    [controllo] { controllo->setFocus(Qt::OtherFocusReason); });
        }
        ++riga;
    }
    griglia->setColumnStretch(1, 1);

    auto *pannello = new QHBoxLayout;
    pannello->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("Cancel"));
    annulla->setObjectName(QStringLiteral("ButtonCancel"));
    pannello->addWidget(ok);
    pannello->addWidget(annulla);
    layout->addLayout(pannello);
    connect(ok, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonOkClick(); }); });
    connect(annulla, &QPushButton::clicked, this, &TKorvaForm::ButtonCancelClick);
    resize(460, 600);
    Inizializzazione();
}

TTabXForm &TKorvaForm::TabX() const
{
    return *m_chiamata.TabX();
}

// The key must be one the constructor put in m_edit: value() gives a null pointer for an unknown
// key, and the result is dereferenced at once.
QLineEdit &TKorvaForm::Edit(const QString &Chiave) const
{
    return *m_edit.value(Chiave);
}

void TKorvaForm::Inizializzazione()
{
    m_chiamata.ApertoDaHost = false;
    TTabXForm &tabX = TabX();
    setWindowTitle(QStringLiteral("Impostazione ditta - Utente: ") + tabX.GetNomeUser()
                   + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    const QString icona = QDir(programDir()).filePath(QStringLiteral("Grafica/KORVAD.ICO"));
    if (QFile::exists(icona))
        setWindowIcon(QIcon(icona));
    for (const CampoDitta &c : CampiDitta()) {
        if (c.Chiave == kRagSoc) {
            // Unlike the other keys, this one is read with ValoreMTabX and passed through
            // RagSocDaArchivio before it is shown.
            m_ragSoc->setPlainText(RagSocDaArchivio(tabX.ValoreMTabX(c.Chiave, false)));
        } else if (c.Chiave == kSesso) {
            // A value that is none of the entries selects none.
            m_sesso->setCurrentIndex(-1);
            const QString sesso = tabX.ValoreTabX(c.Chiave, false);
            // A stored "F" matches the entry at index 2; a stored "X" matches none and leaves the
            // index at -1, which Testi reports as empty text.
            for (int i = 0; i < m_sesso->count(); ++i) {
                if (m_sesso->itemText(i) == sesso)
                    m_sesso->setCurrentIndex(i);
            }
        } else {
            m_edit.value(c.Chiave)->setText(tabX.ValoreTabX(c.Chiave, false));
        }
    }
}

void TKorvaForm::ButtonNaturaGiuridicaClick()
{
    QLineEdit &edit = Edit(kNaturaGiuridica);
    // With no opener registered the button does nothing.
    const auto &ricerca = apritoriFinestre().ApriDEZRicercheForm;
    if (!ricerca)
        return;
    QString scelto;
    try {
        scelto = ricerca(TabX().GetNumUser(), 0, RichiestaNaturaGiuridica(edit.text()));
    } catch (const std::exception &) {
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL KorvaF"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    }
    // An empty result keeps what the box already holds.
    if (!scelto.isEmpty())
        edit.setText(scelto);
}

// Collects the texts under the same keys the controls were loaded with: first the line edits, then
// the two special controls, which are not in m_edit.
QMap<QString, QString> TKorvaForm::Testi() const
{
    QMap<QString, QString> testi;
    for (auto it = m_edit.cbegin(); it != m_edit.cend(); ++it)
        testi.insert(it.key(), it.value()->text());
    testi.insert(kRagSoc, m_ragSoc->toPlainText());
    testi.insert(kSesso, m_sesso->currentIndex() < 0 ? QString() : m_sesso->currentText());
    return testi;
}

// The year is checked before the write, so a wrong one leaves the archive untouched.
// ScriviImpostazioni reports failure by a message and success by an empty string. After either
// refusal the window stays open with the typed texts, ready for another try.
bool TKorvaForm::ButtonOkClick()
{
    QLineEdit &anno = Edit(kAnno);
    if (!AnnoValido(anno.text())) {
        ui::messageDlg(QStringLiteral("Attenzione: l'anno impostato non è valido"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        anno.setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString errore = ScriviImpostazioni(TabX(), ValoriDitta(Testi()));
    if (!errore.isEmpty()) {
        ui::messageDlg(errore, ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
    close();
    return true;
}

void TKorvaForm::ButtonCancelClick()
{
    close();
}

// Reached by Ok, by Cancel and by the window's own close button, so the release stands here and
// not in the button handlers.
void TKorvaForm::closeEvent(QCloseEvent *event)
{
    // No position is kept for this window: the call is freed as the
    // window closes.
    m_chiamata.Libera(*this);
    event->accept();
}

} // namespace korvaf
