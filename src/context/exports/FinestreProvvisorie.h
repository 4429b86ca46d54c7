#pragma once

#include "context/exports/ApritoriFinestre.h"

#include <QWidget>

namespace korvaf {

// The window that stands for one not built yet: its caption is the
// window's own followed by " - non ancora disponibile", and it only says
// so and closes.
class TFinestraNonDisponibile : public QWidget
{
public:
    explicit TFinestraNonDisponibile(const QString &Titolo);

    static QString Didascalia(const QString &Titolo);
};

// The routines of the windows not built yet: each shows its stand-in
// window (modal where the real one is), the pastes return 0 and the copy
// copies nothing.
ApritoriFinestre apritoriProvvisori();

} // namespace korvaf
