// What the program keeps between runs (window size and place, splitter
// positions, the last folder of a file dialog) and Qt's own texts in
// Russian. Each test process has a home of its own, so the settings written
// here are the test's alone.
#include "desktop_host.h"
#include "main_window.h"
#include "qt_translations.h"
#include "shell_settings.h"
#include "support/scripted_host.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;
using corvane::testing::waitUntil;

namespace {

// One run of the program: its own core and main window.
struct ProgramRun
{
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};

    QSplitter* splitter(const char* name) const { return window.findChild<QSplitter*>(QString::fromLatin1(name)); }
};

void forgetSettings()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("Corvane"))
        .clear();
}

TEST(ShellSettings, TheMainWindowComesBackAsItWasLeft)
{
    forgetSettings();
    QSize size;
    QPoint place;
    int treeWidth = 0, cardWidth = 0;
    {
        ProgramRun first;
        // Nothing kept yet: the window keeps its starting size.
        first.window.restoreLayout();
        EXPECT_EQ(first.window.size(), QSize(842, 504));
        first.window.firstActivation({});
        first.window.show();
        first.window.resize(900, 540);
        first.window.move(12, 20);
        QSplitter* tree = first.splitter("Splitter1");
        QSplitter* card = first.splitter("attachmentSplitter");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(waitUntil([&] { return tree->width() == first.window.centralWidget()->width(); }));
        tree->setSizes({260, tree->width() - 260 - tree->handleWidth()});
        card->setSizes({card->width() / 3, card->width() - card->width() / 3 - card->handleWidth()});
        ASSERT_TRUE(waitUntil([&] { return tree->sizes().value(0) == 260; }));
        size = first.window.size();
        place = first.window.pos();
        treeWidth = tree->sizes().value(0);
        cardWidth = card->sizes().value(0);
        ASSERT_TRUE(first.window.close()); // an unchanged catalog closes without a question
        EXPECT_TRUE(first.host.questions.isEmpty());
    }

    ProgramRun second;
    EXPECT_EQ(second.window.size(), QSize(842, 504)); // a window alone remembers nothing
    second.window.restoreLayout();
    second.window.firstActivation({});
    second.window.show();
    EXPECT_TRUE(waitUntil([&] { return second.window.size() == size; })) << second.window.width();
    EXPECT_EQ(second.window.pos(), place);
    EXPECT_TRUE(waitUntil([&] { return second.splitter("Splitter1")->sizes().value(0) == treeWidth; }));
    EXPECT_TRUE(waitUntil([&] { return second.splitter("attachmentSplitter")->sizes().value(0) == cardWidth; }));
}

} // namespace

namespace {

// Runs step on the file dialog once its modal loop is up.
void whenDialogIsUp(std::function<void(QFileDialog*)> step)
{
    QTimer::singleShot(0, [step = std::move(step)]() mutable {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            step(dialog);
        else
            whenDialogIsUp(std::move(step));
    });
}

QString startFolderOfNextDialog(const std::function<void()>& openDialog, const QString& choose = QString())
{
    QString folder;
    whenDialogIsUp([&](QFileDialog* dialog) {
        folder = QDir(dialog->directory()).absolutePath();
        if (choose.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(choose);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    openDialog();
    return folder;
}

TEST(ShellSettings, FileDialogsStartInTheLastFolderUsed)
{
    forgetSettings();
    QTemporaryDir first, second;
    const QString catalog = first.filePath(QStringLiteral("Клиенты.crvn"));
    QFile file(catalog);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DesktopHost host;
    const FileDialogOptions open{QStringLiteral("Открыть"), QStringLiteral("Данные Corvane (*.crvn)"), {}, {}};
    QStringList chosen;
    startFolderOfNextDialog([&] { chosen = host.chooseFilesToOpen(open); }, catalog);
    ASSERT_EQ(chosen, QStringList{catalog});

    // The next run starts where the user was, for every kind of dialog.
    EXPECT_EQ(ShellSettings().lastFolder(), first.path());
    const FileDialogOptions save{
        QStringLiteral("Сохранить"), QStringLiteral("Данные Corvane (*.crvn)"), QStringLiteral("crvn"), {}};
    EXPECT_EQ(startFolderOfNextDialog([&] { host.chooseFileToSave(save); }), first.path());
    EXPECT_EQ(startFolderOfNextDialog([&] { host.chooseFilesToOpen(open); }), first.path());

    // A folder the program proposes wins; a cancelled dialog changes nothing.
    FileDialogOptions checkpoints = open;
    checkpoints.directory = second.path();
    EXPECT_EQ(startFolderOfNextDialog([&] { host.chooseFilesToOpen(checkpoints); }), second.path());
    EXPECT_EQ(ShellSettings().lastFolder(), first.path());

    // A folder that is gone is not proposed.
    const QString gone = first.path();
    first.remove();
    EXPECT_EQ(ShellSettings().lastFolder(), QString());
    EXPECT_NE(startFolderOfNextDialog([&] { host.chooseFilesToOpen(open); }), gone);
}

TEST(QtTranslations, QtsOwnTextsAreRussianWhenTheFileIsThere)
{
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel");
    };
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    {
        const std::unique_ptr<QTranslator> russian = installQtTranslations();
        ASSERT_NE(russian, nullptr) << "qtbase_ru.qm is missing: install qt6-translations-l10n";
        EXPECT_EQ(cancel(), QStringLiteral("Отмена"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));
    }
    // Gone with its translator; a folder without the file leaves Qt's texts.
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    QTemporaryDir empty;
    EXPECT_EQ(installQtTranslations(empty.path()), nullptr);
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

} // namespace
