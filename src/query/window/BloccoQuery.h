#pragma once

#include <QString>

namespace korvaf {

class TMemoryData;

// The lock of a query: one row "QUERY BLOCCATA" of kind 7 among the query
// rows, whose condition is empty for a simple lock or holds the key
// scrambled for a lock with a key. The key itself is never kept.
class BloccoQuery
{
public:
    static const QString kNomeRiga;             // "QUERY BLOCCATA"
    static const QString kSemplice;             // "Semplice"
    static const QString kConChiave;            // "ConChiave"
    static const QString kInserireChiave;       // "Inserire una chiave"
    static const QString kSeiCaratteri;         // "La chiave inserita deve essere composta da sei caratteri!"
    static const QString kCaratteriUguali;      // "Impossibile inserire una chiave con tutti i caratteri uguali!"
    static const QString kChiaveErrata;         // "Chiave Errata"
    static const QString kNuovaChiaveCorretta;  // "Nuova chiave corretta"
    static const QString kChiaveNonValida;      // "Impossibile proseguire: Chiave non valida"
    static constexpr int kLunghezzaChiave = 6;

    // The scrambled text of a key: per character, the complement within 8
    // bits of (its bits 0x71 OR the bits 0x8E of the character before it,
    // the first pairing with the last), as decimal numbers joined by one
    // blank. Every character is taken by its Windows-1252 code; a key
    // holding a character outside Windows-1252 gives an empty text.
    static QString CriptaChiave(const QString &Chiave);
    // Whether the key scrambles to the stored text.
    static bool ValidaChiave(const QString &Chiave, const QString &ChiaveCriptata);
    // Empty when the key can be used, else the message that refuses it:
    // empty, a character outside Windows-1252, not six characters, all six
    // equal (tested in this order).
    static QString VerificaChiave(const QString &Chiave);

    // The lock kind of the rows: "" (none), "Semplice" or "ConChiave"
    // (from the first row of kind 7); the stored scrambled key into
    // ChiaveCriptata when it is a key lock.
    static QString TipoBlocco(TMemoryData &Righe, QString *ChiaveCriptata = nullptr);

    // The six changes of the lock. Each leaves the rows' Numero, Nome and
    // Mostra read-only again and sets or clears the flag.
    static void MettiBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata);
    static void MettiBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata, const QString &Chiave);
    static void TogliBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata);
    static void TogliBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata);
    // A simple lock that is the last row gets the key.
    static void TraformaBloccoSemplice(TMemoryData &Righe, bool &QueryBloccata, const QString &Chiave);
    // A key lock that is the last row loses its key.
    static void TraformaBloccoConChiave(TMemoryData &Righe, bool &QueryBloccata);
};

} // namespace korvaf
