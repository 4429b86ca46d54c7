// The headers of the test programs, compiled once
// (see cmake/KorvaFHelpers.cmake).
#pragma once

#include "Widgets.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
