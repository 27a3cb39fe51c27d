#include "datahub/recorddialogbase.h"
#include "datahub/rowlookup.h"

#include "datahub/msgbox.h"
#include "datahub/readfailure.h"
#include "datahub/shortdate.h"
#include "datahub/xdatasource.h"
#include "base/debuglog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDebug>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlRelationalDelegate>
#include <QSqlRelationalTableModel>
#include <QSqlTableModel>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace {

// The length in characters of each text column of `table`, by column name.
QHash<QString, int> textColumnLengths(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, int> lengths;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select trim(rf.rdb$field_name), f.rdb$character_length from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = ? and f.rdb$field_type in (14, 37) and f.rdb$character_length > 0"));
    query.addBindValue(table.toUpper());
    if (!query.exec())
        qCDebug(velloranLog) << "column lengths of" << table << query.lastError().text();
    while (query.next())
        lengths.insert(query.value(0).toString(), query.value(1).toInt());
    return lengths;
}

// The text of a plain-text field, or a null string for any other widget.
QString plainText(QWidget *widget)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->toPlainText();
    return QString();
}

// The value stored in the relation column at `index`: the key itself. A relational model shows the
// related text only, so that a row naming none, a row whose related row was deleted and two related rows
// of one name look alike there; the key is read from the cached row where it was set, else from the table.
QVariant storedKey(const QModelIndex &index)
{
    auto *model = qobject_cast<const QSqlRelationalTableModel *>(index.model());
    if (!model)
        return index.data(Qt::EditRole);
    if (model->isDirty(index))
        return model->QSqlTableModel::data(index, Qt::EditRole);
    const QVariant id = model->data(model->index(index.row(), 0), Qt::EditRole);
    if (id.isNull())
        return QVariant();
    const QSqlRecord table = model->database().record(model->tableName());
    QSqlQuery query(model->database());
    query.prepare(QStringLiteral("select %1 from %2 where %3 = ?")
                      .arg(table.fieldName(index.column()), model->tableName(), table.fieldName(0)));
    query.addBindValue(id);
    if (!query.exec() || !query.next()) {
        qCDebug(velloranLog) << "stored key of" << model->tableName() << query.lastError().text();
        return QVariant();
    }
    return query.value(0);
}

bool isRelation(const QModelIndex &index)
{
    auto *model = qobject_cast<const QSqlRelationalTableModel *>(index.model());
    return model && model->relation(index.column()).isValid();
}

// Keys come as one integer type or another, texts as texts: both compare by their text.
bool sameChoice(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// The key of the row of its list an entry of a choice box was read from.
const int ListRowRole = Qt::UserRole + 1;

// The limit a multi-line field of a window was given by limitToColumns.
const char *const ColumnLengthProperty = "columnLength";

// The name the clerk knows `field` by: the text of the label that leads to it.
QString fieldName(QWidget *field)
{
    const QList<QLabel *> labels = field->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() != field)
            continue;
        QString name = label->text().remove(QLatin1Char('&')).trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return name.trimmed();
    }
    return QString();
}

} // namespace

// Qt's relational delegate shows a stored value by moving the combo to the first entry whose text is
// the stored text, and leaves the combo where it stood (on its first entry) when none is; the submit then
// writes that entry. Here a combo shows the entry that holds the stored value, or one made for it, and
// writes only what the clerk picked.
class ChoiceDelegate : public QSqlRelationalDelegate
{
public:
    using QSqlRelationalDelegate::QSqlRelationalDelegate;

    // Combos whose entries hold the keys of a relation.
    QSet<const QComboBox *> keyed;
    // Combos whose entries hold texts stored as they stand.
    QSet<const QComboBox *> listed;
    // Combos headed by an entry for none.
    QSet<const QComboBox *> withNone;
    // The entry a combo was given for a stored value that none of its entries holds: text and value.
    mutable QHash<const QComboBox *, QPair<QString, QVariant>> storedEntry;

