#pragma once

#include "context/bootstrap/ChiamataFinestra.h"
#include "context/exports/ApritoriFinestre.h"

#include <QWidget>

namespace korvaf {

class TDataModuleKorvaF;

// The window that stands for one not built yet. It is opened as the real
// one will be (the call built for the user, the handle written to the
// host's log, modal or modeless, the call freed when it closes); its
// caption is the window's own followed by " - non ancora disponibile", and
// it only says so and closes.
class TFinestraNonDisponibile : public QWidget
{
public:
    TFinestraNonDisponibile(const QString &Titolo, TDataModuleKorvaF *&DataModule);

    ChiamataFinestra &Chiamata() { return m_chiamata; }

    static QString Didascalia(const QString &Titolo);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ChiamataFinestra m_chiamata;
};

// The routines of the host's functions: the options window of the external
// functions, and the stand-ins of the windows not built yet (the pastes
// return 0, the copy copies nothing and says so); and the stand-in of the
// query builder.
ApritoriFinestre apritoriIniziali();

} // namespace korvaf
