#pragma once

#include "query/CM32L6.h"

#include <QString>

#include <functional>
#include <memory>

class QLibrary;

namespace korvaf {

// The list print engine's functions as a print job calls them: in the
// program the exports of the library CM32L6, in tests whatever a test puts
// in. A function that is missing answers as a failed call (-1, nothing).
struct FunzioniCM32L6
{
    std::function<std::int32_t(std::int32_t)> JobOpen;
    std::function<void(std::int32_t)> JobClose;
    std::function<void(std::int32_t)> SetDebug;
    std::function<std::int32_t(std::int32_t, std::int32_t, std::intptr_t)> SetOption;
    std::function<std::intptr_t(std::int32_t, std::int32_t)> GetOption;
    std::function<void(std::int32_t, LlNotificationCallback)> SetNotificationCallback;
    std::function<std::int32_t(std::uint32_t)> SetDlgboxMode;
    std::function<std::int32_t(std::int32_t)> DefineVariableStart;
    std::function<std::int32_t(std::int32_t, const char *, const char *, std::int32_t, const char *)>
        DefineVariableExt;
    std::function<std::int32_t(std::int32_t)> DefineFieldStart;
    std::function<std::int32_t(std::int32_t, const char *, const char *, std::int32_t, const char *)>
        DefineFieldExt;
    std::function<std::int32_t(std::int32_t)> Print;
    std::function<std::int32_t(std::int32_t)> PrintFields;
    std::function<std::int32_t(std::int32_t)> PrintFieldsEnd;
    std::function<std::int32_t(std::int32_t, std::int32_t)> PrintEnd;
    std::function<std::int32_t(std::int32_t, std::uint16_t, const char *, std::int32_t, std::int32_t,
                               std::intptr_t, const char *)>
        PrintWithBoxStart;
    std::function<std::int32_t(std::int32_t, const char *, std::int32_t)> PrintSetBoxText;
    std::function<std::int32_t(std::int32_t, std::int32_t, std::int32_t)> PrintSetOption;
    std::function<std::int32_t(std::int32_t, std::intptr_t, const char *)> PrintOptionsDialog;
    std::function<std::int32_t(std::int32_t, const char *, const char *, std::intptr_t)> PreviewDisplay;
    std::function<std::int32_t(std::int32_t, const char *, const char *)> PreviewDeleteFiles;
    std::function<std::int32_t(std::int32_t, std::intptr_t, const char *, std::uint32_t, char *, std::uint32_t,
                               void *)>
        SelectFileDlgTitleEx;
    std::function<std::int32_t(std::int32_t, std::intptr_t, const char *, std::uint32_t, const char *)>
        DefineLayout;
};

// The library loaded by name with its functions; empty functions when it
// is missing (Caricata() false). The library stays loaded while this lives.
class LibreriaCM32L6
{
public:
    explicit LibreriaCM32L6(const QString &Nome = QString::fromLatin1(cm32l6::kNomeLibreria));
    ~LibreriaCM32L6();
    LibreriaCM32L6(const LibreriaCM32L6 &) = delete;
    LibreriaCM32L6 &operator=(const LibreriaCM32L6 &) = delete;

    bool Caricata() const { return m_libreria != nullptr; }
    const FunzioniCM32L6 &Funzioni() const { return m_funzioni; }

private:
    std::unique_ptr<QLibrary> m_libreria;
    FunzioniCM32L6 m_funzioni;
};

} // namespace korvaf
