#pragma once

#include "platform/core/NumberFormat.h"

#include <optional>

namespace korvaf {

class TField;

// The value of a number field as the number formatter takes it: integers
// and exact decimals (NUMERIC) exactly, read from the field's buffer, a
// floating-point value by its first fifteen digits; nothing for NULL (and
// for a float that is not a number).
std::optional<ExactDecimal> ValoreNumerico(const TField &Campo);

// Whole numbers and exact decimals.
bool CampoEsatto(const TField &Campo);
// Exact decimals (NUMERIC and DECIMAL with decimals).
bool CampoDecimale(const TField &Campo);

} // namespace korvaf
