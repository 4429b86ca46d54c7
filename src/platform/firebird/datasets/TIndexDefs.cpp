/*
 * Keeps index definitions in the order they were added: lookups scan them for the first match, and
 * Update hands the whole list to the reader given at construction.
 */
#include "platform/firebird/datasets/TIndexDefs.h"

namespace korvaf {

const TIndexDef *TIndexDefs::Find(const QString &name) const
{
    const int index = IndexOf(name);
    // Points into m_items, so it must not be kept across Add, Clear or Update.
    return index >= 0 ? &m_items.at(index) : nullptr;
}

int TIndexDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TIndexDefs::Add(const QString &name, const QString &fields, TIndexOptions options)
{
    m_items.append(TIndexDef(name, fields, options));
}

void TIndexDefs::Update()
{
    // Nothing is cleared here: emptying the old items is left to the reader.
    if (m_reader)
        m_reader(*this);
}

} // namespace korvaf
