/*
 * Reaches the inputs of a window by object name and reads or writes their text whatever their
 * kind. The caller finds the widget first, then passes it to the two text functions, which try
 * edit, combo box and plain-text box in turn.
 */
#include "tableforms/ControlloPerNome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace korvaf {

QWidget *ControlloPerNome(const QWidget &Radice, const QString &Nome)
{
    // The search goes down through all levels below Radice but does not test Radice itself; the
    // first match wins.
    const QList<QWidget *> figli = Radice.findChildren<QWidget *>();
    for (QWidget *figlio : figli)
        if (figlio->objectName().compare(Nome, Qt::CaseInsensitive) == 0)
            return figlio;
    return nullptr;
}

QString TestoControllo(const QWidget *Controllo)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(Controllo))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(Controllo))
        return combo->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(Controllo))
        return memo->toPlainText();
    return {};
}

void SetTestoControllo(QWidget *Controllo, const QString &Testo)
{
    // The cast of a null pointer gives null, so a null Controllo, like a widget of another kind,
    // is left alone.
    if (auto *edit = qobject_cast<QLineEdit *>(Controllo)) {
        edit->setText(Testo);
        // A box that only shows a value shows its start.
        if (edit->isReadOnly())
            edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(Controllo))
        combo->setCurrentText(Testo);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(Controllo))
        memo->setPlainText(Testo);
}

} // namespace korvaf
