#include "shell/frm_splash.h"

#include "controls/form_helpers.h"
#include "controls/program_info.h"
#include "controls/themed_pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

Frm_Splash::Frm_Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(controls::themedPixmap(QStringLiteral("SPLASH")))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));
    // Logical pixels, so a high-density version of the picture keeps the same window size.
    const QSize size = m_picture.deviceIndependentSize().toSize();
    controls::SetupFormWindow(this, true, size.width(), size.height(), QString());
    setFixedSize(size);
}

void Frm_Splash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);

    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0xa9, 0xc8, 0xe6));
    painter.drawText(rect().adjusted(0, 0, -16, -12), Qt::AlignRight | Qt::AlignBottom,
                     tr("Version %1").arg(controls::programVersion()));
}

void Frm_Splash::mousePressEvent(QMouseEvent* event)
{
    // A click does not close the splash: the start-up decides how long it stays.
    event->accept();
}

} // namespace shell
