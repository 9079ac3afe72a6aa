#include "shell/frm_help.h"

#include "controls/form_helpers.h"
#include "controls/program_info.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 560;

} // namespace

Frm_Help::Frm_Help(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(controls::themedIcon(QStringLiteral("HELP")));
    createControls();
    controls::SetupFormWindow(this, true, kWidth, kHeight,
                              controls::programTitle() + QStringLiteral(" Help"));
    controls::ApplyFormFont(this);
}

void Frm_Help::createControls()
{
    m_back = new controls::ThemedButton(tr("&Back"), this);
    m_forward = new controls::ThemedButton(tr("&Forward"), this);
    m_contents = new controls::ThemedButton(tr("&Contents"), this);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDocumentMargin(14);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(6);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_contents);
    buttons->addStretch(1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(line);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, &Frm_Help::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
}

QString Frm_Help::topicAnchor(int topic)
{
    return QStringLiteral("topic%1").arg(topic);
}

bool Frm_Help::hasAnchor(const QString& name) const
{
    const QTextDocument* document = m_browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name)) {
                return true;
            }
        }
    }
    return false;
}

bool Frm_Help::openTopic(const QString& helpFile, int topic)
{
    const QUrl file = QUrl::fromLocalFile(helpFile);
    const bool fresh = m_loadedFile != helpFile;
    if (fresh) {
        m_browser->setSource(file);
        m_loadedFile = helpFile;
    }
    const QString anchor = topicAnchor(topic);
    if (!hasAnchor(anchor)) {
        return false;
    }
    QUrl target = file;
    target.setFragment(anchor);
    m_browser->setSource(target);
    m_browser->scrollToAnchor(anchor);
    if (fresh) {
        // Back should not lead to the unscrolled page the topic was opened from.
        m_browser->clearHistory();
    }
    return true;
}

void Frm_Help::showContents()
{
    QUrl top = QUrl::fromLocalFile(m_loadedFile);
    m_browser->setSource(top);
    m_browser->verticalScrollBar()->setValue(0);
}

} // namespace shell
