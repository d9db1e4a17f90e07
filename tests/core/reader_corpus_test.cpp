// Every input kept for the fuzzers of the payload codec, the CSV reader, the
// vCard reader and the template interpreter (the seeds and whatever once
// crashed, hung or leaked) goes through the same checks here, so that a
// fault found once stays fixed in the ordinary test run.
#include "support/reader_checks.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace corvane;

namespace {

struct Target
{
    const char* folder;
    std::function<QString(const QByteArray&)> check;
};

void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.folder;
}

class KeptInputs : public ::testing::TestWithParam<Target>
{
};

TEST_P(KeptInputs, PassTheirReadersChecks)
{
    const Target& target = GetParam();
    const QDir dir(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(target.folder));
    const QFileInfoList files = dir.entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no inputs under " << dir.path().toStdString();
    for (const QFileInfo& info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.check(file.readAll()), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, KeptInputs,
                         ::testing::Values(Target{"payload", checks::payload}, Target{"csv", checks::csv},
                                           Target{"vcard", checks::vcard}, Target{"quillon", checks::quillon}),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
