/*
 * Builds the main window: a toolbar, a tree panel over the catalog, a card area and a status bar,
 * followed by the attachment window, the operations window and the panels that window hosts. The
 * tree view shows a CatalogTreeModel, and its selection and expansion are kept in step with the
 * core's CatalogTree in both directions. Changes in the view call into the session, core signals
 * move the view, and the treeChanging_ counter and the followingCore_ flag keep each direction
 * from echoing back. Commands go through runCommand, so an Error ends in an error box. The first
 * activation or show opens the command line's catalog once and emits started.
 */
#include "main_window.h"

#include "macro_windows.h"

#include "accessible_names.h"
#include "attachment_list_view.h"
#include "attachment_window.h"
#include "card_area.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "events_calendar_panel.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "attribute_panels.h"
#include "parameter_settings_panel.h"
#include "pass_panels.h"
#include "works_view_panel.h"
#include "search_bar.h"
#include "text_tools.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace corvane {
namespace {

const QColor kWindowColour(236, 251, 255);
constexpr int kStartWidth = 842;
constexpr int kStartHeight = 504;
constexpr int kMinimumWidth = 835;
constexpr int kMinimumHeight = 467;
constexpr int kMainToolbarHeight = 40;
constexpr int kTreePanelWidth = 176;
constexpr int kTreeButtonSide = 25;
constexpr int kSplitterWidth = 5;
constexpr int kModifiedPanelWidth = 100;
constexpr int kTransparencyBarWidth = 76;
constexpr int kToolbarGap = 6;    // between the buttons and the track bar
constexpr int kNoticeTime = 8000; // ms a passing notice stays in the status bar

// Hint texts carry CRLF line breaks; tooltips get plain newlines.
QString hintText(const QString& hint)
{
    return QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Runs a function when a mouse button goes down on the watched widget,
// before the widget itself handles the press.
class PressWatcher : public QObject
{
public:
    // The filter is created as the watched object's child, so it is deleted together with it.
    PressWatcher(QObject* watched, std::function<void()> onPress) : QObject(watched), onPress_(std::move(onPress))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            onPress_();
        // The event is passed on, never consumed, so the widget still handles the press after
        // onPress_ has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onPress_;
};

} // namespace

MainWindow::MainWindow(Workspace& workspace, WindowOpacity& opacity, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), session_(workspace.session()), opacity_(opacity)
{
    setObjectName(QStringLiteral("TForm1"));
    // CustomizeWindowHint with only the minimize and close hints leaves the window without a
    // maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(TreeIcons::programIcon());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kWindowColour);
    setPalette(colours);
    setAutoFillBackground(true);

    // The order matters. Menus come first because buildCardArea asks for menu("PopupMenu5"), and
    // the layout and the status bar must exist before connectSession uses tree_ and the two status
    // panels.
    buildMenus();
    buildEditActions();
    buildLayout();
    buildStatusBar();
    bindMenuButtons();
    buildTray();
    connectSession();
    // The other windows come after this one's widgets, so that a search by
    // name finds the main window's own components first.
    attachments_ = new AttachmentWindow(workspace_, opacity_, this);
    operations_ = new OperationsWindow(session_, opacity_, this);
    // The attachment window can reach the operations window only after both have been created.
    attachments_->setOperationsWindow(operations_);
    connect(operations_, &OperationsWindow::commandFailed, this,
            [this](const QString& message) { session_.host().showError(message); });
    connectCommands();
    // The text tools: PopupMenu10 is offered from the text controls' menu and
    // from "Функции", and writes into whichever target took the focus last.
    textTools_ = new TextTools(workspace_, menu("PopupMenu10"), operations_, this);
    // The same text tools menu becomes a submenu of both the card's context menu and the functions
    // menu.
    menu("PopupMenu5")->addMenu(menu("PopupMenu10"));
    menu("PopupMenu11")->addMenu(menu("PopupMenu10"));
    textTools_->followCardArea(cardArea_);
    connect(&workspace_.inserter(), &TextInserter::keptOnClipboard, this,
            [this](const QString& message) { showNotice(message); });
    attachments_->setTextTools(textTools_);
    eventsCalendar_ = new EventsCalendarPanel(workspace_, operations_, textTools_);
    worksView_ = new WorksViewPanel(workspace_, *eventsCalendar_, operations_, this);
    new ParameterSettingsPanel(workspace_.parameters(), operations_, operations_);
    new PassViewPanel(workspace_, operations_, operations_);
    new AttributeSearchPanel(workspace_, operations_, operations_);
    new MacroWindows(workspace_, *operations_, *attachments_, *textTools_, action("MenuItem98"), this);
    connectEvents();
    connectReports();

    resize(kStartWidth, kStartHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Centres the window on the primary screen's available area. With no screen it stays where the
    // system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The stored alpha runs from 0 to 255, and 255 gives an opaque 1.0.
    setWindowOpacity(opacity_.mainAlpha() / 255.0);

    updateActionState();
}

MainWindow::~MainWindow() = default;

// Only Error is caught and turned into an error box; any other exception propagates to the caller.
void MainWindow::runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

QToolButton* MainWindow::makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                    TreeIcons::Glyph glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hintText(hint));
    button->setIcon(TreeIcons::glyph(glyph));
    button->setAutoRaise(true);
    // The accessible name is set after the tooltip, since the name is taken from it.
    nameAfterToolTip(button);
    // Buttons are indexed by object name; button() returns null for a name that was never made.
    buttons_.insert(button->objectName(), button);
    return button;
}

