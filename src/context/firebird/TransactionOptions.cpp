/*
 * Turns option masks into transaction parameters and builds started transactions from them.
 * ParametriTransazione names each set bit through NomeParametroTransazione, and CreaTransazione
 * installs those lines through ImpostaParametriTransazione before it starts the transaction.
 */
#include "context/firebird/TransactionOptions.h"

#include "platform/firebird/TIBTransaction.h"

#include <array>

namespace korvaf {

namespace {

// The index is the bit number, so the order is fixed; slot 0 holds a null pointer that the range
// check in NomeParametroTransazione keeps from being read.
constexpr std::array<const char *, 21> kNames = {
    nullptr,          "consistency",  "concurrency",    "shared",
    "protected",      "exclusive",    "wait",           "nowait",
    "read",           "write",        "lock_read",      "lock_write",
    "verb_time",      "commit_time",  "ignore_limbo",   "read_committed",
    "autocommit",     "rec_version",  "no_rec_version", "restart_requests",
    "no_auto_undo",
};

} // namespace

QString NomeParametroTransazione(int bit)
{
    if (bit < 1 || bit > 20)
        return {};
    return QString::fromLatin1(kNames[size_t(bit)]);
}

QStringList ParametriTransazione(int Opzioni)
{
    QStringList lines;
    for (int bit = 1; bit <= 20; ++bit) {
        // Mask 132 is 4 + 128: bits 2 and 7 match, giving isc_tpb_concurrency and then
        // isc_tpb_nowait.
        if (Opzioni & (1 << bit))
            lines << QStringLiteral("isc_tpb_") + NomeParametroTransazione(bit);
    }
    return lines;
}

void ImpostaParametriTransazione(TIBTransaction *Transazione, int Opzioni)
{
    Transazione->SetActive(false);
    Transazione->Params() = ParametriTransazione(Opzioni);
}

std::unique_ptr<TIBTransaction> CreaTransazione(TIBDatabase *Database, int Opzioni)
{
    auto transaction = std::make_unique<TIBTransaction>();
    transaction->SetDefaultDatabase(Database);
    ImpostaParametriTransazione(transaction.get(), Opzioni);
    transaction->StartTransaction();
    return transaction;
}

std::unique_ptr<TIBTransaction> CreaTransazioneNoWait(TIBDatabase *Database)
{
    return CreaTransazione(Database, OpzioniNoWait);
}

} // namespace korvaf
