// AccessCodePanel (Panel15): changes the access code. The active code is
// asked for only while a code of the user's is in force; the new code is
// typed twice. A field the session rejects turns red until it is typed into.
// The fields keep their text between showings and hold it nowhere else;
// an accepted change empties them, so that no code stays behind in them.
// The choice of the protected format is set from the catalog on every
// showing.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace corvane {

class Session;

class AccessCodePanel : public QWidget
{
    Q_OBJECT
public:
    explicit AccessCodePanel(Session& session, QWidget* parent = nullptr);

    // Makes the fields white, enables the active code field only when a
    // code of the user's is in force and sets the protected format choice
    // from the catalog.
    void prepare();
    // The field's background colour; the dialog's verdict is shown by it.
    static QColor fieldColour(const QLineEdit* field);

signals:
    // "Ok" with an accepted code, or "Отмена".
    void finished();

private:
    void accept();
    static void setFieldColour(QLineEdit* field, const QColor& colour);

    Session& session_;
    QLineEdit* activeCode_;
    QLineEdit* newCode_;
    QLineEdit* repeatedCode_;
    QCheckBox* protect_;
};

} // namespace corvane
