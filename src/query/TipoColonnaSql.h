#pragma once

#include <QString>

namespace korvaf {

struct SqlColumn;
class TField;

// The column of a CREATE TABLE for a result column as the server gives
// it, and for a field of an answer held in memory (empty: no such type).
QString TipoColonnaSql(const SqlColumn &Colonna);
QString TipoColonnaSql(const TField &Campo);

} // namespace korvaf
