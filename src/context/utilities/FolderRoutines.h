#pragma once

#include "platform/core/UserError.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvaf {

// The run-time input/output error: a folder that cannot be entered.
class EInOutError : public std::runtime_error, public UserError
{
public:
    explicit EInOutError(const QString &message);
    QString message() const { return m_message; }
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_message; }

private:
    QString m_message;
};

// Creates the folder with all its missing parents, then makes it the
// current folder; raises EInOutError when it cannot be entered.
void CreaECambiaCartella(const QString &Percorso);

// Lista receives the section names (the users) of "NOMIDIT/UTENTI.INI" in
// the program folder; empty when the file is missing.
void LeggiSezioniUtentiIni(QStringList &Lista);

} // namespace korvaf
