#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;
class TXMLCopiaType;
class TXMLIncollaType;

// The clock of "DataDiOggi"; tests may set it (empty: the system's date).
extern std::function<QDate()> OggiIncolla;

// The initial value of a row of the paste dialog, by its carry-over kind
// (exact words, in this order): "RiportaUguale" the copied master value of
// Campo (the last one of that name); "RiportaValoreDaGeneratore" the next
// value of the request's generator; "DataDiOggi" today as "dd/MM/yyyy";
// "MaxIncrementato" the greatest value of Campo in the target table plus
// one (empty on an empty table); "MaxIncrementatoConZeri" the same padded
// with zeros to four characters ("0000" on an empty table); a kind holding
// "Costante" what follows the word and one separator, one holding
// "CostantInvisibile" the same; anything else empty. Names (table, column,
// generator) are looked up in the catalogue; a database error or a name
// the archive lacks raises.
QString TipoRiporto(const QString &Campo, const QString &Riporto, TXMLCopiaType &Copia,
                    TXMLIncollaType &Incolla, TIBDatabase *Database,
                    TIBTransaction *Transazione);

// The generator's next value, its name looked up in the catalogue.
QString ProssimoValoreGeneratore(const QString &Generatore, TIBDatabase *Database,
                                 TIBTransaction *Transazione);

} // namespace korvaf