    // The entry of `combo` holding `value`; the entry for none for a null value.
    int entryOf(const QComboBox *combo, const QVariant &value) const
    {
        if (value.isNull())
            return withNone.contains(combo) ? 0 : -1;
        for (int entry = withNone.contains(combo) ? 1 : 0; entry < combo->count(); ++entry) {
            if (sameChoice(combo->itemData(entry), value))
                return entry;
        }
        return -1;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (combo && index.isValid() && (keyed.contains(combo) || listed.contains(combo))) {
            showStored(combo, index);
            return;
        }
        if (combo && index.isValid()) {
            // A combo of texts of its own: a text it does not hold shows no entry.
            const QVariant shown = index.data(Qt::DisplayRole);
            const int entry = shown.isNull() ? -1 : combo->findText(shown.toString());
            combo->setCurrentIndex(entry);
            return;
        }
        // A field that takes a number is given the number stored, not the text a list shows it as.
        const QMetaProperty user = editor->metaObject()->userProperty();
        auto *table = qobject_cast<const QSqlTableModel *>(index.model());
        const QVariant stored = table ? table->QSqlTableModel::data(index, Qt::EditRole) : QVariant();
        if (user.isValid() && user.userType() == QMetaType::QVariant && !stored.isNull() && !isRelation(index)) {
            user.write(editor, stored);
            return;
        }
        QSqlRelationalDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (combo && (keyed.contains(combo) || listed.contains(combo))) {
            const QVariant picked = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
            if (sameChoice(picked, opened.value(combo)))
                return;
            // The relational model takes only keys it read when it first needed one, and none is no key
            // at all; the entries were read when the editor opened.
            auto *table = qobject_cast<QSqlTableModel *>(model);
            if (table && keyed.contains(combo))
                table->QSqlTableModel::setData(index, picked, Qt::EditRole);
            else
                model->setData(index, picked, Qt::EditRole);
            return;
        }
        QSqlRelationalDelegate::setModelData(editor, model, index);
    }

private:
    void showStored(QComboBox *combo, const QModelIndex &index) const
    {
        const bool byKey = keyed.contains(combo);
        const QVariant stored = byKey ? storedKey(index) : index.data(Qt::EditRole);
        int entry = entryOf(combo, stored);
        if (entry < 0 && !stored.isNull() && !byKey) {
            // A text no longer offered is shown as it stands. A key whose row is gone has no name left
            // to show: the combo shows no entry, and keeps it all the same.
            const QString text = RecordDialogBase::tr("%1 (as stored)").arg(stored.toString());
            combo->addItem(text, stored);
            storedEntry.insert(combo, {text, stored});
            entry = combo->count() - 1;
        }
        combo->setCurrentIndex(entry);
        opened.insert(combo, stored);
    }

    // The value each combo of stored values opened on.
    mutable QHash<const QComboBox *, QVariant> opened;
};

RecordDialogBase::RecordDialogBase(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , m_dataSource(dataSource)
{
}

RecordDialogBase::~RecordDialogBase()
{
    delete m_mapper;
}

QDataWidgetMapper *RecordDialogBase::createMapper(QAbstractItemModel *model)
{
    delete m_mapper;
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(model);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    keepStoredChoices();
    m_columnLengths.clear();
    // The editors map their fields and then choose the row; the limits follow the fields they mapped.
    connect(m_mapper, &QDataWidgetMapper::currentIndexChanged, this, &RecordDialogBase::limitMappedToColumns);
    connect(m_mapper, &QDataWidgetMapper::currentIndexChanged, this, &RecordDialogBase::chooseRow);
    return m_mapper;
}

void RecordDialogBase::chooseRow()
{
    QAbstractItemModel *model = m_mapper->model();
    openRecord(model->data(model->index(m_mapper->currentIndex(), 0), Qt::EditRole));
}

void RecordDialogBase::openRecord(const QVariant &key)
{
    // A new record has nothing stored to keep: it takes what its fields hold. A saved one is known by
    // its key alone, whatever else it lacks (an older file's row without a date).
    m_newRecord = key.isNull();
    keepOpenedFields();
}

void RecordDialogBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // What the editor set up after choosing the row is what it opened on too.
    if (!m_shown)
        keepOpenedFields();
    m_shown = true;
}

void RecordDialogBase::keepOpenedFields()
{
    m_opened.clear();
    if (m_mapper) {
        for (int column = 0; column < m_mapper->model()->columnCount(); ++column) {
            if (QWidget *widget = m_mapper->mappedWidgetAt(column))
                m_opened.insert(widget, fieldValue(widget));
        }
    }
    for (QWidget *widget : qAsConst(m_watched)) {
        if (widget)
            m_opened.insert(widget, fieldValue(widget));
    }
}

