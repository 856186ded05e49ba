/*
 * Carries a deleted folder tile's index path and selection flag to the store's reducer. The index
 * path is moved in and read back by reference.
 */
#pragma once

#include "Action.h"
#include "IndexPath.h"

// A PDF folder tile deleted its folder.
class DeletedAction : public Action {
public:
    DeletedAction(bool didSelected, IndexPath indexPath) : m_didSelected(didSelected), m_indexPath(std::move(indexPath)) {}

    bool didSelected() const { return m_didSelected; }
    const IndexPath &indexPath() const { return m_indexPath; }

private:
    bool m_didSelected;
    IndexPath m_indexPath;
};
