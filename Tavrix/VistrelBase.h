#pragma once

#include "DragDelegates.h"
#include "DropDelegates.h"
#include "IndexPath.h"
#include "ListDataSource.h"
#include "ListDelegates.h"
#include "Model/ListUIModel.h"
#include "WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Tavrix {

class ListTableView;
class ListTableViewDelegate;
class ListViewDragDelegate;
class ListViewDropDelegate;

// The untyped half of the list screen (Vistrel adds the cell and row
// types): the table, the row-action closures, loading, and the delegates'
// reports mapped to the closures. It reports taps and actions only through
// closures; it never navigates, stores or shows alerts.
//
// It is a plain widget: the embedding screen puts it in its own view and
// calls loadViewIfNeeded() where the list is to load (at the latest the list
// loads when first shown).
class VistrelBase : public QWidget,
                    public ListDelegates,
                    public ListDataSource,
                    public DragDelegates,
                    public DropDelegates {
    Q_OBJECT
public:
    using IndexPathAction = std::function<void(const IndexPath &indexPath)>;
    // Hides the navigation bar of the screen that encloses the list, if there
    // is one; given the list when it loads.
    using NavigationBarHider = std::function<void(QWidget *list)>;

    explicit VistrelBase(QWidget *parent = nullptr);
    ~VistrelBase() override;

    IndexPathAction deleteAction;
    IndexPathAction editAction;
    IndexPathAction emailAction;
    IndexPathAction syncAction;
    IndexPathAction moreAction;
    IndexPathAction copyAction;
    IndexPathAction setPasswordAction;

    // Set by the app once (at start-up); each new list takes it.
    static void setDefaultNavigationBarHider(NavigationBarHider hider);
    static NavigationBarHider defaultNavigationBarHider();
    // This list's hook, run once as it loads, before its first configureTable.
    NavigationBarHider navigationBarHider;

    // Made on first use.
    ListTableView *listTableView();
    std::shared_ptr<ListTableViewDelegate> listDelegate;
    std::shared_ptr<ListViewDragDelegate> listDragDelegate;
    std::shared_ptr<ListViewDropDelegate> listDropDelegate;

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // Rebuilds the data source and the delegates from the view model's rows
    // and switches drag and drop on; listReload() then shows them.
    virtual void configureTable() = 0;
    // Puts the table in this widget, filling it.
    void layoutTable();
    void listReload();

    // ListDelegates: the row actions, each to its closure.
    void deleteRow(const IndexPath &indexPath) override;
    void copyRow(const IndexPath &indexPath) override;
    void editRow(const IndexPath &indexPath) override;
    void setPasswordRow(const IndexPath &indexPath) override;
    void syncRow(const IndexPath &indexPath) override;
    void moreRow(const IndexPath &indexPath) override;
    void emailRow(const IndexPath &indexPath) override;

    // The printed form of a list of rows, for the console.
    static QString describeRows(const QList<ListUIModelPtr> &rows);

protected:
    virtual void viewDidLoad();
    void showEvent(QShowEvent *event) override;

    template <typename Interface> WeakDelegate<Interface> weakSelf()
    {
        return WeakDelegate<Interface>(this, static_cast<Interface *>(this));
    }

private:
    static void call(const IndexPathAction &action, const IndexPath &indexPath);

    QPointer<ListTableView> m_table;
    bool m_loaded = false;
};

} // namespace Tavrix
