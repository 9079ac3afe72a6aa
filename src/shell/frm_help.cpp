/*
 * Shows the help file in a top-level window with Back, Forward and Contents buttons above a text
 * browser. The browser rewrites each HTML page as it loads it, inserting a style block built from
 * the current palette right after the opening head tag. After a palette change it reloads the page
 * and keeps the scroll position. openTopic loads a file only when it differs from m_loadedFile,
 * checks that the topic's anchor exists in the document, and then moves to file#anchor. The
 * history is cleared after a first load, and the Back and Forward buttons follow the browser's
 * availability signals.
 */
#include "shell/frm_help.h"

#include "controls/form_helpers.h"
#include "controls/program_info.h"
#include "controls/theme.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace shell {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 560;

// The help page's colours, from the palette, in place of the page's own: a dark palette keeps the
// text readable; sizes and margins stay the page's.
QString paletteStyle(const QPalette& palette)
{
    using namespace controls::theme;
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const QColor heading = headingInkOf(palette);
    // One border declaration, shared by the td and th rules.
    const QString border = QStringLiteral("border: 1px solid %1;").arg(borderOf(palette).name());
    // One element a rule: Qt ranks grouped selectors apart from single ones.
    const std::pair<const char*, QString> rules[] = {
        {"body", QStringLiteral("color: %1;").arg(text.name())},
        {"h1", QStringLiteral("color: %1;").arg(heading.name())},
        {"h2", QStringLiteral("color: %1;").arg(mix(heading, text, 0.2).name())},
        {"h3", QStringLiteral("color: %1;").arg(text.name())},
        {".note", QStringLiteral("color: %1;").arg(mix(base, text, 0.65).name())},
        {"table", QStringLiteral("border-color: %1;").arg(borderOf(palette).name())},
        {"td", border},
        {"th", border + QStringLiteral(" background-color: %1;")
                            .arg(mix(base, palette.color(QPalette::Highlight), 0.15).name())},
    };
    QString css;
    for (const auto& [selector, declarations] : rules)
        css += QStringLiteral("%1 { %2 }\n").arg(QLatin1String(selector), declarations);
    return css;
}

// Shows the help pages in the palette's colours.
class HelpBrowser final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    void changeEvent(QEvent* event) override
    {
        // The base handler runs first, so palette() already holds the new colours when reload asks
        // for them.
        QTextBrowser::changeEvent(event);
        // The desktop's theme changed: the page takes the new colours where it stands.
        if (event->type() == QEvent::PaletteChange && !source().isEmpty()) {
            const int position = verticalScrollBar()->value();
            // reload fetches the page again through loadResource, which rebuilds the style from
            // the new palette; the scroll value is saved first and restored after.
            reload();
            verticalScrollBar()->setValue(position);
        }
    }

public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        // Images, other resource types and failed loads pass through unchanged.
        if (type != QTextDocument::HtmlResource || !resource.isValid())
            return resource;
        // A page may arrive as bytes, which are decoded as UTF-8, or as a string.
        QString html = resource.typeId() == QMetaType::QByteArray
                           ? QString::fromUtf8(resource.toByteArray())
                           : resource.toString();
        const QString style = QStringLiteral("<style>\n%1</style>\n").arg(paletteStyle(palette()));
        // Qt's rich text lets the first of two equal rules win, so the palette's style goes in
        // front of the page's own.
        static const QRegularExpression headStart(QStringLiteral("<head[^>]*>"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = headStart.match(html);
        // A page without a head tag gets the style at the very start of the text.
        html.insert(match.hasMatch() ? match.capturedEnd() : 0, style);
        return html;
    }
};

} // namespace

Frm_Help::Frm_Help(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window rather than hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(controls::themedIcon(QStringLiteral("HELP")));
    createControls();
    // The Cancel key sequence, Escape on most desktops, closes the window.
    auto* close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    controls::SetupFormWindow(this, true, kWidth, kHeight,
                              controls::programTitle() + QStringLiteral(" Help"));
    controls::ApplyFormFont(this);
}

void Frm_Help::createControls()
{
    m_back = new controls::ThemedButton(tr("&Back"), this);
    m_forward = new controls::ThemedButton(tr("&Forward"), this);
    m_contents = new controls::ThemedButton(tr("&Contents"), this);
    // Both buttons start disabled; the browser's signals enable them once there is history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser = new HelpBrowser(this);
    // Links that leave the help file open with the desktop's handler.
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
    // Zero margins let the browser fill the window edge to edge under the line.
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
    // The run window's page is marked by its name in the help file.
    if (topic == kHelpTopicRunWindow)
        return QStringLiteral("run");
    // Topic 5 gives "topic5"; only the run window's topic has its own name.
    return QStringLiteral("topic%1").arg(topic);
}

bool Frm_Help::hasAnchor(const QString& name) const
{
    const QTextDocument* document = m_browser->document();
    // Walks every fragment of every block, so the cost grows with the size of the document.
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
    // Compares the path strings, so a different spelling of the same file loads it again.
    const bool fresh = m_loadedFile != helpFile;
    if (fresh) {
        // The file is loaded without a fragment first, so that hasAnchor can search the document.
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
    // Scrolls explicitly as well, so the anchor is brought into view.
    m_browser->scrollToAnchor(anchor);
    if (fresh) {
        // Back should not lead to the unscrolled page the topic was opened from.
        m_browser->clearHistory();
    }
    return true;
}

void Frm_Help::showContents()
{
    // Returns to the top of whichever file was last loaded by openTopic.
    QUrl top = QUrl::fromLocalFile(m_loadedFile);
    m_browser->setSource(top);
    // Forces the view to the top of the page.
    m_browser->verticalScrollBar()->setValue(0);
}

} // namespace shell
