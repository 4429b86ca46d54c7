#pragma once

#include <QString>

namespace korvaf {

// Whether Testo is one CREATE TABLE statement of the table NomeTabella
// (the name as the catalogue holds it): "CREATE TABLE", the table's name,
// quoted or not (an unquoted name is compared in upper case, as the
// server stores it), its parenthesised columns, then nothing but blanks
// or one ";". Anything else (another statement, another table, a second
// statement after the first) is refused, so that a request can never
// run more than the creation of its own table.
bool IstruzioneCreaTabella(const QString &Testo, const QString &NomeTabella);

} // namespace korvaf
