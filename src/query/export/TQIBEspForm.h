#pragma once

#include "query/export/RegoleEsportazione.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korvaf {

class TTabXForm;

// The export options window: the kind of export, the destination, the
// separator and the memo options, and three ways to confirm it. Its
// settings are user parameters of the company (ParametriEsportazione).
// The rules live in RegoleEsportazione; this class wires the controls.
class TQIBEspForm : public QDialog
{
    Q_OBJECT

public:
    enum Esiti { EsitoSemplice = 1, EsitoChiudi = 2, EsitoApriFoglio = 8, EsitoApriUnione = 10 };

    // NomeFile and Separatore are written back at confirmation: the
    // destination (folder and name joined, or the table's name) and the
    // separator.
    TQIBEspForm(QWidget *Proprietario, QString &NomeFile, QString &Separatore, const QString &Ditta,
                TTabXForm *Contesto);

    int Esito() const { return m_esito; }
    QString TipoExport() const { return m_tipoExport; }
    int TipoScelto() const;
    QString StampaMemoEstesi() const { return m_stampaMemoEstesi; }
    QString StampaMemoEstesiTag() const { return m_stampaMemoEstesiTag; }
    QString DirectoryTemporanea() const { return m_directoryTemporanea; }

    bool LunghezzaFissa() const;
    bool RTFInChiaro() const;
    bool SaltaIntestazioni() const;
    bool QualificaCampi() const;
    QString Percorso() const;
    QString NomeFileScelto() const;
    QString ExcelPreimpostato() const;
    QString EseguibileExcel() const;

    // What the user set, and the same set again (kind, folder, name,
    // separator and options).
    RegoleEsportazione::SceltaEsportazione Scelta() const;
    void ApplicaScelta(const RegoleEsportazione::SceltaEsportazione &Scelta);

    // The parameter access of the window.
    QString CaricaParametro(const QString &Nome) const;
    void SalvaParametro(const QString &Nome, const QString &Valore);

    void EditTipoExportClick();
    void ButtonLunghezzaFissaClick();
    void ButtonPercorsoClick();
    void ButtonEsegExcelClick();
    void ButtonExcelPreimpostatoClick();
    void CheckStampaMemoEstesiClick();
    void CheckSaltaIntestazioniClick();
    void OKBtnClick();
    void BitBtnApriExcelClick();
    void ButtonApriExcelUnioneClick();
    void CancelBtnClick();

    void done(int Risultato) override;

protected:
    void showEvent(QShowEvent *Evento) override;

private:
    void CaricaImpostazioni();
    bool OKButton(bool ChiediSostituzione = true);
    bool VerificaEseguibileExcel();

    QString &m_nomeFile;
    QString &m_separatore;
    QString m_ditta;
    TTabXForm *m_contesto;
    QString m_nomeFileBase;
    QString m_directoryTemporanea;
    QString m_directoryExport;
    QString m_programmaExcel;
    QString m_stampaMemoEstesi;
    QString m_stampaMemoEstesiTag;
    QString m_tipoExport;
    int m_esito = EsitoChiudi;
    bool m_parametriSalvati = false;

    QPushButton *m_buttonNomeFile;
    QLineEdit *m_editNomeFile;
    QPushButton *m_buttonPercorso;
    QLineEdit *m_editPercorso;
    QPushButton *m_buttonEsegExcel;
    QLineEdit *m_editEseguibileExcel;
    QPushButton *m_buttonExcelPreimpostato;
    QLineEdit *m_editExcelPreimpostato;
    QPushButton *m_buttonSeparatore;
    QLineEdit *m_editSeparatore;
    QCheckBox *m_buttonLunghezzaFissa;
    QCheckBox *m_checkStampaMemoEstesi;
    QLabel *m_labelTag;
    QLineEdit *m_editTag;
    QCheckBox *m_checkRTF;
    QCheckBox *m_checkSaltaIntestazioni;
    QCheckBox *m_checkQualificaCampi;
    QGroupBox *m_editTipoExport;
    QButtonGroup *m_tipi;
    QPushButton *m_okBtn;
    QPushButton *m_apriExcel;
    QPushButton *m_apriUnione;
    QPushButton *m_cancelBtn;
};

} // namespace korvaf
