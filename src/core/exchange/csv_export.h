// CsvExport: the clients of a branch written as a semicolon-separated table
// with a fixed 29-column header, in windows-1251 with CR LF line ends, the
// file replaced atomically. A value holding ";", a double quote or a line
// break is put in double quotes (an inner quote doubled), so every row keeps
// its columns and the table imports again.
//
// The command of the main window runs in two steps: prepare() asks for the
// file and remembers the selected node; the window then shows its
// confirmation menu (PopupMenu8) with pendingPath(), whose "Разрешить
// запись" calls confirm() and whose "Отмена" calls drop().
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

namespace corvane {

class Catalog;
class Session;
class TreeNode;

class CsvExport : public QObject
{
    Q_OBJECT
public:
    static const QString kHeader;

    explicit CsvExport(Session& session, QObject* parent = nullptr);

    // The table of every client with a card in the branches (each node with
    // everything below it, aliases included, in tree order): the header,
    // then a row per client, each line ended by CR LF, in windows-1251.
    // rows, when given, receives the number of client rows.
    static QByteArray table(const Catalog& catalog, const std::vector<const TreeNode*>& branches, int* rows = nullptr);
    // The same written to path, replacing the file atomically. Returns the
    // number of client rows; throws Error when the file cannot be written.
    static int writeTable(const Catalog& catalog, const std::vector<const TreeNode*>& branches, const QString& path);

    // The save dialog for the selected element. True when a file was chosen:
    // the confirmation menu is to be shown.
    bool prepare();
    const QString& pendingPath() const { return pendingPath_; }
    // "Разрешить запись": writes the branch chosen at prepare(). Returns the
    // rows written; a warning and nothing written when that node is gone.
    int confirm();
    void drop();

private:
    Session& session_;
    QString pendingPath_;
    const TreeNode* node_ = nullptr;
    int record_ = 0;
};

} // namespace corvane
