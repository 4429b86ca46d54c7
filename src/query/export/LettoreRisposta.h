#pragma once

#include <QList>
#include <QStringList>

#include <memory>

namespace korvaf {

class RispostaQuery;
class TDataSet;
class TField;
class TIBQuery;

// Walks the rows of an answer for an export, once, from the first.
//
// A Firebird answer is read again by a query of its own that keeps no rows
// (the grid's query is left as it is); an answer held in memory (computed
// columns) is walked in place, and its current row comes back at the end.
// Campi() are the answer's own fields, with the labels, widths and
// visibility the user gave them; Valore(i) is the field that holds the
// value of Campi()[i] on the current row.
class LettoreRisposta
{
public:
    // SulPosto: the answer itself is walked, whatever it is (the older
    // export, which reads what the window holds).
    explicit LettoreRisposta(RispostaQuery &Risposta, bool SulPosto = false);
    ~LettoreRisposta();
    LettoreRisposta(const LettoreRisposta &) = delete;
    LettoreRisposta &operator=(const LettoreRisposta &) = delete;

    const QList<TField *> &Campi() const { return m_campi; }
    bool InMemoria() const { return m_inMemoria; }
    // The answer's SQL text (a Firebird answer).
    QStringList SQL() const;

    // Rows of the answer: counted by the server, or the table's rows.
    qint64 Totale();

    void Apri();
    bool Fine() const;
    void Avanti();
    TField &Valore(int Indice) const;

private:
    RispostaQuery &m_risposta;
    TDataSet &m_answer;
    bool m_inMemoria;
    bool m_sulPosto;
    QList<TField *> m_campi;
    std::unique_ptr<TIBQuery> m_rilettura;
    QList<TField *> m_valori;
    QByteArray m_segnalibro;
    bool m_controlliSpenti = false;
};

} // namespace korvaf
