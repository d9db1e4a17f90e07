#include "card_editor.h"

#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/host.h"
#include "platform/regional.h"

#include <QUrl>
#include <QUuid>

namespace corvane {

CardEditor::CardEditor(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // Every newly shown element is reread from the node selected at that moment; edits need no
    // flush here because each accepted edit is saved at once.
    connect(&session_, &Session::elementShown, this, [this](int) { loadShownElement(); });
    CatalogTree& tree = session_.catalog().tree();
    // This runs before the rows go away, so the stored pointer can still be compared against them.
    connect(&tree, &CatalogTree::aboutToRemove, this, &CardEditor::forgetRemovedNode);
    // A bulk change announces no single removal: the node is looked up
    // again by its record afterwards, without touching the old pointer.
    connect(&tree, &CatalogTree::reset, this, &CardEditor::findShownNodeAgain);
}

void CardEditor::forgetRemovedNode(TreeNode* parent, int first, int last)
{
    if (!shownNode_)
        return;
    // A null parent means the removed rows are top-level children of the tree's top node.
    const TreeNode* owner = parent ? parent : session_.catalog().tree().top();
    // The row range is clamped to the owner's current child count, so a range past the end cannot
    // index a missing child.
    for (int row = first; row <= last && row < owner->childCount(); ++row) {
        if (shownNode_->isSameOrDescendantOf(owner->child(row))) {
            shownNode_ = nullptr;
            // The record is cleared along with the pointer, so a later reset cannot find the
            // removed element again.
            shownRecord_ = 0;
            return;
        }
    }
}

void CardEditor::findShownNodeAgain()
{
    shownNode_ = nullptr;
    if (shownRecord_ == 0)
        return;
    const CatalogTree& tree = session_.catalog().tree();
    // The selected node is checked first because it usually is the shown one; this avoids walking
    // the whole tree.
    if (TreeNode* selected = tree.selected(); selected && selected->data() == shownRecord_) {
        shownNode_ = selected;
        return;
    }
    // This walks every node in order, and the first node whose data equals the record wins.
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        if (n->data() == shownRecord_) {
            shownNode_ = n;
            return;
        }
    }
}

QString CardEditor::fieldValue(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString value = text;
    // CR LF is replaced first so it becomes one space; for example "a\r\nb" gives "a b" and not "a
    // b".
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QStringList CardEditor::payloadLines(const QByteArray& payload)
{
    QStringList lines;
    const QString text = QString::fromUtf8(payload);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as a single break. For example "\r\n\r\n" gives two empty lines, and
        // "x\r\ny\n" gives "x" and "y".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break forms a final line; a trailing break adds nothing, which lets
    // joinLines output be read back unchanged.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QByteArray CardEditor::joinLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        // The last line also gets CR LF, and payloadLines ignores that final break.
        bytes += "\r\n";
    }
    return bytes;
}

QStringList CardEditor::textLines(const QString& text)
{
    // An empty memo gives no lines, so nothing is written after field 85.
    if (text.isEmpty())
        return {};
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return normal.split(QLatin1Char('\n'));
}

