#include "platform/firebird/TransactionParams.h"

#include "platform/firebird/EIBError.h"

#include <ibase.h>

#include <QHash>

namespace korvaf {

namespace {

const QHash<QString, char> &flagCodes()
{
    static const QHash<QString, char> codes = {
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("shared"), isc_tpb_shared},
        {QStringLiteral("protected"), isc_tpb_protected},
        {QStringLiteral("exclusive"), isc_tpb_exclusive},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("verb_time"), isc_tpb_verb_time},
        {QStringLiteral("commit_time"), isc_tpb_commit_time},
        {QStringLiteral("ignore_limbo"), isc_tpb_ignore_limbo},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("autocommit"), isc_tpb_autocommit},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("restart_requests"), isc_tpb_restart_requests},
        {QStringLiteral("no_auto_undo"), isc_tpb_no_auto_undo},
    };
    return codes;
}

EIBError badParameter(const QString &line)
{
    return EIBError(QStringLiteral("Parametro di transazione non riconosciuto: \"%1\"").arg(line));
}

} // namespace

QByteArray transactionParameterBlock(const QStringList &lines)
{
    QByteArray block;
    for (const QString &line : lines) {
        QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        QString value;
        const int equal = name.indexOf(QLatin1Char('='));
        if (equal >= 0) {
            value = name.mid(equal + 1).trimmed();
            name = name.left(equal).trimmed();
        }
        name = name.toLower();
        if (name.startsWith(QLatin1String("isc_tpb_")))
            name = name.mid(8);
        if (block.isEmpty())
            block.append(char(isc_tpb_version3));

        if (name == QLatin1String("lock_read") || name == QLatin1String("lock_write")) {
            const QByteArray table = value.toUtf8();
            if (table.isEmpty() || table.size() > 255)
                throw badParameter(line);
            block.append(char(name == QLatin1String("lock_read") ? isc_tpb_lock_read
                                                                  : isc_tpb_lock_write));
            block.append(char(table.size()));
            block.append(table);
            continue;
        }
        if (name == QLatin1String("lock_timeout")) {
            bool ok = false;
            const quint32 seconds = value.toUInt(&ok);
            if (!ok)
                throw badParameter(line);
            block.append(char(isc_tpb_lock_timeout));
            block.append(char(4));
            for (int i = 0; i < 4; ++i) // little-endian, as the block wants
                block.append(char((seconds >> (8 * i)) & 0xFF));
            continue;
        }
        const auto it = flagCodes().constFind(name);
        if (it == flagCodes().constEnd() || equal >= 0)
            throw badParameter(line);
        block.append(it.value());
    }
    return block;
}

} // namespace korvaf
