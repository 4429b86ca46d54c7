#pragma once

#include "memdata/MemoryData.h"
#include "platform/firebird/datasets/TIBQuery.h"

#include <QStringList>

#include <memory>

namespace korvaf {

// The answer of a query: the Firebird query, or (when the program computed
// some columns) an in-memory table with the rows of the work table that
// was written for it. Whatever reruns or sorts the answer asks this object.
class RispostaQuery
{
public:
    // Rows the Firebird query reads at a time (the first of them when it
    // opens).
    static constexpr int kRigheLettePerVolta = 100;

    RispostaQuery();
    RispostaQuery(const RispostaQuery &) = delete;
    RispostaQuery &operator=(const RispostaQuery &) = delete;

    TIBQuery &Query() { return m_query; }
    TMemoryData &Tabella() { return *m_table; }
    // True when the in-memory table answers.
    bool InMemoria() const { return m_inMemory; }
    // The dataset that answers.
    TDataSet &DataSet();
    bool Attiva();
    // The file of the work table behind the in-memory answer (empty for
    // the Firebird query).
    const QString &FileTabellaLavoro() const { return m_workFile; }

    // The Firebird query answers again (the table is closed and emptied).
    void UsaQuery();
    // The in-memory table, already filled, answers; the query is closed.
    void UsaTabella(std::unique_ptr<TMemoryData> Tabella, const QString &FileTabellaLavoro);
    void Chiudi();

    // Sorts the answer by column numbers (1-based, among the field
    // definitions): the query gets ORDER BY lines (replacing the ones a
    // previous call added when OrdineAggiunto) and opens again; the table
    // is sorted in memory.
    void OrdinaPerColonne(const QList<int> &Colonne, bool Discendente, bool OrdineAggiunto);

private:
    TIBQuery m_query;
    std::unique_ptr<TMemoryData> m_table;
    bool m_inMemory = false;
    QString m_workFile;
};

} // namespace korvaf
