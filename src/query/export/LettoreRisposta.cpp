/*
 * Walks the rows of an answer forward, either through a second query with the same SQL or on the
 * answer's own data set. Apri chooses the way and pairs each answer field with the field that
 * supplies its value. Fine, Avanti and Valore then follow that choice, which they read from the
 * presence of m_rilettura or from m_valori, so Apri must be called first.
 */
#include "query/export/LettoreRisposta.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "query/ConteggioRisposta.h"
#include "query/RispostaQuery.h"

#include <stdexcept>

namespace korvaf {

LettoreRisposta::LettoreRisposta(RispostaQuery &Risposta, bool SulPosto)
    : m_risposta(Risposta), m_answer(Risposta.DataSet()), m_inMemoria(Risposta.InMemoria()), m_sulPosto(SulPosto)
{
    m_campi = m_answer.FieldList();
}

LettoreRisposta::~LettoreRisposta()
{
    // The second query did not move the answer, so there is no row or control to restore.
    if (m_rilettura) {
        m_rilettura->Close();
        return;
    }
    if (m_controlliSpenti) {
        try {
            if (!m_segnalibro.isEmpty() && m_answer.BookmarkValid(m_segnalibro))
                m_answer.GotoBookmark(m_segnalibro);
            else
                m_answer.First();
        } catch (...) {
            // The answer stays where the walk left it.
        }
        m_answer.EnableControls();
    }
}

QStringList LettoreRisposta::SQL() const
{
    return m_risposta.Query().SQL();
}

qint64 LettoreRisposta::Totale()
{
    if (m_inMemoria)
        return m_answer.RecordCount();
    TIBQuery &query = m_risposta.Query();
    return conteggiorisposta::ContaRighe(query, query.SQL());
}

void LettoreRisposta::Apri()
{
    if (m_inMemoria || m_sulPosto) {
        // The bookmark must be taken before First() moves the cursor, or the destructor would have
        // no row to return to.
        m_segnalibro = m_answer.GetBookmark();
        m_answer.DisableControls();
        m_controlliSpenti = true;
        m_answer.First();
        m_valori = m_campi;
        return;
    }
    TIBQuery &query = m_risposta.Query();
    m_rilettura = std::make_unique<TIBQuery>();
    m_rilettura->SetDatabase(query.Database());
    m_rilettura->SetTransaction(query.EffectiveTransaction());
    m_rilettura->SetParamCheck(false);
    m_rilettura->SetUniDirectional(true);
    m_rilettura->SetBufferChunks(1000);
    m_rilettura->SetSQL(query.SQL());
    m_rilettura->Open();
    const QList<TField *> letti = m_rilettura->FieldList();
    m_valori.clear();
    for (TField *campo : m_campi) {
        // Fields are matched by number, not by place in the list, so the two lists may be ordered
        // differently. Numbers start from 1: field 3 reads letti[2], while number 0 gives -1 and
        // raises.
        const int posizione = campo->FieldNo() - 1;
        if (posizione < 0 || posizione >= letti.size())
            throw std::runtime_error(
                QStringLiteral("La colonna \"%1\" della risposta non si trova più nella query")
                    .arg(campo->FieldName())
                    .toStdString());
        m_valori << letti[posizione];
    }
}

bool LettoreRisposta::Fine() const
{
    return m_rilettura ? m_rilettura->Eof() : m_answer.Eof();
}

void LettoreRisposta::Avanti()
{
    if (m_rilettura)
        m_rilettura->Next();
    else
        m_answer.Next();
}

TField &LettoreRisposta::Valore(int Indice) const
{
    return *m_valori.at(Indice);
}

} // namespace korvaf
