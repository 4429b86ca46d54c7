#pragma once

#include <QStringList>

#include <memory>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// The transaction parameter names by bit number (1 to 20) of the option
// masks: 1 consistency, 2 concurrency, 3 shared, 4 protected, 5 exclusive,
// 6 wait, 7 nowait, 8 read, 9 write, 10 lock_read, 11 lock_write,
// 12 verb_time, 13 commit_time, 14 ignore_limbo, 15 read_committed,
// 16 autocommit, 17 rec_version, 18 no_rec_version, 19 restart_requests,
// 20 no_auto_undo.
QString NomeParametroTransazione(int bit);

// The parameter lines of a mask: "isc_tpb_" + name for every bit from 1
// to 20 that is set, in increasing order (bit 0 and bits above 20 ignored).
QStringList ParametriTransazione(int Opzioni);

// Ends Transazione when active (rolled back), then replaces its parameters
// by those of the mask.
void ImpostaParametriTransazione(TIBTransaction *Transazione, int Opzioni);

// A new, started transaction on Database with the parameters of the mask;
// the caller owns it.
std::unique_ptr<TIBTransaction> CreaTransazione(TIBDatabase *Database, int Opzioni);

// The mask of concurrency and nowait.
constexpr int OpzioniNoWait = (1 << 2) | (1 << 7); // 132

// CreaTransazione with concurrency and nowait: a statement meeting a row
// locked by another transaction fails at once instead of waiting.
std::unique_ptr<TIBTransaction> CreaTransazioneNoWait(TIBDatabase *Database);

} // namespace korvaf
