/*
 * Builds a fixed-size modal dialog around one input field that a derived class supplies. The
 * protected constructor lays out the frame, label and buttons; the derived class then creates its
 * field on Bevel1 and hands it to ImpostaCampo before ShowModal runs the dialog. The button
 * handlers record the choice in Risultato before closing, so it can be read once the dialog
 * returns.
 */
#include "query/window/dialogs/DialogoUnValore.h"

#include "platform/ui/UiService.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace korvaf {

DialogoUnValore::DialogoUnValore(QWidget *owner, const QString &nome, const QString &etichetta)
    : QDialog(owner)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Dialog"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(etichetta, Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // With auto-default off, Enter still presses OK while the focus is on Cancel.
    CancelBtn->setAutoDefault(false);

    setFixedSize(384, 116);
    Bevel1->setGeometry(8, 8, 281, 100);
    Label1->setGeometry(12, 16, 260, 32);
    OKBtn->setGeometry(300, 8, 75, 25);
    CancelBtn->setGeometry(300, 38, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Risultato = 1;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        reject();
    });
}

void DialogoUnValore::ImpostaCampo(QWidget *campo)
{
    m_campo = campo;
    Label1->setBuddy(campo);
    // The coordinates are relative to the field's parent, so the field must be a child of Bevel1
    // to sit under Label1.
    campo->setGeometry(12, 56, 258, 24);
}

int DialogoUnValore::ShowModal()
{
    return ui::current().runModal(*this);
}

void DialogoUnValore::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_campo)
        m_campo->setFocus();
}

} // namespace korvaf
