#include "context/utilities/CompilaSQLAggiornamento.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBUpdateSQL.h"

namespace korvaf {

namespace {

// The names of the select's columns, as the query's fields take them.
QStringList colonneDi(TIBQuery &Query)
{
    TIBQuery copia;
    copia.SetDatabase(Query.Database());
    copia.SetTransaction(Query.Transaction());
    copia.SetParamCheck(Query.ParamCheck());
    copia.SQL() = Query.SQL();
    copia.UpdateFieldDefs();
    QStringList colonne;
    for (int i = 0; i < copia.FieldDefs().Count(); ++i) {
        const QString nome = copia.FieldDefs()[i]->Name();
        // A name the statement would have to quote has no ":name" form.
        if (!isPlainIdentifier(nome)) {
            databaseError(QStringLiteral("La colonna \"%1\" non può essere scritta: il suo nome "
                                         "non è un identificatore semplice")
                              .arg(nome));
        }
        colonne << nome;
    }
    if (colonne.isEmpty())
        databaseError(QStringLiteral("La query non ha colonne da scrivere"));
    return colonne;
}

// A column as the statements write it: bare, as the server reads a plain
// name upper-cased, unless its exact name is not its upper-case form.
QString colonnaSQL(const QString &nome)
{
    return identifierName(nome) == nome ? nome : quoteIdentifier(nome);
}

// Each item on a line of its own, with a comma on every line but the last.
QStringList righeElenco(const QStringList &voci)
{
    QStringList righe;
    for (int i = 0; i < voci.size(); ++i)
        righe << voci.at(i) + (i + 1 < voci.size() ? QStringLiteral(",") : QString());
    return righe;
}

} // namespace

void CompilaSQLAggiornamento(TIBQuery &Query, const QString &Tabella, const QString &Tipo,
                             TIBUpdateSQL &UpdateSQL)
{
    const QString tipo = Tipo.toUpper();
    const bool modifica = tipo == QLatin1String("UPDATE");
    if (!modifica && tipo != QLatin1String("INSERT"))
        return;
    const QStringList colonne = colonneDi(Query);
    const QString tabella = quoteIdentifier(Tabella);

    if (modifica) {
        QStringList assegnazioni;
        for (const QString &colonna : colonne)
            assegnazioni << colonnaSQL(colonna) + QStringLiteral("=:") + colonna;
        UpdateSQL.ModifySQL() = QStringList{QStringLiteral("UPDATE ") + tabella,
                                            QStringLiteral("SET")}
                                + righeElenco(assegnazioni);
        return;
    }
    QStringList nomi;
    QStringList parametri;
    for (const QString &colonna : colonne) {
        nomi << colonnaSQL(colonna);
        parametri << QStringLiteral(":") + colonna;
    }
    UpdateSQL.InsertSQL() = QStringList{QStringLiteral("INSERT INTO ") + tabella,
                                        QStringLiteral("(")}
                            + righeElenco(nomi)
                            + QStringList{QStringLiteral(")"), QStringLiteral("VALUES"),
                                          QStringLiteral("(")}
                            + righeElenco(parametri) + QStringList{QStringLiteral(")")};
}

} // namespace korvaf