QVariant RecordDialogBase::fieldValue(QWidget *field) const
{
    if (m_mapper && m_mapper->mappedSection(field) >= 0 && !qobject_cast<QComboBox *>(field)
        && !qobject_cast<QAbstractButton *>(field))
        return field->property(m_mapper->mappedPropertyName(field).constData());
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        return edit->acceptRichText() ? edit->toHtml() : edit->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const QVariant entry = combo->currentIndex() >= 0 && combo->currentData().isValid()
                                   ? QVariant(combo->currentData().toString())
                                   : QVariant(combo->currentIndex());
        return QVariantList{entry, combo->currentText()};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(field))
        return button->isCheckable() ? QVariant(int(button->isChecked())) : QVariant();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    const QString text = plainText(field);
    if (!text.isNull())
        return text;
    const QMetaProperty user = field->metaObject()->userProperty();
    return user.isValid() ? user.read(field) : QVariant();
}

void RecordDialogBase::watchFields(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        m_watched << field;
        m_opened.insert(field, fieldValue(field));
    }
}

bool RecordDialogBase::touched(QWidget *field) const
{
    if (m_newRecord || !m_opened.contains(field))
        return true;
    const QVariant opened = m_opened.value(field);
    const QVariant now = fieldValue(field);
    // A field's own texts: a NULL shown empty reads back as an empty text.
    if (opened.type() == QVariant::String && now.type() == QVariant::String)
        return opened.toString() != now.toString();
    return opened != now;
}

void RecordDialogBase::mapConverted(std::initializer_list<QWidget *> fields, int column,
                                    const std::function<QVariant()> &read)
{
    QList<QPointer<QWidget>> from;
    for (QWidget *field : fields) {
        from << field;
        if (!m_watched.contains(field))
            watchFields({field});
    }
    m_converted.append({from, column, read});
}

void RecordDialogBase::trimTouched(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        if (!touched(field))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(field)) {
            if (edit->text() != edit->text().trimmed())
                edit->setText(edit->text().trimmed());
            continue;
        }
        const QString text = plainText(field);
        if (text == text.trimmed())
            continue;
        if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
            edit->setPlainText(text.trimmed());
        else if (auto *edit = qobject_cast<QTextEdit *>(field))
            edit->setPlainText(text.trimmed());
    }
}

void RecordDialogBase::mapDate(QLineEdit *field, int column)
{
    mapConverted({field}, column, [field] { return QVariant(ShortDate::fromText(field->text())); });
}

void RecordDialogBase::trimOnAccept(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields)
        m_trimmed << field;
}

QVariant RecordDialogBase::recordKey() const
{
    QAbstractItemModel *model = m_mapper->model();
    const QModelIndex key = model->index(m_mapper->currentIndex(), 0);
    // As the table holds it, not as a model that shows its numbers formatted gives it.
    if (auto *table = qobject_cast<QSqlTableModel *>(model))
        return table->QSqlTableModel::data(key, Qt::EditRole);
    return key.data(Qt::EditRole);
}

bool RecordDialogBase::setNonClerkValue(int column, const QVariant &value)
{
    return XDataSource::setCellValue(m_mapper->model(), column, m_mapper->currentIndex(), value);
}

bool RecordDialogBase::giveKey(const QString &generator)
{
    const int key = nextKey(generator);
    return key >= 0 && setNonClerkValue(0, key);
}

void RecordDialogBase::limitMappedToColumns()
{
    auto *table = qobject_cast<QSqlTableModel *>(m_mapper->model());
    if (!table)
        return;
    if (m_columnLengths.isEmpty()) {
        const QHash<QString, int> lengths = textColumnLengths(table->database(), table->tableName());
        const QSqlRecord record = table->record();
        auto *relational = qobject_cast<QSqlRelationalTableModel *>(table);
        for (int column = 0; column < record.count(); ++column) {
            // A relation column shows the related table's text; the key it stores is no text.
            if (relational && relational->relation(column).isValid())
                continue;
            const int length = lengths.value(record.fieldName(column).toUpper());
            if (length > 0)
                m_columnLengths.insert(column, length);
        }
    }
    for (auto it = m_columnLengths.cbegin(); it != m_columnLengths.cend(); ++it) {
        if (auto *edit = qobject_cast<QLineEdit *>(m_mapper->mappedWidgetAt(it.key())))
            edit->setMaxLength(qMin(edit->maxLength(), it.value()));
    }
}

