#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

namespace korvaf {

struct SqlColumn;
class TIBSQL;

// The parameter of a copied value for its target column, the general way:
// NULL for an empty text; the bytes of base64 text (Base64); for a text
// column or a text blob the text with its apostrophes as the acute accent;
// then ParametroDaTesto. Raises as ParametroDaTesto.
QVariant ParametroIncolla(const SqlColumn &Colonna, const QString &Testo, bool Base64);

// Writes the copied values of a row straight into the input message of a
// prepared INSERT, with no QVariant per value: one converter for each
// parameter, chosen once from the target column (the rules of
// ParametroDaTesto: an empty text is NULL, and so is one of blanks alone
// but in a CHAR or VARCHAR column; an apostrophe in a text becomes the
// acute accent, numbers with "," or ".", dates day first, times) and
// from the parameter as the server describes it.
//
// A value the message cannot take as it stands is left to the general way
// (parameters as QVariant, converted by the server), which converts it or
// refuses it with the message it always gives: a text longer than its
// column or with a character outside the connection's set, a number beyond
// its column's type or with more decimals than it keeps, a text no rule
// reads, a column of a kind with no converter here.
class ScritturaRiga
{
public:
    // Istruzione prepared; Colonne: the target column of each parameter,
    // in the statement's order.
    ScritturaRiga(TIBSQL &Istruzione, const std::vector<const SqlColumn *> &Colonne);

    // Writes the value of parameter Indice (a Copia's text, or base64 of
    // raw bytes); false when it is left to the general way: the row is then
    // not to be run from the message.
    bool Scrivi(int Indice, QStringView Testo, bool Base64);
    // Runs the statement with the values written; the rows it inserted.
    qint64 Esegui();

private:
    enum class Tipo {
        Generale,  // always the general way
        Testo,     // VARCHAR in the connection's set
        TestoFisso, // CHAR in a set of one byte a character
        Blob,      // text or binary blob
        Intero,
        Decimale,  // NUMERIC/DECIMAL: an integer with a scale
        Doppio,
        Data,
        Ora,
        DataOra,
    };
    struct Convertitore
    {
        Tipo tipo = Tipo::Generale;
        int tipoIntero = 0; // bytes of an integer: 2, 4, 8
        int scala = 0;      // digits after the point (positive)
        int lunghezza = 0;  // bytes of a text
        bool binario = false; // a blob of raw bytes
        unsigned offset = 0;
        unsigned offsetNull = 0;
    };

    bool testo(const Convertitore &C, QStringView Testo, unsigned char *Dove);
    bool blob(int Indice, const Convertitore &C, QStringView Testo, bool Base64);

    TIBSQL &m_istruzione;
    unsigned char *m_messaggio;
    std::vector<Convertitore> m_convertitori;
    bool m_win1252;
    QString m_appoggio;     // a text with its apostrophes turned
    QByteArray m_byte;      // its bytes
};

} // namespace korvaf
