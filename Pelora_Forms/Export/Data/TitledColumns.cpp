#include "TitledColumns.h"

TitledColumns::TitledColumns(const QStringList &header)
{
    place(header);
}

QList<int> TitledColumns::place(const QStringList &titles)
{
    QList<int> result = find(titles);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (result.at(i) >= 0)
            continue;
        // The twins before it in this list all have their columns: one more.
        const QString &title = titles.at(i);
        result[i] = int(m_header.size());
        m_header.append(title);
        m_byTitle[title].append(result.at(i));
    }
    return result;
}

QList<int> TitledColumns::find(const QStringList &titles) const
{
    QList<int> result;
    result.reserve(titles.size());
    QHash<QString, int> seen; // how often each title came before in this list
    for (const QString &title : titles) {
        const int occurrence = seen[title]++;
        const auto found = m_byTitle.constFind(title);
        result.append(found != m_byTitle.constEnd() && occurrence < found->size() ? found->at(occurrence) : -1);
    }
    return result;
}
