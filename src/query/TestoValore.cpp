#include "query/TestoValore.h"

#include "platform/core/NumberFormat.h"
#include "platform/dataset/Field.h"
#include "query/NumeroCampo.h"

namespace korvaf {

bool CampoConTipoNumero(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

QString TestoValore(const TField &Campo, int TipoNumero)
{
    if (Campo.IsNull())
        return QString();
    if ((TipoNumero == 1 || TipoNumero == 2) && CampoConTipoNumero(Campo))
        return formatDecimal(ValoreNumerico(Campo), {TipoNumero == 1 ? 2 : 0, true, true});
    if (CampoDecimale(Campo))
        return formatDecimal(ValoreNumerico(Campo), {Campo.Size(), false, false});
    // A memo is its text.
    if (Campo.IsBlob())
        return Campo.AsString();
    // Dates, times and timestamps display in the library's formats.
    return Campo.DisplayText();
}

} // namespace korvaf
