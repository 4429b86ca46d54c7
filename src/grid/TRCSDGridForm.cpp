/*
 * Builds the grid's search window with each control at a fixed pixel position and with its
 * starting value, and ends its modal run. No signal is connected here, so the code that opens the
 * window has to bind the handlers before running it. The controls are children of the window and
 * are destroyed with it. The date editors and Label2 start hidden in the area that the search type
 * group occupies, so the window opens in its text search form.
 */
#include "grid/TRCSDGridForm.h"

#include "context/utilities/EditData.h"
#include "grid/TRadioGroup.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korvaf {

namespace {

// Sets the object name and hands back the same pointer with its concrete type, so that a control
// is created, named and stored in one expression.
template <typename T>
T *nominato(T *controllo, const char *nome)
{
    controllo->setObjectName(QString::fromLatin1(nome));
    return controllo;
}

} // namespace

// Qt::Dialog makes this a window of its own even when it has an owner, which still deletes it as
// its child.
TRCSDGridForm::TRCSDGridForm(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("RCSDGridForm"));
    setFixedSize(262, 183);

    Label1 = nominato(new QLabel(QStringLiteral("Stringa di ricerca"), this), "Label1");
    Label1->setGeometry(8, 6, 246, 16);
    EditStringa = nominato(new QLineEdit(this), "EditStringa");
    EditStringa->setGeometry(8, 22, 246, 22);

    EditTipoRicerca =
        nominato(new TRadioGroup(QStringLiteral(" Tipo ricerca "), this), "EditTipoRicerca");
    EditTipoRicerca->setGeometry(8, 48, 246, 42);
    EditTipoRicerca->SetColumns(3);
    EditTipoRicerca->SetItems({QStringLiteral(">="), QStringLiteral("LIKE %%"),
                               QStringLiteral("LIKE %")});
    // The index is set after the items, because TRadioGroup checks it against the buttons that
    // exist and would choose none if there were none yet.
    EditTipoRicerca->SetItemIndex(0);

    EditUpper = nominato(new QCheckBox(QStringLiteral("Upper"), this), "EditUpper");
    EditUpper->setGeometry(8, 94, 100, 20);
    EditUpper->setChecked(true);
    ButtonAggRete = nominato(new QToolButton(this), "ButtonAggRete");
    ButtonAggRete->setText(QStringLiteral("&+"));
    ButtonAggRete->setGeometry(230, 93, 24, 22);

    EditOrdinamento = nominato(new TRadioGroup(QStringLiteral(" Tipo ordinamento "), this),
                               "EditOrdinamento");
    EditOrdinamento->setGeometry(8, 116, 246, 42);
    EditOrdinamento->SetColumns(3);
    EditOrdinamento->SetItems(
        {QStringLiteral("No"), QStringLiteral("Cresc."), QStringLiteral("Decres.")});
    EditOrdinamento->SetItemIndex(1);

    EditData1 = nominato(new TEditData(this), "EditData1");
    EditData1->setGeometry(8, 70, 110, 22);
    EditData1->hide();
    Label2 = nominato(new QLabel(QStringLiteral("e (facoltativo):"), this), "Label2");
    Label2->setGeometry(8, 48, 246, 16);
    Label2->hide();
    EditData2 = nominato(new TEditData(this), "EditData2");
    EditData2->setGeometry(8, 66, 110, 22);
    EditData2->hide();

    EditGenerica = nominato(new QCheckBox(QStringLiteral("Generica"), this), "EditGenerica");
    EditGenerica->setGeometry(8, 160, 100, 20);
    // Generica and Esegui start disabled, so neither responds until the binding code enables it.
    EditGenerica->setEnabled(false);
    ButtonEsegui = nominato(new QToolButton(this), "ButtonEsegui");
    ButtonEsegui->setText(QStringLiteral("Esegui"));
    ButtonEsegui->setGeometry(180, 159, 74, 22);
    ButtonEsegui->setEnabled(false);
}

void TRCSDGridForm::Chiudi()
{
    // The result is set before close(), so that it is in place when the window goes away.
    ui::setModalResult(*this, 2);
    close();
}

} // namespace korvaf
