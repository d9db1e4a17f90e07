// BlockDiagram: the current element and its subtree drawn as a tree chart
// in an HTML page (report 27): one table row per element with its name in a
// framed box, and small line pictures to the left that draw the branches.
// The pictures are installed with the program (data/files) and copied
// beside the page; a picture that is missing leaves its lines out, and the
// diagram is written all the same.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

class Catalog;
class TreeNode;
struct Tos;

class BlockDiagram
{
public:
    static constexpr int kNumber = 27;
    // hd.jpg, hr.jpg, hrd.jpg and nu.jpg.
    static const QStringList kPictures;
    static const QString kCaption; // "Блок-схема"
    static const QString kStatus;  // "Ввод параметров блок-схемы"

    struct Options
    {
        QString name;
        // Leave out clients that have no children.
        bool groupsOnly = false;
        // Where the line pictures are taken from; the installed ones when empty.
        QString picturesFolder;
    };

    // The name offered for the diagram of record.
    static QString defaultName(const Tos& record);

    // Writes the diagram of root into the page at path and copies the
    // pictures beside it. Returns the pictures that were not found. Throws
    // Error when a file cannot be written; the page is then left as it was.
    static QStringList write(const Catalog& catalog, const TreeNode* root, const Options& options, const QString& path);
    // "Ok" of the parameter panel: the diagram in the work folder
    // (report_27.htm), opened through the host's shell; returns its path.
    static QString run(const Catalog& catalog, const TreeNode* root, const Options& options);
};

} // namespace corvane