// A plain-text field takes any length; one longer than its column is refused here, before the write
// would throw the whole record away.
bool RecordDialogBase::textsFitColumns()
{
    for (auto it = m_columnLengths.cbegin(); it != m_columnLengths.cend(); ++it) {
        QWidget *widget = m_mapper->mappedWidgetAt(it.key());
        if (plainText(widget).size() <= it.value())
            continue;
        tellTooLong(widget, it.value());
        return false;
    }
    return true;
}

bool RecordDialogBase::mapRecord(QSqlTableModel *model, int row, std::initializer_list<MappedField> fields)
{
    QDataWidgetMapper *map = createMapper(model);
    for (const MappedField &field : fields) {
        if (field.property)
            map->addMapping(field.widget, field.column, field.property);
        else
            map->addMapping(field.widget, field.column);
    }
    map->setCurrentIndex(row);
    return isNewRecord();
}

void RecordDialogBase::keepStoredChoices()
{
    // The delegate is a child of the mapper: a new mapper gets a new one.
    if (m_choices)
        return;
    m_choices = new ChoiceDelegate(m_mapper);
    m_mapper->setItemDelegate(m_choices);
}

void RecordDialogBase::fillChoices(QComboBox *combo, const QList<Choice> &entries, const QString &noneText,
                                   bool byKey)
{
    keepStoredChoices();
    const bool again = m_choices->keyed.contains(combo) || m_choices->listed.contains(combo);
    const QVariant current = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    const QVariant currentRow = combo->currentIndex() < 0 ? QVariant() : combo->currentData(ListRowRole);
    const QString currentText = combo->currentText();
    {
        // The editor hears of the entry it ends on, not of the filling.
        const QSignalBlocker quiet(combo);
        combo->clear();
        if (!noneText.isNull())
            combo->addItem(noneText);
        for (const Choice &entry : entries) {
            combo->addItem(entry.text, entry.value);
            combo->setItemData(combo->count() - 1, entry.row, ListRowRole);
        }
        if (m_choices->storedEntry.contains(combo))
            combo->addItem(m_choices->storedEntry.value(combo).first, m_choices->storedEntry.value(combo).second);
        combo->setCurrentIndex(-1);
    }
    if (noneText.isNull())
        m_choices->withNone.remove(combo);
    else
        m_choices->withNone.insert(combo);
    (byKey ? m_choices->keyed : m_choices->listed).insert(combo);
    if (!again)
        return;
    // Filled again while the editor is open (its list was edited from a button beside it): the box stays
    // on the value it stood on, under the new name of its row where the clerk renamed it, else as it was.
    int entry = m_choices->entryOf(combo, current);
    if (entry < 0 && !currentRow.isNull())
        entry = combo->findData(currentRow, ListRowRole);
    if (entry < 0 && !current.isNull()) {
        const QString text = byKey ? currentText : tr("%1 (as stored)").arg(current.toString());
        combo->addItem(text, current);
        m_choices->storedEntry.insert(combo, {text, current});
        entry = combo->count() - 1;
    }
    combo->setCurrentIndex(entry);
}

void RecordDialogBase::offerRelationChoices(QComboBox *combo, QSqlRelationalTableModel *model, int column,
                                            const QString &noneText)
{
    QSqlTableModel *related = model->relationModel(column);
    // The related list is read once per run otherwise: a row added since would not be offered.
    related->select();
    while (related->canFetchMore())
        related->fetchMore();
    const QSqlRelation relation = model->relation(column);
    const int shown = related->fieldIndex(relation.displayColumn());
    const int key = related->fieldIndex(relation.indexColumn());
    QList<Choice> entries;
    for (int row = 0; row < related->rowCount(); ++row) {
        const QVariant value = related->index(row, key).data(Qt::EditRole);
        entries.append({related->index(row, shown).data().toString(), value, value});
    }
    fillChoices(combo, entries, noneText, true);
}

