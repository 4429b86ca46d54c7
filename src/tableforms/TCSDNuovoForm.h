#pragma once

#include "tableforms/RichiestaDEZ.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace korvaf {

class TIBTransaction;

// What the record dialog takes from the table window that owns it.
struct OrigineNuovoForm
{
    const RichiestaDEZ *Richiesta = nullptr;
    QString NomeTabella;
    // The window's database and transaction: catalogue, generator and
    // decodes.
    TIBTransaction *Transazione = nullptr;
    int NumUtente = 0;
};

// The record dialog: one row per field of the table (the request's
// CampiVis first, then the catalogue's fields in field order), whose input
// "IB" + field the table window reads back after OK. In new mode the
// generator field gets the generator's next value.
class TCSDNuovoForm : public QDialog
{
public:
    enum class Modo { Nuovo, Edita };

    // The dialog for a new record (the generator field drawn) and for the
    // current one (the caller writes its values).
    static std::unique_ptr<TCSDNuovoForm> CreateNuovo(QWidget *Owner, const OrigineNuovoForm &Origine);
    static std::unique_ptr<TCSDNuovoForm> CreateEdita(QWidget *Owner, const OrigineNuovoForm &Origine);

    Modo Modalita() const { return m_modo; }
    const QString &PrimoCampo() const { return m_primoCampo; }
    // The input of a field, letter case aside; nullptr when none.
    QWidget *Input(const QString &Campo) const;
    QString TestoInput(const QString &Campo) const;
    void SetTestoInput(const QString &Campo, const QString &Testo);

    // The generator's next value as text; empty when that fails.
    QString OttieniDaGeneratore(const QString &NomeGeneratore);

    void IButtonClick(QWidget *Sender);
    void IButtonCClick(QWidget *Sender);
    void IButtonRicClick(QWidget *Sender);
    void IEditDecod(QWidget *Sender);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCSDNuovoForm(QWidget *Owner, const OrigineNuovoForm &Origine, Modo Modalita);
    void CreaRighe();

    OrigineNuovoForm m_origine;
    Modo m_modo;
    QString m_primoCampo;
    QLabel *m_panelTop = nullptr;
    QWidget *m_lavoro = nullptr;
};

} // namespace korvaf
