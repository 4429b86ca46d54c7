#pragma once

// The exports of the list print engine CM32L6, as the query's prints call
// them. The library is loaded by name ("CM32L6") when a print needs it.
// Texts are zero-terminated Windows-1252, paths in the system's encoding of
// file names. Every call but LlSetDlgboxMode and LlSetDebug names its job
// first; negative results are the engine's error codes.

#include <cstdint>

extern "C" {

// The engine's notification callback: message code, message parameter, and
// the user parameter the job's option 7 holds.
using LlNotificationCallback = std::intptr_t (*)(std::int32_t nMsg, std::intptr_t lParam,
                                                 std::intptr_t lUserParam);

std::int32_t LlJobOpen(std::int32_t nLanguage);
void LlJobClose(std::int32_t hJob);
void LlSetDebug(std::int32_t nOnOff);
std::int32_t LlSetOption(std::int32_t hJob, std::int32_t nMode, std::intptr_t nValue);
std::intptr_t LlGetOption(std::int32_t hJob, std::int32_t nMode);
LlNotificationCallback LlSetNotificationCallback(std::int32_t hJob, LlNotificationCallback pfn);
std::int32_t LlSetDlgboxMode(std::uint32_t nMode);
std::int32_t LlDefineVariableStart(std::int32_t hJob);
std::int32_t LlDefineVariableExt(std::int32_t hJob, const char *pszName, const char *pszContents,
                                 std::int32_t lPara, const char *pszPara);
std::int32_t LlDefineFieldStart(std::int32_t hJob);
std::int32_t LlDefineFieldExt(std::int32_t hJob, const char *pszName, const char *pszContents, std::int32_t lPara,
                              const char *pszPara);
std::int32_t LlPrint(std::int32_t hJob);
std::int32_t LlPrintFields(std::int32_t hJob);
std::int32_t LlPrintFieldsEnd(std::int32_t hJob);
std::int32_t LlPrintEnd(std::int32_t hJob, std::int32_t nPages);
std::int32_t LlPrintWithBoxStart(std::int32_t hJob, std::uint16_t nObjType, const char *pszObjectName,
                                 std::int32_t nPrintOptions, std::int32_t nBoxType, std::intptr_t hWnd,
                                 const char *pszTitle);
std::int32_t LlPrintSetBoxText(std::int32_t hJob, const char *pszText, std::int32_t nPercentage);
std::int32_t LlPrintSetOption(std::int32_t hJob, std::int32_t nIndex, std::int32_t nValue);
std::int32_t LlPrintOptionsDialog(std::int32_t hJob, std::intptr_t hWnd, const char *pszText);
std::int32_t LlPreviewDisplay(std::int32_t hJob, const char *pszObjName, const char *pszPath, std::intptr_t hWnd);
std::int32_t LlPreviewDeleteFiles(std::int32_t hJob, const char *pszObjName, const char *pszPath);
std::int32_t LlSelectFileDlgTitleEx(std::int32_t hJob, std::intptr_t hWnd, const char *pszTitle,
                                    std::uint32_t nObjType, char *pszBuffer, std::uint32_t nBufSize,
                                    void *pReserved);
std::int32_t LlDefineLayout(std::int32_t hJob, std::intptr_t hWnd, const char *pszTitle, std::uint32_t nObjType,
                            const char *pszObjName);
}

