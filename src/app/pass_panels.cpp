/*
 * Two panels that show and drive an ElectronicPass: PassPanel is the pass card in the attachment
 * window, and PassViewPanel is the pass search in the operations window. Each panel sends widget
 * edits to ElectronicPass setters and button actions to operation codes. It wraps each command in
 * run(), so an Error is shown by the host instead of leaving the slot. Both repaint from
 * ElectronicPass signals. PassPanel refills only while the attachment window shows its Pass panel,
 * and raises filling_ so that its own refill is not taken as user edits. Both panels limit their
 * code field to digits and editing keys, and both turn Escape into a click on "Отмена".
 */
#include "pass_panels.h"

#include "cards/attachment_window_state.h"
#include "control/electronic_pass.h"
#include "dialog_buttons.h"
#include "icon_painting.h"
#include "operations_window.h"
#include "panel_texts.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {
namespace {

// A caption label bound as buddy to the field it names, so its mnemonic focuses that field.
QLabel* caption(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

// The accessible name is set on the edit itself because its visible caption is a separate label.
QLineEdit* lineEdit(const char* name, const QString& accessible, bool readOnly, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessible);
    edit->setReadOnly(readOnly);
    return edit;
}

// A red circle with a white bar: no entry.
void blockedSign(QPainter& p)
{
    // Drawn in a 16-unit box: a circle from 1.5 to 14.5 on both axes, then an 8 by 2 white bar
    // centred at (8, 8).
    p.setPen(QPen(icons::kRed.darker(130), 1));
    p.setBrush(icons::kRed);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 7, 8, 2));
}

// Converts the newlines of QPlainTextEdit text to CRLF before it is stored, so "a\nb" becomes
// "a\r\nb".
QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// True only when the key's text is exactly one character from '0' to '9'. Empty text, text from
// several characters and non-ASCII digits all give false.
bool isDigitKey(const QKeyEvent* key)
{
    const QString text = key->text();
    return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

} // namespace

// --- the card ------------------------------------------------------------------------------

