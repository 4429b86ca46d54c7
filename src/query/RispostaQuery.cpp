#include "query/RispostaQuery.h"

#include "query/ColumnCodes.h"

namespace korvaf {

RispostaQuery::RispostaQuery() : m_table(std::make_unique<TMemoryData>())
{
    m_query.SetParamCheck(false);
}

TDataSet &RispostaQuery::DataSet()
{
    if (m_inMemory)
        return *m_table;
    return m_query;
}

bool RispostaQuery::Attiva()
{
    return DataSet().Active();
}

void RispostaQuery::UsaQuery()
{
    m_table = std::make_unique<TMemoryData>();
    m_inMemory = false;
    m_workFile.clear();
}

void RispostaQuery::UsaTabella(std::unique_ptr<TMemoryData> Tabella, const QString &FileTabellaLavoro)
{
    m_query.Close();
    m_table = std::move(Tabella);
    m_inMemory = true;
    m_workFile = FileTabellaLavoro;
    if (m_table->Active())
        m_table->First();
}

void RispostaQuery::Chiudi()
{
    m_query.Close();
    m_table->Close();
}

void RispostaQuery::OrdinaPerColonne(const QList<int> &Colonne, bool Discendente, bool OrdineAggiunto)
{
    if (Colonne.isEmpty())
        return;
    if (m_inMemory) {
        const QList<TFieldDef *> defs = m_table->FieldDefList();
        QStringList names;
        for (int column : Colonne)
            if (column >= 1 && column <= defs.size())
                names << defs[column - 1]->Name();
        m_table->SortOnFields(names.join(QLatin1Char(';')), false, Discendente);
        m_table->First();
        return;
    }
    m_query.Close();
    QStringList lines = m_query.SQL();
    if (OrdineAggiunto)
        TogliOrderBy(lines);
    lines << LineeOrderBy(Colonne, Discendente);
    m_query.SetSQL(lines);
    m_query.Open();
}

} // namespace korvaf