QToolButton* MainWindow::button(const char* name) const
{
    return buttons_.value(QString::fromLatin1(name));
}

void MainWindow::buildLayout()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildMainToolbar());

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(kSplitterWidth);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildTreePanel());
    splitter->addWidget(buildCardArea());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The card side gets what the tree leaves of the starting width: 842 - 176 - 5 = 661 pixels.
    splitter->setSizes({kTreePanelWidth, kStartWidth - kTreePanelWidth - kSplitterWidth});
    column->addWidget(splitter, 1);
    setCentralWidget(central);
}

QWidget* MainWindow::buildMainToolbar()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(kMainToolbarHeight);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 1, 4, 1);
    row->setSpacing(1);

    using G = TreeIcons::Glyph;
    struct Entry
    {
        const char* name;
        const char* caption;
        const char* hint;
        G glyph;
    };
    static const Entry entries[] = {
        {"SpeedButton49", "Пред.", "Предыдущая страница", G::Back},
        {"SpeedButton50", "След.", "Следующая страница", G::Forward},
        {"SpeedButton5", "Создать", "Создать новую запись или каталог", G::Create},
        {"SpeedButton31", "Открыть", "Открыть каталог", G::Open},
        {"SpeedButton32", "Сохранить", "Сохранить данные каталога или его части", G::Save},
        {"SpeedButton20", "Вложение", "Присоединить файл, рисунок \r\nили другой объект к записи", G::Attach},
        {"SpeedButton9", "Отмена", "Отмена", G::Undo},
        {"SpeedButton7", "Вырез.", "Вырезать", G::Cut},
        {"SpeedButton11", "Копир.", "Копировать", G::Copy},
        {"SpeedButton12", "Встав.", "Вставить", G::Paste},
        {"SpeedButton14", "Удалить", "Удалить", G::DeleteText},
        {"SpeedButton3", "Поиск", "Поиск данных в каталоге", G::Search},
        {"SpeedButton35", "Отчеты", "Печать ", G::Reports},
        {"SpeedButton38", "Функции", "Инструменты и функции", G::Functions},
        {"SpeedButton37", "Справка", "Описание комплекса и его функций", G::Help},
        {"SpeedButton4", "Скрыть", "Скрыть в область уведомлений (трей)", G::HideToTray},
    };
    QList<QToolButton*> toolButtons;
    for (const Entry& entry : entries) {
        QToolButton* b =
            makeButton(panel, entry.name, QString::fromUtf8(entry.caption), QString::fromUtf8(entry.hint), entry.glyph);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(16, 16));
        // 38 pixels, one less on each side than the 40-pixel panel.
        b->setFixedHeight(kMainToolbarHeight - 2);
        row->addWidget(b);
        toolButtons << b;
    }
    auto* label = new QLabel(QStringLiteral("Прозрачность"), panel);
    label->setObjectName(QStringLiteral("TransparencyLabel"));
    transparency_ = new QSlider(Qt::Horizontal, panel);
    transparency_->setObjectName(QStringLiteral("TrackBar1"));
    transparency_->setToolTip(QStringLiteral("Прозрачность этого окна"));
    // Ten steps, starting at 10; setTransparency receives every change.
    transparency_->setRange(1, 10);
    transparency_->setPageStep(1);
    transparency_->setValue(10);
    transparency_->setTickPosition(QSlider::TicksBelow);
    label->setBuddy(transparency_);
    connect(transparency_, &QSlider::valueChanged, this, &MainWindow::setTransparency);

    // The captions must be read whole at the window's starting width: wide
    // system fonts get a smaller size here rather than clipped captions.
    QFont small = font();
    // The search starts from the system font's pixel size, capped at 12.
    int pixels = std::min(QFontInfo(small).pixelSize(), 12);
    const QMargins margins = row->contentsMargins();
    // Width available for the buttons and the bar: 842 - 2 - 4 - 6 = 830 pixels.
    const int room = kStartWidth - margins.left() - margins.right() - kToolbarGap;
    // A button needs its caption or its glyph and a little air; the style's
    // own size hint is more generous than that.
    const auto needed = [](const QToolButton* b) {
        // A button's need is the wider of its caption and its 16-pixel icon, plus 10. A caption 40
        // pixels wide needs 50.
        return std::max(b->fontMetrics().horizontalAdvance(b->text()), b->iconSize().width()) + 10;
    };
    // Each pass sets the font and adds up the label or the bar, whichever is wider, plus 2, then
    // each button's need plus the 1-pixel spacing. It stops once the total fits in the room or the
    // size reaches 9. At 12 pixels a total of 850 exceeds 830, so 11 pixels is tried next.
    for (;; --pixels) {
        small.setPixelSize(pixels);
        label->setFont(small);
        int width = std::max(label->sizeHint().width(), kTransparencyBarWidth) + 2;
        for (QToolButton* b : std::as_const(toolButtons)) {
            b->setFont(small);
            width += needed(b) + row->spacing();
        }
        if (width <= room || pixels <= 9)
            break;
    }
    // Minimum widths are taken from the font the loop settled on, so captions are not clipped by
    // the layout.
    for (QToolButton* b : std::as_const(toolButtons)) {
        b->setMinimumWidth(needed(b));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The bar is as wide as its label or 76 pixels, whichever is more.
    transparency_->setFixedWidth(std::max(label->sizeHint().width(), kTransparencyBarWidth));
    row->addStretch(1);
    auto* bar = new QVBoxLayout;
    bar->setSpacing(0);
    bar->addWidget(label, 0, Qt::AlignHCenter);
    bar->addWidget(transparency_);
    row->addLayout(bar);
    // Opened by "Поиск" below the buttons; the panel grows to make room.
    new SearchBar(workspace_.search(), panel, button("SpeedButton3"));
    return panel;
}

