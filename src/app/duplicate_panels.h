// The duplicate panels of the operations window: the list of groups of
// probable duplicates ("Поиск дубликатов"), from which an element is found in
// the tree or a group is merged, and the merge panel that shows the cards of
// a group side by side with a choice per field. Both hold the clients by Id
// only: whatever the user does in the main window meanwhile, "Объединить"
// acts on the clients the panel was opened for, or refuses when one is gone.
#pragma once

#include "exchange/exchange_commands.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace corvane {

class OperationsWindow;
class Workspace;

class DuplicateListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DuplicateListPanel(QWidget* parent = nullptr);

    void setGroups(std::vector<ExchangeCommands::Found> groups);
    const std::vector<ExchangeCommands::Found>& groups() const { return groups_; }
    // Drops a group once it has been merged.
    void removeGroup(int group);
    // The group of the current item (a group row or one of its elements); -1
    // for none.
    int currentGroup() const;

signals:
    void goToRequested(qint64 id);
    void mergeRequested(int group);
    void closeRequested();

private:
    void updateButtons();
    void goToCurrent();

    std::vector<ExchangeCommands::Found> groups_;
    QLabel* summary_;
    QTreeWidget* list_;
    QPushButton* goTo_;
    QPushButton* merge_;
};

class MergePanel : public QWidget
{
    Q_OBJECT
public:
    explicit MergePanel(QWidget* parent = nullptr);

    // Shows the cards of the group (ids in the list's order, paths beside).
    void setCards(std::vector<qint64> ids, const QStringList& paths, std::vector<DuplicateMerge::Card> cards);
    const std::vector<qint64>& ids() const { return ids_; }
    int survivor() const { return survivor_; }
    const DuplicateMerge::Choice& choice() const { return choice_; }

signals:
    void mergeRequested();
    void cancelled();

private:
    void chooseSurvivor(int survivor);
    void fillTable();

    std::vector<qint64> ids_;
    QStringList paths_;
    std::vector<DuplicateMerge::Card> cards_;
    std::vector<int> fields_; // the field of each table row
    int survivor_ = 0;
    DuplicateMerge::Choice choice_{};
    QList<QButtonGroup*> rowGroups_;
    QLabel* hint_;
    QComboBox* survivorBox_;
    QTableWidget* table_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Wires both panels into the operations window and to the core commands.
class DuplicateWindows : public QObject
{
    Q_OBJECT
public:
    using Runner = std::function<void(const std::function<void()>&)>;
    DuplicateWindows(Workspace& workspace, OperationsWindow& operations, Runner run, QObject* parent = nullptr);

    // "Поиск дубликатов": the groups of the selected branch (the whole
    // catalog when nothing is selected) in the list panel.
    void findDuplicates();
    void openMerge(int group);
    void mergeNow();

    DuplicateListPanel* listPanel() const { return list_; }
    MergePanel* mergePanel() const { return merge_; }

private:
    void showList();

    Workspace& workspace_;
    OperationsWindow& operations_;
    Runner run_;
    DuplicateListPanel* list_;
    MergePanel* merge_;
    int mergingGroup_ = -1;
};

} // namespace corvane
