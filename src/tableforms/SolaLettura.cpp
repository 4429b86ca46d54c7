/*
 * Turns edit boxes into display boxes through their read-only flag and palette, with one overload
 * for single lines and one for memos.
 */
#include "tableforms/SolaLettura.h"

#include "grid/ColoriWindows.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

namespace korvaf {

namespace {

void coloraSfondo(QWidget &Casella)
{
    QPalette p = Casella.palette();
    p.setColor(QPalette::Base, ColoreDaTColor(clBackground));
    Casella.setPalette(p);
}

} // namespace

void PreparaSolaLettura(QLineEdit &Casella)
{
    Casella.setReadOnly(true);
    coloraSfondo(Casella);
    // The box is also the context of the connection, so the captured reference cannot be used
    // after its destruction.
    QObject::connect(&Casella, &QLineEdit::textChanged, &Casella,
                     [&Casella] { Casella.setCursorPosition(0); });
}

void PreparaSolaLettura(QPlainTextEdit &Casella)
{
    Casella.setReadOnly(true);
    coloraSfondo(Casella);
}

} // namespace korvaf
