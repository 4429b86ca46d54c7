/*
 * Asks for the name of a count column and lets the dialog be accepted only with a name that
 * ColonneConteggio::VerificaNome does not refuse. "Ok" goes through conferma, while "Cancel"
 * rejects directly. The outcome is the modal result from ShowModal; the name and the check box are
 * left in their public controls for the caller to read. EditCampoFuoco is read-only for the user
 * and starts empty, so its text has to be set from outside.
 */
#include "query/window/dialogs/TQRaggruppamentiForm.h"

#include "platform/ui/UiService.h"
#include "query/window/ColonneConteggio.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

TQRaggruppamentiForm::TQRaggruppamentiForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("QRaggruppamentiForm"));
    setWindowTitle(QStringLiteral("QRaggruppamentiForm"));
    LabelSpiegazione = new QLabel(QStringLiteral("Conteggia i valori sul campo con il fuoco corrente per ogni "
                                                 "combinazione di valori differenti sui campi selezionati"),
                                  this);
    LabelSpiegazione->setObjectName(QStringLiteral("LabelSpiegazione"));
    LabelCampoFuoco = new QLabel(QStringLiteral("Campo con il fuoco corrente"), this);
    LabelCampoFuoco->setObjectName(QStringLiteral("LabelCampoFuoco"));
    EditCampoFuoco = new QLineEdit(this);
    EditCampoFuoco->setObjectName(QStringLiteral("EditCampoFuoco"));
    EditCampoFuoco->setReadOnly(true);
    LabelNomeConteggi = new QLabel(QStringLiteral("Nome colonna con conteggi"), this);
    LabelNomeConteggi->setObjectName(QStringLiteral("LabelNomeConteggi"));
    EditNomeConteggi = new QLineEdit(ColonneConteggio::kNomeConteggio, this);
    EditNomeConteggi->setObjectName(QStringLiteral("EditNomeConteggi"));
    LabelNomeConteggi->setBuddy(EditNomeConteggi);
    CheckBoxDeseleziona = new QCheckBox(QStringLiteral("Deseleziona tutti i campi"), this);
    CheckBoxDeseleziona->setObjectName(QStringLiteral("CheckBoxDeseleziona"));
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    // Enter in the name field presses this button and so goes through the same check as a click.
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Without this, Cancel would become the default button whenever it takes the focus.
    ButtonCancel->setAutoDefault(false);

    auto *campi = new QGridLayout;
    campi->addWidget(LabelCampoFuoco, 0, 0);
    campi->addWidget(EditCampoFuoco, 0, 1);
    campi->addWidget(LabelNomeConteggi, 1, 0);
    campi->addWidget(EditNomeConteggi, 1, 1);
    campi->addWidget(CheckBoxDeseleziona, 2, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelSpiegazione);
    layout->addLayout(campi);
    layout->addStretch();
    layout->addLayout(pulsanti);
    resize(701, 213);
    // The dialog is centred from its size, so resize has to come first. On an available area of
    // 1920 x 1080 at the origin the centres are (959, 539) and (350, 106), which puts the top left
    // corner at (609, 433). With no primary screen the position is left to the window system.
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());

    // Connecting to accept directly would skip the check of the name.
    connect(ButtonOk, &QPushButton::clicked, this, [this] { conferma(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TQRaggruppamentiForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TQRaggruppamentiForm::conferma()
{
    // VerificaNome answers with the reason for a refusal; an empty text means the name is
    // accepted.
    const QString rifiuto = ColonneConteggio::VerificaNome(EditNomeConteggi->text());
    if (!rifiuto.isEmpty()) {
        // The name stays, for the user to mend.
        ui::messageDlg(rifiuto, ui::MessageKind::Warning, ui::Buttons::Ok);
        // The focus is set after the message box has returned, so that typing can go on in the
        // name field.
        EditNomeConteggi->setFocus();
        return;
    }
    accept();
}

} // namespace korvaf
