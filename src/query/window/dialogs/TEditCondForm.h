#pragma once

#include "query/QueryRows.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace korvaf {

// "EDITAZIONE CONDIZIONE QUERY": free editing of a condition, at most
// 1,024 characters (the editor takes no more). "OK" gives Risultato 1;
// "Cancel" and closing the window give 2.
class TEditCondForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMassimoCaratteri = kLunghezzaCondizione;

    explicit TEditCondForm(QWidget *owner = nullptr);

    int Risultato = 2;

    QPlainTextEdit *Memo1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The condition into the memo (a longer one is told and cut).
    void ImpostaCondizione(const QString &Condizione);
    // The memo's text as typed, line breaks included.
    QString Condizione() const;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void limita();
    bool m_limitando = false;
};

} // namespace korvaf