QWidget* MainWindow::buildTreePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    // Room for the seven 25-pixel buttons plus 2 pixels of border.
    panel->setMinimumWidth(kTreeButtonSide * 7 + 2);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(panel);
    toolbar->setObjectName(QStringLiteral("Panel3"));
    toolbar->setFixedHeight(kTreeButtonSide + 2);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    using G = TreeIcons::Glyph;
    struct Entry
    {
        const char* name;
        const char* hint;
        G glyph;
    };
    static const Entry entries[] = {
        {"SpeedButton2", "Новая группа на текущем уровне", G::GroupSameLevel},
        {"SpeedButton15", "Новая группа на уровне ниже", G::GroupLevelBelow},
        {"SpeedButton19", "Новая группа на уровне выше", G::GroupLevelAbove},
        {"SpeedButton8", "Новый клиент на текущем уровне", G::ClientSameLevel},
        {"SpeedButton10", "Новый клиент на уровне ниже", G::ClientLevelBelow},
        {"SpeedButton45", "Удалить элемент", G::DeleteElement},
        {"SpeedButton16", "Другие операции со структурой", G::StructureOperations},
    };
    for (const Entry& entry : entries) {
        QToolButton* b = makeButton(toolbar, entry.name, QString(), QString::fromUtf8(entry.hint), entry.glyph);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(kTreeButtonSide, kTreeButtonSide);
        b->setIconSize(QSize(16, 16));
        row->addWidget(b);
    }
    row->addStretch(1);
    column->addWidget(toolbar);

    tree_ = new QTreeView(panel);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setAccessibleName(QStringLiteral("Каталог: группы и клиенты"));
    // The classic style draws the dotted lines and the boxed expand buttons.
    if (QStyle* lines = QStyleFactory::create(QStringLiteral("Windows"))) {
        lines->setParent(tree_);
        tree_->setStyle(lines);
    }
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    // A name is edited with the edit key or a click on the item that is already selected, never by
    // a double click.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A branch is dropped onto a node, never between nodes: over a node the
    // drop always means "onto it".
    tree_->setDragEnabled(true);
    tree_->setAcceptDrops(true);
    tree_->setDropIndicatorShown(true);
    tree_->setDragDropMode(QAbstractItemView::InternalMove);
    // Overwrite mode makes a drop land on the item under the cursor, never between items.
    tree_->setDragDropOverwriteMode(true);
    tree_->setDefaultDropAction(Qt::MoveAction);
    // Hovering 700 ms over a collapsed node during a drag opens it.
    tree_->setAutoExpandDelay(700);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setIconSize(QSize(16, 16));
    tree_->header()->setStretchLastSection(false);
    // The single column sizes to its contents and the view scrolls horizontally, so long names are
    // not cut.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    column->addWidget(tree_, 1);
    return panel;
}

