// The protected catalog format: round trips, every kind of damage told as
// damage and changing nothing, wrong codes, keys held instead of codes, and
// everything a protected catalog writes being protected.
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_lifecycle.h"
#include "storage/checkpoints.h"
#include "storage/protected_file.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Offset at which the first sealed chunk begins.
constexpr qsizetype kHeader = protected_format::kHeaderSize;
// On-disk size of a full chunk, the default chunk size plus 17 bytes; the offsets of later chunks
// below are multiples of it past the header.
constexpr qsizetype kSealedChunk = qsizetype(protected_format::kDefaultChunkSize) + 17;

// The wrong-code case below changes only the case of its first letter.
const QString kCode = QStringLiteral("Тайна-2026!");

// Each call derives a new key, and the salt test below expects a new salt every time, so two calls
// with the same code give keys that do not match.
CatalogAccess protectedAccess(const QString& code = kCode)
{
    return CatalogAccess::protectedBy(ProtectedKey::derive(code, defaultKdfLimits()));
}

// Bytes the run-length code cannot shrink, so that the file has several
// chunks: with 2.5 MB the third chunk is the short final one.
QByteArray noise(qsizetype size)
{
    // fillRange fills size / 4 words from a fixed seed, so runs repeat. Every size used here is a
    // multiple of 4, so no trailing zero bytes are left.
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Written with ASSERT, so the helper returns void and a failure stops only the helper, not the
// test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isProtectedFile(const QString& path)
{
    return catalogFileFormat(path) == CatalogFormat::Protected;
}

} // namespace

TEST(ProtectedFile, RoundTripsInBothFormatsAndEachReaderKnowsItsFormat)
{
    const QByteArray stream = noise(2'500'000);
    const CatalogAccess access = protectedAccess();
    const QByteArray file = encodeCatalogFile(stream, access, 7);
    // Header plus two full chunks is smaller than the file, so a third, final chunk exists.
    ASSERT_GT(file.size(), kHeader + 2 * kSealedChunk);
    EXPECT_TRUE(protected_format::hasMagic(file.constData(), file.size()));
    // Nothing of the content shows through.
    EXPECT_FALSE(file.contains(stream.mid(1000, 16)));

    // With the code: the key is derived again from the file's salt.
    const DecodedCatalogFile byCode = decodeCatalogFile(file, CatalogAccess::classic(kCode));
    // A classic access carrying the code still opens a protected file: the reader sees the magic,
    // derives the key from the code and the salt in the header, and returns that key, which must
    // equal the writer's.
    EXPECT_TRUE(byCode.codeMatches);
    EXPECT_EQ(byCode.format, CatalogFormat::Protected);
    EXPECT_EQ(byCode.stream, stream);
    ASSERT_TRUE(byCode.key);
    EXPECT_TRUE(byCode.key->sameKeyAs(*access.key()));
    // With the key alone, as the open catalog reads its own files.
    EXPECT_EQ(decodeCatalogFile(file, access).stream, stream);

    // Wrong codes: one letter's case, the default code, another key.
    for (const CatalogAccess& wrong :
         {CatalogAccess::classic(QStringLiteral("тайна-2026!")), CatalogAccess(), protectedAccess()}) {
        // A wrong code or key is not damage: no exception, just codeMatches false and an empty
        // stream. A second protectedAccess() has the same code but another salt, so its key is
        // wrong too.
        const DecodedCatalogFile decoded = decodeCatalogFile(file, wrong);
        EXPECT_FALSE(decoded.codeMatches);
        EXPECT_TRUE(decoded.stream.isEmpty());
    }

    // An empty stream still makes a whole file; the classic container is
    // untouched by the protected one.
    const QByteArray empty = encodeCatalogFile(QByteArray(), access, 1);
    EXPECT_TRUE(decodeCatalogFile(empty, access).codeMatches);
    EXPECT_TRUE(decodeCatalogFile(empty, access).stream.isEmpty());
    const QByteArray classic = encodeCatalogFile(stream.left(5000), CatalogAccess::classic(kCode), 7);
    // The overload that takes a bare code must write the same bytes as a classic access with that
    // code.
    EXPECT_EQ(classic, encodeCatalogFile(stream.left(5000), kCode, 7));
    EXPECT_FALSE(protected_format::hasMagic(classic.constData(), classic.size()));
    const DecodedCatalogFile classicRead = decodeCatalogFile(classic, CatalogAccess::classic(kCode));
    EXPECT_EQ(classicRead.format, CatalogFormat::Classic);
    EXPECT_EQ(classicRead.stream, stream.left(5000));
}

