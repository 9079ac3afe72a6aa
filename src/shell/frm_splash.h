#pragma once

// The splash window shown while the program starts: the splash picture with the version in its
// corner, no caption or frame, exactly as large as the picture, centred on the screen.

#include <QPixmap>
#include <QWidget>

namespace shell {

class Frm_Splash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_Splash)

public:
    explicit Frm_Splash(QWidget* parent = nullptr);

    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace shell
