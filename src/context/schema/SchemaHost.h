#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;

// The tables (and the generator) that the host program owns and the
// library only reads and writes: the host creates them in its databases.
// Their definitions stand here, once, with the columns the library uses,
// so that the host stand-in, the tests and a new installation create them
// alike.
struct OggettoSchemaHost
{
    enum class Tipo { Tabella, Generatore };
    Tipo tipo;
    QString nome;
    QStringList definizione; // the creation statement, one item per line
};

// The user database ("user/user.fdb"): UTENTI (the users), TABKAVRIUM
// (their parameters) and DRAVOLOGFUNZ (the host's window log).
const QList<OggettoSchemaHost> &SchemaHostDatabaseUtenti();
// The company archive: TABX (named values) with its generator
// CODICETABXCOUNTER, CHIAMATEESTERNE (the external functions), the base
// paths PERCORSIBASE with their generator IDPERCORSIBASECOUNTER and their
// situations PERCORSIBASESITUAZIONI, and the program paths
// PERCORSIPROGRAMMI (keyed by user, program and content name).
const QList<OggettoSchemaHost> &SchemaHostArchivio();

// Creates the objects of the list that the database lacks, each committed
// at once; the names created, in order. Database errors raise EIBError.
QStringList CreaSchemaHost(TIBDatabase &Database, const QList<OggettoSchemaHost> &Oggetti);

} // namespace korvaf
