/*
 * Calls one function of an outside library and turns each outcome into a result or an error box.
 * The request is checked step by step: library, then function, then the call itself, with texts
 * converted to Windows-1252 on the way in and the answer converted back. The form in the request
 * selects the signature used, and the number returned doubles as the answer's length where there
 * is a buffer. The library is loaded and unloaded for each request, so nothing obtained from it
 * may be kept.
 */
#include "context/externalcalls/ChiamataFunzioneEsterna.h"

#include "context/externallib/LibreriaEsterna.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

namespace korvaf {

namespace {

using FBuffer = std::int32_t (*)(std::int32_t, char *);
using FCodiceBuffer = std::int32_t (*)(std::int32_t, const char *, char *);
using FBufferTesto2Tipo = std::int32_t (*)(std::int32_t, char *, const char *, const char *);
using FBufferTipo = std::int32_t (*)(std::int32_t, char *, const char *);
using FCodiceTesto2 = std::int32_t (*)(std::int32_t, const char *, const char *);
using FCodiceTesto2NBuffer =
    std::int32_t (*)(std::int32_t, const char *, const char *, std::int32_t, char *);
using FCodiceTesto2Buffer = std::int32_t (*)(std::int32_t, const char *, const char *, char *);

void errore(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

// The buffer of the call: the pre-fill cut to the capacity, zeros after.
QByteArray preparaBuffer(const RichiestaChiamata &r)
{
    // At least one byte, so the pointer passed on is valid and zero-terminated even for capacity
    // 0.
    QByteArray buffer(std::max(r.Capacita, 1), '\0');
    const QByteArray riempimento = toWin1252(r.Riempimento);
    // With capacity 4 and "ABCDE", three bytes are copied and the fourth stays zero.
    std::memcpy(buffer.data(), riempimento.constData(),
                std::size_t(std::min<qsizetype>(riempimento.size(), buffer.size() - 1)));
    return buffer;
}

std::int32_t chiama(QFunctionPointer f, const RichiestaChiamata &r, QByteArray &buffer)
{
    // These arrays own the bytes the function sees, and they are gone when chiama returns.
    const QByteArray codice = toWin1252(r.Codice);
    const QByteArray testo2 = toWin1252(r.Testo2);
    const QByteArray tipo = toWin1252(r.Tipo);
    char *b = buffer.data();
    // Nothing checks the cast against the real function: a form that does not match its parameters
    // is undefined behaviour.
    switch (r.Forma) {
    case FormaChiamata::Buffer:
        return reinterpret_cast<FBuffer>(f)(r.Utente, b);
    case FormaChiamata::CodiceBuffer:
        return reinterpret_cast<FCodiceBuffer>(f)(r.Utente, codice.constData(), b);
    case FormaChiamata::BufferTesto2Tipo:
        return reinterpret_cast<FBufferTesto2Tipo>(f)(r.Utente, b, testo2.constData(),
                                                      tipo.constData());
    case FormaChiamata::BufferTipo:
        return reinterpret_cast<FBufferTipo>(f)(r.Utente, b, tipo.constData());
    case FormaChiamata::CodiceTesto2:
        return reinterpret_cast<FCodiceTesto2>(f)(r.Utente, codice.constData(),
                                                  testo2.constData());
    case FormaChiamata::CodiceTesto2NBuffer:
        return reinterpret_cast<FCodiceTesto2NBuffer>(f)(r.Utente, codice.constData(),
                                                         testo2.constData(), r.N, b);
    case FormaChiamata::CodiceTesto2Buffer:
        return reinterpret_cast<FCodiceTesto2Buffer>(f)(r.Utente, codice.constData(),
                                                        testo2.constData(), b);
    }
    return 0;
}

QString risposta(const QByteArray &buffer, int capacita, std::int32_t n)
{
    // A count below 1 means no answer, whatever the buffer holds, its pre-fill included.
    if (n < 1 || capacita < 1)
        return {};
    // With capacity 11 and a returned count of 20, only the first 10 bytes are searched for the
    // zero.
    const qsizetype massimo = std::min<qsizetype>(n, capacita - 1);
    const char *inizio = buffer.constData();
    const auto fine = std::find(inizio, inizio + massimo, '\0');
    return fromWin1252(QByteArrayView(inizio, fine - inizio));
}

} // namespace

EsitoChiamata EseguiChiamataEsterna(const RichiestaChiamata &Richiesta,
                                    const MessaggiChiamata &Messaggi)
{
    EsitoChiamata esito;
    QString rifiuto;
    const std::unique_ptr<QLibrary> libreria = CaricaLibreriaEsterna(Richiesta.NomeDll, &rifiuto);
    if (!libreria) {
        // The loader's own reason wins; the generic text is used when it gave none.
        errore(rifiuto.isEmpty() ? QStringLiteral("Non trovato il file ") + Richiesta.NomeDll
                                 : rifiuto);
        return esito;
    }
    const QFunctionPointer funzione = libreria->resolve(Richiesta.NomeFunzione.toLatin1());
    if (!funzione) {
        // No early return here, so the library is still unloaded below.
        errore(QStringLiteral("Non trovata funzione %1 nel file %2")
                   .arg(Richiesta.NomeFunzione, Richiesta.NomeDll));
    } else {
        // Without a buffer the returned number is a plain value, not a length.
        const bool conBuffer = Richiesta.Forma != FormaChiamata::CodiceTesto2;
        QByteArray buffer = preparaBuffer(Richiesta);
        try {
            esito.Valore = chiama(funzione, Richiesta, buffer);
            // Set only after the function has returned, so an exception from it leaves the result
            // as not executed.
            esito.Eseguita = true;
            if (conBuffer)
                esito.Risposta = risposta(buffer, Richiesta.Capacita, esito.Valore);
        } catch (const std::exception &e) {
            errore(Messaggi.accessoConMessaggio + QString::fromUtf8(e.what()));
        } catch (...) {
            errore(Messaggi.accesso);
        }
    }
    try {
        // Comes after the handlers because the function, and an exception it throws, may rely on
        // code in the library.
        libreria->unload();
    } catch (...) {
        errore(Messaggi.interno);
    }
    return esito;
}

} // namespace korvaf
