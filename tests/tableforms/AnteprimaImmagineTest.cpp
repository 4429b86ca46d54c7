/*
 * Feeds CaricaAnteprima files in a temporary folder and checks its three outcomes: an image with
 * an empty notice, a null image with a notice, or an EImmagine.
 */
#include "support/TempDir.h"
#include "tableforms/AnteprimaImmagine.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::test;

namespace {

QImage campione()
{
    // The sides differ, so a swapped width and height would show; the single colour keeps JPEG
    // loss small.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 40));
    return img;
}

} // namespace

TEST(AnteprimaImmagine, FormatiPerEstensione)
{
    TempDir dir;
    struct Caso
    {
        const char *nome;
        const char *formato;
    };
    // The extensions mix cases to check that case does not matter. The format is passed to save()
    // explicitly, so writing the sample does not depend on the suffix.
    for (const Caso &c : {Caso{"a.jpg", "JPG"}, Caso{"b.JPEG", "JPG"}, Caso{"c.bmp", "BMP"},
                          Caso{"d.Png", "PNG"}, Caso{"e.ico", "ICO"}}) {
        const QString percorso = dir.file(QString::fromUtf8(c.nome));
        ASSERT_TRUE(campione().save(percorso, c.formato)) << c.nome;
        const AnteprimaImmagine a = CaricaAnteprima(percorso);
        EXPECT_TRUE(a.Avviso.isEmpty());
        EXPECT_EQ(a.Immagine.size(), QSize(40, 20)) << c.nome;
        const QColor colore = a.Immagine.pixelColor(20, 10);
        // JPEG is lossy, so red may lie between 192 and 208 here.
        EXPECT_NEAR(colore.red(), 200, 8) << c.nome;
        EXPECT_NEAR(colore.green(), 30, 8) << c.nome;
    }
}

TEST(AnteprimaImmagine, MetafileAvvisaEstensioneIgnotaSolleva)
{
    TempDir dir;
    // Neither file is ever written: the notice has to come from the extension alone.
    for (const char *nome : {"x.wmf", "y.EMF"}) {
        const AnteprimaImmagine a = CaricaAnteprima(dir.file(QString::fromUtf8(nome)));
        EXPECT_TRUE(a.Immagine.isNull());
        EXPECT_TRUE(a.Avviso.startsWith("Anteprima non disponibile")) << nome;
    }
    try {
        CaricaAnteprima(dir.file("z.gif"));
        // Reached only if nothing was thrown.
        ADD_FAILURE();
    } catch (const EImmagine &e) {
        EXPECT_STREQ(e.what(), "Unknown picture file extension (.gif)");
    }
}

TEST(AnteprimaImmagine, FileIllegibileSolleva)
{
    TempDir dir;
    for (const char *nome : {"rotta.jpg", "rotta.png", "manca.jpg"}) {
        const QString percorso = dir.file(QString::fromUtf8(nome));
        // "manca.jpg" is left unwritten to try a missing file; the other two hold plain text under
        // an image extension.
        if (!QString::fromUtf8(nome).startsWith("manca")) {
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("non un'immagine");
        }
        EXPECT_THROW(CaricaAnteprima(percorso), EImmagine) << nome;
    }
}
