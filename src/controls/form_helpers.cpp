#include "controls/form_helpers.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace controls {

namespace {

void registerFontSubstitutes()
{
    // Fontconfig would find some face anyway; these keep the look close to a compact
    // humanist sans where the family is missing.
    static const bool registered = [] {
        QFont::insertSubstitutions(QString::fromLatin1(kFormFontFamily),
                                   {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"),
                                    QStringLiteral("Arial")});
        return true;
    }();
    (void)registered;
}

QFont withFormFamily(QFont font)
{
    font.setFamilies({QString::fromLatin1(kFormFontFamily)});
    return font;
}

} // namespace

int centredOffset(int screenExtent, int windowExtent)
{
    return std::max(0, (screenExtent - windowExtent) / 2);
}

void SetupFormWindow(QWidget* window, bool centre, int width, int height, const QString& caption)
{
    if (window == nullptr) {
        return;
    }
    window->setWindowTitle(caption);

    // Before the window is shown the frame is unknown and both geometries agree; afterwards the
    // frame's share is taken off so the outer size is the one asked for.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const int frameWidth = outer.width() - inner.width();
    const int frameHeight = outer.height() - inner.height();
    window->resize(std::max(0, width - frameWidth), std::max(0, height - frameHeight));

    if (!centre) {
        return;
    }
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    window->move(area.x() + centredOffset(area.width(), width),
                 area.y() + centredOffset(area.height(), height));
}

void ApplyFormFont(QWidget* window)
{
    if (window == nullptr) {
        return;
    }
    registerFontSubstitutes();

    const bool updates = window->updatesEnabled();
    window->setUpdatesEnabled(false);
    window->setFont(withFormFamily(window->font()));
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->setFont(withFormFamily(child->font()));
    }
    window->setUpdatesEnabled(updates);
}

QString fromLocalBytes(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toLocalBytes(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

} // namespace controls
