/*
 * Builds the two duplicate panels and the object that wires them to the workspace. findDuplicates
 * fills the list panel from the exchange commands and shows it. Choosing a group loads its cards
 * by Id into the merge panel, whose radio buttons record which card's value each field keeps. Ok
 * then merges through the exchange commands and, only when that succeeds, drops the group from the
 * list and returns to it. Every core call goes through the runner passed in, and tree items carry
 * their group index and a client Id in item data, so a selection maps back to groups_ by index.
 */
#include "duplicate_panels.h"

#include "cards/card_fields.h"
#include "dialog_buttons.h"
#include "operations_window.h"
#include "workspace.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Every tree item stores the index of its group in groups_ under this role and a client Id under
// the next one.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
// Longest text a merge cell shows, ellipsis included.
constexpr int kShownValueLength = 48;

const QString kListCaption = QStringLiteral("Поиск дубликатов");
const QString kMergeCaption = QStringLiteral("Объединение дубликатов");

// The last part of an element path: the element's own name.
QString elementName(const QString& path)
{
    // Section -1 keeps what follows the last colon; a path without a colon comes back whole.
    return path.section(QLatin1Char(':'), -1);
}

QString shownValue(const QString& value)
{
    // Example: a 60-character value shows its first 47 characters plus the ellipsis, 48 in all. A
    // blank or whitespace-only value shows "(пусто)".
    const QString text = value.trimmed();
    if (text.isEmpty())
        return QStringLiteral("(пусто)");
    if (text.size() <= kShownValueLength)
        return text;
    return text.left(kShownValueLength - 1) + QChar(0x2026);
}

} // namespace

// --- the list ---------------------------------------------------------------

DuplicateListPanel::DuplicateListPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelDuplicates"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("duplicatesSummary"));
    summary_->setWordWrap(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("TreeDuplicates"));
    list_->setAccessibleName(QStringLiteral("Группы дубликатов"));
    list_->setHeaderHidden(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMinimumSize(560, 320);
    list_->setUniformRowHeights(true);

    goTo_ = new QPushButton(QStringLiteral("Перейти"), this);
    goTo_->setObjectName(QStringLiteral("buttonGoToDuplicate"));
    goTo_->setAccessibleName(QStringLiteral("Перейти к клиенту в дереве каталога"));
    merge_ = new QPushButton(QStringLiteral("Объединить…"), this);
    merge_->setObjectName(QStringLiteral("buttonMergeDuplicates"));
    merge_->setAccessibleName(QStringLiteral("Объединить выбранную группу дубликатов"));
    // Merge is the default button, so Enter on the list asks to merge the current group.
    merge_->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("buttonCloseDuplicates"));
    close->setAccessibleName(QStringLiteral("Закрыть список дубликатов"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(goTo_);
    buttons->addStretch();
    buttons->addWidget(merge_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // The buttons follow the current item: with none, neither go-to nor merge can be pressed.
    connect(list_, &QTreeWidget::currentItemChanged, this, &DuplicateListPanel::updateButtons);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &DuplicateListPanel::goToCurrent);
    connect(goTo_, &QPushButton::clicked, this, &DuplicateListPanel::goToCurrent);
    connect(merge_, &QPushButton::clicked, this, [this] {
        // The check keeps the signal from carrying -1 when no item is current.
        if (currentGroup() >= 0)
            emit mergeRequested(currentGroup());
    });
    connect(close, &QPushButton::clicked, this, &DuplicateListPanel::closeRequested);
}

void DuplicateListPanel::setGroups(std::vector<ExchangeCommands::Found> groups)
{
    groups_ = std::move(groups);
    // The blocker keeps currentItemChanged quiet while the tree is cleared and refilled; the
    // updateButtons call at the end catches up instead.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const ExchangeCommands::Found& found = groups_[g];
        auto* group = new QTreeWidgetItem(QStringList{found.reason});
        group->setData(0, kGroupRole, int(g));
        // A group row jumps to the first client of its group; a group without Ids stores 0.
        group->setData(0, kIdRole, found.ids.empty() ? qint64(0) : found.ids.front());
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (std::size_t i = 0; i < found.ids.size(); ++i) {
            // paths.value gives an empty string when paths is shorter than ids, so every Id still
            // gets a row.
            auto* element = new QTreeWidgetItem(QStringList{found.paths.value(qsizetype(i))});
            element->setData(0, kGroupRole, int(g));
            element->setData(0, kIdRole, found.ids[i]);
            element->setToolTip(0, found.paths.value(qsizetype(i)));
            group->addChild(element);
        }
        list_->addTopLevelItem(group);
    }
    list_->expandAll();
    // With no groups, the summary shows the no-duplicates text and the tree is hidden.
    summary_->setText(groups_.empty() ? ExchangeCommands::kNoDuplicates
                                      : QStringLiteral("Найдено групп дубликатов: %1. Выберите группу и нажмите "
                                                       "«Объединить…», или дважды щёлкните клиента, чтобы "
                                                       "перейти к нему.")
                                            .arg(groups_.size()));
    list_->setVisible(!groups_.empty());
    // Making the first group current enables merge at once, so Enter merges it.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    updateButtons();
}

