#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace korvaf::ui {

// How every window tells a failure that reaches one of its guards (a slot,
// an event handler, a timer, a dataset hook). The error classes say their
// kind themselves (platform/core/UserError.h):
//
//   failure                                  the error box says
//   an abort                                 nothing: no box at all
//   a database, local-table or file error    its text as it stands
//     worded by the program
//   the archive server's own error           "Errore interno: " + its cause in words
//   any other exception                      "Errore interno: " + its text
//   something that is no std::exception      "Errore interno: errore sconosciuto"
//
// A window that names what failed (Azione, such as "Errore di stampa") puts
// that and ": " before every text instead of "Errore interno: ".

// The user's text of a failure, with no heading: the text its class gives,
// or what() for any other exception. For a message a window words itself.
QString TestoErrore(const std::exception &Errore);

// The text of the failure's error box as above; empty for an abort.
QString MessaggioErrore(std::exception_ptr Errore, const QString &Azione = {});

// Shows the failure as above. Never raises.
void MostraErrore(std::exception_ptr Errore, const QString &Azione = {}) noexcept;

// Runs Lavoro; whatever it raises is shown as above and goes no further.
void Protetto(const std::function<void()> &Lavoro, const QString &Azione = {}) noexcept;

// Shows Testo as an error box; where no box can be shown (no graphical
// application, another thread) it goes to the standard error. Never raises.
void MostraTestoErrore(const QString &Testo) noexcept;

} // namespace korvaf::ui
