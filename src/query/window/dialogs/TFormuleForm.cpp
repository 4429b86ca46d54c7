#include "query/window/dialogs/TFormuleForm.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/Formule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TFormuleForm::TFormuleForm(QWidget *owner, TMemoryData &TabIntTmp)
    : QDialog(owner), m_tabIntTmp(TabIntTmp)
{
    setObjectName(QStringLiteral("FormuleForm"));
    setWindowTitle(QStringLiteral("Inserisci Formule"));

    EditNomiCampi = new QComboBox(this);
    EditNomiCampi->setObjectName(QStringLiteral("EditNomiCampi"));
    EditNomiCampi->setEditable(true);
    EditNomiCampi->addItems(Formule::NomiCampi(TabIntTmp));
    QString corrente;
    if (TabIntTmp.Active() && !TabIntTmp.IsEmpty())
        corrente = TabIntTmp.FieldByName(QStringLiteral("Nome"))->AsString();
    EditNomiCampi->setEditText(corrente);
    ButtonAggiungiCampo = new QPushButton(QStringLiteral("Aggiungi campo alla formula"), this);
    ButtonAggiungiCampo->setObjectName(QStringLiteral("ButtonAggiungiCampo"));
    ButtonAggiungiCampo->setAutoDefault(false);
    auto *etichettaFormula = new QLabel(QStringLiteral("Formula:"), this);
    etichettaFormula->setObjectName(QStringLiteral("Label1"));
    EditFormula = new QLineEdit(this);
    EditFormula->setObjectName(QStringLiteral("EditFormula"));
    EditFormula->setMaxLength(Formule::kMassimoCondizione);
    etichettaFormula->setBuddy(EditFormula);
    auto *etichettaNome = new QLabel(QStringLiteral("Nome campo di risposta:"), this);
    etichettaNome->setObjectName(QStringLiteral("Label2"));
    EditNomeCampoRisposta = new QLineEdit(this);
    EditNomeCampoRisposta->setObjectName(QStringLiteral("EditNomeCampoRisposta"));
    etichettaNome->setBuddy(EditNomeCampoRisposta);
    MemoAiuto = new QPlainTextEdit(Formule::kAiuto, this);
    MemoAiuto->setObjectName(QStringLiteral("MemoAiuto"));
    MemoAiuto->setReadOnly(true);
    MemoAiuto->setFocusPolicy(Qt::NoFocus);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto *campi = new QGridLayout;
    campi->addWidget(EditNomiCampi, 0, 0);
    campi->addWidget(ButtonAggiungiCampo, 0, 1);
    campi->addWidget(etichettaFormula, 1, 0, 1, 2);
    campi->addWidget(EditFormula, 2, 0, 1, 2);
    campi->addWidget(etichettaNome, 3, 0, 1, 2);
    campi->addWidget(EditNomeCampoRisposta, 4, 0, 1, 2);
    campi->setRowStretch(5, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(OKBtn);
    pulsanti->addWidget(CancelBtn);
    auto *sinistra = new QVBoxLayout;
    sinistra->addLayout(campi);
    sinistra->addLayout(pulsanti);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(sinistra, 1);
    layout->addWidget(MemoAiuto, 1);
    resize(820, 330);

    connect(ButtonAggiungiCampo, &QPushButton::clicked, this,
            [this] { EditFormula->setText(EditFormula->text() + EditNomiCampi->currentText()); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { ui::Protetto([&] { conferma(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormuleForm::TestoCondizione() const
{
    return Formule::TestoCondizione(EditFormula->text(), EditNomeCampoRisposta->text());
}

int TFormuleForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TFormuleForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditFormula->setFocus();
}

void TFormuleForm::conferma()
{
    const QString rifiuto = Formule::Verifica(EditFormula->text(), EditNomeCampoRisposta->text());
    if (rifiuto == Formule::kFormulaNonImpostata) {
        // Nothing to insert: the dialog closes and Risultato stays as it was.
        ui::showMessage(rifiuto);
        reject();
        return;
    }
    if (!rifiuto.isEmpty()) {
        // What was typed stays, for the user to mend.
        ui::messageDlg(rifiuto, ui::MessageKind::Warning, ui::Buttons::Ok);
        const bool nomeRifiutato = rifiuto.contains(QStringLiteral("nome del campo"));
        (nomeRifiutato ? EditNomeCampoRisposta : EditFormula)->setFocus();
        return;
    }
    Risultato = 1;
    accept();
}

} // namespace korvaf
