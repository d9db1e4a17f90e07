// Catalog files: the container around the stream (trailer, code check,
// atomic writing) and the session's open and save commands end to end.
#include "catalog/id_generator.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "storage/cipher.h"
#include "storage/protected_file.h"
#include "storage/run_length.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace corvane;
namespace fixture = corvane::testing;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

QByteArray sampleStream()
{
    ScriptedHost host;
    Catalog catalog(host);
    fixture::buildClientCatalog(catalog, 30, 3);
    return writeCatalogStream(catalog, StreamRange::Tree);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CatalogFile, ContainerRoundTripsAndKnowsTheRightCode)
{
    const QByteArray stream = sampleStream();
    const QByteArray file = encodeCatalogFile(stream, QStringLiteral("Секрет"), 0x0123456789abcdefLL);

    const DecodedCatalogFile right = decodeCatalogFile(file, QStringLiteral("Секрет"));
    EXPECT_TRUE(right.codeMatches);
    EXPECT_EQ(right.stream, stream);

    const DecodedCatalogFile wrong = decodeCatalogFile(file, QStringLiteral("секрет"));
    EXPECT_FALSE(wrong.codeMatches);
    EXPECT_TRUE(wrong.stream.isEmpty());
}

TEST(CatalogFile, PlainContentIsStreamReservedAndStampTwice)
{
    const QByteArray stream("\x01\x00\x00\x00#", 5);
    const QByteArray file = encodeCatalogFile(stream, QStringLiteral("A"), 0x1122334455667788LL);
    QByteArray packed = file;
    CipherKey("A").apply(packed.data(), packed.size(), 0);
    QByteArray plain = decompressRunLength(packed);
    ASSERT_EQ(plain.size(), 5 + 24);
    const QByteArray stamp = QByteArray::fromHex("8877665544332211");
    EXPECT_EQ(plain.mid(13, 8), stamp);
    EXPECT_EQ(plain.mid(21, 8), stamp);
}

TEST(CatalogFile, ShortOrMissingFilesAreClearErrors)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("нет.crvn"));
    EXPECT_THROW(readCatalogFile(missing, QStringLiteral("CRVN")), Error);

    struct Short
    {
        const char* label;
        QByteArray bytes;
    };
    const std::vector<Short> cases = {
        {"empty file", QByteArray()},
        {"a few bytes", QByteArray("abc")},
        {"23 bytes of content", encodeCatalogFile(QByteArray(), QStringLiteral("CRVN"), 7).left(3)},
    };
    for (const Short& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("short.crvn"));
        writeBytes(path, c.bytes);
        try {
            readCatalogFile(path, QStringLiteral("CRVN"));
            ADD_FAILURE() << "a short file was read";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("служебной части"))) << error.message().toStdString();
        }
    }
}

TEST(CatalogFile, ContentShorterThanTheTrailerFromAWholeFileIsAWrongCode)
{
    // Deciphered with a wrong code, the bytes of a small catalog can
    // decompress to less than the trailer (runs with count 0 add nothing).
    // A file long enough to hold a trailer is then taken as a wrong code, so
    // the user is asked for the right one instead of being told the file is
    // damaged.
    const QString code = QStringLiteral("не тот");
    QByteArray file;
    for (int i = 0; i < 12; ++i)
        file.append("xx\0", 3); // each triple decodes to one byte
    CipherKey(code.toUtf8()).apply(file.data(), file.size(), 0);
    ASSERT_GE(file.size(), 24);
    QByteArray check = file;
    CipherKey(code.toUtf8()).apply(check.data(), check.size(), 0);
    ASSERT_LT(decompressRunLength(check).size(), 24);
    DecodedCatalogFile decoded;
    EXPECT_NO_THROW(decoded = decodeCatalogFile(file, code));
    EXPECT_FALSE(decoded.codeMatches);
}

TEST(CatalogFile, FailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("каталог.crvn"));
    writeBytes(path, "old content");

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved
    {
    };
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    QByteArray noise(200'000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char(i * 7919 % 251);
    EXPECT_THROW(writeCatalogFile(path, noise, QStringLiteral("CRVN"), 1), Error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readBytes(path), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("каталог.crvn")})
        << "no temporary file is left behind";
}

TEST(CatalogFile, WriteIntoReadOnlyFolderThrowsAndKeepsTheFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the super-user";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("каталог.crvn"));
    writeBytes(path, "old content");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(writeCatalogFile(path, QByteArray("\x01\x00\x00\x00#", 5), QStringLiteral("CRVN"), 1), Error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readBytes(path), QByteArray("old content"));
}

