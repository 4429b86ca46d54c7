/*
 * Stands in for the list print engine by filling a FunzioniCM32L6 table with lambdas. A test hands
 * funzioni to the code it drives, sets the results beforehand, and reads chiamate afterwards. Each
 * lambda first records its line through registra, which also runs the aOgniChiamata hook, and then
 * takes its answer from the result fields, so the hook can still change that answer.
 */
#pragma once

// A list print engine that records every call as one line of text
// ("LlSetOption 1 8 1": the function, then its arguments) and answers as
// a test says: job numbers by language, option values, the results of the
// print calls in turn.

#include "platform/text/Win1252.h"
#include "query/print/FunzioniCM32L6.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace korvaf::test {

// The object must outlive every use of its function table, because the lambdas hold a pointer to
// it.
class FintoCM32L6
{
public:
    FintoCM32L6() { collega(); }
    // A copied table would still point at the first object and record its calls there, so copying
    // is ruled out.
    FintoCM32L6(const FintoCM32L6 &) = delete;
    FintoCM32L6 &operator=(const FintoCM32L6 &) = delete;

    FunzioniCM32L6 funzioni;
    // One line a call, in the order they came; nothing here empties the list between calls.
    QStringList chiamate;
    // The job each language opens (-1: the default one); a language not
    // named opens job 1 when it is the default, else fails with -1.
    QHash<int, int> lingue;
    // Keyed by the option number alone: a value set for one job is read back for another, and
    // opening a job clears nothing.
    QHash<int, std::intptr_t> opzioni; // of the job last opened
    // The callback last registered, kept so that a test can call it as the engine would.
    LlNotificationCallback richiamo = nullptr;
    // Results given in turn; when a queue is empty the call answers 0.
    QQueue<int> risultatiPrintFields;
    QQueue<int> risultatiPrintFieldsEnd;
    // Unlike the queues, these results stay as set and are given at every call.
    int risultatoBoxStart = 0;
    int risultatoOpzioni = 0;
    int risultatoLayout = 0;
    int risultatoSceltaFile = 0;
    QByteArray fileScelto; // what the file dialog writes in the buffer
    // Called at every call, after it is recorded (e.g. to answer -998).
    std::function<void(const QString &)> aOgniChiamata;

    // The calls whose line begins with Prefisso.
    QStringList chiamateDi(const QString &Prefisso) const
    {
        // The space after Prefisso makes whole words match: "LlPrint" finds the line "LlPrint" but
        // not "LlPrintFields", and "LlSetOption 1" finds "LlSetOption 1 8 1" but not a line of job
        // 10.
        QStringList r;
        for (const QString &c : chiamate)
            if (c == Prefisso || c.startsWith(Prefisso + QLatin1Char(' ')))
                r << c;
        return r;
    }
    // The names of the calls, in order.
    QStringList nomi() const
    {
        // Cuts each line at its first space, which leaves the function's name even when it has no
        // arguments.
        QStringList r;
        for (const QString &c : chiamate)
            r << c.section(QLatin1Char(' '), 0, 0);
        return r;
    }

private:
    void registra(const QString &Riga)
    {
        // The line is added before the hook runs, so the hook finds the current call already at
        // the end of chiamate.
        chiamate << Riga;
        if (aOgniChiamata)
            aOgniChiamata(Riga);
    }
    // A null pointer is written as "(null)", so a test can tell it from an empty string. Other
    // texts are read as Windows-1252.
    static QString t(const char *Testo) { return Testo ? fromWin1252(Testo) : QStringLiteral("(null)"); }
    // Takes the result out of the queue: with -998 and 0 queued, the first call answers -998, and
    // the second and later ones 0.
    static int prossimo(QQueue<int> &Coda) { return Coda.isEmpty() ? 0 : Coda.dequeue(); }

