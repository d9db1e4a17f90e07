/*
 * Panel26 collects the name and the include choice for a block diagram. open remembers the serial
 * of the selected tree node, fills in the default name, picks "all elements" and shows the panel
 * in the operations window. accept looks the node up again by that serial, emits finished, and
 * then runs BlockDiagram::run, with any Error shown by the host.
 */
#include "block_diagram_panel.h"

#include "catalog/session.h"
#include "exchange/block_diagram.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

BlockDiagramPanel::BlockDiagramPanel(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("Panel26"));

    auto* caption = new QLabel(QStringLiteral("Наименование иерархической блок-схемы"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("LabeledEdit15"));
    name_->setMinimumWidth(360);
    caption->setBuddy(name_);

    auto* group = new QGroupBox(QStringLiteral("В схему включать"), this);
    group->setObjectName(QStringLiteral("RadioGroup11"));
    include_ = new QButtonGroup(group);
    auto* groupLayout = new QVBoxLayout(group);
    const QString items[] = {QStringLiteral("Все элементы дерева"), QStringLiteral("Только группы")};
    // The button ids 0 and 1 follow the item order; accept reads id 1 as groups only.
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], group);
        item->setObjectName(QStringLiteral("RadioGroup11Item%1").arg(i));
        include_->addButton(item, i);
        groupLayout->addWidget(item);
    }

    auto* ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("SpeedButton89"));
    ok->setText(QStringLiteral("Ok"));
    ok->setMinimumWidth(90);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("SpeedButton90"));
    cancel->setText(QStringLiteral("Отмена"));
    cancel->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(caption);
    layout->addWidget(name_);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(ok, &QToolButton::clicked, this, &BlockDiagramPanel::accept);
    // Cancel only emits finished; nothing is drawn.
    connect(cancel, &QToolButton::clicked, this, &BlockDiagramPanel::finished);
}

void BlockDiagramPanel::open(OperationsWindow& operations)
{
    const TreeNode* node = session_.catalog().tree().selected();
    // With nothing selected, the panel is not shown.
    if (!node)
        return;
    node_ = node->serial();
    name_->setText(BlockDiagram::defaultName(session_.catalog().recordOf(node)));
    // Each opening resets the choice to all elements.
    include_->button(0)->setChecked(true);
    operations.showPanel(this, BlockDiagram::kCaption, BlockDiagram::kStatus);
    operations.present();
    name_->setFocus();
}

void BlockDiagramPanel::accept()
{
    const Catalog& catalog = session_.catalog();
    // The lookup is by serial because the node may have been deleted since open.
    const TreeNode* node = catalog.tree().findBySerial(node_);
    // finished is emitted before the check, so the panel ends whether or not the node still
    // exists.
    emit finished();
    if (!node) {
        session_.host().showWarning(QStringLiteral("Элемент блок-схемы удален"));
        return;
    }
    BlockDiagram::Options options;
    // The name is one heading line.
    options.name = name_->text().simplified();
    options.groupsOnly = include_->checkedId() == 1;
    try {
        BlockDiagram::run(catalog, node, options);
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

} // namespace corvane
