#pragma once

#include "context/bootstrap/ChiamataFinestra.h"

#include <QList>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace korvaf {

class TDataModuleKorvaF;
class TFrameSalvaPDF;
class TTabXForm;

// The PDF-archiving settings of the eight document kinds, one page each,
// kept as values of TABX for all users. Read once when the window opens;
// Ok checks every page first and then stores all of them or none. A plain
// window, opened by the host modeless; its position is kept.
class TSalvaPDFForm : public QWidget
{
public:
    // Reads the stored values; a failure to read raises (EIBError).
    TSalvaPDFForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;

    void Inizializzazione();

    const QList<TFrameSalvaPDF *> &Frames() const { return m_frames; }
    QStackedWidget &NotebookSalvaPDF() const { return *m_notebook; }
    QTabBar &TabSetSalvaPDF() const { return *m_tabSet; }

    // False when nothing was stored (a page that fails its checks, a
    // failed write); the window then stays open.
    bool ButtonOkClick();
    void ButtonCancelClick();
    void MostraPagina(int Pagina);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ChiamataFinestra m_chiamata;
    QStackedWidget *m_notebook = nullptr;
    QTabBar *m_tabSet = nullptr;
    QList<TFrameSalvaPDF *> m_frames;
};

// The opener behind ShowSalvaPDFFormX: the window only when the archive
// could be opened.
void ApriSalvaPDFForm(int UserNum, int IdFinestra);

} // namespace korvaf
