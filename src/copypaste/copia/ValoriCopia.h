#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace korvaf {

struct SqlColumn;
class TIBSQL;
class TXMLCampoTipizzato;

// How a column travels in a Copia document, and back into a statement.

// The Tipo of a column: the field class name the column's Firebird type
// gives ("TIBStringField", "TSmallintField", "TIntegerField",
// "TLargeintField", "TIBBCDField" for NUMERIC/DECIMAL with 1 to 4
// decimals, "TFloatField" for more decimals and for FLOAT and DOUBLE
// PRECISION, "TDateField", "TTimeField", "TDateTimeField", "TMemoField",
// "TBlobField"); a BOOLEAN is "TBooleanField" and an array "TArrayField".
QString TipoCampoCopia(const SqlColumn &Colonna);

// Whether the column's values are raw bytes (binary blobs, OCTETS text):
// they travel in base64, marked.
bool ColonnaBinaria(const SqlColumn &Colonna);

// The text of column Indice of Query's current row as the copy writes it,
// with "." as the decimal separator whatever the library's settings: NULL
// empty; numbers in plain decimal digits (NUMERIC and DECIMAL exact, with
// no zeros ending the decimals); DATE "dd/MM/yyyy"; TIME "hh:mm:ss" and
// the fractions of a second after a "." when not zero; TIMESTAMP the date,
// then a blank and the time unless the time is midnight; text blobs their
// text. For a binary column, the base64 of its bytes.
QString TestoValoreCopia(TIBSQL &Query, int Indice);
// Whether that text is the base64 of a binary value (to be marked).
bool ValoreBinarioCopia(TIBSQL &Query, int Indice);

// Writes column Indice of Query's current row into Valore of Campo: a
// binary value in base64 with its marker, any other as TestoValoreCopia.
void ScriviValoreCopia(TXMLCampoTipizzato &Campo, TIBSQL &Query, int Indice);

// The value of column Indice of Query's current row as a statement
// parameter of the same type (NUMERIC and DECIMAL as their exact decimal
// text); invalid for NULL.
QVariant ParametroDaRiga(TIBSQL &Query, int Indice);

// The parameter for a text written in a Copia (a key value) by the
// column's type: text columns take it as it is; integers, decimals ("," or
// "." as the separator), dates ("dd/MM/yyyy", day and month of one or two
// digits, or "yyyy-MM-dd"), times and timestamps are parsed. An empty text
// is NULL for every column but text ones. Raises std::invalid_argument,
// with an Italian message, on a text the column cannot take.
QVariant ParametroDaTesto(const SqlColumn &Colonna, const QString &Testo);

// The rules ParametroDaTesto reads dates and times by, for a caller that
// writes the value itself; each gives false for a text it does not take.
// A date "d/m/yyyy" (the separators "/", "." or "-") or "yyyy-m-d".
bool DataDaTestoCopia(QStringView Testo, QDate &Data);
// A time "h:m[:s[.f]]" (fractions with "." or ","; fewer than four
// digits padded with zeros), in ten-thousandths of a second since
// midnight.
bool OraDaTestoCopia(QStringView Testo, quint32 &Decimillesimi);

} // namespace korvaf