QWidget* MainWindow::buildCardArea()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    content->setAutoFillBackground(true);
    // The viewport is made white too, so the area beyond the content matches it.
    scroll->viewport()->setPalette(white);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(2);
    outlineNumber_ = new QLabel(content);
    outlineNumber_->setObjectName(QStringLiteral("Label3"));
    column->addWidget(outlineNumber_);
    cardArea_ = new CardArea(workspace_, menu("PopupMenu5"), content);
    // The attachment list stands beside the card, behind a splitter.
    auto* attachmentArea =
        new AttachmentListView(workspace_, cardArea_, menu("PopupMenu1"), menu("PopupMenu2"), content);
    column->addWidget(attachmentArea, 1);

    scroll->setWidget(content);
    return scroll;
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    modifiedPanel_ = new QLabel(bar);
    modifiedPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    modifiedPanel_->setFixedWidth(kModifiedPanelWidth);
    modifiedPanel_->setAlignment(Qt::AlignCenter);
    modifiedPanel_->setFrameShape(QFrame::Panel);
    modifiedPanel_->setFrameShadow(QFrame::Sunken);
    elementPanel_ = new QLabel(bar);
    elementPanel_->setObjectName(QStringLiteral("StatusPanel1"));
    elementPanel_->setFrameShape(QFrame::Panel);
    elementPanel_->setFrameShadow(QFrame::Sunken);
    elementPanel_->setContentsMargins(4, 0, 4, 0);
    // Wide enough for the longer of the two element texts.
    const int textWidth =
        elementPanel_->fontMetrics().horizontalAdvance(QStringLiteral("Просмотр-корректировка данных клиента"));
    // 24 pixels beyond the text cover the 4-pixel margins on each side and the sunken frame.
    elementPanel_->setFixedWidth(textWidth + 24);
    bar->addWidget(modifiedPanel_);
    bar->addWidget(elementPanel_);
    notice_ = new QLabel(bar);
    notice_->setObjectName(QStringLiteral("StatusNotice"));
    notice_->setContentsMargins(4, 0, 4, 0);
    // The notice takes whatever width the two fixed panels leave.
    bar->addWidget(notice_, 1);
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    // Single shot: the notice is cleared once after the timer runs out.
    connect(noticeTimer_, &QTimer::timeout, notice_, &QLabel::clear);
}

