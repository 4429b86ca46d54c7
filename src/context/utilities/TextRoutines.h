#pragma once

#include <QString>

namespace korvaf {

// The N-th item (1-based) of Testo split at Separatore, every blank
// removed; empty for N 0 or beyond the last item.
QString EstraiCampo(const QString &Testo, int N, const QString &Separatore);
// The same into Risultato; blanks removed only when TogliSpazi is 1.
void EstraiCampoW(const QString &Testo, int N, const QString &Separatore, QString &Risultato, int TogliSpazi);

// S without any blank.
QString TogliSpazi(const QString &S);
// S without its trailing blanks (only the blank character counts).
QString TogliSpaziFinali(const QString &S);
// Every CR and every LF replaced by one blank each.
QString SostituisciACapo(const QString &S);

// Every apostrophe of a value replaced by the acute accent "´" (U+00B4):
// the rule by which values typed by the user reach SQL texts and the archive.
QString ConAccentoAcuto(const QString &Valore);

// Rewrites the date literals 'd/m/y' of an SQL text (day and month of one
// or two digits, year of two or four) as 'm/d/y'; the rest stays as is.
QString ConvertiDateSQL(const QString &SQL);

} // namespace korvaf
