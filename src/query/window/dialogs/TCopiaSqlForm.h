#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace korvaf {

class TIBFQuerForm;

// The engine's window after a copy-SQL run: the statement, read-only, and
// "Ok", which puts it on the clipboard and closes with the result 1. A
// plain window run modally.
class TCopiaSqlForm : public QWidget
{
    Q_OBJECT

public:
    TCopiaSqlForm(QWidget *Owner, TIBFQuerForm &Motore);

    QPlainTextEdit *MemoPerClipboard;
    QPushButton *ButtonOk;

    int ShowModal();

private:
    TIBFQuerForm &m_motore;
};

} // namespace korvaf
