/*
 * Gives the one-value dialog base a date editor, created inside Bevel1 and handed to ImpostaCampo
 * as its field.
 */
#include "query/window/dialogs/TVuqDataForm.h"

#include "context/utilities/EditData.h"

#include <QFrame>

namespace korvaf {

TVuqDataForm::TVuqDataForm(QWidget *owner)
    : DialogoUnValore(owner, QStringLiteral("VuqDataForm"), QStringLiteral("Inserisci la data:"))
{
    EditData1 = new TEditData(Bevel1);
    EditData1->setObjectName(QStringLiteral("EditData1"));
    ImpostaCampo(EditData1);
}

} // namespace korvaf
