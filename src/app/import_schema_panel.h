// ImportSchemaPanel (Panel17 of the operations window): the import schema of
// a table — the tree TreeView6 (root "Схема импорта", a node per column, under
// it the receiving field), the field list ComboBox1 for the selected
// receiving node, the match key (whether rows that name a client already in
// the catalog update it), "Ok" to load and "Отмена"; while loading, "Загрузка данных"
// and the progress bar ProgressBar1. Not modal: CsvImport keeps the group
// chosen when the import started and checks it at "Ok".
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class CsvImport;
class OperationsWindow;
class Session;

class ImportSchemaPanel : public QWidget
{
    Q_OBJECT
public:
    ImportSchemaPanel(Session& session, CsvImport& import, QWidget* parent = nullptr);

    // StartImport: the warning or the file dialog through the core, then the
    // panel in operations, not modal. The panel is made on first use.
    static void start(OperationsWindow& operations, Session& session, CsvImport& import);

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillTree();
    void selectNode();
    void chooseField(int item);
    void runImport();
    void cancel();

    Session& session_;
    CsvImport& import_;
    QTreeWidget* tree_;      // TreeView6
    QLabel* hint_;           // StaticText14
    QLabel* choose_;         // StaticText15
    QComboBox* fields_;      // ComboBox1
    QLabel* matchLabel_;
    QComboBox* match_;       // the match key of the import
    QLabel* loading_;        // "Загрузка данных"
    QProgressBar* progress_; // ProgressBar1
    QPushButton* ok_;        // SpeedButton77
    QPushButton* cancel_;    // SpeedButton78
    bool filling_ = false;
};

} // namespace corvane