// A save killed between writing its temporary file and the rename leaves
// that file behind; the next save of the same file removes it, and nothing
// else: other files' left-overs and the user's own files stay.
TEST(CatalogFile, NextSaveRemovesLeftOversOfItsOwnFileOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("каталог.crvn"));
    writeBytes(path, "old content");
    const QStringList removed = {
        QStringLiteral("каталог.crvn.Ab12Cd.corvane-save"),
        QStringLiteral("каталог.crvn.zzzzzz.corvane-save"),
    };
    const QStringList kept = {
        QStringLiteral("другой.crvn.Ab12Cd.corvane-save"), // another catalog's: its own next save
        QStringLiteral("каталог.crvn.backup"),
        QStringLiteral("каталог.crvn.Ab12C.corvane-save"),
        QStringLiteral("каталог.crvn.Ab12Cd.corvane-save.old"),
        QStringLiteral("каталог.crvn.Ab-2Cd.corvane-save"),
        QStringLiteral("копия каталог.crvn.Ab12Cd.corvane-save"),
    };
    for (const QString& name : removed + kept)
        writeBytes(dir.filePath(name), "partial copy");

    writeCatalogFile(path, QByteArray("\x01\x00\x00\x00#", 5), QStringLiteral("CRVN"), 1);

    QStringList expected = kept;
    expected << QStringLiteral("каталог.crvn");
    expected.sort();
    QStringList present = QDir(dir.path()).entryList(QDir::Files);
    present.sort();
    EXPECT_EQ(present, expected);
    EXPECT_TRUE(readCatalogFile(path, QStringLiteral("CRVN")).codeMatches);
}

// The temporary file a save writes matches the pattern the next save
// clears, and the saved file keeps the permissions of the one it replaced.
TEST(CatalogFile, SaveWritesThroughATemporaryFileOfItsOwnPattern)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("каталог.crvn"));
    writeBytes(path, "old content");
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path, permissions);
    QTemporaryFile probe(dir.filePath(saveTemporaryPattern(QStringLiteral("каталог.crvn"))));
    ASSERT_TRUE(probe.open());
    probe.setAutoRemove(false);
    const QString leftOver = probe.fileName();
    probe.close();

    writeCatalogFile(path, QByteArray("\x01\x00\x00\x00#", 5), QStringLiteral("CRVN"), 1);
    EXPECT_FALSE(QFile::exists(leftOver)) << leftOver.toStdString();
    constexpr int kOwnerGroupOther = 0x7077; // the user's own flags repeat the owner's
    EXPECT_EQ(int(QFile::permissions(path) & kOwnerGroupOther), int(permissions & kOwnerGroupOther));
}

class SessionFileTest : public ::testing::Test
{
protected:
    SessionFileTest()
    {
        saver.buildStartupCatalog();
        CatalogBuilder build(saver.catalog());
        TreeNode* root = saver.catalog().tree().firstRoot();
        TreeNode* client = build.client(root, QStringLiteral("Клиент"));
        build.record(client).payload = fixture::cardPayload(1);
        build.attach(client, kind::Note, QStringLiteral("заметка"), fixture::notePayload(1, 1));
        opener.buildStartupCatalog();
        path = dir.filePath(QStringLiteral("клиенты.crvn"));
    }

    QTemporaryDir dir;
    ScriptedHost saverHost;
    ScriptedHost openerHost;
    Session saver{saverHost};
    Session opener{openerHost};
    QString path;
};

TEST_F(SessionFileTest, SavedCatalogOpensIntoAnotherSession)
{
    saver.saveCatalogFile(path, StreamRange::Tree);
    EXPECT_TRUE(opener.openCatalogFile(path));
    EXPECT_EQ(writeCatalogStream(opener.catalog(), StreamRange::Tree),
              writeCatalogStream(saver.catalog(), StreamRange::Tree));
}

TEST_F(SessionFileTest, WrongCodeAsksForTheCodeAndTheRightOneOpens)
{
    saver.setAccessCode(QStringLiteral("Пароль"));
    saver.saveCatalogFile(path, StreamRange::Tree);
    const QString before = fixture::dumpCatalog(opener.catalog());

    EXPECT_FALSE(opener.openCatalogFile(path));
    EXPECT_EQ(openerHost.codeRequests, 1);
    EXPECT_EQ(opener.fileWaitingForCode(), path);
    EXPECT_TRUE(opener.hasDefaultCode());
    EXPECT_EQ(fixture::dumpCatalog(opener.catalog()), before);

    EXPECT_FALSE(opener.retryWithCode(QStringLiteral("пароль")));
    EXPECT_EQ(openerHost.codeRequests, 2);
    EXPECT_TRUE(opener.retryWithCode(QStringLiteral("Пароль")));
    EXPECT_EQ(openerHost.codeRequests, 2);
    EXPECT_TRUE(opener.fileWaitingForCode().isEmpty());
    EXPECT_EQ(writeCatalogStream(opener.catalog(), StreamRange::Tree),
              writeCatalogStream(saver.catalog(), StreamRange::Tree));
}

