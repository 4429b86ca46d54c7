#include "platform/localtables/LocalTableFile.h"

#include "platform/localtables/DBaseTableFile.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalRowAppender.h"
#include "platform/localtables/ParadoxTableFile.h"

#include <QSet>

namespace korvaf {

LocalTableFile::~LocalTableFile() = default;

std::unique_ptr<LocalRowAppender> LocalTableFile::appender()
{
    return std::make_unique<RecordAppender>(*this, fields());
}

std::unique_ptr<LocalTableFile> makeLocalTableFile(TTableType type)
{
    if (type == TTableType::DBase)
        return std::make_unique<DBaseTableFile>();
    return std::make_unique<ParadoxTableFile>();
}

namespace localtables {

QString fieldValueError(const TLocalFieldDef &field, const QVariant &value)
{
    return QStringLiteral("Valore \"%1\" non valido per il campo \"%2\"").arg(value.toString(), field.Name);
}

void checkUniqueNames(const QList<TLocalFieldDef> &fields)
{
    if (fields.isEmpty())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Nessun campo definito per la tabella"));
    QSet<QString> seen;
    for (const TLocalFieldDef &f : fields) {
        if (f.Name.trimmed().isEmpty())
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Un campo della tabella non ha nome"));
        const QString key = f.Name.toUpper();
        if (seen.contains(key))
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Il campo \"%1\" è definito due volte").arg(f.Name));
        seen.insert(key);
    }
}

} // namespace localtables

} // namespace korvaf
