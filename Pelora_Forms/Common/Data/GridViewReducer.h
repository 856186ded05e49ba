#pragma once

#include "Action.h"
#include "ReduxState.h"
#include "Store.h"

#include <memory>

// Owns the app's one grid store, through which a PDF folder tile tells the
// PDF dashboard that it deleted its folder.
class GridViewReducer {
public:
    // The one instance, made on first use with its store in place; it lives
    // until the app ends.
    static GridViewReducer &shared();

    virtual ~GridViewReducer() = default;
    GridViewReducer(const GridViewReducer &) = delete;
    GridViewReducer &operator=(const GridViewReducer &) = delete;

    std::shared_ptr<Store> store() const { return m_store; }
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

    // The store's reducer: always returns a GridViewState; a DeletedAction
    // writes its values into it, any other action leaves it as it was.
    virtual std::shared_ptr<const ReduxState> reduce(const Action &action,
                                                     const std::shared_ptr<const ReduxState> &state);

private:
    GridViewReducer() = default;

    std::shared_ptr<Store> m_store;
};
