#pragma once

#include <QByteArray>
#include <QStringList>

namespace korvaf {

// The transaction parameter block for the parameter lines of a
// transaction. A line is a parameter name with or without the "isc_tpb_"
// prefix, in any case: consistency, concurrency, shared, protected,
// exclusive, wait, nowait, read, write, verb_time, commit_time,
// ignore_limbo, read_committed, autocommit, rec_version, no_rec_version,
// restart_requests, no_auto_undo; "lock_read=TABLE" and "lock_write=TABLE"
// reserve a table; "lock_timeout=seconds". Empty lines are ignored; an
// unknown name raises EIBError. No lines give an empty block (the server's
// defaults).
QByteArray transactionParameterBlock(const QStringList &lines);

} // namespace korvaf
