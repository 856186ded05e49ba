/*
 * Builds the SQL for the configured indexes. fieldIndex gives one CREATE INDEX on a text column.
 * listFill gives two count columns on the owner table and an UPDATE that recounts them from the
 * list table. It also gives four triggers that keep the counts current when entries are added or
 * removed, when a linked record is deleted, and when a linked text changes between empty and
 * filled. The added columns must exist before the rebuild statements run, in order.
 */
#include "ObjectIndexSql.h"

#include "ObjectTableSql.h"

namespace {

// Yields 1 for a non-empty text and 0 for an empty one or null. The length of null is null, and
// coalesce turns it into 0, so '' gives 0 and 'a' gives 1.
QString filled(const QString &value)
{
    return QStringLiteral("coalesce(length(%1)>0,0)").arg(value);
}

} // namespace

ObjectIndexSql::Statements ObjectIndexSql::fieldIndex(const ObjectTypeDescription &type, const QString &field)
{
    // For type T and field f the name is T._index.f.
    const QString name = type.name() + QStringLiteral("._index.") + field;
    Statements s;
    s.names = {name};
    // IF NOT EXISTS makes the single statement harmless when the index is already present.
    s.rebuild = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
            .arg(ObjectTableSql::quoted(name), ObjectTableSql::quoted(type.name()), ObjectTableSql::quoted(field))};
    return s;
}

// The "_fill." prefix gives the column the layer's "_" start, so it cannot clash with a record
// field. The list field f gives "_fill.f.entries".
QString ObjectIndexSql::entriesColumn(const QString &listField)
{
    return ObjectTableSql::quoted(QStringLiteral("_fill.") + listField + QStringLiteral(".entries"));
}

QString ObjectIndexSql::filledColumn(const QString &listField)
{
    return ObjectTableSql::quoted(QStringLiteral("_fill.") + listField + QStringLiteral(".filled"));
}

ObjectIndexSql::Statements ObjectIndexSql::listFill(const ObjectTypeDescription &owner, const QString &listField,
                                                    const ObjectTypeDescription &linked, const QString &textField)
{
    // The four trigger names share this base: owner T and list f give T._fill.f.add, .remove,
    // .unlink and .change.
    const QString base = owner.name() + QStringLiteral("._fill.") + listField;
    const QString ownerTable = ObjectTableSql::quoted(owner.name());
    // The list's table holds one row per entry, with "owner" and "value" holding the _id of the
    // owner and of the linked record.
    const QString list = ObjectTableSql::quoted(owner.name() + QLatin1Char('.') + listField);
    const QString target = ObjectTableSql::quoted(linked.name());
    const QString text = ObjectTableSql::quoted(textField);
    const QString entries = entriesColumn(listField);
    const QString full = filledColumn(listField);
    const QString add = ObjectTableSql::quoted(base + QStringLiteral(".add"));
    const QString remove = ObjectTableSql::quoted(base + QStringLiteral(".remove"));
    const QString unlink = ObjectTableSql::quoted(base + QStringLiteral(".unlink"));
    const QString change = ObjectTableSql::quoted(base + QStringLiteral(".change"));
    // How often an owner's list holds the linked record `id`.
    const QString uses = QStringLiteral("(SELECT count(*) FROM %1 AS l WHERE l.\"owner\"=%2.\"_id\" AND "
                                        "l.\"value\"=%3)")
                             .arg(list, ownerTable);
    // The remaining placeholder takes old or new "_id" later. This limits an UPDATE to owners
    // whose list holds that record at least once.
    const QString owners = QStringLiteral("\"_id\" IN (SELECT \"owner\" FROM %1 WHERE \"value\"=%2)").arg(list);

    Statements s;
    s.names = {base + QStringLiteral(".add"), base + QStringLiteral(".remove"), base + QStringLiteral(".unlink"),
               base + QStringLiteral(".change")};
    s.table = owner.name();
    s.columns = {QStringLiteral("_fill.") + listField + QStringLiteral(".entries"),
                 QStringLiteral("_fill.") + listField + QStringLiteral(".filled")};
    // NOT NULL DEFAULT 0 lets the columns be added to a table that already has rows. The rebuild
    // UPDATE then sets their real values.
    for (const QString &column : {entries, full})
        s.addColumns
            << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER NOT NULL DEFAULT 0").arg(ownerTable, column);
    // The CREATE TRIGGER statements below have no IF NOT EXISTS, so any earlier triggers of these
    // names are dropped first.
    for (const QString &trigger : {add, remove, unlink, change})
        s.rebuild << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger);
    // Recounts both columns from scratch, and each list row counts, duplicates included. For
    // example, three entries, two linking records with text 'x' and one linking a record with
    // empty text, give 3 and 2.
    s.rebuild << QStringLiteral("UPDATE %1 SET %2=(SELECT count(*) FROM %3 AS l WHERE l.\"owner\"=%1.\"_id\"),"
                                "%4=(SELECT count(*) FROM %3 AS l JOIN %5 AS t ON t.\"_id\"=l.\"value\" WHERE "
                                "l.\"owner\"=%1.\"_id\" AND length(t.%6)>0)")
                     .arg(ownerTable, entries, list, full, target, text);
    // An entry added or removed counts itself and, by the record it links to, its fill.
    s.rebuild << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN UPDATE %3 SET %4=%4+1,%5=%5+coalesce(("
                                "SELECT %6 FROM %7 WHERE \"_id\"=new.\"value\"),0) WHERE \"_id\"=new.\"owner\"; END")
                     .arg(add, list, ownerTable, entries, full, filled(text), target);
    // A linked record being deleted is gone before its entries cascade away,
    // so its share of the fill leaves first (below) and the entries count 0.
    s.rebuild << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN UPDATE %3 SET %4=%4-1,%5=%5-coalesce(("
                                "SELECT %6 FROM %7 WHERE \"_id\"=old.\"value\"),0) WHERE \"_id\"=old.\"owner\"; END")
                     .arg(remove, list, ownerTable, entries, full, filled(text), target);
    // Subtracts uses, the number of this owner's entries for the deleted record. An owner listing
    // a filled record twice loses 2. The change trigger after it adds or removes the same
    // per-owner count, multiplied by +1 or -1.
    s.rebuild << QStringLiteral(
                     "CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN %3 BEGIN UPDATE %4 SET %5=%5-%6 WHERE %7; END")
                     .arg(unlink, target, filled(QStringLiteral("old.") + text), ownerTable, full,
                          uses.arg(QStringLiteral("old.\"_id\"")), owners.arg(QStringLiteral("old.\"_id\"")));
    // A linked record's value changing between empty and filled, wherever it is listed.
    s.rebuild << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4<>%5 BEGIN UPDATE %6 SET "
                                "%7=%7+(%5-%4)*%8 WHERE %9; END")
                     .arg(change, text, target, filled(QStringLiteral("old.") + text),
                          filled(QStringLiteral("new.") + text), ownerTable, full,
                          uses.arg(QStringLiteral("new.\"_id\"")), owners.arg(QStringLiteral("new.\"_id\"")));
    // names lists only the four triggers. The count columns are reported separately through table
    // and columns.
    return s;
}
