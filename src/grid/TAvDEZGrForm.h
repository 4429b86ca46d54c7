#pragma once

#include <QWidget>

namespace korvaf {

// The warning before a grid's layout is thrown away: "OK" goes on
// (Risultato 1), "Cancel" or closing the window does not (Risultato 2).
// A plain window run modally; its modal result is Risultato.
class TAvDEZGrForm : public QWidget
{
    Q_OBJECT

public:
    explicit TAvDEZGrForm(QWidget *parent = nullptr);

    int Risultato = 2;

    static const QString kTesto;
};

} // namespace korvaf
