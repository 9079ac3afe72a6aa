#include "controls/themed_pictures.h"

#include "controls/theme.h"

#include <QFile>
#include <QPalette>

#include <array>

// The resource object lives in a static library: referencing its initialiser from here keeps the
// linker from dropping it. Q_INIT_RESOURCE must be used outside any namespace.
static void initOrvaneResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(orvane);
        return true;
    }();
    (void)done;
}

namespace controls {

namespace {

struct Picture
{
    const char* key;
    const char* file;
};

constexpr std::array kPictures{
    Picture{"SIMPLE", "simple"},     Picture{"ADD", "simple"},
    Picture{"MULTIPLE", "multiple"}, Picture{"ADDFOLDER", "multiple"},
    Picture{"REMOVE", "remove"},     Picture{"REMOVEALL", "removeall"},
    Picture{"RUN", "run"},           Picture{"OPEN", "open"},
    Picture{"OPTIONS", "options"},   Picture{"HELP", "help"},
    Picture{"EXIT", "exit"},         Picture{"ANALYZE", "analyze"},
    Picture{"PACKAGE", "package"},   Picture{"ORVANE", "orvane"},
    Picture{"LOGO", "logo"},         Picture{"SPLASH", "splash"},
};

} // namespace

QString picturePath(const QString& key)
{
    initOrvaneResources();
    const QString wanted = key.toUpper();
    for (const Picture& picture : kPictures) {
        if (wanted == QLatin1String(picture.key)) {
            return QStringLiteral(":/orvane/%1.png").arg(QLatin1String(picture.file));
        }
    }
    return QString();
}

QIcon themedIcon(const QString& key)
{
    const QString path = picturePath(key);
    if (path.isEmpty() || !QFile::exists(path)) {
        return QIcon();
    }
    // Qt looks for the "@2x" file only when the screen is dense at the moment the icon is made;
    // adding it here lets the icon serve a window moved to a dense screen later.
    QIcon icon(path);
    const QString dense = QString(path).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    if (QFile::exists(dense)) {
        icon.addFile(dense);
    }
    return icon;
}

QPixmap themedPixmap(const QString& key)
{
    const QString path = picturePath(key);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QPixmap logoPixmap(const QPalette& palette)
{
    const QPixmap logo = themedPixmap(QStringLiteral("LOGO"));
    if (logo.isNull())
        return logo;
    // The emblem is as wide as the picture is high; the name stands right of it.
    QPixmap result = QPixmap::fromImage(
        theme::inked(logo.toImage(), theme::headingInkOf(palette), logo.height()));
    result.setDevicePixelRatio(logo.devicePixelRatio());
    return result;
}

} // namespace controls
