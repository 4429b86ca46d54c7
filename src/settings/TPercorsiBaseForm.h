#pragma once

#include "settings/ArchivioPercorsiBase.h"
#include "settings/TEditorRighe.h"

#include <memory>

namespace korvaf {

class TFramePercorsiBaseEdit1;
class TFramePercorsiBaseEdit2;

// The base paths window: the rows of PERCORSIBASE in a grid, the current
// one on the browse page, and the insert/edit page. A row being inserted
// or edited is locked against other users (ArchivioPercorsiBase) until it
// is stored or the change is cancelled; the window cannot close meanwhile.
// Opened modeless by the host.
class TPercorsiBaseForm : public TEditorRighe
{
public:
    TPercorsiBaseForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);
    ~TPercorsiBaseForm() override;

    void Inizializzazione();
    void SettaggioInterfaccia(unsigned char Stato);
    const QString &IDCorrente() const { return m_idCorrente; }

    TCSDGrid &GridPercorsiBase() const { return Griglia(); }
    TIBQuery &QueryPercorsiBase() const { return Query(); }
    TFramePercorsiBaseEdit1 &Frame1() const { return *m_frame1; }
    TFramePercorsiBaseEdit2 &Frame2() const { return *m_frame2; }

    void ButtonNuovoClick();
    void ButtonEditClick();
    void ButtonEliminaClick();
    void ButtonRefreshClick();
    void SpeedButton1Click();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick() override;

protected:
    void Rilascia() override;

private:
    // The rows read afresh, on the row ID or, when it is gone, on the same
    // place.
    void MostraRighe(const QString &ID);
    QString IDRigaCorrente() const;
    // Tells a lock that was not taken.
    void MostraBloccoFallito(int Esito);

    TDataModuleKorvaF *&m_cellaDataModule;
    QString m_idCorrente;
    std::unique_ptr<ArchivioPercorsiBase> m_archivio;
    TFramePercorsiBaseEdit1 *m_frame1 = nullptr;
    TFramePercorsiBaseEdit2 *m_frame2 = nullptr;
};

// The opener behind the host's ShowPercorsiBaseFormX: the window, modeless,
// when the archive could be opened; nothing otherwise.
void ApriPercorsiBaseForm(int UserNum, int IdFinestra);

} // namespace korvaf