PassPanel::PassPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), passes_(workspace.passes()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Panel6"));

    codeEdit_ = lineEdit("LabeledEdit7", QStringLiteral("Код регистрации"), false, this);
    // Lets eventFilter see each key press before the edit inserts it.
    codeEdit_->installEventFilter(this);
    // A read-only mirror of codeEdit_, updated both on typing and in refresh.
    code_ = lineEdit("LabeledEdit1", QStringLiteral("Код "), true, this);
    registered_ = lineEdit("LabeledEdit2", QStringLiteral("Дата регистрации"), true, this);
    changed_ = lineEdit("LabeledEdit3", QStringLiteral("Дата изменения"), true, this);
    identification_ = lineEdit("LabeledEdit8", QStringLiteral("Идентификация"), false, this);
    document_ = new QPlainTextEdit(this);
    document_->setObjectName(QStringLiteral("Memo8"));
    document_->setAccessibleName(QStringLiteral("Удостоверяющий документ"));
    // Tab moves focus on instead of being typed into the document.
    document_->setTabChangesFocus(true);
    journal_ = new QPlainTextEdit(this);
    journal_->setObjectName(QStringLiteral("Memo7"));
    journal_->setAccessibleName(QStringLiteral("Журнал"));
    journal_->setReadOnly(true);
    journal_->setLineWrapMode(QPlainTextEdit::NoWrap);
    blocked_ = new QCheckBox(QStringLiteral("Блокировка"), this);
    blocked_->setObjectName(QStringLiteral("CheckBox1"));
    blockedPicture_ = new QLabel(this);
    blockedPicture_->setObjectName(QStringLiteral("Image13"));
    blockedPicture_->setPixmap(icons::render(blockedSign, 32));
    blockedPicture_->setToolTip(QStringLiteral("Пропуск заблокирован"));
    blockedPicture_->setAccessibleName(QStringLiteral("Пропуск заблокирован"));
    photo_ = new QLabel(this);
    photo_->setObjectName(QStringLiteral("Image12"));
    // refresh scales the photo to this fixed size.
    photo_->setFixedSize(120, 150);
    photo_->setAlignment(Qt::AlignCenter);
    photo_->setFrameShape(QFrame::StyledPanel);
    photo_->setAccessibleName(QStringLiteral("Фото"));
    auto* choosePhoto = new QPushButton(QStringLiteral("Фото"), this);
    choosePhoto->setObjectName(QStringLiteral("SpeedButton39"));
    choosePhoto->setToolTip(QStringLiteral("Выбрать файл с фотографией"));
    goTo_ = new QPushButton(QStringLiteral("Перейти"), this);
    goTo_->setObjectName(QStringLiteral("SpeedButton40"));
    goTo_->setToolTip(QStringLiteral("Перейти к элементу, которому принадлежит пропуск"));

    auto* fields = new QGridLayout;
    fields->addWidget(caption(QStringLiteral("Код регистрации"), "LabeledEdit7Label", codeEdit_, this), 0, 0);
    fields->addWidget(codeEdit_, 1, 0);
    fields->addWidget(caption(QStringLiteral("Код "), "LabeledEdit1Label", code_, this), 0, 1);
    fields->addWidget(code_, 1, 1);
    fields->addWidget(caption(QStringLiteral("Дата регистрации"), "LabeledEdit2Label", registered_, this), 2, 0);
    fields->addWidget(registered_, 3, 0);
    fields->addWidget(caption(QStringLiteral("Дата изменения"), "LabeledEdit3Label", changed_, this), 2, 1);
    fields->addWidget(changed_, 3, 1);
    fields->addWidget(caption(QStringLiteral("Идентификация"), "LabeledEdit8Label", identification_, this), 4, 0, 1, 2);
    fields->addWidget(identification_, 5, 0, 1, 2);
    auto* blocking = new QHBoxLayout;
    blocking->addWidget(blocked_);
    blocking->addWidget(blockedPicture_);
    blocking->addStretch();
    fields->addLayout(blocking, 6, 0, 1, 2);

    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(photo_);
    photoColumn->addWidget(choosePhoto);
    photoColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(photoColumn);

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton38"), QStringLiteral("SpeedButton37"), false);
    // goTo_ goes ahead of Ok and Cancel in the row.
    buttons.row->insertWidget(0, goTo_);
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(caption(QStringLiteral("Удостоверяющий документ"), "Label15", document_, this));
    layout->addWidget(document_, 1);
    layout->addWidget(caption(QStringLiteral("Журнал"), "Label13", journal_, this));
    layout->addWidget(journal_, 1);
    layout->addLayout(buttons.row);

    // The mirror is updated at once, and the code is then handed to ElectronicPass, whose changed
    // signal leads back to refresh.
    connect(codeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        code_->setText(text);
        passes_.setCode(text);
    });
    // textEdited does not fire on refresh's setText, so this handler needs no filling_ guard.
    connect(identification_, &QLineEdit::textEdited, this, [this](const QString& text) {
        passes_.setIdentification(text);
        window_.markEdited();
    });
    // textChanged also fires on setPlainText in refresh. The guard stops the stored document from
    // being rewritten by its own display.
    connect(document_, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_)
            return;
        passes_.setDocument(crlf(document_->toPlainText()));
        window_.markEdited();
    });
    // toggled also fires on setChecked in refresh, so the same guard applies here.
    connect(blocked_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        passes_.setBlocked(on);
        window_.markEdited();
    });
    connect(choosePhoto, &QPushButton::clicked, this,
            [this] { run([this] { passes_.operation(ElectronicPass::ChoosePhoto); }); });
    connect(buttons.ok, &QPushButton::clicked, this, [this] { run([this] { passes_.ok(); }); });
    // "Отмена" bypasses ElectronicPass. It sets the attachment window's ok operation to 0 and
    // closes that window.
    connect(buttons.cancel, &QPushButton::clicked, this, [this] {
        window_.setOkOperation(0);
        window_.close();
    });
    connect(goTo_, &QPushButton::clicked, this, [this] {
        // The operations window is closed only when goToOwner reports true and setOperationsWindow
        // has supplied a window.
        run([this] {
            if (passes_.goToOwner() && operations_)
                operations_->close();
        });
    });
    connect(&passes_, &ElectronicPass::changed, this, &PassPanel::refresh);
    // Both sources refresh the panel. A change of the window's panel is covered as well, since
    // refresh itself skips the work unless the Pass panel is current.
    connect(&window_, &AttachmentWindowState::changed, this, &PassPanel::refresh);
    // Fills the widgets once, in case the pass card is already the current panel.
    refresh();
}

