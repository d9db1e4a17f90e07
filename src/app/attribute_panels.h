// The associative attribute panels. AttributePanel (Panel8 of the
// attachment window): the group and name boxes offering the wordings
// already used, the description, "Ok" and "Отмена". AttributeSearchPanel
// (Panel13 of the operations window, "Поиск по ассоциативным признакам"):
// the check tree TreeView4 (a click or Space on an attribute ticks it),
// "Поиск", "Снять отм." and "Отмена"; it stays open with its ticks. Both show
// AssociativeAttribute's state and forward every action; Escape cancels.
#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>

class QComboBox;
class QKeyEvent;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class AssociativeAttribute;
class AttachmentWindowState;
class OperationsWindow;
class Workspace;

class AttributePanel : public QWidget
{
    Q_OBJECT
public:
    explicit AttributePanel(Workspace& workspace, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void run(const std::function<void()>& command);

    Workspace& workspace_;
    AssociativeAttribute& attributes_;
    AttachmentWindowState& window_;
    QComboBox* group_;
    QComboBox* name_;
    QPlainTextEdit* description_;
    QPushButton* cancel_;
    bool filling_ = false;
};

class AttributeSearchPanel : public QWidget
{
    Q_OBJECT
public:
    AttributeSearchPanel(Workspace& workspace, OperationsWindow* operations, QWidget* parent = nullptr);

    static QIcon tickedIcon();
    static QIcon untickedIcon();
    static QIcon groupIcon();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOpened();
    void rebuild();
    void updateTicks();
    void toggle(QTreeWidgetItem* item);
    void run(const std::function<void()>& command);

    Workspace& workspace_;
    AssociativeAttribute& attributes_;
    OperationsWindow* operations_;
    QTreeWidget* tree_;
    QPushButton* cancel_;
};

} // namespace corvane
