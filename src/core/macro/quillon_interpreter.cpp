#include "quillon_interpreter.h"

#include "address_resolver.h"
#include "cards/event_alarms.h"
#include "catalog/session.h"
#include "macro_text.h"
#include "platform/host.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <array>
#include <vector>

namespace corvane {

const QString QuillonInterpreter::kNormalEnd = QStringLiteral("Нормальное завершение процесса...");
const QString QuillonInterpreter::kErrorPrefix = QStringLiteral("Ошибка в конструкции: \r\n");
const QString QuillonInterpreter::kStartAddress = QStringLiteral("my");
const QString QuillonInterpreter::kStoppedText = QStringLiteral("Процесс прерван пользователем");

namespace {

// The end of the input is out of band: a byte 0 inside a text is data.
constexpr int kEnd = -1;

struct Failure
{
    QString text;
};

[[noreturn]] void fail(const QString& text)
{
    throw Failure{text};
}

// Limits in bytes unless told otherwise: the number of references is a count.
[[noreturn]] void failLimit(const char* what, qint64 limit, bool bytes = true)
{
    fail(QStringLiteral("Превышен предел %1: %2%3")
             .arg(QString::fromUtf8(what))
             .arg(limit)
             .arg(bytes ? QStringLiteral(" байт") : QString()));
}

// What RUN hands to the shell: an address with a scheme as it stands, anything
// else as a file.
QUrl shellTarget(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

// Writes into a variable, a register or an external file change nothing the
// catalog file holds; a group inclusion shares the variables' letter but
// names its group.
bool isStored(const Tos& record)
{
    switch (record.kind) {
    case 'O':
    case 'E':
        return false;
    case kind::GroupInclusion:
        return record.refId != 0;
    default:
        return true;
    }
}

} // namespace

class QuillonInterpreter::Run
{
public:
    Run(Session& session, const RunBudget& budget, int pendingProcess, const std::function<void()>& beforeChange)
        : catalog_(session.catalog()), table_(catalog_.table()), host_(session.host()), budget_(budget),
          resolver_(catalog_, budget), pending_(table_.isValidIndex(pendingProcess) ? pendingProcess : 0),
          beforeChange_(beforeChange)
    {
        resolver_.setMy(catalog_.tree().selected());
        resolver_.setBeforeStoredChange([this] { aboutToChange(); });
        setBrackets("()[]{}");
    }

    TreeNode* my() const { return resolver_.my(); }
    bool changedStoredData() const { return changedStored_ || resolver_.createdStoredRecords(); }

    void openStart(const QString& address)
    {
        const Resolution start = resolver_.resolve(address, false);
        if (start.failed())
            fail(start.errorText);
        openInput(start.record, address);
    }
    void openStartText(const QByteArray& text) { push(0, text); }

    void interpret()
    {
        for (;;) {
            // Text outside constructions produces nothing: skipped in one go.
            p_ += plainRun(outsideStops_);
            bool quoted = false;
            const int c = readChar(quoted);
            // A quoted opening bracket opens a construction all the same.
            if (c == kEnd || (c == open_ && !construction())) {
                if (continueWithProcess())
                    continue;
                return;
            }
        }
    }

private:
    // Before the first change of stored data, with the catalog as the run
    // found it.
    void aboutToChange()
    {
        if (touched_)
            return;
        touched_ = true;
        if (beforeChange_)
            beforeChange_();
    }

    struct Frame
    {
        int record; // 0 for a text of the caller's
        QByteArray bytes;
        qsizetype position;
    };

    // --- reading ---------------------------------------------------------------

    void push(int record, const QByteArray& bytes)
    {
        if (!frames_.empty())
            frames_.back().position = p_ - frames_.back().bytes.constData();
        frames_.push_back({record, bytes, 0});
        if (std::size_t(record) >= onChain_.size())
            onChain_.resize(std::max(std::size_t(record) + 1, 2 * onChain_.size()), 0);
        onChain_[std::size_t(record)] = 1;
        p_ = frames_.back().bytes.constData();
        e_ = p_ + frames_.back().bytes.size();
    }

    // The record's text as it is now; a later commit to it does not disturb
    // this reading.
    void openInput(int record, const QString& address)
    {
        if (onChain(record))
            fail(address); // it would include itself without end
        const std::optional<QByteArray>& payload = table_[record].payload;
        push(record, payload ? *payload : QByteArray());
    }

    bool onChain(int record) const { return std::size_t(record) < onChain_.size() && onChain_[std::size_t(record)]; }

    // The current record is exhausted: back to the one that referenced it.
    bool nextFrame()
    {
        while (p_ == e_) {
            if (frames_.empty())
                return false;
            onChain_[std::size_t(frames_.back().record)] = 0;
            frames_.pop_back();
            if (frames_.empty()) {
                p_ = e_ = nullptr;
                return false;
            }
            const Frame& frame = frames_.back();
            p_ = frame.bytes.constData() + frame.position;
            e_ = frame.bytes.constData() + frame.bytes.size();
        }
        return true;
    }

