#pragma once

#include <QString>
#include <QWidget>

namespace korvaf {

// The control of Radice named Nome, letter case aside; nullptr when none.
QWidget *ControlloPerNome(const QWidget &Radice, const QString &Nome);
// The text of an edit or a drop-down list (empty for anything else), and
// its setting.
QString TestoControllo(const QWidget *Controllo);
void SetTestoControllo(QWidget *Controllo, const QString &Testo);

} // namespace korvaf
