#pragma once

#include "context/bootstrap/ChiamataFinestra.h"
#include "settings/ArchivioPercorsiBase.h"

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace korvaf {

class TCSDGrid;
class TDataModuleKorvaF;
class TDataSource;
class TFramePercorsiBaseEdit1;
class TFramePercorsiBaseEdit2;
class TIBQuery;
class TTabXForm;

// The base paths window: the rows of PERCORSIBASE in a grid, the current
// one on the browse page, and the insert/edit page. A row being inserted
// or edited is locked against other users (ArchivioPercorsiBase) until it
// is stored or the change is cancelled; the window cannot close meanwhile.
// A plain window, opened modeless by the host.
class TPercorsiBaseForm : public QWidget
{
public:
    enum Stato : unsigned char { Consultazione = 0, Inserimento = 1, Modifica = 2 };

    TPercorsiBaseForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);
    ~TPercorsiBaseForm() override;

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;

    void Inizializzazione();
    void CaricaIcona();
    void SettaggioInterfaccia(unsigned char Stato);
    unsigned char StatoInterfaccia() const { return m_stato; }
    const QString &IDCorrente() const { return m_idCorrente; }

    TCSDGrid &GridPercorsiBase() const { return *m_grid; }
    TIBQuery &QueryPercorsiBase() const { return *m_query; }
    TFramePercorsiBaseEdit1 &Frame1() const { return *m_frame1; }
    TFramePercorsiBaseEdit2 &Frame2() const { return *m_frame2; }

    void ButtonNuovoClick();
    void ButtonEditClick();
    void ButtonEliminaClick();
    void ButtonRefreshClick();
    void SpeedButton1Click();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NotebookPageChanged(int Pagina);
    void QueryPercorsiBaseBeforeOpen();
    void QueryPercorsiBaseBeforeClose();
    // The rows read afresh (the list's transaction restarted), on the row
    // ID or, when it is gone, on the same place.
    void MostraRighe(const QString &ID);
    QString IDRigaCorrente() const;
    // Tells a lock that was not taken.
    void MostraBloccoFallito(int Esito);

    ChiamataFinestra m_chiamata;
    TDataModuleKorvaF *&m_cellaDataModule;
    unsigned char m_stato = Consultazione;
    QString m_idCorrente;
    std::unique_ptr<ArchivioPercorsiBase> m_archivio;

    QStackedWidget *m_notebook = nullptr;
    TFramePercorsiBaseEdit1 *m_frame1 = nullptr;
    TFramePercorsiBaseEdit2 *m_frame2 = nullptr;
    TCSDGrid *m_grid = nullptr;
    TIBQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
};

// The opener behind the host's ShowPercorsiBaseFormX: the window, modeless,
// when the archive could be opened; nothing otherwise.
void ApriPercorsiBaseForm(int UserNum, int IdFinestra);

} // namespace korvaf
