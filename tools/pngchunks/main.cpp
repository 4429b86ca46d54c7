// pngchunks list <file.png>
// pngchunks rewrite <in.png> <out.png> [--interlace 0|1] [--filters N]
//                   [--level N] [--max-idat N]
//
// Reads a PNG file chunk by chunk through the chunk layer. "list" prints
// each chunk with what it holds; "rewrite" saves the chunks again (image
// data re-encoded from the decoded bitmap).
#include "png/Chunk.h"
#include "png/ChunkIDAT.h"
#include "png/ChunkIHDR.h"
#include "png/ChunkPLTE.h"
#include "png/ChunkgAMA.h"
#include "png/ChunkpHYs.h"
#include "png/ChunktEXt.h"
#include "png/ChunktIME.h"
#include "png/ChunktRNS.h"
#include "png/PngFile.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <exception>

using namespace korvaf::png;

namespace {

// The stream is built on first use and shared by later calls. It buffers text before it reaches
// stdout, whereas error messages go straight to stderr through fprintf.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Tries one cast after another and returns at the first match, so a class derived from another one
// tested here must come before it. A chunk that matches none gives an empty string, and List then
// prints just its name and size.
QString Describe(TChunk &chunk)
{
    if (auto *h = dynamic_cast<TChunkIHDR *>(&chunk))
        return QStringLiteral("%1 x %2, profondità %3, tipo di colore %4, interlacciamento %5")
            .arg(h->Width).arg(h->Height).arg(h->BitDepth).arg(h->ColorType).arg(h->InterlaceMethod);
    if (auto *d = dynamic_cast<TChunkIDAT *>(&chunk))
        return QStringLiteral("%1 blocchi IDAT, %2 byte compressi").arg(d->ImageChunkCount).arg(d->CompressedSize);
    if (auto *p = dynamic_cast<TChunkPLTE *>(&chunk))
        return QStringLiteral("%1 colori").arg(p->Count);
    if (auto *t = dynamic_cast<TChunktRNS *>(&chunk))
        return QStringLiteral("trasparenza a un colore: %1").arg(t->BitTransparency);
    // Gamma() is called only when the chunk holds exactly 4 bytes; any other size prints as gamma
    // 0.
    if (auto *g = dynamic_cast<TChunkgAMA *>(&chunk))
        return QStringLiteral("gamma %1").arg(g->DataSize() == 4 ? g->Gamma() : 0);
    if (auto *p = dynamic_cast<TChunkpHYs *>(&chunk))
        return QStringLiteral("%1 x %2 pixel per unità, unità %3").arg(p->PPUnitX).arg(p->PPUnitY).arg(p->UnitType);
    if (auto *t = dynamic_cast<TChunktIME *>(&chunk))
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(t->Year).arg(t->Month, 2, 10, QLatin1Char('0')).arg(t->Day, 2, 10, QLatin1Char('0'))
            .arg(t->Hour, 2, 10, QLatin1Char('0')).arg(t->Minute, 2, 10, QLatin1Char('0'))
            .arg(t->Second, 2, 10, QLatin1Char('0'));
    // Both strings go into a single arg() call, so a "%2" inside the keyword is not taken for a
    // placeholder. Text is cut to 60 characters.
    if (auto *t = dynamic_cast<TChunktEXt *>(&chunk))
        return QStringLiteral("\"%1\" = \"%2\"").arg(t->Keyword, t->Text.left(60));
    return QString();
}

int List(const QString &fileName)
{
    TPngFile png;
    png.LoadFromFile(fileName);
    for (const auto &chunk : png.Chunks()) {
        const QString name = ChunkNameText(chunk->Name());
        out() << name << QStringLiteral("  %1 byte").arg(chunk->DataSize());
        const QString details = Describe(*chunk);
        if (!details.isEmpty())
            out() << QStringLiteral("  ") << details;
        // Qt::endl also flushes, so finished lines are already out if a later chunk throws.
        out() << Qt::endl;
    }
    return 0;
}

// Steps i onto the value, so the caller's own ++i lands on the next option. Base 0 accepts C
// prefixes: "0x1F" gives 31 and "010" gives 8. A missing, malformed, overflowing or negative
// number returns false.
bool TakeNumber(const QStringList &args, int &i, long long &value)
{
    if (i + 1 >= args.size())
        return false;
    bool ok = false;
    value = args[++i].toLongLong(&ok, 0);
    return ok && value >= 0;
}

int Rewrite(const QStringList &args)
{
    TPngFile png;
    png.LoadFromFile(args[2]);
    // Options start at index 4, after program, command, input and output. Nothing is saved until
    // all of them pass, so a bad option leaves the output file untouched.
    for (int i = 4; i < args.size(); ++i) {
        long long value = 0;
        // Copied before TakeNumber moves i, so the messages below name the option and not its
        // value.
        const QString option = args[i];
        if (!TakeNumber(args, i, value)) {
            std::fprintf(stderr, "valore mancante o non valido per %s\n", qPrintable(option));
            return 2;
        }
        // Name and range are tested together, so "--level 12" ends in the same error branch as an
        // unknown option. TakeNumber has already ruled out negatives, hence only --max-idat, which
        // refuses 0, needs a lower bound.
        if (option == QLatin1String("--interlace") && value <= 1)
            png.SetInterlaceMethod(std::uint8_t(value));
        else if (option == QLatin1String("--filters") && value <= 31)
            png.SetFilters(unsigned(value));
        else if (option == QLatin1String("--level") && value <= 9)
            png.SetCompressionLevel(int(value));
        else if (option == QLatin1String("--max-idat") && value >= 1 && value <= 0x7FFFFFFF)
            png.SetMaxIdatSize(std::uint32_t(value));
        else {
            std::fprintf(stderr, "opzione non valida: %s %lld\n", qPrintable(option), value);
            return 2;
        }
    }
    if (!png.SaveToFile(args[3])) {
        std::fprintf(stderr, "alcuni blocchi non sono stati scritti\n");
        return 1;
    }
    return 0;
}

// Returns 2, the code for a bad command line, so main can pass it straight on.
int Usage()
{
    std::fprintf(stderr, "uso: pngchunks list <file.png>\n"
                         "     pngchunks rewrite <origine.png> <destinazione.png> [--interlace 0|1]\n"
                         "                       [--filters N] [--level N] [--max-idat N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        if (args.size() == 3 && args[1] == QLatin1String("list"))
            return List(args[2]);
        // At least four arguments are required because Rewrite reads args[2] and args[3]
        // unchecked.
        if (args.size() >= 4 && args[1] == QLatin1String("rewrite"))
            return Rewrite(args);
        return Usage();
    } catch (const std::exception &e) {
        // Standard exceptions from either command end here with exit code 1, the same code Rewrite
        // returns when SaveToFile reports false.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
