/*
 * Turns the table and column names of a request into the names the archive really has, so that
 * statements are built from catalogue names and not from request text. TabelleCatalogo resolves a
 * table, describes its columns through a prepared SELECT and keeps the result for later calls.
 * Column names are then matched in memory against that description.
 */
#include "copypaste/copia/TabelleCatalogo.h"

#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/IBCatalog.h"

#include <stdexcept>

namespace korvaf {

QString NomeSQL(const QString &NomeCatalogo)
{
    return quoteIdentifier(NomeCatalogo);
}

int TabellaCatalogo::IndiceColonna(const QString &NomeRichiesto) const
{
    const QString nome = NomeRichiesto.trimmed();
    if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"'))) {
        // The outer quotes go and doubled inner quotes become single, so "a""b" looks for a"b. A
        // quoted name gets no second try in upper case.
        const QString interno = nome.mid(1, nome.size() - 2).replace(QLatin1String("\"\""),
                                                                      QLatin1String("\""));
        for (int i = 0; i < Colonne.size(); ++i)
            if (Colonne.at(i).name == interno)
                return i;
        return -1;
    }
    for (int i = 0; i < Colonne.size(); ++i)
        if (Colonne.at(i).name == nome)
            return i;
    // Reached only when the exact spelling is not found: "codice" then finds CODICE, while a
    // column really named codice has already won above.
    const QString maiuscolo = nome.toUpper();
    for (int i = 0; i < Colonne.size(); ++i)
        if (Colonne.at(i).name == maiuscolo)
            return i;
    return -1;
}

int TabellaCatalogo::Colonna(const QString &NomeRichiesto) const
{
    const int indice = IndiceColonna(NomeRichiesto);
    if (indice < 0) {
        throw std::invalid_argument(
            QStringLiteral("la tabella %1 non ha il campo \"%2\"").arg(Nome, NomeRichiesto)
                .toStdString());
    }
    return indice;
}

TabelleCatalogo::TabelleCatalogo(TIBDatabase *Database, TIBTransaction *Transazione)
    : m_database(Database), m_transazione(Transazione)
{
}

const TabellaCatalogo &TabelleCatalogo::Tabella(const QString &NomeRichiesto)
{
    // The key is the name as the request wrote it, so two spellings of one table get an entry
    // each.
    if (auto trovata = m_tabelle.find(NomeRichiesto); trovata != m_tabelle.end())
        return trovata->second;
    const QString nome = ibcatalog::resolveRelation(m_database, m_transazione, NomeRichiesto);
    if (nome.isEmpty()) {
        throw std::invalid_argument(
            QStringLiteral("la tabella \"%1\" non esiste nell'archivio").arg(NomeRichiesto)
                .toStdString());
    }
    TabellaCatalogo tabella;
    tabella.Nome = nome;
    tabella.NomeSQL = NomeSQL(nome);
    // The columns and their types as a SELECT of them describes them.
    TIBSQL descrizione;
    descrizione.SetDatabase(m_database);
    descrizione.SetTransaction(m_transazione);
    // The statement has no parameters, and with the check off a colon inside a quoted table name
    // is not taken for one.
    descrizione.SetParamCheck(false);
    descrizione.SQL() << QStringLiteral("SELECT * FROM ") + tabella.NomeSQL;
    // Preparing is enough to learn the columns; the statement is not executed and no row is
    // fetched.
    descrizione.Prepare();
    for (int i = 0; i < descrizione.FieldCount(); ++i)
        tabella.Colonne << descrizione.Fields(i).Column();
    // Stored only after the description is complete, so a lookup that raised leaves no entry and
    // the next call tries again.
    return m_tabelle.emplace(NomeRichiesto, std::move(tabella)).first->second;
}

} // namespace korvaf
