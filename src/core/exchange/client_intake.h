// ClientIntake: brings imported clients into a group — as new clients, or,
// when a match key is chosen, as updates of the clients already in the
// catalog that carry the same registration code, e-mail address or phone.
//
// An update fills the fields that are empty or different in the existing
// card with the incoming values (an empty incoming value never clears
// anything, and the registration code and date stay), appends additional
// lines the card does not hold yet and a photo it does not have. A client
// whose card would not change is left alone. Clients added by the same
// import are matched too, so a file that names one person twice makes one
// client.
#pragma once

#include "incoming_client.h"

#include <QDateTime>
#include <QHash>
#include <optional>

namespace corvane {

class Catalog;
class TreeNode;

class ClientIntake
{
public:
    enum class MatchKey { None, Code, Email, Phone };

    struct Summary
    {
        int added = 0;
        int updated = 0;
        int unchanged = 0;
        // "Добавлено: 3, обновлено: 1, без изменений: 2"
        QString text() const;
    };

    // "code", "email", "phone" (and "none"); nothing for another word.
    static std::optional<MatchKey> keyFromName(const QString& name);
    static QStringList keyNames();  // in the order of MatchKey
    static QStringList keyTitles(); // the same for the import panels, in Russian

    // The tree must be in a bulk update while clients are taken; finish()
    // ends the import (group image, modified mark).
    ClientIntake(Catalog& catalog, TreeNode* group, MatchKey key, const QDateTime& now);

    // number names the client in its placeholder name ("<12>") when it has
    // no name of its own.
    void take(IncomingClient client, int number);
    void finish();

    // A new client made ready to be added without touching the catalog, so
    // that a large import can turn every card into its record first and
    // give up with nothing changed. Only for imports without a match key:
    // takeNew adds the client as it is, matching nothing.
    struct Prepared
    {
        QString name;
        QByteArray payload;
        QByteArray photo;
        QString photoSuffix;
    };
    Prepared prepareNew(IncomingClient client, int number) const;
    // The same for a client whose lines are UTF-8 bytes already.
    Prepared prepareNew(const IncomingClientBytes& client, int number) const;
    void takeNew(Prepared&& prepared);
    const Summary& summary() const { return summary_; }

private:
    QStringList keysOf(const std::array<QString, IncomingClient::kFieldCount + 1>& fields) const;
    void index(int record, const std::array<QString, IncomingClient::kFieldCount + 1>& fields);
    static void withoutLineBreaks(IncomingClient& client);
    Prepared prepare(IncomingClient& client, int number) const;
    int commit(Prepared&& prepared);
    void add(IncomingClient&& client, int number);
    bool update(int record, const IncomingClient& client);
    void attachPhoto(int record, const QByteArray& bytes, const QString& suffix);
    qint64 nextId();

    Catalog& catalog_;
    TreeNode* group_;
    MatchKey key_;
    QString now_;
    QByteArray nowUtf8_;
    QHash<QString, int> byKey_; // normalised key → record
    Summary summary_;
    bool idIssued_ = false;
};

} // namespace corvane
