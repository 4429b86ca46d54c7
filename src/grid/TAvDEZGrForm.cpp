/*
 * Builds a warning window with two buttons and records the answer both in Risultato and through
 * ui::setModalResult. The two are written together in each place, so that they agree whichever one
 * the caller reads.
 */
#include "grid/TAvDEZGrForm.h"

#include "platform/ui/UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

const QString TAvDEZGrForm::kTesto = QStringLiteral(
    "ATTENZIONE CON QUESTA OPERAZIONE SI PERDONO TUTTE LE PERSONALIZZAZIONI DELL'ASPETTO DELLA "
    "GRIGLIA.\r\nPREMERE CANCEL SE NON SI STA CAPENDO COSA SI STA FACENDO");

TAvDEZGrForm::TAvDEZGrForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AvDEZGrForm"));
    setWindowTitle(QStringLiteral("Avviso"));
    auto *testo = new QLabel(kTesto, this);
    testo->setObjectName(QStringLiteral("LabelAvviso"));
    testo->setWordWrap(true);
    testo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    auto *annulla = new QPushButton(QStringLiteral("Cancel"), this);
    annulla->setObjectName(QStringLiteral("ButtonCancel"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);
    pulsanti->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(testo);
    layout->addLayout(pulsanti);
    resize(460, 140);
    // Hands over the starting value, 2, before any click, so that closing the window without
    // pressing a button counts as a refusal.
    ui::setModalResult(*this, Risultato);
    // The answer is stored before close(), since whoever waits for the window may read it as soon
    // as it closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        Risultato = 1;
        ui::setModalResult(*this, Risultato);
        close();
    });
    connect(annulla, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        ui::setModalResult(*this, Risultato);
        close();
    });
}

} // namespace korvaf
