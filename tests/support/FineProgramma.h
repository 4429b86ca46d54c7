#pragma once

// The host's end mark (KorvaF.h) set on the test's application for as long
// as the object lives: the windows closed meanwhile close as they do when
// the host ends.

#include "KorvaF.h"

#include <QCoreApplication>
#include <QVariant>

namespace korvaf::test {

class FineProgramma
{
public:
    FineProgramma() { qApp->setProperty(KORVAF_FINE_PROGRAMMA, true); }
    ~FineProgramma() { qApp->setProperty(KORVAF_FINE_PROGRAMMA, QVariant()); }
    FineProgramma(const FineProgramma &) = delete;
    FineProgramma &operator=(const FineProgramma &) = delete;
};

} // namespace korvaf::test
