#pragma once

#include <QDialog>

class QComboBox;

namespace korvaf {

// Asks which user's grid layout to copy: the users that kept one, in a
// drop-down list. "Conferma" with no choice warns and stays; "Annulla"
// rejects.
class TAcqAspettoDaDEZGridForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAcqAspettoDaDEZGridForm(const QList<int> &utenti, QWidget *parent = nullptr);

    // The text of ComboUtente.
    QString CodiceUtenteScelto() const;
    QComboBox *ComboUtente() const { return m_combo; }

private:
    QComboBox *m_combo;
};

} // namespace korvaf
