#pragma once

// Each kind of failure a window's guard can meet, raised as the library
// raises it, and the text of the error box the user must see for it: the
// one table every window's test of its guards runs through.

#include "context/utilities/FileCSV.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/EIBError.h"
#include "platform/localtables/ELocalTableError.h"

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

namespace korvaf::test {

struct Guasto
{
    const char *nome;
    std::function<void()> solleva;
    // The text after the heading ("Errore interno: " or the window's own);
    // empty when nothing is shown at all.
    QString testo;
    // Whether a window that names nothing puts "Errore interno: " before it.
    bool interno;

    // The error box of a window whose failures are headed Intestazione
    // (none: the window names nothing); empty for no box.
    QString attesoIn(const QString &Intestazione = {}) const
    {
        if (testo.isEmpty())
            return {};
        if (!Intestazione.isEmpty())
            return Intestazione + QStringLiteral(": ") + testo;
        return interno ? QStringLiteral("Errore interno: ") + testo : testo;
    }
};

inline std::vector<Guasto> guastiFinestra()
{
    // A duplicate key refused by the server: its own text is English and
    // technical, the user reads the cause in words.
    const auto chiaveDoppia = [] {
        throw EIBError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_CLIENTI\" on table "
                                      "\"CLIENTI\"\n-Problematic key value is (\"CODICE\" = 1)"),
                       {335544665, 335545072}, -803, 0, {});
    };
    return {
        {"an abort", [] { throw EAbort(); }, {}, false},
        {"a database error worded by the program",
         [] { throw EDatabaseError(QStringLiteral("Il campo NOME deve avere un valore.")); },
         QStringLiteral("Il campo NOME deve avere un valore."), false},
        {"a database error of the server", chiaveDoppia,
         QStringLiteral("esiste già un record con lo stesso valore della chiave."), true},
        {"a local-table error",
         [] {
             throw ELocalTableError(ELocalTableError::Kind::Busy,
                                    QStringLiteral("La tabella \"GRAFICO.DB\" è in uso da un altro programma."));
         },
         QStringLiteral("La tabella \"GRAFICO.DB\" è in uso da un altro programma."), false},
        {"a file error",
         [] { throw EStreamError(QStringLiteral("Impossibile scrivere il file \"/tmp/nessuno/a.csv\".")); },
         QStringLiteral("Impossibile scrivere il file \"/tmp/nessuno/a.csv\"."), false},
        {"an unknown exception", [] { throw std::out_of_range("vector::_M_range_check: __n (which is 7)"); },
         QStringLiteral("vector::_M_range_check: __n (which is 7)"), true},
        {"something that is no exception", [] { throw 42; }, QStringLiteral("errore sconosciuto"), true},
    };
}

} // namespace korvaf::test
