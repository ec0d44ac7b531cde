/*
 * Gives the fields under a window a common look, once per root, as marked by a dynamic property.
 * One-line fields jump back to the start when the program sets their text. Read-only text fields
 * get the Window colour as their Base through one watcher owned by the root. Combo boxes get a
 * drop-down list at least as wide as their widest entry, and the measured width, kept as a
 * property on the combo, is updated through the model's signals.
 */
#include "gui/widgets/FieldLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>

namespace {

const char* const kApplied = "telvarFieldLook";
const char* const kEntriesWidth = "telvarEntriesWidth";

bool IsReadOnly(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(field))
        return text->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->isReadOnly();
    // Other widget types count as editable.
    return false;
}

void ShowReadOnlyState(QWidget* field) {
    const QPalette standard = QApplication::palette(field);
    QPalette palette = field->palette();
    // Colours come from the application palette for the widget's class rather than the field's own
    // palette, so switching back to editable restores the normal Base.
    const QColor base = IsReadOnly(field) ? standard.color(QPalette::Window) : standard.color(QPalette::Base);
    // When the colour already matches, setPalette is not called.
    if (palette.color(QPalette::Base) == base)
        return;
    palette.setColor(QPalette::Base, base);
    field->setPalette(palette);
}

// Follows the read-only state of the fields it watches.
class ReadOnlyWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange)
            if (auto* field = qobject_cast<QWidget*>(watched))
                ShowReadOnlyState(field);
        return QObject::eventFilter(watched, event);
    }
};

int PopupExtra(const QComboBox* combo) {
    // Room for the view's frame on both sides, a vertical scroll bar and 24 pixels of margin.
    return 2 * combo->view()->frameWidth() + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
}

void SetEntriesWidth(QComboBox* combo, int width) {
    combo->setProperty(kEntriesWidth, width);
    // Only the list's minimum width grows; the combo field keeps its own width.
    combo->view()->setMinimumWidth(width + PopupExtra(combo));
}

void MeasureEntries(QComboBox* combo, int first, int last, int width) {
    const QFontMetrics metrics = combo->view()->fontMetrics();
    // The width starts from the value passed in, so measuring inserted rows can only widen the
    // list.
    for (int row = first; row <= last; ++row)
        width = qMax(width, metrics.horizontalAdvance(combo->itemText(row)));
    SetEntriesWidth(combo, width);
}

void MeasureAllEntries(QComboBox* combo) {
    // For an empty combo the loop does not run, and the list gets a width of just the extra room.
    MeasureEntries(combo, 0, combo->count() - 1, 0);
}

} // namespace

void FitPopupToEntries(QComboBox* combo) {
    // A valid property means the combo was already fitted, which keeps the connections from being
    // made twice.
    if (!combo || combo->property(kEntriesWidth).isValid())
        return;
    MeasureAllEntries(combo);
    QAbstractItemModel* model = combo->model();
    // Only the model present at this call is watched. Inserted rows are measured on top of the
    // stored width, but removals, resets and changes remeasure from zero, since the widest entry
    // may be gone.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo,
                     [combo](const QModelIndex&, int first, int last) {
                         MeasureEntries(combo, first, last, combo->property(kEntriesWidth).toInt());
                     });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, [combo] { MeasureAllEntries(combo); });
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, [combo] { MeasureAllEntries(combo); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, [combo] { MeasureAllEntries(combo); });
}

void ApplyFieldLook(QWidget* root) {
    if (!root || root->property(kApplied).toBool())
        return;
    // Marked before the walk, so repeated calls return at once; fields added to the root later are
    // not covered.
    root->setProperty(kApplied, true);
    auto* watcher = new ReadOnlyWatcher(root);
    for (QLineEdit* line : root->findChildren<QLineEdit*>()) {
        QObject::connect(line, &QLineEdit::textChanged, line, [line] {
            // setText clears the modified flag; typing sets it.
            if (!line->hasFocus() && !line->isModified())
                line->setCursorPosition(0);
        });
        line->setCursorPosition(0);
        // The line edit inside a combo box is left out of the read-only colouring.
        if (!qobject_cast<QComboBox*>(line->parentWidget())) {
            line->installEventFilter(watcher);
            ShowReadOnlyState(line);
        }
    }
    for (QPlainTextEdit* text : root->findChildren<QPlainTextEdit*>()) {
        text->installEventFilter(watcher);
        ShowReadOnlyState(text);
    }
    for (QTextEdit* text : root->findChildren<QTextEdit*>()) {
        text->installEventFilter(watcher);
        ShowReadOnlyState(text);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        FitPopupToEntries(combo);
}
