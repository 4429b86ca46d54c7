#pragma once

#include <QList>

#include <memory>

namespace korvaf {

class TFieldDef;
class TMemoryData;

// How the texts of a column meet, after the column's collation: exactly,
// regardless of case, or regardless of case and accents.
enum class ConfrontoTesti { Esatto, SenzaMaiuscole, SenzaMaiuscoleNeAccenti };

// Joins the answers of the parts of a query, already read into memory, as
// UNION joins them: the columns are ColonneSql (the definitions the server
// gives to the UNION of the parts' statements: the names of the first part
// and types wide enough for every part) followed by the columns the
// program computed, named as in the first part; the rows are those of each
// part in turn, in the part's order, and a row equal in every column to one
// already taken (nulls equal to nulls, texts compared without trailing
// blanks; the texts of a column that Confronti says so regardless of
// case, or of case and accents, as its collation makes the server compare
// them) is left out.
//
// Raises EDatabaseError when a part has another number of columns than
// the first.
std::unique_ptr<TMemoryData> UnisciRisposteParti(const QList<TFieldDef *> &ColonneSql,
                                                 const QList<TMemoryData *> &Parti,
                                                 const QList<ConfrontoTesti> &Confronti = {});

} // namespace korvaf