TEST(ProtectedFile, EachNewKeyHasItsOwnSaltAndEverySaveItsOwnNonce)
{
    const CatalogAccess first = protectedAccess();
    const CatalogAccess second = protectedAccess();
    // Two derivations of one code give different salts and therefore different keys.
    EXPECT_NE(first.key()->salt(), second.key()->salt());
    EXPECT_FALSE(first.key()->sameKeyAs(*second.key()));
    const QByteArray stream = noise(4000);
    // Same stream, same key, same third argument, yet the bytes differ: each encode draws its own
    // nonce.
    EXPECT_NE(encodeCatalogFile(stream, first, 1), encodeCatalogFile(stream, first, 1));
}

TEST(ProtectedFile, EveryDamageIsToldAsDamageAndChangesNothing)
{
    QTemporaryDir dir;
    const CatalogAccess access = protectedAccess();
    const QByteArray good = encodeCatalogFile(noise(2'500'000), access, 7);
    const QByteArray other = encodeCatalogFile(noise(3000), access, 7);
    // Start of the third chunk, the short final one for 2.5 MB of noise.
    const qsizetype lastChunk = kHeader + 2 * kSealedChunk;
    // Flips only the lowest bit of one byte on a copy of the good file, leaving good unchanged for
    // the next case.
    auto flip = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    // Each label names the header field or chunk that the given offset falls in.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"magic", flip(3)},
        {"version", flip(8)},
        {"header size", flip(10)},
        {"compression", flip(12)},
        {"chunk size", flip(17)},
        {"key derivation", flip(20)},
        {"ops limit", flip(24)},
        {"memory limit", flip(34)},
        {"salt, first byte", flip(40)},
        {"salt, last byte", flip(55)},
        {"stream header", flip(60)},
        {"key check", flip(90)},
        {"header checksum", flip(127)},
        {"first chunk's tag", flip(kHeader)},
        {"middle chunk", flip(kHeader + kSealedChunk + 500'000)},
        {"last chunk", flip(lastChunk + 1000)},
        {"last byte (its MAC)", flip(good.size() - 1)},
        {"only part of the header", good.left(100)},
        {"the header alone", good.left(kHeader)},
        {"truncated at a chunk boundary", good.left(lastChunk)},
        {"truncated inside a chunk", good.left(good.size() - 5)},
        {"truncated inside the MAC", good.left(lastChunk + 10)},
        {"two chunks swapped", good.left(kHeader) + good.mid(kHeader + kSealedChunk, kSealedChunk) +
                                   good.mid(kHeader, kSealedChunk) + good.mid(lastChunk)},
        {"a chunk appended", good + good.mid(kHeader, kSealedChunk)},
        {"a byte appended", good + '\0'},
        {"another file's final chunk appended", good + other.mid(kHeader)},
        {"another file's header, same key", other.left(kHeader) + good.mid(kHeader)},
    };

    // The session holds the same key and one client, so any change to the catalog, its modified
    // flag or its protection by a failed open would show up below.
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    CatalogBuilder(session.catalog()).client(session.catalog().tree().firstRoot(), QStringLiteral("Иванов"));
    session.setAccess(access);
    const QString before = corvane::testing::dumpCatalog(session.catalog());
    const bool modifiedBefore = session.catalog().isModified();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.crvn"));
        writeBytes(path, c.bytes);
        try {
            // The path-based reader must throw the damage message and never return content.
            readCatalogFile(path, access);
            ADD_FAILURE() << "read without an error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("Файл поврежден или изменен")))
                << error.message().toStdString();
        }
        // Opening with the code instead of the key must not turn damage into a wrong-code result.
        EXPECT_THROW(decodeCatalogFile(c.bytes, CatalogAccess::classic(kCode)), Error);
        // Through the session: no code prompt, the catalog as it was, the
        // file on disk untouched.
        EXPECT_THROW(session.openCatalogFile(path), Error);
        // Damage must not be mistaken for a wrong code, so the host is never asked for one.
        EXPECT_EQ(host.codeRequests, 0);
        EXPECT_EQ(corvane::testing::dumpCatalog(session.catalog()), before);
        EXPECT_EQ(session.catalog().isModified(), modifiedBefore);
        EXPECT_TRUE(session.isProtected());
        // A failed open must not rewrite the damaged file.
        EXPECT_EQ(readBytes(path), c.bytes);
    }
}