void DuplicateListPanel::removeGroup(int group)
{
    // An index out of range, such as the -1 held when no merge is open, leaves the list untouched.
    if (group < 0 || group >= int(groups_.size()))
        return;
    // Rebuilding through setGroups renumbers the group roles. Example: removing group 1 of 3
    // leaves the old group 2 at index 1.
    std::vector<ExchangeCommands::Found> rest = std::move(groups_);
    rest.erase(rest.begin() + group);
    setGroups(std::move(rest));
}

int DuplicateListPanel::currentGroup() const
{
    const QTreeWidgetItem* item = list_->currentItem();
    // An element row carries the same group role as its group row, so either one selects the
    // group.
    return item ? item->data(0, kGroupRole).toInt() : -1;
}

void DuplicateListPanel::updateButtons()
{
    const bool chosen = list_->currentItem() != nullptr;
    goTo_->setEnabled(chosen);
    merge_->setEnabled(chosen);
}

void DuplicateListPanel::goToCurrent()
{
    // An element row goes to its own client, a group row to the first client of its group.
    if (const QTreeWidgetItem* item = list_->currentItem())
        emit goToRequested(item->data(0, kIdRole).toLongLong());
}

// --- the merge panel --------------------------------------------------------

MergePanel::MergePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelMerge"));
    hint_ = new QLabel(QStringLiteral("Отметьте в каждой строке значение, которое останется у клиента. "
                                      "Другие непустые значения не пропадут: они будут дописаны в "
                                      "дополнительные сведения. Вложения всех карточек сохраняются."),
                       this);
    hint_->setObjectName(QStringLiteral("mergeHint"));
    hint_->setWordWrap(true);

    auto* survivorLabel = new QLabel(QStringLiteral("Остаётся клиент:"), this);
    survivorBox_ = new QComboBox(this);
    survivorBox_->setObjectName(QStringLiteral("ComboSurvivor"));
    survivorBox_->setAccessibleName(QStringLiteral("Клиент, который останется после объединения"));
    survivorBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    survivorLabel->setBuddy(survivorBox_);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("TableMerge"));
    table_->setAccessibleName(QStringLiteral("Поля карточек объединяемых клиентов"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setAccessibleName(QStringLiteral("Поле и объединяемые клиенты"));
    table_->setWordWrap(false);
    table_->setMinimumSize(720, 360);

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("buttonMerge"), QStringLiteral("buttonCancelMerge"), true);
    ok_ = buttons.ok;
    ok_->setText(QStringLiteral("Объединить"));
    ok_->setAccessibleName(QStringLiteral("Объединить клиентов"));
    cancel_ = buttons.cancel;
    cancel_->setAccessibleName(QStringLiteral("Отменить объединение"));

    auto* survivorRow = new QHBoxLayout;
    survivorRow->addWidget(survivorLabel);
    survivorRow->addWidget(survivorBox_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(hint_);
    layout->addLayout(survivorRow);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons.row);

    // Changing the survivor resets the per-field choices and rebuilds the table; setCards blocks
    // this signal while refilling the box and calls chooseSurvivor itself.
    connect(survivorBox_, &QComboBox::currentIndexChanged, this, &MergePanel::chooseSurvivor);
    connect(ok_, &QPushButton::clicked, this, &MergePanel::mergeRequested);
    connect(cancel_, &QPushButton::clicked, this, &MergePanel::cancelled);
}

