// HtmlReport: the current element, or its whole branch, as one HTML page,
// with or without its attachments ("Отчеты"). The page and the folder of
// its files are written by ReportPage; this class says what goes into them.
// Every text from the catalog is escaped, so a card from someone else's
// catalog shows as text and never runs as markup in the browser.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace corvane {

class Catalog;
class TreeNode;

class HtmlReport
{
public:
    struct Options
    {
        // The node's whole subtree instead of the node alone.
        bool branch = false;
        // Each element followed by its attachment section.
        bool attachments = false;
    };
    // Position and maximum of a progress display; false stops the report.
    using Progress = std::function<bool(int position, int maximum)>;

    // The number of the report: 15 element, 17 branch, 5 element with
    // attachments, 7 branch with attachments.
    static int number(const Options& options);
    // The page of report number in the work folder: report_<number>.htm.
    static QString pagePath(int number);

    // Writes the report of node into the page at path (replacing it) and
    // its files beside it. Throws Error when a file cannot be written;
    // returns false when progress stopped it. Either way the page is then
    // left as it was, and the files this report wrote are removed.
    static bool write(const Catalog& catalog, const TreeNode* node, const Options& options, const QString& path,
                      const Progress& progress = {});
    // The command of the report menu: writes the report into the work
    // folder, opens it through the host's shell and returns its path;
    // nothing (and nothing opened) when progress stopped it.
    static QString run(const Catalog& catalog, const TreeNode* node, const Options& options,
                       const Progress& progress = {});

    // The rows of a card's table: the caption and value of every filled
    // field the element's kind shows (fields 1 to 72 of a client, 73 to 85
    // of a group).
    static QList<std::pair<QString, QString>> cardRows(const QStringList& cardLines, char kind);
};

} // namespace corvane
