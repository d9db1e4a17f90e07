// MacroWindows: the desktop side of the macro language beyond the process
// panel — the name search panel of the operations window, opened from the
// text tools menu ("Адрес для макрогенератора") and from the process panel,
// and where its address goes on "Ok".
#pragma once

#include <QObject>

class QAction;

namespace corvane {

class AttachmentWindow;
class NameSearchPanel;
class OperationsWindow;
class TextTools;
class Workspace;

class MacroWindows : public QObject
{
    Q_OBJECT
public:
    MacroWindows(Workspace& workspace, OperationsWindow& operations, AttachmentWindow& attachments, TextTools& tools,
                 QAction* addressItem, QObject* parent = nullptr);

    void openNameSearch();

private:
    void insertAddress(const QString& address);

    OperationsWindow& operations_;
    AttachmentWindow& attachments_;
    TextTools& tools_;
    NameSearchPanel* panel_;
};

} // namespace corvane
