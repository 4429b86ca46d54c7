/*
 * Turns the text held in a BCD field's buffer into a scaled 128-bit integer, or copies that buffer
 * to a like field. LeggiDecimaleScalato fetches the buffer and leaves the parsing to
 * LeggiTestoDecimale, which callers holding raw row data can use directly.
 */
#include "query/DecimaleScalato.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"

namespace korvaf {

namespace {

bool decimale(TFieldType type)
{
    return type == ftBCD || type == ftFMTBcd;
}

} // namespace

bool LeggiDecimaleScalato(const TField &Campo, DecimaleScalato *Valore)
{
    if (!decimale(Campo.DataType()))
        return false;
    // The extra zero byte keeps the text terminated even when kBcdSize bytes are filled.
    char buffer[fieldbuf::kBcdSize + 1] = {};
    if (!Campo.GetData(buffer))
        return false;
    return LeggiTestoDecimale(buffer, Valore);
}

bool LeggiTestoDecimale(const char *Testo, DecimaleScalato *Valore)
{
    const char *p = Testo;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    __int128 units = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; *p; ++p) {
        if (*p == '.' && !point) {
            point = true;
        } else if (*p >= '0' && *p <= '9') {
            // Any 36 digits fit in __int128; leading zeros count too.
            if (++digits > 36)
                return false;
            units = units * 10 + (*p - '0');
            decimals += point ? 1 : 0;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    // "-12.50" gives -1250 and 2. Valore is written on success alone.
    Valore->Unita = negative ? -units : units;
    Valore->Cifre = decimals;
    return true;
}

bool CopiaDecimale(const TField &Da, TField &A)
{
    if (!decimale(Da.DataType()) || Da.DataType() != A.DataType() || Da.Size() != A.Size())
        return false;
    char buffer[fieldbuf::kBcdSize + 1] = {};
    if (!Da.GetData(buffer))
        return false;
    A.SetData(buffer);
    return true;
}

} // namespace korvaf
