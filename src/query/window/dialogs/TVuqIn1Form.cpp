/*
 * Gives the one-value dialog base a plain text editor, created inside Bevel1 and handed to
 * ImpostaCampo.
 */
#include "query/window/dialogs/TVuqIn1Form.h"

#include <QFrame>
#include <QLineEdit>

namespace korvaf {

TVuqIn1Form::TVuqIn1Form(QWidget *owner)
    : DialogoUnValore(owner, QStringLiteral("VuqIn1Form"), QStringLiteral("Inserisci il valore:"))
{
    Edit1 = new QLineEdit(Bevel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ImpostaCampo(Edit1);
}

} // namespace korvaf
