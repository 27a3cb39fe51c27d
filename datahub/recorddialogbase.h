#ifndef RECORDDIALOGBASE_H
#define RECORDDIALOGBASE_H

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>

class ChoiceDelegate;
class QAbstractItemModel;
class QComboBox;
class QDataWidgetMapper;
class QLineEdit;
class QSqlDatabase;
class QSqlRelationalTableModel;
class QSqlTableModel;
class QSuperSqlTableModel;
class XDataSource;

// The acceptance steps every record editor shares, in the order the office knows them: required fields,
// a uniqueness lookup, the question, a new key from the table's generator, then the mapper's submit
// into the model's cached row. Each step shows its own message and says whether to go on; a refusal
// leaves the editor open with what was typed. The editor writes nothing to the database itself: the
// window that opened it writes or reverts the row; a notice and a letter, whose Save writes at once, do
// it in afterSubmit.
//
// How an editor writes back, the one rule for all of them: every field, mapped as it stands or through a
// conversion of the editor's (a date parsed from a line edit, a flag shown as two buttons, an amount), is
// compared with what it showed once the editor was set up (after the editor's own tidying), and only a
// field the clerk changed is written. An untouched field leaves the record as it holds it (a NULL, outer
// blanks, a third decimal); what the clerk typed is what is stored, less the outer blanks where the
// editor trims them. A choice list filled again while the editor is open keeps the value its box stood
// on. A record is new when it has no key, and a new record takes what all its fields hold. What the row
// is given that the clerk did not type (a default of a new row, its key, what a picker chose) goes in by
// setNonClerkValue. Every editor ends in acceptRecord (saveRecord where it stays open): the question, a
// key for a row that has none, the one submit. The tenant's vehicles, pets and occupants are rows of
// the tenant editor's lists, which that editor writes once their editor is accepted; the program
// options are one record whose columns are the setup rows, which writes them as it is submitted. Every
// editor takes this one route.
class RecordDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit RecordDialogBase(XDataSource *dataSource, QWidget *parent = nullptr);
    ~RecordDialogBase() override;

    // A text field whose column the window's model does not name (a payment's, a setting's, whose row
    // is one of many): the table and column its text is written to.
    struct TextColumn
    {
        QWidget *field;
        const char *table;
        const char *column;
    };
    // Each field takes no more characters than its column holds, the length read from the database: a
    // line edit refuses more as it is typed; a multi-line field is checked by textsFit.
    static void limitToColumns(const QList<TextColumn> &fields);
    // False, after naming the first multi-line field that holds more than its column, and its limit
    // (the field then has the focus), while the window is still open with everything typed.
    static bool textsFit(const QList<QWidget *> &fields);
    // The length in characters of a text column; 0 when it has none or it cannot be read.
    static int columnLength(const QSqlDatabase &db, const QString &table, const QString &column);

