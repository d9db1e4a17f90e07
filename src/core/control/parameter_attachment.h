// ParameterAttachment: the parameter kind ('9') — a value watched against a
// lower and an upper limit, with a journal of its changes, kept as five
// payload strings (value, lower, upper, external folder, journal). The
// attachment list shows it with image 47 while in range and 48 while out of
// range. It holds what the parameter panel (Panel4 of the attachment window)
// and its settings panel (Panel8 of the operations window) show;
// operation(code) is the kind's single entry point (ParameterOperation).
//
// API for the panels:
//   - newParameter() (1, MenuItem96), create() (2), the list viewer (3),
//     save() (4), openSettings() (5, SpeedButton31), inputModeClicked() (6),
//     takeSettings() (7, SpeedButton40), clearJournal() (8, SpeedButton42);
//     ok() runs the pending OkOperation (SpeedButton30).
//   - value() / setValue() (Edit1), journal() (Memo5), inRange() (Image9
//     versus Image3), edited() (ParamEdited).
//   - settings: settingsLower() / setSettingsLower() (LabeledEdit1),
//     settingsUpper() / setSettingsUpper() (LabeledEdit2), externalInput()
//     and settingsFolder() (RadioGroup4 and DirectoryEdit1, hidden);
//     signal settingsOpened() / settingsClosed() for the operations window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Session;
struct Tos;

class ParameterAttachment : public QObject
{
    Q_OBJECT
public:
    enum Operation {
        OpenNew = 1,
        Create = 2,
        OpenListed = 3,
        Save = 4,
        OpenSettings = 5,
        InputMode = 6,
        TakeSettings = 7,
        ClearJournal = 8,
    };

    static const QString kTitlePlaceholder; // "< Наименование параметра >"
    static const QString kStatus;           // "Приложение-параметр"
    static const QString kSettingsCaption;  // "Настройка контроля параметра"
    static const QString kSettingsStatus;   // "Ввод данных параметра"
    static constexpr int kInRangeImage = 47;
    static constexpr int kOutOfRangeImage = 48;

    ParameterAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window,
                        QObject* parent = nullptr);

    // ParameterOperation.
    void operation(int code);
    void ok();

    // --- the parameter panel -------------------------------------------------------
    const QString& value() const { return value_; }
    void setValue(const QString& value);
    const QString& journal() const { return journal_; }
    bool inRange() const { return inRange_; }
    bool edited() const { return edited_; }
    // The working values the settings panel edits.
    const QString& lowerLimit() const { return lower_; }
    const QString& upperLimit() const { return upper_; }
    const QString& externalFolder() const { return folder_; }

    // --- the settings panel ---------------------------------------------------------
    const QString& settingsLower() const { return settingsLower_; }
    const QString& settingsUpper() const { return settingsUpper_; }
    const QString& settingsFolder() const { return settingsFolder_; }
    bool externalInput() const { return external_; }
    void setSettingsLower(const QString& text);
    void setSettingsUpper(const QString& text);
    void setSettingsFolder(const QString& text);

    // --- commands ----------------------------------------------------------------------
    void newParameter();
    int create();
    int save();
    void openSettings();
    void inputModeClicked(bool external);
    void takeSettings();
    void cancelSettings() { emit settingsClosed(); }
    void clearJournal();

    // --- rules -------------------------------------------------------------------------
    struct Content
    {
        QString value;
        QString lower;
        QString upper;
        QString folder;
        QString journal;
    };
    // Throws Error for a payload with fewer than five strings.
    static Content read(const Tos& record);
    static QByteArray payload(const Content& content);
    // Numbers (a decimal comma or point) compare as numbers, other texts
    // byte by byte; an empty text is never less.
    static bool lessThan(const QString& a, const QString& b);
    static bool outOfRange(const QString& value, const QString& lower, const QString& upper);
    // Reads the three strings into locals: the limits being edited in the
    // panel stay as they are. A damaged payload counts as in range.
    static bool outOfRange(const Tos& record);
    static int listImage(const Tos& record) { return outOfRange(record) ? kOutOfRangeImage : kInRangeImage; }
    // The text of the parameter's file: its value.
    static QString fileText(const Tos& record);

signals:
    void changed();
    void settingsOpened();
    void settingsClosed();

private:
    void showListed(int record);
    void setEdited();
    QString now() const;

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    QString value_;
    QString lower_;
    QString upper_;
    QString folder_;
    QString journal_;
    bool inRange_ = true;
    bool edited_ = false;
    // Which opening of the panel the settings panel was opened for: settings
    // taken over after another parameter was opened must not land on it.
    int opening_ = 0;
    int settingsOpening_ = -1;
    QString settingsLower_;
    QString settingsUpper_;
    QString settingsFolder_;
    bool external_ = false;
};

} // namespace corvane