void RecordDialogBase::offerTextChoices(QComboBox *combo, QSuperSqlTableModel *list, int column)
{
    QSqlQuery rows(list->database());
    rows.setForwardOnly(true);
    if (!rows.exec(list->everyRowStatement()))
        ReadFailure::report(rows.lastError());
    // Each text with the key of its row, by which a renamed one is found again.
    QList<Choice> entries;
    while (rows.next()) {
        const QString text = rows.value(column).toString();
        entries.append({text, text, rows.value(0)});
    }
    fillChoices(combo, entries, QString(), false);
}

void RecordDialogBase::offerFixedChoices(QComboBox *combo, const QStringList &texts)
{
    QList<Choice> entries;
    for (const QString &text : texts)
        entries.append({text, text, QVariant()});
    fillChoices(combo, entries, QString(), false);
}

int RecordDialogBase::columnLength(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return textColumnLengths(db, table).value(column.toUpper());
}

void RecordDialogBase::limitToColumns(const QList<TextColumn> &fields)
{
    const QSqlDatabase db = QSqlDatabase::database();
    QHash<QString, QHash<QString, int>> tables;
    for (const TextColumn &text : fields) {
        const QString table = QString::fromLatin1(text.table).toUpper();
        if (!tables.contains(table))
            tables.insert(table, textColumnLengths(db, table));
        const int length = tables.value(table).value(QString::fromLatin1(text.column).toUpper());
        if (length <= 0)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(text.field))
            edit->setMaxLength(qMin(edit->maxLength(), length));
        else
            text.field->setProperty(ColumnLengthProperty, length);
    }
}

void RecordDialogBase::tellTooLong(QWidget *field, int length)
{
    const QString name = fieldName(field);
    MsgBox::information(field->window(),
                        name.isEmpty()
                            ? tr("The text is too long: this field holds at most %1 characters.").arg(length)
                            : tr("The text of \"%1\" is too long: this field holds at most %2 characters.")
                                  .arg(name)
                                  .arg(length));
    field->setFocus();
}

bool RecordDialogBase::textsFit(const QList<QWidget *> &fields)
{
    for (QWidget *field : fields) {
        const int length = field->property(ColumnLengthProperty).toInt();
        if (length > 0 && plainText(field).size() > length) {
            tellTooLong(field, length);
            return false;
        }
    }
    return true;
}

bool RecordDialogBase::requireText(const QString &text, const QString &message)
{
    if (!text.trimmed().isEmpty())
        return true;
    MsgBox::information(this, message);
    return false;
}

bool RecordDialogBase::requireUnique(const QString &sql, const QVariant &value, const QString &message)
{
    return requireUnique(sql, QVariantList{value}, message);
}

bool RecordDialogBase::requireUnique(const QString &sql, const QVariantList &values, const QString &message)
{
    switch (RowLookup::find(m_dataSource->query(), sql, values)) {
    case RowLookup::NotFound:
        return true;
    case RowLookup::Found:
        MsgBox::information(this, message);
        return false;
    case RowLookup::Failed:
        break;
    }
    RowLookup::refuse(this);
    return false;
}

bool RecordDialogBase::requireUniqueToRow(const QString &sql, const QVariant &value, QAbstractItemModel *model,
                                          int row, const QString &message)
{
    return requireUnique(sql, QVariantList{value, model->data(model->index(row, 0), Qt::EditRole)}, message);
}

bool RecordDialogBase::confirmIfFound(const QString &sql, const QVariantList &values, const QString &question)
{
    switch (RowLookup::find(m_dataSource->query(), sql, values)) {
    case RowLookup::NotFound:
        return true;
    case RowLookup::Found:
        return MsgBox::question(this, question) == QMessageBox::Yes;
    case RowLookup::Failed:
        break;
    }
    RowLookup::refuse(this);
    return false;
}

bool RecordDialogBase::requireCount(QLineEdit *field, const QString &name)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return true;
    bool read = false;
    const int count = field->locale().toInt(text, &read);
    const auto *range = qobject_cast<const QIntValidator *>(field->validator());
    if (read && (!range || (count >= range->bottom() && count <= range->top()))) {
        if (field->text() != QString::number(count))
            field->setText(QString::number(count));
        return true;
    }
    MsgBox::information(this, tr("%1 takes a whole number from %2 to %3: \"%4\" is not one.")
                                  .arg(name)
                                  .arg(range ? range->bottom() : 0)
                                  .arg(range ? range->top() : std::numeric_limits<int>::max())
                                  .arg(text));
    field->setFocus();
    return false;
}

