/*
 * Lists the columns that SommaColonna::CampiSommabili gives for an answer and shows the sum of the
 * chosen one. calcola passes the answer and the field name to m_calcolo, and Formatta turns the
 * decimal text it returns into the text that is stored and shown. Several sums can be asked for
 * before "OK". The answer is held by reference and has to outlive the window.
 */
#include "query/window/dialogs/TSommaForm.h"

#include "platform/dataset/DataSet.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/SommaColonna.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TSommaForm::TSommaForm(QWidget *owner, TDataSet &TabRispTmp, const QString &DirLavoro,
                       const QString &BinDir, const QString &SezioneIni)
    : QWidget(owner, Qt::Window | Qt::Dialog),
      m_risposta(TabRispTmp),
      m_dirLavoro(DirLavoro),
      m_binDir(BinDir),
      m_sezioneIni(SezioneIni),
      m_calcolo(&SommaColonna::Calcola)
{
    setObjectName(QStringLiteral("SommaForm"));
    setWindowTitle(QStringLiteral("Calcolo somma"));

    auto *etichetta = new QLabel(QStringLiteral("Selezionare il campo da sommare:"), this);
    etichetta->setObjectName(QStringLiteral("Label1"));
    EditCampi = new QComboBox(this);
    EditCampi->setObjectName(QStringLiteral("EditCampi"));
    const QStringList campi = SommaColonna::CampiSommabili(TabRispTmp);
    EditCampi->addItems(campi);
    EditCampi->setCurrentIndex(campi.isEmpty() ? -1 : 0);
    etichetta->setBuddy(EditCampi);
    ButtonCalcolaSomma = new QPushButton(QStringLiteral("&Calcola somma"), this);
    ButtonCalcolaSomma->setObjectName(QStringLiteral("ButtonCalcolaSomma"));
    // With no column to sum the combo box has index -1 and the calculation cannot be started.
    ButtonCalcolaSomma->setEnabled(!campi.isEmpty());
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonCalcolaSomma);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(EditCampi);
    layout->addStretch();
    layout->addLayout(pulsanti);
    resize(340, 130);
    // The result stays 0 unless "OK" is pressed, so closing from the frame can be told apart.
    ui::setModalResult(*this, 0);

    connect(ButtonCalcolaSomma, &QPushButton::clicked, this,
            [this] { ui::Protetto([&] { calcola(); }); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        ui::setModalResult(*this, 1);
        close();
    });
}

void TSommaForm::SetCalcolo(CalcoloSomma Calcolo)
{
    // An empty function restores the default, which keeps m_calcolo callable; calling an empty
    // std::function would throw.
    m_calcolo = Calcolo ? std::move(Calcolo) : CalcoloSomma(&SommaColonna::Calcola);
}

int TSommaForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TSommaForm::calcola()
{
    const QString campo = EditCampi->currentText();
    if (campo.isEmpty())
        return;
    // The controls stay off while the answer is walked, whatever happens.
    struct Spenti
    {
        QWidget *a;
        QWidget *b;
        QWidget *c;
        // This runs on leaving calcola, by return or by exception, and so after the message box
        // has closed. Enabling the sum button without a test is right, since this point is reached
        // only with a field chosen.
        ~Spenti()
        {
            a->setEnabled(true);
            b->setEnabled(true);
            c->setEnabled(true);
        }
    } spenti{EditCampi, ButtonCalcolaSomma, ButtonOK};
    // If the calculation lets events through, no second sum can start and "OK" cannot close the
    // window meanwhile.
    EditCampi->setEnabled(false);
    ButtonCalcolaSomma->setEnabled(false);
    ButtonOK->setEnabled(false);
    // If the calculation throws, the assignment does not happen and UltimaSomma still gives the
    // previous text.
    m_ultimaSomma = SommaColonna::Formatta(m_calcolo(m_risposta, campo));
    ui::messageDlg(m_ultimaSomma, ui::MessageKind::Information, ui::Buttons::Ok);
}

} // namespace korvaf