void MergePanel::setCards(std::vector<qint64> ids, const QStringList& paths, std::vector<DuplicateMerge::Card> cards)
{
    ids_ = std::move(ids);
    paths_ = paths;
    cards_ = std::move(cards);
    // fields_ maps each table row to the card field that shownFields picks for it; choice_ is
    // indexed by field, not by row.
    fields_ = DuplicateMerge::shownFields(cards_);
    {
        const QSignalBlocker quiet(survivorBox_);
        survivorBox_->clear();
        for (std::size_t i = 0; i < cards_.size(); ++i)
            survivorBox_->addItem(paths_.value(qsizetype(i), cards_[i].name));
        survivorBox_->setCurrentIndex(0);
    }
    // Called directly because the blocker kept currentIndexChanged from firing, so the table is
    // rebuilt even when the index was already 0.
    chooseSurvivor(0);
}

void MergePanel::chooseSurvivor(int survivor)
{
    // An index of -1, as an empty combo box reports, or one past the cards keeps the current
    // survivor and table.
    if (survivor < 0 || survivor >= int(cards_.size()))
        return;
    survivor_ = survivor;
    // The defaults depend on who stays (the registration, and ties).
    choice_ = DuplicateMerge::defaultChoice(cards_, survivor_);
    // Any radio choice made before is lost: the table is rebuilt from the new defaults.
    fillTable();
}

void MergePanel::fillTable()
{
    // The button groups are children of the panel, not of the table, so they are deleted by hand
    // before the rows go.
    qDeleteAll(rowGroups_);
    rowGroups_.clear();
    table_->setRowCount(0); // drops the cell widgets of the rows
    // clear also drops the header items, which are set again below.
    table_->clear();
    // Column 0 holds the field captions and card i sits in column i + 1, so three cards give four
    // columns.
    const int columns = int(cards_.size()) + 1;
    table_->setColumnCount(columns);
    table_->setRowCount(int(fields_.size()));
    QStringList headers{QStringLiteral("Поле")};
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        QString header = elementName(paths_.value(qsizetype(i), cards_[i].name));
        if (int(i) == survivor_)
            header += QStringLiteral(" (остаётся)");
        headers << header;
    }
    table_->setHorizontalHeaderLabels(headers);
    for (int c = 1; c < columns; ++c)
        table_->horizontalHeaderItem(c)->setToolTip(paths_.value(c - 1));

    for (int row = 0; row < int(fields_.size()); ++row) {
        const int field = fields_[std::size_t(row)];
        QString caption = card_fields::caption(field).trimmed();
        if (caption.isEmpty())
            caption = card_fields::caption(58).trimmed() + QStringLiteral(" (продолжение)");
        auto* captionItem = new QTableWidgetItem(caption);
        captionItem->setToolTip(caption);
        table_->setItem(row, 0, captionItem);
        // One exclusive group per row, with button ids equal to card indices, so idClicked reports
        // which card's value the row keeps.
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        rowGroups_ << group;
        for (int i = 0; i < int(cards_.size()); ++i) {
            // Each card's fields vector must reach every field number that shownFields returned.
            const QString& value = cards_[std::size_t(i)].fields[std::size_t(field)];
            auto* radio = new QRadioButton(shownValue(value));
            radio->setObjectName(QStringLiteral("choice_%1_%2").arg(field).arg(i));
            radio->setToolTip(value.trimmed());
            radio->setAccessibleName(caption + QStringLiteral(": ") +
                                     (value.trimmed().isEmpty() ? QStringLiteral("пусто") : value.trimmed()) +
                                     QStringLiteral(" (") + headers.value(i + 1) + QLatin1Char(')'));
            radio->setChecked(choice_[std::size_t(field)] == i);
            group->addButton(radio, i);
            auto* cell = new QWidget;
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(6, 0, 6, 0);
            cellLayout->addWidget(radio);
            table_->setCellWidget(row, i + 1, cell);
        }
        // The lambda captures the field number rather than the row, because choice_ is indexed by
        // field.
        connect(group, &QButtonGroup::idClicked, this, [this, field](int i) { choice_[std::size_t(field)] = i; });
    }
    QHeaderView* header = table_->horizontalHeader();
    // The caption column fits its text and the card columns share the remaining width.
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int c = 1; c < columns; ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    table_->resizeRowsToContents();
}

