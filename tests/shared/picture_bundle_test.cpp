/*
 * Checks that the picture names the program uses lead to something drawable, and that drawing it
 * works. Names come from the source text, from a committed list and from the resource folder
 * itself: the first two go through PictureBundle::resolve, the last through the SVG renderer. The
 * parameterised rendering tests run once per theme and set the mode on a theme controller that all
 * tests share, so each one puts the light mode back. The remaining tests cover the painted loop
 * animation and the export of a sticker to a file, while the gallery sheets are written as PNG
 * files to look at.
 */
#include "shared/controls/common_svg.h"
#include "shared/controls/picture_bundle.h"
#include "shared/states/infinity_loop_view.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "utils/files/sticker_asset_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The source tree is read while the tests run, so this path, fixed at build time, has to exist on
// the machine that runs them.
const QString kSourceDir = QStringLiteral(TAVRIN_SOURCE_DIR);

/// Every picture name written in the program's sources: string literals naming
/// a file or folder under assets/svgs, assets/images or assets/jsons.
QStringList pictureNamesInSources()
{
    // Group 1 begins after the optional ":/", so ":/assets/svgs/a.svg" and "assets/svgs/a.svg"
    // count as one name. No closing quote is required: the match ends at the first character
    // outside the class, so a literal holding "%1" is cut just before the percent sign.
    static const QRegularExpression literal(
        uR"re((?:\bu|QStringLiteral\(|QLatin1String\()"(?::/)?(assets/(?:svgs|images|jsons)[A-Za-z0-9_./-]*)")re"_s);
    QSet<QString> names;
    // Only these two folders are walked. Names written in the tests, such as the unknown
    // no_such_icon.svg below, therefore don't join the names that have to resolve.
    for (const QString &root : {u"src"_s, u"packages"_s}) {
        QDirIterator it(kSourceDir + u'/' + root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : literal.globalMatch(text))
                names.insert(match.captured(1));
        }
    }
    // A QSet iterates in no fixed order; sorting keeps the list in a failure message the same from
    // run to run.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

/// The committed list of every picture name the screens use.
QStringList screenPictureNames()
{
    QFile file(kSourceDir + u"/assets/screen_pictures.txt"_s);
    // An unreadable list gives an empty result, which the size check in the calling test turns
    // into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The file isn't opened in text mode, so trimming also drops the carriage return of
        // Windows line ends. The empty piece after the last newline is skipped below.
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Returns the failing names instead of a count, so that comparing the result with an empty list
// prints which pictures are missing.
QStringList unresolved(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        if (!PictureBundle::resolve(name))
            missing.append(name);
    }
    return missing;
}

