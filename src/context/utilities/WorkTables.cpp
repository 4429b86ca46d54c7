#include "context/utilities/WorkTables.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include <QDir>
#include <QFileInfo>

namespace korvaf {

namespace {

bool isTwoDigitNumber(const QString &text)
{
    return text.size() == 2 && text.at(0).isDigit() && text.at(1).isDigit() && text.at(0).unicode() < 128 &&
           text.at(1).unicode() < 128;
}

// The file the table names, taken as the folder and the name as they are.
bool tableFileExists(const TTable &Tabella)
{
    const QString path = Tabella.DatabaseName().isEmpty() ? Tabella.TableName()
                                                          : QDir(Tabella.DatabaseName()).filePath(Tabella.TableName());
    return QFileInfo(path).isFile();
}

} // namespace

QString NomeTabellaTemporaneaSuccessiva(const QString &Nome)
{
    QString name = Nome.toUpper();
    if (name.endsWith(QLatin1String(".DB")))
        name.chop(3);
    const QString lastTwo = name.right(2);
    if (isTwoDigitNumber(lastTwo)) {
        const int next = lastTwo.toInt() + 1;
        return name.left(name.size() - 2) + QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0')) +
               QStringLiteral(".DB");
    }
    return name.left(5) + QStringLiteral("01.DB");
}

namespace {

// Does Azione to the table and, while it is held (or unusable), to the next
// numbered names: free when the first name served, held when a later one
// did or the names ran out.
template <typename Azione>
QString SullaPrimaLibera(TTable &Tabella, const Azione &azione)
{
    if (!tableFileExists(Tabella))
        return kTabellaNonEsiste;
    bool first = true;
    for (;;) {
        try {
            azione();
            return first ? kTabellaEsisteLibera : kTabellaEsisteOccupata;
        } catch (const ELocalTableError &) {
            Tabella.Close();
            Tabella.SetTableName(NomeTabellaTemporaneaSuccessiva(Tabella.TableName()));
            first = false;
            if (!tableFileExists(Tabella))
                return kTabellaEsisteOccupata;
        }
    }
}

} // namespace

QString StatoTabella(TTable &Tabella)
{
    return SullaPrimaLibera(Tabella, [&] {
        Tabella.Close();
        Tabella.SetExclusive(true);
        Tabella.Open();
        Tabella.EmptyTable();
    });
}

QString EliminaTabellaSeLibera(TTable &Tabella)
{
    // Deleting needs the file to oneself, as emptying does.
    return SullaPrimaLibera(Tabella, [&] { Tabella.DeleteTable(); });
}

void EliminaTabellaTemporanea(TTable &Tabella, const QString &NomeBase)
{
    if (Tabella.TableName() == NomeBase)
        return;
    Tabella.Close();
    if (Tabella.Exists())
        Tabella.DeleteTable();
}

} // namespace korvaf