// --- wiring -----------------------------------------------------------------

DuplicateWindows::DuplicateWindows(Workspace& workspace, OperationsWindow& operations, Runner run, QObject* parent)
    : QObject(parent), workspace_(workspace), operations_(operations), run_(std::move(run))
{
    setObjectName(QStringLiteral("duplicateWindows"));
    // The panels are created without a parent and handed to the operations window by addPanel.
    list_ = new DuplicateListPanel;
    merge_ = new MergePanel;
    operations_.addPanel(list_);
    operations_.addPanel(merge_);
    connect(list_, &DuplicateListPanel::goToRequested, this,
            [this](qint64 id) { run_([this, id] { workspace_.exchange().goTo(id); }); });
    connect(list_, &DuplicateListPanel::mergeRequested, this, &DuplicateWindows::openMerge);
    // Closing the list closes the whole operations window.
    connect(list_, &DuplicateListPanel::closeRequested, &operations_, &QWidget::close);
    connect(merge_, &MergePanel::mergeRequested, this, &DuplicateWindows::mergeNow);
    // Cancel returns to the list with its groups unchanged.
    connect(merge_, &MergePanel::cancelled, this, &DuplicateWindows::showList);
}

void DuplicateWindows::findDuplicates()
{
    run_([this] {
        // The list is refilled and shown only after findDuplicates has returned inside the runner.
        list_->setGroups(workspace_.exchange().findDuplicates());
        showList();
    });
}

void DuplicateWindows::showList()
{
    operations_.hideAllPanels();
    operations_.showPanel(list_, kListCaption);
    operations_.present();
    list_->setFocus();
}

void DuplicateWindows::openMerge(int group)
{
    // Indices outside the list's groups are ignored.
    if (group < 0 || group >= int(list_->groups().size()))
        return;
    const ExchangeCommands::Found& found = list_->groups()[std::size_t(group)];
    run_([this, group, &found] {
        // Throws when one of them is gone: the list stays.
        std::vector<DuplicateMerge::Card> cards = workspace_.exchange().cards(found.ids);
        // Only after the cards are fetched is the group remembered for mergeNow and the panel
        // switched.
        mergingGroup_ = group;
        merge_->setCards(found.ids, found.paths, std::move(cards));
        operations_.hideAllPanels();
        operations_.showPanel(merge_, kMergeCaption, found.reason);
        operations_.present();
    });
}

void DuplicateWindows::mergeNow()
{
    // merged is set only after merge returns, so when run_ comes back without the lambda
    // finishing, the list, mergingGroup_ and the shown merge panel stay as they were.
    bool merged = false;
    run_([this, &merged] {
        workspace_.exchange().merge(merge_->ids(), merge_->survivor(), merge_->choice());
        merged = true;
    });
    if (!merged)
        return;
    list_->removeGroup(mergingGroup_);
    // Back to -1 until the next openMerge, so a later removeGroup call with it changes nothing.
    mergingGroup_ = -1;
    showList();
}

} // namespace corvane