// Walks the compiled-in resources, not the disk, so the paths begin with ":/assets/". saveGallery
// relies on that prefix when it shortens its labels.
QStringList bundledSvgs()
{
    QStringList files;
    QDirIterator it(u":/assets"_s, {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// Counts pixels with any alpha above zero, faint edges included. The image has to start out
// transparent, or its background is counted as paint too.
int paintedPixels(const QImage &image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    }
    return painted;
}

TEST(PictureBundle, EveryPictureNamedInTheSourcesIsBundled)
{
    const QStringList names = pictureNamesInSources();
    // Guards the walk itself: the sources name well over a hundred pictures.
    ASSERT_GT(names.size(), 100);
    EXPECT_EQ(unresolved(names), QStringList());
}

TEST(PictureBundle, EveryPictureTheScreensListIsBundled)
{
    const QStringList names = screenPictureNames();
    // An empty list has nothing unresolved and would pass the next check, so the size is asserted
    // first.
    ASSERT_GT(names.size(), 300);
    EXPECT_EQ(unresolved(names), QStringList());
}

struct ResolveCase {
    const char *name;
    QString picture;
    // No value means that the name must not resolve.
    std::optional<ResolvedPicture> expected;
};

class PictureBundleResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(PictureBundleResolve, MapsTheNameToTheBundle)
{
    EXPECT_EQ(PictureBundle::resolve(GetParam().picture), GetParam().expected);
}

// The rows fix these rules: a name resolves the same with or without the leading ":/"; a png or
// webp name leads to the svg of the same path, so witch.webp gives witch.svg; a painted animation
// keeps its plain name, as no resource file stands behind it; a folder loses its trailing slash.
// An unknown name, a raster name without a drawing and an empty name give no value.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureBundleResolve,
    ::testing::Values(
        ResolveCase{"asset_name", u"assets/svgs/cross_icon.svg"_s,
                    ResolvedPicture{PictureKind::Svg, u":/assets/svgs/cross_icon.svg"_s}},
        ResolveCase{"resource_path", u":/assets/svgs/cross_icon.svg"_s,
                    ResolvedPicture{PictureKind::Svg, u":/assets/svgs/cross_icon.svg"_s}},
        ResolveCase{"png_draws_its_svg", u"assets/images/tavrin_logo_v2.png"_s,
                    ResolvedPicture{PictureKind::Svg, u":/assets/images/tavrin_logo_v2.svg"_s}},
        ResolveCase{
            "webp_sticker", u"assets/images/stickers/halloween/witch.webp"_s,
            ResolvedPicture{PictureKind::Svg, u":/assets/images/stickers/halloween/witch.svg"_s}},
        ResolveCase{
            "painted_animation", u"assets/jsons/infinity_loop_dark.json"_s,
            ResolvedPicture{PictureKind::Painted, u"assets/jsons/infinity_loop_dark.json"_s}},
        ResolveCase{"folder", u"assets/svgs/auth_bg_icons/"_s,
                    ResolvedPicture{PictureKind::Folder, u":/assets/svgs/auth_bg_icons"_s}},
        ResolveCase{"unknown_icon", u"assets/svgs/no_such_icon.svg"_s, std::nullopt},
        ResolveCase{"unknown_animation", u"assets/jsons/spinner.json"_s, std::nullopt},
        ResolveCase{"raster_without_drawing", u"assets/images/nothing.png"_s, std::nullopt},
        ResolveCase{"empty", QString(), std::nullopt}),
    test::CaseName{});

class PictureBundleRendering : public ::testing::TestWithParam<ThemeMode> {
protected:
    // Pictures drawn without a tint take their colours from the current theme, so the mode has to
    // be set before anything is drawn.
    void SetUp() override { themeController().setMode(GetParam()); }
    void TearDown() override { themeController().setMode(ThemeMode::Light); }
};

// Qt's renderer knows only SVG Tiny: a picture that uses anything else either
// fails to load, warns, or draws nothing.
TEST_P(PictureBundleRendering, EverySvgLoadsAndDrawsWithTheTinyRenderer)
{
    // The message handler is a plain function pointer, so its lambda can't capture; a static list
    // is within its reach. It outlives the test, and without the clear a warning from the light
    // run would also fail the dark one.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                warnings.append(msg);
        });
    const QStringList files = bundledSvgs();
    ASSERT_GT(files.size(), 300);
    QStringList broken;
    for (const QString &file : files) {
        QSvgRenderer renderer(file);
        const QImage image = CommonSvg::pixmap(file, QSize(48, 48), 1.0, std::nullopt).toImage();
        // A file is broken if it doesn't load, has no size of its own, or leaves fewer than 20 of
        // the 48 x 48 = 2304 pixels painted. The last condition catches a drawing that loads but
        // shows next to nothing.
        if (!renderer.isValid() || renderer.defaultSize().isEmpty() || paintedPixels(image) < 20)
            broken.append(file);
    }
    // The earlier handler goes back before the checks, so that their own output doesn't end up in
    // the list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(broken, QStringList());
    EXPECT_EQ(warnings, QStringList());
}

TEST_P(PictureBundleRendering, UntintedIconsTakeTheThemeTextColour)
{
    // The cross is drawn "in the current colour": it must stand out on the page.
    const QImage image =
        CommonSvg::pixmap(u"assets/svgs/cross_icon.svg"_s, QSize(24, 24), 1.0, std::nullopt)
            .toImage();
    const QColor ink = theme().scheme.onSurface;
    int matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only fully opaque pixels are compared, because partly covered edge pixels carry
            // rounded colours. A difference of up to 7 levels per channel still counts as a match.
            if (c.alpha() == 255)
                matching += qAbs(c.red() - ink.red()) < 8 && qAbs(c.blue() - ink.blue()) < 8;
        }
    }
    EXPECT_GT(matching, 10);
}

TEST_P(PictureBundleRendering, ATintPaintsEveryPixelInOneColour)
{
    const QColor tint(0x23, 0x5B, 0xFF);
    const QImage image =
        CommonSvg::pixmap(u"assets/svgs/logout_dialog_icon.svg"_s, QSize(64, 52), 1.0, tint)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Edge pixels carry rounding from their partial alpha.
            if (c.alpha() < 255)
                continue;
            ++painted;
            // The mask drops the alpha byte: 0xFF235BFF becomes 0x235BFF on both sides, so only
            // the colour is compared.
            ASSERT_EQ(c.rgb() & 0xFFFFFF, tint.rgb() & 0xFFFFFF) << x << "," << y;
        }
    }
    // Without this check a picture with no opaque pixel would pass, since the loop would have
    // compared nothing.
    EXPECT_GT(painted, 100);
}

TEST_P(PictureBundleRendering, OurDrawingsTakeTheThemePalette)
{
    // The light palette's pale fill never shows in the dark theme.
    const QImage image =
        CommonSvg::pixmap(u"assets/svgs/no_data.svg"_s, QSize(120, 120), 1.0, std::nullopt)
            .toImage();
    // The sample lies halfway across and a tenth of the way down. A transparent pixel has
    // lightness 0 and isn't pale, so the light run also proves that something is drawn here.
    const QColor centre = image.pixelColor(60, 12);
    const bool pale = centre.lightness() > 200;
    EXPECT_EQ(pale, GetParam() == ThemeMode::Light) << centre.name().toStdString();
}

