#pragma once

#include <QString>

namespace korvaf {

// How an outside function is called: after the user number, in this order.
// "Buffer" is a text buffer of the operation's own that the function may
// overwrite with its answer; Codice and Testo2 are texts, Tipo "C" or "F",
// N a number.
enum class FormaChiamata {
    Buffer,                   // f(user, buffer)
    CodiceBuffer,             // f(user, Codice, buffer)
    BufferTesto2Tipo,         // f(user, buffer, Testo2, Tipo)
    BufferTipo,               // f(user, buffer, Tipo)
    CodiceTesto2,             // f(user, Codice, Testo2), no buffer
    CodiceTesto2NBuffer,      // f(user, Codice, Testo2, N, buffer)
    CodiceTesto2Buffer,       // f(user, Codice, Testo2, buffer)
};

// The texts an operation shows: when the library is reached but the call
// fails (with the error's own message after two line breaks, or alone),
// and when unloading the library fails.
struct MessaggiChiamata
{
    QString accessoConMessaggio; // ends with "\r\r"; the error's message follows
    QString accesso;
    QString interno;
};

struct RichiestaChiamata
{
    QString NomeDll;
    QString NomeFunzione;
    FormaChiamata Forma = FormaChiamata::Buffer;
    int Capacita = 0;     // bytes of the buffer, its zero included
    QString Riempimento;  // what the buffer holds before the call
    int Utente = 0;
    QString Codice;
    QString Testo2;
    QString Tipo;
    int N = 0;
};

struct EsitoChiamata
{
    bool Eseguita = false; // the function was called and returned
    int Valore = 0;        // what it returned
    QString Risposta;      // the answer it left in the buffer
};

// Loads the library (the rule of CaricaLibreriaEsterna), finds the
// function, calls it with a buffer prepared as asked, takes its answer and
// unloads the library; every failure is shown as an error box ("Non
// trovato il file ...", "Non trovata funzione ... nel file ...", or the
// operation's texts) and gives an esito not eseguita. Nothing raises.
//
// The buffer is bounded both ways: the pre-fill is cut to the capacity
// (its zero included), and the answer taken is at most the count the
// function returned, at most the capacity less the zero, and ends at the
// first zero byte. Texts go in and come out in Windows-1252.
EsitoChiamata EseguiChiamataEsterna(const RichiestaChiamata &Richiesta,
                                    const MessaggiChiamata &Messaggi);

} // namespace korvaf
