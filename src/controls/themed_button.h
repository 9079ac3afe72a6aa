#pragma once

// The program's push button: a flat, rounded face with a soft shade, an accent border under the
// mouse and on focus, and an accent-filled face for the primary action of a window. It behaves in
// every other way as a QPushButton (mnemonics, default button, clicked()).

#include <QPushButton>

namespace controls {

class ThemedButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemedButton)

public:
    explicit ThemedButton(QWidget* parent = nullptr);
    explicit ThemedButton(const QString& text, QWidget* parent = nullptr);

    // The primary button of a window is drawn filled with the accent colour.
    bool isPrimary() const { return m_primary; }
    void setPrimary(bool primary);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kMinimumWidth = 75;
    static constexpr int kMinimumHeight = 25;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_primary = false;
};

} // namespace controls
