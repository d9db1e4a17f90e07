/*
 * Shows a CSV import's schema as a tree of columns, each with its receiving field, lets the user
 * assign a field to each column and choose the match key, and then runs the import behind a
 * progress bar. start() asks CsvImport to begin, creates the panel inside the operations window
 * once, and refills it on every start. fillTree() rebuilds the tree and resets the widgets.
 * selectNode() shows the field list for a receiving node, and chooseField() writes the user's pick
 * back into the schema. The filling_ flag stops list changes made by code from being taken as the
 * user's choices. runImport() and cancel() both end by emitting finished, which closes the
 * operations window.
 */
#include "import_schema_panel.h"

#include "catalog/session.h"
#include "dialog_buttons.h"
#include "exchange/csv_import.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "tree_icons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The image numbers also serve as node kinds: selectNode and chooseField recognise a receiving
// node by the number stored under kImageRole, not by its depth in the tree.
constexpr int kRootImage = 86;
constexpr int kColumnImage = 87;
constexpr int kReceivingImage = 88;
constexpr int kImageRole = Qt::UserRole;
// The root stores -1 here. Column and receiving nodes store their column index, so either kind can
// find its schema entry.
constexpr int kColumnRole = Qt::UserRole + 1;

QTreeWidgetItem* makeItem(const QString& text, int image, int column)
{
    // Each node keeps its icon, its image number and its column in the data roles of column 0, so
    // later code never has to parse the text.
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setIcon(0, TreeIcons::icon(image));
    item->setData(0, kImageRole, image);
    item->setData(0, kColumnRole, column);
    return item;
}

} // namespace

