#include "context/utilities/VuqIn2Form.h"

#include "platform/ui/UiService.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace korvaf {

TVuqIn2Form::TVuqIn2Form(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setObjectName(QStringLiteral("VuqIn2Form"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Inserisci data e numero:"), Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(Bevel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(Bevel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Annulla"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    // Fixed places, as the form was drawn, so that callers can move a
    // control (the database-location code moves the label up).
    setFixedSize(384, 116);
    Bevel1->setGeometry(8, 8, 281, 100);
    Label1->setGeometry(12, 16, 260, 32);
    Label1->setWordWrap(true);
    Edit1->setGeometry(12, 56, 125, 24);
    Edit2->setGeometry(145, 56, 125, 24);
    OKBtn->setGeometry(300, 8, 75, 25);
    CancelBtn->setGeometry(300, 38, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        m_esito.Conferma();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        m_esito.Annulla();
        reject();
    });
}

int TVuqIn2Form::ShowModal()
{
    return ui::current().runModal(*this);
}

void TVuqIn2Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The whole window, its frame included, goes to the centre.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Edit1->setFocus();
}

} // namespace korvaf
