#pragma once

#include "platform/core/ScritturaFile.h"
#include "platform/core/UserError.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace korvaf {

// Failures of the file under a writer, with an Italian text.
class EStreamError : public std::runtime_error, public UserError
{
public:
    // Errore: the system's error number behind it, 0 when none is known.
    explicit EStreamError(const QString &message, int Errore = 0);
    QString message() const { return m_message; }
    int Errore() const { return m_errore; }
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_message; }

private:
    QString m_message;
    int m_errore = 0;
};
// The file cannot be created, or an existing one opened.
class EFCreateError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
// Writing or finishing the file failed, or it is not open.
class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

// A text file of separated fields, Windows-1252 bytes.
// The file is built beside its final name and takes that name only when
// it is closed whole: a writer that fails (a full disk among others), or
// that goes out of scope because of an exception, leaves the old file (or
// no file) as it was, never a cut or empty one.
class TFileCSV
{
public:
    TFileCSV();
    virtual ~TFileCSV();
    TFileCSV(const TFileCSV &) = delete;
    TFileCSV &operator=(const TFileCSV &) = delete;

    QString NomeFile;       // set before Open
    QChar Separatore;       // ";"
    QStringList Campi;      // the fields of the row being built

    // Finishes the file under its name; nothing when already closed.
    // Raises EWriteError when the file cannot be finished (the old file
    // then stays as it was).
    virtual void Close();
    bool IsOpen() const { return Stream != nullptr; }

protected:
    std::unique_ptr<ScritturaFile> Stream;
    int m_uncaughtAtOpen = 0;
};

class TFileCSVWrite : public TFileCSV
{
public:
    TFileCSVWrite();

    int NumeroRighe = 0;              // rows written since Open
    QString SostitutoSeparatore;      // "," takes the place of a separator inside a value
    QString SostitutoACapo;           // " " takes the place of a line break inside a value
    // The line breaks inside a value are written as they are (a text
    // export keeps the lines of a memo).
    bool MantieniACapo = false;
    // The file is UTF-8 instead of Windows-1252 (a file for LibreOffice).
    bool UTF8 = false;
    // Separators are kept, as spreadsheet programs read them: a value that
    // holds the separator, a double quote or a line break goes between
    // double quotes, its own quotes doubled (line breaks are still
    // replaced unless MantieniACapo).
    bool Virgolette = false;

    // Sovrascrivi, or no file yet: a new empty file; otherwise the rows are
    // added after the last byte of the existing file. Raises EFCreateError
    // or EFOpenError.
    void Open(bool Sovrascrivi);
    // More fields than any row of an archive table or query can have; a
    // larger index is a caller's error (std::out_of_range), not a reason to
    // fill the memory with empty fields.
    static constexpr int kMaxCampi = 65536;

    // Field Indice (0-based) of the row := the value with every separator
    // and line break (CR LF, LF, CR) replaced, or quoted (Virgolette);
    // missing fields before it become empty.
    void SetField(int Indice, const QString &Valore);
    void Clear();
    // The fields joined by the separator, then CR LF. The row is kept.
    void WriteLine();

    // Value between double quotes, its own doubled.
    static QString TraVirgolette(const QString &Valore);
};

} // namespace korvaf
