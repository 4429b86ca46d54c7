/*
 * Picks the stored statement for a kind of row change, by reference so that it can be edited in
 * place.
 */
#include "platform/firebird/datasets/TIBUpdateSQL.h"

namespace korvaf {

TIBUpdateSQL::TIBUpdateSQL(QObject *owner) : QObject(owner) {}

QStringList &TIBUpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case ukModify: return m_modify;
    case ukInsert: return m_insert;
    // Leaves the switch for the return below, as a value outside the enum does.
    case ukDelete: break;
    }
    return m_delete;
}

const QStringList &TIBUpdateSQL::SQL(TUpdateKind kind) const
{
    return const_cast<TIBUpdateSQL *>(this)->SQL(kind);
}

} // namespace korvaf
