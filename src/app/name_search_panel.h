// NameSearchPanel (Panel10 of the operations window, "Поиск имени"): the
// catalog tree (TreeView1, read only, over the live tree so opening costs
// nothing whatever the catalog's size), the clicked element's attachments
// (TreeView2), the built address (FileNameEdit1 with its file dialog), "Ok"
// (SpeedButton46) and "Отмена" (SpeedButton52). NameSearch builds the texts.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTreeView;

namespace corvane {

class CatalogTreeModel;
class Host;
class NameSearch;
class Workspace;

class NameSearchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NameSearchPanel(Workspace& workspace, QWidget* parent = nullptr);

    // Before the panel is shown: the tree as it is now, the current element
    // in sight.
    void prepare();

signals:
    // "Ok": the address to insert.
    void accepted(const QString& address);
    void cancelled();

private:
    void showAttachments();
    void browse();

    NameSearch& search_;
    Host& host_;
    CatalogTreeModel* model_;
    QTreeView* tree_;
    QListWidget* attachments_;
    QLineEdit* address_;
};

} // namespace corvane
