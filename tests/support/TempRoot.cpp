/*
 * Points AppPaths at the temporary folder while the object lives and restores the previous root
 * afterwards; the folder getters ask AppPaths, so they follow whatever root is current.
 */
#include "TempRoot.h"

#include "AppPaths.h"

// The old root is read here, before the body's setRoot replaces it.
TempRoot::TempRoot() : m_previousRoot(AppPaths::root())
{
    AppPaths::setRoot(m_dir.path());
}

TempRoot::~TempRoot()
{
    AppPaths::setRoot(m_previousRoot);
}

QString TempRoot::documents() const
{
    return AppPaths::documents();
}

QString TempRoot::applicationSupport() const
{
    return AppPaths::applicationSupport();
}