TEST_F(SessionFileTest, DamagedOrMissingFileThrowsAndChangesNothing)
{
    QByteArray stream = writeCatalogStream(saver.catalog(), StreamRange::Tree);
    stream.chop(5); // no end marker
    writeBytes(path, encodeCatalogFile(stream, opener.accessCode(), 42));
    const QString before = fixture::dumpCatalog(opener.catalog());

    try {
        opener.openCatalogFile(path);
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("байт %1:").arg(stream.size())))
            << error.message().toStdString();
    }
    EXPECT_EQ(fixture::dumpCatalog(opener.catalog()), before);

    EXPECT_THROW(opener.openCatalogFile(dir.filePath(QStringLiteral("нет.crvn"))), Error);
    EXPECT_EQ(fixture::dumpCatalog(opener.catalog()), before);
    EXPECT_EQ(openerHost.codeRequests, 0);
}

} // namespace

namespace {

// A run-length code that asks for far more content than any catalog holds:
// one byte pair, then count bytes of 255, each worth 254 more copies.
QByteArray runBomb(qsizetype countBytes, const QString& code)
{
    QByteArray packed("aa");
    packed.append(QByteArray(countBytes, char(255)));
    const CipherKey key(code.toUtf8());
    for (qsizetype offset = 0; offset < packed.size(); offset += CipherKey::kSize)
        key.apply(packed.data() + offset, std::min<qsizetype>(CipherKey::kSize, packed.size() - offset), offset);
    return packed;
}

} // namespace

TEST(CatalogFile, ADecompressionBombIsADamagedFileNotAnAllocation)
{
    // The decoder stops at its limit before it allocates for the run.
    RunLengthDecoder decoder;
    decoder.setLimit(1000);
    QByteArray out;
    const QByteArray packed = QByteArray("aa") + QByteArray(5, char(255));
    EXPECT_THROW(decoder.feed(packed.constData(), packed.size(), out), Error);
    EXPECT_LT(out.capacity(), 1100);
    EXPECT_EQ(decompressRunLength(packed, 2000).size(), 1 + 255 + 254 * 4);

    EXPECT_EQ(decodedSizeLimit(1000), 64 * 1000 + 64 * 1024 * 1024);

    // 400 KB that would decode to about 100 MB: past 64 times the file plus
    // 64 MB.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("бомба.crvn"));
    writeBytes(path, runBomb(400'000, QStringLiteral("CRVN")));
    try {
        readCatalogFile(path, QStringLiteral("CRVN"));
        ADD_FAILURE() << "the bomb was decoded";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("поврежденный файл"))) << error.message().toStdString();
    }

    // In the session, the open is an error and the catalog stays.
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    const QString before = fixture::dumpCatalog(session.catalog());
    EXPECT_THROW(session.openCatalogFile(path), Error);
    EXPECT_EQ(fixture::dumpCatalog(session.catalog()), before);
    EXPECT_EQ(host.codeRequests, 0);
}

