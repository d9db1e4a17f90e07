// NameSearch: builds the addresses that Quillon texts use, from a click in
// the catalog tree ("UP:" + the node's path), in the clicked element's
// attachments ("UP:" + path + "." + the attachment's name) or from a chosen
// file ("EX:" + its path). The window shows the catalog tree itself (read
// only) beside the attachments listed here, and hands the built text on.
//
// It keeps no node and no record of the catalog: the attachments are listed
// by name and image, and a catalog replaced or rebuilt meanwhile empties the
// list, so nothing here can point into a catalog that is gone.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

namespace corvane {

class Catalog;
class TreeNode;

class NameSearch : public QObject
{
    Q_OBJECT
public:
    static const QString kCaption;    // "Поиск имени"
    static const QString kFileDialog; // "Выбор файла"

    struct Entry
    {
        QString name;
        int image = 0;
    };

    explicit NameSearch(Catalog& catalog, QObject* parent = nullptr);

    // The node's texts from the top level down, joined with ':'; a '/' in a
    // text becomes ':' too.
    static QString path(const TreeNode* node);

    // TreeView1Click: the node's address, and its element's attachments.
    void nodeClicked(const TreeNode* node);
    // TreeView2Click: the attachment's address under the clicked node.
    void attachmentClicked(int row);
    // FileNameEdit1AcceptFileName.
    void fileAccepted(const QString& path);
    // What FileNameEdit1 shows; the user may edit it before "Ok".
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    // What "Ok" inserts: one line, as an address is.
    QString address() const;

    const std::vector<Entry>& attachments() const { return attachments_; }

signals:
    void textChanged(const QString& text);
    void attachmentsChanged();

private:
    void setBuilt(const QString& text);
    void forgetAttachments();

    Catalog& catalog_;
    QString text_;
    QString nodePath_;
    std::vector<Entry> attachments_;
};

} // namespace corvane
