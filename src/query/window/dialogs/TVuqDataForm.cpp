#include "query/window/dialogs/TVuqDataForm.h"

#include "context/utilities/EditData.h"
#include "platform/ui/UiService.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace korvaf {

TVuqDataForm::TVuqDataForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VuqDataForm"));
    setWindowTitle(QStringLiteral("Dialog"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Inserisci la data:"), Bevel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditData1 = new TEditData(Bevel1);
    EditData1->setObjectName(QStringLiteral("EditData1"));
    Label1->setBuddy(EditData1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    setFixedSize(384, 116);
    Bevel1->setGeometry(8, 8, 281, 100);
    Label1->setGeometry(12, 16, 260, 32);
    EditData1->setGeometry(12, 56, 258, 24);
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

int TVuqDataForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TVuqDataForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditData1->setFocus();
}

} // namespace korvaf
