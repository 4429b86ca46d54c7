#pragma once

// Query rows and visible-field rows as the failures of the tests print them: "3 DATA [0] (DATA>1)".

#include "query/QueryRows.h"
#include "query/window/dialogs/CampiVisibili.h"

#include <ostream>

namespace korvaf {

inline void PrintTo(const RigaQuery &Riga, std::ostream *os)
{
    *os << Riga.Numero << ' ' << Riga.Nome.toStdString() << " [" << Riga.Mostra << "] "
        << Riga.Condizione.left(60).toStdString();
}

inline void PrintTo(const CampiVisibili::Campo &Campo, std::ostream *os)
{
    *os << Campo.NomeCampo.toStdString() << " [" << Campo.Selezione << ']';
}

} // namespace korvaf
