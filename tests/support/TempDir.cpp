/*
 * Reports a folder that could not be created as a non-fatal failure.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

TempDir::TempDir()
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot create a temporary folder";
}

} // namespace korvaf::test