// Only Error is caught and reported through the session's host. Any other exception passes on to
// the caller.
void PassPanel::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void PassPanel::refresh()
{
    if (window_.panel() != AttachmentPanel::Pass)
        return;
    filling_ = true;
    // Comparing first avoids setText, which would move the caret while the user is typing the same
    // code.
    if (codeEdit_->text() != passes_.code())
        codeEdit_->setText(passes_.code());
    code_->setText(passes_.code());
    // The base colour is red while the code is rejected. Otherwise it falls back to the panel's
    // own base colour, because the edit's palette may still hold the red.
    QPalette palette = codeEdit_->palette();
    palette.setColor(QPalette::Base,
                     passes_.codeRejected() ? QColor(Qt::red) : QWidget::palette().color(QPalette::Base));
    codeEdit_->setPalette(palette);
    registered_->setText(passes_.registered());
    changed_->setText(passes_.changedAt());
    if (identification_->text() != passes_.identification())
        identification_->setText(passes_.identification());
    const QString document = displayText(passes_.document());
    // setPlainText is skipped when the text is unchanged, so the caret in the document is not
    // reset after each keystroke.
    if (document_->toPlainText() != document)
        document_->setPlainText(document);
    const QString journal = displayText(passes_.journal());
    if (journal_->toPlainText() != journal)
        journal_->setPlainText(journal);
    // Runs inside filling_, so the toggled handler does not write the value back.
    blocked_->setChecked(passes_.blocked());
    blockedPicture_->setVisible(passes_.blocked());
    // A null picture empties the label. Otherwise the picture is scaled into 120 by 150 keeping
    // its aspect, so a 600 by 600 image shows at 120 by 120.
    if (passes_.picture().isNull())
        photo_->clear();
    else
        photo_->setPixmap(QPixmap::fromImage(
            passes_.picture().scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    goTo_->setVisible(passes_.goToVisible());
    filling_ = false;
}

bool PassPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Each key press first re-sets the current code while it is rejected. A printable key is then
    // swallowed unless it is a digit, Backspace, Escape, Return, Enter, Tab or a Ctrl shortcut.
    // Keys with empty text, such as the arrows or Delete, always pass. For example, "a" is
    // dropped, "5" is typed, and Escape reaches keyPressEvent.
    if (watched == codeEdit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any key takes the red away; only digits and Backspace get typed.
        if (passes_.codeRejected())
            passes_.setCode(passes_.code());
        if (!key->text().isEmpty() && !isDigitKey(key) && key->key() != Qt::Key_Backspace &&
            key->key() != Qt::Key_Escape && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
            key->key() != Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier))
            return true;
    }
    // Everything not swallowed above takes the normal route to the edit.
    return QWidget::eventFilter(watched, event);
}

void PassPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- the control view ------------------------------------------------------------------------

