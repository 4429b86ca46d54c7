#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class TIBTransaction;

// A column of a table as the catalogue describes it: its name, its type as
// the field-type query names it ("BLOB", "CHAR", ..., "UNKNOWN") and whether
// the server computes it (such a column takes no value) and, for a text
// column (CHAR, VARCHAR, CSTRING), how many characters it holds.
struct CampoTabella
{
    QString Nome;
    QString Tipo;
    bool Calcolato = false;
    int Lunghezza = 0;

    // The most characters a typed value may have; 0: no limit of length.
    int LunghezzaTesto() const;
};

// The lines of the field-type query; the table's name is the parameter
// :NOMETABELLA.
QStringList RigheQueryTipiCampo();

// The table's columns in field-position order, read in Transazione.
QList<CampoTabella> LeggiCampiTabella(TIBTransaction &Transazione, const QString &NomeTabella);

// The segments of the table's primary key in order; empty when it has none.
QStringList LeggiChiavePrimaria(TIBTransaction &Transazione, const QString &NomeTabella);

// The fields that identify a row: the primary key, or every field of a
// table without one, each once.
QStringList GetCampiChiavePrimaria(TIBTransaction &Transazione, const QString &NomeTabella);

} // namespace korvaf
