/*
 * Classifies number fields and reads their values by the most exact route their type offers.
 * ValoreNumerico relies on the two predicates to choose between the BCD buffer, a 64-bit integer
 * and a double.
 */
#include "query/NumeroCampo.h"

#include "platform/dataset/Field.h"
#include "query/DecimaleScalato.h"

namespace korvaf {

bool CampoDecimale(const TField &Campo)
{
    return Campo.DataType() == ftBCD || Campo.DataType() == ftFMTBcd;
}

bool CampoEsatto(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return CampoDecimale(Campo);
    }
}

std::optional<ExactDecimal> ValoreNumerico(const TField &Campo)
{
    if (Campo.IsNull())
        return std::nullopt;
    if (CampoDecimale(Campo)) {
        DecimaleScalato d;
        // This fails, for one, above 36 digits. The field's text is tried next, and the double
        // last, since it can round.
        if (LeggiDecimaleScalato(Campo, &d))
            return ExactDecimal{d.Unita, d.Cifre};
        if (std::optional<ExactDecimal> letto = ExactDecimal::parse(Campo.AsString()))
            return letto;
        return ExactDecimal::fromDouble(Campo.AsFloat());
    }
    if (CampoEsatto(Campo))
        return ExactDecimal::fromInteger(Campo.AsLargeInt());
    return ExactDecimal::fromDouble(Campo.AsFloat());
}

} // namespace korvaf
