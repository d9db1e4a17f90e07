// CardEditor: the card of the shown element. The card is 85 one-line fields
// and an additional-information text, stored as the element's payload: CR LF
// lines, line 0 empty, lines 1 to 85 the fields, the rest the additional
// text. Every change of a field writes the whole card back at once (with the
// registration code and dates the program fills in itself); the panels only
// show this state and forward what the user types.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

namespace corvane {

class Session;
class TreeNode;

class CardEditor : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFieldCount = 85;
    // Field numbers with a meaning of their own.
    enum Field : int {
        Surname = 1,
        FirstName = 2,
        Patronymic = 3,
        ClientCode = 4,
        ClientRegistered = 5,
        ClientChanged = 6,
        ClientEmail = 10,
        ClientSocialPage = 15,
        ClientSite = 16,
        WorkEmail = 43,
        WorkSite = 44,
        GroupFullName = 73,
        GroupCode = 74,
        GroupRegistered = 75,
        GroupChanged = 76,
        MemberLimit = 77,
        GroupEmail = 79,
        GroupSocialPage = 84,
        GroupSite = 85,
    };

    explicit CardEditor(Session& session, QObject* parent = nullptr);

    // --- payload form ----------------------------------------------------
    // Lines of a text payload: CR LF, LF or CR end a line; a final line
    // break adds no empty line.
    static QStringList payloadLines(const QByteArray& payload);
    // Each line followed by CR LF.
    static QByteArray joinLines(const QStringList& lines);
    // The additional text of a memo as lines and back: an empty text has no
    // lines; "\n" separates them.
    static QStringList textLines(const QString& text);
    static QString linesText(const QStringList& lines);

    // --- what the card shows ----------------------------------------------
    // The node whose element the card shows: the selected node when it was
    // last shown. While a link target is picked the selection moves on but
    // the card, and every edit made in it, stays with this element.
    TreeNode* shownNode() const { return shownNode_; }
    bool showsClientCard() const { return clientCard_; }
    const QString& field(int k) const { return fields_.at(std::size_t(k)); }
    // Memo4 (client) and Memo3 (group); both exist, the shown card uses one.
    const QString& clientText() const { return clientText_; }
    const QString& groupText() const { return groupText_; }
    // Memo2, the card text buffer: the lines last loaded or saved.
    const QStringList& buffer() const { return buffer_; }
    // "Сейчас в группе": direct child nodes, aliases included.
    int memberCount() const { return memberCount_; }
    bool memberCountOverLimit() const { return memberCountRed_; }
    // Label4: the node texts from the root down to the parent, joined by
    // ":" (a "/" inside a name shows as ":" too); empty for a root node.
    static QString parentPath(const TreeNode* node);
    // The name line's height in pixels for a name of n lines (one more when
    // the name ends with a line break).
    static int nameLineHeight(const QString& name, int fontPointSize);

    // A field is one payload line: every CR LF, CR or LF in text becomes one
    // space, whatever the widget let through.
    static QString fieldValue(const QString& text);

    // --- edits from the panels (ignored while ControlsLive is false) -------
    void setField(int k, const QString& text);
    void setClientText(const QString& text);
    void setGroupText(const QString& text);
    // SaveCard: writes the whole card of the shown element into its payload.
    void saveCard();

    // Leaving "Отчество" or "Полное наименование группы": the name the name
    // line should take, when the element still has a placeholder name.
    std::optional<QString> nameFromClientFields(const QString& nameLine) const;
    std::optional<QString> nameFromGroupField(const QString& nameLine) const;

    // The address a field button hands to the shell ("mailto:" for the
    // e-mail fields); nothing when the field is empty or has no button.
    std::optional<QUrl> fieldAddress(int k) const;
    void openFieldAddress(int k) const;

    // Limit from field 77: a whole number, 0 when empty, 0 or not a number.
    static int limitFromField(const QString& text);
    static QString newRegistrationCode();

signals:
    // The whole card was filled from a record: panels refresh every widget.
    void cardLoaded();
    // Fields the program filled in by itself during a save.
    void fieldsFilled(const QList<int>& fields);
    void memberCountChanged();

private:
    void loadShownElement();
    void refreshMemberCount(const TreeNode* node);
    void forgetRemovedNode(TreeNode* parent, int first, int last);
    void findShownNodeAgain();

    Session& session_;
    TreeNode* shownNode_ = nullptr;
    int shownRecord_ = 0;
    std::array<QString, kFieldCount + 1> fields_; // index 0 unused
    QString clientText_;
    QString groupText_;
    QStringList buffer_;
    bool clientCard_ = false;
    int memberCount_ = 0;
    bool memberCountRed_ = false;
};

} // namespace corvane