    void collega()
    {
        FunzioniCM32L6 &f = funzioni;
        f.JobOpen = [this](std::int32_t l) {
            registra(QStringLiteral("LlJobOpen %1").arg(l));
            // A language found in lingue answers with its job, which may be a negative number to
            // make the opening fail. The default language opens job 1 just while lingue is empty;
            // once a test fills it, -1 must be listed as well.
            if (lingue.contains(l))
                return lingue.value(l);
            return l == -1 && lingue.isEmpty() ? 1 : -1;
        };
        f.JobClose = [this](std::int32_t j) { registra(QStringLiteral("LlJobClose %1").arg(j)); };
        f.SetDebug = [this](std::int32_t v) { registra(QStringLiteral("LlSetDebug %1").arg(v)); };
        f.SetOption = [this](std::int32_t j, std::int32_t o, std::intptr_t v) {
            // For option 7 the line says "job" in place of the value, so an expected list need not
            // know it. The value is still stored below and can be read from opzioni.
            registra(o == 7 ? QStringLiteral("LlSetOption %1 7 job").arg(j)
                            : QStringLiteral("LlSetOption %1 %2 %3").arg(j).arg(o).arg(v));
            opzioni[o] = v;
            return 0;
        };
        f.GetOption = [this](std::int32_t j, std::int32_t o) {
            registra(QStringLiteral("LlGetOption %1 %2").arg(j).arg(o));
            // An option that was not set answers 0, the default of QHash::value.
            return opzioni.value(o);
        };
        f.SetNotificationCallback = [this](std::int32_t j, LlNotificationCallback c) {
            registra(QStringLiteral("LlSetNotificationCallback %1").arg(j));
            richiamo = c;
        };
        f.SetDlgboxMode = [this](std::uint32_t v) {
            // Written in hexadecimal, as are the type arguments of the field, variable, file and
            // layout calls.
            registra(QStringLiteral("LlSetDlgboxMode 0x%1").arg(v, 0, 16));
            return 0;
        };
        f.DefineVariableStart = [this](std::int32_t j) {
            registra(QStringLiteral("LlDefineVariableStart %1").arg(j));
            return 0;
        };
        // The line leaves out the job and the last argument; a test sees the name, the content and
        // the type.
        f.DefineVariableExt = [this](std::int32_t, const char *n, const char *c, std::int32_t tipo, const char *) {
            registra(QStringLiteral("LlDefineVariableExt %1=%2 0x%3").arg(t(n), t(c)).arg(tipo, 0, 16));
            return 0;
        };
        f.DefineFieldStart = [this](std::int32_t j) {
            registra(QStringLiteral("LlDefineFieldStart %1").arg(j));
            return 0;
        };
        f.DefineFieldExt = [this](std::int32_t, const char *n, const char *c, std::int32_t tipo, const char *) {
            registra(QStringLiteral("LlDefineFieldExt %1=%2 0x%3").arg(t(n), t(c)).arg(tipo, 0, 16));
            return 0;
        };
        f.Print = [this](std::int32_t) {
            registra(QStringLiteral("LlPrint"));
            return 0;
        };
        f.PrintFields = [this](std::int32_t) {
            registra(QStringLiteral("LlPrintFields"));
            // The result is taken after the call is recorded, so a hook can still queue one for
            // this very call.
            return prossimo(risultatiPrintFields);
        };
        f.PrintFieldsEnd = [this](std::int32_t) {
            registra(QStringLiteral("LlPrintFieldsEnd"));
            return prossimo(risultatiPrintFieldsEnd);
        };
        f.PrintEnd = [this](std::int32_t, std::int32_t p) {
            registra(QStringLiteral("LlPrintEnd %1").arg(p));
            return 0;
        };
        f.PrintWithBoxStart = [this](std::int32_t, std::uint16_t tipo, const char *file, std::int32_t modo,
                                     std::int32_t box, std::intptr_t, const char *titolo) {
            registra(QStringLiteral("LlPrintWithBoxStart %1 %2 %3 %4 %5").arg(tipo).arg(t(file)).arg(modo).arg(box).arg(t(titolo)));
            return risultatoBoxStart;
        };
        f.PrintSetBoxText = [this](std::int32_t, const char *testo, std::int32_t p) {
            registra(QStringLiteral("LlPrintSetBoxText %1 %2").arg(p).arg(t(testo)));
            return 0;
        };
        f.PrintSetOption = [this](std::int32_t, std::int32_t o, std::int32_t v) {
            registra(QStringLiteral("LlPrintSetOption %1 %2").arg(o).arg(v));
            return 0;
        };
        f.PrintOptionsDialog = [this](std::int32_t, std::intptr_t, const char *testo) {
            registra(QStringLiteral("LlPrintOptionsDialog %1").arg(t(testo)));
            return risultatoOpzioni;
        };
        f.PreviewDisplay = [this](std::int32_t, const char *file, const char *percorso, std::intptr_t) {
            registra(QStringLiteral("LlPreviewDisplay %1 [%2]").arg(t(file), t(percorso)));
            return 0;
        };
        f.PreviewDeleteFiles = [this](std::int32_t, const char *file, const char *percorso) {
            registra(QStringLiteral("LlPreviewDeleteFiles %1 [%2]").arg(t(file), t(percorso)));
            return 0;
        };
        f.SelectFileDlgTitleEx = [this](std::int32_t, std::intptr_t, const char *titolo, std::uint32_t tipo,
                                        char *buffer, std::uint32_t dimensione, void *) {
            // Records the buffer as the caller filled it, before the chosen file is written over
            // it.
            registra(QStringLiteral("LlSelectFileDlgTitleEx %1 0x%2 %3 %4")
                         .arg(t(titolo)).arg(tipo, 0, 16).arg(t(buffer)).arg(dimensione));
            // An empty fileScelto leaves the caller's buffer untouched. Otherwise qstrncpy cuts
            // the name to fit and closes it with a null: a size of 5 keeps four characters of a
            // longer name.
            if (!fileScelto.isEmpty())
                qstrncpy(buffer, fileScelto.constData(), dimensione);
            return risultatoSceltaFile;
        };
        f.DefineLayout = [this](std::int32_t, std::intptr_t, const char *titolo, std::uint32_t tipo,
                                const char *file) {
            registra(QStringLiteral("LlDefineLayout %1 0x%2 %3").arg(t(titolo)).arg(tipo, 0, 16).arg(t(file)));
            return risultatoLayout;
        };
    }
};

} // namespace korvaf::test
