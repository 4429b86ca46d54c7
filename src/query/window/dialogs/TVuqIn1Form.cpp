#include "query/window/dialogs/TVuqIn1Form.h"

#include <QLineEdit>
#include "platform/ui/UiService.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace korvaf {

TVuqIn1Form::TVuqIn1Form(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VuqIn1Form"));
    setWindowTitle(QStringLiteral("Dialog"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Inserisci il valore:"), Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(Bevel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    setFixedSize(384, 116);
    Bevel1->setGeometry(8, 8, 281, 100);
    Label1->setGeometry(12, 16, 260, 32);
    Edit1->setGeometry(12, 56, 258, 24);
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

int TVuqIn1Form::ShowModal()
{
    return ui::current().runModal(*this);
}

void TVuqIn1Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}

} // namespace korvaf