void MainWindow::showNotice(const QString& text, bool lasting)
{
    notice_->setText(text);
    notice_->setToolTip(text);
    // A lasting notice, or an empty text, stays until it is replaced. Any other notice is cleared
    // after 8000 ms.
    if (lasting || text.isEmpty())
        noticeTimer_->stop();
    else
        noticeTimer_->start(kNoticeTime);
}

void MainWindow::connectSession()
{
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();

    setWindowTitle(session_.caption());
    connect(&session_, &Session::captionChanged, this, &QWidget::setWindowTitle);
    connect(&session_, &Session::elementStatusChanged, elementPanel_, &QLabel::setText);
    const auto showModified = [this](bool modified) {
        modifiedPanel_->setText(modified ? QStringLiteral("Изменено") : QString());
    };
    connect(&catalog, &Catalog::modifiedChanged, this, showModified);
    // The current state is shown now, because the signals fire only on later changes.
    showModified(catalog.isModified());
    elementPanel_->setText(session_.elementStatus());

    // The guard must rise before the model announces a change and fall after
    // the view has dealt with it, so these connections surround the model's.
    for (auto before : {&CatalogTree::aboutToInsert, &CatalogTree::aboutToRemove})
        connect(&tree, before, this, [this] { ++treeChanging_; });
    // Each of these raises the counter; the matching completion signal below lowers it.
    connect(&tree, &CatalogTree::aboutToMove, this, [this] { ++treeChanging_; });
    connect(&tree, &CatalogTree::aboutToReset, this, [this] { ++treeChanging_; });
    // Qt calls a signal's slots in the order they were connected. The model is created between the
    // before and after connections, so its handling of each change falls inside the counter's rise
    // and fall.
    model_ = new CatalogTreeModel(tree, this);
    model_->setEditor(&workspace_.editor());
    connect(model_, &CatalogTreeModel::commandFailed, this,
            [this](const QString& message) { session_.host().showError(message); });
    for (auto after : {&CatalogTree::inserted, &CatalogTree::removed})
        connect(&tree, after, this, [this] { --treeChanging_; });
    connect(&tree, &CatalogTree::moved, this, [this] { --treeChanging_; });
    connect(&tree, &CatalogTree::reset, this, [this] {
        --treeChanging_;
        // After a reset the counter falls first, then the expansion is rebuilt from the nodes' own
        // state.
        restoreExpansion();
    });

    tree_->setModel(model_);
    connect(&tree, &CatalogTree::selectionChanged, this, &MainWindow::followSelection);
    connect(&tree, &CatalogTree::expansionChanged, this, &MainWindow::followExpansion);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Only a change the user made counts. Current-index changes caused by a model change, or
        // by followSelection, are ignored.
        if (treeChanging_ == 0 && !followingCore_)
            nodeChosen(CatalogTreeModel::nodeOf(current));
    });
    // A click on the node that is already selected changes no current index,
    // yet it is a visit like any other (and closes the attachment window).
    auto selectedAtPress = std::make_shared<const TreeNode*>(nullptr);
    // The watcher sees the press before the view handles it, so it records the selection from
    // before the click.
    new PressWatcher(tree_->viewport(),
                     [this, selectedAtPress] { *selectedAtPress = session_.catalog().tree().selected(); });
    connect(tree_, &QAbstractItemView::clicked, this, [this, selectedAtPress](const QModelIndex& index) {
        TreeNode* node = CatalogTreeModel::nodeOf(index);
        // Only a click on the node that was already selected at the press counts here; a click
        // that changed the selection has already gone through currentChanged. Clearing the record
        // keeps it from matching a later click.
        const bool wasSelected = node && node == *selectedAtPress;
        *selectedAtPress = nullptr;
        if (wasSelected && node == session_.catalog().tree().selected() && treeChanging_ == 0)
            nodeChosen(node);
    });
    // A moved or dropped node is shown where it went.
    connect(&workspace_.editor(), &TreeEditor::nodePlaced, this, [this](TreeNode* node) {
        const QModelIndex index = model_->indexOf(node);
        // A node the model cannot find is not scrolled to.
        if (index.isValid())
            tree_->scrollTo(index);
    });
    // Expanding or collapsing in the view is written back to the core. followExpansion's own
    // setExpanded also arrives here and writes back the same state.
    connect(tree_, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { session_.catalog().tree().setExpanded(model_->nodeOf(index), true); });
    connect(tree_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { session_.catalog().tree().setExpanded(model_->nodeOf(index), false); });
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu("PopupMenu3")->popup(tree_->viewport()->mapToGlobal(at)); });

    // The tree turns yellow while a link's target is picked in it.
    const auto treeColour = [this](bool picking) {
        QPalette colours = tree_->palette();
        colours.setColor(QPalette::Base,
                         picking ? AttachmentWindowState::kPickingTreeColor : AttachmentWindowState::kNormalTreeColor);
        tree_->setPalette(colours);
    };
    // The tree starts in the normal colour; the signal repaints it only when picking starts or
    // ends.
    treeColour(false);
    connect(&workspace_.attachmentWindow(), &AttachmentWindowState::linkPickingChanged, this, treeColour);
    connect(&workspace_.links(), &LinkAttachment::aliasAdded, this,
            [this](TreeNode* alias) { tree_->scrollTo(model_->indexOf(alias)); });
}

