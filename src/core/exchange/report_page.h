// ReportPage: one HTML page being written, with the folder of files beside
// it. Lines go straight to the file as they are made, so a report of a large
// branch never holds the whole page in memory; the page replaces the old
// one only when it is finished (writeEnd), so a failed report leaves the
// last good page in place and nothing half-written to open.
//
// A page that is not finished (cancelled, or ended by an error) leaves
// nothing of its own behind: the files it wrote into the folder and the
// folder itself, when it made it, are removed again.
//
// Files of the page (attachments, link pages) get names that are safe (they
// never leave the folder) and unique within the page: two clients'
// "Паспорт.jpg" become "Паспорт.jpg" and "Паспорт (2).jpg", each linked
// under its own name.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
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
    // The page's bytes not yet written, for building lines in place:
    // append the parts of a line, then endLine().
    QByteArray& bytes() { return buffer_; }
    void endLine() { buffer_.append("\r\n", 2); }
    // Hands the bytes to the file once enough have gathered; call between
    // lines, never while one is being built.
    void flushIfFull()
    {
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    // "</BODY>", "</HTML>", and the page replaces the file. Throws Error.
    void writeEnd();

    // A name for a file of the folder, safe and not yet used by this page.
    QString reserveName(const QString& name, const QString& extension);
    // Writes bytes as the folder's file name (from reserveName). Throws Error.
    void writeFile(const QString& name, const QByteArray& bytes);
    // What href and src say for the folder's file name.
    QString reference(const QString& name) const;

private:
    static constexpr qsizetype kFlushSize = 1 << 20;

    void ensureFolder();
    void flush();
    void removeWritten();

    QString path_;
    QString title_;
    std::unique_ptr<QSaveFile> file_;
    std::unordered_set<QString> used_; // lower-cased: names differing in case collide on some disks
    bool folderReady_ = false;
    bool folderMade_ = false;
    bool finished_ = false;
    // Files of the folder this page made (not those it replaced).
    QStringList made_;
    QByteArray buffer_;
};

} // namespace corvane