TEST(CatalogFile, RunningOutOfMemoryWhileReadingIsAnError)
{
    // A content within the limit (about 60 MB from 300 KB), read with too
    // little address space left for it: the allocation fails and must come
    // back as a message, not end the program.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory in the address space this test limits";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory in the address space this test limits";
#endif
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("большой.crvn"));
    writeBytes(path, runBomb(240'000, QStringLiteral("CRVN")));

    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/self/statm";
    const long pages = statm.readAll().split(' ').value(0).toLong();
    struct rlimit saved
    {
    };
    getrlimit(RLIMIT_AS, &saved);
    struct rlimit limited = saved;
    limited.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 24 * 1024 * 1024;
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    setrlimit(RLIMIT_AS, &limited);
    QString message;
    try {
        session.openCatalogFile(path);
    } catch (const Error& error) {
        message = error.message();
    }
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_TRUE(message.contains(QStringLiteral("Недостаточно памяти"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

TEST(CatalogFile, TooShortContentNamesBothSizesInClosedBrackets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("пусто.crvn"));
    writeBytes(path, QByteArray());
    try {
        readCatalogFile(path, QStringLiteral("CRVN"));
        ADD_FAILURE() << "an empty file was read";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("(0 байт из 24)"))) << error.message().toStdString();
    }
}

// Large files are read into a buffer reserved from the file's size while
// its pages are faulted in on another thread. The content must come out
// exactly, also when it outgrows that reserve (long runs) and the buffer
// moves while the other thread still works on it, and when the code is
// wrong.
TEST(CatalogFile, LargeFilesReadBackExactly)
{
    // Text without repeated neighbours, as card fields mostly are.
    QByteArray text;
    text.reserve(24 * 1024 * 1024);
    quint32 state = 12345;
    while (text.size() < 24 * 1024 * 1024) {
        state = state * 1103515245u + 12345u;
        const char byte = char('A' + (state >> 16) % 26);
        if (text.isEmpty() || text.back() != byte)
            text.append(byte);
    }
    QByteArray runsFirst;
    for (int i = 0; runsFirst.size() < 16 * 1024 * 1024; ++i)
        runsFirst += QByteArray(200 + i % 50, char('a' + i % 3));
    const struct
    {
        const char* name;
        QByteArray stream;
    } cases[] = {
        {"text about as long as its file", text},
        {"runs first, then text: the content outgrows the reserve", runsFirst + text},
    };
    const CatalogAccess accesses[] = {
        CatalogAccess::classic(QStringLiteral("Код")),
        CatalogAccess::protectedBy(ProtectedKey::derive(QStringLiteral("Код"), defaultKdfLimits())),
    };
    for (const auto& c : cases) {
        for (const CatalogAccess& access : accesses) {
            SCOPED_TRACE(std::string(c.name) + (access.isProtected() ? ", protected" : ", classic"));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("большой.crvn"));
            writeBytes(path, encodeCatalogFile(c.stream, access, 0x5eed));
            ASSERT_GE(QFileInfo(path).size(), 16 * 1024 * 1024);
            const DecodedCatalogFile read = readCatalogFile(path, access);
            EXPECT_TRUE(read.codeMatches);
            EXPECT_TRUE(read.stream == c.stream);
            EXPECT_FALSE(readCatalogFile(path, CatalogAccess::classic(QStringLiteral("Другой код"))).codeMatches);
        }
    }
}

// A save encodes the stream into the file as the writer produces it. The
// file must not depend on where the pieces happen to end: runs that cross
// a piece, payloads larger than a piece, a content of one piece or many.
TEST(CatalogFile, SaveIsByteForByteTheWholeStreamEncoded)
{
    struct Case
    {
        const char* name;
        int clients;
        QByteArray bigPayload; // on the first client, when not empty
        StreamRange range;
    };
    QByteArray runs;
    for (int i = 0; runs.size() < 3 * 1024 * 1024; ++i)
        runs += QByteArray(1 + (i * 37) % 700, char('a' + i % 3)) + "xy";
    const Case cases[] = {
        {"one small piece", 3, {}, StreamRange::Tree},
        {"several pieces", 900, {}, StreamRange::Tree},
        {"payload longer than a piece, runs across pieces", 20, runs, StreamRange::Tree},
        {"one payload of one byte repeated", 2, QByteArray(2 * 1024 * 1024 + 7, 'z'), StreamRange::Branch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        Session session(host);
        fixture::buildClientCatalog(session.catalog(), c.clients, 2);
        if (!c.bigPayload.isEmpty()) {
            TreeNode* client = CatalogTree::nextInOrder(CatalogTree::nextInOrder(session.catalog().tree().first()));
            ASSERT_NE(client, nullptr);
            session.catalog().recordOf(client).payload = c.bigPayload;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("каталог.crvn"));
        const QString code = QStringLiteral("Код доступа");
        writeCatalogFileFrom(
            path, [&](const StreamSink& sink) { writeCatalogStreamForFile(session.catalog(), c.range, sink); },
            CatalogAccess::classic(code), 0x5eed);
        const QByteArray whole = writeCatalogStreamForFile(session.catalog(), c.range);
        EXPECT_TRUE(readBytes(path) == encodeCatalogFile(whole, code, 0x5eed));
        QByteArray pieces;
        writeCatalogStreamForFile(session.catalog(), c.range,
                                  [&](const char* data, qsizetype size) { pieces.append(data, size); });
        EXPECT_TRUE(pieces == whole);
    }
}

// The bytes of a generated catalog's file, as written before saves were
// streamed (the whole stream built first, then encoded). Files already on
// users' disks and other programs reading them rely on these bytes; should
// the generated catalog itself change, take the digest again from a writer
// known to be right.
TEST(CatalogFile, FileBytesOfAKnownCatalogStayTheSame)
{
    ScriptedHost host;
    Catalog catalog(host);
    fixture::buildClientCatalog(catalog, 700);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("известный.crvn"));
    writeCatalogFileFrom(
        path, [&](const StreamSink& sink) { writeCatalogStreamForFile(catalog, StreamRange::Tree, sink); },
        CatalogAccess::classic(QStringLiteral("CRVN")), 1);
    EXPECT_EQ(QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256).toHex(),
              QByteArray("a4b61c922d0450f2ae9b31267b7cfef4769c02e1939cbfa42387af0eb52629f1"));
}
