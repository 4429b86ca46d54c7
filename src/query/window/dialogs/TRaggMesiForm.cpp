/*
 * Collects a date field, a choice of year or month and an answer name, and turns them into a text
 * through EstrazioneAnniMesi. A change in the radio group updates the proposed name. OK runs
 * conferma, which verifies the three values together and only then fills TestoRisultato, sets
 * Risultato and accepts. Callers read those two members after ShowModal, whose return value is the
 * modal result and not Risultato.
 */
#include "query/window/dialogs/TRaggMesiForm.h"

#include "grid/TRadioGroup.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/EstrazioneAnniMesi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TRaggMesiForm::TRaggMesiForm(QWidget *owner, const QStringList &CampiData, TMemoryData &TabIntTmp)
    : QDialog(owner), m_tabIntTmp(TabIntTmp)
{
    setObjectName(QStringLiteral("RaggMesiForm"));
    setWindowTitle(QStringLiteral("Estrazione anni e mesi"));

    EditNomiCampi = new QComboBox(this);
    EditNomiCampi->setObjectName(QStringLiteral("EditNomiCampi"));
    EditNomiCampi->addItems(CampiData);
    // With no date fields the index is -1 and the current text is empty, which conferma passes to
    // Verifica as a missing field.
    EditNomiCampi->setCurrentIndex(CampiData.isEmpty() ? -1 : 0);
    ButtonAggiungiCampo = new QPushButton(QStringLiteral("Selezione campo data"), this);
    ButtonAggiungiCampo->setObjectName(QStringLiteral("ButtonAggiungiCampo"));
    ButtonAggiungiCampo->setAutoDefault(false);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Dato da estrarre:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The index itself, 0 for "Anno" and 1 for "Mese", goes to NomeProposto, Verifica and Testo,
    // so the order of the items carries meaning.
    RadioGroup1->SetItems({QStringLiteral("Anno"), QStringLiteral("Mese")});
    RadioGroup1->SetColumns(2);
    auto *etichettaNome = new QLabel(QStringLiteral("Nome campo di risposta:"), this);
    etichettaNome->setObjectName(QStringLiteral("Label1"));
    EditNomeCampoRisposta = new QLineEdit(this);
    EditNomeCampoRisposta->setObjectName(QStringLiteral("EditNomeCampoRisposta"));
    etichettaNome->setBuddy(EditNomeCampoRisposta);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto *campi = new QGridLayout;
    campi->addWidget(EditNomiCampi, 0, 0);
    campi->addWidget(ButtonAggiungiCampo, 0, 1);
    campi->addWidget(RadioGroup1, 1, 0, 1, 2);
    campi->addWidget(etichettaNome, 2, 0, 1, 2);
    campi->addWidget(EditNomeCampoRisposta, 3, 0, 1, 2);
    campi->setRowStretch(4, 1);
    auto *pulsanti = new QVBoxLayout;
    pulsanti->addWidget(OKBtn);
    pulsanti->addWidget(CancelBtn);
    pulsanti->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(campi, 1);
    layout->addLayout(pulsanti);
    resize(400, 190);

    // The button only moves the focus; the field used is the one the combo box shows when OK is
    // pressed.
    connect(ButtonAggiungiCampo, &QPushButton::clicked, this, [this] { EditNomiCampi->setFocus(); });
    // NomeProposto also receives the present text, and its answer replaces it, so it decides what
    // becomes of a name already typed.
    connect(RadioGroup1, &TRadioGroup::itemIndexChanged, this, [this](int indice) {
        EditNomeCampoRisposta->setText(
            EstrazioneAnniMesi::NomeProposto(indice, EditNomeCampoRisposta->text()));
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { ui::Protetto([&] { conferma(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TRaggMesiForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TRaggMesiForm::conferma()
{
    const QString campo = EditNomiCampi->currentText();
    const int dato = RadioGroup1->ItemIndex();
    const QString nome = EditNomeCampoRisposta->text();
    const QString rifiuto = EstrazioneAnniMesi::Verifica(campo, dato, nome);
    if (!rifiuto.isEmpty()) {
        // The choices stay as they are, for the user to mend.
        ui::showMessage(rifiuto);
        // The focus goes to the first control that can be at fault. An empty field name leads to
        // the combo box; with a field and index 0 or 1 only the name is left to correct. With a
        // field but index -1 the focus is not moved, as the missing choice is in the radio group.
        if (campo.isEmpty())
            EditNomiCampi->setFocus();
        else if (dato >= 0)
            EditNomeCampoRisposta->setFocus();
        return;
    }
    // The text is built before Risultato changes, so an exception here leaves the dialog open with
    // Risultato still 2.
    TestoRisultato = EstrazioneAnniMesi::Testo(campo, dato, nome);
    Risultato = 1;
    accept();
}

} // namespace korvaf