protected:
    XDataSource *dataSource() const { return m_dataSource; }
    QDataWidgetMapper *mapper() const { return m_mapper; }

    // The editor's mapper on `model`, submitting only when asked. Each line edit it shows a text
    // column in takes no more characters than the column holds.
    QDataWidgetMapper *createMapper(QAbstractItemModel *model);
    // One field of the editor: its widget, the model column it shows and, where the widget's user
    // property is not the one to map, the property to map instead.
    struct MappedField
    {
        QWidget *widget;
        int column;
        const char *property = nullptr;
    };
    // The editor's mapper on `model` with `fields`, on `row`. True when the row has no key yet: a new
    // record.
    bool mapRecord(QSqlTableModel *model, int row, std::initializer_list<MappedField> fields);

    // The combo boxes of the mapper change the row only when the clerk picks another entry than the
    // one they opened on. An entry holds what it stores (a key, a text), and the combo opens on the
    // entry that holds the stored value, so that of two rows of one name the one stored is shown. A
    // stored text that no entry holds (one no longer listed) is shown as an entry of its own, marked as
    // stored; a stored key whose row is gone (a vendor since deleted) shows no entry. Either is kept
    // unless the clerk picks another. Called after
    // createMapper, before the row is chosen; createMapper calls it itself.
    void keepStoredChoices();
    // Fills `combo` with the rows that the relation of `column` of `model` offers, each entry holding
    // its key, headed by `noneText` for a row that names none (no such entry where `noneText` is null).
    // The key of the entry the clerk picks (null for none) goes into the row. Offered again (after the
    // list was edited), the combo keeps the entry it stood on.
    void offerRelationChoices(QComboBox *combo, QSqlRelationalTableModel *model, int column,
                              const QString &noneText = QString());
    // Fills `combo` with the texts of `column` of every row of the table of `list`, in the list's order,
    // for a column that stores the text itself (a card type, a bill's type). The rows are read from the
    // table, not taken from the shared model, which holds only what a list window last searched for.
    void offerTextChoices(QComboBox *combo, QSuperSqlTableModel *list, int column);
    // The same with texts of the editor's own, stored as they stand (a status, a payment method).
    // Filled again while the editor is open, a box stays on the value it stood on (under its new name
    // where its row was renamed), kept unless the clerk picks another.
    void offerFixedChoices(QComboBox *combo, const QStringList &texts);

    // A field of the row that the editor shows converted (a date as the desktop writes it, a flag as two
    // buttons, a pick as a suite's name): `read` turns what `fields` show into the value of `column`. It
    // is written with the mapped fields when the clerk changed any of `fields`; an invalid value from
    // `read` writes nothing. Given once the fields show the record.
    void mapConverted(std::initializer_list<QWidget *> fields, int column, const std::function<QVariant()> &read);
    // The same for a date typed as the desktop writes one (ShortDate); a field left empty is a NULL.
    void mapDate(QLineEdit *field, int column);
    // Whether the clerk changed `field` (mapped or converted) from what it showed when the editor was set
    // up: always for a new record. Outer blanks count: "  Smith" retyped "Smith" is changed.
    bool touched(QWidget *field) const;
    // Each field the clerk changed (a line edit, a plain-text field) loses its outer blanks; an untouched
    // one keeps what it shows.
    void trimTouched(std::initializer_list<QWidget *> fields);
    // Fields that acceptRecord rids of their outer blanks, where the clerk changed them, once the
    // question is answered Yes and each text is found to fit its column.
    void trimOnAccept(std::initializer_list<QWidget *> fields);
    bool isNewRecord() const { return m_newRecord; }
    // The key of the mapper's row; null until a new row is given one.
    QVariant recordKey() const;
    // A value of the mapper's row that is not the clerk's: a default of a new row, a key, the row a
    // picker chose. It goes into the row at once, whatever the fields show, and is written with it.
    bool setNonClerkValue(int column, const QVariant &value);
    // A key from `generator` into the mapper's row, which has none: false after "database error" when
    // the generator gives none. An editor whose sub-rows need the key draws it as it opens.
    bool giveKey(const QString &generator);
    // False, after showing `message`, when nothing but blanks was typed.
    bool requireText(const QString &text, const QString &message);
    // Runs `sql` with `value` bound to its one placeholder on the hub's shared query. False, after
    // showing `message`, when a row comes back.
    bool requireUnique(const QString &sql, const QVariant &value, const QString &message);
    // Runs `sql` with `values` bound to its placeholders on the hub's shared query. When a row comes
    // back the user is asked `question`: true when nothing was found or the answer is Yes.
    bool confirmIfFound(const QString &sql, const QVariantList &values, const QString &question);
    // The same with one value for each placeholder, in order.
    bool requireUnique(const QString &sql, const QVariantList &values, const QString &message);
    // The same for a value that only the edited row may hold: `sql` binds `value` and then the key of
    // `row` of `model` (null for a new row), so that the row itself is left out of the lookup.
    bool requireUniqueToRow(const QString &sql, const QVariant &value, QAbstractItemModel *model, int row,
                            const QString &message);
    // False, after naming the field (`name`) and what it takes, when `field` holds something other than a
    // whole number its validator allows: a figure the column cannot hold would be stored as 0. A number
    // typed with group signs is put back plain, as the column takes it.
    bool requireCount(QLineEdit *field, const QString &name);
    // "Are you sure you want to submit data"; true on Yes.
    bool confirmSubmit();
    // The next value of `generator`; -1 after showing "database error" when it gives no row.
    int nextKey(const QString &generator);
    // The way every editor ends, once its own checks passed: confirmSubmit; for a row without a key a
    // key from `generator` (a row whose key the database's trigger gives has none named); each mapped
    // text measured against its column; the fields of trimOnAccept trimmed; the fields the clerk changed
    // into the model's cached row by submitMapper, showing `failure` when the model refuses; afterSubmit;
    // then the editor closes as accepted. False, with the editor left open, when any step refuses.
    bool acceptRecord(const QString &generator = QString(), const QString &failure = QString());
    // The same steps for an editor that stays open after a save (a notice, a letter): what it shows then
    // is what a further save compares with.
    bool saveRecord(const QString &generator = QString(), const QString &failure = QString());
    // For an editor whose save is not asked about (its own Save button, which says what it does).
    void submitWithoutQuestion() { m_asks = false; }
    // Whether the mapper's row holds a change not yet written to the database.
    bool rowChanged() const;
    // What an editor writes beside its row once the row is submitted (false keeps the editor open).
    virtual bool afterSubmit() { return true; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Each text column of the mapper's table shown in a widget of the editor: its length in characters.
    void limitMappedToColumns();
    bool textsFitColumns();
    void chooseRow();
    // The record the editor shows, by its key, once its fields show the record: a null key is a new
    // record.
    void openRecord(const QVariant &key);
    // Fields of mapConverted, watched as the mapped ones are.
    void watchFields(std::initializer_list<QWidget *> fields);
    // What each field shows now is what it opened on: after a save that keeps the editor open.
    void keepOpenedFields();
    // The fields the clerk changed (touched()) into the model's cached row, each other field leaving the
    // row as it holds it; false after showing `failure` when the model refuses.
    bool submitMapper(const QString &failure);
    // The steps acceptRecord and saveRecord share.
    bool submitSteps(const QString &generator, const QString &failure);
    // An entry of a choice box: its text, what it stores, and the key of the row it was read from.
    struct Choice
    {
        QString text;
        QVariant value;
        QVariant row;
    };
    // `entries` into `combo`, after `noneText` where it is not null.
    void fillChoices(QComboBox *combo, const QList<Choice> &entries, const QString &noneText, bool byKey);
    // What `field` holds, as touched() compares it.
    QVariant fieldValue(QWidget *field) const;
    // Names `field` by its label and says how many characters its column holds.
    static void tellTooLong(QWidget *field, int length);

    XDataSource *m_dataSource = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    QPointer<ChoiceDelegate> m_choices;
    QHash<int, int> m_columnLengths;
    QList<QPointer<QWidget>> m_watched;
    // What each mapped and watched field showed once the editor was set up: taken when the mapper
    // chooses the row, and again when the editor is first shown, after its own setting up.
    QHash<const QWidget *, QVariant> m_opened;
    // The fields of mapConverted, with the column each is written to and its conversion.
    struct ConvertedField
    {
        QList<QPointer<QWidget>> fields;
        int column;
        std::function<QVariant()> read;
    };
    QList<ConvertedField> m_converted;
    QList<QPointer<QWidget>> m_trimmed;
    bool m_newRecord = true;
    bool m_asks = true;
    bool m_shown = false;
};

#endif // RECORDDIALOGBASE_H
