#pragma once

#include <QDockWidget>
#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QLineEdit;
class QComboBox;
class QTableWidget;
class QToolButton;
class TDesignItem;
class TDsnStage;

// One colour a colour row offers: its name and value as the property holds it;
// an invalid shown colour draws the swatch as "no colour of its own".
struct TDsnSwatch {
    QString name;
    int value = 0;
    QColor shown;
};

// One row a designer wants in its inspector: the property, the title it is
// shown under, and whether it has a "..." button. A colour row with swatches
// is a short list of them instead of a text.
struct TDsnPropertyRow {
    QString property;
    QString title;
    bool button = false;
    QList<TDsnSwatch> swatches = {};
};

// The object inspector: a window with a two-column property grid for the
// selection of one stage. Rows are the properties its designer asks for that
// every selected object has; values are edited in place, and a row's "..."
// button raises buttonClicked with the property name and its value, which
// the handler may change. Every new value, typed or chosen, takes one path:
// a step on the stage's undo stack.
//
// It floats above the other windows and, once shown for a designer inside the
// main window, docks at the main window's left or right side. The owner still
// deletes it. One inspector belonging to a dialog stays a floating window of
// that dialog.
class TDsnInspector : public QDockWidget
{
    Q_OBJECT

public:
    explicit TDsnInspector(QWidget *parent = nullptr);
    ~TDsnInspector() override;

    void setProperties(const QList<TDsnPropertyRow> &rows);
    void setHeadings(const QString &property, const QString &value);
    void setColumnWidths(int property, int value);
    void setStage(TDsnStage *stage);
    TDsnStage *stage() const { return m_stage; }
    QList<TDesignItem *> selection() const;
    // Rebuilds the rows from the stage's selection.
    void refresh();
    // Shows this inspector and hides the one shown so before: only the
    // active window's inspector is on screen. It takes the place the shown
    // one had: docked in the same area, or floating at its own placement.
    void showAlone();
    // The inspector shown last by showAlone(), while it exists.
    static TDsnInspector *current();
    // The main window it docks in; none before it was first shown, nor for
    // one belonging to a dialog.
    QMainWindow *mainWindow() const { return m_main; }
    // Where it is: a dock area, or NoDockWidgetArea while floating or not
    // in a main window.
    Qt::DockWidgetArea place() const;

    // Shown for the first time inside the main window, it joins the main
    // window's dock areas.
    void setVisible(bool visible) override;

    QTableWidget *grid() const { return m_grid; }
    QStringList rowTitles() const;
    bool hasRow(const QString &property) const;
    QString valueText(const QString &property) const;
    // As if the user typed the text into the row and pressed Enter; false
    // when there is no such row or the text does not fit the property.
    bool setValueText(const QString &property, const QString &text);
    // As if the user pressed the row's "..." button.
    bool pressButton(const QString &property);
    QLineEdit *editorFor(const QString &property) const;
    // The swatch list of a colour row; null for other rows.
    QComboBox *swatchesFor(const QString &property) const;

    // The text a value is shown as, and the value a text stands for.
    static QString textOf(const TDesignItem &item, const QString &property);
    static bool applyText(TDesignItem &item, const QString &property, const QString &text);
    // The value a text stands for in the property; false when it stands for none
    // or the object may not take it (position or size of a fixed object).
    static bool valueOf(const TDesignItem &item, const QString &property, const QString &text, QVariant *value);

Q_SIGNALS:
    void buttonClicked(const QList<TDesignItem *> &selection, const QString &property, QVariant *value);
    // A value an object refused, with its reason; the value shown is the old one.
    void refused(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Row {
        TDsnPropertyRow want;
        QLineEdit *edit = nullptr;
        QComboBox *combo = nullptr;
        QComboBox *swatches = nullptr;
        QToolButton *button = nullptr;
    };

    void updateValues(TDesignItem *changed);
    const Row *findRow(const QString &property) const;
    bool commit(const QString &property, const QString &text);
    bool commitValue(const QString &property, const QVariant &value);
    void buttonPressed(const QString &property);
    void keepWheelForScrolling(QComboBox *combo);
    void adopt();
    void standAlone();
    void takeOver();
    void noteFloatingPlace();
    void takePlace(Qt::DockWidgetArea area);
    void floated(bool floating);
    void placeChanged();
    void placeBesideClientArea();
    void showSwatch(const Row &row, int value);

    QTableWidget *m_grid;
    QList<TDsnPropertyRow> m_rowsWanted;
    QList<Row> m_rows;
    QPointer<TDsnStage> m_stage;
    QPointer<QMainWindow> m_main;
    bool m_updating = false;
    bool m_adopting = false;
    bool m_standAlone = false;
};