QString CardEditor::linesText(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString CardEditor::parentPath(const TreeNode* node)
{
    QStringList names;
    for (const TreeNode* n = node ? node->parent() : nullptr; n; n = n->parent())
        names.prepend(n->text());
    // Every "/" becomes ":", both the separators and any inside a node text. For example nodes "A"
    // and "B/C" above the node give "A:B:C".
    return names.join(QLatin1Char('/')).replace(QLatin1Char('/'), QLatin1Char(':'));
}

int CardEditor::nameLineHeight(const QString& name, int fontPointSize)
{
    // A name of n lines, and one more when it ends with a line break: that
    // is one per line break plus one. An empty name gives 0 (height kept).
    if (name.isEmpty())
        return 0;
    // Only CR LF pairs are counted. For example "X\r\nY" at point size 10 gives 22 × 2 = 44.
    return (2 * fontPointSize + 2) * (int(name.count(QStringLiteral("\r\n"))) + 1);
}

int CardEditor::limitFromField(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // A member limit below zero means nothing; it counts as no limit.
    return ok && value > 0 ? value : 0;
}

QString CardEditor::newRegistrationCode()
{
    const QUuid id = QUuid::createUuid();
    // A null id gives an empty code, so the next save sees the field empty and tries again.
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toUpper();
}

void CardEditor::loadShownElement()
{
    TreeNode* node = session_.catalog().tree().selected();
    shownNode_ = node;
    shownRecord_ = node ? node->data() : 0;
    // Everything from the previous element is cleared before loading, so fields missing from a
    // short payload show empty.
    fields_.fill(QString());
    clientText_.clear();
    groupText_.clear();
    buffer_.clear();
    if (!node) {
        clientCard_ = false;
        memberCount_ = 0;
        memberCountRed_ = false;
        emit cardLoaded();
        return;
    }
    const Tos& record = session_.catalog().recordOf(node);
    clientCard_ = record.kind == kind::Client;
    if (record.payload) {
        buffer_ = payloadLines(*record.payload);
        // Stops at the payload's length, so a payload with fewer than 86 lines leaves the
        // remaining fields empty.
        for (int k = 1; k <= kFieldCount && k < buffer_.size(); ++k)
            fields_[std::size_t(k)] = buffer_[k];
        // Lines from 86 onward are the additional text, and the record's kind decides which memo
        // receives them.
        const QStringList extra = buffer_.mid(kFieldCount + 1);
        (record.kind == kind::Group ? groupText_ : clientText_) = linesText(extra);
    }
    refreshMemberCount(node);
    emit cardLoaded();
}

void CardEditor::refreshMemberCount(const TreeNode* node)
{
    const int limit = node ? session_.catalog().recordOf(node).limit : 0;
    memberCount_ = node && !clientCard_ ? node->childCount() : 0;
    // A limit of 0 never turns the count red. For example a limit of 3 with 5 children turns it
    // red.
    memberCountRed_ = memberCount_ > 0 && limit > 0 && limit < memberCount_;
    emit memberCountChanged();
}

void CardEditor::setField(int k, const QString& text)
{
    // Out-of-range field numbers are dropped before indexing fields_.
    if (!session_.controlsLive() || k < 1 || k > kFieldCount)
        return;
    fields_[std::size_t(k)] = fieldValue(text);
    saveCard();
}

void CardEditor::setClientText(const QString& text)
{
    if (!session_.controlsLive())
        return;
    clientText_ = text;
    saveCard();
}

void CardEditor::setGroupText(const QString& text)
{
    if (!session_.controlsLive())
        return;
    groupText_ = text;
    saveCard();
}

void CardEditor::saveCard()
{
    if (!session_.controlsLive())
        return;
    Catalog& catalog = session_.catalog();
    TreeNode* node = shownNode_;
    if (!node)
        return;
    // The guard lives until the method returns, so everything below, including the emitted
    // signals, runs under it.
    ControlsLiveOff off(session_);
    Tos& record = catalog.recordOf(node);
    const QString now = Regional::formatDateTime(session_.host().now());
    QList<int> filled;
    auto fill = [&](int k, const QString& value) {
        fields_[std::size_t(k)] = value;
        filled << k;
    };
    // The code and the registration date are set only once, while the code is empty. The changed
    // date is restamped on every save.
    if (fields_[GroupCode].isEmpty()) {
        fill(GroupCode, newRegistrationCode());
        fill(GroupRegistered, now);
    }
    fill(GroupChanged, now);
    if (fields_[ClientCode].isEmpty()) {
        fill(ClientCode, newRegistrationCode());
        fill(ClientRegistered, now);
    }
    // The limit is parsed before refreshMemberCount, so the red state already uses the new limit.
    record.limit = limitFromField(fields_[MemberLimit]);
    fill(ClientChanged, now);
    if (record.kind == kind::Group) {
        catalog.updateGroupImage(node);
        refreshMemberCount(node);
    }
    catalog.markModified();

    QStringList lines;
    lines.reserve(kFieldCount + 1);
    lines << QString();
    for (int k = 1; k <= kFieldCount; ++k)
        lines << fields_[std::size_t(k)];
    lines << textLines(record.kind == kind::Group ? groupText_ : clientText_);
    buffer_ = lines;
    record.payload = joinLines(lines);
    // Panels get the numbers of the fields stamped here, so they can refresh just those widgets.
    emit fieldsFilled(filled);
}

std::optional<QString> CardEditor::nameFromClientFields(const QString& nameLine) const
{
    const QString& surname = fields_[Surname];
    const QString& name = fields_[FirstName];
    const QString& patronymic = fields_[Patronymic];
    if ((surname.isEmpty() && name.isEmpty() && patronymic.isEmpty()) || !nameLine.startsWith(QLatin1Char('<')))
        return std::nullopt;
    // Parts are joined by single spaces even when empty. For example only the surname "Smith"
    // gives "Smith" followed by two spaces.
    return surname + QLatin1Char(' ') + name + QLatin1Char(' ') + patronymic;
}

std::optional<QString> CardEditor::nameFromGroupField(const QString& nameLine) const
{
    const QString& full = fields_[GroupFullName];
    if (full.isEmpty() || !nameLine.startsWith(QLatin1Char('<')))
        return std::nullopt;
    return full;
}

std::optional<QUrl> CardEditor::fieldAddress(int k) const
{
    if (k < 1 || k > kFieldCount)
        return std::nullopt;
    const QString text = fields_[std::size_t(k)].trimmed();
    if (text.isEmpty())
        return std::nullopt;
    switch (k) {
    case ClientEmail:
    case WorkEmail:
    case GroupEmail:
        return QUrl(QStringLiteral("mailto:") + text);
    case ClientSocialPage:
    case ClientSite:
    case WorkSite:
    case GroupSocialPage:
    case GroupSite:
        // fromUserInput adds a scheme when the text has none, for example "example.com" becomes an
        // http URL.
        return QUrl::fromUserInput(text);
    default:
        return std::nullopt;
    }
}

void CardEditor::openFieldAddress(int k) const
{
    if (const auto url = fieldAddress(k))
        session_.host().openWithShell(*url);
}

} // namespace corvane
