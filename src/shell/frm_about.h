#pragma once

// The about box: the program's icon, name and version and one line on what it does.

#include <QDialog>

class QLabel;

namespace shell {

class Frm_About final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_About)

public:
    explicit Frm_About(QWidget* parent = nullptr);

    // "Orvane" and "Version 1.0.0", as shown.
    QString nameText() const;
    QString versionText() const;

private:
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
};

} // namespace shell