void MainWindow::followSelection(TreeNode* node)
{
    // While the flag is set, the currentChanged handler does not take the new index as a choice.
    // An index the model cannot find clears the current item and nothing is scrolled.
    followingCore_ = true;
    const QModelIndex index = model_->indexOf(node);
    tree_->setCurrentIndex(index);
    if (index.isValid())
        tree_->scrollTo(index);
    followingCore_ = false;
}

void MainWindow::followExpansion(TreeNode* node, bool expanded)
{
    // The view follows the core's expansion. An unknown node gives an invalid index.
    tree_->setExpanded(model_->indexOf(node), expanded);
}

void MainWindow::restoreExpansion()
{
    // A reset forgets what the view had open; the tree remembers it.
    const CatalogTree& tree = session_.catalog().tree();
    // Walks every node in tree order and expands only the nodes that are marked expanded and have
    // children.
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        if (n->isExpanded() && n->hasChildren())
            tree_->setExpanded(model_->indexOf(n), true);
    }
}

void MainWindow::nodeChosen(TreeNode* node)
{
    // A click on empty space gives no node and is ignored.
    if (!node)
        return;
    // Expanding, target picking and the visit all run under runCommand, so an Error from any of
    // them becomes an error box.
    runCommand([this, node] {
        if (node->hasChildren())
            session_.catalog().tree().setExpanded(node, true);
        // While a link's target is picked, a click previews the element only.
        if (workspace_.links().pickTarget(node))
            return;
        workspace_.editor().visit(node);
    });
    // A visit the user called off (edits kept in the attachment window)
    // leaves the view on the node that is still shown.
    if (TreeNode* shown = session_.catalog().tree().selected(); shown != node)
        followSelection(shown);
}

void MainWindow::firstActivation(const QStringList& arguments)
{
    // Activation and show can both arrive; the flag lets the start-up run once.
    if (activated_)
        return;
    activated_ = true;
    // Only the first remaining argument is used. With none, value(0) gives an empty string.
    runCommand([this, &arguments] { workspace_.firstActivation(arguments.value(0)); });
    updateActionState();
    // started is emitted even when the open failed, because runCommand has already shown the
    // error.
    emit started();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Not every window system activates a new window; the first show counts
    // as the first activation then, once the window is on screen.
    if (!activated_)
        QTimer::singleShot(0, this, [this] { firstActivation(commandLine_); });
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A window that is activated before the deferred show timer fires starts here; the timer then
    // finds activated_ set and does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_)
        firstActivation(commandLine_);
}

} // namespace corvane
