// Every control a user can reach carries a name a screen reader can say: the
// walk goes over the three windows, each panel of the attachment and
// operations windows shown in turn, so a panel added later keeps to it.
#include "attachment_window.h"
#include "cards/card_editor.h"
#include "catalog/images.h"
#include "folder_save_panel.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Reads the Name text from the widget's accessible interface and trims it, so a name of only
// spaces counts as missing; a widget without an interface yields an empty string.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// Only buttons, line edits, spin boxes, combo boxes, item views, sliders and both text edit kinds
// must carry a name.
bool isControl(const QWidget* widget)
{
    // Parts of a composite control (a spin box's line, a scroll area's bars)
    // are announced with the control itself.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    // A line edit whose parent is a spin box or combo box is the inner editor of that control, so
    // only the outer control is checked.
    if (qobject_cast<const QLineEdit*>(widget) &&
        (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) || qobject_cast<QComboBox*>(widget->parentWidget())))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// "where: class objectName" for each visible control of window without a name.
QStringList unnamedControls(QWidget* window, const QString& where)
{
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets of other top-level windows found below this one, hidden widgets and non-controls
        // are skipped, which is why a panel must be made visible before its walk.
        if (widget->window() != window || !widget->isVisible() || !isControl(widget))
            continue;
        if (accessibleName(widget).isEmpty())
            unnamed << QStringLiteral("%1: %2 %3").arg(where, widget->metaObject()->className(), widget->objectName());
    }
    return unnamed;
}

// Panels are the direct children of the widget named panelArea; a window without one gives an
// empty list, which the EXPECT in unnamedInEachPanel reports.
QList<QWidget*> panelsOf(QWidget* window)
{
    auto* area = window->findChild<QWidget*>(QStringLiteral("panelArea"));
    return area ? area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>();
}

// Shows each panel alone in its window and collects what it leaves unnamed.
QStringList unnamedInEachPanel(QWidget* window)
{
    QStringList unnamed;
    const QList<QWidget*> panels = panelsOf(window);
    EXPECT_FALSE(panels.isEmpty()) << window->objectName().toStdString();
    for (QWidget* panel : panels) {
        // Only the current panel stays visible, so the walk counts its controls and none of the
        // others'; the last panel is left shown afterwards.
        for (QWidget* other : panels)
            other->setVisible(other == panel);
        unnamed << unnamedControls(window, window->objectName() + QLatin1Char('/') + panel->objectName());
    }
    return unnamed;
}

// Members are built in declaration order: the host before the workspace that takes it, and the
// workspace and opacity before the window that uses both.
class AccessibleNamesTest : public ::testing::Test
{
protected:
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
};

TEST_F(AccessibleNamesTest, EveryControlOfTheThreeWindowsHasAName)
{
    window.firstActivation({});
    window.show();
    // First pass: the main window as it stands after activation, tagged with its form name.
    QStringList unnamed = unnamedControls(&window, QStringLiteral("TForm1"));
    // A client's card with its pages, and the search bar below the toolbar.
    window.findChild<QToolButton*>(QStringLiteral("SpeedButton8"))->click();
    window.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
    // These checks confirm that both clicks took effect, so the second pass really covers the card
    // pages and the search bar.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("Panel5"))->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("SpeedButton29"))->isVisible());
    unnamed << unnamedControls(&window, QStringLiteral("TForm1 (client, search)"));

    AttachmentWindow* attachments = window.attachmentWindow();
    attachments->show();
    unnamed << unnamedInEachPanel(attachments);
    attachments->hide();

    OperationsWindow* operations = window.operationsWindow();
    operations->show();
    unnamed << unnamedInEachPanel(operations);
    operations->hide();

    // The folder panel is made when first used, and shown modally.
    bool walked = false;
    // FolderSavePanel::run shows the panel modally and does not return until it is closed, so the
    // walk is queued on a zero timer, runs inside that modal loop and then closes the window.
    QTimer::singleShot(0, operations, [&] {
        auto* panel = operations->findChild<QWidget*>(QStringLiteral("Panel25"));
        // An ASSERT inside the lambda only leaves the lambda; walked then stays false and the
        // EXPECT after run reports it.
        ASSERT_NE(panel, nullptr);
        unnamed << unnamedControls(operations, QStringLiteral("TForm3/Panel25"));
        walked = true;
        operations->close();
    });
    FolderSavePanel::run(*operations, workspace.session(), workspace.attachmentFiles(),
                         AttachmentFiles::FolderSave::Selected);
    EXPECT_TRUE(walked);

    // All passes are collected first, so one failure lists every unnamed control, one per line.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AccessibleNamesTest, FilledDuplicatePanelsNameEveryControl)
{
    window.firstActivation({});
    window.show();
    Catalog& catalog = workspace.session().catalog();
    for (const QString& name : {QStringLiteral("Иванов Пётр"), QStringLiteral("Иванов П.")}) {
        const int record = catalog.newElementRecord();
        catalog.table()[record].name = name;
        // An 86-line payload with the same phone text at index 7 for both clients and each one's
        // name at index 38; the other lines stay empty.
        QStringList lines(86);
        lines[7] = QStringLiteral("8 900 123-45-67");
        lines[38] = name;
        catalog.table()[record].payload = CardEditor::joinLines(lines);
        catalog.tree().addChild(catalog.tree().firstRoot(), name, image::Client, record);
    }
    catalog.tree().select(catalog.tree().firstRoot());
    window.findChild<QAction*>(QStringLiteral("actionFindDuplicates"))->trigger();
    OperationsWindow* operations = window.operationsWindow();
    auto* list = operations->findChild<QWidget*>(QStringLiteral("PanelDuplicates"));
    // qWaitFor keeps processing events until the duplicates panel is visible or 30 seconds pass;
    // the ASSERT stops the test if it never appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 30000));
    QStringList unnamed = unnamedControls(operations, QStringLiteral("TForm3/PanelDuplicates"));
    operations->findChild<QAbstractButton*>(QStringLiteral("buttonMergeDuplicates"))->click();
    auto* merge = operations->findChild<QWidget*>(QStringLiteral("PanelMerge"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return merge->isVisible(); }, 30000));
    EXPECT_EQ(merge->findChildren<QRadioButton*>().size(), 4); // two rows, two clients
    unnamed << unnamedControls(operations, QStringLiteral("TForm3/PanelMerge"));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
