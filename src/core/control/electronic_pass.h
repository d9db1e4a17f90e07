// ElectronicPass: the electronic pass kind ('J') — a registration code
// (also the record's Id), identification, identity document, journal of
// registrations and accesses, blocking and a photo, kept as seven payload
// strings followed by the photo file's bytes. It holds what the pass card
// (Panel6 of the attachment window) and the pass control view (Panel11 of
// the operations window) show; operation(code) is the kind's single entry
// point (PassOperation).
//
// API for the panels:
//   - card: newPass() (1, MenuItem101), create() (2), the list viewer (3),
//     saveListed() (4), openViewed() (5), saveViewed() (6), choosePhoto() (7,
//     SpeedButton39), goToOwner() (10, SpeedButton40); ok() runs the pending
//     OkOperation (SpeedButton38 and SpeedButton4).
//     code() / setCode() (LabeledEdit7, copied into LabeledEdit1),
//     codeRejected() (the field painted red), registered(), changedAt(),
//     identification() / setIdentification(), document() / setDocument(),
//     journal(), blocked() / setBlocked(), picture() (Image12, null when the
//     photo does not decode), goToVisible().
//   - view: openView() (8, MenuItem86), searchByCode() (9),
//     searchByText() (11), searchNext() (12), drawByLot() (13);
//     viewCode() / setViewCode() (LabeledEdit3), viewText() / setViewText()
//     (Memo5), notFoundVisible() (StaticText3), nextVisible() (SpeedButton55).
//   - signals changed() (the card), viewChanged(), viewOpened(),
//     passFound() (the view gives the focus back to its code field).
// The photo travels as the stored bytes: only choosePhoto() replaces them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <random>
#include <unordered_set>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Catalog;
class ControlRecords;
class ElementTable;
class Session;
struct Tos;

class ElectronicPass : public QObject
{
    Q_OBJECT
public:
    enum Operation {
        OpenNew = 1,
        Create = 2,
        OpenListed = 3,
        SaveListed = 4,
        OpenViewed = 5,
        SaveViewed = 6,
        ChoosePhoto = 7,
        ShowView = 8,
        SearchCode = 9,
        GoToOwner = 10,
        SearchText = 11,
        SearchNext = 12,
        DrawByLot = 13,
        NotFound = 20,
        Found = 25,
        Report = 33,
    };

    static const QString kTitlePlaceholder; // "Электронный пропуск..."
    static const QString kStatus;           // "Приложение-электронный пропуск"
    static const QString kViewCaption;      // "Поиск электронных пропусков"
    static const QString kViewStatus;       // "Доступ к электронному пропуску"
    static const QString kViewPrompt;       // StaticText5
    static const QString kNotFoundText;     // "Не найден!"
    static const QString kNotPicture;       // the message for a chosen file that is no picture
    static constexpr int kListImage = 50;

    ElectronicPass(Session& session, AttachmentList& list, AttachmentWindowState& window, ControlRecords& records,
                   QObject* parent = nullptr);

    // PassOperation. lines receives the report lines of code 33.
    void operation(int code, QStringList* lines = nullptr);
    void ok();

    // --- the card ---------------------------------------------------------------
    const QString& code() const { return code_; }
    void setCode(const QString& text);
    bool codeRejected() const { return codeRejected_; }
    const QString& registered() const { return registered_; }
    const QString& changedAt() const { return changedAt_; }
    const QString& identification() const { return identification_; }
    // One line, whatever was pasted.
    void setIdentification(const QString& text);
    const QString& document() const { return document_; }
    void setDocument(const QString& text) { document_ = text; }
    const QString& journal() const { return journal_; }
    bool blocked() const { return blocked_; }
    void setBlocked(bool blocked);
    const QImage& picture() const { return picture_; }
    const QByteArray& photo() const { return photo_; }
    const QString& photoExtension() const { return photoExt_; }
    bool goToVisible() const { return goTo_; }

    void newPass();
    // Return the record stored, 0 when nothing was stored.
    int create();
    int saveListed();
    int saveViewed();
    // Opens ViewedRecord and writes the access line into its journal.
    void openViewed();
    // Takes a picture file's bytes; a path that is no readable picture
    // changes nothing. Returns whether the photo was taken.
    bool takePhoto(const QString& path);
    void choosePhoto();
    bool goToOwner();

    // --- the control view ------------------------------------------------------------
    const QString& viewCode() const { return viewCode_; }
    void setViewCode(const QString& text) { viewCode_ = text; }
    const QString& viewText() const { return viewText_; }
    void setViewText(const QString& text) { viewText_ = text; }
    bool notFoundVisible() const { return notFound_; }
    bool nextVisible() const { return next_; }
    void openView();
    void searchByCode();
    void searchByText();
    void searchNext();
    void drawByLot();
    // The lottery's random source; by default seeded from the clock.
    void seedLottery(unsigned seed) { random_.seed(seed); }

    // --- rules --------------------------------------------------------------------------
    struct Content
    {
        QString document;
        QString journal;
        QString code;
        QString registered;
        QString changed;
        QString identification;
        bool blocked = false;
        QByteArray photo; // the bytes after the seven strings, as stored
    };
    // Throws Error when the payload holds fewer than seven strings.
    static Content read(const Tos& record);
    static QByteArray payload(const Content& content, bool withPhoto);
    // "0" is false, any other number true; the words true/false as well.
    static bool readBlocking(const QString& text);
    // A registration code: decimal digits (blanks and control characters
    // around them ignored) in the signed 32-bit range.
    static std::optional<qint32> parseCode(const QString& text);
    // Characters 9 to 18 of the decimal id.
    static QString proposedCode(qint64 id);
    // Whether a record of kind 'J' other than except has id code.
    static bool codeTaken(const ElementTable& table, qint64 code, int except);
    // The ids of the elements shown in the tree: only their passes are found.
    static std::unordered_set<qint64> elementsInTree(const Catalog& catalog);
    // The first pass in table order with that code whose owner is in the tree; 0 for none.
    static int findByCode(const Catalog& catalog, qint32 code);
    // The first pass from record `from` on whose title, document, journal or
    // identification holds pattern, case ignored; 0 for none.
    static int findByText(const Catalog& catalog, const QString& pattern, int from);
    // Identification and document from the owner's card fields.
    static QPair<QString, QString> ownerIdentity(const Tos& owner);
    static QString accessLine(const QString& now);
    // Writes the access line into record's journal, photo bytes untouched;
    // marks the catalog modified.
    static void logAccess(Catalog& catalog, int record, const QString& now);
    // The lines of the pass's text file and report.
    static QStringList reportLines(const Tos& record);

signals:
    void changed();
    void viewChanged();
    void viewOpened();
    void passFound();

private:
    void showListed(int record);
    bool fill(const Tos& record);
    bool checkCode(int except);
    int save(int record);
    void found(int record);
    void notFound();
    // A search replaces what the attachment window shows: its unsaved edits
    // are settled first. False when the user kept them ("Отмена"); the
    // search then does nothing.
    bool leaveWindow();
    QString now() const;

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    ControlRecords& records_;
    QString code_;
    bool codeRejected_ = false;
    QString registered_;
    QString changedAt_;
    QString identification_;
    QString document_;
    QString journal_;
    bool blocked_ = false;
    QByteArray photo_;
    QString photoExt_;
    QImage picture_;
    bool goTo_ = false;
    QString viewCode_;
    QString viewText_;
    bool notFound_ = false;
    bool next_ = false;
    std::mt19937 random_;
};

} // namespace corvane
