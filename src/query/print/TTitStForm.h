#pragma once

#include "query/print/OpzioniStampaQuery.h"

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class GruppoScelte;

// The print options of a query's answer: title, note, lines per page, the
// kind of print, the report. The options are kept in the company's section
// of Kavrium.ini (OpzioniStampaQuery); OK writes them and hands the title,
// the note and the page numbering back.
class TTitStForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // Titolo, NumeraPagine and Note receive the choices on OK.
    TTitStForm(QWidget *owner, QString &Titolo, bool &NumeraPagine, const QString &Ditta, QString &Note);

    void OKBtnClick();
    void CancelBtnClick();
    void RadioGroup1Click();
    void ButtonSfogliaClick();

    // 1 OK, 2 Cancel.
    int Risultato = kCancel;
    // The print font (Arial 8) and the font the font dialog shows.
    QFont FontStampa;
    QFont FontDialog1;
    // The folder of the open dialog: only reports in it are accepted.
    QString DirectoryIniziale;

    QLabel *Label1;
    QLabel *LabelTitolo;
    QLineEdit *EditTitolo;
    QLabel *LabelNumeroRighe;
    QLineEdit *EditNumeroRigheStQuery;
    QLabel *LabelNote;
    QLineEdit *EditNoteDefault;
    QCheckBox *CheckNumeraPagine;
    QCheckBox *CheckStampaMemoEstesi;
    GruppoScelte *RadioGroup1;
    GruppoScelte *RadioGroup2;
    QLabel *LabelNomeReport;
    QLineEdit *EditNomeReport;
    QPushButton *ButtonSfoglia;
    QPushButton *ButtonEditReport;
    QPushButton *ButtonFontStampa;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString &m_titolo;
    bool &m_numeraPagine;
    QString &m_note;
    QString m_ditta;
    OpzioniStampaQuery m_opzioni;
};

} // namespace korvaf
