#include "VistrelBase.h"

#include "ListTableView.h"
#include "ListTableViewDelegate.h"
#include "ListViewDragDelegate.h"
#include "ListViewDropDelegate.h"

#include <QLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace Tavrix {

namespace {
VistrelBase::NavigationBarHider &defaultHider()
{
    static VistrelBase::NavigationBarHider hider;
    return hider;
}
} // namespace

VistrelBase::VistrelBase(QWidget *parent) : QWidget(parent), navigationBarHider(defaultHider())
{
    setObjectName(QStringLiteral("tavrixList"));
}

VistrelBase::~VistrelBase()
{
    // The table goes first: it must not reach delegates that go with us.
    delete m_table;
}

void VistrelBase::setDefaultNavigationBarHider(NavigationBarHider hider)
{
    defaultHider() = std::move(hider);
}

VistrelBase::NavigationBarHider VistrelBase::defaultNavigationBarHider()
{
    return defaultHider();
}

ListTableView *VistrelBase::listTableView()
{
    if (!m_table)
        m_table = new ListTableView(this);
    return m_table;
}

void VistrelBase::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void VistrelBase::viewDidLoad()
{
    // Whether there is a bar to hide is decided now: a list loaded before it
    // was put into a screen finds none.
    const NavigationBarHider hider = navigationBarHider;
    if (hider)
        hider(this);
    configureTable();
    layoutTable();
}

void VistrelBase::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void VistrelBase::layoutTable()
{
    ListTableView *table = listTableView();
    auto *box = qobject_cast<QVBoxLayout *>(layout());
    if (!box) {
        box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    if (box->indexOf(table) < 0)
        box->addWidget(table);
    // Shown and sized now, not a turn later (as the layout would), so rows
    // given right after loading are laid out at once.
    table->show();
    box->activate();
}

void VistrelBase::listReload()
{
    listTableView()->reloadData();
}

void VistrelBase::call(const IndexPathAction &action, const IndexPath &indexPath)
{
    // A copy: the closure may replace itself.
    const IndexPathAction copy = action;
    if (copy)
        copy(indexPath);
}

void VistrelBase::deleteRow(const IndexPath &indexPath)
{
    call(deleteAction, indexPath);
}

void VistrelBase::copyRow(const IndexPath &indexPath)
{
    call(copyAction, indexPath);
}

void VistrelBase::editRow(const IndexPath &indexPath)
{
    call(editAction, indexPath);
}

void VistrelBase::setPasswordRow(const IndexPath &indexPath)
{
    call(setPasswordAction, indexPath);
}

void VistrelBase::syncRow(const IndexPath &indexPath)
{
    call(syncAction, indexPath);
}

void VistrelBase::moreRow(const IndexPath &indexPath)
{
    call(moreAction, indexPath);
}

void VistrelBase::emailRow(const IndexPath &indexPath)
{
    call(emailAction, indexPath);
}

QString VistrelBase::describeRows(const QList<ListUIModelPtr> &rows)
{
    QStringList items;
    items.reserve(rows.size());
    for (const ListUIModelPtr &row : rows)
        items.append(QStringLiteral("<Tavrix.ListUIModel: 0x%1>").arg(reinterpret_cast<quintptr>(row.get()), 0, 16));
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace Tavrix