namespace cm32l6 {

// The library's name as the settings would name it.
constexpr char kNomeLibreria[] = "CM32L6";

// The names the exports are looked up by (not inline variables, which
// would keep a freed library loaded).
constexpr char kLlJobOpen[] = "LlJobOpen";
constexpr char kLlJobClose[] = "LlJobClose";
constexpr char kLlSetDebug[] = "LlSetDebug";
constexpr char kLlSetOption[] = "LlSetOption";
constexpr char kLlGetOption[] = "LlGetOption";
constexpr char kLlSetNotificationCallback[] = "LlSetNotificationCallback";
constexpr char kLlSetDlgboxMode[] = "LlSetDlgboxMode";
constexpr char kLlDefineVariableStart[] = "LlDefineVariableStart";
constexpr char kLlDefineVariableExt[] = "LlDefineVariableExt";
constexpr char kLlDefineFieldStart[] = "LlDefineFieldStart";
constexpr char kLlDefineFieldExt[] = "LlDefineFieldExt";
constexpr char kLlPrint[] = "LlPrint";
constexpr char kLlPrintFields[] = "LlPrintFields";
constexpr char kLlPrintFieldsEnd[] = "LlPrintFieldsEnd";
constexpr char kLlPrintEnd[] = "LlPrintEnd";
constexpr char kLlPrintWithBoxStart[] = "LlPrintWithBoxStart";
constexpr char kLlPrintSetBoxText[] = "LlPrintSetBoxText";
constexpr char kLlPrintSetOption[] = "LlPrintSetOption";
constexpr char kLlPrintOptionsDialog[] = "LlPrintOptionsDialog";
constexpr char kLlPreviewDisplay[] = "LlPreviewDisplay";
constexpr char kLlPreviewDeleteFiles[] = "LlPreviewDeleteFiles";
constexpr char kLlSelectFileDlgTitleEx[] = "LlSelectFileDlgTitleEx";
constexpr char kLlDefineLayout[] = "LlDefineLayout";

using LlJobOpenFn = decltype(&LlJobOpen);
using LlJobCloseFn = decltype(&LlJobClose);
using LlSetDebugFn = decltype(&LlSetDebug);
using LlSetOptionFn = decltype(&LlSetOption);
using LlGetOptionFn = decltype(&LlGetOption);
using LlSetNotificationCallbackFn = decltype(&LlSetNotificationCallback);
using LlSetDlgboxModeFn = decltype(&LlSetDlgboxMode);
using LlDefineVariableStartFn = decltype(&LlDefineVariableStart);
using LlDefineVariableExtFn = decltype(&LlDefineVariableExt);
using LlDefineFieldStartFn = decltype(&LlDefineFieldStart);
using LlDefineFieldExtFn = decltype(&LlDefineFieldExt);
using LlPrintFn = decltype(&LlPrint);
using LlPrintFieldsFn = decltype(&LlPrintFields);
using LlPrintFieldsEndFn = decltype(&LlPrintFieldsEnd);
using LlPrintEndFn = decltype(&LlPrintEnd);
using LlPrintWithBoxStartFn = decltype(&LlPrintWithBoxStart);
using LlPrintSetBoxTextFn = decltype(&LlPrintSetBoxText);
using LlPrintSetOptionFn = decltype(&LlPrintSetOption);
using LlPrintOptionsDialogFn = decltype(&LlPrintOptionsDialog);
using LlPreviewDisplayFn = decltype(&LlPreviewDisplay);
using LlPreviewDeleteFilesFn = decltype(&LlPreviewDeleteFiles);
using LlSelectFileDlgTitleExFn = decltype(&LlSelectFileDlgTitleEx);
using LlDefineLayoutFn = decltype(&LlDefineLayout);

// Results the callers look at.
constexpr std::int32_t kNonTrovato = -22;    // the project file does not exist
constexpr std::int32_t kPaginaPiena = -998;  // the page is full: start the next one
constexpr std::int32_t kFileLinguaMancante = -101;

// Object types, print options and the types of variables and fields.
constexpr std::uint16_t kOggettoLista = 2;
constexpr std::int32_t kAnteprima = 0x200;
constexpr std::int32_t kTipoTesto = 0x10000000;
constexpr std::int32_t kTipoNumero = 0x08000000;
constexpr std::int32_t kTipoData = 0x04000002;
constexpr std::int32_t kTipoBooleano = 0x02000000;

} // namespace cm32l6