    int readByte()
    {
        if (p_ == e_ && !nextFrame())
            return kEnd;
        if (++read_ > budget_.maxReadBytes)
            failLimit("объёма чтения процесса", budget_.maxReadBytes);
        return uchar(*p_++);
    }

    // How many bytes from the read position on need no attention (none of
    // stops), counted as read; the caller consumes them. Stays within the read
    // limit, so the byte path reports it.
    qsizetype plainRun(const std::array<bool, 256>& stops)
    {
        const char* end = e_;
        if (end - p_ > budget_.maxReadBytes - read_)
            end = p_ + std::max<qint64>(0, budget_.maxReadBytes - read_);
        const char* s = p_;
        while (s < end && !stops[uchar(*s)])
            ++s;
        read_ += s - p_;
        return s - p_;
    }

    // A character after quoting and references.
    int readChar(bool& quoted)
    {
        for (;;) {
            const int b = readByte();
            if (b == kEnd)
                return kEnd;
            if (!special_[std::size_t(b)]) {
                quoted = quote_;
                return b;
            }
            if (b == quoteOpen_) {
                quote_ = quoteOpen_ == quoteClose_ ? !quote_ : true;
                continue;
            }
            if (b == quoteClose_) {
                quote_ = false;
                continue;
            }
            // Behind an attachment copy the body is only skipped: its
            // references are not followed.
            if (b == referenceOpen_ && !quote_ && !copied_) {
                reference();
                continue;
            }
            quoted = quote_;
            return b;
        }
    }

    void reference()
    {
        QByteArray& collected = collector_;
        collected.resize(0);
        collected.append(char(referenceOpen_));
        int depth = 1;
        for (;;) {
            const int b = readByte();
            if (b == kEnd)
                fail(QString::fromUtf8(collected));
            if (b == '\r' || b == '\n')
                continue;
            // Checked first: with one character for both, it closes.
            if (b == referenceClose_) {
                --depth;
                if (++references_ > budget_.maxReferences)
                    failLimit("числа ссылок", budget_.maxReferences, false);
                const qsizetype at = collected.lastIndexOf(char(referenceOpen_));
                const Resolution resolved = resolveReference(
                    QByteArray::fromRawData(collected.constData() + at + 1, collected.size() - at - 1));
                const QString address =
                    resolved.failed() || resolved.type == AddressClass::Binary || onChain(resolved.record)
                        ? QString::fromUtf8(collected.constData() + at + 1, collected.size() - at - 1)
                        : QString();
                collected.truncate(at);
                if (resolved.failed())
                    fail(resolved.errorText);
                if (resolved.type == AddressClass::Binary) {
                    if (depth != 0 || !target_)
                        fail(address);
                    copyAttachment(resolved.record);
                    return;
                }
                openInput(resolved.record, address);
                if (depth == 0)
                    return;
                continue;
            }
            if (b == referenceOpen_)
                ++depth;
            if (collected.size() >= budget_.maxReferenceBytes)
                failLimit("длины ссылки", budget_.maxReferenceBytes);
            collected.append(char(b));
        }
    }

    // References repeat (a template included once per client), so what an
    // address found is kept for the run. A found record stays the first match
    // while the run only adds records; a new MY or a record that changed its
    // kind makes the kept results stale. Files are read anew every time.
    Resolution resolveReference(const QByteArray& address)
    {
        const auto kept = referencesFound_.constFind(address);
        if (kept != referencesFound_.constEnd())
            return *kept;
        const Resolution resolved = resolver_.resolve(QString::fromUtf8(address), false);
        if (!resolved.failed() && table_[resolved.record].kind != 'E')
            referencesFound_.insert(QByteArray(address.constData(), address.size()), resolved);
        return resolved;
    }

    // --- constructions ---------------------------------------------------------------

