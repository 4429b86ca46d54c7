/*
 * Builds a dialog whose edits are created at run time and hands what was typed in them to a paste.
 * The constructor lays out the fixed frame and recalls a stored position; Costruisci then keeps
 * the copy and the request and adds a button and an edit for each column of CampiPersI. On OK a
 * paste object made for that click reads the edits back by object name through TestoEdit, and its
 * outcome decides whether the dialog closes. Costruisci has to run before OK, because the click
 * works on m_copia and m_incolla as they were left there.
 */
#include "copypaste/incolla/TIncollaForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/positions/PosizioneFinestra.h"
#include "copypaste/incolla/IncollaDocumentoDati.h"
#include "copypaste/incolla/IncollaRecordDati.h"
#include "copypaste/incolla/RiportoIncolla.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <exception>

namespace korvaf {

namespace {

constexpr int larghezza = 561;
constexpr int altezza = 312;
// Height of the top panel and of the bottom one; the scroll area gets what is left between them,
// 312 - 2 * 41 = 230 pixels.
constexpr int altezzaPannello = 41;

} // namespace

// DataModule must point to an object already, as TabX() is read from it here. The pointer itself
// is kept by reference, so the caller's variable has to outlive the dialog. The two buttons take
// PanelBottom as their parent, so it must stay declared before them in the class: members are
// initialised in that order.
TIncollaForm::TIncollaForm(QWidget *Owner, TDataModuleKorvaF *&DataModule)
    : QDialog(Owner),
      PanelTop(new QLabel(this)),
      PanelLavScroll(new QScrollArea(this)),
      PanelLav(new QWidget),
      PanelBottom(new QWidget(this)),
      BitBtnOk(new QPushButton(QStringLiteral("OK"), PanelBottom)),
      BitBtnAnnulla(new QPushButton(QStringLiteral("Annulla"), PanelBottom)),
      m_dataModule(DataModule),
      m_tabX(DataModule->TabX())
{
    setObjectName(QStringLiteral("IncollaForm"));
    setWindowTitle(QStringLiteral("Incolla"));
    setFixedSize(larghezza, altezza);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setGeometry(0, 0, larghezza, altezzaPannello);
    PanelTop->setAlignment(Qt::AlignCenter);
    PanelTop->setText(QStringLiteral("Incolla record da tabella "));
    PanelLavScroll->setObjectName(QStringLiteral("PanelLavScroll"));
    PanelLavScroll->setGeometry(0, altezzaPannello, larghezza, altezza - 2 * altezzaPannello);
    PanelLavScroll->setFrameShape(QFrame::NoFrame);
    PanelLav->setObjectName(QStringLiteral("PanelLav"));
    // PanelLav was created with no parent; from here the scroll area owns and deletes it.
    PanelLavScroll->setWidget(PanelLav);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setGeometry(0, altezza - altezzaPannello, larghezza, altezzaPannello);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setGeometry(461, 8, 75, 25);
    BitBtnOk->setDefault(true);
    BitBtnAnnulla->setObjectName(QStringLiteral("BitBtnAnnulla"));
    BitBtnAnnulla->setGeometry(24, 8, 75, 25);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ui::Protetto([this] { BitBtnOkClick(); }); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after setFixedSize, because the stored place is tested against the dialog's real size.
    Inizializzazione();
}

void TIncollaForm::Inizializzazione()
{
    // Only the place: the row is shared with windows of another size. Where
    // there is none, or it would leave the dialog on no screen (a window
    // closed minimised stores one far off), Qt centres the dialog when it
    // is shown.
    TIBDatabase *db = m_tabX->IBDatabase1;
    if (!db->Connected())
        return;
    std::optional<QPoint> posto;
    try {
        posto = PostoMemorizzato(m_tabX->GetNumUser(), m_dataModule->CodiceSituazione,
                                 m_dataModule->CodiceProgetto, *db);
    } catch (const std::exception &) {
        // No table of places: the default place.
    }
    if (posto && PostoRaggiungibile(QRect(*posto, size())))
        move(*posto);
}

// Rows are added and none is removed, so one call per dialog is expected. A value that fails does
// not stop the loop: the other rows are still built and the message comes after them.
void TIncollaForm::Costruisci(const QString &Titolo, CopiaDaIncollare Copia,
                              const TXMLIncollaType &Incolla, bool NascondiInvisibili)
{
    m_copia = std::move(Copia);
    m_incolla = Incolla;
    PanelTop->setText(Titolo);
    int i = 0;
    QLineEdit *primo = nullptr;
    QStringList nonCalcolati;
    QString causa;
    for (TXMLCampoPersIType campo : m_incolla.CampiPersI()) {
        const QString nome = campo.CampoI();
        auto *pulsante = new QPushButton(PanelLav);
        pulsante->setObjectName(QStringLiteral("B") + nome);
        // Rows are 30 pixels apart: for i = 2 the button is at y = 65 and its edit, a little lower
        // to line up with it, at y = 68.
        pulsante->setGeometry(20, 5 + 30 * i, 130, 25);
        const QString etichetta = campo.EtichettaI();
        pulsante->setText(etichetta.isEmpty() ? pulsante->objectName() : etichetta);
        auto *edit = new QLineEdit(PanelLav);
        edit->setObjectName(QStringLiteral("IB") + nome);
        edit->setGeometry(150, 8 + 30 * i, 280, 21);
        connect(pulsante, &QPushButton::clicked, edit, [edit] { edit->setFocus(); });
        const QString riporto = campo.RiportoI();
        try {
            // When TipoRiporto raises, setText is not reached and the edit stays empty.
            edit->setText(TipoRiporto(nome, riporto, m_copia.Copia, m_incolla, m_tabX->IBDatabase1,
                                      m_tabX->IBTransaction1));
        } catch (const std::exception &e) {
            // One failure (an archive that refuses every generator, say)
            // is told once, for all the fields it touched.
            nonCalcolati << nome;
            if (causa.isEmpty())
                causa = ui::TestoErrore(e);
        }
        // A hidden row still has its edit, so TestoEdit finds its value at the paste. It also
        // keeps its place in the count, which leaves a gap in the column of rows.
        if (NascondiInvisibili && riporto.contains(QLatin1String("Invisibile"))) {
            pulsante->hide();
            edit->hide();
        } else if (!primo) {
            primo = edit;
        }
        ++i;
    }
    if (!nonCalcolati.isEmpty())
        ui::messageDlg(QStringLiteral("Attenzione: impossibile calcolare il valore di %1: %2")
                           .arg(nonCalcolati.join(QStringLiteral(", ")), causa),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
    // The first field shown (the key, when a record is duplicated) is where
    // the user types first.
    if (primo)
        primo->setFocus();
    // The scroll area does not resize its widget, so its scrolling depends on this size: 7 rows
    // need 8 + 210 + 4 = 222 pixels and fit in the 230 available, 8 rows need 252 and scroll. The
    // 20 pixels taken from the width leave room for the vertical bar.
    PanelLav->setFixedSize(larghezza - 20, 8 + 30 * i + 4);
}

// No value means that the column has no edit here, which differs from an edit left empty: that one
// gives an empty text.
std::optional<QString> TIncollaForm::TestoEdit(const QString &Campo) const
{
    if (auto *edit = PanelLav->findChild<QLineEdit *>(QStringLiteral("IB") + Campo))
        return edit->text();
    return std::nullopt;
}

void TIncollaForm::BitBtnOkClick()
{
    if (DaDocumento) {
        IncollaDocumentoDati documento(m_tabX->IBDatabase1, m_tabX->IBTransaction1);
        // The callback reads the edit when the paste asks, so it gives the text as it is at this
        // click.
        documento.TestoEdit = [this](const QString &Campo) { return TestoEdit(Campo); };
        switch (documento.EseguiIncollaDocumento(m_copia)) {
        case EsitoDocumento::Riuscito:
            accept();
            break;
        case EsitoDocumento::Avviso:
            break; // open, with what was typed
        case EsitoDocumento::Fallito:
            reject();
            break;
        }
        return;
    }
    IncollaRecordDati incolla(m_tabX->IBDatabase1, m_tabX->IBTransaction1);
    incolla.TestoEdit = [this](const QString &Campo) { return TestoEdit(Campo); };
    // Looked up when the paste asks for it, not when the dialog is built.
    incolla.OpzioneRiferimento = [this] {
        return m_dataModule->ValoreTabX(QStringLiteral("CopiaIncollaOpz1"), false);
    };
    switch (incolla.EseguiIncollaRecord(m_copia, m_incolla)) {
    case EsitoIncolla::Riuscito:
        accept();
        break;
    case EsitoIncolla::Duplicati:
        // The dialog stays open with its edits untouched, so the user can change a value and press
        // OK again.
        break;
    case EsitoIncolla::Fallito:
        reject();
        break;
    }
}

} // namespace korvaf