// Beyond the table: many random flips, cuts and insertions, each one told
// as damage or (for a file no longer recognised) as a wrong code, never
// read as content.
TEST(ProtectedFile, RandomDamageIsNeverReadAsContent)
{
    const CatalogAccess access = protectedAccess();
    const QByteArray good = encodeCatalogFile(noise(20'000), access, 7);
    QRandomGenerator random(2026);
    // round % 4 rotates through four kinds of mutation, 100 of each, from a fixed seed so any
    // failure can be replayed.
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = good;
        const qsizetype at = random.bounded(bytes.size());
        switch (round % 4) {
        case 0:
            // XOR with 1 to 255 always changes the byte.
            bytes[at] = char(bytes[at] ^ (1 + random.bounded(255)));
            break;
        case 1:
            // Can cut the file to nothing when at is 0.
            bytes.truncate(at);
            break;
        case 2:
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 3:
            // Removes 1 to 40 bytes starting at a random position.
            bytes.remove(at, 1 + random.bounded(40));
            break;
        }
        SCOPED_TRACE(round);
        // Two outcomes pass: an Error thrown, or a decode whose code does not match. Any other
        // exception fails the test.
        try {
            EXPECT_FALSE(decodeCatalogFile(bytes, access).codeMatches);
        } catch (const Error&) {
        }
    }
}

TEST(ProtectedFile, HeaderLimitsThatWouldExhaustTheMachineAreRefused)
{
    EXPECT_TRUE(kdfLimitsAcceptable(defaultKdfLimits()));
    // 256 << 20 is 256 MiB of memory, which is accepted; a first value of 0, 64 GiB of memory, or
    // a first value of a million with 1 MiB are each refused.
    EXPECT_TRUE(kdfLimitsAcceptable({3, quint64(256) << 20}));
    EXPECT_FALSE(kdfLimitsAcceptable({0, quint64(256) << 20}));
    EXPECT_FALSE(kdfLimitsAcceptable({3, quint64(64) << 30}));
    EXPECT_FALSE(kdfLimitsAcceptable({1'000'000, quint64(1) << 20}));
}

namespace {

struct ProtectedFixture
{
    QTemporaryDir dir;
    ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    CatalogLifecycle lifecycle{session, checkpoints, editor};
    CatalogTree& tree = session.catalog().tree();

    ProtectedFixture()
    {
        // The work folder is shared between tests, so it is cleared to keep earlier snapshots and
        // checkpoints out of these checks.
        QDir(paths::workFolder()).removeRecursively();
        checkpoints.prepareWorkFolders();
        session.buildStartupCatalog();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    void addClient(const QString& name) { CatalogBuilder(session.catalog()).client(tree.firstRoot(), name); }
    QString dump() const { return corvane::testing::dumpTree(session.catalog()); }
    // A catalog file with one client, classic or protected.
    QString makeFile(const QString& name, const QString& client, const CatalogAccess& access) const
    {
        ScriptedHost otherHost;
        Session other(otherHost);
        other.buildStartupCatalog();
        CatalogBuilder(other.catalog()).client(other.catalog().tree().firstRoot(), client);
        other.setAccess(access);
        const QString path = file(name);
        other.saveCatalogFile(path, StreamRange::Tree);
        return path;
    }
};

} // namespace

TEST(ProtectedFile, AClassicCatalogProtectedSavedAndOpenedAgain)
{
    ProtectedFixture f;
    f.addClient(QStringLiteral("Паспорт 4510 123456"));
    f.session.setAccessCode(QStringLiteral("старый"));
    const QString classicPath = f.file(QStringLiteral("classic.crvn"));
    f.session.saveCatalogFile(classicPath, StreamRange::Tree);
    const QByteArray classicBytes = readBytes(classicPath);
    EXPECT_FALSE(isProtectedFile(classicPath));

    // The active code is checked; then the new code becomes a key.
    EXPECT_EQ(f.session.changeAccessCode(QStringLiteral("не тот"), kCode, kCode, true),
              Session::CodeChange::ActiveCodeWrong);
    EXPECT_FALSE(f.session.isProtected());
    // The spy is attached only now, so the one caption change counted is the one the accepted
    // change made.
    QSignalSpy captions(&f.session, &Session::captionChanged);
    EXPECT_EQ(f.session.changeAccessCode(QStringLiteral("старый"), kCode, kCode, true), Session::CodeChange::Accepted);
    EXPECT_TRUE(f.session.isProtected());
    ASSERT_EQ(captions.count(), 1);
    EXPECT_TRUE(captions.first().first().toString().contains(QStringLiteral("надёжная защита")));
    // The file on disk stays classic until the next save, which closing
    // must therefore ask for.
    EXPECT_TRUE(f.session.catalog().isModified());
    const QString protectedPath = f.file(QStringLiteral("protected.crvn"));
    f.session.saveCatalogFile(protectedPath, StreamRange::Tree);
    EXPECT_TRUE(isProtectedFile(protectedPath));
    // Saving to a new path leaves the classic file byte for byte as it was.
    EXPECT_EQ(readBytes(classicPath), classicBytes);
    // Only the key is held: the active code is checked against it.
    EXPECT_EQ(f.session.changeAccessCode(QStringLiteral("старый"), QString(), QString(), false),
              Session::CodeChange::ActiveCodeWrong);
    EXPECT_TRUE(f.session.isCurrentCode(kCode));

    // A program started afresh asks for the code and then holds the catalog
    // protected, so that its next save stays protected.
    ScriptedHost host;
    Session fresh(host);
    fresh.buildStartupCatalog();
    // The file cannot be read with the default code, so the open stops and asks once; a wrong
    // retry fails and the right one opens it.
    EXPECT_FALSE(fresh.openCatalogFile(protectedPath));
    EXPECT_EQ(host.codeRequests, 1);
    EXPECT_FALSE(fresh.retryWithCode(QStringLiteral("старый")));
    EXPECT_TRUE(fresh.retryWithCode(kCode));
    EXPECT_TRUE(fresh.isProtected());
    EXPECT_EQ(fresh.accessCode(), paths::defaultAccessCode()); // the code itself is not kept
    EXPECT_TRUE(corvane::testing::dumpCatalog(fresh.catalog()).contains(QStringLiteral("Паспорт 4510 123456")));
    const QString again = f.file(QStringLiteral("again.crvn"));
    fresh.saveCatalogFile(again, StreamRange::Tree);
    EXPECT_TRUE(isProtectedFile(again));
    EXPECT_TRUE(readCatalogFile(again, CatalogAccess::classic(kCode)).codeMatches);

    // Back to classic: an empty new code always means the default code.
    EXPECT_EQ(fresh.changeAccessCode(kCode, QString(), QString(), true), Session::CodeChange::Accepted);
    EXPECT_FALSE(fresh.isProtected());
    EXPECT_TRUE(fresh.hasDefaultCode());
    EXPECT_FALSE(fresh.caption().contains(QStringLiteral("надёжная защита")));
    // Saving over the same path now writes it classic again.
    fresh.saveCatalogFile(again, StreamRange::Tree);
    EXPECT_FALSE(isProtectedFile(again));
}

TEST(ProtectedFile, ChangingTheCodeOfAProtectedCatalogDerivesANewSalt)
{
    ProtectedFixture f;
    // A session still on the default code accepts an empty active code.
    ASSERT_EQ(f.session.changeAccessCode(QString(), kCode, kCode, true), Session::CodeChange::Accepted);
    const ProtectedKey::Salt first = f.session.access().key()->salt();
    f.session.catalog().clearModified();
    // Re-entering the same code derives a new salt, but the catalog is not marked modified.
    ASSERT_EQ(f.session.changeAccessCode(kCode, kCode, kCode, true), Session::CodeChange::Accepted);
    EXPECT_NE(f.session.access().key()->salt(), first);
    // The same code protects the file as well as before: nothing to save.
    EXPECT_FALSE(f.session.catalog().isModified());
    // A different code does mark the catalog modified, and a save then answers only to the new
    // code.
    ASSERT_EQ(f.session.changeAccessCode(kCode, QStringLiteral("другой"), QStringLiteral("другой"), true),
              Session::CodeChange::Accepted);
    EXPECT_TRUE(f.session.catalog().isModified());
    const QString path = f.file(QStringLiteral("c.crvn"));
    f.session.saveCatalogFile(path, StreamRange::Tree);
    EXPECT_FALSE(readCatalogFile(path, CatalogAccess::classic(kCode)).codeMatches);
    EXPECT_TRUE(readCatalogFile(path, CatalogAccess::classic(QStringLiteral("другой"))).codeMatches);
}

TEST(ProtectedFile, CheckpointsSnapshotsAndElementSavesOfAProtectedCatalogAreProtected)
{
    ProtectedFixture f;
    f.addClient(QStringLiteral("Иванов"));
    ASSERT_EQ(f.session.changeAccessCode(QString(), kCode, kCode, true), Session::CodeChange::Accepted);
    const QString withIvanov = f.dump();
    // Snapshots are written in the background; waiting here lets the loop below read snapshot 1
    // from disk.
    f.checkpoints.saveUndoSnapshot();
    f.checkpoints.waitForSnapshots(); // the file is looked at below
    const QString checkpoint = f.checkpoints.makeCheckpoint();
    f.addClient(QStringLiteral("Петров"));
    const QString element = f.file(QStringLiteral("element.crvn"));
    // The element save goes through the same session access, so it must come out protected as
    // well.
    f.session.saveCatalogFile(element, StreamRange::Node);

    for (const QString& path : {Checkpoints::snapshotPath(paths::workFolder(), 1), checkpoint, element}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(isProtectedFile(path));
        // The default access does not open any of the three files, while the code does.
        EXPECT_FALSE(readCatalogFile(path, CatalogAccess()).codeMatches);
        EXPECT_TRUE(readCatalogFile(path, CatalogAccess::classic(kCode)).codeMatches);
    }

    // The code changes (and protection is turned off) before the undo: the
    // snapshot is read with the key it was written with, without a prompt.
    ASSERT_EQ(f.session.changeAccessCode(kCode, QStringLiteral("новый"), QStringLiteral("новый"), false),
              Session::CodeChange::Accepted);
    // Undo reads the snapshot with the key it was written with, so no prompt appears; the restored
    // tree does not bring back protection, and the new code stays active.
    f.checkpoints.undo();
    EXPECT_EQ(f.dump(), withIvanov);
    EXPECT_EQ(f.host.codeRequests, 0);
    EXPECT_FALSE(f.session.isProtected());
    EXPECT_EQ(f.session.accessCode(), QStringLiteral("новый"));
}

TEST(ProtectedFile, WhatReadingAFileDoesToTheCatalogsProtection)
{
    // A file that becomes the whole catalog brings its format; one merged
    // into a larger catalog never turns protection off.
    const struct
    {
        const char* what;
        bool sessionProtected;
        bool fileProtected;
        bool merged;
        bool protectedAfter;
    } cases[] = {
        {"protected file opened into a classic program", false, true, false, true},
        {"classic file opened in place of a protected catalog", true, false, false, false},
        {"protected file attached to a classic catalog", false, true, true, true},
        {"classic file attached to a protected catalog", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProtectedFixture f;
        const CatalogAccess sessionAccess = c.sessionProtected ? protectedAccess() : CatalogAccess();
        // A protected session's file uses that session's own key, so it opens without a prompt;
        // otherwise the file gets a key from "x", which the retry below answers.
        const CatalogAccess fileAccess =
            c.fileProtected
                ? CatalogAccess::protectedBy(sessionAccess.key()
                                                 ? sessionAccess.key()
                                                 : ProtectedKey::derive(QStringLiteral("x"), defaultKdfLimits()))
                : CatalogAccess();
        const QString path = f.makeFile(QStringLiteral("in.crvn"), QStringLiteral("Сидоров"), fileAccess);
        f.session.setAccess(sessionAccess);
        // The extra client makes the open a merge into a larger catalog rather than a replacement.
        if (c.merged)
            f.addClient(QStringLiteral("Иванов"));
        // A prompt is expected only when the file is protected and the session holds no key for
        // it.
        if (!c.fileProtected || c.sessionProtected) {
            EXPECT_TRUE(f.session.openCatalogFile(path));
        } else {
            EXPECT_FALSE(f.session.openCatalogFile(path));
            EXPECT_TRUE(f.session.retryWithCode(QStringLiteral("x")));
        }
        EXPECT_EQ(f.session.isProtected(), c.protectedAfter);
        EXPECT_TRUE(f.dump().contains(QStringLiteral("Сидоров")));
    }
}
