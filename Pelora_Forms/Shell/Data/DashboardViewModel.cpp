/*
 * Builds the forms dashboard tiles once, in the constructor, from one set of counts and the
 * template names, after the All Forms tile. templateCount reads the names afresh, while
 * templateTileCount only uses the tiles kept.
 */
#include "DashboardViewModel.h"

#include <algorithm>

#include "CodePointOrder.h"
#include "Constants.h"
#include "FormsUtility.h"
#include "PeloraFormListLocalStore.h"
#include "RealmDBHandler.h"

namespace {

PeloraGridModel tile(const QString &templateName, qsizetype count)
{
    PeloraGridModel model;
    model.templateName = templateName;
    model.count = QString::number(count);
    return model;
}

} // namespace

DashboardViewModel::DashboardViewModel()
{
    const std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database();
    // An unreadable database counts no form.
    const PeloraFormCounts counts = PeloraFormListLocalStore().formCounts(database).value_or(PeloraFormCounts());
    // A failed name lookup gives an empty list, which leaves only the All Forms tile.
    const QStringList names =
        CodePointOrder::sorted(FormsUtility::allTemplateNames(counts, database).value_or(QStringList()));
    QList<PeloraGridModel> tiles;
    tiles.reserve(names.size() + 1);
    // Example: with 7 saved forms and templates named B and A, the tiles are All Forms 7, then A
    // and B, each with its own count as text.
    PeloraGridModel allForms = tile(Constants::NavBar::allFormsTitle(), counts.total);
    // Told apart by what it is: a template may bear the same title.
    allForms.identifier = PeloraGridModel::allFormsIdentifier();
    tiles.append(allForms);
    for (const QString &name : names)
        tiles.append(tile(name, counts.count(name)));
    m_outputModel = std::move(tiles);
}

int DashboardViewModel::templateCount() const
{
    return static_cast<int>(FormsUtility::allTemplateNames().value_or(QStringList()).size());
}

int DashboardViewModel::templateTileCount() const
{
    // The first tile is "All Forms".
    return m_outputModel ? std::max(0, static_cast<int>(m_outputModel->size()) - 1) : 0;
}
