#pragma once

#include "context/bootstrap/ChiamataFinestra.h"
#include "settings/ArchivioPercorsiProgrammi.h"

#include <QWidget>

class QStackedWidget;

namespace korvaf {

class TCSDGrid;
class TDataModuleKorvaF;
class TDataSource;
class TFramePercorsiProgrammiEdit1;
class TFramePercorsiProgrammiEdit2;
class TIBQuery;
class TTabXForm;

// The program paths window: the rows of PERCORSIPROGRAMMI in a grid and a
// two-page editor. Nothing is written before Memorizza and no row is
// locked: of two users saving one row the later save wins. The window
// cannot close while a row is being inserted or edited. A plain window,
// opened by the host modeless or modally.
class TPercorsiProgrammiForm : public QWidget
{
public:
    enum Stato : unsigned char { Consultazione = 0, Inserimento = 1, Modifica = 2 };

    TPercorsiProgrammiForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);
    ~TPercorsiProgrammiForm() override;

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;

    void Inizializzazione();
    void SettaggioInterfaccia(unsigned char Stato);
    unsigned char StatoInterfaccia() const { return m_stato; }
    bool Memorizzazione();

    TCSDGrid &GridPercorsiProgrammi() const { return *m_grid; }
    TIBQuery &QueryPercorsiProgrammi() const { return *m_query; }
    TFramePercorsiProgrammiEdit1 &Frame1() const { return *m_frame1; }
    TFramePercorsiProgrammiEdit2 &Frame2() const { return *m_frame2; }

    void ButtonNuovoClick();
    void ButtonEditClick();
    void ButtonEliminaClick();
    void ButtonAnnullaClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void QueryBeforeOpen();
    void QueryBeforeClose();
    DatiPercorsoProgramma RigaCorrente() const;
    // The rows read afresh, on the row of the key or, when it is gone, on
    // the same place.
    void MostraRighe(const DatiPercorsoProgramma *Chiave);

    ChiamataFinestra m_chiamata;
    unsigned char m_stato = Consultazione;
    DatiPercorsoProgramma m_chiaveCorrente;

    QStackedWidget *m_notebook = nullptr;
    TFramePercorsiProgrammiEdit1 *m_frame1 = nullptr;
    TFramePercorsiProgrammiEdit2 *m_frame2 = nullptr;
    TCSDGrid *m_grid = nullptr;
    TIBQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
};

// The openers behind ShowPercorsiProgrammiFormX (modeless, "BinDir" from
// the user parameter "Directory bin") and ShowPercorsiProgrammiArcFormX
// (modal, "BinDir" from "Directorybin", else "Directory bin"): the window
// only when the archive could be opened.
void ApriPercorsiProgrammiForm(int UserNum, int IdFinestra);
void ApriPercorsiProgrammiArcForm(int UserNum, int IdFinestra);

} // namespace korvaf
