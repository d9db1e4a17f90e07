// ReportPage: one HTML page being written, with the folder of files beside
// it. Lines go straight to the file as they are made, so a report of a large
// branch never holds the whole page in memory; the page replaces the old
// one only when it is finished (writeEnd), so a failed report leaves the
// last good page in place and nothing half-written to open.
//
// Files of the page (attachments, link pages) get names that are safe (they
// never leave the folder) and unique within the page: two clients'
// "Паспорт.jpg" become "Паспорт.jpg" and "Паспорт (2).jpg", each linked
// under its own name.
#pragma once

#include <QSaveFile>
#include <QString>
#include <memory>
#include <unordered_set>

namespace corvane {

class ReportPage
{
public:
    // path: the page file; its title and its files folder follow from its
    // name ("report_5.htm" → "report_5_htm", "report_5_htm_files").
    explicit ReportPage(const QString& path);
    ~ReportPage();
    ReportPage(const ReportPage&) = delete;
    ReportPage& operator=(const ReportPage&) = delete;

    static QString titleOf(const QString& path);
    const QString& path() const { return path_; }
    const QString& title() const { return title_; }
    QString filesFolder() const;
    // The head lines of any page of ours with title.
    static QString headLine(const QString& title);

    // Starts the page with its head lines. Throws Error when the file
    // cannot be created.
    void writeHead();
    // One line; the text is written as the page's bytes (html::pageBytes).
    void add(const QString& line);
    // "</BODY>", "</HTML>", and the page replaces the file. Throws Error.
    void writeEnd();

    // A name for a file of the folder, safe and not yet used by this page.
    QString reserveName(const QString& name, const QString& extension);
    // Writes bytes as the folder's file name (from reserveName). Throws Error.
    void writeFile(const QString& name, const QByteArray& bytes);
    // What href and src say for the folder's file name.
    QString reference(const QString& name) const;

private:
    void ensureFolder();

    QString path_;
    QString title_;
    std::unique_ptr<QSaveFile> file_;
    std::unordered_set<QString> used_; // lower-cased: names differing in case collide on some disks
    bool folderReady_ = false;
};

} // namespace corvane
