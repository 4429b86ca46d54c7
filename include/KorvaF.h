/*
 * KorvaF.h - the functions that libKorvaF.so offers to its host program.
 *
 * The host loads the library at run time and calls one function per
 * request. Every function:
 *   - first sets the library's number and date formats (decimal separator
 *     ",", thousands separator ".", short date "dd/MM/yyyy"); they stay set
 *     after the call;
 *   - runs on the host's user-interface thread, inside the host's
 *     QApplication (one is created when the host has none);
 *   - returns a 32-bit integer and never lets an error out: a failure is
 *     shown to the user ("Errore interno: " and the reason) and the
 *     function returns its "nothing done" result (0).
 *
 * Texts passed in are zero-terminated 8-bit strings in Windows-1252, the
 * host's code page; a null pointer counts as an empty text.
 *
 * Arguments:
 *   UserNum     the host's user number (the key of UTENTI in the user
 *               database "user/user.fdb" of the program folder);
 *   IdFinestra  the host's identifier of the window being opened: before
 *               the window is shown, the library writes its handle into the
 *               host's row of DRAVOLOGFUNZ whose IDFINESTRA is this number
 *               (the row must exist; the library does not create it);
 *   Xml         a "<DEZForm>" request (table and search windows) or a
 *               copy/paste document.
 *
 * A modeless window is left open when the function returns, and runs in
 * the host's event loop; a modal one has closed when the function returns.
 * Each call owns its window, database connections and settings: windows of
 * several calls live side by side, and each frees its own when it closes.
 *
 * The host's program folder (where "user/user.fdb" lies) is the folder
 * named by the environment variable KORVAF_PROGRAM_DIR, or else the folder
 * of the host's executable.
 *
 * A host that ends with the library's windows open (it is stopped, or its
 * own run is over) first sets the property KORVAF_FINE_PROGRAMMA of its
 * QApplication object to true, then closes the windows. A window in the
 * middle of an insert or an edit then gives the change up as its Annulla
 * would (a row added for the insert is removed, a row lock released) and
 * closes; without the mark such a window refuses the close, as it refuses
 * the user's while a change is in progress.
 */
#ifndef KORVAF_H
#define KORVAF_H

#include <stdint.h>

/* The name of the host's end mark (a dynamic property of QApplication). */
#define KORVAF_FINE_PROGRAMMA "korvafFineProgramma"

#if defined(__GNUC__)
#define KORVAF_EXPORT __attribute__((visibility("default")))
#else
#define KORVAF_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A text returned to the host, in UTF-16, into a buffer the host owns.
 *   Testo      the host's buffer (may be null when Capacita is 0);
 *   Capacita   how many UTF-16 units the buffer holds, terminating zero
 *              included;
 *   Lunghezza  set by the library: the length in UTF-16 units of the whole
 *              result, terminating zero excluded.
 * The library writes at most Capacita - 1 units and a terminating zero,
 * never past Capacita, and never splits a character made of two units. When
 * Lunghezza >= Capacita the text was cut: a larger buffer holds it whole.
 */
typedef struct KorvaFTesto {
    uint16_t *Testo;
    int32_t Capacita;
    int32_t Lunghezza;
} KorvaFTesto;

/* The program-paths window, modal; reads the user parameter "Directorybin".
 * Returns 0 when the window has closed. */
KORVAF_EXPORT int32_t ShowPercorsiProgrammiArcFormX(int32_t UserNum, int32_t IdFinestra);

/* The program-paths window, modeless; reads the user parameter
 * "Directory bin". Returns 0. */
KORVAF_EXPORT int32_t ShowPercorsiProgrammiFormX(int32_t UserNum, int32_t IdFinestra);

/* Pastes the record on the clipboard into the archive named by the user
 * parameter NomeParametroArchivio, as the Incolla document Xml directs,
 * after the user confirms the paste dialog. 1 when pasted, else 0. */
KORVAF_EXPORT int32_t IncollaE2(int32_t UserNum, const char *Xml,
                                const char *NomeParametroArchivio);

/* Copies the record that the Copia request in Buffer selects, from the
 * archive named by the user parameter NomeParametroArchivio, to the
 * clipboard, and then writes "Copiato" into Buffer. The library writes no
 * more bytes than the request occupied (its length and its zero), so a
 * request shorter than 7 characters gets "Copiato" cut. Returns the length
 * of the text then in Buffer; 0 when nothing was copied (Buffer is then
 * left as it was). */
KORVAF_EXPORT int32_t CopiaE2(int32_t UserNum, char *Buffer, const char *NomeParametroArchivio);

/* The company window, modeless (none when the archive cannot be opened).
 * Returns 0. */
KORVAF_EXPORT int32_t ShowKorvaFormX(int32_t UserNum, int32_t IdFinestra);

/* The table window on the archive at PercorsoArchivio, for user 1, modal.
 * Returns 0 when the window has closed. */
KORVAF_EXPORT int32_t ShowDEZFormStatic(const char *PercorsoArchivio, int32_t IdFinestra,
                                        const char *Xml);

/* The PDF-archiving settings window, modeless. Returns 0. */
KORVAF_EXPORT int32_t ShowSalvaPDFFormX(int32_t UserNum, int32_t IdFinestra);

/* The base archive paths window, modeless. Returns 0. */
KORVAF_EXPORT int32_t ShowPercorsiBaseFormX(int32_t UserNum, int32_t IdFinestra);

/* The search window, modal. When it has closed, the row chosen (the
 * request's return fields) is written into *Risultato, an empty text when
 * nothing was chosen; Risultato is always written when it is not null.
 * Returns 0. */
KORVAF_EXPORT int32_t ShowDEZRicercheFormY(int32_t UserNum, int32_t IdFinestra, const char *Xml,
                                           KorvaFTesto *Risultato);

/* The table window, modal. Returns 0 when the window has closed. */
KORVAF_EXPORT int32_t ShowDEZFormY(int32_t UserNum, int32_t IdFinestra, const char *Xml);

/* Pastes the record on the clipboard as IncollaE does, into the archive of
 * the user parameter "Archivio", under the paste dialog's title "Incolla
 * documento da ordini clienti". 1 when pasted, else 0. */
KORVAF_EXPORT int32_t IncollaOrdCSuFtE(int32_t UserNum, const char *Xml);

/* Pastes an invoice document (paste dialog "Incolla documento da
 * fatture"). 1 when pasted, else 0. */
KORVAF_EXPORT int32_t IncollaFtE(int32_t UserNum, const char *Xml);

/* IncollaE2 with the user parameter "Archivio". */
KORVAF_EXPORT int32_t IncollaE(int32_t UserNum, const char *Xml);

/* CopiaE2 with the user parameter "Archivio". */
KORVAF_EXPORT int32_t CopiaE(int32_t UserNum, char *Buffer);

/* The options window of the external functions, modeless. Returns 0. */
KORVAF_EXPORT int32_t ShowOpzChEstFormX(int32_t UserNum, int32_t IdFinestra);

#ifdef __cplusplus
}
#endif

#endif /* KORVAF_H */