/// Names a row after its theme.
struct ThemeName {
    std::string operator()(const ::testing::TestParamInfo<ThemeMode> &row) const
    {
        return row.param == ThemeMode::Dark ? "dark" : "light";
    }
};

INSTANTIATE_TEST_SUITE_P(Themes, PictureBundleRendering,
                         ::testing::Values(ThemeMode::Light, ThemeMode::Dark), ThemeName{});

TEST(InfinityLoopView, TheBrightStrokeTravelsAlongTheTrack)
{
    const auto frame = [](qreal t) {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without the fill both the pixel count and the
        // comparison of two frames would be meaningless.
        image.fill(Qt::transparent);
        QPainter p(&image);
        InfinityLoopView::paintFrame(p, QRectF(0, 0, 80, 80), t, false);
        return image;
    };
    const QImage start = frame(0.0);
    const QImage quarter = frame(0.25);
    EXPECT_GT(paintedPixels(start), 200);
    EXPECT_NE(start, quarter);
}

TEST(StickerAssets, ADrawnStickerIsSentAsARealPictureOfItsFormat)
{
    QTemporaryDir temp;
    // The exported file lands in the temporary directory, which is deleted with everything in it
    // when the test ends.
    StickerAssetUtil util(systemClock(), temp.path());
    const auto sticker = test::runTask(util.materializeToTempFile(
        u"assets/images/stickers/original/laughing.webp"_s, u"og_laughing"_s));
    ASSERT_TRUE(sticker.isSuccess()) << sticker.error()->toStdString();
    EXPECT_TRUE(sticker.data()->name == u"og_laughing.webp"_s);
    QImage image;
    ASSERT_TRUE(image.load(sticker.data()->path, "webp"));
    EXPECT_EQ(image.size(), QSize(512, 512));
    // More than 131072 of the 262144 pixels must carry ink, so a blank or nearly blank export
    // fails.
    EXPECT_GT(paintedPixels(image), 512 * 512 / 2);

    // A name with neither a picture nor a drawing in the bundle fails.
    EXPECT_TRUE(test::runTask(util.materializeToTempFile(
                                  u"assets/images/stickers/original/nothing.webp"_s, u"x"_s))
                    .isFailure());
}

/// The sheet of every picture of the bundle, for a person to look at.
void saveGallery(const QString &file, const QStringList &files, int side)
{
    constexpr int kColumns = 16;
    const QSize kCell(side + 64, side + 44);
    // Rounds up and leaves one extra cell for the painted loop: 300 files make 301 cells, and (301
    // + 15) / 16 gives 19 rows.
    const int rows = int((files.size() + 1 + kColumns - 1) / kColumns);
    QImage sheet(kCell.width() * kColumns + 24, kCell.height() * rows + 24,
                 QImage::Format_ARGB32_Premultiplied);
    const AppTheme &t = theme();
    sheet.fill(t.scheme.surface);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = t.font(8.5);
    p.setFont(font);
    // The bound is inclusive: the last round has no file and draws the infinity loop, which is
    // painted by code and so isn't among the svg files.
    for (int i = 0; i <= files.size(); ++i) {
        const QPoint cell(12 + (i % kColumns) * kCell.width(),
                          12 + (i / kColumns) * kCell.height());
        const QRectF icon(cell.x() + (kCell.width() - side) / 2.0, cell.y() + 8, side, side);
        QString name;
        if (i < files.size()) {
            CommonSvg::paint(p, icon, files[i], std::nullopt);
            name = files[i].mid(int(qstrlen(":/assets/")));
        } else {
            InfinityLoopView::paintFrame(p, icon, 0.3, t.isDark());
            name = u"jsons/infinity_loop"_s;
        }
        p.setPen(t.hintColor);
        const QRectF label(cell.x() + 2, cell.y() + side + 12, kCell.width() - 4, 28);
        // The label has room for two wrapped lines, so the name is shortened to twice the line
        // width: with a side of 40 the cell is 104 wide and the limit is 2 x 98 = 196 pixels.
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                   p.fontMetrics().elidedText(name.section(u'/', -1), Qt::ElideMiddle,
                                              2 * (kCell.width() - 6)));
    }
    // The painter has to finish before the image it paints on is saved.
    p.end();
    ASSERT_TRUE(sheet.save(file)) << file.toStdString();
}

TEST_P(PictureBundleRendering, IconGallerySheet)
{
    const QString look = GetParam() == ThemeMode::Dark ? u"dark"_s : u"light"_s;
    const QString dir = test::renderOutputDir(u"ui_kit"_s);
    saveGallery(dir + u"/icon_gallery_%1.png"_s.arg(look), bundledSvgs(), 40);
    // The drawings again, large enough to judge their detail.
    QStringList drawings;
    for (const QString &file : bundledSvgs()) {
        // Icons are drawn on a 24 x 24 base; a file with any other default size counts as a
        // drawing and goes on the second sheet.
        if (QSvgRenderer(file).defaultSize() != QSize(24, 24))
            drawings.append(file);
    }
    saveGallery(dir + u"/drawing_gallery_%1.png"_s.arg(look), drawings, 96);
}

} // namespace
} // namespace tavrin
