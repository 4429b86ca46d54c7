#pragma once

#include "platform/firebird/SqlColumn.h"

#include <QString>
#include <QStringView>

#include <exception>

namespace korvaf {

// A statement the archive refused by its own rules, told in plain Italian
// for the second line of a message, the same in every window: an
// exception raised by a trigger (its own message, which the archive's
// designer wrote for the user, without the engine's trace), a CHECK rule,
// a required column left empty, a value a column does not allow, a text
// with a character the archive's character set cannot hold, a text too
// long for its column. Empty when the error is none of these.
QString CausaRifiutoIstruzione(const std::exception &Errore);

// The first character of Testo that an archive spoken to in Codifica
// cannot hold; 0 when every one fits.
char32_t CarattereNonMemorizzabile(QStringView Testo, TextEncoding Codifica);

// The causes of a typed text the archive cannot take, naming the field.
QString CausaCarattereNonMemorizzabile(const QString &Campo, char32_t Carattere);
QString CausaTestoTroppoLungo(const QString &Campo, int Massimo);

// Whether Testo can be stored in the field Campo of an archive spoken to
// in Codifica, at most Massimo characters long (0: any length). When it
// cannot, raises EIBError with one of the causes above (a refusal worded
// by the program, told as it stands), before any statement is sent.
void ControllaTestoCampo(const QString &Campo, const QString &Testo, TextEncoding Codifica,
                         int Massimo = 0);

} // namespace korvaf
