/*
 * Lets the user pick a catalog node and one of its attachments, or a file, to form an address kept
 * by NameSearch; the panel itself only mirrors and forwards. Choices go to search_, which answers
 * through textChanged and attachmentsChanged to refill the address line and the attachment list.
 * Ok emits accepted with search_.address(), and Cancel emits cancelled. prepare is meant to run
 * before each showing to bring the line, the list and the tree position up to date.
 */
#include "name_search_panel.h"

#include "catalog_tree_model.h"
#include "dialog_buttons.h"
#include "macro/name_search.h"
#include "platform/host.h"
#include "tree_icons.h"
#include "workspace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvane {

NameSearchPanel::NameSearchPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), search_(workspace.nameSearch()), host_(workspace.session().host())
{
    setObjectName(QStringLiteral("Panel10"));
    CatalogTree& catalogTree = workspace.session().catalog().tree();
    // A model of its own without an editor: read only, no drops, and a
    // selection apart from the main window's.
    model_ = new CatalogTreeModel(catalogTree, this);
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setAccessibleName(QStringLiteral("Дерево каталога"));
    tree_->setMinimumSize(260, 280);

    attachments_ = new QListWidget(this);
    attachments_->setObjectName(QStringLiteral("TreeView2"));
    attachments_->setAccessibleName(QStringLiteral("Вложения элемента"));
    attachments_->setMinimumWidth(200);

    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("FileNameEdit1"));
    address_->setAccessibleName(QStringLiteral("Адрес для макрогенератора"));
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("FileNameEdit1Button"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(NameSearch::kFileDialog);
    browse->setAccessibleName(NameSearch::kFileDialog);

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton46"), QStringLiteral("SpeedButton52"), false);

    auto* lists = new QHBoxLayout;
    lists->addWidget(tree_, 3);
    lists->addWidget(attachments_, 2);
    auto* line = new QHBoxLayout;
    line->addWidget(address_, 1);
    line->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(lists, 1);
    layout->addLayout(line);
    layout->addLayout(buttons.row);

    // Clicks and the keyboard both choose: a node or attachment made current.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (const TreeNode* node = CatalogTreeModel::nodeOf(current))
            search_.nodeClicked(node);
    });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (const TreeNode* node = CatalogTreeModel::nodeOf(index))
            search_.nodeClicked(node);
    });
    // The same pair of signals is used for attachments; both pass the row number to search_.
    connect(attachments_, &QListWidget::currentRowChanged, this, [this](int row) { search_.attachmentClicked(row); });
    connect(attachments_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { search_.attachmentClicked(attachments_->row(item)); });
    // textEdited fires only on user typing, not on setText. Text pushed from search_ is therefore
    // never sent back to it, and no loop forms.
    connect(&search_, &NameSearch::textChanged, address_, &QLineEdit::setText);
    connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) { search_.setText(text); });
    connect(&search_, &NameSearch::attachmentsChanged, this, &NameSearchPanel::showAttachments);
    connect(browse, &QToolButton::clicked, this, &NameSearchPanel::browse);
    // Pressing Enter in the address line acts as a click on Ok.
    connect(address_, &QLineEdit::returnPressed, buttons.ok, &QPushButton::click);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { emit accepted(search_.address()); });
    connect(buttons.cancel, &QPushButton::clicked, this, &NameSearchPanel::cancelled);
}

void NameSearchPanel::prepare()
{
    address_->setText(search_.text());
    showAttachments();
    // Scrolls to the node selected in the shared catalog tree without changing this view's own
    // selection.
    if (const TreeNode* selected = model_->tree().selected()) {
        const QModelIndex index = model_->indexOf(selected);
        tree_->scrollTo(index);
    }
    tree_->setFocus();
}

void NameSearchPanel::showAttachments()
{
    // Signals are blocked while rebuilding the list. Otherwise clear and each added item would
    // emit currentRowChanged, starting with row -1, and every one would reach
    // search_.attachmentClicked.
    const QSignalBlocker quiet(attachments_);
    attachments_->clear();
    for (const NameSearch::Entry& entry : search_.attachments())
        attachments_->addItem(new QListWidgetItem(TreeIcons::icon(entry.image), entry.name));
}

void NameSearchPanel::browse()
{
    FileDialogOptions options;
    options.title = NameSearch::kFileDialog;
    const QStringList chosen = host_.chooseFilesToOpen(options);
    // Only the first chosen file is used. A cancelled dialog returns an empty list and changes
    // nothing.
    if (!chosen.isEmpty())
        search_.fileAccepted(chosen.constFirst());
}

} // namespace corvane
