#pragma once

// The exports of the report print engine crpe32, as the query window calls
// them. The library is loaded by name ("crpe32.dll") when the query window
// is made and freed when it goes. Texts are zero-terminated Windows-1252,
// paths in the system's encoding of file names. A 16-bit result of 0 is a
// failure (a job number of 0: no job).

#include <cstdint>

extern "C" {

// The engine's table-location record: its own size (258), then the path
// of the table file, zero-terminated.
struct PETableLocation
{
    std::uint16_t StructSize;
    char Location[256];
};

std::int16_t PEOpenEngine();
void PECloseEngine();
// Opens the report file as a new job: its number, 0 when it cannot.
std::int16_t PEOpenPrintJob(const char *reportFilePath);
// Points the report's table n (0-based) at another table file.
std::int16_t PESetNthTableLocation(std::int16_t printJob, std::int16_t tableN,
                                   PETableLocation *location);
// Sets the text of one of the report's formulas (a quoted text: '...',
// with '' for an apostrophe inside).
std::int16_t PESetFormula(std::int16_t printJob, const char *formulaName, const char *formulaString);
// The job goes to a preview window of that title and place.
std::int16_t PEOutputToWindow(std::int16_t printJob, const char *title, std::int32_t left,
                              std::int32_t top, std::int32_t width, std::int32_t height,
                              std::uint32_t style, std::intptr_t parentWindow);
// Prints the job; waitUntilDone 0 returns before its window is closed.
std::int16_t PEStartPrintJob(std::int16_t printJob, std::int16_t waitUntilDone);
std::int16_t PEClosePrintJob(std::int16_t printJob);
}

namespace crpe {

// The names the exports are looked up by, and their types (not inline
// variables, which would keep a freed library loaded).
constexpr char kPEOpenEngine[] = "PEOpenEngine";
constexpr char kPECloseEngine[] = "PECloseEngine";
constexpr char kPEOpenPrintJob[] = "PEOpenPrintJob";
constexpr char kPESetNthTableLocation[] = "PESetNthTableLocation";
constexpr char kPESetFormula[] = "PESetFormula";
constexpr char kPEOutputToWindow[] = "PEOutputToWindow";
constexpr char kPEStartPrintJob[] = "PEStartPrintJob";
constexpr char kPEClosePrintJob[] = "PEClosePrintJob";
using PEOpenEngineFn = decltype(&PEOpenEngine);
using PECloseEngineFn = decltype(&PECloseEngine);
using PEOpenPrintJobFn = decltype(&PEOpenPrintJob);
using PESetNthTableLocationFn = decltype(&PESetNthTableLocation);
using PESetFormulaFn = decltype(&PESetFormula);
using PEOutputToWindowFn = decltype(&PEOutputToWindow);
using PEStartPrintJobFn = decltype(&PEStartPrintJob);
using PEClosePrintJobFn = decltype(&PEClosePrintJob);

// The size the location record states.
constexpr std::uint16_t kDimensioneLocazione = 258;
// The room for the path, its terminator included.
constexpr int kLunghezzaLocazione = 256;
// The window's default place and size (CW_USEDEFAULT).
constexpr std::int32_t kPosizionePredefinita = std::int32_t(0x80000000u);

} // namespace crpe