ImportSchemaPanel::ImportSchemaPanel(Session& session, CsvImport& import, QWidget* parent)
    : QWidget(parent), session_(session), import_(import)
{
    // start() finds an existing panel among the operations window's children by this name instead
    // of making a second one.
    setObjectName(QStringLiteral("Panel17"));

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView6"));
    tree_->setAccessibleName(QStringLiteral("Схема импорта"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumSize(420, 300);

    hint_ = new QLabel(QStringLiteral("Задайте вместо вершин \"<>\" имена принимающих полей"), this);
    hint_->setObjectName(QStringLiteral("StaticText14"));
    hint_->setWordWrap(true);
    choose_ = new QLabel(QStringLiteral("Выберите поле приема данных"), this);
    choose_->setObjectName(QStringLiteral("StaticText15"));
    fields_ = new QComboBox(this);
    fields_->setObjectName(QStringLiteral("ComboBox1"));
    fields_->setAccessibleName(QStringLiteral("Поле приема данных"));
    fields_->addItems(ImportSchema::fieldItems());
    fields_->setMaxVisibleItems(20);
    choose_->setBuddy(fields_);

    matchLabel_ = new QLabel(QStringLiteral("Сопоставление с клиентами каталога"), this);
    matchLabel_->setObjectName(QStringLiteral("matchKeyText"));
    match_ = new QComboBox(this);
    match_->setObjectName(QStringLiteral("ComboBoxMatchKey"));
    match_->setAccessibleName(QStringLiteral("Сопоставление с клиентами каталога"));
    match_->addItems(ClientIntake::keyTitles());
    matchLabel_->setBuddy(match_);

    loading_ = new QLabel(QStringLiteral("Загрузка данных"), this);
    loading_->setObjectName(QStringLiteral("loadingText"));
    loading_->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setAccessibleName(QStringLiteral("Ход загрузки данных"));
    progress_->setTextVisible(false);

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton77"), QStringLiteral("SpeedButton78"), false);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    ok_->setAccessibleName(QStringLiteral("Загрузить данные по схеме"));
    cancel_->setAccessibleName(QStringLiteral("Отменить импорт"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(tree_, 1);
    layout->addWidget(hint_);
    layout->addWidget(choose_);
    layout->addWidget(fields_);
    layout->addWidget(matchLabel_);
    layout->addWidget(match_);
    layout->addWidget(loading_);
    layout->addWidget(progress_);
    layout->addLayout(buttons.row);

    connect(tree_, &QTreeWidget::currentItemChanged, this, &ImportSchemaPanel::selectNode);
    connect(tree_, &QTreeWidget::itemClicked, this, &ImportSchemaPanel::selectNode);
    connect(fields_, &QComboBox::currentIndexChanged, this, &ImportSchemaPanel::chooseField);
    // A negative index, which the combo box reports when it has no current item, is ignored.
    // Otherwise the row is cast straight to MatchKey, so the order of keyTitles() must follow the
    // enum's values.
    connect(match_, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (item >= 0)
            import_.setMatchKey(ClientIntake::MatchKey(item));
    });
    connect(ok_, &QPushButton::clicked, this, &ImportSchemaPanel::runImport);
    connect(cancel_, &QPushButton::clicked, this, &ImportSchemaPanel::cancel);
}

void ImportSchemaPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through cancel(), so it is ignored while a load runs, just as the cancel button
    // is.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImportSchemaPanel::start(OperationsWindow& operations, Session& session, CsvImport& import)
{
    // If the import does not start, nothing is shown and no panel is created.
    if (!import.start())
        return;
    // The finished-to-close connection is made only when the panel is created, so later starts
    // reuse the panel without connecting it again.
    auto* panel = operations.findChild<ImportSchemaPanel*>(QStringLiteral("Panel17"));
    if (!panel) {
        panel = new ImportSchemaPanel(session, import);
        operations.addPanel(panel);
        connect(panel, &ImportSchemaPanel::finished, &operations, &QWidget::close);
    }
    operations.hideAllPanels();
    // fillTree also undoes the hidden tree and disabled buttons left by an earlier runImport.
    panel->fillTree();
    operations.showPanel(panel, QStringLiteral("Импорт данных"), QStringLiteral("Определение схемы импорта данных"));
    operations.present();
    panel->tree_->setFocus();
}

void ImportSchemaPanel::fillTree()
{
    // While the tree is cleared and the current item is set, the signals fired by those calls must
    // not write into the schema. selectNode runs once at the end instead.
    filling_ = true;
    tree_->clear();
    const ImportSchema& schema = import_.schema();
    QTreeWidgetItem* root = makeItem(QStringLiteral("Схема импорта"), kRootImage, -1);
    for (int column = 0; column < schema.columnCount(); ++column) {
        QTreeWidgetItem* columnItem = makeItem(schema.header()[column], kColumnImage, column);
        columnItem->addChild(makeItem(schema.receivingText(column), kReceivingImage, column));
        root->addChild(columnItem);
    }
    tree_->addTopLevelItem(root);
    tree_->expandAll();
    tree_->show();
    tree_->setCurrentItem(root);
    {
        // The blocker stops this call from sending the import's own match key back through
        // setMatchKey.
        const QSignalBlocker quiet(match_);
        match_->setCurrentIndex(int(import_.matchKey()));
    }
    matchLabel_->show();
    match_->show();
    loading_->hide();
    progress_->hide();
    ok_->setEnabled(true);
    cancel_->setEnabled(true);
    filling_ = false;
    // The root is current at this point, so this call shows the hint and hides the field list.
    selectNode();
}

void ImportSchemaPanel::selectNode()
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // Only a receiving node shows the field list. The root, a column node, or no current item
    // shows the hint instead.
    const bool receiving = item && item->data(0, kImageRole).toInt() == kReceivingImage;
    hint_->setVisible(!receiving);
    choose_->setVisible(receiving);
    fields_->setVisible(receiving);
    if (receiving) {
        // The flag is saved and restored rather than cleared, so a call made during fillTree
        // leaves it set. Setting the index below would otherwise reach chooseField and write the
        // same field again.
        const bool was = filling_;
        filling_ = true;
        fields_->setCurrentIndex(import_.schema().field(item->data(0, kColumnRole).toInt()));
        filling_ = was;
    }
}

void ImportSchemaPanel::chooseField(int item)
{
    QTreeWidgetItem* current = tree_->currentItem();
    // Changes made by code, a non-receiving current node, and the -1 of an emptied list are all
    // ignored.
    if (filling_ || !current || current->data(0, kImageRole).toInt() != kReceivingImage || item < 0)
        return;
    const int column = current->data(0, kColumnRole).toInt();
    import_.setField(column, item);
    // The node's text is read back from the schema after setField, so it shows what the schema
    // made of the choice.
    current->setText(0, import_.schema().receivingText(column));
}

void ImportSchemaPanel::runImport()
{
    // The root becomes current first, so no receiving node stays selected while the widgets are
    // hidden.
    tree_->setCurrentItem(tree_->topLevelItem(0));
    for (QWidget* w : std::initializer_list<QWidget*>{tree_, hint_, choose_, fields_, matchLabel_, match_})
        w->hide();
    loading_->show();
    progress_->show();
    // The 0 to 1000 range at 0 shows an empty bar until the first callback replaces it with the
    // import's own maximum.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    // Disabled buttons together with the visible loading label are what cancel() treats as a
    // running load.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    QString failure;
    // Only Error is caught. Its message is kept and shown after the window has closed.
    try {
        import_.run([this](int position, int maximum) {
            progress_->setRange(0, maximum);
            progress_->setValue(position);
            // The bar moves and the windows repaint; clicks and keys wait,
            // so nothing changes the catalog under the running import.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error& error) {
        failure = error.message();
    }
    emit finished();
    // The window is closed first: the error box must not sit behind it.
    if (!failure.isEmpty())
        session_.host().showError(failure);
    else if (import_.lastRunImported())
        session_.host().showInformation(QStringLiteral("Импорт данных завершён. ") + import_.lastSummary().text());
}

void ImportSchemaPanel::cancel()
{
    if (!ok_->isEnabled() && loading_->isVisible())
        return; // the load is running; it cannot stop halfway
    // Outside a load, the import is told to cancel before finished closes the window.
    import_.cancel();
    emit finished();
}

} // namespace corvane
