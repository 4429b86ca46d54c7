#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace korvaf {

// The whole text of a memo or blob of the answer, read-only. A plain
// window run modally; "Chiudi" closes it.
class TMostraMemoForm : public QWidget
{
    Q_OBJECT

public:
    TMostraMemoForm(QWidget *Owner, const QString &NomeCampo, const QString &Testo);

    QPlainTextEdit *Memo;
    QPushButton *ButtonChiudi;
};

} // namespace korvaf
