/*
 * Checks the integer that CodiceTipoCampo gives for a dataset field type. The type and the code
 * wanted travel together in a CodeCase, and one parameterised test runs the comparison for the
 * whole table, so a new pair needs just a new entry.
 */
#include "context/firebird/FieldTypeCode.h"

#include <gtest/gtest.h>

namespace {

// The field types of the dataset model, by their names.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftFixedChar, ftWideString, ftLargeint, ftTimeStamp, ftFMTBcd, ftVariant,
};

struct CodeCase
{
    TFieldType type;
    int code;
};

class CodiceTipoCampoCases : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(CodiceTipoCampoCases, GivesTheStoredCode)
{
    EXPECT_EQ(korvaf::CodiceTipoCampo(GetParam().type), GetParam().code);
}

// Several types may share a code: ftInteger, ftWord and ftAutoInc give 1, ftDateTime and
// ftTimeStamp give 8. Zero is the answer for ftUnknown and also for known types such as
// ftFixedChar, though ftString gives 9.
INSTANTIATE_TEST_SUITE_P(
    Types, CodiceTipoCampoCases,
    ::testing::Values(CodeCase{ftInteger, 1}, CodeCase{ftWord, 1}, CodeCase{ftAutoInc, 1},
                      CodeCase{ftLargeint, 2}, CodeCase{ftSmallint, 3}, CodeCase{ftFloat, 4},
                      CodeCase{ftDate, 5}, CodeCase{ftTime, 6}, CodeCase{ftCurrency, 7},
                      CodeCase{ftBCD, 7}, CodeCase{ftDateTime, 8}, CodeCase{ftTimeStamp, 8},
                      CodeCase{ftString, 9}, CodeCase{ftWideString, 9}, CodeCase{ftBlob, 12},
                      CodeCase{ftMemo, 12}, CodeCase{ftFmtMemo, 12}, CodeCase{ftUnknown, 0},
                      CodeCase{ftBoolean, 0}, CodeCase{ftFixedChar, 0}, CodeCase{ftFMTBcd, 0},
                      CodeCase{ftGraphic, 0}, CodeCase{ftBytes, 0}, CodeCase{ftVariant, 0}));

} // namespace
