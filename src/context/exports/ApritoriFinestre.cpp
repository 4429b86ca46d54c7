#include "context/exports/ApritoriFinestre.h"

#include "context/exports/FinestreProvvisorie.h"

namespace korvaf {

ApritoriFinestre &apritoriFinestre()
{
    // Filled with the stand-ins first, whichever module asks first.
    static ApritoriFinestre apritori = apritoriIniziali();
    return apritori;
}

} // namespace korvaf