    // One construction after its opening bracket. False when the input ended
    // first: the unfinished construction is dropped.
    bool construction()
    {
        bool quoted = false;
        int c = 0;
        do
            c = readChar(quoted);
        while (c == ' ');
        if (c == kEnd)
            return false;
        QByteArray address(1, char(c));
        for (;;) {
            c = readChar(quoted);
            if (c == kEnd)
                return false;
            if (!quoted && c == ' ')
                break;
            if (!quoted && c == close_) {
                // No body: the target is emptied and no command runs.
                beginTarget(address);
                commit();
                target_ = 0;
                return true;
            }
            if (address.size() >= budget_.maxReferenceBytes)
                failLimit("длины адреса", budget_.maxReferenceBytes);
            address.append(char(c));
        }
        beginTarget(address);
        int depth = 0;
        for (;;) {
            // Plain text is copied in one piece; the brackets and the
            // characters of quoting and references take the byte path below.
            if (!copied_) {
                const qsizetype run = plainRun(bodyStops_);
                if (run > 0 && accumulator_.size() + run <= budget_.maxOutputBytes) {
                    accumulator_.append(p_, run);
                    p_ += run;
                } else {
                    read_ -= run;
                }
            }
            c = readChar(quoted);
            if (c == kEnd) {
                target_ = 0;
                return false;
            }
            if (!quoted) {
                if (c == close_) {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (c == open_) {
                    ++depth;
                }
            }
            write(c);
        }
        if (!copied_)
            commit();
        if (table_[target_].kind == 'O')
            command();
        // Text outside constructions produces nothing, so there is no
        // target until the next construction begins.
        target_ = 0;
        copied_ = false;
        return true;
    }

    void beginTarget(const QByteArray& address)
    {
        const Resolution resolved = resolver_.resolve(QString::fromUtf8(address), true);
        if (resolved.failed())
            fail(resolved.errorText);
        target_ = resolved.record;
        accumulator_ = QByteArray();
        copied_ = false;
    }

    void write(int c)
    {
        // What follows an attachment copy in the same body is dropped.
        if (copied_)
            return;
        if (accumulator_.size() >= budget_.maxOutputBytes)
            failLimit("объёма результата конструкции", budget_.maxOutputBytes);
        accumulator_.append(char(c));
    }

    void commit()
    {
        if (table_[target_].kind == 'E') {
            const QString path = table_[target_].name;
            if (macro::externalFileExists(path) &&
                !permitted(filesAsked_, filesPermitted_, QStringLiteral("Процесс хочет записать файл ") + path))
                fail(QStringLiteral("Запись файла не разрешена: ") + path);
            if (!macro::writeExternalFile(path, accumulator_))
                fail(path);
        }
        if (isStored(table_[target_]))
            aboutToChange();
        Tos& target = table_[target_];
        accumulator_.squeeze();
        target.payload = std::exchange(accumulator_, QByteArray());
        if (isStored(target))
            changedStored_ = true;
    }

    // The attachment's content becomes the target's, with its kind and fields
    // unless the target is an element, a variable, a register or a file.
    void copyAttachment(int record)
    {
        const Tos attachment = table_[record];
        const QByteArray content = attachment.payload.value_or(QByteArray());
        if (content.size() > budget_.maxOutputBytes)
            failLimit("объёма результата конструкции", budget_.maxOutputBytes);
        accumulator_ = content;
        Tos& target = table_[target_];
        const bool keepsKind = kind::isElement(target.kind) || target.kind == 'V' || target.kind == 'O' ||
                               target.kind == 'E' || attachment.kind == kind::GroupInclusion;
        if (!keepsKind) {
            aboutToChange();
            target.kind = attachment.kind;
            target.text = attachment.text;
            target.refId = attachment.refId;
            target.value = attachment.value;
            target.flag = attachment.flag;
            resolver_.kindChanged(target_);
            referencesFound_.clear();
        }
        commit();
        copied_ = true;
    }

    // --- commands ---------------------------------------------------------------

    void command()
    {
        const QString name = table_[target_].name;
        const QByteArray text = macro::textOf(table_[target_].payload.value_or(QByteArray()));
        if (name == QLatin1String("MESSAGE")) {
            if (!host_.showMacroMessage(QString::fromUtf8(text)))
                fail(QuillonInterpreter::kStoppedText);
            return;
        }
        const QByteArray trimmed = macro::trimmedText(text);
        const QString t = QString::fromUtf8(trimmed);
        if (name == QLatin1String("CONTROL")) {
            if (!validBrackets(trimmed))
                fail(t);
            setBrackets(trimmed);
        } else if (name == QLatin1String("ADDR")) {
            const Resolution resolved = resolver_.resolve(t, false);
            if (resolved.failed())
                fail(resolved.errorText);
            const Tos found = table_[resolved.record];
            const QByteArray content = macro::textOf(found.payload.value_or(QByteArray()));
            setRegister(QStringLiteral("on:head"), found.name.toUtf8());
            setRegister(QStringLiteral("on:ext"), found.text.toUtf8());
            setRegister(QStringLiteral("on:text"), content);
            setRegister(QStringLiteral("on:file"), (found.name + found.text).toUtf8());
        } else if (name == QLatin1String("MY")) {
            // Only a tree address names a node; a variable, a register or a
            // file would leave MY wherever the last tree address ended.
            const Resolution resolved = resolver_.resolve(t, false);
            if (resolved.failed() || !resolved.inTree)
                fail(resolved.failed() ? resolved.errorText : t);
            resolver_.setMy(resolver_.cursor());
            referencesFound_.clear();
        } else if (name == QLatin1String("RUN")) {
            if (!permitted(runAsked_, runPermitted_, QStringLiteral("Процесс хочет запустить ") + t))
                fail(QStringLiteral("Запуск не разрешён: ") + t);
            host_.openWithShell(shellTarget(t));
        }
    }

    void setRegister(const QString& name, const QByteArray& text)
    {
        const Resolution resolved = resolver_.resolve(name, true);
        if (resolved.failed())
            fail(resolved.errorText);
        table_[resolved.record].payload = macro::textOf(text);
    }

    // Six single-byte characters; the construction brackets differ from each
    // other and from the rest, or no construction could be told apart.
    static bool validBrackets(const QByteArray& set)
    {
        if (set.size() != 6)
            return false;
        for (char c : set) {
            if (uchar(c) >= 0x80)
                return false;
        }
        return set[0] != set[1] && !set.mid(2).contains(set[0]) && !set.mid(2).contains(set[1]);
    }

    void setBrackets(const QByteArray& set)
    {
        open_ = uchar(set[0]);
        close_ = uchar(set[1]);
        referenceOpen_ = uchar(set[2]);
        referenceClose_ = uchar(set[3]);
        quoteOpen_ = uchar(set[4]);
        quoteClose_ = uchar(set[5]);
        special_.fill(false);
        special_[referenceOpen_] = special_[quoteOpen_] = special_[quoteClose_] = true;
        outsideStops_ = special_;
        outsideStops_[open_] = true;
        bodyStops_ = outsideStops_;
        bodyStops_[close_] = true;
    }

    // Asked once per run and kind of action.
    bool permitted(bool& asked, bool& granted, const QString& question)
    {
        if (!asked) {
            asked = true;
            granted = host_.confirm(question, QStringLiteral("Разрешить"));
        }
        return granted;
    }

    bool continueWithProcess()
    {
        if (!pending_)
            return false;
        const int process = std::exchange(pending_, 0);
        push(process, table_[process].payload.value_or(QByteArray()));
        return true;
    }

    Catalog& catalog_;
    ElementTable& table_;
    Host& host_;
    const RunBudget budget_;
    AddressResolver resolver_;
    int pending_;
    const std::function<void()>& beforeChange_;
    bool touched_ = false;

    std::vector<Frame> frames_;
    // By record index: the records being read, each at most once.
    std::vector<char> onChain_;
    QHash<QByteArray, Resolution> referencesFound_;
    QByteArray collector_;
    qint64 references_ = 0;
    const char* p_ = nullptr;
    const char* e_ = nullptr;
    qint64 read_ = 0;

    int target_ = 0;
    QByteArray accumulator_;
    bool copied_ = false;
    bool changedStored_ = false;

    int open_ = '(', close_ = ')', referenceOpen_ = '[', referenceClose_ = ']', quoteOpen_ = '{', quoteClose_ = '}';
    std::array<bool, 256> special_{};
    std::array<bool, 256> outsideStops_{};
    std::array<bool, 256> bodyStops_{};
    bool quote_ = false;

    bool filesAsked_ = false, filesPermitted_ = false;
    bool runAsked_ = false, runPermitted_ = false;
};

QuillonInterpreter::QuillonInterpreter(Session& session, EventAlarms* alarms) : session_(session), alarms_(alarms) {}

RunOutcome QuillonInterpreter::run(const QString& startAddress, int pendingProcess)
{
    Run run(session_, budget_, pendingProcess, beforeChange_);
    return execute(run, [&] { run.openStart(startAddress); });
}

RunOutcome QuillonInterpreter::runText(const QByteArray& startText, int pendingProcess)
{
    Run run(session_, budget_, pendingProcess, beforeChange_);
    return execute(run, [&] { run.openStartText(startText); });
}

RunOutcome QuillonInterpreter::execute(Run& run, const std::function<void()>& open)
{
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();
    // However the run ends, the tree shows again, MY is selected and shown,
    // and whatever the run changed is marked and indexed.
    auto wrapUp = [&] {
        tree.endUpdate();
        if (TreeNode* my = run.my())
            tree.select(my);
        if (run.changedStoredData())
            catalog.markModified();
        if (alarms_)
            alarms_->invalidate();
        session_.showElement();
    };
    RunOutcome outcome;
    tree.beginUpdate();
    try {
        open();
        run.interpret();
        outcome.message = kNormalEnd;
    } catch (const Failure& failure) {
        outcome.failed = true;
        outcome.message = kErrorPrefix + failure.text;
    } catch (...) {
        wrapUp();
        throw;
    }
    wrapUp();
    session_.host().showRunMessage(outcome.message, outcome.failed);
    return outcome;
}

} // namespace corvane
