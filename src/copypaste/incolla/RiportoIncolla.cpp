/*
 * Turns a carry-over kind into text, either from the request's own words, the clock and the copied
 * values, or through a one-value query on the archive. Queries resolve their name in the catalogue
 * first, then run a SELECT whose result is called C. They start the transaction when none is
 * active and leave it open for the caller to end.
 */
#include "copypaste/incolla/RiportoIncolla.h"

#include "context/firebird/ExistenceTests.h"
#include "copypaste/copia/TabelleCatalogo.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/IncollaXML.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <stdexcept>

namespace korvaf {

std::function<QDate()> OggiIncolla;

namespace {

// Testo must name its result C. Parameter parsing is off, so a colon inside a quoted name stays
// plain SQL.
QString colonnaC(const QString &Testo, TIBDatabase *Database, TIBTransaction *Transazione)
{
    if (!Transazione->InTransaction())
        Transazione->StartTransaction();
    TIBSQL query;
    query.SetDatabase(Database);
    query.SetTransaction(Transazione);
    query.SetParamCheck(false);
    query.SQL() << Testo;
    query.ExecQuery();
    const QString valore = query.Eof() ? QString() : query.FieldByName(QStringLiteral("C")).AsString();
    query.Close();
    return valore;
}

// MAX runs before the cast, so a text column compares as text: of "9" and "10" the greatest is
// "9", and the result is 10. With no rows, NULL + 1 stays NULL.
QString massimoPiuUno(const QString &Campo, TXMLIncollaType &Incolla, TIBDatabase *Database,
                      TIBTransaction *Transazione)
{
    if (!Transazione->InTransaction())
        Transazione->StartTransaction();
    TabelleCatalogo catalogo(Database, Transazione);
    const TabellaCatalogo &tabella = catalogo.Tabella(Incolla.TabellaMasterI());
    const QString colonna = NomeSQL(tabella.Colonne.at(tabella.Colonna(Campo)).name);
    return colonnaC(QStringLiteral("SELECT CAST(MAX(%1) as integer)+1 C FROM %2")
                        .arg(colonna, tabella.NomeSQL),
                    Database, Transazione);
}

} // namespace

QString ProssimoValoreGeneratore(const QString &Generatore, TIBDatabase *Database,
                                 TIBTransaction *Transazione)
{
    if (!Transazione->InTransaction())
        Transazione->StartTransaction();
    QString nome = Generatore.trimmed();
    // The given spelling is tried first, which finds names created in quotes with mixed case;
    // upper case is the form of unquoted ones.
    if (!EsisteGeneratore(nome, Database, Transazione)) {
        nome = nome.toUpper();
        if (!EsisteGeneratore(nome, Database, Transazione)) {
            throw std::invalid_argument(
                QStringLiteral("il generatore \"%1\" non esiste nell'archivio").arg(Generatore)
                    .toStdString());
        }
    }
    // gen_id works outside transaction control: a rollback does not give the number back.
    return colonnaC(QStringLiteral("SELECT gen_id(%1,1) C FROM RDB$DATABASE").arg(NomeSQL(nome)),
                    Database, Transazione);
}

QString TipoRiporto(const QString &Campo, const QString &Riporto, TXMLCopiaType &Copia,
                    TXMLIncollaType &Incolla, TIBDatabase *Database,
                    TIBTransaction *Transazione)
{
    if (Riporto == QLatin1String("RiportaUguale")) {
        QString valore;
        for (TXMLCampoMasterType campo : Copia.CampiMaster())
            if (campo.Nome() == Campo)
                valore = campo.Valore();
        return valore;
    }
    if (Riporto == QLatin1String("RiportaValoreDaGeneratore"))
        return ProssimoValoreGeneratore(Incolla.GeneratoreI(), Database, Transazione);
    if (Riporto == QLatin1String("DataDiOggi"))
        return (OggiIncolla ? OggiIncolla() : QDate::currentDate())
            .toString(QStringLiteral("dd/MM/yyyy"));
    if (Riporto == QLatin1String("MaxIncrementato"))
        return massimoPiuUno(Campo, Incolla, Database, Transazione);
    if (Riporto == QLatin1String("MaxIncrementatoConZeri")) {
        const QString s = massimoPiuUno(Campo, Incolla, Database, Transazione);
        // "42" becomes "0042"; qMin keeps the count from going negative, so "12345" comes back
        // whole.
        return QString(4 - qMin<qsizetype>(4, s.size()), QLatin1Char('0')) + s;
    }
    // Counted from the start of Riporto, wherever the word was found: "Costante=AB" gives "AB".
    if (Riporto.contains(QLatin1String("Costante")))
        return Riporto.mid(9);
    if (Riporto.contains(QLatin1String("CostantInvisibile")))
        return Riporto.mid(18);
    return {};
}

} // namespace korvaf
