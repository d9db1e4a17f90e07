/*
 * Builds the search row under the toolbar panel's buttons and keeps it in step with CatalogSearch.
 * The toggle button and the search buttons call the core. The core answers through barToggled,
 * which calls showBar, and resultLabelsChanged, which calls showResult, so whether the bar is open
 * is decided by CatalogSearch. The bar is a child placed by hand below the panel's button row. The
 * panel switches between a fixed closed and open height, and the bottom margin of its layout grows
 * by the difference so the buttons stay at the top. An event filter on the panel keeps the bar as
 * wide as the panel.
 */
#include "search_bar.h"

#include "text/catalog_search.h"
#include "tree_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace corvane {
namespace {

// The open panel is 30 px taller; the bar fills those 30 px below the 40 px button row.
constexpr int kClosedHeight = 40;
constexpr int kOpenHeight = 70;
constexpr int kTextWidth = 220;

// The search glyph with a small mark in its corner: search among the marked.
QIcon withinFoundIcon()
{
    QPixmap picture = TreeIcons::glyph(TreeIcons::Glyph::Search).pixmap(16, 16);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 90, 160));
    painter.setBrush(QColor(255, 210, 0));
    // A 5×5 square in the lower right corner of the 16×16 glyph.
    painter.drawRect(10, 10, 5, 5);
    return QIcon(picture);
}

} // namespace

SearchBar::SearchBar(CatalogSearch& search, QWidget* panel, QToolButton* toggle)
    : QWidget(panel), search_(search), panel_(panel), toggle_(toggle)
{
    setObjectName(QStringLiteral("SearchBar"));
    // Taken at construction as the closed-state margins that showBar starts from each time.
    if (panel_->layout())
        rowMargins_ = panel_->layout()->contentsMargins();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 4);
    row->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Найти"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Edit1"));
    text_->setFixedWidth(kTextWidth);
    caption->setBuddy(text_);
    QToolButton* searchAll = makeButton("SpeedButton29", QStringLiteral("Поиск по всем текстам"),
                                        TreeIcons::glyph(TreeIcons::Glyph::Search));
    QToolButton* searchFound =
        makeButton("SpeedButton39", QStringLiteral("Поиск в найденом по всем текстам"), withinFoundIcon());
    QToolButton* clear = makeButton("SpeedButton30", QStringLiteral("Убрать отметку результата поиска"),
                                    TreeIcons::glyph(TreeIcons::Glyph::DeleteText));
    notFound_ = new QLabel(CatalogSearch::kNotFound, this);
    notFound_->setObjectName(QStringLiteral("StaticText2"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("StaticText4"));
    row->addWidget(caption);
    row->addWidget(text_);
    row->addWidget(searchAll);
    row->addWidget(searchFound);
    row->addWidget(clear);
    row->addSpacing(6);
    row->addWidget(notFound_);
    row->addWidget(count_);
    row->addStretch(1);

    // The toggle only asks the core; the bar opens or closes when barToggled comes back.
    connect(toggle_, &QToolButton::clicked, &search_, &CatalogSearch::toggleBar);
    connect(searchAll, &QToolButton::clicked, this, [this] { search_.runSearch(text_->text(), false); });
    connect(searchFound, &QToolButton::clicked, this, [this] { search_.runSearch(text_->text(), true); });
    connect(clear, &QToolButton::clicked, &search_, &CatalogSearch::clearMarks);
    // Enter in the text field searches all texts, as its first button does.
    connect(text_, &QLineEdit::returnPressed, searchAll, &QToolButton::click);
    connect(&search_, &CatalogSearch::barToggled, this, &SearchBar::showBar);
    connect(&search_, &CatalogSearch::resultLabelsChanged, this, &SearchBar::showResult);
    // Panel resizes come to eventFilter so the bar can be laid out again.
    panel_->installEventFilter(this);

    // Matches the core's state from the start.
    showBar(search_.isBarOpen());
    showResult();
}

QToolButton* SearchBar::makeButton(const char* name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    return button;
}

void SearchBar::showBar(bool open)
{
    // The button looks flat while the bar is closed.
    toggle_->setAutoRaise(!open);
    panel_->setFixedHeight(open ? kOpenHeight : kClosedHeight);
    // The button row keeps its place at the top; the bar takes the rest.
    if (QLayout* buttons = panel_->layout()) {
        QMargins margins = rowMargins_;
        if (open)
            margins.setBottom(margins.bottom() + kOpenHeight - kClosedHeight);
        buttons->setContentsMargins(margins);
    }
    setVisible(open);
    place();
    // Opening the bar is for typing: the text field takes the focus.
    if (open && toggle_->window()->isVisible())
        text_->setFocus(Qt::OtherFocusReason);
}

void SearchBar::showResult()
{
    notFound_->setVisible(search_.showsNotFound());
    count_->setVisible(search_.showsCount());
    count_->setText(search_.countText());
}

void SearchBar::place()
{
    // With a 600 px wide panel the bar gets (0, 40, 600, 30).
    setGeometry(0, kClosedHeight, panel_->width(), kOpenHeight - kClosedHeight);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::Resize)
        place();
    // The event is only observed and still goes on to the panel.
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