PassViewPanel::PassViewPanel(Workspace& workspace, OperationsWindow* operations, QWidget* parent)
    : QWidget(parent), workspace_(workspace), passes_(workspace.passes()), operations_(operations)
{
    setObjectName(QStringLiteral("Panel11"));
    // The prompt text is passed through displayText before it is shown.
    auto* prompt = new QLabel(displayText(ElectronicPass::kViewPrompt), this);
    prompt->setObjectName(QStringLiteral("StaticText5"));
    code_ = lineEdit("LabeledEdit3", QStringLiteral("Код регистрации"), false, this);
    // The filter both limits keys to digits and selects the whole code when it gains focus.
    code_->installEventFilter(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo5"));
    text_->setAccessibleName(QStringLiteral("Поиск по другим данным"));
    text_->setTabChangesFocus(true);
    text_->setMaximumHeight(70);
    // The filter turns Return into a text search and selects all text when the field gains focus.
    text_->installEventFilter(this);
    notFound_ = new QLabel(ElectronicPass::kNotFoundText, this);
    notFound_->setObjectName(QStringLiteral("StaticText3"));
    // Without autoFillBackground the red Window colour of the palette would not be painted.
    notFound_->setAutoFillBackground(true);
    QPalette red = notFound_->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    notFound_->setPalette(red);
    notFound_->setAlignment(Qt::AlignCenter);
    // Stays hidden until refresh finds notFoundVisible() true.
    notFound_->hide();
    next_ = new QPushButton(QStringLiteral("Следующий"), this);
    next_->setObjectName(QStringLiteral("SpeedButton55"));
    next_->setToolTip(QStringLiteral("Продолжить поиск по другим данным"));
    auto* lottery = new QPushButton(QStringLiteral("Лотерея"), this);
    lottery->setObjectName(QStringLiteral("SpeedButton54"));
    lottery->setToolTip(QStringLiteral("Выбрать пропуск по жребию"));

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton47"), QStringLiteral("SpeedButton53"), false);
    buttons.row->insertWidget(0, lottery);
    // Inserted after the lottery button at index 0, so "Следующий" comes first and "Лотерея"
    // second.
    buttons.row->insertWidget(0, next_);
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(prompt);
    layout->addWidget(caption(QStringLiteral("Код регистрации"), "LabeledEdit3Label", code_, this));
    layout->addWidget(code_);
    layout->addWidget(caption(QStringLiteral("Поиск по другим данным"), "Label11", text_, this));
    layout->addWidget(text_);
    layout->addWidget(notFound_);
    layout->addStretch();
    layout->addLayout(buttons.row);

    connect(code_, &QLineEdit::textEdited, &passes_, &ElectronicPass::setViewCode);
    connect(code_, &QLineEdit::returnPressed, this,
            [this] { run([this] { passes_.operation(ElectronicPass::SearchCode); }); });
    // textChanged also fires on the clear() in showOpened, which empties the stored view text
    // through this same path.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { passes_.setViewText(crlf(text_->toPlainText())); });
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        run([this] {
            // Ok chooses the search from the text box. An empty text box searches by code; any
            // text searches by text, whatever code is typed.
            passes_.operation(passes_.viewText().isEmpty() ? ElectronicPass::SearchCode : ElectronicPass::SearchText);
        });
    });
    connect(next_, &QPushButton::clicked, this,
            [this] { run([this] { passes_.operation(ElectronicPass::SearchNext); }); });
    connect(lottery, &QPushButton::clicked, this,
            [this] { run([this] { passes_.operation(ElectronicPass::DrawByLot); }); });
    // Cancel closes the operations window and sends nothing to ElectronicPass.
    connect(buttons.cancel, &QPushButton::clicked, this, [this] {
        if (operations_)
            operations_->close();
    });
    connect(&passes_, &ElectronicPass::viewOpened, this, &PassViewPanel::showOpened);
    connect(&passes_, &ElectronicPass::viewChanged, this, &PassViewPanel::refresh);
    // Each passFound hands focus back to the code field, ready for the next pass.
    connect(&passes_, &ElectronicPass::passFound, this, &PassViewPanel::focusCode);
    if (operations_)
        operations_->addPanel(this);
}

void PassViewPanel::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void PassViewPanel::showOpened()
{
    // Both fields are emptied before refresh so that each opening starts a fresh search.
    code_->clear();
    text_->clear();
    refresh();
    if (operations_) {
        operations_->hideAllPanels();
        operations_->showPanel(this, ElectronicPass::kViewCaption, ElectronicPass::kViewStatus);
        operations_->present();
    }
    focusCode();
}

void PassViewPanel::refresh()
{
    // Visibility follows ElectronicPass on every viewChanged. A visible "Не найден!" also returns
    // focus to the code field.
    notFound_->setVisible(passes_.notFoundVisible());
    next_->setVisible(passes_.nextVisible());
    if (passes_.notFoundVisible())
        focusCode();
}

void PassViewPanel::focusCode()
{
    // The next code can be typed at once, over the last one.
    if (operations_ && operations_->isVisible())
        operations_->activateWindow();
    // The code is selected so the next one typed replaces it.
    code_->setFocus();
    code_->selectAll();
}

bool PassViewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The selection is deferred with a zero-time single shot. If it ran at once, the mouse press
    // that gave focus would move the caret and drop the selection.
    if (event->type() == QEvent::FocusIn && (watched == code_ || watched == text_)) {
        // After the click that brought the focus has placed the caret.
        QTimer::singleShot(0, this, [this, watched] {
            if (watched == code_)
                code_->selectAll();
            else
                text_->selectAll();
        });
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == code_) {
        // Return, Enter, Escape and Tab pass even though their text is not empty. Any other
        // printable key that is not a digit and is not a Ctrl shortcut is swallowed.
        const bool passes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab;
        if (!key->text().isEmpty() && !isDigitKey(key) && !passes && !(key->modifiers() & Qt::ControlModifier))
            return true;
    }
    // Return in the text box runs a text search. It is consumed, so no line break is inserted.
    if (watched == text_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        run([this] { passes_.operation(ElectronicPass::SearchText); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PassViewPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