bool RecordDialogBase::confirmSubmit()
{
    return MsgBox::question(this, tr("Are you sure you want to submit data")) == QMessageBox::Yes;
}

int RecordDialogBase::nextKey(const QString &generator)
{
    QSqlQuery *query = m_dataSource->query();
    query->clear();
    query->exec(QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(generator));
    if (!query->first()) {
        qCDebug(velloranLog) << query->lastError().text();
        query->clear();
        MsgBox::information(this, tr("database error"));
        return -1;
    }
    const int key = query->value(0).toInt();
    query->clear();
    return key;
}

bool RecordDialogBase::submitMapper(const QString &failure)
{
    // The fields the clerk left as they opened are not written: the row keeps what it holds. The changed
    // ones are put as the mapper's own submit puts them (a choice box through the delegate, which knows
    // what its entries store, any other field by its mapped property), the mappings left as they are.
    QAbstractItemModel *model = m_mapper->model();
    const int row = m_mapper->currentIndex();
    for (int column = 0; column < model->columnCount(); ++column) {
        QWidget *widget = m_mapper->mappedWidgetAt(column);
        if (!widget || !touched(widget))
            continue;
        if (qobject_cast<QComboBox *>(widget))
            m_mapper->itemDelegate()->setModelData(widget, model, model->index(row, column));
        else
            model->setData(model->index(row, column), widget->property(m_mapper->mappedPropertyName(widget)),
                           Qt::EditRole);
    }
    bool submitted = true;
    for (const ConvertedField &converted : qAsConst(m_converted)) {
        const bool changed = std::any_of(converted.fields.cbegin(), converted.fields.cend(),
                                         [this](const QPointer<QWidget> &field) { return field && touched(field); });
        const QVariant value = changed ? converted.read() : QVariant();
        if (!value.isValid())
            continue;
        const QModelIndex index = model->index(row, converted.column);
        // A relational model takes only keys it read when it first needed one; a pick is a key it may
        // not have read yet.
        auto *table = qobject_cast<QSqlTableModel *>(model);
        submitted = (table && isRelation(index) ? table->QSqlTableModel::setData(index, value, Qt::EditRole)
                                                : model->setData(index, value, Qt::EditRole))
                    && submitted;
    }
    submitted = model->submit() && submitted;
    if (submitted)
        return true;
    QString text = failure.isEmpty() ? tr("Unable to submit data") : failure;
    if (auto *model = qobject_cast<QSqlQueryModel *>(m_mapper->model())) {
        qCDebug(velloranLog) << model->lastError().text();
        if (model->lastError().isValid())
            text = QStringLiteral("%1: %2").arg(text, model->lastError().text().trimmed());
    }
    MsgBox::information(this, text);
    return false;
}

bool RecordDialogBase::acceptRecord(const QString &generator, const QString &failure)
{
    if (!submitSteps(generator, failure))
        return false;
    QDialog::accept();
    return true;
}

bool RecordDialogBase::saveRecord(const QString &generator, const QString &failure)
{
    const int row = m_mapper->currentIndex();
    if (!submitSteps(generator, failure))
        return false;
    // A write that read the table again has left the mapper on no row: it is put back on its own, which
    // takes what the fields show as opened.
    if (m_mapper->currentIndex() != row)
        m_mapper->setCurrentIndex(row);
    else
        openRecord(recordKey());
    return true;
}

bool RecordDialogBase::rowChanged() const
{
    auto *table = qobject_cast<QSqlTableModel *>(m_mapper->model());
    const int row = m_mapper->currentIndex();
    if (!table || row < 0)
        return false;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isDirty(table->index(row, column)))
            return true;
    }
    return false;
}

bool RecordDialogBase::submitSteps(const QString &generator, const QString &failure)
{
    if (m_asks && !confirmSubmit())
        return false;
    if (recordKey().isNull() && !generator.isEmpty() && !giveKey(generator))
        return false;
    // A text is measured as the clerk typed it, outer blanks and all.
    if (!textsFitColumns())
        return false;
    for (QWidget *field : qAsConst(m_trimmed)) {
        if (field)
            trimTouched({field});
    }
    return submitMapper(failure) && afterSubmit();
}
